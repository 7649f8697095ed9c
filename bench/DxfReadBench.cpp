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
#include "BenchInput.h"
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
    std::fprintf(file, "  0\nSECTION\n  2\nENTITIES\n");
    bench::PrintDxfPolyface(file, kGrid);
    std::fprintf(file, "  0\nENDSEC\n  0\nEOF\n");
    return std::fclose(file) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (bench::IsFreshChild(argc, argv) && argc > 2)
        return bench::ReadOnceInFreshChild<VQmtReaderDxf>(argv[2]);
    bench::BenchInput input;
    if (!input.Make(argc, argv, "grid.dxf", WriteGrid))
        return 1;
    const std::string& path = input.Path();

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
    const double read = bench::MedianOf5([&] { ok = bench::ReadNewScene<VQmtReaderDxf>(*manager, path) && ok; });
    std::printf("DXF polyface of 1M vertices and 1M quads (median of 5, CPU seconds)\n");
    bench::Report("parse into the format model", parse, "strtod scan", scan, 1.0, 1.0, "s");
    bench::Report("read into a scene", read, "strtod scan", scan, 1.0, 1.0, "s");
    if (!ok)
        std::printf("the read FAILED\n");

    ok = bench::ReportProcessBesideAssimpInfo("read into a scene", read, {path}, path) && ok;
    manager->Destroy();
    return ok ? 0 : 1;
}
