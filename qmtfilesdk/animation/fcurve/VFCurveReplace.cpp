// Replacing the keys of a time span of a curve with those of the same span of
// another curve, for plain, Euler rotation and quaternion component channels.
#include "animation/fcurve/VFCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// An offset no larger than this counts as zero, and the mirror flag that goes with it then has no
// effect either.
constexpr float kValueTolerance = 1e-7f;

// One tick before and after, without wrapping past the open bounds.
VTime TickBefore(VTime t)
{
    return t.Get() == INT64_MIN ? t : VTime(t.Get() - 1);
}

VTime TickAfter(VTime t)
{
    return t.Get() == INT64_MAX ? t : VTime(t.Get() + 1);
}

// Mirroring turns a value v into c - v, so a slope stored as such, as in these two modes, must
// change sign too. An auto key stores a parameter relative to the neighbouring slopes, which flip
// along with the values.
bool IsUserTangent(const VFCurveKey& key)
{
    const unsigned int mode = key.GetTangeantMode();
    return mode == kVFCURVE_TANGEANT_USER || mode == kVFCURVE_TANGEANT_BREAK;
}
} // namespace

void VFCurve::Replace(VFCurve* source, VTime start, VTime stop, bool useGivenSpan, bool fillWithDefault,
                      VTime timeOffset)
{
    ReplaceSpan(source, start, stop, useGivenSpan, fillWithDefault, timeOffset, ReplaceParameters());
}

// startValue works on the pasted keys and stopValue on the destination keys after the span: it is
// added to the value or, with mirroring, the value is subtracted from it. With mirrorStart and
// startValue 180, a pasted key of 30 becomes 150.
void VFCurve::ReplaceForEulerXYZ(VFCurve* source, VTime start, VTime stop, float startValue, float stopValue,
                                 bool mirrorStart, bool mirrorStop, bool useGivenSpan, bool fillWithDefault,
                                 VTime timeOffset)
{
    ReplaceParameters parameters;
    parameters.mKind = eReplaceEuler;
    parameters.mStartValue = startValue;
    parameters.mStopValue = stopValue;
    parameters.mMirrorStart = mirrorStart;
    parameters.mMirrorStop = mirrorStop;
    ReplaceSpan(source, start, stop, useGivenSpan, fillWithDefault, timeOffset, parameters);
}

void VFCurve::ReplaceForQuaternion(VFCurve* source, VTime start, VTime stop, float startScale, float stopScale,
                                   bool useGivenSpan, bool fillWithDefault, VTime timeOffset)
{
    ReplaceParameters parameters;
    parameters.mKind = eReplaceQuaternion;
    parameters.mStartScale = startScale;
    parameters.mStopScale = stopScale;
    ReplaceSpan(source, start, stop, useGivenSpan, fillWithDefault, timeOffset, parameters);
}

