#pragma once

#include "base/core/VString.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/kQmtClassId.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "object/VQmtMadeObject.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt6/ClassTemplateMap.h"
#include "vqmtio/qmt6/PropertyBlockReader.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GeometryRecordReader;
class TakesSectionReader;
class VError;
class VQmtBinaryTarget;
class VFile;
class VQmt;
class VQmtBoundary;
class VQmtCache;
class VQmtCharacter;
class VQmtCharacterLink;
class VQmtCharacterPose;
class VQmtCluster;
class VQmtConstraint;
class VQmtPose;
class VQmtDocument;
class VQmtDocumentInfo;
class VQmtEventReferencedDocument;
class VQmtGeometry;
class VQmtGeometryWeightedMap;
class VQmtImporter;
class VQmtMesh;
class VQmtNode;
class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtGenericNode;
class VQmtLight;
class VQmtMarker;
class VQmtNull;
class VQmtBindingOperator;
class VQmtBindingTable;
class VQmtImplementation;
class VQmtLayeredTexture;
class VQmtSurfaceMaterial;
class VQmtTexture;
class VQmtThumbnail;
class VQmtVideo;
class VQmtNurb;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtObject;
class VQmtPatch;
class VQmtScene;
class VQmtSdkManager;
class VQmtSkin;
class VQmtStatistics;
class VQmtStreamOptions;
class VQmtStreamOptionsQmtReader;
class VQmtTakeInfo;
class VQmtThumbnail;
class VQmtTrimNurbsSurface;
class VQmtVertexCacheDeformer;
class VTypeReadReferences;

// The state of one version-7 file being read, and the readers of its
// sections. The facade (VQmtReaderQmt7) owns one; the readers of further
// object kinds are members of this class too, so that every kind shares
// the stream, the id maps, the templates and the options.
//
// The file is outside input: every id, count and name it holds is checked
// against what was really read. An id met twice, or a connection whose end
// names no object read, is reported as a warning and its record passed
// over.
class VQmtReaderQmt7Impl
{
public:
    // Error id of a stream error without an id of its own.
    enum
    {
        eStreamError = 10
    };
    // Ids of the user notification's entries for the problems met.
    enum
    {
        eDuplicateIdEntry = 7001,
        eUnknownEndEntry = 7002,
        eUnknownDocumentEntry = 7003,
        eDamagedSummaryEntry = 7004,
        eUnresolvedReferenceEntry = 7005,
        eGeometryDataEntry = 7006
    };
    // The most documents a file may nest in the document read.
    static const int kMaxNestedDocuments = 4096;

    // The infinities and NaNs the open file's text spelled and the read
    // kept, for a warning; empty when none.
    std::string GetNonFiniteNote() const;
    // Why the scene's frame rate was not read (empty when it was, or when
    // the file has none).
    const std::string& GetRateWarning() const { return mRateWarning; }

    // The header information a version-7 file gives: the stream's own,
    // and the document information its header extension holds, read while
    // the stream reads the extension. Owns what it read until taken.
    class VQmt7FileHeaderInfo : public VQmtFileHeaderInfo
    {
    public:
        explicit VQmt7FileHeaderInfo(VQmtReaderQmt7Impl& reader);
        ~VQmt7FileHeaderInfo() override;
        VQmt7FileHeaderInfo(const VQmt7FileHeaderInfo&) = delete;
        VQmt7FileHeaderInfo& operator=(const VQmt7FileHeaderInfo&) = delete;
        void Reset() override;
        bool ReadExtendedHeaderInformation(VQmt* file) override;

        VQmtDocumentInfo* mDocumentInfo;

    private:
        VQmtReaderQmt7Impl& mReader;
    };

    VQmtReaderQmt7Impl(VQmtSdkManager& manager, VQmtImporter* importer, VError& error);
    ~VQmtReaderQmt7Impl();
    VQmtReaderQmt7Impl(const VQmtReaderQmt7Impl&) = delete;
    VQmtReaderQmt7Impl& operator=(const VQmtReaderQmt7Impl&) = delete;

