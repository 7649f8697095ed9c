// Writes a scene holding a grid mesh of 501 x 501 points and 500 x 500
// quads as a DXF polyface with the DXF writer, beside a plain fprintf of
// the same group pairs; then reads that file back with the DXF reader, and
// a file of the same grid as 250k separate 3DFACE entities with welding
// (which joins their corners back into 251k points), beside a plain strtod
// scan of every number of the file. The goal is at most twice the plain
// baselines; the polyface read is also shown beside the "assimp info"
// command on the same file, whole process beside whole process: this
// program started afresh to read the file once, taking turns with it (3
// each). An argument
// names another DXF file to read instead.

#include "BenchChild.h"
#include "BenchClock.h"
#include "BenchFirstRead.h"
#include "BenchRead.h"
#include "BenchGridMesh.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/dxf/VQmtReaderDxf.h"
#include "vqmtio/dxf/VQmtWriterDxf.h"

namespace {
const int kGrid = 500;

// The same pairs as the writer's polyface, through fprintf: the least any
// writer must do.
void PrintGrid(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return;
    bench::PrintDxfPolyface(file, kGrid);
    std::fclose(file);
}

bool WriteFaces(const std::string& path, int grid)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(file, "  0\nSECTION\n  2\nENTITIES\n");
    for (int y = 0; y < grid; ++y) {
        for (int x = 0; x < grid; ++x) {
            std::fprintf(file, "  0\n3DFACE\n  8\nfaces\n");
            const int corners[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
            for (int c = 0; c < 4; ++c)
                std::fprintf(file, " 1%d\n%f\n 2%d\n%f\n 3%d\n%f\n", c, corners[c][0] * 0.01, c, corners[c][1] * 0.01,
                             c, bench::GridHeight(corners[c][0], corners[c][1]));
        }
    }
    std::fprintf(file, "  0\nENDSEC\n  0\nEOF\n");
    return std::fclose(file) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (bench::IsFreshChild(argc, argv) && argc > 2)
        return bench::ReadOnceInFreshChild<VQmtReaderDxf>(argv[2]);
    char pattern[] = "/tmp/dxfbenchXXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    const std::string written = folder + "/grid.dxf";
    const std::string printed = folder + "/printed.dxf";
    const std::string faces = folder + "/faces.dxf";
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    bool ok = true;

    if (argc > 1) {
        const double scan = bench::MedianOf5([&] { bench::Keep(bench::ScanNumbers(argv[1])); });
        const double read = bench::MedianOf5([&] { ok = bench::ReadNewScene<VQmtReaderDxf>(*manager, argv[1]) && ok; });
        bench::Report("read into a scene", read, "strtod scan", scan, 1.0, 1.0, "s");
        ok = bench::ReportProcessBesideAssimpInfo("read into a scene", read, {argv[1]}, argv[1]) && ok;
    } else {
        VQmtScene* scene = VQmtScene::Create(manager, "Grid");
        bench::BuildGridMesh(scene, kGrid);
        const double write = bench::MedianOf5([&] {
            VQmtWriterDxf writer(*manager);
            if (writer.FileCreate(written.c_str())) {
                VQmtStreamOptions* options = writer.GetWriteOptions();
                const bool no = false;
                options->GetOption("TRIANGULATE").Set(&no, eQmtBool);
                ok = writer.Write(scene, options) && ok;
                options->Destroy();
                writer.FileClose();
            }
        });
        const double print = bench::MedianOf5([&] { PrintGrid(printed); });
        scene->Destroy();
        std::printf("DXF polyface of 251k points and 250k quads (median of 5, CPU seconds)\n");
        bench::Report("write with the DXF writer", write, "fprintf of the same pairs", print, 1.0, 1.0, "s");

        const double scan = bench::MedianOf5([&] { bench::Keep(bench::ScanNumbers(written)); });
        const double read = bench::MedianOf5([&] { ok = bench::ReadNewScene<VQmtReaderDxf>(*manager, written) && ok; });
        bench::Report("read the polyface into a scene", read, "strtod scan", scan, 1.0, 1.0, "s");
        ok = bench::ReportProcessBesideAssimpInfo("read the polyface into a scene", read, {written}, written) && ok;

        // Welding at three sizes ten times apart: the cost per point must
        // stay the same.
        std::printf("DXF files of separate 3DFACEs welded back into a grid's points\n");
        for (int grid : {100, 316, 1000}) {
            if (!WriteFaces(faces, grid))
                return 1;
            const double scanFaces = bench::MedianOf5([&] { bench::Keep(bench::ScanNumbers(faces)); });
            const double readFaces = bench::MedianOf5([&] { ok = bench::ReadNewScene<VQmtReaderDxf>(*manager, faces) && ok; });
            const double points = double(grid + 1) * (grid + 1);
            char what[96];
            std::snprintf(what, sizeof(what), "%d faces into %.0f points (ns per point)", grid * grid, points);
            bench::Report(what, readFaces, "strtod scan", scanFaces, points, 1e9, "ns");
        }
    }
    if (!ok)
        std::printf("a read or write FAILED\n");
    manager->Destroy();
    std::remove(written.c_str());
    std::remove(printed.c_str());
    std::remove(faces.c_str());
    rmdir(folder.c_str());
    return ok ? 0 : 1;
}
