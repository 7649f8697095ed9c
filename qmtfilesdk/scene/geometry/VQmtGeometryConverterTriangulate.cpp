// Triangulation of meshes and in-place triangulation of a node's geometry.

#include "scene/geometry/VQmtGeometryConverter.h"

#include "base/math/GeometryRoutines.h"
#include "scene/geometry/MeshElementGather.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace {

// Cuts polygons into triangles and rebuilds meshes from those cuts, or swaps a node's geometry for
// its triangulated form. TriangulatePolygon picks a cut for one polygon and appends corner numbers
// to a shared table; TriangulateMesh runs it over a whole mesh, then uses the table to rewrite
// polygons, edges and layer data on a copy. The table holds positions within the polygon, not
// control point ids, so the start of the polygon must be added to reach a mesh corner. Around that
// work, a direct material element of the source is switched to indexed references and switched
// back, with mConvertedMaterial remembering which one. TriangulateInPlace sits on top, choosing a
// triangulation by geometry type and handing the result to the node.
typedef VQmtLayerElement E;

// ---- One polygon ----------------------------------------------------------------------

int DistinctCount(const int* ids, int n)
{
    // Short polygons are compared pair by pair, which needs no allocation; longer ones are sorted
    // in a copy so the caller's ids stay in order. Either way ids 4, 7, 4, 9 count as 3.
    if (n <= 8) {
        int distinct = 0;
        for (int i = 0; i < n; ++i) {
            bool seen = false;
            for (int j = 0; j < i && !seen; ++j) {
                seen = ids[j] == ids[i];
            }
            distinct += seen ? 0 : 1;
        }
        return distinct;
    }
    std::vector<int> sorted(ids, ids + n);
    std::sort(sorted.begin(), sorted.end());
    return static_cast<int>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}

// The fan cut: (0, 1, 2), (2, 3, 0), then strips closing on the last corners.
void AppendFan(int n, std::vector<int>& table)
{
    // A triangle is its own cut and keeps its corner order.
    if (n == 3) {
        table.insert(table.end(), {0, 1, 2});
        return;
    }
    // The table may move when it grows, so the write position is kept as an offset and turned into
    // a pointer only after the resize. A pentagon adds 3 * (5 - 2) = 9 entries behind those
    // already there.
    const size_t at = table.size();
    table.resize(at + static_cast<size_t>(3 * (n - 2)));
    VTriangulation(table.data() + at, n);
}

struct Point2
{
    double x;
    double y;
};

