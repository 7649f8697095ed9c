#include "qmtimage/VQmtTiledImage.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtTiledImage)

VQmtTiledImage::VQmtTiledImage(VQmtSdkManager& manager, const char* name)
    : VQmtImage(manager, name)
{
}

VQmtTiledImage::~VQmtTiledImage()
{
}
