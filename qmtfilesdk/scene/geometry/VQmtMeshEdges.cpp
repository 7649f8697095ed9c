// The mesh's edge array, its queries and its lookup tables.

#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "scene/geometry/MeshElementGather.h"
#include "scene/geometry/VQmtMesh.h"

// Each mesh edge is held as the index of one polygon corner: the edge runs from that corner's
// control point to the point of the next corner round the same polygon, and EdgeEnds turns an
// entry into that pair. Lookups by point pair accept either direction, so polygons sharing an edge
// can share one entry. Two optional tables, opened and closed by Begin and End calls, replace
// searches while many edges are read or added; they are snapshots of the polygons, and
// FreeEdgeLookups drops both. SetEdges rewrites the array together with the per-edge layer data.
bool VQmtMesh::EdgeEnds(int vertex, int& start, int& end) const
{
    const int next = NextVertex(vertex);
    if (next < 0) {
        return false;
    }
    start = mPolygonVertices.GetAt(vertex);
    end = mPolygonVertices.GetAt(next);
    return true;
}

void VQmtMesh::SetMeshEdgeCount(int count)
{
    // A negative count is taken as 0.
    mEdgeArray.SetCount(count > 0 ? count : 0);
}

// Returns the number of polygons, not of edges; the edge count has to be read from the array
// afterwards.
int VQmtMesh::BuildMeshEdgeArray()
{
    mEdgeArray.Clear();
    if (!BuildMeshEdgeArrayByLowerPoint()) {
        // Without memory for the buckets, a set of the pairs met so far.
        mEdgeArray.Clear();
        std::unordered_set<uint64_t> seen;
        VisitCornerEdges([&](int, int, int vertex, int a, int b) {
            // A corner naming no point is no pair anybody can ask for.
            if (!IsPoint(a) || !IsPoint(b) || seen.insert(PairKey(a, b)).second) {
                mEdgeArray.Add(vertex);
            }
            return false;
        });
    }
    return mPolygons.GetCount();
}

// Returns false when the counts do not fit an int or an array cannot be allocated, and the caller
// then builds the edges another way. For triangles (0,1,2) and (2,1,3) the corners give the pairs
// 01, 12, 02, 12, 13, 23; corner 3 repeats corner 1's pair, so the edges become corners 0, 1, 2,
// 4, 5.
bool VQmtMesh::BuildMeshEdgeArrayByLowerPoint()
{
    // The corners' point pairs are sorted into buckets by their lower point
    // (a counting sort), each bucket in corner order. Walking a bucket, a
    // pair whose higher point the bucket already met repeats an earlier
    // corner's edge; the stamp of the bucket's point on the higher point
    // tells, so no marks need clearing between buckets.
    const int points = GetControlPointsCount();
    long long visits = 0;
    for (int p = 0; p < mPolygons.GetCount(); ++p) {
        visits += mPolygons[p].mSize > 0 ? mPolygons[p].mSize : 0;
    }
    // Both counts are used plus one as array sizes below, so each must stay under INT_MAX. The
    // corners are summed in a long long so that the sum itself cannot overflow before this test.
    if (points < 0 || points == INT_MAX || visits >= INT_MAX) {
        return false;
    }
    const auto isPoint = [points](int point) { return point >= 0 && point < points; };
    VArrayTemplate<int> starts;
    if (!starts.SetCount(points + 1)) {
        return false;
    }
    int* start = starts.GetArray();
    VisitCornerEdges([&](int, int, int, int a, int b) {
        if (isPoint(a) && isPoint(b)) {
            // Counting one place up makes the running sums below yield each bucket's start. In the
            // two-triangle example buckets 0, 1 and 2 hold 2, 3 and 1 pairs, so the starts become
            // 0, 2, 5, 6, 6 and the last entry is the number of pairs.
            ++start[(a < b ? a : b) + 1];
        }
        return false;
    });
    for (int i = 0; i < points; ++i) {
        start[i + 1] += start[i];
    }
    const int pairs = start[points];
    VArrayTemplate<int> higher;
    VArrayTemplate<int> visit;
    VArrayTemplate<int> stamps;
    VArrayTemplate<char> kept;
    // The stamps and marks must begin as zero, which the code takes from SetCount. The marks are
    // indexed by the running number of the visited corner, so the passes below must visit the
    // corners in the same order.
    if ((pairs > 0 && (!higher.SetCount(pairs) || !visit.SetCount(pairs))) || !stamps.SetCount(points + 1) ||
        !kept.SetCount(static_cast<int>(visits) + 1)) {
        return false;
    }
    int order = 0;
    VisitCornerEdges([&](int, int, int, int a, int b) {
        if (isPoint(a) && isPoint(b)) {
            const int slot = start[a < b ? a : b]++;
            higher[slot] = a < b ? b : a;
            visit[slot] = order;
        } else {
            // A corner with an invalid end has no bucket, so it is kept outright and never
            // compared.
            kept[order] = 1;
        }
        ++order;
        return false;
    });
    // Each start now holds the next bucket's start: bucket i ends at
    // start[i] and begins at start[i - 1] (0 for the first).
    int edges = 0;
    for (int point = 0; point < points; ++point) {
        for (int slot = point > 0 ? start[point - 1] : 0; slot < start[point]; ++slot) {
            int& stamp = stamps[higher[slot]];
            // The stamp is the point plus one, because 0 has to mean that no bucket has met this
            // higher point yet; point 0 would otherwise look already stamped.
            if (stamp != point + 1) {
                stamp = point + 1;
                kept[visit[slot]] = 1;
            }
        }
    }
    for (int i = 0; i < order; ++i) {
        edges += kept[i];
    }
    // The number of edges is known before the array is sized, so the last pass can write through a
    // raw pointer without growing it.
    if (!mEdgeArray.SetCount(edges)) {
        return false;
    }
    int* entries = mEdgeArray.GetArray();
    int next = 0;
    order = 0;
    VisitCornerEdges([&](int, int, int vertex, int, int) {
        if (kept[order++]) {
            entries[next++] = vertex;
        }
        return false;
    });
    return true;
}

