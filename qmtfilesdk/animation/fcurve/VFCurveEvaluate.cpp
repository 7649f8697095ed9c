// Evaluation of a function curve: key search, extrapolation, segment values
// and derivatives, and a few analyses of the keys.
#include "animation/fcurve/VFCurve.h"

#include <algorithm>
#include <cmath>

namespace {
// Computes values and slopes from the keys and answers a few questions about their layout.
// Evaluate handles slope-keeping extrapolation itself; otherwise KeyFindAll folds the time into
// the key range, KeyFind turns it into a fractional index, and EvaluateIndex interpolates the
// segment that index names. Weighted cubic segments first need rtsec to find the curve parameter
// for the time. The derivative functions use KeyFind directly and so ignore extrapolation.
// Searches without a caller's hint share mLastSearchIndex, so even reading a value writes to the
// curve.
constexpr double kTwoPow63 = 9223372036854775808.0;

double Seconds(VTime t)
{
    return t.GetSecondDouble();
}

// Seconds from a to b without wrapping.
double SecondsBetween(VTime a, VTime b)
{
    // Converting before subtracting avoids integer overflow, at the price of exactness for tick
    // counts beyond 2^53.
    return (double(b.Get()) - double(a.Get())) / double(VTime::kTicksPerSecond);
}

VTime TimeFromTicks(double ticks)
{
    // Casting an out-of-range double to an integer is undefined, so the result saturates. The
    // negated comparison also catches NaN, which becomes the largest time.
    if (!(ticks < kTwoPow63))
        return VTime(INT64_MAX);
    if (ticks < -kTwoPow63)
        return VTime(INT64_MIN);
    return VTime(static_cast<int64_t>(ticks));
}

// de Casteljau point of a cubic with control values c0..c3 at parameter t.
float Casteljau(float c0, float c1, float c2, float c3, float t)
{
    const float a = c0 + (c1 - c0) * t;
    const float b = c1 + (c2 - c1) * t;
    const float c = c2 + (c3 - c2) * t;
    const float ab = a + (b - a) * t;
    const float bc = b + (c - b) * t;
    return ab + (bc - ab) * t;
}

// The two points of the last de Casteljau level.
void CasteljauLastLevel(float c0, float c1, float c2, float c3, float t, float& p0, float& p1)
{
    // Three times the difference p1 - p0 is the cubic's derivative with respect to t, which is why
    // the callers want these two points rather than the final one.
    const float a = c0 + (c1 - c0) * t;
    const float b = c1 + (c2 - c1) * t;
    const float c = c2 + (c3 - c2) * t;
    p0 = a + (b - a) * t;
    p1 = b + (c - b) * t;
}

// B(s) with s the weight of the first control value.
float WeightedBezier(float c0, float c1, float c2, float c3, float s)
{
    return Casteljau(c0, c1, c2, c3, 1.0f - s);
}
} // namespace

// Says how far the point with first-control weight s lies from the time fraction u. It runs from 1
// - u at s = 0 to -u at s = 1, so s falls as time advances. The parameter list fits the callback
// that rtsec takes.
float CubicWarp(float s, float u, float rightWeight, float leftWeight)
{
    return WeightedBezier(0.0f, rightWeight, 1.0f - leftWeight, 1.0f, s) - u;
}

// Secant search for a zero of fn in its first argument, with a, b and c passed through unchanged.
// It makes at most 15 steps and returns the last estimate whether or not it settled.
float rtsec(float (*fn)(float, float, float, float), float x1, float x2, float a, float b, float c)
{
    float fl = fn(x1, a, b, c);
    float f = fn(x2, a, b, c);
    float rts;
    float xl;
    // rts is to be the better of the two guesses, so the one with the smaller residual goes there.
    if (std::fabs(fl) < std::fabs(f)) {
        rts = x1;
        xl = x2;
        const float swap = fl;
        fl = f;
        f = swap;
    } else {
        xl = x1;
        rts = x2;
    }
    for (int j = 0; j < 15; ++j) {
        if (f == fl)
            break; // flat: no secant step exists
        const float dx = (xl - rts) * f / (f - fl);
        xl = rts;
        fl = f;
        rts += dx;
        f = fn(rts, a, b, c);
        if (std::fabs(dx) < 0.000001f || f == 0.0f)
            break;
    }
    return rts;
}

