/*
 * Copies one scene's node tree, with attributes, poses, materials and textures, into another scene
 * that already has a root node. CopyScene drives the work: it sets the two scenes and the move
 * flag, then walks the source tree, making a node for each source node below the root and filling
 * it through CopyNode. Two maps filled during that walk tie later steps together: source node to
 * copy, used for poses and skin links, and source mesh to the mesh shown in the target. Poses and
 * links therefore have to wait until the whole tree is done. Meshes are either copied deeply or,
 * when the caller says this is the last copy, taken out of the source scene and moved.
 */
#include "vqmtio/collada/VColladaSceneCopy.h"

#include <set>

#include "base/math/VQmtMatrix.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

namespace {
// The values of the named properties of the source go to the target's
// properties of the same names, in list order.
void CopyProperties(VQmtObject* target, VQmtObject* source, const std::vector<const char*>& names)
{
    // A name that either object lacks is skipped without a warning, so one list can serve objects
    // that don't have the full set of properties.
    for (const char* name : names) {
        VQmtProperty to = target->FindProperty(name);
        const VQmtProperty from = source->FindProperty(name);
        if (to.IsValid() && from.IsValid())
            to.CopyValue(from);
    }
}

// Sizes the target to the source's count before asking for its array, since the pointer has to
// belong to the storage that is written. With a count of 0, or no array on either side, nothing is
// copied.
void CopyControlPoints(VQmtGeometryBase* target, const VQmtGeometryBase* source)
{
    const int count = source->GetControlPointsCount();
    target->InitControlPoints(count);
    const VQmtVector4* from = source->GetControlPoints();
    VQmtVector4* to = target->GetControlPoints();
    if (from != nullptr && to != nullptr)
        std::copy(from, from + count, to);
}

// Every source object of an object's root property that is of the class.
template <class T>
std::vector<T*> Sources(const VQmtObject* owner)
{
    // The matches are gathered into a list of their own, so callers may connect and disconnect
    // objects while they go through the result.
    std::vector<T*> out;
    for (VQmtObject* object : owner->GetRootProperty().GetSrcObjects()) {
        if (object != nullptr && object->Is(T::ClassId))
            out.push_back(static_cast<T*>(object));
    }
    return out;
}
} // namespace

// The list is built on the first call and shared afterwards. The strings are lookup keys for
// FindProperty, so their spelling has to match the property names exactly; a misspelt name would
// just be skipped.
const std::vector<const char*>& VColladaSceneCopy::CameraProperties()
{
    static const std::vector<const char*> kNames = {
        "UpVector", "InterestPosition", "Position", "Roll", "TurnTable", "CameraProjectionType", "CameraFormat",
        "AspectRatioMode", "AspectWidth", "AspectHeight", "PixelAspectRatio", "NearPlane", "FarPlane", "LockMode",
        "FilmFormatIndex", "ApertureMode", "FilmWidth", "FilmHeight", "FilmSqueezeRatio", "GateFit",
        "ViewFrustumBackPlaneMode", "BackgroundMode", "ShowFrontPlate", "BackgroundAlphaTreshold", "FitImage",
        "Center", "KeepRatio", "Crop", "BackPlaneDistance", "BackPlaneDistanceMode", "ViewFrustum",
        "ViewFrustumNearFarPlane", "ShowGrid", "ShowAzimut", "ShowName", "ShowInfoOnMoving", "ShowTimeCode",
        "DisplaySafeArea", "DisplaySafeAreaOnRender", "SafeAreaDisplayStyle", "ShowAudio", "BackgroundColor",
        "AudioColor", "UseFrameColor", "FrameColor", "OrthoZoom", "UseRealTimeDOFAndAA", "UseAntialiasing",
        "AntialiasingIntensity", "AntialiasingMethod", "FrameSamplingCount", "FrameSamplingType",
        "UseAccumulationBuffer", "UseDepthOfField", "FocusSource", "FocusDistance", "FocusAngle",
        // The field of view, so that a camera keeps the one read from the file.
        "FieldOfView", "FieldOfViewX", "FieldOfViewY", "FocalLength"};
    return kNames;
}

