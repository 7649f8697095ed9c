// Writes chains of 1,000, 4,000 and 16,000 nodes, each inside the one
// before, a triangle at the end, with every writer of whole scenes, beside
// a plain walk down the same chain that reads every name. A writer whose
// work grows with the depth alone keeps its cost per node flat from one
// depth to the next; one that walks a node's ancestors for every node
// shows a cost per node that grows four times with each depth.

#include "BenchClock.h"
#include "BenchDeepChain.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"

namespace {
bool Write(VQmtSdkManager* manager, VQmtScene* scene, const char* description, const std::string& path)
{
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    bool written = exporter->Initialize(path.c_str());
    if (written) {
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription(description));
        written = exporter->Export(scene, nullptr);
    }
    if (!written)
        std::printf("the %s write FAILED: %s\n", description, exporter->GetLastErrorString());
    exporter->Destroy();
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    // An argument names the one writer to run (for a profile of it).
    const char* only = argc > 1 ? argv[1] : nullptr;
    char pattern[] = "/tmp/benchdeepwriteXXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const struct
    {
        const char* description;
        const char* file;
    } writers[] = {
        {"QMT binary (*.qmt)", "six.qmt"},       {"QMT ascii (*.qmt)", "six-ascii.qmt"},
        {"QMT 5.0 binary (*.qmt)", "five.qmt"},  {"QMT 5.0 ascii (*.qmt)", "five-ascii.qmt"},
        {"QMT 7.0 binary (*.qmt)", "seven.qmt"}, {"QMT 7.0 ascii (*.qmt)", "seven-ascii.qmt"},
        {"Collada DAE (*.dae)", "deep.dae"},     {"Orvel OBJ (*.obj)", "deep.obj"},
        {"Meshwright 3DS (*.3ds)", "deep.3ds"},  {"Draftel DXF (*.dxf)", "deep.dxf"},
    };
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    bool ok = true;
    std::printf("Write of a chain of nodes (CPU seconds of one write; per node)\n");
    for (int depth : {1000, 4000, 16000}) {
        VQmtScene* scene = bench::DeepChain(manager, depth, [](int i) { return "n" + std::to_string(i); });
        size_t sum = 0;
        const double walk = bench::MedianOf5([&] {
            for (VQmtNode* node = scene->GetRootNode(); node != nullptr;
                 node = node->GetChildCount() > 0 ? node->GetChild(0) : nullptr)
                sum += std::strlen(node->GetName());
        });
        for (const auto& writer : writers) {
            if (only != nullptr && std::strstr(writer.description, only) == nullptr)
                continue;
            const std::string path = std::string(pattern) + "/" + writer.file;
            const double start = bench::CpuSeconds();
            ok = Write(manager, scene, writer.description, path) && ok;
            const double write = bench::CpuSeconds() - start;
            std::remove(path.c_str());
            std::remove((path.substr(0, path.size() - 3) + "mtl").c_str());
            const std::string what = std::string(writer.description) + ", " + std::to_string(depth) + " levels";
            bench::Report(what.c_str(), write, "walk reading every name", walk + 1e-12 * static_cast<double>(sum & 1),
                          depth, 1e6, "us");
        }
        scene->Destroy();
    }
    std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
    VQmtIOSettings::FreeIOSettings();
    manager->Destroy();
    return ok ? 0 : 1;
}
