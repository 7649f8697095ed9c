/*
 * Converts text between wide characters, UTF-8 and the locale's multibyte encoding, classifies
 * single characters, and formats into bounded buffers. The UTF-8 conversions go through iconv; the
 * multibyte ones use the C library, depend on the current locale, and fall back to replacement
 * characters when the text does not convert. The four conversion functions between wide and narrow
 * text measure when given a null destination and answer 0 on failure. The formatting functions
 * answer -1 when the result does not fit, and the wide ones do their work by way of UTF-8.
 */
#include "otStringConv.h"

#include <cerrno>
#include <clocale>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <cctype>
#include <iconv.h>
#include <initializer_list>
#include <locale.h>

namespace otString {
const unsigned char kUTF8BOM[3] = {0xef, 0xbb, 0xbf};

const char* getUTF8IDForIconv()
{
    static const char* const idValue = "UTF-8";
    return idValue;
}

const char* getWcharIDForIconv()
{
    // 32-bit code points in machine order; the first name the platform's
    // converter knows is kept.
    static const char* idValue = [] {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        const char* machineOrder = "UTF-32LE";
#else
        const char* machineOrder = "UTF-32BE";
#endif
        for (const char* name : {"UCS-4-INTERNAL", "WCHAR_T", machineOrder}) {
            iconv_t cd = iconv_open("UTF-8", name);
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                iconv_close(cd);
                return name;
            }
        }
        // If no name opens, this one is returned all the same, and the conversions then fail and
        // give 0.
        return machineOrder;
    }();
    return idValue;
}

namespace {
// One conversion call; returns the output bytes used, or -1.
long Convert(const char* to, const char* from, const char* in, size_t inBytes, char* out, size_t outBytes)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -1;
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    size_t inLeft = inBytes, outLeft = outBytes;
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A full output buffer, a bad sequence and an incomplete one at the end all count as failure,
    // though out may already hold part of the result.
    if (r == static_cast<size_t>(-1) || inLeft != 0)
        return -1;
    return static_cast<long>(outBytes - outLeft);
}

char defaultMBChar = '?';
wchar_t defaultWChar = L'?';

// Writes one byte per wide character, so a character that needs several bytes becomes the
// replacement. The terminator has its place within size: with size 8 and count 10, seven
// characters are written and dst[7] is 0.
void fillWithDefaultMBChar(const wchar_t* src, char* dst, unsigned int size, unsigned int count)
{
    static const char replacement = getDefaultMBChar();
    if (size == 0)
        return;
    if (count > size - 1)
        count = size - 1;
    for (unsigned int i = 0; i < count; ++i) {
        char bytes[MB_LEN_MAX];
        const int n = std::wctomb(bytes, src[i]);
        dst[i] = n == 1 ? bytes[0] : replacement;
    }
    dst[count] = '\0';
}

// A bad byte yields one replacement and is skipped, and the shift state is reset before decoding
// goes on. In a UTF-8 locale the bytes 'a', 0xFF, 'b' with limit 3 give a, the replacement and b.
// A null character ends the text early, and the result is then smaller than limit.
unsigned int fillWithDefaultWChar(const char* src, wchar_t* dst, unsigned int count, unsigned int limit)
{
    static const wchar_t replacement = getDefaultWChar();
    if (count == 0)
        return 0;
    if (limit > count - 1)
        limit = count - 1;
    std::mbtowc(nullptr, nullptr, 0);
    unsigned int i = 0;
    for (; i < limit; ++i) {
        wchar_t c = 0;
        const int n = std::mbtowc(&c, src, MB_CUR_MAX);
        if (n < 0) {
            dst[i] = replacement;
            ++src;
            std::mbtowc(nullptr, nullptr, 0);
            continue;
        }
        if (n == 0) {
            dst[i] = 0;
            return i;
        }
        dst[i] = c;
        src += n;
    }
    dst[limit] = 0;
    return limit;
}
} // namespace

char getDefaultMBChar()
{
    return defaultMBChar;
}

wchar_t getDefaultWChar()
{
    return defaultWChar;
}

