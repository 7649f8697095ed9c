#include "host/HostUndoJournal.h"

#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostScene.h"

#include <algorithm>
#include <new>

namespace hoxa {

struct HostUndoJournal::NodeState
{
    std::shared_ptr<HostNode> node;
    std::string name;
    std::vector<HostNode*> parents;
    std::vector<HostNode*> children;
    std::vector<std::shared_ptr<HostAttribute>> dynamicAttributes;
    std::map<std::string, HostValue> values;
    HostNode::ElementMap elements;
    HostLazy<std::set<std::string>> lockedPlugs;
    HostLazy<std::map<std::string, bool>> keyableOverrides;
    HostSetMembers members;
    int setRestriction = 0;
    bool alive = true;
    bool locked = false;
    bool underworld = false;
    bool memberHolder = false;
};

struct HostUndoJournal::Entry
{
    enum class Kind
    {
        Made,
        Kept,
        Connected,
        Disconnected
    };
    Kind kind;
    std::shared_ptr<HostNode> node;
    std::shared_ptr<NodeState> state;
    std::uint64_t serial = 0;
    HostConnection connection;
};

HostUndoJournal::HostUndoJournal() = default;
HostUndoJournal::~HostUndoJournal() = default;

void HostUndoJournal::open(const HostScene& scene)
{
    Frame frame;
    frame.firstEntry = mEntries.size();
    frame.namespaces = scene.mNamespaces;
    frame.currentNamespace = scene.mCurrentNamespace;
    mFrames.push_back(std::move(frame));
}

void HostUndoJournal::keep()
{
    if (mFrames.empty()) {
        return;
    }
    const size_t depth = mFrames.size();
    mFrames.pop_back();
    if (mFrames.empty()) {
        mEntries.clear();
        mEntries.shrink_to_fit();
        mKeptAt.clear();
        mMadeAt.clear();
        return;
    }
    // The changes now belong to the journal around: what this one kept or
    // made counts as kept or made there.
    for (auto* seen : {&mKeptAt, &mMadeAt}) {
        for (auto& entry : *seen) {
            if (entry.second == depth) {
                entry.second = depth - 1;
            }
        }
    }
}

void HostUndoJournal::forgetDepth(size_t depth)
{
    for (auto* seen : {&mKeptAt, &mMadeAt}) {
        for (auto it = seen->begin(); it != seen->end();) {
            it = it->second >= depth ? seen->erase(it) : std::next(it);
        }
    }
}

bool HostUndoJournal::hasChanges() const
{
    return !mFrames.empty() && mEntries.size() > mFrames.back().firstEntry;
}

bool HostUndoJournal::made(const HostNode& node) const
{
    auto it = mMadeAt.find(&node);
    return it != mMadeAt.end() && it->second == mFrames.size();
}

void HostUndoJournal::keepNode(const HostScene& scene, HostNode& node)
{
    if (!isOpen()) {
        return;
    }
    const size_t depth = mFrames.size();
    auto kept = mKeptAt.find(&node);
    if ((kept != mKeptAt.end() && kept->second == depth) || made(node)) {
        return;
    }
    // Marked first: writing out the live mesh or curve below goes through
    // no call that keeps the node again.
    mKeptAt[&node] = depth;
    try {
        // The live mesh or curve is changed in place later: its plugs hold
        // what it holds now.
        HostScene::settleLiveValues(node);
        auto state = std::make_shared<NodeState>();
        state->node = scene.shared(&node);
        state->name = node.name;
        state->parents = node.parents;
        state->children.assign(node.children.begin(), node.children.end());
        state->dynamicAttributes = node.dynamicAttributes;
        state->values = node.values;
        state->elements = node.elements;
        state->lockedPlugs = node.lockedPlugs;
        state->keyableOverrides = node.keyableOverrides;
        state->members = node.members;
        state->setRestriction = node.setRestriction;
        state->alive = node.alive;
        state->locked = node.locked;
        state->underworld = node.underworld;
        state->memberHolder = scene.mMemberHolders.count(&node) != 0;
        Entry entry{Entry::Kind::Kept, nullptr, std::move(state), 0, {}};
        mEntries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        // Nothing changed yet: the change that asked fails with it.
        mKeptAt.erase(&node);
        throw;
    }
}

void HostUndoJournal::noteMade(const std::shared_ptr<HostNode>& node)
{
    if (!isOpen()) {
        return;
    }
    mEntries.push_back(Entry{Entry::Kind::Made, node, nullptr, 0, {}});
    mMadeAt[node.get()] = mFrames.size();
}

void HostUndoJournal::noteConnected(std::uint64_t serial)
{
    if (isOpen() && serial != 0) {
        mEntries.push_back(Entry{Entry::Kind::Connected, nullptr, nullptr, serial, {}});
    }
}

void HostUndoJournal::noteDisconnected(std::uint64_t serial, const HostConnection& connection)
{
    if (isOpen() && serial != 0) {
        mEntries.push_back(Entry{Entry::Kind::Disconnected, nullptr, nullptr, serial, connection});
    }
}

void HostUndoJournal::restore(HostScene& scene, NodeState& state)
{
    HostNode& node = *state.node;
    const bool revived = !node.alive && state.alive;
    if (revived) {
        node.alive = true;
        // Back in its place among the nodes, oldest first.
        auto& nodes = scene.mNodes;
        auto at = std::lower_bound(
            nodes.begin(), nodes.end(), node.serial,
            [](const std::shared_ptr<HostNode>& n, std::uint64_t serial) { return n->serial < serial; });
        if (at != nodes.end() && at->get() == &node) {
            --scene.mDeadNodes;
        } else {
            nodes.insert(at, state.node);
        }
    }
    if (state.memberHolder) {
        scene.mMemberHolders.insert(&node);
    }
    if (revived || node.name != state.name) {
        scene.unindexName(node);
        node.name = state.name;
        scene.indexName(node);
    }
    // Every node whose children or parents changed was kept as well: each
    // list is put back on its own.
    node.parents = std::move(state.parents);
    node.children = std::move(state.children);
    node.dynamicAttributes = std::move(state.dynamicAttributes);
    node.values = std::move(state.values);
    node.elements = std::move(state.elements);
    node.lockedPlugs = std::move(state.lockedPlugs);
    node.keyableOverrides = std::move(state.keyableOverrides);
    node.members = std::move(state.members);
    node.setRestriction = state.setRestriction;
    node.locked = state.locked;
    node.underworld = state.underworld;
    scene.noteStoredValuesChanged(node);
}

size_t HostUndoJournal::rollBack(HostScene& scene)
{
    if (mFrames.empty()) {
        return 0;
    }
    const Frame& frame = mFrames.back();
    mRollingBack = true;
    scene.settlePendingPaths();
    // First every node kept gets its state back and every connection its
    // place, newest change first; then the nodes made go, newest first.
    // Deleting a made node cannot take a node that was there before with
    // it: that node's parents are already its own again.
    for (size_t i = mEntries.size(); i-- > frame.firstEntry;) {
        Entry& entry = mEntries[i];
        switch (entry.kind) {
        case Entry::Kind::Kept:
            restore(scene, *entry.state);
            break;
        case Entry::Kind::Connected:
            scene.mConnections.removeSerial(entry.serial);
            break;
        case Entry::Kind::Disconnected:
            scene.mConnections.restore(entry.serial, entry.connection);
            break;
        case Entry::Kind::Made:
            break;
        }
    }
    size_t deleted = 0;
    for (size_t i = mEntries.size(); i-- > frame.firstEntry;) {
        Entry& entry = mEntries[i];
        if (entry.kind != Entry::Kind::Made || !entry.node->alive) {
            continue;
        }
        // A node of before that was put under it has its own parents back.
        HostNode* made = entry.node.get();
        std::vector<HostNode*> children;
        for (HostNode* child : entry.node->children) {
            if (std::find(child->parents.begin(), child->parents.end(), made) != child->parents.end()) {
                children.push_back(child);
            }
        }
        entry.node->children = std::move(children);
        scene.eraseNode(entry.node);
        ++deleted;
    }
    scene.mNamespaces = frame.namespaces;
    scene.mCurrentNamespace = frame.currentNamespace;
    scene.forgetNextNumbers();
    HostScene::noteDagChanged();
    ++scene.mChangeCount;
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(frame.firstEntry), mEntries.end());
    forgetDepth(mFrames.size());
    mFrames.pop_back();
    mRollingBack = false;
    if (mFrames.empty()) {
        mEntries.shrink_to_fit();
    }
    return deleted;
}

} // namespace hoxa
