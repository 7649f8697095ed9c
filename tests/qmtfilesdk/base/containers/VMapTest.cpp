/*
 * Checks VMap, whose records form a red-black tree with parent links, along with VQmtMap and
 * VSet2. BlackHeight and IsRedBlack inspect the tree's shape directly, while Keys reads the order
 * seen through the iterators. Random operations are mirrored in a std::map, so results, contents
 * and tree rules are checked together.
 */
#include "base/containers/VMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/containers/VQmtMap.h"
#include "base/containers/VSet2.h"
#include "base/core/VHungryAllocator.h"
#include "base/core/VString.h"

namespace {
// Checks the red-black rules and the parent links of a subtree; returns its
// black height, or -1 when a rule is broken.
template <class TRecord>
int BlackHeight(const TRecord* record, const TRecord* parent)
{
    if (!record)
        return 1;
    // A rotation that forgets to update a parent link is caught here. The root is passed a null
    // parent, so its own link has to be null too.
    if (record->GetParent() != parent)
        return -1;
    // A red record may not have a red child. Missing children count as black.
    if (!record->IsBlack()) {
        const TRecord* left = record->GetLeftChild();
        const TRecord* right = record->GetRightChild();
        if ((left && !left->IsBlack()) || (right && !right->IsBlack()))
            return -1;
    }
    const int left = BlackHeight(record->GetLeftChild(), record);
    const int right = BlackHeight(record->GetRightChild(), record);
    // A -1 from either side travels up to the root. A lone black root gets 1 from each missing
    // child and returns 2.
    if (left < 0 || right < 0 || left != right)
        return -1;
    return left + (record->IsBlack() ? 1 : 0);
}

template <class TMap>
::testing::AssertionResult IsRedBlack(const TMap& map)
{
    const auto* root = map.GetTree().GetRoot();
    // BlackHeight accepts a red record at the top of a subtree, so the root's colour needs its own
    // check. An empty map has no root and passes.
    if (root && !root->IsBlack())
        return ::testing::AssertionFailure() << "red root";
    // A bare nullptr would not let the compiler deduce TRecord from the second argument, hence the
    // cast to the root's type.
    if (BlackHeight(root, static_cast<decltype(root)>(nullptr)) < 0)
        return ::testing::AssertionFailure() << "red-black rule broken";
    return ::testing::AssertionSuccess();
}

template <class TMap>
std::vector<int> Keys(const TMap& map)
{
    std::vector<int> keys;
    for (auto it = map.Begin(); it != map.End(); ++it)
        keys.push_back(it->GetKey());
    return keys;
}

typedef VMap<int, int> IntMap;
} // namespace

TEST(VMap, InsertKeepsThePresentValue)
{
    IntMap map;
    auto first = map.Insert(3, 30);
    EXPECT_TRUE(first.mSecond);
    // Insert returns the record and whether it was added. For a present key it returns the
    // existing record and leaves its value at 30.
    auto again = map.Insert(3, 99);
    EXPECT_FALSE(again.mSecond);
    EXPECT_EQ(first.mFirst, again.mFirst);
    EXPECT_EQ(30, map.Find(3)->GetValue());
    EXPECT_EQ(1, map.GetSize());

    VQmtMap<int, int> qmap;
    qmap.Add(1, 10);
    qmap.Add(1, 11);
    EXPECT_EQ(10, qmap.Find(1)->GetValue());
    EXPECT_EQ(1, qmap.GetSize());
}

TEST(VMap, IndexOperatorAddsDefaultValues)
{
    IntMap map;
    map.Insert(1, 10);
    EXPECT_EQ(10, map[1]);
    // Merely reading a missing key inserts it with value 0, which is why the size is now 2.
    EXPECT_EQ(0, map[2]);
    EXPECT_EQ(2, map.GetSize());
    map[2] = 20;
    EXPECT_EQ(20, map.Find(2)->GetValue());
}

