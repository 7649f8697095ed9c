#pragma once

#include "api/HDagPath.h"
#include "api/HDagPathArray.h"
#include "api/HDoubleArray.h"
#include "api/HEulerRotation.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnMesh.h"
#include "api/HFnNurbsCurve.h"
#include "api/HFnNurbsSurface.h"
#include "api/HFnTransform.h"
#include "api/HObject.h"
#include "api/HPlug.h"
#include "api/HPointArray.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HTime.h"
#include "base/containers/VArrayTemplate.h"
#include "base/containers/VCharPtrSet.h"
#include "base/containers/VStringList.h"
#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VgeAMatrix.h"
#include "base/math/VgeRVector.h"
#include "base/math/VgeSVector.h"
#include "base/math/VgeTVector.h"
#include "base/time/VTime.h"
#include "convert/QmtHoxaUtility.h"
#include "material/QmtHoxaShaderImport.h"
#include "material/QmtHoxaTextureImport.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "ui/VQmtUserParams.h"
#include "vqmtio/VQmtPluginImportBase.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class HArgList;
class HFnSkinCluster;
class HIntArray;
class QmtHoxaMeshPolygonMap;
class HSelectionList;
class HTransformationMatrix;
class QmtHoxaNode;
class QmtHoxaSdkManager;
class VFCurve;
class VQmtTakeNodeContainer;
class VQmtCluster;
class VQmtConstraint;
class VQmtGeometry;
class VQmtHoxaWarning;
class VQmtImporter;
class VQmtLayerContainer;
class VQmtMesh;
class VQmtNode;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtObject;
class VQmtProperty;
class VQmtScene;
class VQmtSdkManager;
class VQmtStreamOptions;
class VQmtTexture;
class VQmtTrimNurbsSurface;
class VQmtXMatrix;

// One shader slot of a node while its materials are assigned and its
// textures gathered per channel.
struct FaceAttributes;

// False after opening a Collada file, true after any other: whether the
// shading-group step may delete host nodes directly.
extern bool sg_callHGlobal_deleteNode;

// The host importer: one instance stands for one opened scene file. It owns
// the library importer that reads the file and, while Import runs, the
// scene the file was read into, which it rebuilds in the open host scene.
// States: created (no file), opened (the library importer is initialised on
// a file), importing (the scene exists; only inside Import).
//
// Every value that comes from the file and reaches an HXL command goes
// through QmtHoxaHxl::Quote; a file is outside input.
class QmtHoxaImport : public VQmtPluginImportBase
{
public:
    // A host shader made for a material of the file, found again by name.
    struct ImportedMaterial
    {
        VString mName;
        HObject* mShader = nullptr; // owned
    };

    explicit QmtHoxaImport(QmtHoxaSdkManager* manager);
    ~QmtHoxaImport() override;

    QmtHoxaImport(const QmtHoxaImport&) = delete;
    QmtHoxaImport& operator=(const QmtHoxaImport&) = delete;

    // ---- Object, opening and closing ----------------------------------------
    QmtHoxaSdkManager* GetManager() const { return mManager; }
    // The library importer of the opened file (takes, axis system, options);
    // null before a successful OpenProject and after CloseProject.
    VQmtImporter* GetImporter() const { return mImporter; }
    HStatus OpenProject(const HString& fileName);
    // Why the last OpenProject or Import failed, in words for the user: the
    // file and the reason; empty after a success.
    const VString& GetFailureReason() const { return mFailureReason; }
    // The failure text of a file that the importer's reader could not read,
    // with the reader's reason when it gave one.
    static VString ReadFailure(const VString& fileName, const VQmtImporter& importer);
    // Always succeeds; safe in any state and repeatedly.
    HStatus CloseProject();
    void SetTakeName(const char* name);
    const VString& GetTakeName() const { return mTakeName; }
    // The skeleton file (ASF) that the next import reads into the same
    // motion options before the file itself, so that an AMC file's motion
    // goes onto its skeleton; empty for none.
    void SetSkeletonFile(const VString& fileName) { mSkeletonFile = fileName; }
    // Copies at most bufferSize - 1 characters of the argument after "-f".
    HStatus parseArgs(const HArgList& args, char* fileName, size_t bufferSize);

