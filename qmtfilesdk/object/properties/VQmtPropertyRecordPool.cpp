/*
 * Serves a request from the freed records first, then from the unused rest of the newest block,
 * and adds a block only when both are used up. The list of freed records runs through the records
 * themselves, so giving one back overwrites its first bytes. No record is constructed or destroyed
 * here: that is the caller's part.
 */
#include "object/properties/VQmtPropertyRecordPool.h"
#include "base/core/QmtSdkMemory.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

const size_t kAlign = alignof(std::max_align_t);
const size_t kFirstBlock = 4;
const size_t kLargestBlock = 256;

size_t RoundUp(size_t size)
{
    return (size + kAlign - 1) / kAlign * kAlign;
}

} // namespace

// A record must have room for the free list's link, and rounding keeps records laid back to back
// aligned: with an alignment of 16, a size of 20 becomes 32.
VQmtPropertyRecordPool::VQmtPropertyRecordPool(size_t recordSize)
    : mRecordSize(RoundUp(std::max(recordSize, sizeof(FreeRecord)))), mHead(nullptr), mCursor(nullptr),
      mEnd(nullptr), mFree(nullptr), mCapacity(0)
{
}

VQmtPropertyRecordPool::~VQmtPropertyRecordPool()
{
    while (mHead) {
        Block* next = mHead->mNext;
        ::operator delete(static_cast<void*>(mHead));
        mHead = next;
    }
}

bool VQmtPropertyRecordPool::AddBlock(size_t records)
{
    const size_t header = RoundUp(sizeof(Block));
    // Dividing keeps the size computed below from wrapping around.
    if (records > (SIZE_MAX - header) / mRecordSize)
        return false;
    void* memory = ::operator new(header + records * mRecordSize, std::nothrow);
    if (!memory) {
        // Counted, so that a read or write that meets it knows it ran short.
        QmtSdkNoteAllocationFailure();
        return false;
    }
    Block* block = static_cast<Block*>(memory);
    block->mNext = mHead;
    mHead = block;
    // What is left of the previous block is kept as freed records.
    for (; mCursor != mEnd; mCursor += mRecordSize)
        FreeMemory(mCursor);
    mCursor = static_cast<char*>(memory) + header;
    mEnd = mCursor + records * mRecordSize;
    mCapacity += records;
    return true;
}

void* VQmtPropertyRecordPool::AllocateRecords(size_t count)
{
    if (count != 1)
        return nullptr;
    if (mFree) {
        FreeRecord* record = mFree;
        mFree = record->mNext;
        return record;
    }
    // The capacity so far is the next block's size, within the limits: 4, 4, 8, 16 records and so
    // on.
    if (mCursor == mEnd && !AddBlock(std::min(kLargestBlock, std::max(kFirstBlock, mCapacity))))
        return nullptr;
    void* record = mCursor;
    mCursor += mRecordSize;
    return record;
}

void VQmtPropertyRecordPool::FreeMemory(void* record)
{
    if (!record)
        return;
    FreeRecord* freed = static_cast<FreeRecord*>(record);
    freed->mNext = mFree;
    mFree = freed;
}

void VQmtPropertyRecordPool::Reserve(size_t count)
{
    size_t available = static_cast<size_t>(mEnd - mCursor) / mRecordSize;
    // Counts only until enough are found: with 3 unused and 2 freed records, a count of 10 adds a
    // block of 5.
    for (const FreeRecord* record = mFree; record && available < count; record = record->mNext)
        ++available;
    // The new block takes the rest of the current one as freed records.
    if (available < count)
        AddBlock(count - available);
}
