/*
 * Turns attributes and text of libxml2 elements into numbers, words, colours and matrices, and
 * finds child elements by tag, id, name or profile. The strto functions move a cursor through
 * zero-terminated text and read 0 where no number stands; DAE_ReadSource is strict and refuses a
 * source with a reason. It finds the accessor and its array, checks count, stride and offset
 * against the values held, and leaves a packed DAE_Source for the vector, UV, colour and matrix
 * converters. No state is kept here; failed attribute copies are passed on through
 * QmtSdkNoteAllocationFailure.
 */
#include "vqmtio/collada/VColladaReadUtilities.h"

#include <libxml/xmlerror.h>

#include "base/core/QmtSdkMemory.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The four white space characters of XML. They separate the words of real numbers and names.
bool IsFullSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What ends an item for the integer readers. A carriage return is not among them: strtoint and
// DAE_AppendInts pass over it like any other character that is neither a digit nor '-'.
bool IsShortSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The text must end with a zero byte: that is no white space, so the loop stops there without
// knowing the length.
const char* SkipFullSpace(const char* p)
{
    while (IsFullSpace(*p))
        ++p;
    return p;
}

const char* TokenEnd(const char* p)
{
    while (*p != '\0' && !IsFullSpace(*p))
        ++p;
    return p;
}

// The node must not be null. The name is compared without regard to a namespace, which libxml2
// keeps apart from it.
bool IsElement(const xmlNode* node, const char* tag)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), tag) == 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether [p, end) is a number written with a decimal comma, as programs
// running under a comma locale write them: digits, one comma, digits and an
// optional exponent, and nothing else ("1,450607", "2,5e-3"). "1,2,3" is
// not one.
bool IsDecimalCommaNumber(const char* p, const char* end)
{
    const char* q = p;
    while (q < end && IsDigit(*q))
        ++q;
    if (q == p || q == end || *q != ',')
        return false;
    // Digits are required on both sides of the comma, so "1," and ",5" are refused. The caller
    // takes a sign off first: "-1,5" passed whole would fail at its first character.
    const char* fraction = ++q;
    while (q < end && IsDigit(*q))
        ++q;
    if (q == fraction)
        return false;
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        const char* exponent = q;
        while (q < end && IsDigit(*q))
            ++q;
        if (q == exponent)
            return false;
    }
    // Anything left over refuses the word: in "1,2,3" the scan stops at the second comma, short of
    // the end.
    return q == end;
}

// Reads one number from [p, end) of a token; 0 when it does not begin like
// one. With commas allowed, a number written with a decimal comma reads with
// the comma as its decimal point, and *comma says so.
double ParseNumber(const char* p, const char* end, bool allowComma = false, bool* comma = nullptr)
{
    // The sign is taken off here because from_chars accepts no leading '+', and so that "-INF" and
    // "-1,5" go through the same tests as their unsigned forms.
    double sign = 1.0;
    if (p < end && (*p == '-' || *p == '+')) {
        sign = *p == '-' ? -1.0 : 1.0;
        ++p;
    }
    const size_t length = static_cast<size_t>(end - p);
    // Only the first three letters are compared, so what follows them in the word is ignored. This
    // lenient reader refuses nothing; DAE_NumberToken is the one that judges a whole word.
    if (length >= 3 && std::strncmp(p, "INF", 3) == 0)
        return sign * std::numeric_limits<double>::infinity();
    if (length >= 3 && std::strncmp(p, "NaN", 3) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Only digits and '.' may start a number here: from_chars would also
    // take "inf", "nan" and hexadecimal forms that XML Schema does not.
    if (p >= end || !((*p >= '0' && *p <= '9') || *p == '.'))
        return 0.0;
    double value = 0.0;
    std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // from_chars stops at the comma: "1,450607" first gives 1 with the pointer on the ','. Only
    // when the whole word has the decimal comma form is it read again from a copy with a '.',
    // which gives 1.450607.
    if (allowComma && result.ec == std::errc() && result.ptr < end && *result.ptr == ',' &&
        IsDecimalCommaNumber(p, end)) {
        std::string text(p, end);
        text[static_cast<size_t>(result.ptr - p)] = '.';
        result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
        result.ptr = p + (result.ptr - text.data());
        if (comma != nullptr)
            *comma = true;
    }
    // This test stands after the comma case so that it also covers the second reading: "1,5e999"
    // reads as 1 at first and goes out of range only once its comma is a point.
    if (result.ec == std::errc::result_out_of_range) {
        // Past the range of a double: the sign of infinity or zero.
        const char* e = p;
        while (e < end && *e != 'e' && *e != 'E')
            ++e;
        // from_chars leaves the value untouched when it is out of range, so the exponent's sign
        // has to tell too large from too small: "1e400" gives infinity and "1e-400" gives 0.
        const bool negativeExponent = e + 1 < end && e[1] == '-';
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return sign * value;
}

// Rounds to the nearest float but keeps the result in a double: 0.1 comes back as about
// 0.100000001. The range is tested before the cast because converting a double beyond the largest
// float is undefined in C++.
double ToSinglePrecision(double value)
{
    if (std::isnan(value))
        return value;
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<double>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<double>::infinity();
    return static_cast<double>(static_cast<float>(value));
}

// Overwrites the element at index when there is one and appends otherwise, so a vector used again
// keeps its memory. It does not shrink: filling two items into a vector of five leaves the last
// three as they were, and callers must go by the returned count.
template <class T>
void Store(std::vector<T>& out, size_t index, const T& value)
{
    if (index < out.size())
        out[index] = value;
    else
        out.push_back(value);
}

} // namespace

// Judges one whole word and reads it. The value is rounded to single precision when the result is
// eFinite; comma tells that the word has the decimal comma form, whatever the result.
VNumberText::EKind DAE_NumberToken(const char* p, const char* end, bool allowComma, double& value, bool& comma)
{
    comma = false;
    value = 0.0;
    const char* digits = p < end && (*p == '-' || *p == '+') ? p + 1 : p;
    // XML Schema writes no hexadecimal number.
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return VNumberText::eNotANumber;
    VNumberText::EKind kind = VNumberText::eNotANumber;
    if (allowComma && IsDecimalCommaNumber(digits, end)) {
        std::string text(p, end);
        // The copy includes the sign, and IsDecimalCommaNumber has proved that exactly one comma
        // follows it, so find cannot fail.
        text[text.find(',')] = '.';
        kind = VNumberText::ReadWhole(text, value);
        comma = true;
    } else {
        kind = VNumberText::ReadWhole(std::string_view(p, static_cast<size_t>(end - p)), value);
    }
    // Infinities, NaNs and refused words keep the kind that ReadWhole gave them; the narrowing
    // below is for finite values.
    if (kind != VNumberText::eFinite)
        return kind;
    // The readers keep single precision: past the largest float no value
    // is left.
    value = ToSinglePrecision(value);
    // A value such as 1e39 fits a double but not a float. ToSinglePrecision has made it infinite,
    // and it is reported as out of range, not as an infinity that the file wrote.
    return std::isinf(value) ? VNumberText::eOutOfRange : VNumberText::eFinite;
}

// The power of ten of the last digit written, which shows how finely a number was printed: "1.250"
// gives -3, "12" gives 0, "2e3" gives 3 and "1.5e-3" gives -4 (exponent -3 less one decimal).
// Trailing zeros count. A word with other characters before its exponent, such as "INF", or
// without digits gives kNoPlace.
int DAE_PrintedPlace(const char* p, const char* end)
{
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    bool digits = false;
    int decimals = 0;
    bool point = false;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.' || *p == ',') {
            point = true;
        } else if (*p >= '0' && *p <= '9') {
            digits = true;
            // Both counters stop growing at about 100000: the decimals here at that number, the
            // exponent below at no more than 999999. Their difference therefore fits an int
            // however long the word is.
            decimals += point && decimals < 100000 ? 1 : 0;
        } else {
            return DAE_Source::kNoPlace;
        }
    }
    if (!digits)
        return DAE_Source::kNoPlace;
    int exponent = 0;
    if (p < end) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+'))
            negative = *p++ == '-';
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            exponent = exponent < 100000 ? exponent * 10 + (*p - '0') : exponent;
        exponent = negative ? -exponent : exponent;
    }
    return exponent - decimals;
}

