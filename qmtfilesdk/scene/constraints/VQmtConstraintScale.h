#pragma once

#include "scene/constraints/VQmtConstraint.h"

// Scales a node to the weighted scaling of its targets.
class VQmtConstraintScale : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintScale, VQmtConstraint)

protected:
    VQmtConstraintScale(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintScale() override;
};
