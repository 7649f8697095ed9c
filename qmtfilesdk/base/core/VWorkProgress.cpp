#include "base/core/VWorkProgress.h"

#include "base/core/IProgress.h"

#include <chrono>

namespace {

long long NowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

VWorkProgress::State& VWorkProgress::ThreadState()
{
    static thread_local State state;
    return state;
}

VWorkProgress::Span::Span(int from, int to, double inputBytes) : mSaved(ThreadState())
{
    State& work = ThreadState();
    work.mActive = true;
    work.mFrom = from;
    work.mTo = to > from ? to : from;
    work.mInputBytes = inputBytes > 0.0 ? inputBytes : 0.0;
    work.mBytesRead = 0.0;
    work.mShown = from;
    work.mShownAt = NowMilliseconds();
}

VWorkProgress::Span::~Span()
{
    ThreadState() = mSaved;
}

void VWorkProgress::Report(double done, double total)
{
    State& work = ThreadState();
    if (!work.mActive || !(total > 0.0) || !(done > 0.0))
        return;
    const double fraction = done < total ? done / total : 1.0;
    const int percent = work.mFrom + static_cast<int>((work.mTo - work.mFrom) * fraction);
    // Most calls end here, without asking the clock.
    if (percent <= work.mShown)
        return;
    const long long now = NowMilliseconds();
    if (percent - work.mShown < kStepShownAtOnce && now - work.mShownAt < kIntervalMilliseconds)
        return;
    work.mShown = percent;
    work.mShownAt = now;
    if (gGlobalProgress != nullptr)
        gGlobalProgress->SetProgressInfo(nullptr, nullptr, percent);
}

void VWorkProgress::Read(size_t bytes)
{
    State& work = ThreadState();
    if (!work.mActive || !(work.mInputBytes > 0.0))
        return;
    work.mBytesRead += static_cast<double>(bytes);
    Report(work.mBytesRead, work.mInputBytes);
}
