/*
 * Turns a parsed Collada model into a scene and keeps what it makes within limits set by the
 * document's own size. The constructor works out those limits and indexes the animated transform
 * addresses, which node building reads later. Build writes asset and ambient settings straight to
 * the caller's scene, then estimates and builds the visual scenes into private ones, and finally
 * copies them across and points the lookup tables at the copies. Costs are estimated before nodes
 * are made, and running counters, shared by all visual scenes, check again during the build. A
 * false answer from a step stops the build.
 */
#include "vqmtio/collada/VColladaSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/math/VQmtColor.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/collada/VColladaSceneCopy.h"

namespace {
const double kDegreesPerRadian = 57.29577951308232;
} // namespace

// The comparison is exact and case-sensitive: "persp" matches, "Persp" and "persp1" do not.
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
    // An explicit list takes the place of recursion, so a deeply nested file cannot exhaust the
    // call stack here.
    std::vector<const VColladaNode*> pending;
    for (const auto& visual : model.mVisualScenes)
        for (const auto& node : visual->mNodes)
            pending.push_back(node.get());
    for (const auto& node : model.mLibraryNodes)
        pending.push_back(node.get());
    while (!pending.empty()) {
        const VColladaNode* node = pending.back();
        pending.pop_back();
        // An "instance_node" element counts as one node and its target is not followed, so
        // instancing cannot raise the bound that is meant to limit it. A node with two geometry
        // instances counts 3.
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
    // The product stays a double until it is known to be below the ceiling, so the cast to long
    // cannot overflow. With the node limits, 100 held gives 6400 and is raised to 10000, 1000
    // gives 64000, and 20000 gives 1280000 and is cut to 1000000.
    const double scaled = held * static_cast<double>(perElement);
    return scaled >= static_cast<double>(ceiling) ? ceiling : std::max(floor, static_cast<long>(scaled));
}
} // namespace

// The scene and the model are held by reference and must outlive the builder; the folder is
// copied.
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
    // Animations nest, so the whole tree is walked. A target that does not parse as a transform
    // address is passed over here, and several channels on one path add up under that path.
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

// Frees the private scenes that a Build answering false leaves behind; after a successful Build
// the map is already empty.
VColladaSceneBuilder::~VColladaSceneBuilder()
{
    DestroyPrivateScenes();
}

// Entries may be null when making a scene failed. mPrivate points at one of these scenes, so it is
// reset with them. Node pointers into the private scenes are dead after this call.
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

// The name is only a key: a second text under the same name is dropped, even if it differs. Keys
// last as long as the builder, so a warning given for one visual scene is not given again for the
// next.
void VColladaSceneBuilder::WarnOnce(const std::string& name, const std::string& text)
{
    if (mReported.insert(name).second)
        Warning(text);
}

// Goes by way of a quaternion and reads the angles from the terms of its rotation matrix. For axis
// (0, 0, 1) and 90 degrees, Z and W are 0.7071, so zz and wz are 1, t is 0, and Z becomes atan2(1,
// 0), which is 90, while X and Y are 0.
VQmtVector4 VColladaSceneBuilder::AxisAngleToEuler(double x, double y, double z, double angle)
{
    const double h = angle * 0.5 * 0.017453292519943295;
    const double s = std::sin(h);
    const double c = std::cos(h);
    const double X = x * s, Y = y * s, Z = z * s, W = c;
    const double n = X * X + Y * Y + Z * Z + W * W;
    // The factor 2/n takes the quaternion's length out of the matrix terms without a square root.
    // The test avoids a division by zero. A zero axis leaves only W, which gives zero angles.
    const double f = n != 0.0 ? 2.0 / n : 0.0;
    const double xx = X * X * f, yy = Y * Y * f, zz = Z * Z * f;
    const double xy = X * Y * f, xz = X * Z * f, yz = Y * Z * f;
    const double wx = W * X * f, wy = W * Y * f, wz = W * Z * f;
    // t is minus the sine of the Y angle. Within about 0.08 degrees of Y = 90 or -90, X and Z turn
    // about the same line and cannot be told apart, so Z is set to 0 and X takes the whole turn.
    // The early returns also keep the argument of asin within its range.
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
    // With two rotations, a last one about X, or one about Y with no X at all, keeps the default
    // order. Y then X would otherwise come out of the table as ZXY, which is the same rotation
    // when the Z angle is 0.
    if (count == 2 && (positions[0] == 1 || (positions[0] == -1 && positions[1] == 1)))
        return eEULER_XYZ;
    // Axes without a rotation take the places after the real ones, so they cannot come between
    // them. For X then Z in the document, positions are {0, -1, 1} and count is 2: Y gets place 2,
    // the axes sort to X, Z, Y, and the table gives YZX, with Z applied before X.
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
    // The sorted axes are a permutation of 0, 1 and 2 and the table lists all six, so a row is
    // found.
    for (const auto& row : kTable) {
        if (row.mFirst == axes[0] && row.mSecond == axes[1] && row.mLast == axes[2])
            return row.mOrder;
    }
    return eEULER_XYZ;
}