// ---- Key search -------------------------------------------------------------------

double VFCurve::KeyFind(VTime time, int* last)
{
    SortPendingKeys();
    if (mKeyCount == 0)
        return -1.0;
    int* hint = last != nullptr ? last : &mLastSearchIndex;
    int h = *hint;
    // A hint can be stale after keys were removed, and this function itself stores mKeyCount for
    // times past the end, so it is clamped before use.
    if (h < 0)
        h = 0;
    if (h >= mKeyCount)
        h = mKeyCount - 1;

    // The keys next to the hinted one first (a search near the last one),
    // then bisection of the side the time lies on.
    const VTime th = KeyGetTime(h);
    if (time == th) {
        *hint = h;
        return h;
    }
    if (time > th) {
        // The first key after the hint that is not before time.
        int n = h + 1;
        // The adjacent key is tried before bisecting, which makes steady forward playback cheap.
        if (n < mKeyCount && KeyGetTime(n) < time)
            n = SortedKeyBound(time, n + 1, mKeyCount, false);
        if (n >= mKeyCount) {
            *hint = mKeyCount;
            return mKeyCount - 0.5;
        }
        *hint = n;
        // Here key i is before time and key n is not, so the divisor is positive. If time equals
        // key n's, the fraction is exactly 1 and the result is the whole number n.
        const int i = n - 1;
        const VTime ti = KeyGetTime(i);
        return i + SecondsBetween(ti, time) / SecondsBetween(ti, KeyGetTime(n));
    }
    // The last key before the hint that is not after time.
    int i = h - 1;
    // Searching backward, key i is at or before time and key i + 1 is after it; an exact hit gives
    // fraction 0.
    if (i >= 0 && KeyGetTime(i) > time)
        i = SortedKeyBound(time, 0, i, true) - 1;
    if (i < 0) {
        *hint = 0;
        return -0.5;
    }
    *hint = i;
    const VTime ti = KeyGetTime(i);
    return i + SecondsBetween(ti, time) / SecondsBetween(ti, KeyGetTime(i + 1));
}

// Maps a time outside the keys to one inside according to the extrapolation, then searches for
// that. An extrapolation type not handled here leaves the time as it is, and KeyFind then answers
// -0.5 or mKeyCount - 0.5.
double VFCurve::KeyFindAll(VTime time, int* last)
{
    SortPendingKeys();
    if (mKeyCount == 0)
        return -1.0;
    int* hint = last != nullptr ? last : &mLastSearchIndex;
    const VTime t0 = KeyGetTime(0);
    const VTime tN = KeyGetTime(mKeyCount - 1);
    // Wrapping difference: keys at the far ends of the time line give a
    // negative period, which the extrapolation treats as none.
    const int64_t period = (tN - t0).Get();

    if (time >= t0 && time <= tN)
        return KeyFind(time, last);

    VTime searched = time;
    if (time > tN) {
        if (mPostExtrapolation == kVFCURVE_EXTRAPOLATION_CONST) {
            *hint = mKeyCount - 1;
            return mKeyCount - 1;
        }
        // Past the last repetition the end key holds. The sum is made in doubles and saturated
        // because a large count would overflow ticks. A single key has period 0 and stops here,
        // before the division by it.
        const VTime end = TimeFromTicks(double(tN.Get()) + double(period) * double(mPostExtrapolationCount));
        if (end <= time || period <= 0) {
            *hint = mKeyCount - 1;
            return mKeyCount - 1;
        }
        const int64_t d = (time - tN).Get();
        if (d < 0) {
            *hint = mKeyCount - 1;
            return mKeyCount - 1;
        }
        // For keys from 0 to 100 and time 130, q is 0 and r is 30: repetition searches 30,
        // mirroring searches 70, since the first mirrored pass runs backward. At 230, q is 1 and
        // both search 30.
        const int64_t q = d / period;
        const int64_t r = d - q * period;
        if (mPostExtrapolation == kVFCURVE_EXTRAPOLATION_REPETITION)
            searched = VTime(t0.Get() + r);
        else if (mPostExtrapolation == kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION)
            searched = (q % 2 == 0) ? VTime(tN.Get() - r) : VTime(t0.Get() + r);
    } else {
        if (mPreExtrapolation == kVFCURVE_EXTRAPOLATION_CONST) {
            *hint = 0;
            return 0;
        }
        const double p = double(period);
        double start = double(t0.Get()) - p * double(mPreExtrapolationCount);
        // A start below the tick range is raised by whole periods until it fits, so it still falls
        // on a repetition boundary.
        if (start < -kTwoPow63 && p > 0.0)
            start = (std::trunc((-kTwoPow63 - double(t0.Get())) / p) + 1.0) * p + double(t0.Get());
        if (double(time.Get()) <= start || period <= 0) {
            *hint = 0;
            return 0;
        }
        // d and r are zero or negative here. For keys from 0 to 100 and time -30, repetition
        // searches 70 and mirroring 30; at -130, j is -1 and both search 70.
        const double d = double(time.Get()) - double(t0.Get());
        const double j = std::trunc(d / p);
        const double r = d - j * p;
        const double m = -j;
        if (mPreExtrapolation == kVFCURVE_EXTRAPOLATION_REPETITION)
            searched = TimeFromTicks(double(tN.Get()) + r);
        else if (mPreExtrapolation == kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION)
            searched =
                (std::fmod(m, 2.0) == 0.0) ? TimeFromTicks(double(t0.Get()) - r) : TimeFromTicks(double(tN.Get()) + r);
    }
    return KeyFind(searched, last);
}

