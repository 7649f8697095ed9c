/*
 * Checks how HArgList turns its text arguments into numbers and booleans, and how it answers for
 * an index past the end. A conversion reports through an optional status and hands back zero,
 * false or an empty string when it fails.
 */
#include "api/HArgList.h"

#include <gtest/gtest.h>

TEST(HArgListTest, ConversionsFollowTheDocumentedRules)
{
    HArgList args({"12", "-3.75", "true", "Off", "yes", "0", "2", "abc", "", "1e2"});
    struct Case
    {
        unsigned int index;
        bool intOk;
        // Fractions are cut toward zero, so "-3.75" reads as -3, and an exponent is understood, so
        // "1e2" reads as 100.
        int intValue;
        bool doubleOk;
        double doubleValue;
        bool boolOk;
        bool boolValue;
    } cases[] = {
        {0, true, 12, true, 12.0, true, true},   {1, true, -3, true, -3.75, true, true},
        {2, false, 0, false, 0.0, true, true},   {3, false, 0, false, 0.0, true, false},
        {4, false, 0, false, 0.0, true, true},   {5, true, 0, true, 0.0, true, false},
        {6, true, 2, true, 2.0, true, true},     {7, false, 0, false, 0.0, false, false},
        {8, false, 0, false, 0.0, false, false}, {9, true, 100, true, 100.0, true, true},
    };
    for (const auto& c : cases) {
        HStatus s;
        // The status is shared by the three calls, so a success has to overwrite an earlier
        // failure: "true" fails as a number, then passes as a bool.
        EXPECT_EQ(c.intValue, args.asInt(c.index, &s)) << c.index;
        EXPECT_EQ(c.intOk, s == HStatus::kSuccess) << c.index;
        EXPECT_DOUBLE_EQ(c.doubleValue, args.asDouble(c.index, &s)) << c.index;
        EXPECT_EQ(c.doubleOk, s == HStatus::kSuccess) << c.index;
        EXPECT_EQ(c.boolValue, args.asBool(c.index, &s)) << c.index;
        EXPECT_EQ(c.boolOk, s == HStatus::kSuccess) << c.index;
    }
}

TEST(HArgListTest, IndexOutOfRangeFailsWithDefaults)
{
    HArgList args({"-v"});
    HStatus s;
    EXPECT_EQ(1u, args.length());
    EXPECT_STREQ("", args.asString(1, &s).asChar());
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    EXPECT_EQ(0, args.asInt(100000));
    EXPECT_FALSE(args.asBool(0xffffffffu));
    EXPECT_EQ(0.0, args.asDouble(5));
    // The flag matches though the name is given without its dash.
    EXPECT_EQ(0u, args.flagIndex("v", "value"));
    EXPECT_EQ(HArgList::kInvalidArgIndex, args.flagIndex("-x"));
}