// Asset and ambient settings go to the caller's scene first, so they may already be changed when
// this answers false. GetBuiltScene refers to the caller's scene only after a true answer; before
// that its nodes belong to private scenes.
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
        // Ids without a visual scene are skipped, as are those already built, so instances A, B, A
        // build two private scenes.
        if (mModel.FindVisualScene(id) < 0 || mPrivateScenes.count(id) != 0)
            continue;
        if (!BuildVisualScene(id))
            return false;
    }
    // Must come before the first copy, while the caller's scene has no nodes from this build.
    if (!CheckSceneCopies())
        return false;
    VColladaSceneCopy copy;
    VColladaBuiltScene copied;
    // These two tables hold no node pointers, so they are taken over as they are; the others need
    // each node replaced by its copy.
    copied.mTargets = mBuilt.mTargets;
    copied.mMorphTargets = mBuilt.mMorphTargets;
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
            // The stack is copied before its links are changed, because a later instance of the
            // same visual scene needs the original chain again.
            VColladaStack stack = entry.second;
            for (VQmtNode*& link : stack.mChain)
                link = copy.CopyOf(link);
            // A stack is kept only with its whole chain, so one link without a copy drops it and
            // users of mChain meet no null.
            if (std::find(stack.mChain.begin(), stack.mChain.end(), nullptr) == stack.mChain.end())
                copied.mStacks.emplace(node, std::move(stack));
        }
    }
    mMessages.insert(mMessages.end(), copy.GetMessages().begin(), copy.GetMessages().end());
    // The tables must be replaced before the private scenes go, or they would keep pointers to
    // destroyed nodes.
    mBuilt = std::move(copied);
    DestroyPrivateScenes();
    return true;
}

// The id must name a visual scene: the index is used unchecked, and -1 would reach far outside the
// list. Build tests it before calling.
bool VColladaSceneBuilder::BuildVisualScene(const std::string& id)
{
    const VColladaVisualScene& visual = *mModel.mVisualScenes[static_cast<size_t>(mModel.FindVisualScene(id))];
    // The list's entry comes first, so that the scene is the list's as soon
    // as it is made: inserting it afterwards could throw for want of memory
    // and lose it. (DestroyPrivateScenes passes over an empty entry.)
    VQmtScene*& made = mPrivateScenes.emplace(id, nullptr).first->second;
    mPrivate = made = VQmtScene::Create(mScene.GetQmtSdkManager(), "");
    if (mPrivate == nullptr)
        return false;
    // Materials, joints and skins belong to one private scene.
    mMaterials.clear();
    mMaterialTextures.clear();
    mNodesById.clear();
    // mDefined is keyed by the address of the index, which stays the same when the index is
    // cleared. Without this, ids of the previous visual scene would still count as defined.
    mDefined.erase(&mNodesById);
    mSids.clear();
    mSkeletonSids.clear();
    mPendingSkins.clear();
    mSharedMeshes.clear();
    // The costs in mCosts and the counters mNodeCount and mCopiedCount are not reset above: costs
    // depend on the model alone, and the bounds hold for the document as a whole.
    if (!CheckBounds(visual))
        return false;
    for (const auto& node : visual.mNodes) {
        if (!BuildNode(*node, mPrivate->GetRootNode(), 1))
            return false;
    }
    // Skins wait until the whole tree stands, since a joint may be in a branch built after the
    // mesh that it moves.
    ResolveSkins();
    // insert leaves existing entries alone, so a node id used in several visual scenes names the
    // node of the one built first.
    mBuilt.mNodes.insert(mNodesById.begin(), mNodesById.end());
    return true;
}

