// Per-face materials through the plug-in, as a user imports them: a grid
// mesh of N faces with ten materials assigned face by face (neighbouring
// faces differ) is written to a QMT binary file and imported by the
// plug-in's import command into an empty scene; beside it, in the same run,
// the same mesh with one material for the whole mesh, and with one material
// assigned face by face. Linear work shows as the same ratio at every size
// and the same time per face.
//
//   bench_material_assignment [N...]        (default 10000 100000 1000000)

#include "BenchClock.h"
#include "BenchGridMesh.h"
#include "BenchPluginHost.h"
#include "BenchQmt6.h"

#include "api/HCommandResult.h"
#include "api/HGlobal.h"
#include "host/HostPluginLoader.h"
#include "host/HostSession.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "testapi/HoxaTestHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum class Assignment
{
    kTenPerFace,
    kOnePerFace,
    kOneForAll
};

// Writes the grid with its materials; false when the file cannot be written.
bool WriteGrid(int grid, Assignment assignment, const std::string& path)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "bench");
    VQmtMesh* mesh = bench::BuildGridMesh(scene, grid);
    VQmtNode* node = scene->GetRootNode()->GetChild(0);
    const int materials = assignment == Assignment::kTenPerFace ? 10 : 1;
    for (int m = 0; m < materials; ++m) {
        VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, ("material" + std::to_string(m)).c_str());
        phong->DiffuseColor.Set(qmtVectorTemplate3<double>(m / 10.0, 0.5, 1.0 - m / 10.0));
        node->AddMaterial(phong);
    }
    if (mesh->GetLayerCount() == 0)
        mesh->CreateLayer();
    VQmtLayerElementMaterial* element = VQmtLayerElementMaterial::Create(mesh, "");
    element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    if (assignment == Assignment::kOneForAll) {
        element->SetMappingMode(VQmtLayerElement::eAllSame);
        element->GetIndexArray().Add(0);
    } else {
        element->SetMappingMode(VQmtLayerElement::eByPolygon);
        const int faces = mesh->GetPolygonCount();
        element->GetIndexArray().Resize(faces);
        int* indices = element->GetIndexArray().GetLocked(VQmtLayerElementArray::eWriteLock);
        for (int f = 0; f < faces; ++f)
            indices[f] = materials == 1 ? 0 : (f * 7 + f / grid) % materials;
        element->GetIndexArray().Release(&indices);
    }
    mesh->GetLayer(0)->SetMaterials(element);
    const bool written = bench::WriteQmt6(manager, scene, path);
    manager->Destroy();
    return written;
}

struct Time
{
    double mCpu = 0;
    double mWall = 0;
};

// Imports the file into a fresh host with the plug-in loaded.
Time Import(const std::string& path, bool& ok)
{
    std::string plugin;
    Time time;
    ok = bench::StartHostWithPlugIn(plugin);
    if (!ok)
        return time;
    hoxa::HostSession::instance().setEcho(false);
    HCommandResult result;
    const double cpu = bench::CpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    ok = static_cast<bool>(
        HGlobal::executeCommand(HString(("QMTImport -f \"" + path + "\"").c_str()), result, false, false));
    time.mCpu = bench::CpuSeconds() - cpu;
    time.mWall = bench::SecondsSince(wall);
    hoxa::HostPluginLoader::instance().unload(plugin);
    hoxa::HoxaTestHost::reset();
    return time;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    char folderPattern[] = "/tmp/bench_material_assignmentXXXXXX";
    const char* made = mkdtemp(folderPattern);
    if (!made)
        return 1;
    const std::string folder = made;
    std::printf("import of a grid mesh through the plug-in, CPU seconds (µs per face), median of 3\n");
    std::printf("%9s %22s %22s %22s %9s %9s\n", "faces", "10 materials per face", "1 material per face",
                "1 material, whole mesh", "10 / 1pf", "10 / 1");
    bool allOk = true;
    for (int n : sizes) {
        const int grid = static_cast<int>(std::lround(std::sqrt(static_cast<double>(n))));
        const int faces = grid * grid;
        // Each kind is imported in several rounds, the kinds taking turns,
        // and its median counts: the first import of a process also pays
        // for the memory it is the first to touch, which would otherwise
        // fall on whichever kind runs first.
        const int rounds = 3;
        std::vector<double> cpu[3];
        const Assignment kinds[3] = {Assignment::kTenPerFace, Assignment::kOnePerFace, Assignment::kOneForAll};
        for (int k = 0; k < 3; ++k) {
            const std::string path = folder + "/grid" + std::to_string(k) + ".qmt";
            if (!WriteGrid(grid, kinds[k], path)) {
                std::printf("%d faces: the %s file could not be written\n", faces,
                            k == 0 ? "ten-material" : "one-material");
                allOk = false;
            }
        }
        for (int round = 0; round < rounds && allOk; ++round) {
            for (int k = 0; k < 3; ++k) {
                bool ok = true;
                const Time time = Import(folder + "/grid" + std::to_string(k) + ".qmt", ok);
                if (!ok) {
                    std::printf("%d faces: the %s file did not import\n", faces,
                                k == 0 ? "ten-material" : "one-material");
                    allOk = false;
                }
                cpu[k].push_back(time.mCpu);
            }
        }
        Time times[3];
        for (int k = 0; k < 3; ++k) {
            std::remove((folder + "/grid" + std::to_string(k) + ".qmt").c_str());
            if (!cpu[k].empty()) {
                std::sort(cpu[k].begin(), cpu[k].end());
                times[k].mCpu = cpu[k][cpu[k].size() / 2];
            }
        }
        if (!allOk)
            break;
        std::printf("%9d %9.3f s %8.2f µs %9.3f s %8.2f µs %9.3f s %8.2f µs %8.2fx %8.2fx\n", faces, times[0].mCpu,
                    times[0].mCpu / faces * 1e6, times[1].mCpu, times[1].mCpu / faces * 1e6, times[2].mCpu,
                    times[2].mCpu / faces * 1e6, times[1].mCpu > 0 ? times[0].mCpu / times[1].mCpu : 0.0,
                    times[2].mCpu > 0 ? times[0].mCpu / times[2].mCpu : 0.0);
        std::fflush(stdout);
    }
    rmdir(folder.c_str());
    return allOk ? 0 : 1;
}
