#pragma once

#include "api/HStatus.h"

// A time value in a unit. Units 5 to 42 count frames of a rate; the
// host's user interface works in one unit (uiUnit), by default 24 fps.
class HTime
{
public:
    enum Unit
    {
        kInvalid = 0,
        kHours = 1,
        kMinutes = 2,
        kSeconds = 3,
        kMilliseconds = 4,
        kGames = 5,      // 15 fps
        kFilm = 6,       // 24 fps
        kPALFrame = 7,   // 25 fps
        kNTSCFrame = 8,  // 30 fps
        kShowScan = 9,   // 48 fps
        kPALField = 10,  // 50 fps
        kNTSCField = 11, // 60 fps
        k2FPS = 12,
        k3FPS = 13,
        k4FPS = 14,
        k5FPS = 15,
        k6FPS = 16,
        k8FPS = 17,
        k10FPS = 18,
        k12FPS = 19,
        k16FPS = 20,
        k20FPS = 21,
        k40FPS = 22,
        k75FPS = 23,
        k80FPS = 24,
        k100FPS = 25,
        k120FPS = 26,
        k125FPS = 27,
        k150FPS = 28,
        k200FPS = 29,
        k240FPS = 30,
        k250FPS = 31,
        k300FPS = 32,
        k375FPS = 33,
        k400FPS = 34,
        k500FPS = 35,
        k600FPS = 36,
        k750FPS = 37,
        k1200FPS = 38,
        k1500FPS = 39,
        k2000FPS = 40,
        k3000FPS = 41,
        k6000FPS = 42,
        kUserDef = 43,
        kLast = 44
    };

    HTime();
    HTime(double value, Unit unit = uiUnit());

    double value() const { return mValue; }
    Unit unit() const { return mUnit; }
    HStatus setValue(double value);
    HStatus setUnit(Unit unit);
    // The same time in another unit.
    double as(Unit unit) const;
    double asUnits(Unit unit) const { return as(unit); }

    HTime operator+(const HTime& other) const;
    HTime operator-(const HTime& other) const;
    bool operator==(const HTime& other) const;
    bool operator!=(const HTime& other) const { return !(*this == other); }
    bool operator<(const HTime& other) const;
    bool operator<=(const HTime& other) const;
    bool operator>(const HTime& other) const { return other < *this; }

    static Unit uiUnit();
    static HStatus setUIUnit(Unit unit);
    // Seconds in one unit; 0 for units without a fixed length.
    static double secondsPerUnit(Unit unit);

private:
    double mValue;
    Unit mUnit;
};
