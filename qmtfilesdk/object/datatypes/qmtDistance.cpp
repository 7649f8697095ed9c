/*
 * Holds a length as a number plus a unit, with the unit found by looking its name up in a table of
 * scale factors. The number stays in the unit it was given in; conversion happens only when
 * internalValue is asked for.
 */
#include "object/datatypes/qmtDistance.h"

#include <strings.h>

namespace {

struct UnitWords
{
    // Centimetres in one of the unit, so an inch is 2.54.
    double mScaleFactor;
    const char* mWords[6];
};

const UnitWords kUnitWords[] = {
    {0.1, {"mm", "millimeter", "millimetre", "millimeters", "millimetres", nullptr}},
    {1.0, {"cm", "centimeter", "centimetre", "centimeters", "centimetres", nullptr}},
    {10.0, {"dm", "decimeter", "decimetre", "decimeters", "decimetres", nullptr}},
    {100.0, {"m", "meter", "metre", "meters", "metres", nullptr}},
    {100000.0, {"km", "kilometer", "kilometre", "kilometers", "kilometres", nullptr}},
    {2.54, {"in", "inch", "\"", "inches", nullptr, nullptr}},
    {30.48, {"ft", "foot", "'", "feet", nullptr, nullptr}},
    {91.44, {"yd", "yard", "yards", nullptr, nullptr, nullptr}},
    {160934.721869444, {"mi", "mile", "miles", nullptr, nullptr, nullptr}},
};

double ScaleFactorOfName(const char* name)
{
    if (name) {
        for (const UnitWords& unit : kUnitWords) {
            for (const char* word : unit.mWords) {
                // Whole words are compared, so "m" does not match "mm"; null entries only fill up
                // the shorter rows.
                if (word && strcasecmp(word, name) == 0)
                    return unit.mScaleFactor;
            }
        }
    }
    return 1.0;
}

} // namespace

qmtDistance::qmtDistance() : mValue(0.0f), mUnit(1.0, 1.0) {}

qmtDistance::qmtDistance(float value, const char* unitName) : mValue(value), mUnit(ScaleFactorOfName(unitName), 1.0) {}

VString qmtDistance::unitName() const
{
    return mUnit.GetScaleFactorAsString(true);
}

float qmtDistance::internalValue() const
{
    // For 1 ft the factor is 30.48 / 2.54, which gives 12.
    return static_cast<float>(static_cast<double>(mValue) * mUnit.GetConversionFactorTo(VQmtSystemUnit(2.54, 1.0)));
}

bool qmtDistance::operator==(const qmtDistance& other) const
{
    // Nothing is converted first: 100 cm and 1 m are not equal.
    return mValue == other.mValue && mUnit == other.mUnit;
}
