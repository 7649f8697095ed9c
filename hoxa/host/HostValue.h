#pragma once

#include <string>
#include <vector>

namespace hoxa {

// A plug value or a data object's content.
struct HostValue
{
    enum class Kind
    {
        None,
        Number,
        Text,
        TextArray,
        Numbers,
        Matrix
    };

    Kind kind = Kind::None;
    double number = 0.0;
    std::string text;
    std::vector<std::string> texts;
    // Array data (doubles, ints, points flattened by 4, vectors by 3) and
    // matrices (16 values, row by row).
    std::vector<double> numbers;
    // HFnData::Type of typed data (0 for plain numbers).
    int dataType = 0;
    // Matrix data made from a transformation (its components mean something).
    bool transformation = false;

    static HostValue ofNumber(double v);
    static HostValue ofText(const std::string& v);
    static HostValue ofTexts(const std::vector<std::string>& v);
    static HostValue ofNumbers(const std::vector<double>& v, int dataType);
    static HostValue ofMatrix(const double m[4][4]);
    static HostValue identityMatrix();

    // Makes this value what ofNumber(v) gives, keeping the storage it has.
    void setNumber(double v);

    bool isNone() const { return kind == Kind::None; }
    bool operator==(const HostValue& other) const;
    bool operator!=(const HostValue& other) const { return !(*this == other); }

    // Canonical text for dumps: numbers in shortest exact form, texts
    // quoted with \" \\ \n escapes, arrays in brackets.
    std::string toText() const;
    // Parses what toText wrote; false on malformed text.
    static bool fromText(const std::string& text, HostValue& out);
};

// Quotes a text with backslash escapes for dumps.
std::string quoteText(const std::string& text);

} // namespace hoxa
