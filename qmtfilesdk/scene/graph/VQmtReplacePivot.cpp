/*
 * Moves the pre- and post-rotations of a node hierarchy out into extra nodes and back again.
 * Export names the extra nodes with the markers below, and import recognises them by those markers
 * alone. Both work from the top down by recursion and change child lists while walking them, so
 * export steers its index by the result of the nested call and import runs from the last child to
 * the first. Translation curves travel with the pre-rotation node in both directions.
 */
#include "scene/graph/VQmtReplacePivot.h"

#include "animation/fcurve/VFCurve.h"
#include "base/core/VString.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtSkeleton.h"

#include <cmath>
#include <cstring>

namespace {
// Import searches node names for these texts, so a changed marker leaves nodes exported with the
// old one unmerged, and a plain node whose name contains one is taken for an extra node.
const char* kPre = "__Pre_";
const char* kPost = "__Post_";
const char* kReplacePivotChannels[3] = {"X", "Y", "Z"};

bool Contains(const VQmtNode* node, const char* text)
{
    const char* name = node != nullptr ? node->GetName() : nullptr;
    return name != nullptr && std::strstr(name, text) != nullptr;
}

// Only the three angles count, each against 1e-6, so a rotation of (0, 0, 1e-7) creates no extra
// node. The fourth component is not looked at.
bool IsPresent(const VQmtVector4& rotation)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(rotation[i]) > 1e-6)
            return true;
    return false;
}

VString ExtraName(VQmtNode* node, const char* marker)
{
    const VString name(node->GetName());
    const int p = name.Find("ncl");
    if (p < 1)
        return name + VString(marker);
    const char* initial = node->GetInitialName();
    return VString(initial != nullptr ? initial : "") + VString(marker) + name.Right(static_cast<size_t>(p));
}

// For a skeleton node the extra node gets a limb attribute of its own with the same Size. The
// result is not yet in any hierarchy; the caller places it. On null, export leaves that rotation
// on the node.
VQmtNode* CreateExtraNode(VQmtNode* node, const char* marker, VQmtSdkManager* manager)
{
    const VString name = ExtraName(node, marker);
    VQmtNode* extra = VQmtNode::Create(manager, name.Buffer());
    if (extra == nullptr)
        return nullptr;
    VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    if (attribute != nullptr && attribute->GetAttributeType() == VQmtNodeAttribute::eSkeleton) {
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(manager, "");
        if (skeleton != nullptr) {
            skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
            double size = 0.0;
            static_cast<VQmtSkeleton*>(attribute)->Size.Get(&size, eQmtDouble);
            skeleton->Size.Set(&size, eQmtDouble);
            extra->SetNodeAttribute(skeleton);
        }
    }
    return extra;
}

// Moves every child of from under to, keeping their order.
void MoveChildren(VQmtNode* from, VQmtNode* to)
{
    const int count = from->GetChildCount();
    for (int i = 0; i < count; ++i) {
        VQmtNode* child = from->GetChild(0);
        if (child == nullptr)
            break;
        from->RemoveChild(child);
        to->AddChild(child);
    }
}
} // namespace

