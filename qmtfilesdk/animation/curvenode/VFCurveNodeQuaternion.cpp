/*
 * Interpolates the X, Y and Z rotation curves of a node as one rotation, using a cubic Bezier on
 * quaternions. QuaternionSegment finds the keys around a time, expresses the neighbouring
 * rotations relative to the first key, builds four control points from the key tangents, and then
 * either evaluates the curve to angles or hands out the points. The X curve sets the key times,
 * interpolation and tangent modes; Y and Z keys count for tangents when they sit at the same
 * times. GetQuaternionInterpolationBezierPoints is the entry for callers that want the points.
 */
#include "animation/curvenode/VFCurveNode.h"

#include "animation/curvenode/VFCurveNodeRotation.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveTangentConversions.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VgeQuaternion.h"

#include <cmath>

using namespace VFCurveNodeRotation;

namespace {
// The diagonal of a 4x4 matrix stored in 16 doubles lies at indices 0, 5, 10 and 15, the multiples
// of 5.
void Identity(double* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void Copy4(double* to, const double* from)
{
    for (int i = 0; i < 4; ++i)
        to[i] = from[i];
}

void Negate4(double* q)
{
    for (int i = 0; i < 4; ++i)
        q[i] = -q[i];
}

void Lerp4(double* r, const double* a, const double* b, double u)
{
    for (int i = 0; i < 4; ++i)
        r[i] = (1.0 - u) * a[i] + u * b[i];
}

VTime Offset(VTime time, int64_t ticks)
{
    return VTime(time.Get() + ticks);
}

// Takes the index as double so that a search result can be tested directly; negative and
// past-the-end values are refused.
bool ValidKey(const VFCurve* curve, double index)
{
    return index >= 0 && index < curve->KeyGetCount();
}
} // namespace

// With points null the result goes to outAngles, which must then be valid; otherwise the four
// points are filled and outAngles is not touched. Returns false without writing either when a
// curve is absent, quaternion use is off, the time lies outside the X keys or the segment is
// constant.
bool VFCurveNode::QuaternionSegment(VTime time, int* lastIndex, double* outAngles, VgeQuaternion* points)
{
    VFCurveNode* nx = Get(0);
    VFCurveNode* ny = Get(1);
    VFCurveNode* nz = Get(2);
    if (nx == nullptr || ny == nullptr || nz == nullptr || nx->mFCurve == nullptr || ny->mFCurve == nullptr ||
        nz->mFCurve == nullptr || !mUseQuaternion)
        return false;
    VFCurve* cx = nx->mFCurve;
    VFCurve* cy = ny->mFCurve;
    VFCurve* cz = nz->mFCurve;

    const double ix = cx->KeyFindAll(time, lastIndex);
    const double iy = cy->KeyFindAll(time, lastIndex);
    const double iz = cz->KeyFindAll(time, lastIndex);
    // The search result is a fractional key index: 2.25 gives keys 2 and 3 here and u = 0.25
    // below. Exactly on a key, p equals n.
    const int p = static_cast<int>(std::floor(ix));
    const int n = static_cast<int>(std::ceil(ix));
    const int keyCount = nx->KeyGetCount(false);
    if (p < 0 || n < 0 || p > keyCount - 1 || n > keyCount - 1 || p >= cx->KeyGetCount() || n >= cx->KeyGetCount())
        return false;
    // On a key there is nothing to interpolate, so false is returned for angles. A request for
    // points goes on, with a segment of zero length.
    if (points == nullptr && p == n)
        return false;
    const unsigned int interpolation = cx->KeyGetInterpolation(p);
    if (interpolation == kVFCURVE_INTERPOLATION_CONSTANT)
        return false;

    const VTime t1 = cx->KeyGetTime(p);
    const VTime t2 = cx->KeyGetTime(n);
    const bool hasPrevious = p - 1 >= 0;
    const bool hasNext = n + 1 <= keyCount - 1 && n + 1 < cx->KeyGetCount();
    // Without a neighbour the segment length is repeated outward: keys at 1 s and 2 s give t0 = 0
    // s and t3 = 3 s, which keeps d01 and d23 equal to d12.
    const VTime t0 = hasPrevious ? cx->KeyGetTime(p - 1) : t1 - (t2 - t1);
    const VTime t3 = hasNext ? cx->KeyGetTime(n + 1) : t2 + (t2 - t1);
    const double d01 = (t1 - t0).GetSecondDouble();
    const double d12 = (t2 - t1).GetSecondDouble();
    const double d23 = (t3 - t2).GetSecondDouble();
    const int64_t third = (t2 - t1).Get() / 3;

    // Rotations at the four sample times, made relative to the first key.
    const VPLRotationOrder order(mRotationOrder);
    const VTime times[4] = {t0, t1, t2, t3};
    const int hints[4] = {p - 1, p, n, n + 1};
    double M[4][16];
    for (int k = 0; k < 4; ++k) {
        int hint = hints[k];
        const double angles[3] = {cx->Evaluate(times[k], &hint), cy->Evaluate(times[k], &hint),
                                  cz->Evaluate(times[k], &hint)};
        Identity(M[k]);
        order.V2M(M[k], angles);
    }
    // A copy is needed because the loop below overwrites M[1] with the identity. The transpose of
    // a rotation is its inverse, so multiplying by M1T leaves each matrix relative to key p.
    double M1[16], M1T[16];
    for (int i = 0; i < 16; ++i)
        M1[i] = M[1][i];
    MatrixTranspose(M1T, M1);
    for (int k = 0; k < 4; ++k)
        MatrixMultiply(M[k], M[k], M1T);
    // A missing outer key is replaced by continuing the same turn. If key n is 30 degrees from key
    // p, the relative rotations become -30, 0, 30 and 60 degrees about that axis.
    if (!hasPrevious)
        MatrixTranspose(M[0], M[2]);
    if (!hasNext)
        MatrixMultiply(M[3], M[2], M[2]);

    double qA[4], qB[4], qC[4], qD[4];
    MatrixToQuaternion(qA, M[0]);
    MatrixToQuaternion(qB, M[1]);
    MatrixToQuaternion(qC, M[2]);
    MatrixToQuaternion(qD, M[3]);
    // q and -q are the same rotation, so signs are flipped until neighbours have a non-negative
    // dot product and the blend takes the short way. The order matters, as each test uses the
    // already adjusted predecessor.
    if (Dot(qA, qB) < 0)
        Negate4(qB);
    if (Dot(qB, qC) < 0)
        Negate4(qC);
    if (Dot(qC, qD) < 0)
        Negate4(qD);

    double P[4][4];
    Copy4(P[0], qB);
    Copy4(P[3], qC);
    // Inner points at one and two thirds make the cubic a straight line: from 0 to 9 they are 3
    // and 6.
    if (interpolation == kVFCURVE_INTERPOLATION_LINEAR) {
        for (int i = 0; i < 4; ++i) {
            P[1][i] = qB[i] + (qC[i] - qB[i]) / 3.0;
            P[2][i] = qB[i] + 2.0 * (qC[i] - qB[i]) / 3.0;
        }
    } else {
        double gAB[4], gBC[4], gCD[4];
        for (int i = 0; i < 4; ++i) {
            gAB[i] = qB[i] - qA[i];
            gBC[i] = qC[i] - qB[i];
            gCD[i] = qD[i] - qC[i];
            // Differences become rates per second. A zero duration leaves the plain difference and
            // avoids a division by zero.
            if (d01 > 0)
                gAB[i] /= d01;
            if (d12 > 0)
                gBC[i] /= d12;
            if (d23 > 0)
                gCD[i] /= d23;
        }
        const int py = static_cast<int>(std::floor(iy));
        const int pz = static_cast<int>(std::floor(iz));
        const int nyIndex = static_cast<int>(std::ceil(iy));
        const int nzIndex = static_cast<int>(std::ceil(iz));

        // Outgoing tangent at key p.
        const unsigned int outMode = cx->KeyGetTangeantMode(p);
        // Tested for equality before the AUTO bit, so a TCB key takes this branch even if its mode
        // also contains that bit. With tension, continuity and bias at 0 the tangent is the mean
        // of both slopes: 1 and 3 give 2.
        if (outMode == kVFCURVE_TANGEANT_TCB) {
            const double T = cx->KeyGetDataFloat(p, eVFCURVE_TCB_TENSION);
            const double C = cx->KeyGetDataFloat(p, eVFCURVE_TCB_CONTINUITY);
            const double B = cx->KeyGetDataFloat(p, eVFCURVE_TCB_BIAS);
            for (int i = 0; i < 4; ++i) {
                const double S = d01 > 0 ? (1 + C) * (1 + B) * gAB[i] : (1 - C) * (1 - B) * gBC[i];
                const double tangent = (1 - T) * 0.5 * (S + (1 - C) * (1 - B) * gBC[i]);
                // A cubic Bezier starts with slope 3 * (P1 - P0) per unit of u, hence the tangent
                // times the segment length over 3.
                P[1][i] = P[0][i] + tangent * d12 / 3.0;
            }
        } else if ((outMode & kVFCURVE_TANGEANT_AUTO) != 0) {
            double a[4];
            a[0] = cx->KeyGetRightAuto(p, true);
            a[1] = py > 0 && ValidKey(cy, py) && cy->KeyGetTime(py) == t1 ? cy->KeyGetRightAuto(py, true) : 0.0;
            a[2] = pz > 0 && ValidKey(cz, pz) && cz->KeyGetTime(pz) == t1 ? cz->KeyGetRightAuto(pz, true) : 0.0;
            // The w component has no curve, so it takes the mean of the three: 6, 0 and 0 give 2.
            a[3] = (a[0] + a[1] + a[2]) / 3.0;
            for (int i = 0; i < 4; ++i) {
                double tangent = 0.0;
                VFCURVE_ComputeRightBezierFromAuto(tangent, a[i], gAB[i], gBC[i]);
                P[1][i] = P[0][i] + tangent * d12 / 3.0;
            }
        } else {
            double control[3];
            control[0] = cx->KeyGetRightBezierTangeant(p);
            // Without a Y or Z key at t1 there is no handle to read, so the curve itself is
            // sampled a third of the way into the segment.
            control[1] = ValidKey(cy, py) && cy->KeyGetTime(py) == t1 ? cy->KeyGetRightBezierTangeant(py)
                                                                      : cy->Evaluate(Offset(t1, third));
            control[2] = ValidKey(cz, pz) && cz->KeyGetTime(pz) == t1 ? cz->KeyGetRightBezierTangeant(pz)
                                                                      : cz->Evaluate(Offset(t1, third));
            const double radians[3] = {control[0] * kDegToRad, control[1] * kDegToRad, control[2] * kDegToRad};
            double m[16];
            EulerXYZRadiansToMatrix(m, radians);
            MatrixMultiply(m, m, M1T);
            MatrixToQuaternion(P[1], m);
        }

        // Incoming tangent at key n.
        const unsigned int inMode = cx->KeyGetTangeantMode(n);
        if (inMode == kVFCURVE_TANGEANT_TCB) {
            const double T = cx->KeyGetDataFloat(n, eVFCURVE_TCB_TENSION);
            const double C = cx->KeyGetDataFloat(n, eVFCURVE_TCB_CONTINUITY);
            const double B = cx->KeyGetDataFloat(n, eVFCURVE_TCB_BIAS);
            for (int i = 0; i < 4; ++i) {
                const double E = d23 > 0 ? (1 + C) * (1 - B) * gCD[i] : (1 - C) * (1 + B) * gBC[i];
                const double tangent = (1 - T) * 0.5 * ((1 - C) * (1 + B) * gBC[i] + E);
                P[2][i] = P[3][i] - tangent * d12 / 3.0;
            }
        } else if ((inMode & kVFCURVE_TANGEANT_AUTO) != 0) {
            double a[4];
            a[0] = cx->KeyGetLeftAuto(n, true);
            // Y and Z start with the X value and are replaced when they have a key at t2 that is
            // not their last one.
            a[1] = a[2] = a[0];
            if (nyIndex >= 0 && nyIndex < cy->KeyGetCount() - 1 && cy->KeyGetTime(nyIndex) == t2)
                a[1] = cy->KeyGetLeftAuto(nyIndex, true);
            if (nzIndex >= 0 && nzIndex < cz->KeyGetCount() - 1 && cz->KeyGetTime(nzIndex) == t2)
                a[2] = cz->KeyGetLeftAuto(nzIndex, true);
            a[3] = (a[0] + a[1] + a[2]) / 3.0;
            for (int i = 0; i < 4; ++i) {
                double tangent = 0.0;
                VFCURVE_ComputeLeftBezierFromAuto(tangent, a[i], gBC[i], gCD[i]);
                P[2][i] = P[3][i] - tangent * d12 / 3.0;
            }
        } else {
            double control[3];
            control[0] = cx->KeyGetLeftBezierTangeant(n);
            control[1] = ValidKey(cy, nyIndex) && cy->KeyGetTime(nyIndex) == t2 ? cy->KeyGetLeftBezierTangeant(nyIndex)
                                                                                : cy->Evaluate(Offset(t2, -third));
            control[2] = ValidKey(cz, nzIndex) && cz->KeyGetTime(nzIndex) == t2 ? cz->KeyGetLeftBezierTangeant(nzIndex)
                                                                                : cz->Evaluate(Offset(t2, -third));
            const double radians[3] = {control[0] * kDegToRad, control[1] * kDegToRad, control[2] * kDegToRad};
            double m[16];
            EulerXYZRadiansToMatrix(m, radians);
            MatrixMultiply(m, m, M1T);
            MatrixToQuaternion(P[2], m);
        }
    }

    // Points built from matrices can come back with either sign, so they are aligned once more,
    // from P[0] onward.
    if (Dot(P[1], P[0]) < 0)
        Negate4(P[1]);
    if (Dot(P[2], P[1]) < 0)
        Negate4(P[2]);
    if (Dot(P[3], P[2]) < 0)
        Negate4(P[3]);

    // The points are still relative to key p; multiplying by its rotation R makes them absolute
    // again.
    if (points != nullptr) {
        double R[4];
        MatrixToQuaternion(R, M1);
        for (int k = 0; k < 4; ++k)
            Multiply(points[k].Data(), R, P[k]);
        return true;
    }

    const double u = ix - p;
    double a[4], b[4], c[4], ab[4], bc[4], q[4];
    // De Casteljau's scheme, three rounds of linear blends. For a component 0, 0, 1, 1 at u = 0.5
    // they give 0, 0.5, 1, then 0.25, 0.75, then 0.5.
    Lerp4(a, P[0], P[1], u);
    Lerp4(b, P[1], P[2], u);
    Lerp4(c, P[2], P[3], u);
    Lerp4(ab, a, b, u);
    Lerp4(bc, b, c, u);
    Lerp4(q, ab, bc, u);

    double m[16];
    QuaternionToMatrix(m, q);
    // Undoes the earlier step to key p before the angles are extracted in the node's rotation
    // order.
    MatrixMultiply(m, m, M1);
    order.M2V(outAngles, m);
    return true;
}

// Works on a local array, so the four arguments keep their values when the segment gives no
// points.
void VFCurveNode::GetQuaternionInterpolationBezierPoints(VTime time, VgeQuaternion& p0, VgeQuaternion& p1,
                                                         VgeQuaternion& p2, VgeQuaternion& p3)
{
    VgeQuaternion points[4] = {p0, p1, p2, p3};
    if (!QuaternionSegment(time, nullptr, nullptr, points))
        return;
    p0 = points[0];
    p1 = points[1];
    p2 = points[2];
    p3 = points[3];
}
