/*
 * Wraps a heap-allocated pthread mutex with default attributes and hands the system's result codes
 * back from lock and unlock.
 */
#include "otMutex.h"

namespace otThread {
Mutex::Mutex() : fSystemMutex(new pthread_mutex_t)
{
    pthread_mutex_init(fSystemMutex, nullptr);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(fSystemMutex);
    delete fSystemMutex;
}

int Mutex::lock()
{
    return pthread_mutex_lock(fSystemMutex);
}

int Mutex::unlock()
{
    return pthread_mutex_unlock(fSystemMutex);
}
} // namespace otThread
