/*
 * Converts three angles in degrees to a rotation matrix and back, choosing the formula by order
 * code. Code 0 goes to the Vm kernels, code 12 to a swing-and-twist pair built on quaternions, and
 * the other codes to one set of formulas whose indices come from the axis table. Both directions
 * must treat the table and the code's two low bits alike, or angles would not survive a round
 * trip. Matrices are flat arrays with four doubles per row, of which the table formulas touch only
 * the upper 3 x 3.
 */
#include "base/math/VPLRotationOrder.h"

#include <cmath>

#include "base/math/VgeMatrix16.h"
#include "base/math/VmKernels.h"

// Codes 2k and 2k + 1 share a triple; bit 0 picks the repeated-axis form. Bit 1 is set exactly for
// the odd permutations, such as 0 2 1, so reordering the rows would break the sign handling.
const int VmEulerAxis[12][3] = {
    {0, 1, 2}, {0, 1, 2}, {0, 2, 1}, {0, 2, 1}, {1, 2, 0}, {1, 2, 0},
    {1, 0, 2}, {1, 0, 2}, {2, 0, 1}, {2, 0, 1}, {2, 1, 0}, {2, 1, 0},
};

namespace {
const double kSphericLockCosine = -0.9999999999;
const double kEulerSingularity = 1.6e-9;

bool IsSupportedCode(int code)
{
    return code >= 0 && code <= 12;
}

inline double& At(double* A, int i, int j)
{
    return A[4 * i + j];
}

inline double At(double const* A, int i, int j)
{
    return A[4 * i + j];
}

// Multiplies a twist about X by a swing with parts sin b, sin g and cos b * cos g; the twist
// applies first. The squared length is 1 + (sin b * sin g)^2, so q is generally not a unit
// quaternion.
void SphericV2M(double* A, double const* v)
{
    double const a = v[0] * vmath::kHalfDegToRad;
    double const b = v[1] * vmath::kHalfDegToRad;
    double const g = v[2] * vmath::kHalfDegToRad;
    double const sa = std::sin(a), ca = std::cos(a);
    double const sb = std::sin(b), cb = std::cos(b);
    double const sg = std::sin(g), cg = std::cos(g);
    double q[4];
    q[0] = sa * cb * cg;
    q[1] = ca * sb + sa * sg;
    q[2] = ca * sg - sa * sb;
    q[3] = ca * cb * cg;
    VmQtoR(A, q);
}

void SphericM2V(double* v, double const* A)
{
    // Row 0 is the image of the X axis. Once it points along -X, the swing has no unique axis and
    // l would divide by almost zero, so a fixed answer is given.
    if (A[0] <= kSphericLockCosine) {
        v[0] = v[1] = v[2] = 180.0;
        return;
    }
    // Y, Z and W form the unit shortest-arc turn from X onto row 0, which is the swing alone.
    double const l = 1.0 / std::sqrt(A[2] * A[2] + A[1] * A[1] + (1.0 + A[0]) * (1.0 + A[0]));
    double const Y = -A[2] * l;
    double const Z = A[1] * l;
    double const W = (1.0 + A[0]) * l;
    double const p = Y * Y * Z * Z;
    double B = 1.0;
    if (p > 1e-10) {
        // Undoes the normalising: with P = (sin b * sin g)^2, p equals P / (1 + P)^2 and B works
        // out to sqrt(1 + P), so Y * B is sin b again. For tiny p the factor is practically 1, and
        // the division by p is avoided.
        B = std::sqrt((1.0 - std::sqrt(1.0 - 4.0 * p)) * 0.5 / p);
    }
    v[1] = std::asin(Y * B) * vmath::kRadToHalfDeg;
    v[2] = std::asin(Z * B) * vmath::kRadToHalfDeg;

    double Q[4];
    VmRtoQ(Q, A);
    // Multiplying by the inverse swing leaves only the twist, whose X angle becomes v[0].
    double const Sx = 0.0, Sy = -Y, Sz = -Z, Sw = W;
    double Tx = Sw * Q[0] + Sx * Q[3] + Sy * Q[2] - Sz * Q[1];
    double Ty = Sw * Q[1] - Sx * Q[2] + Sy * Q[3] + Sz * Q[0];
    double Tz = Sw * Q[2] + Sx * Q[1] - Sy * Q[0] + Sz * Q[3];
    double Tw = Sw * Q[3] - Sx * Q[0] - Sy * Q[1] - Sz * Q[2];
    double const n = std::sqrt(Tx * Tx + Ty * Ty + Tz * Tz + Tw * Tw);
    Tx /= n;
    Ty /= n;
    Tz /= n;
    Tw /= n;
    v[0] = std::atan2(2.0 * (Ty * Tz + Tx * Tw), 2.0 * (0.5 - Tx * Tx - Tz * Tz)) * vmath::kRadToDeg;
}
} // namespace