// The smallest place among the words of the array: "1.5 2.25 3" has the places -1, -2 and 0 and
// gives -2. A null array, or one without words, gives kNoPlace.
int DAE_FinestPlace(xmlNode* array)
{
    int finest = DAE_Source::kNoPlace;
    if (array == nullptr)
        return finest;
    std::string holder;
    const char* cursor = SkipFullSpace(DAE_GetContentPointer(array, holder));
    while (*cursor != '\0') {
        const char* end = TokenEnd(cursor);
        const int place = DAE_PrintedPlace(cursor, end);
        finest = place < finest ? place : finest;
        cursor = SkipFullSpace(end);
    }
    return finest;
}

// Out of range is worded here because DAE_NumberToken also gives that kind to numbers a double can
// hold, so the limit to name is that of a float. The word is quoted as the file wrote it.
std::string DAE_DescribeNumber(VNumberText::EKind kind, const char* p, const char* end)
{
    const std::string_view text(p, static_cast<size_t>(end - p));
    if (kind == VNumberText::eOutOfRange)
        return "the number " + VNumberText::Quote(text) + " is too large for a float";
    return VNumberText::Describe(kind, text);
}

// Replaces each "%" followed by two hexadecimal digits with the byte they name: "a%20b" becomes "a
// b". An incomplete or malformed sequence such as "%2" or "%zz" stays as written.
std::string DAE_PercentDecoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast matters: isxdigit is undefined for a negative char, which a byte of UTF-8 text
        // can be.
        const auto hex = [&](size_t k) { return std::isxdigit(static_cast<unsigned char>(text[k])) != 0; };
        if (text[i] == '%' && i + 2 < text.size() && hex(i + 1) && hex(i + 2)) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Steps past both digits, and a decoded byte is not looked at again: "%2520" becomes
            // "%20" and not a blank.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// A copy of the node's attribute (xmlFree it), null when the node has none.
// The XML library gives null as well when it cannot make the copy: that is
// noted as a failed allocation, so that the read fails for want of memory
// instead of going on as if the attribute (a scene's url, a node's id) were
// not there.
xmlChar* CopyAttribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr && xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr)
        QmtSdkNoteAllocationFailure();
    return value;
}

} // namespace

