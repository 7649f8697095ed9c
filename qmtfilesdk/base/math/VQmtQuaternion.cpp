/*
 * Provides component arithmetic on quaternions, the rotation product, and conversion to and from
 * spherical XYZ angles. The value-returning operators work on a copy through their in-place forms.
 * Nothing keeps a quaternion at unit length between calls: the arithmetic and the turn between two
 * directions leave it as computed, while the two spherical conversions normalise for themselves.
 * Composing takes degrees but decomposing returns radians, so a round trip needs a unit
 * conversion.
 */
#include "base/math/VQmtQuaternion.h"

#include <algorithm>
#include <cmath>

#include "base/math/GeometryKernels.h"
#include "base/math/VmKernels.h"

namespace {
const double kQuaternionTolerance = 1e-6;
// The single-precision constant 1e-6 as a double.
const double kSphericEpsilon = static_cast<double>(1e-6f);
const double kHalfPi = 1.5707963267948966;
} // namespace

void VQmtQuaternion::Set(double x, double y, double z, double w)
{
    mData[0] = x;
    mData[1] = y;
    mData[2] = z;
    mData[3] = w;
}

// The scalar forms act on all four components, w included, so adding or subtracting a number is
// not a rotation operation.
VQmtQuaternion& VQmtQuaternion::operator+=(double s)
{
    for (double& d : mData) {
        d += s;
    }
    return *this;
}

VQmtQuaternion& VQmtQuaternion::operator-=(double s)
{
    for (double& d : mData) {
        d -= s;
    }
    return *this;
}

VQmtQuaternion& VQmtQuaternion::operator*=(double s)
{
    for (double& d : mData) {
        d *= s;
    }
    return *this;
}

VQmtQuaternion& VQmtQuaternion::operator/=(double s)
{
    for (double& d : mData) {
        d /= s;
    }
    return *this;
}

VQmtQuaternion VQmtQuaternion::operator+(double s) const
{
    return VQmtQuaternion(*this) += s;
}

VQmtQuaternion VQmtQuaternion::operator-(double s) const
{
    return VQmtQuaternion(*this) -= s;
}

VQmtQuaternion VQmtQuaternion::operator*(double s) const
{
    return VQmtQuaternion(*this) *= s;
}

VQmtQuaternion VQmtQuaternion::operator/(double s) const
{
    return VQmtQuaternion(*this) /= s;
}

VQmtQuaternion VQmtQuaternion::operator-() const
{
    return VQmtQuaternion(-mData[0], -mData[1], -mData[2], -mData[3]);
}

VQmtQuaternion& VQmtQuaternion::operator+=(VQmtQuaternion const& q)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] += q.mData[i];
    }
    return *this;
}

VQmtQuaternion& VQmtQuaternion::operator-=(VQmtQuaternion const& q)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] -= q.mData[i];
    }
    return *this;
}

VQmtQuaternion& VQmtQuaternion::operator*=(VQmtQuaternion const& q)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] *= q.mData[i];
    }
    return *this;
}

VQmtQuaternion& VQmtQuaternion::operator/=(VQmtQuaternion const& q)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] /= q.mData[i];
    }
    return *this;
}

VQmtQuaternion VQmtQuaternion::operator+(VQmtQuaternion const& q) const
{
    return VQmtQuaternion(*this) += q;
}

VQmtQuaternion VQmtQuaternion::operator-(VQmtQuaternion const& q) const
{
    return VQmtQuaternion(*this) -= q;
}

VQmtQuaternion VQmtQuaternion::operator*(VQmtQuaternion const& q) const
{
    return VQmtQuaternion(*this) *= q;
}

VQmtQuaternion VQmtQuaternion::operator/(VQmtQuaternion const& q) const
{
    return VQmtQuaternion(*this) /= q;
}

void VQmtQuaternion::Conjugate()
{
    mData[0] = -mData[0];
    mData[1] = -mData[1];
    mData[2] = -mData[2];
}

// Order matters: (1, 0, 0, 0) times (0, 1, 0, 0) gives (0, 0, 1, 0), and the reverse gives (0, 0,
// -1, 0).
VQmtQuaternion VQmtQuaternion::Product(VQmtQuaternion const& q) const
{
    double const x = mData[0], y = mData[1], z = mData[2], w = mData[3];
    return VQmtQuaternion(w * q[0] + q[3] * x + y * q[2] - z * q[1], w * q[1] + q[3] * y + z * q[0] - x * q[2],
                          w * q[2] + q[3] * z + x * q[1] - y * q[0], w * q[3] - x * q[0] - y * q[1] - z * q[2]);
}

