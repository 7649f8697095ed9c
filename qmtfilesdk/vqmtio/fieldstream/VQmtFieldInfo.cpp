#include "vqmtio/fieldstream/VQmtFieldInfo.h"

#include "base/core/ByteOrder.h"
#include "base/core/QmtSdkMemory.h"
#include "base/core/VQmtBase64Decoder.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFieldZlib.h"
#include "vqmtio/fieldstream/VQmtFieldZlibConsumer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <climits>
#include <memory>
#include <string>
#include <new>
#include <type_traits>
#include <utility>

namespace {
const char kEmpty[] = "";

// Deflate never expands data by more than about 1032:1; an array that claims
// to inflate beyond that cannot be genuine, and refusing it keeps a corrupt
// count from turning into a huge allocation.
const long long kMaxInflateRatio = 1100;

template <class T>
T ReadSwapped(const unsigned char* p, bool swap)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return swap ? ReverseBytes(v) : v;
}

// The end of a plain decimal number at the start of text (a sign, digits
// with at most one point, an exponent), or null when text does not start
// with one.
const char* PlainDecimalEnd(const char* text)
{
    const char* p = text;
    if (*p == '-' || *p == '+')
        ++p;
    int digits = 0;
    while (*p >= '0' && *p <= '9')
        ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p, ++digits;
    }
    if (digits == 0)
        return nullptr;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '-' || *q == '+')
            ++q;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    return p;
}

// Whether the whole text is a plain decimal as the writers print numbers
// ("0", "-12.5"): an optional '-', digits, and a point with digits after it.
// Such a text is a finite number (its digits before the point are few enough
// for a double), known without converting it.
bool IsPlainFinite(const char* text)
{
    const char* p = text + (*text == '-' ? 1 : 0);
    const char* digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (p == digits || p - digits > 300)
        return false;
    if (*p == '.') {
        const char* fraction = ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (p == fraction)
            return false;
    }
    return *p == 0;
}

// The value of a text of at most nine digits after an optional '-' and
// nothing else, as atoi gives it; false for any other text.
bool ShortInteger(const char* text, int& value)
{
    const bool negative = *text == '-';
    const char* p = text + (negative ? 1 : 0);
    int number = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        if (digits == 9)
            return false;
        number = number * 10 + (*p - '0');
    }
    if (digits == 0 || *p != 0)
        return false;
    value = negative ? -number : number;
    return true;
}

// The value of a whole text of an optional '-', at most 15 digits in all and
// at most one point among them, and nothing else ("0", "-1", "0.5", "10",
// ".25"); false for any other text. Its digits make an integer below 2^53
// and its point a division by a power of ten of at most 10^15, both held
// exactly by a double, so the one rounding of the division gives the
// nearest double to the text: what strtod gives, -0 included.
bool ShortDecimal(const char* text, double& value)
{
#if FLT_EVAL_METHOD != 0
    // Where arithmetic is wider than a double, the division rounds twice.
    (void)text;
    (void)value;
    return false;
#endif
    static constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = *text == '-';
    const char* p = text + (negative ? 1 : 0);
    uint64_t digits = 0;
    int count = 0;
    int fraction = -1;
    for (;; ++p) {
        const unsigned int digit = static_cast<unsigned char>(*p) - static_cast<unsigned int>('0');
        if (digit <= 9) {
            if (++count > 15)
                return false;
            digits = digits * 10 + digit;
        } else if (*p == '.' && fraction < 0) {
            fraction = count;
        } else {
            break;
        }
    }
    if (*p != 0 || count == 0)
        return false;
    double number = static_cast<double>(digits);
    if (fraction >= 0 && count > fraction)
        number /= kPowersOfTen[count - fraction];
    value = negative ? -number : number;
    return true;
}

// ASCII values from their text, one rule per type, shared by single reads
// and arrays. Integers read as atoi and %lld do; floats through a double,
// with values below the smallest normal float read as 0.
double TextDouble(const char* text)
{
    // Every double comes back as written, the smallest ones included. A
    // short decimal (what writers print for most values) is worked out
    // exactly at once; another plain decimal that is the whole text is
    // parsed at once, rounded as strtod rounds; anything else goes to
    // strtod.
    double shortValue = 0.0;
    if (ShortDecimal(text, shortValue))
        return shortValue;
    const char* end = *text != '+' ? PlainDecimalEnd(text) : nullptr;
    if (end && *end == 0) {
        double value = 0.0;
        const std::from_chars_result parsed = std::from_chars(text, end, value);
        if (parsed.ec == std::errc() && parsed.ptr == end)
            return value;
    }
    return std::strtod(text, nullptr);
}

