#pragma once

#include "base/core/QmtSdkMemory.h"

#include <cstddef>
#include <new>

// A standard container allocator for the large arrays a read fills once and
// drops when it is done (samples of every frame, values of every channel).
// An array of at least kLargeBytes comes in large pages (see
// QmtSdkMallocLargePages), so that a first read in a process, which writes
// to memory the process has never touched, pays one page fault per large
// page as a later read that reuses freed memory nearly does; a smaller one
// comes from the library's allocator. Both go through the library's
// allocation entry points, and a failure throws std::bad_alloc, as the
// standard allocator does. Meant for arrays held for the length of a read:
// an array of less than a large page holds a whole one.
template <class T>
class VLargePageAllocator
{
public:
    typedef T value_type;
    static constexpr size_t kLargeBytes = size_t(512) << 10;

    VLargePageAllocator() noexcept = default;
    template <class U>
    VLargePageAllocator(const VLargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t pCount)
    {
        if (pCount > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const size_t lBytes = pCount * sizeof(T);
        void* lMemory = Large(lBytes) ? QmtSdkMallocLargePages(lBytes) : QmtSdkMalloc(lBytes);
        if (lMemory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(lMemory);
    }

    void deallocate(T* pMemory, size_t pCount) noexcept
    {
        if (Large(pCount * sizeof(T)))
            kFreeAligned(pMemory);
        else
            QmtSdkFree(pMemory);
    }

    template <class U>
    bool operator==(const VLargePageAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const VLargePageAllocator<U>&) const noexcept
    {
        return false;
    }

private:
    static bool Large(size_t pBytes) { return pBytes >= kLargeBytes; }
};
