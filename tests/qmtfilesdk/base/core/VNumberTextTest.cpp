/*
 * Checks a reader that turns text into a double, sorts it into one of several kinds and reports
 * where the number ended. strtod serves as the reference for the values. Read takes a number from
 * the front of a bounded range, ReadWhole accepts a text that is nothing but the number, and
 * Describe builds the message for a kind, with the text quoted and shortened by Quote.
 */
#include "base/core/VNumberText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {
// The bits of a double, so that two values compare as strtod gives them
// (the sign of a zero and of a NaN included).
std::string Bits(double value)
{
    // Comparing with == would treat 0 and -0 as equal; copying the bytes keeps the sign bit
    // visible.
    unsigned long long bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits);
}
} // namespace

TEST(VNumberTextTest, EachTextIsOneKindAndEveryValueIsStrtods)
{
    struct Case
    {
        const char* mText;
        VNumberText::EKind mKind;
        size_t mUsed; // characters of the number
    };
    // A number ends at its longest valid front part: "1e" has no exponent digits, so one character
    // is used. Underflow still counts as finite, giving a denormal or a signed zero, while
    // overflow is a kind of its own. A leading blank makes the text no number, although strtod
    // would skip it.
    const Case cases[] = {
        {"3.5", VNumberText::eFinite, 3},
        {"-0", VNumberText::eFinite, 2},
        {"+2.5e-3", VNumberText::eFinite, 7},
        {"0.1", VNumberText::eFinite, 3},
        {"123456789012345678901234567890", VNumberText::eFinite, 30},
        {"1.7976931348623157e308", VNumberText::eFinite, 22},
        {"1e-310", VNumberText::eFinite, 6},   // a denormal: strtod sets ERANGE
        {"4.9e-324", VNumberText::eFinite, 8}, // the smallest denormal
        {"1e-400", VNumberText::eFinite, 6},   // underflows to zero
        {"-2e-999", VNumberText::eFinite, 7},  // to minus zero
        {"0x1p3", VNumberText::eFinite, 5},
        {"-0x1.8P1", VNumberText::eFinite, 8},
        {"1e", VNumberText::eFinite, 1},
        {"7abc", VNumberText::eFinite, 1},
        {"inf", VNumberText::eInfinity, 3},
        {"-Infinity", VNumberText::eInfinity, 9},
        {"+INF", VNumberText::eInfinity, 4},
        {"nan", VNumberText::eNan, 3},
        {"-NaN", VNumberText::eNan, 4},
        {"nan(12)", VNumberText::eNan, 7},
        {"1e309", VNumberText::eOutOfRange, 5},
        {"-1e999", VNumberText::eOutOfRange, 6},
        {"1.8e308", VNumberText::eOutOfRange, 7},
        {"0x1p2000", VNumberText::eOutOfRange, 8},
        {"abc", VNumberText::eNotANumber, 0},
        {"", VNumberText::eNotANumber, 0},
        {"-", VNumberText::eNotANumber, 0},
        {"+-1", VNumberText::eNotANumber, 0},
        {".", VNumberText::eNotANumber, 0},
        {" 1", VNumberText::eNotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mText);
        const char* end = c.mText + std::strlen(c.mText);
        // A value no case yields, so the 0.0 expected for a text that is no number must have been
        // written by Read.
        double value = 42.0;
        const char* next = nullptr;
        EXPECT_EQ(VNumberText::Read(c.mText, end, value, next), c.mKind);
        // For a text that is no number, next stays at the start, hence the 0 in the table.
        EXPECT_EQ(static_cast<size_t>(next - c.mText), c.mUsed);
        char* stop = nullptr;
        const double expected = std::strtod(c.mText, &stop);
        // strtod is not compared here, because it reads " 1" as 1.
        if (c.mKind == VNumberText::eNotANumber) {
            EXPECT_EQ(value, 0.0);
        } else {
            EXPECT_EQ(static_cast<size_t>(stop - c.mText), c.mUsed);
            // For a NaN it is enough that both are NaN; the bits are compared for the other
            // values.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(value));
            else
                EXPECT_EQ(Bits(value), Bits(expected));
        }
    }
}

TEST(VNumberTextTest, ANumberEndsWhereItsTextEndsNotAtItsNul)
{
    // Only "12" of "123" is the text: the number stops at the end given.
    const char text[] = "123";
    double value = 0.0;
    const char* next = nullptr;
    EXPECT_EQ(VNumberText::Read(text, text + 2, value, next), VNumberText::eFinite);
    EXPECT_EQ(value, 12.0);
    EXPECT_EQ(next, text + 2);
    // A hexadecimal number and one out of range, cut the same way.
    const char hex[] = "0x10";
    // Cut after three characters the text is "0x1", so the value is 1 and not the 16 of the full
    // "0x10".
    EXPECT_EQ(VNumberText::Read(hex, hex + 3, value, next), VNumberText::eFinite);
    EXPECT_EQ(value, 1.0);
    const char large[] = "1e3090";
    // The cut leaves "1e309", still too large; next moves past it even though the number is out of
    // range.
    EXPECT_EQ(VNumberText::Read(large, large + 5, value, next), VNumberText::eOutOfRange);
    EXPECT_EQ(next, large + 5);
}

TEST(VNumberTextTest, AWholeTextHoldsTheNumberAloneAndTheReasonNamesIt)
{
    double value = 0.0;
    EXPECT_EQ(VNumberText::ReadWhole("2.5", value), VNumberText::eFinite);
    EXPECT_EQ(value, 2.5);
    // Read takes the 7 from this text; ReadWhole refuses it because of what follows, as it does
    // for the single trailing blank below.
    EXPECT_EQ(VNumberText::ReadWhole("7abc", value), VNumberText::eNotANumber);
    EXPECT_EQ(value, 0.0) << "no part of a word that is no number becomes a value";
    EXPECT_EQ(VNumberText::ReadWhole("1 ", value), VNumberText::eNotANumber);
    // Infinity is reported as its own kind, but the value is still stored with its sign.
    EXPECT_EQ(VNumberText::ReadWhole("-inf", value), VNumberText::eInfinity);
    EXPECT_EQ(value, -std::numeric_limits<double>::infinity());

    EXPECT_EQ(VNumberText::Describe(VNumberText::eOutOfRange, "1e309"),
              "the number \"1e309\" is too large for a double");
    // The control character is shown as '?', which keeps the message printable.
    EXPECT_EQ(VNumberText::Describe(VNumberText::eNotANumber, "x\x01y"), "\"x?y\" is not a number");
    EXPECT_EQ(VNumberText::Describe(VNumberText::eNan, "nan"), "\"nan\" is not a finite number");
    // A finite number is no error, so its description is empty.
    EXPECT_EQ(VNumberText::Describe(VNumberText::eFinite, "1"), "");
    // Of 50 digits the first 40 are kept and "..." marks the cut, so a long input cannot flood a
    // message.
    EXPECT_EQ(VNumberText::Quote(std::string(50, '9')), "\"" + std::string(40, '9') + "...\"");
}
