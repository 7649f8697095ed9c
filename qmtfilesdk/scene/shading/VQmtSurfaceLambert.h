#pragma once

#include "scene/shading/VQmtSurfaceMaterial.h"

// A surface material of the Lambert shading model.
class VQmtSurfaceLambert : public VQmtSurfaceMaterial
{
    QMT_OBJECT_DECLARE(VQmtSurfaceLambert, VQmtSurfaceMaterial)

protected:
    VQmtSurfaceLambert(VQmtSdkManager& manager, const char* name);
    ~VQmtSurfaceLambert() override;
};
