/*
 * Passes "Scaling" to VQmtConstraintChannel as the name of the offset property and supplies the
 * type, type name and clone, leaving sources, weights and axis flags to the base class.
 */
#include "scene/constraints/VQmtConstraintScale.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintScale)

VQmtConstraintScale::VQmtConstraintScale(VQmtSdkManager& manager, const char* name)
    : VQmtConstraintChannel(manager, name, "Scaling")
{
}

VQmtConstraintScale::~VQmtConstraintScale() {}

VQmtConstraint::EConstraintType VQmtConstraintScale::GetConstraintType() const
{
    return eScale;
}

VString VQmtConstraintScale::GetTypeName() const
{
    return VString("Scale From Scales");
}

VQmtObject* VQmtConstraintScale::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneConstraint(ClassId, container, type);
}
