#pragma once

#include "base/math/VQmtVector4.h"

// Small 3x3 rotation helpers for the scene conversions. Rotations act on
// row vectors (p' = p M); Euler XYZ angles are in degrees, X applied first.
namespace VQmtEulerRotation {
struct Matrix3
{
    double m[3][3];
};

Matrix3 Identity();
// The Euler XYZ rotation of angles (x, y, z) in degrees.
Matrix3 FromEulerXYZ(const VQmtVector4& angles);
// Euler XYZ angles in degrees of a rotation matrix (rows are normalised
// first; at the gimbal limit the Z angle is 0 and X takes the rest).
VQmtVector4 ToEulerXYZ(const Matrix3& rotation);
// a then b: the plain product a b.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b);
Matrix3 Transpose(const Matrix3& a);
double Determinant(const Matrix3& a);
// True when every element differs from the identity by at most tolerance.
bool IsIdentity(const Matrix3& a, double tolerance);
} // namespace VQmtEulerRotation
