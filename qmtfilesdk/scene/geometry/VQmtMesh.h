#pragma once

#include <cstdint>
#include <vector>

#include "base/containers/VArrayTemplate.h"
#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayerElement.h"

class VQmtLayer;
class VQmtLayerElementTexture;
class VQmtLayerElementUV;
template <class T>
class VQmtLayerElementArrayTemplate;

// A polygon mesh: polygons listed as runs of corners (polygon vertices),
// each corner naming a control point. Polygon p owns the polygon vertices
// start(p) .. start(p) + size(p) - 1 in winding order; the polygons tile the
// polygon-vertex array in order.
//
// Corner indices are stored as given: a corner may name no control point
// (a reader's input). Every operation checks a corner, an edge entry or a
// caller's list against the arrays it names before it reads through it.
//
// Edges: each entry of the edge array is a polygon vertex v; the edge runs
// from v's control point to the next corner's (cyclically in v's polygon).
// Layer elements mapped by edge follow the order of the edge array.
class VQmtMesh : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtMesh, VQmtGeometry)

public:
    // What the split and merge lists are built for; only positions (merge)
    // and normals with diffuse UVs (split) exist.
    enum ESplitObject
    {
        eSplitPositionNormalUV = 0,
    };

    // One corner of a control point, as the split list records it.
    struct VDuplicateVertex
    {
        int mPolygonVertexIndex;
        int mNewIndex;
        VQmtVector4 mNormal;
        VQmtVector2 mUV;
        int mEdgeIndex;
    };
    typedef VArrayTemplate<VDuplicateVertex> VDuplicateVertexArray;
    // One record array per control point; the caller frees the arrays.
    typedef VArrayTemplate<VDuplicateVertexArray*> VSplitList;

    // Maps each item of one kind (edge or polygon) to items of the other:
    // item i's list is mData[mOffsets[i]] .. mData[mOffsets[i + 1] - 1].
    struct VQmtComponentMap
    {
        VArrayTemplate<int> mData;
        VArrayTemplate<int> mOffsets;
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // ---- Building --------------------------------------------------------------
    // Appends a polygon {polygon-vertex count, 0, group}. Into layer 0 (made
    // when missing) it stores the material, and with legacy the diffuse
    // texture, for the new polygon when that element is mapped by polygon
    // with an index reference. Without such an element the first polygon
    // with a value other than -1 makes an unmapped one.
    void BeginPolygon(int material = -1, int texture = -1, int group = -1, bool legacy = true);
    // As BeginPolygon with group -1, storing textures[channel] (indexed by
    // element type, at least 24 entries) for each of the 15 texture channels.
    void BeginPolygonExt(int material, int* textures);
    // Appends a corner to the last polygon (nothing without one). A UV index
    // other than -1 is stored into the diffuse UV element of layer 0 when it
    // is mapped by polygon vertex, index to direct.
    void AddPolygon(int controlPoint, int uvIndex = -1);
    void EndPolygon();
    // Appends polygons as BeginPolygon() and AddPolygon(point) for each of
    // their corners would: polygon i takes the next sizes[i] control points.
    // False, and nothing added, for a negative size or too many corners.
    bool AddPolygons(const int* sizes, int polygonCount, const int* controlPoints);

    // ---- Polygons ----------------------------------------------------------------
    int GetPolygonCount() const { return mPolygons.GetCount(); }
    // The number of corners of a polygon; -1 outside the polygons. Inline,
    // as GetPolygonVertexIndex: walks over every polygon read both.
    int GetPolygonSize(int polygon) const
    {
        return polygon >= 0 && polygon < mPolygons.GetCount() ? mPolygons.GetAt(polygon).mSize : -1;
    }
    // The control point at a corner of a polygon; -1 outside.
    int GetPolygonVertex(int polygon, int corner) const;
    // The first polygon-vertex entry; null without any.
    int* GetPolygonVertices() const;
    // The sum of the polygon sizes.
    int GetPolygonVertexCount() const;
    // The start of a polygon; 0 outside the polygons.
    int GetPolygonVertexIndex(int polygon) const
    {
        return polygon >= 0 && polygon < mPolygons.GetCount() ? mPolygons.GetAt(polygon).mIndex : 0;
    }
    // The polygon's group; -1 outside the polygons.
    int GetPolygonGroup(int polygon) const;
    // True when every polygon has three corners (also without polygons).
    bool IsTriangleMesh() const;

    // ---- Layer-0 materials, textures and UVs -------------------------------------
    // channel is a texture channel (eDiffuseTextures or 10 to 23).
    void InitMaterialIndices(VQmtLayerElement::EMappingMode mode);
    void InitTextureIndices(VQmtLayerElement::EMappingMode mode, VQmtLayerElement::ELayerElementType channel);
    void InitTextureIndices(VQmtLayerElementTexture* element, VQmtLayerElement::EMappingMode mode);
    void InitTextureUV(int count, VQmtLayerElement::ELayerElementType channel = VQmtLayerElement::eDiffuseTextures);
    void InitTextureUVIndices(VQmtLayerElement::EMappingMode mode,
                              VQmtLayerElement::ELayerElementType channel = VQmtLayerElement::eDiffuseTextures);
    void AddTextureUV(VQmtVector2 uv, VQmtLayerElement::ELayerElementType channel = VQmtLayerElement::eDiffuseTextures);
    void SetTextureUVIndex(int polygon, int corner, int uvIndex,
                           VQmtLayerElement::ELayerElementType channel = VQmtLayerElement::eDiffuseTextures);
    int GetTextureUVIndex(int polygon, int corner,
                          VQmtLayerElement::ELayerElementType channel = VQmtLayerElement::eDiffuseTextures);
    bool GetTextureUV(VQmtLayerElementArrayTemplate<VQmtVector2>** out,
                      VQmtLayerElement::ELayerElementType channel = VQmtLayerElement::eDiffuseTextures) const;
    int GetTextureUVCount(VQmtLayerElement::ELayerElementType channel = VQmtLayerElement::eDiffuseTextures);
    bool GetMaterialIndices(VQmtLayerElementArrayTemplate<int>** out) const;
    bool GetTextureIndices(VQmtLayerElementArrayTemplate<int>** out, VQmtLayerElement::ELayerElementType channel) const;
    VArrayTemplate<VQmtLayerElement::ELayerElementType> GetAllChannelUV(int layer);
    int GetUVLayerCount() const;

    // ---- Edges -------------------------------------------------------------------
    int GetMeshEdgeCount() const { return mEdgeArray.GetCount(); }
    // The edge array's entries (GetMeshEdgeCount of them); null without edges.
    int* GetMeshEdges() const { return mEdgeArray.GetCount() > 0 ? mEdgeArray.GetArray() : nullptr; }
    // New entries are 0; extra entries are dropped.
    void SetMeshEdgeCount(int count);
    // Lists each undirected control-point pair once, represented by the
    // first corner (polygon and corner order) that runs along it; a corner
    // naming no control point is an edge of its own. The polygon count.
    int BuildMeshEdgeArray();
    // The first edge between control points a and b, reversed telling that
    // it is stored from b to a; -1 (reversed untouched) when there is none.
    int GetMeshEdgeIndex(int a, int b, bool& reversed) const;
    int GetMeshEdgeIndexForPolygon(int polygon, int corner) const;
    // The control points at the two ends of an edge in its stored direction;
    // -1 and -1 outside the edges or for an entry naming no corner.
    void GetMeshEdgeVertices(int edge, int& start, int& end) const;
    // The polygon holding the edge's corner; -1 outside.
    int FindPolygonIndex(int edge) const;
    bool SetMeshEdgeIndex(int edge, int polygon, int corner);
    int SetMeshEdgeIndex(int edge, int a, int b, bool checkDuplicate);
    int AddMeshEdgeIndex(int a, int b, bool checkDuplicate);
    int AddMeshEdgeIndexForPolygon(int polygon, int corner);
    // Brackets of bulk queries and bulk edge setting: the tables describe
    // the polygons as they are at Begin.
    void BeginGetMeshEdgeVertices();
    void EndGetMeshEdgeVertices();
    void BeginAddMeshEdgeIndex();
    void EndAddMeshEdgeIndex();
    void ComputeComponentMaps(VQmtComponentMap& edgeToPolygons, VQmtComponentMap& polygonToEdges);

    // ---- Normals -------------------------------------------------------------------
    // The layer-0 normal of a corner of a polygon, by the normals' mapping
    // (by polygon vertex, control point or polygon). Nothing is written
    // without normals, for a polygon or corner outside the mesh or for any
    // other mapping; a by-control-point or by-polygon normal whose item is
    // missing reads as the zero vector.
    void GetPolygonVertexNormal(int polygon, int corner, VQmtVector4& normal) const;
    // Replaces the layer-0 normals by one direct normal per control point:
    // the normalised average of the corner normals of the corners using the
    // point, each the cross product of its two edges, so weighted by the
    // area spanned at the corner. Counter-clockwise polygons face the viewer
    // unless clockwise is true. A point that no polygon uses gets (0, 0, 0, 1);
    // corners naming a point outside the mesh are left out.
    void ComputeVertexNormals(bool clockwise);
    // True when some control point's stored layer-0 normal lies within 0.01
    // of the normal ComputeVertexNormals(false) would give it.
    bool CheckIfVertexNormalsCCW();

    // ---- Splitting and merging control points ---------------------------------------
    // One record array per control point with a record per corner using it;
    // every corner after a point's first gets a new point index (from the
    // point count upward, in corner order).
    void BuildSplitList(VSplitList& list, ESplitObject object);
    // Gives every corner of the list its new point, carrying normals, the
    // channel's UVs, the other per-point elements, skin weights, shapes and
    // edges (with their per-edge data) along.
    void SplitPointsForHardEdge(VSplitList& list, VQmtLayerElement::ELayerElementType uvChannel);
    // Per control point the lowest earlier point at the same position (each
    // coordinate within 1e-6), or its own index; true when any point has
    // one. Points with a not-a-number coordinate stay their own.
    bool BuildMergeList(VArrayTemplate<int>& list, ESplitObject object, bool all);
    // Merges every point into the point the list names for it: corners are
    // renumbered, the remaining points keep their order, per-point elements
    // become per-corner elements, duplicate edges go (with their per-edge
    // data), skin weights and shape points follow.
    void MergePointsForPolygonVerteNormals(VArrayTemplate<int>& list);

    // ---- Polygon removal -------------------------------------------------------------
    // True when a control point occurs at two corners of the polygon, or a
    // corner names no control point; false outside the polygons.
    bool IsBadPoly(int polygon) const;
    bool CheckSamePointTwice() const;
    // Removes every bad polygon; how many.
    int RemoveBadPolygons();
    // Removes the polygon with its corners, its per-polygon and per-corner
    // data and the edges that no other polygon carries; the polygon, or -1
    // outside the polygons.
    int RemovePolygon(int polygon);
    void RemoveTextureIndex(VQmtLayerElementTexture* element, int polygon, int firstCorner);
    void RemoveUVIndex(VQmtLayerElementUV* element, int polygon, int firstCorner);

    // ---- Object -------------------------------------------------------------------
    void Reset();
    // Geometry part, polygons, polygon vertices and edges; the legacy members
    // and the lookup tables stay.
    VQmtMesh& operator=(const VQmtMesh& source);
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // The edges: polygon-vertex indices (see the class comment).
    VArrayTemplate<int> mEdgeArray;

    // Parametric description of meshes from files before version 6; no mesh
    // operation reads them, assignment does not copy them.
    int mUCount;
    int mVCount;
    int mUExtendedCount;
    int mVExtendedCount;
    int mUStep;
    int mVStep;
    bool mUClosed;
    bool mVClosed;
    bool mUTopCap;
    bool mVTopCap;

protected:
    // Rebuilds the polygons of its triangulated copies in one pass.
    friend class VQmtGeometryConverter;

    VQmtMesh(VQmtSdkManager& manager, const char* name);
    ~VQmtMesh() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    struct PolygonDef
    {
        int mIndex;
        int mSize;
        int mGroup;
    };
    struct CornerRef
    {
        int mPolygon;
        int mCorner;
    };

    // Layer 0, made when missing.
    VQmtLayer* TakeLayer0();
    // Appends a polygon record and stores its material; layer 0, or null
    // when the polygon could not be added.
    VQmtLayer* AppendPolygon(int group, int material);
    // The material/texture step of BeginPolygon for one element slot.
    void PolySetMaterial(VQmtLayer* layer, int material);
    void PolySetTexture(VQmtLayer* layer, int texture, VQmtLayerElement::ELayerElementType channel);
    // Layer 0's UV element of the channel when it is mapped by polygon vertex
    // with an index-to-direct reference and the corner exists; its position.
    VQmtLayerElementUV* IndexedUVCorner(int polygon, int corner, VQmtLayerElement::ELayerElementType channel,
                                        int& position) const;

    // The polygon holding a polygon vertex (bisection); -1 for none.
    int PolygonOfVertex(int vertex) const;
    // The polygon vertex after v in its polygon; -1 for v outside.
    int NextVertex(int vertex) const;
    // The control point of a polygon vertex; -1 outside.
    int PointOfVertex(int vertex) const;
    bool IsPoint(int point) const { return point >= 0 && point < GetControlPointsCount(); }
    // The two end points of edge entry v; false when v names no corner.
    bool EdgeEnds(int vertex, int& start, int& end) const;
    // BuildMeshEdgeArray through buckets of pairs by lower point; false,
    // with the edge array unfinished, when memory runs out.
    bool BuildMeshEdgeArrayByLowerPoint();
    // The undirected control-point pair {a, b} as one key.
    static uint64_t PairKey(int a, int b)
    {
        const uint32_t low = static_cast<uint32_t>(a < b ? a : b);
        const uint32_t high = static_cast<uint32_t>(a < b ? b : a);
        return (static_cast<uint64_t>(low) << 32) | high;
    }
    // Calls visit(polygon, corner, vertex, start point, end point) for every
    // corner in polygon and corner order, until a call answers true.
    template <class Visit>
    void VisitCornerEdges(Visit visit) const
    {
        for (int p = 0; p < mPolygons.GetCount(); ++p) {
            const PolygonDef& def = mPolygons[p];
            for (int c = 0; c < def.mSize; ++c) {
                const int vertex = def.mIndex + c;
                const int next = c + 1 < def.mSize ? vertex + 1 : def.mIndex;
                if (visit(p, c, vertex, mPolygonVertices.GetAt(vertex), mPolygonVertices.GetAt(next))) {
                    return;
                }
            }
        }
    }

    // Removes the listed polygons (ascending, valid) with everything
    // indexed by polygon, polygon vertex or edge.
    void RemovePolygons(const std::vector<int>& polygons);
    // Replaces the edge array by the entries; edge k's per-edge data become
    // those of old edge sources[k] (zero for a source outside the edges).
    void SetEdges(const std::vector<int>& entries, const std::vector<int>& sources);
    // Drops every edge entry naming the same control-point pair as an
    // earlier one, with its per-edge data.
    void RemoveDuplicateEdges();

    void FreeEdgeLookups();

    VArrayTemplate<PolygonDef> mPolygons;
    VArrayTemplate<int> mPolygonVertices;

    // Edge-vertex table: per polygon vertex the first corner's point for a
    // polygon's last corner, else -1.
    std::vector<int> mEdgeVertexTable;
    bool mEdgeVertexTableInUse;
    // Edge-adding table: per control point its corners, grouped by point in
    // ascending order (mCornerStarts has one entry more than points).
    VArrayTemplate<int> mCornerStarts;
    VArrayTemplate<CornerRef> mCornerRefs;
    bool mCornerTableInUse;
};
