#include "core/QmtHoxaDagPathSortedArray.h"

void QmtHoxaDagPathSortedArray::Add(const char* name, const HDagPath& path)
{
    mEntries.AddEntry(new Entry{VString(name), path});
}

HDagPath* QmtHoxaDagPathSortedArray::Find(const char* name) const
{
    Entry* entry = mEntries.FindEntry(name);
    return entry != nullptr ? &entry->mPath : nullptr;
}
