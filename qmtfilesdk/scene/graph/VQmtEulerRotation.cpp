/*
 * Builds rotation matrices from Euler angles, combines and tests them, and turns them back into
 * angles, working on values with no shared state. FromEulerXYZ and ToEulerXYZ rely on the same
 * element layout, so a sign or index changed in one must be changed in the other.
 */
#include "scene/graph/VQmtEulerRotation.h"

#include <cmath>

namespace VQmtEulerRotation {
namespace {
const double kDegToRad = 0.017453292519943295;
const double kRadToDeg = 57.29577951308232;
} // namespace

Matrix3 Identity()
{
    Matrix3 r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    return r;
}

Matrix3 FromEulerXYZ(const VQmtVector4& angles)
{
    const double cx = std::cos(angles[0] * kDegToRad), sx = std::sin(angles[0] * kDegToRad);
    const double cy = std::cos(angles[1] * kDegToRad), sy = std::sin(angles[1] * kDegToRad);
    const double cz = std::cos(angles[2] * kDegToRad), sz = std::sin(angles[2] * kDegToRad);
    // Angles (0, 0, 90) give the first row (0, 1, 0), so the X axis turns into Y.
    Matrix3 r = {{{cy * cz, cy * sz, -sy},
                  {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                  {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}}};
    return r;
}

VQmtVector4 ToEulerXYZ(const Matrix3& rotation)
{
    Matrix3 m = rotation;
    // A negative determinant means a mirrored matrix. Dividing by a negative length flips all
    // three rows, which makes the determinant positive, so the angles describe a proper rotation.
    const double sign = Determinant(rotation) < 0.0 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i) {
        const double length = std::sqrt(m.m[i][0] * m.m[i][0] + m.m[i][1] * m.m[i][1] + m.m[i][2] * m.m[i][2]);
        if (length > 0.0)
            for (int j = 0; j < 3; ++j)
                m.m[i][j] /= sign * length;
    }
    double x, y, z;
    // Element [0][2] is -sin(y). Within about 0.08 degrees of the limit cos(y) is nearly 0 and the
    // general atan2 arguments vanish, so y snaps to -90 and row 2, then (-cos x, -sin x, 0), gives
    // x.
    if (m.m[0][2] >= 0.999999) {
        y = -90.0;
        z = 0.0;
        x = std::atan2(-m.m[2][1], -m.m[2][0]) * kRadToDeg;
    } else if (m.m[0][2] > -0.999999) {
        x = std::atan2(m.m[1][2], m.m[2][2]) * kRadToDeg;
        y = -std::asin(m.m[0][2]) * kRadToDeg;
        z = std::atan2(m.m[0][1], m.m[0][0]) * kRadToDeg;
    } else {
        y = 90.0;
        z = 0.0;
        // With y = 90 and z = 0, row 1 is (sin x, cos x, 0).
        x = std::atan2(m.m[1][0], m.m[1][1]) * kRadToDeg;
    }
    return VQmtVector4(x, y, z);
}

Matrix3 Multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int n = 0; n < 3; ++n)
                sum += a.m[i][n] * b.m[n][j];
            r.m[i][j] = sum;
        }
    return r;
}

Matrix3 Transpose(const Matrix3& a)
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

double Determinant(const Matrix3& a)
{
    return a.m[0][0] * (a.m[1][1] * a.m[2][2] - a.m[1][2] * a.m[2][1]) -
           a.m[0][1] * (a.m[1][0] * a.m[2][2] - a.m[1][2] * a.m[2][0]) +
           a.m[0][2] * (a.m[1][0] * a.m[2][1] - a.m[1][1] * a.m[2][0]);
}

bool IsIdentity(const Matrix3& a, double tolerance)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(a.m[i][j] - (i == j ? 1.0 : 0.0)) > tolerance)
                return false;
    return true;
}
} // namespace VQmtEulerRotation
