#include "vqmtio/VQmtStreamOptionsObjReader.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsObjReader)

VQmtStreamOptionsObjReader::VQmtStreamOptionsObjReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsObjReader::~VQmtStreamOptionsObjReader()
{
}
