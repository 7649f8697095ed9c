// A grid mesh of side x side vertices with one UV set and a normal on every
// polygon corner, made in the stand-in host through its API as a user's mesh
// would be, then:
//   - exported through the plug-in's exporter (scene walk, mesh and layers,
//     binary writer), beside the binary writer alone writing the scene the
//     export built;
//   - the exported file imported by the plug-in into an empty host scene
//     (open, read and rebuild, as the import command does), beside a
//     command-line peer, when installed, reading its own binary file of the
//     same mesh (the peer's file is made from an OBJ of the mesh, untimed).
// The first export of a process is what a user meets (one export a host
// session): it is timed in fresh processes (this program started again,
// one export each, then the writer alone three times on the scene that
// export built), each followed by a fresh process of the writer alone (the
// library without the host, reading the file that export wrote, then
// writing it: its first write is the like-for-like baseline), every
// process shown, then the medians; each process also
// gives the export's processor time split into user and system time and how
// much its resident memory grew (the system time is mostly the kernel
// handing out and clearing the fresh pages the scene is built in, which a
// later export in the process finds kept for reuse). In this process the
// export is timed again and again, on a mesh just made and on one whose
// normals the host has evaluated (as a host has once it has shown the mesh):
// every run is shown with the best and the median, and the first run of a
// mesh just made is this process's own first export.
// Every figure is wall-clock time (the peer runs as a child process) and,
// for the export and the writer, processor time; runs longer than 20 s are
// not repeated.
//
//   bench_mesh_export [side...] [--soft-edges] [--keep] [--no-import]
//                     [--processes N]
// Sides default to 1001 (1,002,001 vertices). --soft-edges makes every edge
// of the grid soft with the host's own command (the host stops scripts that
// run too long, which such a command on a large grid may be); --keep leaves
// the files, and a dump of the host scene the import made, in their
// temporary folder and prints its name; --no-import measures the export
// alone (the import of a large grid takes much longer than its export);
// --processes sets how many fresh processes time the first export (3 by
// default, at least 1).
// Pin the program to one processor (taskset); its fresh processes inherit
// the pinning (they are this program run with --first-export-process, for
// its own use).

#include "BenchChild.h"
#include "BenchClock.h"
#include "BenchMemory.h"
#include "BenchPluginHost.h"
#include "BenchQmt6.h"

#include "api/HFloatArray.h"
#include "api/HFloatPointArray.h"
#include "api/HFnMesh.h"
#include "api/HGlobal.h"
#include "api/HIntArray.h"
#include "api/HVectorArray.h"
#include "api/HDagPath.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaExport.h"
#include "host/HostPluginLoader.h"
#include "hxl/HxlScriptEngine.h"
#include "import/QmtHoxaImport.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "testapi/HoxaTestHost.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs longer than this are not repeated.
const double kRepeatBelowMs = 20000.0;

// Height of a grid vertex: a small ripple, so that normals are not all the
// same.
float Height(int x, int y)
{
    return 0.05f * std::sin(0.37f * static_cast<float>(x)) * std::cos(0.23f * static_cast<float>(y));
}

// The normal of the height field at a grid vertex.
void GridNormal(int x, int y, float n[3])
{
    const float dx = 0.05f * 0.37f * std::cos(0.37f * static_cast<float>(x)) * std::cos(0.23f * static_cast<float>(y));
    const float dy =
        -0.05f * 0.23f * std::sin(0.37f * static_cast<float>(x)) * std::sin(0.23f * static_cast<float>(y));
    const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
    n[0] = -dx / length;
    n[1] = -dy / length;
    n[2] = 1.0f / length;
}

