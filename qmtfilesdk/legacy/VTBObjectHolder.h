#pragma once

#include "base/core/IVObject.h"

// Holds an outside object, destroying it with itself when it owns it.
class VTBObjectHolder
{
public:
    VTBObjectHolder() : mObject(nullptr), mOwned(0) {}
    ~VTBObjectHolder();

    VTBObjectHolder(const VTBObjectHolder&) = delete;
    VTBObjectHolder& operator=(const VTBObjectHolder&) = delete;

    void SetTBObject(IVObject* pObject, bool pOwned)
    {
        mObject = pObject;
        mOwned = pOwned ? 1 : 0;
    }
    IVObject* GetTBObject() const { return mObject; }
    bool IsOwned() const { return mOwned != 0; }

private:
    IVObject* mObject;
    int mOwned;
};
