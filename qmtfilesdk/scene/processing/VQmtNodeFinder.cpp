#include "scene/processing/VQmtNodeFinder.h"

#include "base/containers/VTreeWalk.h"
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
    // Without recursion: a tree may be as deep as its file.
    VTreeWalk::PreOrder(
        &node, [](VQmtNode* each) { return each->GetChildCount(false); },
        [](VQmtNode* each, int i) { return each->GetChild(i); },
        [this](VQmtNode* each) {
            if (CheckNode(*each))
                mFoundNodes.Add(each);
        });
}
