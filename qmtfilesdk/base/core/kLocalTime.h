#pragma once

#include <cstdint>

// A local date and time: the full year (such as 2009), month 1 to 12, day of
// the month, hour 0 to 23, minute, second and millisecond. All zero when
// constructed.
class kLocalTime
{
public:
    kLocalTime() = default;

    int32_t mYear = 0;
    int32_t mMonth = 0;
    int32_t mDay = 0;
    int32_t mHour = 0;
    int32_t mMinute = 0;
    int32_t mSecond = 0;
    int32_t mMillisecond = 0;
};
