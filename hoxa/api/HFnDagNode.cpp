/*
 * Works on the node hierarchy: it makes nodes, walks and changes parent and child links, and gives
 * paths and matrices. The set holds an object and, when attached through a path, that path too,
 * which getPath prefers over one it looks up. A node can have several parents, so calls about
 * links count direct parents while calls about paths also see sharing higher up. Changes go
 * through the session's scene, except the final ordering of children in addChild.
 */
#include "api/HFnDagNode.h"

#include "api/HDagPathArray.h"
#include "host/HostSessionScene.h"
#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"

#include <algorithm>
#include <string>

// create compares the scene's depth with kMaxDepth, so the two bounds must not drift apart.
static_assert(HFnDagNode::kMaxDepth == hoxa::HostScene::kMaxDagDepth, "the API gives the scene's own bound");

namespace {

using hoxa::detail::scene;

// Null for an object that is empty, of another kind, deleted or outside the DAG. Methods call it
// on mObject each time because the node can be deleted after the set was attached.
std::shared_ptr<hoxa::HostNode> asNode(const HObject& object)
{
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(object.impl());
    return (n && n->alive && n->isDag()) ? n : nullptr;
}

} // namespace

HFnDagNode::HFnDagNode(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnDagNode::HFnDagNode(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnDagNode::type() const
{
    return HFn::kDagNode;
}

HStatus HFnDagNode::setObject(const HObject& object)
{
    // The old path goes first, even if attaching then fails, so that it cannot outlive the object
    // it belonged to.
    mHasPath = false;
    mPath = HDagPath();
    return HFnBase::setObject(object);
}

HStatus HFnDagNode::setObject(const HDagPath& path)
{
    // Calls the base directly, since the override for objects would drop the path. The path is
    // kept only when its node was accepted.
    HStatus s = HFnBase::setObject(path.node());
    mHasPath = s.statusCode() == HStatus::kSuccess;
    mPath = mHasPath ? path : HDagPath();
    return s;
}

HObject HFnDagNode::create(const HString& typeName, const HObject& parent, HStatus* status)
{
    return create(typeName, HString(), parent, status);
}

HObject HFnDagNode::create(const HString& typeName, const HString& name, const HObject& parent, HStatus* status)
{
    auto& session = hoxa::HostSession::instance();
    // Asked before anything is made, so a failure called for by the session leaves the scene as it
    // was.
    if (session.shouldFail("HFnDagNode::create")) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    std::shared_ptr<hoxa::HostNode> p;
    if (!parent.isNull()) {
        p = asNode(parent);
        // A null parent means none was given, but a parent that is not a live DAG node is an error
        // and does not fall back to the top.
        if (!p) {
            hSetStatus(status, HStatus::kInvalidParameter);
            return HObject();
        }
    }
    // A parent one level above the limit is still accepted, and its child then sits at exactly
    // kMaxDepth.
    if (p && p->isDag() && session.scene().dagDepth(*p) >= kMaxDepth) {
        // Said as it is: a node there would have no path.
        static const std::string reason =
            "its parent is " + std::to_string(kMaxDepth) + " levels deep, the most the host holds";
        hSetStatus(status, HStatus(HStatus::kInvalidParameter, reason.c_str()));
        return HObject();
    }
    int code = 0;
    auto node = session.scene().createNode(typeName.str(), p.get(), name.str(), code);
    // A valid type name can still make a node that is not a DAG node; it is deleted again and
    // reported as kInvalidParameter. When no node was made, the scene's own code is passed on.
    if (!node || !node->isDag()) {
        if (node) {
            session.scene().deleteNode(node);
        }
        hSetStatus(status, node ? HStatus::kInvalidParameter : static_cast<HStatus::HStatusCode>(code));
        return HObject();
    }
    // The set attaches to the new node itself, even when the object returned below is the
    // transform above it.
    setObject(HObject(node));
    hSetStatus(status, HStatus::kSuccess);
    // A shape made at the top went under a new transform: that is the result.
    if (!p && node->type->isA("shape") && !node->parents.empty()) {
        return HObject(scene().shared(node->parents.front()));
    }
    return HObject(node);
}

unsigned int HFnDagNode::parentCount(HStatus* status) const
{
    auto n = asNode(mObject);
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return n ? static_cast<unsigned int>(n->parents.size()) : 0;
}

HObject HFnDagNode::parent(unsigned int index, HStatus* status) const
{
    auto n = asNode(mObject);
    if (!n || index >= n->parents.size()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    // The links are raw pointers; shared() gives the owning pointer that an HObject is made from.
    return HObject(scene().shared(n->parents[index]));
}

unsigned int HFnDagNode::childCount(HStatus* status) const
{
    auto n = asNode(mObject);
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return n ? static_cast<unsigned int>(n->children.size()) : 0;
}

HObject HFnDagNode::child(unsigned int index, HStatus* status) const
{
    auto n = asNode(mObject);
    if (!n || index >= n->children.size()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HObject(scene().shared(n->children[index]));
}

HStatus HFnDagNode::addChild(const HObject& childObject, unsigned int index, bool keepExistingParents)
{
    auto n = asNode(mObject);
    auto c = asNode(childObject);
    if (!n || !c) {
        return HStatus::kInvalidParameter;
    }
    // Either adds this node as a further parent or moves the child here. The scene can refuse
    // both.
    bool ok = keepExistingParents ? scene().addInstance(*c, *n) : scene().reparent(*c, n.get(), nullptr);
    if (!ok) {
        return HStatus::kInvalidParameter;
    }
    // The child is already in the list and counts in the size. It is taken out and put back at the
    // index: c added to a, b at index 0 gives c, a, b. An index at or past the size leaves it
    // where the scene put it.
    if (index != kNextPos && index < n->children.size()) {
        auto& kids = n->children;
        kids.erase(std::remove(kids.begin(), kids.end(), c.get()), kids.end());
        kids.insert(kids.begin() + index, c.get());
    }
    return HStatus::kSuccess;
}

HStatus HFnDagNode::removeChild(const HObject& childObject)
{
    auto n = asNode(mObject);
    auto c = asNode(childObject);
    // The child must hang directly under this node.
    if (!n || !c || std::find(c->parents.begin(), c->parents.end(), n.get()) == c->parents.end()) {
        return HStatus::kInvalidParameter;
    }
    if (c->parents.size() == 1) {
        // The last parent goes: the child leaves the scene.
        return scene().deleteNode(c) ? HStatus::kSuccess : HStatus::kFailure;
    }
    // Other parents remain, so the child stays in the scene, and the world is passed as the new
    // parent for the link to this node.
    return scene().reparent(*c, scene().world().get(), n.get()) ? HStatus::kSuccess : HStatus::kFailure;
}

bool HFnDagNode::hasParent(const HObject& node, HStatus* status) const
{
    auto n = asNode(mObject);
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!n) {
        return false;
    }
    // Compares identity with direct parents only: in a|b|c, c has the parent b but not a.
    // isChildOf gives the same answer.
    for (auto* p : n->parents) {
        if (p == node.impl().get()) {
            return true;
        }
    }
    return false;
}

bool HFnDagNode::hasChild(const HObject& node, HStatus* status) const
{
    auto n = asNode(mObject);
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!n) {
        return false;
    }
    for (auto* c : n->children) {
        if (c == node.impl().get()) {
            return true;
        }
    }
    return false;
}

bool HFnDagNode::isChildOf(const HObject& node, HStatus* status) const
{
    return hasParent(node, status);
}

bool HFnDagNode::isParentOf(const HObject& node, HStatus* status) const
{
    return hasChild(node, status);
}

HStatus HFnDagNode::getPath(HDagPath& path) const
{
    // The attached path names one instance. Once it is no longer valid, the lookup below may
    // return a different instance of the same node.
    if (mHasPath && mPath.isValid()) {
        path = mPath;
        return HStatus::kSuccess;
    }
    if (!asNode(mObject)) {
        return HStatus::kInvalidParameter;
    }
    return HDagPath::getAPathTo(mObject, path);
}

HDagPath HFnDagNode::dagPath(HStatus* status) const
{
    HDagPath p;
    hSetStatus(status, getPath(p));
    return p;
}

HStatus HFnDagNode::getAllPaths(HDagPathArray& paths) const
{
    // The attached path plays no part here.
    return HDagPath::getAllPathsTo(mObject, paths);
}

HString HFnDagNode::fullPathName(HStatus* status) const
{
    HDagPath p;
    HStatus s = getPath(p);
    hSetStatus(status, s);
    return s ? p.fullPathName() : HString();
}

HString HFnDagNode::partialPathName(HStatus* status) const
{
    HDagPath p;
    HStatus s = getPath(p);
    hSetStatus(status, s);
    return s ? p.partialPathName() : HString();
}

bool HFnDagNode::isInstanced(bool indirect, HStatus* status) const
{
    auto n = asNode(mObject);
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!n) {
        return false;
    }
    // Take a shape with one parent that itself sits under two groups: the direct test sees one
    // parent and says false, the indirect test finds two paths and says true.
    if (!indirect) {
        return n->parents.size() > 1;
    }
    return scene().pathCount(n.get(), 2) > 1;
}

unsigned int HFnDagNode::instanceCount(bool total, HStatus* status) const
{
    auto n = asNode(mObject);
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!n) {
        return 0;
    }
    // For a shape under one transform that is shared by two groups, the total is 2 and the direct
    // count is 1.
    return total ? static_cast<unsigned int>(scene().pathCount(n.get()))
                 : static_cast<unsigned int>(n->parents.size());
}

bool HFnDagNode::isIntermediateObject(HStatus* status) const
{
    HPlug p = findPlug(HString("intermediateObject"), status);
    // The null test keeps a failed lookup from being read; the answer is then false.
    return !p.isNull() && p.asBool();
}

HStatus HFnDagNode::setIntermediateObject(bool intermediate)
{
    HStatus s;
    HPlug p = findPlug(HString("intermediateObject"), &s);
    return s ? p.setValue(intermediate) : s;
}

HMatrix HFnDagNode::transformationMatrix(HStatus* status) const
{
    auto n = asNode(mObject);
    if (!n) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HMatrix();
    }
    hSetStatus(status, HStatus::kSuccess);
    double m[4][4];
    // This is the node's local matrix, so it is the same whichever path the set was attached with.
    scene().localMatrix(*n, m);
    return HMatrix(m);
}
