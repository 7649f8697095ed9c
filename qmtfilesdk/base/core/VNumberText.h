#pragma once

#include <string>
#include <string_view>

// What a piece of text is as a double, decided in one place for every text
// reader: a finite value, an infinity or a NaN written as such, a number too
// large for a double, or no number at all. The text is read as strtod reads
// it in the "C" locale (an optional sign, decimal or hexadecimal digits with
// an exponent, "inf", "infinity", "nan", "nan(...)" in any case), and the
// value of a number in range is bit for bit strtod's, the tiny ones that
// strtod gives with ERANGE included: a value that underflows is a number.
// Blanks are not skipped: callers split their own words.
class VNumberText
{
public:
    enum EKind
    {
        eFinite,     // a finite value (tiny and denormal ones included)
        eInfinity,   // "inf", "-infinity", ...: the value is that infinity
        eNan,        // "nan", "-nan(1)", ...: the value is that NaN
        eOutOfRange, // digits past the largest double: the value is the
                     // infinity of the sign, which the text does not say
        eNotANumber  // no number starts there: the value is 0
    };

    // The number that begins at at, within [at, end); next is the first
    // character after it (at itself for eNotANumber).
    static EKind Read(const char* at, const char* end, double& value, const char*& next);
    // The whole text as one number: text after the number makes it
    // eNotANumber, as does an empty text.
    static EKind ReadWhole(std::string_view text, double& value);

    // An infinity or NaN that the text spells out.
    static bool IsNonFinite(EKind kind) { return kind == eInfinity || kind == eNan; }
    // A text that cannot be taken as any value.
    static bool IsRefused(EKind kind) { return kind == eOutOfRange || kind == eNotANumber; }

    // The reason, for a message, why the text of that kind is not a plain
    // value: "the number "1e309" is too large for a double", ""abc" is not
    // a number", ""nan" is not a finite number". The text is quoted short
    // (40 characters at most) with control bytes shown as '?'. Empty for a
    // finite value.
    static std::string Describe(EKind kind, std::string_view text);
    static std::string Quote(std::string_view text);
    // The warning of a read that kept `count` infinities and NaNs as
    // written, the first described by `first` ("line 9: "nan" is not a
    // finite number"); empty when count is 0.
    static std::string NonFiniteNote(const std::string& first, long count);
};
