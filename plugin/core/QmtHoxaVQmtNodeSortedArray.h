#pragma once

#include "base/core/VString.h"
#include "core/QmtHoxaNameSortedArray.h"

class VQmtNode;

// Read nodes (not owned) sorted by their name without a type prefix.
class QmtHoxaVQmtNodeSortedArray
{
public:
    void Add(VQmtNode* node);
    // The first node added under that name, or null.
    VQmtNode* Find(const char* name) const;
    int GetCount() const { return mEntries.GetCount(); }
    VQmtNode* GetAt(int index) const { return mEntries.GetAt(index)->mNode; }

private:
    struct Entry
    {
        VString mName;
        VQmtNode* mNode;
    };
    QmtHoxaNameSortedArray<Entry> mEntries;
};
