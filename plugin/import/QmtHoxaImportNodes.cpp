// The node list of the read scene and the two rebuilding passes: host nodes
// by attribute type, then animation by attribute type.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaProgressMeter.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "api/HFn.h"
#include "api/HGlobal.h"
#include "api/HSelectionList.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/constraints/VQmtConstraintUtils.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cctype>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

bool sg_isVindralPhotometricLight = false;

namespace {

constexpr int kPhotometricLightCategory = 32;
const char* const kPhotometricLightDetail =
    "Photometric lights will be replaced by point lights, without any re-mapping of photometric parameters into "
    "color and intensity.";

bool NodesBoolOption(const char* path, bool fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetBoolProp(path, fallback) : fallback;
}

int NodesMergeMode()
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetEnumProp("Import|IncludeGrp|MergeMode", 0) : 0;
}

int AttributeTypeOf(VQmtNode* node)
{
    VQmtNodeAttribute* attribute = node ? node->GetNodeAttribute() : nullptr;
    return attribute ? static_cast<int>(attribute->GetAttributeType()) : -1;
}

// Notes whether the node's light is photometric, which the host replaces
// by a point light, and reports it when it is.
bool NotePhotometricLight(VQmtNode* node, QmtHoxaSdkManager* manager)
{
    sg_isVindralPhotometricLight = IsPhotometricLight(node->GetLight());
    if (sg_isVindralPhotometricLight && manager && manager->GetUserNotification())
        manager->GetUserNotification()->AddDetail(kPhotometricLightCategory, VString(kPhotometricLightDetail));
    return sg_isVindralPhotometricLight;
}

void RunRootNamespace()
{
    HGlobal::executeCommand(HString("namespace -set \":\""), false, false);
}

constexpr int kRenamedNodesCategory = 80;
constexpr int kNodesLeftOutCategory = 81;
constexpr int kAnimationLeftOutCategory = 82;

// The host takes a name (changing the characters it does not allow) when
// it has a letter, a digit or an underscore.
bool HostTakesName(const std::string& name)
{
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            return true;
    }
    return false;
}

// The kind a node is named by when the host names it.
const char* HostKindOf(VQmtNode* node)
{
    switch (AttributeTypeOf(node)) {
    case VQmtNodeAttribute::eMesh:
        return "mesh";
    case VQmtNodeAttribute::eCamera:
        return "camera";
    case VQmtNodeAttribute::eLight:
        return "light";
    case VQmtNodeAttribute::eSkeleton:
        return "joint";
    case VQmtNodeAttribute::eMarker:
    case VQmtNodeAttribute::eOpticalReference:
        return "locator";
    case VQmtNodeAttribute::eNurbsCurve:
        return "curve";
    case VQmtNodeAttribute::eNurb:
    case VQmtNodeAttribute::ePatch:
    case VQmtNodeAttribute::eNurbsSurface:
    case VQmtNodeAttribute::eTrimNurbsSurface:
        return "nurbsSurface";
    default:
        return "transform";
    }
}

bool HostHasNodeNamed(const std::string& name)
{
    HSelectionList found;
    return static_cast<bool>(found.add(HString(name.c_str())));
}

// The nodes below the root in depth-first pre-order.
std::vector<VQmtNode*> NodesBelow(VQmtNode* root)
{
    std::vector<VQmtNode*> nodes;
    std::vector<VQmtNode*> pending;
    for (int i = root->GetChildCount() - 1; i >= 0; --i)
        pending.push_back(root->GetChild(i));
    while (!pending.empty()) {
        VQmtNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
            pending.push_back(node->GetChild(i));
    }
    return nodes;
}

} // namespace

