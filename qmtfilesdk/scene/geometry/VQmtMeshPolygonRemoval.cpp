// Removal of polygons, and the test for polygons that name a point twice.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "scene/geometry/MeshElementGather.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"

namespace {

typedef VQmtLayerElement E;

// Positions 0 .. count - 1 without first .. first + removed - 1.
std::vector<int> AllBut(int count, int first, int removed)
{
    std::vector<int> sources;
    for (int i = 0; i < count; ++i) {
        // With count 5, first 1 and removed 2 this keeps 0, 3 and 4. When removed is 0 nothing
        // matches the gap and the full range comes back.
        if (i < first || i >= first + removed) {
            sources.push_back(i);
        }
    }
    return sources;
}

// Removes removed items at first from the array the element addresses for
// the given mapping; other mappings are left alone.
template <class T>
void RemoveItems(VQmtLayerElementTemplate<T>* element, int polygon, int firstCorner, int size)
{
    if (element == nullptr || size < 0) {
        return;
    }
    // A direct element holds one value per item, so its direct array gives the item count. In the
    // other modes the index array has the entry per item, and the direct array may be shorter or
    // longer.
    const int count = element->GetReferenceMode() == E::eDirect ? element->GetDirectArray().GetCount()
                                                                : element->GetIndexArray().GetCount();
    if (element->GetMappingMode() == E::eByPolygon) {
        MeshElementGather::GatherElement(*element, AllBut(count, polygon, 1));
    } else if (element->GetMappingMode() == E::eByPolygonVertex) {
        // The corners of one polygon are consecutive, so one run of size entries from firstCorner
        // covers them.
        MeshElementGather::GatherElement(*element, AllBut(count, firstCorner, size));
    }
}

} // namespace

// A polygon is bad when a corner fails IsPoint or when two corners name the same point. A position
// outside the polygon array is reported as not bad.
bool VQmtMesh::IsBadPoly(int polygon) const
{
    if (polygon < 0 || polygon >= mPolygons.GetCount()) {
        return false;
    }
    const PolygonDef& def = mPolygons[polygon];
    // The flags live with the polygon's own corners, whatever they name.
    std::vector<int> corners(mPolygonVertices.GetArray() + def.mIndex,
                             mPolygonVertices.GetArray() + def.mIndex + def.mSize);
    for (int point : corners) {
        if (!IsPoint(point)) {
            return true;
        }
    }
    // Sorting the copy puts equal points side by side, so one pass over neighbours finds repeats
    // that were apart: 4, 7, 4 becomes 4, 4, 7. The mesh's own corner order is untouched.
    std::sort(corners.begin(), corners.end());
    return std::adjacent_find(corners.begin(), corners.end()) != corners.end();
}

bool VQmtMesh::CheckSamePointTwice() const
{
    for (int p = 0; p < mPolygons.GetCount(); ++p) {
        if (IsBadPoly(p)) {
            return true;
        }
    }
    return false;
}

int VQmtMesh::RemoveBadPolygons()
{
    // All positions are collected before anything is removed, because removal renumbers the
    // polygons that follow.
    std::vector<int> bad;
    for (int p = 0; p < mPolygons.GetCount(); ++p) {
        if (IsBadPoly(p)) {
            bad.push_back(p);
        }
    }
    RemovePolygons(bad);
    return static_cast<int>(bad.size());
}

// Returns -1 for a position out of range, otherwise the same position. After the call that
// position belongs to the polygon that followed, if there was one.
int VQmtMesh::RemovePolygon(int polygon)
{
    if (polygon < 0 || polygon >= mPolygons.GetCount()) {
        return -1;
    }
    RemovePolygons(std::vector<int>(1, polygon));
    return polygon;
}

void VQmtMesh::RemoveTextureIndex(VQmtLayerElementTexture* element, int polygon, int firstCorner)
{
    // The size is read from the mesh, so the polygon must still be in the mesh when its element
    // entries are removed.
    RemoveItems(element, polygon, firstCorner, GetPolygonSize(polygon));
}

void VQmtMesh::RemoveUVIndex(VQmtLayerElementUV* element, int polygon, int firstCorner)
{
    RemoveItems(element, polygon, firstCorner, GetPolygonSize(polygon));
}

