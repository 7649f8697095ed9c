#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "vqmtio/collada/VColladaModel.h"
#include "vqmtio/collada/VColladaTransformStack.h"

class VQmtMesh;
class VQmtNode;
class VQmtScene;
class VQmtSurfaceMaterial;
class VQmtTexture;

// An animatable value that a "sid" names, filed under the owner's id, '/'
// and the sid ("Box/rotateY", "spot1/color"): the element's tag and, for a
// rotation, its axis (0 X, 1 Y, 2 Z, -1 another axis).
struct VColladaTarget
{
    std::string mKind;
    int mIndex = 0;
};

// The transform elements of a node that its T, R and S do not hold as they
// stand (kind "stack" in the targets, the index naming the element): the
// chain of nodes that holds their product, outermost first, and the first
// element of each node's run of elements.
struct VColladaStack
{
    std::vector<VColladaTransform> mElements;
    std::vector<VQmtNode*> mChain;
    std::vector<size_t> mStarts;
};

// What the animation builder needs of the built scene.
struct VColladaBuiltScene
{
    std::map<std::string, VColladaTarget> mTargets;
    // By the innermost node of the chain (the node that the id names).
    std::map<VQmtNode*, VColladaStack> mStacks;
    // The node that shows a geometry, controller, camera or light id (the
    // first built where the document defines it, else the first copy).
    std::map<std::string, VQmtNode*> mInstancers;
    // The node of each node id, likewise.
    std::map<std::string, VQmtNode*> mNodes;
    // Morph weight source id -> the node whose mesh received the shapes.
    std::map<std::string, VQmtNode*> mWeightSources;
    // Morph weight source id -> for each target the file lists, the index
    // of its shape in the mesh (-1 when it made none; a target listed more
    // than once names one shape) and its weight.
    struct MorphTargets
    {
        std::vector<int> mShapes;
        std::vector<double> mWeights;
    };
    std::map<std::string, MorphTargets> mMorphTargets;
    // The id of a view node folded into its parent -> that parent.
    std::map<std::string, VQmtNode*> mViewNodes;
};

// Builds the scene from the format model: the asset's axes, unit and
// document texts and the ambient colour of the ambient lights go to the
// caller's scene; each instanced visual scene is built into a private scene
// of its own (its nodes with their transforms, meshes, materials and
// textures, cameras, lights, skins with their bind poses and morph shapes),
// which VColladaSceneCopy then copies into the caller's scene once for each
// "instance_visual_scene". The private scenes are destroyed
// when the copies are made.
//
// Problems are collected as messages (GetMessages); Build answers false
// only for a fault that leaves no sound scene to give.
//
// The members are defined in VColladaSceneBuilder.cpp (the frame, asset and
// the bounds of what is built) and in files of their own for nodes and
// transforms with cameras and lights (...Nodes.cpp), geometry
// (...Geometry.cpp), materials (...Materials.cpp) and controllers
// (...Controllers.cpp).
class VColladaSceneBuilder
{
public:
    // The names of the host's default view cameras: a node of one of these
    // ids keeps everything but a camera it instances.
    static bool IsDefaultCameraName(const std::string& name);
    // Bounds of what is built: "instance_node" can make a tree far larger
    // than the file. The nodes of the whole scene, and the nodes, points
    // and polygons that the copies made for "instance_node" hold together
    // (a copy that shares its mesh still counts what it shows, since every
    // writer writes it out again).
    static const int kMaxDepth = 256;
    static const long kMaxNodes = 1000000;
    static const long kMaxCopied = 25000000;
    // Below those, a document may make at most kPerElement times what it
    // holds itself (its node and "instance_node" elements; for the copies
    // also the points and polygons of its geometries), and at least the
    // floors, which files made by hand or by a host stay far below: a small
    // file cannot ask for a scene that costs minutes and gigabytes.
    static const long kPerElement = 64;
    static const long kNodesFloor = 10000;
    static const long kCopiedFloor = 1000000;

    // folder: the folder of the file, for textures given by relative paths.
    VColladaSceneBuilder(VQmtScene& scene, const VColladaModel& model, const std::string& folder);

    ~VColladaSceneBuilder();

    VColladaSceneBuilder(const VColladaSceneBuilder&) = delete;
    VColladaSceneBuilder& operator=(const VColladaSceneBuilder&) = delete;

    bool Build();

