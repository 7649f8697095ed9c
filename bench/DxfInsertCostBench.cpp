// What the nodes, meshes and points that DXF inserts make take in the
// scene: the heap in use after reading files of many copies of small
// blocks, less that before, per copy. Three files tell the three costs
// apart: copies of a block of one triangle (a node, a mesh and 3 points),
// copies of a block that inserts that block (one node more each), and
// copies of a block of 100 triangles (297 points more each). The figures
// are shown beside the reckoning the reader bounds inserts by
// (VDxfSceneBuilder::kNodeBytes, kMeshBytes, kPointBytes), which must not
// be below them.

#include "BenchRead.h"

#include <cstdio>
#include <malloc.h>
#include <string>
#include <unistd.h>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/dxf/VDxfSceneBuilder.h"
#include "vqmtio/dxf/VQmtReaderDxf.h"

namespace {
const int kSide = 50; // an array of kSide x kSide copies

std::string Face(double x)
{
    char text[256];
    std::snprintf(text, sizeof(text),
                  "  0\n3DFACE\n  8\n0\n 10\n%g\n 20\n0\n 30\n0\n 11\n%g\n 21\n0\n 31\n0\n 12\n%g\n 22\n1\n 32\n0\n"
                  " 13\n%g\n 23\n1\n 33\n0\n",
                  x, x + 1.0, x, x);
    return text;
}

std::string Insert(const char* block, int side)
{
    return std::string("  0\nINSERT\n  8\n0\n  2\n") + block + "\n 10\n0\n 20\n0\n 30\n0\n 70\n" +
           std::to_string(side) + "\n 71\n" + std::to_string(side) + "\n 44\n2\n 45\n2\n";
}

std::string Block(const char* name, const std::string& entities)
{
    return std::string("  0\nBLOCK\n  8\n0\n  2\n") + name + "\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n" + entities +
           "  0\nENDBLK\n";
}

// The heap bytes a read of text holds, in its scene, per copy.
double BytesPerCopy(VQmtSdkManager* manager, const std::string& folder, const std::string& text)
{
    const std::string path = folder + "/cost.dxf";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return -1.0;
    std::fputs(text.c_str(), file);
    std::fclose(file);
    VQmtScene* scene = VQmtScene::Create(manager, "Cost");
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    VQmtReaderDxf reader(*manager);
    const bool read = bench::ReadInto(reader, path, scene);
    const size_t after = mallinfo2().uordblks;
    scene->Destroy();
    std::remove(path.c_str());
    if (!read) {
        std::printf("the read FAILED\n");
        return -1.0;
    }
    return (static_cast<double>(after) - static_cast<double>(before)) / (kSide * kSide);
}
} // namespace

int main()
{
    char pattern[] = "/tmp/benchdxfcostXXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += Face(2.0 * i);
    const std::string head = "  0\nSECTION\n  2\nBLOCKS\n";
    const std::string entities = "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    const std::string tail = "  0\nENDSEC\n  0\nEOF\n";
    const double one = BytesPerCopy(manager, folder, head + Block("P", Face(0.0)) + entities + Insert("P", kSide) + tail);
    const double nested = BytesPerCopy(
        manager, folder, head + Block("P", Face(0.0)) + Block("Q", Insert("P", 1)) + entities + Insert("Q", kSide) + tail);
    const double many =
        BytesPerCopy(manager, folder, head + Block("P", hundred) + entities + Insert("P", kSide) + tail);
    manager->Destroy();
    rmdir(folder.c_str());
    if (one < 0.0 || nested < 0.0 || many < 0.0)
        return 1;
    const double node = nested - one;
    const double point = (many - one) / 297.0;
    const double mesh = one - node - 3.0 * point;
    std::printf("heap bytes held in the scene, measured over %d copies of a block | the reckoning inserts are "
                "bounded by\n",
                kSide * kSide);
    std::printf("%-30s %10.0f B | %10lld B\n", "a node", node, static_cast<long long>(VDxfSceneBuilder::kNodeBytes));
    std::printf("%-30s %10.0f B | %10lld B\n", "a mesh", mesh, static_cast<long long>(VDxfSceneBuilder::kMeshBytes));
    std::printf("%-30s %10.1f B | %10lld B\n", "a point of a mesh", point,
                static_cast<long long>(VDxfSceneBuilder::kPointBytes));
    std::printf("%-30s %10.0f B | %10lld B\n", "a copy of one triangle", one,
                static_cast<long long>(VDxfSceneBuilder::kNodeBytes + VDxfSceneBuilder::kMeshBytes +
                                       3 * VDxfSceneBuilder::kPointBytes));
    return 0;
}
