#include "scene/constraints/VQmtConstraintParent.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintParent)

VQmtConstraintParent::VQmtConstraintParent(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
{
}

VQmtConstraintParent::~VQmtConstraintParent()
{
}
