/*
 * Converts lengths by way of centimetres, with one table of factors that also decides which units
 * are valid. The unit shown to the user lives in the session, so setUIUnit changes the results of
 * later uiToInternal and internalToUI calls.
 */
#include "api/HDistance.h"

#include "host/HostSession.h"

double HDistance::centimetersPerUnit(Unit unit)
{
    switch (unit) {
    case kInches:
        return 2.54;
    case kFeet:
        return 30.48;
    case kYards:
        return 91.44;
    case kMiles:
        return 160934.4;
    case kMillimeters:
        return 0.1;
    case kCentimeters:
        return 1.0;
    case kKilometers:
        return 100000.0;
    case kMeters:
        return 100.0;
    // 0 marks kInvalid, kLast and anything outside the enum; setUnit, setUIUnit and as test for
    // it.
    default:
        return 0.0;
    }
}

HStatus HDistance::setValue(double value)
{
    mValue = value;
    return HStatus::kSuccess;
}

// Changes the unit only, not the number: 3 centimetres become 3 inches.
HStatus HDistance::setUnit(Unit unit)
{
    if (centimetersPerUnit(unit) == 0.0) {
        return HStatus::kInvalidParameter;
    }
    mUnit = unit;
    return HStatus::kSuccess;
}

// 12 inches as feet is 12 * 2.54 / 30.48 = 1. With an invalid unit on either side the value comes
// back unconverted, with a failing status.
double HDistance::as(Unit unit, HStatus* status) const
{
    double from = centimetersPerUnit(mUnit);
    double to = centimetersPerUnit(unit);
    if (from == 0.0 || to == 0.0) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return mValue;
    }
    hSetStatus(status, HStatus::kSuccess);
    return mValue * from / to;
}

HDistance::Unit HDistance::uiUnit()
{
    return static_cast<Unit>(hoxa::HostSession::instance().linearUnit);
}

HStatus HDistance::setUIUnit(Unit unit)
{
    if (centimetersPerUnit(unit) == 0.0) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostSession::instance().linearUnit = unit;
    return HStatus::kSuccess;
}

double HDistance::uiToInternal(double value)
{
    return HDistance(value, uiUnit()).as(kCentimeters);
}

double HDistance::internalToUI(double value)
{
    return HDistance(value, kCentimeters).as(uiUnit());
}
