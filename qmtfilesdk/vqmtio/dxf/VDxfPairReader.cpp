#include "vqmtio/dxf/VDxfPairReader.h"
#include "base/core/VWorkProgress.h"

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
void DxfTrim(const char*& text, size_t& size)
{
    while (size > 0 && DxfIsBlank(text[size - 1]))
        --size;
    while (size > 0 && DxfIsBlank(*text)) {
        ++text;
        --size;
    }
}

// Reads text that is an optional '-' and one to nine decimal digits, the
// form of nearly every integer of a DXF file; false for anything else.
bool DxfShortInteger(const char* text, size_t size, long& value)
{
    size_t at = size > 0 && text[0] == '-' ? 1 : 0;
    if (at == size || size - at > 9)
        return false;
    long number = 0;
    for (; at < size; ++at) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(text[at])) - '0';
        if (digit > 9)
            return false;
        number = number * 10 + static_cast<long>(digit);
    }
    value = text[0] == '-' ? -number : number;
    return true;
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
    if (DxfShortInteger(text.data(), text.size(), value))
        return true;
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
    VWorkProgress::Read(got);
    return true;
}

bool VDxfPairReader::NextLine(const char*& text, size_t& size)
{
    for (;;) {
        if (mAfterCR && mStart < mEnd) {
            if (mBlock[mStart] == '\n')
                ++mStart;
            mAfterCR = false;
        }
        const char* first = mBlock.data() + mStart;
        const char* last = mBlock.data() + mEnd;
        const char* at = first;
        while (at < last && *at != '\n' && *at != '\r')
            ++at;
        if (static_cast<size_t>(at - first) > kMaxLine)
            return Fail(mLineNumber + 1, "the line is longer than " + std::to_string(kMaxLine) + " characters");
        if (at < last) {
            text = first;
            size = static_cast<size_t>(at - first);
            mAfterCR = *at == '\r';
            mStart += size + 1;
            ++mLineNumber;
            return true;
        }
        if (!Fill()) {
            if (Failed())
                return false;
            // A last line without its end.
            if (mStart < mEnd) {
                text = mBlock.data() + mStart;
                size = mEnd - mStart;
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
    // Both lines are read in place in the block: the code line is parsed
    // before the value line is read, which may move the block.
    const char* text = nullptr;
    size_t size = 0;
    if (Failed() || !NextLine(text, size))
        return false;
    const long codeLine = mLineNumber;
    DxfTrim(text, size);
    long code = 0;
    if (!DxfShortInteger(text, size, code)) {
        const std::string codeText(text, size);
        if (!DxfPlainLong(codeText, code)) {
            char* end = nullptr;
            errno = 0;
            code = codeText.empty() ? 0 : std::strtol(codeText.c_str(), &end, 10);
            if (!DxfWhole(codeText, end))
                return Fail(codeLine, "the group code " + DxfQuote(codeText) + " is not a number");
            if (errno == ERANGE)
                return Fail(codeLine, "the group code " + DxfQuote(codeText) + " is out of range");
        }
    }
    if (code < -32768 || code > 32767)
        return Fail(codeLine, "the group code " + DxfQuote(std::string(text, size)) + " is out of range");
    if (!NextLine(text, size)) {
        if (!Failed())
            Fail(codeLine, "the file ends after the group code " + std::to_string(code) + ", without its value");
        return false;
    }
    DxfTrim(text, size);
    pair.mValue.assign(text, size);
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
