#include "vqmtio/VQmtStreamOptionsColladaWriter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsColladaWriter)

VQmtStreamOptionsColladaWriter::VQmtStreamOptionsColladaWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsColladaWriter::~VQmtStreamOptionsColladaWriter()
{
}
