/*
 * Evaluates a tree of curve nodes at a time, writing doubles through a cursor: a node writes its
 * curve's value, then its children's, and returns the position after the last. GeneralEvaluate
 * also warps the time, folds in the mLayer chain and keeps a cached total on base nodes. The
 * specific-layer calls pick one layer without folding, and the Except, Before and After methods
 * combine the other layers into an accumulator the caller must initialise. The writers check no
 * bounds, so buffers are sized with GetEvaluateValueCount.
 */
#include "animation/curvenode/VFCurveNode.h"

#include "animation/curvenode/VFCurveNodeRotation.h"
#include "animation/fcurve/VFCurve.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VgeMatrix16.h"
#include "base/math/VgeQuaternion.h"

#include <vector>

using namespace VFCurveNodeRotation;

namespace {
// Time warps may refer to further time warps; a chain deeper than this (a
// cycle read from a damaged file) stops warping.
constexpr int kMaxTimeWarpDepth = 32;
// Per thread: evaluations on different threads each follow their own chain.
thread_local int sTimeWarpDepth = 0;

// Zero-filled, so entries an evaluation does not write read as 0. The floor atLeast covers callers
// that read fixed positions whatever the node has; a null node gives just that many zeros.
std::vector<double> ValueBuffer(const VFCurveNode* node, int atLeast)
{
    int count = node != nullptr ? node->GetEvaluateValueCount() : 0;
    if (count < atLeast)
        count = atLeast;
    return std::vector<double>(static_cast<size_t>(count), 0.0);
}

// The values of the node's own layer (its curve's first, when it has one).
std::vector<double> OwnLayerValues(VFCurveNode* node, VTime time, int* lastIndex)
{
    std::vector<double> values = ValueBuffer(node, 4);
    node->EvaluateSpecificLayer(values.data(), time, node->GetLayerID(), lastIndex);
    return values;
}

// Where the children's values start among a node's values.
int ChildValuesOffset(const VFCurveNode* node)
{
    return node->FCurveGet() != nullptr ? 1 : 0;
}

// Maps a time through a warp node: its first value is read as seconds, so a warp that evaluates to
// 1.5 gives 1.5 s. No warp, or a chain already 32 deep, returns the time unchanged.
VTime WarpTime(VFCurveNode* warp, VTime time, bool useCandidates)
{
    if (warp == nullptr || sTimeWarpDepth >= kMaxTimeWarpDepth)
        return time;
    // The evaluation below can re-enter WarpTime through the warp node's own time warp, so the
    // depth is raised before it and lowered after it.
    ++sTimeWarpDepth;
    std::vector<double> values = ValueBuffer(warp, 1);
    int hint = 0;
    warp->GeneralEvaluate(values.data(), time, &hint, useCandidates);
    --sTimeWarpDepth;
    VTime warped;
    warped.SetSecondDouble(values[0]);
    return warped;
}
} // namespace

// A size for buffers, not always the number written. A curve with three curve-only children gives
// 1 + 3 = 4; a quaternion base node with four curve children also gives 4, although it writes
// three Euler angles.
int VFCurveNode::GetEvaluateValueCount() const
{
    int children = 0;
    for (int i = 0; i < GetCount(); ++i)
        children += Get(i)->GetEvaluateValueCount();
    // The layer folds read one entry per child, even for children that write nothing.
    if (children < GetCount())
        children = GetCount();
    // A quaternion base node writes three angles even with fewer children.
    if ((mLayerType == VFCL_EULER_XYZ || mLayerType == VFCL_QUAT) && children < 3)
        children = 3;
    return (mFCurve != nullptr ? 1 : 0) + children;
}

double* VFCurveNode::CandidateEvaluate(double* values, VTime time, int* lastIndex)
{
    return GeneralEvaluate(values, time, lastIndex, true);
}

