/*
 * Converts a key's tangent between three forms: a slope in value units per second, an auto
 * parameter that blends the slopes of the two adjoining segments, and tension, continuity and
 * bias. BezierFromAuto and AutoFromBezier do the arithmetic between the first two; the public
 * functions choose the side and, in the ForKey forms, get the segment slopes from the curve first.
 * No state is kept here, and the curve is just read.
 */
#include "animation/fcurve/VFCurveTangentConversions.h"

#include "animation/fcurve/VFCurve.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kAutoTolerance = 0.00001;

// The two keys must lie at different times, as dt is a divisor. A rise of 3 over 2 seconds gives
// 1.5.
double SegmentSlope(VFCurve* curve, int from, int to)
{
    const double dv = double(curve->KeyGetValue(to) - curve->KeyGetValue(from));
    const double dt =
        (double(curve->KeyGetTime(to).Get()) - double(curve->KeyGetTime(from).Get())) / double(VTime::kTicksPerSecond);
    return dv / dt;
}

// Bezier slope of one side from an auto parameter.
double BezierFromAuto(bool right, double a, double toLeft, double toRight)
{
    // a = 0 gives the mean of both slopes, 100 the side's own slope and -100 the other one. With
    // toLeft 2 and toRight 6, the right side at 50 gives 0.5 * (1.5 * 6 + 0.5 * 2) = 5.
    const double own = right ? toRight : toLeft;
    const double other = right ? toLeft : toRight;
    if (!right) {
        if (std::fabs(a - 100.0) < kAutoTolerance)
            return toLeft;
        if (std::fabs(a + 100.0) < kAutoTolerance)
            return toRight;
    }
    const double blend = 0.5 * ((1.0 + a / 100.0) * own + (1.0 - a / 100.0) * other);
    // The extra term grows away from the other side's slope.
    const bool increasing = right ? (toRight >= toLeft) : (toLeft > toRight);
    // Past 500 a square term joins in, starting from 0 so that the result has no jump. The same
    // slopes at 600 give 16 from the blend plus 1000 * 0.2 * 0.2 = 40, so 56.
    if (a > 500.0) {
        const double x = (a - 500.0) / 500.0;
        return blend + (increasing ? 1000.0 : -1000.0) * x * x;
    }
    if (a < -500.0) {
        const double x = (a + 500.0) / -500.0;
        return blend + (increasing ? -1000.0 : 1000.0) * x * x;
    }
    return blend;
}

// Auto parameter of one side from a Bezier slope (the inverse of BezierFromAuto).
double AutoFromBezier(bool right, double& slope, double toLeft, double toRight)
{
    // above and below are this side's slopes at parameters 500 and -500, the ends of the straight
    // part. The other side at 500 has the same blend as this one at -500. Slopes 2 and 6 give 14
    // and -6 on the right.
    double above = BezierFromAuto(right, 500.0, toLeft, toRight);
    double below = BezierFromAuto(!right, 500.0, toLeft, toRight);
    if (std::fabs(above) < kAutoTolerance)
        above = 0.0;
    if (std::fabs(below) < kAutoTolerance)
        below = 0.0;
    // slope is a reference, so a tiny value is set to 0 in the caller's variable as well.
    if (std::fabs(slope) < kAutoTolerance)
        slope = 0.0;
    const double s = slope;
    const double own = right ? toRight : toLeft;
    const double other = right ? toLeft : toRight;
    const bool increasing = right ? (toRight >= toLeft) : (toLeft > toRight);

    const bool isAbove = increasing ? s > above : s < above;
    const bool isBelow = increasing ? s < below : s > below;
    if (!isAbove && !isBelow) {
        // With equal slopes the blend is the same for each parameter, and own - other would be a
        // zero divisor. Otherwise the blend is solved for a: slope 5 gives (1000 - 200 - 600) / 4
        // = 50.
        if (std::fabs(toLeft - toRight) < kAutoTolerance)
            return 0.0;
        return (200.0 * s - 100.0 * toLeft - 100.0 * toRight) / (own - other);
    }
    // blend(a) + k((|a| - 500) / 500)^2 = s as a quadratic in a.
    double k;
    double m;
    if (isAbove) {
        k = increasing ? 1000.0 : -1000.0;
        m = -k / 250.0 + (own - other) / 200.0;
    } else {
        k = increasing ? -1000.0 : 1000.0;
        m = k / 250.0 + (own - other) / 200.0;
    }
    // q, m and c are the factors of a squared, a and 1. For slope 56 they are 0.004, -3.98 and
    // 948, with roots 395 and 600; the larger one lies past 500 and is taken.
    const double q = 0.004 * k / 1000.0;
    const double c = k + 0.5 * (toRight + toLeft) - s;
    double disc = m * m - 4.0 * q * c;
    if (disc < 0.0)
        disc = 0.0;
    const double r1 = (-m - std::sqrt(disc)) / (2.0 * q);
    const double r2 = (-m + std::sqrt(disc)) / (2.0 * q);
    return isAbove ? std::max(r1, r2) : std::min(r1, r2);
}

