#pragma once

#include <libxml/tree.h>

#include <string>
#include <vector>

#include "base/core/VNumberText.h"
#include "base/core/VString.h"
#include "base/math/VQmtColor.h"
#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/qmtVectorTemplate.h"

// Reading helpers over a Collada document tree (libxml2), shared by the
// Collada reader and, for the finders, by the writer. No state: every
// function works on nodes the caller owns, and reports failure only by its
// result (a null node, an empty string, 0 or false).
//
// Conventions:
// - Finders walk the direct children of an element in document order and
//   look at element nodes only; tags are compared exactly, namespaces play
//   no part.
// - An absent attribute reads as an empty string.
// - Text is the element's text and CDATA children joined; entity
//   references are never expanded (the reader does not expand entities).
// - Numbers take every form of XML Schema's decimal and double: an optional
//   sign, digits with an optional '.', an optional exponent, "INF", "-INF"
//   and "NaN". A token that does not begin like a number reads 0 and is
//   passed over whole; "12abc" reads 12. Every number is returned at single
//   precision (the precision Collada files are written at).
// - A number written with a decimal comma (digits, one comma between
//   digits, an optional exponent, no '.': "1,450607") reads with the comma
//   as its decimal point, as programs under a comma locale write numbers;
//   a comma between numbers is no decimal point ("1,2,3" reads 1). The
//   readers that take commaNumber store there the first such number they
//   read, as written, while it is empty. Integer lists and int_array
//   sources are not read so.
// - Full white space (blank, tab, line feed, carriage return) separates the
//   tokens of numbers and strings; the integer reader stops at blank, tab
//   and line feed and skips any other character that is not a digit or '-'
//   ("1,000" reads 1000). Integers saturate at the int range.

// The "url" attribute, whole and after its first '#'.
struct DAE_UrlParts
{
    VString mUrl;
    VString mFragment;
};

VString DAE_GetProperty(xmlNode* node, const char* name);
VString DAE_GetContent(xmlNode* node);
DAE_UrlParts DAE_GetUrl(xmlNode* node);
// The "idx" and "offset" attributes read by the integer reader; 0 when absent.
int DAE_GetIdx(xmlNode* node);
int DAE_GetOffset(xmlNode* node);
// The element's text without copying when it is one text node: a pointer
// into the tree, or into holder when the text had to be joined. Never null.
const char* DAE_GetContentPointer(xmlNode* node, std::string& holder);

// First element child whose non-empty "id" equals id (an empty id matches nothing).
xmlNode* findChildById(xmlNode* node, const VString& id);
// First element child whose "name" equals name (absent counts as empty).
xmlNode* findChildByName(xmlNode* node, const VString& name);
xmlNode* findChildByType(xmlNode* node, const char* type);
// The earliest element child whose tag is any of the types.
xmlNode* findChildByType(xmlNode* node, const std::vector<std::string>& types);
// Appends every element child of that tag to out, in document order.
void findChildrenByType(xmlNode* node, const char* type, std::vector<xmlNode*>& out);
xmlNode* getTechniqueCommonNode(xmlNode* node);
xmlNode* getTechniqueNode(xmlNode* node);
xmlNode* getTechniqueNode(xmlNode* node, const char* profile);
// The array element of a source for a parameter type: "array" or the
// type's own array element (arrayOfType).
xmlNode* getSourceArray(xmlNode* source, const char* type);
// "technique_common"/"accessor" of the source (only the first technique_common).
xmlNode* getSourceAccessor(xmlNode* source);
// "float" -> "float_array", "name" -> "Name_array", "int" -> "int_array",
// "bool" -> "bool_array", anything else empty.
std::string arrayOfType(const char* type);

// The text with the percent-escapes of a URL ("%20") decoded.
std::string DAE_PercentDecoded(const std::string& text);

// Cursor readers: read one item and leave the cursor on the next token.
int strtoint(const char** cursor);
double strtodouble(const char** cursor, std::string* commaNumber = nullptr);
VString strtostring(const char** cursor);
// Sixteen numbers, number i at row i mod 4, column i div 4: a Collada
// matrix (row by row, translation in the fourth column) lands with its
// translation in row 3.
void strtomatrix(const char*& cursor, VQmtXMatrix& out, std::string* commaNumber = nullptr);
// Red, green and blue (white for an empty text), not clamped.
qmtVectorTemplate3<double> strtocolor(const char* text, std::string* commaNumber = nullptr);

// List readers: the whole text; the number of items read. Items replace
// the array's elements from the start and append past its count; a
// non-empty text gives at least one item.
int strtoints(const char* text, std::vector<int>& out);
int strtodoubles(const char* text, std::vector<double>& out);
int strtostrings(const char* text, std::vector<std::string>& out);
int strtomatrices(const char* text, std::vector<VQmtXMatrix>& out);
// The integers of strtoints appended to out; the number appended.
size_t DAE_AppendInts(const char* text, std::vector<int>& out);

