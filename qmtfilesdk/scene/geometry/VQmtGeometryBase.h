#pragma once

#include "scene/geometry/VQmtLayerContainer.h"

// Base of geometry: control points and layers.
class VQmtGeometryBase : public VQmtLayerContainer
{
    QMT_OBJECT_DECLARE(VQmtGeometryBase, VQmtLayerContainer)

protected:
    VQmtGeometryBase(VQmtSdkManager& manager, const char* name);
    ~VQmtGeometryBase() override;
};
