// Reads a DXF file of one polyface POLYLINE of 1001 x 1001 points and
// 1000 x 1000 quads (1M vertices, 1M faces, in the form the DXF writer
// gives) with the DXF reader, beside a plain strtod scan of every number of
// the same file (warm, in this process). Against the "assimp info" command,
// like with like: the whole process of this program started afresh to read
// the file once beside the whole "assimp info" process, taking turns (3
// each); the goal is at most 0.3 times its time. The parse into the format
// model (the file's streaming pass) and the whole read (with the building
// of the scene's mesh) are shown apart. An argument names another DXF file
// to read instead.

#include "BenchChild.h"
#include "BenchClock.h"
#include "BenchFirstRead.h"
#include "BenchGridMesh.h"
#include "BenchRead.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/dxf/VDxfModel.h"
#include "vqmtio/dxf/VDxfParser.h"
#include "vqmtio/dxf/VQmtReaderDxf.h"

namespace {
const int kGrid = 1000;

bool WriteGrid(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    const int side = kGrid + 1;
    std::fprintf(file, "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\ngrid\n 66\n     1\n 70\n    64\n");
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(file, "  0\nVERTEX\n  8\ngrid\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 70\n   192\n", x * 0.01,
                         -y * 0.01, bench::GridHeight(x, y));
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const int a = y * side + x + 1;
            std::fprintf(file,
                         "  0\nVERTEX\n  8\ngrid\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n   128\n 71\n%d\n 72\n%d\n"
                         " 73\n%d\n 74\n%d\n",
                         a + side, a + side + 1, a + 1, a);
        }
    }
    std::fprintf(file, "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n");
    return std::fclose(file) == 0;
}

bool ReadScene(VQmtSdkManager& manager, const std::string& path)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "Bench");
    VQmtReaderDxf reader(manager);
    const bool ok = bench::ReadInto(reader, path, scene);
    scene->Destroy();
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (bench::IsFreshChild(argc, argv) && argc > 2) {
        VQmtSdkManager* manager = VQmtSdkManager::Create();
        const int status = bench::FreshChildMain([&] { return ReadScene(*manager, argv[2]); }, true);
        manager->Destroy();
        return status;
    }
    std::string path;
    std::string folder;
    if (argc > 1) {
        path = argv[1];
    } else {
        char pattern[] = "/tmp/dxfreadbenchXXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return 1;
        folder = pattern;
        path = folder + "/grid.dxf";
        std::printf("writing %s ...\n", path.c_str());
        if (!WriteGrid(path))
            return 1;
    }

    bench::PrintLoad();
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const double scan = bench::MedianOf5([&] { bench::Keep(bench::ScanNumbers(path)); });
    bool ok = true;
    const double parse = bench::MedianOf5([&] {
        VDxfModel model;
        VDxfParser parser(model);
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file != nullptr) {
            ok = parser.Parse(file) && ok;
            std::fclose(file);
        }
        bench::Keep(model.mEntities.size());
    });
    const double read = bench::MedianOf5([&] { ok = ReadScene(*manager, path) && ok; });
    std::printf("DXF polyface of 1M vertices and 1M quads (median of 5, CPU seconds)\n");
    bench::Report("parse into the format model", parse, "strtod scan", scan, 1.0, 1.0, "s");
    bench::Report("read into a scene", read, "strtod scan", scan, 1.0, 1.0, "s");
    if (!ok)
        std::printf("the read FAILED\n");

    ok = bench::ReportProcessBesideAssimpInfo("read into a scene", read, {path}, path) && ok;
    manager->Destroy();
    if (!folder.empty()) {
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    return ok ? 0 : 1;
}
