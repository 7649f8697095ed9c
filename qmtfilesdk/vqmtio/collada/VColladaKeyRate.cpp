#include "vqmtio/collada/VColladaKeyRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/time/VTime.h"

namespace {

// Times closer than this are one time whatever their precision: what
// double arithmetic on a written time may move it by.
const double kSameTime = 1e-9;

// A time may lie off its frame by at most this share of the closest
// spacing of the times, however coarsely it is written: keys a fiftieth of
// a frame off are still on the frame, those further off are not.
const double kFrameShare = 0.02;

// The fixed time modes whose rates a grid of times is tried at, in the
// order of the modes.
const VTime::ETimeMode kFixedModes[] = {VTime::eMode120, VTime::eMode100,     VTime::eMode60,      VTime::eMode50,
                                        VTime::eMode48,  VTime::eMode30,      VTime::eModeNtscFull, VTime::eModePal,
                                        VTime::eMode24,  VTime::eMode23976};

} // namespace

void VColladaKeyRate::Add(const std::vector<double>& times, double step)
{
    // Half a unit of the last digit, and a little more for the reading of
    // the digits into a double.
    const double tolerance = step > 0.0 && std::isfinite(step) ? 0.5005 * step : 0.0;
    mTimes.reserve(mTimes.size() + times.size());
    for (double seconds : times) {
        if (std::isfinite(seconds))
            mTimes.push_back(Time{seconds, tolerance});
    }
    // The channels of a document mostly share their times: the list is
    // kept to its distinct times once it doubled, so that it stays near
    // their count whatever the number of channels.
    if (mTimes.size() > 2 * mDistinct + 1024)
        Compact();
}

void VColladaKeyRate::Compact()
{
    std::sort(mTimes.begin(), mTimes.end(), [](const Time& a, const Time& b) { return a.mSeconds < b.mSeconds; });
    // One entry a time: the finest precision that wrote it.
    size_t kept = 0;
    for (size_t i = 0; i < mTimes.size(); ++i) {
        if (kept > 0 && mTimes[i].mSeconds - mTimes[kept - 1].mSeconds <= kSameTime)
            mTimes[kept - 1].mTolerance = std::min(mTimes[kept - 1].mTolerance, mTimes[i].mTolerance);
        else
            mTimes[kept++] = mTimes[i];
    }
    mTimes.resize(kept);
    mDistinct = kept;
}

VColladaKeyRate::EResult VColladaKeyRate::Find()
{
    if (mTimes.empty())
        return eNoKeys;
    Compact();
    std::vector<Time>& distinct = mTimes;
    if (distinct.size() < 2)
        return eOneTime;
    double closest = distinct[1].mSeconds - distinct[0].mSeconds;
    for (size_t i = 2; i < distinct.size(); ++i)
        closest = std::min(closest, distinct[i].mSeconds - distinct[i - 1].mSeconds);
    for (Time& time : distinct)
        time.mTolerance = std::max(std::min(time.mTolerance, kFrameShare * closest), kSameTime);
    // The spacing over the whole span is known better than any one gap.
    const double span = distinct.back().mSeconds - distinct.front().mSeconds;
    const double frames = std::nearbyint(span / closest);
    if (!(frames >= 1.0))
        return eUneven;
    // The last time may lie off its frame as any other does: the rate so
    // measured is a guide to the rates tried, which must fit every time.
    const double measured = frames / span;
    if (!(measured <= kMaxRate))
        return eUneven;
    // A fixed mode's rate where the times lie on its frames, the closest
    // of those that do.
    double best = 0.0;
    for (VTime::ETimeMode mode : kFixedModes) {
        const double rate = VTime::GetFrameRate(mode);
        if (std::fabs(rate - measured) > 0.005 * measured || !Fits(distinct, rate))
            continue;
        if (best == 0.0 || std::fabs(rate - measured) < std::fabs(best - measured))
            best = rate;
    }
    // Else the rate with the fewest digits that still fits.
    for (int digits = 1; best == 0.0 && digits <= 9; ++digits) {
        char text[40];
        std::snprintf(text, sizeof(text), "%.*g", digits, measured);
        const double rate = std::strtod(text, nullptr);
        if (rate > 0.0 && Fits(distinct, rate))
            best = rate;
    }
    if (best == 0.0 && Fits(distinct, measured))
        best = measured;
    if (best == 0.0)
        return eUneven;
    mRate = best;
    return eEven;
}

bool VColladaKeyRate::Fits(const std::vector<Time>& times, double rate) const
{
    const double origin = times.front().mSeconds;
    for (const Time& time : times) {
        const double frame = std::nearbyint((time.mSeconds - origin) * rate);
        if (std::fabs(time.mSeconds - origin - frame / rate) > time.mTolerance)
            return false;
    }
    return true;
}

std::string VColladaKeyRate::RateText(double rate)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.9g", rate);
    return text;
}