TEST(VMap, RemovalAndBounds)
{
    IntMap map;
    EXPECT_FALSE(map.Remove(1));
    EXPECT_EQ(nullptr, map.UpperBound(1));
    EXPECT_EQ(nullptr, map.Minimum());
    map.Insert(1, 1);
    EXPECT_TRUE(map.Remove(1));
    EXPECT_EQ(nullptr, map.GetTree().GetRoot());
    EXPECT_EQ(0, map.GetSize());
    EXPECT_TRUE(map.Empty());

    for (int k : {50, 30, 70, 20, 40, 60, 80})
        map.Insert(k, k);
    EXPECT_TRUE(map.Remove(30)); // two children
    EXPECT_EQ((std::vector<int>{20, 40, 50, 60, 70, 80}), Keys(map));
    EXPECT_TRUE(IsRedBlack(map));
    // The bound is strictly greater than the argument: 50 gives 60 although 50 is present, and 80,
    // the largest key, gives null.
    EXPECT_EQ(60, map.UpperBound(50)->GetKey());
    EXPECT_EQ(20, map.UpperBound(5)->GetKey());
    EXPECT_EQ(nullptr, map.UpperBound(80));
    EXPECT_EQ(20, map.Minimum()->GetKey());
    EXPECT_EQ(80, map.Maximum()->GetKey());
}

TEST(VMap, RedBlackInvariantsHoldUnderRandomOperations)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> keys(0, 499);
    IntMap map;
    std::map<int, int> reference;
    for (int step = 0; step < 4000; ++step) {
        const int key = keys(random);
        // About one step in three removes, so the tree shrinks as well as grows. Keys are often
        // absent on removal and present on insertion, and both return values are compared.
        if (random() % 3 == 0) {
            EXPECT_EQ(reference.erase(key) == 1, map.Remove(key));
        } else {
            // emplace also keeps the first value for a present key, so the stored step numbers can
            // be compared at the end.
            const bool added = reference.emplace(key, step).second;
            EXPECT_EQ(added, map.Insert(key, step).mSecond);
        }
        if (step % 50 == 0) {
            ASSERT_TRUE(IsRedBlack(map)) << "after step " << step;
        }
    }
    ASSERT_TRUE(IsRedBlack(map));
    ASSERT_EQ(static_cast<int>(reference.size()), map.GetSize());
    std::vector<int> expected;
    for (const auto& entry : reference) {
        expected.push_back(entry.first);
        EXPECT_EQ(entry.second, map.Find(entry.first)->GetValue());
    }
    EXPECT_EQ(expected, Keys(map));

    // Drain in random order.
    std::shuffle(expected.begin(), expected.end(), random);
    // Emptying the map record by record checks the tree after each removal, down to the empty
    // tree.
    for (int key : expected) {
        ASSERT_TRUE(map.Remove(key));
        ASSERT_TRUE(IsRedBlack(map));
    }
    EXPECT_EQ(0, map.GetSize());
}

TEST(VMap, CopiesHaveTheSameShapeAndAreIndependent)
{
    IntMap map;
    // 7 and 40 share no factor, so k * 7 % 40 yields 40 distinct keys in scattered order: 0, 7,
    // 14, 21, 28, 35, 2 and so on.
    for (int k = 0; k < 40; ++k)
        map.Insert(k * 7 % 40, k);
    IntMap copy(map);
    EXPECT_EQ(Keys(map), Keys(copy));
    auto a = map.Begin();
    auto b = copy.Begin();
    for (; a != map.End(); ++a, ++b) {
        EXPECT_EQ(a->GetValue(), b->GetValue());
        EXPECT_EQ(a->IsBlack(), b->IsBlack());
        // Comparing parent keys and colours shows the same shape, not just the same order. The
        // root has no parent and is given -1, which is not a key here.
        EXPECT_EQ(a->GetParent() ? a->GetParent()->GetKey() : -1, b->GetParent() ? b->GetParent()->GetKey() : -1);
        EXPECT_NE(&*a, &*b);
    }
    copy.Clear();
    EXPECT_EQ(40, map.GetSize());
    // Clearing an already empty map must do nothing.
    copy.Clear();
    IntMap assigned;
    assigned.Insert(99, 1);
    // Assignment replaces the contents, so key 99 must be gone.
    assigned = map;
    EXPECT_EQ(Keys(map), Keys(assigned));
}

