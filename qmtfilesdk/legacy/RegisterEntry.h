#pragma once

#include "base/core/ICallback.h"
#include "legacy/VEventBase.h"

// One registration of a callback register: the receiver, its member
// function, an event carried with the registration (one-shot events only) and
// the mask tested by masked calls.
struct RegisterEntry
{
    ICallback* mReceiver;
    VCallbackMethod mCallback;
    VEventBase* mEvent;
    int mMask;
};

// Equality of callbacks: the member function and its this-adjustment.
inline bool SameCallback(VCallbackMethod pA, VCallbackMethod pB)
{
    return pA == pB;
}
