#pragma once

#include "base/diagnostics/VQmtLogBase.h"

// Listener that passes every message (log message or not, null included) to
// a function.
class VQmtLogCallback : public VQmtLogBase
{
public:
    typedef void (*Callback)(VQmtMessage* message, void* userData);

    explicit VQmtLogCallback(const char* name);
    ~VQmtLogCallback() override;

    void ReceiveLogMessage(VQmtMessage* message) override;
    void SetCallback(Callback callback, void* userData);

private:
    Callback mCallback = nullptr;
    void* mUserData = nullptr;
};
