#pragma once

#include "object/events/VQmtEmitter.h"
#include "object/events/VQmtEventHandler.h"
#include "object/events/VQmtMemberFuncEventHandler.h"

namespace vqmtevents {
// Owns the handlers that bind its member functions to emitters. A class that
// receives events derives from VQmtListener. Destroying the listener unbinds
// all its handlers. Copies start without handlers.
class VQmtListener
{
public:
    VQmtListener();
    VQmtListener(const VQmtListener&);
    VQmtListener& operator=(const VQmtListener&) { return *this; }
    ~VQmtListener();

    // Binds a member function of this listener (of type TListener) to the
    // emitter for events of type TEvent; answers the new handler, which
    // belongs to this listener and to the emitter.
    template <class TEvent, class TListener>
    VQmtEventHandler* Bind(VQmtEmitter& emitter, void (TListener::*function)(const TEvent*))
    {
        VQmtEventHandler* handler =
            new VQmtMemberFuncEventHandler<TEvent, TListener>(static_cast<TListener*>(this), function);
        emitter.AddListener(*handler);
        LinkHandler(*handler);
        return handler;
    }

    // Deletes the handler (taking it out of its emitter) when it is one of
    // this listener's.
    void Unbind(const VQmtEventHandler* handler);

    // Number of handlers this listener owns.
    int GetHandlerCount() const;

private:
    void LinkHandler(VQmtEventHandler& handler);

    VQmtEventLink mHead;
};
} // namespace vqmtevents
