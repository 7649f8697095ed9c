/*
 * Implements a string class whose text is a std::string inside a heap-allocated CStringImpl, made
 * by each constructor here and deleted by the destructor. Searches and most edits are handed to
 * the ops templates, with C strings and single characters first turned into a std::string. Editing
 * methods mostly return the object itself so calls can be chained. The free functions and the
 * handle functions at the end are thin layers over the class.
 */
#include "otCString.h"
#include "base/core/VThreadScratch.h"

#include "otStringConv.h"
#include "otStringOps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace otString {
namespace {
// Declared without a definition because it serves just as a tag for the scratch string.
struct StrScratch;
// The result refers to a reused scratch string, so use it before the next call on the same thread
// and do not store it. Null reads as empty text.
const std::string& Str(const char* text)
{
    std::string& scratch = VThreadScratch<std::string, StrScratch>::Get();
    scratch.assign(text ? text : "");
    return scratch;
}

// The longest buffer a format retries with.
constexpr size_t kMaxFormat = size_t(1) << 26;
} // namespace

CString::CString() : fImpl(new CStringImpl) {}
CString::CString(const char* text) : fImpl(new CStringImpl{text ? text : ""}) {}
// Copies exactly n bytes, embedded zero bytes included, so text must have that many readable. Null
// text or a count of zero or less gives an empty string.
CString::CString(const char* text, int n)
    : fImpl(new CStringImpl{text && n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string()})
{
}
CString::CString(char c) : fImpl(new CStringImpl{std::string(1, c)}) {}
CString::CString(unsigned int n, char c) : fImpl(new CStringImpl{std::string(n, c)}) {}
// A deep copy: the two objects never share a CStringImpl, which is what lets each destructor
// delete its own.
CString::CString(const CString& other) : String(), fImpl(new CStringImpl{other.fImpl->text}) {}
CString::~CString()
{
    delete fImpl;
}

unsigned int CString::length() const
{
    return static_cast<unsigned int>(fImpl->text.size());
}
unsigned int CString::capacity() const
{
    return ops::Clamp(fImpl->text.capacity());
}
unsigned int CString::reserve(unsigned int count)
{
    fImpl->text.reserve(count);
    return capacity();
}
unsigned int CString::maxSize() const
{
    return ops::Clamp(fImpl->text.max_size());
}
bool CString::isAscii() const
{
    return ops::IsAscii(fImpl->text);
}
// The copy comes from malloc, so the caller owns it and must release it with free, not delete. It
// is null when the allocation fails.
char* CString::copyAsChar() const
{
    char* copy = static_cast<char*>(std::malloc(fImpl->text.size() + 1));
    if (copy)
        std::memcpy(copy, fImpl->text.c_str(), fImpl->text.size() + 1);
    return copy;
}

unsigned int CString::find(const CString& needle, unsigned int pos) const
{
    return ops::Find(fImpl->text, needle.fImpl->text, pos);
}
unsigned int CString::find(const char* needle, unsigned int pos) const
{
    return ops::Find(fImpl->text, Str(needle), pos);
}
unsigned int CString::find(char needle, unsigned int pos) const
{
    return ops::Find(fImpl->text, std::string(1, needle), pos);
}
unsigned int CString::find(bool (*pred)(char), unsigned int pos) const
{
    return ops::FindIf(fImpl->text, pred, pos);
}
unsigned int CString::rfind(const CString& needle, unsigned int pos) const
{
    return ops::RFind(fImpl->text, needle.fImpl->text, pos);
}
unsigned int CString::rfind(const char* needle, unsigned int pos) const
{
    return ops::RFind(fImpl->text, Str(needle), pos);
}
unsigned int CString::rfind(char needle, unsigned int pos) const
{
    return ops::RFind(fImpl->text, std::string(1, needle), pos);
}
unsigned int CString::rfind(bool (*pred)(char), unsigned int pos) const
{
    return ops::RFindIf(fImpl->text, pred, pos);
}

