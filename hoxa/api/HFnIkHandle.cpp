/*
 * Builds IK handles and edits what they are linked to. The start joint, effector and solver are
 * not stored in the function set: each is the node connected to a plug on the handle, so getters
 * follow the connection back and setters replace it. The typed setters check the node type first
 * and then share setSource(). create() makes the effector and handle, wires them, places the
 * handle and attaches to it before choosing the solver through the same setters.
 */
#include "api/HFnIkHandle.h"

#include "api/HIkSystem.h"
#include "api/RigPlugAccess.h"
#include "host/HostSessionScene.h"
#include "host/HostAttribute.h"
#include "host/HostDeformer.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "host/HostSceneAccess.h"

namespace {

using hoxa::detail::scene;

// Gives null for an object that is not a node and for a node no longer alive, so callers need one
// null test for both.
std::shared_ptr<hoxa::HostNode> nodeOf(const HObject& object)
{
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(object.impl());
    return n && n->alive ? n : nullptr;
}

using hoxa::detail::plugOf;

// A node can be reached by several DAG paths; the first one listed is used. If there are none, the
// path is built from an empty node list.
HDagPath firstPath(const std::shared_ptr<hoxa::HostNode>& node)
{
    std::vector<std::shared_ptr<hoxa::HostNode>> nodes;
    auto all = scene().allPathsTo(node.get());
    if (!all.empty()) {
        for (hoxa::HostNode* n : all.front()) {
            nodes.push_back(scene().shared(n));
        }
    }
    return HDagPath::fromNodes(nodes);
}

} // namespace

HFnIkHandle::HFnIkHandle(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnIkHandle::HFnIkHandle(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnIkHandle::type() const
{
    return HFn::kIkHandle;
}

HObject HFnIkHandle::create(const HDagPath& startJoint, const HDagPath& endJoint, HStatus* status)
{
    if (startJoint.nodes().empty() || endJoint.nodes().empty()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    auto start = startJoint.nodes().back();
    auto end = endJoint.nodes().back();
    // Both ends must be live joints, with the start above the end in the hierarchy. The same joint
    // may serve as both.
    if (!start->alive || !end->alive || !start->type->isA("joint") || !end->type->isA("joint") ||
        (start != end && !scene().isAncestor(*start, *end))) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    int code = 0;
    // For a chain hip, knee, ankle the effector goes under knee, beside ankle. Sharing a parent
    // lets the translate connection made below put it where the end joint is.
    hoxa::HostNode* effectorParent = end->parents.empty() || start == end ? end.get() : end->parents.front();
    auto effector = scene().createNode("ikEffector", effectorParent, "effector1", code);
    auto handle = effector ? scene().createNode("ikHandle", nullptr, "ikHandle1", code) : nullptr;
    if (!handle) {
        // Removes the effector when the handle could not be made, so a failed call leaves no
        // half-built pair in the scene.
        if (effector) {
            scene().deleteNode(effector);
        }
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    scene().connect(plugOf(end, "translate"), plugOf(effector, "translate"));
    scene().connect(plugOf(start, "message"), plugOf(handle, "startJoint"));
    scene().connect(plugOf(effector, "message"), plugOf(handle, "endEffector"));
    double m[4][4];
    hoxa::HostDeformer::worldMatrix(scene(), end, m);
    auto translate = handle->findAttribute("translate");
    // Row 3 of the world matrix holds the position: an end joint at (2, 5, 0) sets the three
    // translate children to 2, 5 and 0. The handle is created without a parent, so world values
    // serve as its local ones.
    for (size_t i = 0; i < 3 && translate && i < translate->children().size(); ++i) {
        scene().setValue(scene().plug(handle, translate).child(translate->children()[i]),
                         hoxa::HostValue::ofNumber(m[3][i]));
    }
    // Must come before setSolver(), which connects to the node this function set is attached to.
    setObject(HObject(handle));
    HStatus s = setSolver(HString("ikRPsolver"));
    hSetStatus(status, s);
    return HObject(handle);
}

HStatus HFnIkHandle::getSource(const char* plugName, HDagPath& path) const
{
    HStatus s;
    HObject node = rigplugs::sourceNode(*this, plugName, &s);
    auto n = nodeOf(node);
    // Every failure becomes kNotFound, and path is left unchanged.
    if (!s || !n || !n->isDag()) {
        return HStatus::kNotFound;
    }
    path = firstPath(n);
    return HStatus::kSuccess;
}

HStatus HFnIkHandle::setSource(const char* plugName, const HObject& node)
{
    auto handle = hostNode();
    auto source = nodeOf(node);
    hoxa::HostPlugAddress destination = plugOf(handle, plugName);
    if (!handle || !source || destination.isNull()) {
        return HStatus::kInvalidParameter;
    }
    // Old sources are dropped so that the plug ends up with the new one alone. This follows the
    // checks above, so a refused node does not cost the handle its existing connection.
    for (const auto& old : scene().sourcesOf(destination)) {
        scene().disconnect(old, destination);
    }
    return static_cast<HStatus::HStatusCode>(scene().connect(plugOf(source, "message"), destination));
}

HStatus HFnIkHandle::getStartJoint(HDagPath& joint) const
{
    return getSource("startJoint", joint);
}

HStatus HFnIkHandle::setStartJoint(const HDagPath& joint)
{
    if (joint.nodes().empty() || !joint.nodes().back()->type->isA("joint")) {
        return HStatus::kInvalidParameter;
    }
    return setSource("startJoint", HObject(joint.nodes().back()));
}

HStatus HFnIkHandle::getEffector(HDagPath& effector) const
{
    return getSource("endEffector", effector);
}

HStatus HFnIkHandle::setEffector(const HDagPath& effector)
{
    if (effector.nodes().empty() || !effector.nodes().back()->type->isA("ikEffector")) {
        return HStatus::kInvalidParameter;
    }
    return setSource("endEffector", HObject(effector.nodes().back()));
}

HObject HFnIkHandle::solver(HStatus* status) const
{
    return rigplugs::sourceNode(*this, "ikSolver", status);
}

HStatus HFnIkHandle::setSolver(const HObject& solver)
{
    auto node = nodeOf(solver);
    if (!node || !node->type->isA("ikSolver")) {
        return HStatus::kInvalidParameter;
    }
    return setSource("ikSolver", solver);
}

HStatus HFnIkHandle::setSolver(const HString& solverName)
{
    HStatus s;
    HObject solverNode = HIkSystem::findSolver(solverName, &s);
    return s ? setSolver(solverNode) : s;
}