// An attribute that is missing and one that is written empty both come back as an empty string; a
// caller that must tell them apart cannot do so from this result.
VString DAE_GetProperty(xmlNode* node, const char* name)
{
    if (node == nullptr || name == nullptr)
        return VString();
    xmlChar* value = CopyAttribute(node, name);
    if (value == nullptr)
        return VString();
    VString text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Gives the element's own text without a copy when it stands in a single text or CDATA node, which
// spares copying long arrays. Otherwise the pieces are joined in holder. The pointer is never
// null, and it is good only while both the holder and the tree stay unchanged.
const char* DAE_GetContentPointer(xmlNode* node, std::string& holder)
{
    holder.clear();
    if (node == nullptr)
        return "";
    xmlNode* only = nullptr;
    // Text can stand in several nodes, for instance when a comment splits it. Only direct children
    // count: the text of nested elements is not part of the result.
    int parts = 0;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            only = child;
            ++parts;
        }
    }
    if (parts == 1 && only->content != nullptr)
        return reinterpret_cast<const char*>(only->content);
    // The pieces are joined with nothing between them, so a number cut in two by a comment becomes
    // whole again. Without any piece the holder is still empty and "" is returned.
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content != nullptr)
            holder += reinterpret_cast<const char*>(child->content);
    }
    return holder.c_str();
}

VString DAE_GetContent(xmlNode* node)
{
    std::string holder;
    return VString(DAE_GetContentPointer(node, holder));
}

// Splits the "url" attribute at its first '#': "#box" and "other.dae#box" both give the fragment
// "box", while mUrl keeps the whole text. Without a '#' the fragment stays as DAE_UrlParts starts
// it.
DAE_UrlParts DAE_GetUrl(xmlNode* node)
{
    DAE_UrlParts parts;
    if (node == nullptr)
        return parts;
    parts.mUrl = DAE_GetProperty(node, "url");
    const char* text = parts.mUrl;
    const char* hash = std::strchr(text, '#');
    if (hash != nullptr)
        parts.mFragment = hash + 1;
    return parts;
}

int DAE_GetIdx(xmlNode* node)
{
    const VString text = DAE_GetProperty(node, "idx");
    // The cursor points into text, so the string must stay a named local while strtoint reads. A
    // missing attribute reads as 0, the same as a written "0".
    const char* cursor = text;
    return strtoint(&cursor);
}

int DAE_GetOffset(xmlNode* node)
{
    const VString text = DAE_GetProperty(node, "offset");
    const char* cursor = text;
    return strtoint(&cursor);
}

// Looks at direct children only, not deeper. An empty id finds nothing, so elements without an id
// cannot match by accident.
xmlNode* findChildById(xmlNode* node, const VString& id)
{
    if (node == nullptr || id.IsEmpty())
        return nullptr;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        xmlChar* value = CopyAttribute(child, "id");
        // The comparison has to be made before the copy is freed just below.
        const bool match = value != nullptr && std::strcmp(reinterpret_cast<const char*>(value), id) == 0;
        if (value != nullptr)
            xmlFree(value);
        if (match)
            return child;
    }
    return nullptr;
}

// There is no guard for an empty name here, unlike in findChildById: it matches the first child
// element that has no name.
xmlNode* findChildByName(xmlNode* node, const VString& name)
{
    if (node == nullptr)
        return nullptr;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && DAE_GetProperty(child, "name") == name)
            return child;
    }
    return nullptr;
}

xmlNode* findChildByType(xmlNode* node, const char* type)
{
    if (node == nullptr || type == nullptr)
        return nullptr;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (IsElement(child, type))
            return child;
    }
    return nullptr;
}

// The first child in document order that has one of the tags wins; the order of the tags in the
// list gives no preference.
xmlNode* findChildByType(xmlNode* node, const std::vector<std::string>& types)
{
    if (node == nullptr)
        return nullptr;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        for (const std::string& type : types) {
            if (IsElement(child, type.c_str()))
                return child;
        }
    }
    return nullptr;
}

// Appends to out without clearing it, so one list can gather the children of several parents.
void findChildrenByType(xmlNode* node, const char* type, std::vector<xmlNode*>& out)
{
    if (node == nullptr || type == nullptr)
        return;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (IsElement(child, type))
            out.push_back(child);
    }
}

xmlNode* getTechniqueCommonNode(xmlNode* node)
{
    return findChildByType(node, "technique_common");
}

xmlNode* getTechniqueNode(xmlNode* node)
{
    return findChildByType(node, "technique");
}

xmlNode* getTechniqueNode(xmlNode* node, const char* profile)
{
    if (node == nullptr)
        return nullptr;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (IsElement(child, "technique") && DAE_GetProperty(child, "profile") == profile)
            return child;
    }
    return nullptr;
}

// The names are matched exactly, including case: "name" gives "Name_array". A null or unknown type
// gives an empty string, which no element is called, so getSourceArray then finds just an element
// called "array".
std::string arrayOfType(const char* type)
{
    if (type == nullptr)
        return std::string();
    if (std::strcmp(type, "float") == 0)
        return "float_array";
    if (std::strcmp(type, "name") == 0)
        return "Name_array";
    if (std::strcmp(type, "IDREF") == 0)
        return "IDREF_array";
    if (std::strcmp(type, "int") == 0)
        return "int_array";
    if (std::strcmp(type, "bool") == 0)
        return "bool_array";
    return std::string();
}

xmlNode* getSourceArray(xmlNode* source, const char* type)
{
    return findChildByType(source, std::vector<std::string>{"array", arrayOfType(type)});
}

