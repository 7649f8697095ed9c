#include "CountedAllocations.h"

#include "base/core/QmtSdkMemory.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace {
// The counter's own table takes its memory from the C library directly, so
// that keeping it never passes through operator new, which reports here.
template <typename T>
struct CAllocator
{
    using value_type = T;
    CAllocator() = default;
    template <typename U>
    CAllocator(const CAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        void* memory = std::malloc(count * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) { std::free(memory); }
    template <typename U>
    bool operator==(const CAllocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const CAllocator<U>&) const
    {
        return false;
    }
};

using BlockSizes = std::unordered_map<void*, size_t, std::hash<void*>, std::equal_to<void*>,
                                      CAllocator<std::pair<void* const, size_t>>>;

struct Counting
{
    std::atomic<bool> on{false};
    std::mutex lock;
    BlockSizes blocks;
    size_t held = 0;
    QmtSdkMallocHandler malloc = nullptr;
    QmtSdkCallocHandler calloc = nullptr;
    QmtSdkReallocHandler realloc = nullptr;
    QmtSdkFreeHandler free = nullptr;
};

// Made on first use and never destroyed: operator delete may run after the
// program's statics are gone.
Counting& TheCounting()
{
    static Counting* const counting = new (std::malloc(sizeof(Counting))) Counting();
    return *counting;
}

void Add(Counting& counting, void* memory, size_t size)
{
    if (memory == nullptr)
        return;
    std::lock_guard<std::mutex> guard(counting.lock);
    const auto placed = counting.blocks.emplace(memory, size);
    if (!placed.second) {
        counting.held -= placed.first->second;
        placed.first->second = size;
    }
    counting.held += size;
}

// Forgets a counted block; whether it was counted, and its size.
bool Remove(Counting& counting, void* memory, size_t* size = nullptr)
{
    if (memory == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(counting.lock);
    const auto found = counting.blocks.find(memory);
    if (found == counting.blocks.end())
        return false;
    if (size != nullptr)
        *size = found->second;
    counting.held -= found->second;
    counting.blocks.erase(found);
    return true;
}

void* CountedMalloc(size_t size)
{
    Counting& counting = TheCounting();
    void* memory = counting.malloc(size);
    Add(counting, memory, size);
    return memory;
}

void* CountedCalloc(size_t count, size_t size)
{
    Counting& counting = TheCounting();
    void* memory = counting.calloc(count, size);
    Add(counting, memory, count * size);
    return memory;
}

// A block counted before (or a new one) is counted at its new size; one
// that stays where it was when the reallocation fails keeps its old size.
void* CountedRealloc(void* memory, size_t size)
{
    Counting& counting = TheCounting();
    size_t before = 0;
    const bool counted = Remove(counting, memory, &before) || memory == nullptr;
    void* moved = counting.realloc(memory, size);
    if (moved == nullptr && size != 0) {
        if (counted)
            Add(counting, memory, before);
        return nullptr;
    }
    if (counted)
        Add(counting, moved, size);
    return moved;
}

void CountedFree(void* memory)
{
    Counting& counting = TheCounting();
    Remove(counting, memory);
    counting.free(memory);
}
} // namespace

namespace qmttest {
CountedAllocations::CountedAllocations()
{
    Counting& counting = TheCounting();
    {
        std::lock_guard<std::mutex> guard(counting.lock);
        counting.blocks.clear();
        counting.held = 0;
    }
    counting.malloc = malloc_handler;
    counting.calloc = calloc_handler;
    counting.realloc = realloc_handler;
    counting.free = free_handler;
    SetMallocHandler(&CountedMalloc);
    SetCallocHandler(&CountedCalloc);
    SetReallocHandler(&CountedRealloc);
    SetFreeHandler(&CountedFree);
    counting.on = true;
}

CountedAllocations::~CountedAllocations()
{
    Counting& counting = TheCounting();
    counting.on = false;
    SetMallocHandler(counting.malloc);
    SetCallocHandler(counting.calloc);
    SetReallocHandler(counting.realloc);
    SetFreeHandler(counting.free);
    std::lock_guard<std::mutex> guard(counting.lock);
    BlockSizes().swap(counting.blocks);
    counting.held = 0;
}

size_t CountedAllocations::Held() const
{
    Counting& counting = TheCounting();
    std::lock_guard<std::mutex> guard(counting.lock);
    return counting.held;
}

void CountedAllocations::NoteAllocated(void* memory, size_t size)
{
    Counting& counting = TheCounting();
    if (counting.on)
        Add(counting, memory, size);
}

void CountedAllocations::NoteFreed(void* memory)
{
    Counting& counting = TheCounting();
    if (counting.on)
        Remove(counting, memory);
}
} // namespace qmttest

// This program's operator new and delete: the C library's allocator, each
// block reported to the counter. Every form that the sanitizers' runtime
// would otherwise provide is replaced, so that no block allocated by one
// allocator is freed by the other.
void* operator new(std::size_t size)
{
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    qmttest::CountedAllocations::NoteAllocated(memory, size);
    return memory;
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    void* memory = std::malloc(size != 0 ? size : 1);
    qmttest::CountedAllocations::NoteAllocated(memory, size);
    return memory;
}

void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept
{
    return ::operator new(size, nothrow);
}

void operator delete(void* memory) noexcept
{
    qmttest::CountedAllocations::NoteFreed(memory);
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    ::operator delete(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    ::operator delete(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    ::operator delete(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    ::operator delete(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    ::operator delete(memory);
}
