#include "api/HAnimControl.h"

#include "host/HostSession.h"

namespace {

HTime inUiUnit(double seconds)
{
    HTime t(seconds, HTime::kSeconds);
    t.setUnit(HTime::uiUnit());
    return t;
}

double seconds(const HTime& t)
{
    return t.as(HTime::kSeconds);
}

hoxa::HostSession& session()
{
    return hoxa::HostSession::instance();
}

} // namespace

HTime HAnimControl::currentTime()
{
    return inUiUnit(session().currentTime);
}

HStatus HAnimControl::setCurrentTime(const HTime& time)
{
    session().currentTime = seconds(time);
    return HStatus::kSuccess;
}

HTime HAnimControl::minTime()
{
    return inUiUnit(session().minTime);
}

HTime HAnimControl::maxTime()
{
    return inUiUnit(session().maxTime);
}

HStatus HAnimControl::setMinTime(const HTime& time)
{
    session().minTime = seconds(time);
    return HStatus::kSuccess;
}

HStatus HAnimControl::setMaxTime(const HTime& time)
{
    session().maxTime = seconds(time);
    return HStatus::kSuccess;
}

HStatus HAnimControl::setMinMaxTime(const HTime& min, const HTime& max)
{
    if (max < min) {
        return HStatus::kInvalidParameter;
    }
    session().minTime = seconds(min);
    session().maxTime = seconds(max);
    return HStatus::kSuccess;
}

HTime HAnimControl::animationStartTime()
{
    return inUiUnit(session().animationStart);
}

HTime HAnimControl::animationEndTime()
{
    return inUiUnit(session().animationEnd);
}

HStatus HAnimControl::setAnimationStartTime(const HTime& time)
{
    session().animationStart = seconds(time);
    return HStatus::kSuccess;
}

HStatus HAnimControl::setAnimationEndTime(const HTime& time)
{
    session().animationEnd = seconds(time);
    return HStatus::kSuccess;
}

HStatus HAnimControl::setAnimationStartEndTime(const HTime& start, const HTime& end)
{
    if (end < start) {
        return HStatus::kInvalidParameter;
    }
    session().animationStart = seconds(start);
    session().animationEnd = seconds(end);
    return HStatus::kSuccess;
}
