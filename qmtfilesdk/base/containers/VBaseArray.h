#pragma once

#include <cstddef>

class VMemoryAllocator;

// Every array block is grown and released through these two functions, so the
// block layout below holds for every array of the library:
//   offset 0: element count (signed 32-bit)
//   offset 4: capacity in blocks of four elements (32-bit)
//   offset 8: the elements, packed.
// A null block is allocated fresh by VBaseArrayRealloc.
void* VBaseArrayRealloc(void* block, size_t size);
void VBaseArrayFree(void* block);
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

    VBaseArrayImpl() : mBaseArray(nullptr) {}

    int GetCount() const;
    // Number of blocks of four elements the block has room for.
    int GetCapacity() const;
    static int GetHeaderOffset() { return kHeaderSize; }

protected:
    // Inserts one element before index (an index above the count appends),
    // doubling the capacity when the array is full. Returns the index where
    // the element now stands, or -1 when the block could not be grown (the
    // array then keeps its contents and count).
    int InsertOne(size_t elementSize, int index, const void* value);
    // Exact growth or shrink of the count; new room is zero-filled.
    // Returns false, changing nothing, when the block could not be grown.
    bool SetCountImpl(size_t elementSize, int count);
    bool AddMultipleImpl(size_t elementSize, unsigned int n);
    bool AppendImpl(size_t elementSize, const void* elements, int n);
    void RemoveAtImpl(size_t elementSize, int index);
    void FreeBlock();

    char* Elements() const { return mBaseArray ? static_cast<char*>(mBaseArray) + kHeaderSize : nullptr; }
    void SetCountField(int count);

    void* mBaseArray;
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
