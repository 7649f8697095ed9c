/*
 * Pairs each node with its prefix-free name for lookup; Add reads that name at once, so node must
 * not be null.
 */
#include "core/QmtHoxaVQmtNodeSortedArray.h"

#include "scene/graph/VQmtNode.h"

void QmtHoxaVQmtNodeSortedArray::Add(VQmtNode* node)
{
    mEntries.AddEntry(new Entry{node->GetNameWithoutNameSpacePrefix(), node});
}

VQmtNode* QmtHoxaVQmtNodeSortedArray::Find(const char* name) const
{
    const Entry* entry = mEntries.FindEntry(name);
    return entry != nullptr ? entry->mNode : nullptr;
}
