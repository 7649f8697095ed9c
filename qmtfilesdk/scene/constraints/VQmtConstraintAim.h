#pragma once

#include "scene/constraints/VQmtConstraint.h"

// Turns a node towards its targets.
class VQmtConstraintAim : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintAim, VQmtConstraint)

protected:
    VQmtConstraintAim(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintAim() override;
};
