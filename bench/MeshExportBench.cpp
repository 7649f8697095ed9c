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
// Every figure is wall-clock time (the peer runs as a child process), the
// least of three runs where a run is short enough to repeat, also per vertex;
// the export and the writer also give the processor time of that run.
// The export is timed on a mesh whose normals the host has evaluated, as a
// host has once it has shown the mesh, and again on a mesh just made; the
// first run of the latter is also given on its own: it is the first export
// of the process, which finds none of the memory that the library keeps from
// an earlier scene for reuse.
//
//   bench_mesh_export [side...] [--soft-edges] [--keep] [--no-import]
// Sides default to 1001 (1,002,001 vertices). --soft-edges makes every edge
// of the grid soft with the host's own command (the host stops scripts that
// run too long, which such a command on a large grid may be); --keep leaves
// the files, and a dump of the host scene the import made, in their
// temporary folder and prints its name; --no-import measures the export
// alone (the import of a large grid takes much longer than its export).

#include "BenchChild.h"
#include "BenchClock.h"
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

// The full path of a program on PATH; empty when there is none.
std::string FindOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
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

// Processor milliseconds of the run LeastOf3 last picked: on a loaded
// machine steadier than wall-clock time.
double gLeastCpuMs = 0.0;
// Wall-clock and processor milliseconds of the first run of LeastOf3's last
// call.
double gFirstMs = 0.0;
double gFirstCpuMs = 0.0;

// The least wall-clock milliseconds of up to three runs of run (prepare,
// untimed, before each); one run when the first is long. Negative when a
// run fails. The processor time of that run goes to gLeastCpuMs.
double LeastOf3(const std::function<void()>& prepare, const std::function<bool()>& run)
{
    double least = -1.0;
    gFirstMs = -1.0;
    gFirstCpuMs = -1.0;
    for (int i = 0; i < 3; ++i) {
        prepare();
        const double cpu = bench::CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            return -1.0;
        const double ms = bench::MillisecondsSince(start);
        if (i == 0) {
            gFirstMs = ms;
            gFirstCpuMs = (bench::CpuSeconds() - cpu) * 1e3;
        }
        if (least < 0.0 || ms < least)
            gLeastCpuMs = (bench::CpuSeconds() - cpu) * 1e3;
        least = least < 0.0 ? ms : std::min(least, ms);
        if (ms > kRepeatBelowMs)
            break;
    }
    return least;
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

// One figure beside its baseline: milliseconds, nanoseconds per vertex and
// the ratio.
void Line(const char* what, double ms, const char* baselineName, double baselineMs, int vertices)
{
    if (ms < 0.0 || baselineMs < 0.0) {
        std::printf("%-22s %s\n", what, ms < 0.0 ? "failed" : "baseline failed");
        return;
    }
    std::printf("%-22s %10.1f ms %8.1f ns/vtx | %-26s %10.1f ms %8.1f ns/vtx | x%.2f\n", what, ms,
                ms * 1e6 / vertices, baselineName, baselineMs, baselineMs * 1e6 / vertices,
                baselineMs > 0.0 ? ms / baselineMs : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else if (std::strcmp(argv[i], "--soft-edges") == 0)
            softEdges = true;
        else if (std::strcmp(argv[i], "--no-import") == 0)
            import = false;
        else
            sides.push_back(std::atoi(argv[i]));
    }
    if (sides.empty())
        sides = {1001};
    const std::string peer = FindOnPath("assimp");
    std::printf("wall clock, least of 3 runs (1 run when a run takes over %.0f s)\n", kRepeatBelowMs / 1000.0);
    for (int side : sides) {
        if (side < 2 || side > 4000)
            continue;
        const int vertices = side * side;
        std::printf("grid of %d vertices, %d quads, one UV set, a normal per corner\n", vertices,
                    (side - 1) * (side - 1));

        // Export (of a mesh just made, then of one whose normals the host
        // has evaluated), and the writer alone on the scene the last export
        // built.
        QmtHoxaExport* last = nullptr;
        bool made = true;
        auto timeExport = [&](bool evaluateNormals) {
            return LeastOf3(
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
        const double freshMs = timeExport(false);
        const double freshCpuMs = gLeastCpuMs;
        const double firstMs = gFirstMs;
        const double firstCpuMs = gFirstCpuMs;
        const double exportMs = timeExport(true);
        if (!made) {
            std::printf("the grid was not made\n");
            continue;
        }
        const double exportCpuMs = gLeastCpuMs;
        const double writerMs = last != nullptr ? LeastOf3([] {}, [&] { return bench::WriteQmt6(manager, last->mScene, alone); })
                                                : -1.0;
        delete last;
        const double writerCpuMs = gLeastCpuMs;
        Line("plug-in export", exportMs, "binary writer alone", writerMs, vertices);
        Line("  its processor time", exportCpuMs, "processor time", writerCpuMs, vertices);
        Line("  of a mesh just made", freshMs, "binary writer alone", writerMs, vertices);
        Line("  its processor time", freshCpuMs, "processor time", writerCpuMs, vertices);
        Line("  first in the process", firstMs, "binary writer alone", writerMs, vertices);
        Line("  its processor time", firstCpuMs, "processor time", writerCpuMs, vertices);
        if (!import) {
            hoxa::HoxaTestHost::reset();
            if (!keep) {
                std::remove(exported.c_str());
                std::remove(alone.c_str());
            }
            continue;
        }

        // Import of the exported file into an empty scene.
        const double importMs =
            LeastOf3([] { hoxa::HoxaTestHost::reset(); }, [&] { return ImportFile(manager, exported); });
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
            std::printf("%-22s %10.1f ms %8.1f ns/vtx | assimp not installed\n", "plug-in import", importMs,
                        importMs * 1e6 / vertices);
        } else {
            double peerMs = -1.0;
            if (WriteGridObj(side, obj) && RunQuietly({peer, "export", obj, glb}))
                peerMs = LeastOf3([] {}, [&] { return RunQuietly({peer, "info", glb}); });
            else
                std::printf("assimp did not convert the grid\n");
            Line("plug-in import", importMs, "assimp info on its .glb", peerMs, vertices);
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
