/*
 * Tests the renaming of single names towards QMT and back: character replacement, the suffixes
 * that keep clashing names apart, and the split of the namespace. Towards QMT one strategy object
 * handles a whole list, because it must remember earlier names to detect a clash. On the way back
 * a new strategy is made for each name, so the suffix alone has to carry enough to restore the
 * original.
 */
#include "base/core/VName.h"
#include "scene/processing/VQmtRenamingStrategy.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
// The current names that a run towards QMT gives the names, in order.
std::vector<std::string> ToQmt(VQmtRenamingStrategy& strategy, const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const std::string& text : names) {
        VName name(text.c_str());
        strategy.Rename(name);
        out.push_back(name.GetCurrentName());
    }
    return out;
}

std::string FromQmt(const std::string& text, bool* renamed = nullptr)
{
    VQmtRenamingStrategy strategy(VQmtRenamingStrategy::eFromQmt, false);
    VName name(text.c_str());
    const bool result = strategy.Rename(name);
    if (renamed != nullptr)
        *renamed = result;
    return name.GetCurrentName();
}
} // namespace

TEST(VQmtRenamingStrategy, CharacterReplacementAndDigitGuard)
{
    VQmtRenamingStrategy strategy(VQmtRenamingStrategy::eToQmt, false);
    EXPECT_EQ((std::vector<std::string>{"Cube_1", "1Cube", "ns:a_b"}), ToQmt(strategy, {"Cube.1", "1Cube", "ns:a-b"}));
    // With the guard on, a name that begins with a digit gets an underscore in front and keeps the
    // digit.
    strategy.SetFirstNotNum(true);
    EXPECT_EQ((std::vector<std::string>{"_2Cube"}), ToQmt(strategy, {"2Cube"}));
}