// False for a null curve or an index out of range, and the ForKey forms then give 0. The slopes
// are zeroed first because a lone key leaves toRight unwritten in the call below.
bool SlopesForKey(double& toLeft, double& toRight, VFCurve* curve, int index)
{
    toLeft = 0.0;
    toRight = 0.0;
    if (curve == nullptr || curve->KeyGetCount() == 0 || index < 0 || index >= curve->KeyGetCount())
        return false;
    VFCURVE_ComputeToLeftAndToRight(toLeft, toRight, curve, index);
    return true;
}
} // namespace

// An end key has one segment, whose slope serves for both sides. The caller must pass a curve that
// isn't null and an index in range.
void VFCURVE_ComputeToLeftAndToRight(double& toLeft, double& toRight, VFCurve* curve, int index)
{
    const int count = curve->KeyGetCount();
    if (count == 0) {
        toLeft = 0.0;
        toRight = 0.0;
        return;
    }
    if (index < count - 1)
        toRight = SegmentSlope(curve, index, index + 1);
    if (index > 0) {
        toLeft = SegmentSlope(curve, index - 1, index);
    } else {
        toLeft = toRight;
        return;
    }
    if (index == count - 1)
        toRight = toLeft;
}

void VFCURVE_ComputeLeftBezierFromAuto(double& bezier, double& autoValue, double& toLeft, double& toRight)
{
    bezier = BezierFromAuto(false, autoValue, toLeft, toRight);
}

void VFCURVE_ComputeRightBezierFromAuto(double& bezier, double& autoValue, double& toLeft, double& toRight)
{
    bezier = BezierFromAuto(true, autoValue, toLeft, toRight);
}

void VFCURVE_ComputeBezierFromAuto(double& leftBezier, double& rightBezier, double& leftAuto, double& rightAuto,
                                   double& toLeft, double& toRight)
{
    leftBezier = BezierFromAuto(false, leftAuto, toLeft, toRight);
    rightBezier = BezierFromAuto(true, rightAuto, toLeft, toRight);
}

void VFCURVE_ComputeLeftAutoFromBezier(double& autoValue, double& bezier, double& toLeft, double& toRight)
{
    autoValue = AutoFromBezier(false, bezier, toLeft, toRight);
}

void VFCURVE_ComputeRightAutoFromBezier(double& autoValue, double& bezier, double& toLeft, double& toRight)
{
    autoValue = AutoFromBezier(true, bezier, toLeft, toRight);
}

void VFCURVE_ComputeAutoFromBezier(double& leftAuto, double& rightAuto, double& leftBezier, double& rightBezier,
                                   double& toLeft, double& toRight)
{
    leftAuto = AutoFromBezier(false, leftBezier, toLeft, toRight);
    rightAuto = AutoFromBezier(true, rightBezier, toLeft, toRight);
}

void VFCURVE_ComputeLeftBezierFromAutoForKey(double& bezier, double& autoValue, VFCurve* curve, int index)
{
    double toLeft, toRight;
    bezier = SlopesForKey(toLeft, toRight, curve, index) ? BezierFromAuto(false, autoValue, toLeft, toRight) : 0.0;
}