// A grid of side x side vertices and (side - 1)^2 quads in the host (its
// edges soft when asked), with one UV per vertex in the default UV set (assigned to every corner of the
// vertex) and the vertex's normal set on every corner of the vertex; its
// normals evaluated by the host when asked, as for drawing it.
bool BuildGrid(int side, bool softEdges, bool evaluateNormals)
{
    const int vertices = side * side;
    HFloatPointArray points;
    HFloatArray u;
    HFloatArray v;
    for (int i = 0; i < vertices; ++i) {
        const int x = i % side;
        const int y = i / side;
        points.append(HFloatPoint(static_cast<float>(x), static_cast<float>(y), Height(x, y)));
        u.append(static_cast<float>(x) / static_cast<float>(side - 1));
        v.append(static_cast<float>(y) / static_cast<float>(side - 1));
    }
    HIntArray counts;
    HIntArray connects;
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            counts.append(4);
            connects.append(y * side + x);
            connects.append(y * side + x + 1);
            connects.append((y + 1) * side + x + 1);
            connects.append((y + 1) * side + x);
        }
    }
    HFnMesh mesh;
    HStatus status;
    const HObject made =
        mesh.create(vertices, static_cast<int>(counts.length()), points, counts, connects, HObject::kNullObj, &status);
    if (!status)
        return false;
    if (softEdges) {
        // Every edge soft, as on a smooth surface, through the host's
        // command as a user makes them.
        HDagPath path;
        if (!HDagPath::getAPathTo(made, path) || !path.extendToShape())
            return false;
        const HString edges = QmtHoxaHxl::Quote(
            path.fullPathName() + HString((".e[0:" + std::to_string(mesh.numEdges() - 1) + "]").c_str()));
        if (!HGlobal::executeCommand(HString("select -r ") + edges +
                                         HString("; polySoftEdge -angle 180 -ch 0; select -clear;"),
                                     false, false))
            return false;
        mesh.setObject(path.node());
    }
    if (!mesh.setUVs(u, v) || !mesh.assignUVs(counts, connects))
        return false;
    HVectorArray normals;
    HIntArray faces;
    for (unsigned int i = 0; i < connects.length(); ++i) {
        const int vertex = connects[i];
        float n[3];
        GridNormal(vertex % side, vertex / side, n);
        normals.append(HVector(n[0], n[1], n[2]));
        faces.append(static_cast<int>(i / 4));
    }
    if (!mesh.setFaceVertexNormals(normals, faces, connects))
        return false;
    int evaluated = 0;
    return !evaluateNormals || mesh.getRawNormals(evaluated) != nullptr;
}

// The same grid as an OBJ file: a position, UV and normal per vertex.
bool WriteGridObj(int side, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    for (int i = 0; i < side * side; ++i)
        std::fprintf(file, "v %d %d %.6g\n", i % side, i / side, static_cast<double>(Height(i % side, i / side)));
    for (int i = 0; i < side * side; ++i)
        std::fprintf(file, "vt %.6g %.6g\n", static_cast<double>(i % side) / (side - 1),
                     static_cast<double>(i / side) / (side - 1));
    for (int i = 0; i < side * side; ++i) {
        float n[3];
        GridNormal(i % side, i / side, n);
        std::fprintf(file, "vn %.6g %.6g %.6g\n", static_cast<double>(n[0]), static_cast<double>(n[1]),
                     static_cast<double>(n[2]));
    }
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            const int corners[4] = {y * side + x + 1, y * side + x + 2, (y + 1) * side + x + 2,
                                    (y + 1) * side + x + 1};
            std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", corners[0], corners[0], corners[0],
                         corners[1], corners[1], corners[1], corners[2], corners[2], corners[2], corners[3],
                         corners[3], corners[3]);
        }
    }
    return std::fclose(file) == 0;
}

// Runs a program with its arguments (no shell), its output thrown away;
// true when it ran and exited with 0.
bool RunQuietly(const std::vector<std::string>& arguments)
{
    const pid_t child = bench::SpawnQuietly(arguments);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Opens and imports a file into the host scene as the import command does.
bool ImportFile(QmtHoxaSdkManager* manager, const std::string& path)
{
    QmtHoxaImport importer(manager);
    if (!importer.OpenProject(HString(path.c_str())))
        return false;
    importer.SetTakeName("Default");
    VQmtStreamOptions* options = importer.GetImporter()->GetImportOptions(VQmtImporter::eParseFile);
    const bool imported = static_cast<bool>(importer.Import(options));
    if (options != nullptr)
        importer.GetImporter()->ReleaseImportOptions(options);
    return imported;
}

// Wall-clock and processor milliseconds of one run.
struct Timed
{
    double mWallMs = 0.0;
    double mCpuMs = 0.0;
};

// Times one call of run; false when it fails.
bool TimeOnce(const std::function<bool()>& run, Timed& timed)
{
    const double cpu = bench::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!run())
        return false;
    timed.mWallMs = bench::MillisecondsSince(start);
    timed.mCpuMs = (bench::CpuSeconds() - cpu) * 1e3;
    return true;
}

