/*
 * Turns host frame numbers into library times according to the host's time unit. ResetUnits reads
 * the unit and stores a mode, which ConvertTime then uses for each frame. The unit is read only at
 * construction and in ResetUnits, so after a change of unit ResetUnits must run before further
 * conversions on the shared instance.
 */
#include "export/animation/QmtHoxaTimeConverter.h"

#include "api/HTime.h"

namespace {

// Frames per second of the host units 12 to 24 and 27 to 42, which have no
// time mode of their own.
const double kRatesFrom12[] = {2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 40, 75, 80};
// Indexed by the distance from HTime::k125FPS, so the order must follow the host's units: two
// units further on gives 200.
const double kRatesFrom27[] = {125, 150, 200, 240, 250, 300, 375, 400, 500, 600, 750, 1200, 1500, 2000, 3000, 6000};

} // namespace

QmtHoxaTimeConverter* QmtHoxaTimeConverter::theOne()
{
    static QmtHoxaTimeConverter* instance = new QmtHoxaTimeConverter();
    return instance;
}

QmtHoxaTimeConverter::QmtHoxaTimeConverter()
{
    ResetUnits();
}

void QmtHoxaTimeConverter::ResetUnits()
{
    mMode = VTime::eMode24;
    mMillisecondsPerFrame = 1.0;
    const int unit = static_cast<int>(HTime::uiUnit());
    // For rates that go through milliseconds; 15 frames per second gives about 66.67 milliseconds
    // a frame.
    auto custom = [this](double rate) {
        mMode = eModeMilliseconds;
        mMillisecondsPerFrame = 1000.0 / rate;
    };
    switch (unit) {
    case HTime::kHours:
        mMode = eModeHours;
        return;
    case HTime::kMinutes:
        mMode = eModeMinutes;
        return;
    case HTime::kSeconds:
        mMode = eModeSeconds;
        return;
    case HTime::kMilliseconds:
        mMode = VTime::eMode1000;
        return;
    case HTime::kGames:
        custom(15.0);
        return;
    case HTime::kFilm:
        mMode = VTime::eMode24;
        return;
    case HTime::kPALFrame:
        mMode = VTime::eModePal;
        return;
    case HTime::kNTSCFrame:
        mMode = VTime::eMode30;
        return;
    case HTime::kShowScan:
        // Through milliseconds although a 48 frames time mode exists.
        custom(48.0);
        return;
    case HTime::kPALField:
        mMode = VTime::eMode50;
        return;
    case HTime::kNTSCField:
        mMode = VTime::eMode60;
        return;
    case HTime::k100FPS:
        mMode = VTime::eMode100;
        return;
    case HTime::k120FPS:
        mMode = VTime::eMode120;
        return;
    default:
        break;
    }
    // The range checks keep the index inside each table.
    if (unit >= HTime::k2FPS && unit <= HTime::k80FPS)
        custom(kRatesFrom12[unit - HTime::k2FPS]);
    else if (unit >= HTime::k125FPS && unit <= HTime::k6000FPS)
        custom(kRatesFrom27[unit - HTime::k125FPS]);
    else
        mMode = eModeMilliseconds; // no rate of its own: one millisecond a frame
}

void QmtHoxaTimeConverter::ConvertTime(int frame, VTime& time) const
{
    switch (mMode) {
    case eModeHours:
        time.SetTime(frame, 0, 0, 0, 0, VTime::eModeDefault, 0.0);
        break;
    case eModeMinutes:
        time.SetTime(0, frame, 0, 0, 0, VTime::eModeDefault, 0.0);
        break;
    case eModeSeconds:
        time.SetTime(0, 0, frame, 0, 0, VTime::eModeDefault, 0.0);
        break;
    case eModeMilliseconds:
        // Adding 0.5 before the cast rounds a positive time to the nearest millisecond: at 15
        // frames per second, frame 1 is 66.67 and becomes 67.
        time.SetTime(0, 0, 0, static_cast<int>(frame * mMillisecondsPerFrame + 0.5), 0, VTime::eMode1000, 0.0);
        break;
    default:
        time.SetTime(0, 0, 0, frame, 0, static_cast<VTime::ETimeMode>(mMode), 0.0);
        break;
    }
}
