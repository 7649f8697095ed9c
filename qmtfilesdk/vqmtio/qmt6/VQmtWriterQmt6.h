#pragma once

#include "base/core/VString.h"
#include "object/VQmtTakeInfo.h"
#include "object/kQmtClassId.h"
#include "object/properties/VQmtProperty.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/qmt6/VTypeDefinition.h"
#include "vqmtio/qmt6/VTypeObjectHierarchy.h"
#include "vqmtio/qmt6/VTypeWriteReferences.h"

#include <functional>
#include <memory>
#include <vector>

class VQmt;
class VQmtCollection;
class VQmtDocumentInfo;
class VQmtExporter;
class VQmtBoundary;
class VQmtGeometry;
class VQmtGeometryWeightedMap;
class VQmtLayerContainer;
class VQmtLayerElementTexture;
class VQmtMesh;
class VQmtNode;
class VQmtNurb;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtPatch;
class VQmtShape;
class VQmtTrimNurbsSurface;
class VQmtVector4;
class VSet;
class VQmtNodeAttribute;
class VQmtNull;
class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtLight;
class VQmtSkeleton;
class VQmtSurfaceMaterial;
class VQmtLayeredTexture;
class VQmtTexture;
class VQmtThumbnail;
class VQmtVideo;
class VQmtBindingOperator;
class VQmtBindingTable;
class VQmtImplementation;
class VQmtCache;
class VQmtCluster;
class VQmtSkin;
class VQmtVertexCacheDeformer;
class VQmtObject;
class VQmtStreamOptions;
class VQmtStreamOptionsQmtWriter;
class VQmtTemporaryConnections;
class IProgress;
class VQmtCharacter;
class VQmtCharacterLink;
class VQmtCharacterPose;
class VQmtConstraint;
class VQmtPose;

// The native scene writer: writes a document, as a rule a scene, as a
// version-6 scene file (header version 6100), binary, ASCII or encrypted.
// The export version names the sub-version ("QMT60_PL60" to "QMT200900",
// and the "QMT200900v7" flavour), which decides how the scene is prepared
// and a few details of the records.
//
// One writer serves one export: SetExportMode, SetFileExportVersion,
// FileCreate, GetWriteOptions, Write, FileClose. Write changes the caller's
// document for the time of the write only: afterwards it is as it was.
//
// The main section holds, in order: "Document", "References",
// "Definitions", "Objects", the password record, "Connections", "Takes"
// and "Version5"; a binary file of a scene then gets an extension section
// with the "Summary".
class VQmtWriterQmt6 : public VQmtWriter
{
public:
    enum EExportMode
    {
        eASCII = 0,
        eBINARY = 1,
        eENCRYPTED = 2
    };

    // The version string of the flavour with property templates and
    // "Properties70" blocks.
    static const char* const kVersion7Flavour;

    VQmtWriterQmt6(VQmtSdkManager& manager, VQmtExporter* exporter);
    ~VQmtWriterQmt6() override;

