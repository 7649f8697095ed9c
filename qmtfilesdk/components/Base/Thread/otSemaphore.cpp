/*
 * Wraps a POSIX named semaphore in a heap-allocated Handle in which SEM_FAILED means closed. On a
 * closed one wait and post do nothing, tryWait returns false, and close may be called again.
 * System error text reaches the thrown errors through SystemText.
 */
#include "otSemaphore.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

namespace otThread {
struct Semaphore::Handle
{
    sem_t* semaphore = SEM_FAILED;
};

namespace {
otString::IString SystemText(int code)
{
    const char* text = std::strerror(code);
    return otString::IString(text && *text ? text : "unknown error", otString::kMultibyte);
}
} // namespace

Semaphore::Semaphore(int initialCount) : fHandle(new Handle)
{
    static std::atomic<unsigned> counter{0};
    // Clamps to 0..32767: -5 becomes 0 and 40000 becomes 32767.
    const unsigned count =
        static_cast<unsigned>(initialCount < 0 ? 0 : (initialCount > maxValue() ? maxValue() : initialCount));
    int failure = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[96];
        std::snprintf(name, sizeof name, "/Sem_%ld_%p_%ld_%u", static_cast<long>(getpid()), static_cast<void*>(this),
                      static_cast<long>(std::time(nullptr)), counter++);
        fHandle->semaphore = sem_open(name, O_CREAT | O_EXCL, 0600, count);
        if (fHandle->semaphore != SEM_FAILED) {
            sem_unlink(name);
            return;
        }
        failure = errno;
        // Only a name clash is worth another try; the counter makes the next name different.
        if (failure != EEXIST)
            break;
    }
    // The destructor does not run when a constructor throws, so the handle is freed here.
    delete fHandle;
    fHandle = nullptr;
    throw otUtil::Error(1, "%ls", SystemText(failure).asWChar());
}

Semaphore::~Semaphore()
{
    if (fHandle && fHandle->semaphore != SEM_FAILED)
        sem_close(fHandle->semaphore);
    delete fHandle;
}

void Semaphore::close()
{
    if (!fHandle || fHandle->semaphore == SEM_FAILED)
        return;
    sem_t* semaphore = fHandle->semaphore;
    // Marked closed before the call, so the destructor will not close it again if this throws.
    fHandle->semaphore = SEM_FAILED;
    if (sem_close(semaphore) != 0)
        throw otUtil::Error(2, "%ls", SystemText(errno).asWChar());
}

void Semaphore::wait()
{
    if (!fHandle || fHandle->semaphore == SEM_FAILED)
        return;
    // A signal can interrupt the wait, which then starts over.
    while (sem_wait(fHandle->semaphore) != 0 && errno == EINTR) {
    }
}

bool Semaphore::tryWait()
{
    if (!fHandle || fHandle->semaphore == SEM_FAILED)
        return false;
    for (;;) {
        if (sem_trywait(fHandle->semaphore) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void Semaphore::post()
{
    if (fHandle && fHandle->semaphore != SEM_FAILED)
        sem_post(fHandle->semaphore);
}
} // namespace otThread
