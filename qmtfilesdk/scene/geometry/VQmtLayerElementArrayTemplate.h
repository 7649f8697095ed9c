#pragma once

#include <cstring>

#include "base/math/VQmtColor.h"
#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "scene/geometry/LayerElementArrayImp.h"
#include "scene/geometry/VQmtLayerElementArray.h"

inline const void* VQmtLayerElementArray::PlainItem(int index) const
{
    if (mImplementation == nullptr || !PlainReadOpen() || index < 0)
        return nullptr;
    const int count = mGathered ? mGather.GetCount() : mImplementation->GetCount();
    if (index >= count)
        return nullptr;
    mStatus = eSuccess;
    return mImplementation->GetItem(mGathered ? mGather.GetArray()[index] : index);
}

// The value type that a layer element array of items of type T holds.
template <class T>
struct VQmtLayerElementItemType;
template <>
struct VQmtLayerElementItemType<bool>
{
    static constexpr EQmtType kType = eQmtBool;
};
template <>
struct VQmtLayerElementItemType<int>
{
    static constexpr EQmtType kType = eQmtInteger;
};
template <>
struct VQmtLayerElementItemType<float>
{
    static constexpr EQmtType kType = eQmtFloat;
};
template <>
struct VQmtLayerElementItemType<double>
{
    static constexpr EQmtType kType = eQmtDouble;
};
template <>
struct VQmtLayerElementItemType<VQmtVector2>
{
    static constexpr EQmtType kType = eQmtDouble2;
};
template <>
struct VQmtLayerElementItemType<VQmtVector4>
{
    static constexpr EQmtType kType = eQmtDouble4;
};
template <>
struct VQmtLayerElementItemType<VQmtColor>
{
    static constexpr EQmtType kType = eQmtDouble4;
};
template <class T>
struct VQmtLayerElementItemType<T*>
{
    static constexpr EQmtType kType = eQmtReference;
};

// The typed front end of a layer element array: the untyped operations with
// a T in place of the untyped item. The array's value type must store items
// of T's size; another one is replaced by T's own value type.
template <class T>
class VQmtLayerElementArrayTemplate : public VQmtLayerElementArray
{
public:
    static constexpr EQmtType kItemType = VQmtLayerElementItemType<T>::kType;

    explicit VQmtLayerElementArrayTemplate(EQmtType type = kItemType)
        : VQmtLayerElementArray(GetItemSize(type) == sizeof(T) ? type : kItemType)
    {
    }
    ~VQmtLayerElementArrayTemplate() override {}

    // Copies the other array's items under a write lock of this one; nothing
    // is copied when the lock is refused.
    VQmtLayerElementArrayTemplate& operator=(const VQmtLayerElementArrayTemplate& other)
    {
        CopyItemsFrom(other);
        return *this;
    }

    // Replaces the items by the other array's, as memory, under a write lock
    // (status 5 while it is taken, 0 after). False when the lock is refused
    // or the arrays hold items of different sizes. Copying from itself
    // changes nothing.
    bool CopyItemsFrom(const VQmtLayerElementArray& other)
    {
        if (&other == this)
            return true;
        if (other.GetItemSize() != GetItemSize()) {
            SetStatus(eInvalidCall);
            return false;
        }
        SetStatus(eReadLocked);
        if (!WriteLock())
            return false;
        // A read lock on the source lets its store fill itself first, and
        // gathered items are written out in full.
        if (!other.Ungather()) {
            WriteUnlock();
            SetStatus(eInvalidCall);
            return false;
        }
        if (other.ReadLock() > 0)
            other.ReadUnlock();
        LayerElementArrayImp* own = GetImplementation();
        const LayerElementArrayImp* source = other.GetImplementation();
        bool done = true;
        if (own != nullptr && source != nullptr) {
            const int count = source->GetCount();
            done = own->SetItemCount(count);
            if (done && count > 0)
                memcpy(own->GetItems(), source->GetItems(), static_cast<size_t>(count) * sizeof(T));
        }
        WriteUnlock();
        if (GetStatus() != eBufferOut)
            SetStatus(done ? eSuccess : eInvalidCall);
        return done;
    }