// ---- Values ----------------------------------------------------------------------------

float VFCurve::EvaluateWeightedSegment(int i, int n, double fraction)
{
    // Both weights of the segment are stored on its first key: slot 0 for its right tangent, slot
    // 1 for the left tangent of key n. A side without its flag uses the default weight.
    const VFCurveKey key = KeyGet(i);
    float wR = kVFCURVE_DEFAULT_WEIGHT_VALUE;
    if (i < mKeyCount - 1 && (key.GetTangeantMode() & 0xD00) != 0 && (key.GetFlags() & kVFCURVE_WEIGHTED_RIGHT) != 0)
        wR = VFCurveKey::StoredToFloat(key.GetStoredWeight(0));
    float wL = kVFCURVE_DEFAULT_WEIGHT_VALUE;
    if (n >= 1 && (key.GetFlags() & kVFCURVE_WEIGHTED_NEXT_LEFT) != 0)
        wL = VFCurveKey::StoredToFloat(key.GetStoredWeight(1));

    const float vi = key.GetValue();
    const float vn = KeyGetValue(n);
    const float delta = float(SecondsBetween(key.GetTime(), KeyGetTime(n)));
    const float right = KeyGetRightDerivative(i);
    const float left = KeyGetLeftDerivative(n);
    const float u = float(fraction);
    // The weights bend time, so the time fraction is not the curve parameter. The parameter is
    // solved for first and then applied to the values.
    const float s = rtsec(CubicWarp, 0.0f, 1.0f, u, wR, wL);
    // Slopes are per second, so slope times segment length times weight gives the value offset of
    // an inner control point.
    return WeightedBezier(vi, vi + right * delta * wR, vn - left * delta * wL, vn, s);
}