// A "source" element read whole and checked: its accessor's count, stride
// and offset against the values its array really holds.
struct DAE_Source
{
    int mCount = 0;
    int mStride = 1;
    std::vector<double> mNumbers; // count × stride, for numeric arrays
    std::vector<std::string> mNames; // count × stride, for name arrays
    VString mName; // the source's "name" attribute
    std::string mCommaNumber; // the first number read with a decimal comma, as written
    std::string mNonFiniteNumber; // the first infinity or NaN, kept, as written
    // The array holds another number of values than its "count" says (the
    // first count of them are read); empty when they agree.
    std::string mCountNote;
    // The accessor's count holds no digits ("abc"): the elements the array
    // holds are read; empty when it is a count.
    std::string mAccessorNote;
    xmlNode* mArray = nullptr;    // the array element read, of the document
    // What DAE_PrintedPlace gives for a token without digits.
    static constexpr int kNoPlace = 1 << 20;
};

// The power of ten of the last digit that the number token [p, end)
// writes: -3 for "0.033" and "3.3e-2", 0 for "12", 2 for "1e2";
// DAE_Source::kNoPlace for a token without digits (an infinity, a NaN).
int DAE_PrintedPlace(const char* p, const char* end);
// The finest of those places over the numbers of an array element (-4
// when the finest number written is "0.0333"); kNoPlace for none. Read
// apart from the numbers, for the few arrays whose digits matter.
int DAE_FinestPlace(xmlNode* array);

// What the token [p, end) of a number list is: the kinds of VNumberText,
// without hexadecimal numbers (XML Schema has none) and, with allowComma,
// with a comma between digits read as the decimal point (comma is then
// set). The value is rounded to single precision, as the readers keep
// numbers; one past the largest float is out of range.
VNumberText::EKind DAE_NumberToken(const char* p, const char* end, bool allowComma, double& value, bool& comma);
// The reason a token of that kind is no value, or not a finite one.
std::string DAE_DescribeNumber(VNumberText::EKind kind, const char* p, const char* end);

// An attribute read as a count: optional white space and sign, then
// decimal digits (saturating past 2^40); fallback when it is absent or
// holds no digits.
long long DAE_CountAttribute(xmlNode* node, const char* name, long long fallback);
// The attribute as written when it is there and is no count (it holds no
// digits, "abc", or is negative, "-1"); empty when it is absent or a count.
std::string DAE_CountFault(xmlNode* node, const char* name);

// Reads a numeric (float_array, int_array, bool_array or "array") or, with
// names, a Name_array/IDREF_array source. An array with a "count" holds its
// first count values (values past it are counted, never parsed); another
// number of values than the count is noted in mCountNote. False with the
// reason in error when the source has no accessor or array, a value of a
// numeric array within the count is no number or too large (the reason
// names it), or the accessor asks for more values than the array holds
// (count × stride past offset), or a count or stride is negative or out of
// range; nothing is sized from the accessor before that check.
bool DAE_ReadSource(xmlNode* source, bool names, DAE_Source& out, std::string& error);

// Views of a read numeric source, each taking the first components of
// every element (stride permitting; missing components read 0).
void DAE_SourceVectors(const DAE_Source& source, std::vector<VQmtVector4>& out);
void DAE_SourceUVs(const DAE_Source& source, std::vector<VQmtVector2>& out);
// Stride 3 (alpha 1) or 4; components clamped to [0, 1]. False for another stride.
bool DAE_SourceColors(const DAE_Source& source, std::vector<VQmtColor>& out);
// Sixteen numbers per element (stride 16), each transposed as by strtomatrix.
bool DAE_SourceMatrices(const DAE_Source& source, std::vector<VQmtXMatrix>& out);

// Whether libxml2's last error is an allocation that failed: it gives up a
// parse or a dump short of memory as it gives up a faulty one, and only its
// error code tells them apart. Noted as memory running short
// (QmtSdkNoteAllocationFailure) when it is, so that the read or the write
// fails with that reason.
bool DAE_XmlRanOutOfMemory();

// Small accessors of the tree the Collada reader's parts share.
namespace ColladaTree {
// Whether the node is an element of that tag.
bool Is(const xmlNode* node, const char* tag);
std::string Tag(const xmlNode* node);
// The attribute's value (empty when absent).
std::string Attribute(xmlNode* node, const char* name);
// The element's text.
std::string Text(xmlNode* node);
// Every element child, in document order.
std::vector<xmlNode*> Elements(xmlNode* node);
// Whether the element is an asset or an extra, which the readers pass over.
bool IsSkipped(const xmlNode* node);
// Whether an element holds more than its own asset and extras.
bool HoldsContent(xmlNode* element);
// Reads the integers of the element's text into out (appending).
void ReadIntegers(xmlNode* node, std::vector<int>& out);
// An element as a message names it: its tag with its id, else with the
// element above it that has one ("<translate> of <node id="box">").
std::string Describe(xmlNode* element);
} // namespace ColladaTree
