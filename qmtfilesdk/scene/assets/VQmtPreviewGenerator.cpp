#include "scene/assets/VQmtPreviewGenerator.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtPreviewGenerator)

VQmtPreviewGenerator::VQmtPreviewGenerator(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtPreviewGenerator::~VQmtPreviewGenerator()
{
}
