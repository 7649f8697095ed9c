/*
 * Reads and extends the member list of a character node, treating the members as plugs.
 */
#include "api/HFnCharacter.h"

#include "api/HPlug.h"
#include "host/HostNode.h"
#include "host/HostSession.h"

HFnCharacter::HFnCharacter(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnCharacter::type() const
{
    return HFn::kCharacter;
}

HStatus HFnCharacter::getMemberPlugs(HPlugArray& plugs) const
{
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    plugs.clear();
    for (const auto& member : node->members) {
        // Members without a plug, or whose node is no longer alive, are passed over, so the array
        // can be shorter than the member list.
        if (!member.plug.isNull() && member.plug.node()->alive) {
            plugs.append(HPlug(member.plug));
        }
    }
    return HStatus::kSuccess;
}

HStatus HFnCharacter::addCurveAnimation(const HPlug& plug)
{
    auto node = hostNode();
    if (!node || plug.address().isNull()) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostNode::SetMember member;
    member.plug = plug.address();
    // The scene is told before the list changes, while the node is still in its old state.
    hoxa::HostSession::instance().scene().aboutToChange(*node);
    node->members.add(member);
    return HStatus::kSuccess;
}
