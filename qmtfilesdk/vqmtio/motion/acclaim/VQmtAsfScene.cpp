#include "vqmtio/motion/acclaim/VQmtAsfScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "animation/fcurve/VFCurve.h"
#include "base/math/VmKernels.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/motion/common/VMotionSkeletonRoot.h"
#include "vqmtio/motion/acclaim/VQmtAsfNode.h"

namespace {

// The rotation DOFs of a scene rotation order, in the order they turn.
const int kRotationDofs[6][3] = {
    {VQmtAsfNode::eRX, VQmtAsfNode::eRY, VQmtAsfNode::eRZ}, {VQmtAsfNode::eRX, VQmtAsfNode::eRZ, VQmtAsfNode::eRY},
    {VQmtAsfNode::eRY, VQmtAsfNode::eRZ, VQmtAsfNode::eRX}, {VQmtAsfNode::eRY, VQmtAsfNode::eRX, VQmtAsfNode::eRZ},
    {VQmtAsfNode::eRZ, VQmtAsfNode::eRX, VQmtAsfNode::eRY}, {VQmtAsfNode::eRZ, VQmtAsfNode::eRY, VQmtAsfNode::eRX},
};

void AddRotationDofs(VQmtAsfNode* bone, VQmtNode* node)
{
    ERotationOrder order = eEULER_XYZ;
    node->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
    const int row = (order >= eEULER_XYZ && order <= eEULER_ZYX) ? static_cast<int>(order) : 0;
    for (int kind : kRotationDofs[row])
        bone->AddDof(kind);
}

// Where a child node starts in its parent's axes at rest: its translation
// and its rotation offset.
VQmtVector4 ChildOffset(VQmtNode* child, bool useCurrentTake)
{
    VQmtVector4 translation;
    if (useCurrentTake)
        translation = child->GetLocalTFromCurrentTake(VTime(), false);
    else
        child->GetDefaultT(translation);
    const VQmtVector4& offset = child->GetRotationOffset(VQmtNode::eSourcePivotSet);
    return VQmtVector4(translation[0] + offset[0], translation[1] + offset[1], translation[2] + offset[2], 0.0);
}

// Whether the node's origin can move in its parent's axes other than by its
// translation: a rotation pivot moves it as the node turns, a scaling pivot
// or offset as it scales. Its bone then needs translation DOFs so that the
// motion written for it keeps the node where the scene has it.
bool HasPivotsOrScalingOffset(VQmtNode* node)
{
    const VQmtVector4 zero(0.0, 0.0, 0.0, 0.0);
    auto moved = [&zero](const VQmtVector4& v) {
        return v[0] != zero[0] || v[1] != zero[1] || v[2] != zero[2];
    };
    return moved(node->GetRotationPivot(VQmtNode::eSourcePivotSet)) ||
           moved(node->GetScalingPivot(VQmtNode::eSourcePivotSet)) ||
           moved(node->GetScalingOffset(VQmtNode::eSourcePivotSet));
}

void CopyAxes(VQmtAsfNode* bone, const VQmtAsfNode* from)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            bone->mParentAxisMatrix[i][j] = from->mAxisMatrix[i][j];
            bone->mParentAxisInverse[i][j] = from->mAxisInverse[i][j];
        }
    }
}

int NodeDepth(VQmtNode* top)
{
    int deepest = 0;
    std::vector<std::pair<VQmtNode*, int>> pending(1, std::make_pair(top, 1));
    while (!pending.empty()) {
        const auto entry = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, entry.second);
        for (int i = 0; i < entry.first->GetChildCount(); ++i)
            pending.emplace_back(entry.first->GetChild(i), entry.second + 1);
    }
    return deepest;
}

// Whether the node holds its rotation about an axis (0 X, 1 Y, 2 Z) at 0
// in its default value and at every key of its current take.
bool RotationStaysStill(VQmtNode* node, int axis)
{
    const double tolerance = 1e-4;
    VQmtVector4 rest;
    node->GetDefaultR(rest);
    if (std::fabs(rest[axis]) > tolerance)
        return false;
    static const char* const kAxes[] = {"X", "Y", "Z"};
    const VFCurve* curve = node->LclRotation.GetVFCurve(kAxes[axis]);
    for (int i = 0; curve != nullptr && i < curve->KeyGetCount(); ++i) {
        if (!(std::fabs(curve->KeyGetValue(i)) <= tolerance))
            return false;
    }
    return true;
}

