#include "api/HSelectionList.h"

#include "api/GlobMatch.h"
#include "api/HDagPath.h"
#include "api/HPlug.h"
#include "api/HStringArray.h"
#include "host/HostSessionScene.h"
#include "host/HostAttribute.h"
#include "host/HostComponent.h"
#include "host/HostSession.h"
#include "hxl/HxlSceneAccess.h"

#include <algorithm>

namespace {

using hoxa::detail::scene;

// Whether the text after a node's name names components of a shape
// ("vtx[3]", "e[0:5]", "f[*]", "cv[1][2]") rather than a plug.
bool namesComponent(const std::string& rest)
{
    const size_t bracket = rest.find('[');
    if (bracket == std::string::npos) {
        return false;
    }
    const std::string kind = rest.substr(0, bracket);
    return kind == "vtx" || kind == "e" || kind == "f" || kind == "cv";
}

std::vector<std::shared_ptr<hoxa::HostNode>> pathOf(const std::shared_ptr<hoxa::HostNode>& node)
{
    if (!node->isDag()) {
        return {node};
    }
    auto paths = scene().allPathsTo(node.get());
    std::vector<std::shared_ptr<hoxa::HostNode>> result;
    if (!paths.empty()) {
        for (auto* n : paths.front()) {
            result.push_back(scene().shared(n));
        }
    }
    return result;
}

} // namespace

bool HSelectionList::sameItem(const hoxa::HostNode::SetMember& a, const hoxa::HostNode::SetMember& b)
{
    return hoxa::HostSetMembers::same(a, b);
}

std::string HSelectionList::itemText(const hoxa::HostNode::SetMember& item)
{
    if (!item.plug.isNull()) {
        return HPlug(item.plug).info().str();
    }
    if (item.path.empty()) {
        return std::string();
    }
    std::string text;
    if (item.path.back()->isDag()) {
        hoxa::HostScene::DagPath raw;
        for (const auto& n : item.path) {
            raw.push_back(n.get());
        }
        text = scene().partialPathName(raw);
    } else {
        text = item.path.back()->name;
    }
    if (auto c = std::dynamic_pointer_cast<hoxa::HostComponent>(item.component)) {
        text += ".c" + std::to_string(c->code) + "[" + std::to_string(c->elements.size()) + "]";
    }
    return text;
}

bool HSelectionList::isEmpty(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mItems.empty();
}

unsigned int HSelectionList::length(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<unsigned int>(mItems.size());
}

HStatus HSelectionList::clear()
{
    mItems.clear();
    mIndex.clear();
    mIndexed = true;
    return HStatus::kSuccess;
}

const void* HSelectionList::leafOf(const hoxa::HostSetMember& item)
{
    // As the object it is, so that a node handle finds it.
    return item.path.empty() ? nullptr : static_cast<const hoxa::HostObject*>(item.path.back().get());
}

const HSelectionList::Index& HSelectionList::index() const
{
    if (!mIndexed) {
        mIndex.clear();
        for (size_t i = 0; i < mItems.size(); ++i) {
            mIndex[leafOf(mItems[i])].push_back(i);
        }
        mIndexed = true;
    }
    return mIndex;
}

long HSelectionList::find(const hoxa::HostSetMember& item) const
{
    const auto found = index().find(leafOf(item));
    if (found == mIndex.end()) {
        return -1;
    }
    for (size_t position : found->second) {
        if (sameItem(mItems[position], item)) {
            return static_cast<long>(position);
        }
    }
    return -1;
}

void HSelectionList::append(const hoxa::HostSetMember& item)
{
    mItems.push_back(item);
    if (mIndexed) {
        mIndex[leafOf(item)].push_back(mItems.size() - 1);
    }
}

void HSelectionList::addItem(const hoxa::HostNode::SetMember& item, bool merge)
{
    if (merge && find(item) >= 0) {
        return;
    }
    append(item);
}