// Twice the signed area of abc: positive when the turn at b is counter-clockwise, zero when the
// three points lie on a line. For (0,0), (1,0), (0,1) it gives 1.
double GeometryConverterTriangulateCross(const Point2& a, const Point2& b, const Point2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Exact comparison is meant for different corners at one position: such a duplicate of a triangle
// corner must not count as blocking it.
bool Same(const Point2& p, const Point2& q)
{
    return p.x == q.x && p.y == q.y;
}

// Inside the counter-clockwise triangle abc or on its sides, other than at
// its corners: such a point keeps abc from being cut off.
bool Blocks(const Point2& p, const Point2& a, const Point2& b, const Point2& c)
{
    return GeometryConverterTriangulateCross(a, b, p) >= 0 && GeometryConverterTriangulateCross(b, c, p) >= 0 &&
           GeometryConverterTriangulateCross(c, a, p) >= 0 && !Same(p, a) && !Same(p, b) && !Same(p, c);
}

// Cuts a simple polygon, counter-clockwise in the plane, into ears; a
// polygon that has no ear left (self-crossing or rounding) loses its most
// convex corner instead, so that the cut always ends with n - 2 triangles.
void AppendEars(const std::vector<Point2>& p, std::vector<int>& table)
{
    // The corners still in play form a ring through prev and next, so cutting one off changes two
    // links and moves no data. For (0,0), (4,0), (1,1), (0,4), corner 0 is blocked by (1,1),
    // corner 1 is an ear and gives (0, 1, 2), and the remaining ring gives (0, 2, 3).
    const int n = static_cast<int>(p.size());
    std::vector<int> prev(static_cast<size_t>(n));
    std::vector<int> next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    int remaining = n;
    int current = 0;
    while (remaining > 3) {
        // One search goes round the ring at most once. The fallback tracks the largest turn met,
        // so when no ear turns up it has been chosen among the remaining corners, and every pass
        // removes exactly one corner.
        int ear = -1;
        int fallback = current;
        double fallbackTurn = -INFINITY;
        int v = current;
        for (int tried = 0; tried < remaining && ear < 0; ++tried, v = next[static_cast<size_t>(v)]) {
            const int a = prev[static_cast<size_t>(v)];
            const int c = next[static_cast<size_t>(v)];
            const double turn = GeometryConverterTriangulateCross(p[static_cast<size_t>(a)], p[static_cast<size_t>(v)],
                                                                  p[static_cast<size_t>(c)]);
            if (turn > fallbackTurn) {
                fallbackTurn = turn;
                fallback = v;
            }
            // Reflex corners and corners on a straight line are not ears. They stay in the ring
            // until cuts around them change their neighbours, or until the fallback picks them.
            if (turn <= 0) {
                continue;
            }
            bool blocked = false;
            // Walks the ring from the corner after c up to a, so the triangle's own three corners
            // are not tested against it.
            for (int w = next[static_cast<size_t>(c)]; w != a && !blocked; w = next[static_cast<size_t>(w)]) {
                blocked = Blocks(p[static_cast<size_t>(w)], p[static_cast<size_t>(a)], p[static_cast<size_t>(v)],
                                 p[static_cast<size_t>(c)]);
            }
            if (!blocked) {
                ear = v;
            }
        }
        if (ear < 0) {
            ear = fallback;
        }
        const int a = prev[static_cast<size_t>(ear)];
        const int c = next[static_cast<size_t>(ear)];
        // Previous, ear, next is the order of the polygon itself, so the triangle keeps its
        // winding. TriangulateMesh relies on this to tell sides from cuts.
        table.insert(table.end(), {a, ear, c});
        next[static_cast<size_t>(a)] = c;
        prev[static_cast<size_t>(c)] = a;
        --remaining;
        // Resuming after the ear spreads the cuts round the polygon rather than starting from the
        // same corner every time.
        current = c;
    }
    const int b = next[static_cast<size_t>(current)];
    table.insert(table.end(), {prev[static_cast<size_t>(current)], current, b});
}

// ---- Elements and edges -----------------------------------------------------------------

// The material element of each layer, in layer order.
template <class Visit>
void ForEachMaterialElement(VQmtMesh& mesh, Visit visit)
{
    // Layers that are null or have no material element are skipped. The visitor returns true to
    // stop the walk and false to go on to the next layer.
    for (int l = 0; l < mesh.GetLayerCount(); ++l) {
        VQmtLayer* layer = mesh.GetLayer(l);
        if (VQmtLayerElementMaterial* element = layer != nullptr ? layer->GetMaterials() : nullptr) {
            if (visit(*element)) {
                return;
            }
        }
    }
}

uint64_t EdgeKey(int a, int b)
{
    // The smaller number goes into the high half, so both directions of an edge give one key: (5,
    // 2) and (2, 5) both become 2 in the upper 32 bits and 5 in the lower.
    const uint32_t low = static_cast<uint32_t>(a < b ? a : b);
    const uint32_t high = static_cast<uint32_t>(a < b ? b : a);
    return (static_cast<uint64_t>(low) << 32) | high;
}

// Inner edges seen within one polygon: a short list for small polygons, a
// hash set for large ones.
class InnerEdgeSet
{
public:
    // Must run before each polygon, because the keys are built from corner numbers within the
    // polygon and the same pair, such as 0 and 2, comes up again in the next one.
    void Reset(int corners)
    {
        mSmall.clear();
        mLarge.clear();
        // A polygon of n corners has n - 3 cuts, so the linear search goes over at most 29 keys.
        mUseLarge = corners > 32;
    }
    // True when the edge was not there yet.
    bool Insert(uint64_t key)
    {
        if (mUseLarge) {
            return mLarge.insert(key).second;
        }
        if (std::find(mSmall.begin(), mSmall.end(), key) != mSmall.end()) {
            return false;
        }
        mSmall.push_back(key);
        return true;
    }

private:
    std::vector<uint64_t> mSmall;
    std::unordered_set<uint64_t> mLarge;
    bool mUseLarge = false;
};

} // namespace

