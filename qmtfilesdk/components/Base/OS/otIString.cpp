#include "otIString.h"

#include "otStringConv.h"
#include "otStringOps.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace otString {
namespace {
std::wstring WStr(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

std::wstring UpToNul(const std::wstring& text)
{
    return std::wstring(text.c_str());
}

constexpr size_t kotIStringMaxFormat = size_t(1) << 24;
} // namespace

IString::IString() : fImpl(new IStringImpl) {}
IString::IString(const wchar_t* text) : fImpl(new IStringImpl{WStr(text)}) {}
IString::IString(const wchar_t* text, int n)
    : fImpl(new IStringImpl{text && n > 0 ? std::wstring(text, static_cast<size_t>(n)) : std::wstring()})
{
}
IString::IString(wchar_t c) : fImpl(new IStringImpl{std::wstring(1, c)}) {}
IString::IString(unsigned int n, wchar_t c) : fImpl(new IStringImpl{std::wstring(n, c)}) {}
IString::IString(const IString& other) : String(), fImpl(new IStringImpl{UpToNul(other.fImpl->text)}) {}
IString::IString(const char* text, Encoding encoding) : fImpl(new IStringImpl)
{
    if (text)
        convertFromMultibyte(text, std::strlen(text), encoding);
}
IString::IString(const CString& text, Encoding encoding) : fImpl(new IStringImpl)
{
    convertFromMultibyte(text.asChar(), std::strlen(text.asChar()), encoding);
}
IString::IString(char c, Encoding encoding) : fImpl(new IStringImpl)
{
    const char text[2] = {c, 0};
    convertFromMultibyte(text, std::strlen(text), encoding);
}
IString::IString(unsigned int n, char c, Encoding encoding) : fImpl(new IStringImpl)
{
    const std::string text(n, c);
    convertFromMultibyte(text.c_str(), std::strlen(text.c_str()), encoding);
}
IString::~IString()
{
    delete fImpl;
}

void IString::convertFromMultibyte(const char* text, size_t length, Encoding encoding)
{
    if (length == 0) {
        if (!fImpl->text.empty()) {
            fImpl->text.clear();
            changed();
        }
        return;
    }
    if (length >= 0x80000000u)
        return;
    const unsigned int len = static_cast<unsigned int>(length);
    const bool utf8 = encoding == kUTF8;
    const unsigned int n = utf8 ? UTF8toWCS(text, len, nullptr, 0, false) : MBStoWCS(text, len, nullptr, 0);
    if (n == 0)
        return;
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1, 0);
    const unsigned int m =
        utf8 ? UTF8toWCS(text, len, buffer.data(), n + 1, false) : MBStoWCS(text, len, buffer.data(), n + 1);
    if (m > 0) {
        fImpl->text.assign(buffer.data(), m);
        changed();
    }
}

void IString::convertToMultibyte(Encoding encoding) const
{
    if (encoding != kUTF8)
        encoding = kMultibyte;
    if (!fImpl->stale && fImpl->encoding == encoding)
        return;
    fImpl->narrow.clear();
    if (!fImpl->text.empty() && fImpl->text.size() < 0x40000000u) {
        const unsigned int len = static_cast<unsigned int>(fImpl->text.size());
        const bool utf8 = encoding == kUTF8;
        const unsigned int n =
            utf8 ? WCStoUTF8(fImpl->text.c_str(), len, nullptr, 0) : WCStoMBS(fImpl->text.c_str(), len, nullptr, 0);
        if (n != 0) {
            std::vector<char> buffer(static_cast<size_t>(n) + 1, 0);
            const unsigned int m = utf8 ? WCStoUTF8(fImpl->text.c_str(), len, buffer.data(), n + 1)
                                        : WCStoMBS(fImpl->text.c_str(), len, buffer.data(), n + 1);
            fImpl->narrow.assign(buffer.data(), m);
        }
    }
    fImpl->encoding = encoding;
    fImpl->stale = false;
}

unsigned int IString::length() const
{
    return static_cast<unsigned int>(fImpl->text.size());
}
unsigned int IString::capacity() const
{
    return ops::Clamp(fImpl->text.capacity());
}
unsigned int IString::reserve(unsigned int count)
{
    fImpl->text.reserve(count);
    return capacity();
}
unsigned int IString::maxSize() const
{
    return ops::Clamp(fImpl->text.max_size());
}
wchar_t& IString::at(unsigned int i)
{
    changed();
    return fImpl->text[i];
}
bool IString::isAscii() const
{
    return ops::IsAscii(fImpl->text);
}

