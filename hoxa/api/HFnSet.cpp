/*
 * Edits and queries the member list kept on the attached set node. Single additions and removals
 * are wrapped in a list, so they share the checks of the list forms. Queries go through
 * getMembers, which gathers living members and can open nested sets, and the intersection tests
 * build on its flattened form. The static setsHolding walks the other way, from a node up through
 * its holders. Both walks stop after the same number of levels, which also ends them when sets
 * hold each other.
 */
#include "api/HFnSet.h"

#include "api/HObjectArray.h"

#include "host/HostSessionScene.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"

#include <algorithm>

namespace {

using hoxa::detail::scene;

// The living members of the set, each once; with flatten, members that are
// sets give their members (down to 64 levels).
void gather(const hoxa::HostNode& set, bool flatten, hoxa::HostSetMembers& out, int depth)
{
    for (const auto& m : set.members) {
        // A deleted node may still be listed, so it is passed over here, judged by the last node
        // of the path.
        if (m.path.empty() || !m.path.back()->alive) {
            continue;
        }
        // Only a set listed as a node by itself is opened. At depth 64 a nested set is added as a
        // plain member instead, so two sets that hold each other cannot recurse without end.
        if (flatten && depth < 64 && m.path.size() == 1 && m.path.back()->hasFn(HFn::kSet)) {
            gather(*m.path.back(), flatten, out, depth + 1);
            continue;
        }
        out.add(m);
    }
}

} // namespace

