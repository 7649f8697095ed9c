/*
 * Flags nodes by their scaling curves, looking at the "Default" take and then at the current one.
 * For each node the base walk visits, CheckNode picks the curve nodes, CheckCurve reduces the
 * three channel curves to one finding, and CheckVFCurveNode files the node in the array for that
 * finding. The arrays grow over several Apply calls until Reset. The bone scale flag doubles as
 * per-node state while a node is being checked.
 */
#include "scene/processing/VQmtNodeFinderBadScale.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/graph/VQmtNode.h"

namespace {
const char* const kScalingProperty = "Lcl Scaling";
const char* const kDefaultTake = "Default";
const char* const kNodeFinderBadScaleChannels[3] = {"X", "Y", "Z"};
} // namespace

// The default epsilon is the gap between 1.0 and the next double, so comparisons are nearly exact.
// It is absolute: against a reference of 4.0 it vanishes in rounding and only an equal value
// passes.
VQmtNodeFinderBadScale::VQmtNodeFinderBadScale()
    : mCheckBoneScale(true), mCheckNegativeScale(true), mCheckNonUniformScale(true), mEpsilon(2.220446049250313e-16)
{
    mSamplingPeriod.SetSecondDouble(1.0 / 24.0);
}

VQmtNodeFinderBadScale::~VQmtNodeFinderBadScale() {}

void VQmtNodeFinderBadScale::Reset()
{
    mBoneScaleStatic.Clear();
    mBoneScaleAnimated.Clear();
    mNegativeScaleStatic.Clear();
    mNegativeScaleAnimated.Clear();
    mNonUniformScaleStatic.Clear();
    mNonUniformScaleAnimated.Clear();
    VQmtNodeFinder::Reset();
}

// The order decides the answer: with the bone check on, -1 is reported as bone scale, not as
// negative.
int VQmtNodeFinderBadScale::TestValue(double value, double reference) const
{
    if (mCheckBoneScale && (value < sDefaultScaleFactor - mEpsilon || value > sDefaultScaleFactor + mEpsilon))
        return eBoneScale;
    if (mCheckNegativeScale && value < 0.0)
        return eNegativeScale;
    if (mCheckNonUniformScale && (value < reference - mEpsilon || value > reference + mEpsilon))
        return eNonUniformScale;
    return eNothing;
}

int VQmtNodeFinderBadScale::CheckValue(double* values, int count)
{
    if (values == nullptr || count <= 0)
        return eNothing;
    for (int i = 0; i < count; ++i) {
        // The first value is the reference, and the first value with a finding ends the check:
        // without the bone check, 2, 3, 2 gives non-uniform at the second.
        const int found = TestValue(values[i], values[0]);
        if (found != eNothing)
            return found;
    }
    return eNothing;
}

void VQmtNodeFinderBadScale::GetCurve(VFCurveNode& curveNode, VFCurve** curves)
{
    for (int i = 0; i < 3; ++i) {
        VFCurveNode* channel = curveNode.FindRecursive(kNodeFinderBadScaleChannels[i]);
        curves[i] = channel != nullptr ? channel->FCurveGet() : nullptr;
    }
}

