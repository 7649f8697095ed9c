// Puts small meshes (8 vertices, 12 faces, a material group) into a new
// 3DS database and gets each back by name, then writes the database, loads
// it again and gets each mesh by index: the time per mesh at 10,000 meshes
// beside the time per mesh at 1,000. Lookups by name go through the
// database's indexed lists, so the two figures should stay close (a walk of
// every object per lookup would make the larger run ten times slower per
// mesh).

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"

namespace {
struct Figures
{
    double put = 0.0;   // put and get by name
    double write = 0.0; // write the database
    double load = 0.0;  // load and get by index
};

std::string MeshName(int i)
{
    char name[16];
    std::snprintf(name, sizeof(name), "m%d", i);
    return name;
}

bool Check(const char* what)
{
    if (ftkerr3ds == 0)
        return true;
    std::fprintf(stderr, "%s failed: %s %s\n", what, ReturnErrorList3ds()[0].text, ErrDetail3ds());
    return false;
}

bool Run(int count, const std::string& path, Figures& figures)
{
    mesh3ds* mesh = nullptr;
    InitMeshObj3ds(&mesh, 8, 12, InitSmoothArray3ds);
    for (int v = 0; v < 8; ++v)
        mesh->vertices[v] = point3ds{float(v & 1), float((v >> 1) & 1), float(v >> 2)};
    for (int f = 0; f < 12; ++f)
        mesh->faces[f] = face3ds{uint16_t(f % 8), uint16_t((f + 1) % 8), uint16_t((f + 2) % 8), 0};
    mesh->matGroupCount = 1;
    InitMeshObjField3ds(mesh, InitMatArray3ds);
    std::strcpy(mesh->matGroups[0].name, "grey");
    InitMatArrayIndex3ds(mesh, 0, 12);
    mesh->matGroups[0].faceCount = 12;

    ClearErrList3ds();
    database3ds* db = nullptr;
    InitDatabase3ds(&db);
    CreateNewDatabase3ds(db, MeshFile3ds);
    double start = bench::CpuSeconds();
    for (int i = 0; i < count; ++i) {
        std::strcpy(mesh->name, MeshName(i).c_str());
        PutMesh3ds(db, mesh);
    }
    mesh3ds* got = nullptr;
    for (int i = 0; i < count; ++i)
        GetMeshByName3ds(db, MeshName(i).c_str(), &got);
    figures.put = bench::CpuSeconds() - start;
    bool good = Check("put and get") && got != nullptr && GetMeshCount3ds(db) == uint32_t(count);

    start = bench::CpuSeconds();
    file3ds* file = OpenFile3ds(path.c_str(), "wb");
    WriteDatabase3ds(file, db);
    good = good && Check("write");
    CloseFile3ds(file);
    figures.write = bench::CpuSeconds() - start;
    ReleaseDatabase3ds(&db);

    start = bench::CpuSeconds();
    file = OpenFile3ds(path.c_str(), "rb");
    InitDatabase3ds(&db);
    CreateDatabase3ds(file, db);
    const uint32_t loaded = GetMeshCount3ds(db);
    for (uint32_t i = 0; i < loaded; ++i)
        GetMeshByIndex3ds(db, i, &got);
    figures.load = bench::CpuSeconds() - start;
    good = good && Check("load and get") && loaded == uint32_t(count);
    ReleaseDatabase3ds(&db);
    CloseAllFiles3ds();
    RelMeshObj3ds(&got);
    RelMeshObj3ds(&mesh);
    return good;
}
} // namespace

int main()
{
    char folder[] = "/tmp/db3dsbenchXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string path = std::string(folder) + "/meshes.3ds";
    Figures small, large;
    bool good = true;
    // The median of three runs of each size.
    auto median = [&](int count, Figures& out) {
        Figures runs[3];
        for (Figures& run : runs)
            good = Run(count, path, run) && good;
        auto mid = [](double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); };
        out.put = mid(runs[0].put, runs[1].put, runs[2].put);
        out.write = mid(runs[0].write, runs[1].write, runs[2].write);
        out.load = mid(runs[0].load, runs[1].load, runs[2].load);
    };
    median(1000, small);
    median(10000, large);
    std::printf("per mesh (8 vertices, 12 faces), 10,000 meshes beside 1,000:\n");
    bench::Report("put + get by name, 10,000 meshes", large.put, "1,000 meshes", small.put * 10.0, 10000.0, 1e6,
                  "us");
    bench::Report("write, 10,000 meshes", large.write, "1,000 meshes", small.write * 10.0, 10000.0, 1e6, "us");
    bench::Report("load + get by index, 10,000 meshes", large.load, "1,000 meshes", small.load * 10.0, 10000.0, 1e6,
                  "us");
    std::remove(path.c_str());
    rmdir(folder);
    return good ? 0 : 1;
}
