/*
 * Keeps free blocks on a linked list threaded through the blocks themselves. Init fills the list
 * through Free, Allocate takes from it through Pop and turns to AllocateBlock only when the list
 * is empty and growing is allowed. Blocks handed out are not tracked, so Clear and the destructor
 * release only those that were given back.
 */
#include "base/core/VMemoryPool.h"

#include <cstring>

#include "base/core/QmtSdkMemory.h"

namespace {
typedef unsigned __int128 HeadBits;

static_assert(sizeof(VMemoryPool::Head) == sizeof(HeadBits), "the head must be exactly two words");

#if defined(__x86_64__)
__attribute__((target("cx16")))
#endif
bool CompareExchangeHead(VMemoryPool::Head* pHead, VMemoryPool::Head& pExpected, const VMemoryPool::Head& pDesired)
{
    HeadBits lExpected;
    HeadBits lDesired;
    memcpy(&lExpected, &pExpected, sizeof(lExpected));
    memcpy(&lDesired, &pDesired, sizeof(lDesired));
    HeadBits lSeen = __sync_val_compare_and_swap(reinterpret_cast<HeadBits*>(pHead), lExpected, lDesired);
    if (lSeen == lExpected)
        return true;
    // Hands back the head actually found, so the caller's loop can retry without loading it again.
    memcpy(&pExpected, &lSeen, sizeof(pExpected));
    return false;
}

// Reads both halves; a torn pair only makes the following exchange fail.
VMemoryPool::Head LoadHead(const VMemoryPool::Head* pHead)
{
    VMemoryPool::Head lHead;
    lHead.mTag = __atomic_load_n(&pHead->mTag, __ATOMIC_ACQUIRE);
    lHead.mBlock = __atomic_load_n(&pHead->mBlock, __ATOMIC_ACQUIRE);
    return lHead;
}

void* NextOf(void* pBlock)
{
    void* lNext;
    memcpy(&lNext, pBlock, sizeof(lNext));
    return lNext;
}
} // namespace

VMemoryPool::VMemoryPool(size_t pBlockSize, size_t pBlockCount, size_t pAlignment, bool pGrow)
    : mFreeCount(0), mHead(new Head()), mBlockSize(0), mAlignment(0), mGrow(false)
{
    if (pBlockSize != 0)
        Init(pBlockSize, pBlockCount, pAlignment, pGrow);
}

VMemoryPool::~VMemoryPool()
{
    Clear();
    delete mHead;
    mHead = nullptr;
}

void VMemoryPool::InitVars()
{
    mFreeCount = 0;
    mBlockSize = 0;
    mGrow = false;
}

// Must pair with FreeBlock: both choose the allocator by mAlignment, so the alignment may change
// only while the list is empty.
void* VMemoryPool::AllocateBlock() const
{
    size_t lSize = mBlockSize < sizeof(void*) ? sizeof(void*) : mBlockSize;
    return mAlignment ? kMallocAligned(lSize, mAlignment) : QmtSdkMalloc(lSize);
}

void VMemoryPool::FreeBlock(void* pBlock) const
{
    if (mAlignment)
        kFreeAligned(pBlock);
    else
        QmtSdkFree(pBlock);
}

void VMemoryPool::Init(size_t pBlockSize, size_t pBlockCount, size_t pAlignment, bool pGrow)
{
    // Runs before the new settings are stored, because FreeBlock must still see the alignment the
    // old blocks were allocated with.
    if (mFreeCount.load() != 0)
        Clear();
    mBlockSize = pBlockSize;
    mGrow = pGrow;
    mAlignment = pAlignment;
    for (size_t i = 0; i < pBlockCount; ++i) {
        void* lBlock = AllocateBlock();
        if (lBlock)
            Free(lBlock);
    }
}

void* VMemoryPool::Pop()
{
    Head lHead = LoadHead(mHead);
    while (lHead.mBlock) {
        // Another thread may take this block first and overwrite its first word. The link read
        // here is then meaningless, but the tag has moved on: with tag 5 read and one pop and one
        // push since, the head carries 7 and the exchange fails.
        Head lNext = {NextOf(lHead.mBlock), lHead.mTag + 1};
        if (CompareExchangeHead(mHead, lHead, lNext))
            return lHead.mBlock;
    }
    return nullptr;
}

void* VMemoryPool::Allocate()
{
    void* lBlock = Pop();
    if (lBlock) {
        --mFreeCount;
        return lBlock;
    }
    if (!mGrow)
        return nullptr;
    return AllocateBlock();
}

void VMemoryPool::Free(void* pBlock)
{
    if (!pBlock)
        return;
    Head lHead = LoadHead(mHead);
    for (;;) {
        // The link is written again on each retry, since a failed exchange has changed lHead.
        memcpy(pBlock, &lHead.mBlock, sizeof(void*));
        Head lNew = {pBlock, lHead.mTag + 1};
        if (CompareExchangeHead(mHead, lHead, lNew))
            break;
    }
    ++mFreeCount;
}

void VMemoryPool::Clear()
{
    while (void* lBlock = Pop()) {
        --mFreeCount;
        FreeBlock(lBlock);
    }
    InitVars();
}
