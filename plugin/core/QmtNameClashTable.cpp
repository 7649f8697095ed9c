#include "core/QmtNameClashTable.h"

#include "core/QmtHoxaVQmtNodeSortedArray.h"
#include "scene/graph/VQmtNode.h"

QmtNameClashTable::QmtNameClashTable(VQmtNode* root)
{
    if (root == nullptr)
        return;
    QmtHoxaVQmtNodeSortedArray met;
    BuildTable(root, met);
}

QmtNameClashTable::Clash* QmtNameClashTable::Find(const char* name) const
{
    return mClashes.FindEntry(name);
}

void QmtNameClashTable::Add(Clash* clash)
{
    mClashes.AddEntry(clash);
}

void QmtNameClashTable::BuildTable(VQmtNode* node, QmtHoxaVQmtNodeSortedArray& met)
{
    // An explicit stack: a deep hierarchy from a file does not deepen the
    // call stack. Children are pushed last to first so that they are
    // visited in index order.
    VArrayTemplate<VQmtNode*> pending;
    pending.Add(node);
    while (pending.GetCount() > 0) {
        VQmtNode* current = pending.GetLast();
        pending.RemoveLast();
        const VString name = current->GetNameWithoutNameSpacePrefix();
        if (Clash* clash = Find(name.Buffer())) {
            clash->mNodes.Add(current);
        } else if (VQmtNode* earlier = met.Find(name.Buffer())) {
            Clash* opened = new Clash{name, {}};
            opened->mNodes.Add(earlier);
            opened->mNodes.Add(current);
            Add(opened);
        }
        met.Add(current);
        for (int i = current->GetChildCount(false) - 1; i >= 0; --i)
            pending.Add(current->GetChild(i));
    }
}
