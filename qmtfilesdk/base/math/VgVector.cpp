/*
 * Implements a three-component vector whose operator^ is the dot product and whose operator*
 * between vectors is the cross product. Length is built on operator^, and both normalising methods
 * are built on Length.
 */
#include "base/math/VgVector.h"

#include <cmath>

VgVector& VgVector::operator+=(VgVector const& v)
{
    for (int i = 0; i < 3; ++i) {
        mData[i] += v.mData[i];
    }
    return *this;
}

VgVector& VgVector::operator-=(VgVector const& v)
{
    for (int i = 0; i < 3; ++i) {
        mData[i] -= v.mData[i];
    }
    return *this;
}

VgVector& VgVector::operator*=(double s)
{
    for (int i = 0; i < 3; ++i) {
        mData[i] *= s;
    }
    return *this;
}

VgVector& VgVector::operator/=(double s)
{
    for (int i = 0; i < 3; ++i) {
        mData[i] /= s;
    }
    return *this;
}

VgVector VgVector::operator+(VgVector const& v) const
{
    return VgVector(mData[0] + v.mData[0], mData[1] + v.mData[1], mData[2] + v.mData[2]);
}

VgVector VgVector::operator-(VgVector const& v) const
{
    return VgVector(mData[0] - v.mData[0], mData[1] - v.mData[1], mData[2] - v.mData[2]);
}

VgVector VgVector::operator*(double s) const
{
    return VgVector(mData[0] * s, mData[1] * s, mData[2] * s);
}

VgVector VgVector::operator/(double s) const
{
    return VgVector(mData[0] / s, mData[1] / s, mData[2] / s);
}

// In C++ ^ binds more loosely than +, - and ==, so a ^ b + c means a ^ (b + c); put parentheses
// around the dot product in larger expressions.
double VgVector::operator^(VgVector const& v) const
{
    return mData[0] * v.mData[0] + mData[1] * v.mData[1] + mData[2] * v.mData[2];
}

VgVector VgVector::operator*(VgVector const& v) const
{
    return VgVector(mData[1] * v.mData[2] - mData[2] * v.mData[1], mData[2] * v.mData[0] - mData[0] * v.mData[2],
                    mData[0] * v.mData[1] - mData[1] * v.mData[0]);
}

VgVector& VgVector::operator*=(VgVector const& v)
{
    // The product is completed in a temporary because each component needs the old values of the
    // other two.
    VgVector const c = *this * v;
    mData[0] = c.mData[0];
    mData[1] = c.mData[1];
    mData[2] = c.mData[2];
    return *this;
}

double VgVector::Length() const
{
    double const s = *this ^ *this;
    return s == 0.0 ? 0.0 : std::sqrt(s);
}

void VgVector::Normalize()
{
    double const l = Length();
    // A vector of length 0 keeps its components as they are, including tiny ones whose squares
    // underflow, such as 1e-200.
    if (l != 0.0) {
        *this /= l;
    }
}

VgVector VgVector::GetNormalizedVector() const
{
    VgVector r(mData[0], mData[1], mData[2]);
    r.Normalize();
    return r;
}

// Exact, with no tolerance: 0.0 equals -0.0, and a vector holding NaN is not equal to itself.
bool VgVector::operator==(VgVector const& v) const
{
    return mData[0] == v.mData[0] && mData[1] == v.mData[1] && mData[2] == v.mData[2];
}

bool VgVector::operator!=(VgVector const& v) const
{
    return !(*this == v);
}
