/*
 * Picks the node at which a skeleton writer starts and sorts the nodes below it into joints and
 * passengers. Find tries the named option, then the caller's selection, then a search of the
 * scene, and sets the reason when it returns null. JointChildren and LeftOutWarning both rest on
 * IsJoint, so the nodes that the warning counts are the ones a walk over the child lists does not
 * reach. No state is kept between calls.
 */
#include "vqmtio/motion/common/VMotionSkeletonRoot.h"

#include <cstring>

#include <vector>

#include "scene/attributes/VQmtNull.h"
#include "scene/geometry/VQmtGeometryBase.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/common/VMotionReferenceNode.h"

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
        if (node == nullptr)
            continue;
        VQmtNode* parent = node->GetParent();
        // A joint here is a node with a skeleton attribute, a narrower test than IsJoint, which
        // also takes nodes without any attribute.
        if (node->GetSkeleton() != nullptr && (parent == nullptr || parent->GetSkeleton() == nullptr))
            return node;
        // The last child goes on the stack first, so the first child is popped next: children A,
        // B, C are pushed as C, B, A, and all of A's subtree is visited before B.
        for (int i = node->GetChildCount(false) - 1; i >= 0; --i)
            pending.push_back(node->GetChild(i));
    }
    return nullptr;
}

// What a node that is no joint carries, as the warning names it.
const char* KindOf(const VQmtNode* node)
{
    const VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    // A missing attribute would fall to the default with the types not listed. LeftOutWarning
    // passes only the first node left out, which IsJoint itself refused, so it does have an
    // attribute.
    switch (attribute != nullptr ? attribute->GetAttributeType() : VQmtNodeAttribute::eUnidentified) {
    case VQmtNodeAttribute::eMesh:
        return "a mesh";
    case VQmtNodeAttribute::eCamera:
    case VQmtNodeAttribute::eCameraSwitcher:
        return "a camera";
    case VQmtNodeAttribute::eLight:
        return "a light";
    case VQmtNodeAttribute::eNull:
        return "a locator";
    default:
        return "a geometry";
    }
}

} // namespace

VQmtNode* VMotionSkeletonRoot::Find(VQmtScene& scene, const VQmtStreamOptions* options, VQmtNode* selected,
                                    std::string& reason)
{
    VQmtNode* top = scene.GetRootNode();
    const VString name = options != nullptr ? options->GetStringOption(kOption) : VString();
    if (name.GetLen() > 0) {
        VQmtNode* named = scene.FindNodeByName(name);
        // A name that leads to the scene's root fails like an unknown one. Neither falls back to
        // the selection or the search, so a misspelt option is reported instead of another
        // skeleton being written.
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

bool VMotionSkeletonRoot::IsJoint(const VQmtNode* node)
{
    const VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    if (attribute == nullptr)
        return true;
    // Geometry of every kind, cameras and lights ride on a skeleton.
    if (dynamic_cast<const VQmtGeometryBase*>(attribute) != nullptr)
        return false;
    const VQmtNodeAttribute::EAttributeType type = attribute->GetAttributeType();
    if (type == VQmtNodeAttribute::eCamera || type == VQmtNodeAttribute::eCameraSwitcher ||
        type == VQmtNodeAttribute::eLight || type == VQmtNodeAttribute::eBoundary)
        return false;
    if (type != VQmtNodeAttribute::eNull)
        return true;
    // A plain transform is a null drawn as nothing; a locator is drawn.
    const VQmtNull* null = dynamic_cast<const VQmtNull*>(attribute);
    // A null is left out only when it is drawn and has no children. One with children stays a
    // joint whatever its look, because leaving it out would drop the joints below it as well.
    return null == nullptr || node->GetChildCount() > 0 || null->Look.Get() == VQmtNull::eNone;
}

bool VMotionSkeletonRoot::HasEndSiteName(VQmtNode* node)
{
    // The mark may stand anywhere in the name and its case counts: "Hand_End" and "Hand_End2"
    // match, "hand_end" does not.
    return std::strstr(node->GetNameWithoutNameSpacePrefix().Buffer(), "_End") != nullptr;
}

std::vector<VQmtNode*> VMotionSkeletonRoot::JointChildren(VQmtNode* node)
{
    std::vector<VQmtNode*> joints;
    const int count = node->GetChildCount();
    joints.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        VQmtNode* child = node->GetChild(i);
        if (child != nullptr && IsJoint(child))
            joints.push_back(child);
    }
    return joints;
}

std::string VMotionSkeletonRoot::LeftOutWarning(VQmtNode* root)
{
    // Depth first without recursion; a left-out node counts with every
    // node below it.
    long count = 0;
    const VQmtNode* first = nullptr;
    std::vector<std::pair<VQmtNode*, bool>> pending{{root, false}};
    while (!pending.empty()) {
        const auto entry = pending.back();
        pending.pop_back();
        VQmtNode* node = entry.first;
        if (node == nullptr)
            continue;
        // The flag is handed down to the children, so a node below a left-out one counts even if
        // it would pass as a joint. Root is never tested. A mesh with two plain nodes below it
        // gives a count of 3, with the mesh as the first.
        const bool out = entry.second || (node != root && !IsJoint(node));
        if (out) {
            ++count;
            if (first == nullptr)
                first = node;
        }
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
            pending.emplace_back(node->GetChild(i), out);
    }
    if (first == nullptr)
        return std::string();
    const std::string name = first->GetName();
    if (count == 1)
        return "1 node below the joints is not a joint and is left out of the skeleton: \"" + name + "\" (" +
               KindOf(first) + ")";
    return std::to_string(count) + " nodes below the joints are not joints and are left out of the skeleton, the first \"" +
           name + "\" (" + KindOf(first) + ")";
}
