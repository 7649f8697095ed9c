#pragma once

#include "base/time/VTime.h"

// An interval between two times. A span is forward when its stop is at or
// after its start and reversed otherwise.
class VTimeSpan
{
public:
    constexpr VTimeSpan(VTime start = VTime(), VTime stop = VTime()) : mStart(start), mStop(stop) {}

    VTime GetStart() const { return mStart; }
    VTime GetStop() const { return mStop; }
    void SetStart(VTime start) { mStart = start; }
    void SetStop(VTime stop) { mStop = stop; }
    void Set(VTime start, VTime stop)
    {
        mStart = start;
        mStop = stop;
    }

    bool IsForward() const { return mStop >= mStart; }

    // Whether the time lies in the span: from the lower end included to the
    // upper end excluded, whatever the direction.
    bool operator&(const VTime& time) const;
    // Intersection of two spans of the same direction; the zero span when
    // the directions differ or the spans do not meet.
    VTimeSpan operator&(const VTimeSpan& other) const;

    bool operator==(const VTimeSpan& other) const { return mStart == other.mStart && mStop == other.mStop; }
    bool operator!=(const VTimeSpan& other) const { return mStart != other.mStart || mStop != other.mStop; }

private:
    VTime mStart;
    VTime mStop;
};
