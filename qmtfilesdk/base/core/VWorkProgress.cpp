/*
 * Turns amounts of work done into whole percentages of a span and passes them to the global
 * progress object at a limited rate. The inline reports reach this code only when they pass a
 * threshold in the thread's state or bring a new total; the work done here sets the next
 * threshold. A span overwrites that state and its destructor restores it, so spans must close in
 * reverse order, on the thread that opened them.
 */
#include "base/core/VWorkProgress.h"

#include "base/core/IProgress.h"

#include <atomic>
#include <chrono>

namespace {

long long NowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<VWorkProgress::Clock> gWorkClock{&NowMilliseconds};

const double kNever = std::numeric_limits<double>::infinity();

// The least done of total at which the percentage of a span from `from`
// to `to` reaches percent; a little early rather than late, since a report
// there only computes the percentage again.
double DoneFor(int percent, int from, int to, double total)
{
    if (percent > to || to <= from)
        return kNever;
    // For a span from 10 to 90 and 1000 items, percent 11 is reached at 1000 * 1 / 80 = 12.5
    // items.
    const double done = total * (static_cast<double>(percent - from) / static_cast<double>(to - from));
    return done * (1.0 - 1e-12);
}

} // namespace

VWorkProgress::Clock VWorkProgress::SetClock(Clock clock)
{
    return gWorkClock.exchange(clock != nullptr ? clock : &NowMilliseconds);
}

VWorkProgress::Span::Span(int from, int to, double inputBytes) : mSaved(sState)
{
    State& work = sState;
    work.mActive = true;
    work.mFrom = from;
    work.mTo = to > from ? to : from;
    work.mInputBytes = inputBytes > 0.0 ? inputBytes : 0.0;
    work.mBytesRead = 0.0;
    work.mShown = from;
    work.mShownAt = gWorkClock.load()();
    work.mDueBytes = work.mInputBytes > 0.0 ? DoneFor(from + 1, work.mFrom, work.mTo, work.mInputBytes) : kNever;
    work.mDueDone = 0.0;
    // No positive total equals -1, so the first report of a loop takes the long path and sets its
    // own threshold.
    work.mDueTotal = -1.0;
}

VWorkProgress::Span::~Span()
{
    sState = mSaved;
}

double VWorkProgress::Due(State& work, double done, double total)
{
    // Work beyond the total counts as complete, which keeps the percentage from passing the end of
    // the span.
    const double fraction = done < total ? done / total : 1.0;
    const int percent = work.mFrom + static_cast<int>((work.mTo - work.mFrom) * fraction);
    if (percent > work.mShown) {
        const long long now = gWorkClock.load()();
        // With 20 shown, 29 waits until 200 ms have passed since then, while 30 goes out at once.
        if (percent - work.mShown >= kStepShownAtOnce || now - work.mShownAt >= kIntervalMilliseconds) {
            work.mShown = percent;
            work.mShownAt = now;
            if (gGlobalProgress != nullptr)
                gGlobalProgress->SetProgressInfo(nullptr, nullptr, percent);
        }
    }
    // The next percent after both the one shown and the one reached.
    return DoneFor((percent > work.mShown ? percent : work.mShown) + 1, work.mFrom, work.mTo, total);
}

void VWorkProgress::ReportDue(State& work, double done, double total)
{
    work.mDueTotal = total;
    if (!work.mActive || !(total > 0.0)) {
        // An infinite threshold keeps further reports with this same total on the short path.
        work.mDueDone = kNever;
        return;
    }
    if (!(done > 0.0)) {
        work.mDueDone = DoneFor(work.mShown + 1, work.mFrom, work.mTo, total);
        return;
    }
    work.mDueDone = Due(work, done, total);
}

void VWorkProgress::ReadDue(State& work)
{
    if (!work.mActive || !(work.mInputBytes > 0.0)) {
        work.mDueBytes = kNever;
        return;
    }
    work.mDueBytes = Due(work, work.mBytesRead, work.mInputBytes);
}
