/*
 * Pins down a list of strings, each paired with an unsigned reference number, through its public
 * calls. Two helpers turn a list into plain values: one reads the items by index, the other
 * fetches the single text that joins them with "~". The cases cover splitting and joining, linear
 * searches, sorting with bisection, removal and copying. Each test builds its own lists, so no
 * state passes from one to the next.
 */
#include "base/containers/VStringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Items(const VStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetStringAt(i));
    return out;
}

// GetText appends to its argument, so whatever prefix holds must still stand in front of the
// joined items.
std::string TextOf(const VStringList& list, const char* prefix = "")
{
    VString out(prefix);
    list.GetText(out);
    return static_cast<const char*>(out);
}
} // namespace

TEST(VStringList, TextFormRoundTrip)
{
    VStringList list;
    EXPECT_EQ(2, list.SetText("a~b~c"));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Items(list));
    EXPECT_EQ("a~b~c", TextOf(list));
    EXPECT_EQ(0u, list.GetReferenceAt(1));
}

TEST(VStringList, SetTextSplitsAtEveryTilde)
{
    const struct
    {
        const char* text;
        std::vector<std::string> items;
        // One less than the item count, but also 0 for an empty list: "a~~b" makes three items and
        // returns 2, while "" and "solo" both return 0.
        int result;
    } cases[] = {
        {"", {}, 0},      {"a~b", {"a", "b"}, 1}, {"~a", {"", "a"}, 1},  {"a~~b", {"a", "", "b"}, 2},
        {"a~", {"a"}, 0}, {"~", {""}, 0},         {"solo", {"solo"}, 0},
    };
    for (const auto& c : cases) {
        VStringList list;
        // An item that is already there shows that SetText replaces the contents; an appending
        // version would keep "old" in front.
        list.Add("old", 5);
        EXPECT_EQ(c.result, list.SetText(c.text)) << c.text;
        EXPECT_EQ(c.items, Items(list)) << c.text;
    }
    VStringList list;
    EXPECT_EQ(0, list.SetText(nullptr));
    EXPECT_EQ(0, list.GetCount());
}

TEST(VStringList, GetTextAppendsAndLosesWhatTheFormCannotHold)
{
    VStringList list;
    list.Add("a");
    list.Add("");
    list.Add("b");
    EXPECT_EQ("a~~b", TextOf(list));
    EXPECT_EQ("pa~~b", TextOf(list, "p"));

    // A trailing empty item is lost on the way back, since "a~" splits into "a" alone. The text
    // carries no references either, so the 3 comes back as 0.
    VStringList trailing;
    trailing.Add("a", 3);
    trailing.Add("");
    VString text;
    trailing.GetText(text);
    trailing.SetText(text);
    EXPECT_EQ((std::vector<std::string>{"a"}), Items(trailing));
    EXPECT_EQ(0u, trailing.GetReferenceAt(0));

    // One empty item gives the same text as no items, and reading that text makes an empty list.
    VStringList single;
    single.Add("");
    VString empty;
    single.GetText(empty);
    single.SetText(empty);
    EXPECT_EQ(0, single.GetCount());
}

TEST(VStringList, ReferencesAndLinearSearches)
{
    VStringList list;
    EXPECT_EQ(0, list.Add("b", 7));
    EXPECT_EQ(0, list.InsertAt(0, "a", 9));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Items(list));
    EXPECT_EQ(7u, list.FindReference("b"));
    // A miss returns 0, the same value as an item stored with reference 0, so the result alone
    // cannot tell the two apart.
    EXPECT_EQ(0u, list.FindReference("z"));
    EXPECT_EQ(0, list.FindIndex(static_cast<uintptr_t>(9)));
    EXPECT_EQ(1, list.FindIndex("b"));
    EXPECT_EQ(-1, list.FindIndex("B"));
    // An index past the end is accepted and appends: 10 in a list of two puts "c" at index 2.
    EXPECT_EQ(2, list.InsertAt(10, "c", 0));
    EXPECT_EQ(nullptr, list.GetStringAt(3));
    EXPECT_FALSE(list.SetStringAt(3, "x"));
    EXPECT_TRUE(list.SetStringAt(2, "d"));
    list.SetReferenceAt(2, 4);
    EXPECT_EQ(4u, list.GetReferenceAt(2));
    EXPECT_EQ(1, list.FindItem(list.GetItemAt(1)));
    EXPECT_EQ(1, list.Find(*list[1]));

    // A null text is stored as an empty one, and a null search text finds it as "" does.
    list.Add(nullptr);
    EXPECT_EQ(3, list.FindIndex(""));
    EXPECT_EQ(3, list.FindIndex(static_cast<const char*>(nullptr)));
}

