#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

// A plug value or a data object's content.
//
// Most values a scene stores are plain numbers, so a value keeps its kind,
// number, data type and transformation flag inline and the rest (a text,
// a text array, array or matrix numbers) in one block made the first time
// a value needs it (an empty text or array needs none). Once made the
// block stays, cleared, when the value becomes a number (setNumber, or an
// assignment of a value without content), so that a value read again and
// again into the same variable allocates nothing new; a copy makes a block
// only when there is content to copy.
class HostValue
{
public:
    enum class Kind : std::uint8_t
    {
        None,
        Number,
        Text,
        TextArray,
        Numbers,
        Matrix
    };

    HostValue() = default;
    // Inline: values are copied for every plug read.
    HostValue(const HostValue& other)
        : mKind(other.mKind), mTransformation(other.mTransformation), mDataType(other.mDataType),
          mNumber(other.mNumber)
    {
        if (other.holdsContent()) {
            copyContent(other);
        }
    }
    HostValue(HostValue&& other) noexcept = default;
    HostValue& operator=(const HostValue& other)
    {
        if (this != &other) {
            mKind = other.mKind;
            mTransformation = other.mTransformation;
            mDataType = other.mDataType;
            mNumber = other.mNumber;
            if (other.holdsContent()) {
                copyContent(other);
            } else if (mContent) {
                mContent->clear();
            }
        }
        return *this;
    }
    HostValue& operator=(HostValue&& other) noexcept = default;
    ~HostValue() = default;

    static HostValue ofNumber(double v);
    static HostValue ofText(std::string v);
    static HostValue ofTexts(std::vector<std::string> v);
    static HostValue ofNumbers(std::vector<double> v, int dataType);
    static HostValue ofMatrix(const double m[4][4]);
    static HostValue identityMatrix();

    Kind kind() const { return mKind; }
    double number() const { return mNumber; }
    const std::string& text() const;
    const std::vector<std::string>& texts() const;
    // Array data (doubles, ints, points flattened by 4, vectors by 3) and
    // matrices (16 values, row by row).
    const std::vector<double>& numbers() const;
    // HFnData::Type of typed data (0 for plain numbers).
    int dataType() const { return mDataType; }
    // Matrix data made from a transformation (its components mean something).
    bool transformation() const { return mTransformation; }

    // Makes this value what ofNumber(v) gives, keeping the storage it has.
    void setNumber(double v);
    // Sets the number alone, the kind and the rest staying (a numeric data
    // object keeps its type there beside its numbers).
    void setNumberOnly(double v) { mNumber = v; }
    void setTransformation(bool transformation) { mTransformation = transformation; }
    // A text array of another type (a component list).
    void setDataType(int dataType) { mDataType = dataType; }
    // The array numbers, texts and text to change in place; the kind and
    // data type stay.
    std::vector<double>& editNumbers();
    std::vector<std::string>& editTexts();
    std::string& editText();

    bool isNone() const { return mKind == Kind::None; }
    bool operator==(const HostValue& other) const;
    bool operator!=(const HostValue& other) const { return !(*this == other); }

    // Canonical text for dumps: numbers in shortest exact form, texts
    // quoted with \" \\ \n escapes, arrays in brackets.
    std::string toText() const;
    // The same text written to a stream as it is made.
    void writeText(std::ostream& out) const;
    // Parses what toText wrote; false on malformed text.
    static bool fromText(const std::string& text, HostValue& out);

private:
    // What a value holds beside a number.
    struct Content
    {
        std::string text;
        std::vector<std::string> texts;
        std::vector<double> numbers;

        bool empty() const { return text.empty() && texts.empty() && numbers.empty(); }
        void clear();
    };

    Content& content();
    // Copies the content of another value into the block, made if needed.
    void copyContent(const HostValue& other);
    bool holdsContent() const { return mContent && !mContent->empty(); }

    Kind mKind = Kind::None;
    bool mTransformation = false;
    int mDataType = 0;
    double mNumber = 0.0;
    std::unique_ptr<Content> mContent;
};

// Quotes a text with backslash escapes for dumps.
std::string quoteText(const std::string& text);

} // namespace hoxa
