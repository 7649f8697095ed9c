#pragma once

#include <climits>
#include <cstddef>

#include "base/core/QmtSdkMemory.h"

// Helpers for the sets kept as one sorted array grown a block of entries at a time.

// Makes room for one more entry: when the count fills the blocks, grows the
// array by one block of step entries. False (nothing changed) when the
// array cannot grow.
template <class TEntry>
bool GrowSortedBlockArray(TEntry*& entries, int count, int& blocks, int step)
{
    if (count < blocks * step)
        return true;
    if (blocks >= INT_MAX / step - 1)
        return false;
    const int grownBlocks = blocks + 1;
    void* grown = QmtSdkRealloc(entries, static_cast<size_t>(grownBlocks) * static_cast<size_t>(step) * sizeof(TEntry));
    if (!grown)
        return false;
    entries = static_cast<TEntry*>(grown);
    blocks = grownBlocks;
    return true;
}

// The index of the first of count sorted entries that compare does not order
// before probe: where probe goes to keep the order, before its equals.
template <class TEntry>
int SortedBlockArrayLowerBound(const TEntry* entries, int count, const TEntry& probe,
                               int (*compare)(const void*, const void*))
{
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int order = compare(&entries[mid], &probe);
        if (order < 0)
            lo = mid + 1;
        else if (order > 0)
            hi = mid - 1;
        else {
            lo = mid;
            hi = mid - 1;
        }
    }
    return lo;
}
