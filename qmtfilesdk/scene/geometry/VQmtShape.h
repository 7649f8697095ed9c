#pragma once

#include "scene/geometry/VQmtGeometryBase.h"

// A blend-shape target: a geometry base with its own control points,
// normals and layers, in the point order of the geometry it deforms. The
// geometry keeps the shape's name and weight; the shape knows neither.
class VQmtShape : public VQmtGeometryBase
{
    QMT_OBJECT_DECLARE(VQmtShape, VQmtGeometryBase)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Copies the other shape's control points and layers.
    VQmtShape& operator=(const VQmtShape& source);
    // Kind 1 derives the copy from this shape, kind 2 makes an independent
    // shape of the same name; both are then assigned from this one. Null
    // for any other kind. The copy becomes a source of the container when
    // one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtShape(VQmtSdkManager& manager, const char* name);
    ~VQmtShape() override;
};
