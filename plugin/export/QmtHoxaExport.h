#pragma once

#include "api/HArgList.h"
#include "api/HDagPath.h"
#include "api/HDagPathArray.h"
#include "api/HFn.h"
#include "api/HFnDagNode.h"
#include "api/HFnTransform.h"
#include "api/HItDag.h"
#include "api/HObject.h"
#include "api/HObjectArray.h"
#include "api/HPlug.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HStringArray.h"
#include "base/containers/VArrayTemplate.h"
#include "base/containers/VCharPtrSet.h"
#include "base/containers/VSet.h"
#include "base/core/VString.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VgeAMatrix.h"
#include "convert/QmtHoxaUtility.h"
#include "export/animation/QmtHoxaExportBake.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/VQmtPluginBase.h"

#include <string>
#include <unordered_map>
#include <vector>

class HFnMesh;
class HFnNurbsCurve;
class HFnNurbsSurface;
class HSelectionList;
class QmtHoxaExportCameraInfo;
class QmtHoxaExportConstraints;
class QmtHoxaNode;
class QmtHoxaSdkManager;
class VFCurve;
class VFCurveNode;
class VLayerMapping;
class VQmtGeometry;
class VQmtHoxaWarning;
class VQmtMesh;
class VQmtNurbsCurve;
class VQmtNurbsSurface;
class VQmtPose;
class VQmtScene;
class VQmtStreamOptionsMotionWriter;
class VQmtSurfaceMaterial;
class VQmtTexture;

// Turns the open host scene, or the selection with what it needs, into a new
// library scene and hands it to a writer. One object serves one export: the
// export command constructs it, calls Export and destroys it.
class QmtHoxaExport : public VQmtPluginBase
{
public:
    explicit QmtHoxaExport(QmtHoxaSdkManager* manager);
    ~QmtHoxaExport() override;

    // ---------------------------------------------------------------------
    // Driver
    // Runs one export to fileName with the writer of that id in the IO plug-in
    // registry; the status of the write, or failure when the transforms could
    // not be exported.
    HStatus Export(const char* fileName, int writerId);
    // Why the last export failed, in words for the user: the file and the
    // reason (the system's where it gave one); empty after a success.
    const VString& GetFailureReason() const { return mFailureReason; }

    // Copies the argument after "-f" into fileName (at most size bytes with
    // the terminator); the status of the last argument read.
    HStatus parseArgs(const HArgList& args, char* fileName, unsigned int size);

    // Conversion roots: the exporter keeps none of its own.
    bool NeedQmtRoot(VQmtNode* node) override;
    void ComputeWorldTransform(VgeAMatrix& matrix) override;
    void CustomApplyWorldTransform(VQmtNode* node, VgeAMatrix& matrix, bool isIdentity) override;

    // ---------------------------------------------------------------------
    // Output file and scene settings
    HStatus WriteQmtFile(const char* fileName, int writerId);
    // Readies the scene and the options of a motion writer: a writer of a
    // skeleton (BVH, HTR, ASF, AMC) gets the selected node, or else the top
    // joint of the first skeleton, as the one selected node on a chain of
    // only children below the root; every motion writer samples the
    // playback range at the scene's frame rate, and the report says when
    // those are not the motion's frames. False, with the reason kept, when
    // the scene holds no skeleton for a skeleton writer, or no marker for
    // a marker writer.
    bool PrepareMotionExport(const VString& description, VQmtStreamOptionsMotionWriter& options,
                             const char* fileName);
    // Says once, in the report, when the frames that a writer samples (rate
    // frames a second from start to stop) are not the motion's that the
    // scene holds: when they start or end elsewhere than its keys, or when
    // keys lie between them; with the motion's own span and rate. A writer
    // that samples the keys' own span (keysSpan) gives only its rate and
    // the time its frames count from.
    void ReportSampledFrames(const char* fileName, double rate, VTime start, VTime stop, bool keysSpan = false);
    // The node a skeleton writer writes from: the first selected node that
    // the export holds, else the first joint whose parent is no joint.
    VQmtNode* ChooseSkeleton();
    // Writes the transfer's report to the log and the report window (as the
    // options allow) and releases it.
    void OutputReport();
    void ConvertAxisSystem();
    bool SetActiveCamera();
    void SetGlobalTimeFrame();

