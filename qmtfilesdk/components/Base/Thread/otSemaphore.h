#pragma once

// A counting semaphore over a named system semaphore. The name is made
// unique, created exclusively with owner-only permissions and removed at
// once, so the semaphore lives until its last user closes it. Failing to
// create it throws otUtil::Error code 1; close() throws code 2 when the
// system refuses (the destructor closes quietly).

#include "components/Base/OS/otUtilError.h"

namespace otThread {
class Semaphore
{
public:
    explicit Semaphore(int initialCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    ~Semaphore();

    void wait();
    bool tryWait();
    void post();
    void close();
    static int maxValue() { return 32767; }

private:
    struct Handle;
    Handle* fHandle;
};
} // namespace otThread