// Works like the camera list: exact property names, written to the target in this order. "Cone
// angle" is spelt with a space and a small letter, unlike its neighbours, and is looked up just
// so.
const std::vector<const char*>& VColladaSceneCopy::LightProperties()
{
    static const std::vector<const char*> kNames = {
        "LightType", "CastLightOnObject", "DrawVolumetricLight", "DrawGroundProjection",
        "DrawFrontFacingVolumetricLight", "Color", "Intensity", "Cone angle", "Fog", "DecayType", "DecayStart",
        "EnableNearAttenuation", "NearAttenuationStart", "NearAttenuationEnd", "EnableFarAttenuation",
        "FarAttenuationStart", "FarAttenuationEnd", "CastShadows", "ShadowColor"};
    return kNames;
}

// Picks the owner of a new object in three steps: the target scene if one is set, else the scene
// that the given object belongs to, else the manager alone. The fallbacks let the copy methods
// work without a preceding CopyScene.
template <class T>
T* VColladaSceneCopy::Make(const VQmtObject* with, const char* name)
{
    if (mTarget != nullptr)
        return T::Create(mTarget, name);
    if (VQmtScene* scene = with->GetScene())
        return T::Create(scene, name);
    return T::Create(with->GetQmtSdkManager(), name);
}

// Gives null for a node that was not copied in the current run; callers use that to fall back to
// something else.
VQmtNode* VColladaSceneCopy::CopyOf(const VQmtNode* source) const
{
    const auto found = mCopies.find(source);
    return found != mCopies.end() ? found->second : nullptr;
}

// Returns false before touching any state if a scene or its root node is missing. A false from the
// tree walk comes later, so the target may then already hold some of the copied nodes. With last
// set, source nodes lose their meshes to the target, so the source can't serve for another full
// copy.
bool VColladaSceneCopy::CopyScene(VQmtScene* target, VQmtScene* source, bool last)
{
    if (target == nullptr || source == nullptr || target->GetRootNode() == nullptr || source->GetRootNode() == nullptr)
        return false;
    // These members must be set before the walk starts: Make creates objects in mTarget, and
    // MoveMesh reconnects objects from mSource to mTarget.
    mTarget = target;
    mSource = source;
    mMoveMeshes = last;
    // Both maps are keyed by source pointers, so entries from an earlier run must go; otherwise a
    // stale pointer could match an object of this source.
    mCopies.clear();
    mMeshCopies.clear();
    // The hierarchy: the source root onto the target root, every node
    // below it made anew.
    if (!CopyNodeHierarchy(target->GetRootNode(), source->GetRootNode()))
        return false;
    // Poses, as bind poses.
    for (int i = 0; i < source->GetPoseCount(); ++i) {
        VQmtPose* from = source->GetPose(i);
        VQmtPose* pose = VQmtPose::Create(target, from->GetName());
        if (pose == nullptr)
            continue;
        pose->SetIsBindPose(true);
        // Needs the finished node map, which is why poses come after the hierarchy: each entry is
        // redirected from a source node to its copy.
        CopyPose(pose, from);
        target->AddPose(pose);
    }
    // Skin links to the copied nodes.
    UpdateLinkInHierarchy(target, target->GetRootNode());
    // Materials of the target's nodes join the target scene, unless a
    // texture is connected to the material object itself.
    std::vector<VQmtObject*> moved;
    // Several nodes can share a material. The set lets each one be handled at its first
    // appearance, so it enters the moved list at most once.
    std::set<VQmtSurfaceMaterial*> seen;
    for (VQmtNode* node : Sources<VQmtNode>(target)) {
        for (int m = 0; m < node->GetMaterialCount(); ++m) {
            VQmtSurfaceMaterial* material = node->GetMaterial(m);
            if (material == nullptr || !seen.insert(material).second)
                continue;
            if (material->GetRootProperty().GetSrcObjectCount(VQmtTexture::ClassId) > 0)
                continue;
            if (!target->GetRootProperty().IsConnectedSrcObject(material)) {
                // Noted here and disconnected from the source further down, after both the
                // materials and the textures have been joined to the target.
                moved.push_back(material);
                target->AddMaterial(material);
            }
        }
    }
    // Textures of the source scene join the target scene.
    for (VQmtTexture* texture : Sources<VQmtTexture>(source)) {
        if (!target->GetRootProperty().IsConnectedSrcObject(texture)) {
            moved.push_back(texture);
            target->AddTexture(texture);
        }
    }
    // What moved leaves the source scene.
    for (VQmtObject* object : moved)
        source->GetRootProperty().DisconnectSrcObject(object);
    return true;
}

