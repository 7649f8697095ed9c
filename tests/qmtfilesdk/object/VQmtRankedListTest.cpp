#include "object/VQmtRankedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// Values with few keys: several values share each key.
struct KeyOfValue
{
    int operator()(int value) const { return value % 7; }
};
using List = VQmtRankedList<int, int, KeyOfValue>;

void ExpectSame(const std::vector<int>& model, const List& list)
{
    ASSERT_EQ(static_cast<int>(model.size()), list.GetCount());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(model[i], list.GetAt(static_cast<int>(i))) << "position " << i;
    for (int key = 0; key < 8; ++key) {
        int last = -1;
        for (size_t i = 0; i < model.size(); ++i)
            if (model[i] % 7 == key)
                last = static_cast<int>(i);
        ASSERT_EQ(last, list.FindLast(key)) << "key " << key;
    }
}

// Appends, inserts and removals anywhere, with holes gathering and going,
// against a plain array doing the same.
TEST(VQmtRankedList, FollowsAPlainArrayThroughEveryChange)
{
    std::mt19937 random(7);
    std::vector<int> model;
    List list;
    int next = 0;
    int addedIfAbsent = 0;
    for (int step = 0; step < 4000; ++step) {
        const int kind = static_cast<int>(random() % 11);
        if (kind < 5 || model.empty()) {
            model.push_back(next);
            list.Add(next++);
        } else if (kind == 10) {
            // Added only while no value of its key is held.
            const bool absent = std::none_of(model.begin(), model.end(), [&](int v) { return v % 7 == next % 7; });
            if (absent) {
                model.push_back(next);
                ++addedIfAbsent;
            }
            ASSERT_EQ(absent, list.AddIfAbsent(next++)) << "step " << step;
        } else if (kind == 5) {
            const int at = static_cast<int>(random() % (model.size() + 1));
            model.insert(model.begin() + at, next);
            list.InsertAt(at, next++);
        } else {
            // Removals from the front, the back and anywhere.
            const int at = kind == 6   ? 0
                           : kind == 7 ? static_cast<int>(model.size()) - 1
                                       : static_cast<int>(random() % model.size());
            model.erase(model.begin() + at);
            list.RemoveAt(at);
        }
        if (step % 97 == 0)
            ExpectSame(model, list);
        if (step == 2000) {
            // Emptied from the front, as a list of objects being destroyed.
            while (!model.empty()) {
                ASSERT_EQ(model.front(), list.GetAt(0));
                model.erase(model.begin());
                list.RemoveAt(0);
            }
            ExpectSame(model, list);
        }
    }
    ExpectSame(model, list);
    EXPECT_GT(addedIfAbsent, 0);
    EXPECT_TRUE(list.RemoveLast(model.back() % 7));
    EXPECT_FALSE(list.RemoveLast(99));
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(-1, list.FindLast(0));
}

// Keys held once beside one key held three times, as in a connection list
// where one object is connected again: removing any one of the three
// leaves the last remaining one found, and the keys held once are found
// until they go.
TEST(VQmtRankedList, FindsTheLastSlotOfAKeyHeldOnceOrSeveralTimes)
{
    struct Identity
    {
        int operator()(int value) const { return value; }
    };
    using Unique = VQmtRankedList<int, int, Identity>;
    // Positions of 5 in {1, 5, 2, 5, 3, 5}: 1, 3 and 5.
    for (int removed : {1, 3, 5}) {
        Unique list;
        for (int value : {1, 5, 2, 5, 3, 5})
            list.Add(value);
        EXPECT_EQ(5, list.FindLast(5));
        list.RemoveAt(removed);
        EXPECT_EQ(removed == 5 ? 3 : 4, list.FindLast(5)) << "removed position " << removed;
        EXPECT_EQ(removed < 2 ? 1 : 2, list.FindLast(2)) << "removed position " << removed;
        EXPECT_TRUE(list.RemoveLast(5));
        EXPECT_TRUE(list.RemoveLast(5));
        EXPECT_EQ(-1, list.FindLast(5));
        EXPECT_FALSE(list.RemoveLast(5));
        ASSERT_EQ(3, list.GetCount());
        EXPECT_EQ(1, list.GetAt(0));
        EXPECT_EQ(2, list.GetAt(1));
        EXPECT_EQ(3, list.GetAt(2));
        EXPECT_EQ(0, list.FindLast(1));
        EXPECT_EQ(2, list.FindLast(3));
    }
}

