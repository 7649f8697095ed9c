#pragma once

#include "object/events/VQmtEventHandler.h"

namespace vqmtevents {
// A handler that calls a member function of a listener of type TListener
// (derived from VQmtListener) with events of type TEvent.
template <class TEvent, class TListener>
class VQmtMemberFuncEventHandler : public VQmtEventHandler
{
public:
    typedef void (TListener::*CallbackFunction)(const TEvent*);

    VQmtMemberFuncEventHandler(TListener* listener, CallbackFunction function)
        : mListener(listener), mFunction(function)
    {
    }

    int GetHandlerEventType() override { return TEvent::GetEventTypeId(); }

    void FunctionCall(const VQmtEventBase& event) override
    {
        (mListener->*mFunction)(static_cast<const TEvent*>(&event));
    }

    VQmtListener* GetListener() override { return mListener; }

private:
    TListener* mListener;
    CallbackFunction mFunction;
};
} // namespace vqmtevents
