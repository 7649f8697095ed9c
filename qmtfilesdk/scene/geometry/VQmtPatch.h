#pragma once

#include "scene/geometry/VQmtGeometry.h"

// A patch surface.
class VQmtPatch : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtPatch, VQmtGeometry)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

protected:
    VQmtPatch(VQmtSdkManager& manager, const char* name);
    ~VQmtPatch() override;
};
