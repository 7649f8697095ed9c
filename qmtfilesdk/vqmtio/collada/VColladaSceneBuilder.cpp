#include "vqmtio/collada/VColladaSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtColor.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaSceneCopy.h"

namespace {
typedef VQmtLayerElement E;

const double kDegreesPerRadian = 57.29577951308232;

template <class T>
void Fill(VQmtLayerElementArrayTemplate<T>& array, const std::vector<T>& values)
{
    array.Clear();
    array.SetCount(static_cast<int>(values.size()));
    T* items = array.GetLocked();
    if (items != nullptr)
        std::copy(values.begin(), values.end(), items);
    array.Release(&items);
}

VQmtLayer* Layer(VQmtMesh& mesh, int index)
{
    while (mesh.GetLayerCount() <= index)
        mesh.CreateLayer();
    return mesh.GetLayer(index);
}

bool IsUnit(const VQmtVector4& axis, double x, double y, double z)
{
    return std::fabs(axis[0] - x) <= 1e-6 && std::fabs(axis[1] - y) <= 1e-6 && std::fabs(axis[2] - z) <= 1e-6;
}

VQmtVector4 Normalized(const VQmtVector4& v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0))
        return v;
    return VQmtVector4(v[0] / length, v[1] / length, v[2] / length, v[3]);
}

void SetDouble3(VQmtProperty property, const double values[3])
{
    qmtVectorTemplate3<double> value(values[0], values[1], values[2]);
    property.Set(&value, eQmtDouble3);
}

// A matrix read from sixteen numbers of a Collada matrix (row by row,
// translation in the fourth column): translation lands in row 3.
VQmtXMatrix ColladaMatrix(const double values[16])
{
    VQmtXMatrix matrix;
    double* cells = matrix;
    for (int i = 0; i < 16; ++i)
        cells[4 * (i % 4) + i / 4] = values[i];
    return matrix;
}

void SetMatrix(VQmtNode& node, const VQmtXMatrix& matrix)
{
    node.SetDefaultT(matrix.GetT());
    node.SetDefaultR(matrix.GetR());
    node.SetDefaultS(matrix.GetS());
}
} // namespace

bool VColladaSceneBuilder::IsDefaultCameraName(const std::string& name)
{
    static const char* const kNames[] = {"persp", "top", "bottom", "left", "right", "side", "front", "back"};
    for (const char* known : kNames) {
        if (name == known)
            return true;
    }
    return false;
}

namespace {
// What a document holds itself, for the bounds of what its instancing may
// make: its node and "instance_node" elements, and those with the points
// and polygons of its geometries.
void DocumentSize(const VColladaModel& model, double& nodes, double& items)
{
    nodes = 0.0;
    std::vector<const VColladaNode*> pending;
    for (const auto& visual : model.mVisualScenes)
        for (const auto& node : visual->mNodes)
            pending.push_back(node.get());
    for (const auto& node : model.mLibraryNodes)
        pending.push_back(node.get());
    while (!pending.empty()) {
        const VColladaNode* node = pending.back();
        pending.pop_back();
        nodes += 1.0 + static_cast<double>(node->mInstances.size());
        for (const auto& child : node->mChildren)
            pending.push_back(child.get());
    }
    items = nodes;
    for (const VColladaGeometry& geometry : model.mGeometries) {
        items += static_cast<double>(geometry.mPositions.size());
        for (const VColladaPrimitive& primitive : geometry.mPrimitives)
            items += static_cast<double>(primitive.mPolygonSizes.size());
    }
}

// kPerElement times what the document holds, between the floor and the ceiling.
long ScaledBound(double held, long perElement, long floor, long ceiling)
{
    const double scaled = held * static_cast<double>(perElement);
    return scaled >= static_cast<double>(ceiling) ? ceiling : std::max(floor, static_cast<long>(scaled));
}
} // namespace

VColladaSceneBuilder::VColladaSceneBuilder(VQmtScene& scene, const VColladaModel& model, const std::string& folder)
    : mScene(scene), mModel(model), mFolder(folder)
{
    double nodes = 0.0;
    double items = 0.0;
    DocumentSize(model, nodes, items);
    mMaxNodes = ScaledBound(nodes, kPerElement, kNodesFloor, kMaxNodes);
    mMaxCopied = ScaledBound(items, kPerElement, kCopiedFloor, kMaxCopied);
    // The transform elements that channels animate decide how a node holds
    // its stack, so they are known before any node is built.
    std::vector<const VColladaAnimation*> animations;
    for (const auto& animation : mModel.mAnimations)
        animations.push_back(animation.get());
    while (!animations.empty()) {
        const VColladaAnimation* animation = animations.back();
        animations.pop_back();
        for (const VColladaChannel& channel : animation->mChannels) {
            VColladaTransformStack::Address address;
            if (VColladaTransformStack::ParseAddress(channel.mTarget, address))
                mAnimated[address.mPath].push_back(address);
        }
        for (const auto& child : animation->mChildren)
            animations.push_back(child.get());
    }
}

VColladaSceneBuilder::~VColladaSceneBuilder()
{
    DestroyPrivateScenes();
}

void VColladaSceneBuilder::DestroyPrivateScenes()
{
    for (auto& entry : mPrivateScenes) {
        if (entry.second != nullptr)
            entry.second->Destroy();
    }
    mPrivateScenes.clear();
    mPrivate = nullptr;
}

void VColladaSceneBuilder::Warning(const std::string& text)
{
    mMessages.push_back(VColladaMessage{false, text});
}

void VColladaSceneBuilder::Error(const std::string& text)
{
    mMessages.push_back(VColladaMessage{true, text});
}

void VColladaSceneBuilder::WarnOnce(const std::string& name, const std::string& text)
{
    if (mReported.insert(name).second)
        Warning(text);
}

VQmtVector4 VColladaSceneBuilder::AxisAngleToEuler(double x, double y, double z, double angle)
{
    const double h = angle * 0.5 * 0.017453292519943295;
    const double s = std::sin(h);
    const double c = std::cos(h);
    const double X = x * s, Y = y * s, Z = z * s, W = c;
    const double n = X * X + Y * Y + Z * Z + W * W;
    const double f = n != 0.0 ? 2.0 / n : 0.0;
    const double xx = X * X * f, yy = Y * Y * f, zz = Z * Z * f;
    const double xy = X * Y * f, xz = X * Z * f, yz = Y * Z * f;
    const double wx = W * X * f, wy = W * Y * f, wz = W * Z * f;
    const double t = xz - wy;
    if (t >= 0.999999)
        return VQmtVector4(std::atan2(wx - yz, -(xz + wy)) * kDegreesPerRadian, -90.0, 0.0, 0.0);
    if (t <= -0.999999)
        return VQmtVector4(std::atan2(xy - wz, 1.0 - xx - zz) * kDegreesPerRadian, 90.0, 0.0, 0.0);
    return VQmtVector4(std::atan2(wx + yz, 1.0 - xx - yy) * kDegreesPerRadian, -std::asin(t) * kDegreesPerRadian,
                       std::atan2(wz + xy, 1.0 - yy - zz) * kDegreesPerRadian, 0.0);
}

int VColladaSceneBuilder::ExtrapolateRotationOrder(const int positions[3], int count)
{
    if (count <= 1)
        return eEULER_XYZ;
    if (count == 2 && (positions[0] == 1 || (positions[0] == -1 && positions[1] == 1)))
        return eEULER_XYZ;
    int at[3] = {positions[0], positions[1], positions[2]};
    int next = count;
    for (int& position : at) {
        if (position == -1)
            position = next++;
    }
    int axes[3] = {0, 1, 2};
    std::stable_sort(axes, axes + 3, [&at](int a, int b) { return at[a] < at[b]; });
    // Axes by position (first, second, last) -> order.
    static const struct
    {
        int mFirst, mSecond, mLast, mOrder;
    } kTable[] = {{2, 1, 0, eEULER_XYZ}, {1, 2, 0, eEULER_XZY}, {0, 2, 1, eEULER_YZX},
                  {2, 0, 1, eEULER_YXZ}, {1, 0, 2, eEULER_ZXY}, {0, 1, 2, eEULER_ZYX}};
    for (const auto& row : kTable) {
        if (row.mFirst == axes[0] && row.mSecond == axes[1] && row.mLast == axes[2])
            return row.mOrder;
    }
    return eEULER_XYZ;
}

bool VColladaSceneBuilder::Build()
{
    BuildAsset();
    BuildAmbient();
    // A whole document without a scene reads as an empty scene, and says so.
    if (mModel.mSceneInstances.empty())
        Warning("the document instances no visual scene (it has no \"scene\" element): the scene read is empty.");
    // Each instanced visual scene is read once into a private scene of its
    // own (a visual scene that the "scene" element does not instance is not
    // built); then every instance copies its private scene into the scene.
    for (const std::string& id : mModel.mSceneInstances) {
        if (mModel.FindVisualScene(id) < 0 || mPrivateScenes.count(id) != 0)
            continue;
        if (!BuildVisualScene(id))
            return false;
    }
    if (!CheckSceneCopies())
        return false;
    VColladaSceneCopy copy;
    VColladaBuiltScene copied;
    copied.mTargets = mBuilt.mTargets;
    for (size_t i = 0; i < mModel.mSceneInstances.size(); ++i) {
        const std::string& id = mModel.mSceneInstances[i];
        const auto found = mPrivateScenes.find(id);
        if (found == mPrivateScenes.end())
            continue;
        // The last instance of a visual scene moves its meshes.
        const bool last = std::find(mModel.mSceneInstances.begin() + static_cast<long>(i) + 1,
                                    mModel.mSceneInstances.end(), id) == mModel.mSceneInstances.end();
        if (!copy.CopyScene(&mScene, found->second, last)) {
            mMessages.insert(mMessages.end(), copy.GetMessages().begin(), copy.GetMessages().end());
            return false;
        }
        // What the animation builder looks up goes to the copies (the first
        // instance of an id wins, as in the private scenes).
        for (const auto& entry : mBuilt.mInstancers) {
            if (VQmtNode* node = copy.CopyOf(entry.second))
                copied.mInstancers.emplace(entry.first, node);
        }
        for (const auto& entry : mBuilt.mNodes) {
            if (VQmtNode* node = copy.CopyOf(entry.second))
                copied.mNodes.emplace(entry.first, node);
        }
        for (const auto& entry : mBuilt.mWeightSources) {
            if (VQmtNode* node = copy.CopyOf(entry.second))
                copied.mWeightSources.emplace(entry.first, node);
        }
        for (const auto& entry : mBuilt.mViewNodes) {
            if (VQmtNode* node = copy.CopyOf(entry.second))
                copied.mViewNodes.emplace(entry.first, node);
        }
        for (const auto& entry : mBuilt.mStacks) {
            VQmtNode* node = copy.CopyOf(entry.first);
            if (node == nullptr || copied.mStacks.count(node) != 0)
                continue;
            VColladaStack stack = entry.second;
            for (VQmtNode*& link : stack.mChain)
                link = copy.CopyOf(link);
            if (std::find(stack.mChain.begin(), stack.mChain.end(), nullptr) == stack.mChain.end())
                copied.mStacks.emplace(node, std::move(stack));
        }
    }
    mMessages.insert(mMessages.end(), copy.GetMessages().begin(), copy.GetMessages().end());
    mBuilt = std::move(copied);
    DestroyPrivateScenes();
    return true;
}

