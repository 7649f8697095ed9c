#pragma once

// A system thread running either a function with one argument or, without
// a function, the slots connected to its start signal. Starting and
// waiting report failures as otUtil::Error values. A thread object that is
// destroyed while its thread runs detaches it.

#include "components/Base/OS/otSignal.h"
#include "components/Base/OS/otUtilError.h"

namespace otThread {
class ThreadImpl;

class Thread
{
public:
    using Function = void (*)(void*);

    Thread(Function function, void* arg);
    Thread(); // no function: the start signal is the thread's body
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    virtual ~Thread();

    otUtil::Error start();
    otUtil::Error wait();
    void setArg(void* arg);
    // The start signal (null once the thread has been started).
    otRTB::SignalVoid* getSignal();

private:
    ThreadImpl* fImpl;
};
} // namespace otThread

// Starts a detached thread running function(arg); true when it started.
bool otThread_CreateThread(otThread::Thread::Function function, void* arg);
