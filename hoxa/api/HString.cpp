/*
 * Implements a text value over one std::string: joining, number formatting, parsing, searching and
 * editing. Doubles that are assigned, appended or set without a precision pass through
 * formatDouble, so they get the same text everywhere. The number readers share two strict parsers
 * that take the whole text or nothing, and they return 0 on failure. Positions and lengths count
 * bytes.
 */
#include "api/HString.h"

#include "api/HStringArray.h"
#include "api/HStatus.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

HString::HString() = default;

HString::HString(const char* text) : mText(text ? text : "") {}

// Copies at most length characters and stops early at a zero byte, so the source needs no
// terminator within that length. Null text or a length of 0 or less gives an empty string.
HString::HString(const char* text, int length)
{
    if (text && length > 0) {
        mText.assign(text, strnlen(text, static_cast<size_t>(length)));
    }
}

HString::HString(const std::string& text) : mText(text) {}

HString& HString::operator=(const char* text)
{
    mText = text ? text : "";
    return *this;
}

HString& HString::operator=(int value)
{
    mText = std::to_string(value);
    return *this;
}

HString& HString::operator=(double value)
{
    mText = formatDouble(value);
    return *this;
}

HString& HString::operator+=(const HString& other)
{
    mText += other.mText;
    return *this;
}

HString& HString::operator+=(const char* text)
{
    if (text) {
        mText += text;
    }
    return *this;
}

HString& HString::operator+=(char c)
{
    mText += c;
    return *this;
}

HString& HString::operator+=(int value)
{
    mText += std::to_string(value);
    return *this;
}

HString& HString::operator+=(unsigned int value)
{
    mText += std::to_string(value);
    return *this;
}

HString& HString::operator+=(long value)
{
    mText += std::to_string(value);
    return *this;
}

HString& HString::operator+=(double value)
{
    mText += formatDouble(value);
    return *this;
}

HString HString::operator+(const HString& other) const
{
    HString r(*this);
    r += other;
    return r;
}

HString HString::operator+(const char* text) const
{
    HString r(*this);
    r += text;
    return r;
}

HString HString::operator+(int value) const
{
    HString r(*this);
    r += value;
    return r;
}

HString HString::operator+(unsigned int value) const
{
    HString r(*this);
    r += value;
    return r;
}

HString HString::operator+(long value) const
{
    HString r(*this);
    r += value;
    return r;
}

HString HString::operator+(double value) const
{
    HString r(*this);
    r += value;
    return r;
}

// Null compares equal to an empty string, in line with the constructor.
bool HString::operator==(const char* text) const
{
    return mText == (text ? text : "");
}

std::string HString::formatDouble(double value)
{
    char buffer[kMaxDoubleText];
    // The buffer has no terminating zero, so the returned length must go with it.
    return std::string(buffer, formatDouble(value, buffer));
}

size_t HString::formatDouble(double value, char* out)
{
    const auto text = [out](const char* word) {
        const size_t length = std::strlen(word);
        std::memcpy(out, word, length);
        return length;
    };
    // Nan and infinity must leave before the digit work below, which relies on finding an 'e' in
    // the printed form.
    if (std::isnan(value)) {
        return text("nan");
    }
    if (std::isinf(value)) {
        return text(value < 0 ? "-inf" : "inf");
    }
    // Negative zero also compares equal to 0.0, so it is written without a sign.
    if (value == 0.0) {
        return text("0");
    }
    // The shortest digits that read back exactly, laid out as "%.<digits>g"
    // lays them out. Printing the value again rounded to that many digits is
    // not the same: next to a power of two the rounding can land on another
    // double, so the digits of the shortest form are placed by hand.
    char scientific[kMaxDoubleText];
    const std::to_chars_result shortest =
        std::to_chars(scientific, scientific + kMaxDoubleText, value, std::chars_format::scientific);
    const char* const mark = std::find(scientific, shortest.ptr, 'e');
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over: "1e+20" is read from
    // "20", "1e-07" from "-07".
    std::from_chars(mark + (mark[1] == '+' ? 2 : 1), shortest.ptr, exponent);
    char digits[kMaxDoubleText];
    size_t digitCount = 0;
    // Keeps the digits only, dropping sign and point: "-1.25e+02" gives "125" with exponent 2.
    for (const char* c = scientific; c < mark; ++c) {
        if (std::isdigit(static_cast<unsigned char>(*c))) {
            digits[digitCount++] = *c;
        }
    }
    const int precision = static_cast<int>(digitCount);
    // The digit count acts as the precision of "%g". 125 has three digits and exponent 2, so it
    // goes on to plain layout; 100 has the single digit 1 and exponent 2, so it stays "1e+02".
    if (exponent < -4 || exponent >= precision) {
        // The shortest scientific form already has the general layout: no
        // trailing zeros and a two-digit exponent at least.
        const size_t length = static_cast<size_t>(shortest.ptr - scientific);
        std::memcpy(out, scientific, length);
        return length;
    }
    size_t length = 0;
    if (value < 0) {
        out[length++] = '-';
    }
    if (exponent < 0) {
        out[length++] = '0';
        out[length++] = '.';
        // Writes one zero less than the size of the exponent: 0.00125 has digits "125" and
        // exponent -3, so two zeros follow the point.
        for (int i = -1; i > exponent; --i) {
            out[length++] = '0';
        }
        std::memcpy(out + length, digits, digitCount);
        return length + digitCount;
    }
    // The exponent is below the digit count here, so whole never runs past the digits. For 12.5
    // the exponent is 1, so two digits go before the point and one after it.
    const size_t whole = static_cast<size_t>(exponent) + 1;
    std::memcpy(out + length, digits, whole);
    length += whole;
    if (whole < digitCount) {
        out[length++] = '.';
        std::memcpy(out + length, digits + whole, digitCount - whole);
        length += digitCount - whole;
    }
    return length;
}