int VQmtNodeFinderBadScale::CheckCurve(VFCurve** curves)
{
    // Static values of the curves that exist.
    double values[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        // Packed without gaps, so if X is missing, Y becomes the reference.
        if (curves[i] != nullptr)
            values[count++] = static_cast<double>(curves[i]->GetValue());
    }
    const int found = CheckValue(values, count);
    if (found != eNothing)
        return found;

    // The keyed range over the curves that exist and have keys.
    bool keyed = false;
    VTime start;
    VTime end;
    for (int i = 0; i < 3; ++i) {
        if (curves[i] == nullptr || curves[i]->KeyGetCount() == 0)
            continue;
        const VTime first = curves[i]->KeyGetTime(0);
        const VTime last = curves[i]->KeyGetTime(curves[i]->KeyGetCount() - 1);
        // Widens the range to cover every keyed curve: keys from 0 to 1 s on X and 0.5 to 2 s on Y
        // give 0 to 2 s.
        if (!keyed || first < start)
            start = first;
        if (!keyed || last > end)
            end = last;
        keyed = true;
    }
    // A period of zero or less would keep the sampling loop from advancing.
    if (!keyed || mSamplingPeriod <= VTime(0))
        return eNothing;

    bool bone = false;
    bool nonUniform = false;
    // Curves without keys don't affect the range but are still evaluated here. The end is
    // evaluated only if a sample lands on it: a range of 0.1 s is sampled at 0, about 0.042 and
    // about 0.083 s.
    for (VTime t = start; t <= end; t += mSamplingPeriod) {
        double reference = 0.0;
        bool haveReference = false;
        for (int i = 0; i < 3; ++i) {
            if (curves[i] == nullptr)
                continue;
            const double value = static_cast<double>(curves[i]->Evaluate(t));
            if (!haveReference) {
                reference = value;
                haveReference = true;
            }
            const int sample = TestValue(value, reference);
            // Negative scale outranks the others and ends the search. The other two are only
            // noted, since a later sample may still turn out negative.
            if (sample == eNegativeScale)
                return eNegativeScale;
            if (sample == eBoneScale) {
                bone = true;
                break;
            }
            if (sample == eNonUniformScale) {
                nonUniform = true;
                break;
            }
        }
        // Stops before the time wraps around.
        if (end - t < mSamplingPeriod)
            break;
    }
    // Over the samples, non-uniform outranks bone scale.
    return nonUniform ? eNonUniformScale : (bone ? eBoneScale : eNothing);
}

bool VQmtNodeFinderBadScale::CheckVFCurveNode(VQmtNode& node, VFCurveNode& curveNode,
                                              VArrayTemplate<VQmtNode*>& boneScaleNodes,
                                              VArrayTemplate<VQmtNode*>& negativeScaleNodes,
                                              VArrayTemplate<VQmtNode*>& nonUniformScaleNodes)
{
    VFCurve* curves[3];
    GetCurve(curveNode, curves);
    const int found = CheckCurve(curves);
    const bool hasChildren = node.GetChildCount(false) > 0;
    // Negative scale is filed for any node, the other two only for nodes with children. True means
    // the node was filed.
    switch (found) {
    case eNegativeScale:
        negativeScaleNodes.Add(&node);
        return true;
    case eNonUniformScale:
        if (!hasChildren)
            return false;
        nonUniformScaleNodes.Add(&node);
        return true;
    case eBoneScale:
        if (!hasChildren)
            return false;
        boneScaleNodes.Add(&node);
        return true;
    default:
        return false;
    }
}

bool VQmtNodeFinderBadScale::CheckNode(VQmtNode& node)
{
    const bool checkBoneScale = mCheckBoneScale;
    // Narrows the flag that TestValue reads to nodes with a skeleton. Any early return added below
    // must restore it first, or the check would stay off for the rest of the walk.
    if (mCheckBoneScale)
        mCheckBoneScale = node.GetSkeleton() != nullptr;

    const int count = node.GetTakeNodeCount();
    const int current = node.GetCurrentTakeNodeIndex();
    VQmtProperty scaling = node.FindProperty(kScalingProperty);
    VFCurveNode* curveNode = nullptr;
    bool answer = false;
    if (count > 0 && scaling.IsValid()) {
        curveNode = scaling.GetVFCurveNode(false, kDefaultTake);
        if (curveNode != nullptr)
            answer = CheckVFCurveNode(node, *curveNode, mBoneScaleStatic, mNegativeScaleStatic, mNonUniformScaleStatic);
    }
    if (current != 0 && scaling.IsValid()) {
        // Index 0 skips this second check. For an index outside 1 to count - 1, curveNode still
        // holds what the "Default" lookup gave.
        if (current > 0 && current < count)
            curveNode = scaling.GetVFCurveNode(false, node.GetCurrentTakeNodeName());
        if (curveNode != nullptr &&
            CheckVFCurveNode(node, *curveNode, mBoneScaleAnimated, mNegativeScaleAnimated, mNonUniformScaleAnimated))
            answer = true;
    }
    mCheckBoneScale = checkBoneScale;
    return answer;
}
