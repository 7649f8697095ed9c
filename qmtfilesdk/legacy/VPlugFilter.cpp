/*
 * Matches plugs and compares filters by one class id, fetched through GetFilterClassId on each
 * call.
 */
#include "legacy/VPlugFilter.h"

#include "legacy/VPlug.h"

bool VPlugFilter::Is(VPlug* pPlug)
{
    const int lId = GetFilterClassId();
    if (lId == -1) {
        return true;
    }
    return pPlug != nullptr && pPlug->Is(lId);
}

bool VPlugFilter::IsEqual(VPlugFilter* pFilter)
{
    return pFilter != nullptr && pFilter->GetFilterClassId() == GetFilterClassId();
}

bool VPlugFilter::IsEqual(int pClassId)
{
    return GetFilterClassId() == pClassId;
}

int VPlugFilter::GetFilterClassId()
{
    // Without an id variable the filter's id is 0, not the accept-everything -1.
    return mClassId != nullptr ? *mClassId : 0;
}