// Writes the fully layered result. The node evaluates its own curve and children, asks mLayer for
// the already folded result of the layers above, and combines the two by its own mLayerType. For
// curve-only nodes, a base of 2 with VFCL_ADD over layers 3 (VFCL_MULT) and 4 gives 2 + (3 * 4) =
// 14.
double* VFCurveNode::GeneralEvaluate(double* values, VTime time, int* lastIndex, bool useCandidates)
{
    int localHint = 0;
    if (lastIndex == nullptr)
        lastIndex = &localHint;

    // Warp before anything else: the cache test, the curves, the children and the layers all use
    // the warped time, and the cached time is stored warped too.
    if (VFCurveNode* warp = TimeWarpGet())
        time = WarpTime(warp, time, useCandidates);

    const bool baseNode = mLayerID == 0;
    const bool quaternionBase = mLayerType == VFCL_QUAT && baseNode;

    // A cached total candidate answers at its own time.
    if (useCandidates && baseNode && CandidateRead().mTotalMethod == 2 && time == CandidateRead().mTotalTime &&
        GetCount() <= 4) {
        if (mFCurve != nullptr)
            *values++ = CandidateRead().mTotalValue[0];
        const int count = quaternionBase ? 3 : GetCount();
        for (int i = 0; i < count; ++i)
            *values++ = CandidateRead().mTotalValue[i];
        return values;
    }

    double* start = values;
    if (mFCurve != nullptr)
        *values++ = useCandidates ? mFCurve->CandidateEvaluate(time, lastIndex)
                                  : static_cast<double>(mFCurve->Evaluate(time, lastIndex));
    double* childStart = values;

    // Starts as the identity rotation, so components without a child keep neutral values.
    double quaternion[4] = {0.0, 0.0, 0.0, 1.0};
    if (quaternionBase) {
        for (int i = 0; i < GetCount(); ++i) {
            std::vector<double> child = ValueBuffer(Get(i), 1);
            Get(i)->GeneralEvaluate(child.data(), time, lastIndex, useCandidates);
            if (i < 4)
                quaternion[i] = child[0];
        }
    } else if (mLayerType == VFCL_EULER_XYZ)
        values = RotationNodeEvaluate(values, time, lastIndex, useCandidates);
    else
        for (int i = 0; i < GetCount(); ++i)
            values = Get(i)->GeneralEvaluate(values, time, lastIndex, useCandidates);

    if (mLayer != nullptr) {
        std::vector<double> layer = ValueBuffer(mLayer, 4);
        mLayer->GeneralEvaluate(layer.data(), time, nullptr, useCandidates);
        // Number of child values written; it caps the fold so that a layer with more children
        // cannot write past them.
        const int written = static_cast<int>(values - childStart);
        if (mFCurve != nullptr) {
            if (mLayerType == VFCL_NONE || mLayerType == VFCL_ADD)
                start[0] += layer[0];
            else if (mLayerType == VFCL_MULT)
                start[0] *= layer[0];
        } else if (mLayerType == VFCL_NONE || mLayerType == VFCL_ADD || mLayerType == VFCL_MULT) {
            int count = mLayer->GetCount();
            if (count > written)
                count = written;
            for (int i = 0; i < count; ++i) {
                if (mLayerType == VFCL_MULT)
                    childStart[i] *= layer[static_cast<size_t>(i)];
                else
                    childStart[i] += layer[static_cast<size_t>(i)];
            }
        } else if (mLayerType == VFCL_EULER_XYZ && written >= 3) {
            VPLRotationOrder order(mRotationOrder);
            double mine[16], theirs[16], product[16];
            for (int i = 0; i < 16; ++i)
                mine[i] = theirs[i] = product[i] = (i % 5 == 0) ? 1.0 : 0.0;
            order.V2M(mine, childStart);
            order.V2M(theirs, layer.data());
            // The layer's matrix goes first, the same order as in the Euler folds further down.
            MatrixMultiply(product, theirs, mine);
            order.M2V(childStart, product);
        } else if (mLayerType == VFCL_QUAT) {
            // Layers above the base have nonzero IDs and return raw quaternion components, so
            // conversion to angles waits until they are multiplied in.
            if (quaternionBase)
                Multiply(quaternion, quaternion, layer.data());
            else if (written >= 4)
                Multiply(childStart, childStart, layer.data());
        }
    }

    if (quaternionBase) {
        QuaternionToEuler(values, quaternion);
        values += 3;
    }

    if (useCandidates && baseNode) {
        // Method 2 marks the total as valid for this warped time; the lookup near the top tests
        // for both.
        CandidateWrite().mTotalMethod = 2;
        CandidateWrite().mTotalTime = time;
        int count = GetCount() > 0 ? GetCount() : 1;
        const int written = static_cast<int>(values - start);
        if (count > written)
            count = written;
        // The cache takes four values at most, which is why the lookup refuses nodes with more
        // than four children.
        if (count > 4)
            count = 4;
        for (int i = 0; i < count; ++i)
            CandidateWrite().mTotalValue[i] = start[i];
    }
    return values;
}