    const std::vector<VColladaMessage>& GetMessages() const { return mMessages; }
    VColladaBuiltScene& GetBuiltScene() { return mBuilt; }

    // The Euler XYZ angles (degrees) of a rotation by angle degrees about an
    // axis that need not be a unit axis.
    static VQmtVector4 AxisAngleToEuler(double x, double y, double z, double angle);
    // The rotation order of a node from the positions of its last rotation
    // about X, Y and Z (-1 for none) among count rotations: the rotation last
    // in the document is applied first.
    static int ExtrapolateRotationOrder(const int positions[3], int count);

private:
    struct PendingSkin
    {
        VQmtNode* mNode;
        VQmtMesh* mMesh;
        const VColladaController* mSkin;
        std::vector<std::string> mSkeletons;
    };

    void Warning(const std::string& text);
    void Error(const std::string& text);
    void WarnOnce(const std::string& name, const std::string& text);

    // What building a node (with its instances and children) makes: nodes
    // and, for the bound of copies, nodes, points and polygons together.
    struct Cost
    {
        double mNodes = 0.0;
        double mItems = 0.0;  // nodes, points and polygons
        double mCopied = 0.0; // the part of mItems made for "instance_node"
    };
    // The cost of building the node, found before anything is built so that
    // a document whose instancing would outgrow the bounds is refused at
    // once. Each node is costed once (copies of it add up its cost); an
    // "instance_node" of a node being costed is cut, as the build cuts it.
    Cost Estimate(const VColladaNode& element, int depth);
    double GeometryItems(const std::string& id) const;
    // Names the "instance_node" that contributes most to the bound passed,
    // for the reason of the refusal.
    std::string Culprit(const VColladaVisualScene& visual);
    bool CheckBounds(const VColladaVisualScene& visual);
    // The same bounds over the copies that "instance_visual_scene" makes.
    bool CheckSceneCopies();
    // Counts items made inside a copy; false, with the reason, past the bound.
    bool Copied(double items);
    // Counts a node (or "instance_node" element) the build goes over at a
    // depth; false, with the reason, past the bounds.
    bool CountNode(int depth);
    // The name of the node an element makes: its id, else its name, else its
    // sid, else the id of what it instances (empty when it has none of them).
    static std::string NodeName(const VColladaNode& element);
    // What the channels of a node's elements name it by: its id (its name
    // when it has none).
    static std::string TargetOwner(const VColladaNode& element, const VQmtNode& node);
    // The name of an object of that id and "name": the name where the id
    // is the name made fit for an id (as our writer makes ids: an XML name,
    // "_" and a number after it when another object took it), so that a
    // name an id cannot hold ("mixamorig:Hips") comes back as written;
    // else the id.
    static std::string ObjectName(const std::string& id, const std::string& name);

