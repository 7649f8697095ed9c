#pragma once

#include <cstddef>

// Allocator interface of string buffers and dynamic arrays. The default
// implementation forwards to the library's allocation entry points and has
// nothing to purge.
class VMemoryAllocator
{
public:
    VMemoryAllocator() = default;
    // Virtual so that a derived pool deleted through this interface is
    // destroyed whole.
    virtual ~VMemoryAllocator() = default;

    VMemoryAllocator(const VMemoryAllocator&) = delete;
    VMemoryAllocator& operator=(const VMemoryAllocator&) = delete;

    virtual void Purge();
    virtual void* Malloc(size_t pSize);
    virtual void* Calloc(size_t pCount, size_t pSize);
    virtual void* Realloc(void* pMemory, size_t pSize);
    virtual void Free(void* pMemory);
};
