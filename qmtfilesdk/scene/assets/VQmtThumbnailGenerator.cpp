/*
 * Registers the thumbnail generator base with the object system and passes construction on to
 * VQmtPreviewGenerator.
 */
#include "scene/assets/VQmtThumbnailGenerator.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtThumbnailGenerator)

VQmtThumbnailGenerator::VQmtThumbnailGenerator(VQmtSdkManager& manager, const char* name)
    : VQmtPreviewGenerator(manager, name)
{
}

VQmtThumbnailGenerator::~VQmtThumbnailGenerator() {}