int TriangulatePolygon(const VQmtVector4* const* points, const int* ids, int n, std::vector<int>& table)
{
    // Returns the number of triangles appended. Zero means the polygon was rejected and the table
    // left as it was: no ids, fewer than three corners, or fewer than three different control
    // points, as with ids 3, 8, 3, 8.
    if (ids == nullptr || n < 3 || DistinctCount(ids, n) < 3) {
        return 0;
    }
    bool located = points != nullptr;
    for (int i = 0; located && i < n; ++i) {
        located = points[i] != nullptr;
    }
    // Without a position for every corner the shape cannot be judged, so the polygon still gets
    // the fan cut, which needs only the corner count.
    if (!located || n == 3) {
        AppendFan(n, table);
        return n - 2;
    }
    // The plane of the polygon (Newell's normal); the projection drops the
    // normal's largest axis and keeps the polygon counter-clockwise.
    double normal[3] = {0, 0, 0};
    // The largest offset from the first point along an axis. Its square scales like an area, which
    // makes the thresholds below independent of the size of the mesh.
    double extent = 0;
    for (int i = 0; i < n; ++i) {
        const VQmtVector4& a = *points[i];
        const VQmtVector4& b = *points[(i + 1) % n];
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (int k = 0; k < 3; ++k) {
            extent = std::max(extent, std::fabs(a[k] - (*points[0])[k]));
        }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(normal[k]) > std::fabs(normal[axis])) {
            axis = k;
        }
    }
    // The normal component along the chosen axis is twice the area of the projected polygon. The
    // negated comparison also catches NaN, and isfinite catches overflow, so neither reaches the
    // ear search.
    const double area = std::fabs(normal[axis]);
    if (!(area > 1e-12 * extent * extent) || !std::isfinite(area)) {
        // No area to leave: every cut stays on the polygon.
        AppendFan(n, table);
        return n - 2;
    }
    // The two kept axes follow the dropped one in cyclic order: dropping z keeps (x, y), dropping
    // y keeps (z, x). A negative normal means the polygon would appear clockwise, and swapping the
    // axes mirrors it into the order AppendEars expects.
    int first = (axis + 1) % 3;
    int second = (axis + 2) % 3;
    if (normal[axis] < 0) {
        std::swap(first, second);
    }
    std::vector<Point2> plane(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        plane[static_cast<size_t>(i)] = {(*points[i])[first], (*points[i])[second]};
    }
    // Slightly below zero, so that corners on a straight side that rounding turns a little inward
    // still count as convex and the polygon keeps the cheaper fan.
    const double tolerance = -1e-12 * extent * extent;
    bool convex = true;
    for (int i = 0; i < n && convex; ++i) {
        convex = GeometryConverterTriangulateCross(plane[static_cast<size_t>((i + n - 1) % n)],
                                                   plane[static_cast<size_t>(i)],
                                                   plane[static_cast<size_t>((i + 1) % n)]) >= tolerance;
    }
    if (convex) {
        AppendFan(n, table);
    } else {
        AppendEars(plane, table);
    }
    return n - 2;
}

// ---- Material reference mode ------------------------------------------------------------

