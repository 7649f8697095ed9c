// Keying the candidate of a function curve: a key is added (or the key at
// the candidate time changed) and the tangents around it repaired so that the
// curve keeps its shape.
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveTangentConversions.h"

#include <cmath>

namespace {
// Turns the candidate time and value into a key, then rewrites the tangents of that key and its
// neighbours. Order matters: neighbour slopes are read while the curve is untouched, the key is
// inserted or changed, and the saved slopes go back to whatever index their key has by then.
// Insert continuity also splits weighted segments and recomputes auto and TCB parameters from the
// saved slopes. KeyInsert takes the same path with a candidate evaluated from the curve and a
// neighbouring key as model. Once KeyModifyBegin has run, an early return must call KeyModifyEnd.
bool IsCubicMode(const VFCurveKey& key, unsigned int mode)
{
    return key.GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC && key.GetTangeantMode() == mode;
}

// Root of CubicWarp(r, u, w1, w2) by the secant method, in double precision.
double SolveWarp(double u, double w1, double w2)
{
    // The control values are 0, w1, 1 - w2 and 1, and s weighs the first of them, so warp(0) is 1
    // - u and warp(1) is -u. For u between 0 and 1 the two starting points lie on opposite sides
    // of the root.
    auto warp = [&](double s) {
        const double t = 1.0 - s;
        const double a = w1 * t;
        const double b = w1 + (1.0 - w2 - w1) * t;
        const double c = (1.0 - w2) + w2 * t;
        const double ab = a + (b - a) * t;
        const double bc = b + (c - b) * t;
        return ab + (bc - ab) * t - u;
    };
    double previous = 0.0;
    double current = 1.0;
    double fPrevious = warp(previous);
    double fCurrent = warp(current);
    // The search continues from the end with the smaller residual. With w1 = w2 = 0.5 and u = 0.5
    // the residuals are equal in size, nothing is swapped, dx comes out as -0.5 and the next
    // point, 0.5, is the root.
    if (std::fabs(fPrevious) < std::fabs(fCurrent)) {
        std::swap(previous, current);
        std::swap(fPrevious, fCurrent);
    }
    for (int step = 0; step < 15 && fCurrent != 0.0; ++step) {
        if (fCurrent == fPrevious)
            break;
        const double dx = (previous - current) * fCurrent / (fCurrent - fPrevious);
        previous = current;
        fPrevious = fCurrent;
        current += dx;
        fCurrent = warp(current);
        if (std::fabs(dx) < 1e-6)
            break;
    }
    // If 15 steps do not converge, the latest estimate is returned all the same.
    return current;
}
} // namespace