    // ---- Import driver --------------------------------------------------------
    // Success after a completed import; failure when the file cannot be
    // read. A failed import leaves the host scene as it was.
    HStatus Import(VQmtStreamOptions* options);
    // Reads the skeleton file, when one was given, into the scene and the
    // motion options; false, with the reason kept, when it cannot be read.
    bool ReadSkeletonFile(VQmtStreamOptions* options);
    // Whether the library failed no allocation since the import began; the
    // import's reason when it did.
    bool NothingLostToMemory() const;
    VString OutOfMemoryReason() const;
    // The read scene holds no node, geometry, material, texture, character
    // or pose, and (from the native reader) no take: the import would
    // bring nothing.
    bool HoldsNothing(bool nativeOptions) const;
    // Empty when the file holds no node or the import created or updated
    // at least one of them in the host; otherwise the reason the import
    // fails with.
    VString NothingBroughtIn() const;
    // The node's children are optical markers, alone or in their optical
    // groups, and there is at least one.
    static bool HoldsOnlyMarkers(VQmtNode* node);
    // What follows the read: prepares mScene, already read, and rebuilds
    // it in the host, then releases it. nativeOptions tells that the scene
    // comes from the native reader with its options.
    HStatus ImportScene(bool nativeOptions);
    // The parts of ImportScene, in their order.
    // The read scene in the host's terms: axis system, old NURBS and pivots,
    // textures on their layer elements, bad polygons removed, names renamed.
    void PrepareReadScene(bool nativeOptions);
    // The nodes matched with the host's as the merge mode asks; pivots and
    // their animation in the host's terms.
    void MatchNodesAndPivots(int mergeMode);
    // Geometry, materials, constraints and animation rebuilt in the host.
    void RebuildSceneContent(int mergeMode);
    // The host's playback range from the scene when the options ask for it,
    // or when the host scene was new; the status of setting it.
    HStatus SetTimelineFromScene(bool nativeOptions);
    // The host scene holds nothing but its default cameras: an import into
    // it takes the file's timeline and frame rate, as a user who ticks
    // those options would, so that converting a file through the host
    // keeps its frames.
    static bool HostSceneIsNew();
    // Point caches played by the host's shapes, gathered in one object set.
    void ImportPointCaches();
    // What needs the whole scene built (characters, NURBS display, deferred
    // commands, blend shape report, frame rate).
    void FinishHostScene(const HStatus& running);
    // Releases the read scene and what was made only for the transfer.
    void ReleaseReadScene();

    // ---- Scene preparation ----------------------------------------------------
    void ConvertAxisSystem();
    void ConvertOldNurbObjects();
    HStatus CheckBadScale(VQmtNode* root);
    // Makes the host namespaces of a ':'-separated path exist and current;
    // true when the last part handled was newly made.
    bool createNameSpace(const VString& path, bool keepCurrent);
    double GetSceneScaleFactor(VQmtScene* scene);
    // The file's frame rate becomes the host's time unit, or the report
    // says that the host has no unit of that rate.
    void SetGlobalTimeFrame();

