#include "vqmtio/dxf/VDxfPairReader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/core/VNumberText.h"

namespace {
const size_t kDxfBlockSize = size_t(1) << 16;

bool DxfIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The text without the blanks at its ends.
void DxfTrim(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && DxfIsBlank(text[end - 1]))
        --end;
    size_t start = 0;
    while (start < end && DxfIsBlank(text[start]))
        ++start;
    if (start > 0 || end < text.size())
        text = text.substr(start, end - start);
}

// Whether a number read from text ended at the text's end: a text that is
// not empty and holds nothing after the number, not even a NUL byte.
bool DxfWhole(const std::string& text, const char* end)
{
    return !text.empty() && end == text.c_str() + text.size();
}

// Reads text that is a whole plain decimal integer (an optional '-' and
// digits) within range; false for anything else, which strtol then decides.
bool DxfPlainLong(const std::string& text, long& value)
{
    const char* last = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), last, value);
    return result.ec == std::errc() && result.ptr == last && !text.empty();
}

// A short, printable quotation of a value for an error text.
std::string DxfQuote(const std::string& text)
{
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size() && i < 40; ++i)
        quoted += static_cast<unsigned char>(text[i]) < 32 ? '?' : text[i];
    if (text.size() > 40)
        quoted += "...";
    return quoted + "\"";
}
} // namespace

VDxfPairReader::VDxfPairReader(FILE* file) : mFile(file), mBlock(kDxfBlockSize) {}

bool VDxfPairReader::Fail(long line, const std::string& what)
{
    if (mError.empty())
        mError = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool VDxfPairReader::Fill()
{
    if (mEof || mFile == nullptr)
        return false;
    if (mStart > 0) {
        std::memmove(mBlock.data(), mBlock.data() + mStart, mEnd - mStart);
        mEnd -= mStart;
        mStart = 0;
    }
    if (mEnd == mBlock.size())
        mBlock.resize(mBlock.size() * 2);
    const size_t got = std::fread(mBlock.data() + mEnd, 1, mBlock.size() - mEnd, mFile);
    if (got == 0) {
        mEof = true;
        if (std::ferror(mFile))
            Fail(mLineNumber + 1, std::string("the file could not be read: ") + std::strerror(errno));
        return false;
    }
    mEnd += got;
    return true;
}

bool VDxfPairReader::NextLine(std::string& line)
{
    for (;;) {
        if (mAfterCR && mStart < mEnd) {
            if (mBlock[mStart] == '\n')
                ++mStart;
            mAfterCR = false;
        }
        size_t at = mStart;
        while (at < mEnd && mBlock[at] != '\n' && mBlock[at] != '\r')
            ++at;
        if (at - mStart > kMaxLine)
            return Fail(mLineNumber + 1, "the line is longer than " + std::to_string(kMaxLine) + " characters");
        if (at < mEnd) {
            line.assign(mBlock.data() + mStart, at - mStart);
            mAfterCR = mBlock[at] == '\r';
            mStart = at + 1;
            ++mLineNumber;
            return true;
        }
        if (!Fill()) {
            if (Failed())
                return false;
            // A last line without its end.
            if (mStart < mEnd) {
                line.assign(mBlock.data() + mStart, mEnd - mStart);
                mStart = mEnd;
                ++mLineNumber;
                return true;
            }
            return false;
        }
    }
}

bool VDxfPairReader::Next(Pair& pair)
{
    if (mHasPutBack) {
        pair = mPutBack;
        mHasPutBack = false;
        return true;
    }
    if (!Failed() && !NextLine(mCodeLine))
        return false;
    if (Failed())
        return false;
    const long codeLine = mLineNumber;
    DxfTrim(mCodeLine);
    long code = 0;
    if (!DxfPlainLong(mCodeLine, code)) {
        char* end = nullptr;
        errno = 0;
        code = mCodeLine.empty() ? 0 : std::strtol(mCodeLine.c_str(), &end, 10);
        if (!DxfWhole(mCodeLine, end))
            return Fail(codeLine, "the group code " + DxfQuote(mCodeLine) + " is not a number");
        if (errno == ERANGE)
            return Fail(codeLine, "the group code " + DxfQuote(mCodeLine) + " is out of range");
    }
    if (code < -32768 || code > 32767)
        return Fail(codeLine, "the group code " + DxfQuote(mCodeLine) + " is out of range");
    if (!NextLine(pair.mValue)) {
        if (!Failed())
            Fail(codeLine, "the file ends after the group code " + std::to_string(code) + ", without its value");
        return false;
    }
    DxfTrim(pair.mValue);
    pair.mCode = static_cast<int>(code);
    pair.mLine = codeLine;
    return true;
}

void VDxfPairReader::PutBack(const Pair& pair)
{
    mPutBack = pair;
    mHasPutBack = true;
}

bool VDxfPairReader::ToInt(const Pair& pair, int& value)
{
    long number = 0;
    bool whole = DxfPlainLong(pair.mValue, number);
    if (!whole) {
        char* end = nullptr;
        errno = 0;
        number = std::strtol(pair.mValue.c_str(), &end, 10);
        whole = DxfWhole(pair.mValue, end) && errno != ERANGE;
    }
    if (!whole || number < -2147483647L || number > 2147483647L)
        return Fail(pair.mLine, "the value " + DxfQuote(pair.mValue) + " of group " + std::to_string(pair.mCode) +
                                    " is not an integer");
    value = static_cast<int>(number);
    return true;
}

bool VDxfPairReader::ToDouble(const Pair& pair, double& value)
{
    // The plain decimal forms of DXF files parse without strtod: the result
    // is the same correctly rounded double, found several times faster.
    const char* first = pair.mValue.data();
    const char* last = first + pair.mValue.size();
    double number = 0.0;
    const std::from_chars_result plain = std::from_chars(first, last, number);
    if (plain.ec == std::errc() && plain.ptr == last && !pair.mValue.empty() && std::isfinite(number)) {
        value = number;
        return true;
    }
    // Everything else (a '+' sign, a hexadecimal number, one out of range,
    // an infinity, text) is VNumberText's to tell. A drawing's numbers are
    // finite: an infinity or a NaN is refused with the others.
    if (VNumberText::ReadWhole(pair.mValue, number) != VNumberText::eFinite)
        return Fail(pair.mLine, "the value " + DxfQuote(pair.mValue) + " of group " + std::to_string(pair.mCode) +
                                    " is not a finite number");
    value = number;
    return true;
}