CString& CString::assign(const CString& other)
{
    // Assigning a string to itself is skipped and leaves the text as it is.
    if (&other != this)
        fImpl->text = other.fImpl->text;
    return *this;
}
CString& CString::assign(const char* text)
{
    fImpl->text = text ? text : "";
    return *this;
}
CString& CString::operator=(const CString& other)
{
    return assign(other);
}
CString& CString::operator=(const char* text)
{
    return assign(text);
}
CString& CString::append(const CString& other)
{
    fImpl->text += other.fImpl->text;
    return *this;
}
CString& CString::append(const char* text)
{
    // Null appends nothing, matching the null handling of assign and insert.
    if (text)
        fImpl->text += text;
    return *this;
}
CString& CString::append(char c)
{
    fImpl->text += c;
    return *this;
}
CString& CString::prepend(const CString& x)
{
    return insert(0, x);
}
CString& CString::prepend(const char* x)
{
    return insert(0, x);
}
CString& CString::prepend(char c)
{
    return insert(0, c);
}
CString& CString::insert(unsigned int pos, const CString& x)
{
    ops::Insert(fImpl->text, pos, x.fImpl->text);
    return *this;
}
CString& CString::insert(unsigned int pos, const char* x)
{
    ops::Insert(fImpl->text, pos, std::string(x ? x : ""));
    return *this;
}
CString& CString::insert(unsigned int pos, char c)
{
    ops::Insert(fImpl->text, pos, std::string(1, c));
    return *this;
}
CString& CString::replace(unsigned int pos, unsigned int n, const CString& x)
{
    ops::Replace(fImpl->text, pos, n, x.fImpl->text);
    return *this;
}
CString& CString::replace(unsigned int pos, unsigned int n, const char* x)
{
    ops::Replace(fImpl->text, pos, n, std::string(x ? x : ""));
    return *this;
}
CString& CString::replace(unsigned int pos, unsigned int n, char c)
{
    ops::Replace(fImpl->text, pos, n, std::string(1, c));
    return *this;
}
// Does the same work as remove, but returns nothing and so cannot be chained.
void CString::erase(unsigned int pos, unsigned int n)
{
    ops::Erase(fImpl->text, pos, n);
}
CString& CString::remove(unsigned int pos, unsigned int n)
{
    ops::Erase(fImpl->text, pos, n);
    return *this;
}
CString& CString::strip(char c)
{
    ops::Strip(fImpl->text, c);
    return *this;
}
CString& CString::rstrip(char c)
{
    ops::RStrip(fImpl->text, c);
    return *this;
}
CString& CString::stripSpaces()
{
    ops::StripIf<char>(fImpl->text, isSpace);
    return *this;
}
CString& CString::rstripSpaces()
{
    ops::RStripIf<char>(fImpl->text, isSpace);
    return *this;
}
CString& CString::toLowerCase()
{
    ops::MapChars<char>(fImpl->text, toLower);
    return *this;
}
CString& CString::toUpperCase()
{
    ops::MapChars<char>(fImpl->text, toUpper);
    return *this;
}
CString CString::substr(unsigned int pos, unsigned int n) const
{
    // Built from data and length rather than a C string, so zero bytes within the part survive.
    const std::string part = ops::Substr(fImpl->text, pos, n);
    return CString(part.data(), static_cast<int>(part.size()));
}
// Exchanges the texts while each object keeps its own CStringImpl.
void CString::swap(CString& other)
{
    fImpl->text.swap(other.fImpl->text);
}

int CString::compare(const CString& other) const
{
    return ops::Compare(fImpl->text, other.fImpl->text);
}
int CString::compare(const char* text) const
{
    return ops::Compare(fImpl->text, std::string(text));
}
// Lowers the case of two copies, leaving both operands unchanged, at the cost of copying the texts
// on each call.
int CString::compareNoCase(const CString& other) const
{
    CString a(*this), b(other);
    return a.toLowerCase().compare(b.toLowerCase());
}
// The order follows the collation rules of the current C locale, so it can differ from compare.
// Comparison stops at the first zero byte.
int CString::collate(const CString& other) const
{
    return std::strcoll(fImpl->text.c_str(), other.fImpl->text.c_str());
}
int CString::collateNoCase(const CString& other) const
{
    CString a(*this), b(other);
    return a.toLowerCase().collate(b.toLowerCase());
}

