#include "base/core/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>

// Well-formed sequences give their length and code point; everything a
// decoder must refuse gives 0, so that callers treat those bytes one by one.
TEST(Utf8Text, SequencesAreWellFormedOrNone)
{
    struct Case
    {
        const char* mText;
        size_t mLength;
        uint32_t mCodePoint;
    };
    const Case cases[] = {
        {"\xc3\xbc", 2, 0xFC},           {"\xe7\x8c\xab", 3, 0x732B},  {"\xf0\x9f\x98\x80", 4, 0x1F600},
        {"a", 0, 0},                     {"\xbc", 0, 0},               {"\xc3", 0, 0},
        {"\xe7\x8c", 0, 0},              {"\xc0\xaf", 0, 0},           {"\xe0\x80\xaf", 0, 0},
        {"\xed\xa0\x80", 0, 0},          {"\xf4\x90\x80\x80", 0, 0},   {"\xc3" "a", 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mText);
        uint32_t codePoint = 0;
        EXPECT_EQ(UTF8_Sequence(test.mText, std::strlen(test.mText), codePoint), test.mLength);
        if (test.mLength > 0) {
            EXPECT_EQ(codePoint, test.mCodePoint);
        }
    }
}

TEST(Utf8Text, BoundariesNeverCutACharacter)
{
    const char* text = "abcdef\xc3\xa6g";
    const size_t length = std::strlen(text);
    EXPECT_EQ(UTF8_Boundary(text, length, 7), 6u) << "the cut falls before the two-byte character";
    EXPECT_EQ(UTF8_Boundary(text, length, 8), 8u);
    EXPECT_EQ(UTF8_Boundary(text, length, 100), length);
    EXPECT_EQ(UTF8_Boundary(text, length, 0), 0u);
    // A byte that is not UTF-8 counts as a character of its own.
    EXPECT_EQ(UTF8_Boundary("abc\xe6xyz", 7, 4), 4u);
}
