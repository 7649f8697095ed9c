#include "scene/processing/VQmtNodeFinder.h"

#include "scene/graph/VQmtNode.h"

VQmtNodeFinder::VQmtNodeFinder() : mAppliedNode(nullptr) {}

VQmtNodeFinder::~VQmtNodeFinder()
{
    mAppliedNode = nullptr;
    mFoundNodes.Clear();
}

VArrayTemplate<VQmtNode*>& VQmtNodeFinder::Apply(VQmtNode& node)
{
    mAppliedNode = &node;
    ApplyRecursive(node);
    return mFoundNodes;
}

void VQmtNodeFinder::Reset()
{
    mFoundNodes.Clear();
}

void VQmtNodeFinder::ApplyRecursive(VQmtNode& node)
{
    if (CheckNode(node))
        mFoundNodes.Add(&node);
    const int count = node.GetChildCount(false);
    for (int i = 0; i < count; ++i) {
        VQmtNode* child = node.GetChild(i);
        if (child != nullptr)
            ApplyRecursive(*child);
    }
}
