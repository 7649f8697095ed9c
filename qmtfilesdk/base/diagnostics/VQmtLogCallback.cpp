/*
 * Hands every received message, unfiltered and unformatted, to one registered function with its
 * user data; while none is registered, messages are dropped.
 */
#include "base/diagnostics/VQmtLogCallback.h"

VQmtLogCallback::VQmtLogCallback(const char* /*name*/) {}

VQmtLogCallback::~VQmtLogCallback() {}

void VQmtLogCallback::SetCallback(Callback callback, void* userData)
{
    mCallback = callback;
    mUserData = userData;
}

void VQmtLogCallback::ReceiveLogMessage(VQmtMessage* message)
{
    if (mCallback != nullptr) {
        mCallback(message, mUserData);
    }
}
