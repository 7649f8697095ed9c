/*
 * Keeps colour components within [0, 1] by sending constructor arguments, copies and assignments
 * through Set. The pointer view and the public fields bypass that clamp, so IsValid exists to test
 * the values afterwards.
 */
#include "base/math/VQmtColor.h"

#include <cstddef>

// The pointer view relies on the four components lying side by side.
static_assert(offsetof(VQmtColor, mAlpha) == 3 * sizeof(double) && sizeof(VQmtColor) == 4 * sizeof(double),
              "colour components must be packed");

namespace {
double Clamp01(double v)
{
    if (v < 0.0) {
        return 0.0;
    }
    if (v > 1.0) {
        return 1.0;
    }
    return v;
}

// Both comparisons fail for a NaN, so IsValid rejects the one kind of value that Clamp01 lets
// through.
bool In01(double v)
{
    return v >= 0.0 && v <= 1.0;
}
} // namespace

VQmtColor::VQmtColor(double red, double green, double blue, double alpha)
{
    Set(red, green, blue, alpha);
}

VQmtColor::VQmtColor(VQmtColor const& c)
{
    // Copying clamps as well: a red of 1.5 written through the pointer view becomes 1.0 in the
    // copy, which then compares unequal to its source.
    Set(c.mRed, c.mGreen, c.mBlue, c.mAlpha);
}

VQmtColor& VQmtColor::operator=(VQmtColor const& c)
{
    return Set(c.mRed, c.mGreen, c.mBlue, c.mAlpha);
}

VQmtColor& VQmtColor::Set(double red, double green, double blue, double alpha)
{
    mRed = Clamp01(red);
    mGreen = Clamp01(green);
    mBlue = Clamp01(blue);
    mAlpha = Clamp01(alpha);
    return *this;
}

bool VQmtColor::IsValid() const
{
    return In01(mRed) && In01(mGreen) && In01(mBlue) && In01(mAlpha);
}

bool VQmtColor::operator==(VQmtColor const& c) const
{
    return mRed == c.mRed && mGreen == c.mGreen && mBlue == c.mBlue && mAlpha == c.mAlpha;
}

bool VQmtColor::operator!=(VQmtColor const& c) const
{
    return !(*this == c);
}