float VFCurve::EvaluateIndex(double index)
{
    // With no keys the default value holds; a single key makes the curve constant.
    if (mKeyCount == 0)
        return mValue;
    if (mKeyCount == 1)
        return KeyGetValue(0);
    // Outside the keys (only reached through an unknown extrapolation type)
    // the nearest end key holds.
    if (!(index >= 0.0))
        return KeyGetValue(0);
    if (index >= double(mKeyCount - 1))
        return KeyGetValue(mKeyCount - 1);

    const int i = static_cast<int>(std::floor(index));
    const int n = static_cast<int>(std::ceil(index));
    // At a whole index the key's own value is returned without passing through interpolation.
    if (i == n)
        return KeyGetValue(i);

    const VFCurveKey key = KeyGet(i);
    const float u = float(index - i);
    switch (key.GetInterpolation()) {
    case kVFCURVE_INTERPOLATION_CONSTANT:
        // Stepped segments hold either the first key's value or, in the next mode, the value of
        // the key they lead to.
        return (key.GetConstantMode() & kVFCURVE_CONSTANT_NEXT) != 0 ? KeyGetValue(n) : key.GetValue();
    case kVFCURVE_INTERPOLATION_LINEAR:
    {
        const float vi = key.GetValue();
        return vi + (KeyGetValue(n) - vi) * u;
    }
    case kVFCURVE_INTERPOLATION_CUBIC:
    {
        if ((key.GetFlags() & kVFCURVE_WEIGHTED_ALL) != 0)
            return EvaluateWeightedSegment(i, n, index - i);
        // Without weights the inner control points lie a third of the way in from each end, which
        // makes time proportional to the curve parameter, so u serves directly. Values 0 and 3
        // with zero slopes give control values 0, 0, 3, 3 and 1.5 at the middle.
        const float delta = float(SecondsBetween(key.GetTime(), KeyGetTime(n)));
        const float p0 = key.GetValue();
        const float p3 = KeyGetValue(n);
        const float p1 = p0 + KeyGetRightDerivative(i) * delta / 3.0f;
        const float p2 = p3 - KeyGetLeftDerivative(n) * delta / 3.0f;
        return Casteljau(p0, p1, p2, p3, u);
    }
    default:
        return 0.0f;
    }
}

// Keeping the slope cannot be expressed as a search inside the keys, so it is settled here; other
// cases go through KeyFindAll. A lone key skips this block and stays constant.
float VFCurve::Evaluate(VTime time, int* last)
{
    SortPendingKeys();
    if (mKeyCount > 1) {
        const VTime t0 = KeyGetTime(0);
        const VTime tN = KeyGetTime(mKeyCount - 1);
        if (mPreExtrapolation == kVFCURVE_EXTRAPOLATION_KEEP_SLOPE && time < t0) {
            const int count = static_cast<int>(mPreExtrapolationCount);
            const double span = SecondsBetween(t0, tN) * count;
            const double dt = SecondsBetween(t0, time);
            const float slope = KeyGetRightDerivative(0);
            // The line runs for count key spans and then holds. With keys over 2 seconds and a
            // count of 3 it stops changing 6 seconds out. A count of -1 means no limit and must be
            // tested explicitly, as it makes span negative.
            if (dt < -span && count != -1)
                return KeyGetValue(0) + slope * float(-span);
            return KeyGetValue(0) + slope * float(dt);
        }
        if (mPostExtrapolation == kVFCURVE_EXTRAPOLATION_KEEP_SLOPE && time > tN) {
            const int count = static_cast<int>(mPostExtrapolationCount);
            const double span = SecondsBetween(t0, tN) * count;
            const double dt = SecondsBetween(tN, time);
            const float slope = KeyGetLeftDerivative(mKeyCount - 1);
            if (dt > span && count != -1)
                return KeyGetValue(mKeyCount - 1) + slope * float(span);
            return KeyGetValue(mKeyCount - 1) + slope * float(dt);
        }
    }
    return EvaluateIndex(KeyFindAll(time, last));
}

double VFCurve::CandidateEvaluate(VTime time, int* last)
{
    // The candidate doubles as a one-entry cache. Asking again at the same time returns the stored
    // value, including one set by hand, and does not notice key changes made since. Asking at
    // another time replaces the candidate.
    if (time != mCandidateTime) {
        const float value = Evaluate(time, last);
        mCandidateTime = time;
        mCandidateValue = value;
    }
    return mCandidateValue;
}

// ---- Derivatives -------------------------------------------------------------------------