// Searches the entries in order and returns the first that joins the two points in either
// direction, telling through reversed whether it runs from b to a. When nothing is found, reversed
// keeps the value the caller gave it.
int VQmtMesh::GetMeshEdgeIndex(int a, int b, bool& reversed) const
{
    if (!IsPoint(a) || !IsPoint(b)) {
        return -1;
    }
    for (int i = 0; i < mEdgeArray.GetCount(); ++i) {
        const int first = PointOfVertex(mEdgeArray[i]);
        // An entry starting at neither point cannot match, so its other end need not be worked
        // out.
        if (first != a && first != b) {
            continue;
        }
        int start = 0;
        int end = 0;
        if (!EdgeEnds(mEdgeArray[i], start, end)) {
            continue;
        }
        if (start == a && end == b) {
            reversed = false;
            return i;
        }
        if (start == b && end == a) {
            reversed = true;
            return i;
        }
    }
    return -1;
}

int VQmtMesh::GetMeshEdgeIndexForPolygon(int polygon, int corner) const
{
    if (polygon < 0 || polygon >= mPolygons.GetCount() || corner < 0 || corner >= mPolygons[polygon].mSize) {
        return -1;
    }
    int a = 0;
    int b = 0;
    bool reversed = false;
    // The search goes by the point pair, so the edge found may be recorded at a corner of another
    // polygon.
    return EdgeEnds(mPolygons[polygon].mIndex + corner, a, b) ? GetMeshEdgeIndex(a, b, reversed) : -1;
}

// Both results are -1 when the edge is out of range or its entry names no usable corner.
void VQmtMesh::GetMeshEdgeVertices(int edge, int& start, int& end) const
{
    start = -1;
    end = -1;
    if (edge < 0 || edge >= mEdgeArray.GetCount()) {
        return;
    }
    const int vertex = mEdgeArray[edge];
    if (mEdgeVertexTableInUse && vertex >= 0 && vertex < mPolygonVertices.GetCount() &&
        static_cast<size_t>(vertex) < mEdgeVertexTable.size()) {
        const int closing = mEdgeVertexTable[static_cast<size_t>(vertex)];
        start = mPolygonVertices.GetAt(vertex);
        // The table holds a point only at the last corner of a polygon, where the edge closes back
        // to the first corner. With a triangle at corners 4 to 6, entry 6 holds the point of
        // corner 4, while entries 4 and 5 hold -1 and the end is read from the following corner.
        end = closing != -1 ? closing : PointOfVertex(vertex + 1);
        return;
    }
    int a = 0;
    int b = 0;
    if (EdgeEnds(vertex, a, b)) {
        start = a;
        end = b;
    }
}

