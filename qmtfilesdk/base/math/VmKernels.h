#pragma once

#include <cmath>

#include "base/math/VgeAMatrix.h"
#include "base/math/VgeRMatrix.h"
#include "base/math/VgeSMatrix.h"
#include "base/math/VgeSVector.h"

// Transform kernels on plain 4x4 double arrays (16 doubles in row order).
// The rotation part is the nine elements [0..2][0..2]; row 3 is the
// translation. Affine kernels never read or write column 3. Angles are in
// degrees unless a function says radians.

namespace vmath {
const double kDegToRad = 0.017453292519943295;
const double kRadToDeg = 57.29577951308232;
const double kHalfDegToRad = 0.008726646259971648;
const double kRadToHalfDeg = 114.59155902616465;
// Sine of the pitch at which Euler XYZ extraction snaps to the gimbal lock.
const double kGimbalSine = 0.999999;
} // namespace vmath

// A = identity (all 16 elements).
void VmId(double* A);
// Copies rows 0..3, columns 0..2 of S into D; column 3 of D is kept.
void VmAset(double* D, double const* S);
// Euler XYZ rotation of the angles (degrees) into the rotation part.
void VmXYZtoR(double* A, double X, double Y, double Z);
void VmVXYZtoR(double* A, double const* v);
// Euler XYZ angles (degrees) of the rotation part, snapping at the gimbal lock.
void VmRtoV(double* v, double const* A);
// Rotation part of the quaternion (x, y, z, w); the zero quaternion gives no rotation.
void VmQtoR(double* A, double const* q);
// A's affine part from translation T, rotation XYZ angles R (or quaternion q)
// and scaling S; column 3 is left as it is.
void VmTRStoA(double* A, double const* T, double const* R, double const* S);
void VmTQStoA(double* A, double const* T, double const* q, double const* S);
// Quaternion (x, y, z, w) of a pure rotation part.
void VmRtoQ(double* q, double const* A);
// Signed scaling: row lengths, all negated when the rotation part is left-handed.
void VmAtoVS(double* s, double const* A);
// True when (row0 x row1) . row2 >= 0.
bool VmIsRightHand(double const* A);
// Affine product R = B.A (B applies first). R may be A or B.
void VmAA(double* R, double const* A, double const* B);
// Affine product with the inverse of a shear-free A: R = B.inverse(A). R may be A or B.
void VmAiA(double* R, double const* A, double const* B);
// Length of three doubles.
double VmVlength(double const* v);

template <typename T>
inline T kSinCos(T a, T* c)
{
    *c = std::cos(a);
    return std::sin(a);
}

template <typename T>
inline T kAtand(T y, T x)
{
    return std::atan2(y, x) * T(vmath::kRadToDeg);
}

// The identity matrix.
extern const double VmIdentity[4][4];

// The same kernels on two-dimensional arrays (double m[4][4]).
inline double* VmFlat(double (*A)[4])
{
    return &A[0][0];
}
inline double const* VmFlat(double const (*A)[4])
{
    return &A[0][0];
}
inline void VmId(double (*A)[4])
{
    VmId(VmFlat(A));
}
inline void VmAset(double (*D)[4], double const (*S)[4])
{
    VmAset(VmFlat(D), VmFlat(S));
}
inline void VmXYZtoR(double (*A)[4], double X, double Y, double Z)
{
    VmXYZtoR(VmFlat(A), X, Y, Z);
}
inline void VmVXYZtoR(double (*A)[4], double const* v)
{
    VmVXYZtoR(VmFlat(A), v);
}
inline void VmRtoV(double* v, double const (*A)[4])
{
    VmRtoV(v, VmFlat(A));
}
inline void VmQtoR(double (*A)[4], double const* q)
{
    VmQtoR(VmFlat(A), q);
}
inline void VmRtoQ(double* q, double const (*A)[4])
{
    VmRtoQ(q, VmFlat(A));
}
inline void VmAtoVS(double* s, double const (*A)[4])
{
    VmAtoVS(s, VmFlat(A));
}
inline bool VmIsRightHand(double const (*A)[4])
{
    return VmIsRightHand(VmFlat(A));
}
inline void VmAA(double (*R)[4], double const (*A)[4], double const (*B)[4])
{
    VmAA(VmFlat(R), VmFlat(A), VmFlat(B));
}
inline void VmAiA(double (*R)[4], double const (*A)[4], double const (*B)[4])
{
    VmAiA(VmFlat(R), VmFlat(A), VmFlat(B));
}

// Typed forms.
void VgeMult(VgeAMatrix& R, VgeAMatrix const& A, VgeAMatrix const& B);
// Rows 0..2 of R = s[i] times the rows of A; translation and column 3 of R kept.
void VgeMult(VgeAMatrix& R, VgeAMatrix const& A, VgeSVector const& s);
void VgeInvMult(VgeAMatrix& R, VgeAMatrix const& A, VgeAMatrix const& B);
void VgeSet(VgeSVector& s, VgeAMatrix const& A);
