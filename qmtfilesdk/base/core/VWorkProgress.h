#pragma once

#include <cstddef>

// How far a read or a write has come, told from the loops that do the work
// (the bytes of the input read, the points or polygons written) as the
// percentage of the calling thread's global progress object (IProgress),
// given as the importer and exporter give theirs: SetProgressInfo with no
// title and no value.
//
// The importer or exporter opens a Span around the reader's or writer's
// work: it gives the part of the operation's percentage the work fills
// (from 10 to 90: what comes before and after takes the rest) and, for a
// read, the size of the input. The loops then report as often as they like,
// for every item: a percentage is passed on only when it has grown, and
// then at most five times a second, unless it has grown by ten or more
// since it was last passed on. A loop that runs to its end thus passes on
// at least every tenth of its part, and a long one no more than five
// values a second, whatever its count. Without a Span open, or with no
// global progress object installed, a report does nothing: a reader or
// writer used on its own reports nothing.
class VWorkProgress
{
    // The open span of a thread: plain values, so that the thread needs no
    // destructor registered for it.
    struct State
    {
        bool mActive = false;
        int mFrom = 0;
        int mTo = 0;
        double mInputBytes = 0.0;
        double mBytesRead = 0.0;
        // The percentage last passed on, and when (milliseconds of the
        // steady clock).
        int mShown = 0;
        long long mShownAt = 0;
    };

public:
    // Part of the operation's percentage, from `from` to `to`, filled by the
    // work reported while it lives; `inputBytes` is the size of the input
    // the work reads (0 when the loops give their own totals). Spans nest:
    // the one before is back when this one goes.
    class Span
    {
    public:
        Span(int from, int to, double inputBytes = 0.0);
        ~Span();
        Span(const Span&) = delete;
        Span& operator=(const Span&) = delete;

    private:
        State mSaved;
    };

    // `done` items of a loop of `total` done.
    static void Report(double done, double total);
    // `bytes` more of the input read.
    static void Read(size_t bytes);

    // The shortest time between two values passed on, and the growth that
    // is passed on at once.
    static constexpr int kIntervalMilliseconds = 200;
    static constexpr int kStepShownAtOnce = 10;

private:
    static State& ThreadState();
};
