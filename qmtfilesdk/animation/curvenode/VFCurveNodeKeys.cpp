/*
 * Edits and queries keys over a tree of curve nodes. A recursive method handles the node's own
 * curve and then its children in index order; the value methods pass one array along as a cursor,
 * one double per curve, and return the position after the last one used. Searches merge per-curve
 * results by count, earliest or latest time, and some also follow mLayer. Replace copies a span
 * from a matching tree, with extra work at the joins for rotation nodes. Evaluate reads the curves
 * directly, without time warps, layers or candidate values.
 */
#include "animation/curvenode/VFCurveNode.h"

#include "animation/curvenode/VFCurveNodeRotation.h"
#include "animation/fcurve/VFCurve.h"
#include "base/math/VPLRotationOrder.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {
const int64_t kLargest = VTime::kPlusInfinity;
const int64_t kSmallest = -VTime::kPlusInfinity;

// Whether the fractional key index designates a key, and which one.
bool DesignatedKey(double p, double tolerance, int& key)
{
    // Zero tolerance accepts only whole indices. Otherwise the nearest key must be closer than the
    // tolerance: with 0.1, index 2.95 gives key 3 and 2.8 fails. The key is not checked against
    // the curve's key count here.
    if (tolerance == 0.0) {
        if (p != std::floor(p))
            return false;
        key = static_cast<int>(p);
        return true;
    }
    const double n = p > 0 ? std::floor(p + 0.5) : std::ceil(p - 0.5);
    if (std::fabs(n - p) >= tolerance)
        return false;
    key = static_cast<int>(n);
    return true;
}
} // namespace

// A null mask lets everything through. Entry 0 of a node's mask stands for its own curve.
bool VFCurveNode::MaskAt(const bool* mask, int index)
{
    return mask == nullptr || mask[index];
}

// Child i gets the mask from entry i on, so its own curve is governed by entry i of the parent's
// mask.
const bool* VFCurveNode::MaskAdvance(const bool* mask, int index)
{
    return mask != nullptr ? mask + index : nullptr;
}

// ---- Values -------------------------------------------------------------------------------

double* VFCurveNode::Evaluate(double* values, VTime time, int* lastIndex)
{
    if (mFCurve != nullptr)
        *values++ = static_cast<double>(mFCurve->Evaluate(time, lastIndex));
    for (int i = 0; i < GetCount(); ++i)
        values = Get(i)->Evaluate(values, time, lastIndex);
    return values;
}

double* VFCurveNode::SetValue(double* values)
{
    if (mFCurve != nullptr)
        mFCurve->SetValue(static_cast<float>(*values++));
    for (int i = 0; i < GetCount(); ++i)
        values = Get(i)->SetValue(values);
    return values;
}

double* VFCurveNode::GetValue(double* values)
{
    if (mFCurve != nullptr)
        *values++ = static_cast<double>(mFCurve->GetValue());
    for (int i = 0; i < GetCount(); ++i)
        values = Get(i)->GetValue(values);
    return values;
}