float VFCurve::EvaluateLeftDerivative(VTime time, int* last)
{
    SortPendingKeys();
    if (mKeyCount <= 1)
        return 0.0f;
    const double f = KeyFind(time, last);
    const int i = static_cast<int>(std::floor(f));
    const int n = static_cast<int>(std::ceil(f));
    // Outside the keys the slope is reported as 0, whatever the extrapolation.
    if (i < 0)
        return 0.0f;
    if (i == n)
        return KeyGetLeftDerivative(n);
    if (n > mKeyCount - 1)
        return 0.0f;

    const VFCurveKey key = KeyGet(i);
    const float delta = float(SecondsBetween(key.GetTime(), KeyGetTime(n)));
    const float vi = key.GetValue();
    const float vn = KeyGetValue(n);
    // A straight segment has the slope of its chord, and a stepped one has slope 0.
    if (key.GetInterpolation() == kVFCURVE_INTERPOLATION_LINEAR)
        return (vn - vi) / delta;
    if (key.GetInterpolation() != kVFCURVE_INTERPOLATION_CUBIC)
        return 0.0f;

    const float u = float(f - i);
    if ((key.GetFlags() & kVFCURVE_WEIGHTED_ALL) == 0) {
        const float p1 = vi + KeyGetRightDerivative(i) * delta / 3.0f;
        const float p2 = vn - KeyGetLeftDerivative(n) * delta / 3.0f;
        // The derivative of a cubic is three times the quadratic through the differences of its
        // control values. Dividing by the segment length turns it from per segment into per
        // second.
        float d0 = p1 - vi;
        float d1 = p2 - p1;
        float d2 = vn - p2;
        const float a = d0 + (d1 - d0) * u;
        const float b = d1 + (d2 - d1) * u;
        return 3.0f * (a + (b - a) * u) / delta;
    }

    const VFCurveTangeantInfo right = KeyGetRightDerivativeInfo(i);
    const VFCurveTangeantInfo left = KeyGetLeftDerivativeInfo(n);
    // With weights both value and time depend on the parameter, so the slope is the ratio of their
    // derivatives. The factor 3 appears in both and cancels.
    const float s = rtsec(CubicWarp, 0.0f, 1.0f, u, right.mWeight, left.mWeight);
    float v0, v1, x0, x1;
    CasteljauLastLevel(vi, vi + right.mDerivative * delta * right.mWeight, vn - left.mDerivative * delta * left.mWeight,
                       vn, 1.0f - s, v0, v1);
    CasteljauLastLevel(0.0f, right.mWeight, 1.0f - left.mWeight, 1.0f, 1.0f - s, x0, x1);
    return (v1 - v0) / (delta * (x1 - x0));
}

float VFCurve::EvaluateRightDerivative(VTime time, int* last)
{
    SortPendingKeys();
    if (mKeyCount <= 1)
        return 0.0f;
    const double f = KeyFind(time, last);
    // The two sides can differ just at a key. Inside a segment the left derivative is the answer,
    // and its repeated search starts from the hint this one left.
    const int n = static_cast<int>(std::ceil(f));
    const int i = static_cast<int>(std::floor(f));
    if (n > mKeyCount - 1)
        return 0.0f;
    if (i == n)
        return KeyGetRightDerivative(i);
    if (i >= 0)
        return EvaluateLeftDerivative(time, last);
    return 0.0f;
}

// ---- Analyses ------------------------------------------------------------------------------

namespace {
// Zero-slope times of one segment, in seconds. mCount says how many lie strictly between the two
// keys; the times can be filled in even when they lie outside.
struct PeakTimes
{
    int mCount = 0;
    double mFirst = 0.0;
    double mSecond = 0.0;
};
} // namespace

