#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

// Base of the shading objects.
class VQmtShadingObject : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtShadingObject, VQmtTakeNodeContainer)

protected:
    VQmtShadingObject(VQmtSdkManager& manager, const char* name);
    ~VQmtShadingObject() override;
};