double* VFCurveNode::KeyAdd(VTime time, double* values)
{
    if (mFCurve != nullptr) {
        VFCurveKey key;
        key.Set(time, static_cast<float>(*values++), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
        mFCurve->KeyAdd(time, key, nullptr);
    }
    for (int i = 0; i < GetCount(); ++i)
        values = Get(i)->KeyAdd(time, values);
    return values;
}

// Appends one key per curve. Only the node called with continuousRotation adjusts angles; the
// children get false, since the adjustment needs all three angles together.
double* VFCurveNode::KeyAppend(VTime time, double* values, bool continuousRotation)
{
    if (mFCurve != nullptr)
        mFCurve->KeyAppendFast(time, static_cast<float>(*values++));
    if (continuousRotation && mFCurve == nullptr && GetCount() == 3) {
        double adjusted[3];
        GetContinuousRotation(adjusted, values, time);
        double* cursor = adjusted;
        for (int i = 0; i < 3; ++i)
            cursor = Get(i)->KeyAppend(time, cursor, false);
        // The children consumed their values from the adjusted copy.
        return values + (cursor - adjusted);
    }
    for (int i = 0; i < GetCount(); ++i)
        values = Get(i)->KeyAppend(time, values, false);
    return values;
}

// ---- Counting -----------------------------------------------------------------------------

int VFCurveNode::KeyGetCount(bool includeLayers)
{
    int count = mFCurve != nullptr ? mFCurve->KeyGetCount() : 0;
    // Children are counted without their layers; the mLayer chain below brings in the layers with
    // their own children, which keeps layer keys from being counted twice.
    for (int i = 0; i < GetCount(); ++i)
        count += Get(i)->KeyGetCount(false);
    if (includeLayers && mLayer != nullptr)
        count += mLayer->KeyGetCount(true);
    return count;
}

// Curves with 3, 5 and 0 keys give 3 curves, 8 keys, minimum 0 and maximum 5. Without a curve the
// minimum stays INT_MAX and the maximum INT_MIN, so check curveCount before using them.
void VFCurveNode::KeyGetCount(int& curveCount, int& totalKeys, int& minKeys, int& maxKeys)
{
    curveCount = 0;
    totalKeys = 0;
    minKeys = INT_MAX;
    maxKeys = INT_MIN;
    KeyGetCountRecursive(curveCount, totalKeys, minKeys, maxKeys);
}

void VFCurveNode::KeyGetCountRecursive(int& curveCount, int& totalKeys, int& minKeys, int& maxKeys)
{
    if (mFCurve != nullptr) {
        const int keys = mFCurve->KeyGetCount();
        ++curveCount;
        totalKeys += keys;
        if (keys < minKeys)
            minKeys = keys;
        if (keys > maxKeys)
            maxKeys = keys;
    }
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->KeyGetCountRecursive(curveCount, totalKeys, minKeys, maxKeys);
}

int VFCurveNode::KeyGetCountOnChild(int childIndex)
{
    int count = 0;
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer)
        if (VFCurveNode* child = node->Get(childIndex))
            count += child->KeyGetCount(false);
    return count;
}

// ---- Finding keys -------------------------------------------------------------------------

void VFCurveNode::IsKeyRecursive(VTime& time, int& curveCount, int& keyCount, int* lastIndex, bool* mask,
                                 double tolerance, double min, double max)
{
    if (mFCurve != nullptr && MaskAt(mask, 0)) {
        const double p = mFCurve->KeyFind(time, lastIndex);
        ++curveCount;
        int key = 0;
        if (p >= 0 && p < mFCurve->KeyGetCount() && DesignatedKey(p, tolerance, key)) {
            const double value = mFCurve->KeyGetValue(static_cast<int>(p));
            if (min <= value && value <= max)
                ++keyCount;
        }
    }
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->IsKeyRecursive(time, curveCount, keyCount, lastIndex, const_cast<bool*>(MaskAdvance(mask, i)),
                               tolerance, min, max);
}

// Returns 2 when every curve counted has a matching key, 1 when only some have and 0 when none
// has. With no curve counted both totals are 0, which also gives 2.
int VFCurveNode::IsKey(VTime& time, int* lastIndex, bool* mask, double tolerance, double min, double max)
{
    int curves = 0;
    int keys = 0;
    IsKeyRecursive(time, curves, keys, lastIndex, mask, tolerance, min, max);
    if (keys == curves)
        return 2;
    return keys > 0 ? 1 : 0;
}

bool VFCurveNode::DeleteKey(VTime& time, bool* mask, double tolerance)
{
    bool removed = false;
    if (mFCurve != nullptr && MaskAt(mask, 0)) {
        const double p = mFCurve->KeyFind(time);
        int key = 0;
        // Rounding can reach one past the last key, such as 2.95 to 3 with three keys, hence the
        // second range check.
        if (p >= 0 && p < mFCurve->KeyGetCount() && DesignatedKey(p, tolerance, key) && key >= 0 &&
            key < mFCurve->KeyGetCount())
            removed = mFCurve->KeyRemove(key);
    }
    // The recursive call stands first in the ||, so a removal already made does not short-circuit
    // the remaining children.
    for (int i = 0; i < GetCount(); ++i)
        if (MaskAt(mask, i))
            removed = Get(i)->DeleteKey(time, const_cast<bool*>(MaskAdvance(mask, i)), tolerance) || removed;
    if (removed) {
        // Candidate values cached earlier may come from the deleted key, so they are cleared
        // through the parent's mObjectLayer, or this node's own at the root. That pointer must be
        // set.
        VFCurveNode* owner = mParent != nullptr ? mParent->mObjectLayer : mObjectLayer;
        owner->CandidateClear(0, true);
    }
    return removed;
}

