#pragma once

#include "base/containers/VBaseAllocator.h"
#include "base/containers/VPair.h"
#include "base/containers/VQmtLessCompare.h"
#include "base/containers/VOrderedTree.h"

// The ordered map over the red-black tree. Keys are unique; Insert keeps the
// value of a key already present. Iteration runs in ascending key order.
// The record data of a map: a key and its value.
template <class TKey, class TValue>
class VMapKeyValuePair
{
public:
    typedef TKey KeyType;

    VMapKeyValuePair(const TKey& key, const TValue& value) : mKey(key), mValue(value) {}

    const TKey& GetKey() const { return mKey; }
    TKey& GetKey() { return mKey; }
    const TValue& GetValue() const { return mValue; }
    TValue& GetValue() { return mValue; }

private:
    TKey mKey;
    TValue mValue;
};

template <class TKey, class TValue, class TCompare = VQmtLessCompare<TKey>, class TAllocator = VBaseAllocator>
class VMap : public VOrderedTree<VMapKeyValuePair<TKey, TValue>, TKey, TCompare, TAllocator>
{
    typedef VOrderedTree<VMapKeyValuePair<TKey, TValue>, TKey, TCompare, TAllocator> BaseType;

public:
    typedef TKey KeyType;
    typedef TValue ValueType;
    typedef VMapKeyValuePair<TKey, TValue> VKeyValuePair;
    typedef typename BaseType::StorageType StorageType;
    typedef typename BaseType::RecordType RecordType;
    typedef typename BaseType::Iterator Iterator;
    typedef typename BaseType::ConstIterator ConstIterator;

    VMap() {}
    VMap(const VMap& other) : BaseType(other) {}
    VMap& operator=(const VMap& other)
    {
        this->mTree = other.mTree;
        return *this;
    }

    // Adds the pair unless the key is present. Returns the record holding
    // the key and whether a record was added (null and false when no record
    // could be allocated).
    VPair<RecordType*, bool> Insert(const TKey& key, const TValue& value)
    {
        return this->mTree.Insert(VKeyValuePair(key, value));
    }

    // The value of the key, a default value being inserted first when the
    // key is absent.
    TValue& operator[](const TKey& key)
    {
        RecordType* record = this->mTree.Find(key);
        if (!record) {
            record = this->mTree.Insert(VKeyValuePair(key, TValue())).mFirst;
            if (!record) {
                // Out of memory: hand out a scratch value instead of a bad reference.
                static thread_local TValue scratch;
                scratch = TValue();
                return scratch;
            }
        }
        return record->GetData().GetValue();
    }
};
