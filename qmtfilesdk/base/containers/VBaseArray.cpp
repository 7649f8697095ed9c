#include "base/containers/VBaseArray.h"

#include <climits>
#include <cstdint>
#include <cstring>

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
} // namespace

void* VBaseArrayRealloc(void* block, size_t size)
{
    return ArrayAllocator().Realloc(block, size);
}

void VBaseArrayFree(void* block)
{
    ArrayAllocator().Free(block);
}

VMemoryAllocator* VBaseArrayGetAlloc()
{
    return &ArrayAllocator();
}

int VBaseArrayImpl::GetCount() const
{
    return mBaseArray ? HeaderOf(mBaseArray)->count : 0;
}

int VBaseArrayImpl::GetCapacity() const
{
    return mBaseArray ? HeaderOf(mBaseArray)->capacity : 0;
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

    int blocks = newCount / kElementsPerBlock + (newCount % kElementsPerBlock ? 1 : 0);
    if (blocks == 0)
        blocks = 1;
    if (GetCapacity() < blocks) {
        if (!BlockBytesFit(elementSize, blocks))
            return false;
        void* block = VBaseArrayRealloc(mBaseArray, BlockBytes(elementSize, blocks));
        if (!block)
            return false;
        if (!mBaseArray)
            HeaderOf(block)->count = 0;
        HeaderOf(block)->capacity = blocks;
        mBaseArray = block;
    }

    // Zero from the old end up to the end of the blocks that the new count needs.
    char* elements = Elements();
    const size_t from = static_cast<size_t>(count) * elementSize;
    const size_t to = static_cast<size_t>(blocks) * kElementsPerBlock * elementSize;
    memset(elements + from, 0, to - from);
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
    if (!SetCountImpl(elementSize, count + n))
        return false;
    if (inside)
        source = Elements() + offset;
    memcpy(Elements() + static_cast<size_t>(count) * elementSize, source, static_cast<size_t>(n) * elementSize);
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