// The two roots are paired rather than a new root being made, so the target root takes over the
// source root's attribute, transforms and materials. For each other node the order is create,
// fill, join to the parent, record in the map, then queue its children, so a parent's copy exists
// before its children need it.
bool VColladaSceneCopy::CopyNodeHierarchy(VQmtNode* target, VQmtNode* source)
{
    // Walked without recursion (a hierarchy may be as deep as the builder
    // allows), in the order of a recursive walk: each child with its
    // whole subtree before the next child.
    struct Pending
    {
        VQmtNode* mParent;
        VQmtNode* mSource;
    };
    if (!CopyNode(target, source))
        return false;
    mCopies[source] = target;
    std::vector<Pending> todo;
    auto pushChildren = [&todo](VQmtNode* parent, VQmtNode* node) {
        // Children are pushed last to first because the stack hands back the latest entry. For
        // children A and B, where A has a child C, the stack holds B, A; A is taken, C is pushed
        // and taken, then B, which gives the order A, C, B.
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
            todo.push_back(Pending{parent, node->GetChild(i)});
    };
    pushChildren(target, source);
    while (!todo.empty()) {
        const Pending pending = todo.back();
        todo.pop_back();
        VQmtNode* copy = Make<VQmtNode>(pending.mParent, pending.mSource->GetName());
        if (copy == nullptr)
            return false;
        // A copy that cannot be made whole and joined to its parent is
        // destroyed, also when memory runs out on the way.
        bool joined = false;
        try {
            // AddChild runs only if CopyNode succeeded, so a half-filled node is not joined to the
            // tree.
            joined = CopyNode(copy, pending.mSource) && pending.mParent->AddChild(copy);
        } catch (...) {
            copy->Destroy();
            throw;
        }
        if (!joined) {
            copy->Destroy();
            return false;
        }
        // Recorded only once the copy is joined, so the map never leads to a copy that was
        // destroyed above.
        mCopies[pending.mSource] = copy;
        pushChildren(copy, pending.mSource);
    }
    return true;
}

// Fills an existing node: attribute, rotation order, transforms, shading mode and materials. Name,
// parent and children are left to the caller.
bool VColladaSceneCopy::CopyNode(VQmtNode* target, VQmtNode* source)
{
    if (!CopyNodeAttribute(target, source))
        return false;
    // The initial value stands in case the source call leaves the variable untouched.
    ERotationOrder order = eEULER_XYZ;
    source->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
    target->SetRotationOrder(VQmtNode::eSourcePivotSet, order);
    // Every copy gets this one inherit type, whatever the source node uses.
    target->SetTransformationInheritType(eINHERIT_RSrs);
    CopyNodeTransforms(target, source);
    target->SetShadingMode(source->GetShadingMode());
    // Emptied first because the target may be a root that already has materials. The source's
    // materials are then added in order, the pointers themselves rather than copies, so material m
    // of the source should stay at position m.
    target->RemoveAllMaterials();
    for (int m = 0; m < source->GetMaterialCount(); ++m)
        target->AddMaterial(source->GetMaterial(m));
    return true;
}

