// The type-erased vector and its typed front end.

#include "components/Base/OS/otIString.h"
#include "components/Base/OS/otVector.h"

#include <gtest/gtest.h>

#include <vector>

TEST(otVector, GrowsInStepsOfEightThenDoubles)
{
    ot::vector<int> values;
    std::vector<int> capacities;
    for (int i = 0; i < 40; ++i) {
        values.push_back(i);
        if (capacities.empty() || capacities.back() != values.capacity())
            capacities.push_back(values.capacity());
    }
    // Steps of eight last up to 32; the 33rd value takes the capacity to 64, where the 40 values
    // still fit.
    EXPECT_EQ((std::vector<int>{8, 16, 24, 32, 64}), capacities);
    values.clear();
    EXPECT_EQ(64, values.capacity());
    EXPECT_EQ(0, values.size());
}

TEST(otVector, StringElementsAreCopiedInsertedAndErased)
{
    ot::vector<otString::IString> names;
    names.push_back(otString::IString(L"b"));
    names.push_back(otString::IString(L"d"));
    names.insert(names.begin(), otString::IString(L"a"));
    // The list goes from a, b, d to a, b, a, d. The argument lives in the storage that the
    // insertion shifts or replaces, so its value has to survive that move.
    names.insert(names.begin() + 2, names[0]); // a value inside the vector itself
    ASSERT_EQ(4, names.size());
    EXPECT_EQ(L"a", names[2].text());
    names.erase(names.begin() + 2);
    ot::vector<otString::IString> copy(names);
    names[0].append(L'!');
    EXPECT_EQ(L"a", copy[0].text());
    EXPECT_EQ(L"d", copy[2].text());
    // The three elements double to six, and the storage grows to exactly six, not to the eight
    // that push_back starts with.
    copy.impl().append(copy.impl()); // appending a vector to itself
    EXPECT_EQ(6, copy.size());
    EXPECT_EQ(6, copy.capacity());
    EXPECT_EQ(L"a", copy[3].text());
}

TEST(otVector, RangeAndCountOperations)
{
    ot::VectorImpl v;
    const int seven = 7;
    v.initialize(0, &seven, ot::type_util<int>());
    EXPECT_EQ(0, v.count());
    v.insert(v.items(), 0, &seven);
    EXPECT_EQ(0, v.count());
    const int source[] = {1, 2, 3, 4};
    v.assign(source, source + 4);
    EXPECT_EQ(4, v.capacity());
    v.insert(v.at(1), 2, &seven);
    const int* items = static_cast<const int*>(v.items());
    EXPECT_EQ((std::vector<int>{1, 7, 7, 2, 3, 4}), std::vector<int>(items, items + v.count()));
    // The range is half open: the sevens at indexes 1 and 2 go, index 3 stays.
    v.erase(v.at(1), v.at(3));
    v.setSize(6, &seven);
    items = static_cast<const int*>(v.items());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 7, 7}), std::vector<int>(items, items + v.count()));
    v.eraseBack();
    // The cast picks the overload. Shrinking from five elements to one constructs nothing, so a
    // null function will do.
    v.setSize(1, static_cast<ot::VectorImpl::ConstructRangeFunction>(nullptr));
    v.erase(v.at(0));
    EXPECT_EQ(0, v.count());
    // Erasing the last element keeps the storage; it goes with freeStorage.
    EXPECT_GT(v.capacity(), 0);
    v.freeStorage();
    EXPECT_EQ(nullptr, v.items());
}
