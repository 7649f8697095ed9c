/*
 * Selects objects of one exact class, through the root property of their page and regardless of
 * connection type.
 */
#include "object/queries/VQmtQueryIsA.h"

#include "object/VQmtObject.h"
#include "object/properties/VQmtProperty.h"

VQmtQueryIsA* VQmtQueryIsA::Create(const kQmtClassId& id)
{
    return new VQmtQueryIsA(id);
}

VQmtQueryIsA::VQmtQueryIsA(const kQmtClassId& id) : mClassId(id) {}

unsigned int VQmtQueryIsA::GetUniqueId() const
{
    return kUniqueId;
}

bool VQmtQueryIsA::IsValid(const VQmtProperty& property) const
{
    if (!IsRootProperty(property)) {
        return false;
    }
    const VQmtObject* object = property.GetQmtObject();
    // Comparing ids instead of asking IsRuntime is what shuts out derived classes; a root property
    // without an object is refused too.
    return object != nullptr && object->GetRuntimeClassId() == mClassId;
}

bool VQmtQueryIsA::IsValid(const VQmtProperty& property, kQmtConnectionType) const
{
    return IsValid(property);
}

bool VQmtQueryIsA::IsEqual(const VQmtQuery* other) const
{
    const VQmtQueryIsA* that = QueryAs<VQmtQueryIsA>(other);
    return that != nullptr && that->mClassId == mClassId;
}
