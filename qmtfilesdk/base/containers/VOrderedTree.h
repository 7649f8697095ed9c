/*
 * Passes lookups, bounds, removal and sizing on to one red-black tree held by value, and turns its
 * smallest record into the start of an iteration. There is no insertion here: the tree is
 * protected, and a derived container such as VMap adds its own way in. A key that is not found
 * gives null, or false from Remove. Records handed out belong to the tree and end with it.
 */
#pragma once

#include <cstddef>

#include "base/containers/VRedBlackTree.h"

// The lookups, bounds, iteration and sizing that the ordered containers over
// the red-black tree share. TData is the record's data, looked up by TKey.
template <class TData, class TKey, class TCompare, class TAllocator>
class VOrderedTree
{
public:
    typedef VRedBlackTree<TData, TCompare, TAllocator> StorageType;
    typedef typename StorageType::RecordType RecordType;
    typedef typename StorageType::Iterator Iterator;
    typedef typename StorageType::ConstIterator ConstIterator;

    RecordType* Find(const TKey& key) { return mTree.Find(key); }
    const RecordType* Find(const TKey& key) const { return mTree.Find(key); }
    bool Remove(const TKey& key) { return mTree.Remove(key); }
    RecordType* UpperBound(const TKey& key) { return mTree.UpperBound(key); }
    const RecordType* UpperBound(const TKey& key) const { return mTree.UpperBound(key); }
    RecordType* Minimum() { return mTree.Minimum(); }
    const RecordType* Minimum() const { return mTree.Minimum(); }
    RecordType* Maximum() { return mTree.Maximum(); }
    const RecordType* Maximum() const { return mTree.Maximum(); }

    // An empty tree gives a null record here, which compares equal to End().
    Iterator Begin() { return Iterator(mTree.Minimum()); }
    Iterator End() { return Iterator(); }
    ConstIterator Begin() const { return ConstIterator(mTree.Minimum()); }
    ConstIterator End() const { return ConstIterator(); }

    void Clear() { mTree.Clear(); }
    int GetSize() const { return mTree.GetSize(); }
    bool Empty() const { return mTree.Empty(); }
    void Reserve(size_t n) { mTree.Reserve(n); }

    const StorageType& GetTree() const { return mTree; }

protected:
    StorageType mTree;
};