// Whether the node holds its translation along an axis (0 X, 1 Y, 2 Z) at
// its default value at every key of its current take: the bone's offset,
// which needs no DOF.
bool TranslationStaysStill(VQmtNode* node, int axis)
{
    VQmtVector4 rest;
    node->GetDefaultT(rest);
    const double tolerance = 1e-4 * std::max(1.0, std::fabs(rest[axis]));
    static const char* const kAxes[] = {"X", "Y", "Z"};
    const VFCurve* curve = node->LclTranslation.GetVFCurve(kAxes[axis]);
    for (int i = 0; curve != nullptr && i < curve->KeyGetCount(); ++i) {
        if (!(std::fabs(curve->KeyGetValue(i) - rest[axis]) <= tolerance))
            return false;
    }
    return true;
}

// Whether the DOFs of `read` can stand for the bone built from `node`:
// they turn in the node's rotation order, what they leave out the node
// never turns about, and they hold every translation the bone was given
// that moves it or that its pivots need (a translation asked of every
// bone that stays at the bone's offset needs none).
bool DofsFit(const VQmtAsfNode& built, const VQmtAsfNode& read, VQmtNode* node)
{
    if (read.mDofCount <= 0)
        return false;
    bool held[VQmtAsfNode::kMaxDofs] = {};
    for (int i = 0; i < read.mDofCount; ++i)
        held[read.mDof[i]] = true;
    for (int i = 0; i < built.mDofCount; ++i) {
        const int kind = built.mDof[i];
        if (kind <= VQmtAsfNode::eTZ && !held[kind] &&
            (HasPivotsOrScalingOffset(node) || !TranslationStaysStill(node, kind - VQmtAsfNode::eTX)))
            return false;
    }
    if (read.HasRotationDof()) {
        ERotationOrder order = eEULER_XYZ;
        node->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
        if (static_cast<int>(order) != read.GetOrderCode() / 2)
            return false;
    }
    for (int kind = VQmtAsfNode::eRZ; kind <= VQmtAsfNode::eRX; ++kind) {
        if (!held[kind] && !RotationStaysStill(node, 5 - kind))
            return false;
    }
    return true;
}

bool HasActiveLimit(const VQmtAsfNode& bone)
{
    for (int kind = 0; kind < VQmtAsfNode::kMaxDofs; ++kind) {
        if (bone.mLimitActive[kind][0] || bone.mLimitActive[kind][1])
            return true;
    }
    return false;
}

// Two numbers the file prints with six significant digits or six decimals.
bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

bool SameBone(const VQmtAsfNode& a, const VQmtAsfNode& b)
{
    if (std::strcmp(a.mName, b.mName) != 0 || a.mDofCount != b.mDofCount || a.mChildren.size() != b.mChildren.size())
        return false;
    for (int i = 0; i < a.mDofCount; ++i) {
        if (a.mDof[i] != b.mDof[i])
            return false;
        const int kind = a.mDof[i];
        for (int end = 0; end < 2; ++end) {
            if (a.mLimitActive[kind][end] != b.mLimitActive[kind][end] ||
                (a.mLimitActive[kind][end] && !Near(a.mLimits[kind][end], b.mLimits[kind][end])))
                return false;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (!Near(a.mPosition[k], b.mPosition[k]))
            return false;
        for (int j = 0; j < 3; ++j) {
            if (!Near(a.mAxisMatrix[k][j], b.mAxisMatrix[k][j]))
                return false;
        }
    }
    return true;
}

} // namespace

VQmtAsfScene::VQmtAsfScene() : mMassUnit(1.0), mLengthUnit(1.0), mRotationUnit(1.0), mRoot(nullptr)
{
    mName[0] = '\0';
}

VQmtAsfScene::~VQmtAsfScene()
{
    delete mRoot;
}

void VQmtAsfScene::Destroy()
{
    delete this;
}

VQmtNode* VQmtAsfScene::ASFToQMT(VQmtSdkManager* manager, const char* takeName, bool limits, bool baseT, bool baseR)
{
    return mRoot != nullptr ? mRoot->ASFToQMT(manager, takeName, limits, baseT, baseR) : nullptr;
}

