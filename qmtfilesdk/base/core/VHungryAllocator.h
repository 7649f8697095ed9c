#pragma once

#include <cstddef>

// Hands out records of one fixed size from large blocks, for containers that
// allocate many small nodes. Records are never given back one by one; the
// destructor frees every block. Blocks grow with what the allocator holds: a
// new block has room for one eighth of the records allocated so far (at least
// 2, and at least the request).
class VHungryAllocator
{
public:
    explicit VHungryAllocator(size_t pRecordSize = 0);
    ~VHungryAllocator();

    VHungryAllocator(const VHungryAllocator&) = delete;
    VHungryAllocator& operator=(const VHungryAllocator&) = delete;

    // Sets the record size; only meaningful before the first allocation.
    void SetRecordSize(size_t pRecordSize) { mRecordSize = pRecordSize; }
    size_t GetRecordSize() const { return mRecordSize; }
    // Records the blocks have room for, over all blocks.
    size_t GetRecordCapacity() const { return mRecordCount; }

    // Room for pCount consecutive records, or null when memory runs out.
    void* AllocateRecords(size_t pCount = 1);

private:
    struct Block
    {
        Block* mNext;
        char* mMemory;
        char* mCursor;
        char* mEnd;
    };

    size_t mRecordSize;
    Block* mHead;
    size_t mRecordCount;
};
