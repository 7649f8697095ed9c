#pragma once

// A string of wide characters, one 32-bit code point each. It keeps one
// cached narrow form of itself, in UTF-8 or in the locale's multibyte
// encoding, made on demand and dropped by every change of the text. Pointers
// returned by the as... queries stay valid until the string changes, and
// for the narrow forms until a narrow form in the other encoding is asked.

#include "otCString.h"
#include "otStringBase.h"

#include <cstdarg>
#include <string>
#include <utility>

namespace otString {
// The storage record of a wide string: the text and its narrow cache.
struct IStringImpl
{
    IStringImpl() = default;
    explicit IStringImpl(std::wstring t) : text(std::move(t)) {}
    std::wstring text;
    bool stale = true; // the cached narrow form is not the current text's
    Encoding encoding = kMultibyte;
    std::string narrow;
};

class IString : public String
{
public:
    static constexpr unsigned int npos = String::npos;

    IString();
    IString(const wchar_t* text);
    IString(const wchar_t* text, int n);
    explicit IString(wchar_t c);
    IString(unsigned int n, wchar_t c);
    IString(const IString& other);
    IString(const char* text, Encoding encoding);
    IString(const CString& text, Encoding encoding);
    IString(char c, Encoding encoding);
    IString(unsigned int n, char c, Encoding encoding);
    ~IString() override;

    unsigned int length() const override;
    unsigned int capacity() const override;
    unsigned int reserve(unsigned int count) override;
    unsigned int maxSize() const override;
    virtual IString& append(const IString& other);

    wchar_t at(unsigned int i) const { return fImpl->text[i]; }
    wchar_t& at(unsigned int i);
    wchar_t operator[](unsigned int i) const { return fImpl->text[i]; }
    wchar_t& operator[](unsigned int i) { return at(i); }
    bool isAscii() const;

    const char* asChar() const { return asMultibyte(kMultibyte); }
    const char* asMultibyte(Encoding encoding = kMultibyte) const;
    const char* asUTF8() const { return asMultibyte(kUTF8); }
    const wchar_t* asWChar() const { return fImpl->text.c_str(); }
    const wchar_t* asUnicode() const { return fImpl->text.c_str(); }
    unsigned int asMultibyteStoreSize(Encoding encoding = kMultibyte) const;
    unsigned int asCharStoreSize() const { return asMultibyteStoreSize(kMultibyte); }
    unsigned int asUTF8StoreSize() const { return asMultibyteStoreSize(kUTF8); }
    unsigned int asWCharStoreSize() const { return (length() + 1) * 4; }
    unsigned int asUnicodeStoreSize() const { return asWCharStoreSize(); }
    char* copyAsMultibyte(Encoding encoding = kMultibyte) const;
    char* copyAsChar() const { return copyAsMultibyte(kMultibyte); }
    wchar_t* copyAsWChar() const;
    CString convertToCString() const;
    operator CString() const { return convertToCString(); }

    unsigned int find(const IString& needle, unsigned int pos = 0) const;
    unsigned int find(const wchar_t* needle, unsigned int pos = 0) const;
    unsigned int find(wchar_t needle, unsigned int pos = 0) const;
    unsigned int find(bool (*pred)(wchar_t), unsigned int pos = 0) const;
    unsigned int rfind(const IString& needle, unsigned int pos = npos) const;
    unsigned int rfind(const wchar_t* needle, unsigned int pos = npos) const;
    unsigned int rfind(wchar_t needle, unsigned int pos = npos) const;
    unsigned int rfind(bool (*pred)(wchar_t), unsigned int pos = npos) const;

    IString& assign(const IString& other);
    IString& assign(const wchar_t* text);
    IString& assign(const char* text, Encoding encoding);
    IString& assign(const CString& text, Encoding encoding);
    IString& operator=(const IString& other);
    IString& operator=(const wchar_t* text);
    IString& append(const wchar_t* text);
    IString& append(wchar_t c);
    IString& prepend(const IString& x);
    IString& prepend(const wchar_t* x);
    IString& prepend(wchar_t c);
    IString& insert(unsigned int pos, const IString& x);
    IString& insert(unsigned int pos, const wchar_t* x);
    IString& insert(unsigned int pos, wchar_t c);
    IString& replace(unsigned int pos, unsigned int n, const IString& x);
    IString& replace(unsigned int pos, unsigned int n, const wchar_t* x);
    IString& replace(unsigned int pos, unsigned int n, wchar_t c);
    // Replaces every occurrence of what by with, left to right; inserted
    // text is never searched again.
    IString& replace(const IString& what, const IString& with);
    void erase(unsigned int pos = 0, unsigned int n = npos);
    IString& remove(unsigned int pos = 0, unsigned int n = npos);
    IString& strip(wchar_t c);
    IString& rstrip(wchar_t c);
    IString& stripSpaces();
    IString& rstripSpaces();
    IString& toLowerCase();
    IString& toUpperCase();
    IString substr(unsigned int pos = 0, unsigned int n = npos) const;
    void swap(IString& other);

    int compare(const IString& other) const;
    int compareNoCase(const IString& other) const;
    int collate(const IString& other) const;
    int collateNoCase(const IString& other) const;

    // Formatting: the new length, or -1 with the text unchanged (also for
    // an empty result). Narrow formats are converted in the multibyte
    // encoding first; %s takes a narrow string and %ls a wide one.
    int format(const wchar_t* fmt, ...);
    int format(const IString* fmt, ...);
    int format(unsigned int size, const wchar_t* fmt, ...);
    int format(unsigned int size, const IString* fmt, ...);
    int format(const char* fmt, ...);
    int format(unsigned int size, const char* fmt, ...);
    int vformat(const wchar_t* fmt, va_list args);
    int vformat(const char* fmt, va_list args);
    int vformat(unsigned int size, const wchar_t* fmt, va_list args);

    const std::wstring& text() const { return fImpl->text; }

private:
    void changed() { fImpl->stale = true; }
    void convertToMultibyte(Encoding encoding) const;
    void convertFromMultibyte(const char* text, size_t length, Encoding encoding);

    IStringImpl* fImpl; // owned; a pointer, so that strings move bitwise
};

IString plus(const IString& a, const IString& b);
IString& plusEqual(IString& a, const IString& b);
bool equal(const IString& a, const IString& b);
bool notEqual(const IString& a, const IString& b);
bool less(const IString& a, const IString& b);
bool lessEqual(const IString& a, const IString& b);
bool greater(const IString& a, const IString& b);
bool greaterEqual(const IString& a, const IString& b);
void swap(IString& a, IString& b);
} // namespace otString
