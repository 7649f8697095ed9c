/*
 * Checks the symbol table that numbers pairs of strings, the VQmtSymbol built on it, and
 * VQmtStringSymbol, which shares one copy of equal texts. String symbols depend on a global map
 * that has to be allocated before they are made; without it they stay empty.
 */
#include "base/containers/VQmtSymbolTable.h"

#include <gtest/gtest.h>

#include "base/containers/VQmtStringSymbol.h"
#include "base/containers/VQmtSymbol.h"

TEST(VQmtSymbolTable, NumbersDistinctPairs)
{
    VQmtSymbolTable table;
    EXPECT_EQ(1u, table.AddSymbol("uv", "UVMapName"));
    EXPECT_EQ(2u, table.AddSymbol("uv", "Other"));
    // A known pair returns its old number and uses up no new one, so the next id is still 3.
    EXPECT_EQ(1u, table.AddSymbol("uv", "UVMapName"));
    EXPECT_EQ(3u, table.GetNextId());
    table.RemoveSymbol("uv");
    // The removal above named only "uv", and this pair keeps number 2.
    EXPECT_EQ(2u, table.AddSymbol("uv", "Other"));
    EXPECT_EQ(3u, table.AddSymbol(nullptr, "Other"));
    // A null and an empty first string count as the same, so both calls give 3.
    EXPECT_EQ(3u, table.AddSymbol("", "Other"));
    table.Clear();
    // Clear does not restart the numbering, so ids given out earlier are not handed out again.
    EXPECT_EQ(4u, table.GetNextId());
}

TEST(VQmtSymbol, SamePairGivesEqualSymbols)
{
    const VQmtSymbol a("map1", "UVMapName");
    const VQmtSymbol b("map1", "UVMapName");
    const VQmtSymbol c("map1", "OtherType");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    // The global table is shared by the whole process, so the exact number depends on what was
    // added before.
    EXPECT_GT(a.GetID(), 0);
    EXPECT_EQ(a.GetID(), static_cast<int>(gSymbolTable.AddSymbol("map1", "UVMapName")));
}

namespace {
// Gives each test its own global map. Freeing it afterwards leaves the pointer null, which the
// test without this fixture requires. Symbols local to a test body are gone before TearDown runs.
class VQmtStringSymbolTest : public ::testing::Test
{
protected:
    void SetUp() override { VQmtStringSymbol::AllocateGlobalStringSymbolMap(); }
    void TearDown() override { VQmtStringSymbol::FreeGlobalStringSymbolMap(); }
};
} // namespace

TEST_F(VQmtStringSymbolTest, EqualTextsShareOneCopy)
{
    // Two separate arrays have different addresses, so equal text pointers below can only come
    // from the shared copy.
    char first[] = "Lcl Translation";
    char second[] = "Lcl Translation";
    const VQmtStringSymbol a(first);
    const VQmtStringSymbol b(second);
    const VQmtStringSymbol c("Lcl Rotation");
    ASSERT_NE(nullptr, a.GetText());
    EXPECT_EQ(a.GetText(), b.GetText());
    EXPECT_NE(a.GetText(), c.GetText());
    EXPECT_STREQ("Lcl Translation", a.GetText());
    first[0] = 'X';
    EXPECT_STREQ("Lcl Translation", a.GetText());

    VQmtStringSymbol copy(a);
    EXPECT_EQ(a.GetText(), copy.GetText());
    copy = "Lcl Rotation";
    EXPECT_EQ(c.GetText(), copy.GetText());
    copy = static_cast<const char*>(nullptr);
    EXPECT_EQ(nullptr, copy.GetText());
    EXPECT_TRUE(copy.IsEmpty());
}

TEST_F(VQmtStringSymbolTest, AllocatingTwiceKeepsTheTexts)
{
    const VQmtStringSymbol a("kept");
    const VQmtStringSymbolMap* map = gStringSymbolMap;
    // A second allocation must keep the present map, or the text pointer held by the first symbol
    // would no longer match.
    VQmtStringSymbol::AllocateGlobalStringSymbolMap();
    EXPECT_EQ(map, gStringSymbolMap);
    EXPECT_EQ(a.GetText(), VQmtStringSymbol("kept").GetText());
}

TEST(VQmtStringSymbol, EmptyWithoutTheMap)
{
    ASSERT_EQ(nullptr, gStringSymbolMap);
    const VQmtStringSymbol before("text");
    EXPECT_EQ(nullptr, before.GetText());
    VQmtStringSymbol::AllocateGlobalStringSymbolMap();
    VQmtStringSymbol::FreeGlobalStringSymbolMap();
    EXPECT_EQ(nullptr, gStringSymbolMap);
    VQmtStringSymbol after;
    // With the map freed there is nowhere to keep the text, so the symbol stays null.
    after = "text";
    EXPECT_EQ(nullptr, after.GetText());
}
