#include "vqmtio/VQmtStreamOptionsColladaReader.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsColladaReader)

VQmtStreamOptionsColladaReader::VQmtStreamOptionsColladaReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsColladaReader::~VQmtStreamOptionsColladaReader()
{
}
