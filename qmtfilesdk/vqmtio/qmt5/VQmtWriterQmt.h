#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/qmt6/LayerTextureMove.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class IProgress;
class VQmt;
class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtCharacter;
class VQmtCharacterPose;
class VQmtCluster;
class VQmtControlSet;
class VQmtDocumentInfo;
class VFCurveNode;
class VQmtExporter;
class VQmtGeometry;
class VQmtLight;
class VQmtMesh;
class VQmtNode;
class VQmtNull;
class VQmtNurb;
class VQmtObject;
class VQmtPatch;
class VQmtPose;
class VQmtScene;
class VQmtShape;
class VQmtSkeleton;
class VQmtStreamOptions;
class VQmtSurfaceMaterial;
class VQmtTakeNodeContainer;
class VQmtTexture;
class VQmtThumbnail;

// The name without a trailing " (Bool)", " (Number)", " (Color)",
// " (Integer)" or " (Vector)", the type suffix of a user property.
void RemoveTypeIdentifierFromName(VString& name);

// The flat colours and factors that a version-5 material holds, from any
// surface material: colours times their factors, alpha from the
// transparency; a lambert material has no specular part.
void ExtractMaterialValues(const VQmtSurfaceMaterial& material, VString& shadingModel, double ambient[3],
                           double diffuse[3], double specular[3], double emissive[3], double& shininess, double& alpha,
                           double& reflectivity);

// The writer of scene files of version 5 (header version 5800), binary or
// ASCII. In that layout every node is one top-level "Model" record, the
// hierarchy given by each record's "Children" list; geometry, its
// materials, textures, skin links and shapes are written inline in the
// node's record; animation lives apart in the "Takes" section; the
// character setup, poses, constraints and global settings follow, and an
// extension section holds the "Summary".
//
// One writer serves one export: SetExportMode, FileCreate, Write,
// FileClose. The file is written into a temporary file beside the target,
// which replaces the target at FileClose after a complete write; a failed
// Write answers false, says why in the error object, and leaves an earlier
// file of that name as it was. Write(document, options, stream) instead
// writes into a stream that the caller holds open at its current position,
// without closing any section and without the "Summary": the scene of a
// character pose is nested that way.
//
// What version 5 cannot hold is named in the writer's message (GetMessage),
// one "Warning: " line per kind, never dropped in silence.
class VQmtWriterQmt : public VQmtWriter
{
public:
    enum EExportMode
    {
        eASCII = 0,
        eBINARY = 1,
        eENCRYPTED = 2
    };

    VQmtWriterQmt(VQmtSdkManager& manager, VQmtExporter* exporter);
    ~VQmtWriterQmt() override;

    void SetExportMode(EExportMode mode) { mExportMode = mode; }
    EExportMode GetExportMode() const { return mExportMode; }

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    void AbandonFile() override;
    bool IsFileOpen() override { return mFile != nullptr; }
    VQmtStreamOptions* GetWriteOptions() override;
    // The whole file: the main section, then the "Summary" section. False
    // when anything failed; the file is then discarded at FileClose.
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    // For the export version "QMT53_PL55" only: transform curves on every
    // node, pivots baked, NURBS surfaces made legacy NURBS, names made
    // unique. False in every case.
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // New writer options, the caller's to destroy; the stream is not used.
    VQmtStreamOptions* GetWriteOptions(VQmt* stream);
    // The main section's records into the given stream (the writer's own
    // when none), which stays open.
    bool Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

    // Index of the first string equal to text, -1 when none.
    static int FindString(const VString& text, const VArrayTemplate<VString*>& strings);

    // ---- "Model" records -----------------------------------------------------------------
    // One "Model" record per node below node, depth first.
    bool WriteNode(VQmtNode* node);
    bool WriteVQmtNode(VQmtNode& node);
    bool WriteVQmtNodeParameters(VQmtNode& node);
    bool WriteVQmtNodeShading(VQmtNode& node);
    bool WriteVQmtNodeLimits(VQmtNode& node);
    bool WriteVQmtNodeTarget(VQmtNode& node);
    bool WriteVQmtNodeAnimatedProperties(VQmtNode& node);
    bool WriteVQmtNodeAttribute(VQmtNode& node);
    bool WriteVQmtNodeDefaultAttributes(VQmtNode& node);
    bool WriteVQmtNodeChildrenList(VQmtNode& node);
    bool WriteVQmtNull(VQmtNull* null);
    bool WriteVQmtMarker(VQmtNode& node);
    // False for a skeleton type that has no record form.
    bool WriteVQmtSkeleton(VQmtSkeleton& skeleton);

    // ---- Geometry ------------------------------------------------------------------------
    bool WriteVQmtMesh(VQmtMesh& mesh);
    bool WriteVQmtPatch(VQmtPatch& patch);
    bool WriteVQmtNurb(VQmtNurb& nurb);
    bool WriteVQmtGeometry(VQmtGeometry& geometry);
    bool WriteVQmtMeshVertexColors(VQmtMesh& mesh);
    bool WriteVQmtGeometryLayer(VQmtGeometry& geometry);
    bool WriteVQmtGeometryTextureLayer(VQmtGeometry& geometry, int texturedLayer);
    bool WriteVQmtShape(VQmtShape& shape, const char* name, VQmtGeometry& geometry);
    bool WriteVQmtLink(VQmtCluster& cluster);

