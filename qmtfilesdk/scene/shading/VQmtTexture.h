#pragma once

#include "scene/shading/VQmtShadingNode.h"

// A texture.
class VQmtTexture : public VQmtShadingNode
{
    QMT_OBJECT_DECLARE(VQmtTexture, VQmtShadingNode)

protected:
    VQmtTexture(VQmtSdkManager& manager, const char* name);
    ~VQmtTexture() override;
};
