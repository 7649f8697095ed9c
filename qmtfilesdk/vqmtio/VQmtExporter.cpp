#include "vqmtio/VQmtExporter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtExporter)

VQmtExporter::VQmtExporter(VQmtSdkManager& manager, const char* name)
    : VQmtIO(manager, name)
{
}

VQmtExporter::~VQmtExporter()
{
}
