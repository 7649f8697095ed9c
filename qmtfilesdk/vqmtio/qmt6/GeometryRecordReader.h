#pragma once

#include "base/core/VString.h"
#include "scene/geometry/VQmtLayerElement.h"

#include <functional>
#include <vector>

class VQmt;
class VQmtBoundary;
class VQmtCache;
class VQmtCluster;
class VQmtGeometry;
class VQmtGeometryWeightedMap;
class VQmtLayerElementMaterial;
class VQmtLayerElementNormal;
class VQmtLayerElementPolygonGroup;
class VQmtLayerElementSmoothing;
class VQmtLayerElementTexture;
class VQmtLayerElementUV;
class VQmtLayerElementUserData;
class VQmtLayerElementVertexColor;
class VQmtLayerElementVisibility;
class VQmtMesh;
class VQmtNurb;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtPatch;
class VQmtObject;
class VQmtScene;
class VQmtSdkManager;
class VQmtShape;
class VQmtSkin;
class VQmtTrimNurbsSurface;

// Reads the content of geometry and deformer records inside their open
// block: the records that scene files of versions 6 and 7 share (mesh
// points, polygons and edges, layer elements and "Layer" records, shapes,
// NURBS, patches, curves, trimmed surfaces, weighted maps, clusters and
// older links). Every record is found by its name, so that the order in
// the file does not matter, and every value is read as a single value or
// as an array, whichever the file holds.
//
// Every count, index and length read is outside input: it is checked
// against what the file and the geometry really hold before anything is
// made or sized from it. A record that does not fit is passed over and,
// when a problem report is set, named to it; data errors of surfaces and
// curves also go to the field stream's error object.
class GeometryRecordReader
{
public:
    // Errors of surfaces and curves, in the field stream's error object.
    enum
    {
        eCountError = 9,
        eInvalidData = 10
    };

    GeometryRecordReader(VQmtSdkManager& manager, VQmt* stream);

    // The option "SHAPE": whether "Shape" records are read (on).
    void SetReadShapes(bool read) { mReadShapes = read; }
    // The option "LINK": whether older "Link" records are read (on).
    void SetReadLinks(bool read) { mReadLinks = read; }
    // Receives a text for every record passed over because it does not fit
    // the geometry, and for every data error.
    void SetProblemReport(std::function<void(const char*)> report) { mReport = std::move(report); }
    // Called for every shape added to its geometry, with the shape's name.
    void SetShapeAdded(std::function<void(VQmtShape&, const VString&)> added) { mShapeAdded = std::move(added); }

    // ---- Mesh ------------------------------------------------------------------------------
    // Each absent record changes nothing. False, and the record passed over,
    // for corners outside the points or edges outside the corners.
    bool ReadMeshVertices(VQmtMesh& mesh);
    bool ReadMeshPolygonIndex(VQmtMesh& mesh);
    // Splits "PolygonVertexIndex" values into polygon sizes, turning each
    // polygon's last (negative) corner into its point index; false for a
    // corner outside the points.
    static bool SplitPolygons(std::vector<int>& values, int points, std::vector<int>& sizes);
    bool ReadMeshEdges(VQmtMesh& mesh);

    // ---- Layer elements ----------------------------------------------------------------------
    // The element records of the block, then the "Layer" records that place
    // them. An element that does not fit the geometry is not made; the
    // "Layer" records pass over it.
    // legacyTextureList: texture elements without ids (files before
    // version 6) take no place in the layers' list.
    bool ReadLayerElements(VQmtGeometry& geometry, bool legacyTextureList = false);
    // Every record of one kind, one list entry each (null for an element
    // that did not fit).
    void ReadNormals(VQmtGeometry& geometry, std::vector<VQmtLayerElementNormal*>& list);
    void ReadMaterials(VQmtGeometry& geometry, std::vector<VQmtLayerElementMaterial*>& list);
    void ReadTextures(VQmtGeometry& geometry, const char* recordName, std::vector<VQmtLayerElementTexture*>& list,
                      bool listOnlyWithIds = false);
    void ReadPolygonGroups(VQmtGeometry& geometry, std::vector<VQmtLayerElementPolygonGroup*>& list);
    void ReadVertexColors(VQmtGeometry& geometry, std::vector<VQmtLayerElementVertexColor*>& list);
    void ReadUVs(VQmtGeometry& geometry, const char* recordName, std::vector<VQmtLayerElementUV*>& list);
    void ReadSmoothing(VQmtGeometry& geometry, std::vector<VQmtLayerElementSmoothing*>& list);
    void ReadUserData(VQmtGeometry& geometry, std::vector<VQmtLayerElementUserData*>& list);
    void ReadVisibility(VQmtGeometry& geometry, std::vector<VQmtLayerElementVisibility*>& list);

