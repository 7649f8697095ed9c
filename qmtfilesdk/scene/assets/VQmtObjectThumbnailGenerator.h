#pragma once

#include "scene/assets/VQmtThumbnailGenerator.h"

// Makes the thumbnail of an object.
class VQmtObjectThumbnailGenerator : public VQmtThumbnailGenerator
{
    QMT_OBJECT_DECLARE(VQmtObjectThumbnailGenerator, VQmtThumbnailGenerator)

protected:
    VQmtObjectThumbnailGenerator(VQmtSdkManager& manager, const char* name);
    ~VQmtObjectThumbnailGenerator() override;
};
