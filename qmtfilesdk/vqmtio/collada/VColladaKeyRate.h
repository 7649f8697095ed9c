#pragma once

#include <string>
#include <vector>

// Finds the frame rate that the key times of a document's animations are
// evenly spaced at. A Collada file holds key times and no rate; a file
// written from a scene of frames keys every frame at its time, so the
// spacing of those times is the scene's rate. The times are taken with the
// precision they are written at: a time written to six decimals may lie
// half a unit of its last digit off the frame.
class VColladaKeyRate
{
public:
    // What the times give.
    enum EResult : int
    {
        eNoKeys = 0,  // no key time was added
        eOneTime = 1, // every key lies at one time: no spacing to take
        eUneven = 2,  // the times lie on no grid of frames
        eEven = 3     // the times lie on the frames of GetRate()
    };

    // The highest rate taken from key times: the highest custom rate the
    // time type keeps exactly; keys spaced closer are taken as uneven.
    static constexpr double kMaxRate = 6000.0;

    // Adds the times of one sampler (seconds); step is the unit of the last
    // digit they are written with, 0 when unknown.
    void Add(const std::vector<double>& times, double step);

    // Looks at every time added. A rate of a fixed time mode is taken when
    // the times lie on its frames, else the shortest decimal rate on whose
    // frames they lie; the grid starts at the earliest time.
    EResult Find();
    // The rate found by the last Find() that answered eEven.
    double GetRate() const { return mRate; }
    // Keys spaced wider than frames at this rate are keys set by hand, not
    // frames: a scene whose keys are spaced so runs at the rate it has when
    // they lie on its frames (LiesOn).
    static constexpr double kMinFrameRate = 15.0;
    // After Find(): whether every time lies on a frame at the rate, counted
    // from the earliest time.
    bool LiesOn(double rate) const { return !mTimes.empty() && rate > 0.0 && Fits(mTimes, rate); }

    // Frames a second as a message writes them: up to nine significant
    // digits, no trailing zeros.
    static std::string RateText(double rate);

private:
    struct Time
    {
        double mSeconds;
        double mTolerance; // how far off its frame the time may lie
    };
    // Whether every time lies within its tolerance of a frame at the rate,
    // counted from the earliest time.
    bool Fits(const std::vector<Time>& times, double rate) const;
    // Sorts the times and keeps each once.
    void Compact();

    // The times added, each with how far off its frame it may lie; sorted
    // and each once after Compact().
    std::vector<Time> mTimes;
    size_t mDistinct = 0; // the count of mTimes when last compacted
    double mRate = 0.0;
};