int VQmtMesh::FindPolygonIndex(int edge) const
{
    if (edge < 0 || edge >= mEdgeArray.GetCount()) {
        return -1;
    }
    // Gives the polygon owning the recorded corner; other polygons along the same edge are found
    // through ComputeComponentMaps.
    return PolygonOfVertex(mEdgeArray[edge]);
}

bool VQmtMesh::SetMeshEdgeIndex(int edge, int polygon, int corner)
{
    if (edge < 0 || edge >= mEdgeArray.GetCount() || polygon < 0 || polygon >= mPolygons.GetCount() || corner < 0 ||
        corner >= mPolygons[polygon].mSize) {
        return false;
    }
    const int vertex = mPolygons[polygon].mIndex + corner;
    int a = 0;
    int b = 0;
    bool reversed = false;
    // The search includes the entry about to be replaced, so setting an edge to the pair it
    // already holds is refused as well.
    if (!EdgeEnds(vertex, a, b) || GetMeshEdgeIndex(a, b, reversed) != -1) {
        return false;
    }
    mEdgeArray[edge] = vertex;
    return true;
}

// Points the entry at a corner whose edge joins a and b, and returns the entry's index, or -1 with
// the array unchanged. With the corner table only the corners naming a are examined; without it
// the corners of the whole mesh are visited.
int VQmtMesh::SetMeshEdgeIndex(int edge, int a, int b, bool checkDuplicate)
{
    bool reversed = false;
    if (checkDuplicate && GetMeshEdgeIndex(a, b, reversed) != -1) {
        return -1;
    }
    if (!IsPoint(a) || !IsPoint(b) || edge < 0 || edge >= mEdgeArray.GetCount()) {
        return -1;
    }
    if (mCornerTableInUse) {
        // The table may have been built when the mesh had fewer points, so a may lie beyond it.
        if (a + 1 >= mCornerStarts.GetCount()) {
            return -1;
        }
        const int first = mCornerStarts[a];
        const int last = mCornerStarts[a + 1];
        for (int r = first; r < last; ++r) {
            const CornerRef& ref = mCornerRefs[r];
            // The table may be older than the polygons: check the reference.
            if (ref.mPolygon >= mPolygons.GetCount() || ref.mCorner >= mPolygons[ref.mPolygon].mSize) {
                continue;
            }
            const PolygonDef& def = mPolygons[ref.mPolygon];
            const int vertex = def.mIndex + ref.mCorner;
            // Corner 0 is preceded by the polygon's last corner. In a polygon of one corner,
            // previous falls below mIndex, and the test further down rejects it.
            const int previous = ref.mCorner == 0 && def.mSize > 1 ? def.mIndex + def.mSize - 1 : vertex - 1;
            const int next = ref.mCorner + 1 < def.mSize ? vertex + 1 : def.mIndex;
            if (PointOfVertex(previous) == b && previous >= def.mIndex) {
                // An edge is recorded at the corner it leaves from, so when b comes before a the
                // entry is b's corner. With points 5, 8, 9 at corners 6 to 8, the pair 5 and 9 is
                // recorded as corner 8.
                mEdgeArray[edge] = previous;
                return edge;
            }
            if (PointOfVertex(next) == b) {
                mEdgeArray[edge] = vertex;
                return edge;
            }
        }
        return -1;
    }
    int found = -1;
    VisitCornerEdges([&](int, int, int vertex, int h, int l) {
        if ((h == a && l == b) || (h == b && l == a)) {
            mEdgeArray[edge] = vertex;
            found = edge;
        }
        return found >= 0;
    });
    return found;
}

int VQmtMesh::AddMeshEdgeIndex(int a, int b, bool checkDuplicate)
{
    bool reversed = false;
    // The duplicate test runs before the new entry exists, so that the entry
    // (0 until set) cannot answer it; a refused entry is taken back.
    if (checkDuplicate && GetMeshEdgeIndex(a, b, reversed) != -1) {
        return -1;
    }
    const int edge = mEdgeArray.Add(0);
    if (edge < 0) {
        return -1;
    }
    const int result = SetMeshEdgeIndex(edge, a, b, false);
    if (result < 0) {
        // The array returns to its former length, so a failed call does not leave a placeholder
        // that would read as corner 0.
        mEdgeArray.RemoveLast();
    }
    return result;
}