HString& HString::set(double value)
{
    mText = formatDouble(value);
    return *this;
}

HString& HString::set(double value, int precision)
{
    // printf treats a negative precision as if none were given and would print six decimals, so it
    // is raised to 0.
    if (precision < 0) {
        precision = 0;
    }
    if (precision > 30) {
        precision = 30;
    }
    // The largest double has 309 digits before the point. With a sign, the point, 30 decimals and
    // the terminator that makes 342 characters, so the cap on precision is what keeps the text
    // within the buffer.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    mText = buffer;
    return *this;
}

HString& HString::set(int value)
{
    mText = std::to_string(value);
    return *this;
}

const char* HString::asChar(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mText.c_str();
}

namespace {

// Accepts text that is one decimal integer and nothing else. strtol skips leading white space by
// itself, so that is refused first; trailing characters are caught through end, and overflow
// through errno. out is written only on success.
bool parseLong(const std::string& text, long& out)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

// Works like parseLong, but with the wider grammar of strtod, so "1e3", "inf" and "nan" also count
// as numbers. A range error makes the parse fail.
bool stringParseDouble(const std::string& text, double& out)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end == text.c_str() || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

} // namespace

bool HString::isInt() const
{
    long v = 0;
    // A long can be wider than an int, so a successful parse still needs the range test.
    return parseLong(mText, v) && v >= INT_MIN && v <= INT_MAX;
}

bool HString::isDouble() const
{
    double v = 0;
    return stringParseDouble(mText, v);
}

// Tries an integer first and then a double, which the cast cuts toward zero: "2.9" gives 2 and
// "1e3" gives 1000. Nan fails both comparisons and ends at 0, as does a value outside the int
// range.
int HString::asInt() const
{
    long v = 0;
    if (parseLong(mText, v) && v >= INT_MIN && v <= INT_MAX) {
        return static_cast<int>(v);
    }
    double d = 0;
    if (stringParseDouble(mText, d) && d >= INT_MIN && d <= INT_MAX) {
        return static_cast<int>(d);
    }
    return 0;
}

short HString::asShort() const
{
    int v = asInt();
    // A value that doesn't fit becomes 0 and is not clamped: "40000" gives 0 with a 16-bit short.
    return (v >= SHRT_MIN && v <= SHRT_MAX) ? static_cast<short>(v) : 0;
}

unsigned HString::asUnsigned() const
{
    // Reading through asInt keeps the result between 0 and INT_MAX; negative numbers give 0.
    int v = asInt();
    return v >= 0 ? static_cast<unsigned>(v) : 0u;
}

double HString::asDouble() const
{
    double d = 0;
    return stringParseDouble(mText, d) ? d : 0.0;
}

float HString::asFloat() const
{
    return static_cast<float>(asDouble());
}

HString& HString::toLowerCase()
{
    for (char& c : mText) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char above 127 can have.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return *this;
}

HString& HString::toUpperCase()
{
    for (char& c : mText) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return *this;
}

int HString::index(char c) const
{
    size_t p = mText.find(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int HString::rindex(char c) const
{
    size_t p = mText.rfind(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int HString::indexW(const HString& text) const
{
    // Empty text is found at position 0, even in an empty string.
    size_t p = mText.find(text.mText);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

HString HString::substring(int start, int end) const
{
    if (start < 0 || end < start || start >= static_cast<int>(mText.size())) {
        return HString();
    }
    // The test above has already refused an empty string, so size() - 1 can't wrap. An end past
    // the text is cut to the last character: "hello" from 1 to 3 gives "ell", from 1 to 99 "ello".
    size_t last = std::min(static_cast<size_t>(end), mText.size() - 1);
    return HString(mText.substr(static_cast<size_t>(start), last - static_cast<size_t>(start) + 1));
}

HStatus HString::split(char separator, HStringArray& out) const
{
    // Earlier contents of out are discarded. With ',' as separator, ",a,,b" gives "a" and "b".
    out.clear();
    std::string piece;
    for (char c : mText) {
        if (c == separator) {
            if (!piece.empty()) {
                out.append(HString(piece));
            }
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no separator after it, so the loop leaves it to be added here.
    if (!piece.empty()) {
        out.append(HString(piece));
    }
    return HStatus::kSuccess;
}

HString& HString::substitute(const HString& from, const HString& to)
{
    // An empty pattern would match at every position without moving pos forward, and the loop
    // would not end.
    if (from.mText.empty()) {
        return *this;
    }
    std::string result;
    size_t pos = 0;
    while (true) {
        size_t hit = mText.find(from.mText, pos);
        if (hit == std::string::npos) {
            result.append(mText, pos, std::string::npos);
            break;
        }
        result.append(mText, pos, hit - pos);
        result += to.mText;
        // The search resumes behind the match, so inserted text is not searched again: replacing
        // "aa" with "b" in "aaa" gives "ba". mText is changed only after the loop, so from and to
        // may refer to this same string.
        pos = hit + from.mText.size();
    }
    mText = result;
    return *this;
}

HString operator+(const char* text, const HString& string)
{
    HString r(text);
    r += string;
    return r;
}

std::ostream& operator<<(std::ostream& os, const HString& string)
{
    return os << string.str();
}
