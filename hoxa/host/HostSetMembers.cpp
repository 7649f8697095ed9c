/*
 * Keeps an ordered list of set members without duplicates, backed by a hash index and by counts
 * kept in the nodes the members go through. Adding, finding and removing hash the member, look
 * only at entries with that hash and let same() decide. The index stores positions in the list, so
 * a change that shifts positions drops it and the next lookup builds it again. In a list with an
 * owner, members that come or go pass through noteHeld(), which keeps the nodes' holders in step
 * with the list.
 */
#include "host/HostSetMembers.h"

#include "host/HostComponent.h"
#include "host/HostNode.h"

#include <algorithm>
#include <functional>

namespace hoxa {

namespace {

// The old seed is shifted and added in, so the order of the mixed values counts: path A, B and
// path B, A generally hash differently.
void mix(size_t& seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// The member as it goes into a set: with a copy of its component when the
// set keeps copies.
HostSetMember kept(const HostSetMember& item, bool copy)
{
    HostSetMember member = item;
    if (copy) {
        // A component of another class gives null here and stays shared, even in a list that keeps
        // copies.
        if (auto component = std::dynamic_pointer_cast<HostComponent>(item.component)) {
            member.component = std::make_shared<HostComponent>(*component);
        }
    }
    return member;
}

} // namespace

HostSetMembers::HostSetMembers(Components components) : mCopies(components == Components::kCopied) {}

// The new list has no owner, so nothing is counted, and its index waits for the first lookup.
HostSetMembers::HostSetMembers(const HostSetMembers& other) : mItems(other.mItems), mCopies(other.mCopies) {}

HostSetMembers::HostSetMembers(HostSetMembers&& other) : mCopies(other.mCopies)
{
    // Counted out under the other list's owner while the items are still there; after the move
    // there would be nothing left to walk.
    for (const HostSetMember& item : other.mItems) {
        other.noteHeld(item, false);
    }
    mItems = std::move(other.mItems);
    other.mItems.clear();
    other.mIndex.reset();
}

HostSetMembers& HostSetMembers::operator=(const HostSetMembers& other)
{
    if (this != &other) {
        for (const HostSetMember& item : mItems) {
            noteHeld(item, false);
        }
        mItems = other.mItems;
        // The copying mode comes along too and governs later calls of add(); the members just
        // assigned share their component objects with the other list.
        mCopies = other.mCopies;
        mIndex.reset();
        for (const HostSetMember& item : mItems) {
            noteHeld(item, true);
        }
    }
    return *this;
}

HostSetMembers& HostSetMembers::operator=(HostSetMembers&& other)
{
    // The members change lists without copying them; the holders they are
    // counted in keep the room they had (a rollback puts members back so,
    // and must not allocate).
    if (this != &other) {
        for (const HostSetMember& item : mItems) {
            noteHeld(item, false);
        }
        for (const HostSetMember& item : other.mItems) {
            other.noteHeld(item, false);
        }
        mItems = std::move(other.mItems);
        other.mItems.clear();
        mCopies = other.mCopies;
        // The index can move along because the items keep their positions.
        mIndex = std::move(other.mIndex);
        other.mIndex.reset();
        for (const HostSetMember& item : mItems) {
            noteHeld(item, true);
        }
    }
    return *this;
}

HostSetMembers::~HostSetMembers()
{
    if (mOwner != nullptr) {
        clear();
    }
}

// A holder entry is a pair of owner and count, since several members of one set may go through the
// same node. With two members through node N the count is 2; removing one leaves 1 and the entry
// stays, removing the other reaches 0 and erases it.
void HostSetMembers::noteHeld(const HostSetMember& item, bool held) const
{
    if (mOwner == nullptr) {
        return;
    }
    auto note = [&](HostNode& node) {
        auto& holders = node.holders;
        auto at = std::find_if(holders.begin(), holders.end(),
                               [this](const std::pair<HostNode*, size_t>& entry) { return entry.first == mOwner; });
        if (held) {
            if (at != holders.end()) {
                ++at->second;
            } else {
                holders.emplace_back(mOwner, 1);
            }
        } else if (at != holders.end() && --at->second == 0) {
            holders.erase(at);
        }
    };
    // Every node of the path (a member goes with any of them) and the node
    // of a plug that is not on the path.
    for (const auto& node : item.path) {
        note(*node);
    }
    const std::shared_ptr<HostNode> plugNode = item.plug.isNull() ? nullptr : item.plug.node();
    // A plug's node already on the path was counted by the loop above. Counting in and out must
    // use this same rule, or counts would drift.
    if (plugNode && std::find(item.path.begin(), item.path.end(), plugNode) == item.path.end()) {
        note(*plugNode);
    }
}

HostSetMembers& HostSetMembers::operator=(const std::vector<HostSetMember>& items)
{
    clear();
    // Going through add() drops repeats: m, m, n becomes m, n.
    for (const HostSetMember& item : items) {
        add(item);
    }
    return *this;
}

bool HostSetMembers::same(const HostSetMember& a, const HostSetMember& b)
{
    if (a.path != b.path || !(a.plug == b.plug)) {
        return false;
    }
    if (a.component == b.component) {
        return true;
    }
    // Different objects match only if both are HostComponent with equal contents; a null on one
    // side gives false.
    auto ca = std::dynamic_pointer_cast<HostComponent>(a.component);
    auto cb = std::dynamic_pointer_cast<HostComponent>(b.component);
    return ca && cb && ca->code == cb->code && ca->elements == cb->elements && ca->complete == cb->complete;
}

size_t HostSetMembers::hash(const HostSetMember& item)
{
    size_t seed = item.path.size();
    for (const auto& node : item.path) {
        mix(seed, std::hash<const void*>()(node.get()));
    }
    if (!item.plug.isNull()) {
        mix(seed, std::hash<const void*>()(item.plug.node().get()));
        for (const HostPlugAddress::Level& level : item.plug.levels()) {
            mix(seed, std::hash<const void*>()(level.attribute.get()));
            mix(seed, static_cast<size_t>(static_cast<unsigned>(level.index)));
        }
    }
    // Elements 3, 5, 9 and 3, 7, 9 hash alike if kind and completeness agree; same() then tells
    // them apart. Whatever is mixed in here must also be compared by same(), or equal members
    // could land under different hashes.
    if (auto component = dynamic_cast<const HostComponent*>(item.component.get())) {
        // The kind, the count and the two ends of the elements: a hash in
        // constant time however many elements a component holds (a mesh's
        // faces of one material may be most of the mesh).
        mix(seed, static_cast<size_t>(component->code));
        mix(seed, component->complete ? 1 : 0);
        const auto& elements = component->elements;
        mix(seed, elements.size());
        if (!elements.empty()) {
            for (const std::array<int, 2>* element : {&elements.front(), &elements.back()}) {
                mix(seed, static_cast<size_t>(static_cast<unsigned>((*element)[0])));
                mix(seed, static_cast<size_t>(static_cast<unsigned>((*element)[1])));
            }
        }
    } else if (item.component) {
        mix(seed, std::hash<const void*>()(item.component.get()));
    }
    return seed;
}

const HostSetMembers::Index& HostSetMembers::index() const
{
    // Built even from const calls such as contains(), which is why the index is mutable.
    if (!mIndex) {
        mIndex = std::make_unique<Index>();
        mIndex->reserve(mItems.size());
        for (size_t i = 0; i < mItems.size(); ++i) {
            mIndex->emplace(hash(mItems[i]), i);
        }
    }
    return *mIndex;
}

long HostSetMembers::find(const HostSetMember& item, size_t itemHash) const
{
    const auto range = index().equal_range(itemHash);
    for (auto at = range.first; at != range.second; ++at) {
        if (same(mItems[at->second], item)) {
            return static_cast<long>(at->second);
        }
    }
    return -1;
}

bool HostSetMembers::add(const HostSetMember& item)
{
    const size_t itemHash = hash(item);
    if (find(item, itemHash) >= 0) {
        return false;
    }
    mItems.push_back(kept(item, mCopies));
    // The index exists here because find() above made it. The hash of the caller's item also fits
    // the stored copy, as a HostComponent is hashed by its contents.
    mIndex->emplace(itemHash, mItems.size() - 1);
    noteHeld(mItems.back(), true);
    return true;
}

bool HostSetMembers::contains(const HostSetMember& item) const
{
    return find(item, hash(item)) >= 0;
}

bool HostSetMembers::remove(const HostSetMember& item)
{
    const long at = find(item, hash(item));
    if (at < 0) {
        return false;
    }
    noteHeld(mItems[static_cast<size_t>(at)], false);
    mItems.erase(mItems.begin() + at);
    // Each member behind the erased one moved down a place, so the stored positions no longer fit.
    mIndex.reset();
    return true;
}

void HostSetMembers::clear()
{
    for (const HostSetMember& item : mItems) {
        noteHeld(item, false);
    }
    mItems.clear();
    mIndex.reset();
}

} // namespace hoxa