// Returns the earliest key time after the given one, or the given time itself when there is none.
VTime VFCurveNode::GetNextKeyTime(VTime time, bool* mask, bool includeLayers)
{
    VTime best(kLargest);
    if (mFCurve != nullptr && MaskAt(mask, 0)) {
        const double p = mFCurve->KeyFind(time);
        // The small step makes a time exactly on a key move on: index 2.0 gives 3, and 2.4 gives 3
        // as well. The comparison with time then drops a key that is not later.
        const double n = std::ceil(p + 0.000001);
        if (n >= 0 && n < mFCurve->KeyGetCount() && mFCurve->KeyGetTime(static_cast<int>(n)) > time)
            best = mFCurve->KeyGetTime(static_cast<int>(n));
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (!MaskAt(mask, i))
            continue;
        const VTime t = Get(i)->GetNextKeyTime(time, const_cast<bool*>(MaskAdvance(mask, i)), false);
        // A child without a later key returns time itself, which the first test discards.
        if (t > time && t < best)
            best = t;
    }
    if (includeLayers && mLayer != nullptr) {
        const VTime t = mLayer->GetNextKeyTime(time, mask, true);
        if (t > time && t < best)
            best = t;
    }
    return best.Get() == kLargest ? time : best;
}

// Mirror of GetNextKeyTime, without layers: index 2.0 gives key 1 and 2.4 gives key 2.
VTime VFCurveNode::GetPrevKeyTime(VTime time, bool* mask)
{
    VTime best(kSmallest);
    if (mFCurve != nullptr && MaskAt(mask, 0)) {
        const double p = mFCurve->KeyFind(time);
        const double n = std::floor(p - 0.000001);
        if (n >= 0 && n < mFCurve->KeyGetCount() && mFCurve->KeyGetTime(static_cast<int>(n)) < time)
            best = mFCurve->KeyGetTime(static_cast<int>(n));
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (!MaskAt(mask, i))
            continue;
        const VTime t = Get(i)->GetPrevKeyTime(time, const_cast<bool*>(MaskAdvance(mask, i)));
        if (t < time && t > best)
            best = t;
    }
    return best.Get() == kSmallest ? time : best;
}

// curve is both input and output: it carries the best curve so far through the recursion, so the
// outermost caller passes null. On equal times the curve found first stays.
void VFCurveNode::GetCurveWithFirstKey(VFCurve*& curve, bool* mask, bool includeLayers)
{
    if (MaskAt(mask, 0) && mFCurve != nullptr && mFCurve->KeyGetCount() > 0) {
        if (curve == nullptr || mFCurve->KeyGetTime(0) < curve->KeyGetTime(0))
            curve = mFCurve;
    }
    if (includeLayers && mLayer != nullptr)
        mLayer->GetCurveWithFirstKey(curve, mask, true);
    for (int i = 0; i < GetCount(); ++i)
        if (MaskAt(mask, i))
            Get(i)->GetCurveWithFirstKey(curve, const_cast<bool*>(MaskAdvance(mask, i)), includeLayers);
}

// Without any key the answer is minus infinity, while GetLastKeyTime answers plus infinity; test
// for these before using the result as a time.
VTime VFCurveNode::GetFirstKeyTime(bool* mask, bool includeLayers)
{
    VFCurve* curve = nullptr;
    GetCurveWithFirstKey(curve, mask, includeLayers);
    return curve != nullptr ? curve->KeyGetTime(0) : VTime(kSmallest);
}

