#pragma once

#include "base/containers/VArrayTemplate.h"

// Owns, for the length of a scope, the objects an array of pointers holds:
// they are deleted and the array emptied however the scope ends (an
// exception thrown when memory runs out included). The array itself is the
// caller's.
template <class T>
class VOwnedPointers
{
public:
    explicit VOwnedPointers(VArrayTemplate<T*>& pItems) : mItems(pItems) {}
    ~VOwnedPointers()
    {
        for (int i = 0; i < mItems.GetCount(); ++i)
            delete mItems[i];
        mItems.Clear();
    }

    VOwnedPointers(const VOwnedPointers&) = delete;
    VOwnedPointers& operator=(const VOwnedPointers&) = delete;

private:
    VArrayTemplate<T*>& mItems;
};
