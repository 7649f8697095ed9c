/*
 * Inert filter defaults; overriding IsValid alone also decides whole connections, because
 * IsValidConnection calls it virtually.
 */
#include "object/connections/VQmtConnectionPointFilter.h"

VQmtConnectionPointFilter::~VQmtConnectionPointFilter() {}

VQmtConnectionPointFilter* VQmtConnectionPointFilter::Ref()
{
    return this;
}

// Deletes nothing, so the filter's lifetime is not governed by Ref and Unref here.
void VQmtConnectionPointFilter::Unref() {}

unsigned int VQmtConnectionPointFilter::GetUniqueId() const
{
    return 0;
}

bool VQmtConnectionPointFilter::IsValid(VQmtConnectionPoint*) const
{
    return false;
}

bool VQmtConnectionPointFilter::IsValidConnection(VQmtConnectionPoint* point, int) const
{
    return IsValid(point);
}

// False even when passed this very filter.
bool VQmtConnectionPointFilter::IsEqual(const VQmtConnectionPointFilter*) const
{
    return false;
}
