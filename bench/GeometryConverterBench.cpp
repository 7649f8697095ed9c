// Triangulates meshes of one million corners (a grid of quads with corner
// UVs, materials and edges; a grid of concave L-shaped hexagons), turns
// legacy NURBS surfaces of 50 x 50 and 100 x 100 points into meshes and
// projects meshes onto meshes. Each figure stands beside a plain baseline
// run in the same process: cutting the same corner array by a fixed fan
// into a bare vector, evaluating the same surface with the evaluator alone,
// and testing every source triangle for the first 500 destination points.
// Doubling a size should about double a figure.

#include "BenchClock.h"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/math/GeometryRoutines.h"
#include "base/surface/VQMTNURBSurfaceEvaluator.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "base/surface/VQmtWeightedMapping.h"

namespace {

// Both times are in milliseconds. A baseline that is not above zero prints a ratio of 0.00 instead
// of dividing by it.
void Report(const char* what, double library, double baseline)
{
    std::printf("%-34s %10.1f ms   baseline %10.1f ms   ratio %5.2f\n", what, library, baseline,
                baseline > 0 ? library / baseline : 0.0);
}

// cells x cells polygons of the given shape (in unit coordinates) on a grid,
// each with points of its own, a UV per corner and a material per polygon.
VQmtMesh* BuildGrid(VQmtSdkManager* manager, int cells, const std::vector<std::pair<double, double>>& shape,
                    std::vector<int>& sizes)
{
    VQmtMesh* mesh = VQmtMesh::Create(manager, "grid");
    const int n = static_cast<int>(shape.size());
    // No polygon shares a point with another, so there are as many points as corners: 500 cells
    // and a quad give 500 * 500 * 4 = 1,000,000.
    mesh->InitControlPoints(cells * cells * n);
    mesh->InitMaterialIndices(VQmtLayerElement::eByPolygon);
    mesh->InitTextureUVIndices(VQmtLayerElement::eByPolygonVertex);
    // The UV array holds just one entry per corner of the shape. All polygons index the same n
    // entries, so the UVs stay few while the UV indices grow with the grid.
    for (const auto& corner : shape) {
        mesh->AddTextureUV(VQmtVector2(corner.first, corner.second));
    }
    // This pointer is held through both loops, so nothing inside them may resize the control
    // points.
    VQmtVector4* points = mesh->GetControlPoints();
    int next = 0;
    sizes.clear();
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            // The material index runs 0, 1, 2 along a row and shifts by one per row, so polygons
            // side by side differ: cell (1, 1) gets 2, cell (2, 1) gets 0.
            mesh->BeginPolygon((x + y) % 3, -1, -1, true);
            for (int c = 0; c < n; ++c) {
                // Cells are 3 apart and the shapes passed in are at most 2 wide, so neighbours
                // never touch. Corner (1, 1) of cell x = 2 lands at x = 7.
                points[next] = VQmtVector4(x * 3 + shape[static_cast<size_t>(c)].first,
                                           y * 3 + shape[static_cast<size_t>(c)].second, 0);
                mesh->AddPolygon(next++, c);
            }
            mesh->EndPolygon();
            // FanBaseline walks the flat corner array by these counts, so they must follow the
            // order in which the polygons were added.
            sizes.push_back(n);
        }
    }
    // Built here, ahead of the timed conversion, so the cost of finding the source's edges is in
    // neither figure.
    mesh->BuildMeshEdgeArray();
    return mesh;
}

// The plain cut: a fan table per polygon written into a bare vector.
double FanBaseline(const VQmtMesh& mesh, const std::vector<int>& sizes)
{
    const auto start = std::chrono::steady_clock::now();
    const int* corners = mesh.GetPolygonVertices();
    std::vector<int> triangles;
    // An n-gon yields 3 * (n - 2) corners, fewer than the 3 * n reserved for it, so push_back
    // never reallocates inside the timed loop.
    triangles.reserve(static_cast<size_t>(mesh.GetPolygonVertexCount()) * 3);
    std::vector<int> table;
    int offset = 0;
    for (int n : sizes) {
        // A quad needs 6 entries and a hexagon 12. Every size must be at least 3. The table is
        // filled from n alone, without looking at the points.
        table.resize(static_cast<size_t>(3 * (n - 2)));
        VTriangulation(table.data(), n);
        // Table entries are positions within one polygon; offset, the sum of the sizes before it,
        // turns them into positions in the whole corner array.
        for (int k : table) {
            triangles.push_back(corners[offset + k]);
        }
        offset += n;
    }
    // Read before the printf, so that console output is not timed.
    const double elapsed = bench::MillisecondsSince(start);
    std::printf("  (baseline wrote %zu corners)\n", triangles.size());
    return elapsed;
}