// A list that once held many values and now holds a few, with values
// coming and going (a connection list after most of a scene has gone):
// its rebuilds cost what it holds now, so it keeps pace with a list that
// was never large. Rebuilding over the buckets of the list's largest size
// made it many times slower.
TEST(VQmtRankedList, ShrunkListCostsWhatItHoldsNow)
{
    struct Identity
    {
        int operator()(int value) const { return value; }
    };
    using Unique = VQmtRankedList<int, int, Identity>;
    Unique shrunk;
    for (int i = 0; i < 1000000; ++i)
        shrunk.Add(i);
    const size_t largest = shrunk.GetIndexBucketCount();
    ASSERT_GE(largest, 1000000u);
    while (shrunk.GetCount() > 8)
        shrunk.RemoveAt(0);
    // Values coming and going on the shrunk list: each rebuild of its index
    // goes over what the list holds now, not over the buckets of its
    // largest size.
    int next = 1000000;
    for (int i = 0; i < 1000; ++i) {
        shrunk.Add(next++);
        shrunk.RemoveAt(0);
    }
    EXPECT_LT(shrunk.GetIndexBucketCount(), 1000u);
    ASSERT_EQ(8, shrunk.GetCount());
    EXPECT_EQ(7, shrunk.FindLast(next - 1));
    EXPECT_EQ(0, shrunk.FindLast(next - 8));
    EXPECT_EQ(-1, shrunk.FindLast(next - 9));
    shrunk.Clear();
    EXPECT_LT(shrunk.GetIndexBucketCount(), 1000u);
}

// Many distinct keys spaced like aligned addresses, a few of them held
// several times, added and removed anywhere while the key index grows and
// is rebuilt: every key still held is found at its last position and every
// key gone is not found, however the keys' places in the index were shifted
// when others left.
TEST(VQmtRankedList, FindsEveryKeyWhileKeysComeAndGoAnywhere)
{
    struct Identity
    {
        long operator()(long value) const { return value; }
    };
    using Spaced = VQmtRankedList<long, long, Identity>;
    std::mt19937 random(11);
    std::vector<long> model;
    Spaced list;
    std::vector<long> gone;
    const auto expectAll = [&](int step) {
        ASSERT_EQ(static_cast<int>(model.size()), list.GetCount()) << "step " << step;
        std::map<long, int> last;
        for (size_t i = 0; i < model.size(); ++i)
            last[model[i]] = static_cast<int>(i);
        for (const auto& entry : last)
            ASSERT_EQ(entry.second, list.FindLast(entry.first)) << "key " << entry.first << " step " << step;
        for (long key : gone) {
            if (last.count(key) == 0) {
                ASSERT_EQ(-1, list.FindLast(key)) << "key " << key << " step " << step;
            }
        }
    };
    long next = 1;
    for (int step = 0; step < 6000; ++step) {
        const int kind = static_cast<int>(random() % 8);
        if (kind < 4 || model.empty()) {
            // Every tenth value repeats a key already held.
            const long key = (next % 10 == 0 && !model.empty()) ? model[random() % model.size()] : next * 4096;
            ++next;
            model.push_back(key);
            list.Add(key);
        } else {
            const int at = static_cast<int>(random() % model.size());
            gone.push_back(model[static_cast<size_t>(at)]);
            model.erase(model.begin() + at);
            list.RemoveAt(at);
        }
        if (step % 250 == 0)
            expectAll(step);
        if (step == 3000) {
            // Emptied from the back, then refilled.
            while (!model.empty()) {
                gone.push_back(model.back());
                model.pop_back();
                list.RemoveAt(list.GetCount() - 1);
            }
            expectAll(step);
        }
    }
    expectAll(6000);
}

// A list emptied one value at a time, as the objects of a scene being
// destroyed leave the manager's lists: the holes go without the key index
// being made again at every halving, while every value stays at its place
// and every key, held once or more, is found at its last one. Only once the
// index is many times what the list holds is it made smaller.
TEST(VQmtRankedList, AListBeingEmptiedKeepsItsIndexUntilItIsFarTooLarge)
{
    // Keys of multiples of ten are shared with other values' keys.
    struct Halved
    {
        int operator()(int value) const { return value % 10 == 0 ? value / 2 : value * 2 + 1; }
    };
    using Keyed = VQmtRankedList<int, int, Halved>;
    std::vector<int> model;
    Keyed list;
    const auto expectSame = [&]() {
        ASSERT_EQ(static_cast<int>(model.size()), list.GetCount());
        std::map<int, int> last;
        for (size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(model[i], list.GetAt(static_cast<int>(i))) << "position " << i;
            last[Halved()(model[i])] = static_cast<int>(i);
        }
        for (const auto& entry : last)
            ASSERT_EQ(entry.second, list.FindLast(entry.first)) << "key " << entry.first;
    };
    for (int value = 0; value < 1000; ++value) {
        model.push_back(value);
        list.Add(value);
    }
    const size_t largest = list.GetIndexBucketCount();
    // Down to a fifth, from the front and the back in turn: the holes were
    // dropped twice on the way.
    for (int i = 0; model.size() > 220; ++i) {
        const int at = i % 3 != 0 ? 0 : static_cast<int>(model.size()) - 1;
        model.erase(model.begin() + at);
        list.RemoveAt(at);
        if (model.size() % 61 == 0)
            expectSame();
    }
    expectSame();
    EXPECT_EQ(largest, list.GetIndexBucketCount());
    // Values still come after the holes went, and are found.
    for (int i = 1000; i < 1010; ++i) {
        model.push_back(i);
        list.Add(i);
    }
    expectSame();
    while (model.size() > 8) {
        model.erase(model.begin());
        list.RemoveAt(0);
    }
    expectSame();
    EXPECT_LT(list.GetIndexBucketCount(), largest / 4);
}

} // namespace
