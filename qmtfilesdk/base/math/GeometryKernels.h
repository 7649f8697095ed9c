#pragma once

#include "base/math/VgeAMatrix.h"
#include "base/math/VgeQuaternion.h"
#include "base/math/VgeRMatrix.h"
#include "base/math/VgeSVector.h"
#include "base/math/VgeTVector.h"
#include "base/math/VgeVertex.h"

// Geometry kernels on the kernel types. Angles are radians unless stated.
// Quaternions are (x, y, z, w) and are not normalised unless stated. Only
// x, y and z of vector arguments are read.

// Q = (a x b, a.b + |a||b|): the unnormalised shortest-arc turn from a to b.
void GetQuaternionFromPositionToPosition(VgeQuaternion& Q, VgeTVector const& a, VgeTVector const& b);
// The same for the directions a - o and b - o.
void GetQuaternionFromPositionToPosition(VgeQuaternion& Q, VgeTVector const& o, VgeTVector const& a,
                                         VgeTVector const& b);
// Single-precision products and lengths, w summed in double precision.
void GetQuaternionFromPositionToPosition(VgeQuaternion& Q, VgeVertex const& a, VgeVertex const& b);
// Unit directions: Q = (a x b, a.b + 1) in single precision.
void GetQuaternionFromPositionToPositionFromUnitVector(VgeQuaternion& Q, VgeVertex const& a, VgeVertex const& b);
// Q = (0, -v.z, v.y, 1 + v.x): turns the X axis onto the unit vector v.
void VgeSetQuaternion(VgeQuaternion& Q, VgeTVector const& v);
// Turn by angle (radians) about the axis (not normalised).
void QuaternionFromAngularDisplacement(VgeQuaternion& Q, VgeTVector const& axis, double angle);
// Limits the turn of Q to maxAngle degrees, keeping its axis.
void ConstraintQuaternion(VgeQuaternion& Q, double maxAngle);
// Twist of the unit quaternion Q about the unit axis.
void ProjectQuaternionOnAxis(VgeQuaternion& R, VgeTVector const& axis, VgeQuaternion const& Q);

// Joins: rotation part of A = rows of R scaled by S; row 3 = T. Column 3 kept.
void VgeSetTRMS(VgeAMatrix& A, VgeTVector const& T, VgeRMatrix const& R, VgeSVector const& S);
// Splits A into T, R and unsigned row lengths S.
void VgeSetTRMS(VgeTVector& T, VgeRMatrix& R, VgeSVector& S, VgeAMatrix const& A);
// Splits A; a left-handed A gets all three scales negated, so R stays right-handed.
void VgeSetRightHandTRMS(VgeTVector& T, VgeRMatrix& R, VgeSVector& S, VgeAMatrix const& A);
// R = the rows of A, each normalised.
void VgeSetRM(VgeRMatrix& R, VgeAMatrix const& A);
// Replaces the rotation of A by R, keeping the row lengths and the translation.
void VgeSetRM(VgeAMatrix& A, VgeRMatrix const& R);
// True when (row0 x row1) . row2 < 0.
bool IsLeftHand(VgeAMatrix const& A);

// t <= 0 gives a, t >= 1 gives b, else the linear blend; R.w untouched.
void VgeLinearInterpolation(VgeTVector& R, VgeTVector const& a, VgeTVector const& b, double t);
// Normalised blend of the two rotations' quaternions along the shorter way.
void VgeLinearInterpolation(VgeRMatrix& R, VgeRMatrix const& a, VgeRMatrix const& b, double t);

// Makes the rotation part orthonormal, keeping the direction of row 0.
void Orthogonalize(VgeRMatrix& R);
// Frame whose row 0 is the axis direction; returns |axis|.
double ComputeAxisRM(VgeRMatrix& R, VgeTVector const& axis, VgeTVector const& up);
// Frame on a triangle: normal in row 0, centroid in row 3. area gets |e1 x e2|,
// ratio the sine of the angle at p0.
void ThreePointsTransform(VgeAMatrix& A, double& area, double& ratio, VgeTVector const& p0, VgeTVector const& p1,
                          VgeTVector const& p2);
// Turns the direction from->to onto the direction from the start point to
// the point at height h at the same distance and heading.
void GetRToH(VgeRMatrix& R, VgeTVector const& from, VgeTVector const& to, double h);

// Angle (radians) between the sides b and c of a triangle with third side a.
double TriangleBaseAngle(double a, double b, double c);
// Cyclic coordinate descent of the chain points[0..n-1] toward the target.
void IKSolve(VgeTVector* points, int n, double L, VgeTVector const& target, int iterations);
// The scaling s as seen through the rotation R.
void VgeRotateScaleAprox(VgeSVector& S, VgeRMatrix const& R, VgeSVector const& s);
