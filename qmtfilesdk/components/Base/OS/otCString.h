#pragma once

// A string of 8-bit characters (bytes in whatever encoding the caller put
// in); it may hold NUL bytes when built with an explicit length.

#include "otStringBase.h"

#include <cstdarg>
#include <string>

struct _otStringCString;

namespace otString {
struct CStringImpl
{
    std::string text;
};

class CString : public String
{
public:
    static constexpr unsigned int npos = String::npos;

    CString();
    CString(const char* text);
    CString(const char* text, int n);
    explicit CString(char c);
    CString(unsigned int n, char c);
    CString(const CString& other);
    ~CString() override;

    unsigned int length() const override;
    unsigned int capacity() const override;
    unsigned int reserve(unsigned int count) override;
    unsigned int maxSize() const override;
    virtual CString& append(const CString& other);

    char at(unsigned int i) const { return fImpl->text[i]; }
    char& at(unsigned int i) { return fImpl->text[i]; }
    char operator[](unsigned int i) const { return fImpl->text[i]; }
    char& operator[](unsigned int i) { return fImpl->text[i]; }
    bool isAscii() const;

    const char* asChar() const { return fImpl->text.c_str(); }
    const char* asMultibyte() const { return fImpl->text.c_str(); }
    unsigned int asCharStoreSize() const { return length() + 1; }
    unsigned int asMultibyteStoreSize() const { return length() + 1; }
    char* copyAsChar() const;
    char* copyAsMultibyte() const { return copyAsChar(); }

    unsigned int find(const CString& needle, unsigned int pos = 0) const;
    unsigned int find(const char* needle, unsigned int pos = 0) const;
    unsigned int find(char needle, unsigned int pos = 0) const;
    unsigned int find(bool (*pred)(char), unsigned int pos = 0) const;
    unsigned int rfind(const CString& needle, unsigned int pos = npos) const;
    unsigned int rfind(const char* needle, unsigned int pos = npos) const;
    unsigned int rfind(char needle, unsigned int pos = npos) const;
    unsigned int rfind(bool (*pred)(char), unsigned int pos = npos) const;

    CString& assign(const CString& other);
    CString& assign(const char* text);
    CString& operator=(const CString& other);
    CString& operator=(const char* text);
    CString& append(const char* text);
    CString& append(char c);
    CString& prepend(const CString& x);
    CString& prepend(const char* x);
    CString& prepend(char c);
    CString& insert(unsigned int pos, const CString& x);
    CString& insert(unsigned int pos, const char* x);
    CString& insert(unsigned int pos, char c);
    CString& replace(unsigned int pos, unsigned int n, const CString& x);
    CString& replace(unsigned int pos, unsigned int n, const char* x);
    CString& replace(unsigned int pos, unsigned int n, char c);
    void erase(unsigned int pos = 0, unsigned int n = npos);
    CString& remove(unsigned int pos = 0, unsigned int n = npos);
    CString& strip(char c);
    CString& rstrip(char c);
    CString& stripSpaces();
    CString& rstripSpaces();
    CString& toLowerCase();
    CString& toUpperCase();
    CString substr(unsigned int pos = 0, unsigned int n = npos) const;
    void swap(CString& other);

    int compare(const CString& other) const;
    int compare(const char* text) const;
    int compareNoCase(const CString& other) const;
    int collate(const CString& other) const;
    int collateNoCase(const CString& other) const;

    // Formatting: the new length, or -1 with the text unchanged (also for
    // an empty result).
    int format(const char* fmt, ...);
    int format(const CString* fmt, ...);
    int format(unsigned int size, const char* fmt, ...);
    int format(unsigned int size, const CString* fmt, ...);
    int vformat(const char* fmt, va_list args);
    int vformat(unsigned int size, const char* fmt, va_list args);

    const std::string& text() const { return fImpl->text; }

private:
    CStringImpl* fImpl; // owned; a pointer, so that strings move bitwise
};

CString plus(const CString& a, const CString& b);
CString& plusEqual(CString& a, const CString& b);
bool equal(const CString& a, const CString& b);
bool equal(const CString& a, const char* b);
bool notEqual(const CString& a, const CString& b);
bool less(const CString& a, const CString& b);
bool lessEqual(const CString& a, const CString& b);
bool greater(const CString& a, const CString& b);
bool greaterEqual(const CString& a, const CString& b);
void swap(CString& a, CString& b);
} // namespace otString

// C entry points: a CString behind an opaque handle.
_otStringCString* CString_create(const char* text);
void CString_delete(_otStringCString* handle);