const char* IString::asMultibyte(Encoding encoding) const
{
    convertToMultibyte(encoding);
    return fImpl->narrow.c_str();
}
unsigned int IString::asMultibyteStoreSize(Encoding encoding) const
{
    convertToMultibyte(encoding);
    return static_cast<unsigned int>(fImpl->narrow.size() + 1);
}
char* IString::copyAsMultibyte(Encoding encoding) const
{
    convertToMultibyte(encoding);
    char* copy = static_cast<char*>(std::malloc(fImpl->narrow.size() + 1));
    if (copy)
        std::memcpy(copy, fImpl->narrow.c_str(), fImpl->narrow.size() + 1);
    return copy;
}
wchar_t* IString::copyAsWChar() const
{
    const size_t bytes = (fImpl->text.size() + 1) * sizeof(wchar_t);
    wchar_t* copy = static_cast<wchar_t*>(std::malloc(bytes));
    if (copy)
        std::memcpy(copy, fImpl->text.c_str(), bytes);
    return copy;
}
CString IString::convertToCString() const
{
    const char* utf8 = asUTF8();
    return CString(utf8, static_cast<int>(std::strlen(utf8)));
}

unsigned int IString::find(const IString& needle, unsigned int pos) const
{
    return ops::Find(fImpl->text, needle.fImpl->text, pos);
}
unsigned int IString::find(const wchar_t* needle, unsigned int pos) const
{
    return ops::Find(fImpl->text, WStr(needle), pos);
}
unsigned int IString::find(wchar_t needle, unsigned int pos) const
{
    return ops::Find(fImpl->text, std::wstring(1, needle), pos);
}
unsigned int IString::find(bool (*pred)(wchar_t), unsigned int pos) const
{
    return ops::FindIf(fImpl->text, pred, pos);
}
unsigned int IString::rfind(const IString& needle, unsigned int pos) const
{
    return ops::RFind(fImpl->text, needle.fImpl->text, pos);
}
unsigned int IString::rfind(const wchar_t* needle, unsigned int pos) const
{
    return ops::RFind(fImpl->text, WStr(needle), pos);
}
unsigned int IString::rfind(wchar_t needle, unsigned int pos) const
{
    return ops::RFind(fImpl->text, std::wstring(1, needle), pos);
}
unsigned int IString::rfind(bool (*pred)(wchar_t), unsigned int pos) const
{
    return ops::RFindIf(fImpl->text, pred, pos);
}

IString& IString::assign(const IString& other)
{
    if (&other != this) {
        fImpl->text = other.fImpl->text;
        changed();
    }
    return *this;
}
IString& IString::assign(const wchar_t* text)
{
    fImpl->text = WStr(text);
    changed();
    return *this;
}
IString& IString::assign(const char* text, Encoding encoding)
{
    if (!text) {
        fImpl->text.clear();
        changed();
    } else
        convertFromMultibyte(text, std::strlen(text), encoding);
    return *this;
}
IString& IString::assign(const CString& text, Encoding encoding)
{
    return assign(text.asChar(), encoding);
}
IString& IString::operator=(const IString& other)
{
    return assign(other);
}
IString& IString::operator=(const wchar_t* text)
{
    return assign(text);
}
IString& IString::append(const IString& other)
{
    fImpl->text += other.fImpl->text;
    changed();
    return *this;
}
IString& IString::append(const wchar_t* text)
{
    if (text)
        fImpl->text += text;
    changed();
    return *this;
}
IString& IString::append(wchar_t c)
{
    fImpl->text += c;
    changed();
    return *this;
}
IString& IString::prepend(const IString& x)
{
    return insert(0, x);
}
IString& IString::prepend(const wchar_t* x)
{
    return insert(0, x);
}
IString& IString::prepend(wchar_t c)
{
    return insert(0, c);
}
IString& IString::insert(unsigned int pos, const IString& x)
{
    ops::Insert(fImpl->text, pos, x.fImpl->text);
    changed();
    return *this;
}
IString& IString::insert(unsigned int pos, const wchar_t* x)
{
    ops::Insert(fImpl->text, pos, WStr(x));
    changed();
    return *this;
}
IString& IString::insert(unsigned int pos, wchar_t c)
{
    ops::Insert(fImpl->text, pos, std::wstring(1, c));
    changed();
    return *this;
}
IString& IString::replace(unsigned int pos, unsigned int n, const IString& x)
{
    ops::Replace(fImpl->text, pos, n, x.fImpl->text);
    changed();
    return *this;
}
IString& IString::replace(unsigned int pos, unsigned int n, const wchar_t* x)
{
    ops::Replace(fImpl->text, pos, n, WStr(x));
    changed();
    return *this;
}
IString& IString::replace(unsigned int pos, unsigned int n, wchar_t c)
{
    ops::Replace(fImpl->text, pos, n, std::wstring(1, c));
    changed();
    return *this;
}
IString& IString::replace(const IString& what, const IString& with)
{
    if (fImpl->text.empty() || what.fImpl->text.empty())
        return *this;
    const std::wstring needle = what.fImpl->text, replacement = with.fImpl->text;
    size_t p = fImpl->text.find(needle);
    while (p != std::wstring::npos) {
        fImpl->text.replace(p, needle.size(), replacement);
        changed();
        const size_t next = p + replacement.size();
        if (next >= fImpl->text.size() || fImpl->text.empty())
            break;
        p = fImpl->text.find(needle, next);
    }
    return *this;
}
void IString::erase(unsigned int pos, unsigned int n)
{
    ops::Erase(fImpl->text, pos, n);
    changed();
}
IString& IString::remove(unsigned int pos, unsigned int n)
{
    erase(pos, n);
    return *this;
}
IString& IString::strip(wchar_t c)
{
    if (ops::Strip(fImpl->text, c))
        changed();
    return *this;
}
IString& IString::rstrip(wchar_t c)
{
    if (ops::RStrip(fImpl->text, c))
        changed();
    return *this;
}
IString& IString::stripSpaces()
{
    if (ops::StripIf<wchar_t>(fImpl->text, isSpace))
        changed();
    return *this;
}
IString& IString::rstripSpaces()
{
    if (ops::RStripIf<wchar_t>(fImpl->text, isSpace))
        changed();
    return *this;
}
IString& IString::toLowerCase()
{
    ops::MapChars<wchar_t>(fImpl->text, toLower);
    changed();
    return *this;
}
IString& IString::toUpperCase()
{
    ops::MapChars<wchar_t>(fImpl->text, toUpper);
    changed();
    return *this;
}
IString IString::substr(unsigned int pos, unsigned int n) const
{
    return IString(ops::Substr(fImpl->text, pos, n).c_str());
}
void IString::swap(IString& other)
{
    fImpl->text.swap(other.fImpl->text);
    changed();
    other.changed();
}

