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

#include "BenchGridMesh.h"
#include "BenchTextReadMain.h"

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
    return bench::TextReadBenchMain<VQmtReaderDxf>(argc, argv, "grid.dxf", WriteGrid, "DXF polyface of 1M vertices and 1M quads",
                                                 [](const std::string& path) {
        VDxfModel model;
        VDxfParser parser(model);
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return false;
        const bool parsed = parser.Parse(file);
        std::fclose(file);
        bench::Keep(model.mEntities.size());
        return parsed;
                                                 });
}