HStatus HSelectionList::add(const HObject& node, bool mergeWithExisting)
{
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(node.impl());
    if (!n || !n->alive) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostNode::SetMember item;
    item.path = pathOf(n);
    if (item.path.empty()) {
        return HStatus::kInvalidParameter;
    }
    addItem(item, mergeWithExisting);
    return HStatus::kSuccess;
}

HStatus HSelectionList::add(const HDagPath& path, const HObject& component, bool mergeWithExisting)
{
    if (!path.isValid() || path.length() == 0) {
        return HStatus::kInvalidParameter;
    }
    if (!component.isNull() && !component.hasFn(HFn::kComponent)) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostNode::SetMember item;
    item.path = path.nodes();
    item.component = component.impl();
    addItem(item, mergeWithExisting);
    return HStatus::kSuccess;
}

HStatus HSelectionList::add(const HPlug& plug, bool mergeWithExisting)
{
    if (plug.isNull()) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostNode::SetMember item;
    item.path = {plug.address().node()};
    item.plug = plug.address();
    addItem(item, mergeWithExisting);
    return HStatus::kSuccess;
}

HStatus HSelectionList::add(const HString& matchString, bool)
{
    std::string text = matchString.str();
    if (text.empty()) {
        return HStatus::kInvalidParameter;
    }
    std::string nodePart = text, plugPart;
    size_t dot = text.find('.');
    if (dot != std::string::npos) {
        nodePart = text.substr(0, dot);
        plugPart = text.substr(dot + 1);
    }
    while (!nodePart.empty() && nodePart[0] == ':' && nodePart.size() > 1 && nodePart[1] != ':') {
        nodePart.erase(0, 1);
    }
    if (namesComponent(plugPart)) {
        // "mesh.vtx[0:3]", "surface.cv[1][2]": the components of a shape,
        // read as the scripts read them.
        hoxa::HostNode::SetMember item;
        std::string error;
        if (!hoxa::HxlSceneAccess::parseMember(text, item, error)) {
            return HStatus::kInvalidParameter;
        }
        addItem(item, true);
        return HStatus::kSuccess;
    }
    bool found = false;
    bool isPath = nodePart.find('|') != std::string::npos;
    auto addMatches = [&](const std::shared_ptr<hoxa::HostNode>& node) {
        std::vector<std::vector<std::shared_ptr<hoxa::HostNode>>> matches;
        if (isPath) {
            if (!node->isDag()) {
                return;
            }
            for (const auto& p : scene().allPathsTo(node.get())) {
                std::string full = scene().fullPathName(p);
                bool hit =
                    nodePart[0] == '|' ? hoxa::globMatch(nodePart, full) : hoxa::globMatch("*|" + nodePart, full);
                if (hit) {
                    std::vector<std::shared_ptr<hoxa::HostNode>> shared;
                    for (auto* n : p) {
                        shared.push_back(scene().shared(n));
                    }
                    matches.push_back(shared);
                }
            }
        } else if (hoxa::globMatch(nodePart, node->name)) {
            matches.push_back(pathOf(node));
        }
        for (const auto& path : matches) {
            if (path.empty()) {
                continue;
            }
            hoxa::HostNode::SetMember item;
            item.path = path;
            if (!plugPart.empty()) {
                if (!hoxa::HostPlugAddress::parse(node, plugPart, item.plug)) {
                    continue;
                }
                item.path = {node};
            }
            addItem(item, true);
            found = true;
        }
    };
    if (nodePart.find_first_of("*?") != std::string::npos || nodePart.find("->") != std::string::npos) {
        for (const auto& node : scene().nodes()) {
            addMatches(node);
        }
    } else {
        // Without a wildcard only the nodes of the name the text ends in
        // can match, found by name in the order of the scene.
        std::string leaf = isPath ? nodePart.substr(nodePart.rfind('|') + 1) : nodePart;
        for (hoxa::HostNode* node : scene().named(leaf)) {
            addMatches(scene().shared(node));
        }
    }
    if (!found && plugPart.empty()) {
        // The scene's default nodes go by their exact names.
        if (auto node = scene().defaultNode(nodePart)) {
            hoxa::HostNode::SetMember item;
            item.path = {node};
            addItem(item, true);
            found = true;
        }
    }
    return found ? HStatus::kSuccess : HStatus::kInvalidParameter;
}