int IString::compare(const IString& other) const
{
    return ops::Compare(fImpl->text, other.fImpl->text);
}
int IString::compareNoCase(const IString& other) const
{
    IString a(*this), b(other);
    return a.toLowerCase().compare(b.toLowerCase());
}
int IString::collate(const IString& other) const
{
    return std::wcscoll(fImpl->text.c_str(), other.fImpl->text.c_str());
}
int IString::collateNoCase(const IString& other) const
{
    IString a(*this), b(other);
    return a.toLowerCase().collate(b.toLowerCase());
}

int IString::vformat(unsigned int size, const wchar_t* fmt, va_list args)
{
    if (!fmt || size == 0)
        return -1;
    std::vector<wchar_t> buffer;
    int r = -1;
    for (size_t s = size; s <= kotIStringMaxFormat; s *= 2) {
        buffer.assign(s, 0);
        va_list attempt;
        va_copy(attempt, args);
        r = OT_vswprintf(buffer.data(), s, fmt, attempt);
        va_end(attempt);
        // Only a result that did not fit is retried with a larger buffer.
        if (r >= 0 || errno != EOVERFLOW)
            break;
    }
    if (r <= 0)
        return -1;
    fImpl->text.assign(buffer.data());
    changed();
    return static_cast<int>(fImpl->text.size());
}

int IString::vformat(const wchar_t* fmt, va_list args)
{
    return vformat(256, fmt, args);
}

int IString::vformat(const char* fmt, va_list args)
{
    if (!fmt)
        return -1;
    const IString wide(fmt, kMultibyte);
    return vformat(256, wide.asWChar(), args);
}

int IString::format(const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(256, fmt, args);
    va_end(args);
    return r;
}

int IString::format(const IString* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(256, fmt ? fmt->asWChar() : nullptr, args);
    va_end(args);
    return r;
}

int IString::format(unsigned int size, const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(size, fmt, args);
    va_end(args);
    return r;
}

int IString::format(unsigned int size, const IString* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(size, fmt ? fmt->asWChar() : nullptr, args);
    va_end(args);
    return r;
}

int IString::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = vformat(fmt, args);
    va_end(args);
    return r;
}

int IString::format(unsigned int size, const char* fmt, ...)
{
    if (!fmt)
        return -1;
    const IString wide(fmt, kMultibyte);
    va_list args;
    va_start(args, fmt);
    const int r = vformat(size, wide.asWChar(), args);
    va_end(args);
    return r;
}

IString plus(const IString& a, const IString& b)
{
    IString result(a);
    result.append(b);
    return result;
}
IString& plusEqual(IString& a, const IString& b)
{
    return a.append(b);
}
bool equal(const IString& a, const IString& b)
{
    return a.compare(b) == 0;
}
bool notEqual(const IString& a, const IString& b)
{
    return a.compare(b) != 0;
}
bool less(const IString& a, const IString& b)
{
    return a.compare(b) < 0;
}
bool lessEqual(const IString& a, const IString& b)
{
    return a.compare(b) <= 0;
}
bool greater(const IString& a, const IString& b)
{
    return a.compare(b) > 0;
}
bool greaterEqual(const IString& a, const IString& b)
{
    return a.compare(b) >= 0;
}
void swap(IString& a, IString& b)
{
    a.swap(b);
}
} // namespace otString
