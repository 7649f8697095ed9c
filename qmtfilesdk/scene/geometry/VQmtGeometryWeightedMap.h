#pragma once

#include "object/VQmtObject.h"

// A weighted mapping between the control points of two geometries.
class VQmtGeometryWeightedMap : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtGeometryWeightedMap, VQmtObject)

protected:
    VQmtGeometryWeightedMap(VQmtSdkManager& manager, const char* name);
    ~VQmtGeometryWeightedMap() override;
};
