// Normals of the mesh, and the splitting and merging of its control points.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "scene/geometry/MeshElementGather.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"

namespace {

// Computes and checks normals per control point, and splits or merges control points while keeping
// everything tied to them in step. Splitting and merging are each done in two calls: a Build
// method fills a list without changing the mesh, then a second method applies that list to the
// same, unchanged mesh. Applying it renumbers the corners and carries layer elements, skin
// weights, edges and shapes over to the new points. Both directions describe the change as a
// vector giving the old point for each new one, and both end by dropping the edge lookup tables,
// which still describe the old points.
typedef VQmtLayerElement E;

// The item of an element at a position resolved through its index array
// when the reference is not direct; false when either array lacks it.
template <class T>
bool ResolvedItem(const VQmtLayerElementTemplate<T>& element, int position, T& item)
{
    if (element.GetReferenceMode() != E::eDirect) {
        if (position < 0 || position >= element.GetIndexArray().GetCount()) {
            return false;
        }
        position = element.GetIndexArray().GetAt(position);
    }
    return position >= 0 && element.GetDirectArray().GetAt(position, &item);
}

// Replaces an element's items by count direct items, mapped by control
// point.
template <class T>
void SetDirectByPoint(VQmtLayerElementTemplate<T>& element, const std::vector<T>& items)
{
    VQmtLayerElementArrayTemplate<T>& direct = element.GetDirectArray();
    direct.Clear();
    direct.Resize(static_cast<int>(items.size()));
    if (!items.empty() && direct.GetCount() == static_cast<int>(items.size())) {
        // The locked buffer has to be released before the element is used further.
        T* buffer = direct.GetLocked(VQmtLayerElementArray::eReadWriteLock);
        if (buffer != nullptr) {
            for (size_t k = 0; k < items.size(); ++k) {
                buffer[k] = items[k];
            }
            direct.Release(&buffer);
        }
    }
    element.GetIndexArray().Clear();
    element.SetMappingMode(E::eByVertice);
    element.SetReferenceMode(E::eDirect);
}

// The skins of a geometry.
std::vector<VQmtSkin*> SkinsOf(const VQmtGeometry& geometry)
{
    std::vector<VQmtSkin*> skins;
    const int count = geometry.GetDeformerCount(VQmtDeformer::eSKIN);
    for (int i = 0; i < count; ++i) {
        if (VQmtSkin* skin = dynamic_cast<VQmtSkin*>(geometry.GetDeformer(i, VQmtDeformer::eSKIN))) {
            skins.push_back(skin);
        }
    }
    return skins;
}

// Rebuilds a shape's points and per-point elements: new point k is old
// point sources[k] (zero when the shape lacks it).
void GatherShape(VQmtShape& shape, const std::vector<int>& sources)
{
    const int count = shape.GetControlPointsCount();
    // The old points are copied first because InitControlPoints sets the array up anew, and
    // sources may name them in any order or repeatedly.
    std::vector<VQmtVector4> old(shape.GetControlPoints(), shape.GetControlPoints() + count);
    shape.InitControlPoints(static_cast<int>(sources.size()));
    for (size_t k = 0; k < sources.size(); ++k) {
        const int from = sources[k];
        VQmtVector4 point = from >= 0 && from < count ? old[static_cast<size_t>(from)] : VQmtVector4();
        shape.SetControlPointAt(point, static_cast<int>(k));
    }
    MeshElementGather::GatherMapped(shape, E::eByVertice, sources, E::eByVertice);
}

// Points are bucketed in cells much larger than the position tolerance; a
// point looks into a neighbouring cell only along an axis where it lies
// within the tolerance (with some slack) of the cell's side. Coordinates too
// large for a cell number are compared by their exact value, the tolerance
// being below the spacing of doubles there.
struct Cell
{
    int64_t mKey[3];
    // Tells whether the key is a cell number or the bit pattern of a coordinate. It takes part in
    // comparison, since the same integer could arise either way.
    bool mExact[3];
    bool operator==(const Cell& other) const
    {
        for (int k = 0; k < 3; ++k) {
            if (mKey[k] != other.mKey[k] || mExact[k] != other.mExact[k]) {
                return false;
            }
        }
        return true;
    }
};

struct CellHash
{
    size_t operator()(const Cell& cell) const
    {
        uint64_t hash = 1469598103934665603ull;
        for (int k = 0; k < 3; ++k) {
            // Negative cell numbers wrap to large unsigned values, which is well defined and
            // enough for hashing. Cells that compare equal give equal hashes, as the map requires.
            hash = (hash ^ static_cast<uint64_t>(cell.mKey[k]) ^ (cell.mExact[k] ? 0x9e3779b97f4a7c15ull : 0)) *
                   1099511628211ull;
        }
        return static_cast<size_t>(hash ^ (hash >> 29));
    }
};

const double kCellSize = 16e-6;
// The reach is far less than half a cell, so along one axis a point can be near one side at most,
// and a single neighbour per axis is enough.
const double kReach = 1.5e-6;
// Below this limit a double still holds whole numbers exactly and the cast to int64_t cannot
// overflow. The limit lies at coordinates of about 1.6e10, where neighbouring doubles are about
// 1.9e-6 apart.
const double kLargestCellNumber = 1e15;

// The point's cell, and per axis the neighbour (-1, 0 or 1) it may reach.
Cell CellOf(const VQmtVector4& point, int reach[3])
{
    Cell cell;
    for (int k = 0; k < 3; ++k) {
        const double scaled = point[k] / kCellSize;
        const double number = std::floor(scaled);
        reach[k] = 0;
        // Written as a negated comparison so that NaN, for which every ordering test is false,
        // also takes the exact path instead of being cast to an integer.
        cell.mExact[k] = !(std::fabs(number) < kLargestCellNumber);
        if (cell.mExact[k]) {
            double value = point[k];
            int64_t bits = 0;
            memcpy(&bits, &value, sizeof(bits));
            cell.mKey[k] = bits;
            continue;
        }
        cell.mKey[k] = static_cast<int64_t>(number);
        const double offset = (scaled - number) * kCellSize;
        // A coordinate of 17e-6 lies in cell 1 at offset 1e-6 and so reaches back to cell 0; one
        // of 15.5e-6 lies in cell 0, 0.5e-6 short of its upper side, and reaches cell 1.
        reach[k] = offset <= kReach ? -1 : (kCellSize - offset <= kReach ? 1 : 0);
    }
    return cell;
}

bool HasNaN(const VQmtVector4& point)
{
    return std::isnan(point[0]) || std::isnan(point[1]) || std::isnan(point[2]);
}

} // namespace

