#pragma once

#include "base/core/IRegister.h"
#include "legacy/VProperty.h"

// A property that hands its registrations to a registration interface.
class VPropertyEvent : public VProperty
{
public:
    VPropertyEvent() : mRegister(nullptr), mEventId(0), mValue(0) {}

    void Init(IRegister* pRegister, int pEventId, int pValue)
    {
        mRegister = pRegister;
        mEventId = pEventId;
        mValue = pValue;
    }
    // Nothing happens without a registration interface.
    void Add(ICallback* pReceiver, VCallbackMethod pHandler)
    {
        if (mRegister != nullptr) {
            mRegister->Register(mEventId, pReceiver, pHandler, mValue);
        }
    }
    void Remove(ICallback* pReceiver, VCallbackMethod pHandler)
    {
        if (mRegister != nullptr) {
            mRegister->Unregister(mEventId, pReceiver, pHandler);
        }
    }
    IRegister* GetRegister() const { return mRegister; }

private:
    IRegister* mRegister;
    int mEventId;
    int mValue;
};
