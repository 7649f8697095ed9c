#pragma once

#include "scene/assets/VQmtPreviewGenerator.h"

// Base of the preview generators that make thumbnails.
class VQmtThumbnailGenerator : public VQmtPreviewGenerator
{
    QMT_OBJECT_DECLARE(VQmtThumbnailGenerator, VQmtPreviewGenerator)

protected:
    VQmtThumbnailGenerator(VQmtSdkManager& manager, const char* name);
    ~VQmtThumbnailGenerator() override;
};
