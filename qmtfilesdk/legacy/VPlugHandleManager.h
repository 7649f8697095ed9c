#pragma once

// The weak-handle table of the legacy object model: blocks of handle entries
// with a chain of free entries, guarded by a recursive lock so that handles
// may be allocated and released on several threads.

#include <cstdint>

#include "base/containers/VArrayTemplate.h"
#include "base/core/VQmtMutex.h"
#include "legacy/VPlugHandleEntry.h"

class VPlugHandleManager
{
public:
    enum
    {
        kEntriesPerBlock = 10240
    };

    VPlugHandleManager();
    ~VPlugHandleManager();

    VPlugHandleManager(const VPlugHandleManager&) = delete;
    VPlugHandleManager& operator=(const VPlugHandleManager&) = delete;

    // Takes a free entry (adding a block when none is left) and stores a new
    // handle id and the plug in it. Null when memory runs out.
    VPlugHandleEntry* Allocate(VPlug* pPlug);

    // Gives the entry back when it still designates the plug.
    void Release(VPlugHandleEntry* pEntry, VPlug* pPlug);

    // Gives back every entry block; the caller holds the lock.
    void ReleaseEntries();

    int GetBlockCount() const { return mBlocks.GetCount(); }

    VArrayTemplate<VPlugHandleEntry*> mBlocks;
    VPlugHandleEntry* mFreeHead;
    // The entries of the newest block not yet taken, from mUnchained to
    // mBlockEnd: they follow the free chain.
    VPlugHandleEntry* mUnchained;
    VPlugHandleEntry* mBlockEnd;
    vqmtmp::VQmtMutex mLock;
};

// The last handle id given out (ids start at 1 and are never reused).
extern int32_t GlobalPlugHandleId;
