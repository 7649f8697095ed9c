/*
 * Keeps an Euler triple close to a reference triple and converts rotations between matrices,
 * quaternions and angles. ContinuousTriple gets two triples for one rotation from Candidates,
 * which uses Turns to shift each angle by whole turns, and keeps the nearer. Angles and
 * quaternions are converted through a 16-double matrix with a row stride of 4, so the sign
 * conventions of these functions must change together.
 */
#include "animation/curvenode/VFCurveNodeRotation.h"

#include "base/math/VPLRotationOrder.h"

#include <cmath>

namespace VFCurveNodeRotation {
double Turns(double reference, double value, double threshold)
{
    // modf cuts toward zero and gives the fraction the sign of the difference, hence two tests.
    // With reference 0, value 200 and threshold 0.5 the fraction is -0.556, so the result is -1
    // and 200 becomes -160.
    double whole = 0.0;
    const double fraction = std::modf((reference - value) / 360.0, &whole);
    if (fraction > threshold)
        whole += 1.0;
    else if (fraction < -threshold)
        whole -= 1.0;
    return whole;
}

bool HasAxisRow(int order)
{
    return order >= 0 && order < 12;
}

void Candidates(double* direct, double* flipped, const double* values, const double* reference, int order,
                double threshold)
{
    // An order without a row falls back to row 0 here, while ContinuousTriple returns before this
    // call. The row must name three different axes, or part of b stays unset.
    const int* row = VmEulerAxis[HasAxisRow(order) ? order : 0];
    double b[3];
    b[row[0]] = values[row[0]] + 180.0;
    b[row[1]] = 180.0 - values[row[1]];
    b[row[2]] = values[row[2]] + 180.0;
    for (int a = 0; a < 3; ++a) {
        direct[a] = values[a] + 360.0 * Turns(reference[a], values[a], threshold);
        flipped[a] = b[a] + 360.0 * Turns(reference[a], b[a], threshold);
    }
}

double SquaredDistance(const double* a, const double* b)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

void ContinuousTriple(double* out, const double* values, const double* reference, int order)
{
    if (!HasAxisRow(order)) {
        for (int i = 0; i < 3; ++i)
            out[i] = values[i];
        return;
    }
    double direct[3], flipped[3];
    // Both triples are complete before out is written, so out may be the values array, but not
    // reference, which is read again below.
    Candidates(direct, flipped, values, reference, order, 0.5);
    const double* chosen = SquaredDistance(reference, flipped) <= SquaredDistance(reference, direct) ? flipped : direct;
    for (int i = 0; i < 3; ++i)
        out[i] = chosen[i];

    const int* row = VmEulerAxis[order];
    const int i1 = row[0], i2 = row[1], i3 = row[2];
    // Brings the middle angle into the range from 0 up to 360, so that -270 and 450 count as 90,
    // and -90 as 270.
    const double m = std::fmod(std::fmod(out[i2], 360.0) + 360.0, 360.0);
    if (std::fabs(m - 90.0) <= 0.000001) {
        // Both outer angles move by the mean of their gaps, which keeps their difference. For axes
        // 0, 1, 2, out (10, 90, 30) and reference (20, 90, 60) give h = 20 and (30, 90, 50).
        const double h = ((reference[i1] - out[i1]) + (reference[i3] - out[i3])) * 0.5;
        out[i1] += h;
        out[i3] += h;
    } else if (std::fabs(m - 270.0) <= 0.000001) {
        // Here the sum of the outer angles is kept, so they move by opposite amounts.
        const double h = ((reference[i1] - out[i1]) - (reference[i3] - out[i3])) * 0.5;
        out[i1] += h;
        out[i3] -= h;
    }
}

void MatrixToQuaternion(double* q, const double* m)
{
    const double m00 = m[0], m01 = m[1], m02 = m[2];
    const double m10 = m[4], m11 = m[5], m12 = m[6];
    const double m20 = m[8], m21 = m[9], m22 = m[10];
    double x, y, z, w;
    // For a pure rotation t is w squared; scale in m would distort it, as nothing is normalised
    // here.
    double t = (m00 + m11 + m22 + 1.0) * 0.25;
    if (t > 1e-10) {
        w = std::sqrt(t);
        const double s = 0.25 / w;
        x = (m12 - m21) * s;
        y = (m20 - m02) * s;
        z = (m01 - m10) * s;
    } else {
        // A half turn has w = 0, so the axis is read from x, then y, then z. The diagonal (-1, -1,
        // 1) fails both later tests and gives (0, 0, 1, 0).
        w = 0.0;
        t = (m11 + m22) * -0.5;
        if (t > 1e-10) {
            x = std::sqrt(t);
            const double s = 0.5 / x;
            y = m01 * s;
            z = m02 * s;
        } else {
            x = 0.0;
            t = (1.0 - m22) * 0.5;
            if (t > 1e-10) {
                y = std::sqrt(t);
                z = m12 * 0.5 / y;
            } else {
                y = 0.0;
                z = 1.0;
            }
        }
    }
    q[0] = x;
    q[1] = y;
    q[2] = z;
    q[3] = w;
}

void QuaternionToMatrix(double* m, const double* q)
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double n = x * x + y * y + z * z + w * w;
    const double s = n == 0.0 ? 0.0 : 2.0 / n;
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    m[0] = 1.0 - s * (y * y + z * z);
    m[1] = s * (x * y + w * z);
    m[2] = s * (x * z - w * y);
    m[4] = s * (x * y - w * z);
    m[5] = 1.0 - s * (x * x + z * z);
    m[6] = s * (y * z + w * x);
    m[8] = s * (x * z + w * y);
    m[9] = s * (y * z - w * x);
    m[10] = 1.0 - s * (x * x + y * y);
}

