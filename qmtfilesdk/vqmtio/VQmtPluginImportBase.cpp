/*
 * Sorts the conversion roots below a node into kept and dropped ones and answers later questions
 * about single nodes from that result. Preprocess does the sorting and has to run before
 * NeedQmtRoot or IsExcludedQmtRoot can tell nodes apart. Arrays and sets are filled side by side
 * and have to stay in step.
 */
#include "vqmtio/VQmtPluginImportBase.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtRootNodeUtility.h"

VQmtPluginImportBase::VQmtPluginImportBase() = default;

VQmtPluginImportBase::~VQmtPluginImportBase()
{
    mKeptNodes.Clear();
    mExcludedRoots.Clear();
}

void VQmtPluginImportBase::ComputeWorldTransform(VgeAMatrix& matrix)
{
    matrix.Init();
}

void VQmtPluginImportBase::CustomApplyWorldTransform(VQmtNode* node, VgeAMatrix& matrix, bool)
{
    if (node == nullptr)
        return;
    VQmtXMatrix transform;
    transform = matrix;
    // Written to the default values, which the refresh below then evaluates; refreshing first
    // would work from the old ones.
    node->SetDefaultT(transform.GetT());
    node->SetDefaultR(transform.GetR());
    node->SetDefaultS(transform.GetS());
    node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
}

bool VQmtPluginImportBase::IsExcludedQmtRoot(VQmtNode* node)
{
    return VQmtRootNodeUtility::IsQmtRootNode(node) && mExcludedSet.count(node) != 0;
}

bool VQmtPluginImportBase::NeedQmtRoot(VQmtNode* node)
{
    // A node in neither set gives true, so before Preprocess has run the answer is true for each
    // node.
    if (mKeptSet.count(node) != 0)
        return false;
    return !IsExcludedQmtRoot(node);
}

bool VQmtPluginImportBase::IsIdentityRoot(VQmtNode* root, const VgeAMatrix& world)
{
    // Example: a root turned by -90 degrees about X and a world transform of +90 degrees about X
    // cancel out, so the root counts as identity.
    const VQmtXMatrix global = root->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    VQmtXMatrix worldTransform;
    worldTransform = world;
    // The global transform first, then the world transform.
    const VQmtXMatrix product = worldTransform * global;
    return IsIdentity(static_cast<const VgeAMatrix&>(product));
}

bool VQmtPluginImportBase::NeedPreProcess(VQmtNode* node)
{
    if (node == nullptr)
        return false;
    VgeAMatrix world;
    ComputeWorldTransform(world);
    const int count = node->GetChildCount(false);
    for (int i = 0; i < count; ++i) {
        VQmtNode* child = node->GetChild(i);
        // One ordinary child, or one root that does not cancel out, settles the answer as false.
        if (child == nullptr || !VQmtRootNodeUtility::IsQmtRootNode(child))
            return false;
        if (!IsIdentityRoot(child, world))
            return false;
    }
    return true;
}

void VQmtPluginImportBase::Preprocess(VQmtNode* node)
{
    if (node == nullptr)
        return;
    VgeAMatrix world;
    ComputeWorldTransform(world);
    const bool worldIsIdentity = IsIdentity(world);

    VArrayTemplate<VQmtNode*> roots;
    const int count = node->GetChildCount(false);
    for (int i = 0; i < count; ++i) {
        VQmtNode* child = node->GetChild(i);
        if (child != nullptr && VQmtRootNodeUtility::IsQmtRootNode(child))
            roots.Add(child);
    }

    mKeptNodes.Clear();
    mKeptSet.clear();
    for (int i = 0; i < roots.GetCount(); ++i) {
        VQmtNode* root = roots.GetAt(i);
        if (!IsIdentityRoot(root, world)) {
            mKeptNodes.Add(root);
            mKeptSet.insert(root);
            continue;
        }
        // The root goes, so its direct children take its place among the kept nodes; deeper
        // descendants are not entered.
        const int children = root->GetChildCount(false);
        for (int j = 0; j < children; ++j) {
            mKeptNodes.Add(root->GetChild(j));
            mKeptSet.insert(root->GetChild(j));
        }
        mExcludedRoots.Add(root);
        mExcludedSet.insert(root);
    }
    // Comes last because IsIdentityRoot reads global transforms of the children, which a changed
    // default on their parent could alter.
    CustomApplyWorldTransform(node, world, worldIsIdentity);
}
