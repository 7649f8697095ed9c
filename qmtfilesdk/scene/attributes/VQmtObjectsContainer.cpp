/*
 * Walks the hierarchy below a root and appends the nodes it accepts to one list and their
 * transform curves to three others. ExtractSceneObjects picks the starting nodes,
 * ExtractNodesFCurves walks down from each, and ExtractFCurves gathers the curves take by take.
 * Nothing here empties the lists, so results of repeated calls add up. The root is remembered in
 * mRootNode because the acceptance test for eNonScaleInheritors compares parents with it.
 */
#include "scene/attributes/VQmtObjectsContainer.h"

#include <cmath>

#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

namespace {

// The order ties in with the targets array in ExtractFCurves: the same index must mean the same
// transform property in both.
const char* const kTransformProperties[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
const char* const kChannels[3] = {"X", "Y", "Z"};
const double kScaleTolerance = 1e-6;

// Reaches the scene through the node's root property, and gives null for a node that is not
// connected to one.
VQmtScene* SceneOf(const VQmtNode* node)
{
    return dynamic_cast<VQmtScene*>(node->GetRootProperty().GetDstObject(VQmtScene::ClassId, 0));
}

} // namespace

VQmtObjectsContainer::VQmtObjectsContainer() : mRootNode(nullptr) {}

VQmtObjectsContainer::~VQmtObjectsContainer() {}

void VQmtObjectsContainer::ExtractSceneObjects(VQmtScene* scene, eVQmtDepth depth,
                                               const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excludedTypes)
{
    if (scene != nullptr) {
        ExtractSceneObjects(scene->GetRootNode(), depth, excludedTypes);
    }
}

void VQmtObjectsContainer::ExtractSceneObjects(VQmtNode* root, eVQmtDepth depth,
                                               const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excludedTypes)
{
    // Stored before the null test, so a null root also replaces the root of an earlier call.
    mRootNode = root;
    if (root == nullptr) {
        return;
    }
    for (int i = 0; i < root->GetChildCount(false); ++i) {
        VQmtNode* child = root->GetChild(i);
        if (child == nullptr) {
            continue;
        }
        if (depth == eNonScaleInheritors) {
            for (int j = 0; j < child->GetChildCount(false); ++j) {
                ExtractNodesFCurves(child->GetChild(j), depth, excludedTypes);
            }
        } else {
            ExtractNodesFCurves(child, depth, excludedTypes);
        }
    }
}

bool VQmtObjectsContainer::IsExcluded(const VQmtNode* node,
                                      const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excludedTypes) const
{
    const VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    // A node without an attribute has no type to match and is never excluded.
    return attribute != nullptr && excludedTypes.Find(attribute->GetAttributeType()) >= 0;
}

bool VQmtObjectsContainer::Collects(VQmtNode* node, eVQmtDepth depth) const
{
    if (depth != eNonScaleInheritors) {
        return true;
    }
    // The parent test matters when ExtractNodesFCurves is called directly on a child of the root;
    // ExtractSceneObjects already starts one level lower for this depth.
    return !InheritsScale(node) && node->GetParent() != mRootNode;
}

void VQmtObjectsContainer::ExtractNodesFCurves(VQmtNode* node, eVQmtDepth depth,
                                               const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excludedTypes)
{
    // Pre-order walk with an explicit stack: file hierarchies may be deep.
    // A node met a second time (a damaged hierarchy) is not visited again.
    const bool recurse = depth == eChildrenRecursive || depth == eNonScaleInheritors;
    VArrayTemplate<VQmtNode*> pending;
    VArrayTemplate<VQmtNode*> visited;
    pending.Add(node);
    while (pending.GetCount() > 0) {
        VQmtNode* current = pending.RemoveLast();
        if (current == nullptr || visited.Find(current) >= 0) {
            continue;
        }
        visited.Add(current);
        if (IsExcluded(current, excludedTypes)) {
            continue;
        }
        // A node that is not collected still has its children walked, since nodes further down may
        // qualify.
        if (Collects(current, depth)) {
            mNodes.Add(current);
            ExtractFCurves(current);
        }
        if (recurse) {
            // Pushed last to first because RemoveLast takes from the end: children A, B, C go on
            // as C, B, A and come off as A, B, C, each followed by its own subtree.
            for (int i = current->GetChildCount(false) - 1; i >= 0; --i) {
                pending.Add(current->GetChild(i));
            }
        }
    }
}

void VQmtObjectsContainer::ExtractFCurves(VQmtNode* node)
{
    if (node == nullptr) {
        return;
    }
    VQmtScene* scene = SceneOf(node);
    // Without a scene there are no take names to go through, so the node adds no curves, though
    // the walk has already put it in mNodes.
    if (scene == nullptr) {
        return;
    }
    VArrayTemplate<VString*> takeNames;
    scene->FillTakeNameArray(takeNames);
    VArrayTemplate<VFCurve*>* const targets[3] = {&mFCurvesT, &mFCurvesR, &mFCurvesS};
    for (int t = 0; t < takeNames.GetCount(); ++t) {
        const char* takeName = takeNames[t]->Buffer();
        for (int p = 0; p < 3; ++p) {
            VQmtProperty property = node->FindProperty(kTransformProperties[p]);
            if (!property.IsValid()) {
                continue;
            }
            VFCurve* curves[3];
            bool complete = true;
            // Stops at the first missing channel. The later entries of curves are then unset and
            // must not be read, which the test of complete ensures.
            for (int c = 0; c < 3 && complete; ++c) {
                curves[c] = property.GetVFCurve(kChannels[c], takeName);
                complete = curves[c] != nullptr;
            }
            // Adding all three or none keeps each list in groups of three: the X, Y and Z curves
            // of triple k sit at 3k, 3k+1 and 3k+2. A node with full translation curves in two
            // takes adds six entries to mFCurvesT.
            if (complete) {
                for (int c = 0; c < 3; ++c) {
                    targets[p]->Add(curves[c]);
                }
            }
        }
    }
    // The name strings are owned here and are freed only now, because takeName points into them
    // during the loop.
    for (int i = 0; i < takeNames.GetCount(); ++i) {
        delete takeNames[i];
    }
    takeNames.Clear();
}

bool VQmtObjectsContainer::InheritsScale(VQmtNode* node) const
{
    if (node == nullptr) {
        return false;
    }
    VQmtScene* scene = SceneOf(node);
    if (scene == nullptr) {
        return false;
    }
    ETransformInheritType inheritType = eINHERIT_RrSs;
    node->GetTransformationInheritType(inheritType);
    // Any other inherit type counts as picking up scaling at once, without a look at the actual
    // values.
    if (inheritType != eINHERIT_Rrs) {
        return true;
    }
    VQmtNode* parent = node->GetParent();
    if (parent == nullptr || parent == scene->GetRootNode()) {
        return false;
    }
    // Under "Rrs" the parent's own scaling does not reach the node, but what
    // the parent inherits from above does: the node picks up scaling when the
    // parent's global scaling is not just its local one.
    const VQmtVector4 globalScaling = parent->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false).GetS();
    VQmtVector4 localScaling(1.0, 1.0, 1.0);
    parent->GetDefaultS(localScaling);
    for (int i = 0; i < 3; ++i) {
        // Written as a negated "<=" so that a NaN difference also counts as inheriting. A global
        // scaling of 6 against a local 2 gives true; 2 against 2 on all three axes gives false.
        if (!(std::fabs(globalScaling[i] - localScaling[i]) <= kScaleTolerance)) {
            return true;
        }
    }
    return false;
}
