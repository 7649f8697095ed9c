#pragma once

#include "base/core/VString.h"
#include "object/kQmtClassId.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VTypeDefinition.h"
#include "vqmtio/qmt6/VTypeWriteReferences.h"

#include <memory>
#include <unordered_map>
#include <vector>

class VError;
class VQmt;
class VQmtBoundary;
class VQmtCache;
class VQmtCluster;
class VQmtDocument;
class VQmtExporter;
class VQmtGeometry;
class VQmtGeometryWeightedMap;
class VQmtLayerContainer;
class VQmtLayerElementTexture;
class VQmtMesh;
class VQmtNode;
class VQmtNodeAttribute;
class VQmtNurb;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtObject;
class VQmtPatch;
class VQmtProperty;
class VQmtScene;
class VQmtSdkManager;
class VQmtShape;
class VQmtSkin;
class VQmtStreamOptions;
class VQmtTrimNurbsSurface;
class VQmtVertexCacheDeformer;
class VQmtXMatrix;
class VQmtVector4;

// The state of one version-7 file being written, and the writers of its
// sections. The facade (VQmtWriterQmt7) owns one; the record writers of
// further object kinds are members of this class too, so that every kind
// shares the stream, the object ids, the definitions and the options.
//
// Object ids are numbers of this write alone: the scene's root node is 0,
// every other object gets the next number (1, 2, ...) the first time a
// record names it, so that the same scene gives the same file every time.
class VQmtWriterQmt7Impl
{
public:
    VQmtWriterQmt7Impl(VQmtSdkManager& manager, VQmtExporter* exporter, VError& error);
    ~VQmtWriterQmt7Impl();
    VQmtWriterQmt7Impl(const VQmtWriterQmt7Impl&) = delete;
    VQmtWriterQmt7Impl& operator=(const VQmtWriterQmt7Impl&) = delete;

    // 0 ASCII, 1 binary, 2 encrypted (binary).
    void SetExportMode(int mode) { mExportMode = mode; }
    int GetExportMode() const { return mExportMode; }

    // ---- File ----------------------------------------------------------------------------
    // Creates the file through a temporary file beside it; no header yet.
    bool FileCreate(const char* fileName);
    // A file written completely replaces its target here.
    bool FileClose();
    bool IsFileOpen() const { return mFile != nullptr; }
    // Forgets what was written: the target stays as it was.
    void DiscardFile();

    // ---- Write ---------------------------------------------------------------------------
    // Every section of the document into the stream (the writer's own
    // when none is given). False when anything failed, with the writer
    // error of the first failure; the sections after a failed one are
    // left out.
    bool Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

    // ---- Header --------------------------------------------------------------------------
    bool WriteQmtHeader(VQmtDocument* document);
    void WritePassword();

    // ---- Definitions ---------------------------------------------------------------------
    bool BuildObjectDefinition(VQmtDocument* document);
    void SetObjectWriteSupport();
    bool WriteObjectDefinition(VQmtDocument* document);
    void WritePropertyTemplate(kQmtClassId classId);
    const VTypeDefinition& GetDefinitions() const { return *mDefinitions; }

    // ---- Object records ------------------------------------------------------------------
    // Begins the object's record with its id, prefixed name and sub-type
    // (the object's type name when none is given), then the reference
    // name and the document pair when they apply. False when the record
    // cannot be begun (nothing written), or when the object instances an
    // object the references do not name (the record is begun then, with
    // three values).
    bool WriteVQmtObjectHeaderAndReferenceIfAny(VQmtObject* object, const char* recordName,
                                                const char* subType = nullptr);
    // A whole object record: header, block with what body writes, ends.
    // The body is written even when the header reports a missing
    // reference, as long as the record was begun.
    template <class Body>
    bool WriteObjectRecord(VQmtObject* object, const char* recordName, const char* subType, Body body);
    bool WriteVQmtObjectProperties(VQmtObject* object);
    void WriteProperty(VQmtProperty& property);
    bool WriteVQmtObjectFlags(VQmtObject* object);
    bool WriteVQmtObjectPropertiesAndFlags(VQmtObject* object);
    // The id of the object in this write (see the class comment); -1 for
    // no object.
    long long GetObjectId(const VQmtObject* object);

    // ---- Objects section -----------------------------------------------------------------
    bool WriteObjectProperties(VQmtDocument* document);
    // The objects of class T of the document and its child documents,
    // referenced objects before the objects that instance them.
    std::vector<VQmtObject*> CollectObjectsByDepth(VQmtDocument* document, const kQmtClassId& classId,
                                                   const VQmtObject* except = nullptr);
    bool WriteGenericObjects(VQmtDocument* document);
    // The records of the node kinds. A node's "Model" and an attribute's
    // "NodeAttribute" carry the object's properties and flags.
    bool WriteNodes(VQmtDocument* document);
    bool WriteVQmtNode(VQmtNode& node);
    bool WriteNodeAttributes(VQmtDocument* document);
    bool WriteVQmtNodeAttribute(VQmtNodeAttribute& attribute);

