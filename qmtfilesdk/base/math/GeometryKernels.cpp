/*
 * Builds, splits and blends rotations, quaternions and scales, and adds triangle frames and an
 * iterative chain solver. Most functions copy their arguments into a small local vector, do the
 * arithmetic there and write the result back row by row. Matrices hold the axes in rows 0 to 2 and
 * the translation in row 3, so points are row vectors multiplied from the left. Turns between two
 * double-precision directions share one helper that leaves its quaternion unnormalised, and VmQtoR
 * makes matrices from such quaternions.
 */
#include "base/math/GeometryKernels.h"

#include <cmath>

#include "base/math/VmKernels.h"

namespace {
struct V3
{
    double x, y, z;
};

inline V3 Get3(double const* v)
{
    return V3{v[0], v[1], v[2]};
}

inline V3 Sub(V3 a, V3 b)
{
    return V3{a.x - b.x, a.y - b.y, a.z - b.z};
}

inline V3 Add(V3 a, V3 b)
{
    return V3{a.x + b.x, a.y + b.y, a.z + b.z};
}

inline V3 Scale(V3 a, double s)
{
    return V3{a.x * s, a.y * s, a.z * s};
}

inline double Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline V3 Cross(V3 a, V3 b)
{
    return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Len(V3 a)
{
    double const s = Dot(a, a);
    return s == 0.0 ? 0.0 : std::sqrt(s);
}

// Normalised copy; a zero vector stays zero.
inline V3 GeometryKernelsUnit(V3 a)
{
    double const l = Len(a);
    return l > 0.0 ? Scale(a, 1.0 / l) : V3{0.0, 0.0, 0.0};
}

inline V3 Row(VgeMatrix16 const& A, int i)
{
    return V3{A[i][0], A[i][1], A[i][2]};
}

// Column 3 is left alone, so the matrix keeps the w values it had.
inline void SetRow(VgeMatrix16& A, int i, V3 v)
{
    A[i][0] = v.x;
    A[i][1] = v.y;
    A[i][2] = v.z;
}

inline void SetXYZ(double* d, V3 v)
{
    d[0] = v.x;
    d[1] = v.y;
    d[2] = v.z;
}

void RotationIdentity(VgeMatrix16& A)
{
    SetRow(A, 0, V3{1.0, 0.0, 0.0});
    SetRow(A, 1, V3{0.0, 1.0, 0.0});
    SetRow(A, 2, V3{0.0, 0.0, 1.0});
}

// For an angle t between a and b the result is 2|a||b|cos(t/2) times the unit quaternion, which
// avoids trigonometry. From (1,0,0) to (0,1,0) it gives (0,0,1,1), a quarter turn about Z. Exactly
// opposite vectors have no unique axis and give four zeros.
void QuaternionFromTo(VgeQuaternion& Q, V3 a, V3 b)
{
    V3 const c = Cross(a, b);
    Q[0] = c.x;
    Q[1] = c.y;
    Q[2] = c.z;
    Q[3] = Dot(a, b) + Len(a) * Len(b);
}
} // namespace

void GetQuaternionFromPositionToPosition(VgeQuaternion& Q, VgeTVector const& a, VgeTVector const& b)
{
    QuaternionFromTo(Q, Get3(a.Data()), Get3(b.Data()));
}

void GetQuaternionFromPositionToPosition(VgeQuaternion& Q, VgeTVector const& o, VgeTVector const& a,
                                         VgeTVector const& b)
{
    V3 const origin = Get3(o.Data());
    QuaternionFromTo(Q, Sub(Get3(a.Data()), origin), Sub(Get3(b.Data()), origin));
}

void GetQuaternionFromPositionToPosition(VgeQuaternion& Q, VgeVertex const& a, VgeVertex const& b)
{
    float const cx = a[1] * b[2] - a[2] * b[1];
    float const cy = a[2] * b[0] - a[0] * b[2];
    float const cz = a[0] * b[1] - a[1] * b[0];
    float const dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    float const la = static_cast<float>(std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]));
    float const lb = static_cast<float>(std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
    Q[0] = cx;
    Q[1] = cy;
    Q[2] = cz;
    Q[3] = static_cast<double>(dot) + static_cast<double>(la) * static_cast<double>(lb);
}

