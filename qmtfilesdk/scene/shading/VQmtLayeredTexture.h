#pragma once

#include "scene/shading/VQmtTexture.h"

// A texture made of other textures blended in layers.
class VQmtLayeredTexture : public VQmtTexture
{
    QMT_OBJECT_DECLARE(VQmtLayeredTexture, VQmtTexture)

protected:
    VQmtLayeredTexture(VQmtSdkManager& manager, const char* name);
    ~VQmtLayeredTexture() override;
};