bool VColladaSceneBuilder::BuildVisualScene(const std::string& id)
{
    const VColladaVisualScene& visual = *mModel.mVisualScenes[static_cast<size_t>(mModel.FindVisualScene(id))];
    mPrivate = VQmtScene::Create(mScene.GetQmtSdkManager(), "");
    if (mPrivate == nullptr)
        return false;
    mPrivateScenes.emplace(id, mPrivate);
    // Materials, joints and skins belong to one private scene.
    mMaterials.clear();
    mMaterialTextures.clear();
    mNodesById.clear();
    mDefined.erase(&mNodesById);
    mSids.clear();
    mSkeletonSids.clear();
    mPendingSkins.clear();
    mSharedMeshes.clear();
    if (!CheckBounds(visual))
        return false;
    for (const auto& node : visual.mNodes) {
        if (!BuildNode(*node, mPrivate->GetRootNode(), 1))
            return false;
    }
    ResolveSkins();
    mBuilt.mNodes.insert(mNodesById.begin(), mNodesById.end());
    return true;
}

void VColladaSceneBuilder::BuildAsset()
{
    const VColladaAsset& asset = mModel.mAsset;
    VQmtGlobalSettings* settings = mScene.GetGlobalSettings();
    if (settings != nullptr && asset.mHasUpAxis) {
        if (asset.mUpAxis == 1)
            settings->SetAxisSystem(VQmtAxisSystem(VQmtAxisSystem::XAxis, VQmtAxisSystem::ParityOdd,
                                                   VQmtAxisSystem::RightHanded));
        else if (asset.mUpAxis == 3)
            settings->SetAxisSystem(VQmtAxisSystem(VQmtAxisSystem::ZAxis,
                                                   static_cast<VQmtAxisSystem::eFrontVector>(-VQmtAxisSystem::ParityOdd),
                                                   VQmtAxisSystem::RightHanded));
        else
            settings->SetAxisSystem(VQmtAxisSystem(VQmtAxisSystem::YAxis, VQmtAxisSystem::ParityOdd,
                                                   VQmtAxisSystem::RightHanded));
    }
    if (settings != nullptr && asset.mHasUnit)
        settings->SetSystemUnit(VQmtSystemUnit(100.0 * asset.mMeter, 1.0));
    if (!mModel.mHasAsset)
        return;
    VQmtDocumentInfo* info = VQmtDocumentInfo::Create(mScene.GetQmtSdkManager(), "");
    if (info == nullptr)
        return;
    if (asset.mHasTitle)
        info->mTitle = asset.mTitle.c_str();
    if (asset.mHasSubject)
        info->mSubject = asset.mSubject.c_str();
    if (asset.mHasAuthor)
        info->mAuthor = asset.mAuthor.c_str();
    if (asset.mHasKeywords)
        info->mKeywords = asset.mKeywords.c_str();
    if (asset.mHasRevision)
        info->mRevision = asset.mRevision.c_str();
    if (asset.mHasComment)
        info->mComment = asset.mComment.c_str();
    mScene.SetDocumentInfo(info);
}

void VColladaSceneBuilder::BuildAmbient()
{
    VQmtGlobalLightSettings* lights = mScene.GetGlobalLightSettings();
    if (lights == nullptr)
        return;
    double sum[3] = {0.0, 0.0, 0.0};
    for (const VColladaLight& light : mModel.mLights) {
        for (const std::vector<double>& color : light.mAmbientColors) {
            for (int k = 0; k < 3; ++k)
                sum[k] += color[static_cast<size_t>(k)];
        }
    }
    lights->SetAmbientColor(VQmtColor(sum[0], sum[1], sum[2], 1.0));
}

bool VColladaSceneBuilder::BuildNode(const VColladaNode& element, VQmtNode* parent, int depth)
{
    if (!CountNode(depth))
        return false;
    if (mInstancing > 0 && element.mInstanceOf.empty() && !Copied(1.0))
        return false;
    if (!element.mInstanceOf.empty()) {
        // A link into a document that could not be read: already reported.
        if (mModel.mUnreadLinks.count(element.mInstanceOf) != 0)
            return true;
        const auto found = mModel.mNodeIndex.find(element.mInstanceOf);
        if (found == mModel.mNodeIndex.end()) {
            Warning("node " + VColladaDocumentSet::Readable(element.mInstanceOf) +
                    " of <instance_node> not found in the document");
            return true;
        }
        // A node that instances itself, or a node above it, would copy
        // itself without end: that instance is cut.
        if (std::find(mBuilding.begin(), mBuilding.end(), found->second) != mBuilding.end()) {
            const std::string name = VColladaDocumentSet::Readable(element.mInstanceOf);
            Warning("<instance_node> of node " + name + " stands inside node " + name +
                    " itself: that instance is left out.");
            return true;
        }
        // Each instance is a copy of its own.
        ++mInstancing;
        const bool built = BuildNode(*found->second, parent, depth + 1);
        --mInstancing;
        return built;
    }
    VQmtNode* node = VQmtNode::Create(mPrivate, NodeName(element).c_str());
    if (node == nullptr)
        return false;
    node->SetTransformationInheritType(eINHERIT_RSrs);
    if (!parent->AddChild(node)) {
        Error("could not add node " + element.mName + "\nError: " + parent->GetLastErrorString());
        return false;
    }
    // What the node instances and its children go on the node that holds
    // its whole transform (the innermost of a chain for a sheared stack).
    node = ApplyTransforms(element, *node);
    Register(mNodesById, element.mId.empty() ? element.mName : element.mId, node);
    mSids[node] = element.mSid;
    // A joint stays a joint of its skeleton: what it instances goes on
    // child nodes of their own.
    if (element.mType == "JOINT") {
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(mPrivate, "");
        skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
        node->SetNodeAttribute(skeleton);
    }
    mBuilding.push_back(&element);
    bool built = true;
    for (const VColladaInstance& instance : element.mInstances) {
        if (!(built = BuildInstance(element, instance, *node)))
            break;
    }
    // The view node that our writer makes for a camera or light folds back
    // into this node.
    const VColladaNode* view = built ? FindViewNode(element) : nullptr;
    if (view != nullptr)
        built = FoldViewNode(element, *view, *node);
    for (size_t i = 0; built && i < element.mChildren.size(); ++i) {
        if (element.mChildren[i].get() != view)
            built = BuildNode(*element.mChildren[i], node, depth + 1);
    }
    mBuilding.pop_back();
    if (!built)
        return false;
    if (node->GetNodeAttribute() == nullptr)
        node->SetNodeAttribute(VQmtNull::Create(mPrivate, ""));
    return true;
}

void VColladaSceneBuilder::Register(std::map<std::string, VQmtNode*>& index, const std::string& id, VQmtNode* node)
{
    // A node built where the document defines it is the one its id names;
    // a copy made for an "instance_node" only while no such node is filed.
    if (mInstancing > 0) {
        index.emplace(id, node);
    } else if (mDefined[&index].insert(id).second) {
        index[id] = node;
    }
}

std::string VColladaSceneBuilder::NodeName(const VColladaNode& element)
{
    if (!element.mId.empty())
        return element.mId;
    if (!element.mName.empty())
        return element.mName;
    if (!element.mSid.empty())
        return element.mSid;
    for (const VColladaInstance& instance : element.mInstances) {
        if (!instance.mFragment.empty())
            return VColladaDocumentSet::Name(instance.mFragment);
    }
    for (const auto& child : element.mChildren) {
        if (!child->mInstanceOf.empty())
            return VColladaDocumentSet::Name(child->mInstanceOf);
    }
    return std::string();
}

namespace {
// A count as a message gives it: whole below 1e15, else rounded.
std::string CountText(double count)
{
    char text[32];
    if (count < 1e15)
        std::snprintf(text, sizeof(text), "%.0f", count);
    else
        std::snprintf(text, sizeof(text), "%.3g", count);
    return text;
}
} // namespace

double VColladaSceneBuilder::GeometryItems(const std::string& id) const
{
    // A controller shows the geometry at the end of its sources, with the
    // points of its morph targets.
    double items = 0.0;
    std::string source = id;
    for (int hops = 0; hops < 8; ++hops) {
        const int geometry = mModel.FindGeometry(source);
        if (geometry >= 0) {
            const VColladaGeometry& shown = mModel.mGeometries[static_cast<size_t>(geometry)];
            items += static_cast<double>(shown.mPositions.size());
            for (const VColladaPrimitive& primitive : shown.mPrimitives)
                items += static_cast<double>(primitive.mPolygonSizes.size());
            break;
        }
        const int controller = mModel.FindController(source);
        if (controller < 0)
            break;
        const VColladaController& current = mModel.mControllers[static_cast<size_t>(controller)];
        for (const std::string& target : current.mTargets) {
            const int shape = mModel.FindGeometry(target);
            if (shape >= 0)
                items += static_cast<double>(mModel.mGeometries[static_cast<size_t>(shape)].mPositions.size());
        }
        source = current.mSource;
    }
    return items;
}