    // ---- Node list and rebuilding dispatch -------------------------------------
    // Gives every node below the root whose name the host cannot take (an
    // empty one among them) a name as the host names a new node: its kind
    // and the first number that no host node and no read node has. One
    // warning counts them and names the first.
    void NameUnnamedNodes();
    void AddTaviMorNodeArray(VQmtNode* node);
    void FillTaviMorNodeArray(VQmtNode* root);
    HStatus ImportGeometry();
    // Counts the listed nodes and those bound to host nodes; names in the
    // report the nodes left out that the import does not mean to leave out.
    void NoteNodesBroughtIn(bool exclusiveMerge);
    HStatus ImportGeometry(QmtHoxaNode* node, bool cameraChild);
    // The animation of the node and of its subtree into the host; the
    // descendants no later step reads leave the read scene, the node stays.
    HStatus ImportAnimation(QmtHoxaNode* node);
    // The same for each child of the node; the children that no later step
    // reads leave the read scene once all of them are done.
    void ImportChildrenAnimation(QmtHoxaNode& parent);
    // ImportAnimation's visit of one node; true when the node's animation was
    // brought in and released.
    bool ImportNodeAnimation(QmtHoxaNode* node);
    // The node's own animation (not its children's); true when it is animated.
    bool ImportOwnAnimation(QmtHoxaNode* node);
    // Frees the curve nodes and curves of the node (and of its attribute,
    // unless a later step reads them) once the host holds them, first noting
    // the times of their keys in the interval of released keys (the timeline
    // still takes them into account). False when the node keeps them.
    bool ReleaseNodeAnimation(QmtHoxaNode& node);
    // Before the animation pass: whether nodes may leave the read scene at
    // all, and the nodes that the poses hold (by address).
    void NoteNodesKeptForLaterSteps();
    // Whether no later step can reach the node, once its animation is
    // released: no child, no attribute, no pose or character holding it,
    // nothing but its parent and the scene connected to it.
    bool NoLaterStepReads(QmtHoxaNode& node) const;
    // Frees every take of the container but an empty default take, the
    // current take's keys noted in the interval of released keys.
    void ReleaseAnimation(VQmtTakeNodeContainer& container);

    // ---- Nodes and transforms: pivots and world transforms --------------------
    void EnablePivotUse(VQmtNode* node);
    void DisablePivotUse(VQmtNode* node);
    void RemoveRotationPivot(VQmtNode* node);
    void RemoveRotationPivotOnNotPresentNode(QmtHoxaNode* node);
    void SetHoxaPivotsRecursive(VQmtNode* node);
    void SetHoxaPivots(VQmtNode* node);
    void ImportPivots(HFnTransform& transform, QmtHoxaNode& node);
    bool IsAlternativeQmtRootNode(VQmtNode* node) override;
    bool NeedQmtRoot(VQmtNode* node) override;
    void ComputeWorldTransform(VgeAMatrix& matrix) override;
    void CustomApplyWorldTransform(VQmtNode* node, VgeAMatrix& matrix, bool isIdentity) override;
    void PropagateWorldTransformToChildrenOf(VQmtNode* node);

    // ---- Nodes and transforms: attributes, animation, default transform -------
    void ImportRotationOrder(HFnTransform& transform, QmtHoxaNode& node);
    void ImportIKSettings(QmtHoxaNode& node);
    void ImportLimits(HFnTransform& transform, QmtHoxaNode& node);
    // Says once which nodes' limits changed values of the file, and by how
    // much at most.
    void ReportLimitedValues();
    void SetTransformVector(double* values, VFCurve** curves) const;
    void ImportTransformAnimation(QmtHoxaNode& node);
    void ImportTransformAnimation(HFnTransform& transform, QmtHoxaNode& node);
    void SetDefaultGeometry(QmtHoxaNode& node, HFnTransform& transform);

    // ---- Nodes and transforms: joints, effectors, locators, nulls -------------
    void CreateSkeletonGeometry(QmtHoxaNode& node, int type);
    void CreateMarkerGeometry(QmtHoxaNode* node);
    HObject CreateNullGeometry(QmtHoxaNode* node);
    void CreateJointGeometry(QmtHoxaNode* node);
    void CreateSmkEffectorGeometry(QmtHoxaNode* node);
    HObject CreateLocator(QmtHoxaNode* node);
    HObject CreateTransformNode(QmtHoxaNode* node);

    // ---- Animation curves -------------------------------------------------------
    HStatus SetHoxaCurve(HFnAnimCurve& hostCurve, VFCurve& curve, double valueDivisor, double slopeDivisor,
                         HStatus* attachStatus);
    HStatus SetHoxaCurve(HPlug& plug, VFCurve& curve, HFnAnimCurve::AnimCurveType type, double valueDivisor,
                         double slopeDivisor, HObject* createdCurve);
    HStatus SetHoxaCurve(HFnTransform& transform, eHoxaPlugId id, VFCurve& curve, HFnAnimCurve::AnimCurveType type,
                         double valueDivisor, double slopeDivisor, HStatus* status);
    HStatus SetHoxaCurve(HFnTransform& transform, const char* attribute, VFCurve& curve,
                         HFnAnimCurve::AnimCurveType type, double valueDivisor, double slopeDivisor, HStatus* status);
    HStatus SetFCurve(HPlug plug, VFCurve& curve, double valueDivisor);
    HStatus SetFCurve(HPlug plug, double constant, double factor);
    HStatus SetFCurveOnHoxaCurve(VFCurve* x, VFCurve* y, VFCurve* z, HPlug plug, VQmtVector4 defaults, double factor);
    bool IsAnimated(VFCurve* x, VFCurve* y, VFCurve* z);
    // Whether driven keys drive the plug and the user protects them.
    bool IsDriven(HPlug& plug);
    // The "protect driven keys" option: read once for the whole of an
    // import, and at each call outside one.
    bool ProtectDrivenKeys();
    HStatus SetRotationHoxaCurve(HFnTransform& transform, VFCurve** curves, HEulerRotation::RotationOrder order);

