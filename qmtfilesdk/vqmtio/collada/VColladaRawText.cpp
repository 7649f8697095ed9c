#include "vqmtio/collada/VColladaRawText.h"

#include <libxml/parserInternals.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/core/QmtSdkMemory.h"

namespace {
// The numbers that were not finite since the count was last taken.
thread_local long sNonFinite = 0;
// The numbers beyond single precision since they were last taken.
thread_local VColladaRawText::BeyondFloat sBeyondFloat;

// Two decimal digits of each number below a hundred.
constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";

// Writes a number of millionths (of magnitude below 10^12) as a decimal
// with six places: "-" when negative, the whole part without leading zeros
// (0 when none), and returns the length.
size_t WriteMillionths(char* buffer, long long millionths)
{
    char* at = buffer;
    // A value that rounds to zero is written without a sign.
    if (millionths < 0)
        *at++ = '-';
    unsigned long long magnitude = static_cast<unsigned long long>(millionths < 0 ? -millionths : millionths);
    unsigned long long whole = magnitude / 1000000;
    unsigned fraction = static_cast<unsigned>(magnitude % 1000000);
    char digits[8];
    char* first = digits + sizeof(digits);
    do {
        *--first = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    const size_t wholeLength = static_cast<size_t>(digits + sizeof(digits) - first);
    std::memcpy(at, first, wholeLength);
    at += wholeLength;
    *at++ = '.';
    for (int i = 4; i >= 0; i -= 2) {
        std::memcpy(at + i, kPairs + 2 * (fraction % 100), 2);
        fraction /= 100;
    }
    return static_cast<size_t>(at + 6 - buffer);
}
} // namespace

VColladaRawText::~VColladaRawText()
{
    xmlFree(mText);
}

bool VColladaRawText::Grow(size_t more)
{
    if (mFailed)
        return false;
    if (mSize - mUsed >= more)
        return true;
    // The XML library measures a text with an int: a longer one is not made.
    constexpr size_t kLimit = size_t(INT_MAX);
    if (more >= kLimit - mUsed) {
        QmtSdkNoteAllocationFailure();
        mFailed = true;
        return false;
    }
    // Doubling keeps the appends linear; the terminating zero the text node
    // needs is counted in.
    size_t size = mSize < 4096 ? 4096 : mSize + 1;
    while (size - mUsed < more + 1)
        size = size > kLimit / 2 ? kLimit : size * 2;
    auto* text = static_cast<xmlChar*>(xmlRealloc(mText, size));
    if (text == nullptr) {
        QmtSdkNoteAllocationFailure();
        mFailed = true;
        return false;
    }
    mText = text;
    mSize = size - 1;
    return true;
}

void VColladaRawText::Reserve(size_t more)
{
    Grow(more);
}

void VColladaRawText::Append(const char* text, size_t length)
{
    if (length == 0 || !Grow(length))
        return;
    std::memcpy(mText + mUsed, text, length);
    mUsed += length;
}

void VColladaRawText::AppendInteger(int value)
{
    if (!Grow(12))
        return;
    char* at = reinterpret_cast<char*>(mText + mUsed);
    mUsed += static_cast<size_t>(std::to_chars(at, at + 12, value).ptr - at);
}

void VColladaRawText::AppendNumber(double value)
{
    if (!Grow(kNumberTextMax))
        return;
    mUsed += FormatNumber(reinterpret_cast<char*>(mText + mUsed), value);
}

size_t VColladaRawText::FormatNumber(char* buffer, double value)
{
    if (!std::isfinite(value)) {
        value = 0.0;
        ++sNonFinite;
    } else if (std::fabs(value) > FLT_MAX) {
        // Collada numbers are single-precision floats: a reader (ours as
        // well) refuses one beyond them.
        if (sBeyondFloat.mCount++ == 0)
            sBeyondFloat.mFirst = value;
        value = std::copysign(static_cast<double>(FLT_MAX), value);
    }
    // Most numbers are small: their millionths, rounded, are the digits.
    // The product's rounding error is under 2^-14 below a million, so a
    // candidate within 0.499 of the product is the exact rounding; near a
    // tie, and for larger numbers, the general conversion decides.
    if (std::fabs(value) < 1e6) {
        const double scaled = value * 1e6;
        const long long rounded = static_cast<long long>(scaled + (scaled < 0.0 ? -0.5 : 0.5));
        if (std::fabs(scaled - static_cast<double>(rounded)) < 0.499)
            return WriteMillionths(buffer, rounded);
    }
    const std::to_chars_result result = std::to_chars(buffer, buffer + kNumberTextMax, value,
                                                      std::chars_format::fixed, 6);
    size_t length = static_cast<size_t>(result.ptr - buffer);
    // A value that rounds to zero is written without a sign: equal numbers
    // give equal texts.
    if (length == 9 && std::memcmp(buffer, "-0.000000", 9) == 0) {
        std::memmove(buffer, buffer + 1, 8);
        length = 8;
    }
    return length;
}

VColladaRawText::BeyondFloat VColladaRawText::TakeBeyondFloat()
{
    const BeyondFloat taken = sBeyondFloat;
    sBeyondFloat = BeyondFloat();
    return taken;
}

long VColladaRawText::TakeNonFiniteCount()
{
    const long count = sNonFinite;
    sNonFinite = 0;
    return count;
}

xmlNode* VColladaRawText::Attach(xmlNode* element)
{
    if (element == nullptr || mFailed || mUsed == 0)
        return nullptr;
    xmlNode* node = xmlNewText(nullptr);
    if (node == nullptr)
        return nullptr;
    mText[mUsed] = 0;
    node->content = mText;
    // The XML library writes a text of this name as it is.
    node->name = xmlStringTextNoenc;
    mText = nullptr;
    mUsed = mSize = 0;
    if (xmlAddChild(element, node) == nullptr) {
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}