// Works in two phases: first it plans from the old arrays which polygons, corners and edges stay,
// then it rewrites elements, edges and polygon arrays. Positions must lie within the polygon
// array, as both callers here ensure; a repeated position only sets the same flag again.
void VQmtMesh::RemovePolygons(const std::vector<int>& polygons)
{
    if (polygons.empty()) {
        return;
    }
    const int polygonCount = mPolygons.GetCount();
    const int vertices = mPolygonVertices.GetCount();
    std::vector<char> removedPolygon(static_cast<size_t>(polygonCount), 0);
    for (int p : polygons) {
        removedPolygon[static_cast<size_t>(p)] = 1;
    }
    // Per polygon vertex: removed or not, and its index once the removed
    // corners are gone.
    std::vector<char> removedVertex(static_cast<size_t>(vertices), 0);
    std::vector<int> keptPolygons;
    std::vector<int> keptVertices;
    std::vector<int> newVertex(static_cast<size_t>(vertices), -1);
    for (int p = 0; p < polygonCount; ++p) {
        const PolygonDef& def = mPolygons[p];
        if (removedPolygon[static_cast<size_t>(p)]) {
            std::fill(removedVertex.begin() + def.mIndex, removedVertex.begin() + def.mIndex + def.mSize, 1);
            continue;
        }
        keptPolygons.push_back(p);
        for (int v = def.mIndex; v < def.mIndex + def.mSize; ++v) {
            // Three triangles at corners 0-2, 3-5 and 6-8 with the middle one removed give
            // keptVertices 0, 1, 2, 6, 7, 8. Old corner 6 then maps to 3, while corners 3 to 5
            // keep -1.
            newVertex[static_cast<size_t>(v)] = static_cast<int>(keptVertices.size());
            keptVertices.push_back(v);
        }
    }

    // Materials are removed through their index arrays.
    for (int l = 0; l < GetLayerCount(); ++l) {
        const VQmtLayer* layer = GetLayer(l);
        if (layer != nullptr && layer->GetMaterials() != nullptr &&
            layer->GetMaterials()->GetReferenceMode() == E::eDirect) {
            ConvertDirectToIndexToDirect(l);
        }
    }

    // An edge whose corner goes moves to the first remaining corner along
    // the same pair; without one the edge goes.
    std::unordered_map<uint64_t, int> firstCorner;
    for (int v : keptVertices) {
        int a = 0;
        int b = 0;
        if (EdgeEnds(v, a, b)) {
            // emplace leaves an existing key alone, so the first kept corner in polygon order
            // stands for the pair.
            firstCorner.emplace(PairKey(a, b), v);
        }
    }
    std::vector<int> edgeEntries;
    std::vector<int> edgeSources;
    for (int i = 0; i < mEdgeArray.GetCount(); ++i) {
        int vertex = mEdgeArray[i];
        // Entries outside the corner range are carried over unchanged.
        if (vertex >= 0 && vertex < vertices) {
            if (removedVertex[static_cast<size_t>(vertex)]) {
                int a = 0;
                int b = 0;
                EdgeEnds(vertex, a, b);
                const auto found = firstCorner.find(PairKey(a, b));
                if (found == firstCorner.end()) {
                    continue;
                }
                // This is still an old corner position; the lookup below turns it into the new
                // one. In the three triangle case, an edge on removed corner 4 whose pair also
                // starts at corner 7 moves to 7 and is stored as 4.
                vertex = found->second;
            }
            vertex = newVertex[static_cast<size_t>(vertex)];
        }
        // The two lists run in parallel: each new edge entry is paired with the old edge position
        // it came from.
        edgeEntries.push_back(vertex);
        edgeSources.push_back(i);
    }

    MeshElementGather::GatherMapped(*this, E::eByPolygon, keptPolygons, E::eByPolygon);
    MeshElementGather::GatherMapped(*this, E::eByPolygonVertex, keptVertices, E::eByPolygonVertex);
    SetEdges(edgeEntries, edgeSources);

    VArrayTemplate<int> corners;
    VArrayTemplate<PolygonDef> kept;
    corners.SetCount(static_cast<int>(keptVertices.size()));
    for (size_t k = 0; k < keptVertices.size(); ++k) {
        // keptVertices holds old positions, so the new corners are built in a separate array and
        // the old one is replaced only after the last read.
        corners[static_cast<int>(k)] = mPolygonVertices.GetAt(keptVertices[k]);
    }
    int start = 0;
    for (int p : keptPolygons) {
        PolygonDef def = mPolygons[p];
        // Start offsets are rebuilt as a running sum, which keeps the polygons packed without
        // gaps: sizes 3, 4 and 3 start at 0, 3 and 7.
        def.mIndex = start;
        start += def.mSize;
        kept.Add(def);
    }
    mPolygonVertices = corners;
    mPolygons = kept;
    // Comes last, as lookups built on the old numbering no longer match the arrays.
    FreeEdgeLookups();
}
