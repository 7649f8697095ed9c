#include "vqmtio/VQmtStreamOptionsDxfReader.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsDxfReader)

VQmtStreamOptionsDxfReader::VQmtStreamOptionsDxfReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsDxfReader::~VQmtStreamOptionsDxfReader()
{
}
