/*
 * Implements four-component arithmetic and the x, y, z geometry built on it, plus the Euler angles
 * that turn one direction onto another. The binary arithmetic operators copy the left operand and
 * run the compound form, so both share one loop. DotProduct leaves w out, and SquareLength, Length
 * and Normalize inherit that from it. The angle routine works on local copies of the directions,
 * goes through a quaternion and writes its result last.
 */
#include "base/math/VQmtVector4.h"

#include <cmath>

#include "base/containers/VArrayTemplate.h"

#include "base/math/GeometryKernels.h"
#include "base/math/VmKernels.h"

namespace {
// Absolute, not relative to the size of the components: operator== applies the same 1e-6 to values
// near 0 and near 1e6.
const double kVectorTolerance = 1e-6;
// Compared with components of unit directions, where a difference of 0.001 is an angle of roughly
// 0.06 degrees.
const double kAlignTolerance = 0.001;
} // namespace

// v must point to at least four readable doubles; w is taken from v[3], unlike the three-component
// assignment below, which sets it to 1.
VQmtVector4& VQmtVector4::operator=(double const* v)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] = v[i];
    }
    return *this;
}

VQmtVector4& VQmtVector4::operator=(qmtVectorTemplate3<double> const& v)
{
    mData[0] = v[0];
    mData[1] = v[1];
    mData[2] = v[2];
    mData[3] = 1.0;
    return *this;
}

void VQmtVector4::Set(double x, double y, double z, double w)
{
    mData[0] = x;
    mData[1] = y;
    mData[2] = z;
    mData[3] = w;
}

VQmtVector4& VQmtVector4::operator+=(double s)
{
    for (double& d : mData) {
        d += s;
    }
    return *this;
}

VQmtVector4& VQmtVector4::operator-=(double s)
{
    for (double& d : mData) {
        d -= s;
    }
    return *this;
}

VQmtVector4& VQmtVector4::operator*=(double s)
{
    for (double& d : mData) {
        d *= s;
    }
    return *this;
}

VQmtVector4& VQmtVector4::operator/=(double s)
{
    for (double& d : mData) {
        d /= s;
    }
    return *this;
}

VQmtVector4 VQmtVector4::operator+(double s) const
{
    return VQmtVector4(*this) += s;
}

VQmtVector4 VQmtVector4::operator-(double s) const
{
    return VQmtVector4(*this) -= s;
}

VQmtVector4 VQmtVector4::operator*(double s) const
{
    return VQmtVector4(*this) *= s;
}

VQmtVector4 VQmtVector4::operator/(double s) const
{
    return VQmtVector4(*this) /= s;
}

VQmtVector4& VQmtVector4::operator+=(VQmtVector4 const& v)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] += v.mData[i];
    }
    return *this;
}

VQmtVector4& VQmtVector4::operator-=(VQmtVector4 const& v)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] -= v.mData[i];
    }
    return *this;
}

VQmtVector4& VQmtVector4::operator*=(VQmtVector4 const& v)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] *= v.mData[i];
    }
    return *this;
}

// Two operands with w = 0 leave NaN in w; length, dot product and equality do not read it.
VQmtVector4& VQmtVector4::operator/=(VQmtVector4 const& v)
{
    for (int i = 0; i < 4; ++i) {
        mData[i] /= v.mData[i];
    }
    return *this;
}

VQmtVector4 VQmtVector4::operator+(VQmtVector4 const& v) const
{
    return VQmtVector4(*this) += v;
}

// w is subtracted too, so the difference of two points with w = 1 has w = 0, while their sum has w
// = 2.
VQmtVector4 VQmtVector4::operator-(VQmtVector4 const& v) const
{
    return VQmtVector4(*this) -= v;
}

VQmtVector4 VQmtVector4::operator*(VQmtVector4 const& v) const
{
    return VQmtVector4(*this) *= v;
}

VQmtVector4 VQmtVector4::operator/(VQmtVector4 const& v) const
{
    return VQmtVector4(*this) /= v;
}

VQmtVector4 VQmtVector4::operator-() const
{
    return VQmtVector4(-mData[0], -mData[1], -mData[2], -mData[3]);
}

double VQmtVector4::DotProduct(VQmtVector4 const& v) const
{
    return mData[0] * v.mData[0] + mData[1] * v.mData[1] + mData[2] * v.mData[2];
}

// Right-handed: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1). The result's w is 1 whatever the
// operands hold.
VQmtVector4 VQmtVector4::CrossProduct(VQmtVector4 const& v) const
{
    return VQmtVector4(mData[1] * v.mData[2] - mData[2] * v.mData[1], mData[2] * v.mData[0] - mData[0] * v.mData[2],
                       mData[0] * v.mData[1] - mData[1] * v.mData[0], 1.0);
}

double VQmtVector4::SquareLength() const
{
    return DotProduct(*this);
}

double VQmtVector4::Length() const
{
    double const s = SquareLength();
    return s == 0.0 ? 0.0 : std::sqrt(s);
}

