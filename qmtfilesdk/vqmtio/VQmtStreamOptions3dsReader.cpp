#include "vqmtio/VQmtStreamOptions3dsReader.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptions3dsReader)

VQmtStreamOptions3dsReader::VQmtStreamOptions3dsReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptions3dsReader::~VQmtStreamOptions3dsReader()
{
}
