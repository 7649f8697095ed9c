#pragma once

// Conversions as a user meets them, for the export benchmarks: a grid OBJ
// file written as plain text, programs run as child processes with their
// CPU time and peak resident memory, the OBJ read alone in a child of its
// own (the peak a conversion is held against), file sizes and medians.

#include "BenchChild.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/obj/VQmtReaderObj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// The usage of a child started by fork that the caller waits for, as
// RunQuietly (BenchChild.h) gives it for a program it runs.
inline ChildUsage WaitedUsage(pid_t child)
{
    ChildUsage usage;
    int status = 0;
    rusage used{};
    if (child < 0 || wait4(child, &status, 0, &used) != child || !WIFEXITED(status))
        return usage;
    usage.exitStatus = WEXITSTATUS(status);
    usage.cpu = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) * 1e-6;
    usage.peakKb = used.ru_maxrss;
    return usage;
}

// Whether a child ran to its end and exited with 0.
inline bool Succeeded(const ChildUsage& usage)
{
    return usage.cpu >= 0.0 && usage.exitStatus == 0;
}

// The OBJ read into a scene in a child process of its own; the peak is
// taken at the exit, with the scene still held.
inline ChildUsage ReadObjAlone(const std::string& path)
{
    const pid_t child = fork();
    if (child < 0)
        return ChildUsage();
    if (child == 0) {
        VQmtSdkManager* manager = VQmtSdkManager::Create();
        VQmtScene* scene = VQmtScene::Create(manager, "Bench");
        VQmtReaderObj reader(*manager);
        bool read = reader.FileOpen(path.c_str());
        if (read) {
            VQmtStreamOptions* options = reader.GetReadOptions(false);
            read = reader.Read(scene, options);
            options->Destroy();
            reader.FileClose();
        }
        _exit(read ? 0 : 1);
    }
    return WaitedUsage(child);
}

// A grid of side x side positions with small heights and its quads, no
// normals nor texture coordinates, as an OBJ file.
inline bool WriteGridObj(int side, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    for (int i = 0; i < side * side; ++i)
        std::fprintf(file, "v %d %d %.6g\n", i % side, i / side,
                     0.05 * std::sin(0.37 * (i % side)) * std::cos(0.23 * (i / side)));
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x)
            std::fprintf(file, "f %d %d %d %d\n", y * side + x + 1, y * side + x + 2, (y + 1) * side + x + 2,
                         (y + 1) * side + x + 1);
    }
    return std::fclose(file) == 0;
}

inline long FileSize(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 ? long(status.st_size) : -1;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Every value in the format, separated by blanks.
inline std::string Reps(const std::vector<double>& values, const char* format)
{
    std::string text;
    for (double value : values) {
        char one[32];
        std::snprintf(one, sizeof(one), format, value);
        text += text.empty() ? "" : " ";
        text += one;
    }
    return text;
}
// The program of a conversion benchmark: a grid OBJ of side x side
// positions and its quads (no normals nor texture coordinates) converted
// to the extension's format by qmtconvert and by `assimp export`, one
// conversion a process, reps times: the files' sizes, the CPU time and peak
// memory of each program, and the peak of the OBJ read alone, every rep
// shown, then the medians. Arguments: [side] [--reps N] [--keep]
// [--qmtconvert PATH]; the exit status is 0 when every run succeeded.
inline int RunConversionBench(int argc, char** argv, const char* extension, const char* format, int side,
                              const char* defaultConvert)
{
    int reps = 3;
    bool keep = false;
    std::string convert = defaultConvert;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--qmtconvert") == 0 && i + 1 < argc)
            convert = argv[++i];
        else if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else
            side = std::max(2, std::atoi(argv[i]));
    }
    char folderTemplate[] = "/tmp/conversion_benchXXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        return 1;
    const std::string folder = folderTemplate;
    const std::string obj = folder + "/grid.obj";
    const std::string ours = folder + "/ours." + extension;
    const std::string theirs = folder + "/assimp." + extension;
    if (!WriteGridObj(side, obj)) {
        std::fprintf(stderr, "cannot write %s\n", obj.c_str());
        return 1;
    }
    std::printf("OBJ grid of %d vertices and %d quads, no normals (%.1f MB) to %s, %d reps\n", side * side,
                (side - 1) * (side - 1), FileSize(obj) / 1e6, format, reps);
    std::vector<double> ourCpu, ourPeak, theirCpu, theirPeak, readPeak;
    int status = 0;
    for (int rep = 0; rep < reps; ++rep) {
        const ChildUsage read = ReadObjAlone(obj);
        const ChildUsage converted = RunQuietly({convert, obj, ours});
        const ChildUsage exported = RunQuietly({"assimp", "export", obj, theirs});
        if (!Succeeded(read) || !Succeeded(converted) || !Succeeded(exported)) {
            std::fprintf(stderr, "rep %d: a run failed (read %s, qmtconvert %s, assimp export %s)\n", rep + 1,
                         !Succeeded(read) ? "failed" : "ok", !Succeeded(converted) ? "failed" : "ok",
                         !Succeeded(exported) ? "failed" : "ok");
            status = 1;
            continue;
        }
        readPeak.push_back(read.peakKb / 1024.0);
        ourCpu.push_back(converted.cpu);
        ourPeak.push_back(converted.peakKb / 1024.0);
        theirCpu.push_back(exported.cpu);
        theirPeak.push_back(exported.peakKb / 1024.0);
    }
    if (!ourCpu.empty()) {
        const std::string what = std::string("qmtconvert OBJ to ") + format;
        std::printf("files: ours %.1f MB, assimp's %.1f MB\n", FileSize(ours) / 1e6, FileSize(theirs) / 1e6);
        std::printf("reps, CPU s:    qmtconvert %s | assimp export %s\n", Reps(ourCpu, "%.2f").c_str(),
                    Reps(theirCpu, "%.2f").c_str());
        std::printf("reps, peak MB:  qmtconvert %s | assimp export %s | OBJ read alone %s\n",
                    Reps(ourPeak, "%.0f").c_str(), Reps(theirPeak, "%.0f").c_str(), Reps(readPeak, "%.0f").c_str());
        Report((what + ", file size").c_str(), FileSize(ours) / 1e6, "assimp export, file size", FileSize(theirs) / 1e6,
               1.0, 1.0, "MB");
        Report((what + ", CPU (median)").c_str(), Median(ourCpu), "assimp export, CPU", Median(theirCpu), 1.0, 1.0,
               "s");
        Report((what + ", peak (median)").c_str(), Median(ourPeak), "OBJ read alone, peak", Median(readPeak), 1.0, 1.0,
               "MB");
        Report((what + ", peak (median)").c_str(), Median(ourPeak), "assimp export, peak", Median(theirPeak), 1.0, 1.0,
               "MB");
    }
    if (keep)
        std::printf("files kept in %s\n", folder.c_str());
    else
        std::system(("rm -rf '" + folder + "'").c_str());
    return status;
}
} // namespace bench
