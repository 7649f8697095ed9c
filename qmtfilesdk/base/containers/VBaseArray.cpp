#include "base/containers/VBaseArray.h"

#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "base/core/VMemoryAllocator.h"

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
} // namespace

void* VBaseArrayRealloc(void* block, size_t size)
{
    void* grown = ArrayAllocator().Realloc(block, size);
    AdviseLargePages(grown, size);
    return grown;
}

void* VBaseArrayAllocZeroed(size_t size)
{
    void* block = ArrayAllocator().Calloc(1, size);
    AdviseLargePages(block, size);
    return block;
}

void VBaseArrayFree(void* block)
{
    ArrayAllocator().Free(block);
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

void VBaseArrayImpl::FreeBlock()
{
    if (mBaseArray) {
        VBaseArrayFree(mBaseArray);
        mBaseArray = nullptr;
    }
}

bool VBaseArrayImpl::ReserveExact(size_t elementSize, int blocks, int keep, bool* zeroed)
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
        block = VBaseArrayAllocZeroed(bytes);
        if (!block)
            return false;
        if (mBaseArray)
            VBaseArrayFree(mBaseArray);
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

bool VBaseArrayImpl::SetCountImpl(size_t elementSize, int newCount)
{
    const int count = GetCount();
    if (newCount <= count) {
        if (mBaseArray && newCount >= 0)
            HeaderOf(mBaseArray)->count = newCount;
        return true;
    }

    const int blocks = BlocksFor(newCount);
    bool zeroed = false;
    if (GetCapacity() < blocks && !ReserveExact(elementSize, blocks, count, &zeroed))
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

bool VBaseArrayImpl::AddMultipleImpl(size_t elementSize, unsigned int n)
{
    if (n == 0)
        return true;
    const int count = GetCount();
    if (n > static_cast<unsigned int>(INT_MAX - count))
        return false;
    return SetCountImpl(elementSize, count + static_cast<int>(n));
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