void QmtHoxaImport::NameUnnamedNodes()
{
    if (!mRootNode)
        return;
    const std::vector<VQmtNode*> nodes = NodesBelow(mRootNode);
    std::unordered_set<std::string> taken;
    for (VQmtNode* node : nodes)
        taken.insert(node->GetNameWithoutNameSpacePrefix().Buffer());

    // Each kind counts on from its last number, so the host is asked about
    // each number once.
    std::map<std::string, long> lastNumber;
    int renamed = 0;
    std::string firstNew;
    std::string firstOld;
    for (VQmtNode* node : nodes) {
        const std::string name = node->GetNameWithoutNameSpacePrefix().Buffer();
        const size_t colon = name.rfind(':');
        const std::string space = colon == std::string::npos ? std::string() : name.substr(0, colon + 1);
        const std::string own = name.substr(space.size());
        if (HostTakesName(own))
            continue;
        const std::string kind = HostKindOf(node);
        long& number = lastNumber[kind];
        std::string candidate;
        do
            candidate = space + kind + std::to_string(++number);
        while (taken.count(candidate) != 0 || HostHasNodeNamed(candidate));
        taken.insert(candidate);
        // The object-type prefix of the stored name stays.
        const std::string stored = node->GetName();
        const size_t prefix = stored.find("::");
        node->SetName(
            ((prefix == std::string::npos ? std::string() : stored.substr(0, prefix + 2)) + candidate).c_str());
        if (renamed++ == 0) {
            firstNew = candidate;
            firstOld = own;
        }
    }
    if (renamed == 0 || !mManager || !mManager->GetUserNotification())
        return;
    std::string detail = std::to_string(renamed) + (renamed == 1 ? " node" : " nodes") +
                         " named by kind and number; the first is now \"" + firstNew + "\"";
    if (!firstOld.empty())
        detail += " (\"" + firstOld + "\" in the file)";
    detail += ".";
    mManager->GetUserNotification()->AddDetail(kRenamedNodesCategory, VString(detail.c_str()));
}

void QmtHoxaImport::AddTaviMorNodeArray(VQmtNode* root)
{
    // Parents first, without recursion.
    VQmtNodeWalk::PreOrder(root, [this](VQmtNode* node) {
        mNodesByName.Add(node->GetName(), reinterpret_cast<uintptr_t>(node));
        mNodeArray.Add(node);
    });
}

void QmtHoxaImport::FillTaviMorNodeArray(VQmtNode* root)
{
    if (!root)
        return;
    for (int i = 0; i < root->GetChildCount(); ++i)
        AddTaviMorNodeArray(root->GetChild(i));

    // Cameras named like the host's own cameras are not imported.
    VArrayTemplate<VQmtNode*> reserved;
    if (mRootNode) {
        for (int i = 0; i < mRootNode->GetChildCount(); ++i) {
            VQmtNode* child = mRootNode->GetChild(i);
            if (AttributeTypeOf(child) != VQmtNodeAttribute::eCamera)
                continue;
            const VString name = child->GetNameWithoutNameSpacePrefix();
            if (!QmtHoxaUtility::IsCameraNameReserved(name.Buffer()))
                continue;
            reserved.Add(child);
            const int index = mNodeArray.Find(child);
            if (index >= 0)
                mNodeArray.RemoveAt(index);
        }
    }
    for (int i = 0; i < reserved.GetCount(); ++i) {
        VQmtNode* camera = reserved[i];
        mNodesByName.Remove(camera->GetName());
        if (VQmtNode* parent = camera->GetParent())
            parent->RemoveChild(camera);
        camera->Destroy();
    }

    // A camera's aim target comes with the camera's rig.
    for (int i = 0; i < mNodesByName.GetCount(); ++i) {
        VQmtNode* node = reinterpret_cast<VQmtNode*>(mNodesByName[i]);
        if (!node || AttributeTypeOf(node) != VQmtNodeAttribute::eCamera || !node->GetTarget())
            continue;
        VQmtNode* target = node->GetTarget();
        int targetIndex = -1;
        if (mNodesByName.Get(target->GetName(), &targetIndex) != 0 && targetIndex >= 0) {
            mNodesByName.RemoveFromIndex(targetIndex);
            if (targetIndex < i)
                --i;
        }
        const int arrayIndex = mNodeArray.Find(target);
        if (arrayIndex >= 0)
            mNodeArray.RemoveAt(arrayIndex);
    }
}

HStatus QmtHoxaImport::ImportGeometry()
{
    const bool exclusiveMerge = NodesMergeMode() == 1;
    if (!exclusiveMerge) {
        for (int i = 0; i < mNodeArray.GetCount(); ++i) {
            QmtHoxaNode* node = static_cast<QmtHoxaNode*>(mNodeArray[i]);
            QmtHoxaProgressMeter::Activate(node->GetName());
            ImportGeometry(node, false);
            node->ContentUnload();
            if (VQmtNodeAttribute* attribute = node->GetNodeAttribute())
                attribute->ContentUnload();
        }
    }
    NoteNodesBroughtIn(exclusiveMerge);
    if (!exclusiveMerge) {
        mNodeArray.Clear();
        mNodesByName.Clear();
    }
    RunRootNamespace();
    return HStatus(HStatus::kSuccess);
}