void QuaternionToEuler(double* angles, const double* q)
{
    double m[16];
    QuaternionToMatrix(m, q);
    const double m00 = m[0], m01 = m[1], m02 = m[2];
    const double m10 = m[4], m11 = m[5], m12 = m[6];
    const double m20 = m[8], m21 = m[9], m22 = m[10];
    // m02 is minus the sine of the Y angle. Within about 0.08 degrees of either pole X and Z are
    // not separable, so Z becomes 0 and X takes the whole turn.
    if (m02 >= 0.999999) {
        angles[0] = std::atan2(-m21, -m20) * kRadToDeg;
        angles[1] = -90.0;
        angles[2] = 0.0;
    } else if (m02 <= -0.999999) {
        angles[0] = std::atan2(m10, m11) * kRadToDeg;
        angles[1] = 90.0;
        angles[2] = 0.0;
    } else {
        angles[0] = std::atan2(m12, m22) * kRadToDeg;
        angles[1] = -std::asin(m02) * kRadToDeg;
        angles[2] = std::atan2(m01, m00) * kRadToDeg;
    }
}

void EulerXYZRadiansToMatrix(double* m, const double* radians)
{
    const double cx = std::cos(radians[0]), sx = std::sin(radians[0]);
    const double cy = std::cos(radians[1]), sy = std::sin(radians[1]);
    const double cz = std::cos(radians[2]), sz = std::sin(radians[2]);
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    m[0] = cy * cz;
    m[1] = cy * sz;
    m[2] = -sy;
    m[4] = sx * sy * cz - cx * sz;
    m[5] = cx * cz + sx * sy * sz;
    m[6] = sx * cy;
    m[8] = cx * sy * cz + sx * sz;
    m[9] = cx * sy * sz - sx * cz;
    m[10] = cx * cy;
}

void EulerXYZToQuaternion(double* q, const double* angles)
{
    const double radians[3] = {angles[0] * kDegToRad, angles[1] * kDegToRad, angles[2] * kDegToRad};
    double m[16];
    EulerXYZRadiansToMatrix(m, radians);
    // w is never negative here, so close angles can give opposite signs: X at 170 gives x near
    // 0.996, X at 190 gives x near -0.996.
    MatrixToQuaternion(q, m);
}

void Multiply(double* r, const double* a, const double* b)
{
    // With axis images as matrix rows, the matrix of this product is MatrixMultiply of b's matrix
    // by a's, in that order.
    const double x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const double y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const double z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const double w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
}

double Dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

void MatrixMultiply(double* r, const double* a, const double* b)
{
    double result[9];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            double sum = 0.0;
            for (int j = 0; j < 3; ++j)
                sum += a[4 * row + j] * b[4 * j + column];
            result[3 * row + column] = sum;
        }
    // The fourth row and column of r keep what they held.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r[4 * row + column] = result[3 * row + column];
}

void MatrixTranspose(double* r, const double* a)
{
    double result[9];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result[3 * row + column] = a[4 * column + row];
    // Elements outside the 3 x 3 part are carried over untransposed.
    for (int i = 0; i < 16; ++i)
        if (r != a)
            r[i] = a[i];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r[4 * row + column] = result[3 * row + column];
}
} // namespace VFCurveNodeRotation
