#pragma once

// Child processes of the benchmark programs: a program started as a user
// would start it, its output thrown away.

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {
// Starts a program with its arguments (no shell; a name without a slash is
// looked for on the PATH), its standard output and error going to
// /dev/null; the child's process id, -1 when it could not start.
inline pid_t SpawnQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

// The full path of a program as SpawnQuietly finds it: a name with a slash
// as it is, else the first executable file of that name in a folder of the
// PATH; empty when there is none.
inline std::string FindOnPath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// This program's executable, as the system found it; empty when unknown.
inline std::string SelfPath()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return std::string();
    self[length] = '\0';
    return self;
}

// CPU seconds (user and system) a started child used until it ended;
// negative when it failed or did not start.
inline double ChildCpuSeconds(pid_t child)
{
    if (child < 0)
        return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// What one whole child process used: CPU seconds (user and system), wall
// seconds from its start to its end, its peak resident size in kilobytes
// and its exit status; cpu is negative when it did not start or did not
// exit of itself.
struct ChildUsage
{
    double cpu = -1.0;
    double wall = -1.0;
    long peakKb = -1;
    // Pages the system gave the process (minor page faults).
    long minorFaults = -1;
    int exitStatus = -1;
};

// Runs a program as SpawnQuietly does and waits for it, whatever its exit
// status. With
// `noLargePages` the child is refused transparent large pages before it
// starts (the setting passes to the program it becomes), so that the same
// run can be compared with and without them.
inline ChildUsage RunQuietly(const std::vector<std::string>& arguments, bool noLargePages = false)
{
    ChildUsage used;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return used;
    if (child == 0) {
        if (noLargePages && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0)
            _exit(126);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return used;
    used.exitStatus = WEXITSTATUS(status);
    used.wall = SecondsSince(start);
    used.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    used.peakKb = usage.ru_maxrss;
    used.minorFaults = usage.ru_minflt;
    return used;
}

// Prints the machine's load averages (over 1, 5 and 15 minutes) and its
// processor count: figures of whole processes depend on what else runs.
inline void PrintLoad()
{
    double load[3] = {-1.0, -1.0, -1.0};
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = load[1] = load[2] = -1.0;
        std::fclose(file);
    }
    std::printf("machine load %.2f %.2f %.2f on %ld processors\n", load[0], load[1], load[2],
                sysconf(_SC_NPROCESSORS_ONLN));
    std::fflush(stdout);
}

// CPU seconds of one `assimp info` run on a file, the whole process as a
// user starts it; negative when it fails or the program is missing.
inline double AssimpInfoSeconds(const std::string& path)
{
    return ChildCpuSeconds(SpawnQuietly({"assimp", "info", path}));
}

// Prints a read's CPU seconds beside three `assimp info` runs on the same
// file (each run shown, the median compared), or that it did not run.
inline void ReportBesideAssimpInfo(const char* what, double seconds, const std::string& path)
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        const double run = AssimpInfoSeconds(path);
        if (run < 0.0) {
            std::printf("%-52s | assimp info did not run on the file (package assimp-utils)\n", what);
            return;
        }
        runs.push_back(run);
    }
    std::printf("  assimp info runs: %.3f %.3f %.3f s\n", runs[0], runs[1], runs[2]);
    std::sort(runs.begin(), runs.end());
    Report(what, seconds, "assimp info (median of 3)", runs[1], 1.0, 1.0, "s");
    std::printf("  %s over assimp info: x%.2f\n", what, seconds / runs[1]);
}
// Asks the system to drop the files' pages from its cache, so that the run
// after it reads them again as a program's first start does. Pages that a
// running process maps (the C library, the C++ runtime...) stay: they stay
// for every program alike.
inline void Evict(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        const int descriptor = open(file.c_str(), O_RDONLY);
        if (descriptor < 0)
            continue;
        posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        close(descriptor);
    }
}

} // namespace bench