// The code indexes the table unchecked and must be 0 to 11. Angles are stored by axis slot, so
// v[h] holds the third turn even in the repeated-axis form, where that turn is about axis i.
void VPLEulerV2M(double* A, double const* v, int code)
{
    int const i = VmEulerAxis[code][0];
    int const j = VmEulerAxis[code][1];
    int const h = VmEulerAxis[code][2];
    double ti = v[i] * vmath::kDegToRad;
    double tj = v[j] * vmath::kDegToRad;
    double th = v[h] * vmath::kDegToRad;
    // The formulas are written for cyclic axis orders; swapping two axes mirrors the frame, which
    // reverses the sense of each turn.
    if (code & 2) {
        ti = -ti;
        tj = -tj;
        th = -th;
    }
    double const ci = std::cos(ti), si = std::sin(ti);
    double const cj = std::cos(tj), sj = std::sin(tj);
    double const ch = std::cos(th), sh = std::sin(th);
    double const cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    if ((code & 1) == 0) {
        At(A, i, i) = cj * ch;
        At(A, j, i) = sj * sc - cs;
        At(A, h, i) = sj * cc + ss;
        At(A, i, j) = cj * sh;
        At(A, j, j) = sj * ss + cc;
        At(A, h, j) = sj * cs - sc;
        At(A, i, h) = -sj;
        At(A, j, h) = cj * si;
        At(A, h, h) = cj * ci;
    } else {
        At(A, i, i) = cj;
        At(A, j, i) = sj * si;
        At(A, h, i) = sj * ci;
        At(A, i, j) = sj * sh;
        At(A, j, j) = cc - cj * ss;
        At(A, h, j) = -cj * cs - sc;
        At(A, i, h) = -sj * ch;
        At(A, j, h) = cj * sc + cs;
        At(A, h, h) = cj * cc - ss;
    }
}

void VPLRotationOrder::V2M(double* A, double const* v) const
{
    int const code = IsSupportedCode(mOrder) ? mOrder : 0;
    if (code == 0) {
        VmVXYZtoR(A, v);
    } else if (code == 12) {
        SphericV2M(A, v);
    } else {
        VPLEulerV2M(A, v, code);
    }
}

void VPLRotationOrder::V2M(VgeMatrix16& A, VgeRVector const& v) const
{
    V2M(A.Data(), v.Data());
}

void VPLRotationOrder::M2V(double* v, double const* A) const
{
    int const code = IsSupportedCode(mOrder) ? mOrder : 0;
    if (code == 0) {
        VmRtoV(v, A);
        return;
    }
    if (code == 12) {
        SphericM2V(v, A);
        return;
    }
    int const i = VmEulerAxis[code][0];
    int const j = VmEulerAxis[code][1];
    int const h = VmEulerAxis[code][2];
    double ai, aj, ah;
    if ((code & 1) == 0) {
        // cy is |cos| of the second angle, so aj comes back within -90..90 before any sign change.
        double const cy = std::sqrt(At(A, i, i) * At(A, i, i) + At(A, i, j) * At(A, i, j));
        if (cy > kEulerSingularity) {
            ai = std::atan2(At(A, j, h), At(A, h, h));
            aj = std::atan2(-At(A, i, h), cy);
            ah = std::atan2(At(A, i, j), At(A, i, i));
        } else {
            // At the singularity the first and third turns share one line, so the third is set to
            // 0 and the first takes up both. With code 4, turns of 30, 90 and 10 come back as 20,
            // 90 and 0.
            ai = std::atan2(-At(A, h, j), At(A, j, j));
            aj = std::atan2(-At(A, i, h), cy);
            ah = 0.0;
        }
    } else {
        // sy is |sin| of the second angle, which puts aj within 0..180; the singular cases are now
        // 0 and 180.
        double const sy = std::sqrt(At(A, j, i) * At(A, j, i) + At(A, h, i) * At(A, h, i));
        if (sy > kEulerSingularity) {
            ai = std::atan2(At(A, j, i), At(A, h, i));
            aj = std::atan2(sy, At(A, i, i));
            ah = std::atan2(At(A, i, j), -At(A, i, h));
        } else {
            ai = std::atan2(-At(A, h, j), At(A, j, j));
            aj = std::atan2(sy, At(A, i, i));
            ah = 0.0;
        }
    }
    // Mirrors the negation in VPLEulerV2M and must come after the angles are extracted.
    if (code & 2) {
        ai = -ai;
        aj = -aj;
        ah = -ah;
    }
    v[i] = ai * vmath::kRadToDeg;
    v[j] = aj * vmath::kRadToDeg;
    v[h] = ah * vmath::kRadToDeg;
}

void VPLRotationOrder::M2V(VgeRVector& v, VgeMatrix16 const& A) const
{
    M2V(v.Data(), A.Data());
}
