/*
 * Runs CheckNode over a node tree and gathers the nodes that pass in one array, which Apply
 * returns by reference and later calls extend.
 */
#include "scene/processing/VQmtNodeFinder.h"

#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"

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

// Pure virtual yet defined, so that overrides can call it by name; the applied node stays
// remembered.
void VQmtNodeFinder::Reset()
{
    mFoundNodes.Clear();
}

void VQmtNodeFinder::ApplyRecursive(VQmtNode& node)
{
    // Without recursion: a tree may be as deep as its file.
    VQmtNodeWalk::PreOrder(
        &node, [this](VQmtNode* each) {
            if (CheckNode(*each))
                mFoundNodes.Add(each);
        });
}
