#include "scene/constraints/VQmtConstraintScale.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintScale)

VQmtConstraintScale::VQmtConstraintScale(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
{
}

VQmtConstraintScale::~VQmtConstraintScale()
{
}
