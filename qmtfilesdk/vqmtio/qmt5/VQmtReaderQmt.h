#pragma once

#include <initializer_list>

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "vqmtio/VQmtReader.h"

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

class VFile;
class VQmt;
class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtCharacter;
class VQmtCharacterPose;
class VQmtCluster;
class VQmtConstraint;
class VQmtControlSet;
class VQmtDocumentInfo;
class VQmtGenericNode;
class VQmtImporter;
class VQmtGeometry;
class VQmtLayer;
class VQmtLight;
class VQmtMarker;
class VQmtMesh;
class VQmtNode;
class VQmtNurb;
class VQmtObject;
class VQmtPatch;
class VQmtPose;
class VQmtReaderQmt6;
class VQmtScene;
class VQmtSkin;
class VQmtStreamOptionsQmtReader;
class VQmtSurfaceMaterial;
class VQmtTakeInfo;
class VQmtTakeNodeContainer;
class VQmtTexture;
class VQmtThumbnail;
class VQmtVideo;

// The reader of scene files whose major version is 5 or lower.
//
// The importer drives it: FileOpen, GetReadOptions, Read (repeatable),
// FileClose. A version-6 file nests the scene of a character pose in this
// layout; its reader calls GetReadOptions(stream, true) and
// Read(scene, options, stream) on the stream it holds open, positioned in
// the pose's block. The file is opened read-only and never written: a file
// without a "Summary" gets its options from the main section, in memory.
//
// Such files come in two forms, told apart by the file's version and, for
// 5.8.0, by a "Definitions" record in the main section:
// - the model form (up to 5.7, and 5.8.0 without "Definitions"): one
//   top-level "Model" record per node, the hierarchy given by child names,
//   look-at targets and up nodes by name;
// - the object form (5.8.0 with "Definitions", later 5.8 revisions, 5.9):
//   "Definitions" lists the object types, "Objects" holds one typed record
//   per object, "Connections" joins them.
// Both forms share the "Model" body, whose sub-records are those of the
// version-6 files: the records common to both are read by the version-6
// reader's record readers (mRecords) on this reader's stream.
//
// A read goes into a fresh scene whose content replaces the caller's only
// when the whole read succeeded: a failed read leaves the caller's scene as
// it was.
//
// Every record is outside input: names are looked up through maps, a child
// that would make a loop is refused, unknown kinds and subtypes are passed
// over, and character poses nested deeper than PoseSceneDepth allows fail
// the read with a message.
//
// The record readers of the geometry, shading, camera, light, deformer,
// pose, character and constraint kinds, the media, the scene-wide settings
// and the takes are separate members (one source file per group), called
// from the dispatch at the place the read order gives them.
class VQmtReaderQmt : public VQmtReader
{
public:
    // Error 10: the field stream's own text.
    enum
    {
        eStreamError = 10
    };

    VQmtReaderQmt(VQmtSdkManager& manager, VQmtImporter* importer);
    ~VQmtReaderQmt() override;

    // Major, minor and revision of the open file's main section.
    void GetVersion(int& major, int& minor, int& revision) const override;
    bool FileOpen(const char* fileName) override;
    bool FileOpen(VFile* file) override;
    bool FileClose() override;
    bool IsFileOpen() override { return mFile != nullptr; }
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

    using VQmtReader::FileOpen;
    // FileOpen(fileName); the flag changes nothing.
    bool FileOpen(const char* fileName, bool ignored);
    // New reader options (the caller's) from the file's last "Summary", or
    // with parseFileAsNeeded from the main section or the section open in
    // the given stream; null when neither. The file is never written.
    VQmtStreamOptions* GetReadOptions(VQmt* stream, bool parseFileAsNeeded);
    // Reads the open file, or the given stream from its current position
    // (no password asked), into the scene.
    bool Read(VQmtScene& scene, VQmtStreamOptions* options, VQmt* stream);
    // Rewriting the file's summary from edited options: files are opened
    // read-only, so this never writes; false with the reason.
    bool UpdateImportOptions(VQmtStreamOptions* options);

    // 2 encrypted, 1 binary, 0 ASCII.
    int GetImportMode() const override;
    // The render resolution of the file header; false (outputs untouched)
    // when the header gave none with a mode and both sizes.
    bool GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const;
    // True when the open section has no password, else whether it matches.
    bool ReadPassword(const VString& password);
    // The stream the record readers read from, for a caller that positions
    // it itself (Read and GetReadOptions set their own).
    void SetStreamInUse(VQmt* stream);

