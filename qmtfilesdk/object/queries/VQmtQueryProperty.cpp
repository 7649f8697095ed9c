/*
 * Accepts whatever is not a page's root property, including a property whose handle has no page,
 * and ignores the connection type.
 */
#include "object/queries/VQmtQueryProperty.h"

#include "object/properties/VQmtProperty.h"

VQmtQueryProperty* VQmtQueryProperty::Create()
{
    return new VQmtQueryProperty();
}

unsigned int VQmtQueryProperty::GetUniqueId() const
{
    return kUniqueId;
}

bool VQmtQueryProperty::IsValid(const VQmtProperty& property) const
{
    return !IsRootProperty(property);
}

bool VQmtQueryProperty::IsValid(const VQmtProperty& property, kQmtConnectionType) const
{
    return !IsRootProperty(property);
}

bool VQmtQueryProperty::IsEqual(const VQmtQuery* other) const
{
    // The query has no state, so being of this class is enough.
    return QueryAs<VQmtQueryProperty>(other) != nullptr;
}
