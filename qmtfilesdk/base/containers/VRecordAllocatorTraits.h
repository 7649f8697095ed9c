#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

// How the ordered containers talk to their record allocator. Every allocator
// hands out records with AllocateRecords(n); one that cannot give a single
// record back (it frees its blocks only when destroyed) simply has no
// FreeMemory, and one without a use for a size hint has no Reserve.
template <class TAllocator>
class VRecordAllocatorTraits
{
    template <class A>
    static auto HasFree(int) -> decltype(std::declval<A&>().FreeMemory(static_cast<void*>(nullptr)), std::true_type());
    template <class A>
    static std::false_type HasFree(...);

    template <class A>
    static auto HasReserve(int) -> decltype(std::declval<A&>().Reserve(size_t(0)), std::true_type());
    template <class A>
    static std::false_type HasReserve(...);

    static void Free(TAllocator& allocator, void* record, std::true_type) { allocator.FreeMemory(record); }
    static void Free(TAllocator&, void*, std::false_type) {}
    static void Reserve(TAllocator& allocator, size_t n, std::true_type) { allocator.Reserve(n); }
    static void Reserve(TAllocator&, size_t, std::false_type) {}

public:
    static void* Allocate(TAllocator& allocator) { return allocator.AllocateRecords(1); }
    static void Free(TAllocator& allocator, void* record)
    {
        Free(allocator, record, decltype(HasFree<TAllocator>(0))());
    }
    static void Reserve(TAllocator& allocator, size_t n)
    {
        Reserve(allocator, n, decltype(HasReserve<TAllocator>(0))());
    }
};