    // ---- "Model" records (both forms) -------------------------------------------------------
    // Every "Model" record of the main section (model form).
    bool ReadNode(VQmtScene& scene);
    // The block of one "Model" record.
    bool ReadVQmtNode(VQmtNode& node);
    bool ReadVQmtNodeShading(VQmtNode& node);
    bool ReadVQmtNodeCullingType(VQmtNode& node);
    bool ReadVQmtNodeTarget(VQmtNode& node);
    bool ReadVQmtNodeChildrenName(VQmtNode& node);
    // The attribute by "Type", then the user properties (model form).
    bool ReadVQmtNodeAttribute(VQmtNode& node);
    bool ReadVQmtNodeLimits(VQmtNode& node);
    bool ReadVQmtNodePivots(VQmtNode& node);
    bool ReadVQmtNodeDefaultAttributes(VQmtNode& node);
    bool ReadUserProperties(VQmtNode& node);
    // The "Properties" record of the current block, in the model form only.
    bool VQmtReadProperties(VQmtObject* object);
    bool ReadVQmtNodeProperties(VQmtNode& node);
    // Children by name, then links ("LINK"), targets and up nodes; the
    // object form's hierarchy comes from its connections.
    bool ReadHierarchy(VQmtNode& root);
    bool ResolveHierarchy(VQmtNode& root);
    bool ResolveTargets(VQmtNode& root);
    bool ResolveUpNodes(VQmtNode& root);
    // The node read under that name, or null.
    VQmtNode* FindNode(const char* name) const;
    // The first position of text in list (case-sensitive), or -1.
    static int FindString(const VString& text, const VArrayTemplate<VString*>& list);

    // ---- Object form ------------------------------------------------------------------------------
    bool ReadDefinitionSection(VQmtScene& scene, std::vector<std::string>& types);
    bool ReadObjectSection(VQmtScene& scene, const std::vector<std::string>& types);
    bool ReadObject(VQmtScene& scene, const VString& type, const VString& subType, const VString& name,
                    const VString& fullName);
    bool ReadVQmtGenericNode(VQmtGenericNode& node);
    // The connections; those between nodes make the hierarchy below root.
    bool ReadConnectionSection(VQmtNode* root);
    // Producer cameras by name and the one camera switcher kept.
    void SetupProducerCamerasAndSwitchers(VQmtScene& scene);

    // ---- "SceneGenericPersistence" (both forms) -------------------------------------------------
    bool ReadSceneGenericPersistenceSection(VQmtScene& scene);
    bool ReadCharacterPose(VQmtScene& scene);
    bool ReadVQmtCharacterPose(VQmtCharacterPose& pose);

    // ---- Summary and scene information ----------------------------------------------------------
    // The last extension section's "Summary" into the options in use;
    // false when no section holds one.
    bool ReadOptionsInExtensionSection(int& sectionIndex);
    // Fills the new options for GetReadOptions; whether there were any.
    bool ReadOptionsInto(VQmtStreamOptionsQmtReader& options, VQmt* stream, bool parseFileAsNeeded);
    // The options of the open section, scanned.
    void ReadOptionsInMainSection();
    // The scene information of the "SceneGenericPersistence" record.
    void ReadOptionsInGenericSection();
    void ReadTakeOptions();
    // A "SceneInfo" record of the current block, or null.
    VQmtDocumentInfo* ReadSceneInfo();
    // The block of a scene information record of that type, or null.
    VQmtDocumentInfo* ReadSceneInfo(const VString& type);

    // ---- Geometry (VQmtReaderQmtGeometry.cpp) ------------------------------------------------
    // Every count and index is checked against the geometry: a record that
    // does not fit is passed over and told to the user (entry 6305).
    bool ReadVQmtMesh(VQmtMesh& mesh);
    bool ReadVQmtMeshVertices(VQmtMesh& mesh);
    // The polygons; in the model form with their groups.
    bool ReadVQmtMeshPolygonIndex(VQmtMesh& mesh);
    bool ReadVQmtMeshNormals(VQmtMesh& mesh);
    bool ReadVQmtMeshPolyGroupIndex(VQmtMesh& mesh);
    bool ReadVQmtMeshVertexColors(VQmtMesh& mesh);
    bool ReadVQmtMeshAssignation(VQmtMesh& mesh);
    bool ReadVQmtMeshMaterialsID(VQmtMesh& mesh);
    bool ReadVQmtMeshTexturesID(VQmtMesh& mesh);
    bool ReadVQmtMeshParameters(VQmtMesh& mesh);
    bool ReadVQmtMeshTextureType(VQmtMesh& mesh);
    bool ReadVQmtMeshTextureUV(VQmtMesh& mesh);
    bool ReadVQmtMeshTextureIndex(VQmtMesh& mesh);
    bool CorrectTextureLayers(VQmtMesh& mesh);
    // The model form's records shared by meshes, patches and NURBS:
    // materials (to the node whose attribute is read), textures (to the
    // texture list), links, shapes, texture layers.
    bool ReadVQmtGeometry(VQmtGeometry& geometry);
    bool ReadVQmtGeometryMaterial(VQmtGeometry& geometry);
    bool ReadVQmtGeometryTexture(VQmtGeometry& geometry);
    bool ReadVQmtGeometryLinks(VQmtGeometry& geometry);
    bool ReadVQmtGeometryShapes(VQmtGeometry& geometry);
    bool ReadVQmtGeometryLayer(VQmtGeometry& geometry);
    // One "LayerTextureInfo" block into the layer; false when a value did
    // not fit (what fits is kept).
    bool ReadTextureLayer(VQmtGeometry& geometry, VQmtLayer& layer);
    // The object form's layer element and "Layer" records.
    bool ReadLayerElements(VQmtGeometry& geometry);
    bool ReadVQmtNurb(VQmtNurb& nurb);
    bool ReadVQmtPatch(VQmtPatch& patch);
    // Clusters whose indices name points their geometry lacks go.
    void CheckClusterIndices(VQmtScene& scene);

