#pragma once

// Timing helpers of the benchmark programs: CPU time of the process, the
// median of five runs, and one line per figure beside its baseline.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {
// Wall-clock time since start, for figures that include waiting on files,
// devices or other threads.
inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return SecondsSince(start) * 1e3;
}

inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Median CPU time of five calls of run; prepare (untimed) runs before each.
template <class Prepare, class Run>
double MedianOf5(Prepare prepare, Run run)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        prepare();
        const double start = CpuSeconds();
        run();
        times.push_back(CpuSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

template <class Run>
double MedianOf5(Run run)
{
    return MedianOf5([] {}, run);
}

// Prints a figure and its baseline, both divided by per (seconds per item
// shown in the unit given by scale and unit).
inline void Report(const char* what, double seconds, const char* baselineName, double baseline, double per,
                   double scale, const char* unit)
{
    std::printf("%-52s %12.3f %-3s | %-28s %12.3f %-3s | x%.1f\n", what, seconds / per * scale, unit, baselineName,
                baseline / per * scale, unit, baseline > 0.0 ? seconds / baseline : 0.0);
    std::fflush(stdout);
}

// Keeps a value alive so the optimiser cannot drop the work behind it.
template <class T>
inline void Keep(const T& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}
} // namespace bench