void TriangulateGrid(VQmtSdkManager* manager, const char* what, int cells,
                     const std::vector<std::pair<double, double>>& shape)
{
    std::vector<int> sizes;
    VQmtMesh* mesh = BuildGrid(manager, cells, shape, sizes);
    VQmtGeometryConverter converter(manager);
    auto start = std::chrono::steady_clock::now();
    VQmtMesh* result = converter.TriangulateMesh(mesh);
    const double library = bench::MillisecondsSince(start);
    std::printf("%s: %d corners -> %d triangles, %d edges\n", what, mesh->GetPolygonVertexCount(),
                result->GetPolygonCount(), result->GetMeshEdgeCount());
    // FanBaseline runs while the arguments are evaluated, so its corner count is printed before
    // this line. It reads the source mesh, which therefore has to outlive the call.
    Report(what, library, FanBaseline(*mesh, sizes));
    result->Destroy();
    mesh->Destroy();
}

// A wavy open surface of order 4 in both directions, uniform clamped knots.
VQmtNurb* BuildSurface(VQmtSdkManager* manager, int count)
{
    VQmtNurb* nurb = VQmtNurb::Create(manager, "surface");
    nurb->SetOrder(4, 4);
    nurb->SetStep(4, 4);
    nurb->InitControlPoints(count, VQmtNurb::eOpen, count, VQmtNurb::eOpen);
    // A NURBS direction has count + order knots, here count + 4. Both directions get the same
    // values.
    for (double* knots : {nurb->GetUKnotVector(), nurb->GetVKnotVector()}) {
        for (int i = 0; i < count + 4; ++i) {
            // The first four knots are 0 and the last four count - 3, rising by 1 in between. With
            // count 50, knot 4 is 1, knot 49 is 46 and knots 50 to 53 are 47, which makes 47
            // spans.
            knots[i] = i < 4 ? 0 : i >= count ? count - 3 : i - 3;
        }
    }
    for (int v = 0; v < count; ++v) {
        for (int u = 0; u < count; ++u) {
            // u varies fastest: with count 50, the point u = 2, v = 1 is stored at 52. All weights
            // are 1, so the surface is not rational.
            nurb->GetControlPoints()[v * count + u] = VQmtVector4(u, v, std::sin(0.3 * u) * std::cos(0.2 * v), 1);
        }
    }
    return nurb;
}

// Evaluates points and normals without building a mesh, so the ratio shows what TriangulateNurb
// costs beyond evaluation. Creating and destroying the evaluator is timed too. The orders and
// steps are written out here and must match those in BuildSurface, or the two sides measure
// different surfaces.
double EvaluatorBaseline(VQmtNurb* nurb)
{
    const auto start = std::chrono::steady_clock::now();
    VQMTSurfaceEvaluator* evaluator = VQMTNURBSurfaceEvaluatorCreate(4, 4);
    evaluator->SetEvaluationModeU(0);
    evaluator->SetEvaluationModeV(0);
    evaluator->SetEvaluationStepU(4);
    evaluator->SetEvaluationStepV(4);
    // The cast relies on VQmtVector4 being four packed doubles, so that the control points read as
    // one flat array.
    evaluator->SetSourceArray(reinterpret_cast<double*>(nurb->GetControlPoints()),
                              static_cast<unsigned>(nurb->GetUCount()), static_cast<unsigned>(nurb->GetVCount()));
    evaluator->SetAuxSourceArray(1, nurb->GetUKnotVector());
    evaluator->SetAuxSourceArray(2, nurb->GetVKnotVector());
    // The counts are asked for once the source and steps are set, and they size both output
    // buffers at four doubles per point.
    const size_t count =
        static_cast<size_t>(evaluator->GetCurvePointCountX()) * static_cast<size_t>(evaluator->GetCurvePointCountY());
    std::vector<double> points(count * 4);
    std::vector<double> normals(count * 4);
    evaluator->SetDestinationArray(points.data());
    evaluator->SetDestinationNormalArray(normals.data());
    evaluator->EvaluateSurface(nullptr);
    evaluator->Destroy();
    return bench::MillisecondsSince(start);
}

void TriangulateSurface(VQmtSdkManager* manager, int count)
{
    VQmtNurb* nurb = BuildSurface(manager, count);
    VQmtGeometryConverter converter(manager);
    auto start = std::chrono::steady_clock::now();
    VQmtMesh* mesh = converter.TriangulateNurb(nurb);
    const double library = bench::MillisecondsSince(start);
    char what[64];
    std::snprintf(what, sizeof(what), "TriangulateNurb %dx%d", count, count);
    std::printf("%s: %d points, %d triangles\n", what, mesh->GetControlPointsCount(), mesh->GetPolygonCount());
    Report(what, library, EvaluatorBaseline(nurb));
    mesh->Destroy();
    nurb->Destroy();
}

