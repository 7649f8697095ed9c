/*
 * Describes length units by their size in centimetres, converts between them and names the known
 * ones. Conversions are ratios of scale factors and leave the multiplier out, while equality and
 * the name lookup take it into account. Both name functions go through FindPreset, whose result is
 * an index into kNames.
 */
#include "base/math/VQmtSystemUnit.h"

#include <cmath>

namespace {

const double kEpsilon = 2.220446049250313e-16;
const double kTolerance = 1e-6;

struct UnitNames
{
    double mScaleFactor;
    const char* mAbbreviation;
    const char* mSingular;
    const char* mPlural;
};

// In the order of the name lookups.
const UnitNames kNames[] = {
    {0.1, "mm", "millimeter", "Millimeters"}, {1.0, "cm", "centimeter", "Centimeters"},
    {100.0, "m", "meter", "Meters"},          {100000.0, "km", "kilometer", "Kilometers"},
    {2.54, "in", "inch", "Inches"},           {30.48, "ft", "foot", "Feet"},
    {91.44, "yd", "yard", "Yards"},           {160934.721869444, "mi", "mile", "Miles"},
    {10.0, "dm", "decimeter", "Decimeters"},
};

// Keeps the divisor of a conversion away from 0 by moving tiny values out to kEpsilon with their
// sign kept; exactly 0 becomes -kEpsilon.
double SystemUnitClamp(double value)
{
    if (std::fabs(value) <= kEpsilon)
        return value <= 0.0 ? -kEpsilon : kEpsilon;
    return value;
}

// Ordered like the named constants below, not like kNames: index 2 is the decimetre here but the
// metre there. An index from FindPreset therefore must not be used on sPredefinedUnits.
const VQmtSystemUnit kPresets[] = {
    VQmtSystemUnit(0.1, 1.0),   VQmtSystemUnit(1.0, 1.0),      VQmtSystemUnit(10.0, 1.0),
    VQmtSystemUnit(100.0, 1.0), VQmtSystemUnit(100000.0, 1.0), VQmtSystemUnit(2.54, 1.0),
    VQmtSystemUnit(30.48, 1.0), VQmtSystemUnit(91.44, 1.0),    VQmtSystemUnit(160934.721869444, 1.0),
};

} // namespace

const VQmtSystemUnit VQmtSystemUnit::mm(0.1, 1.0);
const VQmtSystemUnit VQmtSystemUnit::cm(1.0, 1.0);
const VQmtSystemUnit VQmtSystemUnit::dm(10.0, 1.0);
const VQmtSystemUnit VQmtSystemUnit::m(100.0, 1.0);
const VQmtSystemUnit VQmtSystemUnit::km(100000.0, 1.0);
const VQmtSystemUnit VQmtSystemUnit::Inch(2.54, 1.0);
const VQmtSystemUnit VQmtSystemUnit::Foot(30.48, 1.0);
const VQmtSystemUnit VQmtSystemUnit::Yard(91.44, 1.0);
const VQmtSystemUnit VQmtSystemUnit::Mile(160934.721869444, 1.0);
const VQmtSystemUnit* VQmtSystemUnit::sPredefinedUnits = kPresets;

VQmtSystemUnit::VQmtSystemUnit(double scaleFactor, double multiplier)
    : mScaleFactor(scaleFactor), mMultiplier(multiplier)
{
}

bool VQmtSystemUnit::operator==(const VQmtSystemUnit& other) const
{
    return std::fabs(mScaleFactor - other.mScaleFactor) <= kTolerance &&
           std::fabs(mMultiplier - other.mMultiplier) <= kTolerance;
}

// One of this unit expressed in the target: foot to inch is 30.48 / 2.54 = 12.
double VQmtSystemUnit::GetConversionFactorTo(const VQmtSystemUnit& target) const
{
    return SystemUnitClamp(mScaleFactor) / SystemUnitClamp(target.mScaleFactor);
}

double VQmtSystemUnit::GetConversionFactorFrom(const VQmtSystemUnit& source) const
{
    return SystemUnitClamp(source.mScaleFactor) / SystemUnitClamp(mScaleFactor);
}

// Divides the second argument by the first, so (1, 100) gives 100, the factor from metres to
// centimetres. The arguments run opposite to GetConversionFactorTo.
double VQmtSystemUnit::GetConversionFactor(double a, double b)
{
    return SystemUnitClamp(b) / SystemUnitClamp(a);
}

int VQmtSystemUnit::FindPreset() const
{
    for (int i = 0; i < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])); ++i) {
        // The multiplier must also match 1.0 within the tolerance, so 2.54 with multiplier 2 is
        // not an inch and yields -1.
        if (*this == VQmtSystemUnit(kNames[i].mScaleFactor, 1.0))
            return i;
    }
    return -1;
}

VString VQmtSystemUnit::GetScaleFactorAsString(bool abbreviated) const
{
    const int i = FindPreset();
    if (i < 0)
        return VString("custom unit");
    return VString(abbreviated ? kNames[i].mAbbreviation : kNames[i].mSingular);
}

VString VQmtSystemUnit::GetScaleFactorAsString_Plurial() const
{
    const int i = FindPreset();
    // Both fallback and names are capitalised here, unlike the lower-case singular forms.
    return VString(i < 0 ? "Custom unit" : kNames[i].mPlural);
}