// The constant 1 replaces |a||b| and saves both square roots; inputs of another length would
// change the angle.
void GetQuaternionFromPositionToPositionFromUnitVector(VgeQuaternion& Q, VgeVertex const& a, VgeVertex const& b)
{
    Q[0] = a[1] * b[2] - a[2] * b[1];
    Q[1] = a[2] * b[0] - a[0] * b[2];
    Q[2] = a[0] * b[1] - a[1] * b[0];
    Q[3] = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + 1.0f;
}

// These are the cross and dot products of (1,0,0) with v written out, so v = (-1,0,0) gives four
// zeros.
void VgeSetQuaternion(VgeQuaternion& Q, VgeTVector const& v)
{
    Q[0] = 0.0;
    Q[1] = -v[2];
    Q[2] = v[1];
    Q[3] = 1.0 + v[0];
}

void QuaternionFromAngularDisplacement(VgeQuaternion& Q, VgeTVector const& axis, double angle)
{
    double const s = std::sin(angle / 2.0);
    Q[0] = s * axis[0];
    Q[1] = s * axis[1];
    Q[2] = s * axis[2];
    Q[3] = std::cos(angle / 2.0);
}

// Compares squared cosines of the half angles, so Q may have any non-zero length and either sign.
// A Q within the limit stays as it is, unnormalised; a limited one comes out with unit length.
// With maxAngle 60 and Q = (0,0,1,1), c*c = 0.75 exceeds 1/2, f = 0.5, and Q becomes
// (0,0,0.5,0.866).
void ConstraintQuaternion(VgeQuaternion& Q, double maxAngle)
{
    double const c = std::cos(maxAngle * vmath::kDegToRad / 2.0);
    double const w = Q[3];
    double const n = Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + w * w;
    if (c * c > w * w / n) {
        // n - w*w is the squared length of the vector part. It cannot be zero here, because the
        // test above already showed w*w to be less than n.
        double const f = std::sqrt((1.0 - c * c) / (n - w * w));
        Q[0] *= f;
        Q[1] *= f;
        Q[2] *= f;
        Q[3] = (w > 0.0) ? c : -c;
    }
}

// Only the vector part of Q is read. R's w is rebuilt from d to give unit length, so it is never
// negative; this needs a unit axis and |d| no greater than 1.
void ProjectQuaternionOnAxis(VgeQuaternion& R, VgeTVector const& axis, VgeQuaternion const& Q)
{
    double const d = axis[0] * Q[0] + axis[1] * Q[1] + axis[2] * Q[2];
    double const r = 1.0 - d * d;
    R[0] = d * axis[0];
    R[1] = d * axis[1];
    R[2] = d * axis[2];
    R[3] = (r == 0.0) ? 0.0 : std::sqrt(r);
}

void VgeSetTRMS(VgeAMatrix& A, VgeTVector const& T, VgeRMatrix const& R, VgeSVector const& S)
{
    for (int i = 0; i < 3; ++i) {
        SetRow(A, i, Scale(Row(R, i), S[i]));
    }
    A[3][0] = T[0];
    A[3][1] = T[1];
    A[3][2] = T[2];
}