    void SetExportMode(EExportMode mode) { mExportMode = mode; }
    EExportMode GetExportMode() const { return mExportMode; }

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    void AbandonFile() override;
    bool IsFileOpen() override { return mFile != nullptr; }
    VQmtStreamOptions* GetWriteOptions() override;
    // False when anything failed, with the writer error of the first failure.
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    // Writes the document's sections into an open stream (no footer, no
    // extension section); the writer's own file is left alone.
    bool Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* file);
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // ---- Flattening and definitions -----------------------------------------------------
    void FlattenDocument(VQmtDocument* document, VTypeObjectHierarchy& hierarchy, bool top);
    void UnFlattenDocument(VQmtDocument* document, VTypeObjectHierarchy& hierarchy);
    bool BuildObjectDefinition(VQmtDocument* document, VTypeDefinition& definitions);
    void SetObjectWriteSupport(VTypeDefinition& definitions);
    bool WriteObjectDefinition(VQmtDocument* document, VTypeDefinition& definitions);
    // The object that stands for the object among the written objects: a
    // node attribute written inside its node stands as that node.
    VQmtObject* GetObjectIndirection(VQmtObject* object) const;

    // ---- Object frame -------------------------------------------------------------------
    // typeName replaces the object's own type name when given.
    bool WriteVQmtObjectHeaderAndReferenceIfAny(VQmtObject* object, const char* recordName,
                                                const char* typeName = nullptr);
    // A whole object record: the header, then a block with what body
    // writes. False, and nothing more written, when the header fails.
    bool WriteObjectRecord(VQmtObject* object, const char* recordName, const std::function<void()>& body,
                           const char* typeName = nullptr);
    bool WriteVQmtObjectProperties(VQmtObject* object);
    void WriteProperty(VQmtProperty& property, bool nodeAttribute);
    bool WriteVQmtObjectPropertiesAndFlags(VQmtObject* object);
    bool WriteVQmtObjectFlags(VQmtObject* object);
    bool WriteDescriptionSection(VQmtDocument* document);
    bool WriteVQmtDocument(VQmtDocument* document);
    bool WriteVQmtCollection(VQmtCollection* collection);
    bool WriteCollections(VQmtDocument* document);
    bool WriteDocuments(VQmtDocument* document);

    // ---- Connections ----------------------------------------------------------------------
    bool WriteFieldConnectionOD(VQmtDocument* document, VQmtObject* object, VQmtDocument* subDocument);
    bool WriteFieldConnectionOP(VQmtDocument* document, VQmtObject* object, const VQmtProperty& property);
    bool WriteFieldConnectionPO(VQmtDocument* document, const VQmtProperty& property, VQmtObject* object);
    bool WriteFieldConnectionPP(VQmtDocument* document, const VQmtProperty& source, const VQmtProperty& destination);
    bool WriteFieldConnectionOO(VQmtDocument* document, VQmtObject* source, VQmtObject* destination);
    bool WriteObjectConnections(VQmtDocument* document, VQmtObject* object);
    bool WriteObjectConnections(VQmtDocument* document);

    // ---- Extension section, scene information, password ------------------------------------
    bool WriteExtensionSection(VQmtScene& scene, int mediaCount);
    void WriteSceneInfo(VQmtDocumentInfo* info);
    void WritePassword();

    // Directs the record writers below to an open stream outside Write, so
    // that single records can be written into a stream a caller holds;
    // Write itself always uses its own stream.
    void SetStreamInUse(VQmt* file) { mFileInUse = file; }

    // ---- Geometry records ---------------------------------------------------------------
    // Each writes into the stream in use and, unless said otherwise,
    // returns 1. The layer element writers enter every element
    // they write into the set with the number it carries in the file.
    int WriteVQmtMesh(VQmtMesh* mesh);
    int WriteVQmtMeshVertices(VQmtMesh* mesh);
    int WriteVQmtMeshPolyVertexIndex(VQmtMesh* mesh);
    int WriteVQmtMeshEdges(VQmtMesh* mesh);
    // The block every geometry kind carries: version, layer elements,
    // layers and shapes.
    int WriteVQmtGeometry(VQmtGeometry* geometry);
    // Every storable geometry of the scene as an object of its own; the
    // number of geometries looked at.
    int WriteAllGeometries(VQmtScene& scene);
    // The records of a geometry by its kind.
    int WriteGeometryRecords(VQmtGeometry* geometry);

    int WriteVQmtLayerElementNormals(VQmtLayerContainer* container, VSet& set);
    int WriteVQmtLayerElementPolygonGroups(VQmtLayerContainer* container, VSet& set);
    int WriteVQmtLayerElementVertexColors(VQmtLayerContainer* container, VSet& set);
    int WriteVQmtLayerElementUVs(VQmtLayerContainer* container, VSet& set);
    int WriteVQmtLayerElementUVsChannel(VQmtLayerContainer* container, int channel, const char* recordName, VSet& set);
    int WriteVQmtLayerElementSmoothing(VQmtLayerContainer* container, VSet& set);
    int WriteVQmtLayerElementUserData(VQmtLayerContainer* container, VSet& set);
    int WriteVQmtLayerElementVisibility(VQmtLayerContainer* container, VSet& set);
    // 0 and nothing written when no node is known for the geometry.
    int WriteVQmtLayerElementMaterials(VQmtLayerContainer* container, VSet& set);
    int WriteVQmtLayerElementTextures(VQmtLayerContainer* container, VSet& set);
    int WriteVQmtLayerElementTexturesChannel(VQmtLayerContainer* container, int channel, const char* recordName,
                                             VSet& set);
    // The position, among the textures connected to the node, of the
    // texture that index entry i of the element designates; -1 when none.
    int MapLayeredTextureIndexToConnectionIndex(VQmtNode* node, VQmtLayerElementTexture* element, int i);
    int WriteVQmtLayers(VQmtLayerContainer* container, VSet& set);

    int WriteVQmtNurb(VQmtNurb* nurb);
    int WriteVQmtNurbsSurface(VQmtNurbsSurface* surface);
    int WriteVQmtPatch(VQmtPatch* patch);
    int WriteVQmtPatchType(VQmtPatch* patch, int type);
    int WriteVQmtNurbsCurve(VQmtNurbsCurve* curve);
    // 0 and nothing written without an untrimmed surface or a first
    // boundary with a curve in region 0.
    int WriteVQmtTrimNurbsSurface(VQmtTrimNurbsSurface* surface);
    // 0 and nothing written for a boundary without curves.
    int WriteVQmtBoundary(VQmtBoundary* boundary);

    int WriteVQmtShape(VQmtShape* shape, const char* name, VQmtGeometry* geometry);
    // Appends the positions whose x, y or z differ (NaN counts as differing).
    static void FindShapeValidIndices(const VQmtVector4* geometryPoints, const VQmtVector4* shapePoints, int count,
                                      std::vector<int>& indexes);
    // The source count.
    int WriteVQmtGeometryWeightedMap(VQmtGeometryWeightedMap* map);

    // ---- Takes and animation -------------------------------------------------------------
    // The "Takes" section; false only for a null document. Both names do
    // the same.
    bool WriteAnimation(VQmtDocument* document);
    bool WriteTakesAndAnimation(VQmtDocument* document);
    // "MultiLayer" and "MultiTake" of a node at the current position.
    void WriteVQmtNodeAnimationSettings(VQmtNode* node);
    // The "Thumbnail" block; nothing for a thumbnail without size.
    bool WriteThumbnail(VQmtThumbnail* thumbnail);

    // ---- Constraints, poses and characters ------------------------------------------------
    // One constraint record; a character continues with its own records.
    bool WriteVQmtConstraint(VQmtConstraint* constraint, VQmtScene& scene);
    // "NbPoseNodes" and one "PoseNode" block per entry of the pose.
    bool WriteVQmtPose(VQmtPose* pose);
    // The switches, single links and link groups of a character.
    bool WriteVQmtCharacter(VQmtCharacter* character, VQmtScene& scene);
    // The link content of one body-node id: nothing when the link has
    // neither a node of the scene nor a template name.
    void WriteVQmtCharacterLink(VQmtCharacter* character, int nodeId, VQmtScene& scene);
    // One "LINK" record per written link of the group, in table order.
    void WriteVQmtCharacterLinkGroup(VQmtCharacter* character, int group, VQmtScene& scene);
    void WriteCharacterLinkRotationSpace(const VQmtCharacterLink& link);
    // The pose's own scene into the stream, in the layout of files before
    // version 6; false when that export fails.
    bool WriteVQmtCharacterPose(VQmtCharacterPose* pose);
    // ---- Node and node attribute records -------------------------------------------------------
    // A "Model" object: header, block, parameters, block end.
    bool WriteVQmtNode(VQmtNode& node);
    bool WriteVQmtNodeBegin(VQmtNode& node);
    void WriteVQmtNodeEnd(VQmtNode& node);
    // Every record of a "Model" block, the attribute's when it is written
    // inside its node.
    bool WriteVQmtNodeParameters(VQmtNode& node);
    void WriteVQmtNodeVersion(VQmtNode& node);
    // Brings the pivots and limits into the properties first.
    bool WriteVQmtNodeProperties(VQmtNode& node);
    void WriteVQmtNodeShading(VQmtNode& node);
    void WriteVQmtNodeCullingType(VQmtNode& node);
    // The type records of the attribute by its kind, its name and its
    // reference; a "Null" type without attribute.
    bool WriteVQmtNodeAttribute(VQmtNodeAttribute* attribute);
    // "TypeFlags" of the null, "Null" without one.
    bool WriteVQmtNull(VQmtNull* null);
    bool WriteNodeType(VQmtNode& node);
    bool WriteVQmtMarker(VQmtNode& node);
    // False and nothing written without a node (or of an unknown type).
    bool WriteVQmtSkeleton(VQmtSkeleton& skeleton);
    bool WriteVQmtCamera(VQmtCamera& camera);
    bool WriteVQmtCameraSwitcher(VQmtCameraSwitcher& switcher);
    bool WriteVQmtLight(VQmtLight& light);
    // The type name of a node or attribute header: the object's own, but
    // "Effector" for an effector (whose own type name is that of a root).
    static const char* GetNodeAttributeTypeName(const VQmtObject& object, VString& storage);

    // ---- Settings of the "Version5" block --------------------------------------------------------
    void WriteGlobalLightSettings(VQmtScene& scene);
    void WriteAmbientColor(VQmtScene& scene);
    void WriteFogOption(VQmtScene& scene);
    // Nothing without a shadow plane.
    void WriteShadowPlane(VQmtScene& scene);
    void WriteShadowPlaneSection(VQmtScene& scene);
    void WriteGlobalTimeSettings(VQmtScene& scene);
    void WriteGlobalCameraSettings(VQmtScene& scene);

    // ---- Deformer and cache records ------------------------------------------------------------
    // The records inside a "Deformer" object's block.
    bool WriteVQmtSkin(VQmtSkin& skin);
    bool WriteVQmtCluster(VQmtCluster& cluster);
    bool WriteVQmtVertexCacheDeformer(VQmtVertexCacheDeformer& deformer);
    // A whole "Cache" object.
    bool WriteVQmtCache(VQmtCache& cache);

    // ---- Shading records ----------------------------------------------------------------------
    // The records inside a "Material" object's block.
    bool WriteVQmtSurfaceMaterial(VQmtSurfaceMaterial& material);
    // Whole "Texture" and "LayeredTexture" objects.
    bool WriteVQmtTexture(VQmtTexture& texture);
    bool WriteVQmtLayeredTexture(VQmtLayeredTexture& texture);
    // The records inside a "Video" object's block. fileName may become the
    // name of a converted copy, which temporary then says to remove after
    // the write. False when the media could not be embedded.
    bool WriteVQmtVideo(VQmtVideo& video, VString& fileName, bool& temporary, bool embed);
    // A whole "Thumbnail" object; false and nothing written without a size.
    bool WriteVQmtThumbnail(VQmtThumbnail& thumbnail);
    // Whole objects. A binding table answers false when a description file
    // it embeds cannot be stored.
    bool WriteVQmtImplementation(VQmtImplementation& implementation);
    bool WriteVQmtBindingTable(VQmtBindingTable& table);
    bool WriteVQmtBindingOperator(VQmtBindingOperator& op);

    // ---- Progress counters of the Objects section --------------------------------------------
    int GetStoredObjectCount() const { return mStoredObjects; }
    int GetExpectedObjectCount() const { return mExpectedObjects; }

    // The "MODEL"-style switches of the options in use; fallback when the
    // options have no such switch (or none are in use).
    bool GetOptionBool(const char* name, bool fallback) const;
    VString GetOptionString(const char* name) const;
    void SetOptionBool(const char* name, bool value);

    // What the preparation of a scene changed for the time of a write
    // (defined with the preparation).
    struct HiddenProperty;
    struct SceneChanges;

