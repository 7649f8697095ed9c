#include "qmtimage/VQmtRawImage.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtRawImage)

VQmtRawImage::VQmtRawImage(VQmtSdkManager& manager, const char* name)
    : VQmtImage(manager, name)
{
}

VQmtRawImage::~VQmtRawImage()
{
}
