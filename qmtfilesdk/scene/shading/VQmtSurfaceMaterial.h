#pragma once

#include "scene/shading/VQmtShadingObject.h"

// A surface material.
class VQmtSurfaceMaterial : public VQmtShadingObject
{
    QMT_OBJECT_DECLARE(VQmtSurfaceMaterial, VQmtShadingObject)

protected:
    VQmtSurfaceMaterial(VQmtSdkManager& manager, const char* name);
    ~VQmtSurfaceMaterial() override;
};