    // ---- Visibility and effector animation --------------------------------------
    HStatus ImportAnimationVisibility(QmtHoxaNode& node);
    HStatus ImportEffectorAnimation(QmtHoxaNode& node);
    // Warns, once an import, that a marker's occlusion keys were left out.
    void ReportOcclusionLeftOut(QmtHoxaNode& node);

    // ---- Pre- and post-rotation nodes of old files ------------------------------
    // Over the node and every node below it; the checks of one node.
    void ValidatePreAndPostJoints(VQmtNode* root);
    void ValidateOwnPreAndPostJoints(VQmtNode* node);

    // ---- Geometry and deformers -------------------------------------------------
    // Meshes.
    void CreateMeshGeometry(QmtHoxaNode* node);
    bool CanImportSmoothing(const VQmtMesh& mesh) const;
    bool HasEdgeMappedUserData(VQmtLayerContainer* container) const;
    bool GetEdgeMapping(VArrayTemplate<int>& edgeMap, HFnMesh mesh, VQmtMesh* qmtMesh) const;
    bool SetEdgeSmoothing(VQmtMesh* qmtMesh, HFnMesh& mesh, VArrayTemplate<int>& edgeMap);
    bool ResetAllEdges(HFnMesh& mesh, bool hard) const;
    int ConvertEdgeVisibilityToUserData(VQmtMesh* qmtMesh);
    // Over the node and every node below it; the merge of one node's mesh.
    void MergeMeshOnNormalPerPolyVertex(VQmtNode* root);
    void MergeOwnMeshOnNormalPerPolyVertex(VQmtNode* node);
    bool SetVertexColors(VQmtMesh* qmtMesh, HFnMesh& mesh);
    bool SetBlindData(VQmtMesh* qmtMesh, HFnMesh& mesh, VArrayTemplate<int>& edgeMap, int layer);
    bool SetAllBlindData(VQmtMesh* qmtMesh, HFnMesh& mesh, VArrayTemplate<int>& edgeMap);
    // The UV sets of every layer onto the host mesh; counts holds the corner
    // count of every host polygon.
    void ImportUVSets(VQmtMesh* mesh, HFnMesh& fnMesh, const QmtHoxaMeshPolygonMap& polygons, const HIntArray& counts);
    // NURBS curves and surfaces, trimmed surfaces.
    void CreateNurbsSurfaceGeometry(QmtHoxaNode* node);
    void CreateNurbsCurveGeometry(QmtHoxaNode* node);
    void GetNURBData(VQmtNurbsSurface* surface, VQmtVector4* points, HPointArray& hostPoints, HDoubleArray& uKnots,
                     HDoubleArray& vKnots, int& uDegree, int& vDegree, int& uForm, int& vForm, HStatus* status,
                     bool* flagU, bool* flagV);
    void GetNurbsCurveData(VQmtNurbsCurve* curve, HPointArray& points, HDoubleArray& knots, int& degree,
                           HFnNurbsCurve::Form& form, bool& is2D, bool& rational, HStatus* status);
    void SetNURBWeights(VQmtNurbsSurface* surface, HObject shape) const;
    void SetNURBWeights(VQmtNurbsCurve* curve, HObject shape) const;
    void CheckKnots(HFnNurbsCurve& hostCurve, VQmtNurbsCurve* curve);
    // A rational host surface shape under the parent from the surface's
    // creation data, with the given control points standing for its own.
    HObject CreateNurbsSurfaceShape(VQmtNurbsSurface* surface, VQmtVector4* points, const HObject& parent,
                                    HFnNurbsSurface& fnSurface, HStatus* status);
    void QMTNurbsPostLoad();
    void CreateTrimNurbsGeometry(QmtHoxaNode* node);
    bool ImportMultipleTrimRegions(VQmtTrimNurbsSurface* surface, HFnNurbsSurface hostSurface);
    int BuildCurvesOnSurface(QmtHoxaNode* node);
    // Skins, deformers, bind poses.
    void BuildClusterInformation(QmtHoxaNode* node, bool recurse);
    void BuildOwnClusterInformation(QmtHoxaNode* node);
    void BuildSmoothBinding(QmtHoxaNode* node, VQmtHoxaWarning* warning, VArrayTemplate<VQmtCluster*>* clusters);
    void SortControlPointsOnSmoothSkin(VQmtCluster* cluster);
    void BuildWeightedDeformers(QmtHoxaNode* node, VQmtHoxaWarning* warning, VQmtSdkManager* manager,
                                VArrayTemplate<VQmtCluster*>* clusters);
    void BuildRigidBinding(QmtHoxaNode* node, VQmtHoxaWarning* warning, VQmtSdkManager* manager,
                           VArrayTemplate<VQmtCluster*>* clusters);
    // The import's step around skin binding: creates the missing bind poses,
    // puts the nodes of every valid bind pose in their bind positions, binds
    // the skins (when the deformation options are on) and puts the nodes back.
    void ImportBindPosesAndSkins();
    // Blend shapes and point caches.
    void ImportShapeAnimation(QmtHoxaNode& node);
    void DisplayBlendShapeImportWarningDialog();
    bool ImportCache(QmtHoxaNode* node, HDagPathArray& cachedPaths);
    bool ImportOwnCache(QmtHoxaNode* node, HDagPathArray& cachedPaths);
    HObject GetCache(HObject& object);

