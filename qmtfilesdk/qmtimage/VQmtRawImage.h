#pragma once

#include "qmtimage/VQmtImage.h"

// An image held as one block of pixels.
class VQmtRawImage : public VQmtImage
{
    QMT_OBJECT_DECLARE(VQmtRawImage, VQmtImage)

protected:
    VQmtRawImage(VQmtSdkManager& manager, const char* name);
    ~VQmtRawImage() override;
};
