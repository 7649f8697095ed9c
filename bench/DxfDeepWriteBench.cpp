// Writes chains of 1,000, 4,000 and 16,000 nodes, each inside the one
// before and each in a namespace of its own, a triangle at the end, with
// the DXF writer (its renaming, its walks and the file), beside a plain
// walk down the same chain that reads every name. Both grow with the
// depth alone: the ratio stays flat, a node costing its own levels and not
// its ancestors'.

#include "BenchClock.h"
#include "BenchDeepChain.h"

#include <cstdio>
#include <string>
#include <unistd.h>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/dxf/VQmtWriterDxf.h"

namespace {
bool Write(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path)
{
    VQmtWriterDxf writer(*manager);
    bool written = writer.FileCreate(path.c_str());
    if (written) {
        VQmtStreamOptions* options = writer.GetWriteOptions();
        written = writer.Write(scene, options);
        options->Destroy();
        writer.FileClose();
    }
    if (!written)
        std::printf("the write FAILED: %s\n", writer.GetLastErrorString());
    return written;
}
} // namespace

int main()
{
    char pattern[] = "/tmp/benchdxfdeepXXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string path = std::string(pattern) + "/deep.dxf";
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    bool ok = true;
    std::printf("DXF write of a chain of nodes (CPU seconds, median of 5; per node)\n");
    for (int depth : {1000, 4000, 16000}) {
        VQmtScene* scene =
            bench::DeepChain(manager, depth, [](int i) { return "L" + std::to_string(i) + ":n" + std::to_string(i); });
        const double write = bench::MedianOf5([&] { ok = Write(manager, scene, path) && ok; });
        size_t sum = 0;
        const double walk = bench::MedianOf5([&] {
            for (VQmtNode* node = scene->GetRootNode(); node != nullptr;
                 node = node->GetChildCount() > 0 ? node->GetChild(0) : nullptr)
                sum += std::string(node->GetName()).size();
        });
        const std::string what = "write, " + std::to_string(depth) + " levels";
        bench::Report(what.c_str(), write, "walk reading every name", walk + 1e-9 * static_cast<double>(sum & 1),
                      depth, 1e6, "us");
        scene->Destroy();
    }
    std::remove(path.c_str());
    rmdir(pattern);
    manager->Destroy();
    return ok ? 0 : 1;
}
