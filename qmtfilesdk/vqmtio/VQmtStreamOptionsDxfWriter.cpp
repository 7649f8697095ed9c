#include "vqmtio/VQmtStreamOptionsDxfWriter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsDxfWriter)

VQmtStreamOptionsDxfWriter::VQmtStreamOptionsDxfWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsDxfWriter::~VQmtStreamOptionsDxfWriter()
{
}
