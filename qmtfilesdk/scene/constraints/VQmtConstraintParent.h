#pragma once

#include "scene/constraints/VQmtConstraint.h"

// Moves a node with its parent targets as if it were their child.
class VQmtConstraintParent : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintParent, VQmtConstraint)

protected:
    VQmtConstraintParent(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintParent() override;
};