// Up to three runs of run (prepare, untimed, before each); one run when the
// first is long. Empty when a run fails.
std::vector<Timed> Runs(const std::function<void()>& prepare, const std::function<bool()>& run)
{
    std::vector<Timed> runs;
    for (int i = 0; i < 3; ++i) {
        prepare();
        Timed timed;
        if (!TimeOnce(run, timed))
            return {};
        runs.push_back(timed);
        if (timed.mWallMs > kRepeatBelowMs)
            break;
    }
    return runs;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The medians of the wall-clock and of the processor times of runs (each
// negative when there is no run).
Timed MedianOf(const std::vector<Timed>& runs)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Timed& run : runs) {
        wall.push_back(run.mWallMs);
        cpu.push_back(run.mCpuMs);
    }
    return {Median(wall), Median(cpu)};
}

// The least wall-clock and the least processor time of runs.
Timed BestOf(const std::vector<Timed>& runs)
{
    Timed best{-1.0, -1.0};
    for (const Timed& run : runs) {
        best.mWallMs = best.mWallMs < 0.0 ? run.mWallMs : std::min(best.mWallMs, run.mWallMs);
        best.mCpuMs = best.mCpuMs < 0.0 ? run.mCpuMs : std::min(best.mCpuMs, run.mCpuMs);
    }
    return best;
}

// Every run of runs, wall-clock and processor milliseconds, on one line.
void PrintRuns(const char* what, const std::vector<Timed>& runs)
{
    std::string wall;
    std::string cpu;
    for (const Timed& run : runs) {
        char one[32];
        std::snprintf(one, sizeof(one), " %.1f", run.mWallMs);
        wall += one;
        std::snprintf(one, sizeof(one), " %.1f", run.mCpuMs);
        cpu += one;
    }
    std::printf("  %-34s wall ms:%s | processor ms:%s\n", what, runs.empty() ? " failed" : wall.c_str(),
                runs.empty() ? " failed" : cpu.c_str());
    std::fflush(stdout);
}

// One figure beside its baseline: milliseconds, nanoseconds per vertex and
// the ratio.
void Line(const char* what, double ms, const char* baselineName, double baselineMs, int vertices)
{
    if (ms < 0.0 || baselineMs < 0.0) {
        std::printf("%-30s %s\n", what, ms < 0.0 ? "failed" : "baseline failed");
        return;
    }
    std::printf("%-30s %10.1f ms %8.1f ns/vtx | %-30s %10.1f ms %8.1f ns/vtx | x%.2f\n", what, ms,
                ms * 1e6 / vertices, baselineName, baselineMs, baselineMs * 1e6 / vertices,
                baselineMs > 0.0 ? ms / baselineMs : 0.0);
    std::fflush(stdout);
}

// A figure and its baseline, wall clock then processor time.
void Lines(const char* what, const Timed& timed, const char* baselineName, const Timed& baseline, int vertices)
{
    Line(what, timed.mWallMs, baselineName, baseline.mWallMs, vertices);
    Line("  its processor time", timed.mCpuMs, "processor time", baseline.mCpuMs, vertices);
}

// What a fresh process measured: the plug-in's start-up, its first export
// (with the processor time split into user and system time, and the memory
// the process took from the system during it) and the writer alone on the
// scene that export built.
struct FreshProcess
{
    Timed mStartUp;
    Timed mExport;
    double mUserMs = 0.0;
    double mSystemMs = 0.0;
    double mGrowthMb = 0.0;
    std::vector<Timed> mWriter;
    Timed mFreshMemory;
};

// User and system milliseconds of this process so far.
void UserSystemMs(double& userMs, double& systemMs)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    userMs = double(usage.ru_utime.tv_sec) * 1e3 + double(usage.ru_utime.tv_usec) * 1e-3;
    systemMs = double(usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_stime.tv_usec) * 1e-3;
}