void QmtHoxaImport::NoteNodesBroughtIn(bool exclusiveMerge)
{
    // A node bound to a host node was created or, merging, updated. The
    // others are named in the report, except where the import means them
    // to go another way: the conversion root, the effector of an IK chain,
    // the node standing for the scene's root, a camera's group (its camera
    // carries it) and, in an exclusive merge, a node the scene lacks.
    mListedNodes = mNodeArray.GetCount();
    mBoundNodes = 0;
    VQmtUserNotification* notification = mManager ? mManager->GetUserNotification() : nullptr;
    for (int i = 0; i < mNodeArray.GetCount(); ++i) {
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(mNodeArray[i]);
        if (node->GetDagPath()) {
            ++mBoundNodes;
            continue;
        }
        if (exclusiveMerge || !notification || IsExcludedQmtRoot(node) ||
            VQmtConstraintUtils::IsNodeSingleChainIKEffector(node) ||
            node->GetNameWithoutNameSpacePrefix() == "RootNode" || IsCameraGroup(node))
            continue;
        notification->AddDetail(kNodesLeftOutCategory,
                                VString(node->GetName()) + VString(" (") + VString(HostKindOf(node)) + VString(")"));
    }
}

VString QmtHoxaImport::NothingBroughtIn() const
{
    if (mListedNodes == 0 || mBoundNodes != 0 || !mImporter)
        return VString("");
    const std::string count = std::to_string(mListedNodes) + (mListedNodes == 1 ? " node" : " nodes");
    return VString("Nothing was imported from \"") + mImporter->GetFileName() + VString("\": ") +
           VString(count.c_str()) +
           VString(NodesMergeMode() == 1 ? " and none matched a node of the scene to update."
                                         : " and none was created or updated in the scene.");
}

HStatus QmtHoxaImport::ImportGeometry(QmtHoxaNode* node, bool cameraChild)
{
    if (!node || node == mRootNode || !node->GetParent())
        return HStatus(HStatus::kFailure);
    if (node->GetDagPath())
        return HStatus(HStatus::kSuccess);

    QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(node->GetParent());
    if (!cameraChild && parent && parent != mRootNode && !parent->GetDagPath()) {
        ImportGeometry(parent, false);
        if (node->GetDagPath())
            return HStatus(HStatus::kSuccess);
    }

    const VString nameSpace = node->GetNameSpaceOnly();
    if (!nameSpace.IsEmpty())
        createNameSpace(nameSpace, true);
    else
        RunRootNamespace();

    if (IsExcludedQmtRoot(node))
        return HStatus(HStatus::kSuccess);

    const bool cameraGroup = IsCameraGroup(node);
    if (cameraGroup && !node->GetNodeAttribute() && mScene)
        node->SetNodeAttribute(VQmtNull::Create(mScene, ""));

    VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    if (!attribute) {
        if (AttributeTypeOf(parent) == VQmtNodeAttribute::eSkeleton)
            CreateSkeletonGeometry(*node, VQmtSkeleton::eEffector);
        else if (!cameraGroup)
            CreateTransformNode(node);
        return HStatus(HStatus::kSuccess);
    }
    if (VQmtConstraintUtils::IsNodeSingleChainIKEffector(node))
        return HStatus(HStatus::kSuccess);

    const bool markers = mMarkersOnly || NodesBoolOption("Import|IncludeGrp|Animation|Markers", false);
    switch (attribute->GetAttributeType()) {
    case VQmtNodeAttribute::eMarker:
        if (cameraGroup)
            break;
        if (node->GetMarker() && node->GetMarker()->GetType() == VQmtMarker::eOptical && !markers)
            break;
        CreateMarkerGeometry(node);
        break;
    case VQmtNodeAttribute::eSkeleton:
        CreateSkeletonGeometry(*node, -1);
        break;
    case VQmtNodeAttribute::eMesh:
        CreateMeshGeometry(node);
        break;
    case VQmtNodeAttribute::eNurb:
        break;
    case VQmtNodeAttribute::ePatch:
    {
        VQmtGeometryConverter converter(mManager);
        if (converter.ConvertPatchToNurbsSurfaceInPlace(node))
            CreateNurbsSurfaceGeometry(node);
        break;
    }
    case VQmtNodeAttribute::eCamera:
        if (NodesBoolOption("Import|IncludeGrp|Camera", true))
            CreateCameraGeometry(*node);
        break;
    case VQmtNodeAttribute::eLight:
        if (NodesBoolOption("Import|IncludeGrp|Light", true)) {
            NotePhotometricLight(node, mManager);
            CreateLightGeometry(*node);
        }
        break;
    case VQmtNodeAttribute::eOpticalReference:
        if (!cameraGroup && markers)
            CreateMarkerGeometry(node);
        break;
    case VQmtNodeAttribute::eNurbsCurve:
        CreateNurbsCurveGeometry(node);
        break;
    case VQmtNodeAttribute::eTrimNurbsSurface:
        CreateTrimNurbsGeometry(node);
        break;
    case VQmtNodeAttribute::eNurbsSurface:
        CreateNurbsSurfaceGeometry(node);
        break;
    default:
    {
        for (int i = 0; i < node->GetCharacterLinkCount(); ++i) {
            VQmtCharacter* character = nullptr;
            int linkType = -1;
            int nodeId = -1;
            int subId = -1;
            if (node->GetCharacterLink(i, &character, &linkType, &nodeId, &subId) && linkType == 0 && nodeId != 67) {
                CreateSkeletonGeometry(*node, -1);
                return HStatus(HStatus::kSuccess);
            }
        }
        if (!cameraGroup)
            CreateNullGeometry(node);
        else if (NodesBoolOption("Import|IncludeGrp|Camera", true)) {
            for (int i = 0; i < node->GetChildCount(); ++i) {
                QmtHoxaNode* child = static_cast<QmtHoxaNode*>(node->GetChild(i));
                if (child->GetCamera()) {
                    ImportGeometry(child, true);
                    break;
                }
            }
        }
        break;
    }
    }
    return HStatus(HStatus::kSuccess);
}