// The length must not be 0; a default-constructed quaternion would turn into NaNs.
void VQmtQuaternion::Normalize()
{
    double const l = std::sqrt(mData[0] * mData[0] + mData[1] * mData[1] + mData[2] * mData[2] + mData[3] * mData[3]);
    *this /= l;
}

void VQmtQuaternion::GetVQmtQuaternionFromPositionToPosition(VQmtVector4 const& a, VQmtVector4 const& b)
{
    // Only x, y and z of the inputs take part. The result is not unit length, so call Normalize
    // before using it where a unit quaternion is expected.
    VgeQuaternion q;
    GetQuaternionFromPositionToPosition(q, VgeTVector(a[0], a[1], a[2]), VgeTVector(b[0], b[1], b[2]));
    Set(q[0], q[1], q[2], q[3]);
}

void VQmtQuaternion::ComposeSphericalXYZ(VQmtVector4 angles)
{
    double const a = angles[0] * vmath::kHalfDegToRad;
    double const b = angles[1] * vmath::kHalfDegToRad;
    double const c = angles[2] * vmath::kHalfDegToRad;
    double const sa = std::sin(a), ca = std::cos(a);
    double const sb = std::sin(b), cb = std::cos(b);
    double const sc = std::sin(c), cc = std::cos(c);
    // This equals (0, sb, sc, cb * cc).Product((sa, 0, 0, ca)): a swing from the Y and Z angles
    // combined with a twist about X. The swing's squared length is 1 + sb² * sc², so it needs
    // normalising when both angles are nonzero; for Y = Z = 90 degrees it is 1.25.
    Set(sa * cb * cc, ca * sb + sc * sa, sc * ca - sa * sb, ca * cb * cc);
    Normalize();
}

VQmtVector4 VQmtQuaternion::DecomposeSphericalXYZ() const
{
    VQmtQuaternion n(*this);
    n.Normalize();
    double const x = n[0], y = n[1], z = n[2], w = n[3];
    // In A, B and C the twist cancels out, leaving values proportional to sb, sc and cb * cc. They
    // are quadratic in the components, and X uses the ratio x / w, so a quaternion and its
    // negative give the same angles.
    double const A = 2.0 * (y * w - x * z);
    double const B = 2.0 * (x * y + z * w);
    double const C = 2.0 - 2.0 * y * y - 2.0 * z * z;
    double const g = 1.0 / std::sqrt(A * A + B * B + C * C);
    double const a = A * g;
    double const b = B * g;
    double const p = a * a * b * b;
    double s = 1.0;
    if (p > kSphericEpsilon) {
        // Here a and b are sb and sc divided by the swing length that ComposeSphericalXYZ
        // normalised away, and s recovers that length from p. For Y = Z = 90 degrees, p = 0.16
        // gives s² = 3.125 * (1 - 0.6) = 1.25. Since p cannot exceed 0.25 except by rounding, the
        // max keeps the root real; a tiny p leaves s at 1 and avoids dividing by it.
        s = std::sqrt((0.5 / p) * (1.0 - std::sqrt(std::max(0.0, 1.0 - 4.0 * p))));
    }
    // The ratio x / w is the tangent of half the X angle, which has no finite value as w reaches
    // 0; a quarter turn is used there, so X comes out as pi.
    double const X = (std::fabs(w) > kSphericEpsilon) ? std::atan(x / w) : kHalfPi;
    double const Y = std::asin(s * a);
    double const Z = std::asin(s * b);
    return VQmtVector4(2.0 * X, 2.0 * Y, 2.0 * Z, 0.0);
}

// Compares components, not rotations: q and -q describe the same rotation but are unequal here.
bool VQmtQuaternion::operator==(VQmtQuaternion const& q) const
{
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(mData[i] - q.mData[i]) > kQuaternionTolerance) {
            return false;
        }
    }
    return true;
}

bool VQmtQuaternion::operator!=(VQmtQuaternion const& q) const
{
    return !(*this == q);
}
