#pragma once

#include "base/containers/VArrayTemplate.h"

// The tree base of a UI node: its children, in insertion order, owned. A
// child is deleted through its own Destroy() after its subtree is gone.
template <class TNode>
class VQmtUITree
{
public:
    VQmtUITree() {}
    VQmtUITree(const VQmtUITree&) = delete;
    VQmtUITree& operator=(const VQmtUITree&) = delete;

    virtual ~VQmtUITree()
    {
        RecursiveDelete();
        mChildren.Clear();
    }

    int GetChildCount() const { return mChildren.GetCount(); }
    TNode* GetChild(int index) const { return mChildren[index]; }
    // Appends a child; the tree owns it from then on.
    void AddChild(TNode* child) { mChildren.Add(child); }
    // Takes the child out of the children without deleting it.
    void RemoveChildAt(int index) { mChildren.RemoveAt(index); }

    // Deletes the whole subtree, leaves first, each node through Destroy().
    void RecursiveDelete()
    {
        while (mChildren.GetCount() > 0) {
            TNode* child = mChildren[0];
            child->RecursiveDelete();
            mChildren.RemoveAt(0);
            child->Destroy();
        }
    }

private:
    VArrayTemplate<TNode*> mChildren;
};