    // ---------------------------------------------------------------------
    // Scene walk and nodes
    HStatus BuildGeometry(HItDag::TraversalType traversal, HFn::Type filter);
    void BuildHierarchy(HItDag::TraversalType traversal, HFn::Type filter);
    bool IsExportable(HDagPath& path, HFnDagNode& node);
    VQmtNode* BuildTransformNode(HDagPath& path, HFnDagNode& node);
    VQmtNode* BuildNullGeometry(HDagPath& path, HFnDagNode& node);
    VQmtNode* BuildClusterGeometry(HDagPath& path, HFnDagNode& node);
    QmtHoxaNode* BuildMeshGeometry(HDagPath& path, HFnDagNode& node);
    VQmtNode* BuildLightGeometry(HDagPath& path, HFnDagNode& node);
    void SetTheParent(HFnDagNode& node, QmtHoxaNode& exported);
    QmtHoxaNode* GetNodeWithThisChildren(QmtHoxaNode* start, const char* name);
    QmtHoxaNode* GetNodeWithThisChildren(QmtHoxaNode* start, HDagPath* path);
    bool DagNodeHasMesh(HDagPath& path);
    int GetLastChildOfThisType(HDagPath* path, HFn::Type type);
    HStatus CheckDuplicateName(QmtHoxaNode* start);
    void ExtractGlobalTransforms(QmtHoxaNode* node);
    void ExtractOwnGlobalTransform(QmtHoxaNode* node);
    void DisablePivotUse(QmtHoxaNode* node);

    // ---------------------------------------------------------------------
    // Transforms, pivots and limits
    HStatus ExportTransform(QmtHoxaNode& node);
    // ExportTransform's step for the node alone.
    void ExportOwnTransform(QmtHoxaNode& node);
    // rotation: the transform's rotation, read once for this and the limits.
    void ExportDefaultTransform(HFnTransform& transform, QmtHoxaNode& node, const HEulerRotation& rotation);
    int ConvertHoxaTransformAnimation(const HFnTransform& transform, QmtHoxaNode& node);
    void ExportRotationOrder(QmtHoxaNode& node, HTransformationMatrix::RotationOrder hostOrder);
    void ExportIKSettings(QmtHoxaNode& node);
    void ExportPivots(QmtHoxaNode& node, const HFnTransform& transform, VQmtNode::EPivotSet set);
    void ExportLimits(QmtHoxaNode& node, const HFnTransform& transform, const HEulerRotation& rotation);
    void AdjustTransform(QmtHoxaNode& node, HFnTransform& transform);

    // ---------------------------------------------------------------------
    // User properties and visibility
    void AddUserProperties(QmtHoxaNode* node);
    void AddUserProperties(HFnTransform& transform, QmtHoxaNode* node);
    HStatus ExportUserProperties(QmtHoxaNode& node, HFnTransform& transform);
    bool GetNodeVisibility(HFnDagNode& node);
    bool ExportAnimatedVisibility(QmtHoxaNode& node, VFCurve& curve);

    // ---------------------------------------------------------------------
    // Cameras
    QmtHoxaNode* BuildLookAtGeometry(HDagPath& path, HFnDagNode& node);
    QmtHoxaNode* BuildCameraGeometry(HDagPath& path, HFnDagNode& node);
    bool ExportCamera(QmtHoxaNode& node);
    void ExportCameraAttributesDefaults(QmtHoxaNode& node, QmtHoxaExportCameraInfo& info);
    void ExportCameraCurvesDefaults(QmtHoxaNode& node, QmtHoxaExportCameraInfo& info);
    bool ExportCameraCurves(QmtHoxaNode& node, QmtHoxaExportCameraInfo& info);

    // ---------------------------------------------------------------------
    // Lights
    void ExportLightAttributesDefaults(HDagPath& path, QmtHoxaNode& node);
    bool ExportLightAttributesCurves(QmtHoxaNode& node);
    bool ExportLights(HDagPath& path, QmtHoxaNode& node);

    // ---------------------------------------------------------------------
    // Joints, effectors and markers
    QmtHoxaNode* BuildJointGeometry(HDagPath& path, HFnDagNode& node);
    void WriteNodeJoint(QmtHoxaNode* node);
    QmtHoxaNode* BuildEffectorGeometry(HDagPath& path, HFnDagNode& node, bool ik);
    double FindLegLength(HFnDagNode& node, bool viaHandle);
    void ExportIKMarkerAttributesDefaults(HDagPath& path, QmtHoxaNode& node);
    bool ExportIKMarkerAttributesCurves(QmtHoxaNode& node);
    bool ExportIKMarker(HDagPath& path, QmtHoxaNode& node);