    // ---- Shading (VQmtReaderQmtShading.cpp) --------------------------------------------------
    bool ReadVQmtSurfaceMaterial(VQmtSurfaceMaterial& material);
    bool ReadVQmtTexture(VQmtTexture& texture);
    // Whether the video has a file name; nothing in the model form.
    bool ReadVQmtVideo(VQmtVideo& video);
    // A "Thumbnail" record of the current block, or null.
    VQmtThumbnail* ReadThumbnail();
    // The model form's "Media" clips give their files to the textures,
    // camera backgrounds and gobos that name them.
    bool ReadMedia(VQmtScene& scene, const char* mediaFolder);
    // The children of one clip record: its file (extracted into the media
    // folder when embedded), or empty.
    VString ReadMediaClip();
    // The full file name when that file exists, else the full relative
    // name when that one exists, else whichever is given.
    VString FindFile(const VString& fileName, const VString& relativeFileName);
    // Calls clip, inside its block, for every clip record of the model
    // form's "Media" section, with the record's name as written.
    void ForEachMediaClip(const std::function<void(const char*)>& clip);
    void RemoveDuplicateTextures(VQmtScene& scene);
    void RemoveDuplicateMaterials(VQmtScene& scene);

    // ---- Cameras, lights, markers, settings (VQmtReaderQmtCameras.cpp, ...Lights.cpp) -------
    bool ReadVQmtCamera(VQmtCamera& camera);
    bool ReadVQmtCameraSwitcher(VQmtCameraSwitcher& switcher);
    bool ReadCameraSwitcher(VQmtScene& scene);
    static VString ConvertCameraName(const VString& name);
    bool ResolveCameraBackgrounds(VQmtScene& scene);
    void ReorderCameraSwitcherIndices(VQmtScene& scene);
    bool ReadVQmtMarker(VQmtMarker& marker);
    bool ReadVQmtLight(VQmtLight& light);
    bool ReadGobos(VQmtScene& scene);
    bool ReadGlobalSettings(VQmtScene& scene);
    // The model form's "RendererSetting" and "Settings" with the producer
    // cameras; a producer camera named twice keeps the first (entry 6306).
    void ReadGlobalCameraAndTimeSettings(VQmtScene& scene);
    // The time settings through the record readers, with the warning of a
    // frame rate no take runs at given as this reader's.
    void ReadTimeSettingsOf(VQmtScene& scene);

    // ---- Deformers and poses (VQmtReaderQmtDeformers.cpp) ------------------------------------
    bool ReadVQmtSkin(VQmtSkin& skin);
    bool ReadVQmtCluster(VQmtCluster& cluster);
    bool ResolveLinks(VQmtNode& root);
    // The bind and rest poses of the current block.
    bool ReadPoses(VQmtScene& scene, bool withCharacterPoses);
    bool ReadVQmtPose(VQmtScene& scene, VQmtPose& pose, bool bindPose);

    // ---- Characters and constraints (VQmtReaderQmtCharacters.cpp) ----------------------------
    bool ReadVQmtConstraint(VQmtConstraint& constraint);
    bool ReadVQmtCharacter(VQmtCharacter& character);
    // One character's block; in the model form also its input: type and
    // the index of its driving character or control-set plug.
    bool ReadVQmtCharacter(VQmtCharacter& character, int& inputType, int& inputIndex);
    void ReadVQmtFilterSet(VQmtCharacter& character);
    void ReadVQmtControlSet(VQmtControlSet& set);
    // A control link is kept when it names a node or a template.
    void ReadVQmtControlSetLink(VQmtControlSet& set, int id);
    void ReadVQmtControlSetLinkGroup(VQmtControlSet& set, int group);
    // One effector (or auxiliary effector) block; one whose name or node is
    // unknown changes nothing.
    void ReadVQmtEffector(VQmtControlSet& set, bool auxiliary);
    // The model form's "CHARACTER" records, then their control-set plugs
    // and inputs.
    bool ReadCharacters(VQmtScene& scene);