bool VColladaSceneBuilder::CountNode(int depth)
{
    // The estimate counts alike: this is met only where it could not see.
    if (depth <= kMaxDepth && ++mNodeCount <= mMaxNodes)
        return true;
    Error("the nodes instanced by <instance_node> nest deeper than " + std::to_string(kMaxDepth) +
          " levels or number more than " + std::to_string(mMaxNodes));
    return false;
}

VColladaSceneBuilder::Cost VColladaSceneBuilder::Estimate(const VColladaNode& element, int depth)
{
    Cost cost;
    if (depth > kMaxDepth)
        return cost;
    if (!element.mInstanceOf.empty()) {
        // The build goes over the element itself, whether it finds its node
        // or not, and counts it as it counts a node.
        cost.mNodes = 1.0;
        const auto found = mModel.mNodeIndex.find(element.mInstanceOf);
        if (found == mModel.mNodeIndex.end() || mCosting.count(found->second) != 0)
            return cost;
        const Cost copy = Estimate(*found->second, depth + 1);
        cost.mNodes += copy.mNodes;
        cost.mItems = copy.mItems;
        cost.mCopied = copy.mItems;
        return cost;
    }
    const auto known = mCosts.find(&element);
    if (known != mCosts.end())
        return known->second;
    mCosting.insert(&element);
    cost.mNodes = 1.0;
    cost.mItems = 1.0;
    bool first = true;
    for (const VColladaInstance& instance : element.mInstances) {
        const std::string& id = instance.mFragment;
        const bool shown = mModel.FindGeometry(id) >= 0 || mModel.FindController(id) >= 0;
        if (!shown && mModel.FindCamera(id) < 0 && mModel.FindLight(id) < 0)
            continue;
        // A further instance stands on a child node of its own.
        if (!first) {
            cost.mNodes += 1.0;
            cost.mItems += 1.0;
        }
        first = false;
        if (shown)
            cost.mItems += GeometryItems(id);
    }
    for (const auto& child : element.mChildren) {
        const Cost part = Estimate(*child, depth + 1);
        cost.mNodes += part.mNodes;
        cost.mItems += part.mItems;
        cost.mCopied += part.mCopied;
    }
    mCosting.erase(&element);
    mCosts[&element] = cost;
    return cost;
}

std::string VColladaSceneBuilder::Culprit(const VColladaVisualScene& visual)
{
    // Down the heaviest branch to the first "instance_node" on it.
    const VColladaNode* parent = nullptr;
    const std::vector<std::unique_ptr<VColladaNode>>* nodes = &visual.mNodes;
    for (int depth = 1; depth <= kMaxDepth; ++depth) {
        const VColladaNode* heaviest = nullptr;
        double most = -1.0;
        for (const auto& node : *nodes) {
            const Cost cost = Estimate(*node, depth);
            if (cost.mItems > most) {
                most = cost.mItems;
                heaviest = node.get();
            }
        }
        if (heaviest == nullptr)
            break;
        if (!heaviest->mInstanceOf.empty())
            return "<instance_node url=\"#" + heaviest->mInstanceOf + "\">" +
                   (parent != nullptr ? " in node " + NodeName(*parent) : std::string());
        parent = heaviest;
        nodes = &heaviest->mChildren;
    }
    return parent != nullptr ? "node " + NodeName(*parent) : "visual scene " + visual.mId;
}

bool VColladaSceneBuilder::CheckBounds(const VColladaVisualScene& visual)
{
    Cost total;
    for (const auto& node : visual.mNodes) {
        const Cost part = Estimate(*node, 1);
        total.mNodes += part.mNodes;
        total.mCopied += part.mCopied;
    }
    const double nodes = total.mNodes + static_cast<double>(mNodeCount);
    const double copied = total.mCopied + mCopiedCount;
    if (nodes > static_cast<double>(mMaxNodes)) {
        Error("the instances of " + Culprit(visual) + " would make " + CountText(nodes) +
              " nodes, more than the " + std::to_string(mMaxNodes) +
              " a document of its size may make: the file is refused.");
        return false;
    }
    if (copied > static_cast<double>(mMaxCopied)) {
        Error("the copies that " + Culprit(visual) + " makes would hold " + CountText(copied) +
              " nodes, points and polygons, more than the " + std::to_string(mMaxCopied) +
              " that <instance_node> may make in a document of its size: the file is refused.");
        return false;
    }
    return true;
}

bool VColladaSceneBuilder::CheckSceneCopies()
{
    // Every "instance_visual_scene" copies its visual scene whole into the
    // scene: a further instance of one is a copy like those of
    // "instance_node", and counts against the same bounds.
    Cost total;
    std::set<std::string> seen;
    std::string last;
    for (const std::string& id : mModel.mSceneInstances) {
        if (mPrivateScenes.count(id) == 0)
            continue;
        Cost scene;
        const VColladaVisualScene& visual = *mModel.mVisualScenes[static_cast<size_t>(mModel.FindVisualScene(id))];
        for (const auto& node : visual.mNodes) {
            const Cost part = Estimate(*node, 1);
            scene.mNodes += part.mNodes;
            scene.mItems += part.mItems;
            scene.mCopied += part.mCopied;
        }
        total.mNodes += scene.mNodes;
        total.mCopied += seen.insert(id).second ? scene.mCopied : scene.mItems;
        last = id;
    }
    if (total.mNodes <= static_cast<double>(mMaxNodes) && total.mCopied <= static_cast<double>(mMaxCopied))
        return true;
    Error("the " + std::to_string(mModel.mSceneInstances.size()) + " <instance_visual_scene> of <scene> (the last \"#" +
          last + "\") would make " + CountText(total.mNodes) + " nodes and copies of " + CountText(total.mCopied) +
          " nodes, points and polygons, more than the " + std::to_string(mMaxNodes) + " nodes and " +
          std::to_string(mMaxCopied) + " copied that a document of its size may make: the file is refused.");
    return false;
}

bool VColladaSceneBuilder::Copied(double items)
{
    // The bound as the build meets it, for what the estimate could not see.
    mCopiedCount += items;
    if (mCopiedCount <= static_cast<double>(mMaxCopied))
        return true;
    Error("the copies made for <instance_node> hold more than " + std::to_string(mMaxCopied) +
          " nodes, points and polygons: the file is refused.");
    return false;
}

const VColladaNode* VColladaSceneBuilder::FindViewNode(const VColladaNode& element) const
{
    if (element.mId.empty() || !element.mInstances.empty())
        return nullptr;
    for (const auto& child : element.mChildren) {
        if (child->mId != element.mId + "-View" || !child->mChildren.empty() || child->mInstances.size() != 1 ||
            child->mTransforms.empty() || child->mTransforms.size() > 3)
            continue;
        const std::string& id = child->mInstances.front().mFragment;
        const int light = mModel.FindLight(id);
        const bool camera = mModel.FindCamera(id) >= 0;
        const bool turned =
            light >= 0 && (mModel.mLights[static_cast<size_t>(light)].mType == VQmtLight::eSpot ||
                           mModel.mLights[static_cast<size_t>(light)].mType == VQmtLight::eInfinite);
        if (!camera && !turned)
            continue;
        // The turn: -90 degrees about Y for a camera, about X for a light.
        auto is = [](const VColladaTransform& transform, const char* sid, double x, double y, double z) {
            return transform.mTag == "rotate" && transform.mSid == sid && IsUnit(VQmtVector4(transform.mValues[0],
                                                                                              transform.mValues[1],
                                                                                              transform.mValues[2], 0.0),
                                                                                  x, y, z);
        };
        // A target's aim may stand before the turn, as a matrix.
        const size_t aim = IsAim(*child) ? 1 : 0;
        if (child->mTransforms.size() <= aim)
            continue;
        const VColladaTransform& turn = child->mTransforms[aim];
        if (!is(turn, "view", camera ? 0.0 : 1.0, camera ? 1.0 : 0.0, 0.0) ||
            std::fabs(turn.mValues[3] + 90.0) > 1e-6)
            continue;
        if (child->mTransforms.size() == aim + 3 ||
            (child->mTransforms.size() == aim + 2 && !(camera && is(child->mTransforms.back(), "roll", 0.0, 0.0, -1.0))))
            continue;
        return child.get();
    }
    return nullptr;
}

bool VColladaSceneBuilder::IsAim(const VColladaNode& view)
{
    return !view.mTransforms.empty() && view.mTransforms.front().mTag == "matrix" &&
           view.mTransforms.front().mSid == "aim";
}

bool VColladaSceneBuilder::FoldViewNode(const VColladaNode& element, const VColladaNode& view, VQmtNode& node)
{
    // The aim turns the camera or light but not the node's children: it
    // stays on a child node of its own, which shows the camera or light
    // and takes the aim's animation.
    VQmtNode* shown = &node;
    const bool aimed = IsAim(view);
    if (aimed) {
        shown = VQmtNode::Create(mPrivate, view.mId.c_str());
        if (shown == nullptr || !node.AddChild(shown))
            return false;
        shown->SetTransformationInheritType(eINHERIT_RSrs);
        SetMatrix(*shown, ColladaMatrix(view.mTransforms.front().mValues));
        shown->SetRotationActive(true);
        mBuilt.mTargets.emplace(view.mId + "/aim", VColladaTarget{"matrix", 0});
    }
    mFoldingView = true;
    const bool built = BuildInstance(element, view.mInstances.front(), *shown);
    mFoldingView = false;
    if (!built)
        return false;
    if (shown->GetNodeAttribute() == nullptr)
        shown->SetNodeAttribute(VQmtNull::Create(mPrivate, ""));
    mBuilt.mViewNodes.emplace(view.mId, shown);
    VQmtCamera* camera = shown->GetCamera();
    if (camera != nullptr && view.mTransforms.size() == (aimed ? 3u : 2u)) {
        camera->Roll.Set(view.mTransforms.back().mValues[3]);
        mBuilt.mTargets.emplace(view.mId + "/roll", VColladaTarget{"roll", 0});
    }
    return true;
}

