/*
 * Removes jumps from three Euler curves by rewriting each key's triple as the equivalent one
 * nearest a reference triple. The node overload checks the channel and records its rotation order;
 * the overload for three curves wraps them in a temporary node and takes the same path. DoUnroll
 * then works either directly on the curves or on a clone with synchronised keys that is pasted
 * back over the window. UnrollKeys reads the three curves at the same key index, so their keys
 * must already be at the same times.
 */
#include "animation/filters/VFCurveFilterUnroll.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveEulerContinuity.h"
#include "animation/filters/VFCurveFilterKeySync.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "base/math/VgeRVector.h"
#include "base/math/VmKernels.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kUnrollMessages[] = {"No key", "Left unchanged", "Need rotation curvenode", "Unexepected"};
const char* const kNotRotation = "Unroll Filter, Works only on rotation CurveNodes.";
const char* const kNoKey = "Unroll Filter, No key to be filtered.";
// For this rotation order UnrollKeys skips the search for an equivalent triple and keeps the
// angles.
constexpr int kUnrollSphericOrder = 12;
} // namespace

VLEGACY_CLASS_REGISTER(VFCurveFilterUnroll, "VFCurveFilterUnroll", VFCurveFilter)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilterUnroll, VFCurveFilter, VObject)

VFCurveFilterUnroll::VFCurveFilterUnroll() : VFCurveFilter("Unroll Filter", kUnrollMessages, 4)
{
    SetDefaults();
    VFCurveFilter::Reset();
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilterUnroll)

void VFCurveFilterUnroll::SetDefaults()
{
    // The tolerance and the path test are read from the global settings here, so a later change of
    // those settings reaches an existing filter only through Reset.
    mQualityTolerance = VFCURVE_GetRotationFilterUnrollQuality();
    mTestForPath = VFCURVE_GetRotationFilterUnrollTestForPath();
    mRotationOrder = 0;
}

void VFCurveFilterUnroll::Reset()
{
    SetDefaults();
    VFCurveFilter::Reset();
}

bool VFCurveFilterUnroll::Refuse()
{
    mError.SetLastError(2, kNotRotation);
    return false;
}

bool VFCurveFilterUnroll::Apply(VFCurve& /*curve*/)
{
    // An equivalent rotation can change all three angles together, so a single curve cannot be
    // unrolled.
    return Refuse();
}

bool VFCurveFilterUnroll::Apply(VFCurveNode& node, bool /*recursive*/)
{
    if (node.GetLayerType() != VFCL_EULER_XYZ)
        return Refuse();
    // A child that is not found by name is not refused here; DoUnroll checks the three children by
    // position.
    for (const char* name : {"X", "Y", "Z"}) {
        VFCurveNode* child = node.FindRecursive(name);
        if (child != nullptr && child->FCurveGet() == nullptr)
            return Refuse();
    }
    // DoUnroll takes no order of its own, so this has to be stored before the call.
    mRotationOrder = node.GetRotationOrder();
    return DoUnroll(&node);
}

bool VFCurveFilterUnroll::Apply(VFCurve** curves, int count)
{
    if (count != 3 || curves == nullptr || curves[0] == nullptr || curves[1] == nullptr || curves[2] == nullptr)
        return Refuse();
    // Bare curves carry no rotation order: the one kept from the last node is used, or 0 after a
    // Reset.
    VFCurveTemporaryRotationNode channel(curves, mRotationOrder);
    return Apply(channel.Get(), true);
}

