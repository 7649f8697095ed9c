/*
 * Helpers that inspect, compare, convert, merge and resample curves. The sampling functions share
 * one scheme: CountSamples checks the window and fixes the number of keys, SampleTime places them,
 * and the values come from evaluating the source. The two-curve versions of Resample fill a
 * separate target, which Merge can then combine with the keys outside the window; the one-curve
 * version collects its samples aside and pastes them back itself. Errors from the two global
 * queries go to the shared smError, while the resampling functions return silently on bad input.
 */
#include "animation/filters/VFCurveUtils.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"

#include <cmath>
#include <memory>

namespace {
const char* const kUtilsMessages[] = {"No key", "Multiple interpolation or tangeants types", "Multiple key count",
                                      "Unsynched keys", "Left unchanged"};

// This is an absolute tolerance the size of the double rounding step at 1. Float values of
// ordinary size must therefore be equal to pass, since neighbouring floats near 1 already differ
// by about 1.2e-7.
constexpr double kCompareEpsilon = 2.220446049250313e-16;

bool Near(double a, double b)
{
    return std::fabs(a - b) <= kCompareEpsilon;
}

// start + i periods, with the wrapping arithmetic of times.
VTime SampleTime(VTime start, VTime period, int64_t i)
{
    // The product is formed unsigned because signed overflow would be undefined behaviour.
    return start + VTime(static_cast<int64_t>(uint64_t(period.Get()) * uint64_t(i)));
}

bool UtilsIsUserMode(unsigned int mode)
{
    return mode == kVFCURVE_TANGEANT_USER || mode == kVFCURVE_TANGEANT_BREAK;
}

void SetSampleKey(VFCurve& target, int index, VTime time, float value, unsigned int interpolation,
                  unsigned int tangentMode, float right = 0.0f, float nextLeft = 0.0f)
{
    target.KeySet(index, time, value, interpolation, tangentMode, right, nextLeft, kVFCURVE_WEIGHTED_NONE,
                  kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
}

// Union of one bit field of every key; reports a mix once.
bool GlobalBits(unsigned int& result, VFCurve& curve, bool tangents)
{
    VError& error = VFCurveUtils::GetError();
    result = 0;
    if (curve.KeyGetCount() == 0) {
        error.SetLastError(0, "VFCurveFilter, No key to be filtered.");
        return false;
    }
    auto bits = [&](int i) { return tangents ? curve.KeyGetTangeantMode(i, false) : curve.KeyGetInterpolation(i); };
    result = bits(0);
    bool reported = false;
    for (int i = 1; i < curve.KeyGetCount(); ++i) {
        const unsigned int value = bits(i);
        // A mix is reported when an earlier key had a bit that this key lacks. The result is still
        // true in that case, so a caller learns of the mix only from the error.
        if (!reported && (result | value) != value) {
            error.SetLastError(1, tangents ? "VFCurveFilter, No single tangeant mode."
                                           : "VFCurveFilter, No single interpolation type.");
            reported = true;
        }
        result |= value;
    }
    return true;
}
} // namespace

VError VFCurveUtils::smError(kUtilsMessages, 5);

bool VFCurveUtils::GetGlobalInterpolation(unsigned int& interpolation, VFCurve& curve)
{
    return GlobalBits(interpolation, curve, false);
}

bool VFCurveUtils::GetGlobalTangeant(unsigned int& tangentMode, VFCurve& curve)
{
    return GlobalBits(tangentMode, curve, true);
}

bool VFCurveUtils::GetInterpolationAndTangeantCount(VFCurve& curve, int* counts)
{
    // The caller must supply room for seven counts: constant, linear, then cubic keys split by
    // tangent mode as auto, auto break, user, break and TCB. A key matching none of these is not
    // counted, so the sum can be below the key count.
    for (int i = 0; i < 7; ++i)
        counts[i] = 0;
    for (int i = 0; i < curve.KeyGetCount(); ++i) {
        switch (curve.KeyGetInterpolation(i)) {
        case kVFCURVE_INTERPOLATION_CONSTANT:
            ++counts[0];
            break;
        case kVFCURVE_INTERPOLATION_LINEAR:
            ++counts[1];
            break;
        case kVFCURVE_INTERPOLATION_CUBIC:
            switch (curve.KeyGetTangeantMode(i, false)) {
            case kVFCURVE_TANGEANT_AUTO:
                ++counts[2];
                break;
            case kVFCURVE_TANGEANT_AUTO_BREAK:
                ++counts[3];
                break;
            case kVFCURVE_TANGEANT_USER:
                ++counts[4];
                break;
            case kVFCURVE_TANGEANT_BREAK:
                ++counts[5];
                break;
            case kVFCURVE_TANGEANT_TCB:
                ++counts[6];
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

void VFCurveUtils::ConvertCurveInterpolationRecursive(unsigned int interpolation, unsigned int tangentMode,
                                                      VFCurveNode& node)
{
    // Children are converted before the node's own curve. Key times and values stay and no keys
    // are added, so the shape between keys may change; ConvertCurve is the one that samples to
    // follow the old shape.
    for (int i = 0; i < node.GetCount(); ++i) {
        if (VFCurveNode* child = node.Get(i))
            ConvertCurveInterpolationRecursive(interpolation, tangentMode, *child);
    }
    if (VFCurve* curve = node.FCurveGet()) {
        curve->KeyModifyBegin();
        for (int k = 0; k < curve->KeyGetCount(); ++k) {
            curve->KeySetInterpolation(k, interpolation);
            curve->KeySetTangeantMode(k, tangentMode);
        }
        curve->KeyModifyEnd();
    }
}

// Builds target from the keys of second plus those keys of first that lie outside the time span of
// second. The target must be a different curve from both inputs, since it is cleared while they
// are still to be read. If both inputs are empty the target is left untouched.
void VFCurveUtils::Merge(VFCurve& first, VFCurve& second, VFCurve& target)
{
    const int firstCount = first.KeyGetCount();
    const int secondCount = second.KeyGetCount();
    if (firstCount == 0 && secondCount == 0)
        return;
    if (firstCount == 0) {
        target.CopyFrom(second, true);
        return;
    }
    if (secondCount == 0) {
        target.CopyFrom(first, true);
        return;
    }
    const VTime secondFirst = second.KeyGetTime(0);
    const VTime secondLast = second.KeyGetTime(secondCount - 1);
    if (secondFirst <= first.KeyGetTime(0) && secondLast >= first.KeyGetTime(firstCount - 1)) {
        target.CopyFrom(second, true);
        return;
    }
    // n is the first key of first at or after the span start, and m the last one at or before its
    // end; keys n to m are dropped. With first at 0, 10, 20, 30, 40 and second spanning 15 to 30,
    // n is 2 and m is 3, so 0, 10 and 40 stay.
    const int n = static_cast<int>(std::ceil(first.KeyFind(secondFirst)));
    const int m = static_cast<int>(std::floor(first.KeyFind(secondLast)));
    // Keys of first kept before and after the span.
    const int before = std::max(0, std::min(n, firstCount));
    // The lower limit keeps a key that was already copied before the span from being copied again
    // after it.
    const int afterStart = std::max(m + 1, before);

    target.KeyClear();
    target.ResizeKeyBuffer(before + secondCount + std::max(0, firstCount - afterStart));
    target.KeyModifyBegin();
    int index = 0;
    for (int i = 0; i < before; ++i)
        target.KeySet(index++, &first, i);
    for (int i = 0; i < secondCount; ++i)
        target.KeySet(index++, &second, i);
    for (int i = afterStart; i < firstCount; ++i)
        target.KeySet(index++, &first, i);

    // A key stores the arriving slope of the segment that follows it. The segment of key n - 1 now
    // ends early, at the first key of second, so its stored slope is replaced by the slope first
    // has at that time. Kept leading keys have the same index in both curves.
    if (n - 1 >= 0 && n < firstCount && n - 1 < target.KeyGetCount() &&
        first.KeyGetInterpolation(n - 1) == kVFCURVE_INTERPOLATION_CUBIC &&
        UtilsIsUserMode(first.KeyGetTangeantMode(n - 1, false))) {
        target.KeySetDataDouble(n - 1, eVFCURVE_NEXT_LEFT_SLOPE, first.EvaluateRightDerivative(secondFirst));
    }
    // Beyond the span, the segment that key m used to start now starts at the last key of second.
    // That key is made cubic with broken tangents so it can leave with the slope of first at this
    // time, and it takes over the arriving slope stored in key m.
    const int placedLast = before + secondCount - 1;
    if (m >= 0 && m < firstCount - 1 && placedLast < target.KeyGetCount() &&
        first.KeyGetInterpolation(m) == kVFCURVE_INTERPOLATION_CUBIC &&
        UtilsIsUserMode(first.KeyGetTangeantMode(m, false))) {
        target.KeySetInterpolation(placedLast, kVFCURVE_INTERPOLATION_CUBIC);
        target.KeySetTangeantMode(placedLast, kVFCURVE_TANGEANT_BREAK);
        target.KeySetDataDouble(placedLast, eVFCURVE_RIGHT_SLOPE, first.EvaluateLeftDerivative(secondLast));
        target.KeySetDataDouble(placedLast, eVFCURVE_NEXT_LEFT_SLOPE,
                                first.KeyGetDataDouble(m, eVFCURVE_NEXT_LEFT_SLOPE));
    }
    target.KeyModifyEnd();
}

bool VFCurveUtils::CompareCurve(VFCurve* a, VFCurve* b)
{
    // Two null pointers compare equal; one null and one curve do not.
    if (a == nullptr || b == nullptr)
        return a == b;
    if (!Near(double(a->GetValue()), double(b->GetValue())) || a->KeyGetCount() != b->KeyGetCount())
        return false;
    for (int i = 0; i < a->KeyGetCount(); ++i) {
        if (!Near(a->KeyGetTime(i).GetSecondDouble(), b->KeyGetTime(i).GetSecondDouble()))
            return false;
        if (!Near(double(a->KeyGetValue(i)), double(b->KeyGetValue(i))))
            return false;
        const unsigned int interpolation = a->KeyGetInterpolation(i);
        if (interpolation != b->KeyGetInterpolation(i))
            return false;
        // Tangent data matters only for cubic keys, so it is not compared for constant and linear
        // ones. For cubic keys only TCB parameters or user slopes are checked, and weights are not
        // compared.
        if (interpolation != kVFCURVE_INTERPOLATION_CUBIC)
            continue;
        const unsigned int mode = a->KeyGetTangeantMode(i, false);
        if (mode != b->KeyGetTangeantMode(i, false))
            return false;
        if (mode == kVFCURVE_TANGEANT_TCB) {
            for (EVFCurveDataIndex d : {eVFCURVE_TCB_TENSION, eVFCURVE_TCB_CONTINUITY, eVFCURVE_TCB_BIAS}) {
                if (!Near(double(a->KeyGetDataFloat(i, d)), double(b->KeyGetDataFloat(i, d))))
                    return false;
            }
        } else if (UtilsIsUserMode(mode)) {
            for (EVFCurveDataIndex d : {eVFCURVE_RIGHT_SLOPE, eVFCURVE_NEXT_LEFT_SLOPE}) {
                if (!Near(double(a->KeyGetDataDouble(i, d)), double(b->KeyGetDataDouble(i, d))))
                    return false;
            }
        }
    }
    return true;
}

VTime VFCurveUtils::FindTimeOffsetBefore(VFCurve& curve, VTime& time)
{
    if (curve.KeyGetCount() == 0)
        return VTime(0);
    const VTime first = curve.KeyGetTime(0);
    // Adding the result to the time brings it to the first key: a first key at 100 and a time of
    // 40 give 60. A time at or after the first key gives 0.
    return time < first ? first - time : VTime(0);
}

VTime VFCurveUtils::FindTimeOffsetAfter(VFCurve& curve, VTime& time)
{
    if (curve.KeyGetCount() == 0)
        return VTime(0);
    const VTime last = curve.KeyGetTime(curve.KeyGetCount() - 1);
    // The result is negative, to move the time back to the last key: a last key at 200 and a time
    // of 250 give -50.
    return time > last ? last - time : VTime(0);
}

// Converts each key by the cheapest way that follows the source: a key already of the wanted kind
// is copied, a change to user or broken tangents takes over the slopes where possible, and
// otherwise the segment is sampled. All reading is from source, so it must not be the same curve
// as target.
void VFCurveUtils::ConvertCurve(VFCurve& source, VFCurve& target, unsigned int interpolation, unsigned int tangentMode,
                                VTime period)
{
    target.CopyFrom(source, true);
    const int count = source.KeyGetCount();
    int hint = -1;
    int64_t written = 0;
    target.KeyModifyBegin();
    auto sampleSpan = [&](VTime from, VTime to, unsigned int wantedInterpolation) {
        VTime s = from;
        // The first key is written before any test, so the last key, whose span is empty, still
        // gets converted. A span from 0 to 100 with a period of 30 gives keys at 0, 30, 60 and 90;
        // the key at 100 belongs to the next span.
        do {
            VFCurveKey key{};
            key.Set(s, source.Evaluate(s, &hint), wantedInterpolation, tangentMode, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
                    kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
            target.KeyAdd(s, key);
            // Without a positive period a span gets only its first key, which also prevents an
            // endless loop. The sample limit is shared by the whole call, and once it is reached
            // each remaining span gets a single key.
            if (period.Get() <= 0 || ++written >= kMaxSampleCount)
                break;
            s = s + period;
        } while (s < to);
    };
    for (int i = 0; i < count; ++i) {
        const VTime t = source.KeyGetTime(i);
        const VTime next = source.KeyGetTime(i + 1 < count ? i + 1 : i);
        const unsigned int keyInterpolation = source.KeyGetInterpolation(i);
        if (keyInterpolation != interpolation) {
            sampleSpan(t, next, interpolation);
            continue;
        }
        const unsigned int keyMode = source.KeyGetTangeantMode(i, false);
        if (interpolation == kVFCURVE_INTERPOLATION_CUBIC && keyMode != tangentMode) {
            const bool fromAuto = keyMode == kVFCURVE_TANGEANT_AUTO || keyMode == kVFCURVE_TANGEANT_AUTO_BREAK;
            // Auto tangents can be written as user or broken slopes, and user slopes as broken
            // ones. Other changes, such as broken to user or TCB to auto, go to sampling.
            if ((tangentMode == kVFCURVE_TANGEANT_USER && fromAuto) ||
                (tangentMode == kVFCURVE_TANGEANT_BREAK && (fromAuto || keyMode == kVFCURVE_TANGEANT_USER))) {
                const bool last = i + 1 >= count;
                const float right = last ? 0.0f : source.KeyGetRightDerivative(i);
                // The arriving slope at the next key is stored in this key. The last key has no
                // following segment, so both slopes are zero.
                const float nextLeft = last ? 0.0f : source.KeyGetLeftDerivative(i + 1);
                VFCurveKey key{};
                key.Set(t, source.KeyGetValue(i), kVFCURVE_INTERPOLATION_CUBIC, tangentMode, right, nextLeft,
                        kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f,
                        0.0f);
                target.KeyAdd(t, key);
            } else {
                sampleSpan(t, next, kVFCURVE_INTERPOLATION_CUBIC);
            }
            continue;
        }
        target.KeyAdd(t, &source, i);
    }
    target.KeyModifyEnd();
}

VTime VFCurveUtils::AlignToPeriod(VTime time, VTime period)
{
    if (period.Get() <= 0)
        return time;
    const int64_t t = time.Get();
    const int64_t p = period.Get();
    // Integer division truncates toward zero, which already rounds negative times up: with a
    // period of 10, -25 gives -20. Positive times off the grid need the extra step, so 25 gives
    // 30.
    int64_t q = t / p;
    if (t > 0 && q * p != t) {
        // Close to the largest time the next multiple could overflow, so the time is returned
        // unaligned.
        if (q >= (INT64_MAX / p) - 1)
            return time;
        ++q;
    }
    return VTime(q * p);
}

bool VFCurveUtils::CountSamples(VTime start, VTime stop, VTime period, int64_t& count, bool& offGrid)
{
    count = 0;
    offGrid = false;
    if (!(stop > start) || period.Get() <= 0)
        return false;
    // The difference is taken unsigned because a span from a very negative to a very large time
    // does not fit a signed 64-bit value.
    const uint64_t span = uint64_t(stop.Get()) - uint64_t(start.Get());
    const uint64_t p = uint64_t(period.Get());
    const uint64_t whole = span / p;
    if (whole + 1 > uint64_t(kMaxSampleCount))
        return false;
    // Both ends of the grid count: a span of 100 with a period of 30 has samples at 0, 30, 60 and
    // 90, so the count is 4, and the remainder of 10 marks the stop as off the grid.
    count = int64_t(whole) + 1;
    offGrid = span % p != 0;
    return true;
}

void VFCurveUtils::Resample(VFCurve& source, VFCurve& target, VTime& start, VTime& stop, VTime& period,
                            unsigned int interpolation, unsigned int tangentMode, bool lastKeyAtStop)
{
    int64_t n = 0;
    bool offGrid = false;
    if (!CountSamples(start, stop, period, n, offGrid))
        return;
    // The extra key is added only when the grid misses the stop, as otherwise two keys would share
    // that time. The span of 100 with a period of 30 thus ends with a fifth key at 100.
    const bool extra = lastKeyAtStop && offGrid;
    target.KeyClear();
    target.ResizeKeyBuffer(static_cast<int>(n + (extra ? 1 : 0)));
    target.KeyModifyBegin();
    int hint = 0;
    for (int64_t i = 0; i < n; ++i) {
        const VTime t = SampleTime(start, period, i);
        SetSampleKey(target, static_cast<int>(i), t, source.Evaluate(t, &hint), interpolation, tangentMode);
    }
    if (extra)
        SetSampleKey(target, static_cast<int>(n), stop, source.Evaluate(stop, &hint), interpolation, tangentMode);
    target.KeyModifyEnd();
}

void VFCurveUtils::Resample(VFCurve& source, VFCurve& target, VTime& start, VTime& stop, VTime& period,
                            bool lastKeyAtStop)
{
    int64_t n = 0;
    bool offGrid = false;
    if (!CountSamples(start, stop, period, n, offGrid))
        return;
    const bool extra = lastKeyAtStop && offGrid;
    target.KeyClear();
    target.ResizeKeyBuffer(static_cast<int>(n + (extra ? 1 : 0)));
    target.KeyModifyBegin();
    int hint = 0;
    auto sample = [&](int index, VTime t) {
        const double x = source.KeyFind(t, &hint);
        const float value = source.Evaluate(t, &hint);
        unsigned int interpolation = kVFCURVE_INTERPOLATION_CUBIC;
        unsigned int mode = kVFCURVE_TANGEANT_AUTO;
        float right = 0.0f;
        float nextLeft = 0.0f;
        const int last = source.KeyGetCount() - 1;
        // The whole part of x is the source key whose segment holds the sample, and the new key
        // takes its interpolation and tangent mode. Times outside the keys, and a source without
        // keys, where last is -1, stay cubic with auto tangents.
        if (x >= 0.0 && x <= double(last)) {
            const int k = static_cast<int>(x);
            interpolation = source.KeyGetInterpolation(k);
            mode = source.KeyGetTangeantMode(k, false);
            if (interpolation == kVFCURVE_INTERPOLATION_CUBIC) {
                if (UtilsIsUserMode(mode)) {
                    right = source.EvaluateRightDerivative(t);
                    nextLeft = source.EvaluateLeftDerivative(t);
                } else if (mode == kVFCURVE_TANGEANT_TCB) {
                    // No tension, continuity or bias is read for the new key, so a TCB segment is
                    // sampled with auto tangents.
                    mode = kVFCURVE_TANGEANT_AUTO;
                }
            }
        }
        SetSampleKey(target, index, t, value, interpolation, mode, right, nextLeft);
    };
    for (int64_t i = 0; i < n; ++i)
        sample(static_cast<int>(i), SampleTime(start, period, i));
    if (extra)
        sample(static_cast<int>(n), stop);
    target.KeyModifyEnd();
}

void VFCurveUtils::Resample(VFCurve& curve, VTime period, VTime start, VTime stop, bool alignToPeriod)
{
    if (!(stop > start) || period.Get() <= 0)
        return;
    const int count = curve.KeyGetCount();
    // Open ends shrink to the key range. With no keys and both ends open, start and stop are both
    // 0, and CountSamples then refuses the empty span.
    if (start.IsMinusInfinity())
        start = count > 0 ? curve.KeyGetTime(0) : VTime(0);
    if (stop.IsPlusInfinity())
        stop = count > 0 ? curve.KeyGetTime(count - 1) : start;
    VTime sampleStart = start;
    // Only the sampling grid is aligned; the paste at the end still covers the window from the
    // original start.
    if (alignToPeriod)
        sampleStart = AlignToPeriod(start, period);
    int64_t n = 0;
    bool offGrid = false;
    if (!CountSamples(sampleStart, stop, period, n, offGrid))
        return;
    // Samples are gathered in a separate curve so that each evaluation sees the original keys. No
    // key is added at an off-grid stop here.
    std::unique_ptr<VFCurve> samples(new VFCurve());
    samples->ResizeKeyBuffer(static_cast<int>(n));
    int hint = 0;
    for (int64_t i = 0; i < n; ++i) {
        const VTime t = SampleTime(sampleStart, period, i);
        samples->KeyAppendFast(t, curve.Evaluate(t, &hint));
    }
    curve.Replace(samples.get(), start, stop, true, true, VTime(0));
}
