/*
 * Stores, compares and prints the values of plugs and data objects, keeping everything beyond one
 * number in a block that is made on demand. The factories set the kind and data type together; the
 * readers give a shared empty object when there is no block, while the edit functions create one.
 * writeText and fromText are two halves of one text form, so a change to a prefix, bracket or
 * escape in one needs the same change in the other.
 */
#include "host/HostValue.h"

#include "api/HString.h"

#include <cstdlib>
#include <ostream>
#include <sstream>

namespace hoxa {

namespace {

// Readers return references, so a value without a block needs something lasting to refer to. These
// stand in for its empty text, texts and numbers.
const std::string kNoText;
const std::vector<std::string> kNoTexts;
const std::vector<double> kNoNumbers;

} // namespace

// A stored number costs its map entry and no more.
static_assert(sizeof(HostValue) <= 24, "a number value holds its number and one pointer");

// Callers test other.holdsContent() first, as other.mContent is dereferenced here unchecked.
// Assigning into an existing block lets its strings and vectors reuse the room they already have.
void HostValue::copyContent(const HostValue& other)
{
    if (mContent) {
        *mContent = *other.mContent;
    } else {
        mContent = std::make_unique<Content>(*other.mContent);
    }
}

// Clearing a vector keeps its capacity, so the next array read into the same value can often do
// without an allocation.
void HostValue::Content::clear()
{
    text.clear();
    texts.clear();
    numbers.clear();
}

// The reference holds only as long as this value keeps its block: moving the value away or
// move-assigning to it ends that.
HostValue::Content& HostValue::content()
{
    if (!mContent) {
        mContent = std::make_unique<Content>();
    }
    return *mContent;
}

// The kind is not looked at: a number simply has no text and gives the empty one. The same goes
// for texts() and numbers().
const std::string& HostValue::text() const
{
    return mContent ? mContent->text : kNoText;
}

const std::vector<std::string>& HostValue::texts() const
{
    return mContent ? mContent->texts : kNoTexts;
}

const std::vector<double>& HostValue::numbers() const
{
    return mContent ? mContent->numbers : kNoNumbers;
}

// Makes the block even if the caller then adds nothing. As the kind stays, numbers added to a
// value of kind Number appear neither in its text nor in comparisons.
std::vector<double>& HostValue::editNumbers()
{
    return content().numbers;
}

std::vector<std::string>& HostValue::editTexts()
{
    return content().texts;
}

std::string& HostValue::editText()
{
    return content().text;
}

HostValue HostValue::ofNumber(double v)
{
    HostValue r;
    r.setNumber(v);
    return r;
}

// Data type and transformation flag are reset too; otherwise a variable that held a matrix would
// carry them on into the number.
void HostValue::setNumber(double v)
{
    mKind = Kind::Number;
    mNumber = v;
    if (mContent) {
        mContent->clear();
    }
    mDataType = 0;
    mTransformation = false;
}

HostValue HostValue::ofText(std::string v)
{
    HostValue r;
    r.mKind = Kind::Text;
    // An empty text needs no block, since text() then returns kNoText, which reads the same.
    if (!v.empty()) {
        r.content().text = std::move(v);
    }
    r.mDataType = 4;
    return r;
}

HostValue HostValue::ofTexts(std::vector<std::string> v)
{
    HostValue r;
    r.mKind = Kind::TextArray;
    if (!v.empty()) {
        r.content().texts = std::move(v);
    }
    r.mDataType = 6;
    return r;
}

// The kind alone does not tell one sort of array from another, so the caller gives the data type;
// fromText passes on the one it read.
HostValue HostValue::ofNumbers(std::vector<double> v, int dataType)
{
    HostValue r;
    r.mKind = Kind::Numbers;
    if (!v.empty()) {
        r.content().numbers = std::move(v);
    }
    r.mDataType = dataType;
    return r;
}

// Entry m[i][j] lands at index i * 4 + j, so m[3][0] is number 12. The transformation flag stays
// false until setTransformation is called.
HostValue HostValue::ofMatrix(const double m[4][4])
{
    HostValue r;
    r.mKind = Kind::Matrix;
    r.mDataType = 5;
    std::vector<double>& numbers = r.content().numbers;
    numbers.reserve(16);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            numbers.push_back(m[i][j]);
        }
    }
    return r;
}

HostValue HostValue::identityMatrix()
{
    const double id[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    return ofMatrix(id);
}

// Numbers compare exactly, with no tolerance, so a NaN differs even from itself. For texts and
// text arrays the data type does not count.
bool HostValue::operator==(const HostValue& other) const
{
    if (mKind != other.mKind) {
        return false;
    }
    switch (mKind) {
    case Kind::None:
        return true;
    case Kind::Number:
        return mNumber == other.mNumber;
    case Kind::Text:
        return text() == other.text();
    case Kind::TextArray:
        return texts() == other.texts();
    case Kind::Numbers:
    case Kind::Matrix:
        // Two arrays with the same numbers but different data types are different values.
        return numbers() == other.numbers() && mDataType == other.mDataType &&
               mTransformation == other.mTransformation;
    }
    return false;
}

// A text of a"b comes out as "a\"b". Bytes without an escape here pass unchanged; readQuoted
// undoes it all.
std::string quoteText(const std::string& text)
{
    std::string r = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            r += "\\\"";
            break;
        case '\\':
            r += "\\\\";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\t':
            r += "\\t";
            break;
        case '\r':
            r += "\\r";
            break;
        default:
            r += c;
        }
    }
    r += '"';
    return r;
}

