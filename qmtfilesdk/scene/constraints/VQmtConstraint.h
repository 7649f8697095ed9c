#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

// Base of the constraints between nodes.
class VQmtConstraint : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtConstraint, VQmtTakeNodeContainer)

protected:
    VQmtConstraint(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraint() override;
};
