// Which host DAG nodes are exported, the plain node builders, the parenting
// of exported nodes and the lookups over the exported tree.

#include "export/QmtHoxaExport.h"
#include "scene/graph/VQmtNodeWalk.h"

#include "api/HSelectionList.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/processing/VQmtNodeFinderDuplicateName.h"
#include "scene/graph/VQmtScene.h"

namespace {

// The node whose DAG path ends at the destination of the single outgoing
// connection of the plug; false when there is none.
bool DrivenNodePath(const HPlug& plug, HDagPath& path)
{
    // The plug has to be driven through FindConstrainedPlug first. Even when a destination exists,
    // the result is false if the host can give no DAG path to its node, so callers may read path
    // only after true.
    HPlug destination;
    if (!QmtHoxaUtility::FindConstrainedPlug(plug, destination, false, true))
        return false;
    return static_cast<bool>(HDagPath::getAPathTo(destination.node(), path));
}

// A look-at node whose rotation output drives a camera.
bool AimsCamera(const HFnDagNode& node)
{
    HStatus status;
    const HPlug rotate = node.findPlug(HString("constraintRotate"), &status);
    if (!status || !QmtHoxaUtility::IsVectorPlugConnected(rotate))
        return false;
    HDagPath driven;
    bool found = false;
    // A connection on the whole rotation plug decides alone. Otherwise the axes are tried in X, Y,
    // Z order and the first with a destination settles the answer: if Y drives a light and Z a
    // camera, the node does not count as aiming a camera.
    if (rotate.isConnected()) {
        found = DrivenNodePath(rotate, driven);
    } else {
        for (const char* name : {"constraintRotateX", "constraintRotateY", "constraintRotateZ"}) {
            const HPlug axis = node.findPlug(HString(name), &status);
            HPlug destination;
            if (status && QmtHoxaUtility::FindConstrainedPlug(axis, destination, false, true)) {
                found = static_cast<bool>(HDagPath::getAPathTo(destination.node(), driven));
                break;
            }
        }
    }
    // The path is only meaningful when found is true, so found has to be tested first.
    return found && driven.hasFn(HFn::kCamera);
}

// The map stores node pointers as uintptr_t, written by the Build methods below. This reverses
// that cast, so nothing but QmtHoxaNode pointers may be put into mNodeByPath.
QmtHoxaNode* NodeOfKey(VCharPtrSet& nodes, const char* key)
{
    return reinterpret_cast<QmtHoxaNode*>(nodes.Get(key));
}

} // namespace

// The tests run from special to general and the first that applies decides, so their order is part
// of the rule. Look-at nodes that do not aim a camera, or for which the camera option is off, go
// on to the general tests.
bool QmtHoxaExport::IsExportable(HDagPath& path, HFnDagNode& node)
{
    if (path.hasFn(HFn::kIkSystem))
        return false;
    if (path.hasFn(HFn::kTransform) && path.hasFn(HFn::kIkHandle)) {
        HStatus status;
        const HPlug translate = node.findPlug(HString("translate"), &status);
        HPlug source;
        // An IK handle is exported unless its translate plug is driven by a connection. If the
        // plug cannot be found, the handle is exported.
        return !(status && QmtHoxaUtility::FindConstrainedPlug(translate, source, true, false));
    }
    if (path.hasFn(HFn::kLookAt) && OptionBool("Export|IncludeGrp|Camera", true) && AimsCamera(node))
        return true;
    // Effectors are accepted before the kSmkNode test, so a path that has both function sets is
    // still exported.
    if (path.hasFn(HFn::kSmkEffector))
        return true;
    if (path.hasFn(HFn::kSmkNode))
        return false;
    if (path.hasFn(HFn::kSubdiv)) {
        AddDetail(50, VString(path.fullPathName().asChar()));
        return false;
    }

    // The shape is looked up on a copy, because extendToShape changes the path it is called on and
    // the caller's path must stay on the node.
    HDagPath shapePath(path);
    shapePath.extendToShape();
    const bool instanced = path.isInstanced() || shapePath.isInstanced();
    // With instances off, only the first instance passes, and both numbers must be 0. A transform
    // that is itself number 0 but shows instance 1 of a shared shape is left out and recorded as
    // detail 51.
    if (instanced && !OptionBool("Export|IncludeGrp|Instances", true) &&
        !(path.instanceNumber() == 0 && shapePath.instanceNumber() == 0)) {
        AddDetail(51, VString(path.fullPathName().asChar()));
        return false;
    }

    if (!path.hasFn(HFn::kTransform))
        return false;
    // These types are refused even when the path passed the transform test above, so this loop has
    // to come before the final acceptance.
    for (HFn::Type excluded :
         {HFn::kPointConstraint, HFn::kScaleConstraint, HFn::kParentConstraint, HFn::kAimConstraint,
          HFn::kPoleVectorConstraint, HFn::kIkEffector, HFn::kOrientConstraint}) {
        if (path.hasFn(excluded))
            return false;
    }
    return true;
}

