/*
 * Picks the one node from which a skeleton is written, trying the named node, then the selected
 * one, then a search of the scene. A reason is set only where null is returned directly, after a
 * bad name or a search without result.
 */
#include "vqmtio/motion/VMotionSkeletonRoot.h"

#include <vector>

#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/VMotionReferenceNode.h"

const char VMotionSkeletonRoot::kOption[] = "SKELETON";

namespace {

// The first joint whose parent is no joint, depth first, without recursion:
// a scene may be deep.
VQmtNode* FirstSkeletonRoot(VQmtNode* top)
{
    std::vector<VQmtNode*> pending{top};
    while (!pending.empty()) {
        VQmtNode* node = pending.back();
        pending.pop_back();
        // Covers a scene without a root node as well as a null child.
        if (node == nullptr)
            continue;
        VQmtNode* parent = node->GetParent();
        if (node->GetSkeleton() != nullptr && (parent == nullptr || parent->GetSkeleton() == nullptr))
            return node;
        // Children are pushed last to first so that the first is popped first: of A, B, C, all of
        // A's branch is searched before B.
        for (int i = node->GetChildCount(false) - 1; i >= 0; --i)
            pending.push_back(node->GetChild(i));
    }
    return nullptr;
}

} // namespace

VQmtNode* VMotionSkeletonRoot::Find(VQmtScene& scene, const VQmtStreamOptions* options, VQmtNode* selected,
                                    std::string& reason)
{
    VQmtNode* top = scene.GetRootNode();
    // Null options count as an option left empty.
    const VString name = options != nullptr ? options->GetStringOption(kOption) : VString();
    if (name.GetLen() > 0) {
        VQmtNode* named = scene.FindNodeByName(name);
        // A name that matches nothing, or the scene's root, is an error; it does not fall back to
        // the selection or the search.
        if (named == nullptr || named == top) {
            reason = std::string("the scene has no node \"") + name.Buffer() + "\" for the option " + kOption +
                     " to name as the skeleton";
            return nullptr;
        }
        return VMotionReferenceNode::SkeletonRoot(named);
    }
    if (selected != nullptr)
        return VMotionReferenceNode::SkeletonRoot(selected);
    if (VQmtNode* found = FirstSkeletonRoot(top))
        return found;
    reason = std::string("the scene holds no skeleton: it has no joint, and the option ") + kOption +
             " names no node to write as one";
    return nullptr;
}
