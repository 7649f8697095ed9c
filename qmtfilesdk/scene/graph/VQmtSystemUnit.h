#pragma once

#include "base/core/VString.h"

// A length unit: how many centimetres one unit measures, plus a multiplier
// applied to the scaling of converted nodes (1 means none). A plain value.
class VQmtSystemUnit
{
public:
    // Keeps the scale factor and the multiplier as given.
    VQmtSystemUnit(double scaleFactor, double multiplier = 1.0);

    double GetScaleFactor() const { return mScaleFactor; }
    double GetMultiplier() const { return mMultiplier; }

    // Equal when both fields differ by at most 1e-6.
    bool operator==(const VQmtSystemUnit& other) const;
    bool operator!=(const VQmtSystemUnit& other) const { return !(*this == other); }

    // Factor that turns a length in this unit into a length in the target
    // unit. Both scale factors are kept away from zero, so a unit of scale 0
    // never gives a zero factor nor divides by zero.
    double GetConversionFactorTo(const VQmtSystemUnit& target) const;
    double GetConversionFactorFrom(const VQmtSystemUnit& source) const;
    static double GetConversionFactor(double a, double b);

    // The abbreviation ("cm") or the singular word ("centimeter") of a
    // preset unit; "custom unit" for any other unit.
    VString GetScaleFactorAsString(bool abbreviated = true) const;
    // The plural word ("Centimeters"); "Custom unit" for any other unit.
    VString GetScaleFactorAsString_Plurial() const;

    static const VQmtSystemUnit mm;
    static const VQmtSystemUnit cm;
    static const VQmtSystemUnit dm;
    static const VQmtSystemUnit m;
    static const VQmtSystemUnit km;
    static const VQmtSystemUnit Inch;
    static const VQmtSystemUnit Foot;
    static const VQmtSystemUnit Yard;
    static const VQmtSystemUnit Mile;

    // The nine presets in the order mm, cm, dm, m, km, Inch, Foot, Yard, Mile.
    static const VQmtSystemUnit* sPredefinedUnits;

private:
    // Index into the name table of the preset this unit equals, or -1.
    int FindPreset() const;

    double mScaleFactor;
    double mMultiplier;
};
