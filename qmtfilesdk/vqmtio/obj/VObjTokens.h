#pragma once

#include <cstdint>
#include <string_view>

#include "base/core/VNumberText.h"

// Reading the words and numbers of one OBJ or MTL line. Blanks are spaces,
// tabs, vertical tabs, form feeds and carriage returns: every white space a
// line can hold. A number is a whole word as strtod reads it (see
// VNumberText), integers read as "%d" reads them, both without regard to
// the locale and never past the line's end.
class VObjTokens
{
public:
    explicit VObjTokens(std::string_view line) : mAt(line.data()), mEnd(line.data() + line.size()) {}

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

    void SkipBlanks()
    {
        while (mAt < mEnd && IsBlank(*mAt))
            ++mAt;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return mAt >= mEnd;
    }
    // The next blank-separated word; empty at the end.
    std::string_view NextWord()
    {
        SkipBlanks();
        const char* start = mAt;
        while (mAt < mEnd && !IsBlank(*mAt))
            ++mAt;
        return std::string_view(start, static_cast<size_t>(mAt - start));
    }
    // What is left, without blanks at either end.
    std::string_view Rest()
    {
        SkipBlanks();
        return Trim(std::string_view(mAt, static_cast<size_t>(mEnd - mAt)));
    }
    // The next word as a number; word is that word (empty at the end, where
    // the kind is eNotANumber).
    VNumberText::EKind NextNumber(double& value, std::string_view& word)
    {
        word = NextWord();
        return VNumberText::ReadWhole(word, value);
    }
    // A decimal integer at the start of the next word, as "%d" reads it
    // (the rest of the word is left).
    bool NextInt(int64_t& value)
    {
        SkipBlanks();
        const char* next = nullptr;
        if (!ReadInt(mAt, mEnd, value, next))
            return false;
        mAt = next;
        return true;
    }

    static std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && IsBlank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // A signed decimal integer; values past 64 bits saturate (so an index
    // of 2^40 stays 2^40 and reads as past the end, never wrapped).
    static bool ReadInt(const char* at, const char* end, int64_t& value, const char*& next)
    {
        bool negative = false;
        if (at < end && (*at == '+' || *at == '-')) {
            negative = *at == '-';
            ++at;
        }
        if (at >= end || *at < '0' || *at > '9')
            return false;
        const int64_t kLimit = INT64_C(100000000000000000);
        int64_t result = 0;
        while (at < end && *at >= '0' && *at <= '9') {
            if (result < kLimit)
                result = result * 10 + (*at - '0');
            ++at;
        }
        value = negative ? -result : result;
        next = at;
        return true;
    }

private:
    const char* mAt;
    const char* mEnd;
};
