#include "base/containers/VBaseArray.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "base/core/VMemoryAllocator.h"

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {
// The one allocator behind every array block. It is made on first use and
// never destroyed: arrays that are static objects elsewhere (a registry that
// a manager alive at the end of the program still fills) free their blocks
// from their own destructors, which may run after this file's statics.
VMemoryAllocator& ArrayAllocator()
{
    static VMemoryAllocator* const allocator = new VMemoryAllocator();
    return *allocator;
}

struct Header
{
    int32_t count;
    int32_t capacity;
};

Header* HeaderOf(void* block)
{
    return static_cast<Header*>(block);
}

// Largest capacity, in blocks, for which the element count still fits an int.
const int kMaxBlocks = INT_MAX / VBaseArrayImpl::kElementsPerBlock;

size_t BlockBytes(size_t elementSize, int blocks)
{
    return VBaseArrayImpl::kHeaderSize + static_cast<size_t>(blocks) * VBaseArrayImpl::kElementsPerBlock * elementSize;
}

bool BlockBytesFit(size_t elementSize, int blocks)
{
    return static_cast<size_t>(blocks) <= (SIZE_MAX - VBaseArrayImpl::kHeaderSize) / VBaseArrayImpl::kElementsPerBlock /
                                              (elementSize ? elementSize : 1);
}

// Blocks needed for count elements (at least one).
int BlocksFor(int count)
{
    const int blocks = count / VBaseArrayImpl::kElementsPerBlock + (count % VBaseArrayImpl::kElementsPerBlock ? 1 : 0);
    return blocks == 0 ? 1 : blocks;
}

// Advises a large block's pages for large pages, before the caller first
// writes most of them: a large page is then faulted in once where small pages
// would take one fault per 4 KiB, which dominates filling a fresh block. The
// advice covers the pages the block lies on, never beyond them, and so the
// whole mapping of a block the C library maps on its own: advising only part
// of such a mapping would split it and keep the C library from growing it in
// place. The advice never changes contents; a refusal is harmless.
void AdviseLargePages(void* block, size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (block == nullptr || size < VBaseArrayImpl::kLargeBlockBytes)
        return;
    static const uintptr_t page = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return static_cast<uintptr_t>(size > 0 ? size : 4096);
    }();
    const uintptr_t begin = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}
// Large blocks that arrays gave back, kept for the next large arrays. A kept
// block is memory the process already has: reusing it costs a clear of the
// bytes the new array needs, where a block fresh from the system costs a page
// fault and a kernel clear of every page on first touch, which dominates
// building a large scene again (a second export, a second read). The blocks
// kept are bounded in bytes; the oldest go back to the system first. A kept
// block is handed out only for a size it fits without wasting more than an
// eighth of it. Arrays are used from several threads: a lock guards the list
// (taken only for large blocks).
class KeptBlocks
{
public:
    static constexpr size_t kMaxBytes = size_t(256) << 20;

    // A kept block of size to size + size / 8 bytes, the best fit, or null.
    void* Take(size_t size)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        size_t best = mBlocks.size();
        for (size_t i = 0; i < mBlocks.size(); ++i) {
            const size_t kept = mBlocks[i].size;
            if (kept >= size && kept - size <= size / 8 && (best == mBlocks.size() || kept < mBlocks[best].size))
                best = i;
        }
        if (best == mBlocks.size())
            return nullptr;
        void* block = mBlocks[best].block;
        mBytes -= mBlocks[best].size;
        ASAN_UNPOISON_MEMORY_REGION(block, mBlocks[best].size);
        mBlocks.erase(mBlocks.begin() + static_cast<std::ptrdiff_t>(best));
        return block;
    }

    // Keeps a block of size bytes, giving the oldest blocks back to the
    // system as the bound needs; a block larger than the bound is freed.
    // With a null block, gives back every kept block.
    void Keep(void* block, size_t size)
    {
        std::vector<void*> freed;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            const size_t bound = block != nullptr ? kMaxBytes : 0;
            if (size > bound) {
                freed.push_back(block);
                size = 0;
            }
            size_t drop = 0;
            while (drop < mBlocks.size() && mBytes + size > bound) {
                mBytes -= mBlocks[drop].size;
                ASAN_UNPOISON_MEMORY_REGION(mBlocks[drop].block, mBlocks[drop].size);
                freed.push_back(mBlocks[drop].block);
                ++drop;
            }
            mBlocks.erase(mBlocks.begin(), mBlocks.begin() + static_cast<std::ptrdiff_t>(drop));
            if (size > 0) {
                mBlocks.push_back(Kept{block, size});
                mBytes += size;
                ASAN_POISON_MEMORY_REGION(block, size);
            }
        }
        for (void* old : freed)
            if (old != nullptr)
                ArrayAllocator().Free(old);
    }