    // ---------------------------------------------------------------------
    // Geometry and deformers
    void WriteNodeMesh(HFnMesh& mesh, QmtHoxaNode* node, HObject& shape, HObject& pointShape);
    int SetBlindData(VQmtMesh* mesh, HFnMesh& fnMesh);
    bool SetMeshEdges(VQmtMesh* mesh, HFnMesh& fnMesh) const;
    bool SetEdgeSmoothing(VQmtMesh* mesh, HFnMesh& fnMesh);
    bool ConvertEdgeVisibility(VQmtMesh* mesh, HFnMesh& fnMesh) const;
    bool HasEdgeVisibilityBlindData(HFnMesh& fnMesh) const;
    bool HasLockedNormals(HFnMesh& fnMesh) const;
    bool SetVertexColors(VQmtMesh* mesh, HFnMesh& fnMesh);
    // Over the node and every node below it, without recursion; the work
    // of one node.
    void SplitMeshOnNormalPerPolyVertex(QmtHoxaNode* root);
    void SplitOwnMeshOnNormalPerPolyVertex(QmtHoxaNode* node);
    VQmtNode* BuildNurbsCurveGeometry(HDagPath& path, HFnDagNode& node);
    VQmtNode* ExportGeometryNurb(HDagPath& path, HFnDagNode& node);
    VQmtNode* ExportGeometryUntrimmedNurb(HDagPath& path, HFnDagNode& node);
    VQmtNode* ExportGeometryTrimmedNurb(HDagPath& path, HFnDagNode& node);
    VQmtNurbsSurface* BuildNurbsSurface(HFnNurbsSurface& surface, bool rebuildPeriodic, bool useOther,
                                        HFnNurbsSurface& other);
    VQmtNurbsCurve* BuildNurbsCurve(HFnNurbsCurve& curve, HStatus& status, bool twoDimensional);
    void ExtractCurvesOnSurface(QmtHoxaNode* node, HObject surfaceShape);
    // Over the node and every node below it, without recursion.
    void ConvertAllNurbsToMeshes(QmtHoxaNode* root);
    void ConvertNurbsNodeToMesh(QmtHoxaNode* node);
    void CreateUVParameterization(VQmtMesh* mesh, HFnNurbsSurface& surface) const;
    HObject FindOutputObject(HDagPath* path);

    // Skins and bind poses
    void GetLinkBindMatrix(QmtHoxaNode* link, VQmtMatrix& matrix, VQmtPose* pose, VSet* addedNodes, HObject* object);
    void PromptForFallbackMatrix(HDagPath* path, bool& refused, VQmtHoxaWarning* warning);
    void ExportRigidBinding(QmtHoxaNode* node);
    void ExportRigidBinding(HDagPath* path, QmtHoxaNode* link, HObject& deformer, VQmtPose* pose);
    void ExportSmoothBinding();
    void ExportSmoothBinding(HObject& skinCluster, int index, int total, VQmtPose* pose);

    // Blend shapes
    // Over the node and every node below it, without recursion.
    void ExportShape(QmtHoxaNode* root);
    void SetShapeOnModels(HDagPath& path, QmtHoxaNode* node);
    void RemoveTargetShapeGeometry();

    // Point caches
    void ExportCache(QmtHoxaNode* root, VString fileName);
    // Over the node and every node below it (the children of each from the
    // last one), without recursion; the work of one node, answering whether
    // the nodes below it are looked at.
    void GetObjectsToCache(QmtHoxaNode* root, const VString& cacheFolder, const VString& fileName,
                           HSelectionList& setMembers, VArrayTemplate<QmtHoxaNode*>& nodes, HDagPathArray& paths);
    bool GetOwnObjectsToCache(QmtHoxaNode* node, const VString& cacheFolder, const VString& fileName,
                              HSelectionList& setMembers, VArrayTemplate<QmtHoxaNode*>& nodes, HDagPathArray& paths);
    bool ObjectWorthCaching(HDagPath& path, HObject& outputObject, HSelectionList& setMembers);
    bool HasCaches(const HObject& object, int& total, int& enabled, HString& name);
    void CreateReferenceToCacheFile(QmtHoxaNode* node, const VString& relativePath, const VString& absolutePath,
                                    const VString& channelName, bool active);
    bool findForceCacheAttr(const HObject& object, bool& value);