// ---- Normals -----------------------------------------------------------------------

void VQmtMesh::GetPolygonVertexNormal(int polygon, int corner, VQmtVector4& normal) const
{
    const VQmtLayerElementNormal* element = GetNormalsElement();
    if (element == nullptr || polygon < 0 || polygon >= mPolygons.GetCount()) {
        return;
    }
    const PolygonDef& def = mPolygons[polygon];
    if (corner < 0 || corner >= def.mSize) {
        return;
    }
    const int vertex = def.mIndex + corner;
    VQmtVector4 item;
    switch (element->GetMappingMode()) {
    case E::eByPolygonVertex:
        if (ResolvedItem(*element, vertex, item)) {
            normal = item;
        }
        break;
    case E::eByVertice:
        if (vertex < mPolygonVertices.GetCount()) {
            normal = ResolvedItem(*element, mPolygonVertices.GetAt(vertex), item) ? item : VQmtVector4();
        }
        break;
    case E::eByPolygon:
        normal = ResolvedItem(*element, polygon, item) ? item : VQmtVector4();
        break;
    default:
        break;
    }
}

namespace {

// Per control point the sum of the corner normals of the corners using it
// and their number.
struct CornerNormalSums
{
    std::vector<VQmtVector4> mSums;
    std::vector<int> mUses;
};

} // namespace

