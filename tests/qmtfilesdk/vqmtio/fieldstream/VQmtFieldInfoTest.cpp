#include "vqmtio/fieldstream/VQmtFieldInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The bytes of binary values as a record holds them (native byte order).
class FieldBlock
{
public:
    FieldBlock& I(int32_t value) { return Put('I', &value, 4); }
    FieldBlock& D(double value) { return Put('D', &value, 8); }
    FieldBlock& S(const std::string& text)
    {
        const uint32_t length = static_cast<uint32_t>(text.size());
        Put('S', &length, 4);
        mBytes.insert(mBytes.end(), text.begin(), text.end());
        return *this;
    }
    int Count() const { return mCount; }
    int Length() const { return static_cast<int>(mBytes.size()); }
    char* Data() { return mBytes.data(); }

private:
    FieldBlock& Put(char code, const void* data, size_t length)
    {
        mBytes.push_back(code);
        const char* bytes = static_cast<const char*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + length);
        ++mCount;
        return *this;
    }
    std::vector<char> mBytes;
    int mCount = 0;
};

FieldBlock Numbers(int count)
{
    FieldBlock block;
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 2)
            block.S("text" + std::to_string(i));
        else if (i % 3 == 1)
            block.D(i + 0.25);
        else
            block.I(i * 10);
    }
    return block;
}

void ExpectNumbers(VQmtFieldInfo& info, int count)
{
    ASSERT_EQ(info.GetValueCount(), count);
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 2)
            EXPECT_STREQ(info.GetValueC(i, false), ("text" + std::to_string(i)).c_str()) << i;
        else if (i % 3 == 1)
            EXPECT_EQ(info.GetValueD(i, false), i + 0.25) << i;
        else
            EXPECT_EQ(info.GetValueI(i, false), i * 10) << i;
    }
}
} // namespace

// Records of no, a few and many values read back whole, one after the
// other in the same occurrence (large ones reuse the tables of earlier
// ones); a block that runs past its end is refused and leaves the values
// read before as they were.
TEST(VQmtFieldInfo, BinaryValuesOfAnyCountAndRefusedBlocks)
{
    VQmtFieldInfo info;
    std::vector<FieldBlock> kept;
    for (const int count : {0, 3, 8, 9, 40, 2, 300, 30, 300, 1000, 12, 500}) {
        SCOPED_TRACE(count);
        kept.push_back(Numbers(count));
        FieldBlock& block = kept.back();
        ASSERT_TRUE(info.SetBufferValues(block.Count(), block.Length(), block.Data(), false, false));
        ExpectNumbers(info, count);

        for (const int bad : {3, 12, 20, 2000}) {
            FieldBlock broken = Numbers(bad);
            // The last value claims more bytes than the block holds.
            ASSERT_FALSE(info.SetBufferValues(broken.Count(), broken.Length() - 1, broken.Data(), false, false));
            ExpectNumbers(info, count);
        }
    }
    EXPECT_EQ(info.GetValueType(0), 'I');
    EXPECT_EQ(info.GetValueType(1), 'D');
}

// Texts read one after the other, longer and shorter in turn and across the
// "::" form, each come out whole.
TEST(VQmtFieldInfo, TextsReadInTurnComeOutWhole)
{
    const std::string joined = std::string("Model") + '\0' + '\x01' + "Space";
    FieldBlock block;
    block.S(std::string(300, 'L')).S("s").S(joined).S("");
    VQmtFieldInfo info;
    ASSERT_TRUE(info.SetBufferValues(block.Count(), block.Length(), block.Data(), false, false));
    const std::string expected[] = {std::string(300, 'L'), "s", "Space::Model", ""};
    for (const int index : {0, 1, 0, 2, 1, 3, 2})
        EXPECT_EQ(std::string(info.GetValueC(index, false)), expected[index]) << index;
}