// The steps can be chained without checks because findChildByType gives null for a null node: a
// source that is null or has no "technique_common" simply has no accessor.
xmlNode* getSourceAccessor(xmlNode* source)
{
    return findChildByType(getTechniqueCommonNode(source), "accessor");
}

// Reads one integer and moves the cursor to the start of the next item or to the end of the text.
// Characters other than digits and '-' are passed over, and every '-' turns the sign: "a12" gives
// 12 and "--5" gives 5. An item without digits gives 0. DAE_AppendInts follows the same rules, so
// a change here belongs there too.
int strtoint(const char** cursor)
{
    if (cursor == nullptr || *cursor == nullptr || **cursor == '\0')
        return 0;
    const char* p = *cursor;
    long long value = 0;
    int sign = 1;
    bool seen = false;
    while (*p != '\0') {
        const char c = *p;
        // White space ends the item only after a digit or '-' has been seen; before that it is
        // leading space and is passed over.
        if (seen && IsShortSpace(c))
            break;
        if (c == '-') {
            sign = -sign;
            seen = true;
        } else if (c >= '0' && c <= '9') {
            // Digits are dropped once the value is past INT_MAX. The largest value reached is then
            // about ten times INT_MAX, which a long long holds easily.
            if (value <= INT_MAX)
                value = value * 10 + (c - '0');
            seen = true;
        }
        ++p;
    }
    // The white space after the item is consumed as well: the list readers loop until the cursor
    // is at the zero byte and would otherwise add a 0 for a trailing blank.
    while (IsShortSpace(*p))
        ++p;
    *cursor = p;
    // Saturates instead of wrapping: "99999999999" gives 2147483647, and with a minus it gives
    // -2147483648, which is why the magnitude may be one larger for a negative sign.
    if (value > INT_MAX)
        value = sign < 0 ? static_cast<long long>(INT_MAX) + 1 : INT_MAX;
    return static_cast<int>(sign * value);
}

// Reads one word as a single-precision number. A word that does not begin like a number gives 0
// but is still consumed, so loops over a text move on. At the end of the text it gives 0 and the
// cursor stays, which is how readers of a fixed count fill up missing numbers.
double strtodouble(const char** cursor, std::string* commaNumber)
{
    if (cursor == nullptr || *cursor == nullptr || **cursor == '\0')
        return 0.0;
    const char* start = SkipFullSpace(*cursor);
    const char* end = TokenEnd(start);
    bool comma = false;
    const double value = start == end ? 0.0 : ToSinglePrecision(ParseNumber(start, end, true, &comma));
    // Keeps the first decimal comma number alone: a caller can pass the same string through many
    // calls and name that one in a single message.
    if (comma && commaNumber != nullptr && commaNumber->empty())
        commaNumber->assign(start, end);
    *cursor = SkipFullSpace(end);
    return value;
}

// Gives the next word and moves past the white space after it; at the end of the text the word is
// empty.
VString strtostring(const char** cursor)
{
    if (cursor == nullptr || *cursor == nullptr)
        return VString();
    const char* start = SkipFullSpace(*cursor);
    const char* end = TokenEnd(start);
    *cursor = SkipFullSpace(end);
    return VString(start, static_cast<unsigned long>(end - start));
}

// Collada writes a matrix row by row, and the cells are filled the other way round: number i
// belongs to row i / 4 and column i % 4 and goes to cell 4 * column + row. The fourth number, the
// x translation, thus lands in cell 12 and the fifth in cell 1. Numbers missing at the end read 0.
void strtomatrix(const char*& cursor, VQmtXMatrix& out, std::string* commaNumber)
{
    double* cells = out;
    for (int i = 0; i < 16; ++i)
        cells[4 * (i % 4) + i / 4] = strtodouble(&cursor, commaNumber);
}

// White stands for a null or empty text alone. Once there is any text, three numbers are read and
// missing ones are 0: "0.5" gives (0.5, 0, 0).
qmtVectorTemplate3<double> strtocolor(const char* text, std::string* commaNumber)
{
    qmtVectorTemplate3<double> color(1.0, 1.0, 1.0);
    if (text == nullptr || *text == '\0')
        return color;
    const char* cursor = text;
    for (int i = 0; i < 3; ++i)
        color[i] = strtodouble(&cursor, commaNumber);
    return color;
}

// Writes from the start of out through Store, so older entries beyond the returned count remain.
// The loop body runs before its test, so a text of white space only counts as one item, 0.
int strtoints(const char* text, std::vector<int>& out)
{
    if (text == nullptr || *text == '\0')
        return 0;
    const char* cursor = text;
    size_t count = 0;
    do {
        Store(out, count++, strtoint(&cursor));
    } while (*cursor != '\0');
    return static_cast<int>(count);
}

// Decimal commas are read here as well, but no caller learns of them, since no string is passed to
// strtodouble to note one.
int strtodoubles(const char* text, std::vector<double>& out)
{
    if (text == nullptr || *text == '\0')
        return 0;
    const char* cursor = text;
    size_t count = 0;
    do {
        Store(out, count++, strtodouble(&cursor));
    } while (*cursor != '\0');
    return static_cast<int>(count);
}

// Splits the text into words, overwriting out from its start. A text of white space only gives one
// empty word, which DAE_ReadSource takes out again.
int strtostrings(const char* text, std::vector<std::string>& out)
{
    if (text == nullptr || *text == '\0')
        return 0;
    const char* cursor = text;
    size_t count = 0;
    do {
        const char* start = SkipFullSpace(cursor);
        const char* end = TokenEnd(start);
        cursor = SkipFullSpace(end);
        Store(out, count++, std::string(start, end));
    } while (*cursor != '\0');
    return static_cast<int>(count);
}

