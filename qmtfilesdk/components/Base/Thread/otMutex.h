#pragma once

// A non-recursive mutex over the system's, and its scoped operation, which
// locks only when asked and unlocks at its end when told so and locked.

#include <pthread.h>

namespace otThread {
class Mutex
{
public:
    Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    ~Mutex();
    int lock();
    int unlock();

private:
    pthread_mutex_t* fSystemMutex;
};

class MutexOp
{
public:
    MutexOp(Mutex& mutex, bool unlockOnDestroy) : fMutex(mutex), fUnlockOnDestroy(unlockOnDestroy) {}
    MutexOp(const MutexOp&) = delete;
    MutexOp& operator=(const MutexOp&) = delete;
    ~MutexOp()
    {
        if (fUnlockOnDestroy && fLocked)
            unlock();
    }
    int lock()
    {
        const int r = fMutex.lock();
        fLocked = true;
        return r;
    }
    int unlock()
    {
        const int r = fMutex.unlock();
        fLocked = false;
        return r;
    }

private:
    Mutex& fMutex;
    bool fLocked = false;
    bool fUnlockOnDestroy;
};
} // namespace otThread