HStatus HSelectionList::remove(unsigned int index)
{
    if (index >= mItems.size()) {
        return HStatus::kInvalidParameter;
    }
    mItems.erase(mItems.begin() + index);
    mIndexed = false;
    return HStatus::kSuccess;
}

HStatus HSelectionList::merge(const HSelectionList& other, MergeStrategy strategy)
{
    // Items to remove leave the index at once and the list in one pass at
    // the end, so that a long merge reads each list once. A copy of the
    // other list guards against merging a list with itself.
    const std::vector<hoxa::HostSetMember> items = &other == this ? mItems : std::vector<hoxa::HostSetMember>();
    std::vector<bool> removed;
    for (const auto& item : &other == this ? items : other.mItems) {
        const long position = find(item);
        if (position < 0) {
            if (strategy != kRemoveFromList) {
                append(item);
            }
            continue;
        }
        if (strategy == kMergeNormal) {
            continue;
        }
        removed.resize(mItems.size(), false);
        removed[static_cast<size_t>(position)] = true;
        auto& positions = mIndex[leafOf(item)];
        positions.erase(std::find(positions.begin(), positions.end(), static_cast<size_t>(position)));
    }
    if (!removed.empty()) {
        size_t kept = 0;
        for (size_t i = 0; i < mItems.size(); ++i) {
            if (i >= removed.size() || !removed[i]) {
                if (kept != i) {
                    mItems[kept] = std::move(mItems[i]);
                }
                ++kept;
            }
        }
        mItems.resize(kept);
        mIndexed = false;
    }
    return HStatus::kSuccess;
}

HStatus HSelectionList::toggle(const HDagPath& path, const HObject& component)
{
    HSelectionList one;
    HStatus s = one.add(path, component);
    if (!s) {
        return s;
    }
    return merge(one, kXORWithList);
}

HStatus HSelectionList::getDependNode(unsigned int index, HObject& node) const
{
    if (index >= mItems.size() || mItems[index].path.empty() || !mItems[index].path.back()->alive) {
        return HStatus::kInvalidParameter;
    }
    node = HObject(mItems[index].path.back());
    return HStatus::kSuccess;
}

HStatus HSelectionList::getDagPath(unsigned int index, HDagPath& path, HObject& component) const
{
    if (index >= mItems.size() || mItems[index].path.empty() || !mItems[index].path.back()->isDag() ||
        !mItems[index].plug.isNull()) {
        return HStatus::kInvalidParameter;
    }
    path = HDagPath::fromNodes(mItems[index].path);
    component = HObject(mItems[index].component);
    return path.isValid() ? HStatus::kSuccess : HStatus::kInvalidParameter;
}

HStatus HSelectionList::getDagPath(unsigned int index, HDagPath& path) const
{
    HObject component;
    return getDagPath(index, path, component);
}

HStatus HSelectionList::getPlug(unsigned int index, HPlug& plug) const
{
    if (index >= mItems.size() || mItems[index].plug.isNull()) {
        return HStatus::kInvalidParameter;
    }
    plug = HPlug(mItems[index].plug);
    return HStatus::kSuccess;
}

bool HSelectionList::hasItem(const HObject& node, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    const auto found = index().find(static_cast<const hoxa::HostObject*>(node.impl().get()));
    if (found == mIndex.end() || found->first == nullptr) {
        return false;
    }
    for (size_t position : found->second) {
        if (mItems[position].plug.isNull()) {
            return true;
        }
    }
    return false;
}

bool HSelectionList::hasItem(const HDagPath& path, const HObject& component, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    hoxa::HostNode::SetMember probe;
    probe.path = path.nodes();
    probe.component = component.impl();
    return find(probe) >= 0;
}

HStatus HSelectionList::getSelectionStrings(HStringArray& strings) const
{
    strings.clear();
    for (const auto& item : mItems) {
        strings.append(HString(itemText(item)));
    }
    return HStatus::kSuccess;
}
