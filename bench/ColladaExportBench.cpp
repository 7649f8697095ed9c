// OBJ to Collada as a user meets it: a grid OBJ of side x side vertices
// (positions and quads only, no normals nor texture coordinates; side 1000
// by default, 1M vertices) converted by qmtconvert, one conversion a
// process, beside `assimp export` of the same file. Both programs run as
// child processes on the processors this program may use (pin it to one
// with taskset): their CPU time (user and system) and their peak resident
// memory. Beside them, the peak of the scene read alone (the OBJ read into
// a scene in a child process of this program), which the conversion's peak
// is held against. Every rep is shown, then the medians.
//
//   bench_collada_export [side] [--reps N] [--keep] [--qmtconvert PATH]
// --keep leaves the files in their temporary folder and prints its name;
// --qmtconvert runs another build of the program (an earlier one, to
// compare with) instead of the one built beside this one.

#include "BenchChild.h"
#include "BenchClock.h"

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

namespace {

// CPU seconds and peak resident kilobytes of a child process; a negative
// time when it failed.
struct Usage
{
    double mCpu = -1.0;
    long mPeakKb = -1;
};

Usage Waited(pid_t child)
{
    Usage usage;
    int status = 0;
    rusage used{};
    if (wait4(child, &status, 0, &used) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return usage;
    usage.mCpu = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                 double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) * 1e-6;
    usage.mPeakKb = used.ru_maxrss;
    return usage;
}

// Runs a program with its output thrown away.
Usage Run(const std::vector<std::string>& arguments)
{
    const pid_t child = bench::SpawnQuietly(arguments);
    return child < 0 ? Usage() : Waited(child);
}

// The OBJ read into a scene in a child process of its own.
Usage ReadAlone(const std::string& path)
{
    const pid_t child = fork();
    if (child < 0)
        return Usage();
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
        // The peak is taken at the exit, with the scene still held.
        _exit(read ? 0 : 1);
    }
    return Waited(child);
}

bool WriteGrid(int side, const std::string& path)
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

long FileSize(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 ? long(status.st_size) : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::string Reps(const std::vector<double>& values, const char* format)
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

} // namespace

int main(int argc, char** argv)
{
    int side = 1000;
    int reps = 3;
    bool keep = false;
    std::string convert = QMT_CONVERT_PROGRAM;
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
    char folderTemplate[] = "/tmp/collada_export_benchXXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        return 1;
    const std::string folder = folderTemplate;
    const std::string obj = folder + "/grid.obj";
    const std::string ours = folder + "/ours.dae";
    const std::string theirs = folder + "/assimp.dae";
    if (!WriteGrid(side, obj)) {
        std::fprintf(stderr, "cannot write %s\n", obj.c_str());
        return 1;
    }
    std::printf("OBJ grid of %d vertices and %d quads, no normals (%.1f MB) to Collada, %d reps\n", side * side,
                (side - 1) * (side - 1), FileSize(obj) / 1e6, reps);
    std::vector<double> ourCpu, ourPeak, theirCpu, theirPeak, readPeak;
    int status = 0;
    for (int rep = 0; rep < reps; ++rep) {
        const Usage read = ReadAlone(obj);
        const Usage converted = Run({convert, obj, ours});
        const Usage exported = Run({"assimp", "export", obj, theirs});
        if (read.mCpu < 0.0 || converted.mCpu < 0.0 || exported.mCpu < 0.0) {
            std::fprintf(stderr, "rep %d: a run failed (read %s, qmtconvert %s, assimp export %s)\n", rep + 1,
                         read.mCpu < 0.0 ? "failed" : "ok", converted.mCpu < 0.0 ? "failed" : "ok",
                         exported.mCpu < 0.0 ? "failed" : "ok");
            status = 1;
            continue;
        }
        readPeak.push_back(read.mPeakKb / 1024.0);
        ourCpu.push_back(converted.mCpu);
        ourPeak.push_back(converted.mPeakKb / 1024.0);
        theirCpu.push_back(exported.mCpu);
        theirPeak.push_back(exported.mPeakKb / 1024.0);
    }
    if (!ourCpu.empty()) {
        std::printf("files: ours %.1f MB, assimp's %.1f MB\n", FileSize(ours) / 1e6, FileSize(theirs) / 1e6);
        std::printf("reps, CPU s:    qmtconvert %s | assimp export %s\n", Reps(ourCpu, "%.2f").c_str(),
                    Reps(theirCpu, "%.2f").c_str());
        std::printf("reps, peak MB:  qmtconvert %s | assimp export %s | OBJ read alone %s\n",
                    Reps(ourPeak, "%.0f").c_str(), Reps(theirPeak, "%.0f").c_str(), Reps(readPeak, "%.0f").c_str());
        bench::Report("qmtconvert OBJ to Collada, CPU (median)", Median(ourCpu), "assimp export, CPU", Median(theirCpu),
                      1.0, 1.0, "s");
        bench::Report("qmtconvert OBJ to Collada, peak (median)", Median(ourPeak), "OBJ read alone, peak",
                      Median(readPeak), 1.0, 1.0, "MB");
        bench::Report("qmtconvert OBJ to Collada, peak (median)", Median(ourPeak), "assimp export, peak",
                      Median(theirPeak), 1.0, 1.0, "MB");
    }
    if (keep)
        std::printf("files kept in %s\n", folder.c_str());
    else
        std::system(("rm -rf '" + folder + "'").c_str());
    return status;
}