    using VQmtLayerElementArray::Add;
    using VQmtLayerElementArray::Find;
    using VQmtLayerElementArray::FindAfter;
    using VQmtLayerElementArray::FindBefore;
    using VQmtLayerElementArray::GetAt;
    using VQmtLayerElementArray::GetFirst;
    using VQmtLayerElementArray::GetLast;
    using VQmtLayerElementArray::GetLocked;
    using VQmtLayerElementArray::GetRange;
    using VQmtLayerElementArray::InsertAt;
    using VQmtLayerElementArray::Release;
    using VQmtLayerElementArray::RemoveAt;
    using VQmtLayerElementArray::RemoveIt;
    using VQmtLayerElementArray::RemoveLast;
    using VQmtLayerElementArray::SetAt;
    using VQmtLayerElementArray::SetLast;

    // ---- Typed reading -------------------------------------------------------
    bool GetAt(int index, T* item) const
    {
        if (item != nullptr) {
            if (const void* at = PlainItem(index)) {
                memcpy(static_cast<void*>(item), at, sizeof(T));
                return true;
            }
        }
        void* target = item;
        return VQmtLayerElementArray::GetAt(index, &target, kItemType);
    }
    // The item, or a value-initialised T when it cannot be read.
    T GetAt(int index) const
    {
        T item = T();
        GetAt(index, &item);
        return item;
    }
    int GetRange(int first, int count, T* items) const
    {
        return VQmtLayerElementArray::GetRange(first, count, items, kItemType);
    }
    T operator[](int index) const { return GetAt(index); }
    T GetFirst() const { return GetAt(0); }
    T GetLast() const
    {
        T item = T();
        void* target = &item;
        VQmtLayerElementArray::GetLast(&target, kItemType);
        return item;
    }
    int Find(const T& item) const { return VQmtLayerElementArray::Find(&item, kItemType); }
    int FindAfter(int after, const T& item) const { return VQmtLayerElementArray::FindAfter(after, &item, kItemType); }
    int FindBefore(int before, const T& item) const
    {
        return VQmtLayerElementArray::FindBefore(before, &item, kItemType);
    }

    // ---- Typed writing -------------------------------------------------------
    void SetAt(int index, const T& item) { VQmtLayerElementArray::SetAt(index, &item, kItemType); }
    void SetLast(const T& item) { VQmtLayerElementArray::SetLast(&item, kItemType); }
    int InsertAt(int index, const T& item) { return VQmtLayerElementArray::InsertAt(index, &item, kItemType); }
    int Add(const T& item) { return VQmtLayerElementArray::Add(&item, kItemType); }
    // The removed item, or a value-initialised T when nothing was removed.
    T RemoveAt(int index)
    {
        T item = T();
        void* target = &item;
        VQmtLayerElementArray::RemoveAt(index, &target, kItemType);
        return item;
    }
    T RemoveLast()
    {
        T item = T();
        void* target = &item;
        VQmtLayerElementArray::RemoveLast(&target, kItemType);
        return item;
    }
    bool RemoveIt(const T& item)
    {
        T copy = item;
        void* target = &copy;
        return VQmtLayerElementArray::RemoveIt(&target, kItemType);
    }

    // ---- Typed bulk access -----------------------------------------------------
    // The items themselves under the lock mode.
    T* GetLocked(ELockMode mode = eReadWriteLock) { return static_cast<T*>(GetLocked(mode, kItemType)); }
    // The items converted to U's value type.
    template <class U>
    U* GetLocked(U*, ELockMode mode = eReadWriteLock)
    {
        return static_cast<U*>(GetLocked(mode, VQmtLayerElementItemType<U>::kType));
    }
    void Release(T** buffer)
    {
        void* untyped = buffer != nullptr ? *buffer : nullptr;
        Release(&untyped, kItemType);
        if (buffer != nullptr && untyped == nullptr)
            *buffer = nullptr;
    }
    template <class U>
    void Release(U** buffer, U*)
    {
        void* untyped = buffer != nullptr ? *buffer : nullptr;
        Release(&untyped, VQmtLayerElementItemType<U>::kType);
        if (buffer != nullptr && untyped == nullptr)
            *buffer = nullptr;
    }
};
