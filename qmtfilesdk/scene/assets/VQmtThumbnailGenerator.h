#pragma once

#include "scene/assets/VQmtPreviewGenerator.h"

// Base of the generators whose previews are thumbnail images.
class VQmtThumbnailGenerator : public VQmtPreviewGenerator
{
    QMT_OBJECT_DECLARE(VQmtThumbnailGenerator, VQmtPreviewGenerator)

protected:
    VQmtThumbnailGenerator(VQmtSdkManager& manager, const char* name);
    ~VQmtThumbnailGenerator() override;
};