    // ---- Takes (VQmtReaderQmtTakes.cpp) ------------------------------------------------------
    // Every selected take; false when one failed (the others are read).
    bool ReadAnimation(VQmtScene& scene);
    // One take's content from its take file or the scene file, then its
    // time shift.
    bool ReadTakeAnimation(VQmtScene& scene, VQmtTakeInfo& info);
    bool ReadNodeAnimation(VQmt& stream, VQmtScene& scene, VQmtTakeInfo& info);
    // The "Channel" records of the current record's block into the
    // object's take of that name; the shape channels of the node's
    // geometry cleaned when a node is given.
    void ReadObjectTake(VQmt& stream, VQmtTakeNodeContainer& container, const std::string& take,
                        VQmtNode* cleanShapes, bool merge);

private:
    // Opens the main section when asked and chooses the form; false when
    // the section does not open.
    bool SetIsBeforeVersion6WithMainSection(bool openMainSection);
    bool IsModelForm() const;
    void SetStreamError();
    bool GetBoolOption(const char* name, bool fallback) const;
    // The read itself, into a fresh scene; the caller moves it over.
    // Whether the main section holds a record of one of the names.
    bool HoldsAnyOf(std::initializer_list<const char*> records) const;
    // Whether it holds a section that the models come before (the takes,
    // the scene information, the settings).
    bool HoldsSectionsAfterModels() const;
    // Whether it holds no record but those of the file's head and those
    // before its models: no model nor any section after them.
    bool HoldsItsHeadOnly() const;
    bool ReadScene(VQmtScene& scene);
    // Gives to the caller's scene what the fresh scene read.
    void MoveSceneContent(VQmtScene& from, VQmtScene& to);
    // A problem of the file that the read passes over, for the user: the
    // entry of that id, with the detail.
    void Warn(int id, const char* name, const char* description, const VString& detail);
    // A branch of the hierarchy cut at its depth bound (HierarchyLinks).
    void WarnHierarchyTooDeep(const char* name);
    void WarnBadGeometry(const char* what);
    // The attribute that "Type" names, with its records, and the user
    // properties.
    void ReadNodeAttributeByType(VQmtNode& node);
    // Patches' and NURBS' shared records in the file's form.
    void ReadSharedGeometryRecords(VQmtGeometry& geometry);
    // The objects removed by the read leave the object map.
    void ForgetObjects(const std::set<const VQmtObject*>& gone);
    void AddNodeName(const VString& name, VQmtNode& node);
    void AddObject(const VString& fullName, VQmtObject& object);
    VQmtObject* FindObject(const char* fullName) const;

    VQmt* mFile;
    // The read-only file under mFile when the reader opened it by name.
    std::unique_ptr<VFile> mDiskFile;
    // The stream of the operation under way: the reader's own or a
    // caller's.
    VQmt* mStream;
    VQmtImporter* mImporter;
    VQmtStreamOptionsQmtReader* mOptions;
    // The record readers that this layout shares with version-6 files, run
    // on mStream.
    std::unique_ptr<VQmtReaderQmt6> mRecords;

    // Nodes by name, sorted; every node read is here, duplicates included.
    std::multimap<std::string, VQmtNode*> mNodeNames;
    // Look-at targets and up nodes by the name they refer to.
    std::multimap<std::string, VQmtNode*> mTargetNames;
    std::multimap<std::string, VQmtNode*> mUpNodeNames;
    // Objects by name (full record name in the object form, node name in
    // the model form); the first of a name is kept.
    std::map<std::string, VQmtObject*> mObjectMap;
    // The camera switcher kept by the object form, handed to the caller's
    // scene after the move.
    VQmtCameraSwitcher* mReadSwitcher;
    // The subtype of the object-form "Model" record being read.
    VString mModelSubType;
    // A character pose's scene nested too deep or damaged: the read fails.
    bool mPoseSceneFailed;

    bool mHasRenderResolution;
    VString mRenderCamera;
    VString mRenderMode;
    double mRenderWidth;
    double mRenderHeight;
    // The scene being read and the node whose attribute is being read.
    VQmtScene* mScene = nullptr;
    // The scene a read fills before it gives the content to the caller's.
    VQmtScene* mFreshScene = nullptr;
    VQmtNode* mAttributeNode = nullptr;
    // The textures of the attribute being read, in record order (texture
    // ids index it); not owned.
    std::vector<VQmtTexture*> mTextureList;
    // The polygon groups read with the mesh's polygons, and whether the
    // record held one per polygon.
    std::vector<int> mPolygonGroups;
    bool mPolygonGroupsFit = false;
    // Camera backgrounds by file name, linked to textures after the read.
    std::multimap<std::string, VQmtCamera*> mCameraBackgrounds;
};
