/*
 * Turns three angles into a matrix and back, for six axis orders. Both directions take the axes
 * from orderAxes, so they agree on the order. Matrices here act on row vectors, so the first
 * rotation stands leftmost in the product.
 */
#include "api/HEulerRotation.h"

#include "api/HMatrix.h"
#include "api/HQuaternion.h"

#include <cmath>

namespace {

// Axes in the order they apply, and whether the order is odd.
void orderAxes(HEulerRotation::RotationOrder order, int axes[3], int& parity)
{
    // The rows follow the RotationOrder values, with the odd orders last; a value outside 0 to 5
    // is read as kXYZ.
    static const int kAxes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    int o = (order >= 0 && order <= 5) ? order : 0;
    for (int i = 0; i < 3; ++i) {
        axes[i] = kAxes[o][i];
    }
    parity = o >= 3 ? 1 : 0;
}

// Sets four entries and relies on a default HMatrix being the identity for the rest. For axis 2, i
// is 0 and j is 1, so a quarter turn takes x to y.
HMatrix axisRotation(int axis, double angle)
{
    HMatrix m;
    double c = std::cos(angle), s = std::sin(angle);
    int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m.matrix[i][i] = c;
    m.matrix[i][j] = s;
    m.matrix[j][i] = -s;
    m.matrix[j][j] = c;
    return m;
}

} // namespace

HMatrix HEulerRotation::asMatrix() const
{
    int axes[3];
    int parity = 0;
    orderAxes(order, axes, parity);
    const double angles[3] = {x, y, z};
    HMatrix m;
    for (int k = 0; k < 3; ++k) {
        m = m * axisRotation(axes[k], angles[axes[k]]);
    }
    return m;
}

HQuaternion HEulerRotation::asQuaternion() const
{
    return HQuaternion::fromMatrix(asMatrix());
}

HEulerRotation HEulerRotation::decompose(const HMatrix& rowMatrix, RotationOrder order)
{
    int axes[3];
    int parity = 0;
    orderAxes(order, axes, parity);
    int i = axes[0], j = axes[1], k = axes[2];
    // Work on the column-vector form of the rotation.
    double m[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] = rowMatrix(static_cast<unsigned>(c), static_cast<unsigned>(r));
        }
    }
    double ai, aj, ak;
    // cy is the size of the middle angle's cosine. Near 0 the first and third axes line up and
    // only their combined turn is known, so the third angle is set to 0 and the first takes it
    // all.
    double cy = std::sqrt(m[i][i] * m[i][i] + m[j][i] * m[j][i]);
    if (cy > 1.0e-12) {
        ai = std::atan2(m[k][j], m[k][k]);
        aj = std::atan2(-m[k][i], cy);
        ak = std::atan2(m[j][i], m[i][i]);
    } else {
        ai = std::atan2(-m[j][k], m[j][j]);
        aj = std::atan2(-m[k][i], cy);
        ak = 0.0;
    }
    // The formulas hold for even orders; odd ones need the signs turned. A quarter turn about z in
    // kXZY gives aj = -pi/2, which becomes pi/2 here.
    if (parity) {
        ai = -ai;
        aj = -aj;
        ak = -ak;
    }
    double angles[3] = {0, 0, 0};
    angles[i] = ai;
    angles[j] = aj;
    angles[k] = ak;
    return HEulerRotation(angles[0], angles[1], angles[2], order);
}

bool HEulerRotation::isEquivalent(const HEulerRotation& o, double t) const
{
    // Compares the matrices, not the angles, so 0 and a full turn about x are equivalent.
    return asMatrix().isEquivalent(o.asMatrix(), t);
}