float FloatOf(double number)
{
    const float value = static_cast<float>(number);
    if (value != 0.0f && std::logb(value) < -125)
        return 0.0f;
    return value;
}

long long TextLongLong(const char* text)
{
    long long value = 0;
    if (std::sscanf(text, "%lld", &value) != 1)
        return 0;
    return value;
}

// Byte elements are written as decimal numbers ("%u"); a text that is not a
// number in 0..255 keeps its first character, as older readers took it.
unsigned char TextByte(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == 0 && value >= 0 && value <= 255)
        return static_cast<unsigned char>(value);
    return static_cast<unsigned char>(text[0]);
}

// Whether the whole text is one number as the formatted print writes them
// (signs, decimals, exponents, "inf" and "nan" included) and a double holds.
bool IsNumberText(const char* text)
{
    return !VNumberText::IsRefused(VQmtFieldInfo::TextKind(text));
}

// One element of an ASCII array from its token, parsed once where it reads
// whole as a plain decimal number (what the writer prints). Any other text
// (escapes, a sign of '+', hexadecimal, blanks, a value out of range) goes
// the general way, which gives what a single value's read gives. False when
// the text is not a number.
template <class Plain, class T, class General>
bool ArrayElement(char* token, int length, T& out, General general)
{
    Plain value{};
    const std::from_chars_result parsed = std::from_chars(token, token + length, value);
    if (parsed.ec == std::errc() && parsed.ptr == token + length) {
        out = static_cast<T>(value);
        return true;
    }
    VQmtFieldList::Unescape(token);
    if (!IsNumberText(token))
        return false;
    out = general(token);
    return true;
}

template <class T>
bool AsciiArrayElement(char* token, int length, T& out);
template <>
bool AsciiArrayElement<double>(char* token, int length, double& out)
{
    return ArrayElement<double>(token, length, out, TextDouble);
}
template <>
bool AsciiArrayElement<float>(char* token, int length, float& out)
{
    double number = 0.0;
    if (!ArrayElement<double>(token, length, number, TextDouble))
        return false;
    out = FloatOf(number);
    return true;
}
template <>
bool AsciiArrayElement<int>(char* token, int length, int& out)
{
    return ArrayElement<int>(token, length, out, [](const char* text) { return std::atoi(text); });
}
template <>
bool AsciiArrayElement<long long>(char* token, int length, long long& out)
{
    return ArrayElement<long long>(token, length, out, TextLongLong);
}
template <>
bool AsciiArrayElement<bool>(char* token, int length, bool& out)
{
    int number = 0;
    if (!AsciiArrayElement<int>(token, length, number))
        return false;
    out = number != 0;
    return true;
}
// Bytes are not refused: a text that is no number keeps its first character.
template <>
bool AsciiArrayElement<unsigned char>(char* token, int length, unsigned char& out)
{
    unsigned int value = 0;
    const std::from_chars_result parsed = std::from_chars(token, token + length, value);
    if (parsed.ec == std::errc() && parsed.ptr == token + length && value <= 255) {
        out = static_cast<unsigned char>(value);
        return true;
    }
    VQmtFieldList::Unescape(token);
    out = TextByte(token);
    return true;
}

// Where the elements of an ASCII array go as its block is read.
template <class T>
struct ArraySink
{
    T* mElements;
    int mCount;
    // The array's block, which tells the line of a value, and what the
    // values' text says for the stream's messages.
    VQmtFieldList* mBlock;
    VQmtFieldList::ArrayNote mNote;

