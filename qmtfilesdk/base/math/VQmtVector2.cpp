/*
 * Does the arithmetic of a pair of doubles: scalar and component-wise operators, dot product,
 * length and exact comparison. The compound operators hold the arithmetic, and each binary
 * arithmetic operator runs the matching one on a copy, so a change to the compound form reaches
 * both. Length builds on SquareLength, and Distance and Normalize build on Length.
 */
#include "base/math/VQmtVector2.h"

#include <cmath>

#include "base/containers/VArrayTemplate.h"

VQmtVector2& VQmtVector2::operator+=(double s)
{
    mData[0] += s;
    mData[1] += s;
    return *this;
}

VQmtVector2& VQmtVector2::operator-=(double s)
{
    mData[0] -= s;
    mData[1] -= s;
    return *this;
}

VQmtVector2& VQmtVector2::operator*=(double s)
{
    mData[0] *= s;
    mData[1] *= s;
    return *this;
}

// s is taken by value, so v /= v[0] divides both components by the original v[0]. A zero s follows
// floating-point rules: infinities, or NaN for 0 / 0.
VQmtVector2& VQmtVector2::operator/=(double s)
{
    mData[0] /= s;
    mData[1] /= s;
    return *this;
}

VQmtVector2 VQmtVector2::operator+(double s) const
{
    return VQmtVector2(*this) += s;
}

VQmtVector2 VQmtVector2::operator-(double s) const
{
    return VQmtVector2(*this) -= s;
}

VQmtVector2 VQmtVector2::operator*(double s) const
{
    return VQmtVector2(*this) *= s;
}

VQmtVector2 VQmtVector2::operator/(double s) const
{
    return VQmtVector2(*this) /= s;
}

VQmtVector2& VQmtVector2::operator+=(VQmtVector2 const& v)
{
    mData[0] += v.mData[0];
    mData[1] += v.mData[1];
    return *this;
}

VQmtVector2& VQmtVector2::operator-=(VQmtVector2 const& v)
{
    mData[0] -= v.mData[0];
    mData[1] -= v.mData[1];
    return *this;
}

VQmtVector2& VQmtVector2::operator*=(VQmtVector2 const& v)
{
    mData[0] *= v.mData[0];
    mData[1] *= v.mData[1];
    return *this;
}

VQmtVector2& VQmtVector2::operator/=(VQmtVector2 const& v)
{
    mData[0] /= v.mData[0];
    mData[1] /= v.mData[1];
    return *this;
}

VQmtVector2 VQmtVector2::operator+(VQmtVector2 const& v) const
{
    return VQmtVector2(*this) += v;
}

VQmtVector2 VQmtVector2::operator-(VQmtVector2 const& v) const
{
    return VQmtVector2(*this) -= v;
}

VQmtVector2 VQmtVector2::operator*(VQmtVector2 const& v) const
{
    return VQmtVector2(*this) *= v;
}

VQmtVector2 VQmtVector2::operator/(VQmtVector2 const& v) const
{
    return VQmtVector2(*this) /= v;
}

VQmtVector2 VQmtVector2::operator-() const
{
    return VQmtVector2(-mData[0], -mData[1]);
}

double VQmtVector2::DotProduct(VQmtVector2 const& v) const
{
    return mData[0] * v.mData[0] + mData[1] * v.mData[1];
}

double VQmtVector2::SquareLength() const
{
    return mData[0] * mData[0] + mData[1] * mData[1];
}

double VQmtVector2::Length() const
{
    double const s = SquareLength();
    return s == 0.0 ? 0.0 : std::sqrt(s);
}

double VQmtVector2::Distance(VQmtVector2 const& v) const
{
    return (*this - v).Length();
}

void VQmtVector2::Normalize()
{
    double const l = Length();
    // Zero is tested before dividing, as 0 / 0 would give NaN. Components so small that their
    // squares underflow, such as 1e-200, also land here and become 0. Otherwise (3, 4) has length
    // 5 and becomes (0.6, 0.8).
    if (l == 0.0) {
        mData[0] = mData[1] = 0.0;
        return;
    }
    mData[0] /= l;
    mData[1] /= l;
}

bool VQmtVector2::operator==(VQmtVector2 const& v) const
{
    return mData[0] == v.mData[0] && mData[1] == v.mData[1];
}

// Negates operator==, so a vector holding NaN is unequal even to itself.
bool VQmtVector2::operator!=(VQmtVector2 const& v) const
{
    return !(*this == v);
}

// The growable array of two-component vectors, with every member compiled.
template class VArrayTemplate<VQmtVector2>;
