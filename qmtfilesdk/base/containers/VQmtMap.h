/*
 * Holds a VMap and hands each call to it, so ordering, uniqueness and record lifetime are those of
 * that map. Records and iterators obtained here are the inner map's own types.
 */
#pragma once

#include "base/containers/VMap.h"

// A map with an Add operation: an existing key keeps its old value.
template <class TKey, class TValue, class TCompare = VQmtLessCompare<TKey>, class TAllocator = VBaseAllocator>
class VQmtMap
{
public:
    typedef VMap<TKey, TValue, TCompare, TAllocator> MapType;
    typedef typename MapType::RecordType RecordType;
    typedef typename MapType::Iterator Iterator;
    typedef typename MapType::ConstIterator ConstIterator;

    // Insert's result is dropped here; a caller that has to know whether the pair went in can call
    // Insert through GetMap().
    void Add(const TKey& key, const TValue& value) { mMap.Insert(key, value); }

    RecordType* Find(const TKey& key) { return mMap.Find(key); }
    const RecordType* Find(const TKey& key) const { return mMap.Find(key); }
    bool Remove(const TKey& key) { return mMap.Remove(key); }
    Iterator Begin() { return mMap.Begin(); }
    Iterator End() { return mMap.End(); }
    ConstIterator Begin() const { return mMap.Begin(); }
    ConstIterator End() const { return mMap.End(); }
    void Clear() { mMap.Clear(); }
    int GetSize() const { return mMap.GetSize(); }
    bool Empty() const { return mMap.Empty(); }

    MapType& GetMap() { return mMap; }
    const MapType& GetMap() const { return mMap; }

private:
    MapType mMap;
};