    static bool Take(void* context, int index, char* token, int length, bool)
    {
        ArraySink& sink = *static_cast<ArraySink*>(context);
        if (index >= sink.mCount)
            return false;
        if (!AsciiArrayElement<T>(token, length, sink.mElements[index])) {
            std::string why = VNumberText::Describe(VQmtFieldInfo::TextKind(token), token);
            if (why.empty())
                why = VNumberText::Quote(token) + " is no value of the array's type";
            sink.mNote.mProblem = "line " + std::to_string(sink.mBlock->LineOfToken(token)) + ": " + why +
                                  ", in value " + std::to_string(index + 1);
            return false;
        }
        if constexpr (std::is_floating_point<T>::value) {
            if (!std::isfinite(sink.mElements[index]) && sink.mNote.mNonFinite++ == 0)
                sink.mNote.mFirstNonFinite = "line " + std::to_string(sink.mBlock->LineOfToken(token)) + ": " +
                                             VNumberText::Describe(VNumberText::eNan, token);
        }
        return true;
    }
};
} // namespace

VQmtFieldInfo::VQmtFieldInfo()
    : mBlock(nullptr), mValueOffsets(nullptr), mValueLengths(nullptr), mHeapTable(nullptr), mSpareTable(nullptr),
      mScratch(nullptr), mScratchSize(0), mTextStore(nullptr), mRoom(nullptr), mRoomSize(0), mPosition(-1),
      mValueCount(0), mUniformStride(0), mHeapCapacity(0), mSpareCapacity(0), mExtensionPosition(0),
      mOwnsBlock(false), mLent(false), mHeld(false)
{
}

VQmtFieldInfo::~VQmtFieldInfo()
{
    delete[] mHeapTable;
    delete[] mSpareTable;
    if (mOwnsBlock)
        QmtSdkFree(mBlock);
    FreeScratch();
    QmtSdkFree(mRoom);
    ::operator delete(mTexts);
    ::operator delete(mTextOffsets);
}

char* VQmtFieldInfo::ValueRoom(size_t bytes)
{
    // The values start 3 bytes past an alignment boundary: the elements of
    // an array that opens them (after its code and 12-byte header) are
    // aligned and handed out without a copy.
    const size_t needed = bytes + kAlignment;
    if (needed < bytes)
        return nullptr;
    if (mRoomSize < needed) {
        if (mBlock && !mOwnsBlock && mBlock >= mRoom && mBlock < mRoom + mRoomSize) {
            mBlock = nullptr;
            mValueCount = 0;
        }
        QmtSdkFree(mRoom);
        mRoomSize = 0;
        mRoom = static_cast<char*>(QmtSdkMalloc(needed));
        if (!mRoom)
            return nullptr;
        mRoomSize = needed;
    }
    const uintptr_t at = reinterpret_cast<uintptr_t>(mRoom) + kArrayHeaderBytes;
    return mRoom + (kAlignment - at % kAlignment) % kAlignment;
}

void VQmtFieldInfo::ClearTexts()
{
    mTextSize = 0;
    mTextCount = 0;
    mExtensionPosition = 0;
    mPosition = -1;
    FreeScratch();
    mTextStore = nullptr;
    mLent = false;
}

bool VQmtFieldInfo::AddValue(const char* text)
{
    return text && AddValue(text, std::strlen(text));
}

bool VQmtFieldInfo::AddValue(const char* text, size_t length)
{
    if (mBlock || !text)
        return false;
    const size_t offset = mTextSize;
    if (offset + length + 1 > static_cast<size_t>(INT_MAX))
        return false;
    // All the texts share one block: no allocation per value. Each table
    // grows to its size plus the larger of its size and what is added, and
    // starts with room for a few short values (most records hold a few).
    const size_t bytes = length + 1;
    try {
        if (bytes > mTextCapacity - mTextSize) {
            const size_t capacity = mTextSize + std::max({mTextSize, bytes, kFirstTextBytes});
            char* grown = static_cast<char*>(::operator new(capacity));
            if (mTextSize > 0)
                std::memcpy(grown, mTexts, mTextSize);
            ::operator delete(mTexts);
            mTexts = grown;
            mTextCapacity = capacity;
        }
        std::memcpy(mTexts + mTextSize, text, bytes);
        if (mTextCount == mOffsetCapacity) {
            const size_t capacity = mTextCount + std::max(mTextCount, kFirstTextCount);
            int* grown = static_cast<int*>(::operator new(capacity * sizeof(int)));
            if (mTextCount > 0)
                std::memcpy(grown, mTextOffsets, mTextCount * sizeof(int));
            ::operator delete(mTextOffsets);
            mTextOffsets = grown;
            mOffsetCapacity = capacity;
        }
    } catch (const std::bad_alloc&) {
        QmtSdkNoteAllocationFailure();
        return false;
    }
    mTextOffsets[mTextCount++] = static_cast<int>(offset);
    mTextSize += bytes;
    return true;
}

