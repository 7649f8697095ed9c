#pragma once

#include "base/containers/VArrayTemplate.h"

class VQmtMessage;
class VQmtMessageListener;

// Passes messages to its listeners in the order they were added. The
// listeners are not owned; a listener must be removed before it is destroyed.
class VQmtMessageEmitter
{
public:
    VQmtMessageEmitter();
    virtual ~VQmtMessageEmitter();

    VQmtMessageEmitter(const VQmtMessageEmitter&) = delete;
    VQmtMessageEmitter& operator=(const VQmtMessageEmitter&) = delete;

    // Appends the listener (a listener added twice receives every message twice).
    virtual void AddListener(VQmtMessageListener& listener);
    // Removes the first occurrence of the listener; nothing when absent.
    virtual void RemoveListener(VQmtMessageListener& listener);
    virtual int GetListenerCount() const;
    // The listener at the index, or null outside 0 to count - 1.
    virtual VQmtMessageListener* GetListener(int index) const;

    // Dispatches the message and then destroys it: the emitter takes it over.
    virtual void LogMessage(VQmtMessage* message);
    // Passes the message (even null) to every listener in order.
    virtual void DispatchLogMessage(VQmtMessage* message);

private:
    VArrayTemplate<VQmtMessageListener*> mListeners;
};