// Chooses by attribute type how the attribute reaches the target: a new object filled from the
// source, a clone, or the mesh itself when moving. A source node without an attribute leaves the
// target's own attribute as it is. An unknown type gives a warning, and the node is still copied
// without it.
bool VColladaSceneCopy::CopyNodeAttribute(VQmtNode* target, VQmtNode* source)
{
    VQmtNodeAttribute* attribute = source->GetNodeAttribute();
    if (attribute == nullptr)
        return true;
    switch (attribute->GetAttributeType()) {
    case VQmtNodeAttribute::eCamera: {
        VQmtCamera* camera = Make<VQmtCamera>(target);
        target->SetNodeAttribute(camera);
        CopyCamera(camera, static_cast<VQmtCamera*>(attribute));
        break;
    }
    case VQmtNodeAttribute::eLight: {
        VQmtLight* light = Make<VQmtLight>(target);
        target->SetNodeAttribute(light);
        CopyLight(light, static_cast<VQmtLight*>(attribute));
        break;
    }
    case VQmtNodeAttribute::eMesh: {
        // A mesh that several nodes show is copied once and shown by all
        // their copies.
        const auto shared = mMeshCopies.find(attribute);
        if (shared != mMeshCopies.end()) {
            // In move mode the mesh already belongs to the target, so this further source node has
            // to let go of it as well.
            if (mMoveMeshes)
                source->SetNodeAttribute(nullptr);
            target->SetNodeAttribute(shared->second);
            break;
        }
        if (mMoveMeshes) {
            MoveMesh(target, source);
            // The moved mesh is entered as its own copy. If three nodes show it, the first moves
            // it and the other two find this entry and are given the same mesh.
            mMeshCopies.emplace(attribute, static_cast<VQmtMesh*>(attribute));
            break;
        }
        VQmtMesh* mesh = Make<VQmtMesh>(target);
        target->SetNodeAttribute(mesh);
        CopyMesh(mesh, static_cast<VQmtMesh*>(attribute));
        mMeshCopies.emplace(attribute, mesh);
        break;
    }
    case VQmtNodeAttribute::eNull:
        target->SetNodeAttribute(Make<VQmtNull>(target));
        break;
    case VQmtNodeAttribute::eNurb: {
        // The clone is made with null as its first argument and is then connected to the target
        // scene explicitly. If cloning gives null, the node simply stays without this attribute.
        VQmtNurb* nurb = static_cast<VQmtNurb*>(attribute)->TypedClone(nullptr, VQmtObject::eFullClone);
        if (nurb != nullptr) {
            if (mTarget != nullptr)
                mTarget->GetRootProperty().ConnectSrcObject(nurb);
            target->SetNodeAttribute(nurb);
        }
        break;
    }
    case VQmtNodeAttribute::eSkeleton: {
        VQmtSkeleton* skeleton = Make<VQmtSkeleton>(target);
        target->SetNodeAttribute(skeleton);
        skeleton->SetSkeletonType(static_cast<VQmtSkeleton*>(attribute)->GetSkeletonType());
        break;
    }
    default:
        Warning(std::string("unknown attribute type found in node ") + source->GetName());
        break;
    }
    return true;
}

// Hands the mesh over without duplicating its data, along with its shapes, its deformers and the
// clusters of its skins. mTarget must be set, as CopyScene does before the walk. The clusters
// still link to source nodes afterwards; UpdateLinkInHierarchy redirects them later.
void VColladaSceneCopy::MoveMesh(VQmtNode* target, VQmtNode* source)
{
    VQmtMesh* mesh = static_cast<VQmtMesh*>(source->GetNodeAttribute());
    source->SetNodeAttribute(nullptr);
    // The parts are listed explicitly because each is connected to the scene in its own right;
    // moving the mesh alone would leave its shapes, skins and clusters connected to the source
    // scene.
    std::vector<VQmtObject*> objects{mesh};
    for (int i = 0; i < mesh->GetShapeCount(); ++i)
        objects.push_back(mesh->GetShape(i));
    for (int i = 0; i < mesh->GetDeformerCount(); ++i) {
        VQmtDeformer* deformer = mesh->GetDeformer(i);
        objects.push_back(deformer);
        if (VQmtSkin* skin = dynamic_cast<VQmtSkin*>(deformer)) {
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                objects.push_back(skin->GetCluster(c));
        }
    }
    for (VQmtObject* object : objects) {
        if (object == nullptr)
            continue;
        if (mSource != nullptr)
            mSource->GetRootProperty().DisconnectSrcObject(object);
        mTarget->GetRootProperty().ConnectSrcObject(object);
    }
    target->SetNodeAttribute(mesh);
}

// Carries over the default translation, rotation and scaling and the pivot data of the source
// pivot set. Pivots and offsets have to travel with the three basic values, since the same
// rotation about another pivot puts the node elsewhere.
void VColladaSceneCopy::CopyNodeTransforms(VQmtNode* target, VQmtNode* source)
{
    // Scratch space for the getters below; each call overwrites it before its result is passed on.
    VQmtVector4 value;
    target->SetDefaultT(source->GetDefaultT(value));
    target->SetDefaultR(source->GetDefaultR(value));
    target->SetDefaultS(source->GetDefaultS(value));
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    target->SetPreRotation(set, source->GetPreRotation(set));
    target->SetPostRotation(set, source->GetPostRotation(set));
    target->SetRotationPivot(set, source->GetRotationPivot(set));
    target->SetScalingPivot(set, source->GetScalingPivot(set));
    target->SetRotationOffset(set, source->GetRotationOffset(set));
    target->SetScalingOffset(set, source->GetScalingOffset(set));
    target->SetRotationActive(source->GetRotationActive());
}

