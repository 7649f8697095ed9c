#pragma once

#include <cstring>

#include "base/containers/VBaseArray.h"

// The growable array of plain values and object pointers used throughout the
// library. The object is a single pointer to a block holding the count, the
// capacity in blocks of four elements and then the elements. Appending one
// element doubles the capacity when the array is full; bulk sizing grows it
// exactly. Elements are copied as memory and pointer elements are never owned.
//
// Indexes are not tested: callers keep them within [0, GetCount()).
// Operations that grow the block report a failed allocation (-1 or false)
// and leave the array as it was.
template <class T>
class VArrayTemplate : public VBaseArray<VBaseArraySizeType<T>>
{
    typedef VBaseArray<VBaseArraySizeType<T>> Base;

public:
    VArrayTemplate() {}
    VArrayTemplate(const VArrayTemplate& other) { AppendEach(other); }
    ~VArrayTemplate() { this->FreeBlock(sizeof(T)); }

    VArrayTemplate& operator=(const VArrayTemplate& other)
    {
        if (&other != this) {
            this->FreeBlock(sizeof(T));
            AppendEach(other);
        }
        return *this;
    }

    void Clear() { this->FreeBlock(sizeof(T)); }

    T GetAt(int i) const { return GetArray()[i]; }
    T& operator[](int i) const { return GetArray()[i]; }
    void SetAt(int i, const T& value) { Store(i, value); }
    T GetFirst() const { return GetAt(0); }
    T GetLast() const { return GetAt(this->GetCount() - 1); }
    void SetLast(const T& value) { Store(this->GetCount() - 1, value); }

    T* GetArray() const { return reinterpret_cast<T*>(this->Elements()); }
    operator T*() const { return GetArray(); }

    // Appends; returns the new index, or -1 when the block could not grow.
    int Add(const T& value)
    {
        // The value may lie in this very block, which the growth can move.
        unsigned char copy[sizeof(T)];
        memcpy(copy, static_cast<const void*>(&value), sizeof(T));
        return this->AppendOne(sizeof(T), copy);
    }

    // Inserts before element i (an i above the count appends); returns the
    // index where the value now stands, or -1 when the block could not grow.
    int InsertAt(int i, const T& value)
    {
        unsigned char copy[sizeof(T)];
        memcpy(copy, static_cast<const void*>(&value), sizeof(T));
        return this->InsertOne(sizeof(T), i, copy);
    }

    // Index of the first element equal to value, or of value appended.
    int AddUnique(const T& value)
    {
        const int found = Find(value);
        return found >= 0 ? found : Add(value);
    }

    // Adds n zeroed elements (exact growth).
    bool AddMultiple(unsigned int n) { return this->AddMultipleImpl(sizeof(T), n); }
    // Adds n elements that the caller writes, every one, before any is read
    // (a large block reused is then not cleared first).
    bool AddMultipleForFill(unsigned int n) { return this->AddMultipleImpl(sizeof(T), n, false); }

    // Appends all of other's elements (exact growth, one reallocation at most).
    bool AddArray(const VArrayTemplate& other)
    {
        return this->AppendImpl(sizeof(T), other.Elements(), other.GetCount());
    }

    // Appends each element of other not yet present, testing against the
    // array as it grows, so a value repeated in other is added once.
    bool AddArrayNoDuplicate(const VArrayTemplate& other)
    {
        if (&other == this)
            return true;
        const int n = other.GetCount();
        for (int i = 0; i < n; ++i) {
            const T value = other.GetAt(i);
            if (Find(value) < 0 && Add(value) < 0)
                return false;
        }
        return true;
    }

    int Find(const T& value) const
    {
        const T* elements = GetArray();
        const int n = this->GetCount();
        for (int i = 0; i < n; ++i)
            if (elements[i] == value)
                return i;
        return -1;
    }

    int FindAfter(int start, const T& value) const
    {
        const T* elements = GetArray();
        const int n = this->GetCount();
        for (int i = start + 1; i < n; ++i)
            if (i >= 0 && elements[i] == value)
                return i;
        return -1;
    }

    int FindBefore(int start, const T& value) const
    {
        const T* elements = GetArray();
        for (int i = start - 1; i >= 0; --i)
            if (elements[i] == value)
                return i;
        return -1;
    }

    T RemoveAt(int i)
    {
        const T removed = GetAt(i);
        this->RemoveAtImpl(sizeof(T), i);
        return removed;
    }

    T RemoveLast() { return RemoveAt(this->GetCount() - 1); }

    bool RemoveIt(const T& value)
    {
        const int found = Find(value);
        if (found < 0)
            return false;
        this->RemoveAtImpl(sizeof(T), found);
        return true;
    }

    void RemoveArray(const VArrayTemplate& other)
    {
        if (&other == this) {
            this->SetCount(0);
            return;
        }
        const int n = other.GetCount();
        for (int i = 0; i < n; ++i)
            RemoveIt(other.GetAt(i));
    }

private:
    void Store(int i, const T& value)
    {
        memmove(static_cast<void*>(GetArray() + i), static_cast<const void*>(&value), sizeof(T));
    }

    void AppendEach(const VArrayTemplate& other)
    {
        const int n = other.GetCount();
        for (int i = 0; i < n; ++i)
            if (Add(other.GetAt(i)) < 0)
                return;
    }
};