void VColladaSceneBuilder::TurnPostRotation(VQmtNode& node, const VQmtVector4& turn)
{
    // The node's matrix gains the inverse of the turn after its chain (the
    // post-rotation stands inverted in it): post := turn * post.
    VQmtXMatrix turnMatrix, post;
    turnMatrix.SetR(turn);
    post.SetR(node.GetPostRotation(VQmtNode::eSourcePivotSet));
    node.SetPostRotation(VQmtNode::eSourcePivotSet, (turnMatrix * post).GetR());
    node.SetRotationActive(true);
}

VQmtNode* VColladaSceneBuilder::ApplyTransforms(const VColladaNode& element, VQmtNode& node)
{
    const std::string& name = node.GetName();
    int positions[3] = {-1, -1, -1};
    int counter = 0;
    // The post-rotation elements in document order; the transform applies
    // the node's post-rotation inverted, so it is the inverse of their product.
    VQmtXMatrix postChain;
    bool anyPost = false;
    // Filed once the node is known to hold the stack as it stands.
    std::vector<std::pair<std::string, VColladaTarget>> targets;
    auto target = [&](const VColladaTransform& transform, const char* kind, int index) {
        targets.emplace_back(name + "/" + transform.mSid, VColladaTarget{kind, index});
    };
    // Which elements channels animate, and whether only in parts that the
    // node's T, R and S carry (a translation or scaling, a rotation's angle
    // about a unit axis).
    std::vector<bool> animated(element.mTransforms.size(), false);
    bool held = true;
    for (size_t i = 0; i < element.mTransforms.size(); ++i) {
        const VColladaTransform& transform = element.mTransforms[i];
        const auto found = transform.mSid.empty() ? mAnimated.end() : mAnimated.find(name + "/" + transform.mSid);
        if (found == mAnimated.end())
            continue;
        animated[i] = true;
        for (const VColladaTransformStack::Address& address : found->second) {
            int first = 0, count = 0;
            if (!VColladaTransformStack::AddressedValues(transform.mTag, address.mMember, address.mIndices, first,
                                                         count))
                continue;
            const std::string& sid = transform.mSid;
            const bool pivot = sid.find("Pivot") != std::string::npos || sid.rfind("jointOrient", 0) == 0 ||
                               sid.rfind("post-rotation", 0) == 0;
            const VQmtVector4 axis(transform.mValues[0], transform.mValues[1], transform.mValues[2], 0.0);
            const bool unitAxis = IsUnit(axis, 1, 0, 0) || IsUnit(axis, 0, 1, 0) || IsUnit(axis, 0, 0, 1);
            if (pivot || transform.mTag == "lookat" || transform.mTag == "skew" ||
                (transform.mTag == "rotate" && (first != 3 || count != 1 || !unitAxis)) ||
                (transform.mTag == "matrix" && count != 16))
                held = false;
        }
    }
    for (const VColladaTransform& transform : element.mTransforms) {
        const double* v = transform.mValues;
        const std::string& sid = transform.mSid;
        if (transform.mTag == "matrix") {
            SetMatrix(node, ColladaMatrix(v));
            node.SetRotationActive(true);
            // A channel may animate the matrix by its own sid.
            if (!sid.empty())
                target(transform, "matrix", 0);
        } else if (transform.mTag == "rotate") {
            const VQmtVector4 axis(v[0], v[1], v[2], 0.0);
            int index = -1;
            VQmtVector4 angles;
            if (IsUnit(axis, 1, 0, 0)) {
                index = 0;
            } else if (IsUnit(axis, 0, 1, 0)) {
                index = 1;
            } else if (IsUnit(axis, 0, 0, 1)) {
                index = 2;
            }
            const bool jointOrient = sid == "jointOrientX" || sid == "jointOrientY" || sid == "jointOrientZ";
            const bool postRotation = sid == "post-rotationX" || sid == "post-rotationY" || sid == "post-rotationZ";
            if (jointOrient)
                angles = node.GetPreRotation(VQmtNode::eSourcePivotSet);
            if (index >= 0) {
                angles[index] = v[3];
            } else {
                const VQmtVector4 euler = AxisAngleToEuler(v[0], v[1], v[2], v[3]);
                for (int k = 0; k < 3; ++k)
                    angles[k] = euler[k];
            }
            if (jointOrient) {
                node.SetPreRotation(VQmtNode::eSourcePivotSet, angles);
            } else if (postRotation) {
                VQmtXMatrix rotation;
                rotation.SetR(angles);
                postChain = postChain * rotation;
                anyPost = true;
            } else {
                VQmtVector4 rotation = node.GetDefaultR(rotation);
                for (int k = 0; k < 3; ++k)
                    rotation[k] += index >= 0 ? (k == index ? angles[k] : 0.0) : angles[k];
                node.SetDefaultR(rotation);
                if (index >= 0)
                    positions[index] = counter++;
                target(transform, "rotate", index);
            }
            node.SetRotationActive(true);
        } else if (transform.mTag == "scale") {
            node.SetDefaultS(VQmtVector4(v[0], v[1], v[2], 1.0));
            target(transform, "scale", 0);
        } else if (transform.mTag == "translate") {
            const VQmtVector4 value(v[0], v[1], v[2], 1.0);
            if (sid == "rotatePivot") {
                node.SetRotationPivot(VQmtNode::eSourcePivotSet, value);
            } else if (sid == "scalePivot") {
                node.SetScalingPivot(VQmtNode::eSourcePivotSet, value);
            } else if (sid == "rotatePivotTranslation") {
                node.SetRotationOffset(VQmtNode::eSourcePivotSet, value);
            } else if (sid == "scalePivotTranslation") {
                node.SetScalingOffset(VQmtNode::eSourcePivotSet, value);
            } else if (sid != "rotatePivotInverse" && sid != "scalePivotInverse") {
                node.SetDefaultT(value);
                target(transform, "translate", 0);
            }
        }
    }
    if (anyPost)
        node.SetPostRotation(VQmtNode::eSourcePivotSet, postChain.Inverse().GetR());
    node.SetRotationOrder(VQmtNode::eSourcePivotSet,
                          static_cast<ERotationOrder>(ExtrapolateRotationOrder(positions, counter)));
    // The node holds the stack as it stands when the elements come in the
    // order of its own transform and give the same matrix: their channels
    // then animate its T, R and S directly.
    if (held && VColladaTransformStack::IsHostOrder(element.mTransforms) &&
        VColladaTransformStack::Same(VColladaTransformStack::NodeLocal(node),
                                     VColladaTransformStack::Compose(element.mTransforms))) {
        for (const auto& entry : targets)
            mBuilt.mTargets.insert(entry);
        return &node;
    }
    return ApplyStack(element, node, animated);
}

VQmtNode* VColladaSceneBuilder::ApplyStack(const VColladaNode& element, VQmtNode& node,
                                           const std::vector<bool>& animated)
{
    const std::string& name = node.GetName();
    VColladaStack stack;
    stack.mElements = element.mTransforms;
    // A stack that is not animated splits where its product would shear;
    // an animated one where an element turns after a scale that may not
    // be uniform, so that no frame's run shears.
    std::vector<VQmtXMatrix> products;
    if (std::find(animated.begin(), animated.end(), true) == animated.end()) {
        std::vector<VQmtXMatrix> factors;
        for (const VColladaTransform& transform : element.mTransforms)
            factors.push_back(VColladaTransformStack::ElementMatrix(transform.mTag, transform.mValues));
        products = VColladaTransformStack::Split(factors);
    } else {
        stack.mStarts = VColladaTransformStack::Runs(element.mTransforms, animated);
        for (size_t run = 0; run < stack.mStarts.size(); ++run) {
            const size_t end = run + 1 < stack.mStarts.size() ? stack.mStarts[run + 1] : element.mTransforms.size();
            VQmtXMatrix product;
            for (size_t i = stack.mStarts[run]; i < end; ++i)
                product = product * VColladaTransformStack::ElementMatrix(element.mTransforms[i].mTag,
                                                                           element.mTransforms[i].mValues);
            if (VColladaTransformStack::HasShear(product))
                Warning("node " + name + ": a skew or a matrix that shears is animated with other elements: the "
                        "shear is not read.");
            products.push_back(product);
        }
    }
    // A chain longer than this keeps the product of the rest of its
    // elements on its last node, without their shear.
    const size_t kMaxChain = 32;
    if (products.size() > kMaxChain) {
        Warning("node " + name + ": its transforms shear it more than " + std::to_string(kMaxChain - 1) +
                " times: the shear of the elements past them is not read.");
        for (size_t run = kMaxChain; run < products.size(); ++run)
            products[kMaxChain - 1] = products[kMaxChain - 1] * products[run];
        products.resize(kMaxChain);
        if (!stack.mStarts.empty())
            stack.mStarts.resize(kMaxChain);
    }
    VQmtNode* inner = &node;
    std::string names = name;
    for (size_t run = 0; run < products.size(); ++run) {
        if (run > 0) {
            const std::string innerName = name + "-shear" + std::to_string(run);
            VQmtNode* child = VQmtNode::Create(mPrivate, innerName.c_str());
            if (child == nullptr || !inner->AddChild(child))
                break;
            child->SetTransformationInheritType(eINHERIT_RSrs);
            inner->SetNodeAttribute(VQmtNull::Create(mPrivate, ""));
            ++mNodeCount;
            inner = child;
            names += ", " + innerName;
        }
        VColladaTransformStack::SetNodeMatrix(*inner, products[run]);
        inner->SetRotationActive(true);
        stack.mChain.push_back(inner);
    }
    if (products.size() > 1)
        Warning("node " + name + ": its transforms can shear it (a skew, or a turn after a scaling that is not "
                "uniform or is animated): it is read as the chain of nodes " + names +
                ", which holds its placement exactly.");
    for (size_t i = 0; i < element.mTransforms.size(); ++i) {
        if (!element.mTransforms[i].mSid.empty())
            mBuilt.mTargets.emplace(name + "/" + element.mTransforms[i].mSid,
                                    VColladaTarget{"stack", static_cast<int>(i)});
    }
    if (!stack.mStarts.empty())
        mBuilt.mStacks[inner] = std::move(stack);
    return inner;
}

