#pragma once

// The weak-handle table of the legacy object model: blocks of handle entries
// with a chain of free entries, guarded by a recursive lock so that handles
// may be allocated and released on several threads.

#include "base/core/VQmtMutex.h"

class VPlugHandleManager
{
public:
    VPlugHandleManager();
    ~VPlugHandleManager();

    VPlugHandleManager(const VPlugHandleManager&) = delete;
    VPlugHandleManager& operator=(const VPlugHandleManager&) = delete;

    // Gives back every entry block; the caller holds the lock.
    void ReleaseEntries();

    vqmtmp::VQmtMutex mLock;
};