TEST(VMap, ValuesThatOwnMemoryAreReleased)
{
    VMap<VString, VString> map;
    map.Insert(VString("b"), VString("two"));
    map.Insert(VString("a"), VString("one"));
    // The operator first inserts an empty VString, which the assignment then replaces.
    map[VString("c")] = "three";
    EXPECT_STREQ("one", map.Begin()->GetValue());
    EXPECT_TRUE(map.Remove(VString("b")));
    VMap<VString, VString> copy(map);
    EXPECT_STREQ("three", copy.Find(VString("c"))->GetValue());
}

TEST(VMap, CompositeKeys)
{
    // Three-way comparison: negative, zero or positive. The first members decide, and the second
    // ones only break ties. Comparing instead of subtracting avoids overflow for extreme values.
    struct Pair2Comparator
    {
        int operator()(const VPair<int, int>& a, const VPair<int, int>& b) const
        {
            if (a.mFirst != b.mFirst)
                return a.mFirst < b.mFirst ? -1 : 1;
            return a.mSecond < b.mSecond ? -1 : (a.mSecond > b.mSecond ? 1 : 0);
        }
    };
    VMap<VPair<int, int>, int, Pair2Comparator> edges;
    edges.Insert(VPair<int, int>(1, 2), 0);
    edges.Insert(VPair<int, int>(1, 1), 1);
    edges.Insert(VPair<int, int>(0, 9), 2);
    std::vector<int> order;
    for (auto it = edges.Begin(); it != edges.End(); ++it)
        order.push_back(it->GetValue());
    // Key order is (0,9), (1,1), (1,2), and the values were numbered in insertion order, so they
    // come out reversed.
    EXPECT_EQ((std::vector<int>{2, 1, 0}), order);
}

TEST(VSet2, EqualityAndOrder)
{
    VSet2<int> a;
    VSet2<int> b;
    EXPECT_TRUE(a == b);
    for (int v : {5, 1, 3})
        a.Insert(v);
    // The same elements in another insertion order must still compare equal.
    for (int v : {3, 5, 1})
        b.Insert(v);
    EXPECT_TRUE(a == a);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Insert(3).mSecond);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), Keys(a));
    b.Remove(5);
    // Now {1, 3, 4} against {1, 3, 5}: equal sizes, different elements. Removing 4 below makes the
    // sizes differ instead.
    b.Insert(4);
    EXPECT_TRUE(a != b);
    b.Remove(4);
    EXPECT_TRUE(a != b);

    int x = 0;
    int y = 0;
    VSet2<int*> pointers;
    // The relative order of the two addresses is not fixed, so only presence and count are
    // checked.
    pointers.Insert(&y);
    pointers.Insert(&x);
    EXPECT_NE(nullptr, pointers.Find(&x));
    EXPECT_EQ(2, pointers.GetSize());
}

TEST(VMap, RecordsFromTheHungryAllocator)
{
    // The comparator has to be spelled out to reach the allocator parameter behind it.
    VMap<int, int, VQmtLessCompare<int>, VHungryAllocator> map;
    for (int k = 0; k < 50; ++k)
        map.Insert(k, k * 2);
    EXPECT_TRUE(map.Remove(3));
    EXPECT_TRUE(IsRedBlack(map));
    map.Clear();
    EXPECT_EQ(0, map.GetSize());
    // The map must still be able to get records from its allocator after Clear.
    map.Insert(1, 1);
    EXPECT_EQ(1, map[1]);
}
