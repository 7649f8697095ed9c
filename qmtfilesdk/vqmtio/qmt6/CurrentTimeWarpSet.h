#pragma once

class VSet;

// Makes a take's time-warp set the curve library's process-wide set, through
// which curve nodes name and find their time warps, for the life of the
// object; the set that was current before is put back when it goes, on every
// way out of a take's read or write, a failed one included.
class CurrentTimeWarpSet
{
public:
    explicit CurrentTimeWarpSet(VSet* set);
    ~CurrentTimeWarpSet();
    CurrentTimeWarpSet(const CurrentTimeWarpSet&) = delete;
    CurrentTimeWarpSet& operator=(const CurrentTimeWarpSet&) = delete;

private:
    VSet* mPrevious;
};
