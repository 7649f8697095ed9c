#include "scene/assets/VQmtImageWidgetPreviewGenerator.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtImageWidgetPreviewGenerator)

VQmtImageWidgetPreviewGenerator::VQmtImageWidgetPreviewGenerator(VQmtSdkManager& manager, const char* name)
    : VQmtThumbnailGenerator(manager, name)
{
}

VQmtImageWidgetPreviewGenerator::~VQmtImageWidgetPreviewGenerator()
{
}