// With len kNpos the terminator is converted and counted, so L"ab" gives 3 and even an empty
// string gives 1. With an explicit len no terminator is added.
unsigned int WCStoUTF8(const wchar_t* src, unsigned int len, char* dst, unsigned int size)
{
    if (!src)
        return 0;
    const size_t chars = len == kNpos ? std::wcslen(src) + 1 : len;
    if (chars == 0)
        return 0;
    const size_t inBytes = chars * sizeof(wchar_t);
    char* scratch = nullptr;
    size_t outBytes = size;
    if (!dst) {
        // This is six bytes per 4-byte character, above the four that UTF-8 needs at most.
        outBytes = inBytes * 3 / 2;
        scratch = static_cast<char*>(std::malloc(outBytes));
        if (!scratch)
            return 0;
    }
    const long n = Convert(getUTF8IDForIconv(), getWcharIDForIconv(), reinterpret_cast<const char*>(src), inBytes,
                           dst ? dst : scratch, outBytes);
    std::free(scratch);
    return n < 0 ? 0 : static_cast<unsigned int>(n);
}

unsigned int UTF8toWCS(const char* src, unsigned int len, wchar_t* dst, unsigned int count, bool noCheck)
{
    if (!src)
        return 0;
    // A leading byte order mark is dropped unless noCheck is set, and it does not count in the
    // result.
    if (!noCheck && (len > 2 || len == kNpos) && detectUTF8BOM(src, len == kNpos ? -1 : static_cast<int>(len))) {
        src += 3;
        if (len != kNpos)
            len -= 3;
    }
    const size_t inBytes = len == kNpos ? std::strlen(src) + 1 : len;
    if (inBytes == 0)
        return 0;
    wchar_t* scratch = nullptr;
    size_t outBytes = static_cast<size_t>(count) * sizeof(wchar_t);
    if (!dst) {
        // Each UTF-8 character takes at least one byte, so one wide character per input byte is
        // enough. The two bytes of é and the terminator reserve three places and use two.
        outBytes = inBytes * sizeof(wchar_t);
        scratch = static_cast<wchar_t*>(std::malloc(outBytes));
        if (!scratch)
            return 0;
    }
    const long n = Convert(getWcharIDForIconv(), getUTF8IDForIconv(), src, inBytes,
                           reinterpret_cast<char*>(dst ? dst : scratch), outBytes);
    std::free(scratch);
    return n < 0 ? 0 : static_cast<unsigned int>(n / static_cast<long>(sizeof(wchar_t)));
}

// The length argument is ignored: src must end with a null character, which the result does not
// count. If the text has no exact form, the size is one byte per wide character, matching what
// fillWithDefaultMBChar() writes, and exact becomes false.
unsigned int WCStoMBS(const wchar_t* src, unsigned int, char* dst, unsigned int size, bool* exact)
{
    if (!src)
        return 0;
    if (exact)
        *exact = true;
    size_t n = std::wcstombs(nullptr, src, 0);
    if (n == static_cast<size_t>(-1)) {
        n = std::wcslen(src);
        if (exact)
            *exact = false;
    }
    if (!dst)
        return static_cast<unsigned int>(n);
    // The terminator needs a place too: 5 bytes of text require a size of 6.
    if (n >= size)
        return 0;
    const size_t done = std::wcstombs(dst, src, size);
    if (done != static_cast<size_t>(-1))
        return static_cast<unsigned int>(done);
    fillWithDefaultMBChar(src, dst, size, static_cast<unsigned int>(n));
    if (exact)
        *exact = false;
    return static_cast<unsigned int>(n);
}

unsigned int MBStoWCS(const char* src, unsigned int len, wchar_t* dst, unsigned int count)
{
    if (!src)
        return 0;
    size_t n = std::mbstowcs(nullptr, src, 0);
    if (n == static_cast<size_t>(-1)) {
        // len matters only when the text does not convert as it stands. It then serves as the
        // upper limit, since a byte gives at most one wide character; values from 0x80000000 up
        // are refused.
        if (len >= 0x80000000u)
            return 0;
        n = len;
    }
    if (!dst)
        return static_cast<unsigned int>(n);
    if (n >= count)
        return 0;
    const size_t done = std::mbstowcs(dst, src, count);
    if (done != static_cast<size_t>(-1))
        return static_cast<unsigned int>(done);
    return fillWithDefaultWChar(src, dst, count, static_cast<unsigned int>(n));
}

// Passes on the raw result of mbstowcs: a bad sequence gives the size_t form of -1, and no
// terminator is written when max characters fill dst.
size_t getMultiByteStringSize(wchar_t* dst, const char* src, size_t max)
{
    return std::mbstowcs(dst, src, max);
}