private:
    struct Kept
    {
        void* block;
        size_t size;
    };
    std::mutex mMutex;
    // Oldest first.
    std::vector<Kept> mBlocks;
    size_t mBytes = 0;
};

// Made on first use and never destroyed, as the allocator.
KeptBlocks& KeptList()
{
    static KeptBlocks* const kept = new KeptBlocks();
    return *kept;
}

// Frees a block of size bytes, keeping it for reuse when it is large.
void ReleaseBlock(void* block, size_t size)
{
    if (block == nullptr)
        return;
    if (size >= VBaseArrayImpl::kLargeBlockBytes)
        KeptList().Keep(block, size);
    else
        VBaseArrayFree(block);
}
} // namespace

void* VBaseArrayRealloc(void* block, size_t size)
{
    void* grown = ArrayAllocator().Realloc(block, size);
    AdviseLargePages(grown, size);
    return grown;
}

namespace {
// A fresh zeroed block, or a kept one of about the size, cleared unless
// clear is false.
void* AllocLarge(size_t size, bool clear)
{
    if (size >= VBaseArrayImpl::kLargeBlockBytes) {
        if (void* kept = KeptList().Take(size)) {
            if (clear)
                memset(kept, 0, size);
            return kept;
        }
    }
    void* block = ArrayAllocator().Calloc(1, size);
    AdviseLargePages(block, size);
    return block;
}
} // namespace

void* VBaseArrayAllocZeroed(size_t size)
{
    return AllocLarge(size, true);
}

void VBaseArrayFree(void* block)
{
    ArrayAllocator().Free(block);
}

void VBaseArrayReleaseKept()
{
    KeptList().Keep(nullptr, 0);
}

VMemoryAllocator* VBaseArrayGetAlloc()
{
    return &ArrayAllocator();
}

void VBaseArrayImpl::SetCountField(int count)
{
    if (mBaseArray)
        HeaderOf(mBaseArray)->count = count;
}

void VBaseArrayImpl::FreeBlock(size_t elementSize)
{
    if (mBaseArray) {
        ReleaseBlock(mBaseArray, BlockBytes(elementSize, GetCapacity()));
        mBaseArray = nullptr;
    }
}

bool VBaseArrayImpl::ReserveExact(size_t elementSize, int blocks, int keep, bool* zeroed, bool clear)
{
    if (zeroed)
        *zeroed = false;
    if (!BlockBytesFit(elementSize, blocks))
        return false;
    const size_t bytes = BlockBytes(elementSize, blocks);
    const int count = GetCount();
    void* block = nullptr;
    if (keep == 0 && bytes >= kLargeBlockBytes) {
        // Nothing to carry over: a fresh zeroed block spares both the copy
        // of the old block and zero-filling the new one.
        block = AllocLarge(bytes, clear);
        if (!block)
            return false;
        ReleaseBlock(mBaseArray, BlockBytes(elementSize, GetCapacity()));
        if (zeroed)
            *zeroed = true;
    } else {
        block = VBaseArrayRealloc(mBaseArray, bytes);
        if (!block)
            return false;
    }
    mBaseArray = block;
    HeaderOf(block)->count = count;
    HeaderOf(block)->capacity = blocks;
    return true;
}