namespace {
// With rightHand set, a mirrored A gets three negative scales: an odd number of negations flips
// the handedness of R, while S times R still gives A. Rows (2,0,0), (0,3,0), (0,0,-4) split into S
// = (-2,-3,-4) and R rows (-1,0,0), (0,-1,0), (0,0,1).
void SplitTRMS(VgeTVector& T, VgeRMatrix& R, VgeSVector& S, VgeAMatrix const& A, bool rightHand)
{
    double sign = 1.0;
    if (rightHand && IsLeftHand(A)) {
        sign = -1.0;
    }
    for (int i = 0; i < 3; ++i) {
        S[i] = sign * Len(Row(A, i));
    }
    // Dividing by the signed scale is what carries the flip into R. Each row of A must have a
    // non-zero length.
    for (int i = 0; i < 3; ++i) {
        SetRow(R, i, Scale(Row(A, i), 1.0 / S[i]));
    }
    T[0] = A[3][0];
    T[1] = A[3][1];
    T[2] = A[3][2];
}
} // namespace

void VgeSetTRMS(VgeTVector& T, VgeRMatrix& R, VgeSVector& S, VgeAMatrix const& A)
{
    SplitTRMS(T, R, S, A, false);
}

void VgeSetRightHandTRMS(VgeTVector& T, VgeRMatrix& R, VgeSVector& S, VgeAMatrix const& A)
{
    SplitTRMS(T, R, S, A, true);
}

void VgeSetRM(VgeRMatrix& R, VgeAMatrix const& A)
{
    for (int i = 0; i < 3; ++i) {
        V3 const r = Row(A, i);
        SetRow(R, i, Scale(r, 1.0 / Len(r)));
    }
}

// Each length is taken from A before its row is overwritten. Lengths are unsigned, so the
// handedness of the result comes from R alone.
void VgeSetRM(VgeAMatrix& A, VgeRMatrix const& R)
{
    for (int i = 0; i < 3; ++i) {
        SetRow(A, i, Scale(Row(R, i), Len(Row(A, i))));
    }
}

// The triple product is the determinant of the rotation part; a flat matrix gives 0 and counts as
// not left-handed.
bool IsLeftHand(VgeAMatrix const& A)
{
    return Dot(Cross(Row(A, 0), Row(A, 1)), Row(A, 2)) < 0.0;
}

// The end cases copy rather than blend, so the end points come out exact and t outside 0..1 never
// extrapolates.
void VgeLinearInterpolation(VgeTVector& R, VgeTVector const& a, VgeTVector const& b, double t)
{
    if (t <= 0.0) {
        SetXYZ(R.Data(), Get3(a.Data()));
    } else if (t >= 1.0) {
        SetXYZ(R.Data(), Get3(b.Data()));
    } else {
        SetXYZ(R.Data(), Add(Scale(Get3(a.Data()), 1.0 - t), Scale(Get3(b.Data()), t)));
    }
}

void VgeLinearInterpolation(VgeRMatrix& R, VgeRMatrix const& a, VgeRMatrix const& b, double t)
{
    if (t <= 0.0 || t >= 1.0) {
        VgeRMatrix const& src = (t <= 0.0) ? a : b;
        for (int i = 0; i < 3; ++i) {
            SetRow(R, i, Row(src, i));
        }
        return;
    }
    double qa[4], qb[4];
    VmRtoQ(qa, a.Data());
    VmRtoQ(qb, b.Data());
    double pa[4], pb[4];
    double dot = 0.0;
    // Both weights are positive here, so dot has the sign of qa.qb. A quaternion and its negative
    // are the same rotation; negating one side when dot < 0 keeps the blend on the shorter arc.
    for (int k = 0; k < 4; ++k) {
        pa[k] = (1.0 - t) * qa[k];
        pb[k] = t * qb[k];
        dot += pa[k] * pb[k];
    }
    double q[4];
    for (int k = 0; k < 4; ++k) {
        q[k] = (dot < 0.0 ? -pa[k] : pa[k]) + pb[k];
    }
    VmQtoR(R.Data(), q);
}

