#pragma once

#include <libxml/tree.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/files/VFileReplacement.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/collada/VColladaWelding.h"

class VFCurve;
class VQmtCamera;
class VQmtCluster;
class VQmtDocumentInfo;
class VQmtGeometry;
class VQmtMesh;
class VQmtNode;
class VQmtScene;
class VQmtSurfaceMaterial;
class VQmtTexture;

// Writes a scene as a COLLADA 1.4.1 document (".dae"): the asset, the node
// hierarchy of one visual scene with each node's transform as a chain of
// translate, rotate and scale elements (or one matrix with "SINGLE
// MATRIX"), polygon meshes with their positions, normals, texture
// coordinates and vertex colours, one polygons element per material (and
// one per texture that stands without the model's material, drawn with a
// default material of its own), the materials with their effects and textures, skin and morph controllers, the keys of
// the transform, morph weight, light intensity and cone angle and camera
// field of view and roll curves of the current take, cameras, lights and
// the scene's ambient light. A camera looks down its node's X axis and a
// directional or spot light shines down its -Y axis, where Collada's look
// down -Z: the turn between the two (and a camera's roll) stands on a child
// node of its own that holds the instance, so that the node's children
// keep their place; so does the turn towards the target that aims it, per
// written frame when it moves. Every animated property that the document cannot hold
// is named in the warnings. Each control point is a position of its own;
// normals, texture coordinates and colours are indexed apart, each value
// going into its source once. Textures are found on the mesh's layers and
// on the channels of its materials, and stand in the effects through a
// surface and a sampler.
//
// The scene is only read: ids are made by the writer (valid XML names,
// unique in the document, the same for the same scene), never by renaming
// the scene's objects. The document is built in memory and written to a
// temporary file beside the target, which replaces the target only when it
// is complete; a failed write leaves the old file as it was. The dates of
// the asset come from SOURCE_DATE_EPOCH, else from the epoch itself, so the
// same scene gives the same bytes.
class VQmtWriterCollada : public VQmtWriter
{
public:
    explicit VQmtWriterCollada(VQmtSdkManager& manager);
    ~VQmtWriterCollada() override;

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    // Nothing to prepare: the writer works on what it writes, not on the scene.
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // The text of the asset's dates for a time in seconds since the epoch.
    static std::string DateText(long long seconds);
    // Fills fieldOfView with the field of view of the camera at every key of
    // its focal-length curve (user tangents converted too); the key count.
    static int ConvertFocalLengthCurveToFOV(VFCurve& fieldOfView, VFCurve& focalLength, const VQmtCamera& camera);

private:
    // A warning: to the user notification's read/write entry and to the
    // writer's warnings (and message text).
    void AddNotificationWarning(const std::string& text);
    // An error: to the user notification's read/write entry and the message
    // text; the write fails.
    void AddNotificationError(const std::string& text);

    // A unique, valid XML id made from a name (the same name twice gives two ids).
    std::string MakeId(const std::string& name);
    std::string NodeId(VQmtNode* node);
    // Gives the element the "name" of an object: its name as written.
    void SetName(xmlNode* element, const std::string& name);