void VFCurveNode::GetCurveWithLastKey(VFCurve*& curve, bool* mask, bool includeLayers)
{
    if (MaskAt(mask, 0) && mFCurve != nullptr && mFCurve->KeyGetCount() > 0) {
        if (curve == nullptr ||
            mFCurve->KeyGetTime(mFCurve->KeyGetCount() - 1) > curve->KeyGetTime(curve->KeyGetCount() - 1))
            curve = mFCurve;
    }
    if (includeLayers && mLayer != nullptr)
        mLayer->GetCurveWithLastKey(curve, mask, true);
    for (int i = 0; i < GetCount(); ++i)
        if (MaskAt(mask, i))
            Get(i)->GetCurveWithLastKey(curve, const_cast<bool*>(MaskAdvance(mask, i)), includeLayers);
}

VTime VFCurveNode::GetLastKeyTime(bool* mask, bool includeLayers)
{
    VFCurve* curve = nullptr;
    GetCurveWithLastKey(curve, mask, includeLayers);
    return curve != nullptr ? curve->KeyGetTime(curve->KeyGetCount() - 1) : VTime(kLargest);
}

// ---- Intervals ----------------------------------------------------------------------------

bool VFCurveNode::GetAnimationIntervalRecursive(VTime& start, VTime& stop)
{
    // Widens start and stop in place, so the caller must seed them, as the two callers below do
    // with start at plus and stop at minus infinity. Visiting a curve twice does no harm.
    bool found = false;
    if (mFCurve != nullptr && mFCurve->KeyGetCount() > 0) {
        const VTime first = mFCurve->KeyGetTime(0);
        const VTime last = mFCurve->KeyGetTime(mFCurve->KeyGetCount() - 1);
        if (first < start)
            start = first;
        if (last > stop)
            stop = last;
        found = true;
    }
    for (int i = 0; i < GetCount(); ++i)
        found = Get(i)->GetAnimationIntervalRecursive(start, stop) || found;
    if (mLayer != nullptr)
        found = mLayer->GetAnimationIntervalRecursive(start, stop) || found;
    return found;
}

// Only widens the span it is given: 2 s to 4 s with keys from 1 s to 3 s becomes 1 s to 4 s.
// Without keys both ends stay as they were and the result is false.
bool VFCurveNode::GetAnimationInterval(VTime& start, VTime& stop)
{
    VTime first(kLargest);
    VTime last(kSmallest);
    if (!GetAnimationIntervalRecursive(first, last))
        return false;
    if (first < start)
        start = first;
    if (last > stop)
        stop = last;
    return true;
}

// Overwrites the span instead. Without keys start ends up at plus infinity and stop at minus
// infinity, a reversed span the caller can test for.
void VFCurveNode::GetTimeSpan(VTime& start, VTime& stop)
{
    VTime first(kLargest);
    VTime last(kSmallest);
    GetAnimationIntervalRecursive(first, last);
    start = first;
    stop = last;
}

// ---- Other queries and edits --------------------------------------------------------------

bool VFCurveNode::LookLikeSampledData(VTime period)
{
    if (mFCurve != nullptr) {
        VTime average, smallest, largest;
        mFCurve->KeyGetPeriods(average, smallest, largest);
        // An average equal to the smallest period means evenly spaced keys: at 0, 1, 2 and 3 s
        // both are 1 s, but a further key at 5 s raises the average to 1.25 s. One such curve in
        // the subtree is enough.
        if (average == smallest && smallest <= period && mFCurve->NormalsSeemsToComeFromAPlot())
            return true;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i)->LookLikeSampledData(period))
            return true;
    return false;
}

void VFCurveNode::Delete(VTime start, VTime stop)
{
    if (mFCurve != nullptr)
        mFCurve->Delete(start, stop);
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->Delete(start, stop);
}

// This setter and the three after it act on the node's own curve, not on its children. False means
// nothing was changed: no curve, or a user lock the caller asked to respect.
bool VFCurveNode::SetPreExtrapolation(unsigned int mode, bool respectLock)
{
    if (mFCurve == nullptr || (respectLock && IsUserLocked()))
        return false;
    mFCurve->SetPreExtrapolation(mode);
    return true;
}

bool VFCurveNode::SetPreExtrapolationCount(unsigned int count, bool respectLock)
{
    if (mFCurve == nullptr || (respectLock && IsUserLocked()))
        return false;
    mFCurve->SetPreExtrapolationCount(count);
    return true;
}