// The cross products are summed without normalizing, so corners with longer sides weigh more: a
// right-angled corner with sides of 2 adds a vector of length 4, one with sides of 1 a vector of
// length 1.
static CornerNormalSums SumCornerNormals(const VQmtMesh& mesh, bool clockwise)
{
    const int count = mesh.GetControlPointsCount();
    const VQmtVector4* points = mesh.GetControlPoints();
    CornerNormalSums sums;
    sums.mSums.resize(count > 0 ? static_cast<size_t>(count) : 0);
    sums.mUses.assign(sums.mSums.size(), 0);
    const int* corners = mesh.GetPolygonVertices();
    auto valid = [count](int point) { return point >= 0 && point < count; };
    for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
        const int size = mesh.GetPolygonSize(p);
        const int start = mesh.GetPolygonVertexIndex(p);
        for (int c = 0; c < size; ++c) {
            const int current = corners[start + c];
            const int previous = corners[start + (c == 0 ? size - 1 : c - 1)];
            const int next = corners[start + (c == size - 1 ? 0 : c + 1)];
            // A corner with an invalid neighbour spans no plane; it adds nothing and is not
            // counted as a use.
            if (!valid(current) || !valid(previous) || !valid(next)) {
                continue;
            }
            const VQmtVector4 toNext = points[next] - points[current];
            const VQmtVector4 toPrevious = points[previous] - points[current];
            // Swapping the operands flips the normal. With next along x and previous along y, the
            // counter-clockwise order gives +z.
            sums.mSums[static_cast<size_t>(current)] +=
                clockwise ? toPrevious.CrossProduct(toNext) : toNext.CrossProduct(toPrevious);
            ++sums.mUses[static_cast<size_t>(current)];
        }
    }
    return sums;
}

static VQmtVector4 AveragedNormal(const CornerNormalSums& sums, size_t point)
{
    // A point without a counted corner gets a fixed value, which also avoids dividing by zero.
    if (sums.mUses[point] == 0) {
        return VQmtVector4(0.0, 0.0, 0.0, 1.0);
    }
    VQmtVector4 normal = sums.mSums[point] / static_cast<double>(sums.mUses[point]);
    normal.Normalize();
    return normal;
}

// The normals are written with item i belonging to control point i, which relies on InitNormals
// leaving a direct element mapped by control point.
void VQmtMesh::ComputeVertexNormals(bool clockwise)
{
    const CornerNormalSums sums = SumCornerNormals(*this, clockwise);
    InitNormals(0);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = GetNormals();
    const int count = static_cast<int>(sums.mSums.size());
    if (normals == nullptr || count == 0) {
        return;
    }
    // Bounds the writes by the smaller of the two counts, in case the element holds fewer items
    // than there are points.
    const int stored = normals->GetCount() < count ? normals->GetCount() : count;
    VQmtVector4* items = normals->GetLocked(VQmtLayerElementArray::eWriteLock);
    if (items == nullptr) {
        return;
    }
    for (int i = 0; i < stored; ++i) {
        items[i] = AveragedNormal(sums, static_cast<size_t>(i));
    }
    normals->Release(&items);
}

// Recomputes counter-clockwise normals and compares them with the stored ones, reading position i
// as control point i. One agreeing point is enough for true; points without a stored item are
// passed over.
bool VQmtMesh::CheckIfVertexNormalsCCW()
{
    const VQmtLayerElementNormal* element = GetNormalsElement();
    const int count = GetControlPointsCount();
    if (element == nullptr || element->GetDirectArray().GetCount() == 0) {
        return false;
    }
    if (element->GetReferenceMode() != E::eDirect && element->GetIndexArray().GetCount() != count) {
        return false;
    }
    const CornerNormalSums sums = SumCornerNormals(*this, false);
    for (int i = 0; i < count; ++i) {
        VQmtVector4 stored;
        if (!ResolvedItem(*element, i, stored)) {
            continue;
        }
        // Between unit vectors a difference of 0.01 is a tilt of about 0.57 degrees.
        if ((stored - AveragedNormal(sums, static_cast<size_t>(i))).Length() < 0.01) {
            return true;
        }
    }
    return false;
}