private:

    VQmt* File() const { return mFileInUse; }
    // The sections of Write into the stream, with the connections made for
    // them, which the caller undoes whatever happens.
    bool WriteSections(VQmtDocument* document, VQmtScene* scene, VQmtStreamOptions* options, VQmt* file,
                       VQmtStreamOptionsQmtWriter& defaults, IProgress& progress,
                       std::unique_ptr<VQmtTemporaryConnections>& connections);
    bool StreamFailed() const;
    // False after a stream failure, which becomes the writer's error with
    // the stream's own text (only a full disk is reported as such).
    bool StreamOk();
    // Comment lines of ASCII files before a section: an empty line (unless
    // told not to), the title, a line of dashes and an empty line.
    void Comments(const char* title, int dashes = 66, bool leadingEmpty = true);

    void WriteObjectProperties(VQmtDocument* document, VTypeDefinition& definitions);
    void WriteSceneObjects(VQmtScene& scene);
    void WriteDocumentObjects(VQmtDocument* document);
    void WriteGenericObjects(VQmtDocument* document, VTypeDefinition& definitions);
    void WritePropertyTemplate(kQmtClassId classId, VQmtDocument* document, bool& nodeAttributesDone);
    // The properties below root, but those that skip names.
    void WritePropertyBlock(VQmtProperty root, const VQmtObject* owner, bool nodeAttribute,
                            const std::function<bool(const VQmtProperty&)>& skip = {});
    void WriteOneObjectConnections(VQmtDocument* document, VQmtObject* object);
    // Advances the Objects section's progress and reports it.
    void AdvanceProgress();

    // The "References" section: the documents whose objects the document's
    // objects instance, and one entry per instanced object, entered into
    // the table for the object headers. False when the stream failed.
    bool WriteReferenceSection(VQmtDocument* document, VTypeWriteReferences& references);
    // Records of the object kinds that have writers of their own. Each one
    // writes every object of its kind that the document holds.
    bool WriteNodes(VQmtScene& scene, bool includeRoot);
    bool WriteNodes(VQmtDocument* document);
    bool WriteModel(VQmtNode* node);
    bool WriteNodeAttributes(VQmtDocument* document);
    bool WriteAllGeometryWeightedMaps(VQmtScene& scene);
    bool WriteProducerCameras(VQmtScene& scene);
    bool WriteVQmtGenericNodes(VQmtScene& scene);
    bool WritePose(VQmtScene& scene);
    bool WriteMaterials(VQmtDocument* document);
    bool WriteDeformers(VQmtScene& scene);
    bool WriteVideos(VQmtDocument* document);
    bool WriteTextures(VQmtDocument* document);
    bool WriteCaches(VQmtScene& scene);
    bool WriteImplementations(VQmtDocument* document);
    bool WriteBindings(VQmtDocument* document);
    bool WriteThumbnails(VQmtDocument* document);
    // False when the scene has no character pose.
    bool WriteCharacterPoses(VQmtScene& scene);
    bool WriteControlSetPlugs(VQmtScene& scene);
    bool WriteConstraints(VQmtScene& scene);
    bool WriteVQmtGlobalSettings(VQmtScene& scene);
    void WriteVersion5Settings(VQmtScene& scene);
    // Whether the table's description files go into the file: embedding
    // asked for, a binary file, and neither URL property on the skip list.
    bool EmbedsDescriptionFiles(const VQmtBindingTable& table) const;
    // The second "Version" and one "File" per description URL; false when
    // a file could not be stored.
    bool WriteDescriptionFiles(VQmtBindingTable& table);
    // "Version" with the number, then the properties and flags.
    bool WriteVersionAndProperties(VQmtObject& object, int version);

    // Preparation of a scene for the sub-version, and its undoing.
    void ReplaceUnsupportedProperties(VQmtScene& scene, bool hide);
    void NameNamelessObjects(VQmtScene& scene);
    // Names the objects for the target of the file with the renamer's mode.
    void RenameForTarget(VQmtScene& scene, int renamingMode);
    bool ConvertGeometries(VQmtScene& scene);
    void UndoSceneChanges(VQmtScene& scene);

    VQmt* mFile;
    VQmt* mFileInUse;
    VQmtExporter* mExporter;
    VQmtStreamOptions* mOptions;
    std::unique_ptr<VTypeObjectHierarchy> mHierarchy;
    std::unique_ptr<VTypeWriteReferences> mReferences;
    bool mTemplateFlavour;
    bool mBlockFlavour;
    EExportMode mExportMode;
    int mStoredObjects;
    int mExpectedObjects;
    std::vector<HiddenProperty> mHiddenProperties;
    std::unique_ptr<SceneChanges> mSceneChanges;
    VQmtScene* mScene;
    // The node whose "Model" block is being written, if any: the node of
    // the geometries written inside it.
    VQmtNode* mNodeBeingWritten = nullptr;
    // The takes of the last "Takes" section written, with the spans and
    // comments written for them: the summary lists exactly these.
    std::vector<VQmtTakeInfo> mWrittenTakes;
};