bool VFCurveNode::SetPostExtrapolation(unsigned int mode, bool respectLock)
{
    if (mFCurve == nullptr || (respectLock && IsUserLocked()))
        return false;
    mFCurve->SetPostExtrapolation(mode);
    return true;
}

bool VFCurveNode::SetPostExtrapolationCount(unsigned int count, bool respectLock)
{
    if (mFCurve == nullptr || (respectLock && IsUserLocked()))
        return false;
    mFCurve->SetPostExtrapolationCount(count);
    return true;
}

// ---- Euler continuity ---------------------------------------------------------------------

void VFCurveNode::GetContinuousRotation(double* out, double* values, VTime time)
{
    // out stays unwritten in this case, so a caller tests for it first, as KeyAppend does.
    if (mFCurve != nullptr || GetCount() != 3)
        return;
    const VTime previous = GetPrevKeyTime(time, nullptr);
    double reference[3] = {values[0], values[1], values[2]};
    // GetPrevKeyTime returns time itself when no earlier key exists; the new values then serve as
    // their own reference.
    if (previous != time) {
        std::vector<double> evaluated(static_cast<size_t>(GetCurveCount() > 3 ? GetCurveCount() : 3), 0.0);
        Evaluate(evaluated.data(), previous, nullptr);
        for (int i = 0; i < 3; ++i)
            reference[i] = evaluated[static_cast<size_t>(i)];
    }
    VFCurveNodeRotation::ContinuousTriple(out, values, reference, mRotationOrder);
}

// Finds offsets that bring values next to reference, and whether this takes the alternate triple
// (x + 180, 180 - y, z + 180). For values 10, 20, 30 and reference 190, 160, 210 the alternate
// equals the reference, so with zero turns each offset is 180. When the result is true the middle
// angle must be applied as offset minus value, 180 - 20 = 160, and the others as value plus
// offset.
bool VFCurveNode::GetContinuousOffset(double* offsets, double* values, double* reference)
{
    bool alternate = false;
    if (VFCurveNodeRotation::HasAxisRow(mRotationOrder)) {
        double direct[3], flipped[3];
        VFCurveNodeRotation::Candidates(direct, flipped, values, reference, mRotationOrder, 0.5);
        alternate = VFCurveNodeRotation::SquaredDistance(reference, flipped) <=
                    VFCurveNodeRotation::SquaredDistance(reference, direct);
    }
    const double base[3] = {alternate ? values[0] + 180.0 : values[0], alternate ? 180.0 - values[1] : values[1],
                            alternate ? values[2] + 180.0 : values[2]};
    for (int c = 0; c < 3; ++c) {
        const double w = VFCurveNodeRotation::Turns(reference[c], base[c], 0.5000000000000002);
        offsets[c] = 360.0 * w + (alternate ? 180.0 : 0.0);
    }
    return alternate;
}

// ---- Span replacement ---------------------------------------------------------------------