void VQmtAsfScene::MergeASFToQMT(VQmtSdkManager* manager, VQmtNode* node, const char* takeName, bool limits,
                                 bool baseT, bool baseR)
{
    if (mRoot == nullptr || node == nullptr)
        return;
    VQmtNode* found = node->FindChild(mRoot->mName, true);
    if (found == nullptr || found->GetParent() == nullptr) {
        VQmtAsfNode::AdoptSubtree(node, ASFToQMT(manager, takeName, limits, baseT, baseR));
        return;
    }
    mRoot->MergeASFToQMT(manager, found->GetParent(), takeName, limits, baseT, baseR);
}

void VQmtAsfScene::StartSampling()
{
    ReleaseSamples();
    if (mRoot != nullptr)
        mRoot->CreateDataFromDOF(this);
}

void VQmtAsfScene::ReserveSamples(const std::vector<VQmtAsfNode*>& bones, size_t rows)
{
    size_t slots = 0;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (i > 0 && bones[i] == bones[i - 1])
            continue;
        const size_t columns = static_cast<size_t>(bones[i]->GetSampleColumns());
        if (columns == 0)
            continue;
        if (rows > (mSamples.max_size() - mSamples.size() - slots) / columns)
            throw std::bad_alloc();
        slots += rows * columns;
    }
    mSamples.reserve(mSamples.size() + slots);
    for (VQmtAsfNode* bone : bones)
        bone->ReserveSamples(rows);
}

void VQmtAsfScene::ReleaseSamples()
{
    if (mRoot != nullptr)
        mRoot->DropSamples();
    decltype(mSamples)().swap(mSamples);
}

bool VQmtAsfScene::QMTToASF(VQmtNode* node, bool translation, VQmtVector4 scale, bool useCurrentTake)
{
    if (node == nullptr || NodeDepth(node) > kMaxDepth)
        return false;
    std::snprintf(mName, sizeof(mName), "%s", "ASF");
    mLengthUnit = 1.0;
    delete mRoot;
    mRoot = nullptr;
    mRoot = CreateRoot(node);
    // Parents first without recursion (a skeleton may be a chain as deep as
    // its file): each node with its bone and the scaling above it.
    std::vector<PendingBone> pending(1, PendingBone{node, mRoot, scale});
    while (!pending.empty()) {
        const PendingBone next = pending.back();
        pending.pop_back();
        CreateBones(next.mNode, next.mBone, translation, next.mScale, useCurrentTake, pending);
    }
    mRoot->RemoveEndSite();
    return true;
}

VQmtAsfNode* VQmtAsfScene::CreateRoot(VQmtNode* node)
{
    // Held until whole: a root that memory runs out for is given back.
    std::unique_ptr<VQmtAsfNode> root(new VQmtAsfNode());
    root->SetName("root");
    root->AddDof(VQmtAsfNode::eTX);
    root->AddDof(VQmtAsfNode::eTY);
    root->AddDof(VQmtAsfNode::eTZ);
    AddRotationDofs(root.get(), node);
    root->GetVFCurvePointers(node);
    return root.release();
}