double* VFCurveNode::PlainRotationChildren(double* values, VTime time, int* lastIndex, bool useCandidates)
{
    for (int i = 0; i < GetCount(); ++i)
        values = Get(i)->GeneralEvaluate(values, time, lastIndex, useCandidates);
    return values;
}

// Uses QuaternionSegment for a node with three angle curves when mUseQuaternion is set and the
// first curve has more than one key. Otherwise, or when QuaternionSegment returns false, the
// children are evaluated one by one.
double* VFCurveNode::RotationNodeEvaluate(double* values, VTime time, int* lastIndex, bool useCandidates)
{
    int localHint = 0;
    if (lastIndex == nullptr)
        lastIndex = &localHint;
    VFCurveNode* x = Get(0);
    VFCurveNode* y = Get(1);
    VFCurveNode* z = Get(2);
    if (x == nullptr || y == nullptr || z == nullptr || x->mFCurve == nullptr || y->mFCurve == nullptr ||
        z->mFCurve == nullptr || x->mFCurve->KeyGetCount() <= 1 || !mUseQuaternion)
        return PlainRotationChildren(values, time, lastIndex, useCandidates);

    double angles[3];
    if (!QuaternionSegment(time, lastIndex, angles, nullptr))
        return PlainRotationChildren(values, time, lastIndex, useCandidates);

    for (int i = 0; i < 3; ++i)
        values[i] = angles[i];
    // The children's own GeneralEvaluate was bypassed, so on the base layer their cached totals
    // are filled in here: child i gets angle i for this time.
    if (useCandidates) {
        for (int i = 0; i < 3; ++i) {
            VFCurveNode* child = Get(i);
            child->mFCurve->CandidateClear();
            if (mLayerID == 0) {
                child->CandidateWrite().mTotalMethod = 2;
                child->CandidateWrite().mTotalTime = time;
                child->CandidateWrite().mTotalValue[0] = angles[i];
            }
        }
    }
    return values + 3;
}

// ---- One layer ----------------------------------------------------------------------------

double* VFCurveNode::EvaluateLayerNode(double* values, VTime time, int* lastIndex, bool candidate)
{
    if (mFCurve != nullptr)
        *values++ = candidate ? mFCurve->CandidateEvaluate(time, lastIndex)
                              : static_cast<double>(mFCurve->Evaluate(time, lastIndex));
    if (mLayerType == VFCL_EULER_XYZ)
        return RotationNodeEvaluate(values, time, lastIndex, candidate);
    // Quaternion nodes get no conversion here: the components come out as the children write them,
    // which the quaternion folds rely on.
    for (int i = 0; i < GetCount(); ++i)
        values = candidate ? Get(i)->CandidateEvaluateSpecificLayer(values, time, mLayerID, lastIndex)
                           : Get(i)->EvaluateSpecificLayer(values, time, mLayerID, lastIndex);
    return values;
}

// Follows the chain in ascending layer ID and evaluates the match without folding. With IDs 0, 2
// and 5, asking for 3 stops at 5, writes nothing and returns values unmoved, so a zero-filled
// buffer stays zero. A node that is not multi-layer is asked for layer 0 instead.
double* VFCurveNode::FindAndEvaluateLayer(double* values, VTime time, int layerId, int* lastIndex, bool candidate)
{
    if (!IsMultiLayer())
        layerId = 0;
    VFCurveNode* node = this;
    while (node != nullptr && node->mLayerID != layerId) {
        if (node->mLayerID > layerId)
            return values;
        node = node->mLayer;
    }
    if (node == nullptr)
        return values;
    int localHint = 0;
    return node->EvaluateLayerNode(values, time, lastIndex != nullptr ? lastIndex : &localHint, candidate);
}

double* VFCurveNode::EvaluateSpecificLayer(double* values, VTime time, int layerId, int* lastIndex)
{
    return FindAndEvaluateLayer(values, time, layerId, lastIndex, false);
}

double* VFCurveNode::CandidateEvaluateSpecificLayer(double* values, VTime time, int layerId, int* lastIndex)
{
    return FindAndEvaluateLayer(values, time, layerId, lastIndex, true);
}

// ---- Folds of the other layers ------------------------------------------------------------

template <class Fold>
void VFCurveNode::FoldOtherLayers(double* accumulator, VTime time, int layerId, int* lastIndex, Fold fold)
{
    // The walk starts at this node, so call it on the base to cover the whole chain. Adding needs
    // an accumulator that starts at 0, multiplying one that starts at 1.
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer) {
        if (node->mLayerID == layerId)
            continue;
        std::vector<double> layer = OwnLayerValues(node, time, lastIndex);
        fold(accumulator, *node, layer, ChildValuesOffset(node));
    }
}