void VFCurve::ReplaceSpan(VFCurve* source, VTime start, VTime stop, bool useGivenSpan, bool fillWithDefault,
                          VTime timeOffset, const ReplaceParameters& parameters)
{
    // A curve can't replace from itself: the Delete below would take its keys away before they
    // were copied.
    if (source == nullptr || source == this)
        return;
    SortPendingKeys();
    source->SortPendingKeys();
    // Closed by the KeyModifyEnd on the last line; a return added in between would leave the pair
    // open.
    KeyModifyBegin();

    const bool startBounded = start.Get() != kVFCURVE_OPEN_START;
    const bool stopBounded = stop.Get() != kVFCURVE_OPEN_STOP;
    const int sourceCount = source->KeyGetCount();

    VTime spanStart = start;
    VTime spanStop = stop;
    VTime destinationStart = start;
    VTime destinationStop = stop;
    // An open side shrinks to the source's first or last key, so destination keys well beyond it
    // stay. Without source keys the bounds stay as given and timeOffset is not applied.
    if (sourceCount > 0) {
        if (!startBounded)
            spanStart = source->KeyGetTime(0);
        if (!stopBounded)
            spanStop = source->KeyGetTime(sourceCount - 1);
        destinationStart = spanStart + timeOffset;
        destinationStop = spanStop + timeOffset;
    }

    int first = -1;
    int last = -1;
    if (sourceCount > 0) {
        if (parameters.mKind == eReplaceQuaternion) {
            // Quaternion spans reach a tick earlier at the start and take the first key at or
            // after the stop, with the last key as fallback. If no key is late enough for the
            // start, first equals sourceCount and nothing is copied.
            const VTime from = TickBefore(spanStart);
            first = sourceCount;
            for (int i = 0; i < sourceCount; ++i)
                if (source->KeyGetTime(i) >= from) {
                    first = i;
                    break;
                }
            last = sourceCount - 1;
            for (int i = 0; i < sourceCount; ++i)
                if (source->KeyGetTime(i) >= spanStop) {
                    last = i;
                    break;
                }
        } else {
            // A position between keys 1 and 2, say 1.4, rounds up to key 2 for the start and down
            // to key 1 for the stop. If both bounds fall in that gap, the copy loop ends at once.
            first = static_cast<int>(std::ceil(source->KeyFind(spanStart)));
            last = static_cast<int>(std::floor(source->KeyFind(spanStop)));
        }
        // Narrowing moves the copied span to key times. destinationStart and destinationStop were
        // set earlier, so the deletion still covers the full span.
        if (!useGivenSpan) {
            if (first < sourceCount)
                spanStart = source->KeyGetTime(std::max(first, 0));
            const int stopIndex = std::min(last, sourceCount - 1);
            if (stopIndex != -1)
                spanStop = source->KeyGetTime(std::max(stopIndex, 0));
        }
    }

    // Counted before the deletion: the first destination key at or after the start, which is where
    // the pasted keys are looked for later.
    int startIndex = static_cast<int>(std::ceil(KeyFind(destinationStart)));
    if (startIndex < 0)
        startIndex = 0;
    // Both slopes must be read before Delete removes the keys that shape them; they are put back
    // at the seams.
    const float leftSlope = EvaluateLeftDerivative(destinationStart);
    const float rightSlope = EvaluateRightDerivative(destinationStop);

    Delete(TickBefore(destinationStart), TickAfter(destinationStop));

    // A source without keys and without fillWithDefault leaves just the deletion done.
    if (sourceCount > 0) {
        ResetCandidateTime();
        int running = 0;
        int firstCopied = -1;
        int j =
            parameters.mKind == eReplaceQuaternion ? first : static_cast<int>(std::ceil(source->KeyFind(spanStart)));
        if (j < 0)
            j = 0;
        const bool eulerStart =
            parameters.mKind == eReplaceEuler && std::fabs(parameters.mStartValue) > kValueTolerance;
        // The keys of the span, as they are pasted, go into the curve in
        // one merge: a key at the time of one already there replaces it.
        std::vector<VFCurveKey> pasted;
        for (; j < sourceCount && source->KeyGetTime(j) <= spanStop; ++j) {
            VFCurveKey key = source->KeyGet(j);
            key.SetTime(source->KeyGetTime(j) + timeOffset);
            if (eulerStart) {
                if (parameters.mMirrorStart) {
                    key.SetValue(parameters.mStartValue - key.GetValue());
                    if (IsUserTangent(key)) {
                        key.SetDataFloat(eVFCURVE_RIGHT_SLOPE, -key.GetDataFloat(eVFCURVE_RIGHT_SLOPE));
                        key.SetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE, -key.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE));
                    }
                } else {
                    key.SetValue(key.GetValue() + parameters.mStartValue);
                }
            } else if (parameters.mKind == eReplaceQuaternion) {
                // Doubles keep the subtraction from overflowing on very wide spans. A span of zero
                // length leaves h at 0, so startScale applies. With scales 1 and 0.5, a key a
                // quarter of the way in gets 0.75 * 1 + 0.25 * 0.5 = 0.875.
                const double length = double(spanStop.Get()) - double(spanStart.Get());
                float h = 0.0f;
                if (length != 0.0)
                    h = float(double(source->KeyGetTime(j).Get()) - double(spanStart.Get())) / float(length);
                key.SetValue(key.GetValue() * ((1.0f - h) * parameters.mStartScale + h * parameters.mStopScale));
            }
            pasted.push_back(key);
        }
        // firstCopied and running are used below as the indices of the first and last pasted keys.
        // The left slope of the first one is stored in the key before it, which the loop did not
        // mirror.
        MergeKeys(pasted, &firstCopied, &running);
        if (eulerStart && parameters.mMirrorStart && firstCopied > 0 && IsUserTangent(KeyGet(firstCopied - 1)))
            KeySetDataFloat(firstCopied - 1, eVFCURVE_NEXT_LEFT_SLOPE,
                            -KeyGetDataFloat(firstCopied - 1, eVFCURVE_NEXT_LEFT_SLOPE));

        // Seams: the pasted ends take the destination's former slopes.
        if (startBounded && mKeyCount > 0 && startIndex < mKeyCount) {
            const int k = startIndex;
            // A key later than the span means nothing was pasted here, and its slope is left
            // alone. A key ahead of the start, as the extra quaternion tick allows, moves the seam
            // one on.
            if (KeyGetTime(k) <= destinationStop) {
                const int seam = KeyGetTime(k) >= destinationStart ? k : k + 1;
                if (seam < mKeyCount) {
                    const bool anyMode = parameters.mKind == eReplaceQuaternion;
                    const unsigned int flags = KeyGetFlags(seam);
                    if (anyMode || (flags & (kVFCURVE_TANGEANT_USER | kVFCURVE_TANGEANT_AUTO)) != 0)
                        KeySetLeftDerivative(seam, leftSlope);
                }
            }
        }
        if (running >= mKeyCount)
            running = mKeyCount - 1;
        if (stopBounded && mKeyCount > 0) {
            const unsigned int flags = KeyGetFlags(running);
            if ((flags & (kVFCURVE_TANGEANT_USER | kVFCURVE_TANGEANT_AUTO)) != 0)
                KeySetRightDerivative(running, rightSlope);
        }

        // Shifts the rest of the curve to follow on from the pasted keys: with stopValue 360 a
        // later key of 10 becomes 370.
        if (parameters.mKind == eReplaceEuler && std::fabs(parameters.mStopValue) > kValueTolerance && mKeyCount > 0) {
            for (int k = running + 1; k < mKeyCount; ++k) {
                if (parameters.mMirrorStop) {
                    KeySetValue(k, parameters.mStopValue - KeyGetValue(k));
                    if (IsUserTangent(KeyGet(k))) {
                        KeySetDataFloat(k, eVFCURVE_RIGHT_SLOPE, -KeyGetDataFloat(k, eVFCURVE_RIGHT_SLOPE));
                        KeySetDataFloat(k, eVFCURVE_NEXT_LEFT_SLOPE, -KeyGetDataFloat(k, eVFCURVE_NEXT_LEFT_SLOPE));
                    }
                } else {
                    KeySetValue(k, KeyGetValue(k) + parameters.mStopValue);
                }
            }
            // The last pasted key holds the left slope of the first key after the span, whose
            // value the loop has just mirrored.
            if (parameters.mMirrorStop && IsUserTangent(KeyGet(running)))
                KeySetDataFloat(running, eVFCURVE_NEXT_LEFT_SLOPE, -KeyGetDataFloat(running, eVFCURVE_NEXT_LEFT_SLOPE));
        }
    } else if (fillWithDefault) {
        // Pin the values just outside the span, then a plateau at the source's default value.
        auto keyAt = [&](VTime t, float value) {
            CandidateSet(t, value);
            KeyModifyBegin();
            CandidateKey(nullptr, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER, kVFCURVE_CONTINUITY, true, t,
                         0.0);
            KeyModifyEnd();
        };
        // The outer keys go in before the plateau keys, since Evaluate would otherwise read a
        // curve already bent towards the plateau.
        const float plateau = source->GetValue();
        if (startBounded)
            keyAt(TickBefore(destinationStart), Evaluate(TickBefore(destinationStart)));
        if (stopBounded)
            keyAt(TickAfter(destinationStop), Evaluate(TickAfter(destinationStop)));
        if (startBounded)
            keyAt(destinationStart, plateau);
        if (stopBounded)
            keyAt(destinationStop, plateau);
        auto indexOf = [&](VTime t) {
            const double f = KeyFind(t);
            return f == std::floor(f) ? static_cast<int>(f) : -1;
        };
        // Both sides of each plateau key are made flat, so the curve between two of them stays at
        // the plateau value.
        if (startBounded) {
            const int k = indexOf(destinationStart);
            if (k > 0)
                KeySetDataFloat(k - 1, eVFCURVE_NEXT_LEFT_SLOPE, 0.0f);
            if (k >= 0)
                KeySetDataFloat(k, eVFCURVE_RIGHT_SLOPE, 0.0f);
        }
        if (stopBounded) {
            const int k = indexOf(destinationStop);
            if (k >= 0)
                KeySetDataFloat(k, eVFCURVE_RIGHT_SLOPE, 0.0f);
            if (k > 0)
                KeySetDataFloat(k - 1, eVFCURVE_NEXT_LEFT_SLOPE, 0.0f);
        }
        // With both sides open no plateau key was laid, so the curve's own value has to carry the
        // result.
        if (!startBounded && !stopBounded) {
            // The whole time line: the curve is left without keys at the source's value.
            mValue = plateau;
            CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
        }
    }
    KeyModifyEnd();
}