// Adds to the end of out, where strtoints overwrites from the start, and returns how many integers
// it added. An empty text adds none; one of white space only adds a single 0, as strtoints does.
size_t DAE_AppendInts(const char* text, std::vector<int>& out)
{
    if (text == nullptr || *text == '\0')
        return 0;
    // The integers of strtoints in one pass: an item starts at the text's
    // start or after the short white space that ends the item before it,
    // and ends at short white space once it holds a digit or '-'.
    const size_t first = out.size();
    // Each integer but the last takes at least two characters, a digit and a separator, so this is
    // room enough for the whole text: "1 2 3" has five characters, and 5 / 2 + 1 is 3.
    out.reserve(first + std::strlen(text) / 2 + 1);
    const char* p = text;
    for (;;) {
        long long value = 0;
        int sign = 1;
        bool seen = false;
        char c;
        while ((c = *p) != '\0') {
            if (c >= '0' && c <= '9') {
                if (value <= INT_MAX)
                    value = value * 10 + (c - '0');
                seen = true;
            } else if (c == '-') {
                sign = -sign;
                seen = true;
            } else if (seen && IsShortSpace(c)) {
                break;
            }
            ++p;
        }
        if (value > INT_MAX)
            value = sign < 0 ? static_cast<long long>(INT_MAX) + 1 : INT_MAX;
        out.push_back(static_cast<int>(sign * value));
        // Trailing white space is consumed before the test for the end; without this "1 2 " would
        // give a third integer, 0.
        while (IsShortSpace(*p))
            ++p;
        if (*p == '\0')
            break;
    }
    return out.size() - first;
}

// Appends the matrices to out. Numbers that do not fill the last matrix still make one: 20 numbers
// give two matrices, the second with four numbers read and twelve zeros.
int strtomatrices(const char* text, std::vector<VQmtXMatrix>& out)
{
    if (text == nullptr || *text == '\0')
        return 0;
    const char* cursor = text;
    int count = 0;
    do {
        VQmtXMatrix matrix;
        strtomatrix(cursor, matrix);
        out.push_back(matrix);
        ++count;
    } while (*cursor != '\0');
    return count;
}

// Reads the leading integer of an attribute, with white space and a sign before it allowed and
// whatever follows the digits ignored: "12abc" gives 12. The fallback is returned when there are
// no digits, whether the attribute is missing or holds "abc".
long long DAE_CountAttribute(xmlNode* node, const char* name, long long fallback)
{
    const VString text = DAE_GetProperty(node, name);
    const char* p = SkipFullSpace(text);
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    long long value = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        digits = true;
        // Stops taking digits past 2^40, so the value stays below about 1.1 * 10^13. That is still
        // far beyond the limits callers test, so an absurd count is refused instead of wrapping
        // into range.
        if (value < (1LL << 40))
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (!digits)
        return fallback;
    return negative ? -value : value;
}

// Gives the attribute as written when it is no count, and an empty string when it is fine, missing
// or empty. The fallback of -1 lets one test catch both a text without digits and a negative
// number.
std::string DAE_CountFault(xmlNode* node, const char* name)
{
    const VString text = DAE_GetProperty(node, name);
    if (text.IsEmpty() || DAE_CountAttribute(node, name, -1) >= 0)
        return std::string();
    return static_cast<const char*>(text);
}

