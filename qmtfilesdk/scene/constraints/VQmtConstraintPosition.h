#pragma once

#include "scene/constraints/VQmtConstraint.h"

// Places a node at the weighted position of its targets.
class VQmtConstraintPosition : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintPosition, VQmtConstraint)

protected:
    VQmtConstraintPosition(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintPosition() override;
};
