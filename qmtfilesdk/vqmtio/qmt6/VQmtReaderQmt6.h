#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/VQmtMadeObject.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/qmt6/ClassTemplateMap.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/ObjectNameMap.h"
#include "vqmtio/qmt6/TakesSectionReader.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GeometryRecordReader;
class PropertyBlockReader;
class SceneAsMade;
class VFCurveNode;
class VFile;
class VSet;
class VQmt;
class VQmtBindingOperator;
class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtGlobalSettings;
class VQmtImplementation;
class VQmtLight;
class VQmtMarker;
class VQmtNull;
class VQmtSkeleton;
class VQmtVertexCacheDeformer;
class VQmtBindingTable;
class VQmtBindingTableBase;
class VQmtBoundary;
class VQmtCache;
class VQmtCharacter;
class VQmtCharacterLink;
class VQmtCharacterPose;
class VQmtCluster;
class VQmtCollection;
class VQmtConstraint;
class VQmtDocumentInfo;
class VQmtExposureControl;
class VQmtGeometry;
class VQmtGeometryWeightedMap;
class VQmtImporter;
class VQmtLayeredTexture;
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
class VQmtNode;
class VQmtNodeAttribute;
class VQmtNurb;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtObject;
class VQmtPatch;
class VQmtPose;
class VQmtProperty;
class VQmtScene;
class VQmtShape;
class VQmtSkin;
class VQmtStatistics;
class VQmtStreamOptionsQmtReader;
class VQmtSurfaceMaterial;
class VQmtTakeInfo;
class VQmtTexture;
class VQmtThumbnail;
class VQmtTrimNurbsSurface;
class VQmtVideo;
class VTypeReadReferences;

// One object type of the "Definitions" section: the record name of its
// object records. Only listed types are read, in list order.
struct ObjectTypeInfo
{
    VString mTypeName;
    VString mReserved1;
    VString mReserved2;
};

// The native scene reader for files of major version 6, binary, ASCII or
// encrypted, of every sub-version the version-6 writer writes.
//
// The importer drives it: FileOpen (optionally gathering the global
// settings and the "Definitions" statistics), the queries, GetReadOptions,
// Read (repeatable), FileClose. The file is opened read-only and never
// written.
//
// Read walks the main section in file order: "Document", "References",
// "Definitions", "Objects", "Version5" settings, "Connections" and
// "Takes". Objects are made by type in one dispatch (ReadObject) and their
// content is read by one member per type. Every record is outside input:
// counts, sizes and names are checked against what is really there, a bad
// record is passed over and a damaged file fails the read with a message.
class VQmtReaderQmt6 : public VQmtReader
{
public:
    // Error 10: the field stream's own text.
    enum
    {
        eStreamError = 10
    };

    VQmtReaderQmt6(VQmtSdkManager& manager, VQmtImporter* importer);
    ~VQmtReaderQmt6() override;