HStatus QmtHoxaImport::ImportAnimation(QmtHoxaNode* node)
{
    ImportNodeAnimation(node);
    return HStatus(HStatus::kSuccess);
}

void QmtHoxaImport::ImportChildrenAnimation(QmtHoxaNode& parent)
{
    // The children done go together once every child is done, so that each
    // visit finds its siblings as the file gave them (a camera's group is
    // told by its children).
    std::vector<QmtHoxaNode*> done;
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        QmtHoxaNode* child = static_cast<QmtHoxaNode*>(parent.GetChild(i));
        if (ImportNodeAnimation(child) && NoLaterStepReads(*child))
            done.push_back(child);
    }
    for (QmtHoxaNode* child : done)
        child->Destroy();
}

bool QmtHoxaImport::ImportNodeAnimation(QmtHoxaNode* node)
{
    // Parents first, without recursion (a hierarchy may be as deep as its
    // file). A node's release waits for its children: a camera's group
    // takes its transform animation when the camera below it is handled.
    // The children released go together once every child is done, as in
    // ImportChildrenAnimation.
    struct Level
    {
        bool animated;
        std::vector<QmtHoxaNode*> done;
    };
    std::vector<Level> levels;
    bool released = false;
    VQmtNodeWalk::DepthFirst(
        node,
        [&](VQmtNode* each) {
            levels.push_back(Level{false, {}});
            levels.back().animated = ImportOwnAnimation(static_cast<QmtHoxaNode*>(each));
            return true;
        },
        [&](VQmtNode* each) {
            QmtHoxaNode* done = static_cast<QmtHoxaNode*>(each);
            const Level level = std::move(levels.back());
            levels.pop_back();
            for (QmtHoxaNode* child : level.done)
                child->Destroy();
            released = level.animated && ReleaseNodeAnimation(*done);
            if (released && !levels.empty() && NoLaterStepReads(*done))
                levels.back().done.push_back(done);
        });
    return released;
}

