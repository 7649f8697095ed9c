#include "scene/constraints/VQmtConstraint.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraint)

VQmtConstraint::VQmtConstraint(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
{
}

VQmtConstraint::~VQmtConstraint()
{
}