    // ---- Shading, cameras, lights, constraints, user properties -----------------
    // Materials, textures and shading groups.
    void BuildMaterialInformation(QmtHoxaNode* node);
    void BuildOwnMaterialInformation(QmtHoxaNode* node);
    void PlugTextures(VQmtGeometry* geometry, VArrayTemplate<FaceAttributes*>& records,
                      VQmtLayerElement::ELayerElementType channel, eHoxaPlugId attribute, HDagPath* path,
                      HString& uvCommand);
    void ConnectTexture(HObject& target, VQmtTexture* texture, int uvSetIndex, VQmtGeometry* geometry,
                        eHoxaPlugId attribute, const char* output, QmtHoxaMaterial::Import::TextureNameLists* names);
    void ConnectTexture(HPlug& target, VQmtTexture* texture, int uvSetIndex, VQmtGeometry* geometry, const char* output,
                        QmtHoxaMaterial::Import::TextureNameLists* names);
    void ConnectLayeredTexture(FaceAttributes* record, HObject& target, HString meshPath, HString uvCommand,
                               eHoxaPlugId attribute, const char* output,
                               QmtHoxaMaterial::Import::TextureNameLists* names);
    // Makes the host shaders of materials of the file that carry an effect.
    QmtHoxaMaterial::Import::ShaderImport mShaderImport;
    // User properties.
    void AddUserProperties(HFnTransform& transform, QmtHoxaNode* node);
    void AddUserProperty(VQmtProperty* property, HFnTransform& transform, QmtHoxaNode* node);
    HStatus ImportUserProperties(QmtHoxaNode& node);
    // Cameras and lights.
    void CreateCameraGeometry(QmtHoxaNode& node);
    bool AdjustFocalLengthValue(double focalLength, double& out);
    HStatus ImportAnimationCamera(QmtHoxaNode& node);
    void CreateLightGeometry(QmtHoxaNode& node);
    HStatus ImportAnimationLight(QmtHoxaNode& node);
    // Constraints, IK handles, character effectors.
    HStatus ImportConstraints(VQmtUserParams::ELoadMode mode);
    void SetSourceWeight(HPlug weight, VQmtObject* source, double staticWeight, VQmtConstraint* constraint);
    bool ValidateConstraintName(const char* base, HObject* node, HDGModifier* modifier);
    void HasHoxaConstraint(QmtHoxaNode* node, bool& any, bool& aim, bool& point, bool& parent, bool& scale,
                           bool& orient);
    bool HasHoxaIkJoints(QmtHoxaNode* firstJoint, QmtHoxaNode* endJoint);
    void SMKEffectorPostLoad();

