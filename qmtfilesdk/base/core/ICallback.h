#pragma once

#include "base/core/IVObject.h"

class IRegister;
struct VEventBase;

// Interface of an object that receives registered callbacks. It adds nothing
// to IVObject; callbacks are member functions reached through it.
class ICallback : public IVObject
{
protected:
    ~ICallback() = default;
};

// A registered callback: a member function of the receiver, called with the
// register that raises the event and the event.
typedef void (ICallback::*VCallbackMethod)(IRegister* pSource, VEventBase* pEvent);
