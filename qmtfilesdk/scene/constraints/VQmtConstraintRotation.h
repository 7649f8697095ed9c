#pragma once

#include "scene/constraints/VQmtConstraint.h"

// Turns a node to the weighted rotation of its targets.
class VQmtConstraintRotation : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintRotation, VQmtConstraint)

protected:
    VQmtConstraintRotation(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintRotation() override;
};