// ---- Splitting ---------------------------------------------------------------------

void VQmtMesh::BuildSplitList(VSplitList& list, ESplitObject object)
{
    const VQmtLayer* layer = GetLayer(0);
    if (layer == nullptr || object != eSplitPositionNormalUV) {
        return;
    }
    const VQmtLayerElementNormal* normals = layer->GetNormals();
    const VQmtLayerElementUV* uvs = layer->GetUVs(E::eDiffuseTextures);
    // The modes chosen for missing elements match no branch in the loop below, so the defaults for
    // normal and UV stay and the null pointers are not used.
    const E::EMappingMode normalMapping = normals != nullptr ? normals->GetMappingMode() : E::eNoMappingInformation;
    const E::EMappingMode uvMapping = uvs != nullptr ? uvs->GetMappingMode() : E::eAllSame;

    for (int i = 0; i < list.GetCount(); ++i) {
        // The list owns its record arrays, so they must have been created with new.
        delete list[i];
    }
    list.Clear();
    const int count = GetControlPointsCount();
    for (int i = 0; i < count; ++i) {
        if (list.Add(new VDuplicateVertexArray()) < 0) {
            // The list is then shorter than the number of points, and SplitPointsForHardEdge
            // refuses it by that count.
            return;
        }
    }

    // The first edge of each control-point pair, as GetMeshEdgeIndex finds it.
    std::unordered_map<uint64_t, int> edges;
    for (int i = 0; i < mEdgeArray.GetCount(); ++i) {
        int a = 0;
        int b = 0;
        if (EdgeEnds(mEdgeArray[i], a, b) && IsPoint(a) && IsPoint(b)) {
            // emplace leaves an existing key alone, so the lowest edge index wins.
            edges.emplace(PairKey(a, b), i);
        }
    }

    int next = count;
    VQmtVector4 normal(0.0, 0.0, 0.0, 1.0);
    VQmtVector2 uv(0.0, 0.0);
    for (int p = 0; p < mPolygons.GetCount(); ++p) {
        const PolygonDef& def = mPolygons[p];
        for (int c = 0; c < def.mSize; ++c) {
            const int vertex = def.mIndex + c;
            const int point = mPolygonVertices.GetAt(vertex);
            // A corner naming no point keeps it and has no record.
            if (!IsPoint(point)) {
                continue;
            }
            if (normalMapping == E::eByPolygonVertex) {
                // Reset for each corner, because GetPolygonVertexNormal may leave its argument
                // alone and the previous corner's normal would carry over.
                normal = VQmtVector4();
                GetPolygonVertexNormal(p, c, normal);
            } else if (normalMapping == E::eByVertice) {
                VQmtVector4 item;
                normal = ResolvedItem(*normals, point, item) ? item : VQmtVector4();
            }
            if (uvMapping == E::eByPolygonVertex) {
                uv = VQmtVector2();
                uvs->GetDirectArray().GetAt(GetTextureUVIndex(p, c, E::eDiffuseTextures), &uv);
            } else if (uvMapping == E::eByVertice) {
                VQmtVector2 item;
                uv = ResolvedItem(*uvs, point, item) ? item : VQmtVector2();
            }
            VDuplicateVertexArray& records = *list[point];
            VDuplicateVertex record;
            record.mPolygonVertexIndex = vertex;
            // New points are numbered across the whole mesh, starting after the existing ones. In
            // a mesh of 8 points, if point 3 is the only one shared and three corners name it,
            // they get 3, 8 and 9.
            record.mNewIndex = records.GetCount() == 0 ? point : next++;
            record.mNormal = normal;
            record.mUV = uv;
            // The last corner's edge closes to the polygon's first corner. The lookup uses the
            // points from before the split, so corners along a shared edge record the same edge
            // index.
            const int end = mPolygonVertices.GetAt(c + 1 < def.mSize ? vertex + 1 : def.mIndex);
            const auto edge = IsPoint(end) ? edges.find(PairKey(point, end)) : edges.end();
            record.mEdgeIndex = edge != edges.end() ? edge->second : -1;
            records.Add(record);
        }
    }
}

