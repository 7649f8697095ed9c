/*
 * Supplies the type answers and cloning of an attribute that has no data of its own, so assignment
 * leaves the target as it was.
 */
#include "scene/attributes/VQmtOpticalReference.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"

QMT_OBJECT_IMPLEMENT(VQmtOpticalReference)

VQmtOpticalReference::VQmtOpticalReference(VQmtSdkManager& manager, const char* name) : VQmtNodeAttribute(manager, name)
{
}

VQmtOpticalReference::~VQmtOpticalReference() {}

VQmtNodeAttribute::EAttributeType VQmtOpticalReference::GetAttributeType() const
{
    return eOpticalReference;
}

VString VQmtOpticalReference::GetTypeName() const
{
    return VString("Optical");
}

VStringList VQmtOpticalReference::GetTypeFlags() const
{
    VStringList flags;
    // The flag is not the type name: GetTypeName answers "Optical" here, so the two strings cannot
    // stand in for each other.
    flags.Add("Marker");
    return flags;
}

void VQmtOpticalReference::Destruct(bool recursive, bool dependents)
{
    VQmtTakeNodeContainer::Destruct(recursive, dependents);
}

int VQmtOpticalReference::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtNodeAttribute::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtOpticalReference::Clone(VQmtObject* container, ECloneType type) const
{
    // The name is the only thing chosen by kind. No assignment follows for a copy, as operator=
    // would have nothing to transfer.
    return QmtConnectClone(container, QmtMakeClone(*this, type, type == eReferenceClone ? GetName() : ""));
}

VQmtOpticalReference& VQmtOpticalReference::operator=(const VQmtOpticalReference&)
{
    return *this;
}
