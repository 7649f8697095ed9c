#pragma once

#include <iosfwd>
#include <string>

class HStatus;
class HStringArray;

// The host's text value: 8-bit characters, value semantics.
class HString
{
public:
    HString();
    HString(const char* text);
    HString(const char* text, int length);
    HString(const std::string& text);
    HString(const HString& other) = default;
    HString(HString&& other) noexcept = default;
    ~HString() = default;

    HString& operator=(const HString& other) = default;
    HString& operator=(HString&& other) noexcept = default;
    HString& operator=(const char* text);
    HString& operator=(int value);
    HString& operator=(double value);

    HString& operator+=(const HString& other);
    HString& operator+=(const char* text);
    HString& operator+=(char c);
    HString& operator+=(int value);
    HString& operator+=(unsigned int value);
    HString& operator+=(long value);
    HString& operator+=(double value);

    HString operator+(const HString& other) const;
    HString operator+(const char* text) const;
    HString operator+(int value) const;
    HString operator+(unsigned int value) const;
    HString operator+(long value) const;
    HString operator+(double value) const;

    bool operator==(const HString& other) const { return mText == other.mText; }
    bool operator!=(const HString& other) const { return mText != other.mText; }
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator<(const HString& other) const { return mText < other.mText; }

    // Decimal text of a number; doubles use up to 17 significant digits
    // without trailing zeros ("0.5", "2", "1e-07").
    HString& set(double value);
    HString& set(double value, int precision);
    HString& set(int value);

    const char* asChar() const { return mText.c_str(); }
    const char* asChar(HStatus* status) const;
    const std::string& str() const { return mText; }
    unsigned int length() const { return static_cast<unsigned int>(mText.size()); }
    unsigned int numChars() const { return length(); }

    // Whole text as a number; 0 (and false from isInt/isDouble) when the
    // text is not exactly one number.
    int asInt() const;
    short asShort() const;
    unsigned asUnsigned() const;
    double asDouble() const;
    float asFloat() const;
    bool isInt() const;
    bool isDouble() const;

    HString& toLowerCase();
    HString& toUpperCase();

    // Index of the first/last occurrence of a character, -1 when none.
    int index(char c) const;
    int rindex(char c) const;
    int indexW(const HString& text) const;
    // Characters start to end inclusive; empty when out of range.
    HString substring(int start, int end) const;
    // Splits at the separator character; empty pieces are dropped.
    HStatus split(char separator, HStringArray& out) const;
    HString& substitute(const HString& from, const HString& to);
    void clear() { mText.clear(); }

    // The shortest text that reads back as the same double, as "%.<n>g"
    // writes it with the least n that does ("0.1", "1e+20", "nan").
    static std::string formatDouble(double value);
    // The same into out, which holds at least kMaxDoubleText characters;
    // returns the length written (no terminating zero).
    static constexpr size_t kMaxDoubleText = 32;
    static size_t formatDouble(double value, char* out);

private:
    std::string mText;
};

HString operator+(const char* text, const HString& string);
std::ostream& operator<<(std::ostream& os, const HString& string);