HFnSet::HFnSet(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnSet::type() const
{
    return HFn::kSet;
}

HObject HFnSet::create(const HSelectionList& members, Restriction r, bool, HStatus* status)
{
    auto& session = hoxa::HostSession::instance();
    if (session.shouldFail("HFnSet::create")) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    int code = 0;
    // The restriction picks the node type; when no node is made, code carries the reason back as a
    // status.
    auto node = scene().createNode(r == kRenderableOnly ? "shadingEngine" : "objectSet", nullptr, "", code);
    if (!node) {
        hSetStatus(status, static_cast<HStatus::HStatusCode>(code));
        return HObject();
    }
    node->setRestriction = r;
    // Attach before adding, because addMembers works on the attached node.
    setObject(HObject(node));
    addMembers(members);
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HStatus HFnSet::addMember(const HObject& node)
{
    HSelectionList list;
    HStatus s = list.add(node);
    // When the list refuses the node, its status is returned and the set is not touched.
    return s ? addMembers(list) : s;
}

HStatus HFnSet::addMember(const HDagPath& path, const HObject& component)
{
    HSelectionList list;
    HStatus s = list.add(path, component);
    return s ? addMembers(list) : s;
}

HStatus HFnSet::addMembers(const HSelectionList& list)
{
    auto n = hostNode();
    if (!n) {
        return HStatus::kInvalidParameter;
    }
    if (hoxa::HostSession::instance().shouldFail("HFnSet::addMembers")) {
        return HStatus::kFailure;
    }
    // The whole list is checked before the first addition, so one bad item leaves the set
    // unchanged: of a node, a plug and a node, none is added. Items without a path, plugs and the
    // set itself are refused.
    for (const auto& item : list.members()) {
        if (item.path.empty() || !item.plug.isNull() || item.path.back() == n) {
            return HStatus::kInvalidParameter;
        }
    }
    // The scene is told while the node still has its old members; removeMembers and clear keep the
    // same order.
    scene().aboutToChange(*n);
    for (const auto& item : list.members()) {
        n->members.add(item);
    }
    return HStatus::kSuccess;
}

HStatus HFnSet::removeMember(const HObject& node)
{
    HSelectionList list;
    HStatus s = list.add(node);
    return s ? removeMembers(list) : s;
}

HStatus HFnSet::removeMember(const HDagPath& path, const HObject& component)
{
    HSelectionList list;
    HStatus s = list.add(path, component);
    return s ? removeMembers(list) : s;
}

HStatus HFnSet::removeMembers(const HSelectionList& list)
{
    auto n = hostNode();
    if (!n) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostSetMembers gone(hoxa::HostSetMembers::Components::kShared);
    for (const auto& item : list.members()) {
        gone.add(item);
    }
    scene().aboutToChange(*n);
    // Items that are not in the set are no error: the call still succeeds and the other members
    // stay.
    n->members.removeIf([&](const hoxa::HostNode::SetMember& m) { return gone.contains(m); });
    return HStatus::kSuccess;
}

HStatus HFnSet::clear()
{
    auto n = hostNode();
    if (!n) {
        return HStatus::kInvalidParameter;
    }
    scene().aboutToChange(*n);
    n->members.clear();
    return HStatus::kSuccess;
}

HStatus HFnSet::getMembers(HSelectionList& members, bool flatten) const
{
    auto n = hostNode();
    if (!n) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostSetMembers out(hoxa::HostSetMembers::Components::kShared);
    gather(*n, flatten, out, 0);
    // The caller's list is written only here, so it stays as it was when no set is attached.
    members.setMembers(out.items());
    return HStatus::kSuccess;
}

bool HFnSet::isMember(const HObject& node, HStatus* status) const
{
    HSelectionList members;
    // Not flattened: a node held only through a nested set does not count as a member here, unlike
    // in getIntersection.
    HStatus s = getMembers(members, false);
    hSetStatus(status, s);
    return s && members.hasItem(node);
}

bool HFnSet::isMember(const HDagPath& path, HStatus* status) const
{
    HSelectionList members;
    HStatus s = getMembers(members, false);
    hSetStatus(status, s);
    if (!s) {
        return false;
    }
    for (const auto& m : members.members()) {
        // The whole path must match, so another instance of the same shape does not count.
        // Components are not compared: a path held with just some of its components is still
        // found.
        if (m.path == path.nodes()) {
            return true;
        }
    }
    return false;
}

HFnSet::Restriction HFnSet::restriction(HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!n) {
        return kNone;
    }
    // A shading group is a set of renderable objects, however it was made.
    if (n->setRestriction == kNone && n->type->isA("shadingEngine")) {
        return kRenderableOnly;
    }
    return static_cast<Restriction>(n->setRestriction);
}

HStatus HFnSet::getIntersection(const HObject& otherSet, HSelectionList& result) const
{
    HFnSet other;
    if (!other.setObject(otherSet)) {
        return HStatus::kInvalidParameter;
    }
    HSelectionList mine, theirs;
    // Both sides are flattened, so a node inside a nested set of one can match a direct member of
    // the other.
    HStatus s = getMembers(mine, true);
    if (!s || !(s = other.getMembers(theirs, true))) {
        return s;
    }
    hoxa::HostSetMembers others(hoxa::HostSetMembers::Components::kShared);
    for (const auto& t : theirs.members()) {
        others.add(t);
    }
    std::vector<hoxa::HostNode::SetMember> out;
    for (const auto& m : mine.members()) {
        if (others.contains(m)) {
            out.push_back(m);
        }
    }
    // The common members keep the order of this set, and the result is written only once both
    // sides were read.
    result.setMembers(out);
    return HStatus::kSuccess;
}

HStatus HFnSet::setsHolding(const HObject& node, HObjectArray& sets)
{
    const hoxa::HostObject* object = node.impl().get();
    const hoxa::HostNode* start = object != nullptr ? object->asNode() : nullptr;
    if (start == nullptr) {
        return HStatus::kInvalidParameter;
    }
    // The holders level by level: a set holding a set holds its members.
    std::vector<hoxa::HostNode*> found;
    std::vector<const hoxa::HostNode*> level{start};
    // Round 0 finds the direct holders and round 64 those reached through 64 nested sets, the same
    // reach as gather with its depths 0 to 64.
    for (int depth = 0; depth <= 64 && !level.empty(); ++depth) {
        std::vector<const hoxa::HostNode*> next;
        for (const hoxa::HostNode* held : level) {
            for (const auto& holder : held->holders) {
                hoxa::HostNode* set = holder.first;
                // Skipping sets already found lists each once, at its nearest level, and ends the
                // walk on a cycle. A deleted holder is not climbed through either.
                if (!set->alive || !set->hasFn(HFn::kSet) ||
                    std::find(found.begin(), found.end(), set) != found.end()) {
                    continue;
                }
                found.push_back(set);
                next.push_back(set);
            }
        }
        level.swap(next);
    }
    for (hoxa::HostNode* set : found) {
        // Appended to what the array already holds; with no holder nothing is added and the call
        // still succeeds.
        sets.append(HObject(set->shared_from_this()));
    }
    return HStatus::kSuccess;
}

bool HFnSet::intersectsWith(const HObject& otherSet, HStatus* status) const
{
    HSelectionList common;
    HStatus s = getIntersection(otherSet, common);
    hSetStatus(status, s);
    return s && common.length() > 0;
}

HString HFnSet::annotation(HStatus* status) const
{
    HPlug p = findPlug(HString("annotation"), status);
    return p.isNull() ? HString() : p.asString();
}

HStatus HFnSet::setAnnotation(const HString& text)
{
    HStatus s;
    HPlug p = findPlug(HString("annotation"), &s);
    return s ? p.setValue(text) : s;
}
