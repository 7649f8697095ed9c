#include "legacy/VPlugHandleManager.h"

#include "base/core/QmtSdkMemory.h"

int32_t GlobalPlugHandleId = 0;

VPlugHandleManager::VPlugHandleManager() : mFreeHead(nullptr), mUnchained(nullptr), mBlockEnd(nullptr) {}

VPlugHandleManager::~VPlugHandleManager()
{
    ReleaseEntries();
}

VPlugHandleEntry* VPlugHandleManager::Allocate(VPlug* pPlug)
{
    mLock.Acquire();
    if (mFreeHead == nullptr && mUnchained == mBlockEnd) {
        VPlugHandleEntry* lBlock =
            static_cast<VPlugHandleEntry*>(QmtSdkMalloc(sizeof(VPlugHandleEntry) * kEntriesPerBlock));
        if (lBlock == nullptr || mBlocks.Add(lBlock) < 0) {
            QmtSdkFree(lBlock);
            mLock.Release();
            return nullptr;
        }
        mUnchained = lBlock;
        mBlockEnd = lBlock + kEntriesPerBlock;
    }
    // A new block's entries join the free chain one by one as they are
    // taken, in the order a chain of the whole block would give them: a
    // process that uses a few handles writes to a few of the block's pages,
    // not to all of them.
    if (mFreeHead == nullptr) {
        mFreeHead = mUnchained++;
        mFreeHead->mNextFree = nullptr;
    }
    VPlugHandleEntry* lEntry = mFreeHead;
    mFreeHead = lEntry->mNextFree;
    // Ids are taken under the lock; the dead id is never given out.
    ++GlobalPlugHandleId;
    if (GlobalPlugHandleId == GlobalPlugDeadId) {
        ++GlobalPlugHandleId;
    }
    lEntry->mId = GlobalPlugHandleId;
    lEntry->mPlug = pPlug;
    lEntry->mNextFree = nullptr;
    mLock.Release();
    return lEntry;
}

void VPlugHandleManager::Release(VPlugHandleEntry* pEntry, VPlug* pPlug)
{
    if (pEntry == nullptr) {
        return;
    }
    mLock.Acquire();
    if (pEntry->mId != GlobalPlugDeadId && pEntry->mPlug == pPlug) {
        pEntry->mId = GlobalPlugDeadId;
        pEntry->mPlug = nullptr;
        pEntry->mNextFree = mFreeHead;
        mFreeHead = pEntry;
    }
    mLock.Release();
}

void VPlugHandleManager::ReleaseEntries()
{
    const int lCount = mBlocks.GetCount();
    for (int i = 0; i < lCount; ++i) {
        QmtSdkFree(mBlocks[i]);
    }
    mBlocks.Clear();
    mFreeHead = nullptr;
    mUnchained = nullptr;
    mBlockEnd = nullptr;
}
