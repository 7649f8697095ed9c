#include "scene/shading/VQmtLayeredTexture.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtLayeredTexture)

VQmtLayeredTexture::VQmtLayeredTexture(VQmtSdkManager& manager, const char* name)
    : VQmtTexture(manager, name)
{
}

VQmtLayeredTexture::~VQmtLayeredTexture()
{
}
