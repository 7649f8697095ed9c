#pragma once

#include <cstddef>

// Record allocator of the ordered containers and of VDynamicArray: hands out
// records of one fixed size through the library's allocation entry points.
class VBaseAllocator
{
public:
    explicit VBaseAllocator(size_t recordSize) : mRecordSize(recordSize) {}

    size_t GetRecordSize() const { return mRecordSize; }

    // Room for recordCount consecutive records, or null (also on overflow).
    void* AllocateRecords(size_t recordCount = 1);
    void FreeMemory(void* memory);
    // A hint of how many records will be needed; this allocator ignores it.
    void Reserve(size_t) {}

private:
    size_t mRecordSize;
};
