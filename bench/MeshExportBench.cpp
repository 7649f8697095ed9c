// Exports a grid mesh of a quarter million and of one million vertices from
// the stand-in host through the plug-in's exporter (scene walk, mesh
// writing with its layers, and the version-6 writer), and beside it the
// version-6 writer alone writing the scene the export built. Linear work
// shows as the same time per vertex at both sizes.

#include "BenchClock.h"

#include "api/HFloatPointArray.h"
#include "api/HFnMesh.h"
#include "api/HGlobal.h"
#include "api/HIntArray.h"
#include "api/HPluginEntry.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaExport.h"
#include "host/HostPluginLoader.h"
#include "hxl/HxlScriptEngine.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "testapi/HoxaTestHost.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A grid of side x side vertices and (side - 1)^2 quads in the host.
void BuildGrid(int side)
{
    HFloatPointArray points;
    for (int i = 0; i < side * side; ++i)
        points.append(HFloatPoint(static_cast<float>(i % side), static_cast<float>(i / side),
                                  0.001f * static_cast<float>((static_cast<long long>(i) * 7919) % 13)));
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
    mesh.create(side * side, static_cast<int>(counts.length()), points, counts, connects, HObject::kNullObj, &status);
    if (!status)
        std::printf("the grid was not made\n");
}

double WriterAlone(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    VQmtWriterQmt6 writer(*manager, nullptr);
    if (!writer.FileCreate(path.c_str()))
        return 0.0;
    VQmtStreamOptions* options = writer.GetWriteOptions();
    writer.Write(scene, options);
    writer.FileClose();
    options->Destroy();
    return bench::MillisecondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&initializePlugin), &info);
    hoxa::HoxaTestHost::reset();
    hoxa::HxlScriptEngine::install();
    std::string name;
    if (info.dli_fname == nullptr || !hoxa::HostPluginLoader::instance().load(info.dli_fname, &name)) {
        std::printf("the plug-in did not load\n");
        return 1;
    }
    char folder[] = "/tmp/qmtmeshexportXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string exported = std::string(folder) + "/grid.qmt";
    const std::string alone = std::string(folder) + "/alone.qmt";

    QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerRef();
    const int writer = manager->GetIOPluginRegistry()->FindWriterIDByDescription("QMT binary (*.qmt)");
    std::printf("%-34s %12s %12s %14s\n", "vertices", "export ms", "writer ms", "export ns/vtx");
    // Grid sides from the command line, else a quarter million and one
    // million vertices.
    std::vector<int> sides;
    for (int i = 1; i < argc; ++i)
        sides.push_back(std::atoi(argv[i]));
    if (sides.empty())
        sides = {500, 1000};
    for (int side : sides) {
        if (side < 2 || side > 4000)
            continue;
        hoxa::HoxaTestHost::reset();
        BuildGrid(side);
        const int vertices = side * side;
        QmtHoxaExport exporter(manager);
        const auto start = std::chrono::steady_clock::now();
        exporter.Export(exported.c_str(), writer);
        const double exportMs = bench::MillisecondsSince(start);
        const double writerMs = WriterAlone(manager, exporter.mScene, alone);
        std::printf("%-34d %12.1f %12.1f %14.1f\n", vertices, exportMs, writerMs, exportMs * 1e6 / vertices);
    }
    std::remove(exported.c_str());
    std::remove(alone.c_str());
    rmdir(folder);
    hoxa::HostPluginLoader::instance().unload(name);
    hoxa::HoxaTestHost::reset();
    return 0;
}