// Reads the values an accessor selects from its array, as names or as numbers. On false, error
// says why and out may be partly filled, so it must not be used. On true, out holds exactly mCount
// * mStride values starting at the accessor's offset, and its notes tell what was odd but
// readable.
bool DAE_ReadSource(xmlNode* source, bool names, DAE_Source& out, std::string& error)
{
    out = DAE_Source();
    if (source == nullptr) {
        error = "the source is missing";
        return false;
    }
    out.mName = DAE_GetProperty(source, "name");
    xmlNode* accessor = getSourceAccessor(source);
    if (accessor == nullptr) {
        error = "the source has no <accessor>";
        return false;
    }
    auto readCount = [accessor](const char* name, long long fallback) {
        return DAE_CountAttribute(accessor, name, fallback);
    };
    // A count without digits ("abc") is that of the elements the array
    // holds, said (below, once the array is read); a negative one is out
    // of range.
    const std::string countFault =
        readCount("count", LLONG_MIN) == LLONG_MIN ? DAE_CountFault(accessor, "count") : std::string();
    // LLONG_MIN is a value DAE_CountAttribute cannot read from a text, so above it stands for "no
    // digits". In that case the count is 0 for now, to pass the range check, and is worked out
    // once the size of the array is known. A missing count is simply 0.
    long long count = countFault.empty() ? readCount("count", 0) : 0;
    const long long stride = readCount("stride", 1);
    const long long offset = readCount("offset", 0);
    // The stride must be at least 1 because it divides below, and the count has to fit the int of
    // mCount. The offset has no upper limit here; the comparison of needed with held covers it.
    if (count < 0 || stride < 1 || offset < 0 || count > INT_MAX || stride > 4096) {
        error = count < 0 ? "the accessor's count " + std::to_string(count) + " is out of range"
                          : "the accessor's count, stride or offset is out of range";
        return false;
    }
    const std::vector<std::string> kinds = names ? std::vector<std::string>{"array", "Name_array", "IDREF_array"}
                                                  : std::vector<std::string>{"array", "float_array", "int_array",
                                                                             "bool_array"};
    xmlNode* array = findChildByType(source, kinds);
    // The accessor names the array it reads ("#id"): the source's own, or
    // that of another source beside it.
    const VString named = DAE_GetProperty(accessor, "source");
    const char* hash = std::strchr(named, '#');
    const std::string arrayId = hash != nullptr ? hash + 1 : std::string();
    if (!arrayId.empty() && (array == nullptr || DAE_GetProperty(array, "id") != arrayId.c_str())) {
        // Only the first elements beside the source are looked at, so that
        // a file of many such sources is not read in quadratic time.
        const int kMaxSiblings = 256;
        int looked = 0;
        xmlNode* found = nullptr;
        for (xmlNode* other = source->parent != nullptr ? source->parent->children : nullptr;
             other != nullptr && found == nullptr && looked < kMaxSiblings; other = other->next) {
            if (!IsElement(other, "source"))
                continue;
            // Only "source" elements count towards the limit; other siblings are passed over
            // without using it up.
            ++looked;
            // The id alone is not enough, since an accessor or an array of the wrong kind may
            // carry it. The element found must also be the array that its own source would be read
            // from.
            xmlNode* candidate = findChildById(other, arrayId.c_str());
            if (candidate != nullptr && findChildByType(other, kinds) == candidate)
                found = candidate;
        }
        // When no sibling has the named array, the source's own one, if there is one, is read in
        // spite of the different id.
        if (found != nullptr)
            array = found;
    }
    if (array == nullptr) {
        error = names ? "the source has no name array" : "the source has no number array";
        return false;
    }
    // The array's own count says how many of its values are read: the
    // first that many. Values past it, or a count past the values held, are
    // the array's note (one warning for the reader); only an accessor that
    // needs values the array does not hold refuses the source.
    const long long said = DAE_CountAttribute(array, "count", -1);
    const std::string saidFault = DAE_CountFault(array, "count");
    // A missing, negative or unreadable count sets no limit: all values of the text are read.
    const size_t limit = said >= 0 ? static_cast<size_t>(said) : SIZE_MAX;
    out.mArray = array;
    std::string holder;
    const char* text = DAE_GetContentPointer(array, holder);
    // Every value of the text, those past the count counted only.
    size_t available = 0;
    std::vector<double> numbers;
    std::vector<std::string> tokens;
    // Where the reading stopped, for the count of the values left over. It stays null for names,
    // because strtostrings has already gone through the whole text.
    const char* rest = nullptr;
    if (names) {
        strtostrings(text, tokens);
        // A text of white space only holds no name.
        if (tokens.size() == 1 && tokens[0].empty())
            tokens.clear();
        available = tokens.size();
        if (tokens.size() > limit)
            tokens.resize(limit);
    } else if (std::strcmp(reinterpret_cast<const char*>(array->name), "bool_array") == 0) {
        const char* cursor = SkipFullSpace(text);
        while (*cursor != '\0' && numbers.size() < limit) {
            const char* end = TokenEnd(cursor);
            const std::string token(cursor, end);
            // The words "true" and "1" give 1; any other word gives 0 and is not refused.
            numbers.push_back(token == "true" || token == "1" ? 1.0 : 0.0);
            cursor = SkipFullSpace(end);
        }
        available = numbers.size();
        rest = cursor;
    } else {
        // Room for as many numbers as the text can hold (each takes two
        // characters at least), and no more than the count; pages never
        // written are never touched.
        numbers.reserve(std::min(std::strlen(text) / 2 + 1, limit));
        // Integer arrays keep their numbers as written; only real numbers
        // may carry a decimal comma.
        const bool allowComma = std::strcmp(reinterpret_cast<const char*>(array->name), "int_array") != 0;
        const char* cursor = SkipFullSpace(text);
        while (*cursor != '\0' && numbers.size() < limit) {
            const char* end = TokenEnd(cursor);
            bool comma = false;
            double value = 0.0;
            const VNumberText::EKind kind = DAE_NumberToken(cursor, end, allowComma, value, comma);
            // One bad word refuses the whole source, and its place is counted from 1: in "1 2 x"
            // it is value 3. Words past the array's count do not get here, so a bad one among them
            // is merely counted.
            if (VNumberText::IsRefused(kind)) {
                error = DAE_DescribeNumber(kind, cursor, end) + ", value " + std::to_string(numbers.size() + 1) +
                        " of the array";
                return false;
            }
            if (VNumberText::IsNonFinite(kind) && out.mNonFiniteNumber.empty())
                out.mNonFiniteNumber.assign(cursor, end);
            numbers.push_back(value);
            if (comma && out.mCommaNumber.empty())
                out.mCommaNumber.assign(cursor, end);
            cursor = SkipFullSpace(end);
        }
        available = numbers.size();
        rest = cursor;
    }
    // The values past the count are counted, not read.
    for (const char* cursor = rest; cursor != nullptr && *cursor != '\0'; cursor = SkipFullSpace(TokenEnd(cursor)))
        ++available;
    // The number of values actually kept. With 9 values in the text, a count of 6 keeps 6, a count
    // of 12 keeps 9, and both differ from the 9 available or asked for and make a note.
    const size_t held = std::min(available, limit);
    const std::string ownId = static_cast<const char*>(DAE_GetProperty(array, "id"));
    const std::string arrayName = "<" + std::string(reinterpret_cast<const char*>(array->name)) +
                                  (ownId.empty() ? std::string() : " id=\"" + ownId + "\"") + ">";
    if (said >= 0 && static_cast<size_t>(said) != available) {
        out.mCountNote = arrayName + " holds " + std::to_string(available) + (available == 1 ? " value" : " values") +
                         " where its count is " + std::to_string(said);
    } else if (!saidFault.empty()) {
        out.mCountNote = "the count \"" + saidFault + "\" of " + arrayName + " is no count";
    }
    std::string accessorNote;
    if (!countFault.empty()) {
        // As many whole elements as fit behind the offset: 10 values held, offset 1 and stride 3
        // give (10 - 1) / 3 = 3 elements. The comparison comes first because the unsigned
        // subtraction would wrap when the offset lies past the values held.
        count = held > static_cast<size_t>(offset) ? static_cast<long long>((held - static_cast<size_t>(offset)) /
                                                                            static_cast<size_t>(stride))
                                                   : 0;
        // This count did not go through the range check above, so it needs its own test before it
        // is stored as an int.
        if (count > INT_MAX) {
            error = "the accessor's count \"" + countFault + "\" is no count, and its array holds too many elements";
            return false;
        }
        accessorNote = "the count \"" + countFault + "\" of the accessor of " + arrayName + " is no count: the " +
                       std::to_string(count) + (count == 1 ? " element" : " elements") + " of the array are read";
    }
    // A stride or offset without digits reads as its default (a negative
    // one is out of range, above).
    for (const char* name : {"stride", "offset"}) {
        const std::string fault = DAE_CountFault(accessor, name);
        if (fault.empty())
            continue;
        accessorNote += (accessorNote.empty() ? "the " : "; the ") + std::string(name) + " \"" + fault +
                        "\" of the accessor of " + arrayName + " is no count: it is read as " +
                        (std::strcmp(name, "stride") == 0 ? "1" : "0");
    }
    // One past the last value used: offset 2, count 4 and stride 3 need 14 values. The sum cannot
    // overflow, with the count within an int, the stride at most 4096 and the offset bounded by
    // DAE_CountAttribute.
    const long long needed = offset + count * stride;
    if (needed > static_cast<long long>(held)) {
        error = out.mCountNote.empty() ? "the accessor asks for " + std::to_string(needed) +
                                             " values and the array holds " + std::to_string(held)
                                       : out.mCountNote + ", and the accessor asks for " + std::to_string(needed);
        // The note has become part of the error text, so it is taken back to keep it from being
        // reported twice.
        out.mCountNote.clear();
        return false;
    }
    if (!out.mCountNote.empty()) {
        out.mCountNote += available > held ? ": its first " + std::to_string(held) + " are read"
                                            : ": the " + std::to_string(held) + " it holds are read";
    }
    out.mAccessorNote = accessorNote;
    out.mCount = static_cast<int>(count);
    out.mStride = static_cast<int>(stride);
    const size_t first = static_cast<size_t>(offset);
    const size_t last = static_cast<size_t>(needed);
    if (names) {
        // The tail is cut before the head, because last is an index into the array as it was read.
        // Neither resize can grow its vector: it holds held values, and needed is no larger.
        tokens.resize(last);
        tokens.erase(tokens.begin(), tokens.begin() + static_cast<long>(first));
        out.mNames = std::move(tokens);
    } else {
        numbers.resize(last);
        if (first > 0)
            numbers.erase(numbers.begin(), numbers.begin() + static_cast<long>(first));
        out.mNumbers = std::move(numbers);
    }
    // A "param" without a name binds no value: its values are skipped, and
    // each element keeps the values of the named ones, in order.
    std::vector<size_t> bound;
    bool unnamed = false;
    size_t position = 0;
    for (xmlNode* param = accessor->children; param != nullptr; param = param->next) {
        if (!IsElement(param, "param"))
            continue;
        if (DAE_GetProperty(param, "name").IsEmpty())
            unnamed = true;
        else if (position < static_cast<size_t>(stride))
            bound.push_back(position);
        // A parameter without a name still takes up its place, so the position advances for both
        // kinds. Parameters past the stride have no value in the element and are not bound.
        ++position;
    }
    // Packing is needed only when some parameters are named and others are not; if none has a
    // name, all values stay with the full stride. With stride 3 and the middle parameter unnamed,
    // bound is {0, 2}: element 1 takes values 3 and 5, which move to places 2 and 3, and the
    // stride becomes 2.
    if (unnamed && !bound.empty()) {
        const size_t width = static_cast<size_t>(stride);
        // Packing in place works because each value moves to its own index or a lower one, and
        // going forward no value is overwritten before it has been read.
        for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
            for (size_t k = 0; k < bound.size(); ++k) {
                if (names)
                    out.mNames[i * bound.size() + k] = out.mNames[i * width + bound[k]];
                else
                    out.mNumbers[i * bound.size() + k] = out.mNumbers[i * width + bound[k]];
            }
        }
        out.mStride = static_cast<int>(bound.size());
        if (names)
            out.mNames.resize(static_cast<size_t>(count) * bound.size());
        else
            out.mNumbers.resize(static_cast<size_t>(count) * bound.size());
    }
    return true;
}