void VFCURVE_ComputeRightBezierFromAutoForKey(double& bezier, double& autoValue, VFCurve* curve, int index)
{
    double toLeft, toRight;
    bezier = SlopesForKey(toLeft, toRight, curve, index) ? BezierFromAuto(true, autoValue, toLeft, toRight) : 0.0;
}

void VFCURVE_ComputeLeftAutoFromBezierForKey(double& autoValue, double& bezier, VFCurve* curve, int index)
{
    double toLeft, toRight;
    autoValue = SlopesForKey(toLeft, toRight, curve, index) ? AutoFromBezier(false, bezier, toLeft, toRight) : 0.0;
}

void VFCURVE_ComputeRightAutoFromBezierForKey(double& autoValue, double& bezier, VFCurve* curve, int index)
{
    double toLeft, toRight;
    autoValue = SlopesForKey(toLeft, toRight, curve, index) ? AutoFromBezier(true, bezier, toLeft, toRight) : 0.0;
}

void VFCURVE_ComputeBezierFromAutoForKey(double& leftBezier, double& rightBezier, double& leftAuto, double& rightAuto,
                                         VFCurve* curve, int index)
{
    double toLeft, toRight;
    if (!SlopesForKey(toLeft, toRight, curve, index)) {
        leftBezier = rightBezier = 0.0;
        return;
    }
    leftBezier = BezierFromAuto(false, leftAuto, toLeft, toRight);
    rightBezier = BezierFromAuto(true, rightAuto, toLeft, toRight);
}

void VFCURVE_ComputeAutoFromBezierForKey(double& leftAuto, double& rightAuto, double& leftBezier, double& rightBezier,
                                         VFCurve* curve, int index)
{
    double toLeft, toRight;
    if (!SlopesForKey(toLeft, toRight, curve, index)) {
        leftAuto = rightAuto = 0.0;
        return;
    }
    leftAuto = AutoFromBezier(false, leftBezier, toLeft, toRight);
    rightAuto = AutoFromBezier(true, rightBezier, toLeft, toRight);
}

void VFCURVE_ComputeTCBFromBezierForKey(double& tension, double& continuity, double& bias, double leftDerivative,
                                        double rightDerivative, VFCurve* curve, int index)
{
    const int count = curve != nullptr ? curve->KeyGetCount() : 0;
    if (count == 0 || index >= count) {
        tension = continuity = bias = 0.0;
        return;
    }
    double left = leftDerivative;
    double right = rightDerivative;
    double d = index > 0 ? SegmentSlope(curve, index - 1, index) : 0.0;
    double e = index < count - 1 ? SegmentSlope(curve, index, index + 1) : 0.0;
    // An end key's slope lacks the factor 0.5 that an inner key has in KeyGetRightDerivative and
    // KeyGetLeftDerivative, so it is halved here to fit the same equations.
    if (index <= 0) {
        right *= 0.5;
        left = 0.0;
        d = 0.0;
    }
    if (index == count - 1) {
        e = 0.0;
        right = 0.0;
        left *= 0.5;
    }

    if (std::fabs(e - d) < 1e-10) {
        if (std::fabs(right - left) < 1e-10) {
            tension = continuity = bias = 0.0;
            return;
        }
        continuity = (left + right) / (right - left);
        bias = 1.0;
        const double f = (1.0 - continuity) * (d + e);
        tension = std::fabs(f) > 1e-10 ? (f - left) / f : 0.0;
        return;
    }
    // tension is read as well as written here, so the caller must set it. A value within 0.01 of 1
    // would bring the divisor close to zero and is replaced by 0.
    double f = 1.0 - tension;
    if (std::fabs(f) < 0.01) {
        tension = 0.0;
        f = 1.0;
    }
    // Segment slopes 2 and 6 with left 3, right 5 and tension 0 give bias 0, then g = 10 - 8 = 2
    // and continuity 2 / -4 = -0.5.
    bias = ((left + right) / f - (d + e)) / (d - e);
    const double g = 2.0 * right / (1.0 - tension) - e - d - bias * (d - e);
    continuity = g;
    const double denominator = d - e + (d + e) * bias;
    if (std::fabs(g) > 1e-10 && std::fabs(denominator) > 1e-10)
        continuity = g / denominator;
}
