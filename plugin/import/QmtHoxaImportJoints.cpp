// Nodes without geometry: joints, character effectors, locators and bare
// transforms, chosen from skeletons, markers and nulls.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaNode.h"

#include "api/HDGModifier.h"
#include "api/HFnDagNode.h"
#include "api/HFnIkJoint.h"
#include "api/HFnSmkEffector.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"

namespace {

// Type ids kept on host nodes for the exporter, by skeleton type.
constexpr int kRootTypeId = 2;
constexpr int kEffectorTypeId = 3;
constexpr int kLimbTypeId = 4;
constexpr int kLimbNodeTypeId = 5;
// The library's default null size, which the host draws as radius 1.
constexpr double kDefaultNullSize = 100.0;

// The host node under which the node's host node goes: its parent's, or
// the world.
HObject HostParentOf(QmtHoxaNode* node)
{
    // The cast relies on the parent also being a QmtHoxaNode. A parent that has no path yet counts
    // as none, so parents have to be made before their children, or the child lands under the
    // world.
    QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(node->GetParent());
    const HDagPath* path = parent ? parent->GetDagPath() : nullptr;
    return path ? path->node() : HObject::kNullObj;
}

// Names the new host node after the format node and keeps its path.
void NameAndBind(HFnDagNode& hostNode, QmtHoxaNode* node)
{
    const VString name = node->GetNameWithoutNameSpacePrefix();
    hostNode.setName(HString(name.Buffer()));
    HDagPath path;
    if (hostNode.getPath(path))
        node->SetDagPath(&path);
}

// Creates the host node of the function set's kind under the node's host
// parent, names it after the node and keeps its path on the node; the null
// object, with the failure printed, when the host refuses.
template <class FunctionSet>
HObject MakeHostNode(FunctionSet& hostNode, QmtHoxaNode* node, const char* failure)
{
    HStatus status;
    const HObject made = hostNode.create(HostParentOf(node), &status);
    if (!status) {
        status.perror(failure);
        // Nothing is named or bound on this way out, so callers test for the null object before
        // they set plugs or user properties.
        return HObject::kNullObj;
    }
    NameAndBind(hostNode, node);
    return made;
}

// The format's root gets no locator or transform of its own: the callers give back the null object
// and bind no path, and its children then go under the world through HostParentOf.
bool IsRootNodeName(QmtHoxaNode* node)
{
    return node->GetNameWithoutNameSpacePrefix() == "RootNode";
}

// Looks at direct children only and passes over those without a skeleton. The order of the walk
// does not change the answer.
bool HasSkeletonChildOfType(VQmtNode* node, bool (*accept)(int))
{
    for (int i = node->GetChildCount() - 1; i >= 0; --i) {
        VQmtNode* child = node->GetChild(i);
        VQmtSkeleton* skeleton = child ? child->GetSkeleton() : nullptr;
        if (skeleton && accept(skeleton->GetSkeletonType()))
            return true;
    }
    return false;
}

bool IsLimbOrLimbNode(int type)
{
    return type == VQmtSkeleton::eLimb || type == VQmtSkeleton::eLimbNode;
}

} // namespace

// A type of -1 means that the type is read from the node's own skeleton; if there is none it stays
// -1, and the default case makes a plain joint without a type id.
void QmtHoxaImport::CreateSkeletonGeometry(QmtHoxaNode& node, int type)
{
    if (type == -1 && node.GetSkeleton())
        type = node.GetSkeleton()->GetSkeletonType();

    int typeId = 0;
    switch (type) {
    case VQmtSkeleton::eRoot:
        // A root becomes a joint only when a limb or limb node hangs directly below it. With an
        // effector as its only child it goes to CreateNullGeometry, yet it gets the root's type id
        // either way.
        if (node.GetChildCount() > 0 && HasSkeletonChildOfType(&node, IsLimbOrLimbNode))
            CreateJointGeometry(&node);
        else
            CreateNullGeometry(&node);
        typeId = kRootTypeId;
        break;
    case VQmtSkeleton::eLimb:
        CreateJointGeometry(&node);
        typeId = kLimbTypeId;
        break;
    case VQmtSkeleton::eLimbNode:
        CreateJointGeometry(&node);
        typeId = kLimbNodeTypeId;
        break;
    case VQmtSkeleton::eEffector:
        CreateJointGeometry(&node);
        typeId = kEffectorTypeId;
        break;
    default:
        CreateJointGeometry(&node);
        break;
    }
    // 0 means that there is no id to store. The path is tested because the null branch may make no
    // host node, as for a node named RootNode.
    if (typeId != 0 && node.GetDagPath())
        TMSetTavimorID(node.GetDagPath()->node(), typeId);
}