int VQmtMesh::AddMeshEdgeIndexForPolygon(int polygon, int corner)
{
    if (polygon < 0 || polygon >= mPolygons.GetCount() || corner < 0 || corner >= mPolygons[polygon].mSize) {
        return -1;
    }
    int a = 0;
    int b = 0;
    // Only the pair is passed on, so the stored corner may belong to another polygon with the same
    // edge. A pair already listed gives -1.
    return EdgeEnds(mPolygons[polygon].mIndex + corner, a, b) ? AddMeshEdgeIndex(a, b, true) : -1;
}

// Must be called again, after EndGetMeshEdgeVertices, once polygons or their corners change: a
// second call while the table is in use does nothing.
void VQmtMesh::BeginGetMeshEdgeVertices()
{
    if (mEdgeVertexTableInUse) {
        return;
    }
    mEdgeVertexTable.assign(static_cast<size_t>(mPolygonVertices.GetCount()), -1);
    for (int p = 0; p < mPolygons.GetCount(); ++p) {
        const PolygonDef& def = mPolygons[p];
        if (def.mSize > 0) {
            mEdgeVertexTable[static_cast<size_t>(def.mIndex + def.mSize - 1)] = mPolygonVertices.GetAt(def.mIndex);
        }
    }
    mEdgeVertexTableInUse = true;
}

