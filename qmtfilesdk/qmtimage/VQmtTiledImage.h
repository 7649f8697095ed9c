#pragma once

#include "qmtimage/VQmtImage.h"

// An image held as tiles of pixels.
class VQmtTiledImage : public VQmtImage
{
    QMT_OBJECT_DECLARE(VQmtTiledImage, VQmtImage)

protected:
    VQmtTiledImage(VQmtSdkManager& manager, const char* name);
    ~VQmtTiledImage() override;
};
