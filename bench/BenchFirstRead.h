#pragma once

// Reads as a user meets them: one read in a fresh process. Each child
// process times its first call of a read (the one a user of a converter
// pays) and the best of three calls after it (the warm figure a loop of
// reads in one process gives); the figures of several children are shown
// one by one with their medians. Beside them, the baseline of what the
// system charges for fresh memory: as much of it as the first read added
// to the process, written alone in the same child.

#include "BenchClock.h"
#include "BenchMemory.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {
// CPU seconds of one child: its first read and the best of its later ones;
// negative when the child failed. Beside them the pages the process was
// given (minor page faults) during its first read and during its last: a
// read that meets fresh memory pays for each page it touches.
struct FirstAndLater
{
    double first = -1.0;
    double later = -1.0;
    double firstPages = 0.0;
    double laterPages = 0.0;
    // CPU seconds of as much fresh memory as the first read added to the
    // process's resident size, alone (see FreshMemory), timed after the
    // reads: the part of the first read's cost that the system charges
    // for memory the process has never touched.
    double freshMemory = 0.0;
};

inline double PagesGiven()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

// Runs `run` four times in a child process of its own, so that no read
// works in a heap another one left.
template <class Run>
FirstAndLater FirstAndBestLaterInChild(Run run)
{
    FirstAndLater times;
    int fds[2];
    if (pipe(fds) != 0)
        return times;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return times;
    }
    if (child == 0) {
        close(fds[0]);
        bool ok = true;
        FirstAndLater measured;
        long residentGrowthKb = 0;
        for (int i = 0; i < 4; ++i) {
            const long residentKb = i == 0 ? StatusKb("VmRSS") : 0;
            const double pages = PagesGiven();
            const double start = CpuSeconds();
            ok = run() && ok;
            const double seconds = CpuSeconds() - start;
            if (i == 0) {
                measured.first = seconds;
                measured.firstPages = PagesGiven() - pages;
                const long afterKb = StatusKb("VmRSS");
                residentGrowthKb = residentKb >= 0 && afterKb > residentKb ? afterKb - residentKb : 0;
            } else if (i == 1 || seconds < measured.later) {
                measured.later = seconds;
            }
            if (i == 3)
                measured.laterPages = PagesGiven() - pages;
        }
        Time fresh;
        if (FreshMemory(size_t(residentGrowthKb) * 1024, fresh))
            measured.freshMemory = fresh.mCpu;
        if (!ok)
            measured = FirstAndLater();
        const ssize_t written = write(fds[1], &measured, sizeof(measured));
        _exit(written == ssize_t(sizeof(measured)) ? 0 : 1);
    }
    close(fds[1]);
    if (read(fds[0], &times, sizeof(times)) != ssize_t(sizeof(times)))
        times = FirstAndLater();
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        times = FirstAndLater();
    return times;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// One line of figures: every rep divided by per and scaled, then their
// median; the median is returned (undivided).
inline double PrintReps(const char* what, const std::vector<double>& values, double per, double scale, const char* unit)
{
    std::string reps;
    for (double value : values) {
        char figure[32];
        std::snprintf(figure, sizeof(figure), " %9.2f", value / per * scale);
        reps += figure;
    }
    const double median = Median(values);
    std::printf("  %-30s%s | median %9.2f %s\n", what, reps.c_str(), median / per * scale, unit);
    std::fflush(stdout);
    return median;
}

// The figure of the first read's fresh memory alone, a frame, beside what
// the first read costs more than a later one: the two are near when what a
// first read pays more is the system's price for memory never touched.
inline void PrintFreshMemoryShare(const char* what, const std::vector<double>& fresh, double first, double later,
                                  double frames)
{
    const double alone = PrintReps(what, fresh, frames, 1e6, "us");
    std::printf("  medians: first minus later %.2f us a frame, its fresh memory alone %.2f us a frame\n",
                (first - later) / frames * 1e6, alone / frames * 1e6);
}

// The figures of several children, one entry each.
struct Reps
{
    std::vector<double> first;
    std::vector<double> later;
    std::vector<double> firstPages;
    std::vector<double> laterPages;
    std::vector<double> freshMemory;
};

// The figures of `reps` children; false when one failed.
template <class Run>
bool FirstAndLaterReps(int reps, Run run, Reps& figures)
{
    figures = Reps();
    for (int r = 0; r < reps; ++r) {
        const FirstAndLater times = FirstAndBestLaterInChild(run);
        if (times.first < 0.0)
            return false;
        figures.first.push_back(times.first);
        figures.later.push_back(times.later);
        figures.firstPages.push_back(times.firstPages);
        figures.laterPages.push_back(times.laterPages);
        figures.freshMemory.push_back(times.freshMemory);
    }
    return true;
}
} // namespace bench