// Solves for where the segment's derivative is zero. Key i + 1 must exist.
static PeakTimes FindPeakTimes(VFCurve& curve, int i)
{
    PeakTimes peaks;
    const double ti = Seconds(curve.KeyGetTime(i));
    const double tn = Seconds(curve.KeyGetTime(i + 1));
    const float delta = float(tn) - float(ti);
    const float p0 = curve.KeyGetValue(i);
    const float p3 = curve.KeyGetValue(i + 1);
    const float p1 = p0 + curve.KeyGetRightDerivative(i) * delta / 3.0f;
    const float p2 = p3 - curve.KeyGetLeftDerivative(i + 1) * delta / 3.0f;
    // Coefficients of the derivative a t^2 + b t + c over the segment, with t from 0 to 1. Control
    // values 0, 1, 1, 0 give a = 0, b = -6, c = 3 and one peak at t = 0.5.
    const double a = 3.0 * p3 - 9.0 * p2 + 9.0 * p1 - 3.0 * p0;
    const double b = 6.0 * p2 - 12.0 * p1 + 6.0 * p0;
    const double c = 3.0 * p1 - 3.0 * p0;
    auto inside = [&](double t) { return t > ti && t < tn; };

    if (a == 0.0) {
        // The derivative is linear: its one root, if any.
        if (b == 0.0)
            return peaks;
        const double t1 = ti + (-c / b) * delta;
        if (inside(t1)) {
            peaks.mCount = 1;
            peaks.mFirst = t1;
        }
        return peaks;
    }
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
        return peaks;
    if (disc > 0.0) {
        double tau1 = (-b - std::sqrt(disc)) / (2.0 * a);
        double tau2 = (-b + std::sqrt(disc)) / (2.0 * a);
        // The sign of a decides which root is smaller, so they are put in time order.
        if (tau1 > tau2)
            std::swap(tau1, tau2);
        const double t1 = ti + tau1 * delta;
        const double t2 = ti + tau2 * delta;
        if (inside(t1) && inside(t2)) {
            peaks.mCount = 2;
            peaks.mFirst = t1;
            peaks.mSecond = t2;
        } else if (inside(t1)) {
            peaks.mCount = 1;
            peaks.mFirst = t1;
            peaks.mSecond = t2;
        } else if (inside(t2)) {
            // With just the later root inside, it moves to mFirst, so a count of 1 always refers
            // to mFirst.
            peaks.mCount = 1;
            peaks.mFirst = t2;
            peaks.mSecond = t2;
        } else {
            peaks.mFirst = t1;
            peaks.mSecond = t2;
        }
        return peaks;
    }
    // A double root, where the slope touches zero once, is reported as one time.
    const double t1 = ti + (-b / (2.0 * a)) * delta;
    peaks.mFirst = t1;
    peaks.mCount = inside(t1) ? 1 : 0;
    return peaks;
}

// Both times are written whatever the count, so callers must look at the count before using them.
int VFCurve::FindPeaks(int index, VTime& firstTime, VTime& secondTime)
{
    const PeakTimes peaks = FindPeakTimes(*this, index);
    firstTime.SetSecondDouble(peaks.mFirst);
    secondTime.SetSecondDouble(peaks.mSecond);
    return peaks.mCount;
}

int VFCurve::FindPeaks(int index, VTime& firstTime, float& firstValue, VTime& secondTime, float& secondValue)
{
    const int count = FindPeaks(index, firstTime, secondTime);
    // Values are written for counted peaks alone; otherwise the caller's variables keep what they
    // held.
    if (count >= 1)
        firstValue = Evaluate(firstTime);
    if (count == 2)
        secondValue = Evaluate(secondTime);
    return count;
}

int VFCurve::FindPeaks(int index, float& firstValue, float& secondValue)
{
    VTime first;
    VTime second;
    return FindPeaks(index, first, firstValue, second, secondValue);
}

void VFCurve::KeyGetPeriods(VTime& average, VTime& minimum, VTime& maximum)
{
    SortPendingKeys();
    // Starting values for the search, which also remain as the result with fewer than two keys: an
    // open stop minimum and a zero maximum.
    minimum = VTime(kVFCURVE_OPEN_STOP);
    maximum = VTime(0);
    VTime sum(0);
    int pairs = 0;
    for (int q = 1; q < mKeyCount; ++q) {
        const VTime d = KeyGetTime(q) - KeyGetTime(q - 1);
        sum += d;
        if (d < minimum)
            minimum = d;
        if (d > maximum)
            maximum = d;
        ++pairs;
    }
    average = pairs > 0 ? sum / VTime(pairs) : VTime(kVFCURVE_OPEN_STOP);
}

// Returns 2 for evenly spaced keys, 1 for uneven spacing or fewer than two keys, and 0 as soon as
// interpolation changes between keys or a cubic key after the first is not in an auto mode. Uneven
// spacing does not end the loop, so 0 can still follow.
int VFCurve::GuessWasData(VTime* firstTime, VTime* period)
{
    SortPendingKeys();
    if (mKeyCount == 0)
        return 1;
    int result = mKeyCount >= 2 ? 2 : 1;
    if (firstTime != nullptr)
        *firstTime = KeyGetTime(0);
    VTime step(0);
    for (int q = 1; q < mKeyCount; ++q) {
        const VTime d = KeyGetTime(q) - KeyGetTime(q - 1);
        if (q == 1) {
            step = d;
            // Spacing is compared with the first step, allowing one tick of rounding. Steps of
            // 100, 101, 99 count as even; 100, 102 do not.
            if (period != nullptr)
                *period = d;
        } else if (d < step - VTime(1) || d > step + VTime(1)) {
            result = 1;
        }
        const VFCurveKey key = KeyGet(q);
        if (key.GetInterpolation() != KeyGet(q - 1).GetInterpolation())
            return 0;
        if (key.GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC) {
            const unsigned int mode = key.GetTangeantMode();
            if (mode != kVFCURVE_TANGEANT_AUTO && mode != kVFCURVE_TANGEANT_AUTO_BREAK)
                return 0;
        }
    }
    return result;
}

