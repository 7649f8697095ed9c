#pragma once

#include "api/HFloatArray.h"
#include "api/HFloatPointArray.h"
#include "api/HFnDagNode.h"
#include "api/HIntArray.h"
#include "api/HPoint.h"
#include "api/HPointArray.h"
#include "api/HSpace.h"
#include "api/HStringArray.h"

// Two vertex ids of an edge.
typedef int int2[2];

// Function set of polygon meshes: points, faces, edges in the host's own
// numbering with their smoothing, and UV sets (the default set is "map1").
// Points are in object space.
class HFnMesh : public HFnDagNode {
public:
    HFnMesh() = default;
    explicit HFnMesh(const HObject& object, HStatus* status = nullptr);
    explicit HFnMesh(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;

    // Makes a mesh from polygon counts and the vertex ids of each polygon.
    // With a null parent a new transform is made and returned; otherwise
    // the mesh goes under parent and the mesh is returned. The set attaches
    // to the new mesh. New edges are hard.
    HObject create(int numVertices, int numPolygons, const HFloatPointArray& vertexArray,
                   const HIntArray& polygonCounts, const HIntArray& polygonConnects,
                   const HObject& parentOrOwner = HObject::kNullObj, HStatus* status = nullptr);
    // A copy of another mesh, placed as create places it.
    HObject copy(const HObject& source, const HObject& parentOrOwner = HObject::kNullObj, HStatus* status = nullptr);
    HStatus setCheckSamePointTwice(bool check);
    bool getCheckSamePointTwice() const { return mCheckSamePointTwice; }
    HStatus updateSurface();

    int numVertices(HStatus* status = nullptr) const;
    int numPolygons(HStatus* status = nullptr) const;
    int numEdges(HStatus* status = nullptr) const;
    int numFaceVertices(HStatus* status = nullptr) const;

    HStatus getPoints(HFloatPointArray& points, HSpace::Space space = HSpace::kObject) const;
    HStatus getPoints(HPointArray& points, HSpace::Space space = HSpace::kObject) const;
    HStatus setPoints(const HFloatPointArray& points, HSpace::Space space = HSpace::kObject);
    HStatus setPoints(const HPointArray& points, HSpace::Space space = HSpace::kObject);
    HStatus getPoint(int vertexId, HPoint& point, HSpace::Space space = HSpace::kObject) const;
    HStatus setPoint(int vertexId, const HPoint& point, HSpace::Space space = HSpace::kObject);

    int polygonVertexCount(int polygonId, HStatus* status = nullptr) const;
    HStatus getPolygonVertices(int polygonId, HIntArray& vertexList) const;
    HStatus getVertices(HIntArray& vertexCount, HIntArray& vertexList) const;
    HStatus getEdgeVertices(int edgeId, int2& vertexList) const;
    // The edges of a polygon, in the order of its sides.
    HStatus getPolygonEdges(int polygonId, HIntArray& edgeList) const;
    bool isEdgeSmooth(int edgeId, HStatus* status = nullptr) const;
    HStatus setEdgeSmoothing(int edgeId, bool smooth = true);
    HStatus cleanupEdgeSmoothing();
    // Polygons with holes are not made by this host: always none.
    int getHoles(HIntArray& holeInfo, HIntArray& holeVertices, HStatus* status = nullptr) const;

    // UV sets.
    int numUVSets(HStatus* status = nullptr) const;
    HStatus getUVSetNames(HStringArray& names) const;
    HString currentUVSetName(HStatus* status = nullptr) const;
    HStatus setCurrentUVSetName(const HString& name);
    // Makes a set; a name in use is made unique and written back.
    HStatus createUVSet(HString& name);
    HStatus renameUVSet(const HString& original, const HString& newName);
    // The last set cannot go.
    HStatus deleteUVSet(const HString& name);
    int numUVs(const HString* uvSet = nullptr, HStatus* status = nullptr) const;
    HStatus setUVs(const HFloatArray& u, const HFloatArray& v, const HString* uvSet = nullptr);
    HStatus getUVs(HFloatArray& u, HFloatArray& v, const HString* uvSet = nullptr) const;
    // UV ids per face-vertex, polygon by polygon, for the polygons of uvCounts.
    HStatus assignUVs(const HIntArray& uvCounts, const HIntArray& uvIds, const HString* uvSet = nullptr);
    HStatus getPolygonUVid(int polygonId, int vertex, int& uvId, const HString* uvSet = nullptr) const;

private:
    bool mCheckSamePointTwice = true;
};
