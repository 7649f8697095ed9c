/*
 * Checks VHashMap with string keys and a caller-supplied hash. The index operator finds or
 * inserts, Find only looks and returns End for a missing key, and iterators walk the elements of
 * all buckets.
 */
#include "base/containers/VHashMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/core/VString.h"

namespace {
// Multiplies by 31 and adds each byte, wrapping on overflow: "ab" gives 97 * 31 + 98 = 3105, and
// empty text gives 0. The cast keeps bytes above 127 positive where char is signed.
struct TextHash
{
    unsigned int operator()(const VString& text) const
    {
        unsigned int hash = 0;
        for (const char* c = text; *c; ++c)
            hash = hash * 31 + static_cast<unsigned char>(*c);
        return hash;
    }
};

struct Dependency
{
    int mCount = 0;
    VString mPath;
};

typedef VHashMap<VString, Dependency, TextHash> DependencyMap;
} // namespace

TEST(VHashMap, FindOrInsertAndFind)
{
    DependencyMap map(30);
    EXPECT_EQ(30, map.GetBucketCount());
    EXPECT_TRUE(map.Find(VString("a")) == map.End());
    map[VString("a")].mCount = 1;
    map[VString("b")].mPath = "p";
    // Finds the element made above instead of adding another, so the count becomes 2.
    map[VString("a")].mCount += 1;
    auto found = map.Find(VString("a"));
    ASSERT_TRUE(found != map.End());
    EXPECT_STREQ("a", (*found).mFirst);
    EXPECT_EQ(2, (*found).mSecond.mCount);
    EXPECT_STREQ("p", (*map.Find(VString("b"))).mSecond.mPath);
}

TEST(VHashMap, IterationVisitsEveryElementOnce)
{
    // With 20 keys in 3 buckets, some bucket holds at least 7, so iteration has to move along
    // within a bucket as well as between buckets.
    DependencyMap map(3);
    std::set<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        const std::string key = "k" + std::to_string(i);
        map[VString(key.c_str())].mCount = i;
        expected.insert(key);
    }
    std::set<std::string> seen;
    for (auto it = map.Begin(); it != map.End(); ++it)
        EXPECT_TRUE(seen.insert(static_cast<const char*>((*it).mFirst)).second);
    EXPECT_EQ(expected, seen);

    map.Clear();
    EXPECT_TRUE(map.Begin() == map.End());
}

TEST(VHashMap, EndDereferencesToDefaults)
{
    DependencyMap map;
    auto end = map.End();
    // End can be dereferenced and yields an empty key and a default value, so only a comparison
    // with End tells a missing key from a stored default.
    auto pair = *end;
    EXPECT_EQ(0u, strlen(pair.mFirst));
    EXPECT_EQ(0, pair.mSecond.mCount);
}
