/*
 * Tests times against spans and intersects spans, handling reversed spans with the comparisons
 * mirrored.
 */
#include "base/time/VTimeSpan.h"

bool VTimeSpan::operator&(const VTime& time) const
{
    if (IsForward())
        return mStart <= time && time < mStop;
    return mStop <= time && time < mStart;
}

VTimeSpan VTimeSpan::operator&(const VTimeSpan& other) const
{
    if (IsForward() != other.IsForward())
        return VTimeSpan();
    if (IsForward()) {
        const VTime start = mStart > other.mStart ? mStart : other.mStart;
        const VTime stop = mStop < other.mStop ? mStop : other.mStop;
        // Forward spans that merely touch give an empty span at the contact point: 0 to 10 and 10
        // to 20 give 10 to 10, not the zero span.
        return stop < start ? VTimeSpan() : VTimeSpan(start, stop);
    }
    const VTime start = mStart < other.mStart ? mStart : other.mStart;
    const VTime stop = mStop > other.mStop ? mStop : other.mStop;
    return stop > start ? VTimeSpan() : VTimeSpan(start, stop);
}
