/*
 * Fans each message out to a list of listeners, one after another on the calling thread.
 * LogMessage takes the message over and destroys it after the dispatch, whereas DispatchLogMessage
 * leaves it with the caller.
 */
#include "base/diagnostics/VQmtMessageEmitter.h"

#include "base/diagnostics/VQmtMessage.h"
#include "base/diagnostics/VQmtMessageListener.h"

VQmtMessageEmitter::VQmtMessageEmitter() {}

VQmtMessageEmitter::~VQmtMessageEmitter() {}

void VQmtMessageEmitter::AddListener(VQmtMessageListener& listener)
{
    mListeners.Add(&listener);
}

void VQmtMessageEmitter::RemoveListener(VQmtMessageListener& listener)
{
    mListeners.RemoveIt(&listener);
}

int VQmtMessageEmitter::GetListenerCount() const
{
    return mListeners.GetCount();
}

VQmtMessageListener* VQmtMessageEmitter::GetListener(int index) const
{
    if (index < 0 || index >= mListeners.GetCount()) {
        return nullptr;
    }
    return mListeners.GetAt(index);
}

void VQmtMessageEmitter::DispatchLogMessage(VQmtMessage* message)
{
    // The count is read again on each pass, so a listener appended during the dispatch also
    // receives this message.
    for (int i = 0; i < mListeners.GetCount(); ++i) {
        mListeners.GetAt(i)->ReceiveLogMessage(message);
    }
}

void VQmtMessageEmitter::LogMessage(VQmtMessage* message)
{
    // The message is the emitter's: it goes also when a listener fails
    // (runs out of memory) while taking it in.
    try {
        DispatchLogMessage(message);
    } catch (...) {
        if (message != nullptr) {
            message->Destroy();
        }
        // The message is already destroyed when the exception reaches the caller, who must not
        // destroy it again.
        throw;
    }
    if (message != nullptr) {
        message->Destroy();
    }
}
