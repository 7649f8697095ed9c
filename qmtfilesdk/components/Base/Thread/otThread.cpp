/*
 * Starts a POSIX thread that either calls a function with its argument or emits a start signal,
 * and lets the owner wait for it. start copies what the thread needs into a heap-allocated
 * ThreadData, which the new thread deletes, so the Thread object may be destroyed while the thread
 * runs. Failures to start or join come back as otUtil::Error values.
 */
#include "otThread.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <pthread.h>

namespace otThread {
class ThreadImpl
{
public:
    ThreadImpl() { initialize(); }

    // The first thread object of the process blocks the child-process
    // signal for the thread that makes it.
    static void initialize()
    {
        static std::atomic<bool> done{false};
        if (done.exchange(true))
            return;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGCHLD);
        // Threads created later by this thread inherit the blocked signal.
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
    }

    Thread::Function fFunction = nullptr;
    void* fArg = nullptr;
    otRTB::SignalVoid* fStartSignal = nullptr;
    // Set by a successful start and cleared by wait; it stays true after the function has
    // returned.
    bool fRunning = false;
    pthread_t fThread{};
};

namespace {
struct ThreadData
{
    Thread::Function function;
    void* arg;
    otRTB::SignalVoid* signal;
};

void* otThreadFunction(void* raw)
{
    ThreadData* data = static_cast<ThreadData*>(raw);
    if (data->function)
        data->function(data->arg);
    else if (data->signal)
        data->signal->emit();
    delete data->signal;
    delete data;
    return nullptr;
}

otString::IString otThreadSystemText(int code)
{
    const char* text = std::strerror(code);
    return otString::IString(text && *text ? text : "unknown error", otString::kMultibyte);
}
} // namespace

Thread::Thread(Function function, void* arg) : fImpl(new ThreadImpl)
{
    fImpl->fFunction = function;
    fImpl->fArg = arg;
}

Thread::Thread() : fImpl(new ThreadImpl)
{
    fImpl->fStartSignal = new otRTB::SignalVoid;
}

Thread::~Thread()
{
    // A thread nobody joined is detached, so the system reclaims it when it ends.
    if (fImpl->fRunning)
        pthread_detach(fImpl->fThread);
    delete fImpl->fStartSignal;
    delete fImpl;
}

otUtil::Error Thread::start()
{
    ThreadData* data = new ThreadData{fImpl->fFunction, fImpl->fArg, fImpl->fStartSignal};
    // The signal now belongs to data, so getSignal returns null from here on, even when the start
    // fails.
    fImpl->fStartSignal = nullptr;
    const int r = pthread_create(&fImpl->fThread, nullptr, otThreadFunction, data);
    if (r != 0) {
        delete data->signal;
        delete data;
        return otUtil::Error(1, "pthread_create() failed: %ls", otThreadSystemText(r).asWChar());
    }
    fImpl->fRunning = true;
    return otUtil::Error();
}

otUtil::Error Thread::wait()
{
    if (!fImpl->fRunning)
        return otUtil::Error(2, "cannot wait for a stopped thread");
    const int r = pthread_join(fImpl->fThread, nullptr);
    fImpl->fRunning = false;
    if (r != 0)
        return otUtil::Error(1, "pthread_join() failed: %ls", otThreadSystemText(r).asWChar());
    return otUtil::Error();
}

// Takes effect only before start, which copies the argument.
void Thread::setArg(void* arg)
{
    fImpl->fArg = arg;
}

otRTB::SignalVoid* Thread::getSignal()
{
    return fImpl->fStartSignal;
}
} // namespace otThread

bool otThread_CreateThread(otThread::Thread::Function function, void* arg)
{
    // The local Thread detaches on return, so the new thread runs on and cannot be waited for.
    otThread::Thread thread(function, arg);
    return thread.start().fCode == 0;
}
