#pragma once

#include "base/core/VString.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/assets/VQmtPreviewDescriptor.h"
#include "scene/assets/VQmtThumbnailGenerator.h"

// Base of the generators that make the preview an image widget shows; the
// widget's property to preview is named by "TargetProperty".
class VQmtImageWidgetPreviewGenerator : public VQmtThumbnailGenerator
{
    QMT_OBJECT_DECLARE(VQmtImageWidgetPreviewGenerator, VQmtThumbnailGenerator)

public:
    // ("ImageWidgetPreview", "VQmtImage")
    static const VQmtPreviewDescriptor kImageWidgetPreview;

    bool ConstructProperties(bool forceSet) override;

    VQmtTypedProperty<VString> TargetProperty;

protected:
    VQmtImageWidgetPreviewGenerator(VQmtSdkManager& manager, const char* name);
    ~VQmtImageWidgetPreviewGenerator() override;
};