// Looks for an auto cubic key whose two stored slopes are exactly zero; one is enough. The first
// key is not examined.
bool VFCurve::NormalsSeemsToComeFromAPlot()
{
    SortPendingKeys();
    for (int i = 1; i < mKeyCount; ++i) {
        const VFCurveKey key = KeyGet(i);
        if (key.GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC && key.GetTangeantMode() == kVFCURVE_TANGEANT_AUTO &&
            key.GetDataFloat(eVFCURVE_RIGHT_SLOPE) == 0.0f && key.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE) == 0.0f)
            return true;
    }
    return false;
}

int VFCurve::KeyGetCountAll()
{
    // A repetition shares its boundary key with its neighbour and so adds one key fewer than the
    // curve has. Four keys with 2 repetitions before and 1 after count 4 + 3 * 3 = 13. The product
    // is formed in 64 bits.
    const int64_t all =
        int64_t(mKeyCount) + (int64_t(mPreExtrapolationCount) + int64_t(mPostExtrapolationCount)) * (mKeyCount - 1);
    return static_cast<int>(all);
}

// Translates an index over keys and repetitions into a real key index. kind becomes 0 before
// everything, 1 in the repetitions ahead, 2 on the keys, 3 in those after and 4 beyond. With four
// keys, 2 repetitions before and 1 after, 0 to 5 are kind 1, 6 to 9 kind 2 and 10 to 12 kind 3.
int VFCurve::MapIndexAll(int index, int& kind)
{
    // With one key m is 0, but then no index reaches the divisions by m: 0 is the key itself and
    // higher ones are kind 4.
    const int64_t m = mKeyCount - 1;
    const int64_t c = int64_t(mPreExtrapolationCount) * m;
    const int64_t i = index;
    if (i < 0) {
        kind = 0;
        return 0;
    }
    if (i < c) {
        kind = 1;
        switch (mPreExtrapolation) {
        case kVFCURVE_EXTRAPOLATION_CONST:
            return 0;
        case kVFCURVE_EXTRAPOLATION_REPETITION:
            return static_cast<int>(i % m);
        case kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
        {
            // The repetition next to the keys runs backward, the one before it forward, and so on.
            const int64_t q = i / m;
            // For four keys and 2 repetitions, indices 0 to 5 give keys 0, 1, 2, 3, 2, 1, leading
            // into real key 0.
            const int64_t r = i % m;
            return static_cast<int>((int64_t(mPreExtrapolationCount) - 1 - q) % 2 == 0 ? m - r : r);
        }
        default:
            return index;
        }
    }
    if (i < mKeyCount + c) {
        kind = 2;
        return static_cast<int>(i - c);
    }
    if (i >= mKeyCount + m * (int64_t(mPreExtrapolationCount) + int64_t(mPostExtrapolationCount))) {
        kind = 4;
        return static_cast<int>(m);
    }
    kind = 3;
    switch (mPostExtrapolation) {
    case kVFCURVE_EXTRAPOLATION_CONST:
        return static_cast<int>(m);
    case kVFCURVE_EXTRAPOLATION_REPETITION:
        // The joint between passes counts as the first key, so four keys continue as 1, 2, 0 and
        // not 1, 2, 3.
        return static_cast<int>((mKeyCount - 1 + i - c) % m);
    case kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
    {
        // The repetition next to the keys runs backward.
        const int64_t k = i - c - mKeyCount;
        // For four keys the first pass gives 2, 1, 0 and the second 1, 2, 3; the turning key is
        // not repeated.
        const int64_t q = k / m;
        const int64_t r = k % m;
        return static_cast<int>(q % 2 == 0 ? m - 1 - r : r + 1);
    }
    default:
        return index;
    }
}