// A wavy sheet of side x side points in two triangles per cell, its normals
// along +z.
VQmtMesh* BuildSheet(VQmtSdkManager* manager, int side, double lift)
{
    VQmtMesh* mesh = VQmtMesh::Create(manager, "sheet");
    mesh->InitControlPoints(side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // x and y do not depend on lift, so each point of a lifted sheet lies straight above
            // the point with the same index in an unlifted one.
            mesh->GetControlPoints()[y * side + x] =
                VQmtVector4(x + 0.3, y + 0.6, lift + 0.5 * std::sin(0.1 * x) * std::cos(0.13 * y));
        }
    }
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            const int a = y * side + x;
            // Both triangles share the diagonal from a to a + side + 1 and wind counter-clockwise
            // seen from +z. With side 180, cell 0 gives 0, 1, 181 and 0, 181, 180.
            const int corners[2][3] = {{a, a + 1, a + side + 1}, {a, a + side + 1, a + side}};
            for (const auto& triangle : corners) {
                mesh->BeginPolygon();
                for (int c : triangle) {
                    mesh->AddPolygon(c);
                }
                mesh->EndPolygon();
            }
        }
    }
    mesh->InitNormals(0);
    for (int i = 0; i < side * side; ++i) {
        // From the lifted sheet this direction, -z, leads down to the source; the baseline in
        // ProjectMeshes casts its rays the same way.
        mesh->GetNormals()->SetAt(i, VQmtVector4(0, 0, -1, 1));
    }
    return mesh;
}

// The library maps all destination points, the baseline only 500, so the ratio is not like for
// like. What matters is how each figure grows with side.
void ProjectMeshes(VQmtSdkManager* manager, int side)
{
    VQmtMesh* source = BuildSheet(manager, side, 0);
    VQmtMesh* destination = BuildSheet(manager, side, 2);
    VQmtWeightedMapping mapping(source->GetControlPointsCount(), destination->GetControlPointsCount());
    auto start = std::chrono::steady_clock::now();
    ComputeMeshToMeshControlPointsWeightedMapping(source, destination, &mapping);
    const double library = bench::MillisecondsSince(start);

    start = std::chrono::steady_clock::now();
    int hits = 0;
    const VQmtVector4* points = source->GetControlPoints();
    // Needs at least 500 destination points, so side must be 23 or more (23 * 23 = 529).
    for (int j = 0; j < 500; ++j) {
        VQmtVector4 origin = destination->GetControlPoints()[j];
        VQmtVector4 direction(0, 0, -1);
        for (int p = 0; p < source->GetPolygonCount(); ++p) {
            VQmtVector4 a = points[source->GetPolygonVertex(p, 0)];
            VQmtVector4 b = points[source->GetPolygonVertex(p, 1)];
            VQmtVector4 c = points[source->GetPolygonVertex(p, 2)];
            double t = 0;
            double u = 0;
            double v = 0;
            // The return values are summed and printed below, so the loop's work has a visible
            // result.
            hits += intersect_triangle(&origin[0], &direction[0], &a[0], &b[0], &c[0], &t, &u, &v);
        }
    }
    const double baseline = bench::MillisecondsSince(start);
    char what[64];
    std::snprintf(what, sizeof(what), "MeshToMesh %d pts onto %d tris", destination->GetControlPointsCount(),
                  source->GetPolygonCount());
    std::printf("%s (baseline: 500 points, %d hits)\n", what, hits);
    Report(what, library, baseline);
    destination->Destroy();
    source->Destroy();
}

} // namespace

int main()
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    TriangulateGrid(manager, "TriangulateMesh quads 250k", 250, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    TriangulateGrid(manager, "TriangulateMesh quads 1M", 500, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Corner (1, 1) is the inward one that makes the shape concave.
    const std::vector<std::pair<double, double>> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // The labels count corners: 289 * 289 * 6 = 501,126 here and 408 * 408 * 6 = 998,784 in the
    // next run.
    TriangulateGrid(manager, "TriangulateMesh L-hexagons 0.5M", 289, l);
    TriangulateGrid(manager, "TriangulateMesh L-hexagons 1M", 408, l);
    TriangulateSurface(manager, 50);
    // Twice the points per side means 97 * 97 = 9409 spans against 47 * 47 = 2209, so linear work
    // shows as about 4.3 times the time, not twice.
    TriangulateSurface(manager, 100);
    ProjectMeshes(manager, 180);
    // Side 180 gives 32,400 points and 64,082 triangles, side 255 gives 65,025 and 129,032: about
    // double of both.
    ProjectMeshes(manager, 255);
    manager->Destroy();
    return 0;
}
