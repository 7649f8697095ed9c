/*
 * Collects parent links between nodes first and changes the scene graph only afterwards. Claim
 * records a link in mParents unless it would close a loop or the parent's chain is too long, and
 * mChildren keeps the order of first claims. Apply then measures depths, moves nodes that lie too
 * deep under the root, attaches the nodes with AddChild and empties both containers for new
 * claims.
 */
#include "vqmtio/qmt5/HierarchyLinks.h"

#include "scene/graph/VQmtNode.h"

#include <algorithm>
#include <utility>

VQmtNode* HierarchyLinks::ParentOf(VQmtNode* node) const
{
    const auto found = mParents.find(node);
    return found != mParents.end() ? found->second : nullptr;
}

HierarchyLinks::EClaim HierarchyLinks::Claim(VQmtNode* parent, VQmtNode* child)
{
    if (parent == nullptr || child == nullptr || parent == child)
        return eLoop;
    // The parent's chain must not hold the child, and is walked no further
    // than the bound.
    int steps = 0;
    for (VQmtNode* node = parent; node != nullptr; node = ParentOf(node)) {
        if (node == child)
            return eLoop;
        if (++steps > kMaxDepth)
            return eTooDeep;
    }
    // A later claim for the same child replaces its parent, but the child keeps its first place in
    // mChildren.
    const auto inserted = mParents.emplace(child, parent);
    if (inserted.second)
        mChildren.push_back(child);
    else
        inserted.first->second = parent;
    return eClaimed;
}

int HierarchyLinks::Apply(VQmtNode& root)
{
    // Depths from the top, each computed once; a node deeper than the bound
    // starts a branch of its own under the root.
    std::unordered_map<VQmtNode*, int> depths;
    // Claim looks only at the chain above the parent, so a branch claimed earlier can end up too
    // deep once its top gets a parent; depths are therefore measured again here.
    depths[&root] = 0;
    int cut = 0;
    std::vector<VQmtNode*> pending;
    for (VQmtNode* child : mChildren) {
        for (VQmtNode* node = child; node != nullptr && depths.count(node) == 0; node = ParentOf(node))
            pending.push_back(node);
        // The walk went upwards, so taking from the back handles a parent before its child.
        while (!pending.empty()) {
            VQmtNode* node = pending.back();
            pending.pop_back();
            VQmtNode* parent = ParentOf(node);
            const auto above = parent != nullptr ? depths.find(parent) : depths.end();
            int depth = above != depths.end() ? above->second + 1 : 0;
            // A node at kMaxDepth + 1 restarts at depth 1 under the root, and its children follow
            // at 2.
            if (depth > kMaxDepth) {
                mParents[node] = &root;
                depth = 1;
                ++cut;
            }
            depths[node] = depth;
        }
    }
    std::vector<std::pair<int, VQmtNode*>> order;
    order.reserve(mChildren.size());
    for (VQmtNode* child : mChildren)
        order.emplace_back(depths[child], child);
    // Deepest first, so a node has its claimed children before it is attached itself; the stable
    // sort keeps siblings in claim order.
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<int, VQmtNode*>& a, const std::pair<int, VQmtNode*>& b) {
                         return a.first > b.first;
                     });
    for (const auto& entry : order) {
        VQmtNode* parent = ParentOf(entry.second);
        if (parent != nullptr && entry.second->GetParent() != parent)
            parent->AddChild(entry.second);
    }
    mParents.clear();
    mChildren.clear();
    return cut;
}