    // ---------------------------------------------------------------------
    // Materials and textures
    void SetNodeGeometryMaterial(QmtHoxaNode* node);
    HObject FindShadingGroup(HDagPath& path);
    HObject FindShader(HObject shadingGroup);
    HObject FindPlug(HObject object, const char* attributeName);
    int DefineMaterial(const VString& shaderName, HObject shader, VQmtGeometry* geometry, QmtHoxaNode* node);
    // The export scene's first material of that name, or null; through
    // mMaterialByName.
    VQmtSurfaceMaterial* SceneMaterialNamed(const VString& name);
    // Adds the material to mMaterialByName once that is filled.
    void IndexMaterial(VQmtSurfaceMaterial* material);
    // The material layer of count polygons, polygon i using mappings[i].
    void FillMaterialLayerData(VLayerMapping* const* mappings, int count, VQmtGeometry* geometry);
    // The channel's texture layers of count polygons from firstPolygon on,
    // polygon firstPolygon + i using mappings[i].
    void FillTextureLayerData(VLayerMapping* const* mappings, int count, VQmtGeometry* geometry,
                              VQmtLayerElement::ELayerElementType channel, int firstPolygon);
    void OverwriteBlackColor(VLayerMapping* mapping, VQmtSurfaceMaterial* material);
    void ProcessUVs(VQmtMesh* mesh, HFnMesh& fnMesh, VArrayTemplate<VLayerMapping*>& mappings,
                    VArrayTemplate<VLayerMapping*>& polygonMappings, VQmtLayerElement::ELayerElementType channel,
                    HStringArray uvSetNames, int uvSetCount, HObjectArray* uvSetTextures, bool newLayerForUnlinkedSets);
    // The channel's textures of a mesh: mappings are its records, each
    // with mPolygonUses counting its polygons, polygonMappings the record
    // of each polygon.
    void ExtractTextures(QmtHoxaNode* node, VQmtMesh* mesh, HFnMesh& fnMesh, VArrayTemplate<VLayerMapping*>& mappings,
                         VArrayTemplate<VLayerMapping*>& polygonMappings, VQmtLayerElement::ELayerElementType channel,
                         int attributeId, HStringArray& uvSetNames, int uvSetCount, HObjectArray* uvSetTextures);
    void DefineTextures(QmtHoxaNode* node, VLayerMapping* mapping, int attributeId,
                        VQmtLayerElement::ELayerElementType channel, VArrayTemplate<VLayerMapping*>& mappings,
                        HObjectArray* uvSetTextures, int uvSetCount);
    void DefineTexturesChannel(QmtHoxaNode* node, VLayerMapping* mapping, HPlug& plug,
                               VQmtLayerElement::ELayerElementType channel, VArrayTemplate<VLayerMapping*>& mappings,
                               HObjectArray* uvSetTextures, int uvSetCount);
    bool SetTexture(QmtHoxaNode* node, VLayerMapping* mapping, HObject& texture,
                    VQmtLayerElement::ELayerElementType channel, int connectionIndex, int layerIndex, float alpha,
                    int blendMode);
    // The layers of a layered texture and of the layered textures it holds;
    // one that feeds itself, directly or through others (a loop the host
    // lets a user connect), is not taken again inside itself. onPath holds
    // those being taken.
    void SetLayeredTexture(QmtHoxaNode* node, VLayerMapping* mapping, HObject& layeredTexture,
                           VQmtLayerElement::ELayerElementType channel);
    void SetLayeredTexture(QmtHoxaNode* node, VLayerMapping* mapping, HObject& layeredTexture,
                           VQmtLayerElement::ELayerElementType channel, std::vector<HObject>& onPath);
    bool ConvertTexture(VQmtTexture* texture, HObject& hostTexture, VQmtNurbsSurface* surface, int uvSetIndex,
                        int textureIndex, double scale, int blendMode);
    void ConnectShaderDependencies();

    // ---------------------------------------------------------------------
    // Animation and constraints
    // The bake engine and the constraint exporter are owned here; these
    // calls reach them for the driver and for the curves of the pass.
    void CreateBakeEngine();
    void DestroyBakeEngine();
    void CreateConstraintExport();
    void DestroyConstraintExport();
    void BakeAnimationBegin();
    void BakeAnimationSample(int start, int stop, int step);
    void BakeAnimationEnd();
    int BakeSampleCount();
    void BakeClear();
    void CheckForBakedConstraints();
    void ExportConstraints();
    // 0 nothing produced, 1 the host curve copied, 2 baked samples used.
    int FillInScaledFCurve(HPlug& plug, VFCurve& curve, double scale);
    int FillInFCurve(HPlug& plug, VFCurve& curve);
    int ApplyTransformAnimation(const HFnTransform& transform, eHoxaPlugId id, QmtHoxaNode& node, const char* channel,
                                const char* axis, double factor,
                                QmtHoxaExportBake::RotationInterpolations* rotations = nullptr);

