#pragma once

#include "scene/geometry/VQmtGeometryBase.h"

// A blend-shape target: a geometry base with its own control points and
// layers, added to a geometry under a name.
class VQmtShape : public VQmtGeometryBase
{
    QMT_OBJECT_DECLARE(VQmtShape, VQmtGeometryBase)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    // Copies the other shape's control points and layers.
    VQmtShape& operator=(const VQmtShape& source);

protected:
    VQmtShape(VQmtSdkManager& manager, const char* name);
    ~VQmtShape() override;
};
