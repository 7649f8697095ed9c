#pragma once

#include "scene/geometry/VQmtGeometry.h"

// A legacy NURBS surface.
class VQmtNurb : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtNurb, VQmtGeometry)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

protected:
    VQmtNurb(VQmtSdkManager& manager, const char* name);
    ~VQmtNurb() override;
};
