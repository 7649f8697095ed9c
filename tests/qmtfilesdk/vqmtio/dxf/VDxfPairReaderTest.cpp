/*
 * Holds the pair reader's own number parsing against the C library's: doubles against strtod,
 * integers and group codes against tables of accepted and refused texts. The value conversions
 * take a hand-made Pair and a reader without a file; group codes go through a temporary file,
 * since Next parses them from the line. Each text gets a fresh reader, so an error found there
 * stems from that text alone.
 */
#include "vqmtio/dxf/VDxfPairReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Compares more strictly than ==, which takes -0 and 0 for equal; "-0" and "-1e-400" must keep
// their sign.
uint64_t Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
} // namespace

// Numbers are read without strtod where they can be; the doubles must be
// exactly those strtod gives, and what strtod refuses stays refused.
TEST(VDxfPairReaderTest, NumbersReadAsStrtodReadsThem)
{
    // The texts probe rounding and range: 9007199254740993 is 2^53 + 1 and has no double of its
    // own, 1e309 overflows to infinity and is refused, while 1e-400 shrinks to zero and is read.
    // Hexadecimal forms such as 0x1p3, which is 8, are taken too.
    const char* texts[] = {
        "0", "-0", "0.0", "1", "-1", "0.1", "0.2", "0.3", "1.5", "5.", ".5", "-.5e-3", "3.14159265358979323846",
        "2.718281828459045", "0.100000000000000005551115123125782702118158340454101562", "123456.789012",
        "1e5", "1E5", "1e+5", "2.5e-3", "9007199254740993", "123456789012345678901234567890",
        "1.7976931348623157e308", "1.7976931348623159e308", "1e309", "-1e309", "2.2250738585072011e-308",
        "2.2250738585072014e-308", "4.9e-324", "2.4e-324", "1e-400", "-1e-400", "0.000001", "1000000.000000",
        "-0.001000", "+1.5", "+0", "0x1p3", "0X10", "inf", "-inf", "nan", "infinity", "1,5", "1.5x", "1.5 ",
        "--1", "-", ".", "e5", "", "1e", "1e+", "00012.50",
    };
    for (const char* text : texts) {
        VDxfPairReader::Pair pair;
        pair.mCode = 10;
        pair.mValue = text;
        char* end = nullptr;
        const double expected = std::strtod(text, &end);
        // strtod stops at the start of an empty text, where *end is already NUL, so emptiness
        // needs its own test.
        const bool valid = *text != '\0' && *end == '\0' && std::isfinite(expected);
        double value = -7.0;
        VDxfPairReader fresh(nullptr);
        const bool read = fresh.ToDouble(pair, value);
        EXPECT_EQ(valid, read) << '"' << text << '"';
        if (valid && read) {
            EXPECT_EQ(Bits(expected), Bits(value)) << '"' << text << '"';
        }
        if (!read) {
            EXPECT_NE(std::string::npos, fresh.GetError().find("is not a finite number")) << text;
        }
    }
}

TEST(VDxfPairReaderTest, IntegersReadAsStrtolReadsThem)
{
    // The accepted range is even on both sides: -2147483647 is read, but -2147483648 is refused
    // although an int holds it.
    const struct
    {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"0", true, 0},           {"-0", true, 0},          {"70", true, 70},         {"+64", true, 64},
        {"007", true, 7},         {"-192", true, -192},     {"2147483647", true, 2147483647},
        {"-2147483647", true, -2147483647},                 {"2147483648", false, 0}, {"-2147483648", false, 0},
        {"99999999999999999999", false, 0},                 {"1.0", false, 0},        {"0x10", false, 0},
        {"", false, 0},           {"-", false, 0},          {"12a", false, 0},
    };
    for (const auto& c : cases) {
        VDxfPairReader reader(nullptr);
        VDxfPairReader::Pair pair;
        pair.mCode = 70;
        pair.mValue = c.text;
        int value = -5;
        EXPECT_EQ(c.valid, reader.ToInt(pair, value)) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(c.value, value) << '"' << c.text << '"';
        }
    }
}

// Group codes are read in place, short plain ones without strtol: every
// form strtol takes whole is the same code, and the same ones are refused.
TEST(VDxfPairReaderTest, GroupCodesReadAsStrtolReadsThem)
{
    const struct
    {
        const char* line;
        bool valid;
        int code;
        const char* error;
    } cases[] = {
        {"0", true, 0, ""},
        {"  0", true, 0, ""},
        {"\t8\t ", true, 8, ""},
        {"-0", true, 0, ""},
        {"007", true, 7, ""},
        {"+5", true, 5, ""},
        {" 1071", true, 1071, ""},
        {"32767", true, 32767, ""},
        {"-32768", true, -32768, ""},
        {"32768", false, 0, "is out of range"},
        {"-32769", false, 0, "is out of range"},
        {"123456789", false, 0, "is out of range"},
        {"1234567890", false, 0, "is out of range"},
        {"99999999999999999999", false, 0, "is out of range"},
        {"-", false, 0, "is not a number"},
        {"", false, 0, "is not a number"},
        {"1.0", false, 0, "is not a number"},
        {"0x10", false, 0, "is not a number"},
        {"7 7", false, 0, "is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.line + "\"");
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        // The value has blanks around it and a CR before the line end; "value" must come back
        // without them.
        const std::string text = std::string(c.line) + "\r\n value \r\n";
        std::fwrite(text.data(), 1, text.size(), file);
        // A stream that was written must be repositioned before it is read.
        std::rewind(file);
        VDxfPairReader reader(file);
        VDxfPairReader::Pair pair;
        EXPECT_EQ(c.valid, reader.Next(pair));
        if (c.valid) {
            EXPECT_EQ(c.code, pair.mCode);
            EXPECT_EQ("value", pair.mValue);
            // A pair is numbered by the line of its group code, counted from 1.
            EXPECT_EQ(1, pair.mLine);
            // Next returns false at the end of the file as well as on an error; Failed tells the
            // two apart.
            EXPECT_FALSE(reader.Next(pair)) << "the end of the file";
            EXPECT_FALSE(reader.Failed());
        } else {
            EXPECT_EQ(0u, reader.GetError().rfind("line 1: the group code ", 0)) << reader.GetError();
            EXPECT_NE(std::string::npos, reader.GetError().find(c.error)) << reader.GetError();
        }
        std::fclose(file);
    }
}
