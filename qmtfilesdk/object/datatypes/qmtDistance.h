#pragma once

#include "base/core/VString.h"
#include "base/math/VQmtSystemUnit.h"

// A length with its unit.
class qmtDistance
{
public:
    // Value 0 in centimetres.
    qmtDistance();
    // Chooses the unit by its name, ignoring case ("cm", "metres", "in", "'"
    // and the like); an unknown or absent name gives the centimetre.
    qmtDistance(float value, const char* unitName);

    float value() const { return mValue; }
    // The unit's abbreviated name, for example "cm".
    VString unitName() const;
    // The value in inches, computed in double precision.
    float internalValue() const;

    const VQmtSystemUnit& unit() const { return mUnit; }

    // Same value and equal units.
    bool operator==(const qmtDistance& other) const;
    bool operator!=(const qmtDistance& other) const { return !(*this == other); }

private:
    float mValue;
    VQmtSystemUnit mUnit;
};
