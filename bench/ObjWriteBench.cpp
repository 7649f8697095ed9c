// Writes a mesh of a grid of 1001 x 1001 points and 1000 x 1000 quads with
// texture coordinates and normals by control point with the OBJ writer,
// beside a plain fprintf of the same numbers ("v", "vt", "vn" and "f" lines)
// into a file of the same folder.

#include "BenchClock.h"

#include <cstdio>
#include <string>
#include <unistd.h>

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/obj/VQmtWriterObj.h"

namespace {
const int kGrid = 1000;
const int kSide = kGrid + 1;

// Points are numbered row by row, kSide to a row. For i = 1002, x = 1 and y = 1, which gives
// (0.01, 0.01, 0.02).
VQmtVector4 Point(int i)
{
    const int x = i % kSide;
    const int y = i / kSide;
    return VQmtVector4(x * 0.01, y * 0.01, 0.001 * ((x * 7 + y * 13) % 100), 1.0);
}

VQmtVector2 UV(int i)
{
    // Dividing by kGrid, not kSide, makes the last column and row land on 1.0: i = 1000 gives (1,
    // 0).
    return VQmtVector2((i % kSide) / double(kGrid), (i / kSide) / double(kGrid));
}

// Fills four point indices, from 0, in order around the quad's edge. Quads run kGrid to a row but
// points kSide, so the two numberings drift apart by one each row: quad 1000 has x = 0, y = 1 and
// corners 1001, 1002, 2003, 2002.
void Corners(int quad, int* corners)
{
    const int x = quad % kGrid;
    const int y = quad / kGrid;
    corners[0] = y * kSide + x;
    corners[1] = corners[0] + 1;
    corners[2] = corners[1] + kSide;
    corners[3] = corners[0] + kSide;
}

void BuildMesh(VQmtScene* scene)
{
    VQmtNode* node = VQmtNode::Create(scene, "grid");
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    const int count = kSide * kSide;
    mesh->InitControlPoints(count);
    for (int i = 0; i < count; ++i)
        mesh->GetControlPoints()[i] = Point(i);
    mesh->InitNormals(0);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    mesh->GetNormals(&normals);
    normals->SetCount(count);
    VQmtVector4* items = normals->GetLocked();
    for (int i = 0; i < count; ++i)
        items[i] = VQmtVector4(0.0, 0.0, 1.0, 0.0);
    normals->Release(&items);
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    // One UV per control point and no index array: entry i belongs to control point i, so the
    // order must stay that of Point(i). This takes 1,002,001 entries rather than one for each of
    // the 4,000,000 polygon corners.
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    uvs->GetDirectArray().SetCount(count);
    VQmtVector2* uvItems = uvs->GetDirectArray().GetLocked();
    for (int i = 0; i < count; ++i)
        uvItems[i] = UV(i);
    uvs->GetDirectArray().Release(&uvItems);
    mesh->GetLayer(0)->SetUVs(uvs);
    for (int q = 0; q < kGrid * kGrid; ++q) {
        int corners[4];
        Corners(q, corners);
        mesh->BeginPolygon();
        for (int corner : corners)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
}

// Calls the same Point, UV and Corners as BuildMesh, so both files hold the same grid. Its time
// includes computing those values, whereas the writer takes them from a mesh built beforehand.
void PlainPrintf(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return;
    const int count = kSide * kSide;
    std::fprintf(file, "g grid\n");
    for (int i = 0; i < count; ++i) {
        const VQmtVector4 p = Point(i);
        std::fprintf(file, "v %lf %lf %lf\n", p[0], p[1], p[2]);
    }
    for (int i = 0; i < count; ++i) {
        const VQmtVector2 uv = UV(i);
        std::fprintf(file, "vt %lf %lf\n", uv[0], uv[1]);
    }
    for (int i = 0; i < count; ++i)
        std::fprintf(file, "vn %lf %lf %lf\n", 0.0, 0.0, 1.0);
    for (int q = 0; q < kGrid * kGrid; ++q) {
        int c[4];
        Corners(q, c);
        // OBJ counts from 1, hence the + 1. Position, UV and normal share one index because all
        // three are stored per point: quad 0 gives 1, 2, 1003, 1002.
        std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", c[0] + 1, c[0] + 1, c[0] + 1, c[1] + 1, c[1] + 1,
                     c[1] + 1, c[2] + 1, c[2] + 1, c[2] + 1, c[3] + 1, c[3] + 1, c[3] + 1);
    }
    std::fclose(file);
}
} // namespace

int main()
{
    // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/objwritebenchXXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    const std::string ours = folder + "/ours.obj";
    const std::string plain = folder + "/plain.obj";
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "Bench");
    BuildMesh(scene);
    bool ok = true;
    // The scene is built once, outside the timing; each run pays for its own writer, options,
    // opening and closing, and writes over the same file.
    const double write = bench::MedianOf5([&] {
        VQmtWriterObj writer(*manager);
        if (!writer.FileCreate(ours.c_str())) {
            ok = false;
            return;
        }
        VQmtStreamOptions* options = writer.GetWriteOptions();
        // Keeps the quads whole, to match the four-corner "f" lines of the baseline.
        bool off = false;
        options->GetOption("TRIANGULATE").Set(&off, eQmtBool);
        // Write stands left of && so that it still runs after an earlier failure, while ok, once
        // false, stays false.
        ok = writer.Write(scene, options) && ok;
        writer.FileClose();
        options->Destroy();
    });
    const double baseline = bench::MedianOf5([&] { PlainPrintf(plain); });
    std::printf("OBJ file of 1M points and 1M quads with UVs and normals (median of 5, CPU seconds)\n");
    bench::Report("OBJ writer", write, "fprintf of the same numbers", baseline, 1.0, 1.0, "s");
    if (!ok)
        std::printf("the write FAILED\n");
    scene->Destroy();
    manager->Destroy();
    // rmdir removes only an empty folder, so both files go first.
    std::remove(ours.c_str());
    std::remove(plain.c_str());
    rmdir(folder.c_str());
    return ok ? 0 : 1;
}
