#pragma once

#include "scene/shading/VQmtShadingObject.h"

// A node of a shading network.
class VQmtShadingNode : public VQmtShadingObject
{
    QMT_OBJECT_DECLARE(VQmtShadingNode, VQmtShadingObject)

protected:
    VQmtShadingNode(VQmtSdkManager& manager, const char* name);
    ~VQmtShadingNode() override;
};