// A run of numbers read at once matches the values read one by one, from
// any first value; a text in the run reads as 0.
TEST(VQmtFieldInfo, NumbersReadInRunsMatchValuesReadOneByOne)
{
    VQmtFieldInfo info;
    FieldBlock numbers;
    for (int i = 0; i < 600; ++i) {
        if (i % 2 == 0)
            numbers.D(i * 0.5 - 7.0);
        else
            numbers.I(-3 * i);
    }
    numbers.S("end");
    ASSERT_TRUE(info.SetBufferValues(numbers.Count(), numbers.Length(), numbers.Data(), false, false));
    std::vector<double> run(700, -1.0);
    for (const int first : {0, 1, 599}) {
        SCOPED_TRACE(first);
        // The run stops at the last value, the text.
        const int stored = info.GetNumbers(first, 700, false, run.data());
        ASSERT_EQ(stored, 601 - first);
        EXPECT_EQ(run[static_cast<size_t>(600 - first)], 0.0);
        for (int i = first; i < 600; ++i) {
            const double value = i % 2 == 0 ? info.GetValueD(i, false) : info.GetValueI(i, false);
            ASSERT_EQ(run[static_cast<size_t>(i - first)], value) << i;
        }
    }
}

// Long records of one code (points, indices) and records that are nearly
// so (one other code, a text at the end, a byte more or less), read in turn
// by the same occurrence: every value reads as written, one by one and in
// runs, in either byte order; a block whose length does not hold its values
// exactly is refused and leaves the values read before as they were.
TEST(VQmtFieldInfo, RecordsOfOneCodeReadAsMixedOnesDo)
{
    const auto swapped = [](FieldBlock block) {
        // Each value's data bytes reversed, the codes in place.
        std::vector<char> bytes(block.Data(), block.Data() + block.Length());
        for (size_t at = 0; at < bytes.size();) {
            const size_t length = bytes[at] == 'D' ? 8 : 4;
            std::reverse(bytes.begin() + static_cast<long>(at) + 1, bytes.begin() + static_cast<long>(at + 1 + length));
            at += 1 + length;
        }
        std::memcpy(block.Data(), bytes.data(), bytes.size());
        return block;
    };
    struct Case
    {
        const char* mName;
        int mCount;
        // The code of value i: 'D' or 'I'.
        char (*mCode)(int i, int count);
    };
    const Case cases[] = {
        {"doubles", 1000, [](int, int) { return 'D'; }},
        {"integers", 1000, [](int, int) { return 'I'; }},
        {"a few doubles", 9, [](int, int) { return 'D'; }},
        {"doubles but the last", 1000, [](int i, int count) { return i == count - 1 ? 'I' : 'D'; }},
        {"integers but the first", 1000, [](int i, int) { return i == 0 ? 'D' : 'I'; }},
        {"doubles but one amid", 1000, [](int i, int) { return i == 500 ? 'I' : 'D'; }},
    };
    VQmtFieldInfo info;
    std::vector<FieldBlock> kept;
    for (const bool swap : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.mName) + (swap ? " swapped" : ""));
            FieldBlock plain;
            for (int i = 0; i < c.mCount; ++i) {
                if (c.mCode(i, c.mCount) == 'D')
                    plain.D(i * 0.5 - 3.0);
                else
                    plain.I(7 - i);
            }
            kept.push_back(swap ? swapped(plain) : plain);
            FieldBlock& block = kept.back();
            ASSERT_TRUE(info.SetBufferValues(block.Count(), block.Length(), block.Data(), swap, false));
            const auto expectValues = [&] {
                ASSERT_EQ(info.GetValueCount(), c.mCount);
                std::vector<double> run(static_cast<size_t>(c.mCount) + 5, -99.0);
                ASSERT_EQ(info.GetNumbers(0, c.mCount + 5, swap, run.data()), c.mCount);
                for (int i = 0; i < c.mCount; ++i) {
                    const bool isDouble = c.mCode(i, c.mCount) == 'D';
                    ASSERT_EQ(info.GetValueType(i), isDouble ? 'D' : 'I') << i;
                    const double expected = isDouble ? i * 0.5 - 3.0 : 7 - i;
                    ASSERT_EQ(isDouble ? info.GetValueD(i, swap) : info.GetValueI(i, swap), expected) << i;
                    ASSERT_EQ(run[static_cast<size_t>(i)], expected) << i;
                }
                EXPECT_EQ(info.GetNumbers(c.mCount - 2, 10, swap, run.data()), 2);
            };
            expectValues();
            // A byte short or a value count one off is refused.
            EXPECT_FALSE(info.SetBufferValues(block.Count(), block.Length() - 1, block.Data(), swap, false));
            EXPECT_FALSE(info.SetBufferValues(block.Count() + 1, block.Length(), block.Data(), swap, false));
            expectValues();
            // A text after the values: no longer one code.
            kept.push_back(plain);
            FieldBlock& withText = kept.back();
            withText.S("end");
            ASSERT_TRUE(info.SetBufferValues(withText.Count(), withText.Length(), withText.Data(), false, false));
            EXPECT_STREQ(info.GetValueC(c.mCount, false), "end");
            EXPECT_EQ(info.GetValueType(c.mCount - 1), c.mCode(c.mCount - 1, c.mCount));
        }
    }
}