    xmlNode* Library(xmlNode*& library, const char* name);
    void ExportAsset(xmlNode* root, const VQmtDocumentInfo* info);
    bool ExportScene(xmlNode* root);
    void ExportNodeRecursive(xmlNode* parent, VQmtNode* node);
    // The element of the node alone (with its attribute), added to parent.
    xmlNode* ExportNode(xmlNode* parent, VQmtNode* node);
    void ExportTransform(xmlNode* element, VQmtNode* node);
    // Whether the node's transform is written as one matrix.
    bool WritesMatrix(VQmtNode* node) const;
    // The node's local matrix at a time as the single-matrix form writes it:
    // relative to its parent (the turn of a camera or light to Collada's
    // view axis stands on its view node).
    VQmtXMatrix LocalMatrix(VQmtNode* node, VTime time);
    // The node's local matrix sampled once a frame over its animation.
    void ExportMatrixAnimation(xmlNode* parent, VQmtNode* node, const std::string& nodeId);
    // A matrix sampled once a frame over the keys of the moving nodes'
    // transforms, as the animation of the owner's matrix element of that
    // sid; node names the warning when the samples are cut.
    void ExportSampledMatrices(xmlNode* parent, VQmtNode* node, const std::vector<VQmtNode*>& moving,
                               const std::string& ownerId, const std::string& sid,
                               const std::function<VQmtXMatrix(VTime)>& sample);
    void ExportNodeAttribute(xmlNode* element, VQmtNode* node);
    // The element that holds a camera's or light's instance: for a camera
    // and a directional or spot light a child node of its own (id
    // "<node id>-View") that turns from our view axis to Collada's, with
    // the camera's roll, so that the node's children keep their place.
    xmlNode* ViewNode(xmlNode* element, VQmtNode* node);
    // Names in the warnings each animated property of the node and its
    // attribute that has a curve the animation did not write.
    void WarnUnwrittenAnimation(VQmtNode* node);
    // The geometry of a mesh, its controllers and the node's instance of
    // them with its material bindings.
    void ExportMeshInstance(xmlNode* element, VQmtNode* node, VQmtMesh* mesh);
    static bool AllTriangles(const VQmtMesh& mesh);
    // Destroys a triangulated copy with the deformers, clusters and shapes
    // it made for itself (none that the original holds).
    static void DestroyCopy(VQmtMesh* copy, const VQmtGeometry* original);
    // The geometry element of the node's mesh; null when it has none.
    // points: those to write in place of the mesh's (a shape's), or null;
    // symbols, when given, receives the material symbols of the primitives.
    xmlNode* ExportGeometry(VQmtNode* node, VQmtMesh* mesh, const std::string& id,
                            const VQmtVector4* points = nullptr, std::set<std::string>* symbols = nullptr);
    // The camera or light element of the node in its library; its id.
    std::string ExportCamera(VQmtNode* node);
    std::string ExportLight(VQmtNode* node);
    // A light of the scene's ambient colour when it is not black.
    void ExportSceneAmbient();
    // The skin controller of a mesh whose skins have clusters, over the
    // source given (its geometry or its morph); its id, or empty (with a
    // warning) when no cluster has a joint node.
    std::string ExportSkin(VQmtNode* node, VQmtMesh* mesh, const std::string& source);
    // The morph controller of a mesh with shapes, with one geometry per
    // shape (geometries only, never nodes); its id.
    std::string ExportMorph(VQmtNode* node, VQmtMesh* mesh, const std::string& geometryId);
    // The clusters of the mesh's skins that have a joint node, in order.
    static std::vector<VQmtCluster*> LinkedClusters(VQmtMesh* mesh);
    // One joint's weight on a point: the joint's place among the clusters,
    // the weight at single precision and its place in the cluster's lists.
    struct Influence
    {
        int mJoint;
        float mWeight;
        int mAt;
    };
    // The influences of each of the points, by cluster; a point listed twice
    // in a cluster keeps its first weight.
    static std::vector<std::vector<Influence>> Influences(const std::vector<VQmtCluster*>& clusters, int points);
    // The number of clusters of the mesh's skins.
    static int ClusterCount(const VQmtMesh* mesh);
    // The animation of the node and its subtree in the current take.
    void ExportAnimation(VQmtNode* node);
    void ExportOwnAnimation(VQmtNode* node);
    // One curve of two keys or more as an animation of its sources, sampler
    // and channel, which targets the owner's element of that sid and its
    // member ("owner/sid.member", or "owner-sid(member)" when indexed);
    // scale divides the values.
    void ExportCurve(xmlNode* parent, VFCurve* curve, const std::string& owner, const std::string& sid,
                     const std::string& member, double scale, bool indexed = false);
    // The textures of the mesh's layers: an image each, and a texture
    // in the parameter of its channel in the effect of every material whose
    // polygons use it.
    void ExportMeshTextures(VQmtNode* node, VQmtMesh* mesh);
    // Those of one layer, read through its texture coordinate set.
    void ExportLayerTextures(VQmtNode* node, VQmtMesh* mesh, int layer);
    // The textures connected to the channels of the node's written
    // materials, directly or through a layered texture.
    void ExportMaterialTextures(VQmtNode* node, VQmtMesh* mesh);
    // The layer whose texture coordinates a texture of a channel reads.
    static int UVLayerOf(VQmtMesh* mesh, const VQmtTexture* texture, int channel);
    // The image id of a texture, writing the image on first use.
    std::string ExportImage(VQmtTexture* texture);
    // The material's id, exporting the material and its effect on first use.
    std::string ExportMaterial(VQmtSurfaceMaterial* material);
    // A material element with the given id and name and its effect; the
    // effect's technique, for the shading element.
    xmlNode* NewMaterial(const std::string& id, const std::string& name);
    // The id of the material that a texture standing without the model's
    // material is drawn with in a channel: a black phong material of its
    // own, written on first use.
    std::string DefaultMaterial(VQmtTexture* texture, int channel);
    // For each item of the mesh's layer-0 diffuse textures, the default
    // material of a texture that stands without the model's material, else
    // an empty text.
    std::vector<std::string> DefaultMaterialsOfItems(const VQmtMesh* mesh);
    // Puts the texture into the channel's parameter of a material's shading
    // element, in place of its colour; a channel holds one texture.
    void BindTexture(xmlNode* shading, VQmtTexture* texture, int layer, int channel, const std::string& material);
    // The sid of the sampler of an image in the effect of a shading
    // element, writing the sampler and its surface on first use.
    static std::string SamplerOf(xmlNode* shading, const std::string& image);
    static std::string SamplerSid(const std::string& image);
    void LinkLibraries(xmlNode* root, xmlNode* asset);

