#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(qmtBlob, CopiesShareUntilOneIsModified)
{
    qmtBlob first("abcd", 4);
    qmtBlob second;
    second = first;
    EXPECT_EQ(2, first.RefCount());
    EXPECT_EQ(first.Access(), second.Access());

    char* bytes = static_cast<char*>(second.Modify());
    bytes[0] = 'z';
    EXPECT_EQ(1, first.RefCount());
    EXPECT_EQ(1, second.RefCount());
    EXPECT_EQ(0, memcmp("abcd", first.Access(), 4));
    EXPECT_EQ(0, memcmp("zbcd", second.Access(), 4));

    // Self-assignment and re-assignment of the shared buffer change nothing.
    const auto& sameBlob = second;
    second = sameBlob;
    EXPECT_EQ(1, second.RefCount());
    second.Clear();
    EXPECT_EQ(0, second.Size());
    EXPECT_EQ(nullptr, second.Access());
    EXPECT_EQ(0, second.RefCount());
}

TEST(qmtBlob, AssignFromOwnSharedBytesAndEquality)
{
    qmtBlob a("xyz", 3);
    qmtBlob b(a);
    b.Assign(b.Access(), 2); // source is the buffer it lets go of
    EXPECT_EQ(2, b.Size());
    EXPECT_EQ(0, memcmp("xy", b.Access(), 2));
    EXPECT_EQ(1, a.RefCount());

    EXPECT_TRUE(qmtBlob() == qmtBlob(0));
    EXPECT_TRUE(qmtBlob(-5) == qmtBlob());
    EXPECT_FALSE(qmtBlob("ab", 2) == qmtBlob("ac", 2));
    EXPECT_FALSE(qmtBlob("ab", 2) == qmtBlob("abc", 3));
    EXPECT_TRUE(qmtBlob("ab", 2) == qmtBlob("ab", 2));
    EXPECT_EQ(5, qmtBlob(5).Size());
}

TEST(qmtDistance, UnitWordsIgnoreCaseAndUnknownWordsGiveCentimetres)
{
    struct Case
    {
        const char* word;
        const char* abbreviation;
    };
    const Case cases[] = {
        {"Metres", "m"}, {"MM", "mm"},    {"decimetre", "dm"}, {"kilometers", "km"}, {"\"", "in"}, {"'", "ft"},
        {"Feet", "ft"},  {"yards", "yd"}, {"MILE", "mi"},      {"furlong", "cm"},    {"", "cm"},   {nullptr, "cm"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.abbreviation, qmtDistance(1.0f, c.word).unitName()) << (c.word ? c.word : "(null)");
}

TEST(qmtDistance, InternalValueIsInInches)
{
    EXPECT_FLOAT_EQ(1.0f, qmtDistance(2.54f, "cm").internalValue());
    EXPECT_FLOAT_EQ(12.0f, qmtDistance(1.0f, "ft").internalValue());
    EXPECT_FLOAT_EQ(2.0f, qmtDistance(2.0f, "inch").internalValue());
    EXPECT_TRUE(qmtDistance(3.0f, "m") == qmtDistance(3.0f, "metre"));
    EXPECT_FALSE(qmtDistance(3.0f, "m") == qmtDistance(3.0f, "cm"));
}

TEST(qmtDateTime, TextFormAndValidity)
{
    const qmtDateTime dateTime(5, 3, 2009, 14, 7, 9, 42);
    EXPECT_STREQ("05/03/2009 14:07:09.042", dateTime.toString());
    EXPECT_STREQ("", qmtDateTime::currentDateTimeGMT().toString());
    EXPECT_FALSE(qmtDateTime().isValid());
    EXPECT_FALSE(qmtDateTime(31, 12, 2009, 24, 0, 0, 0).isValid());
    EXPECT_FALSE(qmtDateTime(1, 1, 2009, 0, 0, 0, 1000).isValid());
    EXPECT_TRUE(qmtDateTime(31, 2, -40, 0, 0, 0, 0).isValid()); // no calendar check
    // Narrowed to the field width: 257 becomes day 1.
    EXPECT_EQ(1, qmtDateTime(257, 1, 2000, 0, 0, 0, 0).day());
}

TEST(qmtDateTime, FromString)
{
    struct Case
    {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"31/12/2009 23:59:59.999", true},
        {"31/13/2009 23:59:59.999", false}, // month 13
        {"1/2/3 4:5:6.7", true},
        {"01/02/2003 04:05:06", false}, // no milliseconds
        {"garbage", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        qmtDateTime dateTime(9, 9, 1999, 9, 9, 9, 9);
        EXPECT_EQ(c.ok, dateTime.fromString(c.text)) << (c.text ? c.text : "(null)");
        if (!c.ok) {
            EXPECT_TRUE(dateTime == qmtDateTime(9, 9, 1999, 9, 9, 9, 9));
        }
    }
    qmtDateTime read;
    ASSERT_TRUE(read.fromString("1/2/3 4:5:6.7"));
    EXPECT_TRUE(read == qmtDateTime(1, 2, 3, 4, 5, 6, 7));
}
