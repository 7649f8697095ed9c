#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class VMemoryAllocator;

// Every array block is grown and released through these functions, so the
// block layout below holds for every array of the library:
//   offset 0: element count (signed 32-bit)
//   offset 4: capacity in blocks of four elements (32-bit)
//   offset 8: the elements, packed.
// A null block is allocated fresh by VBaseArrayRealloc. VBaseArrayAllocZeroed
// gives a fresh block whose bytes are all zero (through the zeroing hook, so
// memory the system hands out zeroed is not written again); it is freed and
// grown as any other block. Blocks of kLargeBlockBytes and more are advised
// to the system as candidates for large pages: filling them then takes a
// fraction of the page faults. Such blocks, once an array gives them back,
// are kept (a bounded amount) and handed out again by VBaseArrayAllocZeroed,
// cleared, to a later array of about their size.
void* VBaseArrayRealloc(void* block, size_t size);
void* VBaseArrayAllocZeroed(size_t size);
void VBaseArrayFree(void* block);
// Gives every large block kept for reuse back to the system.
void VBaseArrayReleaseKept();
VMemoryAllocator* VBaseArrayGetAlloc();

// Carries the element size of an array instance.
template <class T>
struct VBaseArraySizeType
{
    enum
    {
        kElementSize = sizeof(T)
    };
};

// Untyped core of the growable arrays: owns the block and knows its header.
// Elements are plain bytes; no constructor, destructor or assignment of the
// element type ever runs.
class VBaseArrayImpl
{
public:
    enum
    {
        kHeaderSize = 8,
        kElementsPerBlock = 4
    };
    // Size from which a block is advised for large pages, and from which an
    // empty array that must grow takes a fresh zeroed block instead of
    // growing its old one and zero-filling it.
    static constexpr size_t kLargeBlockBytes = size_t(2) << 20;

    VBaseArrayImpl() : mBaseArray(nullptr) {}

    // The accessors below run once per item in the loops of every caller:
    // they stay inline.
    int GetCount() const { return mBaseArray ? HeaderField(0) : 0; }
    // Number of blocks of four elements the block has room for.
    int GetCapacity() const { return mBaseArray ? HeaderField(1) : 0; }
    static int GetHeaderOffset() { return kHeaderSize; }

protected:
    // Inserts one element before index (an index above the count appends),
    // doubling the capacity when the array is full. Returns the index where
    // the element now stands, or -1 when the block could not be grown (the
    // array then keeps its contents and count).
    int InsertOne(size_t elementSize, int index, const void* value);
    // InsertOne at the end; the common case (room left) stays inline.
    int AppendOne(size_t elementSize, const void* value)
    {
        if (mBaseArray) {
            const int count = HeaderField(0);
            if (count < HeaderField(1) * kElementsPerBlock) {
                memcpy(Elements() + static_cast<size_t>(count) * elementSize, value, elementSize);
                SetHeaderField(0, count + 1);
                return count;
            }
        }
        return InsertOne(elementSize, -1, value);
    }
    // Exact growth or shrink of the count; new room is zero-filled, unless
    // clear is false: the caller then writes every new element before any
    // is read, and a large block reused from those arrays gave back is not
    // cleared first (a block fresh from the system still reads as zero).
    // Returns false, changing nothing, when the block could not be grown.
    bool SetCountImpl(size_t elementSize, int count, bool clear = true);
    bool AddMultipleImpl(size_t elementSize, unsigned int n, bool clear = true);
    bool AppendImpl(size_t elementSize, const void* elements, int n);
    void RemoveAtImpl(size_t elementSize, int index);
    // Gives the block back (a large one is kept for reuse); its size follows
    // from the capacity and elementSize, the size of the array's elements.
    void FreeBlock(size_t elementSize);
    // Makes room for exactly blocks blocks, keeping the first keep elements
    // (the others' bytes are undefined). An array holding nothing to keep
    // whose block would be large takes a fresh zeroed block (with clear
    // false, a reused one is left as it is); *zeroed then tells that no
    // element needs clearing. The count is left as it was. False, changing
    // nothing, when the block could not be had.
    bool ReserveExact(size_t elementSize, int blocks, int keep, bool* zeroed, bool clear = true);

    char* Elements() const { return mBaseArray ? static_cast<char*>(mBaseArray) + kHeaderSize : nullptr; }
    void SetCountField(int count);

    void* mBaseArray;

private:
    int HeaderField(int field) const
    {
        int32_t value;
        memcpy(&value, static_cast<const char*>(mBaseArray) + field * sizeof(int32_t), sizeof(value));
        return value;
    }
    void SetHeaderField(int field, int value)
    {
        const int32_t stored = value;
        memcpy(static_cast<char*>(mBaseArray) + field * sizeof(int32_t), &stored, sizeof(stored));
    }
};

template <class TSizeType>
class VBaseArray : public VBaseArrayImpl
{
public:
    enum
    {
        kElementSize = TSizeType::kElementSize
    };

    // Makes the count n: a smaller n only lowers the count (the block stays),
    // a larger n grows the block exactly and zero-fills the new elements.
    // Returns false when the block could not be grown.
    bool SetCount(int n) { return SetCountImpl(kElementSize, n); }
};