bool VColladaSceneBuilder::BuildInstance(const VColladaNode& element, const VColladaInstance& instance, VQmtNode& node)
{
    const std::string& id = instance.mFragment;
    // The libraries are searched in this order, whatever the instance's tag.
    const bool geometry = mModel.FindGeometry(id) >= 0;
    const bool camera = !geometry && mModel.FindCamera(id) >= 0;
    const bool light = !geometry && !camera && mModel.FindLight(id) >= 0;
    const bool controller = !geometry && !camera && !light && mModel.FindController(id) >= 0;
    // A link into a document that could not be read: already reported.
    if (mModel.mUnreadLinks.count(id) != 0)
        return true;
    if (!camera && !light && !geometry && !controller) {
        // A camera or light that is not there, or a record that holds
        // nothing, leaves the node without it; any other is a fault.
        if (instance.mTag == "instance_camera" || instance.mTag == "instance_light" ||
            mModel.mLeftOut.count(id) != 0) {
            const std::string nodeName = element.mId.empty() ? element.mName : element.mId;
            Warning("<" + instance.mTag + " url=\"" + instance.mUrl + "\"> of node " + nodeName + " names " +
                    (mModel.mLeftOut.count(id) != 0 ? "an element that holds nothing" : "nothing in the document") +
                    ": the node is read without it.");
            return true;
        }
        // A document that was read but holds no such element.
        if (!id.empty() && id[0] == '\x01') {
            Warning("the link \"" + instance.mUrl + "\" names nothing in its document: what it names is left out.");
            return true;
        }
        Error("Library not found: " + instance.mUrl);
        return false;
    }
    if (node.GetNodeAttribute() != nullptr) {
        // A node shows one attribute: a further instance gets a child node
        // of its own, without a transform, so that nothing is dropped.
        if (!CountNode(0))
            return false;
        VQmtNode* child =
            VQmtNode::Create(mPrivate, (std::string(node.GetName()) + "_" + VColladaDocumentSet::Name(id)).c_str());
        if (child == nullptr || !node.AddChild(child))
            return false;
        child->SetTransformationInheritType(eINHERIT_RSrs);
        if (!BuildInstance(element, instance, *child))
            return false;
        if (child->GetNodeAttribute() == nullptr)
            child->SetNodeAttribute(VQmtNull::Create(mPrivate, ""));
        return true;
    }
    // The node that shows the instance is the one the animation of its
    // camera or light parameters reaches.
    Register(mBuilt.mInstancers, id, &node);
    if (geometry) {
        if (mInstancing > 0 && !Copied(GeometryItems(id)))
            return false;
        // The copies that "instance_node" makes of one instance show the
        // same mesh with the same materials (the node where the document
        // defines it keeps a mesh of its own).
        const auto shared = mInstancing > 0 ? mSharedMeshes.find(&instance) : mSharedMeshes.end();
        if (shared != mSharedMeshes.end()) {
            node.SetNodeAttribute(shared->second.mMesh);
            node.SetShadingMode(VQmtNode::eLightTextureShading);
            if (!shared->second.mMaterials.empty()) {
                node.RemoveAllMaterials();
                for (VQmtSurfaceMaterial* material : shared->second.mMaterials)
                    node.AddMaterial(material);
            }
            return true;
        }
        VQmtMesh* mesh = BuildMesh(mModel.mGeometries[static_cast<size_t>(mModel.FindGeometry(id))], instance, node);
        if (mesh == nullptr)
            return false;
        node.SetNodeAttribute(mesh);
        node.SetShadingMode(VQmtNode::eLightTextureShading);
        if (mInstancing > 0) {
            SharedMesh& made = mSharedMeshes[&instance];
            made.mMesh = mesh;
            for (int m = 0; m < node.GetMaterialCount(); ++m)
                made.mMaterials.push_back(node.GetMaterial(m));
        }
        return true;
    }
    if (camera) {
        const std::string name = element.mId.empty() ? element.mName : element.mId;
        if (IsDefaultCameraName(name)) {
            // The host's own view cameras: the node stays, its camera goes.
            Warning("Camera " + name + " will not be imported.");
            return true;
        }
        BuildCamera(element, mModel.mCameras[static_cast<size_t>(mModel.FindCamera(id))], node);
        return true;
    }
    if (light) {
        BuildLight(mModel.mLights[static_cast<size_t>(mModel.FindLight(id))], node);
        return true;
    }
    if (mInstancing > 0 && !Copied(GeometryItems(id)))
        return false;
    return BuildController(mModel.mControllers[static_cast<size_t>(mModel.FindController(id))], instance, node);
}

namespace {
// The corners of every primitive of a geometry.
size_t CornerCount(const VColladaPrimitive& primitive)
{
    size_t corners = 0;
    for (int size : primitive.mPolygonSizes)
        corners += static_cast<size_t>(size);
    return corners;
}

// The input of a primitive of a semantic (an alias too) and set (any set
// for -1), or null.
const VColladaInput* FindInput(const VColladaPrimitive& primitive, const char* semantic, const char* alias, int set)
{
    for (const VColladaInput& input : primitive.mInputs) {
        if ((input.mSemantic == semantic || (alias != nullptr && input.mSemantic == alias)) &&
            (set < 0 || input.mSet == set))
            return &input;
    }
    return nullptr;
}

// Fills a layer element array of count items in place: fill(items).
template <class T, class Fill>
void FillInPlace(VQmtLayerElementArrayTemplate<T>& array, size_t count, Fill fill)
{
    array.Clear();
    array.SetCount(static_cast<int>(count));
    T* items = array.GetLocked();
    if (items != nullptr)
        fill(items);
    array.Release(&items);
}

// Values of one semantic and set by corner, index to direct: the values of
// each source once (in the order of first use) and one default value that
// the corners of primitives without the input share.
template <class T>
void FillIndexed(VQmtLayerElementTemplate<T>& element, const VColladaGeometry& geometry, const char* semantic,
                 const char* alias, int set, T fallback, T (*value)(const double* numbers, int stride))
{
    const std::vector<VColladaPrimitive>& primitives = geometry.mPrimitives;
    std::vector<const VColladaInput*> inputs(primitives.size());
    std::vector<int> bases(primitives.size());
    std::map<std::string, int> firstUse;
    std::vector<const VColladaMeshSource*> order;
    int fallbackIndex = -1;
    int count = 0;
    for (size_t g = 0; g < primitives.size(); ++g) {
        inputs[g] = FindInput(primitives[g], semantic, alias, set);
        if (inputs[g] == nullptr) {
            if (fallbackIndex < 0) {
                fallbackIndex = count++;
                order.push_back(nullptr);
            }
            bases[g] = fallbackIndex;
            continue;
        }
        auto used = firstUse.find(inputs[g]->mSource);
        if (used == firstUse.end()) {
            const VColladaMeshSource& source = geometry.mSources.at(inputs[g]->mSource);
            used = firstUse.emplace(inputs[g]->mSource, count).first;
            count += source.mCount;
            order.push_back(&source);
        }
        bases[g] = used->second;
    }
    FillInPlace(element.GetDirectArray(), static_cast<size_t>(count), [&](T* items) {
        for (const VColladaMeshSource* source : order) {
            if (source == nullptr) {
                *items++ = fallback;
                continue;
            }
            const double* numbers = source->mNumbers.data();
            for (int i = 0; i < source->mCount; ++i, numbers += source->mStride)
                *items++ = value(numbers, source->mStride);
        }
    });
    size_t corners = 0;
    for (const VColladaPrimitive& primitive : primitives)
        corners += CornerCount(primitive);
    FillInPlace(element.GetIndexArray(), corners, [&](int* items) {
        for (size_t g = 0; g < primitives.size(); ++g) {
            const size_t n = CornerCount(primitives[g]);
            // An empty primitive may hold no index array at all.
            if (n == 0)
                continue;
            if (inputs[g] == nullptr) {
                std::fill(items, items + n, bases[g]);
            } else {
                const size_t stride = static_cast<size_t>(primitives[g].mStride);
                const int* index = primitives[g].mIndices.data() + inputs[g]->mOffset;
                for (size_t c = 0; c < n; ++c, index += stride)
                    items[c] = bases[g] + *index;
            }
            items += n;
        }
    });
}

VQmtVector2 UVValue(const double* numbers, int stride)
{
    return VQmtVector2(numbers[0], stride > 1 ? numbers[1] : 0.0);
}

VQmtColor ColorValue(const double* numbers, int stride)
{
    return VQmtColor(numbers[0], stride > 1 ? numbers[1] : 0.0, stride > 2 ? numbers[2] : 0.0,
                     stride > 3 ? numbers[3] : 1.0);
}
} // namespace