VQmtNode* QmtHoxaExport::BuildTransformNode(HDagPath& path, HFnDagNode& node)
{
    QmtHoxaNode* exported = mSdkManager->CreateQmtHoxaNode(node.name().asChar(), &path);
    exported->SetVisibility(GetNodeVisibility(node));
    // The full path is the key under which SetTheParent later looks for the parent, so a node must
    // be registered before its children are parented.
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(exported));
    VQmtNull* null = VQmtNull::Create(mScene, "");
    // BuildNullGeometry leaves the null's look at its default; here it is set to eNone.
    null->Look.Set(VQmtNull::eNone);
    exported->SetNodeAttribute(null);
    return exported;
}

VQmtNode* QmtHoxaExport::BuildNullGeometry(HDagPath& path, HFnDagNode& node)
{
    QmtHoxaNode* exported = mSdkManager->CreateQmtHoxaNode(node.name().asChar(), &path);
    exported->SetVisibility(GetNodeVisibility(node));
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(exported));
    exported->SetNodeAttribute(VQmtNull::Create(mScene, ""));
    return exported;
}

VQmtNode* QmtHoxaExport::BuildClusterGeometry(HDagPath& path, HFnDagNode& node)
{
    // Neither visibility nor a node attribute is set here, unlike in the two builders above.
    QmtHoxaNode* exported = mSdkManager->CreateQmtHoxaNode(node.name().asChar(), &path);
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(exported));
    return exported;
}

// Attaches the exported node below the node registered for its host parent, and falls back to the
// root node when no usable parent is found. A host node without parents is left unattached.
void QmtHoxaExport::SetTheParent(HFnDagNode& node, QmtHoxaNode& exported)
{
    if (node.parentCount() == 0)
        return;
    if (node.isInstanced(true)) {
        // With instances off, an instanced node goes directly below the root. With them on, detail
        // 52 is recorded and the normal parent lookup follows.
        if (!OptionBool("Export|IncludeGrp|Instances", true)) {
            mRootNode->AddChild(&exported);
            return;
        }
        AddDetail(52, VString(node.fullPathName().asChar()));
    }
    const HDagPath* stored = exported.GetDagPath();
    if (stored == nullptr) {
        mRootNode->AddChild(&exported);
        return;
    }
    // The popping is done on a copy, since the stored path belongs to the exported node.
    HDagPath parentPath(*stored);
    parentPath.pop();
    const HString key = parentPath.fullPathName();
    QmtHoxaNode* found = NodeOfKey(mNodeByPath, key.asChar());
    if (found == nullptr) {
        mRootNode->AddChild(&exported);
        return;
    }
    // With an export list, a registered parent counts only if its host node is in the list;
    // otherwise the child goes to the root.
    if (mExportList != nullptr) {
        const HDagPath* foundPath = found->GetDagPath();
        if (foundPath == nullptr || !mExportList->hasItem(foundPath->node())) {
            mRootNode->AddChild(&exported);
            return;
        }
    }
    // The same path has the same name: only another path needs its name.
    auto hasKey = [&key, &parentPath](QmtHoxaNode* candidate) {
        return candidate != nullptr && candidate->GetDagPath() != nullptr &&
               (*candidate->GetDagPath() == parentPath || candidate->GetDagPath()->fullPathName() == key);
    };
    if (hasKey(found)) {
        found->AddChild(&exported);
        return;
    }
    // The node found by key did not confirm the parent path, so every registered node is checked
    // with the same test and the first match becomes the parent.
    for (int i = 0; i < mNodeByPath.GetCount(); ++i) {
        auto* candidate = reinterpret_cast<QmtHoxaNode*>(mNodeByPath.GetFromIndex(i));
        if (hasKey(candidate)) {
            candidate->AddChild(&exported);
            return;
        }
    }
    mRootNode->AddChild(&exported);
}

