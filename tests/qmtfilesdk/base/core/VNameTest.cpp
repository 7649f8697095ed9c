/*
 * Checks how a VName keeps its initial name, current name and namespace apart. The two names
 * travel with a copy or an assignment while the namespace stays behind, and a name counts as
 * renamed when current and initial differ.
 */
#include "base/core/VName.h"
#include "base/core/VOwnedStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Levels(const char* nameSpace)
{
    // The levels are copied into strings, since the list that holds them ends with this function.
    VName name("n");
    name.SetNameSpace(nameSpace);
    VOwnedStrings levels;
    name.GetNameSpaceArray(':', levels);
    std::vector<std::string> out;
    for (int i = 0; i < levels.GetCount(); ++i)
        out.push_back(static_cast<const char*>(levels[i]));
    return out;
}
} // namespace

TEST(VName, NameSpaceLevelsInnermostFirst)
{
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), Levels("a:b:c"));
    EXPECT_EQ((std::vector<std::string>{}), Levels(""));
    EXPECT_EQ((std::vector<std::string>{"abc"}), Levels("abc"));
    // A separator at either end yields an empty level: outermost for ":a", innermost for "a:". An
    // empty namespace has no levels.
    EXPECT_EQ((std::vector<std::string>{"a", ""}), Levels(":a"));
    EXPECT_EQ((std::vector<std::string>{"", "a"}), Levels("a:"));
}

TEST(VName, CopiesLeaveTheNameSpaceBehind)
{
    VName source("Cube");
    source.SetCurrentName("Cube1");
    source.SetNameSpace("ns");
    VName copy(source);
    EXPECT_STREQ("Cube", copy.GetInitialName());
    EXPECT_STREQ("Cube1", copy.GetCurrentName());
    EXPECT_STREQ("", copy.GetNameSpace());

    VName target("other");
    target.SetNameSpace("old");
    target = source;
    EXPECT_STREQ("Cube1", target.GetCurrentName());
    EXPECT_STREQ("old", target.GetNameSpace());
}

TEST(VName, SettingNames)
{
    VName name("y");
    name.SetCurrentName("z");
    // Setting the initial name also resets the current one, so the earlier "z" is gone and the
    // name no longer counts as renamed.
    name.SetInitialName("x");
    EXPECT_STREQ("x", name.GetInitialName());
    EXPECT_STREQ("x", name.GetCurrentName());
    EXPECT_FALSE(name.IsRenamed());
    // Null is stored as an empty text, which differs from "x" and so counts as a rename.
    name.SetCurrentName(nullptr);
    EXPECT_STREQ("", name.GetCurrentName());
    EXPECT_STREQ("x", name.GetInitialName());
    EXPECT_TRUE(name.IsRenamed());
}
