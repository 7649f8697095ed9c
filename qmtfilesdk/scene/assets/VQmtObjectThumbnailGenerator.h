#pragma once

#include "scene/assets/VQmtThumbnailGenerator.h"

// Makes the thumbnail of an object: a 100 by 100 8-bit RGBA image named
// "ThumbnailPreview". Any two object thumbnail generators count as having
// the same settings, so they share the thumbnail of a target.
class VQmtObjectThumbnailGenerator : public VQmtThumbnailGenerator
{
    QMT_OBJECT_DECLARE(VQmtObjectThumbnailGenerator, VQmtThumbnailGenerator)

public:
    static constexpr int kThumbnailSize = 100;

    VQmtObject* GeneratePreview(AbortCallback* abortCallback) override;
    // Whether the other is an object thumbnail generator.
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtObjectThumbnailGenerator(VQmtSdkManager& manager, const char* name);
    ~VQmtObjectThumbnailGenerator() override;
};
