#include "qmtimage/VQmtImage.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtImage)

VQmtImage::VQmtImage(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtImage::~VQmtImage()
{
}