    // ---- Materials, textures and media ---------------------------------------------------
    bool WriteVQmtSurfaceMaterial(VQmtSurfaceMaterial& material);
    bool WriteVQmtTexture(VQmtTexture& texture);
    // The "Media" record; every texture and camera background gets its
    // media name. mediaCount is the number of media written.
    bool WriteMedia(VQmtScene& scene, bool embed, int& mediaCount);
    bool WriteMediaClip(VString& path, bool embed, bool& deleteAfterwards);
    bool WriteThumbnail(VQmtThumbnail* thumbnail);

    // ---- Cameras, lights and global settings ---------------------------------------------
    bool WriteVQmtCamera(VQmtCamera& camera, bool producer);
    bool WriteVQmtCameraSwitcher(VQmtCameraSwitcher& switcher);
    bool WriteCameraSwitcher(VQmtScene& scene);
    bool WriteVQmtLight(VQmtLight& light);
    bool WriteGoboSection(VQmtScene& scene);
    bool WriteAmbientColor(VQmtScene& scene);
    bool WriteFogOption(VQmtScene& scene);
    bool WriteShadowPlane(VQmtScene& scene);
    bool WriteGlobalCameraAndTimeSettings(VQmtScene& scene);

    // ---- Takes and animation -------------------------------------------------------------
    void FindAnimatedChannels(VQmtScene& scene);
    void ClearAnimatedChannels();
    void ForceVFCurveNodesOnTRS(VQmtNode* node);
    bool WriteAnimation(VQmtScene& scene);
    bool WriteAnimation(VQmtNode& node, const char* takeName);
    // False, writing nothing, when the object has no take of that name.
    bool WriteTakeNode(VQmtTakeNodeContainer& object, const char* takeName, const char* recordName, bool material);
    // Every child channel of a take's root curve node, keys included.
    void WriteTakeChannels(VFCurveNode& root);

    // ---- Characters, poses and constraints -----------------------------------------------
    bool WriteCharacter(VQmtScene& scene);
    bool WriteVQmtCharacter(VQmtScene& scene, int index);
    bool WriteVQmtCharacterLink(VQmtCharacter& character, int nodeId, VQmtScene& scene, bool full);
    bool WriteVQmtCharacterLinkGroup(VQmtCharacter& character, int groupId, VQmtScene& scene, bool full);
    bool WriteVQmtControlSet(VQmtControlSet& controlSet, VQmtScene& scene, bool full);
    bool WriteVQmtControlSetLink(VQmtControlSet& controlSet, int nodeId, VQmtScene& scene);
    bool WriteVQmtControlSetLinkGroup(VQmtControlSet& controlSet, int groupId, VQmtScene& scene, bool full);
    bool WriteVQmtFilterSet(VQmtCharacter& character);
    bool WriteConstraint(VQmtScene& scene);
    int WritePose(VQmtScene& scene);
    bool WriteVQmtPose(VQmtPose& pose);
    bool WriteSceneGenericPersistenceSection(VQmtScene& scene);
    // False when the scene has no character pose.
    bool WriteCharacterPose(VQmtScene& scene);
    // The pose's own scene, nested into the current stream.
    bool WriteVQmtCharacterPose(VQmtCharacterPose& pose);

    bool WritePassword();
    bool WriteSceneInfo(VQmtDocumentInfo* info);
    bool WriteExtensionSection(VQmtScene& scene, int mediaCount);

private:
    bool GetBoolOption(const char* name) const;
    VString GetPassword() const;
    // Appends "Warning: text" to the message, once per text.
    void Warn(const std::string& text);
    // Warnings for what the scene holds that version 5 cannot.
    void WarnAboutContent(VQmtScene& scene);
    void ConvertShapeNames(VQmtNode* root, bool toVersion5);
    // Comment lines of ASCII files: the title, a rule and an empty line.
    void Comments(const char* title);

    VQmt* mFile;
    // The file was created, and not discarded after a failed write.
    bool mFileCreated;
    bool mFileDiscarded;
    // The full path of the file being written.
    VString mFilePath;
    VQmt* mStream;
    VQmtExporter* mExporter;
    VQmtStreamOptions* mOptions;
    IProgress* mProgress;
    EExportMode mExportMode;
    int mModelCount;
    int mModelTotal;
    // The animated channels of each texture (translation, rotation,
    // scaling, alpha) and material (ambient, diffuse, specular, emissive,
    // opacity, shininess, reflectivity), filled for one write.
    std::map<const VQmtObject*, std::vector<bool>> mAnimatedTextureChannels;
    std::map<const VQmtObject*, std::vector<bool>> mAnimatedMaterialChannels;
    std::set<std::string> mWarned;
    // The media names the write gave textures and camera backgrounds, as
    // they were: given back after the write.
    std::vector<std::pair<VQmtTexture*, VString>> mTextureMediaNames;
    // The scene's textures, moved from material channels into the layer
    // elements of its geometries for the write: a version-5 model holds
    // the textures of its layers only.
    LayerTextureMove mTextureMove;
    std::vector<std::pair<VQmtCamera*, VString>> mBackgroundMediaNames;
};
