/*
 * Turns record counts into byte sizes for the library's malloc and free.
 */
#include "base/containers/VBaseAllocator.h"

#include <cstdint>

#include "base/core/QmtSdkMemory.h"

void* VBaseAllocator::AllocateRecords(size_t recordCount)
{
    // The zero test keeps the division from dividing by zero.
    if (mRecordSize != 0 && recordCount > SIZE_MAX / mRecordSize)
        return nullptr;
    return QmtSdkMalloc(recordCount * mRecordSize);
}

void VBaseAllocator::FreeMemory(void* memory)
{
    QmtSdkFree(memory);
}