// Takes up to three numbers per element; missing ones and the fourth component are 0, so a stride
// of 2 gives (x, y, 0, 0). The source must have been read as numbers, not as names, here and in
// the converters below.
void DAE_SourceVectors(const DAE_Source& source, std::vector<VQmtVector4>& out)
{
    out.assign(static_cast<size_t>(source.mCount), VQmtVector4(0.0, 0.0, 0.0, 0.0));
    const size_t stride = static_cast<size_t>(source.mStride);
    const size_t take = stride < 3 ? stride : 3;
    for (size_t i = 0; i < out.size(); ++i) {
        for (size_t c = 0; c < take; ++c)
            out[i][static_cast<int>(c)] = source.mNumbers[i * stride + c];
    }
}

void DAE_SourceUVs(const DAE_Source& source, std::vector<VQmtVector2>& out)
{
    out.assign(static_cast<size_t>(source.mCount), VQmtVector2(0.0, 0.0));
    const size_t stride = static_cast<size_t>(source.mStride);
    // Further numbers of an element are skipped, so a source of three texture coordinates gives
    // its first two.
    const size_t take = stride < 2 ? stride : 2;
    for (size_t i = 0; i < out.size(); ++i) {
        for (size_t c = 0; c < take; ++c)
            out[i][static_cast<int>(c)] = source.mNumbers[i * stride + c];
    }
}

