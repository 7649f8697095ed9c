#include "scene/shading/VQmtTexture.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtTexture)

VQmtTexture::VQmtTexture(VQmtSdkManager& manager, const char* name)
    : VQmtShadingNode(manager, name)
{
}

VQmtTexture::~VQmtTexture()
{
}
