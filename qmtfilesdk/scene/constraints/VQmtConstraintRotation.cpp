/*
 * Passes "Rotation" to VQmtConstraintChannel as the name of the offset property and answers for
 * the type, the type name and the clone; the handling of properties and sources stays in the base
 * class.
 */
#include "scene/constraints/VQmtConstraintRotation.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintRotation)

VQmtConstraintRotation::VQmtConstraintRotation(VQmtSdkManager& manager, const char* name)
    : VQmtConstraintChannel(manager, name, "Rotation")
{
}

VQmtConstraintRotation::~VQmtConstraintRotation() {}

VQmtConstraint::EConstraintType VQmtConstraintRotation::GetConstraintType() const
{
    return eRotation;
}

VString VQmtConstraintRotation::GetTypeName() const
{
    return VString("Rotation From Rotations");
}

VQmtObject* VQmtConstraintRotation::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneConstraint(ClassId, container, type);
}