// Text values read as numbers give what strtod gives of the whole text, and
// are numbers exactly when strtod reads all of the text but trailing blanks;
// read as integers they give what atoi gives.
TEST(VQmtFieldInfo, TextNumbersReadAsStrtodReadsThem)
{
    std::vector<std::string> texts = {"0", "-0", "1", "-1.5", "0.1", ".5", "5.", "-.25e3", "1e", "1e+", "+2", " 3",
                                      "4 ", "1.7976931348623157e308", "1e400", "-1e400", "4.9406564584124654e-324",
                                      "2.2250738585072011e-308", "1e-400", "0x10", "inf", "-nan", "1,5", "1.2.3",
                                      "12abc", "", "-", ".", "e5", "00012.5000", "9007199254740993",
                                      "123456789012345678901234567890", "123456789", "-123456789", "1234567890",
                                      "-2147483648", "2147483647", "007", "-007.50", "1-", "--1", "-1.", "-.5"};
    // Long digit runs about the most a double holds, with fractions or not.
    for (size_t digits : {299, 300, 301, 308, 309, 310, 400}) {
        texts.push_back(std::string(digits, '9'));
        texts.push_back("-1" + std::string(digits - 1, '0') + ".5");
        texts.push_back("0." + std::string(digits, '3'));
    }
    // Doubles as the writer prints them, shortest and in full.
    uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 200; ++i) {
        bits = bits * 6364136223846793005ull + 1442695040888963407ull;
        double value = 0.0;
        const uint64_t pattern = bits & ~(0x7FFull << 52) ? bits : bits | 1;
        std::memcpy(&value, &pattern, sizeof(value));
        if (value != value || value - value != 0.0)
            continue;
        char text[40];
        std::snprintf(text, sizeof(text), i % 2 ? "%.17g" : "%g", value);
        texts.push_back(text);
    }
    VQmtFieldInfo info;
    for (const std::string& text : texts)
        info.AddValue(text.c_str());
    for (size_t i = 0; i < texts.size(); ++i) {
        const char* text = texts[i].c_str();
        char* end = nullptr;
        const double expected = std::strtod(text, &end);
        // A number too large for a double is no value (strtod's infinity is
        // not what the text says).
        const bool tooLarge = std::isinf(expected) && std::strpbrk(text, "iI") == nullptr;
        const bool whole =
            end != text && std::string(end).find_first_not_of(" \t") == std::string::npos && !tooLarge;
        const double read = info.GetValueD(static_cast<int>(i), false);
        EXPECT_EQ(0, std::memcmp(&expected, &read, sizeof(read))) << text;
        EXPECT_EQ(whole, info.IsNumber(static_cast<int>(i))) << text;
        if (std::strlen(text) < 12) {
            EXPECT_EQ(std::atoi(text), info.GetValueI(static_cast<int>(i), false)) << text;
        }
    }
}