void VFCurveNode::Replace(VFCurveNode* source, VTime start, VTime stop, bool useGivenSpan, bool fillWithDefault,
                          VTime timeOffset)
{
    if (source == nullptr)
        return;
    if (mLayerType == VFCL_QUAT) {
        double a[4] = {0, 0, 0, 1}, b[4] = {0, 0, 0, 1};
        std::vector<double> buffer(static_cast<size_t>(GetCurveCount() > 4 ? GetCurveCount() : 4), 0.0);
        // A fourth component of 1 makes missing components read as the identity. The buffer is
        // reset before the second evaluation because the first one overwrote it.
        buffer[3] = 1.0;
        Evaluate(buffer.data(), start + timeOffset, nullptr);
        for (int i = 0; i < 4; ++i)
            a[i] = buffer[static_cast<size_t>(i)];
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = i == 3 ? 1.0 : 0.0;
        Evaluate(buffer.data(), stop + timeOffset, nullptr);
        for (int i = 0; i < 4; ++i)
            b[i] = buffer[static_cast<size_t>(i)];
        auto length = [](const double* q) {
            const double squared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
            return squared == 0.0 ? 0.0 : std::sqrt(squared);
        };
        // The lengths of the target's quaternions at both ends go along as scales. With different
        // child counts nothing is replaced.
        if (GetCount() == source->GetCount())
            ReplaceForQuaternion(source, start, stop, length(a), length(b), useGivenSpan, fillWithDefault, timeOffset);
        return;
    }
    if (mLayerType == VFCL_EULER_XYZ) {
        // Needs three angle curves on both sides.
        for (int c = 0; c < 3; ++c)
            if (Get(c) == nullptr || Get(c)->mFCurve == nullptr || source->Get(c) == nullptr ||
                source->Get(c)->mFCurve == nullptr)
                return;
        // The target is read at times shifted by timeOffset, the source at start and stop: start 2
        // s with offset 3 s reads the target at 5 s.
        const VTime s = start + timeOffset;
        const VTime e = stop + timeOffset;
        // Highest fractional key index among the three curves at the start. Above 0 the target has
        // an earlier key to join on to; otherwise the source keeps its own angles there.
        double p = -1e300;
        for (int c = 2; c >= 0; --c) {
            const double index = Get(c)->mFCurve->KeyFind(s);
            if (index > p)
                p = index;
        }
        // Sampled before the loop at the end rewrites the curves, so both joins are computed from
        // the old target.
        double A[3], B[3], Sa[3], Sb[3];
        for (int c = 0; c < 3; ++c) {
            A[c] = Get(c)->mFCurve->Evaluate(s);
            B[c] = Get(c)->mFCurve->Evaluate(e);
            Sa[c] = source->Get(c)->mFCurve->Evaluate(start);
            Sb[c] = source->Get(c)->mFCurve->Evaluate(stop);
        }
        double offA[3] = {0, 0, 0};
        bool mirrorStart = false;
        if (p > 0) {
            mirrorStart = GetContinuousOffset(offA, Sa, A);
            // The end of the source must move with its start, or the stop join would be worked out
            // against unshifted angles. Offsets of 180 turn 10, 20, 30 into 190, 160, 210.
            if (mirrorStart) {
                Sb[0] = Sb[0] + offA[0];
                Sb[1] = offA[1] - Sb[1];
                Sb[2] = Sb[2] + offA[2];
            } else
                for (int c = 0; c < 3; ++c)
                    Sb[c] += offA[c];
        }
        double offB[3];
        // Roles are swapped here: the target's angles at the stop are fitted to the shifted end of
        // the source.
        const bool mirrorStop = GetContinuousOffset(offB, B, Sb);
        // Only the middle angle changes sign in the alternate triple, so only curve 1 gets the
        // mirror flags.
        for (int c = 0; c < 3; ++c)
            Get(c)->mFCurve->ReplaceForEulerXYZ(source->Get(c)->mFCurve, start, stop, static_cast<float>(offA[c]),
                                                static_cast<float>(offB[c]), c == 1 && mirrorStart,
                                                c == 1 && mirrorStop, useGivenSpan, fillWithDefault, timeOffset);
        return;
    }
    if (mFCurve != nullptr && source->mFCurve != nullptr)
        mFCurve->Replace(source->mFCurve, start, stop, useGivenSpan, fillWithDefault, timeOffset);
    // Children are paired by index, so nodes that differ in child count are not descended into.
    if (GetCount() == source->GetCount())
        for (int i = 0; i < GetCount(); ++i)
            Get(i)->Replace(source->Get(i), start, stop, useGivenSpan, fillWithDefault, timeOffset);
}

void VFCurveNode::ReplaceForQuaternion(VFCurveNode* source, VTime start, VTime stop, double startScale,
                                       double stopScale, bool useGivenSpan, bool fillWithDefault, VTime timeOffset)
{
    if (source == nullptr)
        return;
    // A component lacking a curve on either side is left as it is while the others are still
    // replaced.
    for (int i = 0; i < 4; ++i) {
        VFCurveNode* target = Get(i);
        VFCurveNode* from = source->Get(i);
        if (target == nullptr || from == nullptr || target->mFCurve == nullptr || from->mFCurve == nullptr)
            continue;
        target->mFCurve->ReplaceForQuaternion(from->mFCurve, start, stop, static_cast<float>(startScale),
                                              static_cast<float>(stopScale), useGivenSpan, fillWithDefault, timeOffset);
    }
}