    // ---- File ----------------------------------------------------------------------------
    // Opens the file read-only (the reader never writes its input) and
    // reads its header.
    bool FileOpen(const char* fileName);
    bool FileOpen(VFile* file);
    bool FileClose();
    bool IsFileOpen() const { return mFile != nullptr; }
    void SetParseFlags(bool globalSettings, bool statistics);
    // 2 encrypted, 1 binary, 0 ASCII.
    int GetImportMode() const;
    void GetVersion(int& major, int& minor, int& revision) const;
    bool GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const;
    bool GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit) const;
    bool GetStatistics(VQmtStatistics* statistics) const;
    // New reader options (the caller's); null without a file.
    VQmtStreamOptions* GetReadOptions(VQmt* stream, bool parseMainSection);

    // ---- Read ----------------------------------------------------------------------------
    // The sections of the file into the document. A wrong password, or
    // options or a stream that are not there, leave the document as it
    // was; a damaged file fails the read with the reason, keeping what was
    // read before the damage.
    bool Read(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

    // ---- Header, documents and references -------------------------------------------------
    // The "SceneInfo" record of the current field list: a new information
    // object (the caller's), or null when there is none of type "UserData".
    VQmtDocumentInfo* ReadDocumentInfo();
    VQmtDocumentInfo* ReadDocumentInfo(const VString& type);
    // The "Thumbnail" record: a new thumbnail (the caller's), or null.
    VQmtThumbnail* ReadThumbnail();
    // "Documents": the document read takes the first description; every
    // later one makes a nested document. False, with the reason, for a
    // section that counts no document or names a type that is not one.
    bool ReadDescriptionSection(VQmtDocument* document);
    VQmtDocument* CreateChildDocument(const VString& typeName, const VString& name, bool hasRootNode);
    void RegisterRootNodeId(VQmtDocument* document, long long id);
    void FieldReadDocumentPath(VString& rootName, VString& path, VString& lastName);
    bool IsInternalDocument(const VQmtEventReferencedDocument& event, const VTypeReadReferences& references) const;
    bool ReadReferenceSection(VQmtDocument* document, VTypeReadReferences& references);
    // Binds the external references to the objects of the other documents
    // the manager holds; an external reference left unbound is the
    // reader's error, the read goes on.
    void ResolveReferences(VQmtDocument* document, VTypeReadReferences& references);

    // ---- Options and early reads --------------------------------------------------------
    bool ReadOptionsInExtensionSection(int& index);
    void ReadOptionsInMainSection();
    void ReadTakeOptions();
    void ReadGlobalSettingsInMainSection();
    void ReadDefinitionSectionForStats();

    // ---- Definitions ---------------------------------------------------------------------
    // The type names of the "Definitions" section in file order, each once;
    // the property templates into the template map.
    bool ReadDefinitionSection(VQmtDocument* document, std::vector<VString>& types);
    const ClassTemplateMap& GetClassTemplates() const { return mTemplates; }

    // ---- Object records ------------------------------------------------------------------
    bool ReadProperties(VQmtObject* object);
    bool ReadFlags(VQmtObject* object);
    bool ReadPropertiesAndFlags(VQmtObject* object);
    // Passing over the "P" records whose names skip accepts.
    bool ReadProperties(VQmtObject* object, const std::function<bool(const char*)>& skip);

    // ---- Objects section -----------------------------------------------------------------
    bool ReadObjectSection(VQmtDocument* document, std::vector<VString>& types, VTypeReadReferences& references);
    // Puts the kinds that others depend on first and the late kinds last.
    static void OrderTypeInfoSection(std::vector<VString>& types);
    // Creates and reads the object of one record (its block open); the
    // object, or null when the record makes none.
    VQmtObject* ReadObject(VQmtDocument* document, const VString& recordName, const VString& subType,
                           const VString& name, long long id, VQmtObject* referenced,
                           VTypeReadReferences& references);
    // Enters the id and the object into the maps; makes the object a member
    // of the document when one is given (ObjectRecordFrame::JoinDocument).
    // Nothing entered for an id that is already taken. The object, handed on.
    VQmtObject* AddObjectIdAndConnect(long long id, VQmtMadeObject<VQmtObject> object, VQmtDocument* document);
    // The object read under the id (the root node of the scene for 0), or
    // null.
    VQmtObject* FindObject(long long id) const;
    // Whether an object record of that id was read already.
    bool HasObjectId(long long id) const;
    // Whether the id names the scene's root node, which no record makes.
    bool IsRootNodeId(long long id) const { return id == 0 && mScene != nullptr; }

    // ---- Nodes and node attributes (VQmtReaderQmt7ImplNodes.cpp) -------------------------
    // Fills a node from the records of its block; the sub-type and the
    // references are not used.
    bool ReadVQmtNode(VQmtNode& node, const VString& subType, VTypeReadReferences& references);
    // The attribute of a "NodeAttribute" record (its block open), made by
    // its sub-type, or cloned from the referenced object; null for the id 0
    // or a sub-type that names no class. Held until the caller records it.
    VQmtMadeObject<VQmtObject> ReadVQmtNodeAttribute(const VString& subType, const VString& name, long long id,
                                                     VQmtObject* referenced);
    bool ReadVQmtNull(VQmtNull& null);
    bool ReadVQmtMarker(VQmtMarker& marker);
    bool ReadVQmtGenericNode(VQmtGenericNode& node);

    // ---- Cameras, lights and scene settings (VQmtReaderQmt7ImplCameras.cpp) --------------
    bool ReadVQmtCamera(VQmtCamera& camera);
    bool ReadVQmtCameraSwitcher(VQmtCameraSwitcher& switcher);
    bool ReadVQmtLight(VQmtLight& light);
    // The "Switcher" record of the main section into the scene's switcher.
    bool ReadCameraSwitcher(VQmtScene& scene);
    void ReorderCameraSwitcherIndices(VQmtScene& scene);
    // The "Version5" record of the main section, when the option "GLOBAL
    // SETTINGS" asks for it.
    bool ReadGlobalSettings(VQmtScene& scene);

    // ---- Shading objects (VQmtReaderQmt7ImplShading.cpp) ---------------------------------
    // Whether the kind is one of the shading objects read below.
    static bool IsShadingRecord(const VString& recordName);
    // The object of a shading record (its block open): a material,
    // implementation, binding table or operator, exposure control, texture,
    // layered texture, thumbnail or video; empty when the record makes none.
    // Held until the caller records it.
    VQmtMadeObject<VQmtObject> ReadShadingObject(const VString& recordName, const VString& subType, const VString& name,
                                                 VQmtObject* referenced);
    VQmtMadeObject<VQmtSurfaceMaterial> ReadVQmtSurfaceMaterial(const char* name, const char* subType,
                                                                VQmtSurfaceMaterial* referenced);
    bool ReadVQmtBindingTable(VQmtBindingTable& table);
    bool ReadVQmtBindingOperator(VQmtBindingOperator& op);
    bool ReadVQmtImplementation(VQmtImplementation& implementation);

    // ---- Textures, thumbnails and videos (VQmtReaderQmt7ImplMedia.cpp) -------------------
    bool ReadVQmtTexture(VQmtTexture& texture);
    bool ReadVQmtLayeredTexture(VQmtLayeredTexture& texture);
    bool ReadVQmtThumbnail(VQmtThumbnail& thumbnail);
    bool ReadVQmtVideo(VQmtVideo& video);
    // The media step, with the option "TEXTURE": the file names of
    // textures, camera backgrounds and lights matched against the file's
    // list of media, which a version-7 file never has; nothing changes.
    bool ReadMedia(VQmtDocument* document, const char* mediaFolder);

    // ---- Takes and animation (VQmtReaderQmt7ImplTakes.cpp) --------------------------------
    // The animation of every take the options select; true for a document
    // that is not a scene or a file without takes, false when a take could
    // not be read (the others still are).
    bool ReadDocumentAnimation(VQmtDocument* document);
    // One take block (the "Take" record's block open), from the takes file
    // it names when that opens; false when it names one that does not open
    // and the file does not embed its takes.
    bool ReadTakeAnimation(VQmtScene& scene, VQmtTakeInfo& info);
    // Opens the takes file of that name beside the scene file, read-only,
    // into own over disk; false for a name that is absolute or has a ".."
    // part.
    bool OpenTakeFile(const char* fileName, VFile& disk, VQmt& own);
    // The shared takes reader over this read's objects and options.
    TakesSectionReader TakesReader();

    // ---- Embedded files (VQmtReaderQmt7ImplEmbedding.cpp) ---------------------------------
    // The "Embedding" record: each file extracted into the media folder and
    // the properties that named it pointed at the copy. False, with the
    // reason, when a file could not be extracted (the others still are).
    bool ReadEmbeddedFiles(VQmtDocument* document);
    // The name of a file inside the media folder that stays inside it: a
    // name that is absolute, climbs with "..", or runs through a link or a
    // file is cut to its last part; empty for a name of no file.
    // The media folder beside the scene file (its path with the extension
    // ".qmd"), made when create asks for it and it is not there; empty
    // when it cannot be had.
    VString MediaFolderBesideScene(bool create);
    static VString SafeEmbeddedName(const VString& mediaFolder, const VString& name);
    // The binary-data block of the begun record (a "Content" record, or a
    // blob property's) into the target; false, with the reason, on damage,
    // when the target does not take the bytes, or when they are fewer than
    // the count.
    bool ReadBinaryData(VQmtBinaryTarget& target);
    // Extracts the content of the begun "Content" record under the name
    // (made safe, numbered when another file is there); stored is the name
    // used.
    bool ExtractEmbeddedFile(const VString& mediaFolder, const VString& name, VString& stored);
    void ReadAndAdjustEmbeddedConsumers(const VString& stored);
    // The text with its "|"-separated token at the index replaced.
    static VString ReplaceStringToken(const VString& text, int index, const VString& replacement);
    // ---- Geometry, deformers and caches (VQmtReaderQmt7ImplGeometry.cpp, ...Deformers.cpp) -
    // Creates, records and reads the object of a "Geometry",
    // "GeometryWeightedMap", "Deformer" or "Cache" record (its block open)
    // into object, null when the record makes none; false for a record of
    // another kind. Records whose data do not fit their object are passed
    // over and named in a warning.
    bool ReadGeometryRecord(VQmtDocument* document, const VString& recordName, const VString& subType,
                            const VString& name, long long id, VQmtObject* referenced, VQmtObject*& object);
    // The records of one kind inside the open block, properties and flags
    // first. The NURBS and curve readers return false after a data error;
    // the trimmed surface reader when "FlipNormals" is missing.
    bool ReadVQmtMesh(VQmtMesh& mesh);
    bool ReadVQmtNurb(VQmtNurb& nurb);
    bool ReadVQmtNurbsSurface(VQmtNurbsSurface& surface);
    bool ReadVQmtPatch(VQmtPatch& patch);
    bool ReadVQmtNurbsCurve(VQmtNurbsCurve& curve);
    bool ReadVQmtTrimNurbsSurface(VQmtTrimNurbsSurface& surface);
    bool ReadVQmtBoundary(VQmtBoundary& boundary);
    bool ReadLayerElements(VQmtGeometry& geometry);
    bool ReadVQmtGeometryShapes(VQmtGeometry& geometry);
    // False, the map unchanged, without positive counts or for relations
    // outside them.
    bool ReadVQmtGeometryWeightedMap(VQmtGeometryWeightedMap& map);
    bool ReadVQmtSkin(VQmtSkin& skin);
    bool ReadVQmtCluster(VQmtCluster& cluster);
    bool ReadVQmtVertexCacheDeformer(VQmtVertexCacheDeformer& deformer);
    bool ReadVQmtCache(VQmtCache& cache);
    bool ReadVQmtGeometryLinks(VQmtGeometry& geometry);
    bool ReadVQmtLink(VQmtCluster& cluster);
    // The regions of the scene's trimmed surfaces, once their boundaries
    // are connected.
    static void RebuildTrimRegions(VQmtScene& scene);
    // What the connections complete: the trim regions, and the names of
    // the link nodes of clusters.
    static void FinishGeometry(VQmtScene& scene);

    // ---- Constraints, characters and poses (VQmtReaderQmt7ImplCharacters.cpp) -------------
    // Id of the user notification's entry for character poses left out
    // because their scene could not be read.
    enum
    {
        eDroppedCharacterPoseEntry = 7020
    };
    // Creates, records and reads the object of a "Constraint", "Pose" or
    // "ControlSetPlug" record (its block open) into object, null when the
    // record makes none; false when the record is for the generic reader
    // (a constraint of a kind the library lacks, a plug outside a scene).
    bool ReadCharacterRecord(VQmtDocument* document, const VString& recordName, const VString& subType,
                             const VString& name, long long id, VQmtObject*& object);
    // False when the option "CONSTRAINT" is off: the constraint is dropped.
    bool ReadVQmtConstraint(VQmtConstraint& constraint);
    // The two numbers are not used.
    bool ReadVQmtCharacter(VQmtCharacter& character, int& major, int& minor);
    void ReadVQmtCharacterLink(VQmtCharacter& character, int nodeId);
    void ReadVQmtCharacterLinkGroup(VQmtCharacter& character, int group);
    void ReadVQmtCharacterLinkRotationSpace(VQmtCharacterLink& link);
    // False when "PoseScene" is missing or its scene could not be read; a
    // scene nested too deep or damaged fails the whole read.
    bool ReadVQmtCharacterPose(VQmtCharacterPose& pose);
    // Entries whose node id names no object read are passed over.
    bool ReadVQmtPose(VQmtScene& scene, VQmtPose* pose, bool bindPose);

    // ---- Connections section -------------------------------------------------------------
    bool ReadConnectionSection(VQmtDocument* document);

    VQmt* Stream() const { return mFileInUse; }
    VQmtSdkManager& GetManager() const { return mManager; }

private:
    // The stream's error as the read's; 'doing' says what the reader was
    // doing, for a stream that gives no text ("while it ...").
    void SetStreamError(VQmt& stream, int fallback, const char* doing);
    bool GetOptionBool(const char* name, bool fallback) const;
    VString GetOptionString(const char* name) const;
    // One warning entry of the user notification, with a detail line.
    void Warn(int entryId, const char* title, const char* text, const VString& detail);
    // Hands the cameras of the nodes read to the producer cameras and the
    // last camera switcher read to the scene; the nodes of the other
    // switchers leave the maps, then are destroyed.
    void SetupProducerCamerasAndSwitchers(VQmtScene& scene);
    // The nodes, last first, leave the node set and the id maps with their
    // attributes, then are destroyed.
    void RemoveReadNodes(const std::vector<VQmtNode*>& nodes);
    // When the stream met damage in the file, takes its reason as this
    // reader's error and returns true.
    bool TakeStreamDamage(VQmt& stream);
    // The document information of the header, read from the stream the
    // header is read from.
    VQmtDocumentInfo* ReadDocumentInfoFrom(VQmt* file);
    static VQmtDocumentInfo* TakeHeaderDocumentInfo(VQmt7FileHeaderInfo& header);
    // The shared reader of geometry and deformer content over the stream,
    // with this read's options; its problems become warnings naming the
    // object.
    GeometryRecordReader GeometryReader(const VQmtObject& object);

    VQmt* mFile;
    VQmt* mFileInUse;
    std::unique_ptr<VFile> mDiskFile;
    VQmtSdkManager& mManager;
    VQmtImporter* mImporter;
    VError& mError;
    VQmtStreamOptionsQmtReader* mOptions;
    // The nodes read, in the order read, each with its name when read.
    std::vector<std::pair<std::string, VQmtNode*>> mNodesRead;
    std::unordered_map<long long, VQmtObject*> mIdMap;
    std::unordered_map<const VQmtObject*, long long> mObjectIds;
    // The document information of the header, until Read gives it to the
    // document.
    VQmtDocumentInfo* mDocumentInfo;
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
    // The reader of property records, kept over the objects of a read so
    // that the data types it found by name serve every object; made at
    // the first property block, dropped when a read begins.
    std::unique_ptr<PropertyBlockReader> mPropertyRecords;
    VQmtScene* mScene;
    // The full path of the open file, beside which its media folder is.
    VString mScenePath;
    // Set when a character pose's scene nested too deep or was damaged: the
    // read fails with the reason.
    bool mPoseSceneFailed = false;
    std::string mRateWarning;
};