    bool BuildVisualScene(const std::string& id);
    void DestroyPrivateScenes();
    void BuildAsset();
    void BuildAmbient();
    bool BuildNode(const VColladaNode& element, VQmtNode* parent, int depth);
    // Files a node under an id in an index of nodes: the node built where
    // the document defines it wins over copies made for "instance_node".
    void Register(std::map<std::string, VQmtNode*>& index, const std::string& id, VQmtNode* node);
    // Joins a turn from Collada's view axis to ours to the node's post-rotation.
    static void TurnPostRotation(VQmtNode& node, const VQmtVector4& turn);
    // The child that our writer makes to turn a camera or a directional or
    // spot light from our view axis to Collada's: named after the node with
    // "-View", without children, holding one camera or light instance, with
    // that turn (after a target's aim, and before a camera's roll) as its
    // only transforms; null when the node has none or instances something
    // itself.
    const VColladaNode* FindViewNode(const VColladaNode& element) const;
    // Whether a view node's first transform is a target's aim (a matrix of
    // sid "aim").
    static bool IsAim(const VColladaNode& view);
    // Builds the view node's instance on the node itself (on a child node
    // that holds the aim, when there is one), without the turn that the
    // view node undoes, and the roll as the camera's.
    bool FoldViewNode(const VColladaNode& element, const VColladaNode& view, VQmtNode& node);
    // Gives the node its transform elements; gives the node that holds what
    // the element instances and its children: the node itself, or the
    // innermost node of a chain made for a stack with shear.
    VQmtNode* ApplyTransforms(const VColladaNode& element, VQmtNode& node);
    // The elements as the product that they make, for a stack that the
    // node's T, R and S do not hold as they stand.
    VQmtNode* ApplyStack(const VColladaNode& element, VQmtNode& node, const std::vector<bool>& animated);
    bool BuildInstance(const VColladaNode& element, const VColladaInstance& instance, VQmtNode& node);
    VQmtMesh* BuildMesh(const VColladaGeometry& geometry, const VColladaInstance& instance, VQmtNode& node);
    void BindMaterials(const VColladaGeometry& geometry, const VColladaInstance& instance, VQmtMesh& mesh,
                       VQmtNode& node);
    // The texture coordinate sets of the geometry's primitives, at most
    // kMaxSetLayers of them, and the layer that holds a set: the layer of
    // its number, or when some number is past the layers a mesh may have
    // ("set 100") the place of the set among them; -1 for a set the
    // geometry does not have.
    static constexpr int kMaxSetLayers = 64;
    static std::set<int> UVSets(const VColladaGeometry& geometry);
    static int SetLayer(const std::set<int>& sets, int set);
    void BuildCamera(const VColladaNode& element, const VColladaCamera& camera, VQmtNode& node);
    void BuildLight(const VColladaLight& light, VQmtNode& node);
    bool BuildController(const VColladaController& controller, const VColladaInstance& instance, VQmtNode& node);
    void AddShapes(const VColladaController& morph, VQmtMesh& mesh, VQmtNode& node);
    void ResolveSkins();
    VQmtNode* FindJoint(const std::string& name, const std::vector<std::string>& skeletons);
    VQmtSurfaceMaterial* Material(int index);
    // The material's transparent colour and factor from the effect's
    // opacity, as the standard reads it (our earlier files as they wrote it).
    void SetTransparency(const VColladaEffect& effect, VQmtSurfaceMaterial& material);
    static void SetTransparencyValues(VQmtSurfaceMaterial& material, bool colour, const double rgb[3], bool number,
                                      double factor);
    // Whether the document is one of our writer's.
    bool WrittenByOurWriter() const;

    VQmtScene& mScene; // the caller's scene
    VQmtScene* mPrivate = nullptr; // the private scene being built
    std::map<std::string, VQmtScene*> mPrivateScenes; // by visual scene id
    const VColladaModel& mModel;
    std::string mFolder;
    std::vector<VColladaMessage> mMessages;
    std::set<std::string> mReported;
    VColladaBuiltScene mBuilt;
    std::vector<VQmtSurfaceMaterial*> mMaterials; // by material index, made on first use
    // The textures of each material: texture, channel and layer.
    struct MaterialTexture
    {
        VQmtTexture* mTexture;
        int mChannel;
        int mLayer;
        std::string mTexcoord; // the name a binding maps to a set
    };
    std::map<int, std::vector<MaterialTexture>> mMaterialTextures;
    std::vector<PendingSkin> mPendingSkins;
    std::map<std::string, VQmtNode*> mNodesById;
    std::map<const VQmtNode*, std::string> mSids;
    std::map<const VQmtNode*, std::map<std::string, VQmtNode*>> mSkeletonSids;
    long mNodeCount = 0;
    // The bounds for this document (see kPerElement).
    long mMaxNodes = kMaxNodes;
    long mMaxCopied = kMaxCopied;
    // Nodes, points and polygons made inside "instance_node" copies so far.
    double mCopiedCount = 0.0;
    std::map<const VColladaNode*, Cost> mCosts;
    std::set<const VColladaNode*> mCosting;
    // The mesh made for a geometry instance inside an "instance_node" copy,
    // with the materials it gave its node: every further copy of that
    // instance shares them.
    struct SharedMesh
    {
        VQmtMesh* mMesh;
        std::vector<VQmtSurfaceMaterial*> mMaterials;
    };
    std::map<const VColladaInstance*, SharedMesh> mSharedMeshes;
    // The nodes of the document being built, outermost first (an
    // "instance_node" of one of them is a cycle).
    std::vector<const VColladaNode*> mBuilding;
    // How many "instance_node" copies are being built around the node.
    int mInstancing = 0;
    // Per index: the ids filed by nodes built where the document defines them.
    std::map<const void*, std::set<std::string>> mDefined;
    // The parts of the transform elements that channels animate, by
    // "node/sid".
    std::map<std::string, std::vector<VColladaTransformStack::Address>> mAnimated;
    // Set while a view node is folded: the camera or light takes no turn.
    bool mFoldingView = false;
};
