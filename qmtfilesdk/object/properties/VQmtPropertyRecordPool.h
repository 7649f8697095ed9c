#pragma once

#include <cstddef>

// Hands out records of one fixed size for a property page: its map records
// and its entries. A page holds a few records (an object's overrides) or
// many (a class's properties), so blocks start small and double up to a
// cap; each block is one allocation with its header inside. A record given
// back is kept for the next request; the destructor frees every block.
class VQmtPropertyRecordPool
{
public:
    explicit VQmtPropertyRecordPool(size_t recordSize);
    ~VQmtPropertyRecordPool();

    VQmtPropertyRecordPool(const VQmtPropertyRecordPool&) = delete;
    VQmtPropertyRecordPool& operator=(const VQmtPropertyRecordPool&) = delete;

    size_t GetRecordSize() const { return mRecordSize; }

    // One record (the only count the ordered containers ask for); null for
    // any other count and when memory runs out.
    void* AllocateRecords(size_t count = 1);
    // Takes back a record this pool gave.
    void FreeMemory(void* record);
    // Room for count more records in one block, made now.
    void Reserve(size_t count);

private:
    struct Block
    {
        Block* mNext;
    };
    struct FreeRecord
    {
        FreeRecord* mNext;
    };

    bool AddBlock(size_t records);

    size_t mRecordSize;
    Block* mHead;
    char* mCursor;
    char* mEnd;
    FreeRecord* mFree;
    // Records the blocks have room for, over all blocks.
    size_t mCapacity;
};