// Checks the whole list and copies its records before changing anything, then gives each listed
// corner its own point and carries the attached data over.
void VQmtMesh::SplitPointsForHardEdge(VSplitList& list, E::ELayerElementType uvChannel)
{
    const int count = GetControlPointsCount();
    const int vertices = mPolygonVertices.GetCount();
    if (list.GetCount() != count) {
        return;
    }
    // A list made for this mesh names each corner once, under the point
    // the corner names, keeps each point for its first corner and gives the
    // other corners distinct new points; any other list changes nothing.
    const int64_t limit = static_cast<int64_t>(count) + vertices;
    std::vector<std::vector<VDuplicateVertex>> records(static_cast<size_t>(count));
    std::vector<char> cornerSeen(static_cast<size_t>(vertices), 0);
    std::vector<char> pointSeen(static_cast<size_t>(limit), 0);
    int newCount = count;
    for (int i = 0; i < count; ++i) {
        const int listed = list[i] != nullptr ? list[i]->GetCount() : 0;
        for (int r = 0; r < listed; ++r) {
            const VDuplicateVertex& record = (*list[i])[r];
            const int vertex = record.mPolygonVertexIndex;
            const int point = record.mNewIndex;
            // The order of the tests matters: the corner is range-checked before it is used as an
            // index, and the new point before pointSeen is read.
            if (vertex < 0 || vertex >= vertices || cornerSeen[static_cast<size_t>(vertex)] ||
                mPolygonVertices.GetAt(vertex) != i || (r == 0 ? point != i : point < count || point >= limit) ||
                pointSeen[static_cast<size_t>(point)]) {
                return;
            }
            cornerSeen[static_cast<size_t>(vertex)] = 1;
            pointSeen[static_cast<size_t>(point)] = 1;
            records[static_cast<size_t>(i)].push_back(record);
            newCount = point + 1 > newCount ? point + 1 : newCount;
        }
    }
    for (int k = count; k < newCount; ++k) {
        // New points must be numbered without gaps. With 4 old points and new indices 4 and 6,
        // point 5 would have no source, so the list is refused.
        if (!pointSeen[static_cast<size_t>(k)]) {
            return;
        }
    }
    // sources[k] is the old point that new point k copies; old points map to themselves.
    std::vector<int> sources(static_cast<size_t>(newCount), -1);
    for (int k = 0; k < count; ++k) {
        sources[static_cast<size_t>(k)] = k;
    }
    for (int i = 0; i < count; ++i) {
        for (size_t r = 1; r < records[static_cast<size_t>(i)].size(); ++r) {
            sources[static_cast<size_t>(records[static_cast<size_t>(i)][r].mNewIndex)] = i;
        }
    }

    // Points and corners.
    // One resize for all new points: growing point by point copies the
    // whole array each time.
    if (newCount > count && !ResizeControlPoints(newCount)) {
        return;
    }
    // Fetched after the resize, which may have moved the array. The sources are all old points, so
    // no copy reads a slot that is still to be filled.
    VQmtVector4* points = GetControlPoints();
    for (int k = count; k < newCount; ++k) {
        points[k] = points[sources[static_cast<size_t>(k)]];
    }
    for (const std::vector<VDuplicateVertex>& point : records) {
        for (const VDuplicateVertex& record : point) {
            mPolygonVertices[record.mPolygonVertexIndex] = record.mNewIndex;
        }
    }

    // Layer-0 normals and the channel's UVs come from the records; every
    // other per-point element follows its points.
    VQmtLayer* layer = GetLayer(0);
    VQmtLayerElementNormal* normals = layer != nullptr ? layer->GetNormals() : nullptr;
    VQmtLayerElementUV* uvs = layer != nullptr && E::IsTextureChannel(uvChannel) ? layer->GetUVs(uvChannel) : nullptr;
    std::vector<const VQmtLayerElement*> recorded;
    // Normals by polygon remain valid, since the split changes no polygon's index.
    if (normals != nullptr && normals->GetMappingMode() != E::eByPolygon) {
        std::vector<VQmtVector4> items(static_cast<size_t>(newCount), VQmtVector4(0.0, 0.0, 0.0, 1.0));
        for (int i = 0; i < count; ++i) {
            VQmtVector4 item;
            // Points that no corner uses have no record; this keeps their own normal when the
            // element was mapped by control point.
            if (normals->GetMappingMode() == E::eByVertice && ResolvedItem(*normals, i, item)) {
                items[static_cast<size_t>(i)] = item;
            }
            for (const VDuplicateVertex& record : records[static_cast<size_t>(i)]) {
                items[static_cast<size_t>(record.mNewIndex)] = record.mNormal;
            }
        }
        SetDirectByPoint(*normals, items);
        // The element already holds one item per new point, so it is handed to GatherMapped below
        // as one that has been dealt with.
        recorded.push_back(normals);
    }
    if (uvs != nullptr) {
        std::vector<VQmtVector2> items(static_cast<size_t>(newCount), VQmtVector2());
        for (int i = 0; i < count; ++i) {
            for (const VDuplicateVertex& record : records[static_cast<size_t>(i)]) {
                items[static_cast<size_t>(record.mNewIndex)] = record.mUV;
            }
        }
        SetDirectByPoint(*uvs, items);
        recorded.push_back(uvs);
    }
    MeshElementGather::GatherMapped(*this, E::eByVertice, sources, E::eByVertice, recorded);

    // Each new point takes the skin weights of the point it copies.
    for (VQmtSkin* skin : SkinsOf(*this)) {
        for (int c = 0; c < skin->GetClusterCount(); ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            // The count is taken before entries are added, so the loop does not walk over its own
            // additions. The arrays are fetched again at each step because adding may move them.
            const int entries = cluster->GetControlPointIndicesCount();
            for (int e = 0; e < entries; ++e) {
                const int point = cluster->GetControlPointIndices()[e];
                const double weight = cluster->GetControlPointWeights()[e];
                if (point < 0 || point >= count) {
                    continue;
                }
                // Record 0 keeps the old point, which already has its weight.
                for (size_t r = 1; r < records[static_cast<size_t>(point)].size(); ++r) {
                    cluster->AddControlPointIndex(records[static_cast<size_t>(point)][r].mNewIndex, weight);
                }
            }
        }
    }

    // A corner that did not represent its edge now runs between points of
    // its own: it becomes an edge, with the data of the edge it ran along.
    const int edgeCount = mEdgeArray.GetCount();
    if (edgeCount > 0 && vertices > 0) {
        // Here -2 marks a corner without a record, which must not become an edge, while -1 marks a
        // corner whose pair was not in the edge array.
        std::vector<int> edgeOfCorner(static_cast<size_t>(vertices), -2);
        for (const std::vector<VDuplicateVertex>& point : records) {
            for (const VDuplicateVertex& record : point) {
                edgeOfCorner[static_cast<size_t>(record.mPolygonVertexIndex)] = record.mEdgeIndex;
            }
        }
        // SetEdges clears the array before filling it, so the entries have to be passed as a copy.
        std::vector<int> entries(mEdgeArray.GetArray(), mEdgeArray.GetArray() + edgeCount);
        std::vector<int> edgeSources(static_cast<size_t>(edgeCount));
        for (int e = 0; e < edgeCount; ++e) {
            edgeSources[static_cast<size_t>(e)] = e;
        }
        for (int v = 0; v < vertices; ++v) {
            const int edge = edgeOfCorner[static_cast<size_t>(v)];
            if (edge == -2 || (edge >= 0 && edge < edgeCount && mEdgeArray[edge] == v)) {
                continue;
            }
            // For triangles (0,1,2) and (2,1,3), corner 3 runs along edge 1, which corner 1
            // represents. After the split it joins points 4 and 5, so corner 3 is added as an edge
            // with the data of edge 1.
            entries.push_back(v);
            edgeSources.push_back(edge >= 0 && edge < edgeCount ? edge : -1);
        }
        SetEdges(entries, edgeSources);
        RemoveDuplicateEdges();
    }

    for (int s = 0; s < GetShapeCount(); ++s) {
        if (VQmtShape* shape = GetShape(s)) {
            GatherShape(*shape, sources);
        }
    }
    FreeEdgeLookups();
}

