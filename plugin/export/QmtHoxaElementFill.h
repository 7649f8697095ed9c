#pragma once

#include "scene/geometry/VQmtLayerElementArrayTemplate.h"

// Lets fill(T* items, int count) write the items of a layer element array,
// already sized by the caller, under one write lock instead of one locked
// write per item. Items that fill leaves alone keep their value. False when
// the array cannot be read or locked (nothing is filled then).
template <class T, class Fill>
bool FillElementArray(VQmtLayerElementArrayTemplate<T>& array, Fill fill)
{
    const int count = array.GetCount();
    if (count <= 0)
        return count == 0;
    T* items = array.GetLocked(VQmtLayerElementArray::eReadWriteLock);
    if (items == nullptr)
        return false;
    fill(items, count);
    array.Release(&items);
    return true;
}
