// Reads 3DS files of a grid mesh at three sizes ten times apart (10k, 100k
// and 1M points; the writer splits the larger grids into several objects
// and gives every face a smoothing group) with the 3DS reader, beside the
// "assimp info" command on the same file when that program is installed:
// whole process beside whole process, this program started afresh to read
// the file once, taking turns with it (3 each), and the warm read in this
// process (median of 5) beside them. The goal: CPU time that grows with
// the file, and below the peer's. An argument names another 3DS file
// to read instead. Each read runs inside a progress span, as the importer
// runs it.

#include "BenchChild.h"
#include "BenchClock.h"
#include "BenchFirstRead.h"
#include "BenchRead.h"
#include "BenchGridMesh.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/VWorkProgress.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/3ds/reader/VQmtReader3ds.h"
#include "vqmtio/3ds/writer/VQmtWriter3DS.h"

namespace {
bool WriteGrid(VQmtSdkManager* manager, const std::string& path, int grid)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Grid");
    bench::BuildGridMesh(scene, grid);
    VQmtWriter3DS writer(*manager);
    bool ok = writer.FileCreate(path.c_str());
    if (ok) {
        VQmtStreamOptions* options = writer.GetWriteOptions();
        ok = writer.Write(scene, options);
        options->Destroy();
        ok = writer.FileClose() && ok;
    }
    scene->Destroy();
    return ok;
}

bool ReadFile(VQmtSdkManager* manager, const std::string& path, int* points)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Bench");
    VQmtReader3ds reader(*manager);
    // The importer's span around the read: the reader tells its progress
    // as it reads the file's bytes, as it does for a user.
    struct stat info = {};
    const VWorkProgress::Span work(10, 90, stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0.0);
    const bool ok = bench::ReadInto(reader, path, scene);
    *points = 0;
    for (int i = 0; i < scene->GetGeometryCount(); ++i)
        *points += scene->GetGeometry(i)->GetControlPointsCount();
    scene->Destroy();
    return ok;
}

bool Measure(VQmtSdkManager* manager, const std::string& path, const char* what)
{
    bool ok = true;
    int points = 0;
    const double read = bench::MedianOf5([&] { ok = ReadFile(manager, path, &points) && ok; });
    char label[128];
    std::snprintf(label, sizeof(label), "%s, %d points read", what, points);
    ok = bench::ReportProcessBesideAssimpInfo(label, read, {path}, path) && ok;
    if (!ok)
        std::printf("the read of %s FAILED\n", path.c_str());
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (bench::IsFreshChild(argc, argv) && argc > 2) {
        VQmtSdkManager* manager = VQmtSdkManager::Create();
        int points = 0;
        const int status = bench::FreshChildMain([&] { return ReadFile(manager, argv[2], &points); }, true);
        manager->Destroy();
        return status;
    }
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    bool ok = true;
    std::printf("3DS read into a scene (CPU seconds; warm: median of 5 in this process; whole processes taking "
                "turns with assimp info)\n");
    if (argc > 1) {
        ok = Measure(manager, argv[1], argv[1]);
    } else {
        char pattern[] = "/tmp/bench3dsXXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return 1;
        const std::string folder = pattern;
        for (int grid : {100, 316, 1000}) {
            const std::string path = folder + "/grid" + std::to_string(grid) + ".3ds";
            if (!WriteGrid(manager, path, grid)) {
                std::printf("writing %s FAILED\n", path.c_str());
                ok = false;
                continue;
            }
            const std::string what = "grid of " + std::to_string(grid) + " x " + std::to_string(grid) + " quads";
            ok = Measure(manager, path, what.c_str()) && ok;
            std::remove(path.c_str());
        }
        rmdir(folder.c_str());
    }
    manager->Destroy();
    return ok ? 0 : 1;
}
