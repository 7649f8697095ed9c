#include "vqmtio/collada/VColladaSceneBuilder.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"

#include <algorithm>
#include <cmath>

#include "base/math/VQmtColor.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/collada/VColladaDocumentSet.h"

namespace {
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

std::string VColladaSceneBuilder::ObjectName(const std::string& id, const std::string& name)
{
    if (name.empty() || name == id)
        return id;
    const std::string held = DAE_IdText(name);
    if (held.empty() || id.compare(0, held.size(), held) != 0)
        return id;
    if (id.size() == held.size())
        return name;
    // "_" and a number: the id of a name that another object's id took.
    if (id[held.size()] != '_' || id.size() == held.size() + 1)
        return id;
    for (size_t i = held.size() + 1; i < id.size(); ++i)
        if (id[i] < '0' || id[i] > '9')
            return id;
    return name;
}

std::string VColladaSceneBuilder::TargetOwner(const VColladaNode& element, const VQmtNode& node)
{
    return element.mId.empty() ? std::string(node.GetName()) : element.mId;
}

std::string VColladaSceneBuilder::NodeName(const VColladaNode& element)
{
    if (!element.mId.empty())
        return ObjectName(element.mId, element.mName);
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
            (child->mTransforms.size() == aim + 2 &&
             !(camera && (is(child->mTransforms.back(), "roll", 0.0, 0.0, -1.0) ||
                          is(child->mTransforms.back(), "roll", 0.0, 0.0, 1.0)))))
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
        // The roll turns about -Z by the camera's roll (our earlier files),
        // or about +Z by the negated roll: the index says which, for its
        // animation too.
        const double* roll = view.mTransforms.back().mValues;
        const bool negated = roll[2] > 0.0;
        camera->Roll.Set(negated ? -roll[3] : roll[3]);
        mBuilt.mTargets.emplace(view.mId + "/roll", VColladaTarget{"roll", negated ? 1 : 0});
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
    const std::string name = node.GetName();
    // Channels address the elements by the node's id.
    const std::string owner = TargetOwner(element, node);
    int positions[3] = {-1, -1, -1};
    int counter = 0;
    // The post-rotation elements in document order; the transform applies
    // the node's post-rotation inverted, so it is the inverse of their product.
    VQmtXMatrix postChain;
    bool anyPost = false;
    // Filed once the node is known to hold the stack as it stands.
    std::vector<std::pair<std::string, VColladaTarget>> targets;
    auto target = [&](const VColladaTransform& transform, const char* kind, int index) {
        targets.emplace_back(owner + "/" + transform.mSid, VColladaTarget{kind, index});
    };
    // Which elements channels animate, and whether only in parts that the
    // node's T, R and S carry (a translation or scaling, a rotation's angle
    // about a unit axis).
    std::vector<bool> animated(element.mTransforms.size(), false);
    bool held = true;
    // A lookat or skew that cannot mean what it says is said once for the
    // node's name, however many copies "instance_node" makes of it.
    for (const VColladaTransform& transform : element.mTransforms) {
        const std::string fault = VColladaTransformStack::Fault(transform.mTag, transform.mValues);
        if (!fault.empty())
            WarnOnce("node " + name + ": " + fault, "node " + name + ": " + fault);
    }
    for (size_t i = 0; i < element.mTransforms.size(); ++i) {
        const VColladaTransform& transform = element.mTransforms[i];
        const auto found = transform.mSid.empty() ? mAnimated.end() : mAnimated.find(owner + "/" + transform.mSid);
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
    const std::string name = node.GetName();
    const std::string owner = TargetOwner(element, node);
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
            mBuilt.mTargets.emplace(owner + "/" + element.mTransforms[i].mSid,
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
        // The file's up; when it lies along the view, the up that turns the
        // node instead.
        double given[3] = {v[6], v[7], v[8]};
        if (!VColladaTransformStack::Fault(transform.mTag, v).empty())
            VColladaTransformStack::LookAtUp(v, given);
        const VQmtVector4 up = Normalized(VQmtVector4(given[0], given[1], given[2], 1.0));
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