// Text beyond ASCII under each rule: bytes replaced one by one (the
// default), UTF-8 kept for targets of UTF-8 text, one replacement per
// character for targets of single-byte text; bytes that are not UTF-8
// (a cut sequence, Latin-1) are replaced under every rule.
TEST(VQmtRenamingStrategy, TextBeyondAsciiFollowsTheRule)
{
    struct Case
    {
        VQmtRenamingStrategy::ETextRule mRule;
        const char* mName;
        const char* mResult;
    };
    // The character ü is the two bytes c3 bc, hence two underscores byte by byte but one per
    // character. In the Latin-1 case e9 would open a longer sequence, but the exclamation mark
    // cannot continue it, so both are replaced separately. The cut sequence e6 97 likewise gives
    // two underscores.
    const Case cases[] = {
        {VQmtRenamingStrategy::eReplaceBytes, "W\xc3\xbcrfel", "W__rfel"},
        {VQmtRenamingStrategy::eKeepUtf8, "W\xc3\xbcrfel", "W\xc3\xbcrfel"},
        {VQmtRenamingStrategy::eKeepUtf8, "\xe7\x8c\xab 1", "\xe7\x8c\xab_1"},
        {VQmtRenamingStrategy::eKeepUtf8, "abc\xe6", "abc_"},
        {VQmtRenamingStrategy::eKeepUtf8, "caf\xe9!", "caf__"},
        {VQmtRenamingStrategy::eReplaceCharacters, "W\xc3\xbcrfel", "W_rfel"},
        {VQmtRenamingStrategy::eReplaceCharacters, "\xf0\x9f\x98\x80x", "_x"},
        {VQmtRenamingStrategy::eReplaceCharacters, "abc\xe6\x97", "abc__"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        VQmtRenamingStrategy strategy(VQmtRenamingStrategy::eToQmt, false);
        strategy.SetTextRule(test.mRule);
        EXPECT_EQ((std::vector<std::string>{test.mResult}), ToQmt(strategy, {test.mName}));
    }
}

TEST(VQmtRenamingStrategy, ClashSuffixesAndTheWayBack)
{
    struct Case
    {
        VQmtRenamingStrategy::EClashType type;
        std::vector<std::string> names;
        std::vector<std::string> renamed;
    };
    // _ncl1_ carries a counter. _ncl2_ carries a direction and a bit mask over the letters of the
    // spelling met first: abc then ABC gives lu7, bits 0 to 2, all three letters from lower to
    // upper; abc then Abc gives lu1, the first letter alone. A name that already looks suffixed
    // gets _ncl1_0, a mark that stops the stripping there on the way back.
    const Case cases[] = {
        {VQmtRenamingStrategy::eExactClash, {"a", "a", "a"}, {"a", "a_ncl1_1", "a_ncl1_2"}},
        {VQmtRenamingStrategy::eCaseClash, {"abc", "ABC"}, {"abc", "abc_ncl2_lu7"}},
        {VQmtRenamingStrategy::eCaseClash, {"ABC", "abc"}, {"ABC", "ABC_ncl2_ul7"}},
        {VQmtRenamingStrategy::eCaseClash, {"abc", "Abc"}, {"abc", "abc_ncl2_lu1"}},
        // A suffixed name is checked again: never two equal names.
        {VQmtRenamingStrategy::eExactClash, {"a", "a_ncl1_1", "a"}, {"a", "a_ncl1_1_ncl1_0", "a_ncl1_1"}},
        {VQmtRenamingStrategy::eAnyClash,
         {"a", "a", "a_ncl1_1", "a_ncl1_1", "A"},
         {"a", "a_ncl1_1", "a_ncl1_1_ncl1_0", "a_ncl1_1_ncl1_0_ncl1_1", "a_ncl2_lu1"}},
        // Case masks cover 32 characters; longer names take a counter.
        {VQmtRenamingStrategy::eCaseClash,
         {std::string(40, 'a'), std::string(40, 'A')},
         {std::string(40, 'a'), std::string(40, 'A') + "_ncl1_1"}},
    };
    for (const Case& c : cases) {
        VQmtRenamingStrategy strategy(VQmtRenamingStrategy::eToQmt, false);
        strategy.SetClashSoverType(c.type);
        const std::vector<std::string> renamed = ToQmt(strategy, c.names);
        EXPECT_EQ(c.renamed, renamed) << c.names.back();
        for (size_t i = 0; i < renamed.size(); ++i)
            EXPECT_EQ(c.names[i], FromQmt(renamed[i])) << renamed[i];
    }
}

TEST(VQmtRenamingStrategy, WayBackStripsOnlyWhatWasAppended)
{
    struct Case
    {
        const char* in;
        const char* out;
        bool renamed;
    };
    // Suffixes are taken off from the end, several in a row if need be: abc_ncl2_lu7_ncl1_3 loses
    // the counter, then mask 7 turns abc into ABC. A marker followed by other text, or with
    // nothing before it, stays. The flag reports a removed clash suffix, so replaced characters
    // alone, as in x(2), leave it false.
    const Case cases[] = {
        {"a_ncl1_2", "a", true},
        {"abc_ncl2_lu7", "ABC", true},
        {"abc_ncl2_lu7_ncl1_3", "ABC", true},
        {"x_ncl1_1_suffix", "x_ncl1_1_suffix", false}, // a user name holding the marker
        {"_ncl1_1", "_ncl1_1", false},
        {"x(b)_ncl1_1", "x_b_", true},
        {"x(2)", "x_2_", false},
        {"a_ncl1_0", "a", false},            // the mark alone is no clash
        {"a_ncl2_ul-2147483648", "a", true}, // bit 31 beyond the name changes nothing
        {"ns:my-name", "ns:my_name", false},
    };
    for (const Case& c : cases) {
        bool renamed = false;
        EXPECT_EQ(c.out, FromQmt(c.in, &renamed)) << c.in;
        EXPECT_EQ(c.renamed, renamed) << c.in;
    }
    // FromQmt returns just the current name, so the namespace needs a strategy and a name of its
    // own here.
    VQmtRenamingStrategy strategy(VQmtRenamingStrategy::eFromQmt, false);
    VName name("ns:my-name");
    strategy.Rename(name);
    EXPECT_STREQ("ns", name.GetNameSpace());
}

TEST(VQmtRenamingStrategy, NameSpaceIsSetOnlyWhenTheSeparatorOccurs)
{
    VQmtRenamingStrategy strategy(VQmtRenamingStrategy::eToQmt, false);
    VName plain("Cube");
    plain.SetNameSpace("kept");
    strategy.Rename(plain);
    EXPECT_STREQ("kept", plain.GetNameSpace());
    // The split is at the last separator, so nested namespaces stay together as a:b.
    VName scoped("a:b:Cube");
    strategy.Rename(scoped);
    EXPECT_STREQ("a:b", scoped.GetNameSpace());
}

TEST(VQmtRenamingStrategy, NoPrefixName)
{
    EXPECT_STREQ("Cube", VQmtRenamingStrategy::NoPrefixName("Model::Cube"));
    EXPECT_STREQ("Cube", VQmtRenamingStrategy::NoPrefixName("Cube"));
    // A long name must come back whole, with no cut at a fixed length.
    const std::string longName = "Model::" + std::string(300, 'x');
    EXPECT_EQ(std::string(300, 'x'), std::string(VQmtRenamingStrategy::NoPrefixName(longName.c_str())));
}

TEST(VQmtRenamingStrategy, ManyRepeatsStayDistinctBothWays)
{
    VQmtRenamingStrategy strategy(VQmtRenamingStrategy::eToQmt, false);
    std::vector<std::string> names;
    // Mixes a_ncl1_1 to a_ncl1_17 with repeats of a and A, so the user's own names compete with
    // the very suffixes that the strategy would hand out.
    for (int i = 0; i < 50; ++i)
        names.push_back(i % 3 == 0 ? "a_ncl1_" + std::to_string(i / 3 + 1) : (i % 3 == 1 ? "a" : "A"));
    const std::vector<std::string> renamed = ToQmt(strategy, names);
    // A set drops equal entries, so its size matches the list just when no two results are the
    // same.
    EXPECT_EQ(names.size(), std::set<std::string>(renamed.begin(), renamed.end()).size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], FromQmt(renamed[i])) << renamed[i];
}
