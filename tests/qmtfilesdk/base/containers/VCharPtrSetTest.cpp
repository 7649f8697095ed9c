/*
 * Checks VCharPtrSet, an array of copied string keys with integer values, kept in key order so
 * that an index is a position in that order. Lookups report a missing key as value 0 and index -1,
 * so a stored 0 looks the same as no entry, which also affects Remove. Capacity grows by the step
 * given to the constructor.
 */
#include "base/containers/VCharPtrSet.h"

#include <gtest/gtest.h>

#include <string>

TEST(VCharPtrSet, EmptySet)
{
    // The argument is the growth step, not an initial size: capacity stays 0 until the first Add.
    VCharPtrSet set(20);
    int index = 7;
    EXPECT_EQ(0u, set.Get("x", &index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(nullptr, set.FindEqual("x"));
    EXPECT_EQ(0, set.GetCapacity());
    EXPECT_FALSE(set.Remove("x"));
}

TEST(VCharPtrSet, GrowsByStep)
{
    VCharPtrSet set(20);
    set.Add("k0", 1);
    EXPECT_EQ(20, set.GetCapacity());
    for (int i = 1; i < 20; ++i)
        set.Add(("k" + std::to_string(i)).c_str(), 1);
    EXPECT_EQ(20, set.GetCapacity());
    // The first 20 entries fill one step exactly, so the 21st adds another 20.
    set.Add("k20", 1);
    EXPECT_EQ(40, set.GetCapacity());
    EXPECT_EQ(21, set.GetCount());
}

TEST(VCharPtrSet, SortedAndCaseInsensitiveByDefault)
{
    VCharPtrSet set(20);
    set.Add("c", 3);
    set.Add("a", 1);
    set.Add("b", 2);
    const char* key = "untouched";
    EXPECT_EQ(2u, set.GetFromIndex(1, &key));
    EXPECT_STREQ("b", key);
    key = "untouched";
    EXPECT_EQ(0u, set.GetFromIndex(3, &key));
    EXPECT_EQ(0u, set.GetFromIndex(-1, &key));
    EXPECT_STREQ("untouched", key);

    // Ignoring case, "Bob" sorts after "b" and before "c", hence index 2.
    set.Add("Bob", 9);
    int index = -1;
    EXPECT_EQ(9u, set.Get("BOB", &index));
    EXPECT_EQ(2, index);
    set[index] = 10;
    EXPECT_EQ(10u, set.Get("bob"));

    VCharPtrSet sensitive(20);
    sensitive.SetCaseSensitive(true);
    sensitive.Add("Bob", 9);
    EXPECT_EQ(0u, sensitive.Get("BOB", &index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(9u, sensitive.Get("Bob", &index));
}

TEST(VCharPtrSet, KeysAreCopiedAndDuplicatesKept)
{
    VCharPtrSet set(2);
    char buffer[] = "name";
    set.Add(buffer, 1);
    set.Add("name", 2);
    // Changing the caller's buffer must not rename the stored key.
    buffer[0] = 'x';
    EXPECT_EQ(2, set.GetCount());
    EXPECT_NE(0u, set.Get("name"));
    EXPECT_EQ(0u, set.Get("xame"));
}

TEST(VCharPtrSet, Removal)
{
    VCharPtrSet set(4);
    set.Add("zero", 0);
    set.Add("one", 1);
    set.Add("two", 2);
    // The entry exists, but its value 0 reads as absent, so nothing is removed and the count stays
    // 3.
    EXPECT_FALSE(set.Remove("zero"));
    EXPECT_EQ(3, set.GetCount());
    EXPECT_TRUE(set.Remove("one"));
    EXPECT_EQ(0u, set.Get("one"));
    // The order was "one", "two", "zero". With "one" gone, index 0 is "two".
    set.RemoveFromIndex(0);
    EXPECT_EQ(1, set.GetCount());
    const char* key = nullptr;
    set.GetFromIndex(0, &key);
    EXPECT_STREQ("zero", key);
    set.Clear();
    EXPECT_EQ(0, set.GetCount());
    EXPECT_EQ(0, set.GetCapacity());
    set.Add("again", 5);
    EXPECT_EQ(5u, set.Get("AGAIN"));
}
