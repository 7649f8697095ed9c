#include "api/HString.h"
#include "api/HStringArray.h"

#include <gtest/gtest.h>

TEST(HStringTest, ConcatenatesTextNumbersAndStrings)
{
    HString s("width ");
    s += 12;
    s += " scale ";
    s += 0.5;
    HString t = s + HString(" / ") + -3 + " " + 2.0;
    EXPECT_STREQ("width 12 scale 0.5 / -3 2", t.asChar());
    EXPECT_STREQ("x: y", ("x" + HString(": y")).asChar());
    EXPECT_EQ(t.length(), std::string(t.asChar()).size());
}

TEST(HStringTest, SetDoubleGivesShortestExactText)
{
    struct Case
    {
        double value;
        const char* text;
    } cases[] = {{0.0, "0"},
                 {2.0, "2"},
                 {0.1, "0.1"},
                 {-1.5, "-1.5"},
                 {1e-7, "1e-07"},
                 {91.44000000000001, "91.44000000000001"},
                 {1.0 / 3.0, "0.3333333333333333"}};
    for (const auto& c : cases) {
        HString s;
        s.set(c.value);
        EXPECT_STREQ(c.text, s.asChar()) << c.value;
        EXPECT_EQ(c.value, s.asDouble());
    }
}

TEST(HStringTest, NumberReadsAcceptOnlyWholeNumbers)
{
    EXPECT_EQ(42, HString("42").asInt());
    EXPECT_EQ(-7, HString("-7").asInt());
    EXPECT_EQ(2, HString("2.9").asInt());
    EXPECT_EQ(0, HString("12abc").asInt());
    EXPECT_EQ(0, HString("").asInt());
    EXPECT_EQ(0, HString("99999999999").asInt());
    EXPECT_FALSE(HString(" 1").isInt());
    EXPECT_TRUE(HString("1e3").isDouble());
    EXPECT_DOUBLE_EQ(1000.0, HString("1e3").asDouble());
}

TEST(HStringTest, CaseComparisonAndSearch)
{
    HString s("MixedCase_1");
    EXPECT_STREQ("mixedcase_1", HString(s).toLowerCase().asChar());
    EXPECT_STREQ("MIXEDCASE_1", HString(s).toUpperCase().asChar());
    EXPECT_TRUE(s == "MixedCase_1");
    EXPECT_FALSE(s == "mixedcase_1");
    EXPECT_TRUE(HString() == nullptr);
    EXPECT_EQ(5, s.indexW("Case"));
    EXPECT_EQ(-1, s.index('z'));
    EXPECT_STREQ("Case", s.substring(5, 8).asChar());
    EXPECT_STREQ("", s.substring(20, 30).asChar());
    HStringArray parts;
    HString("a::b:c").split(':', parts);
    ASSERT_EQ(3u, parts.length());
    EXPECT_STREQ("c", parts[2].asChar());
    EXPECT_STREQ("", parts[7].asChar());
}
