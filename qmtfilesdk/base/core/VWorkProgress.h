#pragma once

#include <cstddef>
#include <limits>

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
//
// A report costs a compare on its common path: the state keeps the count
// below which the percentage cannot have grown, and only a report past it
// computes the percentage and, when it grew, asks the clock. A percentage
// held back by the clock is looked at again at the next percent.
class VWorkProgress
{
    // The open span of a thread: plain values, constant-initialised, so
    // that the thread needs neither a constructor nor a destructor run for
    // it.
    struct State
    {
        bool mActive = false;
        int mFrom = 0;
        int mTo = 0;
        double mInputBytes = 0.0;
        double mBytesRead = 0.0;
        // The percentage last passed on, and when (milliseconds of the
        // clock).
        int mShown = 0;
        long long mShownAt = 0;
        // Below these no report can be due: the bytes read, and the items
        // done of a loop of mDueTotal items (another total is looked at).
        double mDueBytes = std::numeric_limits<double>::infinity();
        double mDueDone = 0.0;
        double mDueTotal = -1.0;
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
    static void Report(double done, double total)
    {
        State& work = sState;
        if (done < work.mDueDone && total == work.mDueTotal)
            return;
        ReportDue(work, done, total);
    }
    // `bytes` more of the input read.
    static void Read(size_t bytes)
    {
        State& work = sState;
        work.mBytesRead += static_cast<double>(bytes);
        if (work.mBytesRead < work.mDueBytes)
            return;
        ReadDue(work);
    }

    // The shortest time between two values passed on, and the growth that
    // is passed on at once.
    static constexpr int kIntervalMilliseconds = 200;
    static constexpr int kStepShownAtOnce = 10;

    // The clock the reports ask (milliseconds of the steady clock unless
    // replaced); returns the one before. For tests that need time to stand
    // still or to pass.
    typedef long long (*Clock)();
    static Clock SetClock(Clock clock);

private:
    static void ReportDue(State& work, double done, double total);
    static void ReadDue(State& work);
    // Passes on the percentage of done of total when it is due; returns the
    // done from which the next one can be.
    static double Due(State& work, double done, double total);

    static thread_local State sState;
};

// Defined in the header, so that the inline reports reach it directly.
inline thread_local VWorkProgress::State VWorkProgress::sState;
