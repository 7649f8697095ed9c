/*
 * Serves requests by moving a cursor through a linked list of blocks, adding a block at the head
 * when none has enough room left. Nothing is reclaimed before the destructor.
 */
#include "base/core/VHungryAllocator.h"

#include <cstdint>

#include "base/core/QmtSdkMemory.h"

VHungryAllocator::VHungryAllocator(size_t pRecordSize) : mRecordSize(pRecordSize), mHead(nullptr), mRecordCount(0) {}

VHungryAllocator::~VHungryAllocator()
{
    while (mHead) {
        Block* lNext = mHead->mNext;
        QmtSdkFree(mHead->mMemory);
        delete mHead;
        mHead = lNext;
    }
}

void* VHungryAllocator::AllocateRecords(size_t pCount)
{
    // Keeps the byte count from wrapping to a small number that a block would wrongly satisfy.
    if (mRecordSize != 0 && pCount > SIZE_MAX / mRecordSize)
        return nullptr;
    size_t lNeeded = pCount * mRecordSize;
    // The first pass may add a block; the second then finds room in it at once, as it is the head.
    for (int lAttempt = 0; lAttempt < 2; ++lAttempt) {
        for (Block* lBlock = mHead; lBlock; lBlock = lBlock->mNext) {
            if (static_cast<size_t>(lBlock->mEnd - lBlock->mCursor) >= lNeeded) {
                char* lRecords = lBlock->mCursor;
                lBlock->mCursor += lNeeded;
                return lRecords;
            }
        }
        if (lAttempt == 1)
            break;

        // Holding 80 records, the next block gets 10; a request for 25 raises that to 25.
        size_t lRecords = mRecordCount > 7 ? mRecordCount / 8 : 2;
        if (lRecords < pCount)
            lRecords = pCount;
        if (mRecordSize != 0 && lRecords > SIZE_MAX / mRecordSize)
            return nullptr;
        char* lMemory = static_cast<char*>(QmtSdkMalloc(lRecords * mRecordSize));
        if (!lMemory)
            return nullptr;
        Block* lBlock = new Block;
        lBlock->mNext = mHead;
        lBlock->mMemory = lMemory;
        lBlock->mCursor = lMemory;
        lBlock->mEnd = lMemory + lRecords * mRecordSize;
        mHead = lBlock;
        mRecordCount += lRecords;
    }
    return nullptr;
}
