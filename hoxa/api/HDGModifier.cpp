#include "api/HDGModifier.h"

#include "api/HGlobal.h"
#include "host/HostSessionScene.h"
#include "host/HostAnimCurve.h"
#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"
#include "host/HostTypeRegistry.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using hoxa::detail::scene;

} // namespace

HDGModifier::HDGModifier() = default;

HDGModifier::~HDGModifier() = default;

void HDGModifier::queue(Operation operation)
{
    mQueue.push_back(std::move(operation));
}

HObject HDGModifier::createNode(const HString& typeName, HStatus* status)
{
    auto& session = hoxa::HostSession::instance();
    if (session.shouldFail("HDGModifier::createNode")) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    auto* type = hoxa::HostTypeRegistry::instance().findType(typeName.str());
    if (type && type->isDag()) {
        // DAG nodes are made by HDagModifier.
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    int code = 0;
    auto node = session.scene().createNode(typeName.str(), nullptr, "", code);
    if (!node) {
        hSetStatus(status, static_cast<HStatus::HStatusCode>(code));
        return HObject();
    }
    std::weak_ptr<hoxa::HostNode> weak = node;
    queue({"createNode", []() { return HStatus(HStatus::kSuccess); },
           [weak]() {
               if (auto n = weak.lock()) {
                   scene().deleteNode(n);
               }
           }});
    hSetStatus(status, HStatus::kSuccess);
    return HObject(node);
}

HStatus HDGModifier::deleteNode(const HObject& node)
{
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(node.impl());
    if (!n || !n->alive) {
        return HStatus::kInvalidParameter;
    }
    queue({"deleteNode", [n]() { return HStatus(scene().deleteNode(n) ? HStatus::kSuccess : HStatus::kFailure); },
           nullptr});
    return HStatus::kSuccess;
}

HStatus HDGModifier::renameNode(const HObject& node, const HString& newName)
{
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(node.impl());
    if (!n || !n->alive) {
        return HStatus::kInvalidParameter;
    }
    auto old = std::make_shared<std::string>();
    std::string wanted = newName.str();
    queue({"renameNode",
           [n, old, wanted]() {
               *old = n->name;
               return HStatus(scene().rename(*n, wanted).empty() ? HStatus::kInvalidParameter : HStatus::kSuccess);
           },
           [n, old]() { scene().rename(*n, *old); }});
    return HStatus::kSuccess;
}

HStatus HDGModifier::connect(const HPlug& source, const HPlug& destination)
{
    if (source.isNull() || destination.isNull()) {
        return HStatus::kInvalidParameter;
    }
    auto s = source.address();
    auto d = destination.address();
    queue({"connect", [s, d]() { return HStatus(static_cast<HStatus::HStatusCode>(scene().connect(s, d))); },
           [s, d]() { scene().disconnect(s, d); }});
    return HStatus::kSuccess;
}

HStatus HDGModifier::connect(const HObject& sourceNode, const HObject& sourceAttribute, const HObject& destinationNode,
                             const HObject& destinationAttribute)
{
    return connect(HPlug(sourceNode, sourceAttribute), HPlug(destinationNode, destinationAttribute));
}

HStatus HDGModifier::disconnect(const HPlug& source, const HPlug& destination)
{
    if (source.isNull() || destination.isNull()) {
        return HStatus::kInvalidParameter;
    }
    auto s = source.address();
    auto d = destination.address();
    queue({"disconnect", [s, d]() { return HStatus(static_cast<HStatus::HStatusCode>(scene().disconnect(s, d))); },
           [s, d]() { scene().connect(s, d); }});
    return HStatus::kSuccess;
}

HStatus HDGModifier::disconnect(const HObject& sourceNode, const HObject& sourceAttribute,
                                const HObject& destinationNode, const HObject& destinationAttribute)
{
    return disconnect(HPlug(sourceNode, sourceAttribute), HPlug(destinationNode, destinationAttribute));
}

HStatus HDGModifier::commandToExecute(const HString& command)
{
    HString text = command;
    queue({"commandToExecute", [text]() { return HGlobal::executeCommand(text, false, true); }, nullptr});
    return HStatus::kSuccess;
}

template <typename Value>
HStatus HDGModifier::newPlugValue(const HPlug& plug, const Value& value)
{
    if (plug.isNull()) {
        return HStatus::kInvalidParameter;
    }
    // Undo puts back what the plug held: its value, or no value of its own
    // when it was at its default.
    struct Before
    {
        bool stored = false;
        hoxa::HostValue value;
        hoxa::HostNode::ElementMap elements;
    };
    auto before = std::make_shared<Before>();
    HPlug p = plug;
    auto address = plug.address();
    queue({"newPlugValue",
           [p, value, address, before]() mutable {
               if (auto node = address.node()) {
                   if (hoxa::HostMesh::isMeshPlug(address)) {
                       hoxa::HostMesh::settle(*node);
                   }
                   if (hoxa::HostAnimCurve::isCurvePlug(address)) {
                       hoxa::HostAnimCurve::settle(*node);
                   }
                   auto found = node->values.find(address.key());
                   before->stored = found != node->values.end();
                   if (before->stored) {
                       before->value = found->second;
                   }
                   before->elements = node->elements;
               }
               return p.setValue(value);
           },
           [address, before]() {
               scene().restoreStoredValue(address, before->stored ? &before->value : nullptr, before->elements);
           }});
    return HStatus::kSuccess;
}

HStatus HDGModifier::newPlugValueDouble(const HPlug& plug, double value)
{
    return newPlugValue(plug, value);
}

HStatus HDGModifier::newPlugValueInt(const HPlug& plug, int value)
{
    return newPlugValue(plug, value);
}

HStatus HDGModifier::newPlugValueBool(const HPlug& plug, bool value)
{
    return newPlugValue(plug, value);
}

HStatus HDGModifier::newPlugValueString(const HPlug& plug, const HString& value)
{
    return newPlugValue(plug, value);
}

HStatus HDGModifier::doIt()
{
    std::vector<Operation> pending;
    pending.swap(mQueue);
    if (hoxa::HostSession::instance().shouldFail("HDGModifier::doIt")) {
        return HStatus::kFailure;
    }
    // Room for the whole batch at once (growing as push_back would grow),
    // so the operations are not moved again and again as they are done.
    const size_t needed = mDone.size() + pending.size();
    if (needed > mDone.capacity()) {
        mDone.reserve(std::max(needed, 2 * mDone.capacity()));
    }
    for (auto& op : pending) {
        HStatus s = op.apply();
        if (!s) {
            return s;
        }
        mDone.push_back(std::move(op));
    }
    return HStatus::kSuccess;
}

HStatus HDGModifier::undoIt()
{
    while (!mDone.empty()) {
        Operation op = std::move(mDone.back());
        mDone.pop_back();
        if (op.revert) {
            op.revert();
        }
    }
    return HStatus::kSuccess;
}
