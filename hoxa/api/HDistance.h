#pragma once

#include "api/HStatus.h"

// A length in a unit. The host stores lengths in centimetres (the
// internal unit) and shows them in the user's unit (uiUnit).
class HDistance
{
public:
    enum Unit
    {
        kInvalid = 0,
        kInches = 1,
        kFeet = 2,
        kYards = 3,
        kMiles = 4,
        kMillimeters = 5,
        kCentimeters = 6,
        kKilometers = 7,
        kMeters = 8,
        kLast = 9
    };

    HDistance() = default;
    HDistance(double value, Unit unit = kCentimeters) : mValue(value), mUnit(unit) {}

    double value() const { return mValue; }
    Unit unit() const { return mUnit; }
    HStatus setValue(double value);
    HStatus setUnit(Unit unit);
    double as(Unit unit, HStatus* status = nullptr) const;
    double asCentimeters() const { return as(kCentimeters); }

    static Unit uiUnit();
    static HStatus setUIUnit(Unit unit);
    static Unit internalUnit() { return kCentimeters; }
    static double uiToInternal(double value);
    static double internalToUI(double value);
    // Centimetres in one unit; 0 for an invalid unit.
    static double centimetersPerUnit(Unit unit);

private:
    double mValue = 0.0;
    Unit mUnit = kCentimeters;
};
