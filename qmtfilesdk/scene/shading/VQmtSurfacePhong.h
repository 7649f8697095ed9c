#pragma once

#include "scene/shading/VQmtSurfaceLambert.h"

// A surface material of the Phong shading model.
class VQmtSurfacePhong : public VQmtSurfaceLambert
{
    QMT_OBJECT_DECLARE(VQmtSurfacePhong, VQmtSurfaceLambert)

protected:
    VQmtSurfacePhong(VQmtSdkManager& manager, const char* name);
    ~VQmtSurfacePhong() override;
};
