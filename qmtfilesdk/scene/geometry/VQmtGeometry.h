#pragma once

#include "scene/geometry/VQmtGeometryBase.h"

// Geometry that deformers can deform.
class VQmtGeometry : public VQmtGeometryBase
{
    QMT_OBJECT_DECLARE(VQmtGeometry, VQmtGeometryBase)

protected:
    VQmtGeometry(VQmtSdkManager& manager, const char* name);
    ~VQmtGeometry() override;
};