    // ---- Geometry (VQmtWriterQmt7ImplGeometry.cpp, ...Layers.cpp, ...Surfaces.cpp) --------
    // The "Geometry" object record of a geometry kind that has records of
    // its own (mesh, NURBS, NURBS surface, patch, NURBS curve, trimmed
    // surface, boundary): header, properties and flags, then its records.
    // False, and nothing written, for any other object.
    bool WriteGeometryObject(VQmtLayerContainer& geometry);
    // The records of one kind inside the open block. The trimmed surface and
    // boundary writers return false when they write nothing.
    bool WriteVQmtMesh(VQmtMesh& mesh);
    bool WriteVQmtMeshVertices(VQmtMesh& mesh);
    bool WriteVQmtMeshPolyVertexIndex(VQmtMesh& mesh);
    bool WriteVQmtMeshEdges(VQmtMesh& mesh);
    bool WriteVQmtPatch(VQmtPatch& patch);
    bool WriteVQmtPatchType(VQmtPatch& patch, int type);
    bool WriteVQmtNurb(VQmtNurb& nurb);
    bool WriteVQmtNurbsSurface(VQmtNurbsSurface& surface);
    bool WriteVQmtNurbsCurve(VQmtNurbsCurve& curve);
    bool WriteVQmtTrimNurbsSurface(VQmtTrimNurbsSurface& surface);
    bool WriteVQmtBoundary(VQmtBoundary& boundary);
    // The records every geometry kind shares: version, layer elements,
    // layers and (but for trimmed surfaces) shapes.
    bool WriteVQmtGeometry(VQmtGeometry& geometry);
    // One record of three doubles per point (four with the weight), the
    // pivot applied to x, y and z; nothing for no points.
    bool WriteControlPoints(const char* recordName, int count, const VQmtVector4* points, const VQmtXMatrix& pivot,
                            bool withWeight);
    bool WriteVQmtShape(VQmtShape* shape, const char* name, VQmtGeometry& geometry);
    bool WriteAllGeometryWeightedMaps(VQmtDocument* document);
    bool WriteVQmtGeometryWeightedMap(VQmtGeometryWeightedMap& map);
    // The element records of the geometry and the "Layer" records that list
    // them. Records of one name are numbered in writing order: a "Layer"
    // entry names the record of its element, and an element without a
    // record by a number that names no record.
    struct LayerRecords;
    // Every element writer of the geometry's kind, then the layers.
    bool WriteLayerElementsAndLayers(VQmtGeometry& geometry);
    bool WriteVQmtLayerElementNormals(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayerElementMaterials(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayerElementTextures(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayerElementTexturesChannel(VQmtLayerContainer& container, int channel, const char* recordName,
                                              LayerRecords& records);
    bool WriteVQmtLayerElementPolygonGroups(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayerElementVertexColors(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayerElementUVs(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayerElementUVsChannel(VQmtLayerContainer& container, int channel, const char* recordName,
                                         LayerRecords& records);
    bool WriteVQmtLayerElementSmoothing(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayerElementUserData(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayerElementVisibility(VQmtLayerContainer& container, LayerRecords& records);
    bool WriteVQmtLayers(VQmtLayerContainer& container, LayerRecords& records);
    static int MapLayeredTextureIndexToConnectionIndex(VQmtNode* node, VQmtLayerElementTexture* element, int position);

    // ---- Deformers and caches (VQmtWriterQmt7ImplDeformers.cpp) ---------------------------
    // Skins, then clusters, then vertex-cache deformers.
    bool WriteDeformers(VQmtDocument* document);
    bool WriteCaches(VQmtDocument* document);
    bool WriteQmtObject(VQmtSkin& skin);
    bool WriteQmtObject(VQmtCluster& cluster);
    bool WriteQmtObject(VQmtVertexCacheDeformer& deformer);
    bool WriteQmtObject(VQmtCache& cache);

    // ---- Connections section -------------------------------------------------------------
    bool WriteObjectConnections(VQmtDocument* document);
    bool WriteObjectConnections(VQmtDocument* document, VQmtObject* object);
    bool WriteFieldConnection(VQmtDocument* document, VQmtObject* source, VQmtObject* destination);
    bool WriteFieldConnection(VQmtDocument* document, VQmtDocument* child);
    bool WriteFieldConnection(VQmtDocument* document, VQmtObject* source, const VQmtProperty& destination);
    bool WriteFieldConnection(VQmtDocument* document, const VQmtProperty& source, VQmtObject* destination);
    bool WriteFieldConnection(VQmtDocument* document, const VQmtProperty& source, const VQmtProperty& destination);
    static void CollectDocumentHiearchy(std::vector<VQmtDocument*>& list, VQmtDocument* document);

    // ---- Options and stream --------------------------------------------------------------
    bool GetOptionBool(const char* name, bool fallback) const;
    VString GetOptionString(const char* name) const;
    VQmt* File() const { return mFileInUse; }
    VQmtSdkManager& GetManager() const { return mManager; }

private:
    bool StreamFailed() const;
    // After a section: false on a stream failure, which becomes the
    // writer's error with the stream's own text.
    bool SectionOk();
    void Comments(const char* title);
    void SetStreamError(int fallback);

    VQmt* mFile;
    VQmt* mFileInUse;
    VQmtSdkManager& mManager;
    VQmtExporter* mExporter;
    VError& mError;
    VQmtStreamOptions* mOptions;
    std::unique_ptr<VTypeWriteReferences> mReferences;
    int mExportMode;
    std::unique_ptr<VTypeDefinition> mDefinitions;
    VQmtScene* mScene;
    VQmtDocument* mDocument;
    std::unordered_map<const VQmtObject*, long long> mObjectIds;
    long long mNextObjectId;
};

template <class Body>
bool VQmtWriterQmt7Impl::WriteObjectRecord(VQmtObject* object, const char* recordName, const char* subType, Body body)
{
    if (object == nullptr || recordName == nullptr)
        return false;
    const bool header = WriteVQmtObjectHeaderAndReferenceIfAny(object, recordName, subType);
    VQmt* file = File();
    file->FieldWriteBlockBegin();
    body();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return header;
}