    void GetVersion(int& major, int& minor, int& revision) const override;
    bool FileOpen(const char* fileName) override;
    bool FileOpen(VFile* file) override;
    bool FileClose() override;
    bool IsFileOpen() override { return mFile != nullptr; }
    VQmtStreamOptions* GetReadOptions(bool parseMainSection) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;
    bool FileOpen(const char* fileName, EFileOpenSpecialFlags flags) override;
    bool GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit) override;
    bool GetStatistics(VQmtStatistics* statistics) override;

    // New reader options (the caller's) filled from the file's summary or,
    // with parseMainSection, from the main section; null when neither.
    // The file is never written.
    VQmtStreamOptions* GetReadOptions(VQmt* stream, bool parseMainSection);
    // The read. A failed read leaves a scene document as it was before.
    bool Read(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

    // 2 encrypted, 1 binary, 0 ASCII.
    int GetImportMode() const override;
    bool GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const;
    bool ReadDescriptionSection(VQmtDocument* document, VString& name);
    bool ReadDefinitionSectionForStats();
    static int FindString(const VString& text, const VArrayTemplate<VString*>& list);
    void RemoveDuplicateMaterials(VQmtScene&) {}
    // Textures of the scene equal to an earlier one go; the texture
    // elements of the geometries point at the earlier one instead. The
    // read does not run it; a caller may, and is told which textures go
    // before they are destroyed.
    void RemoveDuplicateTextures(VQmtScene& scene,
                                 const std::function<void(const std::set<const VQmtObject*>&)>& forget = nullptr);
    // In the texture elements of the channel (but those of index reference
    // mode), every entry of old becomes the entry of replacement at the same
    // position.
    static void ReplaceTextures(const VArrayTemplate<VQmtTexture*>& old,
                                const VArrayTemplate<VQmtTexture*>& replacement, VQmtGeometry* geometry,
                                VQmtLayerElement::ELayerElementType channel);

    // ---- Objects section ---------------------------------------------------------------
    bool ReadObjectSection(VQmtDocument* document, std::vector<ObjectTypeInfo>& types, VTypeReadReferences& refs);
    bool ReadObject(VQmtDocument* document, const VString& type, const VString& subType, const VString& name,
                    const VString& fullName, VQmtObject* reference, VTypeReadReferences& refs);
    static kQmtClassId CheckRuntimeClass(const VString& type, const VString& subType, VQmtSdkManager& manager);
    VQmtObject* CreateGenericObject(VQmtDocument* document, const char* type, const char* subType, const char* name,
                                    unsigned int flags);
    static void FixDocumentNames(VQmtDocument* document);
    bool ReadVQmtDocument(VQmtDocument& document);
    bool ReadVQmtCollection(VQmtCollection& collection);
    bool ReadVQmtExposureControl(VQmtExposureControl& control);

    // ---- Properties and definitions ------------------------------------------------------
    bool ReadProperties(VQmtObject* object, VQmt* stream, bool readAttributeProperties);
    // As above, passing over the properties whose names skip accepts.
    bool ReadProperties(VQmtObject* object, VQmt* stream, bool readAttributeProperties,
                        const std::function<bool(const char*)>& skip);
    bool ReadFlags(VQmtObject* object, VQmt* stream);
    bool ReadPropertiesAndFlags(VQmtObject* object, VQmt* stream, bool readAttributeProperties);
    bool ReadDefinitionSection(VQmtDocument* document, std::vector<ObjectTypeInfo>& types);
    const ClassTemplateMap& GetClassTemplates() const { return mTemplates; }

    // ---- Connections -----------------------------------------------------------------------
    bool ReadConnectionSection(VQmtDocument* document);
    static bool ConvertConnectionSrcDst(VQmtObject*& source, VQmtObject*& destination);

    // ---- External references ------------------------------------------------------------------
    bool ReadReferenceSection(VQmtDocument* document, VTypeReadReferences& refs);

    // ---- Per-type records ------------------------------------------------------------------------
    // Each reads the content of one object record inside its block; the
    // caller ends the record.
    bool ReadVQmtNode(VQmtNode& node, const VString& subType, VTypeReadReferences& refs);
    void ReadVQmtNodeShading(VQmtNode& node);
    void ReadVQmtNodeCullingType(VQmtNode& node);
    void ReadVQmtNodeTarget(VQmtNode& node);
    // Properties and flags, then the node's pivots and limits from them.
    bool ReadVQmtNodeProperties(VQmtNode& node, bool readAttributeProperties);
    // The attribute a "Model" block names (an object read before) or
    // carries; readAttributeProperties tells whether the block's attribute
    // properties are to be read. False when the name is that of an object
    // that is no node attribute.
    bool ReadVQmtNodeAttribute(VQmtNode& node, const VString& subType, bool& readAttributeProperties,
                               VTypeReadReferences& refs);
    // A new (or cloned) attribute of the class the type name selects, with
    // its records read, held until the caller gives it to its node; empty
    // for a type name that names no attribute class (reported as a
    // warning).
    VQmtMadeObject<VQmtNodeAttribute> ReadVQmtNodeAttribute(const VString& subType, const VString& name,
                                                            const VString& fullName, VQmtObject* reference);
    bool ReadVQmtNull(VQmtNull& null);
    bool ReadVQmtMarker(VQmtMarker& marker);
    bool ReadVQmtSkeleton(VQmtSkeleton& skeleton);
    bool ReadVQmtCamera(VQmtCamera& camera);
    bool ReadVQmtCameraSwitcher(VQmtCameraSwitcher& switcher);
    bool ReadVQmtLight(VQmtLight& light);
    bool ReadVQmtMesh(VQmtMesh& mesh);
    bool ReadVQmtNurb(VQmtNurb& nurb);
    // The surface records of a legacy NURBS or a patch, without the layer,
    // shape and link records that follow them (read as the file's layout
    // asks); the same results as ReadVQmtNurb and ReadVQmtPatch.
    bool ReadVQmtNurbRecords(VQmtNurb& nurb);
    bool ReadVQmtPatchRecords(VQmtPatch& patch);
    bool ReadVQmtNurbsSurface(VQmtNurbsSurface& surface);
    bool ReadVQmtPatch(VQmtPatch& patch);
    bool ReadVQmtNurbsCurve(VQmtNurbsCurve& curve);
    bool ReadVQmtTrimNurbsSurface(VQmtTrimNurbsSurface& surface);
    // ---- Geometry content ----------------------------------------------------------------
    // The mesh records; each absent record changes nothing. A record whose
    // indices leave the mesh (corners outside the points, edges outside
    // the corners) is passed over and gives false.
    bool ReadVQmtMeshVertices(VQmtMesh& mesh);
    bool ReadVQmtMeshPolygonIndex(VQmtMesh& mesh);
    // The corners of a "PolygonVertexIndex" list as control points, and the
    // size of each polygon; false when a corner is outside the points.
    static bool SplitPolygons(std::vector<int>& values, int points, std::vector<int>& sizes);
    bool ReadVQmtMeshEdges(VQmtMesh& mesh);
    // The element records of the open geometry block, then the "Layer"
    // records that place them.
    // With legacyTextureList (files before version 6) a texture element
    // without texture ids stays with the geometry but takes no place in its
    // list, so that the "Layer" records name the next one by that place.
    bool ReadLayerElements(VQmtGeometry& geometry, bool legacyTextureList = false);
    // One reader per element kind: every record of the kind in the block,
    // one list entry each (null for an element that did not fit the
    // geometry and was not made).
    bool ReadLayerElementsMaterial(VQmtGeometry& geometry, std::vector<VQmtLayerElementMaterial*>& list);
    bool ReadLayerElementsNormal(VQmtGeometry& geometry, std::vector<VQmtLayerElementNormal*>& list);
    bool ReadLayerElementsVertexColor(VQmtGeometry& geometry, std::vector<VQmtLayerElementVertexColor*>& list);
    bool ReadLayerElementsPolygonGroup(VQmtGeometry& geometry, std::vector<VQmtLayerElementPolygonGroup*>& list);
    bool ReadLayerElementsTexture(VQmtGeometry& geometry, const char* recordName,
                                  std::vector<VQmtLayerElementTexture*>& list, bool listOnlyWithIds = false);
    bool ReadLayerElementsChannelUV(VQmtGeometry& geometry, std::vector<VQmtLayerElementUV*>& list, int channel,
                                    const char* recordName);
    bool ReadLayerElementsSmoothing(VQmtGeometry& geometry, std::vector<VQmtLayerElementSmoothing*>& list);
    bool ReadLayerElementsUserData(VQmtGeometry& geometry, std::vector<VQmtLayerElementUserData*>& list);
    bool ReadLayerElementsVisibility(VQmtGeometry& geometry, std::vector<VQmtLayerElementVisibility*>& list);
    static VQmtLayerElement::EMappingMode ConvertMappingModeToken(const char* word);
    // The "Shape" records of the open geometry block (none with the option
    // "SHAPE" off); a shape whose indices do not fit the geometry is not
    // added.
    bool ReadVQmtGeometryShapes(VQmtGeometry& geometry);
    bool ReadVQmtShape(VQmtShape& shape, VQmtGeometry& geometry);
    // The next value of the open record as a patch type word.
    int ReadVQmtPatchType();
    bool ReadVQmtBoundary(VQmtBoundary& boundary);
    // False, leaving the map as it was, without positive counts or when a
    // relation names an element outside the counts.
    bool ReadVQmtGeometryWeightedMap(VQmtGeometryWeightedMap& map);
    // The regions of the trimmed surfaces among the scene's members.
    static void RebuildTrimRegions(const std::vector<VQmtObject*>& members);
    // The field stream that the per-type readers read from, for a caller
    // that positions it itself (the read sets its own).
    void SetStreamInUse(VQmt* stream) { mFileInUse = stream; }
    // The options that the per-type readers consult ("LINK", "SHAPE" and
    // the others), for a caller that reads with options of its own; none:
    // every option has its default.
    void SetOptionsInUse(VQmtStreamOptionsQmtReader* options) { mOptions = options; }
    // The camera switcher whose indices ReorderCameraSwitcherIndices
    // renumbers when it is not yet the scene's; none: the scene's.
    void SetCameraSwitcherInUse(VQmtCameraSwitcher* switcher) { mReadSwitcher = switcher; }
    // With a lookup, a character link's block names its node in a "MODEL"
    // record (files before version 6), found through the lookup; without,
    // the node comes through the connections.
    void SetCharacterLinkNodes(std::function<VQmtNode*(const char*)> lookup) { mLinkNodes = std::move(lookup); }

    // A new (or cloned) material with its records read, held until the
    // caller gives it to its document.
    VQmtMadeObject<VQmtSurfaceMaterial> ReadVQmtSurfaceMaterial(const VString& name, const VString& subType,
                                                                VQmtSurfaceMaterial* reference);
    bool ReadVQmtTexture(VQmtTexture& texture);
    bool ReadVQmtThumbnail(VQmtThumbnail& thumbnail);
    bool ReadVQmtVideo(VQmtVideo& video);
    // An embedded image extracted at fileName without its original format
    // (a TIFF) converted back through the image converters (or kept as an
    // uncompressed TIFF when there are none); true when the file name
    // changed.
    bool RestoreEmbeddedImage(VString& fileName, const VString& originalName);
    bool ReadVQmtSkin(VQmtSkin& skin);
    bool ReadVQmtCluster(VQmtCluster& cluster);
    bool ReadVQmtVertexCacheDeformer(VQmtVertexCacheDeformer& deformer);
    // The older "Link" records of the open geometry block (none with the
    // option "LINK" off): one cluster each, all in the geometry's skin, a
    // new one when it has none.
    bool ReadVQmtGeometryLinks(VQmtGeometry& geometry);
    bool ReadVQmtLink(VQmtCluster& cluster);
    void ReadVQmtClusterContent(VQmtCluster& cluster);
    void ReadVQmtClusterMatrices(VQmtCluster& cluster, bool readAssociateName);
    bool ReadVQmtCharacterPose(VQmtCharacterPose& pose);
    bool ReadVQmtPose(VQmtScene& scene, VQmtPose& pose, bool bindPose);
    bool ReadVQmtCharacter(VQmtCharacter& character);
    void ReadVQmtCharacterLinkGroup(VQmtCharacter& character, int group);
    // Into the character's link of the node id and its mirroring properties.
    void ReadVQmtCharacterLink(VQmtCharacter& character, int id);
    void ReadVQmtCharacterLinkRotationSpace(VQmtCharacterLink& link);
    bool ReadVQmtConstraint(VQmtConstraint& constraint);
    bool ReadVQmtCache(VQmtCache& cache);
    bool ReadVQmtImplementation(VQmtImplementation& implementation);
    // The embedded description files of a table are extracted into the
    // media folder and named by its URL properties.
    bool ReadVQmtBindingTable(VQmtBindingTable& table);
    bool ReadVQmtBindingOperator(VQmtBindingOperator& op);
    // "Version", properties and flags, then every "Entry" record in order.
    bool ReadBindingEntries(VQmtBindingTableBase& table);
    bool ReadVQmtLayeredTexture(VQmtLayeredTexture& texture);
    VQmtDocumentInfo* ReadSceneInfo(const VString& subType);
    VQmtDocumentInfo* ReadSceneInfo();
    bool ReadCameraSwitcher(VQmtScene& scene);
    void ReorderCameraSwitcherIndices(VQmtScene& scene);
    bool ReadMedia(VQmtDocument* document, const char* mediaFolder);
    // The axis system and unit of the file's "GlobalSettings" object, for
    // GetAxisInfo before the read; the read position is reset afterwards.
    bool ReadGlobalSettingsInMainSection();
    bool ReadVQmtGlobalSettings(VQmtGlobalSettings& settings);
    // The default light settings, then the ambient, fog and shadow records.
    void ReadGlobalLightSettings(VQmtScene& scene);
    // "Model::" and a producer camera's (or the switcher's) name: the name
    // alone; any other name as it is.
    static VString ConvertCameraName(const VString& name);
    void ReadAmbientColor(VQmtScene& scene);
    void ReadFogOption(VQmtScene& scene);
    void ReadShadowPlane(VQmtScene& scene);
    // Whether the file holds the time settings. A rate no take can run at
    // is a warning: given to warning when the caller takes it, else this
    // reader's own.
    bool ReadTimeSettings(VQmtScene& scene, std::string* warning = nullptr);
    void ReadCameraSettings(VQmtScene& scene);
    // ---- Takes -----------------------------------------------------------------------------
    // The options' take descriptions and "CURRENT TAKE NAME" from the
    // "Takes" record of the block being read.
    void ReadTakeOptions(VQmtStreamOptionsQmtReader& options);
    // The animation of every selected take; true for a document that is
    // not a scene or a file without takes.
    bool ReadDocumentAnimation(VQmtDocument* document);
    bool ReadTakeAnimation(VQmtScene& scene, VQmtTakeInfo& info);
    // The shared takes reader over this read's objects and options.
    TakesSectionReader TakesReader();
    // "MultiLayer" (default 1) and "MultiTake" (default 0) of the block
    // being read into the node; a take mode out of range is passed over.
    void ReadVQmtNodeAnimationSettings(VQmtNode& node);
    // A new thumbnail from a complete "Thumbnail" block, or null.
    VQmtThumbnail* ReadThumbnail();

    // The object read under a full name ("Model::Hips"), or null.
    VQmtObject* FindObject(const char* fullName) const;

private:
    VQmt* Stream() const { return mFileInUse; }
    // The shared reader of geometry and deformer content over the stream in
    // use, with this read's options.
    GeometryRecordReader GeometryReader();
    void SetStreamError(int fallback);
    bool ReadInto(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);
    bool ReadOptionsInExtensionSection(VQmtStreamOptionsQmtReader& options, int& sectionIndex);
    void ReadOptionsInMainSection(VQmtStreamOptionsQmtReader& options);
    // When the stream met damage in the file, takes its reason as this
    // reader's error and returns true.
    bool TakeStreamDamage(VQmt& stream);
    bool GetOptionBool(const char* name, bool fallback) const;
    VString GetOptionString(const char* name) const;
    // Makes an object the read made (or shows) a member of the document
    // (ObjectRecordFrame::JoinDocument), then finds it under its full name.
    void RegisterObject(VQmtDocument* document, VQmtMadeObject<VQmtObject> object, const VString& fullName);
    template <class T>
    VQmtMadeObject<T> CreateOrClone(const VString& name, VQmtObject* reference);
    // Notes the kind of an object the read made (or shows) for the passes at
    // its end, and whether it came of a referenced object.
    void NoteMade(const VQmtObject* object, const VQmtObject* reference);
    VQmtMadeObject<VQmtObject> CreateGeneric(const VString& type, const VString& subType, const VString& name,
                                             VQmtObject* reference);
    // Reads the content of the open file into document: into scene itself
    // when direct, else (for a scene) into a fresh scene moved into scene
    // once the read holds; the scene asMade compares with, when there is
    // one, is no document the file refers to. Whether the read held; one
    // during which an allocation failed (from failuresAtStart on) does not.
    bool ReadContent(VQmtDocument* document, VQmtScene* scene, bool direct, const SceneAsMade* asMade,
                     unsigned long failuresAtStart);
    // Whether the "Connections" section connects the document itself, or
    // the root node otherwise than as the parent of nodes (what a read into
    // a fresh scene leaves with it), or is damaged. The stream is at its
    // start after, its error as before.
    bool ConnectsTheSceneItself();
    // Reads into a scene that asMade holds, directly; the scene is as made
    // again when the read fails.
    bool ReadDirectly(VQmtScene& scene, const SceneAsMade& asMade, unsigned long failuresAtStart);
    // Whether an allocation failed since failuresAtStart; the error says so.
    bool RanShort(unsigned long failuresAtStart);
    // Whether the file, read as a whole, ends before a section that its
    // sections before tell must follow (the objects its definitions count,
    // the connections its models need): the error then says which.
    bool EndsBeforeAnnouncedSection();
    // The file's last section when it is "Connections" or "Objects", else
    // null: a whole file goes on with its "Takes" or "Version5" section, so
    // a read of it warns that its animation and settings may be cut away.
    const char* EndsBeforeTakes();
    // Gives the target the content and settings of a scene read into a
    // fresh one; the fresh scene keeps only its root node.
    void MoveSceneContent(VQmtScene& from, VQmtScene& to);
    // Puts the global settings object read in the place of the target's.
    static void MoveGlobalSettings(VQmtScene& from, VQmtScene& to);
    // Makes the scene read keep, from its start, the lists of its objects by
    // class that the passes after its objects go through: each object enters
    // them as it joins, where making them at the end would go over every
    // object once more.
    static void KeepFixUpLists(VQmtScene& scene);
    void SetupProducerCamerasAndSwitchers(VQmtScene& scene);
    void RunFixUps(VQmtScene& scene);

    VQmt* mFile;
    VQmt* mFileInUse;
    std::unique_ptr<VFile> mDiskFile;
    VQmtImporter* mImporter;
    VQmtStreamOptionsQmtReader* mOptions;
    // The nodes of the "Model" records, in record order, with the plain name
    // each was read under.
    std::vector<std::pair<std::string, VQmtNode*>> mNodeRecords;
    // What the objects the read made or showed could need of the passes at
    // its end. Each pass that looks at every node or member is left out when
    // nothing read could give it work.
    struct MadeKinds
    {
        // An object was cloned from, or is, an object the file refers to:
        // it may bring anything along.
        bool mReferenced = false;
        // A node record older than its inherit type's present meaning.
        bool mOldInheritType = false;
        bool mGeometry = false;
        bool mCluster = false;
    };
    MadeKinds mMade;
    // Objects by full name; the first one read under a name stays.
    ObjectNameMap mObjectMap;
    bool mHasRenderResolution;
    VString mRenderCamera;
    VString mRenderMode;
    double mRenderWidth;
    double mRenderHeight;
    bool mParseGlobalSettings;
    VQmtAxisSystem mAxisSystem;
    VQmtSystemUnit mSystemUnit;
    bool mParseStatistics;
    VQmtStatistics* mStatistics;
    ClassTemplateMap mTemplates;
    // The property records' reader of the file being read, with what it
    // learnt of the file's type names.
    std::unique_ptr<PropertyBlockReader> mPropertyRecords;
    // The camera vectors of the last camera records read; the producer
    // cameras of a "Model" block are set back to them.
    double mLastCameraPosition[3] = {0.0, 0.0, 0.0};
    double mLastCameraUp[3] = {0.0, 0.0, 0.0};
    double mLastCameraLookAt[3] = {0.0, 0.0, 0.0};
    // The camera switcher of the scene being read, for the target's
    // settings.
    VQmtCameraSwitcher* mReadSwitcher = nullptr;
    // Set when a character pose's scene nests deeper than allowed or is
    // damaged: the read fails.
    bool mPoseSceneFailed = false;
    // Finds the node a character link names, when links name theirs.
    std::function<VQmtNode*(const char*)> mLinkNodes;
};

// Defined here so that every source of the reader can make its objects.
template <class T>
VQmtMadeObject<T> VQmtReaderQmt6::CreateOrClone(const VString& name, VQmtObject* reference)
{
    VQmtMadeObject<T> made = CreateOrCloneReference<T>(mManager, name, reference, mTemplates);
    NoteMade(made.Get(), reference);
    return made;
}