void VColladaSceneCopy::CopyCamera(VQmtCamera* target, VQmtCamera* source)
{
    CopyProperties(target, source, CameraProperties());
}

void VColladaSceneCopy::CopyLight(VQmtLight* target, VQmtLight* source)
{
    CopyProperties(target, source, LightProperties());
}

// Builds a deep copy in steps that lean on one another: control points first, then the polygons
// that index them, then the layers, shapes and skins laid over both. Skin deformers are the only
// deformers copied here, whereas MoveMesh takes all of them.
void VColladaSceneCopy::CopyMesh(VQmtMesh* target, VQmtMesh* source)
{
    // Control points; the normals of layer 0 come with the layers below
    // (a source without layers gives zero normals by control point).
    CopyControlPoints(target, source);
    if (source->GetLayerCount() == 0)
        target->InitNormals(source->GetControlPointsCount());
    // Polygons, corner by corner as in the source (materials and textures
    // by polygon come with the layers).
    const int polygons = source->GetPolygonCount();
    if (polygons > 0) {
        std::vector<int> sizes(static_cast<size_t>(polygons));
        for (int p = 0; p < polygons; ++p)
            sizes[static_cast<size_t>(p)] = source->GetPolygonSize(p);
        // The sizes cut the flat corner list into polygons: sizes 4 and 3 use seven indices, the
        // first four for polygon 0 and the next three for polygon 1.
        target->AddPolygons(sizes.data(), polygons, source->GetPolygonVertices());
    }
    // Layers: deep copies sharing the materials and textures.
    for (int i = 0; i < source->GetLayerCount(); ++i) {
        // Adds layers until index i exists, and stops if CreateLayer reports failure with a
        // negative value. With one layer present and i = 2, it runs twice. The null check below
        // covers the case where it gave up.
        while (target->GetLayerCount() <= i && target->CreateLayer() >= 0) {
        }
        VQmtLayer* to = target->GetLayer(i);
        const VQmtLayer* from = source->GetLayer(i);
        if (to == nullptr || from == nullptr)
            continue;
        to->Clone(*from, target->GetQmtSdkManager());
        // The layer copy keeps its elements unnamed: the names (a UV set's
        // name above all) come from the source's elements.
        for (int type = VQmtLayerElement::eNormal; type <= VQmtLayerElement::eLastElementType; ++type) {
            // Each element type is looked up with the flag both ways, so that UV elements get
            // their names as well as the others.
            for (const bool uv : {false, true}) {
                const VQmtLayerElement* named = from->GetLayerElementOfType(
                    static_cast<VQmtLayerElement::ELayerElementType>(type), uv);
                VQmtLayerElement* copied =
                    to->GetLayerElementOfType(static_cast<VQmtLayerElement::ELayerElementType>(type), uv);
                // An element that both layers share is left alone, as it already carries the name.
                if (named != nullptr && copied != nullptr && copied != named)
                    copied->SetName(named->GetName());
            }
        }
    }
    // Shapes with their weights.
    for (int i = 0; i < source->GetShapeCount(); ++i) {
        const char* name = source->GetShapeName(i);
        VQmtShape* shape = Make<VQmtShape>(target);
        // A null source shape leaves the new shape empty, but it is still added under its name,
        // which keeps the shapes in step with the source.
        CopyShape(shape, source->GetShape(i));
        if (target->AddShape(shape, name) == -1) {
            Warning(std::string("Could not add shape ") + name + " to mesh.");
            shape->Destroy();
            continue;
        }
        // The weight is held in a property of the mesh that bears the shape's name. The target's
        // one is looked up after AddShape, once the shape has been attached under that name.
        const VQmtProperty weight = source->FindProperty(name);
        VQmtProperty copy = target->FindProperty(name);
        if (weight.IsValid() && copy.IsValid()) {
            double value = 0.0;
            weight.Get(&value, eQmtDouble);
            copy.Set(&value, eQmtDouble);
        }
    }
    // Skins with copies of their clusters.
    for (int i = 0; i < source->GetDeformerCount(VQmtDeformer::eSKIN); ++i) {
        VQmtSkin* from = static_cast<VQmtSkin*>(source->GetDeformer(i, VQmtDeformer::eSKIN));
        VQmtSkin* skin = Make<VQmtSkin>(target);
        target->AddDeformer(skin);
        for (int c = 0; c < from->GetClusterCount(); ++c) {
            VQmtCluster* cluster = Make<VQmtCluster>(target);
            // At this point the copied cluster still links to the source's node. The copy of that
            // node may not exist yet, so the link is exchanged only after the whole tree has been
            // walked.
            CopyLink(cluster, from->GetCluster(c));
            skin->AddCluster(cluster);
        }
    }
    // The mesh's working data is shared, not copied.
    const unsigned long id = static_cast<unsigned long>(source->GetUniqueID());
    // Each mesh keeps the pointer under its own unique id, so the key changes while the data stays
    // the same block. Code that frees it must reckon with both meshes holding it.
    if (void* data = source->GetUserDataPtr(id))
        target->SetUserDataPtr(static_cast<unsigned long>(target->GetUniqueID()), data);
}