int detectUTF8BOM(const char* text, int len)
{
    if (!text || (len != -1 && len < 3))
        return 0;
    return std::memcmp(text, kUTF8BOM, 3) == 0 ? 3 : 0;
}

// Classification. A char reaches the C library sign-extended, so bytes
// from 0x80 up fall in no class.
namespace {
int Narrow(char c)
{
    return static_cast<signed char>(c);
}

bool InClass(char c, int (*test)(int))
{
    // The C functions accept only EOF and unsigned char values. 0xE9 becomes -23 here and is
    // refused before test sees it.
    const int v = Narrow(c);
    return v >= 0 && test(v) != 0;
}

const wchar_t lmList[] = {0x2103, 0x3005, 0x309B, 0x309C, 0x309D, 0x309E, 0x30FC, 0x30FD, 0x30FE, 0};
} // namespace

bool isLetterModifier(char)
{
    return false;
}

bool isLetterModifier(wchar_t c)
{
    if (c == lmList[0])
        return true;
    // The early stop relies on ascending order, and the final 0 ends the list. For 0x3042 the walk
    // passes 0x3005 and stops at 0x309B.
    for (const wchar_t* p = lmList + 1; *p && *p <= c; ++p)
        if (*p == c)
            return true;
    return false;
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}
bool isAscii(wchar_t c)
{
    return static_cast<unsigned int>(c) < 128;
}
bool isDigit(char c)
{
    return InClass(c, isdigit);
}
bool isDigit(wchar_t c)
{
    return std::iswdigit(static_cast<wint_t>(c)) != 0;
}
bool isXDigit(char c)
{
    return InClass(c, isxdigit);
}
bool isXDigit(wchar_t c)
{
    return std::iswxdigit(static_cast<wint_t>(c)) != 0;
}
bool isAlnum(char c)
{
    return InClass(c, isalnum);
}
bool isAlnum(wchar_t c)
{
    // Letter modifiers count as letters whatever the locale says, and isPunct() leaves them out so
    // that they do not fall in both classes.
    return std::iswalnum(static_cast<wint_t>(c)) != 0 || isLetterModifier(c);
}
bool isAlpha(char c)
{
    return isAlnum(c) && !isDigit(c);
}
bool isAlpha(wchar_t c)
{
    return isAlnum(c) && !isDigit(c);
}
bool isUpper(char c)
{
    return InClass(c, isupper);
}
bool isUpper(wchar_t c)
{
    return std::iswupper(static_cast<wint_t>(c)) != 0;
}
bool isLower(char c)
{
    return InClass(c, islower);
}
bool isLower(wchar_t c)
{
    return std::iswlower(static_cast<wint_t>(c)) != 0;
}
bool isSpace(char c)
{
    return InClass(c, isspace);
}
bool isSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}
bool isCntrl(char c)
{
    return InClass(c, iscntrl);
}
bool isCntrl(wchar_t c)
{
    return std::iswcntrl(static_cast<wint_t>(c)) != 0;
}
bool isPunct(char c)
{
    return InClass(c, ispunct);
}
bool isPunct(wchar_t c)
{
    return std::iswpunct(static_cast<wint_t>(c)) != 0 && !isLetterModifier(c);
}
bool isPrint(char c)
{
    return InClass(c, isprint);
}
bool isPrint(wchar_t c)
{
    return std::iswprint(static_cast<wint_t>(c)) != 0 || isLetterModifier(c);
}
bool isGraph(char c)
{
    return InClass(c, isgraph);
}
bool isGraph(wchar_t c)
{
    return std::iswgraph(static_cast<wint_t>(c)) != 0 || isLetterModifier(c);
}
bool isTab(char c)
{
    return c == 9;
}
bool isTab(wchar_t c)
{
    return c == 9;
}
bool isNewLine(char c)
{
    return c == 10 || c == 13;
}
bool isNewLine(wchar_t c)
{
    return c == 10 || c == 13;
}
char toUpper(char c)
{
    const int v = Narrow(c);
    // Bytes from 0x80 up pass unchanged, which keeps the parts of a multibyte character intact.
    return v < 0 ? c : static_cast<char>(std::toupper(v));
}
wchar_t toUpper(wchar_t c)
{
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}
char toLower(char c)
{
    const int v = Narrow(c);
    return v < 0 ? c : static_cast<char>(std::tolower(v));
}
wchar_t toLower(wchar_t c)
{
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}
} // namespace otString

