#pragma once

#include "api/HDagPath.h"
#include "base/core/VString.h"
#include "core/QmtHoxaNameSortedArray.h"

// Host DAG paths, each under a name, sorted by the name; the array owns
// its entries.
class QmtHoxaDagPathSortedArray
{
public:
    void Add(const char* name, const HDagPath& path);
    // The path first added under that name, or null.
    HDagPath* Find(const char* name) const;
    int GetCount() const { return mEntries.GetCount(); }

private:
    struct Entry
    {
        VString mName;
        HDagPath mPath;
    };
    QmtHoxaNameSortedArray<Entry> mEntries;
};
