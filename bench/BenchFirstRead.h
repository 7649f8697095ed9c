#pragma once

// Reads as a user meets them: one read in a fresh process. Each child
// process, started afresh from the program file, times its first call of a
// read (the one a user of a converter pays) and the best of three calls
// after it (the warm figure a loop of reads in one process gives), and the
// whole process's CPU time is taken too; the figures of several children
// are shown one by one with their medians. Beside them, the baseline of
// what the system charges for fresh memory: as much of it as the first
// read added to the process, written alone in the same child.

#include "BenchChild.h"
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

// The reads of one child: `run` four times, the first and best later
// figures, the pages and the fresh-memory baseline (see FirstAndLater);
// first is negative when a read failed.
template <class Run>
FirstAndLater FirstAndBestLater(Run run)
{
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
    return ok ? measured : FirstAndLater();
}

// Children started afresh. A child forked from the bench would start with
// the bench's heap, its loaded libraries' pages and its manager already
// made, and would follow a process that just read the same file: the
// figures of such children are not what a user's first run meets. So the
// bench starts its own program again with kFreshChild, the child's own
// arguments after it; the child makes what it needs, runs its reads and
// prints its figures on its standard output, which the bench reads.
constexpr const char* kFreshChild = "--fresh-child";

inline bool IsFreshChild(int argc, char** argv)
{
    return argc > 1 && std::string(argv[1]) == kFreshChild;
}

// In a fresh child: times `run` (see FirstAndBestLater) and prints the
// figures for FirstAndLaterInFreshProcess; `once` runs it once only (a
// process that reads one file and ends, as a user's converter does).
// Returns the child's exit status.
template <class Run>
int FreshChildMain(Run run, bool once)
{
    FirstAndLater measured;
    if (once) {
        const double start = CpuSeconds();
        if (run())
            measured.first = CpuSeconds() - start;
    } else {
        measured = FirstAndBestLater(run);
    }
    std::printf("figures %a %a %a %a %a\n", measured.first, measured.later, measured.firstPages, measured.laterPages,
                measured.freshMemory);
    return measured.first >= 0.0 ? 0 : 1;
}

// The figures of a fresh child of this program, started with `arguments`
// after kFreshChild, and the CPU seconds of its whole process (start-up,
// making its manager, every read, exit) in `process`; first is negative
// when the child failed.
inline FirstAndLater FirstAndLaterInFreshProcess(const std::vector<std::string>& arguments, double& process)
{
    FirstAndLater times;
    process = -1.0;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    int fds[2];
    if (length <= 0 || pipe(fds) != 0)
        return times;
    self[length] = '\0';
    std::vector<std::string> all = {self, kFreshChild};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::fflush(nullptr);
    pid_t child = -1;
    const int error = posix_spawn(&child, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        return times;
    }
    std::string output;
    char block[512];
    for (ssize_t got; (got = read(fds[0], block, sizeof(block))) > 0;)
        output.append(block, size_t(got));
    close(fds[0]);
    process = ChildCpuSeconds(child);
    const size_t at = output.rfind("figures ");
    FirstAndLater parsed;
    if (process >= 0.0 && at != std::string::npos &&
        std::sscanf(output.c_str() + at, "figures %la %la %la %la %la", &parsed.first, &parsed.later,
                    &parsed.firstPages, &parsed.laterPages, &parsed.freshMemory) == 5)
        times = parsed;
    else
        process = -1.0;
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
    // CPU seconds of each child's whole process.
    std::vector<double> process;

    void Add(const FirstAndLater& times, double processSeconds)
    {
        first.push_back(times.first);
        later.push_back(times.later);
        firstPages.push_back(times.firstPages);
        laterPages.push_back(times.laterPages);
        freshMemory.push_back(times.freshMemory);
        process.push_back(processSeconds);
    }
};

// One more fresh child's figures in `figures`; false when it failed.
inline bool AddFreshChild(const std::vector<std::string>& arguments, Reps& figures)
{
    double process = -1.0;
    const FirstAndLater times = FirstAndLaterInFreshProcess(arguments, process);
    if (times.first < 0.0)
        return false;
    figures.Add(times, process);
    return true;
}
// Like with like against the assimp command: our whole process reading the
// file once (a fresh child started with `arguments`, which runs
// FreshChildMain with once) and the whole `assimp info` process on the
// same file, taking turns for `rounds` rounds, each run shown with the
// medians; beside them our warm read (`warm` CPU seconds, read in the
// bench's own process) and the read alone inside our process. False when
// a run failed.
inline bool ReportProcessBesideAssimpInfo(const char* what, double warm, const std::vector<std::string>& arguments,
                                          const std::string& path, int rounds = 3)
{
    Reps ours;
    std::vector<double> info;
    for (int r = 0; r < rounds; ++r) {
        if (!AddFreshChild(arguments, ours)) {
            std::printf("%s: our process failed\n", what);
            return false;
        }
        const double run = AssimpInfoSeconds(path);
        if (run < 0.0) {
            std::printf("%s: assimp info did not run on the file (package assimp-utils)\n", what);
            return false;
        }
        info.push_back(run);
    }
    std::printf("%s, whole processes taking turns (CPU seconds):\n", what);
    const double process = PrintReps("our process, reading once", ours.process, 1.0, 1.0, "s");
    PrintReps("  its read", ours.first, 1.0, 1.0, "s");
    const double theirs = PrintReps("`assimp info` process", info, 1.0, 1.0, "s");
    std::printf("  our warm read in one process: %.3f s\n", warm);
    std::printf("  medians: our process/`assimp info` process x%.2f (our warm read/`assimp info` x%.2f)\n",
                process / theirs, warm / theirs);
    std::fflush(stdout);
    return true;
}
} // namespace bench