bool VQmtFieldInfo::AddValueGrowing(const char* text, size_t length, size_t& grown)
{
    const size_t before = HeldBytes();
    const bool added = AddValue(text, length);
    grown += HeldBytes() - before;
    return added;
}

bool VQmtFieldInfo::WalkValues(int count, int byteLength, const char* block, bool swap, int* offsets, int* lengths)
{
    return WalkValues(count, byteLength, block, swap, [offsets, lengths](int index, char, int data, int length) {
        offsets[index] = data;
        lengths[index] = length;
    });
}

int VQmtFieldInfo::UniformStride(int count, int byteLength, const char* block)
{
    if (count <= 0 || !block)
        return 0;
    const int fixed = FixedValueLength(block[0]);
    const long long stride = 1 + fixed;
    if (fixed <= 0 || stride * count != byteLength)
        return 0;
    const char code = block[0];
    for (long long at = stride; at < byteLength; at += stride) {
        if (block[at] != code)
            return 0;
    }
    return static_cast<int>(stride);
}

bool VQmtFieldInfo::SetBufferValues(int count, int byteLength, char* block, bool swap, bool owned)
{
    if (count < 0 || byteLength < 0 || (count > 0 && !block) || count > byteLength / 2)
        return false;
    // A long record of one fixed-length code (points, indices) keeps no
    // table: where each value lies follows from its index.
    if (count > kInlineValues) {
        if (const int stride = UniformStride(count, byteLength, block)) {
            if (mOwnsBlock && mBlock != block)
                QmtSdkFree(mBlock);
            mUniformStride = stride;
            mValueOffsets = nullptr;
            mValueLengths = nullptr;
            mBlock = block;
            mValueCount = count;
            mOwnsBlock = owned;
            mLent = false;
            mHeld = false;
            return true;
        }
    }
    // A few values are walked into a table on the stack and kept inline;
    // more into the spare heap table, grown when too small. The table in
    // place stays as it was until the walk succeeded; then the two heap
    // tables change roles, so that a list of large records allocates no
    // table per record.
    const bool small = count <= kInlineValues;
    int staged[2 * kInlineValues];
    int* table = staged;
    int capacity = kInlineValues;
    if (!small) {
        if (mSpareCapacity < count) {
            int* grown = new (std::nothrow) int[2 * static_cast<size_t>(count)];
            if (!grown) {
                QmtSdkNoteAllocationFailure();
                return false;
            }
            delete[] mSpareTable;
            mSpareTable = grown;
            mSpareCapacity = count;
        }
        table = mSpareTable;
        capacity = mSpareCapacity;
    }
    int* offsets = table;
    int* lengths = table + capacity;
    if (!WalkValues(count, byteLength, block, swap, offsets, lengths))
        return false;
    if (mOwnsBlock && mBlock != block)
        QmtSdkFree(mBlock);
    mUniformStride = 0;
    if (small) {
        std::memcpy(mInlineTable, offsets, sizeof(int) * static_cast<size_t>(count));
        std::memcpy(mInlineTable + kInlineValues, lengths, sizeof(int) * static_cast<size_t>(count));
        mValueOffsets = mInlineTable;
        mValueLengths = mInlineTable + kInlineValues;
    } else {
        std::swap(mHeapTable, mSpareTable);
        std::swap(mHeapCapacity, mSpareCapacity);
        mValueOffsets = offsets;
        mValueLengths = lengths;
    }
    mBlock = block;
    mValueCount = count;
    mOwnsBlock = owned;
    mLent = false;
    mHeld = false;
    return true;
}

void VQmtFieldInfo::SetHeldValues(int count, const char* block, const int* offsets, const int* lengths)
{
    if (mOwnsBlock && mBlock != block)
        QmtSdkFree(mBlock);
    mUniformStride = 0;
    mValueOffsets = offsets;
    mValueLengths = lengths;
    // Never written through: the values are only read.
    mBlock = const_cast<char*>(block);
    mValueCount = count;
    mOwnsBlock = false;
    mLent = false;
    mHeld = true;
}