void VFCurveNode::EvaluateCurvesExceptLayerRecursiveAdd(double* accumulator, VTime time, int layerId, int* lastIndex)
{
    FoldOtherLayers(accumulator, time, layerId, lastIndex,
                    [](double* sum, const VFCurveNode& node, const std::vector<double>& layer, int offset) {
                        if (node.mFCurve != nullptr)
                            sum[0] += layer[0];
                        for (int i = 0; i < node.GetCount(); ++i)
                            sum[i] += layer[static_cast<size_t>(offset + i)];
                    });
}

void VFCurveNode::EvaluateCurvesExceptLayerRecursiveMult(double* accumulator, VTime time, int layerId, int* lastIndex)
{
    FoldOtherLayers(accumulator, time, layerId, lastIndex,
                    [](double* product, const VFCurveNode& node, const std::vector<double>& layer, int offset) {
                        // A curve-only channel multiplies by its own value, as the
                        // layered evaluation does.
                        if (node.GetCount() == 0 && node.mFCurve != nullptr)
                            product[0] *= layer[0];
                        for (int i = 0; i < node.GetCount(); ++i)
                            product[i] *= layer[static_cast<size_t>(offset + i)];
                    });
}

void VFCurveNode::EulerLayerMatrix(VgeMatrix16& matrix, const double* angles) const
{
    matrix.SetIdentity16();
    VPLRotationOrder(mRotationOrder).V2M(matrix.Data(), angles);
}

// Folds the layers below layerId into rotation, lowest first, each passed as the first factor: for
// layerId 2 over layers 0 and 1, R0 goes in and then R1 in front of it. Stopping at the first ID
// that is not lower relies on the ascending chain.
void VFCurveNode::EvaluateCurvesBeforeLayerRecursiveEulerXYZ(VgeMatrix16& rotation, VTime time, int layerId,
                                                             int* lastIndex)
{
    for (VFCurveNode* node = this; node != nullptr && node->mLayerID < layerId; node = node->mLayer) {
        std::vector<double> layer = OwnLayerValues(node, time, lastIndex);
        VgeMatrix16 r;
        node->EulerLayerMatrix(r, layer.data() + ChildValuesOffset(node));
        // Output and second input are the same matrix, so MatrixMultiply has to cope with overlap.
        MatrixMultiply(rotation.Data(), r.Data(), rotation.Data());
    }
}

// Same factor order for the layers above layerId. Lower ones are skipped rather than ending the
// loop, as they come first in the chain.
void VFCurveNode::EvaluateCurvesAfterLayerRecursiveEulerXYZ(VgeMatrix16& rotation, VTime time, int layerId,
                                                            int* lastIndex)
{
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer) {
        if (node->mLayerID <= layerId)
            continue;
        std::vector<double> layer = OwnLayerValues(node, time, lastIndex);
        VgeMatrix16 r;
        node->EulerLayerMatrix(r, layer.data() + ChildValuesOffset(node));
        MatrixMultiply(rotation.Data(), r.Data(), rotation.Data());
    }
}

// Here each layer is the second factor, unlike in the Euler version: layers 0 and 1 give rotation
// * q0 * q1.
void VFCurveNode::EvaluateCurvesBeforeLayerRecursiveQuat(VgeQuaternion& rotation, VTime time, int layerId,
                                                         int* lastIndex)
{
    for (VFCurveNode* node = this; node != nullptr && node->mLayerID < layerId; node = node->mLayer) {
        std::vector<double> layer = OwnLayerValues(node, time, lastIndex);
        Multiply(rotation.Data(), rotation.Data(), layer.data() + ChildValuesOffset(node));
    }
}

void VFCurveNode::EvaluateCurvesAfterLayerRecursiveQuat(VgeQuaternion& rotation, VTime time, int layerId,
                                                        int* lastIndex)
{
    // Later layers multiply on the right, as in the layered evaluation, so
    // that the total is below (x) layer (x) above.
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer) {
        if (node->mLayerID <= layerId)
            continue;
        std::vector<double> layer = OwnLayerValues(node, time, lastIndex);
        Multiply(rotation.Data(), rotation.Data(), layer.data() + ChildValuesOffset(node));
    }
}
