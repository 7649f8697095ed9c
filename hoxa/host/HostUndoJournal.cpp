#include "host/HostUndoJournal.h"

#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostScene.h"

#include <algorithm>
#include <new>
#include <unordered_set>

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
    // A set node's place among the scene's member holders, made when it was
    // kept: a rollback puts it back without allocating.
    std::unordered_set<HostNode*>::node_type holderPlace;
    int setRestriction = 0;
    bool alive = true;
    bool locked = false;
    bool underworld = false;
    bool memberHolder = false;
    // Set by the rollback: the node came back to life, or its name changed.
    bool revived = false;
    bool relisted = false;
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
    HostConnections::Taken taken;
};

HostUndoJournal::HostUndoJournal() = default;
HostUndoJournal::~HostUndoJournal() = default;

void HostUndoJournal::open(HostScene& scene)
{
    Frame frame;
    frame.firstEntry = mEntries.size();
    frame.namespaces = scene.mNamespaces;
    frame.currentNamespace = scene.mCurrentNamespace;
    mFrames.push_back(std::move(frame));
    mScene = &scene;
    scene.mConnections.keepRoom(true);
}

void HostUndoJournal::closed()
{
    if (mScene != nullptr) {
        mScene->mConnections.keepRoom(false);
    }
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
        closed();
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
        if (state->memberHolder) {
            std::unordered_set<HostNode*> place{&node};
            state->holderPlace = place.extract(place.begin());
        }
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

void HostUndoJournal::prepareEntry()
{
    if (isOpen() && mEntries.size() == mEntries.capacity()) {
        mEntries.reserve(std::max<size_t>(16, mEntries.capacity() * 2));
    }
}

void HostUndoJournal::noteConnected(std::uint64_t serial)
{
    if (isOpen() && serial != 0) {
        mEntries.push_back(Entry{Entry::Kind::Connected, nullptr, nullptr, serial, {}});
    }
}

void HostUndoJournal::noteDisconnected(HostConnections::Taken taken)
{
    if (isOpen() && !taken.empty()) {
        mEntries.push_back(Entry{Entry::Kind::Disconnected, nullptr, nullptr, 0, std::move(taken)});
    }
}

void HostUndoJournal::restore(HostScene& scene, NodeState& state)
{
    // Nothing here allocates: every container is moved back whole, and the
    // name index, the node list and the member holders are seen to once
    // the nodes the command made are gone (relist).
    HostNode& node = *state.node;
    state.revived = !node.alive && state.alive;
    if (state.revived) {
        node.alive = true;
    } else if (node.name != state.name) {
        scene.unindexName(node);
    }
    state.relisted = state.alive && (state.revived || node.name != state.name);
    node.name.swap(state.name);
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

void HostUndoJournal::relist(HostScene& scene, size_t firstEntry)
{
    // Each name has at most the nodes it had when the journal opened, and
    // its entry kept its room since: indexing allocates nothing. The same
    // holds for the member holders' table.
    for (size_t i = firstEntry; i < mEntries.size(); ++i) {
        Entry& entry = mEntries[i];
        if (entry.kind != Entry::Kind::Kept) {
            continue;
        }
        NodeState& state = *entry.state;
        // A node kept by a nested journal and by the one around it is
        // relisted once.
        if (state.relisted && !scene.indexed(*state.node)) {
            scene.indexName(*state.node);
        }
        if (state.memberHolder && !state.holderPlace.empty() && scene.mMemberHolders.count(state.node.get()) == 0) {
            scene.mMemberHolders.insert(std::move(state.holderPlace));
        }
    }
    // The node list, oldest first, holds at most the nodes it held then, and
    // a vector keeps its room: the nodes back to life join it in place.
    auto& nodes = scene.mNodes;
    scene.compactNodes();
    const size_t listed = nodes.size();
    auto bySerial = [](const std::shared_ptr<HostNode>& a, const std::shared_ptr<HostNode>& b) {
        return a->serial < b->serial;
    };
    for (size_t i = firstEntry; i < mEntries.size(); ++i) {
        Entry& entry = mEntries[i];
        if (entry.kind != Entry::Kind::Kept || !entry.state->revived) {
            continue;
        }
        const auto end = nodes.begin() + static_cast<std::ptrdiff_t>(listed);
        if (!std::binary_search(nodes.begin(), end, entry.state->node, bySerial)) {
            nodes.push_back(entry.state->node);
        }
    }
    if (nodes.size() > listed) {
        std::sort(nodes.begin(), nodes.end(), bySerial);
    }
}

size_t HostUndoJournal::rollBack(HostScene& scene)
{
    if (mFrames.empty()) {
        return 0;
    }
    Frame& frame = mFrames.back();
    mRollingBack = true;
    scene.settleOrForgetPendingPaths();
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
            scene.mConnections.restore(std::move(entry.taken));
            break;
        case Entry::Kind::Made:
            break;
        }
    }
    size_t deleted = 0;
    for (size_t i = mEntries.size(); i-- > frame.firstEntry;) {
        Entry& entry = mEntries[i];
        if (entry.kind == Entry::Kind::Made && entry.node->alive) {
            scene.dropMadeNode(*entry.node);
            ++deleted;
        }
    }
    scene.forgetDeadMembers();
    relist(scene, frame.firstEntry);
    scene.mNamespaces.swap(frame.namespaces);
    scene.mCurrentNamespace.swap(frame.currentNamespace);
    scene.forgetNextNumbers();
    HostScene::noteDagChanged();
    ++scene.mChangeCount;
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(frame.firstEntry), mEntries.end());
    forgetDepth(mFrames.size());
    mFrames.pop_back();
    mRollingBack = false;
    if (mFrames.empty()) {
        mEntries.shrink_to_fit();
        closed();
    }
    return deleted;
}

} // namespace hoxa
