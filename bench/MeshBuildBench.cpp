// Builds a mesh of about one million control points and four million
// corners (a grid of quads, material and UV index per polygon and corner,
// per-corner normals and a second, direct UV set) through the mesh's
// building calls, beside a plain std::vector fill of the
// same arrays in the same run. Building should stay within a small factor
// of the plain fill in time and memory, with no step that grows with the
// square of the size. Then the mesh is written, and its two million edges
// are set from their point pairs through the corner table, as an exporter
// sets the edges a host lists, beside the mesh deriving its edge array.

#include "BenchClock.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

namespace {

const int kQuadsPerSide = 1000; // 1,002,001 points, 1,000,000 quads, 4,000,000 corners

long PeakMegabytes()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct Plain
{
    std::vector<VQmtVector4> mPoints;
    std::vector<int> mPolygonStarts;
    std::vector<int> mCorners;
    std::vector<int> mMaterials;
    std::vector<int> mUVIndices;
    std::vector<VQmtVector4> mNormals;
    std::vector<VQmtVector2> mSecondUVs;
};

// The baseline: the same arrays appended one item at a time.
double PlainFill(Plain& plain)
{
    const auto start = std::chrono::steady_clock::now();
    const int side = kQuadsPerSide + 1;
    plain.mPoints.resize(static_cast<size_t>(side) * side);
    for (int i = 0; i < side * side; ++i)
        plain.mPoints[static_cast<size_t>(i)] = VQmtVector4(i % side, i / side, 0.0);
    for (int y = 0; y < kQuadsPerSide; ++y) {
        for (int x = 0; x < kQuadsPerSide; ++x) {
            plain.mPolygonStarts.push_back(static_cast<int>(plain.mCorners.size()));
            plain.mMaterials.push_back((x + y) % 2);
            const int corners[4] = {y * side + x, y * side + x + 1, (y + 1) * side + x + 1, (y + 1) * side + x};
            for (int corner : corners) {
                plain.mCorners.push_back(corner);
                plain.mUVIndices.push_back(corner);
            }
        }
    }
    plain.mNormals.assign(plain.mCorners.size(), VQmtVector4(0.0, 0.0, 1.0, 0.0));
    for (size_t i = 0; i < plain.mCorners.size(); ++i)
        plain.mSecondUVs.push_back(VQmtVector2(static_cast<double>(i % 7), static_cast<double>(i % 11)));
    return bench::MillisecondsSince(start);
}

double LibraryBuild(VQmtMesh* mesh)
{
    const auto start = std::chrono::steady_clock::now();
    const int side = kQuadsPerSide + 1;
    mesh->InitControlPoints(side * side);
    for (int i = 0; i < side * side; ++i) {
        VQmtVector4 position(i % side, i / side, 0.0);
        mesh->SetControlPointAt(position, i);
    }
    mesh->InitMaterialIndices(VQmtLayerElement::eByPolygon);
    mesh->InitTextureUV(side * side);
    mesh->InitTextureUVIndices(VQmtLayerElement::eByPolygonVertex);
    for (int y = 0; y < kQuadsPerSide; ++y) {
        for (int x = 0; x < kQuadsPerSide; ++x) {
            mesh->BeginPolygon((x + y) % 2);
            const int corners[4] = {y * side + x, y * side + x + 1, (y + 1) * side + x + 1, (y + 1) * side + x};
            for (int corner : corners)
                mesh->AddPolygon(corner, corner);
            mesh->EndPolygon();
        }
    }
    // Per-corner normals and a second, direct UV set in layer 1, appended
    // item by item.
    mesh->InitNormals(mesh->GetPolygonVertexCount());
    VQmtLayerElementArrayTemplate<VQmtVector4>& normals = *mesh->GetNormals();
    const VQmtVector4 up(0.0, 0.0, 1.0, 0.0);
    for (int i = 0; i < normals.GetCount(); ++i)
        normals.SetAt(i, up);
    mesh->CreateLayer();
    VQmtLayerElementUV* second = VQmtLayerElementUV::Create(mesh, "second");
    mesh->GetLayer(1)->SetUVs(second);
    second->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
    second->SetReferenceMode(VQmtLayerElement::eDirect);
    for (int i = 0; i < mesh->GetPolygonVertexCount(); ++i)
        second->GetDirectArray().Add(VQmtVector2(i % 7, i % 11));
    return bench::MillisecondsSince(start);
}

long FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<long>(size);
}

double RecordsWrite(VQmtSdkManager* manager, VQmtMesh* mesh, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    VQmt file;
    if (!file.ProjectCreate(path.c_str(), true, false, nullptr))
        return 0.0;
    VQmtWriterQmt6 writer(*manager, nullptr);
    writer.SetStreamInUse(&file);
    writer.WriteVQmtMesh(mesh);
    writer.SetStreamInUse(nullptr);
    file.ProjectClose();
    return bench::MillisecondsSince(start);
}

