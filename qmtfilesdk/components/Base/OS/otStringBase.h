#pragma once

// The toolkit's strings: otString::CString holds 8-bit characters in
// whatever encoding the caller put in; otString::IString holds wide
// characters (one 32-bit code point each) and keeps one cached narrow form
// of itself, in UTF-8 or in the locale's multibyte encoding. Positions,
// lengths and counts are unsigned characters; npos means "not found", and
// as a count or start "to the end". Copies are independent values.

namespace otString {
enum Encoding
{
    kMultibyte = 0, // the C library's multibyte encoding of the current locale
    kUTF8 = 1
};

class String
{
public:
    static constexpr unsigned int npos = 0xffffffffu;

    virtual ~String() = default;
    virtual bool isEmpty() const { return length() == 0; }
    virtual bool isNull() const { return isEmpty(); }
    virtual unsigned int length() const = 0;
    virtual unsigned int first() const { return 0; }
    virtual unsigned int last() const { return length() == 0 ? 0 : length() - 1; }
    virtual unsigned int capacity() const = 0;
    virtual unsigned int reserve(unsigned int count) = 0;
    virtual unsigned int maxSize() const { return 0; }

    bool doBoundsCheck(unsigned int pos) const { return pos < length(); }
    bool doBoundsCheck(unsigned int pos, unsigned int n) const
    {
        return pos < length() && (n == npos || n <= length());
    }
};
} // namespace otString
