/*
 * Checks a strategy that remembers the names it has given out, keeps a new one as it is and
 * appends a number to one already taken. Rename changes the current name and returns whether it
 * did so. Results therefore depend on the order of calls and on what the strategy object has seen
 * since its creation or last Clear.
 */
#include "base/core/VNumberRenamingStrategy.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/core/VName.h"

namespace {
struct Outcome
{
    std::vector<std::string> names;
    std::vector<bool> renamed;
};

// Passes the names through one strategy in order, so its memory carries over from name to name and
// also to later calls with the same object.
Outcome RenameAll(VRenamingStrategy& strategy, const std::vector<const char*>& names)
{
    Outcome out;
    for (const char* text : names) {
        VName name(text);
        out.renamed.push_back(strategy.Rename(name));
        out.names.push_back(name.GetCurrentName());
        EXPECT_STREQ(text, name.GetInitialName());
    }
    return out;
}
} // namespace

TEST(VNumberRenamingStrategy, NumbersRepeatedNames)
{
    VNumberRenamingStrategy strategy;
    // Comparison is case-sensitive, so "cube" is new and stays unchanged.
    const Outcome out = RenameAll(strategy, {"Cube", "Cube", "Cube", "cube"});
    EXPECT_EQ((std::vector<std::string>{"Cube", "Cube1", "Cube2", "cube"}), out.names);
    EXPECT_EQ((std::vector<bool>{false, true, true, false}), out.renamed);
}

TEST(VNumberRenamingStrategy, NeverHandsOutATakenName)
{
    // Here generated names meet given ones, both ways round: "Cube1" may arrive before the
    // strategy would make it up, or after it has already done so.
    const std::vector<std::vector<const char*>> cases = {
        {"Cube", "Cube1", "Cube"},
        {"Cube", "Cube", "Cube1"},
        {"Cube", "Cube", "Cube1", "Cube1", "Cube"},
        {"a", "a1", "a2", "a", "a", "a1"},
    };
    for (const auto& names : cases) {
        VNumberRenamingStrategy strategy;
        const Outcome out = RenameAll(strategy, names);
        // A set drops duplicates, so equal sizes mean that the names handed out all differ.
        const std::set<std::string> unique(out.names.begin(), out.names.end());
        EXPECT_EQ(out.names.size(), unique.size()) << ::testing::PrintToString(out.names);
    }
    VNumberRenamingStrategy strategy;
    // "Cube1" was taken by the second name, so the repeated "Cube" moves on to number 2.
    EXPECT_EQ((std::vector<std::string>{"Cube", "Cube1", "Cube2"}),
              RenameAll(strategy, {"Cube", "Cube1", "Cube"}).names);
}

TEST(VNumberRenamingStrategy, ClearAndClone)
{
    VNumberRenamingStrategy strategy;
    RenameAll(strategy, {"Cube"});
    // The caller owns the clone. It starts without the names seen so far, so "Cube" is new to it,
    // while the original still remembers the name until Clear.
    std::unique_ptr<VRenamingStrategy> clone(strategy.Clone());
    EXPECT_EQ((std::vector<bool>{false}), RenameAll(*clone, {"Cube"}).renamed);
    EXPECT_EQ((std::vector<bool>{true}), RenameAll(strategy, {"Cube"}).renamed);
    strategy.Clear();
    EXPECT_EQ((std::vector<bool>{false, true}), RenameAll(strategy, {"Cube", "Cube"}).renamed);
}

TEST(VNumberRenamingStrategy, EmptyNameIsANameLikeAnyOther)
{
    VNumberRenamingStrategy strategy;
    // The number is appended to the empty text, so the second name becomes "1".
    EXPECT_EQ((std::vector<std::string>{"", "1"}), RenameAll(strategy, {"", ""}).names);
}
