#pragma once

#include "base/containers/VArrayTemplate.h"

#include <cstring>

// Owned entries kept in one growable array sorted ascending by their name
// (mName, compared byte-wise). An entry is inserted after every entry whose
// name is less than or equal to its own, so equal names keep the order in
// which they were added; Find is a binary search that answers the first
// entry of a name. Entries are deleted last to first with the array.
template <class Entry>
class QmtHoxaNameSortedArray
{
public:
    QmtHoxaNameSortedArray() = default;
    QmtHoxaNameSortedArray(const QmtHoxaNameSortedArray&) = delete;
    QmtHoxaNameSortedArray& operator=(const QmtHoxaNameSortedArray&) = delete;
    ~QmtHoxaNameSortedArray()
    {
        for (int i = mEntries.GetCount() - 1; i >= 0; --i)
            delete mEntries.GetAt(i);
        mEntries.Clear();
    }

    // Takes the entry.
    void AddEntry(Entry* entry)
    {
        int low = 0;
        int high = mEntries.GetCount();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (strcmp(mEntries.GetAt(middle)->mName.Buffer(), entry->mName.Buffer()) <= 0)
                low = middle + 1;
            else
                high = middle;
        }
        // An entry the array cannot hold for want of memory goes at once
        // (the library's allocation hooks count the failure, which fails the
        // transfer that was building the array).
        if (mEntries.InsertAt(low, entry) < 0)
            delete entry;
    }

    Entry* FindEntry(const char* name) const
    {
        int low = 0;
        int high = mEntries.GetCount();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (strcmp(mEntries.GetAt(middle)->mName.Buffer(), name) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return low < mEntries.GetCount() && strcmp(mEntries.GetAt(low)->mName.Buffer(), name) == 0 ? mEntries.GetAt(low)
                                                                                                   : nullptr;
    }

    int GetCount() const { return mEntries.GetCount(); }
    Entry* GetAt(int index) const { return mEntries.GetAt(index); }

private:
    VArrayTemplate<Entry*> mEntries;
};
