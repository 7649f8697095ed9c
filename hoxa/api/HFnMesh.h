#pragma once

#include "api/HColor.h"
#include "api/HColorArray.h"
#include "api/HDoubleArray.h"
#include "api/HFloatArray.h"
#include "api/HFloatVectorArray.h"
#include "api/HFloatPointArray.h"
#include "api/HFnDagNode.h"
#include "api/HIntArray.h"
#include "api/HPoint.h"
#include "api/HPointArray.h"
#include "api/HSpace.h"
#include "api/HStringArray.h"
#include "api/HVector.h"
#include "api/HVectorArray.h"

#include <string>
#include <vector>

class HDGModifier;
class HObjectArray;

// Two vertex ids of an edge.
typedef int int2[2];

// Function set of polygon meshes: points, faces, edges in the host's own
// numbering with their smoothing, and UV sets (the default set is "map1").
// Points are in object space.
class HFnMesh : public HFnDagNode
{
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

    // The points fill the array in place, sized once.
    HStatus getPoints(HFloatPointArray& points, HSpace::Space space = HSpace::kObject) const;
    HStatus getPoints(HPointArray& points, HSpace::Space space = HSpace::kObject) const;
    // The points where the host keeps them, read without a copy: x, y and z
    // of each of count vertices in object space. Valid until this or
    // another mesh is next read or changed; null (count 0) when the mesh
    // cannot be read.
    const double* getRawPoints(int& count, HStatus* status = nullptr) const;
    HStatus setPoints(const HFloatPointArray& points, HSpace::Space space = HSpace::kObject);
    HStatus setPoints(const HPointArray& points, HSpace::Space space = HSpace::kObject);
    HStatus getPoint(int vertexId, HPoint& point, HSpace::Space space = HSpace::kObject) const;
    HStatus setPoint(int vertexId, const HPoint& point, HSpace::Space space = HSpace::kObject);

    int polygonVertexCount(int polygonId, HStatus* status = nullptr) const;
    HStatus getPolygonVertices(int polygonId, HIntArray& vertexList) const;
    HStatus getVertices(HIntArray& vertexCount, HIntArray& vertexList) const;
    // The polygons where the host keeps them, read without a copy: the
    // corner count of each of polygonCount polygons and, polygon by
    // polygon, the vertex ids of their connectCount corners, as getVertices
    // gives them. Valid as getRawPoints; nulls and counts 0 when the mesh
    // cannot be read.
    HStatus getRawVertices(const int*& vertexCount, int& polygonCount, const int*& vertexList, int& connectCount) const;
    HStatus getEdgeVertices(int edgeId, int2& vertexList) const;
    // Both vertex ids of every edge, edge by edge: two entries per edge,
    // as getEdgeVertices gives them.
    HStatus getEdges(HIntArray& edgeVertices) const;
    // The same where the host keeps them, read without a copy: count ids,
    // two per edge. Valid as getRawPoints; null (count 0) when the mesh
    // cannot be read.
    const int* getRawEdges(int& count, HStatus* status = nullptr) const;
    // The edges of a polygon, in the order of its sides.
    HStatus getPolygonEdges(int polygonId, HIntArray& edgeList) const;
    bool isEdgeSmooth(int edgeId, HStatus* status = nullptr) const;
    // The smoothing of every edge, edge by edge: 1 for a smooth (soft)
    // edge, 0 for a hard one.
    HStatus getEdgeSmoothing(HIntArray& smoothing) const;
    // The smoothing where the host keeps it, read without a copy: nonzero
    // for a smooth edge, for the first count edges; edges from count on
    // are hard. Valid as getRawPoints; null (count 0) when the mesh cannot
    // be read.
    const int* getRawEdgeSmoothing(int& count, HStatus* status = nullptr) const;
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
    // Per polygon the number of its corners that have a UV, and polygon by
    // polygon the UV ids of those corners in corner order: the ids for
    // which getPolygonUVid succeeds.
    HStatus getAssignedUVs(HIntArray& uvCounts, HIntArray& uvIds, const HString* uvSet = nullptr) const;
    // The UV id of every face-vertex where the host keeps them, read
    // without a copy: count ids, polygon by polygon, corner by corner, a
    // negative one for a corner without a UV (getPolygonUVid fails for
    // it), and none past count. Valid as getRawPoints; null (count 0) when
    // the mesh or the set cannot be read.
    const int* getRawUVIds(int& count, const HString* uvSet = nullptr, HStatus* status = nullptr) const;