// The fresh process's own work: starts the host with the plug-in, makes
// the grid (its normals evaluated by the host when asked), exports it once,
// then writes the scene the export built with the writer alone three
// times, and last times the kernel's price, at that moment, for as much
// fresh memory as the export took (a block of that size mapped afresh,
// advised for large pages as the library advises its large arrays, and
// written once). The figures go to the file results, one run a line
// (start-up, export, then the writer's runs), then the export's user time,
// system time and growth of the resident memory, then the fresh memory's
// time. Returns the exit status.
int FirstExportInThisProcess(int side, bool softEdges, bool evaluateNormals, const std::string& folder,
                             const std::string& results)
{
    std::string name;
    Timed startUp;
    if (!TimeOnce([&] { return bench::StartHostWithPlugIn(name); }, startUp))
        return 1;
    QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerRef();
    const int writer = manager->GetIOPluginRegistry()->FindWriterIDByDescription("QMT binary (*.qmt)");
    if (!BuildGrid(side, softEdges, evaluateNormals))
        return 1;
    const std::string exported = folder + "/first.qmt";
    const std::string alone = folder + "/first-alone.qmt";
    QmtHoxaExport exporter(manager);
    Timed first;
    double userBefore = 0.0;
    double systemBefore = 0.0;
    UserSystemMs(userBefore, systemBefore);
    const long residentBefore = bench::StatusKb("VmRSS");
    if (!TimeOnce([&] { return static_cast<bool>(exporter.Export(exported.c_str(), writer)); }, first))
        return 1;
    double userAfter = 0.0;
    double systemAfter = 0.0;
    UserSystemMs(userAfter, systemAfter);
    const long residentAfter = bench::StatusKb("VmRSS");
    const std::vector<Timed> writes =
        Runs([] {}, [&] { return bench::WriteQmt6(manager, exporter.mScene, alone); });
    // The exported file stays for the writer's own fresh process.
    std::remove(alone.c_str());
    if (writes.empty())
        return 1;
    Timed fresh{-1.0, -1.0};
    const size_t freshBytes =
        residentAfter > residentBefore && residentBefore >= 0 ? size_t(residentAfter - residentBefore) * 1024 : 0;
    bench::Time freshTime;
    if (freshBytes > 0 && bench::FreshMemory(freshBytes, freshTime))
        fresh = Timed{freshTime.mWall * 1e3, freshTime.mCpu * 1e3};
    FILE* file = std::fopen(results.c_str(), "w");
    if (file == nullptr)
        return 1;
    std::fprintf(file, "%.3f %.3f\n%.3f %.3f\n", startUp.mWallMs, startUp.mCpuMs, first.mWallMs, first.mCpuMs);
    for (const Timed& write : writes)
        std::fprintf(file, "%.3f %.3f\n", write.mWallMs, write.mCpuMs);
    std::fprintf(file, "memory %.3f %.3f %.3f\n", userAfter - userBefore, systemAfter - systemBefore,
                 residentBefore >= 0 && residentAfter >= 0 ? double(residentAfter - residentBefore) / 1024.0 : -1.0);
    std::fprintf(file, "fresh %.3f %.3f\n", fresh.mWallMs, fresh.mCpuMs);
    return std::fclose(file) == 0 ? 0 : 1;
}

