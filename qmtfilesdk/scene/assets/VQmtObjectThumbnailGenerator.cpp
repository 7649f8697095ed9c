#include "scene/assets/VQmtObjectThumbnailGenerator.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtObjectThumbnailGenerator)

VQmtObjectThumbnailGenerator::VQmtObjectThumbnailGenerator(VQmtSdkManager& manager, const char* name)
    : VQmtThumbnailGenerator(manager, name)
{
}

VQmtObjectThumbnailGenerator::~VQmtObjectThumbnailGenerator()
{
}