void VQmtMesh::EndGetMeshEdgeVertices()
{
    if (!mEdgeVertexTableInUse) {
        return;
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<int>().swap(mEdgeVertexTable);
    mEdgeVertexTableInUse = false;
}

void VQmtMesh::BeginAddMeshEdgeIndex()
{
    if (mCornerTableInUse) {
        return;
    }
    // A counting sort of the corners by control point, in polygon and corner
    // order within each point: the starts first hold each point's corner
    // count one place up, then the running sums, then serve as the cursors
    // of the placement, which leaves each at the next point's start. Without
    // memory for the table the edge calls search the polygons instead.
    const int points = GetControlPointsCount();
    const int vertices = mPolygonVertices.GetCount();
    const int* corners = mPolygonVertices.GetArray();
    mCornerStarts.Clear();
    mCornerRefs.Clear();
    if (points < 0 || points == INT_MAX || !mCornerStarts.SetCount(points + 1)) {
        return;
    }
    int* starts = mCornerStarts.GetArray();
    // Calls visit(polygon, corner, point) for the corners naming a point.
    const auto eachCorner = [&](auto visit) {
        for (int p = 0; p < mPolygons.GetCount(); ++p) {
            const PolygonDef& def = mPolygons[p];
            for (int c = 0; c < def.mSize && def.mIndex + c < vertices; ++c) {
                const int point = corners[def.mIndex + c];
                if (point >= 0 && point < points) {
                    visit(p, c, point);
                }
            }
        }
    };
    // Both passes use the same visitor, so the number counted for a point equals the number placed
    // for it.
    eachCorner([&](int, int, int point) { ++starts[point + 1]; });
    for (int i = 0; i < points; ++i) {
        starts[i + 1] += starts[i];
    }
    if (starts[points] > 0 && !mCornerRefs.SetCount(starts[points])) {
        mCornerStarts.Clear();
        return;
    }
    CornerRef* refs = mCornerRefs.GetArray();
    eachCorner([&](int p, int c, int point) { refs[starts[point]++] = CornerRef{p, c}; });
    // With corner counts 2, 0, 3 the starts are 0, 2, 2, 5 and the placement leaves 2, 2, 5, 5.
    // Moving them one place up and setting the first to 0 restores 0, 2, 2, 5. The ranges overlap,
    // hence memmove.
    memmove(starts + 1, starts, static_cast<size_t>(points) * sizeof(int));
    starts[0] = 0;
    // Set only once the table is complete, so that after an early return the pair calls take the
    // plain search.
    mCornerTableInUse = true;
}

void VQmtMesh::EndAddMeshEdgeIndex()
{
    if (!mCornerTableInUse) {
        return;
    }
    mCornerStarts.Clear();
    mCornerRefs.Clear();
    mCornerTableInUse = false;
}

void VQmtMesh::FreeEdgeLookups()
{
    EndGetMeshEdgeVertices();
    EndAddMeshEdgeIndex();
}

// Each map is a flat data array with offsets: the items of element i lie from mOffsets[i] up to,
// but not including, mOffsets[i + 1]. The corner table stays in use afterwards, until
// EndAddMeshEdgeIndex or FreeEdgeLookups drops it.
void VQmtMesh::ComputeComponentMaps(VQmtComponentMap& edgeToPolygons, VQmtComponentMap& polygonToEdges)
{
    BeginAddMeshEdgeIndex();
    const int polygons = mPolygons.GetCount();
    const int vertices = mPolygonVertices.GetCount();
    polygonToEdges.mData.Clear();
    polygonToEdges.mData.SetCount(vertices);
    polygonToEdges.mOffsets.Clear();
    polygonToEdges.mOffsets.SetCount(polygons + 1);
    int total = 0;
    for (int p = 0; p < polygons; ++p) {
        polygonToEdges.mOffsets[p] = total;
        // The offsets are running sums of the sizes while the data below is placed from mIndex, so
        // the two agree only when the polygons' corners lie back to back in polygon order.
        total += mPolygons[p].mSize;
    }
    polygonToEdges.mOffsets[polygons] = total;

    const int edges = mEdgeArray.GetCount();
    edgeToPolygons.mData.Clear();
    edgeToPolygons.mOffsets.Clear();
    edgeToPolygons.mOffsets.SetCount(edges + 1);
    std::vector<int> filled(static_cast<size_t>(polygons), 0);
    for (int l = 0; l < edges; ++l) {
        int a = 0;
        int b = 0;
        if (EdgeEnds(mEdgeArray[l], a, b) && IsPoint(a) && a + 1 < mCornerStarts.GetCount()) {
            for (int r = mCornerStarts[a]; r < mCornerStarts[a + 1]; ++r) {
                const CornerRef& ref = mCornerRefs[r];
                if (ref.mPolygon >= polygons || ref.mCorner >= mPolygons[ref.mPolygon].mSize) {
                    continue;
                }
                const PolygonDef& def = mPolygons[ref.mPolygon];
                const int vertex = def.mIndex + ref.mCorner;
                const int next = mPolygonVertices.GetAt(ref.mCorner + 1 < def.mSize ? vertex + 1 : def.mIndex);
                const int previous = mPolygonVertices.GetAt(ref.mCorner == 0 ? def.mIndex + def.mSize - 1 : vertex - 1);
                // Looking both ways round the polygon finds neighbours that run along the edge in
                // the opposite direction. For triangles (0,1,2) and (2,1,3), edge 1 to 2 matches
                // the first through next and the second through previous.
                if (b != next && b != previous) {
                    continue;
                }
                edgeToPolygons.mData.Add(ref.mPolygon);
                // A polygon that touches more edges than it has corners (a
                // pair listed twice) keeps the first ones.
                int& count = filled[static_cast<size_t>(ref.mPolygon)];
                if (count < def.mSize) {
                    polygonToEdges.mData[def.mIndex + count] = l;
                    ++count;
                }
            }
        }
        // Written for unresolved edges too, which gives them an empty range.
        edgeToPolygons.mOffsets[l + 1] = edgeToPolygons.mData.GetCount();
    }
}

// Entry k takes the per-edge data of old edge sources[k], so both vectors need the same length; -1
// stands for an entry with no old edge.
void VQmtMesh::SetEdges(const std::vector<int>& entries, const std::vector<int>& sources)
{
    mEdgeArray.Clear();
    mEdgeArray.SetCount(static_cast<int>(entries.size()));
    for (size_t k = 0; k < entries.size(); ++k) {
        mEdgeArray[static_cast<int>(k)] = entries[k];
    }
    MeshElementGather::GatherMapped(*this, VQmtLayerElement::eByEdge, sources, VQmtLayerElement::eByEdge);
}

// The first entry of each pair stays, with its layer data. When nothing is dropped, neither the
// array nor the layer data is touched.
void VQmtMesh::RemoveDuplicateEdges()
{
    std::unordered_set<uint64_t> seen;
    std::vector<int> entries;
    std::vector<int> sources;
    for (int i = 0; i < mEdgeArray.GetCount(); ++i) {
        int a = 0;
        int b = 0;
        // An entry naming no corner cannot be compared; it stays.
        if (EdgeEnds(mEdgeArray[i], a, b) && !seen.insert(PairKey(a, b)).second) {
            continue;
        }
        entries.push_back(mEdgeArray[i]);
        sources.push_back(i);
    }
    if (static_cast<int>(entries.size()) != mEdgeArray.GetCount()) {
        SetEdges(entries, sources);
    }
}
