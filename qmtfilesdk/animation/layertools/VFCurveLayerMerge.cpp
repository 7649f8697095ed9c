/*
 * Turns layer stacks into stepped keys and pulls curves closer to a reference. The constant merge
 * walks the key times of a source stack, evaluates all its layers together at each one and writes
 * constant keys to the destination curves. The remaining functions descend a node tree and a
 * reference tree in step, down to pairs of curves. There they insert keys by recursive subdivision
 * where the two differ, and replace tangents with slopes measured on the reference. Curves are
 * edited in place, so key indices and counts change while the loops run.
 */
#include "animation/layertools/VFCurveLayerMerge.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/layertools/VFCurveLayerValues.h"

#include <cmath>
#include <vector>

namespace {
VTime LayerMergeFromSeconds(double seconds)
{
    VTime t;
    t.SetSecondDouble(seconds);
    return t;
}

// One 120th of a second, used both as the gap between a pair of merged keys and as the limit below
// which intervals are no longer subdivided.
VTime MergeStep()
{
    return LayerMergeFromSeconds(0.008333333333333333);
}

// Fills four channels with the value of the whole stack at the given time. The array is cleared
// first so that slots GetZeroValues leaves alone still hold a defined number, and its result is
// the start value onto which the layers are accumulated. The null id list selects every layer.
void CombinedValues(VFCurveNode* node, VTime time, double* values, int* hint)
{
    for (int i = 0; i < 4; ++i)
        values[i] = 0.0;
    node->GetZeroValues(values);
    VFCurve_CandidateEvaluateInLayersRecursive(node, values, time, nullptr, 0, hint);
}

// The key is added as a plain cubic key and switched to constant through its index afterwards, so
// the mode calls depend on KeyAdd having succeeded. A negative index is passed back with no mode
// set.
int AddConstantKey(VFCurve* curve, VTime time, double value, unsigned int constantMode)
{
    VFCurveKey key{};
    key.Set(time, static_cast<float>(value), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
            kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
    const int index = curve->KeyAdd(time, key);
    if (index >= 0) {
        curve->KeySetInterpolation(index, kVFCURVE_INTERPOLATION_CONSTANT);
        curve->KeySetConstantMode(index, constantMode);
    }
    return index;
}
} // namespace

void VFCURVE_ConstantCurveMerge(VFCurveNode* destination, VFCurveNode* source, VTime start, VTime stop)
{
    if (destination == nullptr || source == nullptr)
        return;
    const VTime s = MergeStep();
    const int childCount = source->GetCount();
    // A childless node with a curve counts as a single channel. Its layers are then read through
    // their own curves, where otherwise child i of each layer supplies channel i.
    const bool ownCurve = childCount == 0 && source->FCurveGet() != nullptr;
    int hint = 0;
    // Starting one tick early lets a key lying exactly on start be found.
    VTime t = source->GetNextKeyTime(start - VTime(1), nullptr, true);
    while (t <= stop) {
        double v[4];
        CombinedValues(source, t, v, &hint);

        bool allKeyed = true;
        bool standard = false;
        bool next = false;
        // Looks at the same channel in each layer to learn how the stack behaves at t: whether its
        // keys there use the standard constant mode, another one, or both, and whether some curve
        // has no key at t. Missing curves have no say.
        for (VFCurveNode* layer = source; layer != nullptr; layer = layer->LayerGet()) {
            const int n = ownCurve ? 1 : childCount;
            for (int i = 0; i < n; ++i) {
                VFCurveNode* holder = ownCurve ? layer : (i < layer->GetCount() ? layer->Get(i) : nullptr);
                VFCurve* curve = holder != nullptr ? holder->FCurveGet() : nullptr;
                if (curve == nullptr)
                    continue;
                const double f = curve->KeyFind(t);
                // KeyFind gives a fractional position between keys: 2.0 is key 2 itself, while 2.5
                // lies between keys 2 and 3. A fraction, or a floor of -1, means this curve has no
                // key at t.
                if (std::floor(f) == -1.0 || std::floor(f) != std::ceil(f)) {
                    allKeyed = false;
                    continue;
                }
                const int k = static_cast<int>(std::floor(f));
                if (k < 0 || k >= curve->KeyGetCount()) {
                    allKeyed = false;
                    continue;
                }
                if (curve->KeyGetConstantMode(k) == 0)
                    standard = true;
                else
                    next = true;
            }
        }
        // One key is enough when the keys found agree. Standard keys alone give mode 0, even if
        // some curves are unkeyed here; the next mode also needs each curve present to be keyed.
        // Mixed modes, or no key found at all, take two keys: the combined value at t, and the one
        // sampled a step later.
        unsigned int mode = 0;
        bool second = false;
        if (standard && !next)
            mode = 0;
        else if (next && !standard && allKeyed)
            mode = kVFCURVE_CONSTANT_NEXT;
        else
            second = true;
        double w[4] = {0, 0, 0, 0};
        if (second)
            CombinedValues(source, t + s, w, &hint);

        const int n = ownCurve ? 1 : childCount;
        // The limit of four matches the size of the value arrays; further children get no keys.
        for (int i = 0; i < n && i < 4; ++i) {
            VFCurveNode* holder =
                ownCurve ? destination : (i < destination->GetCount() ? destination->Get(i) : nullptr);
            VFCurve* curve = holder != nullptr ? holder->FCurveGet() : nullptr;
            if (curve == nullptr)
                continue;
            AddConstantKey(curve, t, v[i], mode);
            if (second)
                AddConstantKey(curve, t + s, w[i], 0);
        }
        // The search resumes one step after t, beyond the spot where a second key may just have
        // been written. A result equal to the search time, or not later than t, ends the walk,
        // which keeps the loop from repeating a time.
        const VTime after = t + s;
        const VTime nextTime = source->GetNextKeyTime(after, nullptr, true);
        if (nextTime == after || nextTime <= t)
            break;
        t = nextTime;
    }
}

// Both trees must have equal child counts at each level visited, or that branch is skipped. A node
// with a curve is treated as a leaf, and its children are not visited.
void VFCURVE_BreakTangents(VFCurveNode* node, VFCurveNode* reference, VTime step, double threshold)
{
    if (node == nullptr || reference == nullptr || step.Get() <= 0 || node->GetCount() != reference->GetCount())
        return;
    if (VFCurve* curve = node->FCurveGet()) {
        if (VFCurve* referenceCurve = reference->FCurveGet()) {
            for (int j = 0; j < curve->KeyGetCount(); ++j)
                VFCURVE_BreakTangentAt(j, curve, referenceCurve, step, threshold);
        }
        return;
    }
    for (int i = 0; i < node->GetCount(); ++i)
        VFCURVE_BreakTangents(node->Get(i), reference->Get(i), step, threshold);
}

// Compares the key's stored slopes with secants to the reference one step away on either side.
// With a key value of 10, a reference of 9 half a second earlier and a step of 0.5 s, the left
// slope is (10 - 9) / 0.5 = 2 per second; a stored slope of 0 and a threshold of 1 then cause a
// break.
void VFCURVE_BreakTangentAt(int index, VFCurve* curve, VFCurve* reference, VTime step, double threshold)
{
    if (curve == nullptr || reference == nullptr || step.Get() <= 0 || index < 0 || index >= curve->KeyGetCount())
        return;
    const VTime t = curve->KeyGetTime(index);
    const float v = curve->KeyGetValue(index);
    const double d = step.GetSecondDouble();
    double left = 0.0;
    bool breakLeft = false;
    if (index > 0) {
        left = (double(v) - double(reference->Evaluate(t - step))) / d;
        breakLeft = std::fabs(left - double(curve->KeyGetLeftDerivative(index))) > threshold;
    }
    double right = 0.0;
    // The last key has no right side to measure, so only the left can cause a break. Likewise, the
    // first key has no left side. The slope for the unmeasured side stays 0.
    if (index == curve->KeyGetCount() - 1) {
        if (!breakLeft)
            return;
    } else {
        right = (double(reference->Evaluate(t + step)) - double(v)) / d;
        const bool breakRight = std::fabs(right - double(curve->KeyGetRightDerivative(index))) > threshold;
        if (!breakLeft && !breakRight)
            return;
    }
    // A break on one side rewrites both slopes, including one that was within the threshold.
    curve->KeySetTangeantMode(index, kVFCURVE_TANGEANT_BREAK);
    curve->KeySetLeftDerivative(index, static_cast<float>(left));
    curve->KeySetRightDerivative(index, static_cast<float>(right));
}

void VFCURVE_IncreaseFidelity(VFCurveNode* node, VFCurveNode* reference, double tolerance, int divisions,
                              bool breakTangents, VTime step, double threshold, bool keySiblings,
                              VArrayTemplate<VFCurve*>* siblings, VArrayTemplate<VFCurve*>* siblingReferences)
{
    if (node == nullptr || reference == nullptr || node->GetCount() != reference->GetCount())
        return;
    if (VFCurve* curve = node->FCurveGet()) {
        VFCurve* referenceCurve = reference->FCurveGet();
        if (referenceCurve == nullptr)
            return;
        // The key count is read again on each pass because the call inserts keys into this curve.
        // Intervals created by those keys are therefore visited too.
        for (int j = 0; j + 1 < curve->KeyGetCount(); ++j) {
            VFCURVE_IncreaseFidelityRecursive(curve->KeyGetTime(j), curve->KeyGetTime(j + 1), curve, referenceCurve,
                                              tolerance, divisions, breakTangents, step, threshold, keySiblings,
                                              siblings, siblingReferences);
        }
        return;
    }
    for (int i = 0; i < node->GetCount(); ++i) {
        // Each child gets its own lists of the other children's curves, paired by index with their
        // references, so that a key added to one channel can be added to the rest at the same
        // time. Pairs lacking a curve on either side are left out of both lists to keep the
        // indices aligned.
        VArrayTemplate<VFCurve*> others;
        VArrayTemplate<VFCurve*> otherReferences;
        if (keySiblings) {
            for (int m = 0; m < node->GetCount(); ++m) {
                if (m == i)
                    continue;
                VFCurve* c = node->Get(m)->FCurveGet();
                VFCurve* r = reference->Get(m)->FCurveGet();
                if (c != nullptr && r != nullptr) {
                    others.Add(c);
                    otherReferences.Add(r);
                }
            }
        }
        VFCURVE_IncreaseFidelity(node->Get(i), reference->Get(i), tolerance, divisions, breakTangents, step, threshold,
                                 keySiblings, keySiblings ? &others : nullptr,
                                 keySiblings ? &otherReferences : nullptr);
    }
}

// Tests the inner division points of the interval and descends around those that miss the
// tolerance. For 0 to 900 ticks with 3 divisions, span is 300 and the tests fall at 300 and 600.
// The return value is 0 on every path and carries no result.
int VFCURVE_IncreaseFidelityRecursive(VTime start, VTime stop, VFCurve* curve, VFCurve* reference, double tolerance,
                                      int divisions, bool breakTangents, VTime step, double threshold, bool keySiblings,
                                      VArrayTemplate<VFCurve*>* siblings, VArrayTemplate<VFCurve*>* siblingReferences)
{
    if (!(start < stop) || curve == nullptr || reference == nullptr || divisions <= 1)
        return 0;
    // The subtraction is unsigned so that times far apart cannot overflow a signed difference.
    const VTime span =
        VTime(static_cast<int64_t>((uint64_t(stop.Get()) - uint64_t(start.Get())) / uint64_t(divisions)));
    // This ends the recursion: with at least two divisions the span shrinks at every level until
    // it is no longer than the merge step.
    if (!(span > MergeStep()))
        return 0;
    int curveHint = 0;
    int referenceHint = 0;
    for (int i = 0; i <= divisions - 2; ++i) {
        if (curve->KeyGetCount() >= kVFCURVE_MAX_FIDELITY_KEYS)
            return 0;
        const VTime u = start + VTime(span.Get() * i);
        const VTime x = start + VTime(span.Get() * (i + 1));
        const float c = curve->Evaluate(x, &curveHint);
        const float r = reference->Evaluate(x, &referenceHint);
        // Written as a negated test so that a NaN difference counts as within tolerance and adds
        // no key.
        if (!(std::fabs(double(c) - double(r)) > tolerance))
            continue;
        VFCURVE_IncreaseFidelityAddKey(x, r, curve, reference, breakTangents, step, threshold);
        if (keySiblings && siblings != nullptr && siblingReferences != nullptr) {
            // Each sibling takes the value of its own reference at x, whether or not it had
            // strayed there itself.
            for (int k = 0; k < siblings->GetCount() && k < siblingReferences->GetCount(); ++k) {
                VFCurve* sibling = (*siblings)[k];
                VFCurve* siblingReference = (*siblingReferences)[k];
                if (sibling != nullptr && siblingReference != nullptr)
                    VFCURVE_IncreaseFidelityAddKey(x, siblingReference->Evaluate(x), sibling, siblingReference,
                                                   breakTangents, step, threshold);
            }
        }
        VFCURVE_IncreaseFidelityRecursive(u, x, curve, reference, tolerance, divisions, breakTangents, step, threshold,
                                          keySiblings, siblings, siblingReferences);
        // The loop covers only the pieces ending at a tested point. The piece after the last
        // point, 600 to 900 in the example above, is handled here, and only if that last point
        // needed a key.
        if (i == divisions - 2)
            VFCURVE_IncreaseFidelityRecursive(x, x + span, curve, reference, tolerance, divisions, breakTangents, step,
                                              threshold, keySiblings, siblings, siblingReferences);
    }
    return 0;
}

void VFCURVE_IncreaseFidelityAddKey(VTime time, double value, VFCurve* curve, VFCurve* reference, bool breakTangents,
                                    VTime step, double threshold)
{
    if (curve == nullptr)
        return;
    const int e = curve->KeyInsert(time);
    if (e < 0 || e >= curve->KeyGetCount())
        return;
    // The value must be set before the tangents are broken, since the secant slopes are computed
    // from the key's stored value.
    curve->KeySetValue(e, static_cast<float>(value));
    if (breakTangents)
        VFCURVE_BreakTangentAt(e, curve, reference, step, threshold);
}
