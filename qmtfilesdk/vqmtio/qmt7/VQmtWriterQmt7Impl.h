#pragma once

#include "base/core/VString.h"
#include "object/kQmtClassId.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VTypeDefinition.h"
#include "vqmtio/qmt6/VTypeWriteReferences.h"
#include "vqmtio/qmt7/VQmtEmbeddedFilesAccumulator.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class VError;
class VQmtBinaryDataReader;
class VQmt;
class VQmtCollection;
class VQmtCharacter;
class VQmtCharacterLink;
class VQmtCharacterPose;
class VQmtConstraint;
class VQmtPose;
class VQmtBoundary;
class VQmtCache;
class VQmtCluster;
class VQmtDocument;
class VQmtDocumentInfo;
class VQmtGlobalSettings;
class VQmtThumbnail;
class VQmtExporter;
class VQmtGeometry;
class VQmtGeometryWeightedMap;
class VQmtLayerContainer;
class VQmtLayerElementTexture;
class VQmtMesh;
class VQmtNode;
class VQmtNodeAttribute;
class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtGenericNode;
class VQmtLight;
class VQmtNull;
class VQmtBindingOperator;
class VQmtBindingTable;
class VQmtImplementation;
class VQmtLayeredTexture;
class VQmtSurfaceMaterial;
class VQmtTexture;
class VQmtThumbnail;
class VQmtVideo;
class VQmtSkeleton;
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
class VQmtStreamOptionsQmtWriter;
class VQmtTemporaryConnections;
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
    // The sections of Write, with what they change in the document for the
    // write (the options made, whether external objects were collapsed,
    // the connections), which Write undoes whatever happens.
    bool WriteSections(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream,
                       VQmtStreamOptionsQmtWriter*& defaults, bool& collapse,
                       std::unique_ptr<VQmtTemporaryConnections>& connections);

    // ---- Header, documents and summary ---------------------------------------------------
    bool WriteQmtHeader(VQmtDocument* document);
    void WritePassword();
    // "SceneInfo": the six texts, the scene thumbnail and the properties.
    bool WriteDocumentInfo(VQmtDocumentInfo* info);
    // "Thumbnail"; nothing for a thumbnail without size.
    bool WriteThumbnail(VQmtThumbnail* thumbnail);
    // "Documents": the written document and every document nested in it.
    bool WriteDocumentsSection(VQmtDocument* document);
    bool WriteDocumentDescription(VQmtDocument* document, bool withInformation);
    bool WriteCollections(VQmtDocument* document);
    bool WriteVQmtCollection(VQmtCollection& collection);
    void SetCompressionOptions();
    // The extension section with "Summary" (binary files only); true when
    // it was written.
    bool WriteExtensionSection(VQmtScene& scene, int mediaCount);
    bool WriteVQmtGlobalSettings(VQmtGlobalSettings* settings);

    // ---- References and collapsed external objects --------------------------------------
    bool WriteReferenceSection(VQmtDocument* document, VTypeWriteReferences& references);
    // Moves the objects of other documents that the document's objects
    // instance into copies of their documents below "Externals", for the
    // length of the write; RemoveCollapsedExternalObjects puts every one
    // back where it was.
    bool CollapseExternalObjects(VQmtDocument* document);
    bool CollapseExternalObjectsImpl(VQmtDocument* document);
    bool CollapseExternalImplementations(VQmtDocument* document);
    VQmtDocument* GetOrCreateCollapedDocument(VQmtDocument* external);
    bool RemoveCollapsedExternalObjects();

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
    // With the properties of extra after the object's own, in place of the
    // object's top-level properties of the same names.
    bool WriteVQmtObjectProperties(VQmtObject* object, VQmtObject* extra);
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

    // ---- Nodes and node attributes (VQmtWriterQmt7ImplNodes.cpp) -------------------------
    bool WriteQmtObject(VQmtNode& node);
    bool WriteVQmtNodeParameters(VQmtNode& node);
    // An attribute's object record; false, with no block, when its header
    // cannot be written.
    bool WriteQmtObject(VQmtNodeAttribute& attribute);
    // The records of the attribute's own type, after its properties; an
    // absent attribute writes the records of a null.
    bool WriteVQmtNodeAttribute(VQmtNodeAttribute* attribute);
    bool WriteNodeType(VQmtNode& node);
    bool WriteVQmtNull(VQmtNull* null);
    bool WriteVQmtSkeleton(VQmtSkeleton& skeleton);
    bool WriteVQmtMarker(VQmtNode& node);
    bool WriteQmtObject(VQmtGenericNode& node);
    bool WriteGenericNodes(VQmtDocument* document);

    // ---- Cameras, lights and scene settings (VQmtWriterQmt7ImplCameras.cpp) --------------
    bool WriteVQmtCamera(VQmtCamera& camera);
    bool WriteVQmtCameraSwitcher(VQmtCameraSwitcher& switcher);
    bool WriteVQmtLight(VQmtLight& light);
    // The "Version5" record of a scene, when the option "GLOBAL SETTINGS"
    // asks for it; false after a stream failure.
    bool WriteGlobalSettings();
    // The producer cameras of the scene's camera settings (perspective,
    // top, bottom, front, back, right, left): each camera's node and the
    // camera, which are no members of the scene; their connections, and
    // their entries of the definitions.
    std::vector<VQmtObject*> ProducerCameraObjects() const;
    bool WriteProducerCameras(VQmtScene* scene);
    bool WriteProducerCameraConnections();
    void AddProducerCameraDefinitions();

    // ---- Materials, implementations, bindings (VQmtWriterQmt7ImplShading.cpp) ------------
    // The shading objects of the document: materials, implementations,
    // binding tables and operators, textures, layered textures, thumbnails
    // and videos.
    bool WriteShadingObjects(VQmtDocument* document);
    bool WriteQmtObject(VQmtSurfaceMaterial& material);
    bool WriteQmtObject(VQmtImplementation& implementation);
    bool WriteQmtObject(VQmtBindingTable& table);
    bool WriteQmtObject(VQmtBindingOperator& op);

    // ---- Textures, thumbnails and videos (VQmtWriterQmt7ImplMedia.cpp) -------------------
    bool WriteQmtObject(VQmtTexture& texture);
    bool WriteQmtObject(VQmtLayeredTexture& texture);
    // False, writing nothing, for a thumbnail of no size.
    bool WriteQmtObject(VQmtThumbnail& thumbnail);
    bool WriteVideos(VQmtDocument* document);
    bool WriteVQmtVideo(VQmtVideo& video, VString& fileName, bool& temporary, bool embed);

    // ---- Takes and animation (VQmtWriterQmt7ImplTakes.cpp) --------------------------------
    // The "Takes" section; false only for a null document. Both names do
    // the same.
    bool WriteTakesAndAnimation(VQmtDocument* document);
    bool WriteAnimation(VQmtDocument* document);

    // ---- Embedded files (VQmtWriterQmt7ImplEmbedding.cpp) ---------------------------------
    // Names compared without regard to case.
    struct NoCaseLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // The "Embedding" record, when the option "EMBEDDED" asks for it and a
    // url property names an existing file; false for no document.
    bool WriteEmbeddedFiles(VQmtDocument* document);
    // The option's value and those of its descendants into names.
    static void GetEmbeddedPropertyFilter(const VQmtProperty& option, std::set<std::string>& names);
    // The name a file gets inside the media folder.
    static VString GetEmbeddedRelativeFilePath(const char* url, const char* mediaFolder, const char* fullPath);
    // The name, or the first of "0000/name", "0001/name", ... that is not
    // used yet.
    static VString MakeRelativePathUnique(const VString& name, const std::set<std::string, NoCaseLess>& used);
    // The "Content" record of the file; none when it cannot be opened or
    // is too large for the 32-bit count.
    void WriteFileAsBlob(const char* fullPath);
    // False when the file opens but cannot be read to its measured end: its
    // count would be followed by fewer bytes, and the file be refused.
    static bool CanReadWhole(const char* fullPath);
    void WriteFileConsumers(const VQmtEmbeddedFilesAccumulator::FileInfo& embedded);
    // The byte count and the block of a binary-data block into the record
    // the caller began: the source's bytes as raw values of one
    // "BinaryData" record, each no longer than the stream's chunk limit.
    // A source that ends before its count is filled up with zero bytes,
    // so that the file stays readable; false then.
    bool OutputBinaryBuffer(VQmtBinaryDataReader& source);
    // What the last write left out, one text per kind, in the order met.
    const std::vector<std::string>& GetWarnings() const { return mWarnings; }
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

    // ---- Constraints, characters and poses (VQmtWriterQmt7ImplCharacters.cpp) -------------
    // Whether the options leave the object out: characters, character poses
    // and control-set plugs without "CHARACTER", other constraints without
    // "CONSTRAINT". Their connections are left out with them.
    bool IsLeftOutByOptions(const VQmtObject& object) const;
    // Every constraint of the scene, in connection order, that the options
    // keep.
    bool WriteConstraints(VQmtScene& scene);
    bool WriteVQmtConstraint(VQmtConstraint& constraint, VQmtScene& scene);
    void WriteVQmtCharacterLink(VQmtCharacter& character, int nodeId, VQmtScene& scene);
    void WriteVQmtCharacterLinkGroup(VQmtCharacter& character, int group, VQmtScene& scene);
    void WriteCharacterLinkRotationSpace(VQmtCharacterLink& link);
    bool WriteControlSetPlug(VQmtScene& scene);
    // False when the scene has no character pose.
    bool WriteCharacterPose(VQmtScene& scene);
    // The pose's own scene, in the layout of files before version 6.
    bool WriteVQmtCharacterPose(VQmtCharacterPose& pose);
    // Every bind and rest pose of the scene in depth order.
    bool WritePoses(VQmtScene& scene);
    bool WriteQmtObject(VQmtPose& pose);
    bool WriteVQmtPose(VQmtPose& pose);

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
    int GetOptionInt(const char* name, int fallback) const;
    VString GetOptionString(const char* name) const;
    void SetOptionBool(const char* name, bool value);
    VQmt* File() const { return mFileInUse; }
    VQmtSdkManager& GetManager() const { return mManager; }