TEST(VQmtFieldInfo, ShortDecimalsReadBitForBitAsStrtodReadsThem)
{
    // Decimals of up to 17 digits (the short ones are worked out without
    // strtod, the longer ones not), the point at every place or absent, with
    // and without a sign, leading and trailing zeros, the digits about 2^53
    // and those whose quotient needs rounding (0.1, 0.3, 2.675).
    std::vector<std::string> texts = {"0.1",    "0.3",  "2.675", "-0",   "-0.0", "0.", "-.0", "000000000000000",
                                      "9007199254740991", "9007199254740992", "900719925474099.3",
                                      "999999999999999",  ".000000000000001", "-99999999999999.9", "1..5", "-",
                                      ".",                "-.",  "1-",   "+0.5"};
    uint64_t state = 0x2545F4914F6CDD1Dull;
    const auto next = [&state](uint64_t range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % range;
    };
    for (int digits = 1; digits <= 17; ++digits) {
        for (int point = -1; point <= digits; ++point) {
            for (int round = 0; round < 40; ++round) {
                std::string text = next(2) ? "-" : "";
                for (int d = 0; d < digits; ++d) {
                    if (d == point)
                        text += '.';
                    // Zeros often, so that leading and trailing ones come up.
                    text += static_cast<char>('0' + (next(3) == 0 ? 0 : next(10)));
                }
                if (point == digits)
                    text += '.';
                texts.push_back(text);
            }
        }
    }
    VQmtFieldInfo info;
    for (const std::string& text : texts)
        info.AddValue(text.c_str());
    for (size_t i = 0; i < texts.size(); ++i) {
        const double expected = std::strtod(texts[i].c_str(), nullptr);
        const double read = info.GetValueD(static_cast<int>(i), false);
        ASSERT_EQ(0, std::memcmp(&expected, &read, sizeof(read))) << texts[i];
    }
}

TEST(VQmtFieldInfo, TextsAddedAgainAfterClearingReadBackAndTellWhatTheyGrew)
{
    // Texts of many lengths, the empty one among them, added to one record,
    // cleared and added again in fewer and in more values: each reads back
    // whole, and what the calls say they grew is what the record came to
    // hold more.
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i)
        texts.push_back(std::string(static_cast<size_t>(i * 7 % 41), static_cast<char>('a' + i % 26)));
    VQmtFieldInfo info;
    for (const size_t count : {size_t(300), size_t(20), size_t(0), size_t(150), size_t(300), size_t(1)}) {
        SCOPED_TRACE(count);
        info.ClearTexts();
        const size_t before = info.HeldBytes();
        size_t grown = 0;
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(info.AddValue(texts[i].c_str(), texts[i].size(), grown));
        EXPECT_EQ(before + grown, info.HeldBytes());
        ASSERT_EQ(static_cast<int>(count), info.GetValueCount());
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(texts[i], info.GetValueC(static_cast<int>(i), false)) << i;
        EXPECT_STREQ("", info.GetValueC(static_cast<int>(count), false)) << "past the values";
    }
    // A record cleared keeps its room: values that fit it grow nothing.
    const size_t held = info.HeldBytes();
    info.ClearTexts();
    size_t grown = 0;
    for (size_t i = 0; i < 300; ++i)
        ASSERT_TRUE(info.AddValue(texts[i].c_str(), texts[i].size(), grown));
    EXPECT_EQ(0u, grown);
    EXPECT_EQ(held, info.HeldBytes());
    // Binary records take no texts.
    VQmtFieldInfo binary;
    char block[] = {'I', 1, 0, 0, 0};
    ASSERT_TRUE(binary.SetBufferValues(1, 5, block, false, false));
    EXPECT_FALSE(binary.AddValue("x", 1, grown));
    EXPECT_EQ(1, binary.GetValueCount());
}
