/*
 * Names the channel's offset property "Translation" and adds the removal of a source to what
 * VQmtConstraintChannel offers.
 */
#include "scene/constraints/VQmtConstraintPosition.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintPosition)

VQmtConstraintPosition::VQmtConstraintPosition(VQmtSdkManager& manager, const char* name)
    : VQmtConstraintChannel(manager, name, "Translation")
{
}

VQmtConstraintPosition::~VQmtConstraintPosition() {}

VQmtConstraint::EConstraintType VQmtConstraintPosition::GetConstraintType() const
{
    return ePosition;
}

VString VQmtConstraintPosition::GetTypeName() const
{
    return VString("Position From Positions");
}

VQmtObject* VQmtConstraintPosition::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneConstraint(ClassId, container, type);
}

bool VQmtConstraintPosition::RemoveConstraintSource(VQmtObject* source)
{
    if (source == nullptr) {
        return false;
    }
    // The name must match the one VQmtConstraintChannel::ConstructProperties gives to
    // ConstraintSources.
    VQmtProperty sources = FindProperty("Source", true);
    sources.DisconnectSrcObject(source);
    // True means only that the source was not null, as the outcome of the disconnect is not
    // examined.
    return true;
}
