#pragma once

#include "base/core/VString.h"
#include "base/core/ICallback.h"

// A registration with a named global event that unregisters itself when
// destroyed.
class VGlobalNamedEvent
{
public:
    VGlobalNamedEvent();
    ~VGlobalNamedEvent();

    VGlobalNamedEvent(const VGlobalNamedEvent&) = delete;
    VGlobalNamedEvent& operator=(const VGlobalNamedEvent&) = delete;

    bool Register(const char* pName, ICallback* pReceiver, VCallbackMethod pCallback);
    bool Unregister();
    bool IsRegistered() const { return mCallback != nullptr; }

private:
    VString mName;
    ICallback* mReceiver;
    VCallbackMethod mCallback;
};