    // UV sets linked to textures (uvLink).
    HStatus getAssociatedUVSetTextures(const HString& uvSetName, HObjectArray& textures) const;

    // Normals. A normal id is the face-vertex index (polygon by polygon,
    // corner by corner). Unlocked normals follow the mesh: the polygon
    // normals around the vertex across soft edges.
    int numNormals(HStatus* status = nullptr) const;
    // Every normal by its id, filling the array in place, sized once.
    HStatus getNormals(HFloatVectorArray& normals, HSpace::Space space = HSpace::kObject) const;
    // The normals where the host keeps them once evaluated, read without a
    // copy: x, y and z of each of count normals in object space, by id, as
    // getNormals gives them. Valid until this or another mesh is next read
    // or changed; null (count 0) when the mesh cannot be read or has none.
    const float* getRawNormals(int& count, HStatus* status = nullptr) const;
    // True when every normal id is the face-vertex index, as on every mesh
    // of this host: getNormalIds then gives each polygon's corner count and
    // 0, 1, 2... in corner order, and need not be read. False when the
    // mesh cannot be read.
    bool normalIdsAreFaceVertices(HStatus* status = nullptr) const;
    HStatus getFaceNormalIds(int polygonId, HIntArray& normalIds) const;
    // Per polygon its number of corners, and polygon by polygon the normal
    // id of each corner: getFaceNormalIds of every polygon in one call.
    HStatus getNormalIds(HIntArray& normalIdCounts, HIntArray& normalIds) const;
    HStatus getPolygonNormal(int polygonId, HVector& normal, HSpace::Space space = HSpace::kObject) const;
    HStatus getVertexNormal(int vertexId, bool angleWeighted, HVector& normal,
                            HSpace::Space space = HSpace::kObject) const;
    HStatus getFaceVertexNormal(int polygonId, int vertexId, HVector& normal,
                                HSpace::Space space = HSpace::kObject) const;
    HStatus setVertexNormal(const HVector& normal, int vertexId, HSpace::Space space = HSpace::kObject);
    HStatus setVertexNormals(const HVectorArray& normals, const HIntArray& vertexList,
                             HSpace::Space space = HSpace::kObject);
    HStatus setFaceVertexNormal(const HVector& normal, int polygonId, int vertexId,
                                HSpace::Space space = HSpace::kObject);
    HStatus setFaceVertexNormals(const HVectorArray& normals, const HIntArray& polygonList, const HIntArray& vertexList,
                                 HSpace::Space space = HSpace::kObject);
    HStatus lockVertexNormals(const HIntArray& vertexList);
    HStatus unlockVertexNormals(const HIntArray& vertexList);
    HStatus lockFaceVertexNormals(const HIntArray& polygonList, const HIntArray& vertexList);
    HStatus unlockFaceVertexNormals(const HIntArray& polygonList, const HIntArray& vertexList);
    bool isNormalLocked(int normalId, HStatus* status = nullptr) const;

    // Colours, one per face-vertex; a vertex colour colours every
    // face-vertex of the vertex. Colour ids are face-vertex indices.
    int numColors(HStatus* status = nullptr) const;
    HStatus setVertexColor(const HColor& color, int vertexId, HDGModifier* modifier = nullptr);
    HStatus setVertexColors(const HColorArray& colors, const HIntArray& vertexList, HDGModifier* modifier = nullptr);
    HStatus setFaceVertexColor(const HColor& color, int polygonId, int vertexId, HDGModifier* modifier = nullptr);
    HStatus setFaceVertexColors(const HColorArray& colors, const HIntArray& polygonList, const HIntArray& vertexList,
                                HDGModifier* modifier = nullptr);
    HStatus removeVertexColors(const HIntArray& vertexList);
    // One colour per face-vertex; face-vertices without colour get the
    // default (-1, -1, -1, -1 when none is given).
    HStatus getFaceVertexColors(HColorArray& colors, const HString* colorSet = nullptr,
                                const HColor* defaultUnsetColor = nullptr) const;
    HStatus getVertexColors(HColorArray& colors, const HString* colorSet = nullptr,
                            const HColor* defaultUnsetColor = nullptr) const;
    // -1 for a face-vertex without colour.
    HStatus getFaceVertexColorIndex(int polygonId, int localVertex, int& colorIndex,
                                    const HString* colorSet = nullptr) const;
    // The colour index of every face-vertex, polygon by polygon, corner by
    // corner: getFaceVertexColorIndex of each in one call.
    HStatus getFaceVertexColorIndices(HIntArray& colorIndices, const HString* colorSet = nullptr) const;