// Row 2 of the input is not read but rebuilt from rows 0 and 1, so the result is right-handed even
// for a mirrored input. r1 needs no normalising, being the cross product of two perpendicular unit
// vectors. Rows 0 and 1 must not be parallel, or rows 1 and 2 become zero.
void Orthogonalize(VgeRMatrix& R)
{
    V3 const r0 = GeometryKernelsUnit(Row(R, 0));
    V3 const r2 = GeometryKernelsUnit(Cross(r0, Row(R, 1)));
    V3 const r1 = Cross(r2, r0);
    SetRow(R, 0, r0);
    SetRow(R, 1, r1);
    SetRow(R, 2, r2);
}

// Row 1 is perpendicular to both up and the axis; row 2 is the part of up perpendicular to the
// axis. Axis (2,0,0) with up (0,0,1) gives the identity rows and returns 2. When up is zero or
// parallel to the axis the matrix is reset, yet the axis length is still returned.
double ComputeAxisRM(VgeRMatrix& R, VgeTVector const& axis, VgeTVector const& up)
{
    V3 const a = Get3(axis.Data());
    double const L2 = Dot(a, a);
    if (L2 == 0.0) {
        R.SetIdentity16();
        return 0.0;
    }
    double const L = std::sqrt(L2);
    V3 const r0 = Scale(a, 1.0 / L);
    V3 r1 = Cross(Get3(up.Data()), r0);
    double const l1 = Len(r1);
    if (l1 > 0.0) {
        r1 = Scale(r1, 1.0 / l1);
        SetRow(R, 0, r0);
        SetRow(R, 1, r1);
        SetRow(R, 2, Cross(r0, r1));
        return L;
    }
    R.SetIdentity16();
    return L;
}

void ThreePointsTransform(VgeAMatrix& A, double& area, double& ratio, VgeTVector const& p0, VgeTVector const& p1,
                          VgeTVector const& p2)
{
    V3 const a = Get3(p0.Data());
    V3 const b = Get3(p1.Data());
    V3 const c = Get3(p2.Data());
    // Written before the degenerate test, so the centroid is set even for collinear points.
    SetRow(A, 3, Scale(Add(Add(a, b), c), 1.0 / 3.0));
    V3 const e1 = Sub(b, a);
    V3 const e2 = Sub(c, a);
    V3 const n = Cross(e1, e2);
    double const nn = Dot(n, n);
    double const ln = Len(n);
    // This is twice the triangle's surface: (0,0,0), (2,0,0), (0,2,0) give 4, and ratio 4/2/2 = 1.
    area = ln;
    if (ln > 0.0) {
        ratio = ln / Len(e1) / Len(e2);
        V3 const r0 = Scale(n, 1.0 / ln);
        // e1 + e2 runs from p0 towards the middle of the opposite side, and row 1 ends up along
        // it. It cannot be zero here, since e1 = -e2 would make n zero.
        V3 const r2 = GeometryKernelsUnit(Cross(r0, Add(e1, e2)));
        SetRow(A, 0, r0);
        SetRow(A, 2, r2);
        SetRow(A, 1, Cross(r2, r0));
    } else {
        if (nn == 0.0) {
            area = 0.0;
        }
        ratio = 0.0;
        RotationIdentity(A);
    }
}

// Q starts as no turn, which is the result when both points coincide.
void GetRToH(VgeRMatrix& R, VgeTVector const& from, VgeTVector const& to, double h)
{
    V3 const f = Get3(from.Data());
    V3 const d = Sub(Get3(to.Data()), f);
    double const a = Dot(d, d);
    VgeQuaternion Q(0.0, 0.0, 0.0, 1.0);
    if (a > 0.0) {
        double const dy = h - f.y;
        double const b = (f.y - h) * (f.y - h);
        V3 u{0.0, dy, 0.0};
        // By Pythagoras e is the horizontal reach left after climbing dy, so u is as long as d.
        // From (0,0,0) to (3,4,0) with h = 3, e = sqrt(25 - 9) = 4 and u = (4,3,0). If h is out of
        // reach, u stays vertical; if d has no heading, +X is used.
        if (a > b) {
            double const e = std::sqrt(a - b);
            double const fl = d.x * d.x + d.z * d.z;
            if (fl == 0.0) {
                u = V3{e, dy, 0.0};
            } else {
                double const sf = std::sqrt(fl);
                u = V3{e * d.x / sf, dy, e * d.z / sf};
            }
        }
        QuaternionFromTo(Q, d, u);
    }
    VmQtoR(R.Data(), Q.Data());
}

