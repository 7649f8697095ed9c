/*
 * Selects objects by class or base class: a property passes when it is a page's root and its
 * object answers IsRuntime for the stored id. The connection type plays no part, and queries are
 * equal when their class ids are.
 */
#include "object/queries/VQmtQueryClassId.h"

#include "object/VQmtObject.h"
#include "object/properties/VQmtProperty.h"

VQmtQueryClassId* VQmtQueryClassId::Create(const kQmtClassId& id)
{
    return new VQmtQueryClassId(id);
}

VQmtQueryClassId::VQmtQueryClassId(const kQmtClassId& id) : mClassId(id) {}

unsigned int VQmtQueryClassId::GetUniqueId() const
{
    return kUniqueId;
}

VQmtObject* VQmtQueryClassId::ObjectOfClass(const VQmtProperty& property, const kQmtClassId& id)
{
    if (!IsRootProperty(property)) {
        return nullptr;
    }
    VQmtObject* object = property.GetQmtObject();
    // Returning the object rather than a bool lets a caller test and fetch in one step.
    return object != nullptr && object->IsRuntime(id) ? object : nullptr;
}

bool VQmtQueryClassId::IsValid(const VQmtProperty& property) const
{
    return ObjectOfClass(property, mClassId) != nullptr;
}

bool VQmtQueryClassId::IsValid(const VQmtProperty& property, kQmtConnectionType) const
{
    return IsValid(property);
}

bool VQmtQueryClassId::IsEqual(const VQmtQuery* other) const
{
    const VQmtQueryClassId* that = QueryAs<VQmtQueryClassId>(other);
    return that != nullptr && that->mClassId == mClassId;
}