// The writer's own first write in a process of its own, as a program built
// on the library alone runs it: reads the file the first export wrote (the
// scene that export built) with a manager of the library, untimed, then
// writes it with the binary writer three times; the first is the figure a
// fresh process meets. The figures go to results, one run a line, then the
// most memory the first write held above what the process held before it,
// in MB. Returns the exit status.
int FirstWriteInThisProcess(const std::string& file, const std::string& results)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "");
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    int id = -1;
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    bool ok = registry != nullptr && registry->DetectFileFormat(file.c_str(), id);
    if (ok) {
        importer->SetFileFormat(id);
        ok = importer->Initialize(file.c_str()) && importer->Import(scene, nullptr);
    }
    importer->Destroy();
    const std::string written = file + ".alone.qmt";
    std::vector<Timed> writes;
    long peakKb = -1;
    if (ok) {
        writes = Runs([] {}, [&] {
            bool done = false;
            const bench::Time time = bench::Measure([&] { done = bench::WriteQmt6(manager, scene, written); });
            if (peakKb < 0)
                peakKb = time.mPeakKb;
            return done;
        });
    }
    std::remove(written.c_str());
    scene->Destroy();
    manager->Destroy();
    FILE* out = writes.empty() ? nullptr : std::fopen(results.c_str(), "w");
    if (out == nullptr)
        return 1;
    for (const Timed& write : writes)
        std::fprintf(out, "%.3f %.3f\n", write.mWallMs, write.mCpuMs);
    std::fprintf(out, "memory %.3f\n", peakKb >= 0 ? double(peakKb) / 1024.0 : -1.0);
    return std::fclose(out) == 0 ? 0 : 1;
}

// Starts this program afresh for the writer's first write of the file the
// first export wrote; false when it fails. The file is removed.
bool RunFirstWriteProcess(const std::string& folder, std::vector<Timed>& writes, double& growthMb)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string file = folder + "/first.qmt";
    const std::string results = folder + "/write.txt";
    bool ran = false;
    if (length > 0) {
        self[length] = '\0';
        ran = RunQuietly({self, "--first-write-process", file, results});
    }
    std::remove(file.c_str());
    FILE* in = ran ? std::fopen(results.c_str(), "r") : nullptr;
    if (in == nullptr)
        return false;
    writes.clear();
    Timed line;
    while (std::fscanf(in, "%lf %lf", &line.mWallMs, &line.mCpuMs) == 2)
        writes.push_back(line);
    const bool memory = std::fscanf(in, " memory %lf", &growthMb) == 1;
    std::fclose(in);
    std::remove(results.c_str());
    return !writes.empty() && memory;
}

// Starts this program afresh to time the first export of a process; false
// when it does not start, fails or leaves no figures.
bool RunFreshProcess(int side, bool softEdges, bool evaluateNormals, const std::string& folder,
                     FreshProcess& process)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return false;
    self[length] = '\0';
    const std::string results = folder + "/first.txt";
    std::vector<std::string> arguments = {self, "--first-export-process", std::to_string(side),
                                          evaluateNormals ? "evaluated" : "made", folder, results};
    if (softEdges)
        arguments.push_back("--soft-edges");
    if (!RunQuietly(arguments))
        return false;
    FILE* file = std::fopen(results.c_str(), "r");
    if (file == nullptr)
        return false;
    std::vector<Timed> lines;
    Timed line;
    while (std::fscanf(file, "%lf %lf", &line.mWallMs, &line.mCpuMs) == 2)
        lines.push_back(line);
    const bool split = std::fscanf(file, " memory %lf %lf %lf", &process.mUserMs, &process.mSystemMs,
                                   &process.mGrowthMb) == 3 &&
                       std::fscanf(file, " fresh %lf %lf", &process.mFreshMemory.mWallMs,
                                   &process.mFreshMemory.mCpuMs) == 2;
    std::fclose(file);
    std::remove(results.c_str());
    if (lines.size() < 3 || !split)
        return false;
    process.mStartUp = lines[0];
    process.mExport = lines[1];
    process.mWriter.assign(lines.begin() + 2, lines.end());
    return true;
}