std::string HostValue::toText() const
{
    std::ostringstream out;
    writeText(out);
    return out.str();
}

void HostValue::writeText(std::ostream& out) const
{
    switch (mKind) {
    case Kind::None:
        out << "none";
        return;
    case Kind::Number:
    {
        char number[HString::kMaxDoubleText];
        out.write(number, static_cast<std::streamsize>(HString::formatDouble(mNumber, number)));
        return;
    }
    case Kind::Text:
        out << quoteText(text());
        return;
    case Kind::TextArray:
    {
        const std::vector<std::string>& texts = this->texts();
        out << "s[";
        for (size_t i = 0; i < texts.size(); ++i) {
            out << (i ? " " : "") << quoteText(texts[i]);
        }
        out << "]";
        return;
    }
    case Kind::Numbers:
    case Kind::Matrix:
    {
        out << (mKind == Kind::Matrix ? (mTransformation ? "t" : "m") : "n") << mDataType << "[";
        // Numbers go out in blocks, so that a large array costs no more
        // than its text (never a copy of it).
        const std::vector<double>& numbers = this->numbers();
        char block[4096];
        size_t used = 0;
        for (size_t i = 0; i < numbers.size(); ++i) {
            // Tested before the separator and the number are added, with room for the longest
            // number plus one space, so neither can run past the block.
            if (used + HString::kMaxDoubleText + 1 > sizeof block) {
                out.write(block, static_cast<std::streamsize>(used));
                used = 0;
            }
            // Tests the index, not the fill: just after a flush the block is empty, but the space
            // is still needed.
            if (i != 0) {
                block[used++] = ' ';
            }
            used += HString::formatDouble(numbers[i], block + used);
        }
        out.write(block, static_cast<std::streamsize>(used));
        out << "]";
        return;
    }
    }
    out << "none";
}

namespace {

// Starts on the opening quote and leaves pos just past the closing one, so the caller can check
// what follows. A lone backslash at the end or a missing closing quote fails.
bool readQuoted(const std::string& s, size_t& pos, std::string& out)
{
    if (pos >= s.size() || s[pos] != '"') {
        return false;
    }
    ++pos;
    out.clear();
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') {
            return true;
        }
        if (c == '\\') {
            if (pos >= s.size()) {
                return false;
            }
            char e = s[pos++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            // Covers the escaped quote and backslash, which stand for themselves.
            default:
                out += e;
            }
        } else {
            out += c;
        }
    }
    return false;
}

// No progress by strtod means there was no number. The terminating null of c_str() keeps it from
// reading past the text.
bool valueReadNumber(const std::string& s, size_t& pos, double& out)
{
    const char* begin = s.c_str() + pos;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    if (end == begin) {
        return false;
    }
    pos += static_cast<size_t>(end - begin);
    return true;
}

} // namespace

bool HostValue::fromText(const std::string& s, HostValue& out)
{
    out = HostValue();
    if (s == "none") {
        return true;
    }
    size_t pos = 0;
    if (!s.empty() && s[0] == '"') {
        std::string t;
        if (!readQuoted(s, pos, t) || pos != s.size()) {
            return false;
        }
        out = ofText(std::move(t));
        return true;
    }
    if (s.size() >= 3 && s[0] == 's' && s[1] == '[') {
        pos = 2;
        std::vector<std::string> list;
        while (pos < s.size() && s[pos] != ']') {
            if (s[pos] == ' ') {
                ++pos;
                continue;
            }
            std::string t;
            if (!readQuoted(s, pos, t)) {
                return false;
            }
            list.push_back(t);
        }
        // True for a list that was never closed (pos is then s.size()) and for text after the
        // bracket.
        if (pos + 1 != s.size()) {
            return false;
        }
        out = ofTexts(std::move(list));
        return true;
    }
    // "nan" begins like an array but is a plain number, so it is left to strtod below.
    if (!s.empty() && (s[0] == 'n' || s[0] == 'm' || s[0] == 't') && s != "nan") {
        bool matrix = s[0] != 'n';
        bool transformation = s[0] == 't';
        pos = 1;
        size_t bracket = s.find('[', pos);
        // The data type takes one to three characters: in "m5[" the bracket is at 2 and pos is 1,
        // so one.
        if (bracket == std::string::npos || bracket == pos || bracket - pos > 3) {
            return false;
        }
        int dataType = std::atoi(s.substr(pos, bracket - pos).c_str());
        pos = bracket + 1;
        std::vector<double> values;
        while (pos < s.size() && s[pos] != ']') {
            if (s[pos] == ' ') {
                ++pos;
                continue;
            }
            double v = 0;
            if (!valueReadNumber(s, pos, v)) {
                return false;
            }
            values.push_back(v);
        }
        if (pos + 1 != s.size()) {
            return false;
        }
        out = ofNumbers(std::move(values), dataType);
        if (matrix) {
            if (out.numbers().size() != 16) {
                return false;
            }
            out.mKind = Kind::Matrix;
            out.mTransformation = transformation;
        }
        return true;
    }
    double v = 0;
    // The number must use up the whole text: "1.5x" stops at 3 of 4 characters and fails, as does
    // an empty text.
    if (!valueReadNumber(s, pos, v) || pos != s.size()) {
        return false;
    }
    out = ofNumber(v);
    return true;
}

} // namespace hoxa
