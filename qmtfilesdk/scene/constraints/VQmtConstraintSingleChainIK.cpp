#include "scene/constraints/VQmtConstraintSingleChainIK.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintSingleChainIK)

VQmtConstraintSingleChainIK::VQmtConstraintSingleChainIK(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
{
}

VQmtConstraintSingleChainIK::~VQmtConstraintSingleChainIK()
{
}
