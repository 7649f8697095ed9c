#pragma once

#include <cstdint>

#include "legacy/VPlugHandleEntry.h"

class VPlug;
class VObject;
class VProperty;
class VPropertyInfo;

// The record of one backed-up connection: the recorded plug and the plug
// whose connections were backed up, both with weak handles; for a connection
// to a property, a copy of the property's description, its owner object and
// its referenced property.
struct VConnectionExt
{
    VPlug* mPlug;
    signed char mType;
    int32_t mPlugHandleId;
    VPlugHandleEntry* mPlugHandle;
    int32_t mOwnerHandleId;
    VPlugHandleEntry* mOwnerHandle;
    VPropertyInfo* mPropertyInfo;
    VObject* mPropertyOwner;
    VProperty* mReferenceProperty;
    // The property owner is followed only while this handle is alive.
    int32_t mPropertyOwnerHandleId;
    VPlugHandleEntry* mPropertyOwnerHandle;
    int32_t mReferenceHandleId;
    VPlugHandleEntry* mReferenceHandle;

    void Init(VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty);
    void Destroy();
    bool IsPlugAlive() const;
    bool IsOwnerAlive() const;
    bool IsPropertyOwnerAlive() const;
    // The referenced property while it lives, else null.
    VProperty* GetLiveReferenceProperty() const;
};
