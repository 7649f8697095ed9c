#pragma once

#include "api/HStatus.h"
#include "api/HTime.h"

// The host's time: the current time, the playback range (min, max) and
// the animation range (start, end).
class HAnimControl
{
public:
    static HTime currentTime();
    static HStatus setCurrentTime(const HTime& time);
    static HTime minTime();
    static HTime maxTime();
    static HStatus setMinTime(const HTime& time);
    static HStatus setMaxTime(const HTime& time);
    static HStatus setMinMaxTime(const HTime& min, const HTime& max);
    static HTime animationStartTime();
    static HTime animationEndTime();
    static HStatus setAnimationStartTime(const HTime& time);
    static HStatus setAnimationEndTime(const HTime& time);
    static HStatus setAnimationStartEndTime(const HTime& start, const HTime& end);
};
