/*
 * Runs a seeded sequence of 600 changes on an HSelectionList and on a plain vector model side by
 * side, and compares contents, order and lookups after each step. The model searches from front to
 * back with the list's own sameItem, so the two share one idea of equality and differ only in how
 * they find items. Because the seed is fixed, a failing step number can be reached again.
 */
#include "HostTestFixture.h"

#include "api/HDagPath.h"
#include "api/HFnDependencyNode.h"
#include "api/HPlug.h"
#include "api/HSelectionList.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using hoxa::HoxaTestHost;
using hoxa::HostSetMember;

namespace {

class HSelectionListTest : public HostTest
{
};

// The list as a plain vector searched item by item, as the operations are
// described: what the indexed list must agree with.
struct PlainList
{
    std::vector<HostSetMember> items;

    // Returns the first match, or -1. With duplicates in the list, merge therefore erases the
    // earliest one.
    long find(const HostSetMember& item) const
    {
        for (size_t i = 0; i < items.size(); ++i) {
            if (HSelectionList::sameItem(items[i], item)) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
    void add(const HostSetMember& item, bool merge)
    {
        // Without merge an item is appended even if it is already listed, which is one way
        // duplicates arise.
        if (!merge || find(item) < 0) {
            items.push_back(item);
        }
    }
    void merge(const std::vector<HostSetMember>& other, HSelectionList::MergeStrategy strategy)
    {
        // The list changes while other is walked, so a repeated item sees the effect of its first
        // occurrence. Under the toggling strategy, an absent item that stands twice in other is
        // appended and then erased again.
        for (const HostSetMember& item : other) {
            const long at = find(item);
            if (at >= 0 && strategy != HSelectionList::kMergeNormal) {
                items.erase(items.begin() + at);
            } else if (at < 0 && strategy != HSelectionList::kRemoveFromList) {
                items.push_back(item);
            }
        }
    }
    bool hasNode(const HObject& node) const
    {
        for (const HostSetMember& item : items) {
            // Only an entry for the node itself counts: the path ends at the node and there is no
            // plug. An entry for left.translateX does not make left listed.
            if (!item.path.empty() && item.path.back() == node.impl() && item.plug.isNull()) {
                return true;
            }
        }
        return false;
    }
};

std::vector<std::string> Texts(const std::vector<HostSetMember>& items)
{
    std::vector<std::string> texts;
    for (const HostSetMember& item : items) {
        texts.push_back(HSelectionList::itemText(item));
    }
    return texts;
}

// Seeded adds (with and without merge), removals, merges of every strategy,
// toggles, clears and whole replacements: after each step the list holds
// what a plain list holds, in the same order, and answers hasItem alike for
// every node, path and plug, also when an item is listed twice.
TEST_F(HSelectionListTest, FindsWhatAPlainListFindsThroughEveryChange)
{
    // Two parents with three children each, and a plug of each node.
    std::vector<std::string> names;
    for (const char* parent : {"left", "right"}) {
        HoxaTestHost::createNode("transform", parent);
        names.push_back(parent);
        for (int c = 0; c < 3; ++c) {
            const std::string child = std::string(parent) + std::to_string(c);
            HoxaTestHost::createNode("transform", child, parent);
            names.push_back(child);
        }
    }
    std::vector<HostSetMember> pool;
    std::vector<HObject> nodes;
    for (const std::string& name : names) {
        const HObject node = HoxaTestHost::node(name);
        nodes.push_back(node);
        // The pool is filled from the members of a real list, so its items have the form the list
        // itself produces. Eight nodes are each added once as a node and once as a plug.
        HSelectionList one;
        ASSERT_TRUE(one.add(node));
        ASSERT_TRUE(one.add(HoxaTestHost::plug(name + ".translateX")));
        pool.insert(pool.end(), one.members().begin(), one.members().end());
    }

    std::mt19937 random(101);
    // The standard fixes the numbers mt19937 gives for a seed, but not what its distributions make
    // of them. Plain modulo keeps the sequence the same with every library.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    auto some = [&]() {
        std::vector<HostSetMember> items;
        for (size_t i = pick(6); i > 0; --i) {
            items.push_back(pool[pick(pool.size())]);
        }
        return items;
    };
    HSelectionList list;
    PlainList plain;
    for (int step = 0; step < 600; ++step) {
        // Values 0 to 7 add, 8 and 9 remove, 10 to 15 merge, 16 and 17 merge a copy, 18 replaces
        // and 19 clears. On an empty list 8 and 9 fall through to the merge branch.
        const size_t op = pick(20);
        if (op < 8) {
            const HostSetMember& item = pool[pick(pool.size())];
            const bool merge = op % 2 == 0;
            HSelectionList one;
            one.setMembers({item});
            HPlug plug;
            HDagPath path;
            if (one.getPlug(0, plug)) {
                list.add(plug, merge);
            } else if (one.getDagPath(0, path)) {
                list.add(path, HObject::kNullObj, merge);
            }
            plain.add(item, merge);
        } else if (op < 10 && list.length() > 0) {
            const unsigned int at = static_cast<unsigned int>(pick(list.length()));
            list.remove(at);
            plain.items.erase(plain.items.begin() + at);
        } else if (op < 16) {
            // The values 10 to 15 give each remainder 0, 1 and 2 twice.
            const auto strategy = static_cast<HSelectionList::MergeStrategy>(op % 3);
            HSelectionList other;
            other.setMembers(some());
            list.merge(other, strategy);
            plain.merge(other.members(), strategy);
        } else if (op < 18) {
            HSelectionList same(list);
            // Every item is already present, so nothing may change, and the model is left alone.
            list.merge(same, HSelectionList::kMergeNormal);
        } else if (op == 18) {
            const std::vector<HostSetMember> items = some();
            list.setMembers(items);
            plain.items = items;
        } else {
            list.clear();
            plain.items.clear();
        }
        ASSERT_EQ(Texts(list.members()), Texts(plain.items)) << "step " << step;
        for (const HObject& node : nodes) {
            ASSERT_EQ(list.hasItem(node), plain.hasNode(node)) << "step " << step;
        }
        for (const HostSetMember& item : pool) {
            if (!item.plug.isNull()) {
                continue;
            }
            ASSERT_EQ(list.hasItem(HDagPath::fromNodes(item.path)), plain.find(item) >= 0) << "step " << step;
        }
    }
}

} // namespace