bool DAE_SourceColors(const DAE_Source& source, std::vector<VQmtColor>& out)
{
    out.clear();
    // The stride tested is the one DAE_ReadSource left after packing: four values with one unnamed
    // parameter count as three here, and the alpha is then 1. Any other width gives false with out
    // already emptied.
    if (source.mStride != 3 && source.mStride != 4)
        return false;
    const size_t stride = static_cast<size_t>(source.mStride);
    out.reserve(static_cast<size_t>(source.mCount));
    for (size_t i = 0; i < static_cast<size_t>(source.mCount); ++i) {
        const double* c = &source.mNumbers[i * stride];
        out.emplace_back(c[0], c[1], c[2], stride == 4 ? c[3] : 1.0);
    }
    return true;
}

bool DAE_SourceMatrices(const DAE_Source& source, std::vector<VQmtXMatrix>& out)
{
    out.clear();
    if (source.mStride != 16)
        return false;
    out.resize(static_cast<size_t>(source.mCount));
    // The same turn from rows to columns as in strtomatrix, so that matrices from a source and
    // from an element's text have one layout.
    for (size_t i = 0; i < out.size(); ++i) {
        double* cells = out[i];
        for (int k = 0; k < 16; ++k)
            cells[4 * (k % 4) + k / 4] = source.mNumbers[i * 16 + static_cast<size_t>(k)];
    }
    return true;
}

// libxml2 keeps its last error until another replaces it or it is reset, so this should be asked
// right after the call in question. A true result also notes the failed allocation, so asking has
// a side effect.
bool DAE_XmlRanOutOfMemory()
{
    const xmlError* error = xmlGetLastError();
    if (error == nullptr || (error->code != XML_ERR_NO_MEMORY && error->domain != XML_FROM_MEMORY))
        return false;
    QmtSdkNoteAllocationFailure();
    return true;
}

namespace ColladaTree {

// Unlike IsElement, this accepts a null node and answers false.
bool Is(const xmlNode* node, const char* tag)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), tag) == 0;
}

std::string Tag(const xmlNode* node)
{
    return reinterpret_cast<const char*>(node->name);
}

std::string Attribute(xmlNode* node, const char* name)
{
    return static_cast<const char*>(DAE_GetProperty(node, name));
}

std::string Text(xmlNode* node)
{
    std::string holder;
    return DAE_GetContentPointer(node, holder);
}

// Lists the child elements without text and comments. The list is made in full first, so a caller
// can change the tree's children while going through it.
std::vector<xmlNode*> Elements(xmlNode* node)
{
    std::vector<xmlNode*> out;
    for (xmlNode* child = node != nullptr ? node->children : nullptr; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            out.push_back(child);
    }
    return out;
}

bool IsSkipped(const xmlNode* node)
{
    return Is(node, "extra") || Is(node, "asset");
}

// An element that holds nothing but text, or just "extra" and "asset" children, counts as without
// content.
bool HoldsContent(xmlNode* element)
{
    for (xmlNode* child : Elements(element)) {
        if (!IsSkipped(child))
            return true;
    }
    return false;
}

// Appends to out, so several index lists can be read into one vector.
void ReadIntegers(xmlNode* node, std::vector<int>& out)
{
    std::string holder;
    DAE_AppendInts(DAE_GetContentPointer(node, holder), out);
}

// Names an element for messages. One with an id is named by it; otherwise the nearest ancestor
// that has an id is added, as a primitive without an id is told apart by its geometry. The climb
// ends at the document node, which is no element, and then the tag stands alone.
std::string Describe(xmlNode* element)
{
    const std::string id = Attribute(element, "id");
    if (!id.empty())
        return "<" + Tag(element) + " id=\"" + id + "\">";
    for (xmlNode* parent = element->parent; parent != nullptr && parent->type == XML_ELEMENT_NODE;
         parent = parent->parent) {
        const std::string owner = Attribute(parent, "id");
        if (!owner.empty())
            return "<" + Tag(element) + "> of <" + Tag(parent) + " id=\"" + owner + "\">";
    }
    return "<" + Tag(element) + ">";
}

} // namespace ColladaTree