// Formats into a temporary buffer that starts at size bytes and doubles while OT_vsnprintf answers
// a negative number, up to kMaxFormat. Returns the new length, or -1 with the text unchanged; a
// format that produces no characters counts as a failure too.
int CString::vformat(unsigned int size, const char* fmt, va_list args)
{
    if (!fmt || size == 0)
        return -1;
    va_list probe;
    // Formatting uses up a va_list, so the probe and each attempt work on their own copy and args
    // stays fit for the next pass.
    va_copy(probe, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, probe);
    va_end(probe);
    if (needed <= 0)
        return -1;
    std::vector<char> buffer;
    int r = -1;
    // From 256 the sizes run 256, 512, 1024 and so on. A starting size above kMaxFormat skips the
    // loop, and r stays at -1.
    for (size_t s = size; s <= kMaxFormat && r < 0; s *= 2) {
        buffer.assign(s, '\0');
        va_list attempt;
        va_copy(attempt, args);
        r = OT_vsnprintf(buffer.data(), s, fmt, attempt);
        va_end(attempt);
    }
    if (r <= 0)
        return -1;
    // The text is replaced after formatting has finished, so arguments may point into this
    // string's own text. Copying stops at the first zero byte, which is why the length is taken
    // from the stored text and not from r.
    fImpl->text.assign(buffer.data());
    return static_cast<int>(fImpl->text.size());
}

int CString::vformat(const char* fmt, va_list args)
{
    return vformat(256, fmt, args);
}

int CString::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(256, fmt, args);
    va_end(args);
    return r;
}

// The format is passed by pointer because va_start must not be given a reference parameter. A null
// pointer is handed on as a null format, which vformat answers with -1.
int CString::format(const CString* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(256, fmt ? fmt->asChar() : nullptr, args);
    va_end(args);
    return r;
}

int CString::format(unsigned int size, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(size, fmt, args);
    va_end(args);
    return r;
}

int CString::format(unsigned int size, const CString* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(size, fmt ? fmt->asChar() : nullptr, args);
    va_end(args);
    return r;
}

// Works on a copy of a, so neither operand changes; plusEqual is the variant that edits its first
// argument in place.
CString plus(const CString& a, const CString& b)
{
    CString result(a);
    result.append(b);
    return result;
}
CString& plusEqual(CString& a, const CString& b)
{
    return a.append(b);
}
bool equal(const CString& a, const CString& b)
{
    return a.compare(b) == 0;
}
bool equal(const CString& a, const char* b)
{
    return a.compare(b) == 0;
}
bool notEqual(const CString& a, const CString& b)
{
    return a.compare(b) != 0;
}
// The ordering functions share compare, so they agree with equal and do not depend on the locale
// as collate does.
bool less(const CString& a, const CString& b)
{
    return a.compare(b) < 0;
}
bool lessEqual(const CString& a, const CString& b)
{
    return a.compare(b) <= 0;
}
bool greater(const CString& a, const CString& b)
{
    return a.compare(b) > 0;
}
bool greaterEqual(const CString& a, const CString& b)
{
    return a.compare(b) >= 0;
}
void swap(CString& a, CString& b)
{
    a.swap(b);
}
} // namespace otString

// The handle is a CString pointer under an opaque type. The caller owns it and must give it back
// to CString_delete exactly once.
_otStringCString* CString_create(const char* text)
{
    return reinterpret_cast<_otStringCString*>(new otString::CString(text));
}

void CString_delete(_otStringCString* handle)
{
    // The cast back to the real type is needed for the destructor to run and free the text. A null
    // handle does nothing.
    delete reinterpret_cast<otString::CString*>(handle);
}
