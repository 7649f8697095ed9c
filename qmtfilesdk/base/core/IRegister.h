#pragma once

#include "base/core/ICallback.h"

// Registration interface of the legacy object model: receivers register a
// callback member function for an event type.
class IRegister : public IVObject
{
public:
    virtual bool Register(int pEventType, ICallback* pReceiver, VCallbackMethod pMethod, int pValue) = 0;
    virtual bool Unregister(int pEventType, ICallback* pReceiver, VCallbackMethod pMethod) = 0;

protected:
    ~IRegister() = default;
};
