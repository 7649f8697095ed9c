#pragma once

#include "values/HostSetMember.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hoxa {

class HostNode;

// The members of a set, in the order they were added, with a hash index
// over them so that adding one (which first looks whether the set holds
// it) and finding one take constant time, however many the set holds. A
// set copies a component as it goes in: its member stays as it was added
// when the caller changes its component object afterwards, and its place
// in the index stays right. A list made only to gather or look up members
// for a moment may share them instead. The index is made when first
// needed, so that the many nodes that hold no members pay nothing for it.
class HostSetMembers
{
public:
    using const_iterator = std::vector<HostSetMember>::const_iterator;
    enum class Components
    {
        kCopied,
        kShared
    };

    explicit HostSetMembers(Components components = Components::kCopied);
    // A copy or a moved list belongs to no node (see ownedBy); assigning to
    // a list keeps its node.
    HostSetMembers(const HostSetMembers& other);
    HostSetMembers& operator=(const HostSetMembers& other);
    HostSetMembers(HostSetMembers&& other);
    HostSetMembers& operator=(HostSetMembers&& other);
    ~HostSetMembers();

    // The node whose members these are: each node a member goes through
    // then lists the node among its holders (HostNode::holders), kept as
    // members come and go, so that the sets holding a node are found
    // without looking through every set. Called once, while empty.
    void ownedBy(HostNode* holder) { mOwner = holder; }
    // The items in order, each once.
    HostSetMembers& operator=(const std::vector<HostSetMember>& items);

    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }
    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    const HostSetMember& operator[](size_t i) const { return mItems[i]; }
    const std::vector<HostSetMember>& items() const { return mItems; }

    // Adds the item at the end unless the set holds it; true when added.
    bool add(const HostSetMember& item);
    bool contains(const HostSetMember& item) const;
    // Removes the item; true when the set held it.
    bool remove(const HostSetMember& item);
    // Removes every member the predicate holds true for, in one pass.
    template <class Predicate>
    size_t removeIf(Predicate predicate)
    {
        const size_t before = mItems.size();
        size_t kept = 0;
        for (size_t i = 0; i < before; ++i) {
            if (!predicate(static_cast<const HostSetMember&>(mItems[i]))) {
                if (kept != i) {
                    mItems[kept] = std::move(mItems[i]);
                }
                ++kept;
            } else {
                noteHeld(mItems[i], false);
            }
        }
        mItems.resize(kept);
        if (kept != before) {
            mIndex.reset();
        }
        return before - kept;
    }
    void clear();

    // Whether two members hold the same thing: the same path or node, the
    // same plug, and the same component (equal kind and elements).
    static bool same(const HostSetMember& a, const HostSetMember& b);
    // A hash that agrees with same().
    static size_t hash(const HostSetMember& item);

private:
    // Counts the member in or out of its node's holders (owned lists only).
    void noteHeld(const HostSetMember& item, bool held) const;

    using Index = std::unordered_multimap<size_t, size_t>;
    const Index& index() const;
    // Position of the member that holds the same thing, or -1.
    long find(const HostSetMember& item, size_t itemHash) const;

    std::vector<HostSetMember> mItems;
    bool mCopies = true;
    // Positions of the members by their hash; null until first needed and
    // after a removal (made again when next needed).
    mutable std::unique_ptr<Index> mIndex;
    HostNode* mOwner = nullptr;
};

} // namespace hoxa
