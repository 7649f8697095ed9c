#pragma once

// Child processes of the benchmark programs: a program started as a user
// would start it, its output thrown away.

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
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
} // namespace bench