    // ---- Members ------------------------------------------------------------------
    // Read and written by the importer's operations across its source files.
    QmtHoxaSdkManager* mManager = nullptr;  // not owned
    VQmtImporter* mImporter = nullptr;      // owned
    VQmtNode* mRootNode = nullptr;          // root of mScene; not owned
    VQmtScene* mScene = nullptr;            // owned; only while Import runs
    VCharPtrSet mNodesByName{20};           // name -> VQmtNode*
    VArrayTemplate<VQmtNode*> mNodeArray;   // depth-first pre-order
    // Nodes the node list held, and how many of them the geometry pass left
    // bound to a host node (created or, when merging, updated).
    int mListedNodes = 0;
    int mBoundNodes = 0;
    VQmtXMatrix* mWorldTransform = nullptr; // owned
    VString mTakeName;
    VString mSkeletonFile;
    VString mFailureReason;
    // The read scene holds optical markers and nothing else: they are
    // brought in whatever the marker option says.
    bool mMarkersOnly = false;
    // The host scene held nothing of its own when the import began.
    bool mNewHostScene = false;
    // The new host scene took the file's frames (its take's, or its keys'),
    // and takes its frame rate too.
    bool mFileTimeline = false;
    VTime mStartTime;
    // The times of the keys released after their transfer (mReleasedKeys
    // tells whether there were any).
    VTime mReleasedStart;
    VTime mReleasedStop;
    bool mReleasedKeys = false;
    // A marker's occlusion animation, which the scene has no place for, was
    // reported as left out (once an import).
    bool mOcclusionReported = false;
    // The nodes whose limits hold some of the file's values outside them,
    // and for each kind of limit (translation, rotation, scaling) the
    // largest distance of a value beyond them and the node and channel
    // where it lies; said once, when the animation is done.
    struct LimitedValues
    {
        std::vector<std::string> mNodes;
        double mLargest[3] = {0.0, 0.0, 0.0};
        std::string mWhere[3];
    };
    LimitedValues mLimited;
    // The library's failed allocations when the import began: a scene read
    // or built while it ran short may lack what could not be held.
    unsigned long mAllocationFailuresAtStart = 0;
    bool mIsOldFile = false;
    // 0 unlock every locked attribute, 1 ask, 2 keep them locked.
    int mLockedAttributeAnswer = 1;
    VArrayTemplate<ImportedMaterial*> mImportedMaterials; // records owned
    // The position in mImportedMaterials of the first record of each name,
    // so that each node finds its material's shader without a search.
    std::unordered_map<std::string, int> mImportedMaterialByName;
    VArrayTemplate<VQmtNode*> mBlendShapeFailedNodes;
    VStringList mDeferredCommands;
    // Whether the animation pass frees the nodes no later step reads (tests
    // turn it off to compare the host scenes made with and without).
    bool mReleaseImportedNodes = true;
    // Set for one animation pass: nodes may be freed, and the posed nodes.
    bool mReleaseNodes = false;
    std::unordered_set<const VQmtNode*> mPosedNodes;
    // The "protect driven keys" option while an import runs: -1 outside
    // one, else 0 or 1. Every curve asks for it.
    int mProtectDrivenKeys = -1;
};