bool VQmtGeometryConverter::ConvertMaterialReferenceMode(VQmtMesh* mesh) const
{
    // Cleared before anything else, so a call that converts nothing leaves no element behind for
    // the revert to act on.
    mConvertedMaterial = nullptr;
    if (mesh == nullptr) {
        return false;
    }
    bool converted = false;
    ForEachMaterialElement(*mesh, [&](VQmtLayerElementMaterial& element) {
        // Only the first direct element in layer order is converted; returning false moves on to
        // the next layer.
        if (element.GetReferenceMode() != E::eDirect) {
            return false;
        }
        // The number of indices is the number of items the mapping mode addresses. A mode not
        // listed gets an empty index array.
        int count = 0;
        switch (element.GetMappingMode()) {
        case E::eByVertice:
            count = mesh->GetControlPointsCount();
            break;
        case E::eByPolygonVertex:
            count = mesh->GetPolygonVertexCount();
            break;
        case E::eByPolygon:
            count = mesh->GetPolygonCount();
            break;
        case E::eByEdge:
            count = mesh->GetMeshEdgeCount();
            break;
        case E::eAllSame:
            count = 1;
            break;
        default:
            break;
        }
        element.SetReferenceMode(E::eIndexToDirect);
        VQmtLayerElementArrayTemplate<int>& indices = element.GetIndexArray();
        indices.Resize(count);
        if (int* items = count > 0 ? indices.GetLocked(VQmtLayerElementArray::eReadWriteLock) : nullptr) {
            for (int j = 0; j < count; ++j) {
                // Identity indices: place j refers to direct item j, so each lookup finds the same
                // material as before the switch.
                items[j] = j;
            }
            indices.Release(&items);
        }
        mConvertedMaterial = &element;
        converted = true;
        return true;
    });
    return converted;
}

void VQmtGeometryConverter::RevertMaterialReferenceModeConversion(VQmtMesh* mesh) const
{
    if (mesh == nullptr || mConvertedMaterial == nullptr) {
        return;
    }
    // The remembered element is looked up by address among the layers of this mesh and changed
    // only when found there. Forgetting it afterwards makes a second call do nothing.
    ForEachMaterialElement(*mesh, [&](VQmtLayerElementMaterial& element) {
        if (&element != mConvertedMaterial) {
            return false;
        }
        element.GetIndexArray().Resize(0);
        element.SetReferenceMode(E::eDirect);
        return true;
    });
    mConvertedMaterial = nullptr;
}

void VQmtGeometryConverter::InitializeWeightInNormals(VQmtLayerContainer* container)
{
    // Only the normals of the one layer returned here are touched; a missing container, layer or
    // normal element is simply left alone.
    VQmtLayer* layer = container != nullptr ? container->GetLayer(0, E::eNormal) : nullptr;
    VQmtLayerElementNormal* normals = layer != nullptr ? layer->GetNormals() : nullptr;
    if (normals == nullptr) {
        return;
    }
    VQmtLayerElementArrayTemplate<VQmtVector4>& array = normals->GetDirectArray();
    const int count = array.GetCount();
    if (VQmtVector4* items = count > 0 ? array.GetLocked(VQmtLayerElementArray::eReadWriteLock) : nullptr) {
        for (int i = 0; i < count; ++i) {
            items[i][3] = 1.0;
        }
        array.Release(&items);
    }
}

// ---- Mesh triangulation ----------------------------------------------------------------------