bool QmtHoxaImport::ImportOwnAnimation(QmtHoxaNode* node)
{
    const HDagPath* path = node->GetDagPath();
    const bool animated = path && IsAnimatedTransformPath(*path);
    if (animated) {
        QmtHoxaProgressMeter::Activate(node->GetName());
        switch (AttributeTypeOf(node)) {
        case VQmtNodeAttribute::eMarker:
            ImportEffectorAnimation(*node);
            ReportOcclusionLeftOut(*node);
            break;
        case VQmtNodeAttribute::eCamera:
            if (NodesBoolOption("Import|IncludeGrp|Camera", true)) {
                ImportAnimationCamera(*node);
                QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(node->GetParent());
                if (parent && IsCameraGroup(parent)) {
                    HStatus status;
                    HFnDagNode camera(*path, &status);
                    HObject hostParent = status ? camera.parent(0, &status) : HObject::kNullObj;
                    if (status) {
                        HFnTransform transform(hostParent, &status);
                        if (status)
                            ImportTransformAnimation(transform, *parent);
                    }
                }
            }
            break;
        case VQmtNodeAttribute::eLight:
            if (NodesBoolOption("Import|IncludeGrp|Light", true)) {
                if (!NotePhotometricLight(node, mManager))
                    ImportAnimationLight(*node);
            }
            break;
        case VQmtNodeAttribute::eNurbsSurface:
        {
            VQmtNurbsSurface* surface = node->GetNurbsSurface();
            for (int i = 0; surface && i < surface->GetCurveOnSurfaceCount(); ++i)
                if (VQmtNode* curve = surface->GetCurveOnSurface(i))
                    ImportTransformAnimation(*static_cast<QmtHoxaNode*>(curve));
        }
            [[fallthrough]];
        case VQmtNodeAttribute::eMesh:
        case VQmtNodeAttribute::ePatch:
            if (NodesBoolOption("Import|IncludeGrp|Animation|Deformation|Shape", true) &&
                NodesBoolOption("Import|IncludeGrp|Animation|Deformation", true))
                ImportShapeAnimation(*node);
            break;
        default:
            break;
        }
        ImportTransformAnimation(*node);
        ImportAnimationVisibility(*node);
        ImportUserProperties(*node);
    }
    return animated;
}

namespace {

bool HoldsKeys(const VFCurveNode* curves)
{
    if (curves == nullptr)
        return false;
    if (curves->FCurveGet() != nullptr && curves->FCurveGet()->KeyGetCount() > 0)
        return true;
    for (int i = 0; i < curves->GetCount(); ++i) {
        if (HoldsKeys(curves->Get(i)))
            return true;
    }
    return false;
}

} // namespace

void QmtHoxaImport::ReportOcclusionLeftOut(QmtHoxaNode& node)
{
    // The host's markers have no occlusion: its keys stay out, said once
    // with the first marker that had them.
    VQmtMarker* marker = node.GetMarker();
    if (mOcclusionReported || marker == nullptr)
        return;
    VQmtProperty* occlusion = marker->GetOcclusion();
    if (occlusion == nullptr || !occlusion->IsValid() || !HoldsKeys(occlusion->GetVFCurveNode(false)))
        return;
    mOcclusionReported = true;
    if (VQmtUserNotification* notification = mManager->GetUserNotification())
        notification->AddDetail(kAnimationLeftOutCategory,
                                VString("The occlusion of the markers, first of \"") + node.GetName() +
                                    VString("\": the host's markers have none."));
}

namespace {

// Attributes whose curves the import reads only while it visits their node.
// A geometry's curves may still be read by the deformers, caches and NURBS
// steps that follow the animation, so geometry keeps them.
bool AnimationReadOnlyAtVisit(const VQmtNodeAttribute* attribute)
{
    switch (attribute->GetAttributeType()) {
    case VQmtNodeAttribute::eNull:
    case VQmtNodeAttribute::eMarker:
    case VQmtNodeAttribute::eSkeleton:
    case VQmtNodeAttribute::eCamera:
    case VQmtNodeAttribute::eLight:
        return true;
    default:
        return false;
    }
}

// Whether nothing but one object (an attribute's node, a node's parent) and
// the scene is connected to the object or to any of its properties.
bool ReferredToByOneObjectAlone(const VQmtObject& object)
{
    const VQmtProperty& root = object.GetRootProperty();
    if (root.GetSrcObjectCount() != 0 || root.GetSrcPropertyCount() != 0 || root.GetDstPropertyCount() != 0 ||
        root.GetDstObjectCount() != 1 + root.GetDstObjectCount(VQmtScene::ClassId))
        return false;
    const VQmtPropertyHandle handle = root.GetPropertyHandle();
    // A property's connections, to objects and properties alike, are those
    // of its connection point; asked directly, it makes no filtered record
    // for the question.
    for (VQmtPropertyHandle child = handle.GetFirstDescendent(); child.Valid();
         child = handle.GetNextDescendent(child)) {
        const VQmtConnectionPoint* point = child.GetConnectionPoint();
        if (point != nullptr && (point->GetSrcCount() != 0 || point->GetDstCount() != 0))
            return false;
    }
    return true;
}

} // namespace

