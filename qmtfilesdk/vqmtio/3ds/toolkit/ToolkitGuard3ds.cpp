/*
 * Builds a process-wide lock that one thread can take repeatedly from a mutex, a condition
 * variable, the holder's thread id and a count of takes. Release does not check the calling
 * thread, so another thread can give a take back.
 */
#include "vqmtio/3ds/toolkit/ToolkitGuard3ds.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
struct GuardState3ds
{
    std::mutex mutex;
    std::condition_variable freed;
    std::thread::id holder;
    long takes = 0;
};

GuardState3ds& State3ds()
{
    static GuardState3ds state;
    return state;
}
} // namespace

void ToolkitGuard3ds::Acquire()
{
    GuardState3ds& state = State3ds();
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.freed.wait(lock, [&] { return state.takes == 0 || state.holder == self; });
    state.holder = self;
    ++state.takes;
}

void ToolkitGuard3ds::Release()
{
    GuardState3ds& state = State3ds();
    std::lock_guard<std::mutex> lock(state.mutex);
    // An unmatched release is ignored, so the count stays at zero.
    if (state.takes == 0)
        return;
    if (--state.takes == 0) {
        state.holder = std::thread::id();
        state.freed.notify_all();
    }
}
