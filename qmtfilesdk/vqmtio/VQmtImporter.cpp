#include "vqmtio/VQmtImporter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtImporter)

VQmtImporter::VQmtImporter(VQmtSdkManager& manager, const char* name)
    : VQmtIO(manager, name)
{
}

VQmtImporter::~VQmtImporter()
{
}