bool ReplacePivotExport(VQmtNode* node, VQmtNode::EPivotSet set, VQmtSdkManager* manager)
{
    if (node == nullptr)
        return false;
    const VQmtNode::EPivotSet source = VQmtNode::eSourcePivotSet;
    const VQmtVector4 pre = node->GetPreRotation(source);
    const VQmtVector4 post = node->GetPostRotation(source);
    bool replaced = false;

    if (IsPresent(pre)) {
        VQmtNode* preNode = CreateExtraNode(node, kPre, manager);
        if (preNode != nullptr) {
            if (VQmtNode* parent = node->GetParent()) {
                parent->RemoveChild(node);
                parent->AddChild(preNode);
            }
            preNode->AddChild(node);
            preNode->SetDefaultR(pre);
            // The translation goes up together with the rotation: left on node, it would be turned
            // by the rotation of its new parent.
            VQmtVector4 t;
            node->GetDefaultT(t);
            preNode->SetDefaultT(t);
            node->SetDefaultT(VQmtVector4(0.0, 0.0, 0.0));
            node->SetPreRotation(source, VQmtVector4(0.0, 0.0, 0.0));

            if (node->LclTranslation.GetVFCurveNode(false) != nullptr &&
                preNode->LclTranslation.GetVFCurveNode(true) != nullptr) {
                for (int i = 0; i < 3; ++i) {
                    VFCurve* from = node->LclTranslation.GetVFCurve(kReplacePivotChannels[i]);
                    VFCurve* to = preNode->LclTranslation.GetVFCurve(kReplacePivotChannels[i]);
                    if (from == nullptr || to == nullptr)
                        continue;
                    // Keys are copied before they are cleared, and t still holds the translation
                    // read before the default was zeroed.
                    to->CopyFrom(*from, true);
                    from->KeyClear();
                    from->SetValue(0.0f);
                    to->SetValue(static_cast<float>(t[i]));
                }
            }
            if (preNode->LclRotation.GetVFCurveNode(true) != nullptr) {
                for (int i = 0; i < 3; ++i)
                    if (VFCurve* curve = preNode->LclRotation.GetVFCurve(kReplacePivotChannels[i]))
                        curve->SetValue(static_cast<float>(pre[i]));
            }
            node->UpdatePropertiesFromPivotsAndLimits();
            replaced = true;
        }
    }

    if (IsPresent(post)) {
        VQmtNode* postNode = CreateExtraNode(node, kPost, manager);
        if (postNode != nullptr) {
            // The children move before postNode is attached, or postNode would be among the
            // children moved under itself.
            MoveChildren(node, postNode);
            node->AddChild(postNode);
            postNode->SetDefaultR(post);
            node->SetPostRotation(source, VQmtVector4(0.0, 0.0, 0.0));
            node->UpdatePropertiesFromPivotsAndLimits();
            replaced = true;
        }
    }

    // A true result keeps the index. With children A and B where A has a pre-rotation, the list
    // becomes B, A__Pre_, and index 0 now means B. A child with only a post-rotation stays in
    // place and is visited again, but its rotation is zero by then, so that visit returns false
    // and the walk goes on.
    int i = 0;
    while (i < node->GetChildCount()) {
        if (!ReplacePivotExport(node->GetChild(i), set, manager))
            ++i;
    }
    return replaced;
}

void ReplacePivotImport(VQmtNode* node, VQmtNode::EPivotSet set, VQmtSdkManager* manager)
{
    if (node == nullptr)
        return;
    const VQmtNode::EPivotSet source = VQmtNode::eSourcePivotSet;
    // Backwards, because a merged child is appended to the list and its pre node removed: A__Pre_,
    // B becomes B, A, which leaves the positions below index untouched.
    for (int index = node->GetChildCount() - 1; index >= 0; --index) {
        // Each child is judged on its own extra nodes.
        bool preFound = false;
        bool postFound = false;
        VQmtNode* child = node->GetChild(index);
        if (child != nullptr && Contains(child, kPost))
            child = child->GetChild(0);
        if (child != nullptr && Contains(child, kPre))
            child = child->GetChild(0);
        if (child == nullptr)
            continue;

        VQmtNode* preNode = child->GetParent();
        if (preNode != nullptr && preNode != node && Contains(preNode, kPre)) {
            VQmtVector4 t, r;
            preNode->GetDefaultT(t);
            preNode->GetDefaultR(r);
            child->SetDefaultT(t);
            child->SetPreRotation(source, r);
            VQmtNode* grandParent = preNode->GetParent();
            preNode->RemoveChild(child);
            if (grandParent != nullptr) {
                grandParent->AddChild(child);
                grandParent->RemoveChild(preNode);
            }
            // Only translation curves are taken back; the pre node's rotation returns as the fixed
            // pre-rotation set above.
            if (preNode->LclTranslation.GetVFCurveNode(false) != nullptr &&
                child->LclTranslation.GetVFCurveNode(true) != nullptr) {
                for (int i = 0; i < 3; ++i) {
                    VFCurve* from = preNode->LclTranslation.GetVFCurve(kReplacePivotChannels[i]);
                    VFCurve* to = child->LclTranslation.GetVFCurve(kReplacePivotChannels[i]);
                    if (from != nullptr && to != nullptr)
                        to->CopyFrom(*from, true);
                }
            }
            preFound = true;
        }

        // Export leaves the post node as the only child, so looking at the first child is enough.
        VQmtNode* postNode = child->GetChild(0);
        if (postNode != nullptr && Contains(postNode, kPost)) {
            VQmtVector4 r;
            postNode->GetDefaultR(r);
            child->SetPostRotation(source, r);
            child->RemoveChild(postNode);
            MoveChildren(postNode, child);
            postFound = true;
        }

        if (!preFound && !postFound) {
            child->SetPivotState(VQmtNode::eSourcePivotSet, VQmtNode::ePivotStateInUse);
            child->SetPivotState(VQmtNode::eDestinationPivotSet, VQmtNode::ePivotStateInUse);
        }
        child->UpdatePropertiesFromPivotsAndLimits();
        // Recursion follows the merge, so nodes that sat under the post node are direct children
        // by now and get their turn.
        ReplacePivotImport(child, set, manager);
    }
}
