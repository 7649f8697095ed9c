#pragma once

#include "base/time/VTime.h"

// Turns host frame numbers into library times in the host's current time
// unit. One instance serves the process; the bake engine rereads the unit at
// the start of every bake.
class QmtHoxaTimeConverter
{
public:
    // Conversion modes beyond the library's time modes.
    enum EMode
    {
        eModeHours = 15,
        eModeMinutes = 16,
        eModeSeconds = 17,
        // Frames of a rate without a time mode, through milliseconds.
        eModeMilliseconds = 18
    };

    // The single instance, built on first use.
    static QmtHoxaTimeConverter* theOne();

    QmtHoxaTimeConverter();

    // Reads the host's current time unit.
    void ResetUnits();
    // The time of a host frame in the unit read last.
    void ConvertTime(int frame, VTime& time) const;

    int GetMode() const { return mMode; }
    double GetMillisecondsPerFrame() const { return mMillisecondsPerFrame; }

private:
    int mMode = VTime::eMode24;
    double mMillisecondsPerFrame = 1.0;
};