// Law of cosines: a = 5, b = 3, c = 4 gives 0 and so a right angle. An a that is too long yields
// pi and one that is too short yields 0, through the clamps. b and c must be non-zero.
double TriangleBaseAngle(double a, double b, double c)
{
    if (a > b + c) {
        a = b + c;
    }
    double cosine = (c * c + b * b - a * a) / (2.0 * c) / b;
    if (cosine > 1.0) {
        cosine = 1.0;
    } else if (cosine < -1.0) {
        cosine = -1.0;
    }
    return std::acos(cosine);
}

// Each pass goes from the joint next to the tip back to points[0], which itself never moves.
// Everything after joint j turns rigidly about it, so segment lengths are kept. All iterations
// run; there is no early exit on reaching the target.
void IKSolve(VgeTVector* points, int n, double L, VgeTVector const& target, int iterations)
{
    if (iterations <= 0 || n < 2 || points == nullptr) {
        return;
    }
    V3 const g0 = Get3(target.Data());
    for (int it = 0; it < iterations; ++it) {
        for (int j = n - 2; j >= 0; --j) {
            V3 const pj = Get3(points[j].Data());
            V3 const e = Sub(Get3(points[n - 1].Data()), pj);
            V3 const g = Sub(g0, pj);
            VgeQuaternion q;
            QuaternionFromTo(q, e, g);
            // Scaling the vector part multiplies the tangent of the half angle, so joints near the
            // tip turn less. With L = 10 and |e| = 5, damp is 0.25 and a 90 degree turn shrinks to
            // about 28. L must be non-zero.
            double const damp = Dot(e, e) / (L * L);
            q[0] *= damp;
            q[1] *= damp;
            q[2] *= damp;
            VgeRMatrix N;
            VmQtoR(N.Data(), q.Data());
            for (int k = j + 1; k < n; ++k) {
                V3 const p = Sub(Get3(points[k].Data()), pj);
                V3 const r{p.x * N[0][0] + p.y * N[1][0] + p.z * N[2][0], p.x * N[0][1] + p.y * N[1][1] + p.z * N[2][1],
                           p.x * N[0][2] + p.y * N[1][2] + p.z * N[2][2]};
                SetXYZ(points[k].Data(), Add(pj, r));
            }
        }
    }
}

// Forms R * diag(s) * inverse(R), using orthogonal rows for the inverse, and keeps only the row
// lengths. A quarter turn about Z takes s = (1,2,3) to (2,1,3); at other angles the off-diagonal
// shear is folded into the lengths.
void VgeRotateScaleAprox(VgeSVector& S, VgeRMatrix const& R, VgeSVector const& s)
{
    double T[3][3];
    for (int j = 0; j < 3; ++j) {
        double const rj = Dot(Row(R, j), Row(R, j));
        for (int i = 0; i < 3; ++i) {
            double sum = 0.0;
            for (int m = 0; m < 3; ++m) {
                sum += R[i][m] * s[m] * R[j][m];
            }
            T[i][j] = sum / rj;
        }
    }
    V3 const t0{T[0][0], T[0][1], T[0][2]};
    V3 const t1{T[1][0], T[1][1], T[1][2]};
    V3 const t2{T[2][0], T[2][1], T[2][2]};
    // Lengths lose signs, so a mirroring s is marked by negating all three results: (-1,1,1)
    // without rotation becomes (-1,-1,-1).
    double const sign = Dot(Cross(t0, t1), t2) < 0.0 ? -1.0 : 1.0;
    S[0] = sign * Len(t0);
    S[1] = sign * Len(t1);
    S[2] = sign * Len(t2);
}