    VFileReplacement mReplacement;
    int mDescriptor = -1;
    std::string mFileName;
    VQmtScene* mScene = nullptr;
    xmlDoc* mDocument = nullptr;
    bool mSingleMatrix = false;
    bool mTriangulate = false;
    // One frame at the "FRAME RATE" option, for the sampled matrices.
    double mFramePeriod = 1.0 / 30.0;
    bool mFailed = false;
    // The nodes written so far and in all: the write's progress.
    double mNodesDone = 0.0;
    double mNodesInAll = 0.0;

    xmlNode* mGeometries = nullptr;
    xmlNode* mMaterials = nullptr;
    xmlNode* mEffects = nullptr;
    xmlNode* mVisualScenes = nullptr;
    xmlNode* mCameras = nullptr;
    xmlNode* mLights = nullptr;
    xmlNode* mControllers = nullptr;
    xmlNode* mAnimations = nullptr;
    xmlNode* mImages = nullptr;

    std::set<std::string> mIds;
    // The names that the document cannot hold as they are, and the first
    // as it was and as written.
    std::set<std::string> mChangedNames;
    std::pair<std::string, std::string> mFirstChangedName;
    std::map<const VQmtNode*, std::string> mNodeIds;
    std::map<const VQmtSurfaceMaterial*, std::string> mMaterialIds;
    std::map<const VQmtNode*, std::string> mMorphIds;
    // The shapes of each morph that were written, in target order.
    std::map<const VQmtNode*, std::vector<int>> mMorphShapes;
    // The shading element of each material's effect by the material's id,
    // the ids of the default materials of textures by channel, and the image ids.
    std::map<std::string, xmlNode*> mShading;
    std::map<std::pair<const VQmtTexture*, int>, std::string> mDefaultMaterialIds;
    std::map<const VQmtTexture*, std::string> mImageIds;
    // The ids of the camera and light elements of nodes, and of the nodes
    // that turn them to Collada's view axis.
    std::map<const VQmtNode*, std::string> mAttributeIds;
    std::map<const VQmtNode*, std::string> mViewIds;
    // The cameras and lights whose view node holds the turn their target
    // gives, and those an aim constraint turns.
    std::set<const VQmtNode*> mAimed;
    std::set<const VQmtNode*> mAimConstrained;
    // The points of the mesh being written, one position each.
    VColladaWelding mPoints;
    // The curves that the animation wrote (or sampled into matrices).
    std::set<const VFCurve*> mWrittenCurves;
};
