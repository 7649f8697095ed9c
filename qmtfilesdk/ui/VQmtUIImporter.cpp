#include "ui/VQmtUIImporter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtUIImporter)

VQmtUIImporter::VQmtUIImporter(VQmtSdkManager& manager, const char* name)
    : VQmtImporter(manager, name)
{
}

VQmtUIImporter::~VQmtUIImporter()
{
}