namespace {

// Depth-first search of the exported tree for the node whose host object is,
// or has as a child, the object that matches.
template <class Match>
QmtHoxaNode* FindNodeOrParentOf(QmtHoxaNode* root, const Match& matches)
{
    // Without recursion, the children of each node from the last one.
    return static_cast<QmtHoxaNode*>(VQmtNodeWalk::FindFromLastChild(root, [&matches](VQmtNode* each) {
        // Nodes of another class, or without a host path, never match, but the search goes on past
        // them.
        const QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(each);
        const HDagPath* path = node != nullptr ? node->GetDagPath() : nullptr;
        if (path == nullptr)
            return false;
        bool match = matches(*path);
        // The node's own path is tried first, then its direct host children from the last to the
        // first, stopping at the first match.
        for (int i = static_cast<int>(path->childCount()) - 1; !match && i >= 0; --i) {
            HDagPath childPath;
            match = HDagPath::getAPathTo(path->child(static_cast<unsigned int>(i)), childPath) && matches(childPath);
        }
        return match;
    }));
}

} // namespace

QmtHoxaNode* QmtHoxaExport::GetNodeWithThisChildren(QmtHoxaNode* start, const char* name)
{
    // A null name is searched as an empty one. The comparison uses the partial path name, so a
    // full path matches only where the two are the same.
    const HString wanted(name != nullptr ? name : "");
    return FindNodeOrParentOf(start, [&wanted](const HDagPath& path) { return path.partialPathName() == wanted; });
}

QmtHoxaNode* QmtHoxaExport::GetNodeWithThisChildren(QmtHoxaNode* start, HDagPath* path)
{
    if (path == nullptr)
        return nullptr;
    return FindNodeOrParentOf(start, [path](const HDagPath& candidate) { return candidate == *path; });
}

bool QmtHoxaExport::DagNodeHasMesh(HDagPath& path)
{
    if (path.apiType() == HFn::kMesh)
        return true;
    // Only direct children are looked at; a mesh further down does not count.
    for (unsigned int i = 0; i < path.childCount(); ++i) {
        if (path.child(i).apiType() == HFn::kMesh)
            return true;
    }
    return false;
}

int QmtHoxaExport::GetLastChildOfThisType(HDagPath* path, HFn::Type type)
{
    if (path == nullptr)
        return -1;
    // The count is made signed before 1 is taken off, so a path without children starts at -1 and
    // skips the loop. With children mesh, transform, mesh and type kMesh, the result is 2.
    for (int i = static_cast<int>(path->childCount()) - 1; i >= 0; --i) {
        if (path->child(static_cast<unsigned int>(i)).apiType() == type)
            return i;
    }
    return -1;
}

// Duplicates are reported as kFailure together with detail 35, which lists the paths; a null start
// or an empty result is a success.
HStatus QmtHoxaExport::CheckDuplicateName(QmtHoxaNode* start)
{
    VQmtNodeFinderDuplicateName finder(nullptr);
    finder.SetState(0, true);
    finder.SetState(1, false);
    finder.SetState(2, false);
    if (start == nullptr)
        return HStatus::kSuccess;
    VArrayTemplate<VQmtNode*>& found = finder.Apply(*start);
    const int count = found.GetCount();
    if (count == 0)
        return HStatus::kSuccess;

    VString text("The following objects have the same name : \\n\\n");
    // At most 40 paths are listed, from the highest index down. With 45 found, entries 39 to 0 are
    // written and a line of dots follows.
    const int shown = count > 40 ? 40 : count;
    for (int i = shown - 1; i >= 0; --i) {
        const QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(found[i]);
        text = text + "    " + QmtHoxaUtility::MakeReadablePath(node != nullptr ? node->GetDagPath() : nullptr) + "\\n";
    }
    if (count > 40)
        text = text + "   ...\\n";
    AddDetail(35, text);
    return HStatus::kFailure;
}
