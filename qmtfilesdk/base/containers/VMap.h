#pragma once

#include "base/containers/VBaseAllocator.h"
#include "base/containers/VPair.h"
#include "base/containers/VQmtLessCompare.h"
#include "base/containers/VRedBlackTree.h"

// The ordered map over the red-black tree. Keys are unique; Insert keeps the
// value of a key already present. Iteration runs in ascending key order.
template <class TKey, class TValue, class TCompare = VQmtLessCompare<TKey>, class TAllocator = VBaseAllocator>
class VMap
{
public:
    typedef TKey KeyType;
    typedef TValue ValueType;

    class VKeyValuePair
    {
    public:
        typedef TKey KeyType;

        VKeyValuePair(const TKey& key, const TValue& value) : mKey(key), mValue(value) {}

        const TKey& GetKey() const { return mKey; }
        TKey& GetKey() { return mKey; }
        const TValue& GetValue() const { return mValue; }
        TValue& GetValue() { return mValue; }

    private:
        TKey mKey;
        TValue mValue;
    };

    typedef VRedBlackTree<VKeyValuePair, TCompare, TAllocator> StorageType;
    typedef typename StorageType::RecordType RecordType;
    typedef typename StorageType::Iterator Iterator;
    typedef typename StorageType::ConstIterator ConstIterator;

    VMap() {}
    VMap(const VMap& other) : mTree(other.mTree) {}
    VMap& operator=(const VMap& other)
    {
        mTree = other.mTree;
        return *this;
    }

    // Adds the pair unless the key is present. Returns the record holding
    // the key and whether a record was added (null and false when no record
    // could be allocated).
    VPair<RecordType*, bool> Insert(const TKey& key, const TValue& value)
    {
        return mTree.Insert(VKeyValuePair(key, value));
    }

    // The value of the key, a default value being inserted first when the
    // key is absent.
    TValue& operator[](const TKey& key)
    {
        RecordType* record = mTree.Find(key);
        if (!record)
        {
            record = mTree.Insert(VKeyValuePair(key, TValue())).mFirst;
            if (!record)
            {
                // Out of memory: hand out a scratch value instead of a bad reference.
                static thread_local TValue scratch;
                scratch = TValue();
                return scratch;
            }
        }
        return record->GetData().GetValue();
    }

    RecordType* Find(const TKey& key) { return mTree.Find(key); }
    const RecordType* Find(const TKey& key) const { return mTree.Find(key); }
    bool Remove(const TKey& key) { return mTree.Remove(key); }
    RecordType* UpperBound(const TKey& key) { return mTree.UpperBound(key); }
    const RecordType* UpperBound(const TKey& key) const { return mTree.UpperBound(key); }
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

private:
    StorageType mTree;
};
