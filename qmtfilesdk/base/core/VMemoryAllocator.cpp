/*
 * Holds no state: blocks pass straight to and from the QmtSdk functions, so what one plain
 * instance allocates another may resize or free.
 */
#include "base/core/VMemoryAllocator.h"

#include "base/core/QmtSdkMemory.h"

void VMemoryAllocator::Purge() {}

void* VMemoryAllocator::Malloc(size_t pSize)
{
    return QmtSdkMalloc(pSize);
}

void* VMemoryAllocator::Calloc(size_t pCount, size_t pSize)
{
    return QmtSdkCalloc(pCount, pSize);
}

void* VMemoryAllocator::Realloc(void* pMemory, size_t pSize)
{
    return QmtSdkRealloc(pMemory, pSize);
}

void VMemoryAllocator::Free(void* pMemory)
{
    QmtSdkFree(pMemory);
}
