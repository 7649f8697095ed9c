// Builds the edges, the point normals and the merge list of a mesh of one
// million corners (a grid of quads), each beside a plain baseline over the
// same corner array: sorting the same edge keys, summing face normals in a
// bare loop, sorting the same positions. Merging and splitting points are
// timed alone, to show that they stay linear.

#include "BenchClock.h"
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"

namespace {

// A shared grid has 501 * 501 = 251,001 points, a split one 4 * 500 * 500 = 1,000,000.
const int kQuadsPerSide = 500; // 250,000 quads, 1,000,000 corners

// The grid; with splitCorners every corner gets a point of its own.
VQmtMesh* BuildGrid(VQmtSdkManager* manager, bool splitCorners, std::vector<int>& corners)
{
    VQmtMesh* mesh = VQmtMesh::Create(manager, splitCorners ? "split grid" : "grid");
    const int side = kQuadsPerSide + 1;
    // The caller passes the same vector for both grids, so the second build replaces the corner
    // array that the baselines of the first one read.
    corners.clear();
    mesh->InitControlPoints(splitCorners ? 4 * kQuadsPerSide * kQuadsPerSide : side * side);
    int next = 0;
    for (int y = 0; y < kQuadsPerSide; ++y) {
        for (int x = 0; x < kQuadsPerSide; ++x) {
            mesh->BeginPolygon();
            // The four corners go round the quad, and corners receives them in this order. The
            // baselines rely on that: entries 4q to 4q + 3 are quad q.
            const int grid[4] = {y * side + x, y * side + x + 1, (y + 1) * side + x + 1, (y + 1) * side + x};
            for (int c = 0; c < 4; ++c) {
                const int point = splitCorners ? next++ : grid[c];
                // The position comes from the grid index even when the point is a split one, so
                // split corners of one grid vertex coincide exactly and can be merged. The last
                // index, 251,000, times 7919 is 1,987,669,000, which still fits an int; above 519
                // quads per side the product would overflow.
                VQmtVector4 position(grid[c] % side, grid[c] / side, 0.001 * ((grid[c] * 7919) % 13));
                mesh->SetControlPointAt(position, point);
                mesh->AddPolygon(point);
                corners.push_back(point);
            }
            mesh->EndPolygon();
        }
    }
    return mesh;
}

// A baseline of 0.0 stands for none, and the ratio is then printed as 0.00 instead of dividing by
// zero.
void Report(const char* what, double library, double baseline)
{
    std::printf("%-28s %10.1f ms   baseline %10.1f ms   ratio %5.2f\n", what, library, baseline,
                baseline > 0 ? library / baseline : 0.0);
}

} // namespace

// The order of the steps matters: edges and normals of the shared grid are measured before the
// second BuildGrid refills corners, and that grid is split last because splitting changes its
// points.
int main()
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    std::vector<int> corners;
    VQmtMesh* mesh = BuildGrid(manager, false, corners);
    std::printf("mesh: %d polygons, %d corners, %d points\n", mesh->GetPolygonCount(), mesh->GetPolygonVertexCount(),
                mesh->GetControlPointsCount());
    // The normal baseline reads through this raw pointer, so nothing before it may change the
    // number of control points.
    const VQmtVector4* points = mesh->GetControlPoints();

    // Edges.
    auto start = std::chrono::steady_clock::now();
    mesh->BuildMeshEdgeArray();
    const double edges = bench::MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    std::vector<uint64_t> keys(corners.size());
    for (size_t v = 0; v < corners.size(); ++v) {
        // First corner of the quad that holds v. For v = 7 it is 4, so the edge from the last
        // corner closes back to corner 4.
        const size_t first = v - v % 4;
        const uint32_t a = static_cast<uint32_t>(corners[v]);
        const uint32_t b = static_cast<uint32_t>(corners[v % 4 == 3 ? first : v + 1]);
        // The smaller point goes in the high half, so an edge walked from 5 to 2 and from 2 to 5
        // gives one key. Of the 1,000,000 keys, the 2,000 border edges occur once and the others
        // twice, which leaves 501,000.
        keys[v] = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
    }
    std::sort(keys.begin(), keys.end());
    const size_t unique = static_cast<size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
    const double edgeBaseline = bench::MillisecondsSince(start);
    std::printf("edges: %d (baseline %zu)\n", mesh->GetMeshEdgeCount(), unique);
    Report("BuildMeshEdgeArray", edges, edgeBaseline);

    // Point normals.
    start = std::chrono::steady_clock::now();
    mesh->ComputeVertexNormals(false);
    const double normals = bench::MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    std::vector<VQmtVector4> sums(static_cast<size_t>(mesh->GetControlPointsCount()));
    for (size_t v = 0; v < corners.size(); ++v) {
        const size_t first = v - v % 4;
        const VQmtVector4& current = points[corners[v]];
        const VQmtVector4& next = points[corners[v % 4 == 3 ? first : v + 1]];
        const VQmtVector4& previous = points[corners[v % 4 == 0 ? first + 3 : v - 1]];
        // The cross product is added without normalizing, so larger faces weigh more; only the sum
        // is normalized below.
        sums[static_cast<size_t>(corners[v])] += (next - current).CrossProduct(previous - current);
    }
    for (VQmtVector4& sum : sums) {
        sum.Normalize();
    }
    const double normalBaseline = bench::MillisecondsSince(start);
    Report("ComputeVertexNormals", normals, normalBaseline);

    // Merge list of the grid with a point per corner.
    VQmtMesh* split = BuildGrid(manager, true, corners);
    start = std::chrono::steady_clock::now();
    VArrayTemplate<int> list;
    split->BuildMergeList(list, VQmtMesh::eSplitPositionNormalUV, true);
    const double merge = bench::MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    std::vector<int> order(static_cast<size_t>(split->GetControlPointsCount()));
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    const VQmtVector4* splitPoints = split->GetControlPoints();
    std::sort(order.begin(), order.end(), [splitPoints](int a, int b) {
        for (int k = 0; k < 3; ++k) {
            // Coordinates are compared exactly, with no tolerance, and the index breaks ties, so
            // coinciding points end up side by side in index order.
            if (splitPoints[a][k] != splitPoints[b][k]) {
                return splitPoints[a][k] < splitPoints[b][k];
            }
        }
        return a < b;
    });
    const double mergeBaseline = bench::MillisecondsSince(start);
    Report("BuildMergeList", merge, mergeBaseline);

    start = std::chrono::steady_clock::now();
    // Merging has to follow the sort baseline, which reads the unmerged points.
    split->MergePointsForPolygonVerteNormals(list);
    std::printf("merged: %d points\n", split->GetControlPointsCount());
    Report("MergePoints (no baseline)", bench::MillisecondsSince(start), 0.0);

    // Splitting the shared grid back into a point per corner.
    start = std::chrono::steady_clock::now();
    VQmtMesh::VSplitList splitList;
    mesh->BuildSplitList(splitList, VQmtMesh::eSplitPositionNormalUV);
    mesh->SplitPointsForHardEdge(splitList, VQmtLayerElement::eDiffuseTextures);
    const double splitTime = bench::MillisecondsSince(start);
    // The list holds pointers that are deleted here, after the split has used them and outside the
    // measured time.
    for (int i = 0; i < splitList.GetCount(); ++i) {
        delete splitList[i];
    }
    std::printf("split: %d points, %d edges\n", mesh->GetControlPointsCount(), mesh->GetMeshEdgeCount());
    Report("Split points (no baseline)", splitTime, 0.0);

    manager->Destroy();
    return 0;
}
