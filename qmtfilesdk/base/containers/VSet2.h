#pragma once

#include "base/containers/VBaseAllocator.h"
#include "base/containers/VPair.h"
#include "base/containers/VQmtLessCompare.h"
#include "base/containers/VRedBlackTree.h"

// The ordered set over the red-black tree: unique values in ascending order.
template <class TValue, class TCompare = VQmtLessCompare<TValue>, class TAllocator = VBaseAllocator>
class VSet2
{
public:
    typedef TValue ValueType;

    class VValue
    {
    public:
        typedef TValue KeyType;

        explicit VValue(const TValue& value) : mValue(value) {}

        const TValue& GetKey() const { return mValue; }
        const TValue& GetValue() const { return mValue; }

    private:
        TValue mValue;
    };

    typedef VRedBlackTree<VValue, TCompare, TAllocator> StorageType;
    typedef typename StorageType::RecordType RecordType;
    typedef typename StorageType::Iterator Iterator;
    typedef typename StorageType::ConstIterator ConstIterator;

    VSet2() {}
    VSet2(const VSet2& other) : mTree(other.mTree) {}
    VSet2& operator=(const VSet2& other)
    {
        mTree = other.mTree;
        return *this;
    }

    // Adds the value unless present; returns its record and whether it was
    // added (null and false when no record could be allocated).
    VPair<RecordType*, bool> Insert(const TValue& value) { return mTree.Insert(VValue(value)); }

    RecordType* Find(const TValue& value) { return mTree.Find(value); }
    const RecordType* Find(const TValue& value) const { return mTree.Find(value); }
    bool Remove(const TValue& value) { return mTree.Remove(value); }
    RecordType* UpperBound(const TValue& value) { return mTree.UpperBound(value); }
    const RecordType* UpperBound(const TValue& value) const { return mTree.UpperBound(value); }
    RecordType* Minimum() { return mTree.Minimum(); }
    const RecordType* Minimum() const { return mTree.Minimum(); }
    RecordType* Maximum() { return mTree.Maximum(); }
    const RecordType* Maximum() const { return mTree.Maximum(); }

    Iterator Begin() { return Iterator(mTree.Minimum()); }
    Iterator End() { return Iterator(); }
    ConstIterator Begin() const { return ConstIterator(mTree.Minimum()); }
    ConstIterator End() const { return ConstIterator(); }

    void Clear() { mTree.Clear(); }
    int GetSize() const { return mTree.GetSize(); }
    bool Empty() const { return mTree.Empty(); }
    void Reserve(size_t n) { mTree.Reserve(n); }

    const StorageType& GetTree() const { return mTree; }

    // Equal when the same object, or the same count and pairwise equal
    // values walked in order.
    bool operator==(const VSet2& other) const
    {
        if (&other == this)
            return true;
        if (GetSize() != other.GetSize())
            return false;
        ConstIterator a = Begin();
        ConstIterator b = other.Begin();
        for (; a != End(); ++a, ++b)
            if (!(a->GetData().GetValue() == b->GetData().GetValue()))
                return false;
        return true;
    }
    bool operator!=(const VSet2& other) const { return !(*this == other); }

private:
    StorageType mTree;
};
