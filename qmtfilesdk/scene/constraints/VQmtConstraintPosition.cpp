#include "scene/constraints/VQmtConstraintPosition.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintPosition)

VQmtConstraintPosition::VQmtConstraintPosition(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
{
}

VQmtConstraintPosition::~VQmtConstraintPosition()
{
}