VQmtMesh* VColladaSceneBuilder::BuildMesh(const VColladaGeometry& geometry, const VColladaInstance& instance,
                                          VQmtNode& node)
{
    VQmtMesh* mesh = VQmtMesh::Create(mPrivate, "");
    if (mesh == nullptr)
        return nullptr;
    const int count = static_cast<int>(geometry.mPositions.size());
    mesh->InitControlPoints(count);
    if (VQmtVector4* points = mesh->GetControlPoints()) {
        for (int i = 0; i < count; ++i) {
            const VQmtVector4& p = geometry.mPositions[static_cast<size_t>(i)];
            points[i] = VQmtVector4(p[0], p[1], p[2], 1.0);
        }
    }
    size_t cornerCount = 0;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives)
        cornerCount += CornerCount(primitive);
    {
        std::vector<int> corners;
        corners.reserve(cornerCount);
        for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
            const size_t stride = static_cast<size_t>(primitive.mStride);
            const size_t n = CornerCount(primitive);
            if (n == 0)
                continue;
            const int* index = primitive.mIndices.data() + primitive.mVertexOffset;
            for (size_t c = 0; c < n; ++c, index += stride)
                corners.push_back(*index);
        }
        size_t at = 0;
        for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
            const int polygons = static_cast<int>(primitive.mPolygonSizes.size());
            if (polygons > 0 && !mesh->AddPolygons(primitive.mPolygonSizes.data(), polygons, corners.data() + at)) {
                Error("the polygons of geometry " + geometry.mId + " could not be made");
                mesh->Destroy();
                return nullptr;
            }
            at += CornerCount(primitive);
        }
    }
    VQmtLayer* layer0 = Layer(*mesh, 0);
    if (layer0 == nullptr) {
        mesh->Destroy();
        return nullptr;
    }

    // Normals: by corner when a primitive gives them (direct), else the
    // vertices' normals by control point, else computed.
    bool anyNormals = false;
    std::string normalsName;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        if (const VColladaInput* input = FindInput(primitive, "NORMAL", nullptr, -1)) {
            if (!anyNormals)
                normalsName = geometry.mSources.at(input->mSource).mName;
            anyNormals = true;
        }
    }
    if (anyNormals) {
        VQmtLayerElementNormal* element = VQmtLayerElementNormal::Create(mesh, normalsName.c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eDirect);
        FillInPlace(element->GetDirectArray(), cornerCount, [&](VQmtVector4* items) {
            for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
                const size_t n = CornerCount(primitive);
                const VColladaInput* input = FindInput(primitive, "NORMAL", nullptr, -1);
                if (n == 0)
                    continue;
                if (input == nullptr) {
                    std::fill(items, items + n, VQmtVector4(0.0, 0.0, 0.0, 1.0));
                } else {
                    const VColladaMeshSource& source = geometry.mSources.at(input->mSource);
                    const size_t stride = static_cast<size_t>(primitive.mStride);
                    const size_t sourceStride = static_cast<size_t>(source.mStride);
                    const int* index = primitive.mIndices.data() + input->mOffset;
                    for (size_t c = 0; c < n; ++c, index += stride) {
                        const double* v = source.mNumbers.data() + static_cast<size_t>(*index) * sourceStride;
                        items[c] = VQmtVector4(v[0], sourceStride > 1 ? v[1] : 0.0, sourceStride > 2 ? v[2] : 0.0,
                                               1.0);
                    }
                }
                items += n;
            }
        });
        layer0->SetNormals(element);
    } else if (!geometry.mNormals.empty() && geometry.mNormals.size() == geometry.mPositions.size()) {
        mesh->InitNormals(count);
        VQmtLayerElementArrayTemplate<VQmtVector4>* direct = nullptr;
        if (mesh->GetNormals(&direct) && direct != nullptr) {
            FillInPlace(*direct, geometry.mNormals.size(), [&](VQmtVector4* items) {
                for (const VQmtVector4& n : geometry.mNormals)
                    *items++ = VQmtVector4(n[0], n[1], n[2], 1.0);
            });
        }
    } else {
        mesh->ComputeVertexNormals(false);
    }

    // Texture coordinates and colours: each set on the layer of its number;
    // when a set's number is past the layers a mesh may have ("set 100"),
    // the sets of that kind go on layers 0, 1... in the order of their
    // numbers.
    std::set<int> uvSets, colorSets;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        for (const VColladaInput& input : primitive.mInputs) {
            if (input.mSemantic == "TEXCOORD" || input.mSemantic == "UV")
                uvSets.insert(input.mSet);
            else if (input.mSemantic == "COLOR")
                colorSets.insert(input.mSet);
            else if (input.mSemantic == "TANGENT" || input.mSemantic == "BINORMAL" ||
                     input.mSemantic == "TEXTANGENT" || input.mSemantic == "TEXBINORMAL")
                WarnOnce("polygons:" + input.mSemantic, input.mSemantic +
                                                           " inputs are not kept: a mesh holds no tangents or "
                                                           "binormals (they follow from its normals and UVs).");
            else if (input.mSemantic != "NORMAL")
                WarnOnce("polygons:" + input.mSemantic, "Unknown property for polygons: " + input.mSemantic);
        }
    }
    constexpr int kMaxLayers = 64;
    for (std::set<int>* sets : {&uvSets, &colorSets}) {
        if (static_cast<int>(sets->size()) > kMaxLayers) {
            WarnOnce("layers", "geometry " + VColladaDocumentSet::Name(geometry.mId) + " has more than " +
                                   std::to_string(kMaxLayers) + " sets of one kind; the sets past them are left out.");
            sets->erase(std::next(sets->begin(), kMaxLayers), sets->end());
        }
    }
    // The name of the first source of a semantic and set.
    auto sourceName = [&](const char* semantic, const char* alias, int set) {
        for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
            if (const VColladaInput* input = FindInput(primitive, semantic, alias, set))
                return geometry.mSources.at(input->mSource).mName;
        }
        return std::string();
    };
    auto layerOf = [](const std::set<int>& sets, int set) {
        if (sets.empty() || *sets.rbegin() < kMaxLayers)
            return set;
        return static_cast<int>(std::distance(sets.begin(), sets.find(set)));
    };
    for (int set : uvSets) {
        VQmtLayer* layer = Layer(*mesh, layerOf(uvSets, set));
        VQmtLayerElementUV* element =
            VQmtLayerElementUV::Create(mesh, sourceName("TEXCOORD", "UV", set).c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eIndexToDirect);
        FillIndexed<VQmtVector2>(*element, geometry, "TEXCOORD", "UV", set, VQmtVector2(0.0, 0.0), UVValue);
        layer->SetUVs(element, E::eDiffuseTextures);
    }
    for (int set : colorSets) {
        VQmtLayer* layer = Layer(*mesh, layerOf(colorSets, set));
        VQmtLayerElementVertexColor* element =
            VQmtLayerElementVertexColor::Create(mesh, sourceName("COLOR", nullptr, set).c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eIndexToDirect);
        FillIndexed<VQmtColor>(*element, geometry, "COLOR", nullptr, set, VQmtColor(0.0, 0.0, 0.0, 1.0), ColorValue);
        layer->SetVertexColors(element);
    }
    if (colorSets.empty() && !geometry.mColors.empty() && geometry.mColors.size() == geometry.mPositions.size()) {
        VQmtLayerElementVertexColor* element = VQmtLayerElementVertexColor::Create(mesh, "");
        element->SetMappingMode(E::eByVertice);
        element->SetReferenceMode(E::eDirect);
        Fill(element->GetDirectArray(), geometry.mColors);
        layer0->SetVertexColors(element);
    }
    BindMaterials(geometry, instance, *mesh, node);
    return mesh;
}

VQmtSurfaceMaterial* VColladaSceneBuilder::Material(int index)
{
    if (mMaterials.empty())
        mMaterials.assign(mModel.mMaterials.size(), nullptr);
    VQmtSurfaceMaterial*& made = mMaterials[static_cast<size_t>(index)];
    if (made != nullptr)
        return made;
    const VColladaMaterial& material = mModel.mMaterials[static_cast<size_t>(index)];
    const int effectIndex = mModel.FindEffect(material.mEffectId);
    const std::string materialName = VColladaDocumentSet::Name(material.mId);
    const char* name = materialName.c_str();
    // Without an effect, or with one that has no common profile, the
    // material is plain.
    if (effectIndex < 0 || mModel.mEffects[static_cast<size_t>(effectIndex)].mShading.empty()) {
        made = VQmtSurfaceMaterial::Create(mPrivate, name);
        return made;
    }
    const VColladaEffect& effect = mModel.mEffects[static_cast<size_t>(effectIndex)];
    const bool phong = strcasecmp(effect.mShading.c_str(), "phong") == 0;
    const bool lambert = strcasecmp(effect.mShading.c_str(), "lambert") == 0;
    VQmtSurfaceLambert* surface = nullptr;
    if (phong) {
        VQmtSurfacePhong* created = VQmtSurfacePhong::Create(mPrivate, name);
        created->ReflectionFactor.Set(0.0);
        surface = created;
        made = created;
    } else if (lambert) {
        surface = VQmtSurfaceLambert::Create(mPrivate, name);
        made = surface;
    } else {
        made = VQmtSurfaceMaterial::Create(mPrivate, name);
        made->ShadingModel.Set(VString(effect.mShading.c_str()));
    }
    VQmtSurfacePhong* asPhong = phong ? static_cast<VQmtSurfacePhong*>(surface) : nullptr;
    for (const VColladaEffectParameter& parameter : effect.mParameters) {
        const std::string& p = parameter.mName;
        auto color = [&](VQmtTypedProperty<qmtVectorTemplate3<double>>& property, VQmtTypedProperty<double>* factor) {
            if (!parameter.mHasColor)
                return;
            SetDouble3(property, parameter.mColor);
            if (factor != nullptr)
                factor->Set(1.0);
        };
        if (surface != nullptr) {
            if (p == "emission")
                color(surface->EmissiveColor, &surface->EmissiveFactor);
            else if (p == "ambient")
                color(surface->AmbientColor, &surface->AmbientFactor);
            else if (p == "diffuse")
                color(surface->DiffuseColor, &surface->DiffuseFactor);
            else if (p == "transparent")
                color(surface->TransparentColor, nullptr);
            else if (p == "transparency" && parameter.mHasFloat)
                surface->TransparencyFactor.Set(parameter.mFloat);
            if (asPhong != nullptr) {
                if (p == "specular")
                    color(asPhong->SpecularColor, &asPhong->SpecularFactor);
                else if (p == "shininess" && parameter.mHasFloat)
                    asPhong->Shininess.Set(parameter.mFloat);
                else if (p == "reflective")
                    color(asPhong->ReflectionColor, nullptr);
                else if (p == "reflectivity" && parameter.mHasFloat)
                    asPhong->ReflectionFactor.Set(parameter.mFloat);
            }
        } else {
            const char* colorName = p == "emission"   ? "EmissiveColor"
                                    : p == "ambient"  ? "AmbientColor"
                                    : p == "diffuse"  ? "DiffuseColor"
                                    : p == "specular" ? "SpecularColor"
                                                      : nullptr;
            const char* numberName = p == "shininess" ? "ShininessExponent" : p == "transparency" ? "TransparencyFactor"
                                                                                                   : nullptr;
            if (colorName != nullptr && parameter.mHasColor) {
                VQmtProperty property = VQmtProperty::Create(made, colorName, DTColor3, colorName);
                SetDouble3(property, parameter.mColor);
            } else if (numberName != nullptr && parameter.mHasFloat) {
                VQmtProperty property = VQmtProperty::Create(made, numberName, DTDouble, numberName);
                double value = parameter.mFloat;
                property.Set(&value, eQmtDouble);
            }
        }
    }
    // The effect's textures, each a texture of its own that knows the image.
    std::vector<MaterialTexture>& textures = mMaterialTextures[index];
    for (const VColladaTextureUse& use : effect.mTextures) {
        const int image = use.mHasPath ? -1 : mModel.FindImage(use.mImageId);
        if (!use.mHasPath && image < 0) {
            Warning("Image not found: " + VColladaDocumentSet::Readable(use.mImageId) + "; the texture of material " +
                    materialName + " is left out.");
            continue;
        }
        VQmtTexture* texture = VQmtTexture::Create(mPrivate, VColladaDocumentSet::Name(use.mImageId).c_str());
        const std::string& path = use.mHasPath ? use.mPath : mModel.mImages[static_cast<size_t>(image)].mPath;
        // The file's own path is kept; a relative one is relative to the
        // Collada file's folder, where the absolute name points.
        const bool absolute = !path.empty() && (path[0] == '/' || (path.size() > 1 && path[1] == ':'));
        texture->SetRelativeFileName(path.c_str());
        texture->SetFileName(absolute || mFolder.empty() ? path.c_str() : (mFolder + "/" + path).c_str());
        // The texture stands in a parameter of this material's effect: it is
        // drawn with the material, whether the file says more or not.
        texture->SetMaterialUse(VQmtTexture::eMaterialUseModel);
        if (use.mHasOptions) {
            texture->SetWrapMode(use.mClampU ? VQmtTexture::eWrapClamp : VQmtTexture::eWrapRepeat,
                                 use.mClampV ? VQmtTexture::eWrapClamp : VQmtTexture::eWrapRepeat);
            texture->SetBlendMode(use.mBlendMode == 0 ? VQmtTexture::eBlendTranslucent : VQmtTexture::eBlendAdditive);
        }
        textures.push_back(MaterialTexture{texture, use.mChannel, use.mLayer});
    }
    return made;
}

