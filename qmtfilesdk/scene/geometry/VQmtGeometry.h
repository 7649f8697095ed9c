#pragma once

#include "scene/geometry/VQmtGeometryBase.h"

class VFCurve;

// Geometry that deformers can deform.
class VQmtGeometry : public VQmtGeometryBase
{
    QMT_OBJECT_DECLARE(VQmtGeometry, VQmtGeometryBase)

public:
    // Shapes of the geometry; this geometry has none yet.
    virtual int GetShapeCount() const;
    // The curve of the shape at `index` in the named take (null: the current
    // take); null for an index outside the shapes, and when the channel is
    // missing and `create` is false.
    virtual VFCurve* GetShapeChannel(int index, bool create, const char* takeName);

protected:
    VQmtGeometry(VQmtSdkManager& manager, const char* name);
    ~VQmtGeometry() override;
};
