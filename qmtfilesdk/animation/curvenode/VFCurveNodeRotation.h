#pragma once

// Rotation helpers of the curve nodes: Euler continuity between angle
// triples and the conversions between rotation matrices (rows are the images
// of the axes), quaternions (x, y, z, w) and Euler angles in degrees.
namespace VFCurveNodeRotation {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// Whole turns that bring value nearest to reference: the truncated quotient
// of (reference - value) / 360, one more when the fraction is above
// threshold, one less when below -threshold.
double Turns(double reference, double value, double threshold);

// Whether a rotation-order code selects a row of the Euler axis table.
bool HasAxisRow(int order);

// The direct and the flipped (a + 180, 180 - b, d + 180) triples of values,
// each brought by whole turns nearest to reference.
void Candidates(double* direct, double* flipped, const double* values, const double* reference, int order,
                double threshold);
double SquaredDistance(const double* a, const double* b);

// The triple nearest to reference among the direct and flipped solutions (a
// tie takes the flipped one), with the gimbal case spread over the first
// and last axes; values unchanged for an order without axis row.
void ContinuousTriple(double* out, const double* values, const double* reference, int order);

// 3 x 3 part of a 16-double matrix to a quaternion by the trace method.
void MatrixToQuaternion(double* q, const double* m);
// Rotation matrix of a quaternion, normalised on the way (identity for 0).
void QuaternionToMatrix(double* m, const double* q);
// Euler XYZ angles in degrees of a quaternion.
void QuaternionToEuler(double* angles, const double* q);
// Unit quaternion of Euler XYZ angles in degrees.
void EulerXYZToQuaternion(double* q, const double* angles);
// Matrix of Euler XYZ angles in radians, X applied first.
void EulerXYZRadiansToMatrix(double* m, const double* radians);
// Hamilton product r = a (x) b; r may alias a or b.
void Multiply(double* r, const double* a, const double* b);
double Dot(const double* a, const double* b);
// 3 x 3 product r = a x b of 16-double matrices; r may alias a or b.
void MatrixMultiply(double* r, const double* a, const double* b);
void MatrixTranspose(double* r, const double* a);
} // namespace VFCurveNodeRotation