// ---- Free functions of the importer ----------------------------------------------
// Whether some descendant of the node (not the node) keeps reference pivots.
bool IsOldVersion(VQmtNode* node);
// Whether the opened native file is old enough to keep the old pivot rules.
bool IsOldVersion(VQmtNode* node, VQmtImporter* importer);
void ReplaceNullsUsedAsLinks(VQmtNode* node, QmtHoxaSdkManager* manager);
void ReplaceOwnNullsUsedAsLinks(VQmtNode* node, QmtHoxaSdkManager* manager);
// Sorts by name (C string order) and keeps each name once.
void SortNodeArray(VArrayTemplate<VQmtNode*>& nodes);
// The node and its subtree, parents before children.
void ExtractQmtNodes(VQmtNode* node, VArrayTemplate<VQmtNode*>& nodes);
void SetMatrix(HTransformationMatrix& hostMatrix, VgeAMatrix& out);
void SetMatrixFromGlobal(QmtHoxaNode* node, VgeAMatrix& out);
void SetVector(HTransformationMatrix& hostMatrix, VgeTVector& t, VgeRVector& r, VgeSVector& s);
// The attribute that receives the animation meant for a plug: the host
// character set's attribute when one drives the plug, else the plug.
HPlug CharacterDrivenPlug(const HPlug& plug);
// Whether a host node gets the animation of its format node: a valid
// transform that is no character node, or a character effector.
bool IsAnimatedTransformPath(const HDagPath& path);
// The host time unit of a frame rate (seconds for 1, milliseconds for
// 1000); false, unit unchanged, when the host has no unit of that rate.
bool HostTimeUnitOfRate(double rate, HTime::Unit& unit);
// The report's category of a file's frame rate that the host has no unit of.
constexpr int kFrameRateNotKeptCategory = 84;
bool HasWeightedTangent(VFCurve& curve);

// ---- Free functions of the camera and light areas used by the dispatch ----------
class VQmtLight;
// Whether the node is a camera group: not a conversion root, no attribute
// or a null, exactly one child camera aimed at another node, and no child
// but that camera and its aim and up nodes.
bool IsCameraGroup(QmtHoxaNode* node);
bool IsPhotometricLight(VQmtLight* light);
// Set by both passes before a light is handled.
extern bool sg_isVindralPhotometricLight;

// ---- Free functions of the geometry and deformer areas ---------------------------
// A boolean import option, or the fallback when the option tree lacks it.
bool GeometryImportOption(const char* path, bool fallback);
// An inclusive run of control-point indices.
struct ElementRange
{
    int mFirst;
    int mLast;
};
// Adds the number of clusters of the node's subtree that take part in a
// binding (every cluster of a first skin but the weighted ones).
void CountQmtClusterWithBindPose(QmtHoxaNode* node, int& counter);
// Marks every control point of the cluster that lies inside the marks.
void FillClusterElements(VArrayTemplate<int>& marks, VQmtCluster* cluster);
// Appends one run per maximal stretch of non-zero marks; the caller deletes
// the records. A run the list has no room for is given back and
// std::bad_alloc raised.
void GroupElementsByRange(VArrayTemplate<int>& marks, VArrayTemplate<ElementRange*>& runs);
// Appends one quoted component per run ("prefix[first]" or
// "prefix[first:last]"), each after a blank.
void BuildSelectCommandArgFromElementRange(VString& argument, VArrayTemplate<ElementRange*>& runs, VString& prefix);
// Appends one quoted CV per mark position, with the copies that a closed or
// periodic host surface keeps.
void BuildSelectCommandArgFromElementCV(VString& argument, VArrayTemplate<int>& marks, VString& prefix,
                                        VQmtNurbsSurface* surface);
// The extra CVs a closed (1) or periodic (order - 1) direction repeats.
void SurfaceExtraCVs(const VQmtNurbsSurface* surface, int& uExtra, int& vExtra);
// Sorts the keys over [lo, hi] ascending, the values moved alongside.
void DoubleQuickSort(int* keys, double* values, int lo, int hi);
// Hoare's partition of [lo, hi] around keys[lo]; the split index.
int DoublePartition(int* keys, double* values, int lo, int hi);
// Writes one cluster's weights under an influence of the skin cluster.
void SetHoxaSmoothBindingHoxaParameter(QmtHoxaNode* node, VQmtCluster* cluster, int influence,
                                       HFnSkinCluster& skinCluster, bool normalize);
// Bit 0: the file surface is closed in U and the host's open; bit 1 the same
// in V. 0 without a NURBS surface or host surface.
int NeedsDuplicateNurbCVWeights(QmtHoxaNode* node);