    // ---------------------------------------------------------------------
    // Options and report
    // Export options from the shared option tree; the default when the
    // option or the tree is missing.
    static bool OptionBool(const char* path, bool defaultValue);
    static int OptionInt(const char* path, int defaultValue);
    static double OptionDouble(const char* path, double defaultValue);
    static int OptionEnumIndex(const char* path, int defaultValue);
    static VString OptionEnumText(const char* path);
    static VString OptionString(const char* path);
    static void SetOptionBool(const char* path, bool value);
    // Copies the curve, keys included, into the channel's curve (nothing for
    // a null channel or one without curve).
    static void CopyCurveInto(VFCurveNode* channel, VFCurve& curve);
    // Copies the red, green and blue curves that have keys into the
    // channels X, Y and Z of a three-value property; its curve node is made
    // only when one of them has keys.
    static void CopyColorCurves(VQmtProperty& property, VFCurve* const curves[3]);
    // The path extended to the shape below a transform; the path itself
    // when it ends at a shape or has none.
    static HDagPath ShapePathOf(const HDagPath& path);
    // One detail line under a category of the transfer's report (nothing
    // when no report exists).
    void AddDetail(int category, const VString& text);

    // ---------------------------------------------------------------------
    // Members, in the order the object is built
    static constexpr int kNodeByPathStep = 4096;
    QmtHoxaSdkManager* mSdkManager = nullptr;
    QmtHoxaNode* mRootNode = nullptr;
    VQmtScene* mScene = nullptr;
    QmtHoxaExportBake* mBake = nullptr;
    // Host full DAG path name -> exported QmtHoxaNode. It holds an entry
    // for every exported node and grows by a fixed step, each growth moving
    // the whole array: a large step keeps the moves few in a large scene.
    VCharPtrSet mNodeByPath{kNodeByPathStep};
    // Camera full DAG path name -> owned QmtHoxaExportCameraInfo; shared
    // with the bake engine.
    VCharPtrSet mCameraInfoByPath{20};
    // Node name -> influence node whose hierarchy conflicts in a bind pose.
    VCharPtrSet mBindPoseConflicts{20};
    bool mVertexCacheFlag = false;
    bool mBindPoseRefused = false;
    // Nodes whose missing bind matrix was reported (key and value the node).
    VSet mReportedBindPoseNodes{20};
    // Both null for a whole-scene export.
    HSelectionList* mExportList = nullptr;
    HSelectionList* mParentList = nullptr;
    VArrayTemplate<QmtHoxaNode*> mTargetShapeNodes;
    // The texture cache: host file-texture nodes already converted in this
    // export, and the library texture made for each (same positions).
    HObjectArray mTextureObjects;
    VArrayTemplate<VQmtTexture*> mTextures;
    // The export scene's materials by name, the first of each name (as a
    // search of the scene finds it), so that each mesh finds its material
    // without looking through all of them. Filled from the scene when
    // first asked; the materials made after that are made by
    // DefineMaterial, which adds them.
    std::unordered_map<std::string, VQmtSurfaceMaterial*> mMaterialByName;
    bool mMaterialByNameFilled = false;
    bool mUseCurrentTransformForBindPose = true;
    // 100 times the host's joint display scale.
    double mDefaultJointSize = 100.0;
    // The reason the last export failed (GetFailureReason).
    VString mFailureReason;
    // The library's allocation failures when the exporter was made, before
    // its scene: one more by the time the file is to be written means the
    // scene built for it may lack what could not be held, and no file is
    // written from it.
    unsigned long mAllocationFailuresAtStart = 0;
    // Lives from the constraint checks to the end of Export.
    QmtHoxaExportConstraints* mConstraints = nullptr;

    QmtHoxaExport(const QmtHoxaExport&) = delete;
    QmtHoxaExport& operator=(const QmtHoxaExport&) = delete;
};

// The shape to export for one child of a transform path.
bool FindObjectViaDagPath(VQmtHoxaWarning* warning, HDagPath& path, int childIndex, HObject& shape);
// The shape, the shape that gives topology (the deformer's input when a skin
// deforms it) and its input geometry for one child of a transform path, and
// an HXL command to run once the shape is read (empty when none).
bool FindObject(VQmtHoxaWarning* warning, HDagPath& path, HFnDagNode& node, HStatus& status, int childIndex,
                HObject& shape, HObject& inputShape, HObject& inputGeometry, HString& restoreCommand,
                bool& vertexCacheFlag);
void CheckForSubdiv(VQmtHoxaWarning* warning, HObject* deformer, HString& restoreCommand, HStatus& status);
// Whether the path belongs to the vertex-cache set of the export options.
bool IsInVertexCacheSet(HDagPath& path);
