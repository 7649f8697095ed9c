#include "scene/constraints/VQmtConstraintAim.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintAim)

VQmtConstraintAim::VQmtConstraintAim(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
{
}

VQmtConstraintAim::~VQmtConstraintAim()
{
}