// A null node, or one without a marker, gives -1 and ends in CreateNullGeometry, which accepts
// null; the other cases are reached only with a marker, thus with a node.
void QmtHoxaImport::CreateMarkerGeometry(QmtHoxaNode* node)
{
    VQmtMarker* marker = node ? node->GetMarker() : nullptr;
    const int type = marker ? static_cast<int>(marker->GetType()) : -1;
    switch (type) {
    case VQmtMarker::eFK_Effector:
        CreateJointGeometry(node);
        break;
    case VQmtMarker::eIK_Effector:
        CreateSmkEffectorGeometry(node);
        break;
    case VQmtMarker::eStandard:
    case VQmtMarker::eOptical:
        CreateLocator(node);
        break;
    default:
        CreateNullGeometry(node);
        break;
    }
}

HObject QmtHoxaImport::CreateNullGeometry(QmtHoxaNode* node)
{
    // A null whose look is eNone has nothing to draw, so it becomes a bare transform, like a node
    // without a null attribute.
    VQmtNull* null = node ? node->GetNull() : nullptr;
    if (null && null->Look.Get() != VQmtNull::eNone)
        return CreateLocator(node);
    return CreateTransformNode(node);
}

void QmtHoxaImport::CreateJointGeometry(QmtHoxaNode* node)
{
    HFnIkJoint joint;
    if (MakeHostNode(joint, node, "Cannot create Ik joint").isNull())
        return;

    ETransformInheritType inherit = eINHERIT_RrSs;
    node->GetTransformationInheritType(inherit);
    // With eINHERIT_Rrs the parent's scale must not reach the child. The joint cancels it through
    // segmentScaleCompensate, which reads inverseScale: a parent scaled by 2 feeds 2 in, and the
    // joint undoes it with a factor of one half.
    if (inherit == eINHERIT_Rrs) {
        QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(node->GetParent());
        if (parent && parent->GetDagPath()) {
            HFnDependencyNode parentNode(parent->GetDagPath()->node());
            HDGModifier modifier;
            if (QmtHoxaUtility::ConnectDepNode_DepNode(modifier, parentNode, "scale", joint, "inverseScale"))
                modifier.doIt();
        }
        joint.findPlug(HString("segmentScaleCompensate")).setValue(true);
    } else
        joint.findPlug(HString("segmentScaleCompensate")).setValue(false);

    // A limb node size of 250 gives a radius of 2.5. A joint made for a node with a marker keeps
    // the host's default radius.
    if (node->GetSkeleton() && !node->GetMarker())
        joint.findPlug(HString("radius")).setValue(node->GetSkeleton()->GetLimbNodeSize() / kDefaultNullSize);
    AddUserProperties(joint, node);
}

void QmtHoxaImport::CreateSmkEffectorGeometry(QmtHoxaNode* node)
{
    HFnSmkEffector effector;
    if (MakeHostNode(effector, node, "Cannot create SMK Effector").isNull())
        return;
    if (VQmtMarker* marker = node->GetMarker())
        effector.findPlug(HString("radius")).setValue(marker->GetSize() / kDefaultNullSize);
    AddUserProperties(effector, node);
}

HObject QmtHoxaImport::CreateLocator(QmtHoxaNode* node)
{
    if (!node || IsRootNodeName(node))
        return HObject::kNullObj;
    HFnTransform transform;
    const HObject made = MakeHostNode(transform, node, "Cannot create Null");
    if (made.isNull())
        return HObject::kNullObj;
    AddUserProperties(transform, node);
    // The result is the locator shape, while the path kept on the node is that of the transform
    // above it.
    HFnDagNode shape;
    return shape.create(HString("locator"), made);
}

HObject QmtHoxaImport::CreateTransformNode(QmtHoxaNode* node)
{
    if (!node || IsRootNodeName(node))
        return HObject::kNullObj;
    HFnTransform transform;
    const HObject made = MakeHostNode(transform, node, "Cannot create Transform");
    if (!made.isNull())
        AddUserProperties(transform, node);
    return made;
}
