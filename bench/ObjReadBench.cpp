// Reads an OBJ file of a grid of 1001 x 1001 vertices and 1000 x 1000 quads
// with texture coordinates and normals on every corner (1M vertices, 1M
// quads) with the OBJ reader, beside a plain strtod scan of every number of
// the same file (warm, in this process: the goal is at most twice the
// plain scan). Against the "assimp info" command, like with like: the
// whole process of this program started afresh to read the file once
// beside the whole "assimp info" process, taking turns (3 each). The parse
// into the format model (the file's streaming pass) and the whole read
// (with the building of the scene's mesh) are shown apart. An argument
// names another OBJ file to read instead.

#include "BenchTextReadMain.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/obj/VObjInputPaths.h"
#include "vqmtio/obj/VObjModel.h"
#include "vqmtio/obj/VObjParser.h"
#include "vqmtio/obj/VQmtReaderObj.h"

namespace {
const int kGrid = 1000;

bool WriteGrid(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    const int side = kGrid + 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(file, "v %f %f %f\n", x * 0.01, y * 0.01, 0.001 * ((x * 7 + y * 13) % 100));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(file, "vt %f %f\n", x / double(kGrid), y / double(kGrid));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(file, "vn %f %f %f\n", 0.0, 0.1 * ((x + y) % 10) / 10.0, 1.0);
    std::fprintf(file, "g grid\n");
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const int a = y * side + x + 1;
            const int b = a + 1;
            const int c = b + side;
            const int d = a + side;
            std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c, d, d, d);
        }
    }
    return std::fclose(file) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    return bench::TextReadBenchMain<VQmtReaderObj>(argc, argv, "grid.obj", WriteGrid, "OBJ file of 1M vertices and 1M quads with UVs and normals",
                                                 [](const std::string& path) {
        VObjModel model;
        VObjParser parser(model, VObjInputPaths("", false));
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file != nullptr) {
            parser.Parse(file);
            std::fclose(file);
        }
        bench::Keep(model.mPositions.size());
        return true;
                                                 });
}