void QmtHoxaImport::ReleaseAnimation(VQmtTakeNodeContainer& container)
{
    // The timeline still takes the keys of the current take into account
    // once they are gone.
    VTime first(VTime::kPlusInfinity);
    VTime last(VTime::kMinusInfinity);
    if (container.VQmtTakeNodeContainer::GetAnimationInterval(first, last)) {
        if (!mReleasedKeys || first < mReleasedStart)
            mReleasedStart = first;
        if (!mReleasedKeys || last > mReleasedStop)
            mReleasedStop = last;
        mReleasedKeys = true;
    }
    // Every take with its curve nodes and curves goes; an empty default
    // take stays, and the property values the default take mirrored stay
    // where they are.
    container.UnregisterAllDefaultTakeCallback();
    container.Reset();
}

bool QmtHoxaImport::ReleaseNodeAnimation(QmtHoxaNode& node)
{
    // The read scene would otherwise keep the curve nodes and keys of every
    // node beside the host's copy until the import ends. A curve on a
    // surface is also brought in with its surface, which may come later.
    if (node.GetRootProperty().GetDstObjectCount(VQmtNurbsSurface::ClassId) > 0)
        return false;
    ReleaseAnimation(node);
    // An attribute that other nodes share is read again at their visits.
    VQmtNodeAttribute* attribute = node.GetNodeAttribute();
    if (!attribute || node.GetNodeAttributeCount() != 1 || !AnimationReadOnlyAtVisit(attribute) ||
        attribute->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) != 1)
        return true;
    ReleaseAnimation(*attribute);
    // A null of this node alone holds nothing the later steps read (its
    // look was made with the node's host geometry), yet it is more than a
    // kilobyte of the read scene in a tree of groups: it goes with its
    // curves. One that anything but the node and the scene refers to stays.
    if (attribute->GetAttributeType() == VQmtNodeAttribute::eNull && ReferredToByOneObjectAlone(*attribute))
        attribute->Destroy();
    return true;
}

void QmtHoxaImport::NoteNodesKeptForLaterSteps()
{
    // Poses keep their nodes by address, not through connections, and the
    // character steps read their links in ways of their own: a scene with
    // characters keeps every node.
    mPosedNodes.clear();
    mReleaseNodes = mReleaseImportedNodes && mNodeArray.GetCount() == 0 && mScene->GetCharacterCount() == 0 &&
                    mScene->GetCharacterPoseCount() == 0 && mScene->GetControlSetPlugCount() == 0;
    for (int i = 0; mReleaseNodes && i < mScene->GetPoseCount(); ++i)
        if (const VQmtPose* pose = mScene->GetPose(i))
            for (int k = 0; k < pose->GetEntryCount(); ++k)
                mPosedNodes.insert(pose->GetNode(k));
}

bool QmtHoxaImport::NoLaterStepReads(QmtHoxaNode& node) const
{
    // A node whose host node is made and animated, with no child and no
    // attribute left, that nothing but its parent and the scene is connected
    // to, is reached by no later step: bind poses, skins, caches, NURBS,
    // markers and characters all find their nodes through connections,
    // attributes or poses. Its kilobytes go before the host grows further.
    return mReleaseNodes && node.GetChildCount() == 0 && node.GetNodeAttributeCount() == 0 &&
           node.GetCharacterLinkCount() == 0 && !VQmtRootNodeUtility::IsQmtRootNode(&node) &&
           mPosedNodes.count(&node) == 0 && ReferredToByOneObjectAlone(node);
}

void ExtractQmtNodes(VQmtNode* root, VArrayTemplate<VQmtNode*>& nodes)
{
    // Parents first, without recursion.
    VQmtNodeWalk::PreOrder(root, [&nodes](VQmtNode* node) { nodes.Add(node); });
}
