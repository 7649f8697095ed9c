#pragma once

#include "api/HStatus.h"

// An angle in a unit. The host stores angles in radians (the internal
// unit) and shows them in the user's unit (uiUnit), by default degrees.
class HAngle
{
public:
    enum Unit
    {
        kInvalid = 0,
        kRadians = 1,
        kDegrees = 2,
        kAngMinutes = 3,
        kAngSeconds = 4,
        kLast = 5
    };

    HAngle() = default;
    HAngle(double value, Unit unit = kRadians) : mValue(value), mUnit(unit) {}

    double value() const { return mValue; }
    Unit unit() const { return mUnit; }
    HStatus setValue(double value);
    HStatus setUnit(Unit unit);
    double as(Unit unit, HStatus* status = nullptr) const;
    double asRadians() const { return as(kRadians); }
    double asDegrees() const { return as(kDegrees); }

    static Unit uiUnit();
    static HStatus setUIUnit(Unit unit);
    static Unit internalUnit() { return kRadians; }
    static double uiToInternal(double value);
    static double internalToUI(double value);
    // Radians in one unit; 0 for an invalid unit.
    static double radiansPerUnit(Unit unit);

private:
    double mValue = 0.0;
    Unit mUnit = kRadians;
};
