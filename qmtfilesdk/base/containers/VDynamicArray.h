#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "base/containers/VBaseAllocator.h"

// A growable array that keeps its count and capacity in the object and grows
// by half. Unlike VArrayTemplate, elements are constructed and destroyed as
// objects. The buffer comes from the allocator's record size and is replaced
// on every growth, never resized in place.
template <class T, class TAllocator = VBaseAllocator>
class VDynamicArray
{
public:
    VDynamicArray() : mArray(nullptr), mCapacity(0), mCount(0), mAllocator(sizeof(T)) {}

    VDynamicArray(const VDynamicArray& other) : mArray(nullptr), mCapacity(0), mCount(0), mAllocator(sizeof(T))
    {
        CopyFrom(other);
    }

    VDynamicArray& operator=(const VDynamicArray& other)
    {
        if (&other != this) {
            Release();
            CopyFrom(other);
        }
        return *this;
    }

    ~VDynamicArray() { Release(); }

    size_t GetCount() const { return mCount; }
    size_t GetCapacity() const { return mCapacity; }
    T* GetArray() const { return mArray; }
    T& operator[](size_t i) { return mArray[i]; }
    const T& operator[](size_t i) const { return mArray[i]; }

    // Appends one copy of value; false when the buffer could not grow.
    bool PushBack(const T& value) { return Insert(mCount, value, 1); }

    // Inserts n copies of value before element index (an index at or past the
    // count appends). Returns false, changing nothing, when the buffer could
    // not be allocated.
    bool Insert(size_t index, const T& value, size_t n = 1)
    {
        if (n == 0)
            return true;
        if (index > mCount)
            index = mCount;
        if (n > SIZE_MAX / sizeof(T) - mCount)
            return false;
        const size_t need = mCount + n;
        if (need > mCapacity) {
            size_t capacity = mCapacity + mCapacity / 2;
            if (capacity < need)
                capacity = need;
            T* array = static_cast<T*>(mAllocator.AllocateRecords(capacity));
            if (!array)
                return false;
            // value may live in the old buffer: build the copies before the
            // old elements go away.
            for (size_t i = 0; i < index; ++i)
                new (array + i) T(mArray[i]);
            for (size_t i = 0; i < n; ++i)
                new (array + index + i) T(value);
            for (size_t i = index; i < mCount; ++i)
                new (array + i + n) T(mArray[i]);
            DestroyElements();
            mAllocator.FreeMemory(mArray);
            mArray = array;
            mCapacity = capacity;
        } else {
            const T copy(value);
            for (size_t i = mCount; i > index; --i) {
                new (mArray + i - 1 + n) T(mArray[i - 1]);
                mArray[i - 1].~T();
            }
            for (size_t i = 0; i < n; ++i)
                new (mArray + index + i) T(copy);
        }
        mCount += n;
        return true;
    }

private:
    void DestroyElements()
    {
        for (size_t i = 0; i < mCount; ++i)
            mArray[i].~T();
    }

    void Release()
    {
        DestroyElements();
        mAllocator.FreeMemory(mArray);
        mArray = nullptr;
        mCapacity = 0;
        mCount = 0;
    }

    void CopyFrom(const VDynamicArray& other)
    {
        if (other.mCount == 0)
            return;
        T* array = static_cast<T*>(mAllocator.AllocateRecords(other.mCount));
        if (!array)
            return;
        for (size_t i = 0; i < other.mCount; ++i)
            new (array + i) T(other.mArray[i]);
        mArray = array;
        mCapacity = other.mCount;
        mCount = other.mCount;
    }

    T* mArray;
    size_t mCapacity;
    size_t mCount;
    TAllocator mAllocator;
};
