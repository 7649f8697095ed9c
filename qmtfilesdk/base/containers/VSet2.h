#pragma once

#include "base/containers/VBaseAllocator.h"
#include "base/containers/VPair.h"
#include "base/containers/VQmtLessCompare.h"
#include "base/containers/VOrderedTree.h"

// The record data of a set: the value, which is its own key.
template <class TValue>
class VSet2Value
{
public:
    typedef TValue KeyType;

    explicit VSet2Value(const TValue& value) : mValue(value) {}

    const TValue& GetKey() const { return mValue; }
    const TValue& GetValue() const { return mValue; }

private:
    TValue mValue;
};

// The ordered set over the red-black tree: unique values in ascending order.
template <class TValue, class TCompare = VQmtLessCompare<TValue>, class TAllocator = VBaseAllocator>
class VSet2 : public VOrderedTree<VSet2Value<TValue>, TValue, TCompare, TAllocator>
{
    typedef VOrderedTree<VSet2Value<TValue>, TValue, TCompare, TAllocator> BaseType;

public:
    typedef TValue ValueType;
    typedef VSet2Value<TValue> VValue;
    typedef typename BaseType::StorageType StorageType;
    typedef typename BaseType::RecordType RecordType;
    typedef typename BaseType::Iterator Iterator;
    typedef typename BaseType::ConstIterator ConstIterator;

    VSet2() {}
    VSet2(const VSet2& other) : BaseType(other) {}
    VSet2& operator=(const VSet2& other)
    {
        this->mTree = other.mTree;
        return *this;
    }

    // Adds the value unless present; returns its record and whether it was
    // added (null and false when no record could be allocated).
    VPair<RecordType*, bool> Insert(const TValue& value) { return this->mTree.Insert(VValue(value)); }

    // Equal when the same object, or the same count and pairwise equal
    // values walked in order.
    bool operator==(const VSet2& other) const
    {
        if (&other == this)
            return true;
        if (this->GetSize() != other.GetSize())
            return false;
        ConstIterator a = this->Begin();
        ConstIterator b = other.Begin();
        for (; a != this->End(); ++a, ++b)
            if (!(a->GetData().GetValue() == b->GetData().GetValue()))
                return false;
        return true;
    }
    bool operator!=(const VSet2& other) const { return !(*this == other); }
};