void VColladaSceneBuilder::BindMaterials(const VColladaGeometry& geometry, const VColladaInstance& instance,
                                         VQmtMesh& mesh, VQmtNode& node)
{
    // The distinct symbols of the primitives, in order: every primitive of a
    // symbol gets the material bound to it.
    std::vector<std::string> symbols;
    std::vector<int> groupIndex;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        if (primitive.mMaterial.empty()) {
            groupIndex.push_back(-1);
            continue;
        }
        auto found = std::find(symbols.begin(), symbols.end(), primitive.mMaterial);
        groupIndex.push_back(static_cast<int>(found - symbols.begin()));
        if (found == symbols.end())
            symbols.push_back(primitive.mMaterial);
    }
    for (const VColladaMaterialBinding& binding : instance.mBindings) {
        if (std::find(symbols.begin(), symbols.end(), binding.mSymbol) == symbols.end()) {
            if (VQmtUserNotification* notification = mScene.GetQmtSdkManager()->GetUserNotification()) {
                notification->AddEntry(7, "Missing material/texture",
                                       "The plug-in has detected the following problems while reading or writing "
                                       "the file: ",
                                       AccumulatorEntry::eWarning);
                notification->AddDetail(7, VString(("Material named " + binding.mSymbol + " not found for node " +
                                                    node.GetName())
                                                       .c_str()));
            }
        }
    }
    if (symbols.empty())
        return;
    node.RemoveAllMaterials();
    std::vector<int> materialOf(symbols.size(), -1);
    for (size_t s = 0; s < symbols.size(); ++s) {
        VQmtSurfaceMaterial* material = nullptr;
        for (const VColladaMaterialBinding& binding : instance.mBindings) {
            if (binding.mSymbol != symbols[s])
                continue;
            const int index = mModel.FindMaterial(binding.mTarget);
            if (index < 0) {
                // A link into a document that could not be read is already reported.
                if (mModel.mUnreadLinks.count(binding.mTarget) == 0)
                    Warning("Library not found: " + VColladaDocumentSet::Readable(binding.mTarget));
                continue;
            }
            materialOf[s] = index;
            material = Material(index);
            break;
        }
        if (material == nullptr)
            material = VQmtSurfaceMaterial::Create(mPrivate, symbols[s].c_str());
        node.AddMaterial(material);
    }
    const bool single = geometry.mPrimitives.size() == 1;
    mesh.InitMaterialIndices(single ? E::eAllSame : E::eByPolygon);
    VQmtLayer* layer = mesh.GetLayer(0);
    std::vector<int> polygonGroup;
    for (size_t g = 0; g < geometry.mPrimitives.size(); ++g)
        polygonGroup.insert(polygonGroup.end(), geometry.mPrimitives[g].mPolygonSizes.size(), static_cast<int>(g));
    if (layer != nullptr && layer->GetMaterials() != nullptr) {
        layer->GetMaterials()->SetReferenceMode(E::eIndexToDirect);
        std::vector<int> indices;
        if (single) {
            indices.push_back(groupIndex[0]);
        } else {
            indices.reserve(polygonGroup.size());
            for (int g : polygonGroup)
                indices.push_back(groupIndex[static_cast<size_t>(g)]);
        }
        Fill(layer->GetMaterials()->GetIndexArray(), indices);
    }
    // Textures of the bound materials, by layer, channel and polygon.
    std::map<std::pair<int, int>, std::vector<int>> textureOfGroup; // (layer, channel) -> texture index per group
    for (size_t g = 0; g < geometry.mPrimitives.size(); ++g) {
        const int symbol = groupIndex[g];
        if (symbol < 0 || materialOf[static_cast<size_t>(symbol)] < 0)
            continue;
        for (const MaterialTexture& used : mMaterialTextures[materialOf[static_cast<size_t>(symbol)]]) {
            const auto channel = static_cast<E::ELayerElementType>(used.mChannel);
            VQmtLayer* textureLayer = Layer(mesh, used.mLayer);
            std::vector<int>& perGroup = textureOfGroup[std::make_pair(used.mLayer, used.mChannel)];
            if (perGroup.empty()) {
                perGroup.assign(geometry.mPrimitives.size(), -1);
                VQmtLayerElementTexture* element = textureLayer->GetTextures(channel);
                if (element == nullptr)
                    element = static_cast<VQmtLayerElementTexture*>(textureLayer->CreateLayerElementOfType(channel));
                mesh.InitTextureIndices(element, E::eByPolygon);
            }
            int index = mesh.GTI(used.mTexture->GetName(), used.mLayer, channel);
            if (index < 0)
                index = mesh.AT(used.mTexture, used.mLayer, channel);
            perGroup[g] = index;
            if (textureLayer->GetTextures(channel) != nullptr)
                textureLayer->GetTextures(channel)->SetBlendMode(used.mTexture->GetBlendMode() != 0
                                                                     ? VQmtLayerElementTexture::eAdd
                                                                     : VQmtLayerElementTexture::eTranslucent);
        }
    }
    for (const auto& entry : textureOfGroup) {
        const auto channel = static_cast<E::ELayerElementType>(entry.first.second);
        VQmtLayer* textureLayer = mesh.GetLayer(entry.first.first);
        if (textureLayer == nullptr || textureLayer->GetTextures(channel) == nullptr)
            continue;
        textureLayer->GetTextures(channel)->SetReferenceMode(E::eIndexToDirect);
        std::vector<int> indices;
        indices.reserve(polygonGroup.size());
        for (int g : polygonGroup)
            indices.push_back(entry.second[static_cast<size_t>(g)]);
        Fill(textureLayer->GetTextures(channel)->GetIndexArray(), indices);
    }
}

void VColladaSceneBuilder::BuildCamera(const VColladaNode& element, const VColladaCamera& read, VQmtNode& node)
{
    VQmtCamera* camera = VQmtCamera::Create(mPrivate, "");
    node.SetNodeAttribute(camera);
    camera->SetProjectionType(read.mProjection == 1 ? VQmtCamera::eOrthogonal : VQmtCamera::ePerspective);
    if (read.mHasNear)
        camera->SetNearPlane(read.mNear);
    if (read.mHasFar)
        camera->SetFarPlane(read.mFar);
    if (read.mHasMag)
        camera->SetOrthoZoom(read.mMag);
    if (read.mHasAspectRatio && read.mAspectRatio > 0.0) {
        // The ratio of the view's width to its height, which the writer takes
        // from the film: the film and the render size both get it (the
        // film's height kept).
        const double width = camera->AspectWidth.Get();
        camera->SetAspect(VQmtCamera::eWindowSize, width, width / read.mAspectRatio);
        camera->SetApertureWidth(camera->GetApertureHeight() * read.mAspectRatio);
    }
    if (read.mWidth != 0.0 && read.mHeight != 0.0)
        camera->SetAspect(VQmtCamera::eWindowSize, read.mWidth, read.mHeight);
    if (read.mHasXFov && !read.mHasYFov) {
        camera->FieldOfView.Set(read.mXFov);
        camera->SetApertureMode(VQmtCamera::eHorizontal);
    } else if (read.mHasYFov && !read.mHasXFov) {
        camera->FieldOfView.Set(read.mYFov);
        camera->SetApertureMode(VQmtCamera::eVertical);
    } else if (read.mHasXFov && read.mHasYFov) {
        camera->SetApertureMode(VQmtCamera::eHorizAndVert);
    }
    if (read.mHasHoxa) {
        const double fieldOfView = camera->FieldOfView.Get();
        camera->SetDefaultCameraInterestPosition(VQmtVector4(0.0, 0.0, -1.0, 1.0));
        camera->FocusDistance.Set(5.0);
        const double inch = static_cast<double>(2.54f);
        if (read.mHasVerticalAperture)
            camera->SetApertureHeight(std::floor(read.mVerticalAperture / inch * 100000.0) / 100000.0);
        if (read.mHasHorizontalAperture)
            camera->SetApertureWidth(std::floor(read.mHorizontalAperture / inch * 100000.0) / 100000.0);
        if (read.mHasSqueeze)
            camera->SetSqueezeRatio(read.mSqueeze);
        camera->FieldOfView.Set(fieldOfView);
    }
    for (const VColladaTargetParameter& target : read.mTargets)
        mBuilt.mTargets.emplace(read.mId + "/" + target.mSid, VColladaTarget{target.mKind, 0});
    // A "lookat" turns and places the camera's node with the other
    // transforms; the camera keeps its eye, interest and up.
    for (const VColladaTransform& transform : element.mTransforms) {
        if (transform.mTag != "lookat")
            continue;
        const double* v = transform.mValues;
        const VQmtVector4 eye(v[0], v[1], v[2], 1.0);
        const VQmtVector4 interest(v[3], v[4], v[5], 1.0);
        const VQmtVector4 up = Normalized(VQmtVector4(v[6], v[7], v[8], 1.0));
        camera->SetPosition(eye);
        camera->SetDefaultCameraInterestPosition(interest);
        camera->SetUpVector(up);
        camera->SetFocusDistanceSource(VQmtCamera::eCameraInterest);
        const double dx = interest[0] - eye[0], dy = interest[1] - eye[1], dz = interest[2] - eye[2];
        camera->FocusDistance.Set(std::sqrt(dx * dx + dy * dy + dz * dz));
        break;
    }
    // A Collada camera looks down -Z, ours down X: the turn joins the
    // post-rotation that the file gives (a view node folded into its
    // parent holds the opposite turn, and both are left out).
    if (!mFoldingView)
        TurnPostRotation(node, VQmtVector4(0.0, -90.0, 0.0, 0.0));
}