VQmtMesh* VQmtGeometryConverter::TriangulateMesh(VQmtMesh* mesh)
{
    // Holds the indices of the source polygons that gave no triangles in this call, in ascending
    // order.
    mDroppedPolygons.clear();
    if (mesh == nullptr) {
        return nullptr;
    }
    VQmtMesh* result = VQmtMesh::Create(mManager, "");
    if (result == nullptr) {
        return nullptr;
    }
    // Must come before the copy below, so that the new mesh starts with indexed material
    // references. Only the source is reverted later; the result keeps the indexed form.
    const bool converted = ConvertMaterialReferenceMode(mesh);
    // The caller's mesh gets its material references back and the new mesh
    // is given back when the triangulation stops on a failure.
    try {
        *result = *mesh;

        // The cut of every polygon, and which old corner and polygon each new
        // corner and triangle comes from.
        const int polygonCount = mesh->GetPolygonCount();
        const int cornerCount = mesh->mPolygonVertices.GetCount();
        const VQmtVector4* points = mesh->GetControlPoints();
        const int pointCount = points != nullptr ? mesh->GetControlPointsCount() : 0;
        std::vector<int> tables;
        tables.reserve(static_cast<size_t>(cornerCount) * 3);
        // Polygon p owns the table entries from tableStart[p] up to tableStart[p + 1]. A quad, a
        // dropped polygon and a triangle give 0, 6, 6, 9, so an empty range marks the dropped one.
        std::vector<int> tableStart(static_cast<size_t>(polygonCount) + 1, 0);
        std::vector<const VQmtVector4*> located;
        for (int p = 0; p < polygonCount; ++p) {
            tableStart[static_cast<size_t>(p)] = static_cast<int>(tables.size());
            const int start = mesh->mPolygons[p].mIndex;
            const int n = mesh->mPolygons[p].mSize;
            // Comparing start with cornerCount - n avoids the sum start + n, which could overflow.
            // With 10 corners, a quad may start at 6 at the latest. The test of n comes first so
            // that the subtraction stays in range.
            if (n < 0 || start < 0 || start > cornerCount - n) {
                mDroppedPolygons.push_back(p);
                continue;
            }
            const int* ids = mesh->mPolygonVertices.GetArray() + start;
            located.assign(static_cast<size_t>(n), nullptr);
            for (int i = 0; i < n; ++i) {
                // An id outside the control points becomes a null position, which makes
                // TriangulatePolygon use the fan instead of reading beyond the array.
                located[static_cast<size_t>(i)] = ids[i] >= 0 && ids[i] < pointCount ? points + ids[i] : nullptr;
            }
            if (TriangulatePolygon(located.data(), ids, n, tables) == 0) {
                mDroppedPolygons.push_back(p);
            }
        }
        tableStart[static_cast<size_t>(polygonCount)] = static_cast<int>(tables.size());

        const int newCornerCount = static_cast<int>(tables.size());
        const int triangleCount = newCornerCount / 3;
        // For each new corner the old corner it repeats, and for each triangle the old polygon.
        // The gathers at the end use these to spread the layer data.
        std::vector<int> cornerSources(static_cast<size_t>(newCornerCount));
        std::vector<int> triangleSources(static_cast<size_t>(triangleCount));
        result->mPolygons.Clear();
        result->mPolygonVertices.Clear();
        // The copied polygons are replaced by arrays of the final size. If either cannot be sized,
        // the new mesh is destroyed and the source restored before returning null.
        if (!result->mPolygons.SetCount(triangleCount) || !result->mPolygonVertices.SetCount(newCornerCount)) {
            result->Destroy();
            if (converted) {
                RevertMaterialReferenceModeConversion(mesh);
            }
            return nullptr;
        }

        const bool withEdges = mesh->GetMeshEdgeCount() > 0;
        // Maps an old corner to the new corner that starts the same side. Corners of dropped
        // polygons keep -1, which later removes their edges.
        std::vector<int> cornerMap(withEdges ? static_cast<size_t>(cornerCount) : 0, -1);
        std::vector<int> innerEdges;
        InnerEdgeSet seen;
        int triangle = 0;
        for (int p = 0; p < polygonCount; ++p) {
            const int begin = tableStart[static_cast<size_t>(p)];
            const int end = tableStart[static_cast<size_t>(p) + 1];
            if (begin == end) {
                continue;
            }
            const int start = mesh->mPolygons[p].mIndex;
            const int n = mesh->mPolygons[p].mSize;
            seen.Reset(n);
            for (int k = begin; k < end; k += 3, ++triangle) {
                // Polygon groups travel in their layer elements only.
                result->mPolygons[triangle] = {k, 3, -1};
                triangleSources[static_cast<size_t>(triangle)] = p;
                for (int i = 0; i < 3; ++i) {
                    const int corner = tables[static_cast<size_t>(k + i)];
                    cornerSources[static_cast<size_t>(k + i)] = start + corner;
                    result->mPolygonVertices[k + i] = mesh->mPolygonVertices[start + corner];
                    if (!withEdges) {
                        continue;
                    }
                    // The edge starting at this corner: a side of the polygon
                    // or one of its cuts, named at its first occurrence.
                    const int to = tables[static_cast<size_t>(k + (i + 1) % 3)];
                    // For a quad cut as (0, 1, 2), (2, 3, 0), the sides start at k, k + 1, k + 3
                    // and k + 4. The cut 2-0 is recorded at k + 2, and its return 0-2 at k + 5 is
                    // already in the set and is skipped.
                    if (to == (corner + 1) % n) {
                        cornerMap[static_cast<size_t>(start + corner)] = k + i;
                    } else if (seen.Insert(EdgeKey(corner, to))) {
                        innerEdges.push_back(k + i);
                    }
                }
            }
        }

        // Old edges take their new corner; those of dropped polygons go. The
        // cuts follow with per-edge data of their own (soft when smoothed).
        if (withEdges) {
            const int edgeCount = mesh->GetMeshEdgeCount();
            // Runs parallel to the new edge array: the old edge number for a side that survived,
            // -1 for a cut. Both arrays must grow together, since the gather and the smoothing
            // loop match them by position.
            std::vector<int> edgeSources;
            result->mEdgeArray.Clear();
            for (int e = 0; e < edgeCount; ++e) {
                // An edge is stored as the number of the corner it starts from, which is why
                // cornerMap can translate it directly.
                const int entry = mesh->mEdgeArray[e];
                const int mapped = entry >= 0 && entry < cornerCount ? cornerMap[static_cast<size_t>(entry)] : -1;
                if (mapped >= 0) {
                    result->mEdgeArray.Add(mapped);
                    edgeSources.push_back(e);
                }
            }
            for (int entry : innerEdges) {
                result->mEdgeArray.Add(entry);
                edgeSources.push_back(-1);
            }
            MeshElementGather::GatherMapped(*result, E::eByEdge, edgeSources, E::eByEdge);
            for (VQmtLayerElement* element : MeshElementGather::ListElements(*result)) {
                VQmtLayerElementSmoothing* smoothing = dynamic_cast<VQmtLayerElementSmoothing*>(element);
                // Only smoothing stored directly per edge has one value for each new edge, so k
                // can index both lists. Other smoothing elements are left as the gather made them.
                if (smoothing == nullptr || smoothing->GetMappingMode() != E::eByEdge ||
                    smoothing->GetReferenceMode() != E::eDirect) {
                    continue;
                }
                VQmtLayerElementArrayTemplate<int>& values = smoothing->GetDirectArray();
                for (size_t k = 0; k < edgeSources.size(); ++k) {
                    if (edgeSources[k] < 0) {
                        values.SetAt(static_cast<int>(k), 1);
                    }
                }
            }
        }
        MeshElementGather::GatherMapped(*result, E::eByPolygonVertex, cornerSources, E::eByPolygonVertex);
        MeshElementGather::GatherMapped(*result, E::eByPolygon, triangleSources, E::eByPolygon);
        result->FreeEdgeLookups();
    } catch (...) {
        result->Destroy();
        if (converted) {
            RevertMaterialReferenceModeConversion(mesh);
        }
        throw;
    }

    // The normal path restores the source as well, so the caller's mesh has its material
    // references back whichever way the method ends.
    if (converted) {
        RevertMaterialReferenceModeConversion(mesh);
    }
    return result;
}