void VQmtAsfScene::CreateBones(VQmtNode* node, VQmtAsfNode* bone, bool translation, VQmtVector4 scale,
                               bool useCurrentTake, std::vector<PendingBone>& pending)
{
    // Only joints become bones: a mesh or camera riding on a joint does not.
    const std::vector<VQmtNode*> joints = VMotionSkeletonRoot::JointChildren(node);
    const int count = static_cast<int>(joints.size());
    VQmtVector4 own;
    node->GetDefaultS(own);
    const VQmtVector4 s(own[0] * scale[0], own[1] * scale[1], own[2] * scale[2], 1.0);
    std::vector<VQmtVector4> offsets;
    for (VQmtNode* joint : joints)
        offsets.push_back(ChildOffset(joint, useCurrentTake));
    std::vector<PendingBone> below;

    // A bone points at its children; children that start at different
    // places each get a bone of their own without DOFs that places them.
    // Below the root every child that does not start at the root's own
    // origin is placed so, as the root's direction is never written.
    const bool isRoot = bone == mRoot;
    bool dummies = false;
    for (int i = 1; i < count; ++i)
        dummies = dummies || offsets[static_cast<size_t>(i)] != offsets[0];
    if (isRoot) {
        for (const VQmtVector4& offset : offsets)
            dummies = dummies || offset.Length() > 0.0;
    }
    const VQmtVector4 t = dummies || count == 0 ? VQmtVector4(0.0, 0.0, 0.0, 0.0) : offsets[0];
    const VQmtVector4 r = isRoot ? VQmtVector4(0.0, 0.0, 0.0, 0.0) : node->GetPreRotation(VQmtNode::eSourcePivotSet);
    SetupNode(bone, t, r, s);
    const VQmtVector4 start = bone->mPosition;
    if (isRoot) {
        const VQmtVector4& offset = node->GetRotationOffset(VQmtNode::eSourcePivotSet);
        const VQmtVector4& pre = node->GetPreRotation(VQmtNode::eSourcePivotSet);
        for (int k = 0; k < 3; ++k) {
            bone->mPosition[k] = offset[k];
            bone->mAxis[k] = pre[k];
        }
    }

    for (int i = 0; i < count; ++i) {
        VQmtNode* child = joints[static_cast<size_t>(i)];
        // Each new bone is held until the tree owns it, so that one memory
        // runs out for on the way is given back.
        std::unique_ptr<VQmtAsfNode> made(new VQmtAsfNode());
        VQmtAsfNode* x = made.get();
        char name[VQmtAsfNode::kNameSize - 6];
        std::snprintf(name, sizeof(name), "%s", child->GetNameWithoutNameSpacePrefix().Buffer());
        x->SetName(name);
        if (dummies) {
            std::unique_ptr<VQmtAsfNode> madeDummy(new VQmtAsfNode());
            VQmtAsfNode* dummy = madeDummy.get();
            dummy->SetName((VString(name) + "Dummy").Buffer());
            bone->AddChild(dummy);
            madeDummy.release();
            dummy->mOffset = start;
            CopyAxes(dummy, bone);
            SetupNode(dummy, offsets[static_cast<size_t>(i)], VQmtVector4(0.0, 0.0, 0.0, 0.0), s);
            dummy->AddChild(x);
            made.release();
            x->mOffset = dummy->mPosition;
            CopyAxes(x, dummy);
        } else {
            bone->AddChild(x);
            made.release();
            x->mOffset = start;
            CopyAxes(x, bone);
        }
        x->GetVFCurvePointers(child);
        if (translation || HasPivotsOrScalingOffset(child)) {
            x->AddDof(VQmtAsfNode::eTX);
            x->AddDof(VQmtAsfNode::eTY);
            x->AddDof(VQmtAsfNode::eTZ);
        }
        AddRotationDofs(x, child);
        if (VQmtNodeLimits* limits = child->GetLimits()) {
            auto take = [x](const VQmtLimits& limit, const int kinds[3]) {
                bool minActive[3];
                bool maxActive[3];
                limit.GetLimitMinActive(minActive[0], minActive[1], minActive[2]);
                limit.GetLimitMaxActive(maxActive[0], maxActive[1], maxActive[2]);
                const VQmtVector4 minimum = limit.GetLimitMin();
                const VQmtVector4 maximum = limit.GetLimitMax();
                for (int k = 0; k < 3; ++k) {
                    x->mLimitActive[kinds[k]][0] = minActive[k];
                    x->mLimitActive[kinds[k]][1] = maxActive[k];
                    x->mLimits[kinds[k]][0] = minimum[k];
                    x->mLimits[kinds[k]][1] = maximum[k];
                }
            };
            static const int kTranslation[3] = {VQmtAsfNode::eTX, VQmtAsfNode::eTY, VQmtAsfNode::eTZ};
            static const int kRotation[3] = {VQmtAsfNode::eRX, VQmtAsfNode::eRY, VQmtAsfNode::eRZ};
            if (translation)
                take(limits->mTranslationLimits, kTranslation);
            take(limits->mRotationLimits, kRotation);
        }
        below.push_back(PendingBone{child, x, s});
    }
    // The children's bones are made in order, each before the next.
    pending.insert(pending.end(), below.rbegin(), below.rend());
}

