#include "scene/constraints/VQmtConstraintRotation.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintRotation)

VQmtConstraintRotation::VQmtConstraintRotation(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
{
}

VQmtConstraintRotation::~VQmtConstraintRotation()
{
}
