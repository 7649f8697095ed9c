/*
 * Checks how HString is built, compared, searched and split, and how it turns numbers into text
 * and back. The strictest rule is for doubles: the text must be as short as possible and still
 * read back as the same value, tested on chosen cases, on powers of two and on random bit
 * patterns. No scene is needed, so there is no fixture.
 */
#include "api/HString.h"
#include "api/HStringArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

TEST(HStringTest, ConcatenatesTextNumbersAndStrings)
{
    HString s("width ");
    s += 12;
    s += " scale ";
    // Numbers are appended as text, and a whole double such as 2.0 below comes out without a
    // decimal point.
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
                 {1.0 / 3.0, "0.3333333333333333"},
                 {0.0001, "0.0001"},
                 {-0.00012, "-0.00012"},
                 {1e-5, "1e-05"},
                 {123456.5, "123456.5"},
                 {1e15, "1e+15"},
                 {1234567890123456.0, "1234567890123456"},
                 {-2.5e300, "-2.5e+300"},
                 {std::ldexp(1.0, -24), "5.960464477539063e-08"},
                 {std::ldexp(1.0, 60), "1.152921504606847e+18"}};
    // 91.44000000000001 needs all its digits to differ from 91.44, while 0.1 needs one. 1e15 and
    // 1234567890123456 have the same magnitude, but only the one with few digits takes the
    // exponent form.
    for (const auto& c : cases) {
        HString s;
        s.set(c.value);
        EXPECT_STREQ(c.text, s.asChar()) << c.value;
        EXPECT_EQ(c.value, s.asDouble());
    }
}

namespace {

// The text of a double read back, compared bit for bit; the first value that
// does not come back is kept for the message.
struct RoundTrip
{
    int failures = 0;
    double first = 0.0;
    std::string firstText;

    void check(double value)
    {
        char buffer[HString::kMaxDoubleText];
        // formatDouble returns the length, so the text is taken by count and needs no terminator.
        const std::string text(buffer, HString::formatDouble(value, buffer));
        const double back = std::strtod(text.c_str(), nullptr);
        // Comparing bytes also tells -0.0 from 0.0, which == would not.
        if (std::memcmp(&back, &value, sizeof value) == 0)
            return;
        if (failures++ == 0) {
            first = value;
            firstText = text;
        }
    }
};

} // namespace

TEST(HStringTest, DoubleTextReadsBackBitForBit)
{
    RoundTrip powers;
    // 2^-1074 is the smallest positive double and 2^1023 the largest power of two, so the loop
    // spans the whole range, subnormals included.
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        powers.check(std::ldexp(1.0, exponent));
        powers.check(-std::ldexp(1.0, exponent));
    }
    EXPECT_EQ(0, powers.failures) << std::hexfloat << powers.first << " written " << powers.firstText;

    // Random bit patterns cover every exponent and both signs; NaN and the
    // infinities are words, not numbers.
    RoundTrip random;
    std::mt19937_64 bits(130);
    for (int i = 0; i < 1000000; ++i) {
        const std::uint64_t pattern = bits();
        double value;
        std::memcpy(&value, &pattern, sizeof value);
        if (std::isfinite(value))
            random.check(value);
    }
    EXPECT_EQ(0, random.failures) << std::hexfloat << random.first << " written " << random.firstText;
}

TEST(HStringTest, NumberReadsAcceptOnlyWholeNumbers)
{
    EXPECT_EQ(42, HString("42").asInt());
    EXPECT_EQ(-7, HString("-7").asInt());
    // A fraction is cut off, so 2.9 gives 2. Trailing letters, empty text and a number too large
    // for int give 0, not a partial value such as 12.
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
    // Both ends are included, so 5 to 8 gives four characters. A start past the end gives empty
    // text.
    EXPECT_STREQ("Case", s.substring(5, 8).asChar());
    EXPECT_STREQ("", s.substring(20, 30).asChar());
    HStringArray parts;
    // The empty piece between the two colons is dropped, leaving a, b and c. Index 7 is past the
    // end and reads as empty.
    HString("a::b:c").split(':', parts);
    ASSERT_EQ(3u, parts.length());
    EXPECT_STREQ("c", parts[2].asChar());
    EXPECT_STREQ("", parts[7].asChar());
}