private:
    // Records a warning once.
    void Warn(const std::string& text);
    bool StreamFailed() const;
    // After a section: false on a stream failure, which becomes the
    // writer's error with the stream's own text.
    bool SectionOk();
    void Comments(const char* title);
    void SetStreamError(int fallback);
    // How deep documents may nest below the written one.
    static const int kMaxDocumentDepth = 256;
    bool CollapseExternalObjectsOf(VQmtDocument* document, std::unordered_set<const VQmtObject*>& visited, int depth);
    void CollapseExternalObject(VQmtObject* object, VQmtDocument* target, std::unordered_set<const VQmtObject*>& visited);
    VQmtDocument* GetOrCreateCollapedDocument(VQmtDocument* external, int depth);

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
    // The object records written so far, for the write's progress.
    double mObjectsWritten = 0.0;
    // The collapse of one write: the document "Externals", each external
    // document met with its copy, each moved object with the document it
    // came from (in the order they were moved), and the members of those
    // documents before the first move, to put them back in their order.
    std::vector<std::string> mWarnings;
    VQmtDocument* mCollapseDocument;
    std::vector<std::pair<VQmtDocument*, VQmtDocument*>> mCollapsedDocuments;
    std::vector<std::pair<VQmtObject*, VQmtDocument*>> mMovedObjects;
    std::unordered_map<const VQmtObject*, size_t> mMovedIndex;
    std::map<const VQmtDocument*, std::vector<VQmtObject*>> mFormerMembers;
    std::vector<VQmtDocument*> mFormerOrder;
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
