/*
 * Defines plain data carriers that share VEventBase, so a handler can read mType first and then
 * cast to the matching struct. Entity events carry handles, whereas the plug records carry raw
 * pointers that do not show whether the plug still exists.
 */
#pragma once

// The records that an entity hands to its listeners.

#include "legacy/HdlVObjectTemplate.h"
#include "legacy/VEventBase.h"

class VPlug;

struct VEntityEventRecord : public VEventBase
{
    enum
    {
        kType = 0x3452626
    };
    VEntityEventRecord() : VEventBase(kType) {}

    HdlVObject mSender;
    HdlVObject mOther;
    // Holds the event number given to EntityNotify.
    int mEvent = 0;
    int mIndex = -1;
};

struct VEntityPlugNotifyRecord : public VEventBase
{
    enum
    {
        kType = 0x2823037
    };
    VEntityPlugNotifyRecord() : VEventBase(kType) {}

    int mAction = 0;
    VPlug* mPlug = nullptr;
    int mIndex = -1;
    VPlug* mOther = nullptr;
    int mConnectionType = 0;
    VPlug* mThird = nullptr;
};

// Plug state (kStateType) and plug data (kDataType) notifications.
struct VEntityPlugStateRecord : public VEventBase
{
    // Two types share one layout, so the creator has to pass the type.
    enum
    {
        kStateType = 0x3469459,
        kDataType = 0x3459438
    };
    explicit VEntityPlugStateRecord(int pType) : VEventBase(pType) {}

    int mAction = 0;
    VPlug* mPlug = nullptr;
    int mValue = 0;
    void* mFirst = nullptr;
    void* mSecond = nullptr;
};
