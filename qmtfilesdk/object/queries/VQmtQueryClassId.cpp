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

bool VQmtQueryClassId::IsValid(const VQmtProperty& property) const
{
    if (!IsRootProperty(property)) {
        return false;
    }
    const VQmtObject* object = property.GetQmtObject();
    return object != nullptr && object->IsRuntime(mClassId);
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
