// This test program's operator new asks FailingAllocations whether to fail,
// so that an allocation of the library's containers and objects can be made
// to run out of memory at a chosen point. Memory comes from the C library,
// as the library's own hooks take it.

#include "../fieldstream/FailingAllocations.h"

#include <cstdlib>
#include <new>

void* operator new(std::size_t size)
{
    if (qmttest::FailingAllocations::Fails(qmttest::FailingAllocations::eNew))
        throw std::bad_alloc();
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
