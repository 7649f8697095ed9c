/*
 * Checks VDynamicArray's growth, insertion and copying, with ints for the capacity arithmetic and
 * VString for elements that need proper construction and moving. Insert takes a position, a value
 * and a repeat count, and the inserted value may be an element of the array itself.
 */
#include "base/containers/VDynamicArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/VString.h"

namespace {
std::vector<std::string> Texts(const VDynamicArray<VString>& array)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < array.GetCount(); ++i)
        out.push_back(static_cast<const char*>(array[i]));
    return out;
}
} // namespace

TEST(VDynamicArray, GrowsByHalf)
{
    VDynamicArray<int> array;
    EXPECT_EQ(0u, array.GetCapacity());
    EXPECT_EQ(nullptr, array.GetArray());
    std::vector<size_t> capacities;
    for (int i = 0; i < 8; ++i) {
        array.PushBack(i);
        capacities.push_back(array.GetCapacity());
    }
    // When full, capacity becomes the larger of the needed count and the old capacity plus half of
    // it, rounded down: 3 gives 4, 4 gives 6 and 6 gives 9.
    EXPECT_EQ((std::vector<size_t>{1, 2, 3, 4, 6, 6, 9, 9}), capacities);

    VDynamicArray<int> full;
    full.Insert(0, 0, 10);
    EXPECT_EQ(10u, full.GetCapacity());
    VDynamicArray<int> bulk(full);
    // The needed 30 exceeds 10 + 5, so the needed count decides.
    bulk.Insert(0, 1, 20);
    EXPECT_EQ(30u, bulk.GetCapacity());
    // A position beyond the end appends, so the value lands at index 10.
    full.Insert(99, 1, 1);
    EXPECT_EQ(15u, full.GetCapacity());
    EXPECT_EQ(11u, full.GetCount());
    EXPECT_EQ(1, full[10]);
    EXPECT_TRUE(full.Insert(0, 5, 0));
    EXPECT_EQ(11u, full.GetCount());
}

TEST(VDynamicArray, InsertsObjectsInTheMiddle)
{
    VDynamicArray<VString> array;
    array.Insert(0, VString("c"), 1);
    array.Insert(0, VString("a"), 1);
    array.Insert(1, VString("b"), 1);
    array.Insert(0, VString("z"), 0);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Texts(array));

    // Growth while the inserted value lives in the old buffer.
    array.Insert(1, array[0], 2);
    EXPECT_EQ((std::vector<std::string>{"a", "a", "a", "b", "c"}), Texts(array));

    VDynamicArray<VString> copy(array);
    EXPECT_EQ(Texts(array), Texts(copy));
    EXPECT_EQ(5u, copy.GetCapacity());
    copy = VDynamicArray<VString>();
    EXPECT_EQ(0u, copy.GetCount());
}

TEST(VDynamicArray, InsertsInPlaceWhenThereIsRoom)
{
    VDynamicArray<VString> array;
    for (const char* text : {"a", "b", "c", "d", "e"})
        array.PushBack(VString(text));
    ASSERT_EQ(6u, array.GetCapacity());
    // There is one free place, so the tail shifts within the buffer. The source "d" lies in that
    // tail, and reading index 3 after the shift would give "c".
    array.Insert(1, array[3], 1);
    EXPECT_EQ(6u, array.GetCapacity());
    EXPECT_EQ((std::vector<std::string>{"a", "d", "b", "c", "d", "e"}), Texts(array));

    VDynamicArray<VString> room;
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g"})
        room.PushBack(VString(text));
    ASSERT_EQ(9u, room.GetCapacity());
    // The gap of 2 is shorter than the tail of 6, so the tail overlaps its own destination, and a
    // wrong moving order would overwrite elements not yet moved.
    room.Insert(1, VString("x"), 2);
    EXPECT_EQ(9u, room.GetCapacity());
    EXPECT_EQ((std::vector<std::string>{"a", "x", "x", "b", "c", "d", "e", "f", "g"}), Texts(room));
}