bool VFCurveFilterUnroll::DoUnroll(VFCurveNode* node)
{
    if (node == nullptr || node->GetCount() != 3 || node->GetLayerType() != VFCL_EULER_XYZ)
        return Refuse();
    VFCurve* curves[3];
    for (int i = 0; i < 3; ++i) {
        curves[i] = node->Get(i) != nullptr ? node->Get(i)->FCurveGet() : nullptr;
        if (curves[i] == nullptr)
            return Refuse();
    }
    if (node->KeyGetCount(false) == 0) {
        mError.SetLastError(0, kNoKey);
        return false;
    }

    // Starting from the opposite infinities lets the first key found set both ends, and curves
    // without keys have no influence.
    VTime first(VTime::kPlusInfinity);
    VTime last(VTime::kMinusInfinity);
    for (VFCurve* curve : curves) {
        if (curve->KeyGetCount() > 0) {
            first = std::min(first, curve->KeyGetTime(0));
            last = std::max(last, curve->KeyGetTime(curve->KeyGetCount() - 1));
        }
    }
    const VTime spanStart = std::max(mStartTime, first);
    const VTime spanStop = std::min(mStopTime, last);

    // Over the whole time line, on keys already at the same times, pasting
    // the filtered copy back gives the curves' own keys with the new values
    // (no seam, no offset after the span; only a user tangent at the last
    // key would have its slope turned): the values are then set in place,
    // one pass a curve, without a copy.
    const bool wholeTimeLine =
        mStartTime.Get() <= kVFCURVE_OPEN_START && mStopTime.Get() >= kVFCURVE_OPEN_STOP && !HasUserTangentAtEnd(curves);
    VFCurveFilterKeySync sync;
    sync.SetStartTime(mStartTime);
    sync.SetStopTime(mStopTime);
    if (wholeTimeLine && !sync.NeedApply(curves, 3)) {
        int startIndex = 0;
        int endIndex = 0;
        if (!KeySpan(curves, spanStart, spanStop, startIndex, endIndex))
            return false;
        // A single key has no neighbour to be continuous with, so it is left alone.
        if (endIndex <= startIndex)
            return true;
        for (VFCurve* curve : curves)
            curve->KeyModifyBegin();
        UnrollKeys(curves, startIndex, endIndex);
        for (VFCurve* curve : curves)
            curve->KeyModifyEnd();
        return true;
    }

    // Synchronising can add keys, so it is done on a clone and the node sees the result only
    // through Replace. Each return from here on has to destroy the clone.
    VFCurveNode* copy = node->Clone(false);
    VFCurve* work[3];
    for (int i = 0; i < 3; ++i)
        work[i] = copy->Get(i) != nullptr ? copy->Get(i)->FCurveGet() : nullptr;
    if (work[0] == nullptr || work[1] == nullptr || work[2] == nullptr) {
        copy->Destroy();
        mError.SetLastError(3, "Unroll Filter, Unexepected.");
        return false;
    }
    if (sync.NeedApply(work, 3))
        sync.Apply(work, 3);

    int startIndex = 0;
    int endIndex = 0;
    if (!KeySpan(work, spanStart, spanStop, startIndex, endIndex)) {
        copy->Destroy();
        return false;
    }
    // The end index can fall below the start once it is limited to the shortest curve. No key is
    // unrolled then, but the synchronised clone is still pasted.
    if (endIndex < startIndex) {
        node->Replace(copy, mStartTime, mStopTime, false, true, VTime(0));
        copy->Destroy();
        return true;
    }
    UnrollKeys(work, startIndex, endIndex);
    // With one key in the span the clone is dropped, and the node keeps its own value.
    if (startIndex == endIndex) {
        copy->Destroy();
        return true;
    }
    node->Replace(copy, mStartTime, mStopTime, false, true, VTime(0));
    copy->Destroy();
    return true;
}

bool VFCurveFilterUnroll::HasUserTangentAtEnd(VFCurve* const curves[3])
{
    for (int j = 0; j < 3; ++j) {
        const int count = curves[j]->KeyGetCount();
        if (count == 0)
            continue;
        const unsigned int mode = curves[j]->KeyGetTangeantMode(count - 1);
        if (mode == kVFCURVE_TANGEANT_USER || mode == kVFCURVE_TANGEANT_BREAK)
            return true;
    }
    return false;
}