// ---- Merging -----------------------------------------------------------------------

bool VQmtMesh::BuildMergeList(VArrayTemplate<int>& list, ESplitObject object, bool)
{
    if (object != eSplitPositionNormalUV) {
        return false;
    }
    const int count = GetControlPointsCount();
    list.Clear();
    if (!list.SetCount(count)) {
        return false;
    }
    const VQmtVector4* points = GetControlPoints();
    // The points that stay, chained per cell from the cell's latest one.
    std::unordered_map<Cell, int, CellHash> latest;
    latest.reserve(static_cast<size_t>(count));
    std::vector<int> earlier(static_cast<size_t>(count), -1);
    bool merged = false;
    for (int i = 0; i < count; ++i) {
        const VQmtVector4& point = points[i];
        list[i] = i;
        // Such a point stays by itself and is not entered in a cell, so later points do not meet
        // it.
        if (HasNaN(point)) {
            continue;
        }
        int reach[3];
        const Cell cell = CellOf(point, reach);
        int found = -1;
        // Each bit of the mask steps to the neighbour along one axis, and mask 0 is the point's
        // own cell. With reach -1, 0, 1 the masks 0, 1, 4 and 5 are searched; the others would
        // step along an axis without a neighbour and repeat a cell.
        for (int mask = 0; mask < 8; ++mask) {
            Cell near = cell;
            bool skip = false;
            for (int k = 0; k < 3; ++k) {
                if (mask & (1 << k)) {
                    skip = skip || reach[k] == 0;
                    near.mKey[k] += reach[k];
                }
            }
            const auto head = skip ? latest.end() : latest.find(near);
            if (head == latest.end()) {
                continue;
            }
            for (int j = head->second; j >= 0; j = earlier[static_cast<size_t>(j)]) {
                // A chain runs from the latest point to the earliest and several cells may match,
                // so the search goes on after a hit to find the lowest index.
                if ((found < 0 || j < found) && points[j] == point) {
                    found = j;
                }
            }
        }
        if (found >= 0) {
            list[i] = found;
            merged = true;
            // A merged point does not join a chain, so an entry always names a point that stays
            // itself.
            continue;
        }
        const auto inserted = latest.emplace(cell, i);
        // emplace does not replace an existing head, so the new point is linked in by hand. After
        // points 2, 5 and 9 fall into one cell, the head is 9 and earlier leads to 5, then 2, then
        // -1.
        if (!inserted.second) {
            earlier[static_cast<size_t>(i)] = inserted.first->second;
            inserted.first->second = i;
        }
    }
    return merged;
}

