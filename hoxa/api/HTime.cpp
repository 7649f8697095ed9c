/*
 * Stores a value with its unit and converts between units by way of seconds. Arithmetic and
 * comparison go through as(), and results of + and - keep the unit of the left operand. The user
 * interface unit lives in the shared HostSession.
 */
#include "api/HTime.h"

#include "host/HostSession.h"

#include <cmath>

namespace {

// Indexed directly by Unit, so the order must follow the enum. The five leading zeros fill the
// places of units that secondsPerUnit handles otherwise.
const double kFrameRates[] = {
    0,  0,  0,  0,   0,   15,  24,  25,  30,  48,  50,  60,  2,   3,   4,   5,   6,    8,    10,   12,   16,   20,
    40, 75, 80, 100, 120, 125, 150, 200, 240, 250, 300, 375, 400, 500, 600, 750, 1200, 1500, 2000, 3000, 6000,
};

} // namespace

double HTime::secondsPerUnit(Unit unit)
{
    switch (unit) {
    case kHours:
        return 3600.0;
    case kMinutes:
        return 60.0;
    case kSeconds:
        return 1.0;
    case kMilliseconds:
        return 0.001;
    default:
        break;
    }
    if (unit >= kGames && unit <= k6000FPS) {
        return 1.0 / kFrameRates[unit];
    }
    return 0.0;
}

HTime::HTime() : mValue(0.0), mUnit(uiUnit()) {}

HTime::HTime(double value, Unit unit) : mValue(value), mUnit(unit) {}

HStatus HTime::setValue(double value)
{
    mValue = value;
    return HStatus::kSuccess;
}

HStatus HTime::setUnit(Unit unit)
{
    if (secondsPerUnit(unit) == 0.0) {
        return HStatus::kInvalidParameter;
    }
    // Convert before changing mUnit, because as() reads it. One second set to kFilm becomes 24.
    mValue = as(unit);
    mUnit = unit;
    return HStatus::kSuccess;
}

double HTime::as(Unit unit) const
{
    double from = secondsPerUnit(mUnit);
    double to = secondsPerUnit(unit);
    // A unit without a length can't be converted; the value comes back unchanged, which also
    // avoids dividing by zero.
    if (from == 0.0 || to == 0.0) {
        return mValue;
    }
    return mValue * from / to;
}

HTime HTime::operator+(const HTime& other) const
{
    return HTime(mValue + other.as(mUnit), mUnit);
}

HTime HTime::operator-(const HTime& other) const
{
    return HTime(mValue - other.as(mUnit), mUnit);
}

bool HTime::operator==(const HTime& other) const
{
    // The tolerance absorbs rounding from unit conversion. operator< excludes times that are equal
    // by this test.
    return std::fabs(as(kSeconds) - other.as(kSeconds)) < 1e-9;
}

bool HTime::operator<(const HTime& other) const
{
    return as(kSeconds) < other.as(kSeconds) && !(*this == other);
}

bool HTime::operator<=(const HTime& other) const
{
    return as(kSeconds) < other.as(kSeconds) || *this == other;
}

HTime::Unit HTime::uiUnit()
{
    return static_cast<Unit>(hoxa::HostSession::instance().timeUnit);
}

HStatus HTime::setUIUnit(Unit unit)
{
    if (unit <= kInvalid || unit >= kLast) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostSession::instance().timeUnit = unit;
    return HStatus::kSuccess;
}