// ---- In place ------------------------------------------------------------------------------------

bool VQmtGeometryConverter::TriangulateInPlace(VQmtNode* node)
{
    VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
    if (geometry == nullptr) {
        return false;
    }
    switch (geometry->GetAttributeType()) {
    case VQmtNodeAttribute::eMesh:
    case VQmtNodeAttribute::ePatch:
    case VQmtNodeAttribute::eNurb:
        break;
    // This type is first turned into the Nurb form that the branches below handle. The geometry is
    // read from the node again because the conversion works in place and the earlier pointer may
    // no longer be the node's geometry.
    case VQmtNodeAttribute::eNurbsSurface:
        if (!ConvertNurbsSurfaceToNurbInPlace(node)) {
            return false;
        }
        geometry = node->GetGeometry();
        break;
    default:
        return false;
    }
    // Stays null when no cast matches or the chosen triangulation fails; the method then returns
    // false before any shape is replaced by a triangulated one.
    VQmtGeometry* triangulated = nullptr;
    if (VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(geometry)) {
        triangulated = TriangulateMesh(mesh);
    } else if (VQmtPatch* patch = dynamic_cast<VQmtPatch*>(geometry)) {
        triangulated = TriangulatePatch(patch);
    } else if (VQmtNurb* nurb = dynamic_cast<VQmtNurb*>(geometry)) {
        triangulated = TriangulateNurb(nurb);
    }
    if (triangulated == nullptr) {
        return false;
    }
    CarryShapeAnimation(node, geometry, triangulated, eSceneTakes, true);
    return true;
}