VNumberText::EKind VQmtFieldInfo::TextKind(const char* text)
{
    if (!text || IsPlainFinite(text))
        return VNumberText::eFinite;
    // White space before the number, as strtod skips it, and blanks after.
    const char* at = text;
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\v' || *at == '\f')
        ++at;
    const char* end = at + std::strlen(at);
    while (end > at && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    double value = 0.0;
    const char* next = nullptr;
    const VNumberText::EKind kind = VNumberText::Read(at, end, value, next);
    return next == end ? kind : VNumberText::eNotANumber;
}

bool VQmtFieldInfo::IsNumber(int index) const
{
    return mBlock || IsNumberText(GetText(index));
}

int VQmtFieldInfo::GetValueCount() const
{
    return mBlock ? mValueCount : static_cast<int>(mTextCount);
}

const char* VQmtFieldInfo::GetText(int index) const
{
    if (mBlock || index < 0 || static_cast<size_t>(index) >= mTextCount)
        return nullptr;
    return mTexts + mTextOffsets[static_cast<size_t>(index)];
}

const unsigned char* VQmtFieldInfo::GetData(int index, int* length) const
{
    if (!mBlock || index < 0 || index >= mValueCount) {
        *length = 0;
        return nullptr;
    }
    if (mUniformStride > 0) {
        *length = mUniformStride - 1;
        return reinterpret_cast<const unsigned char*>(mBlock) + static_cast<size_t>(index) * mUniformStride + 1;
    }
    *length = mValueLengths[index];
    return reinterpret_cast<const unsigned char*>(mBlock) + mValueOffsets[index];
}

char VQmtFieldInfo::GetValueType(int index) const
{
    if (!mBlock) {
        const char* text = GetText(index);
        return text && text[0] == '*' ? 'a' : 'S';
    }
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    return data ? static_cast<char>(data[-1]) : 'S';
}

unsigned char VQmtFieldInfo::GetValueCH(int index, bool) const
{
    if (!mBlock) {
        const char* text = GetText(index);
        return text ? static_cast<unsigned char>(text[0]) : 0;
    }
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    return data && data[-1] == 'C' ? data[0] : 0;
}

int VQmtFieldInfo::GetValueI(int index, bool swap) const
{
    if (!mBlock) {
        const char* text = GetText(index);
        int value = 0;
        if (!text || ShortInteger(text, value))
            return value;
        return std::atoi(text);
    }
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    return data && length >= 4 ? ReadSwapped<int32_t>(data, swap) : 0;
}

long long VQmtFieldInfo::GetValueLL(int index, bool swap) const
{
    if (!mBlock) {
        const char* text = GetText(index);
        return text ? TextLongLong(text) : 0;
    }
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    return data && length >= 8 ? ReadSwapped<int64_t>(data, swap) : 0;
}

float VQmtFieldInfo::GetValueF(int index, bool swap) const
{
    if (!mBlock) {
        const char* text = GetText(index);
        return text ? FloatOf(std::atof(text)) : 0.0f;
    }
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    if (!data)
        return 0.0f;
    if (data[-1] == 'F')
        return ReadSwapped<float>(data, swap);
    if (data[-1] == 'D')
        return static_cast<float>(ReadSwapped<double>(data, swap));
    return 0.0f;
}

double VQmtFieldInfo::GetValueD(int index, bool swap) const
{
    if (!mBlock) {
        const char* text = GetText(index);
        return text ? TextDouble(text) : 0.0;
    }
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    if (!data)
        return 0.0;
    if (data[-1] == 'D')
        return ReadSwapped<double>(data, swap);
    if (data[-1] == 'F')
        return static_cast<double>(ReadSwapped<float>(data, swap));
    return 0.0;
}

int VQmtFieldInfo::GetNumbers(int first, int count, bool swap, double* values) const
{
    const int available = GetValueCount();
    int stored = 0;
    int index = first < 0 ? available : first;
    if (!mBlock) {
        for (; stored < count && index < available; ++index, ++stored) {
            const char* text = GetText(index);
            if (text && text[0] == '*')
                break;
            values[stored] = GetValueD(index, swap);
        }
        return stored;
    }
    const unsigned char* block = reinterpret_cast<const unsigned char*>(mBlock);
    if (mUniformStride == 9 && block[0] == 'D') {
        // A run of doubles one after the other, each behind its code.
        for (; stored < count && index < available; ++index, ++stored)
            values[stored] = ReadSwapped<double>(block + static_cast<size_t>(index) * 9 + 1, swap);
        return stored;
    }
    for (; stored < count && index < available; ++index, ++stored) {
        int length = 0;
        const unsigned char* data = GetData(index, &length);
        const char code = static_cast<char>(data[-1]);
        // The common codes first; an array ends the run.
        if (code == 'D')
            values[stored] = ReadSwapped<double>(data, swap);
        else if (code == 'I')
            values[stored] = length >= 4 ? ReadSwapped<int32_t>(data, swap) : 0;
        else if (code == 'i' || code == 'l' || code == 'b' || code == 'f' || code == 'd')
            break;
        else if (code == 'L')
            values[stored] = length >= 8 ? static_cast<double>(ReadSwapped<int64_t>(data, swap)) : 0.0;
        else if (code == 'F')
            values[stored] = static_cast<double>(ReadSwapped<float>(data, swap));
        else
            values[stored] = 0.0;
    }
    return stored;
}

const char* VQmtFieldInfo::GetValueC(int index, bool swap)
{
    if (!mBlock) {
        const char* text = GetText(index);
        return text ? text : kEmpty;
    }
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    if (!data || data[-1] != 'S')
        return kEmpty;
    const uint32_t stored = HeaderWord(data, swap);
    if (stored == 0)
        return kEmpty;
    const char* text = reinterpret_cast<const char*>(data + 4);
    const size_t first = strnlen(text, stored);
    const bool joined = first + 1 < stored && static_cast<unsigned char>(text[first + 1]) == 0x01;
    // A held text is terminated where it lies and outlives the instance:
    // it is handed out in place (a zero inside it ends it there, as a copy
    // would).
    if (mHeld && !joined)
        return text;
    // Texts of records decoded on reading go to their list's store, so that
    // they outlive the instance, which the next record read may reuse.
    unsigned char* out = mTextStore ? reinterpret_cast<unsigned char*>(mTextStore->StoreText(static_cast<size_t>(stored) + 3))
                                    : TextScratch(static_cast<size_t>(stored) + 3);
    if (!out)
        return kEmpty;
    if (joined) {
        // Stored as B, NUL, 0x01, A: the name A::B.
        const size_t secondLength = stored - first - 2;
        std::memcpy(out, text + first + 2, secondLength);
        std::memcpy(out + secondLength, "::", 2);
        std::memcpy(out + secondLength + 2, text, first);
        out[secondLength + 2 + first] = 0;
    } else {
        std::memcpy(out, text, stored);
        out[stored] = 0;
    }
    return reinterpret_cast<const char*>(out);
}

const void* VQmtFieldInfo::GetValueR(int index, bool swap, int* size)
{
    int dummy = 0;
    if (!size)
        size = &dummy;
    *size = 0;
    if (!mBlock) {
        const char* text = GetText(index);
        if (!text || !text[0])
            return nullptr;
        const size_t textLength = std::strlen(text);
        const size_t capacity = textLength / 4 * 3 + 3;
        unsigned char* out = NewScratch(capacity);
        if (!out)
            return nullptr;
        const int decoded = VQmtBase64Decoder::Decode(text, out, static_cast<int>(capacity));
        if (decoded <= 0)
            return nullptr;
        *size = decoded;
        return out;
    }
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    if (!data || length < 4)
        return nullptr;
    const uint32_t stored = HeaderWord(data, swap);
    if (stored == 0 || static_cast<long long>(stored) > length - 4)
        return nullptr;
    *size = static_cast<int>(stored);
    // Held values live with their list, not with this object.
    mLent = mLent || !mHeld;
    return data + 4;
}

unsigned char* VQmtFieldInfo::NewScratch(size_t bytes)
{
    FreeScratch();
    const size_t size = bytes > 0 ? bytes : 1;
    mScratch = new (std::nothrow) unsigned char[size];
    if (!mScratch)
        QmtSdkNoteAllocationFailure();
    mScratchSize = mScratch ? size : 0;
    return mScratch;
}

unsigned char* VQmtFieldInfo::TextScratch(size_t bytes)
{
    if (mScratch && bytes <= mScratchSize)
        return mScratch;
    return NewScratch(bytes);
}

void VQmtFieldInfo::FreeScratch()
{
    delete[] mScratch;
    mScratch = nullptr;
    mScratchSize = 0;
}

void* VQmtFieldInfo::DecompressArray(const void* data, int compressedBytes, int expectedBytes)
{
    if (!data || compressedBytes <= 0 || expectedBytes <= 0)
        return nullptr;
    if (static_cast<long long>(expectedBytes) > static_cast<long long>(compressedBytes) * kMaxInflateRatio + 1024)
        return nullptr;
    unsigned char* out = NewScratch(static_cast<size_t>(expectedBytes));
    if (!out)
        return nullptr;
    VQmtFieldZlib zlib;
    VQmtFieldZlibBufferConsumer sink(out, expectedBytes);
    const int consumed = zlib.DecompressBuffer(&sink, data, compressedBytes);
    if (consumed != compressedBytes || sink.GetUsed() != expectedBytes)
        return nullptr;
    return out;
}

bool* VQmtFieldInfo::ConvertStoredItemArray(const bool* items, int count, bool)
{
    if (!items || count <= 0)
        return nullptr;
    // The input may be the scratch itself: read it before replacing it.
    const unsigned char* source = reinterpret_cast<const unsigned char*>(items);
    unsigned char* copy = new (std::nothrow) unsigned char[static_cast<size_t>(count)];
    if (!copy) {
        QmtSdkNoteAllocationFailure();
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
        copy[i] = source[i] != 0 ? 1 : 0;
    FreeScratch();
    mScratch = copy;
    mScratchSize = static_cast<size_t>(count);
    return reinterpret_cast<bool*>(mScratch);
}

template <class T>
VQmtFieldArray<T> VQmtFieldInfo::GetBinaryArrayValue(int index, bool swap)
{
    VQmtFieldArray<T> result;
    int length = 0;
    const unsigned char* data = GetData(index, &length);
    if (!data || length < 12)
        return result;
    // The encoding flag is the first byte of its word in either byte order.
    const unsigned char encoding = data[4];
    if (encoding != 0 && encoding != 1)
        return result;
    const uint32_t count = HeaderWord(data, swap);
    const uint32_t byteLength = HeaderWord(data + 8, swap);
    const unsigned long long expected = static_cast<unsigned long long>(count) * sizeof(T);
    if (count == 0 || expected > 0x7FFFFFFFull)
        return result;
    const unsigned char* stored = data + 12;
    const unsigned char* elements = nullptr;
    if (encoding == 1) {
        elements = static_cast<const unsigned char*>(
            DecompressArray(stored, static_cast<int>(byteLength), static_cast<int>(expected)));
        if (!elements)
            return result;
    } else {
        if (byteLength != expected)
            return result;
        elements = stored;
        // Values inside the record are not aligned for their type; such
        // arrays and swapped ones are handed out from the scratch.
        if (swap || reinterpret_cast<uintptr_t>(stored) % alignof(T) != 0) {
            unsigned char* copy = NewScratch(static_cast<size_t>(expected));
            if (!copy)
                return result;
            std::memcpy(copy, stored, static_cast<size_t>(expected));
            elements = copy;
        }
    }
    if (swap && sizeof(T) > 1) {
        unsigned char* bytes = const_cast<unsigned char*>(elements);
        for (uint32_t i = 0; i < count; ++i) {
            unsigned char* e = bytes + static_cast<size_t>(i) * sizeof(T);
            for (size_t k = 0; k < sizeof(T) / 2; ++k) {
                unsigned char t = e[k];
                e[k] = e[sizeof(T) - 1 - k];
                e[sizeof(T) - 1 - k] = t;
            }
        }
    }
    if constexpr (std::is_same<T, bool>::value) {
        // bool: any stored byte other than 0 reads as true.
        const bool* converted =
            ConvertStoredItemArray(reinterpret_cast<const bool*>(elements), static_cast<int>(count), swap);
        if (!converted)
            return result;
        elements = reinterpret_cast<const unsigned char*>(converted);
    }
    // The elements may be the values themselves, which must then stay.
    // Held values live with their list, not with this object.
    mLent = mLent || (elements == stored && !mHeld);
    result.mCount = static_cast<int>(count);
    result.mArray = reinterpret_cast<const T*>(elements);
    return result;
}

template <class T>
VQmtFieldArray<T> VQmtFieldInfo::GetASCIIArrayValue(int index, VQmtFieldList* list)
{
    VQmtFieldArray<T> result;
    if (list)
        list->mArrayNote = VQmtFieldList::ArrayNote();
    const char* text = GetText(index);
    int count = 0;
    if (!text || !list || std::sscanf(text, "*%d", &count) != 1 || count < 1 || mExtensionPosition <= 0)
        return result;
    VQmtFieldList block(list->GetFile(), mExtensionPosition, false, false, nullptr);
    block.SetInsideBlock(true);
    // Each value takes two characters at the least (itself and what ends
    // it): a count the rest of the file cannot hold is damage, refused
    // before any room is made for it.
    const long long room = block.GetFileSize() - static_cast<long long>(mExtensionPosition);
    if (room < 0 || count > room / 2 + 1)
        return result;
    // The elements go to a fresh scratch that replaces the old one only when
    // the whole array was read: a failed read leaves the arrays handed out
    // before as they were.
    const size_t bytes = static_cast<size_t>(count) * sizeof(T);
    std::unique_ptr<unsigned char[]> fresh(new (std::nothrow) unsigned char[bytes]);
    if (!fresh) {
        QmtSdkNoteAllocationFailure();
        return result;
    }
    T* elements = reinterpret_cast<T*>(fresh.get());
    // Each value is parsed once, where the block's text was read; an element
    // that is not a number is damage, not a zero.
    ArraySink<T> sink{elements, count, &block, {}};
    int values = 0;
    const bool read = block.AsciiReadValues(&ArraySink<T>::Take, &sink, values) && values == count;
    list->mArrayNote = sink.mNote;
    if (!read)
        return result;
    FreeScratch();
    mScratch = fresh.release();
    mScratchSize = bytes;
    result.mCount = count;
    result.mArray = elements;
    return result;
}

template <class T>
VQmtFieldArray<T> VQmtFieldInfo::GetArrayValue(int index, bool swap, VQmtFieldList* list)
{
    return mBlock ? GetBinaryArrayValue<T>(index, swap) : GetASCIIArrayValue<T>(index, list);
}

VQmtFieldArray<double> VQmtFieldInfo::GetValueArrayD(int index, bool swap, VQmtFieldList* list)
{
    return GetArrayValue<double>(index, swap, list);
}

VQmtFieldArray<float> VQmtFieldInfo::GetValueArrayF(int index, bool swap, VQmtFieldList* list)
{
    return GetArrayValue<float>(index, swap, list);
}

VQmtFieldArray<int> VQmtFieldInfo::GetValueArrayI(int index, bool swap, VQmtFieldList* list)
{
    return GetArrayValue<int>(index, swap, list);
}

VQmtFieldArray<long long> VQmtFieldInfo::GetValueArrayLL(int index, bool swap, VQmtFieldList* list)
{
    return GetArrayValue<long long>(index, swap, list);
}

VQmtFieldArray<bool> VQmtFieldInfo::GetValueArrayB(int index, bool swap, VQmtFieldList* list)
{
    return GetArrayValue<bool>(index, swap, list);
}

VQmtFieldArray<unsigned char> VQmtFieldInfo::GetValueArrayBytes(int index, bool swap, VQmtFieldList* list)
{
    return GetArrayValue<unsigned char>(index, swap, list);
}

void get_array_value(VQmtFieldInstance& instance, int index, long long* out)
{
    *out = instance.GetValueLL(index);
}
void get_array_value(VQmtFieldInstance& instance, int index, unsigned char* out)
{
    *out = instance.GetValueCH(index);
}
void get_array_value(VQmtFieldInstance& instance, int index, float* out)
{
    *out = instance.GetValueF(index);
}
void get_array_value(VQmtFieldInstance& instance, int index, double* out)
{
    *out = instance.GetValueD(index);
}
void get_array_value(VQmtFieldInstance& instance, int index, bool* out)
{
    *out = instance.GetValueI(index) != 0;
}
void get_array_value(VQmtFieldInstance& instance, int index, int* out)
{
    *out = instance.GetValueI(index);
}
