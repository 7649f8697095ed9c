#pragma once

#include "base/containers/VArrayTemplate.h"

class VQmtNode;

// Base of the searches over a node tree that collect the nodes passing a
// test (CheckNode). The found nodes are kept in walk order, parents before
// children; the finder owns none of them. Results add up over several
// Apply calls until Reset.
class VQmtNodeFinder
{
public:
    VQmtNodeFinder();
    virtual ~VQmtNodeFinder();

    VQmtNodeFinder(const VQmtNodeFinder&) = delete;
    VQmtNodeFinder& operator=(const VQmtNodeFinder&) = delete;

    // Remembers node and walks the tree under it.
    VArrayTemplate<VQmtNode*>& Apply(VQmtNode& node);
    // Forgets the found nodes.
    virtual void Reset() = 0;

    VQmtNode* GetAppliedNode() const { return mAppliedNode; }
    const VArrayTemplate<VQmtNode*>& GetFoundNodes() const { return mFoundNodes; }

protected:
    // Adds node and every node below it that passes CheckNode, parents
    // first, children in order.
    virtual void ApplyRecursive(VQmtNode& node);
    virtual bool CheckNode(VQmtNode& node) = 0;

private:
    VQmtNode* mAppliedNode;
    VArrayTemplate<VQmtNode*> mFoundNodes;
};
