#include "scene/assets/VQmtThumbnailGenerator.h"

#include "scene/assets/QmtAbstractObjectImplement.h"

QMT_ABSTRACT_OBJECT_IMPLEMENT(VQmtThumbnailGenerator)

VQmtThumbnailGenerator::VQmtThumbnailGenerator(VQmtSdkManager& manager, const char* name)
    : VQmtPreviewGenerator(manager, name)
{
}

VQmtThumbnailGenerator::~VQmtThumbnailGenerator()
{
}
