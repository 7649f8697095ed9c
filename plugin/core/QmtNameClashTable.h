#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "core/QmtHoxaNameSortedArray.h"

class QmtHoxaVQmtNodeSortedArray;
class VQmtNode;

// The names that several read nodes of a subtree share: one record per
// such name, listing every node of that name (not owned) in the order of
// a depth-first walk that visits a node before its children.
class QmtNameClashTable
{
public:
    struct Clash
    {
        VString mName;
        VArrayTemplate<VQmtNode*> mNodes;
    };

    explicit QmtNameClashTable(VQmtNode* root);

    // The record of a name, or null.
    Clash* Find(const char* name) const;
    // Takes the record.
    void Add(Clash* clash);
    int GetCount() const { return mClashes.GetCount(); }

    // One step of the walk: the node joins or opens the record of its
    // name, then the nodes met so far; then its children follow.
    void BuildTable(VQmtNode* node, QmtHoxaVQmtNodeSortedArray& met);

private:
    QmtHoxaNameSortedArray<Clash> mClashes;
};
