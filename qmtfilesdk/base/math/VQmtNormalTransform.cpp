/*
 * Prepares a matrix for turning normals once, in the constructor, and Apply then multiplies each
 * normal by it and hands the result to Unit. The stored rows carry an arbitrary positive scale,
 * which that last step removes.
 */
#include "base/math/VQmtNormalTransform.h"

#include <algorithm>
#include <cmath>

VQmtNormalTransform::VQmtNormalTransform(const VQmtXMatrix& transform)
{
    // Points are row vectors: p' = p A. A normal n (a row vector too) turns
    // as n' = n (A^-1)^T, and (A^-1)^T = cofactor(A) / det(A).
    double a[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            a[i][j] = transform.Get(i, j);
    }
    for (int i = 0; i < 3; ++i) {
        // Taking the next two indices cyclically builds the alternating cofactor signs into the
        // subtraction, so no separate sign factor is needed.
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            mRows[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
        }
    }
    const double determinant = a[0][0] * mRows[0][0] + a[0][1] * mRows[0][1] + a[0][2] * mRows[0][2];
    // Only the sign of the determinant matters. For a mirror diag(-1, 1, 1) the cofactors are (1,
    // -1, -1); negated to (-1, 1, 1), they leave the normal (0, 1, 0) unflipped.
    if (determinant < 0.0) {
        for (auto& row : mRows) {
            for (double& value : row)
                value = -value;
        }
    }
}

VQmtVector4 VQmtNormalTransform::Apply(const VQmtVector4& normal) const
{
    double turned[3];
    for (int j = 0; j < 3; ++j)
        turned[j] = normal[0] * mRows[0][j] + normal[1] * mRows[1][j] + normal[2] * mRows[2][j];
    return Unit(VQmtVector4(turned[0], turned[1], turned[2], 0.0));
}

VQmtVector4 VQmtNormalTransform::Unit(const VQmtVector4& v)
{
    const double largest = std::max(std::fabs(v[0]), std::max(std::fabs(v[1]), std::fabs(v[2])));
    if (!(largest > 0.0) || !std::isfinite(largest))
        return VQmtVector4(0.0, 0.0, 0.0, 0.0);
    // Dividing by the largest component first keeps the squares small: (3e200, 4e200, 0) becomes
    // (0.75, 1, 0) with length 1.25, giving (0.6, 0.8, 0).
    const double x = v[0] / largest, y = v[1] / largest, z = v[2] / largest;
    const double length = std::sqrt(x * x + y * y + z * z);
    return VQmtVector4(x / length, y / length, z / length, 0.0);
}
