#pragma once

// Character conversions, classification and bounded printing under the
// toolkit strings. Wide text is 32-bit code points (wchar_t); narrow text
// is UTF-8 (converted through iconv) or the current locale's multibyte
// encoding (converted by the C library, with '?' for what it cannot
// represent). Conversions return 0 for failure; with a null output they
// return the size the output needs. npos as a source length of the UTF-8
// conversions means "up to and including the terminator".

#include <cstdarg>
#include <cstddef>

namespace otString {
const unsigned int kNpos = 0xffffffffu;

const char* getUTF8IDForIconv();
const char* getWcharIDForIconv();
extern const unsigned char kUTF8BOM[3];

unsigned int WCStoUTF8(const wchar_t* src, unsigned int len, char* dst, unsigned int size);
unsigned int UTF8toWCS(const char* src, unsigned int len, wchar_t* dst, unsigned int count, bool noCheck);
unsigned int WCStoMBS(const wchar_t* src, unsigned int len, char* dst, unsigned int size, bool* exact = nullptr);
unsigned int MBStoWCS(const char* src, unsigned int len, wchar_t* dst, unsigned int count);
size_t getMultiByteStringSize(wchar_t* dst, const char* src, size_t max);
int detectUTF8BOM(const char* text, int len);

char getDefaultMBChar();
wchar_t getDefaultWChar();

bool isAscii(char c);
bool isAscii(wchar_t c);
bool isDigit(char c);
bool isDigit(wchar_t c);
bool isXDigit(char c);
bool isXDigit(wchar_t c);
bool isAlpha(char c);
bool isAlpha(wchar_t c);
bool isAlnum(char c);
bool isAlnum(wchar_t c);
bool isUpper(char c);
bool isUpper(wchar_t c);
bool isLower(char c);
bool isLower(wchar_t c);
bool isSpace(char c);
bool isSpace(wchar_t c);
bool isCntrl(char c);
bool isCntrl(wchar_t c);
bool isPunct(char c);
bool isPunct(wchar_t c);
bool isPrint(char c);
bool isPrint(wchar_t c);
bool isGraph(char c);
bool isGraph(wchar_t c);
bool isTab(char c);
bool isTab(wchar_t c);
bool isNewLine(char c);
bool isNewLine(wchar_t c);
bool isLetterModifier(char c);
bool isLetterModifier(wchar_t c);
char toUpper(char c);
wchar_t toUpper(wchar_t c);
char toLower(char c);
wchar_t toLower(wchar_t c);
} // namespace otString

// Bounded printing: the length of the result when it fits with a byte (or
// character) to spare, else -1. Each call consumes its argument list once.
// Wide formatting follows the narrow printf's rules (%s narrow, %ls wide)
// and runs in a UTF-8 character locale on the calling thread only.
int OT_vsnprintf(char* buf, unsigned long size, const char* fmt, va_list args);
int OT_snprintf(char* buf, unsigned long size, const char* fmt, ...);
int OT_vswprintf(wchar_t* buf, unsigned long count, const wchar_t* fmt, va_list args);
int OT_swprintf(wchar_t* buf, unsigned long count, const wchar_t* fmt, ...);
int workaround_vswprintf(wchar_t* buf, unsigned long count, const wchar_t* fmt, va_list args);
wchar_t* OT_convert_string_format(const wchar_t* fmt);
