#pragma once

#include "legacy/VPlug.h"

// A plug list whose entries are of one plug class.
template <class T>
class VPlugListTemplate : public VPlugList
{
public:
    // Entry index of the connection list: sources first, then destinations.
    T* Get(int pIndex) { return static_cast<T*>(mConnections.GetEntry(pIndex)); }
    // Entry index of the sub-plug of a class (-1 and VPlug's id: the list).
    T* Get(int pIndex, int pClassId)
    {
        if (pClassId == -1 || pClassId == VPlug::ClassId) {
            return Get(pIndex);
        }
        VPlug* lSub = SubPlugGetOrCreate(pClassId);
        return lSub != nullptr ? static_cast<T*>(lSub->GetConnections().GetEntry(pIndex)) : nullptr;
    }
};