void VColladaSceneBuilder::BuildLight(const VColladaLight& read, VQmtNode& node)
{
    for (const VColladaTargetParameter& target : read.mTargets)
        mBuilt.mTargets.emplace(read.mId + "/" + target.mSid, VColladaTarget{target.mKind, 0});
    if (read.mType < 0 || read.mType == 3)
        return; // an ambient light adds to the scene's ambient colour only
    VQmtLight* light = VQmtLight::Create(mPrivate, "");
    node.SetNodeAttribute(light);
    light->SetLightType(static_cast<VQmtLight::ELightType>(read.mType));
    if (read.mHasColor)
        light->SetDefaultColor(VQmtColor(read.mColor[0], read.mColor[1], read.mColor[2], 1.0));
    if (read.mHasFalloffAngle)
        light->SetDefaultConeAngle(read.mFalloffAngle);
    if (read.mHasIntensity)
        light->SetDefaultIntensity(read.mIntensity * 100.0);
    if ((read.mType == VQmtLight::eSpot || read.mType == VQmtLight::eInfinite) && !mFoldingView) {
        TurnPostRotation(node, VQmtVector4(-90.0, 0.0, 0.0, 0.0));
    }
}

bool VColladaSceneBuilder::BuildController(const VColladaController& controller, const VColladaInstance& instance,
                                           VQmtNode& node)
{
    // A skin may deform a morph: follow the sources down to the geometry.
    const VColladaController* skin = nullptr;
    const VColladaController* morph = nullptr;
    const VColladaController* current = &controller;
    int geometryIndex = -1;
    for (int hops = 0; hops < 8 && current != nullptr; ++hops) {
        if (current->mHasSkin && skin == nullptr)
            skin = current;
        if (current->mHasMorph && morph == nullptr)
            morph = current;
        geometryIndex = mModel.FindGeometry(current->mSource);
        if (geometryIndex >= 0)
            break;
        const int next = mModel.FindController(current->mSource);
        current = next >= 0 ? &mModel.mControllers[static_cast<size_t>(next)] : nullptr;
    }
    if (geometryIndex < 0) {
        // A source in a document that could not be read: already reported.
        if (current != nullptr ? mModel.mUnreadLinks.count(current->mSource) != 0
                               : mModel.mUnreadLinks.count(controller.mSource) != 0)
            return true;
        Error("Library not found for controller target: #" + VColladaDocumentSet::Readable(controller.mSource));
        return false;
    }
    const VColladaGeometry& geometry = mModel.mGeometries[static_cast<size_t>(geometryIndex)];
    VQmtMesh* mesh = BuildMesh(geometry, instance, node);
    if (mesh == nullptr)
        return false;
    node.SetNodeAttribute(mesh);
    node.SetShadingMode(VQmtNode::eLightTextureShading);
    if (morph != nullptr)
        AddShapes(*morph, *mesh, node);
    if (skin != nullptr) {
        for (const auto& weights : skin->mWeights) {
            for (const auto& weight : weights) {
                if (weight.first >= static_cast<int>(geometry.mPositions.size())) {
                    Error("controller " + skin->mId + " weights vertex " + std::to_string(weight.first) +
                          " of a geometry of " + std::to_string(geometry.mPositions.size()) + " vertices");
                    return false;
                }
            }
        }
        mPendingSkins.push_back(PendingSkin{&node, mesh, skin, instance.mSkeletons});
    }
    return true;
}

void VColladaSceneBuilder::AddShapes(const VColladaController& morph, VQmtMesh& mesh, VQmtNode& node)
{
    for (size_t i = 0; i < morph.mTargets.size(); ++i) {
        const std::string target = VColladaDocumentSet::Name(morph.mTargets[i]);
        const int index = mModel.FindGeometry(morph.mTargets[i]);
        if (index < 0)
            continue;
        const VColladaGeometry& source = mModel.mGeometries[static_cast<size_t>(index)];
        if (static_cast<int>(source.mPositions.size()) != mesh.GetControlPointsCount()) {
            Warning("Could not add shape " + target + " to mesh: it has " + std::to_string(source.mPositions.size()) +
                    " vertices, the mesh " + std::to_string(mesh.GetControlPointsCount()) + ".");
            continue;
        }
        VQmtShape* shape = VQmtShape::Create(mPrivate, "");
        shape->InitControlPoints(static_cast<int>(source.mPositions.size()));
        if (VQmtVector4* points = shape->GetControlPoints()) {
            for (size_t k = 0; k < source.mPositions.size(); ++k) {
                const VQmtVector4& p = source.mPositions[k];
                points[k] = VQmtVector4(p[0], p[1], p[2], 1.0);
            }
        }
        if (mesh.AddShape(shape, target.c_str()) < 0) {
            Error("could not add shape " + target + " to mesh " + node.GetName() + ";\nError code is " +
                  mesh.GetLastErrorString());
            return;
        }
        VQmtProperty weight = mesh.FindProperty(target.c_str());
        if (weight.IsValid()) {
            double value = morph.mTargetWeights[i];
            weight.Set(&value, eQmtDouble);
        }
    }
    mBuilt.mWeightSources.emplace(morph.mWeightSource, &node);
}

VQmtNode* VColladaSceneBuilder::FindJoint(const std::string& name, const std::vector<std::string>& skeletons)
{
    // By sid within each skeleton root's subtree (the first in document
    // order), then by id. Each root's sids are indexed once.
    for (const std::string& rootId : skeletons) {
        const auto root = mNodesById.find(rootId);
        if (root == mNodesById.end())
            continue;
        auto indexed = mSkeletonSids.find(root->second);
        if (indexed == mSkeletonSids.end()) {
            indexed = mSkeletonSids.emplace(root->second, std::map<std::string, VQmtNode*>()).first;
            std::vector<VQmtNode*> todo{root->second};
            while (!todo.empty()) {
                VQmtNode* node = todo.back();
                todo.pop_back();
                const auto sid = mSids.find(node);
                if (sid != mSids.end() && !sid->second.empty())
                    indexed->second.emplace(sid->second, node);
                for (int i = node->GetChildCount() - 1; i >= 0; --i)
                    todo.push_back(node->GetChild(i));
            }
        }
        const auto found = indexed->second.find(name);
        if (found != indexed->second.end())
            return found->second;
    }
    const auto byId = mNodesById.find(name);
    return byId != mNodesById.end() ? byId->second : nullptr;
}

void VColladaSceneBuilder::ResolveSkins()
{
    for (const PendingSkin& pending : mPendingSkins) {
        const VColladaController& skin = *pending.mSkin;
        VQmtSkin* deformer = VQmtSkin::Create(mPrivate, "");
        pending.mMesh->AddDeformer(deformer);
        VQmtPose* pose = VQmtPose::Create(mPrivate, skin.mId.c_str());
        pose->SetIsBindPose(true);
        VQmtXMatrix bindShape = skin.mBindShapeMatrix;
        for (size_t j = 0; j < skin.mJointNames.size(); ++j) {
            VQmtCluster* cluster = VQmtCluster::Create(mPrivate, "");
            // A Collada skin blends its joints by normalised weights; a new
            // cluster would add its joint's motion instead, which importers
            // bind rigidly rather than as a skin.
            cluster->SetLinkMode(VQmtCluster::eNORMALIZE);
            for (const auto& weight : skin.mWeights[j])
                cluster->AddControlPointIndex(weight.first, weight.second);
            VQmtXMatrix link = skin.mInverseBindMatrices[j].Inverse();
            cluster->SetTransformMatrix(bindShape);
            cluster->SetTransformLinkMatrix(link);
            VQmtNode* joint = FindJoint(skin.mJointNames[j], pending.mSkeletons);
            if (joint == nullptr) {
                Warning("joint " + skin.mJointNames[j] + " of controller " + skin.mId + " not found in the scene");
            } else {
                cluster->SetLink(joint);
                if (pose->Find(joint) < 0)
                    pose->Add(joint, VQmtMatrix(link), false, true);
            }
            deformer->AddCluster(cluster);
        }
        pose->Add(pending.mNode, VQmtMatrix(bindShape), false, true);
        mPrivate->AddPose(pose);
    }
}
