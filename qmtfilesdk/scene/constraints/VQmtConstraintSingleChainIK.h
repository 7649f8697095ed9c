#pragma once

#include "scene/constraints/VQmtConstraint.h"

// Solves a chain of nodes so that its end reaches an effector.
class VQmtConstraintSingleChainIK : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintSingleChainIK, VQmtConstraint)

protected:
    VQmtConstraintSingleChainIK(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintSingleChainIK() override;
};
