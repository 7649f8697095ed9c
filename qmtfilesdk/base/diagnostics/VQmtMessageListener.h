#pragma once

class VQmtMessage;

// Receiver of the messages that an emitter dispatches.
class VQmtMessageListener
{
public:
    virtual ~VQmtMessageListener();

    // Receives one message (possibly null), which the listener neither owns
    // nor keeps.
    virtual void ReceiveLogMessage(VQmtMessage* message) = 0;

    // Writes the current local time as "%Y-%m-%d %H:%M:%S" (19 characters)
    // into the buffer and returns it. A buffer of fewer than 20 bytes receives
    // an empty text (nothing at all for a null buffer or a size below 1).
    static char* GetTimeStamp(char* buffer, int size);
};