void VQmtAsfScene::SetupNode(VQmtAsfNode* bone, VQmtVector4 offset, VQmtVector4 rotation, VQmtVector4 scale)
{
    double angles[3] = {rotation[0], rotation[1], rotation[2]};
    VgeRMatrix turn;
    V2RM(turn, angles, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            bone->mAxisMatrix[i][j] = turn[i][0] * bone->mParentAxisMatrix[0][j] +
                                      turn[i][1] * bone->mParentAxisMatrix[1][j] +
                                      turn[i][2] * bone->mParentAxisMatrix[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            bone->mAxisInverse[i][j] = bone->mAxisMatrix[j][i];
    VmRtoV(bone->mAxis, bone->mAxisMatrix.Data());
    const double v[3] = {offset[0] * scale[0], offset[1] * scale[1], offset[2] * scale[2]};
    double p[3];
    for (int j = 0; j < 3; ++j)
        p[j] = v[0] * bone->mAxisMatrix[0][j] + v[1] * bone->mAxisMatrix[1][j] + v[2] * bone->mAxisMatrix[2][j];
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int k = 0; k < 3; ++k) {
        bone->mPosition[k] = p[k];
        bone->mDirection[k] = length > 0.0 ? p[k] / length : 0.0;
    }
    bone->mLength = length * mLengthUnit / 2.54;
}

bool VQmtAsfScene::MergeQMTToASF(VQmtNode* node)
{
    if (mRoot == nullptr || node == nullptr)
        return false;
    mRoot->GetVFCurvePointers(node);
    // Each bone's children are looked for below the node of the nearest
    // bone above that has one (the anchor, whose axes they take), parents
    // first without recursion.
    struct Pending
    {
        VQmtNode* mNode;
        VQmtAsfNode* mBone;
        VQmtAsfNode* mAnchor;
    };
    std::vector<Pending> pending(1, Pending{node, mRoot, mRoot});
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        for (auto it = next.mBone->mChildren.rbegin(); it != next.mBone->mChildren.rend(); ++it) {
            VQmtAsfNode* x = *it;
            VQmtNode* found = next.mNode->FindChild(x->mName, true);
            if (found != nullptr) {
                CopyAxes(x, next.mAnchor);
                x->GetVFCurvePointers(found);
                pending.push_back(Pending{found, x, x});
            } else {
                pending.push_back(Pending{next.mNode, x, next.mAnchor});
            }
        }
    }
    return true;
}

void VQmtAsfScene::KeepReadDofs(const VQmtAsfScene& read)
{
    if (mRoot == nullptr || read.mRoot == nullptr)
        return;
    std::vector<VQmtAsfNode*> pending(1, mRoot);
    while (!pending.empty()) {
        VQmtAsfNode* bone = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), bone->mChildren.begin(), bone->mChildren.end());
        // Bones placed for children at different places have no node and no DOFs.
        VQmtNode* node = bone->mLinkedNode;
        const VQmtAsfNode* from = node != nullptr ? read.mRoot->Find(bone->mName) : nullptr;
        if (from == nullptr)
            continue;
        if (DofsFit(*bone, *from, node)) {
            bone->mDofCount = from->mDofCount;
            std::copy(from->mDof, from->mDof + from->mDofCount, bone->mDof);
        }
        // Limits the node has of its own are the ones the scene holds now.
        if (!HasActiveLimit(*bone)) {
            for (int kind = 0; kind < VQmtAsfNode::kMaxDofs; ++kind) {
                for (int end = 0; end < 2; ++end) {
                    bone->mLimits[kind][end] = from->mLimits[kind][end];
                    bone->mLimitActive[kind][end] = from->mLimitActive[kind][end];
                }
            }
        }
    }
}

bool VQmtAsfScene::SameSkeleton(const VQmtAsfScene& other) const
{
    if (mRoot == nullptr || other.mRoot == nullptr || !Near(mLengthUnit, other.mLengthUnit) ||
        !Near(mRotationUnit, other.mRotationUnit))
        return false;
    std::vector<std::pair<const VQmtAsfNode*, const VQmtAsfNode*>> pending(1, std::make_pair(mRoot, other.mRoot));
    while (!pending.empty()) {
        const auto pair = pending.back();
        pending.pop_back();
        if (!SameBone(*pair.first, *pair.second))
            return false;
        for (size_t i = 0; i < pair.first->mChildren.size(); ++i)
            pending.emplace_back(pair.first->mChildren[i], pair.second->mChildren[i]);
    }
    return true;
}