bool VFCurve::CandidateKey(int* last, int interpolation, int tangentMode, int continuity, bool overwriteExisting,
                           VTime time, double keyIndexTolerance)
{
    // The open stop time means "keep the candidate time already set". The time is stored before
    // the checks below, so a call that returns false may still have moved it.
    if (time.Get() != kVFCURVE_OPEN_STOP)
        mCandidateTime = time;
    if (!IsCandidate())
        return false;
    if (continuity != kVFCURVE_CONTINUITY && continuity != kVFCURVE_CONTINUITY_FLAT &&
        continuity != kVFCURVE_CONTINUITY_BREAK && continuity != kVFCURVE_CONTINUITY_INSERT)
        return false;

    const unsigned int requestedInterpolation = static_cast<unsigned int>(interpolation) & kVFCURVE_INTERPOLATION_ALL;
    const unsigned int requestedMode = static_cast<unsigned int>(tangentMode) & kVFCURVE_TANGEANT_ALL;
    const bool cubic = requestedInterpolation == kVFCURVE_INTERPOLATION_CUBIC;
    const bool tcb = cubic && (requestedMode & kVFCURVE_TANGEANT_MODE) == kVFCURVE_TANGEANT_TCB;
    const bool flatOrBreak = continuity == kVFCURVE_CONTINUITY_FLAT || continuity == kVFCURVE_CONTINUITY_BREAK;
    // TCB keys express flat and break through their own parameters: tension 1 for flat, continuity
    // -1 for break, 0 otherwise.
    const float tension = continuity == kVFCURVE_CONTINUITY_FLAT ? 1.0f : 0.0f;
    const float tcbContinuity = continuity == kVFCURVE_CONTINUITY_BREAK ? -1.0f : 0.0f;

    KeyModifyBegin();
    // The index arithmetic below relies on keys in time order, so pending ones are sorted in
    // first.
    SortPendingKeys();
    const VTime candidateTime = mCandidateTime;
    const float candidateValue = mCandidateValue;

    // Used for newly inserted keys; a key already on the curve goes through KeySet or KeySetTCB
    // instead.
    auto buildKey = [&](VFCurveKey& key) {
        if (tcb) {
            key.SetTCB(candidateTime, candidateValue, tension, tcbContinuity, 0.0f);
            return;
        }
        unsigned int mode = requestedMode;
        float data0 = 0.0f;
        if (cubic && (requestedMode & kVFCURVE_TANGEANT_MODE) == kVFCURVE_TANGEANT_AUTO && flatOrBreak) {
            mode |= kVFCURVE_GENERIC_BREAK;
            data0 = 100.0f;
        }
        key.Set(candidateTime, candidateValue, requestedInterpolation, mode, data0, 0.0f, kVFCURVE_WEIGHTED_NONE,
                kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
    };

    // Without other keys there are no tangents to repair, so the key keeps what buildKey gave it.
    if (mKeyCount == 0) {
        VFCurveKey key{};
        buildKey(key);
        InsertKey(candidateTime, key, last);
        KeyModifyEnd();
        return true;
    }

    // Where the candidate falls.
    const double x = KeyFind(candidateTime);
    // The tolerance widens each key's catchment, measured in fractions of a segment. With 0.05, x
    // = 2.98 gives lo = 3 and hi = 3, which is key 3; x = 2.5 gives 2 and 3, a new key between
    // them. Before the first key x is -0.5, so lo is -1 and hi is 0.
    const int lo = static_cast<int>(std::floor(x + keyIndexTolerance));
    const int hi = static_cast<int>(std::ceil(x - keyIndexTolerance));
    bool isNew = true;
    int existing = -1;
    int before = lo;
    int after = hi;
    if (lo >= hi) {
        // Insert continuity must add a key, so landing on an existing one is refused. From here
        // on, insert continuity implies isNew.
        if (continuity == kVFCURVE_CONTINUITY_INSERT) {
            KeyModifyEnd();
            return false;
        }
        isNew = false;
        // lo exceeds hi when the tolerance reaches both neighbours, and the nearer key wins. The
        // clamps matter at the ends: x = -0.5 with tolerance 0.5 gives lo = 0 and hi = -1, rounds
        // to -1 and becomes key 0.
        existing = lo == hi ? lo : static_cast<int>(std::lround(x));
        if (existing < 0)
            existing = 0;
        if (existing > mKeyCount - 1)
            existing = mKeyCount - 1;
        before = existing - 1;
        after = existing + 1;
    }
    bool hasBefore = before >= 0;
    bool hasAfter = after < mKeyCount;

    // The neighbours' tangents before anything changes.
    VFCurveTangeantInfo beforeLeft;
    VFCurveTangeantInfo beforeRight;
    VFCurveTangeantInfo afterLeft;
    VFCurveTangeantInfo afterRight;
    if (hasBefore)
        beforeLeft = KeyGetLeftDerivativeInfo(before);
    // Beyond an end of the curve there is no segment to take a slope from, so the end key's inner
    // slope stands in for its missing outer one. Both beforeRight and afterLeft are filled this
    // way.
    if (hasBefore && hasAfter)
        beforeRight = KeyGetRightDerivativeInfo(before);
    else if (hasBefore)
        beforeRight = KeyGetLeftDerivativeInfo(before);
    else if (hasAfter)
        beforeRight = KeyGetRightDerivativeInfo(after);
    if (hasAfter && hasBefore)
        afterLeft = KeyGetLeftDerivativeInfo(after);
    else if (hasAfter)
        afterLeft = KeyGetRightDerivativeInfo(after);
    else if (hasBefore)
        afterLeft = KeyGetLeftDerivativeInfo(before);
    if (hasAfter)
        afterRight = KeyGetRightDerivativeInfo(after);

    VFCurveTangeantInfo keyLeft;
    VFCurveTangeantInfo keyRight;
    bool writeDescriptions = true;
    if (isNew) {
        // The slope has to be sampled before InsertKey splits the segment. Outside the key range
        // it is 0, so a key added there starts with flat slopes.
        const float slope = EvaluateLeftDerivative(candidateTime);
        VFCurveKey key{};
        buildKey(key);
        existing = InsertKey(candidateTime, key, last);
        if (existing < 0) {
            KeyModifyEnd();
            return false;
        }
        // Insertion shifts the indices: between keys 2 and 3 the new key becomes 3 and the old key
        // 3 becomes 4. The saved tangents still belong to the same keys, now reached through the
        // new indices.
        before = existing - 1;
        after = existing + 1;
        hasBefore = before >= 0;
        hasAfter = after < mKeyCount;
        keyLeft.mDerivative = slope;
        keyRight.mDerivative = slope;
    } else {
        // Read before KeySet or KeySetTCB replaces the tangent data, so that the old slopes can be
        // written back below.
        keyLeft = KeyGetLeftDerivativeInfo(existing);
        keyRight = KeyGetRightDerivativeInfo(existing);
        // Without overwriting, interpolation stays as it was and just value and time move. Flat
        // and break requests still change slopes, and for a cubic request the tangent mode,
        // further down.
        if (!overwriteExisting) {
            KeySetValue(existing, candidateValue);
            KeySetTime(existing, candidateTime);
        } else if (tcb) {
            if (continuity == kVFCURVE_CONTINUITY || flatOrBreak)
                KeySetTCB(existing, candidateTime, candidateValue, tension, tcbContinuity, 0.0f);
            else
                writeDescriptions = false;
        } else {
            KeySet(existing, candidateTime, candidateValue, requestedInterpolation, requestedMode, 0.0f, 0.0f,
                   kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
        }
    }

    // Flat and broken keys: both slopes 0.
    if (flatOrBreak && writeDescriptions) {
        if (cubic) {
            const unsigned int mode = requestedMode & kVFCURVE_TANGEANT_MODE;
            // Auto keys get the break flag along with the requested mode, while the user branch
            // below tests a single bit and then writes the plain user mode.
            if (mode == kVFCURVE_TANGEANT_AUTO || mode == kVFCURVE_TANGEANT_AUTO_BREAK) {
                KeySetTangeantMode(existing, requestedMode | kVFCURVE_GENERIC_BREAK);
            } else if ((mode & kVFCURVE_TANGEANT_USER) != 0) {
                KeySetTangeantMode(existing, kVFCURVE_TANGEANT_USER);
            } else if (mode == kVFCURVE_TANGEANT_TCB) {
                KeySetTangeantMode(existing, kVFCURVE_TANGEANT_TCB);
                KeySetDataFloat(existing, eVFCURVE_TCB_BIAS, 0.0f);
                KeySetDataFloat(existing, eVFCURVE_TCB_TENSION, tension);
                KeySetDataFloat(existing, eVFCURVE_TCB_CONTINUITY, tcbContinuity);
            }
        }
        keyLeft.mDerivative = keyRight.mDerivative = 0.0f;
        keyLeft.mAuto = keyRight.mAuto = 100.0f;
    }

    // A flat or broken key is written by its slopes: through its auto
    // parameters (100, the slopes of its segments) it would not be flat.
    KeySetLeftDerivativeInfo(existing, keyLeft, flatOrBreak);
    KeySetRightDerivativeInfo(existing, keyRight, flatOrBreak);

    // The left tangent of a key is stored on the key before it, which is now the new key. It is
    // put back here for the key that follows.
    if (isNew && hasAfter)
        KeySetLeftDerivativeInfo(after, afterLeft, false);

    if (isNew && mKeyCount > 1) {
        if (hasBefore && !hasAfter) {
            const unsigned int flags = KeyGetFlags(before);
            // The old last key has just gained a segment on its right. Its former left slope is
            // carried over to that side, and forced when the key is user driven or has a nonzero
            // left auto parameter.
            const bool force = (flags & kVFCURVE_TANGEANT_USER) != 0 ||
                               ((flags & kVFCURVE_TANGEANT_AUTO) != 0 && KeyGetLeftAuto(before, false) != 0.0f);
            KeySetRightDerivativeInfo(before, beforeRight, force);
            if (IsCubicMode(KeyGet(before), kVFCURVE_TANGEANT_AUTO_BREAK))
                KeySetRightAuto(before, 100.0f);
            // An unbroken key shares one slope between its sides, so the left side is written
            // again with the same values, which came from that side.
            if (force && (flags & kVFCURVE_GENERIC_BREAK) == 0)
                KeySetLeftDerivativeInfo(before, beforeRight, force);
        } else if (hasAfter && !hasBefore) {
            const unsigned int flags = KeyGetFlags(after);
            // Mirror of the case above: the old first key gains a segment on its left and takes
            // over its former right slope.
            const bool force = (flags & kVFCURVE_TANGEANT_USER) != 0 ||
                               ((flags & kVFCURVE_TANGEANT_AUTO) != 0 && KeyGetRightAuto(after, false) != 0.0f);
            KeySetLeftDerivativeInfo(after, afterLeft, force);
            if (IsCubicMode(KeyGet(after), kVFCURVE_TANGEANT_AUTO_BREAK))
                KeySetLeftAuto(after, 100.0f);
            if (force && (flags & kVFCURVE_GENERIC_BREAK) == 0)
                KeySetRightDerivativeInfo(after, afterLeft, force);
        }
    }

    if (continuity == kVFCURVE_CONTINUITY_INSERT) {
        bool force = false;
        // A weighted segment bends time as well as value, so cutting it in two needs new weights
        // for both halves. Neither neighbour may be missing, since the split happens inside the
        // old segment.
        if (cubic && !tcb && hasBefore && hasAfter) {
            const VFCurveKey beforeKey = KeyGet(before);
            if (beforeKey.GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC &&
                beforeKey.GetTangeantMode() != kVFCURVE_TANGEANT_TCB &&
                (beforeKey.GetTangeantWeightMode() != 0 || KeyGetTangeantWeightMode(existing) != 0)) {
                // The key before stores the weights of the first half and the new key those of the
                // second, hence both are switched to weighted.
                KeySetTangeantWeightMode(before, kVFCURVE_WEIGHTED_ALL);
                KeySetTangeantWeightMode(existing, kVFCURVE_WEIGHTED_ALL);
                // lo is still the index of the key before, so u is the fraction of the old segment
                // at which it is cut. A nonnegative tolerance and lo < hi keep it strictly between
                // 0 and 1, which the divisions below need.
                const double u = x - lo;
                const double w1 = beforeRight.mWeight;
                const double w2 = afterLeft.mWeight;
                // SolveWarp returns the weight of the first control value; one minus that is the
                // usual curve parameter.
                const double s = 1.0 - SolveWarp(u, w1, w2);
                const double q1 = s * w1;
                const double q2 = w1 + s * (1.0 - w2 - w1);
                const double q3 = 1.0 - (1.0 - s) * w2;
                const double q12 = q1 + s * (q2 - q1);
                const double q23 = q2 + s * (q3 - q2);
                const double q123 = q12 + s * (q23 - q12);
                // Each tangent's share of time is divided by the length of its own half. For w1 =
                // w2 = 0.5 and u = 0.5 the q values are 0.25, 0.5, 0.75, then 0.375, 0.625 and
                // 0.5, so the outer weights stay 0.5 and the two at the new key become 0.25.
                beforeRight.mWeight = float(q1 / u);
                keyLeft.mWeight = float((q123 - q12) / u);
                keyRight.mWeight = float((q23 - q123) / (1.0 - u));
                afterLeft.mWeight = float((1.0 - q3) / (1.0 - u));
                beforeRight.mWeighted = keyLeft.mWeighted = keyRight.mWeighted = afterLeft.mWeighted = true;
                force = true;
            }
        }

        if (cubic && !tcb && (requestedMode & kVFCURVE_TANGEANT_AUTO) != 0) {
            double leftAuto, rightAuto;
            // The slopes go in as local copies, so the saved records keep their derivatives for
            // refreshTCB.
            double leftSlope = keyLeft.mDerivative;
            double rightSlope = keyRight.mDerivative;
            VFCURVE_ComputeAutoFromBezierForKey(leftAuto, rightAuto, leftSlope, rightSlope, this, existing);
            keyLeft.mAuto = float(leftAuto);
            keyRight.mAuto = float(rightAuto);
            KeySetLeftDerivativeInfo(existing, keyLeft, false);
            KeySetRightDerivativeInfo(existing, keyRight, false);
        } else if (force) {
            // The new key's own weights come from the split as well.
            KeySetLeftDerivativeInfo(existing, keyLeft, false);
            KeySetRightDerivativeInfo(existing, keyRight, false);
        }

        if (hasBefore) {
            const VFCurveKey beforeKey = KeyGet(before);
            // An auto parameter is relative to the slopes of the adjoining segments, and one of
            // those has just been cut. It is recomputed from the saved slopes to keep the tangents
            // where they were.
            if (beforeKey.GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC &&
                (beforeKey.GetFlags() & kVFCURVE_TANGEANT_AUTO) != 0) {
                double leftAuto, rightAuto;
                double leftSlope = beforeLeft.mDerivative;
                double rightSlope = beforeRight.mDerivative;
                VFCURVE_ComputeAutoFromBezierForKey(leftAuto, rightAuto, leftSlope, rightSlope, this, before);
                beforeLeft.mAuto = float(leftAuto);
                beforeRight.mAuto = float(rightAuto);
                KeySetLeftDerivativeInfo(before, beforeLeft, false);
                KeySetRightDerivativeInfo(before, beforeRight, false);
            } else if (force) {
                KeySetRightDerivativeInfo(before, beforeRight, false);
            }
        }
        if (hasAfter) {
            const VFCurveKey afterKey = KeyGet(after);
            if (afterKey.GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC &&
                (afterKey.GetFlags() & kVFCURVE_TANGEANT_AUTO) != 0) {
                double leftAuto, rightAuto;
                double leftSlope = afterLeft.mDerivative;
                double rightSlope = afterRight.mDerivative;
                VFCURVE_ComputeAutoFromBezierForKey(leftAuto, rightAuto, leftSlope, rightSlope, this, after);
                afterLeft.mAuto = float(leftAuto);
                afterRight.mAuto = float(rightAuto);
                KeySetLeftDerivativeInfo(after, afterLeft, false);
                KeySetRightDerivativeInfo(after, afterRight, false);
            } else if (force) {
                KeySetLeftDerivativeInfo(after, afterLeft, false);
            }
        }

        // TCB keys cannot hold a slope directly, so their three parameters are fitted to the saved
        // slopes. The existing tension seeds the fit, while continuity and bias start from 0.
        // Other keys are left alone.
        auto refreshTCB = [&](int index, const VFCurveTangeantInfo& left, const VFCurveTangeantInfo& right) {
            if (index < 0 || index >= mKeyCount || !IsCubicMode(KeyGet(index), kVFCURVE_TANGEANT_TCB))
                return;
            double t = KeyGetDataFloat(index, eVFCURVE_TCB_TENSION);
            double c = 0.0;
            double b = 0.0;
            VFCURVE_ComputeTCBFromBezierForKey(t, c, b, left.mDerivative, right.mDerivative, this, index);
            KeySetDataFloat(index, eVFCURVE_TCB_TENSION, float(t));
            KeySetDataFloat(index, eVFCURVE_TCB_CONTINUITY, float(c));
            KeySetDataFloat(index, eVFCURVE_TCB_BIAS, float(b));
        };
        if (hasBefore)
            refreshTCB(before, beforeLeft, beforeRight);
        if (hasAfter)
            refreshTCB(after, afterLeft, afterRight);
        refreshTCB(existing, keyLeft, keyRight);
    }

    KeyModifyEnd();
    return true;
}

int VFCurve::KeyInsert(VTime time, int* last)
{
    if (mKeyCount == 0) {
        KeyAdd(time, last);
        return 0;
    }
    // A key at the time gives its own index. Otherwise rounding up gives the slot the new key will
    // take: 2.4 becomes 3, -0.5 becomes 0, and a time past the end becomes mKeyCount.
    const int i = static_cast<int>(std::ceil(KeyFind(time, last)));
    if (i >= 0 && i < mKeyCount && KeyGetTime(i) == time)
        return i;
    // The key before the slot governs the segment being cut, so its interpolation and mode are
    // copied; ahead of the first key, that first key is the model.
    const VFCurveKey model = KeyGet(i < 1 ? 0 : i - 1);
    const unsigned int interpolation = model.GetInterpolation();
    const unsigned int mode = model.GetTangeantMode(true);
    // A candidate already set at this time keeps its value, which need not lie on the curve.
    if (mCandidateTime != time)
        CandidateSet(time, Evaluate(time, last));
    // The open stop time leaves the candidate time as it is, and zero tolerance prevents a nearby
    // key from being changed instead.
    CandidateKey(last, static_cast<int>(interpolation), static_cast<int>(mode), kVFCURVE_CONTINUITY, true,
                 VTime(kVFCURVE_OPEN_STOP), 0.0);
    return i;
}
