#pragma once

#include "scene/assets/VQmtPreviewGeneratorFactory.h"

// Makes object thumbnail generators for the objects that have a child
// property named "thumbnail", asked for kThumbnailPreview.
class VQmtThumbnailGeneratorFactory : public VQmtPreviewGeneratorFactory
{
public:
    // ("ThumbnailPreview", "VQmtImage")
    static const VQmtPreviewDescriptor kThumbnailPreview;

    bool CanGeneratePreviewFor(const VQmtObject* object, VQmtPreviewDescriptor descriptor) override;
    VQmtPreviewGenerator* CreateSpecificPreviewGenerator(const VQmtObject* object,
                                                         VQmtPreviewDescriptor descriptor) override;
};
