/*
 * Checks VSet, which maps pointer-wide integer keys to values of the same width in an array
 * ordered by key. Adding a new largest key only marks the set as unsorted, and the next lookup
 * clears the mark. As a lookup returns 0 for a missing key, an entry whose value is 0 cannot be
 * removed by key.
 */
#include "base/containers/VSet.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
// Lists key and value pairs by index, so comparing the result checks the order as well as the
// contents.
std::vector<std::pair<uintptr_t, uintptr_t>> Entries(const VSet& set)
{
    std::vector<std::pair<uintptr_t, uintptr_t>> out;
    for (int i = 0; i < set.GetCount(); ++i) {
        VSet::KeyType key = 0;
        const VSet::ValueType value = set.GetFromIndex(i, &key);
        out.emplace_back(key, value);
    }
    return out;
}
} // namespace

TEST(VSet, AddingTheLargestKeyMarksTheSetUntilALookup)
{
    VSet set(20);
    set.Add(5, 50);
    EXPECT_FALSE(set.IsUnsorted());
    // 9 is larger than the present 5, so the set is marked. The first Add had no earlier key to
    // follow and left it unmarked.
    set.Add(9, 90);
    EXPECT_TRUE(set.IsUnsorted());
    int index = -1;
    EXPECT_EQ(90u, set.Get(9, &index));
    EXPECT_EQ(1, index);
    EXPECT_FALSE(set.IsUnsorted());
    set.Add(1, 10);
    EXPECT_EQ((std::vector<std::pair<uintptr_t, uintptr_t>>{{1, 10}, {5, 50}, {9, 90}}), Entries(set));
}

TEST(VSet, PointerWideKeysAndValues)
{
    VSet set;
    int a = 0;
    int b = 0;
    const uintptr_t ka = reinterpret_cast<uintptr_t>(&a);
    const uintptr_t kb = reinterpret_cast<uintptr_t>(&b);
    set.Add(ka, kb);
    set.Add(kb, ka);
    EXPECT_EQ(kb, set.Get(ka));
    EXPECT_EQ(ka, set.Get(kb));
}

TEST(VSet, SetItemAndRemoval)
{
    VSet set(2);
    EXPECT_FALSE(set.SetItem(7, 1));
    set.Add(7, 0);
    set.Add(3, 30);
    // SetItem only changes keys that are present. It adds nothing for 8, so the count stays 2.
    EXPECT_FALSE(set.SetItem(8, 1));
    EXPECT_EQ(2, set.GetCount());
    EXPECT_FALSE(set.Remove(7)); // its value is 0
    EXPECT_TRUE(set.SetItem(7, 70));
    EXPECT_TRUE(set.Remove(7));
    EXPECT_FALSE(set.Remove(7));
    // Only one entry is left, so 0 is the only valid index.
    EXPECT_FALSE(set.RemoveFromIndex(1));
    EXPECT_FALSE(set.RemoveFromIndex(-1));
    EXPECT_TRUE(set.RemoveFromIndex(0));
    EXPECT_EQ(0, set.GetCount());
    EXPECT_EQ(nullptr, set.FindEqual(3));
}

TEST(VSet, RemoveItemRemovesEveryEntryWithTheValue)
{
    VSet set;
    // The two matching entries are neighbours. Removing the first moves the second into its place,
    // where a loop that stepped on at once would miss it.
    set.Add(1, 90);
    set.Add(2, 90);
    set.Add(3, 30);
    EXPECT_TRUE(set.RemoveItem(90));
    EXPECT_EQ((std::vector<std::pair<uintptr_t, uintptr_t>>{{3, 30}}), Entries(set));
    EXPECT_FALSE(set.RemoveItem(90));
}

TEST(VSet, SwapExchangesKeysAndValues)
{
    VSet set;
    set.Add(1, 10);
    set.Add(2, 5);
    // The exchange gives (10,1) and (5,2), which is out of key order, so the entries have to be
    // sorted again.
    EXPECT_TRUE(set.Swap());
    EXPECT_EQ((std::vector<std::pair<uintptr_t, uintptr_t>>{{5, 2}, {10, 1}}), Entries(set));
}

TEST(VSet, CopiesAndAssignment)
{
    VSet set(3);
    for (uintptr_t k = 1; k <= 5; ++k)
        set.Add(k, k * 10);
    VSet copy(set);
    EXPECT_EQ(Entries(set), Entries(copy));
    // Five entries in steps of 3 need a capacity of 6.
    EXPECT_EQ(6, copy.GetCapacity()); // the source's step of 3

    VSet assigned(1);
    assigned.Add(42, 1);
    // The old entry 42 has to disappear, since assignment replaces and does not merge.
    assigned = set;
    EXPECT_EQ(Entries(set), Entries(assigned));
    VSet& self = assigned;
    assigned = self;
    EXPECT_EQ(Entries(set), Entries(assigned));

    assigned.Clear();
    EXPECT_EQ(0, assigned.GetCount());
    EXPECT_EQ(0u, assigned.Get(1));
}
