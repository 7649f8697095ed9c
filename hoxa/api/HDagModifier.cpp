/*
 * Makes and moves DAG nodes as steps that can be undone. Both methods check their nodes first and
 * then queue a pair of functions, one to do and one to undo, on the list inherited from
 * HDGModifier. A new node exists as soon as the call returns, while a move waits until its queued
 * step runs.
 */
#include "api/HDagModifier.h"

#include "host/HostSessionScene.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"
#include "host/HostTypeRegistry.h"

namespace {

using hoxa::detail::scene;

} // namespace

HObject HDagModifier::createNode(const HString& typeName, const HObject& parent, HStatus* status)
{
    auto& session = hoxa::HostSession::instance();
    if (session.shouldFail("HDagModifier::createNode")) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    std::shared_ptr<hoxa::HostNode> p;
    if (!parent.isNull()) {
        p = std::dynamic_pointer_cast<hoxa::HostNode>(parent.impl());
        if (!p || !p->alive || !p->isDag()) {
            hSetStatus(status, HStatus::kInvalidParameter);
            return HObject();
        }
    }
    // An unknown type name goes the same way as a DG type, so the base class decides its status.
    auto* type = hoxa::HostTypeRegistry::instance().findType(typeName.str());
    if (!type || !type->isDag()) {
        // DG types go through HDGModifier::createNode.
        return HDGModifier::createNode(typeName, status);
    }
    int code = 0;
    auto node = scene().createNode(typeName.str(), p.get(), "", code);
    if (!node) {
        hSetStatus(status, static_cast<HStatus::HStatusCode>(code));
        return HObject();
    }
    std::shared_ptr<hoxa::HostNode> result = node;
    // A shape made without a parent brings its own transform: the caller gets that transform, and
    // undo deletes it rather than the shape.
    if (!p && node->type->isA("shape") && !node->parents.empty()) {
        result = scene().shared(node->parents.front());
    }
    std::weak_ptr<hoxa::HostNode> weak = result;
    // The node is already made, so doing has nothing left to do. The weak pointer lets undo skip a
    // node that is gone by then.
    queue({"createNode", []() { return HStatus(HStatus::kSuccess); },
           [weak]() {
               if (auto n = weak.lock()) {
                   scene().deleteNode(n);
               }
           }});
    hSetStatus(status, HStatus::kSuccess);
    return HObject(result);
}

HStatus HDagModifier::reparentNode(const HObject& node, const HObject& newParent)
{
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(node.impl());
    std::shared_ptr<hoxa::HostNode> p;
    if (!newParent.isNull()) {
        p = std::dynamic_pointer_cast<hoxa::HostNode>(newParent.impl());
        if (!p || !p->isDag()) {
            return HStatus::kInvalidParameter;
        }
    }
    if (!n || !n->alive || !n->isDag()) {
        return HStatus::kInvalidParameter;
    }
    // The old parents are read when the step runs, not here, because earlier steps in the queue
    // may move the node first. Both functions share this vector, which is how undo learns the
    // parent.
    auto oldParents = std::make_shared<std::vector<hoxa::HostNode*>>();
    queue({"reparentNode",
           [n, p, oldParents]() {
               *oldParents = n->parents;
               return HStatus(scene().reparent(*n, p.get(), nullptr) ? HStatus::kSuccess : HStatus::kInvalidParameter);
           },
           [n, oldParents]() {
               if (!oldParents->empty()) {
                   scene().reparent(*n, oldParents->front(), nullptr);
               }
           }});
    return HStatus::kSuccess;
}