int VBaseArrayImpl::InsertOne(size_t elementSize, int index, const void* value)
{
    const int count = GetCount();
    const int capacity = GetCapacity();
    const int position = (index > count || index < 0) ? count : index;

    if (count >= capacity * kElementsPerBlock) {
        if (capacity > kMaxBlocks / 2)
            return -1;
        const int newCapacity = capacity == 0 ? 1 : capacity * 2;
        if (!BlockBytesFit(elementSize, newCapacity))
            return -1;
        void* block = VBaseArrayRealloc(mBaseArray, BlockBytes(elementSize, newCapacity));
        if (!block)
            return -1;
        if (!mBaseArray)
            HeaderOf(block)->count = 0;
        HeaderOf(block)->capacity = newCapacity;
        mBaseArray = block;
    }

    char* elements = Elements();
    if (position < count)
        memmove(elements + static_cast<size_t>(position + 1) * elementSize,
                elements + static_cast<size_t>(position) * elementSize,
                static_cast<size_t>(count - position) * elementSize);
    memcpy(elements + static_cast<size_t>(position) * elementSize, value, elementSize);
    HeaderOf(mBaseArray)->count = count + 1;
    return position;
}

bool VBaseArrayImpl::SetCountImpl(size_t elementSize, int newCount, bool clear)
{
    const int count = GetCount();
    if (newCount <= count) {
        if (mBaseArray && newCount >= 0)
            HeaderOf(mBaseArray)->count = newCount;
        return true;
    }

    const int blocks = BlocksFor(newCount);
    bool zeroed = false;
    if (GetCapacity() < blocks && !ReserveExact(elementSize, blocks, count, &zeroed, clear))
        return false;

    // Zero from the old end up to the end of the blocks that the new count
    // needs, unless the block came zeroed.
    if (!zeroed) {
        char* elements = Elements();
        const size_t from = static_cast<size_t>(count) * elementSize;
        const size_t to = static_cast<size_t>(blocks) * kElementsPerBlock * elementSize;
        memset(elements + from, 0, to - from);
    }
    HeaderOf(mBaseArray)->count = newCount;
    return true;
}

bool VBaseArrayImpl::AddMultipleImpl(size_t elementSize, unsigned int n, bool clear)
{
    if (n == 0)
        return true;
    const int count = GetCount();
    if (n > static_cast<unsigned int>(INT_MAX - count))
        return false;
    return SetCountImpl(elementSize, count + static_cast<int>(n), clear);
}

bool VBaseArrayImpl::AppendImpl(size_t elementSize, const void* elements, int n)
{
    if (n <= 0)
        return true;
    const int count = GetCount();
    if (n > INT_MAX - count)
        return false;
    // The source may lie in this very block (an array appended to itself);
    // find it again after the block has moved.
    const char* source = static_cast<const char*>(elements);
    const char* own = Elements();
    const bool inside = own && source >= own && source < own + static_cast<size_t>(count) * elementSize;
    const size_t offset = inside ? static_cast<size_t>(source - own) : 0;
    const int newCount = count + n;
    const int blocks = BlocksFor(newCount);
    if (GetCapacity() < blocks && !ReserveExact(elementSize, blocks, count, nullptr))
        return false;
    if (inside)
        source = Elements() + offset;
    // The appended elements are copied over at once: only the room after
    // them, up to the end of the blocks, is zeroed.
    char* target = Elements();
    memcpy(target + static_cast<size_t>(count) * elementSize, source, static_cast<size_t>(n) * elementSize);
    const size_t from = static_cast<size_t>(newCount) * elementSize;
    const size_t to = static_cast<size_t>(blocks) * kElementsPerBlock * elementSize;
    memset(target + from, 0, to - from);
    HeaderOf(mBaseArray)->count = newCount;
    return true;
}

void VBaseArrayImpl::RemoveAtImpl(size_t elementSize, int index)
{
    const int count = GetCount();
    char* elements = Elements();
    memmove(elements + static_cast<size_t>(index) * elementSize,
            elements + static_cast<size_t>(index + 1) * elementSize,
            static_cast<size_t>(count - index - 1) * elementSize);
    HeaderOf(mBaseArray)->count = count - 1;
}