bool VFCurveFilterUnroll::KeySpan(VFCurve* const curves[3], VTime spanStart, VTime spanStop, int& startIndex,
                                  int& endIndex)
{
    int hint = 0;
    // The cast drops the fraction: a start between keys 2 and 3 gives 2, so the work begins at the
    // key before the span.
    startIndex = static_cast<int>(curves[0]->KeyFind(spanStart, &hint));
    endIndex = static_cast<int>(curves[0]->KeyFind(spanStop, &hint));
    if (startIndex == -1) {
        mError.SetLastError(0, kNoKey);
        return false;
    }
    // Every curve is read at the same key indices: stay within the shortest.
    const int shortest = std::min({curves[0]->KeyGetCount(), curves[1]->KeyGetCount(), curves[2]->KeyGetCount()});
    endIndex = std::min(endIndex, shortest - 1);
    return true;
}

void VFCurveFilterUnroll::UnrollKeys(VFCurve* const curves[3], int startIndex, int endIndex)
{
    const int shortest = std::min({curves[0]->KeyGetCount(), curves[1]->KeyGetCount(), curves[2]->KeyGetCount()});
    // From key 0 the reference is the zero triple, so a first key of (350, 0, 0) becomes (-10, 0,
    // 0). From a later index the start key is its own reference and keeps its angles, which holds
    // the join with the keys before it.
    double previous[3] = {0.0, 0.0, 0.0};
    if (startIndex > 0 && startIndex < shortest) {
        for (int j = 0; j < 3; ++j)
            previous[j] = double(curves[j]->KeyGetValue(startIndex));
    }
    for (int i = startIndex; i <= endIndex; ++i) {
        double current[3];
        for (int j = 0; j < 3; ++j)
            current[j] = double(curves[j]->KeyGetValue(i));
        if (mRotationOrder != kUnrollSphericOrder)
            VFCurve_NearestEulerEquivalent(current, previous, mRotationOrder);
        for (int j = 0; j < 3; ++j)
            curves[j]->KeySetValue(i, static_cast<float>(current[j]));
        bool move = true;
        // When the path test fails, the key keeps its new value but does not become the reference,
        // so the next key is compared with the last accepted one.
        if (mTestForPath) {
            VgeRVector a(previous[0], previous[1], previous[2]);
            VgeRVector b(current[0], current[1], current[2]);
            move = InterpolationQualityFactor(a, b) >= mQualityTolerance;
        }
        if (move) {
            for (int j = 0; j < 3; ++j)
                previous[j] = current[j];
        }
    }
}

double VFCurveFilterUnroll::InterpolationQualityFactor(VgeRVector& previous, VgeRVector& current)
{
    double d2 = 0.0;
    for (int j = 0; j < 3; ++j)
        d2 += (previous[j] - current[j]) * (previous[j] - current[j]);
    double ra[16] = {};
    double rb[16] = {};
    VmVXYZtoR(ra, previous.Data());
    VmVXYZtoR(rb, current.Data());
    // The sum of the products of matching elements is the trace of the relative rotation, 1 + 2
    // cos(theta). Hence (trace + 1) / 4 is the squared cosine of half the angle: a quarter turn
    // has trace 1, w2 0.5 and theta 90 degrees.
    double trace = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            trace += ra[4 * i + j] * rb[4 * i + j];
    }
    const double w2 = (trace + 1.0) / 4.0;
    // Near a half turn rounding can push w2 slightly below zero, where the square root would give
    // NaN; zero gives 180 degrees instead.
    const double w = w2 > 1e-10 ? std::sqrt(w2) : 0.0;
    const double theta = 2.0 * std::acos(w) * 57.29577951308232;
    // A turn from 0 to 90 on one axis scores 8100 / 8100 = 1, while 0 to 360 on one axis scores
    // about 0, as the angles travel far and the rotation ends where it began.
    return d2 > 2.220446049250313e-16 ? theta * theta / d2 : 100.0;
}