double VQmtVector4::Distance(VQmtVector4 const& v) const
{
    double const dx = mData[0] - v.mData[0];
    double const dy = mData[1] - v.mData[1];
    double const dz = mData[2] - v.mData[2];
    double const s = dx * dx + dy * dy + dz * dz;
    return s == 0.0 ? 0.0 : std::sqrt(s);
}

void VQmtVector4::Normalize()
{
    double const s = SquareLength();
    if (s == 0.0) {
        mData[0] = mData[1] = mData[2] = 0.0;
        return;
    }
    double const f = 1.0 / std::sqrt(s);
    mData[0] *= f;
    mData[1] *= f;
    mData[2] *= f;
}

// Because of the tolerance, equality is not transitive: 0 equals 0.8e-6 and that equals 1.6e-6,
// yet 0 and 1.6e-6 differ. Two equal infinities also match, since their difference is NaN.
bool VQmtVector4::operator==(VQmtVector4 const& v) const
{
    // A not-a-number difference does not count as a difference.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(mData[i] - v.mData[i]) > kVectorTolerance) {
            return false;
        }
    }
    return true;
}

bool VQmtVector4::operator!=(VQmtVector4 const& v) const
{
    return !(*this == v);
}

namespace {
// Leaves a zero direction at zero instead of dividing by its length, so coincident points reach
// the comparisons as (0, 0, 0) and not as NaN.
void NormalizeOrZero(double* v)
{
    double const s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    double const l = (s == 0.0) ? 0.0 : std::sqrt(s);
    if (l == 0.0) {
        v[0] = v[1] = v[2] = 0.0;
        return;
    }
    double const f = 1.0 / l;
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
}

// The bound is inclusive, and a NaN argument makes the result false, the opposite of how
// operator== treats NaN.
bool AllWithin(double a, double b, double c, double tolerance)
{
    return std::fabs(a) <= tolerance && std::fabs(b) <= tolerance && std::fabs(c) <= tolerance;
}
} // namespace

bool VQmtVector4::AxisAlignmentInEulerAngle(VQmtVector4 const& A, VQmtVector4 const& B, VQmtVector4 const& C,
                                            VQmtVector4& angles)
{
    // A, B and C are read here for the last time, so angles may be the same object as one of them.
    VgeTVector u(B[0] - A[0], B[1] - A[1], B[2] - A[2]);
    VgeTVector v(C[0] - A[0], C[1] - A[1], C[2] - A[2]);
    NormalizeOrZero(u.Data());
    NormalizeOrZero(v.Data());

    // Also taken when A, B and C coincide, as both directions are then zero. w of angles is left
    // as it was.
    if (AllWithin(u[0] - v[0], u[1] - v[1], u[2] - v[2], kAlignTolerance)) {
        angles[0] = angles[1] = angles[2] = 0.0;
        return true;
    }
    if (AllWithin(u[0] + v[0], u[1] + v[1], u[2] + v[2], kAlignTolerance)) {
        angles[0] = 180.0;
        angles[1] = angles[2] = 0.0;
        return true;
    }

    VgeQuaternion q(0.0, 0.0, 0.0, 1.0);
    GetQuaternionFromPositionToPosition(q, u, v);
    double const x = q[0], y = q[1], z = q[2], w = q[3];
    double const s = x * x + y * y + z * z + w * w;
    // Dividing by the squared norm makes the formulas below hold for a quaternion that is not of
    // unit length; a zero quaternion gives c = 0 and so three zero angles.
    double const c = (s == 0.0) ? 0.0 : 2.0 / s;
    // This is minus the sine of the Y angle. For 30 degrees about Y, q = (0, sin 15, 0, cos 15),
    // so m = -2 * sin 15 * cos 15 = -0.5 and Y = -asin(-0.5) = 30.
    double const m = c * (x * z - w * y);
    // Degrees.
    double X, Y, Z;
    // Near Y = -90 or 90 the X and Z turns share an axis and cannot be told apart, so both gimbal
    // branches fix Z at 0 and put the whole remaining turn into X.
    if (m >= vmath::kGimbalSine) {
        X = std::atan2(c * (w * x - y * z), -c * (x * z + w * y)) * vmath::kRadToDeg;
        Y = -90.0;
        Z = 0.0;
    } else if (m <= -vmath::kGimbalSine) {
        X = std::atan2(c * (x * y - w * z), 1.0 - c * (x * x + z * z)) * vmath::kRadToDeg;
        Y = 90.0;
        Z = 0.0;
    } else {
        // Also taken when m is not a number.
        X = std::atan2(c * (w * x + y * z), 1.0 - c * (x * x + y * y)) * vmath::kRadToDeg;
        Y = -std::asin(m) * vmath::kRadToDeg;
        Z = std::atan2(c * (w * z + x * y), 1.0 - c * (y * y + z * z)) * vmath::kRadToDeg;
    }
    angles[0] = X;
    angles[1] = Y;
    angles[2] = Z;
    return true;
}

// The growable array of four-component vectors, with every member compiled;
// its searches use the vector's tolerant equality.
template class VArrayTemplate<VQmtVector4>;