// Copies the points, and sets up normals only when the source shape has some. A null source leaves
// the target untouched.
void VColladaSceneCopy::CopyShape(VQmtShape* target, VQmtShape* source)
{
    if (source == nullptr)
        return;
    CopyControlPoints(target, source);
    if (source->GetNormals() != nullptr)
        target->InitNormals(source);
}

// Copies the influenced points with their weights, the link, both matrices and the link mode.
void VColladaSceneCopy::CopyLink(VQmtCluster* target, VQmtCluster* source)
{
    const int count = source->GetControlPointIndicesCount();
    const int* indices = source->GetControlPointIndices();
    const double* weights = source->GetControlPointWeights();
    // Indices and weights run in parallel, so the loop needs both arrays; if either is missing, no
    // points are added but the matrices and mode are still copied.
    for (int i = 0; i < count && indices != nullptr && weights != nullptr; ++i)
        target->AddControlPointIndex(indices[i], weights[i]);
    // A link that the target already has is kept.
    if (target->GetLink() == nullptr && source->GetLink() != nullptr)
        target->SetLink(source->GetLink());
    VQmtXMatrix matrix;
    source->GetTransformMatrix(matrix);
    target->SetTransformMatrix(matrix);
    source->GetTransformLinkMatrix(matrix);
    target->SetTransformLinkMatrix(matrix);
    target->SetLinkMode(source->GetLinkMode());
}

void VColladaSceneCopy::CopyPose(VQmtPose* target, VQmtPose* source)
{
    for (int i = 0; i < source->GetEntryCount(); ++i) {
        VQmtNode* node = source->GetNode(i);
        VQmtNode* copy = CopyOf(node);
        // A node without a copy stays in the pose as itself, so the entry and its matrix aren't
        // lost.
        target->Add(copy != nullptr ? copy : node, VQmtMatrix(source->GetMatrix(i)), false, true);
    }
}

// Goes over the tree below the given node and points each skin cluster at a node of the target
// scene. It works for copied and moved meshes alike, as both arrive with links to source nodes.
// The explicit stack keeps deep trees from using up the call stack.
void VColladaSceneCopy::UpdateLinkInHierarchy(VQmtScene* scene, VQmtNode* node)
{
    std::vector<VQmtNode*> todo{node};
    while (!todo.empty()) {
        VQmtNode* current = todo.back();
        todo.pop_back();
        if (VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(current->GetNodeAttribute())) {
            for (int i = 0; i < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++i) {
                VQmtSkin* skin = static_cast<VQmtSkin*>(mesh->GetDeformer(i, VQmtDeformer::eSKIN));
                for (int c = 0; c < skin->GetClusterCount(); ++c) {
                    VQmtCluster* cluster = skin->GetCluster(c);
                    VQmtNode* link = cluster->GetLink();
                    if (link == nullptr)
                        continue;
                    // The node map comes first because it is exact even when several nodes share a
                    // name. The search by name, without the namespace prefix, serves links to
                    // nodes that weren't copied in this run.
                    VQmtNode* found = CopyOf(link);
                    if (found == nullptr && scene != nullptr)
                        found = scene->FindNodeByName(link->GetNameWithoutNameSpacePrefix());
                    // With no match, or a match that is already the link, the cluster keeps what
                    // it has.
                    if (found == nullptr || found == link)
                        continue;
                    // The old node is disconnected before the new one is set, so the cluster
                    // doesn't stay connected to a node of the source scene.
                    cluster->GetRootProperty().DisconnectSrcObject(link);
                    cluster->SetLink(found);
                }
            }
        }
        for (int i = current->GetChildCount() - 1; i >= 0; --i)
            todo.push_back(current->GetChild(i));
    }
}
