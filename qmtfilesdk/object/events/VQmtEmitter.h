#pragma once

#include "object/events/VQmtEventBase.h"
#include "object/events/VQmtEventHandler.h"

namespace vqmtevents {
// Sends events synchronously to the handlers bound to it, in the order in
// which they were added. An emitter that never gets a handler costs one null
// pointer. Copies start without handlers.
class VQmtEmitter
{
public:
    VQmtEmitter() : mHandlers(nullptr) {}
    VQmtEmitter(const VQmtEmitter&) : mHandlers(nullptr) {}
    VQmtEmitter& operator=(const VQmtEmitter&) { return *this; }
    ~VQmtEmitter();

    // Appends the handler at the end of the list. A handler already in an
    // emitter's list is left where it is.
    void AddListener(VQmtEventHandler& handler);
    // Deletes the handler when it is in this emitter's list.
    void RemoveListener(VQmtEventHandler& handler);

    // Delivers the event to every handler whose event type is the event's.
    // A handler may add or remove handlers, itself included, and may emit
    // again through this emitter from within its call.
    template <class TEvent>
    void Emit(const TEvent& event) const
    {
        if (mHandlers)
            EmitEvent(event);
    }

    // Whether the handler list has been made (by the first AddListener).
    bool HasHandlerList() const { return mHandlers != nullptr; }
    // Number of handlers bound to this emitter.
    int GetHandlerCount() const;

private:
    struct HandlerList
    {
        VQmtEventLink mHead;
        vqmtmp::VQmtMutex mMutex;
        VQmtEmissionCursor* mCursors = nullptr;
    };

    void EmitEvent(const VQmtEventBase& event) const;

    HandlerList* mHandlers;
};
} // namespace vqmtevents