    // The token tables: the whole word, case-sensitive; anything else gives
    // the first row.
    static VQmtLayerElement::EMappingMode ConvertMappingModeToken(const char* word);
    static VQmtLayerElement::EReferenceMode ConvertReferenceModeToken(const char* word);
    static int ConvertBlendModeToken(const char* word);

    // ---- Shapes and weighted maps ------------------------------------------------------------
    // The "Shape" records of the block (none without the option); a shape
    // whose indices do not fit the geometry is not added.
    bool ReadGeometryShapes(VQmtGeometry& geometry);
    // The block of the open "Shape" record into the shape.
    bool ReadShape(VQmtShape& shape, VQmtGeometry& geometry);
    // False, leaving the map as it was, without positive counts or when a
    // relation names an element outside the counts.
    bool ReadWeightedMap(VQmtGeometryWeightedMap& map);

    // ---- Parametric geometry -----------------------------------------------------------------
    // The records of each kind but the layers, shapes and links (and the
    // properties, which the caller reads). False after a data error.
    bool ReadNurbRecords(VQmtNurb& nurb);
    bool ReadNurbsSurfaceRecords(VQmtNurbsSurface& surface);
    bool ReadPatchRecords(VQmtPatch& patch);
    bool ReadNurbsCurveRecords(VQmtNurbsCurve& curve);
    // "FlipNormals"; false when the record is missing.
    bool ReadTrimNurbsSurfaceRecords(VQmtTrimNurbsSurface& surface);
    // The next value of the open record as a patch type word (without
    // regard to case; anything else is linear).
    int ReadPatchType();
    // The regions of every trimmed surface of the scene (among objects, the
    // scene's members), from the boundaries connected to it.
    static void RebuildTrimRegions(VQmtScene& scene);
    static void RebuildTrimRegions(const std::vector<VQmtObject*>& objects);

    // ---- Deformers ---------------------------------------------------------------------------
    // Mode, user data, indices and weights of a cluster or an older link.
    void ReadClusterContent(VQmtCluster& cluster);
    // The matrices of a cluster or an older link: the transform becomes its
    // cleaned form followed by the cleaned link, the associate model's
    // matrix likewise; readAssociateName reads the older link's name of
    // the associate model.
    void ReadClusterMatrices(VQmtCluster& cluster, bool readAssociateName);
    // "Link_DeformAcuracy" when present.
    void ReadSkinRecords(VQmtSkin& skin);
    // The older "Link" records of the block (none without the option): one
    // cluster each, all in the geometry's skin, a new one when it has none.
    bool ReadGeometryLinks(VQmtGeometry& geometry);
    // One open "Link" record.
    bool ReadLink(VQmtCluster& cluster);
    // A cache file missing at its absolute name is looked for under its
    // relative name beside the scene file.
    void RedirectCacheFile(VQmtCache& cache);

    VQmt* Stream() const { return mStream; }
    // Hands the text to the problem report, when one is set.
    void Report(const char* text) const;

private:
    // Sets the stream's error and reports it.
    void Fail(int code, const char* text) const;
    template <class Surface>
    bool ReadWeightedPoints(Surface& surface, const std::vector<double>& values);
    template <class Surface>
    bool ReadSurfaceRecords(Surface& surface, const char* orderRecord, bool closedIsClosed, const char* formMessage);
    template <class Surface>
    bool ReadKnotVectors(Surface& surface);
    template <class T>
    bool ReadVector(const char* name, T* target, int count, const char* message, int code = eCountError);

    VQmtSdkManager& mManager;
    VQmt* mStream;
    bool mReadShapes;
    bool mReadLinks;
    std::function<void(const char*)> mReport;
    std::function<void(VQmtShape&, const VString&)> mShapeAdded;
};
