/*
 * Converts angles by way of radians and keeps the user's display unit in the shared HostSession.
 * The factor from radiansPerUnit doubles as the validity test: 0 marks an unknown unit, which the
 * unit setters reject and as reports.
 */
#include "api/HAngle.h"

#include "host/HostSession.h"

#include <cmath>

double HAngle::radiansPerUnit(Unit unit)
{
    const double pi = 3.14159265358979323846;
    switch (unit) {
    case kRadians:
        return 1.0;
    case kDegrees:
        return pi / 180.0;
    case kAngMinutes:
        return pi / (180.0 * 60.0);
    case kAngSeconds:
        return pi / (180.0 * 3600.0);
    default:
        return 0.0;
    }
}

HStatus HAngle::setValue(double value)
{
    mValue = value;
    return HStatus::kSuccess;
}

HStatus HAngle::setUnit(Unit unit)
{
    if (radiansPerUnit(unit) == 0.0) {
        return HStatus::kInvalidParameter;
    }
    mUnit = unit;
    return HStatus::kSuccess;
}

double HAngle::as(Unit unit, HStatus* status) const
{
    double from = radiansPerUnit(mUnit);
    double to = radiansPerUnit(unit);
    // The value comes back unconverted here, so only the status tells a caller that nothing was
    // converted.
    if (from == 0.0 || to == 0.0) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return mValue;
    }
    hSetStatus(status, HStatus::kSuccess);
    // Returning early avoids rounding from a needless multiplication and division.
    if (mUnit == unit) {
        return mValue;
    }
    // For example, 90 degrees in minutes: 90 * (pi / 180) / (pi / 10800) = 5400.
    return mValue * from / to;
}

HAngle::Unit HAngle::uiUnit()
{
    return static_cast<Unit>(hoxa::HostSession::instance().angleUnit);
}

HStatus HAngle::setUIUnit(Unit unit)
{
    if (radiansPerUnit(unit) == 0.0) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostSession::instance().angleUnit = unit;
    return HStatus::kSuccess;
}

double HAngle::uiToInternal(double value)
{
    return HAngle(value, uiUnit()).as(kRadians);
}

double HAngle::internalToUI(double value)
{
    return HAngle(value, kRadians).as(uiUnit());
}