    // Blind data. Types are known to the whole scene; values live on the
    // mesh per component (vertices, edges, faces) and attribute.
    bool isBlindDataTypeUsed(int blindDataId, HStatus* status = nullptr) const;
    // Formats: "boolean", "int", "float", "double", "string", "binary".
    HStatus createBlindDataType(int blindDataId, const HStringArray& longNames, const HStringArray& shortNames,
                                const HStringArray& formatNames);
    HStatus getBlindDataTypes(HFn::Type compType, HIntArray& blindDataIds) const;
    HStatus getBlindDataAttrNames(int blindDataId, HStringArray& longNames, HStringArray& shortNames,
                                  HStringArray& formatNames) const;
    bool hasBlindData(HFn::Type compType, int blindDataId = -1, HStatus* status = nullptr) const;
    bool hasBlindData(int compId, HFn::Type compType, int blindDataId, HStatus* status = nullptr) const;
    HStatus setBoolBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName, bool data);
    HStatus setIntBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName, int data);
    HStatus setFloatBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName, float data);
    HStatus setDoubleBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName, double data);
    HStatus setStringBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName,
                               const HString& data);
    HStatus getBoolBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName,
                             bool& data) const;
    HStatus getIntBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName, int& data) const;
    HStatus getFloatBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName,
                              float& data) const;
    HStatus getDoubleBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName,
                               double& data) const;
    HStatus getStringBlindData(int compId, HFn::Type compType, int blindDataId, const HString& attrName,
                               HString& data) const;
    // The components of a type that hold blind data of the type id (of any
    // type when the id is negative), in index order: those for which
    // hasBlindData(compId, ...) is true.
    HStatus getBlindDataComponentIds(HFn::Type compType, int blindDataId, HIntArray& compIds) const;
    // Every component of a type that holds a value of the attribute, in
    // index order, with its value (1 or 0 for a boolean): the getters of
    // one component for all of them in one call.
    HStatus getBoolBlindData(HFn::Type compType, int blindDataId, const HString& attrName, HIntArray& compIds,
                             HIntArray& data) const;
    HStatus getIntBlindData(HFn::Type compType, int blindDataId, const HString& attrName, HIntArray& compIds,
                            HIntArray& data) const;
    HStatus getFloatBlindData(HFn::Type compType, int blindDataId, const HString& attrName, HIntArray& compIds,
                              HFloatArray& data) const;
    HStatus getDoubleBlindData(HFn::Type compType, int blindDataId, const HString& attrName, HIntArray& compIds,
                               HDoubleArray& data) const;

    // The shading groups of an instance and, per polygon, the index of
    // its group in shaders (-1 for a polygon in none).
    HStatus getConnectedShaders(unsigned int instanceNumber, HObjectArray& shaders, HIntArray& indices) const;

private:
    HStatus setBlindValue(int compId, HFn::Type compType, int blindDataId, const HString& attrName, const char* format,
                          const std::string& value);
    HStatus getBlindValue(int compId, HFn::Type compType, int blindDataId, const HString& attrName, const char* format,
                          std::string& value) const;
    // Reads a blind value and, on success only, stores parse(text) in data.
    template <class T, class Parse>
    HStatus getBlindAs(int compId, HFn::Type compType, int blindDataId, const HString& attrName, const char* format,
                       T& data, Parse parse) const;
    // The long name of a blind data attribute of the format; empty when the
    // type has no such attribute.
    static std::string blindAttributeName(int blindDataId, const HString& attrName, const char* format);
    // Every component holding a value of the attribute, with parse(text)
    // of its value appended to data.
    template <class T, class Parse>
    HStatus getBlindColumn(HFn::Type compType, int blindDataId, const HString& attrName, const char* format,
                           HIntArray& compIds, std::vector<T>& data, Parse parse) const;

    bool mCheckSamePointTwice = true;
};
