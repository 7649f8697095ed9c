#include "vqmtio/VQmtStreamOptionsObjWriter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsObjWriter)

VQmtStreamOptionsObjWriter::VQmtStreamOptionsObjWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsObjWriter::~VQmtStreamOptionsObjWriter()
{
}