TEST(VStringList, SortAndBisection)
{
    VStringList list;
    EXPECT_EQ(nullptr, list.FindEqual("b"));
    // A single item is in order by itself, so FindEqual works here before Sort. It ignores case,
    // unlike FindIndex and FindCaseSensitive.
    list.Add("b");
    EXPECT_EQ(-1, list.FindIndex("B"));
    VStringListItem** found = list.FindEqual("B");
    ASSERT_NE(nullptr, found);
    EXPECT_STREQ("b", (*found)->GetText());
    EXPECT_EQ(nullptr, list.FindCaseSensitive("B"));

    list.Add("A");
    list.Add("c");
    // "A" was added behind "b", and bisection relies on order, so Sort has to come before the
    // searches below.
    list.Sort();
    EXPECT_EQ((std::vector<std::string>{"A", "b", "c"}), Items(list));
    ASSERT_NE(nullptr, list.FindEqual("C"));
    EXPECT_EQ(list.GetItemAt(2), *list.FindEqual("C"));
    ASSERT_NE(nullptr, list.FindCaseSensitive("A"));
    EXPECT_EQ(nullptr, list.FindEqual("d"));
}

TEST(VStringList, RemovalDestroysItems)
{
    VStringList list;
    list.SetText("a~b~c~d");
    EXPECT_FALSE(list.Remove("z"));
    EXPECT_EQ(4, list.GetCount());
    // From a, b, c, d this leaves a, c, d; RemoveLast then drops "d" and RemoveIt drops "a", so
    // only "c" remains.
    EXPECT_TRUE(list.Remove("b"));
    list.RemoveLast();
    EXPECT_TRUE(list.RemoveIt(*list.GetItemAt(0)));
    EXPECT_EQ((std::vector<std::string>{"c"}), Items(list));

    // Removal by item goes by identity: this one has the text and reference of the remaining item,
    // yet is refused.
    VStringListItem stranger("c", 0);
    EXPECT_FALSE(list.Remove(stranger));

    // The list takes over these heap items; the test must not delete them itself.
    list.AddItem(new VStringListItem("x", 1));
    list.InsertItemAt(0, new VStringListItem("w", 2));
    EXPECT_EQ((std::vector<std::string>{"w", "c", "x"}), Items(list));
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
}

TEST(VStringList, CopiesShareNoItem)
{
    VStringList source;
    source.Add("a", 1);
    source.Add("b", 2);
    VStringList copy(source);
    EXPECT_EQ(Items(source), Items(copy));
    EXPECT_EQ(2u, copy.GetReferenceAt(1));
    EXPECT_NE(source.GetItemAt(0), copy.GetItemAt(0));
    copy.SetStringAt(0, "changed");
    EXPECT_STREQ("a", source.GetStringAt(0));

    VStringList assigned;
    assigned.Add("old");
    assigned = source;
    EXPECT_EQ(Items(source), Items(assigned));
    // Assigning through the alias makes a self-assignment, which must keep the items; clearing the
    // target before reading the source would lose them.
    VStringList& self = assigned;
    assigned = self;
    EXPECT_EQ(Items(source), Items(assigned));
}