// The baseline: the same arrays, each written by one fwrite.
double RawWrite(const Plain& plain, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0.0;
    std::fwrite(plain.mPoints.data(), sizeof(VQmtVector4), plain.mPoints.size(), file);
    std::fwrite(plain.mCorners.data(), sizeof(int), plain.mCorners.size(), file);
    std::fwrite(plain.mMaterials.data(), sizeof(int), plain.mMaterials.size(), file);
    std::fwrite(plain.mUVIndices.data(), sizeof(int), plain.mUVIndices.size(), file);
    std::fwrite(plain.mNormals.data(), sizeof(VQmtVector4), plain.mNormals.size(), file);
    std::fwrite(plain.mSecondUVs.data(), sizeof(VQmtVector2), plain.mSecondUVs.size(), file);
    std::fclose(file);
    return bench::MillisecondsSince(start);
}

struct EdgeTimes
{
    double derived;
    double fromPairs;
    int edges;
    bool same;
};

// Derives the edge array, then sets the same edges again from their point
// pairs (gathered untimed) through the corner table.
EdgeTimes EdgesFromPointPairs(VQmtMesh* mesh)
{
    EdgeTimes times = {};
    auto start = std::chrono::steady_clock::now();
    mesh->BuildMeshEdgeArray();
    times.derived = bench::MillisecondsSince(start);
    times.edges = mesh->GetMeshEdgeCount();
    const std::vector<int> entries(mesh->GetMeshEdges(), mesh->GetMeshEdges() + times.edges);
    std::vector<std::pair<int, int>> pairs(entries.size());
    mesh->BeginGetMeshEdgeVertices();
    for (int i = 0; i < times.edges; ++i)
        mesh->GetMeshEdgeVertices(i, pairs[static_cast<size_t>(i)].first, pairs[static_cast<size_t>(i)].second);
    mesh->EndGetMeshEdgeVertices();

    start = std::chrono::steady_clock::now();
    mesh->SetMeshEdgeCount(0);
    mesh->SetMeshEdgeCount(times.edges);
    mesh->BeginAddMeshEdgeIndex();
    for (int i = 0; i < times.edges; ++i)
        mesh->SetMeshEdgeIndex(i, pairs[static_cast<size_t>(i)].first, pairs[static_cast<size_t>(i)].second, false);
    mesh->EndAddMeshEdgeIndex();
    times.fromPairs = bench::MillisecondsSince(start);
    times.same =
        times.edges == mesh->GetMeshEdgeCount() && std::equal(entries.begin(), entries.end(), mesh->GetMeshEdges());
    return times;
}

} // namespace

int main()
{
    Plain plain;
    const double baseline = PlainFill(plain);
    const long baselinePeak = PeakMegabytes();

    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "bench");
    VQmtMesh* mesh = VQmtMesh::Create(scene, "grid");
    const double library = LibraryBuild(mesh);
    const long libraryPeak = PeakMegabytes();

    std::printf("mesh: %d points, %d polygons, %d corners\n", mesh->GetControlPointsCount(), mesh->GetPolygonCount(),
                mesh->GetPolygonVertexCount());
    std::printf("library build %9.1f ms (peak %ld MB)   std::vector fill %8.1f ms (peak %ld MB)   ratio %5.2f\n",
                library, libraryPeak - baselinePeak, baseline, baselinePeak, baseline > 0 ? library / baseline : 0.0);

    // Materials are written for a mesh that belongs to a node.
    VQmtNode* node = VQmtNode::Create(scene, "node");
    scene->GetRootNode()->AddChild(node);
    node->SetNodeAttribute(mesh);
    char folderTemplate[] = "/tmp/qmtmeshbenchXXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        return 1;
    const std::string folder = folderTemplate;
    const std::string records = folder + "/mesh.qmt";
    const std::string raw = folder + "/raw.bin";
    const double written = RecordsWrite(manager, mesh, records);
    const double rawWritten = RawWrite(plain, raw);
    std::printf("mesh records %9.1f ms (%ld bytes)   raw fwrite %8.1f ms (%ld bytes)   ratio %5.2f\n", written,
                FileSize(records), rawWritten, FileSize(raw), rawWritten > 0 ? written / rawWritten : 0.0);
    const EdgeTimes edges = EdgesFromPointPairs(mesh);
    std::printf("edges from pairs %9.1f ms (%d edges, %s)   edge array derived %8.1f ms   ratio %5.2f\n",
                edges.fromPairs, edges.edges, edges.same ? "same entries" : "ENTRIES DIFFER", edges.derived,
                edges.derived > 0 ? edges.fromPairs / edges.derived : 0.0);
    std::remove(records.c_str());
    std::remove(raw.c_str());
    rmdir(folder.c_str());
    scene->Destroy();
    manager->Destroy();
    return 0;
}