// The first export of a process in fresh processes, every process shown,
// each followed by a fresh process of the writer alone writing the file
// that export wrote (taking turns): then the median of the first exports
// beside the median of the writer's first writes in their own processes
// (like with like: both the first in a fresh process), beside the writer
// alone after the export in the export's process, and beside that plus
// the median of the fresh memory alone.
void FirstExports(int side, bool softEdges, bool evaluateNormals, int processes, const std::string& folder)
{
    std::printf("first export of a process, %s, in %d fresh processes:\n",
                evaluateNormals ? "normals evaluated by the host" : "a mesh just made", processes);
    std::vector<Timed> firsts;
    std::vector<Timed> writers;
    std::vector<Timed> freshMemory;
    std::vector<Timed> firstWrites;
    for (int p = 0; p < processes; ++p) {
        FreshProcess process;
        if (!RunFreshProcess(side, softEdges, evaluateNormals, folder, process)) {
            std::printf("  process %d failed\n", p + 1);
            continue;
        }
        std::printf("  process %d: start-up %.1f ms; first export %.1f ms, processor %.1f ms (user %.1f, system "
                    "%.1f), resident memory %+.0f MB\n",
                    p + 1, process.mStartUp.mWallMs, process.mExport.mWallMs, process.mExport.mCpuMs,
                    process.mUserMs, process.mSystemMs, process.mGrowthMb);
        PrintRuns("  then the writer alone", process.mWriter);
        std::printf("    then as much fresh memory alone: %.1f ms, processor %.1f ms\n", process.mFreshMemory.mWallMs,
                    process.mFreshMemory.mCpuMs);
        std::vector<Timed> writes;
        double writeGrowthMb = -1.0;
        if (RunFirstWriteProcess(folder, writes, writeGrowthMb)) {
            std::printf("  writer's own process: first write %.1f ms, processor %.1f ms, peak memory %+.0f MB\n",
                        writes.front().mWallMs, writes.front().mCpuMs, writeGrowthMb);
            PrintRuns("  then the writer again", std::vector<Timed>(writes.begin() + 1, writes.end()));
            firstWrites.push_back(writes.front());
        } else {
            std::printf("  writer's own process failed\n");
        }
        firsts.push_back(process.mExport);
        writers.push_back(MedianOf(process.mWriter));
        freshMemory.push_back(process.mFreshMemory);
    }
    if (firsts.empty())
        return;
    const Timed writer = MedianOf(writers);
    const Timed fresh = MedianOf(freshMemory);
    if (!firstWrites.empty())
        Lines("first export (median)", MedianOf(firsts), "writer's first, own process", MedianOf(firstWrites),
              side * side);
    Lines("first export (median)", MedianOf(firsts), "writer alone (median)", writer, side * side);
    Lines("first export (median)", MedianOf(firsts), "writer + fresh memory", {writer.mWallMs + fresh.mWallMs,
          writer.mCpuMs + fresh.mCpuMs}, side * side);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--first-write-process") == 0)
        return FirstWriteInThisProcess(argv[2], argv[3]);
    if (argc >= 6 && std::strcmp(argv[1], "--first-export-process") == 0)
        return FirstExportInThisProcess(std::atoi(argv[2]), argc > 6 && std::strcmp(argv[6], "--soft-edges") == 0,
                                        std::strcmp(argv[3], "evaluated") == 0, argv[4], argv[5]);
    std::string name;
    if (!bench::StartHostWithPlugIn(name))
        return 1;
    char folder[] = "/tmp/qmtmeshexportXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string exported = std::string(folder) + "/grid.qmt";
    const std::string alone = std::string(folder) + "/alone.qmt";
    const std::string obj = std::string(folder) + "/grid.obj";
    const std::string glb = std::string(folder) + "/grid.glb";

    QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerRef();
    const int writer = manager->GetIOPluginRegistry()->FindWriterIDByDescription("QMT binary (*.qmt)");
    std::vector<int> sides;
    bool keep = false;
    bool softEdges = false;
    bool import = true;
    int processes = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else if (std::strcmp(argv[i], "--soft-edges") == 0)
            softEdges = true;
        else if (std::strcmp(argv[i], "--no-import") == 0)
            import = false;
        else if (std::strcmp(argv[i], "--processes") == 0 && i + 1 < argc)
            processes = std::max(1, std::atoi(argv[++i]));
        else
            sides.push_back(std::atoi(argv[i]));
    }
    if (sides.empty())
        sides = {1001};
    const std::string peer = bench::FindOnPath("assimp");
    bench::PrintLoad();
    std::printf("medians of every run shown (3 runs, 1 when a run takes over %.0f s)\n", kRepeatBelowMs / 1000.0);
    for (int side : sides) {
        if (side < 2 || side > 4000)
            continue;
        const int vertices = side * side;
        std::printf("grid of %d vertices, %d quads, one UV set, a normal per corner\n", vertices,
                    (side - 1) * (side - 1));

        // The first export of a process, in fresh processes, beside the
        // writer alone in the same processes: of a mesh whose normals the
        // host has evaluated (as a host has once it has shown the mesh),
        // then of a mesh just made.
        FirstExports(side, softEdges, true, processes, folder);
        FirstExports(side, softEdges, false, processes, folder);

        // Later exports in this process (of a mesh just made, then of one
        // whose normals the host has evaluated), and the writer alone on the
        // scene the last export built.
        QmtHoxaExport* last = nullptr;
        bool made = true;
        auto timeExport = [&](bool evaluateNormals) {
            return Runs(
                [&] {
                    delete last;
                    last = nullptr;
                    hoxa::HoxaTestHost::reset();
                    made = made && BuildGrid(side, softEdges, evaluateNormals);
                },
                [&] {
                    if (!made)
                        return false;
                    last = new QmtHoxaExport(manager);
                    return static_cast<bool>(last->Export(exported.c_str(), writer));
                });
        };
        const std::vector<Timed> fresh = timeExport(false);
        const std::vector<Timed> evaluated = timeExport(true);
        if (!made) {
            delete last;
            std::printf("the grid was not made\n");
            continue;
        }
        const std::vector<Timed> writes =
            last != nullptr ? Runs([] {}, [&] { return bench::WriteQmt6(manager, last->mScene, alone); })
                            : std::vector<Timed>();
        delete last;
        std::printf("in one process:\n");
        PrintRuns("export of a mesh just made", fresh);
        PrintRuns("export, normals evaluated", evaluated);
        PrintRuns("writer alone", writes);
        const Timed writerMedian = MedianOf(writes);
        Lines("plug-in export (median)", MedianOf(evaluated), "writer alone (median)", writerMedian, vertices);
        Lines("  best", BestOf(evaluated), "writer alone (best)", BestOf(writes), vertices);
        Lines("  of a mesh just made (median)", MedianOf(fresh), "writer alone (median)", writerMedian, vertices);
        if (!fresh.empty())
            Lines("  first run, first export here", fresh.front(), "writer alone (median)", writerMedian, vertices);
        if (!import) {
            hoxa::HoxaTestHost::reset();
            if (!keep) {
                std::remove(exported.c_str());
                std::remove(alone.c_str());
            }
            continue;
        }

        // Import of the exported file into an empty scene.
        const std::vector<Timed> imports =
            Runs([] { hoxa::HoxaTestHost::reset(); }, [&] { return ImportFile(manager, exported); });
        PrintRuns("plug-in import", imports);
        const double importMs = MedianOf(imports).mWallMs;
        if (keep) {
            // The host scene the import made, to compare builds with.
            if (FILE* dump = std::fopen((std::string(folder) + "/imported.txt").c_str(), "w")) {
                const std::string text = hoxa::HoxaTestHost::dump();
                std::fwrite(text.data(), 1, text.size(), dump);
                std::fclose(dump);
            }
        }
        hoxa::HoxaTestHost::reset();

        if (peer.empty()) {
            std::printf("%-30s %10.1f ms %8.1f ns/vtx | assimp not installed\n", "plug-in import (median)", importMs,
                        importMs * 1e6 / vertices);
        } else {
            double peerMs = -1.0;
            if (WriteGridObj(side, obj) && RunQuietly({peer, "export", obj, glb})) {
                const std::vector<Timed> peerRuns = Runs([] {}, [&] { return RunQuietly({peer, "info", glb}); });
                PrintRuns("assimp info (wall only)", peerRuns);
                peerMs = MedianOf(peerRuns).mWallMs;
            } else {
                std::printf("assimp did not convert the grid\n");
            }
            Line("plug-in import (median)", importMs, "assimp info on its .glb", peerMs, vertices);
        }
        if (!keep) {
            std::remove(exported.c_str());
            std::remove(alone.c_str());
            std::remove(obj.c_str());
            std::remove(glb.c_str());
        }
    }
    if (keep)
        std::printf("files kept in %s\n", folder);
    else
        rmdir(folder);
    hoxa::HostPluginLoader::instance().unload(name);
    hoxa::HoxaTestHost::reset();
    return 0;
}
