#pragma once

#include "scene/assets/VQmtThumbnailGenerator.h"

// Makes the preview that an image widget shows.
class VQmtImageWidgetPreviewGenerator : public VQmtThumbnailGenerator
{
    QMT_OBJECT_DECLARE(VQmtImageWidgetPreviewGenerator, VQmtThumbnailGenerator)

protected:
    VQmtImageWidgetPreviewGenerator(VQmtSdkManager& manager, const char* name);
    ~VQmtImageWidgetPreviewGenerator() override;
};