int OT_vsnprintf(char* buf, unsigned long size, const char* fmt, va_list args)
{
    if (!buf || !fmt || size < 2)
        return -1;
    const int n = std::vsnprintf(buf, size, fmt, args);
    // One place must stay free beyond the terminator: size 8 accepts six characters, while seven
    // give -1 although the buffer has been written.
    return n >= 0 && static_cast<unsigned long>(n) < size - 1 ? n : -1;
}

int OT_snprintf(char* buf, unsigned long size, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int n = OT_vsnprintf(buf, size, fmt, args);
    va_end(args);
    return n;
}

namespace {
// A UTF-8 character locale made once; wide formatting switches the calling
// thread to it for the duration of one call, leaving other threads alone.
locale_t Utf8Locale()
{
    static const locale_t locale = [] {
        // Only the character type is taken from the named locale. The other categories are those
        // of the C locale, so wide formatting writes numbers with a decimal point.
        for (const char* name : {"C.UTF-8", "en_US.UTF-8", "C.utf8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, nullptr))
                return l;
        return static_cast<locale_t>(nullptr);
    }();
    return locale;
}
} // namespace

// Turns the format into UTF-8, lets vasprintf do the formatting, and widens the result. The
// conversions therefore follow the narrow printf rules: %s takes a narrow string and %ls a wide
// one.
int workaround_vswprintf(wchar_t* buf, unsigned long count, const wchar_t* fmt, va_list args)
{
    if (!buf || !fmt || count == 0)
        return -1;
    const locale_t utf8 = Utf8Locale();
    if (!utf8)
        return -1;
    // Every path from here must reach the second uselocale(), so an early return in between would
    // leave the thread in this locale.
    const locale_t saved = uselocale(utf8);
    int result = -1;
    mbstate_t state{};
    const wchar_t* in = fmt;
    const size_t length = std::wcsrtombs(nullptr, &in, 0, &state);
    char* narrow = length == static_cast<size_t>(-1) ? nullptr : static_cast<char*>(std::malloc(length + 1));
    if (narrow) {
        state = mbstate_t{};
        in = fmt;
        std::wcsrtombs(narrow, &in, length + 1, &state);
        narrow[length] = '\0';
        char* formatted = nullptr;
        const int n = vasprintf(&formatted, narrow, args);
        std::free(narrow);
        if (n >= 0 && formatted) {
            // The last place serves as a sentinel that only an overlong text overwrites. With
            // count 4, "abc" converts to 3 and its terminator lands in buf[3]. "abcd" fills buf[3]
            // and is cut to "abc", with EOVERFLOW and -1 as the result.
            buf[count - 1] = 0;
            state = mbstate_t{};
            const char* from = formatted;
            const size_t converted = std::mbsrtowcs(buf, &from, count, &state);
            std::free(formatted);
            if (converted == static_cast<size_t>(-1))
                result = -1;
            else if (buf[count - 1] != 0 || converted >= count) {
                if (count > 0)
                    buf[count - 1] = 0;
                errno = EOVERFLOW;
                result = -1;
            } else
                result = static_cast<int>(converted);
        }
    }
    uselocale(saved);
    return result;
}

int OT_vswprintf(wchar_t* buf, unsigned long count, const wchar_t* fmt, va_list args)
{
    if (count < 2)
        return -1;
    errno = 0;
    const int r = workaround_vswprintf(buf, count, fmt, args);
    // As in the narrow version, one place beyond the terminator must stay free: count 4 accepts
    // two characters, and three give EOVERFLOW and -1.
    if (r >= 0 && static_cast<unsigned long>(r) < count - 1)
        return r;
    if (r >= 0)
        errno = EOVERFLOW;
    return -1;
}

int OT_swprintf(wchar_t* buf, unsigned long count, const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int n = OT_vswprintf(buf, count, fmt, args);
    va_end(args);
    return n;
}

// Returns an unchanged copy made with malloc, which the caller releases with free. The result is
// null for a null format or when memory runs out.
wchar_t* OT_convert_string_format(const wchar_t* fmt)
{
    if (!fmt)
        return nullptr;
    const size_t n = std::wcslen(fmt) + 1;
    wchar_t* copy = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
    if (copy)
        std::memcpy(copy, fmt, n * sizeof(wchar_t));
    return copy;
}