void VQmtMesh::MergePointsForPolygonVerteNormals(VArrayTemplate<int>& list)
{
    const int count = GetControlPointsCount();
    if (list.GetCount() != count) {
        return;
    }
    // Each point merges into an earlier point (a chain ends at the point
    // that stays); an entry naming a later or no point keeps the point.
    std::vector<int> root(static_cast<size_t>(count));
    std::vector<int> newIndex(static_cast<size_t>(count));
    std::vector<int> keptPoints;
    for (int i = 0; i < count; ++i) {
        const int target = list[i];
        const size_t at = static_cast<size_t>(i);
        // The target is smaller than i, so its root is already known and chains resolve in one
        // pass. The list 0, 1, 0, 2, 9 gives roots 0, 1, 0, 0, 4: points 0, 1 and 4 stay, and the
        // new indices are 0, 1, 0, 0, 2.
        root[at] = target >= 0 && target < i ? root[static_cast<size_t>(target)] : i;
        if (root[at] == i) {
            newIndex[at] = static_cast<int>(keptPoints.size());
            keptPoints.push_back(i);
        } else {
            newIndex[at] = newIndex[static_cast<size_t>(root[at])];
        }
    }
    // When no point merges, the mesh keeps its per-point mapping and its lookup tables.
    if (static_cast<int>(keptPoints.size()) == count) {
        return;
    }

    // Per-point data becomes per-corner data, so that corners keep what
    // they showed whichever point they end up naming.
    const int vertices = mPolygonVertices.GetCount();
    std::vector<int> cornerPoints(static_cast<size_t>(vertices));
    for (int v = 0; v < vertices; ++v) {
        const int point = mPolygonVertices.GetAt(v);
        // Keeps the old point of each corner before the corner is renumbered, since the layer
        // elements are still arranged by old points; -1 stands for a corner naming none.
        cornerPoints[static_cast<size_t>(v)] = IsPoint(point) ? point : -1;
        if (IsPoint(point)) {
            mPolygonVertices[v] = newIndex[static_cast<size_t>(point)];
        }
    }
    MeshElementGather::GatherMapped(*this, E::eByVertice, cornerPoints, E::eByPolygonVertex);

    // The points are copied because InitControlPoints sets up the array for the smaller count.
    const std::vector<VQmtVector4> points(GetControlPoints(), GetControlPoints() + count);
    InitControlPoints(static_cast<int>(keptPoints.size()));
    for (size_t k = 0; k < keptPoints.size(); ++k) {
        VQmtVector4 point = points[static_cast<size_t>(keptPoints[k])];
        SetControlPointAt(point, static_cast<int>(k));
    }

    // Edges are stored as corners, so the entries survive the renumbering, but two of them may now
    // join the same points.
    RemoveDuplicateEdges();

    // Skin weights move to the point that stays; a point weighted twice
    // in a cluster keeps its first weight.
    for (VQmtSkin* skin : SkinsOf(*this)) {
        for (int c = 0; c < skin->GetClusterCount(); ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            const int entries = cluster->GetControlPointIndicesCount();
            std::vector<int> indices;
            std::vector<double> weights;
            std::vector<char> seen(keptPoints.size(), 0);
            for (int e = 0; e < entries; ++e) {
                const int point = cluster->GetControlPointIndices()[e];
                // Weights are not added up. If old points 2 and 0 both become point 0 with weights
                // 0.4 and 0.7 in that order, 0.4 is kept. Entries naming no point are dropped.
                if (point < 0 || point >= count || seen[static_cast<size_t>(newIndex[static_cast<size_t>(point)])]) {
                    continue;
                }
                seen[static_cast<size_t>(newIndex[static_cast<size_t>(point)])] = 1;
                indices.push_back(newIndex[static_cast<size_t>(point)]);
                weights.push_back(cluster->GetControlPointWeights()[e]);
            }
            // Cleared only after the entries to keep have been copied out.
            cluster->ClearControlPointIndices();
            for (size_t e = 0; e < indices.size(); ++e) {
                cluster->AddControlPointIndex(indices[e], weights[e]);
            }
        }
    }

    for (int s = 0; s < GetShapeCount(); ++s) {
        if (VQmtShape* shape = GetShape(s)) {
            // keptPoints gives the old point for each new one, the form GatherShape expects, so
            // the shape's points stay parallel to the mesh's.
            GatherShape(*shape, keptPoints);
        }
    }
    FreeEdgeLookups();
}