void VColladaSceneBuilder::BuildAsset()
{
    const VColladaAsset& asset = mModel.mAsset;
    VQmtGlobalSettings* settings = mScene.GetGlobalSettings();
    if (settings != nullptr && asset.mHasUpAxis) {
        // 1 stands for X up and 3 for Z up; other values are read as Y up. A document that states
        // no up axis leaves the scene's own axis system in place.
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
    // The document gives its unit in metres and the setting takes centimetres: a meter value of
    // 0.0254 becomes 2.54.
    if (settings != nullptr && asset.mHasUnit)
        settings->SetSystemUnit(VQmtSystemUnit(100.0 * asset.mMeter, 1.0));
    if (!mModel.mHasAsset)
        return;
    VQmtDocumentInfo* info = VQmtDocumentInfo::Create(mScene.GetQmtSdkManager(), "");
    if (info == nullptr)
        return;
    // Only texts that the document has are set, so an absent one is not confused with one given as
    // empty.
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

// Adds up the ambient colours of all lights in the model, whether or not a node instances them.
// The sum is not clamped: two lights of 0.6 give 1.2. Without ambient colours the setting becomes
// black. Each colour must have at least three components.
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

namespace {
// A count as a message gives it: whole below 1e15, else rounded.
std::string CountText(double count)
{
    char text[32];
    // Nested instancing multiplies, so counts can grow far past what is readable in full: 2.5e18
    // is written "2.5e+18". Either form fits the buffer.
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
    // A source may name another controller, as a skin over a morph does. The limit on hops ends a
    // chain that leads back to itself. A skin over a morph with two targets of 100 points, on a
    // geometry of 100 points and 80 polygons, gives 200 + 180 = 380.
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

// The count runs on through all visual scenes and is not raised when the depth test fails. The
// caller must stop on false, as the error is already filed.
bool VColladaSceneBuilder::CountNode(int depth)
{
    // The estimate counts alike: this is met only where it could not see.
    if (depth <= kMaxDepth && ++mNodeCount <= mMaxNodes)
        return true;
    Error("the nodes instanced by <instance_node> nest deeper than " + std::to_string(kMaxDepth) +
          " levels or number more than " + std::to_string(mMaxNodes));
    return false;
}

// Totals are doubles because a chain of nodes that each instance the next twice doubles at every
// level and would overflow an integer. A node showing 8 points and 6 polygons costs 1 node, 15
// items and 0 copied; an "instance_node" of it costs 2 nodes, 15 items and 15 copied.
VColladaSceneBuilder::Cost VColladaSceneBuilder::Estimate(const VColladaNode& element, int depth)
{
    Cost cost;
    // Nothing is added below the depth limit; CountNode stops the build there with its own error.
    if (depth > kMaxDepth)
        return cost;
    if (!element.mInstanceOf.empty()) {
        // The build goes over the element itself, whether it finds its node
        // or not, and counts it as it counts a node.
        cost.mNodes = 1.0;
        const auto found = mModel.mNodeIndex.find(element.mInstanceOf);
        // A missing target, or one still being costed, adds only the element itself. The second
        // case is a cycle and would otherwise recurse without end.
        if (found == mModel.mNodeIndex.end() || mCosting.count(found->second) != 0)
            return cost;
        const Cost copy = Estimate(*found->second, depth + 1);
        cost.mNodes += copy.mNodes;
        cost.mItems = copy.mItems;
        // Everything below an "instance_node" is part of a copy, so all its items count as copied.
        // Taking them from mItems alone keeps copies nested inside from being counted twice.
        cost.mCopied = copy.mItems;
        return cost;
    }
    // Without this memory the time would grow with the size of the expanded tree, and the estimate
    // could take as long as the build that it is meant to prevent.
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
        // An instance whose id names none of these four kinds adds nothing, and it does not use up
        // the place of the first instance.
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
    // The mark must go before returning, or later instances of this node would be taken for cycles
    // and costed too low.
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
        // Starting below zero lets a node of no cost be chosen, so a list that is not empty yields
        // a branch. On a tie the first node stays.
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
    // Reached when the heaviest branch holds no "instance_node" within the depth limit; the
    // message then names the last node on it, or the visual scene when it has no nodes.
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
    // What earlier visual scenes made is added, since they share the bounds. With a limit of
    // 10000, 6000 nodes already built and 5000 to come are refused; reaching the limit exactly is
    // allowed.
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
        // Ids that were not built will not be copied either, so they cost nothing.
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
        // The first instance counts only the copies inside the visual scene, a further one all its
        // items. A visual scene of 1000 items, 200 of them copied, instanced three times, gives
        // 200 + 1000 + 1000 = 2200.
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

// The total runs through the whole document and is never lowered, so after one refusal later calls
// answer false too.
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
