#include "api/HQuaternion.h"

#include "api/HEulerRotation.h"
#include "api/HMatrix.h"
#include "api/HVector.h"

#include <cmath>

const HQuaternion HQuaternion::identity(0, 0, 0, 1);

HQuaternion::HQuaternion(double angle, const HVector& axis)
{
    HVector n = axis.normal();
    double s = std::sin(angle / 2.0);
    x = n.x * s;
    y = n.y * s;
    z = n.z * s;
    w = std::cos(angle / 2.0);
}

HMatrix HQuaternion::asMatrix() const
{
    HQuaternion q = normal();
    double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Row-vector form: the transpose of the usual column matrix.
    HMatrix m;
    m.matrix[0][0] = 1 - 2 * (yy + zz);
    m.matrix[1][0] = 2 * (xy - wz);
    m.matrix[2][0] = 2 * (xz + wy);
    m.matrix[0][1] = 2 * (xy + wz);
    m.matrix[1][1] = 1 - 2 * (xx + zz);
    m.matrix[2][1] = 2 * (yz - wx);
    m.matrix[0][2] = 2 * (xz - wy);
    m.matrix[1][2] = 2 * (yz + wx);
    m.matrix[2][2] = 1 - 2 * (xx + yy);
    return m;
}

HEulerRotation HQuaternion::asEulerRotation() const
{
    return HEulerRotation::decompose(asMatrix(), HEulerRotation::kXYZ);
}

HQuaternion HQuaternion::fromMatrix(const HMatrix& rm)
{
    // Column form c[r][k] = rm(k, r).
    auto c = [&](int r, int k) { return rm(static_cast<unsigned>(k), static_cast<unsigned>(r)); };
    double trace = c(0, 0) + c(1, 1) + c(2, 2);
    HQuaternion q;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2;
        q.w = 0.25 * s;
        q.x = (c(2, 1) - c(1, 2)) / s;
        q.y = (c(0, 2) - c(2, 0)) / s;
        q.z = (c(1, 0) - c(0, 1)) / s;
    } else if (c(0, 0) > c(1, 1) && c(0, 0) > c(2, 2)) {
        double s = std::sqrt(1.0 + c(0, 0) - c(1, 1) - c(2, 2)) * 2;
        q.w = (c(2, 1) - c(1, 2)) / s;
        q.x = 0.25 * s;
        q.y = (c(0, 1) + c(1, 0)) / s;
        q.z = (c(0, 2) + c(2, 0)) / s;
    } else if (c(1, 1) > c(2, 2)) {
        double s = std::sqrt(1.0 + c(1, 1) - c(0, 0) - c(2, 2)) * 2;
        q.w = (c(0, 2) - c(2, 0)) / s;
        q.x = (c(0, 1) + c(1, 0)) / s;
        q.y = 0.25 * s;
        q.z = (c(1, 2) + c(2, 1)) / s;
    } else {
        double s = std::sqrt(1.0 + c(2, 2) - c(0, 0) - c(1, 1)) * 2;
        q.w = (c(1, 0) - c(0, 1)) / s;
        q.x = (c(0, 2) + c(2, 0)) / s;
        q.y = (c(1, 2) + c(2, 1)) / s;
        q.z = 0.25 * s;
    }
    return q.normal();
}

HQuaternion HQuaternion::operator*(const HQuaternion& b) const
{
    // Rotating by *this then b is the Hamilton product b * this.
    const HQuaternion& a = b;
    const HQuaternion& c = *this;
    return HQuaternion(a.w * c.x + a.x * c.w + a.y * c.z - a.z * c.y, a.w * c.y - a.x * c.z + a.y * c.w + a.z * c.x,
                       a.w * c.z + a.x * c.y - a.y * c.x + a.z * c.w, a.w * c.w - a.x * c.x - a.y * c.y - a.z * c.z);
}

HQuaternion HQuaternion::inverse() const
{
    double n = x * x + y * y + z * z + w * w;
    if (n == 0.0) {
        return identity;
    }
    return HQuaternion(-x / n, -y / n, -z / n, w / n);
}

HQuaternion HQuaternion::normal() const
{
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n == 0.0) {
        return identity;
    }
    return HQuaternion(x / n, y / n, z / n, w / n);
}

bool HQuaternion::isEquivalent(const HQuaternion& o, double t) const
{
    double d1 = std::fabs(x - o.x) + std::fabs(y - o.y) + std::fabs(z - o.z) + std::fabs(w - o.w);
    double d2 = std::fabs(x + o.x) + std::fabs(y + o.y) + std::fabs(z + o.z) + std::fabs(w + o.w);
    return d1 <= 4 * t || d2 <= 4 * t;
}
