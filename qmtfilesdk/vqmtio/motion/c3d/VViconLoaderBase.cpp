/*
 * Reads a C3D file in blocks of 512 bytes and hands out its values converted from the file's
 * processor format; the write side puts values straight to the stream in DEC form. Reads share one
 * buffered block, its number and a position in it. ReadHeader comes first, since it sets the
 * stream and the block numbers, and mFileProcessorType must be set before it, as it already
 * decodes words. StartParameters then finds the parameter section and GetParameter walks its
 * records. When writing, tags keep the places of words to rewrite.
 */
#include "vqmtio/motion/c3d/VViconLoaderBase.h"

#include "base/time/VTime.h"
#include "base/core/VWorkProgress.h"

#include <cerrno>

#include <cstring>

#include "vqmtio/motion/c3d/VViconArray.h"
#include "vqmtio/motion/c3d/VViconParameter.h"
#include "vqmtio/motion/c3d/VViconTag.h"

namespace {

const int kViconBlockSize = 512;

// The byte order of a float between processor types: out[p[i]] = in[i],
// then the exponent byte adjusted.
struct ViconFloatConversion
{
    int mOrder[4];
    int mExponentByte;
    int mAdjustment;
};

// Rows are the source type and columns the target, from 1 to 3. Type 2 is DEC, whose byte order
// and exponent differ from IEEE: 1.0 is 00 00 80 3F in type 1, is reordered to 80 3F 00 00, and
// the added 1 makes it 80 40 00 00.
const ViconFloatConversion kViconFloatConversions[3][3] = {
    {{{0, 1, 2, 3}, -1, 0}, {{2, 3, 0, 1}, 1, 1}, {{3, 2, 1, 0}, -1, 0}},
    {{{2, 3, 0, 1}, 3, -1}, {{0, 1, 2, 3}, -1, 0}, {{1, 0, 3, 2}, 0, -1}},
    {{{3, 2, 1, 0}, -1, 0}, {{1, 0, 3, 2}, 1, 1}, {{0, 1, 2, 3}, -1, 0}},
};

void ConvertViconFloatBytes(int from, int to, unsigned char bytes[4])
{
    if (from < 1 || from > 3 || to < 1 || to > 3 || from == to)
        return;
    // A zero has no exponent to adjust: from type 2 to 1 the -1 would turn its top byte into 0xFF
    // and give about -1.7e38.
    if (bytes[0] == 0 && (bytes[1] == 0 || bytes[1] == 0x80) && bytes[2] == 0 && bytes[3] == 0)
        return;
    const ViconFloatConversion& conversion = kViconFloatConversions[from - 1][to - 1];
    unsigned char out[4];
    for (int i = 0; i < 4; ++i)
        out[conversion.mOrder[i]] = bytes[i];
    if (conversion.mExponentByte >= 0)
        out[conversion.mExponentByte] = static_cast<unsigned char>(out[conversion.mExponentByte] + conversion.mAdjustment);
    std::memcpy(bytes, out, 4);
}

} // namespace

// The block starts 4 bytes into its area, which leaves room in front for the bytes ReadBytes
// carries over from the block before.
VViconLoaderBase::VViconLoaderBase() : mBlock(mBlockArea + 4)
{
    std::memset(mBlockArea, 0, sizeof(mBlockArea));
}

VViconLoaderBase::~VViconLoaderBase()
{
    delete mParameterBlockTag;
    delete mDataStartTag;
    delete mDataStartParameterTag;
}

void VViconLoaderBase::ClearBlock()
{
    mBlockNumber = -1;
    mPosition = 0;
    mCount = 0;
    mEndOfFile = 0;
}

// Delivers all count bytes or reports 0. A value may cross a block's end: for a float at position
// 510 of 512, the last 2 bytes are moved in front of the block before the next one overwrites it,
// and 2 old and 2 new bytes make the value, leaving the position at 2. The room in front limits
// how much can be carried.
int VViconLoaderBase::ReadBytes(unsigned char* out, int count)
{
    if (mEndOfFile || mStream == nullptr)
        return 0;
    if (mCount - mPosition >= count) {
        std::memcpy(out, mBlock + mPosition, static_cast<size_t>(count));
        mPosition += count;
        return 1;
    }
    const int carried = mCount - mPosition > 0 ? mCount - mPosition : 0;
    std::memmove(mBlock - carried, mBlock + mPosition, static_cast<size_t>(carried));
    const size_t read = std::fread(mBlock, 1, kViconBlockSize, mStream);
    mEndOfFile = read == 0;
    if (read == 0)
        return 0;
    VWorkProgress::Read(read);
    mCount = static_cast<int>(read);
    ++mBlockNumber;
    if (carried + mCount < count) {
        // The file ends inside the value.
        mPosition = mCount;
        mEndOfFile = 1;
        return 0;
    }
    std::memcpy(out, mBlock - carried, static_cast<size_t>(carried));
    std::memcpy(out + carried, mBlock, static_cast<size_t>(count - carried));
    mPosition = count - carried;
    return 1;
}

// The file offset of the next value, such as 512 + 4 = 516 at position 4 of block 1. Tell gives
// the stream's place instead, which is past the buffered block.
long VViconLoaderBase::ReadPosition() const
{
    if (mBlockNumber < 0)
        return 0;
    return static_cast<long>(mBlockNumber) * kViconBlockSize + mPosition;
}

int VViconLoaderBase::GetChar(unsigned char& c)
{
    return ReadBytes(&c, 1);
}

int VViconLoaderBase::GetChar(signed char& c)
{
    unsigned char byte = 0;
    if (!ReadBytes(&byte, 1))
        return 0;
    c = static_cast<signed char>(byte);
    return 1;
}

int VViconLoaderBase::GetChar(char& c)
{
    unsigned char byte = 0;
    if (!ReadBytes(&byte, 1))
        return 0;
    c = static_cast<char>(byte);
    return 1;
}

int VViconLoaderBase::GetShort(short& s)
{
    unsigned short value = 0;
    if (!GetShort(value))
        return 0;
    s = static_cast<short>(value);
    return 1;
}

int VViconLoaderBase::GetShort(unsigned short& s)
{
    unsigned char bytes[2];
    if (!ReadBytes(bytes, 2))
        return 0;
    s = static_cast<unsigned short>(bytes[0] | (bytes[1] << 8));
    ConvertUShort(mFileProcessorType, mHostProcessorType, &s);
    return 1;
}

int VViconLoaderBase::GetFloat(float& f)
{
    unsigned char bytes[4];
    if (!ReadBytes(bytes, 4))
        return 0;
    f = DecodeFloat(bytes, mFileProcessorType);
    return 1;
}

// Converts to type 1 and copies those bytes into a float, so the result holds on a little-endian
// IEEE host, whatever mHostProcessorType says.
float VViconLoaderBase::DecodeFloat(const unsigned char in[4], int from)
{
    unsigned char bytes[4];
    std::memcpy(bytes, in, 4);
    ConvertViconFloatBytes(from, 1, bytes);
    float value = 0.0f;
    std::memcpy(&value, bytes, 4);
    return value;
}

int VViconLoaderBase::SkipChar()
{
    unsigned char c = 0;
    return GetChar(c);
}

int VViconLoaderBase::SkipShort()
{
    unsigned char bytes[2];
    return ReadBytes(bytes, 2);
}

int VViconLoaderBase::SkipFloat()
{
    unsigned char bytes[4];
    return ReadBytes(bytes, 4);
}

// Reads up to n characters and ends them with a zero, so dst needs n + 1 bytes. The count returned
// is below n when the file ends early.
int VViconLoaderBase::GetString(char* dst, int n)
{
    if (n <= 0) {
        if (dst != nullptr)
            dst[0] = '\0';
        return 0;
    }
    int read = 0;
    for (; read < n; ++read) {
        unsigned char c = 0;
        if (!GetChar(c))
            break;
        dst[read] = static_cast<char>(c);
    }
    dst[read] = '\0';
    return read;
}

int VViconLoaderBase::SkipString(int n)
{
    int skipped = 0;
    while (skipped < n) {
        // Whole rests of the block at a time.
        const int inBlock = mCount - mPosition;
        if (inBlock > 0 && !mEndOfFile) {
            const int step = inBlock < n - skipped ? inBlock : n - skipped;
            mPosition += step;
            skipped += step;
            continue;
        }
        if (!SkipChar())
            break;
        ++skipped;
    }
    return skipped;
}

// Block numbers start at 0 here, while the file's own start at 1. The block already buffered is
// only rewound, not read again.
int VViconLoaderBase::Goto(int block, int whence)
{
    if (mStream == nullptr || block < 0)
        return 0;
    if (block != mBlockNumber) {
        // The stream already stands at the next block after a full read, so stepping forward in
        // order needs no seek.
        if (!(block == mBlockNumber + 1 && mCount == kViconBlockSize && mBlockNumber >= 0)) {
            if (std::fseek(mStream, static_cast<long>(block) * kViconBlockSize, whence) != 0)
                return 0;
        }
        const size_t read = std::fread(mBlock, 1, kViconBlockSize, mStream);
        mEndOfFile = read == 0;
        if (read == 0)
            return 0;
        VWorkProgress::Read(read);
        mCount = static_cast<int>(read);
        mBlockNumber = block;
    }
    mEndOfFile = 0;
    mPosition = 0;
    return 1;
}

long VViconLoaderBase::Tell()
{
    return mStream != nullptr ? std::ftell(mStream) : -1;
}

int VViconLoaderBase::Seek(long offset, int whence)
{
    return mStream != nullptr && std::fseek(mStream, offset, whence) == 0 ? 1 : 0;
}

int VViconLoaderBase::GetFileProcessorType(FILE* stream)
{
    // Byte 515 is the fourth of the second block, the processor byte of a parameter section that
    // starts there. It holds 83 plus the type, so 85 gives 2; a failed read gives 0.
    if (stream == nullptr || std::fseek(stream, 515, SEEK_SET) != 0)
        return 0;
    const int byte = std::fgetc(stream);
    std::rewind(stream);
    return byte == EOF ? 0 : byte - 83;
}

int VViconLoaderBase::ReadHeader(FILE* stream)
{
    mStream = stream;
    if (mStream == nullptr || std::fseek(mStream, 0, SEEK_SET) != 0)
        return 0;
    ClearBlock();
    mEventCount = 0;
    mEvents.clear();
    unsigned char word1[2];
    if (!ReadBytes(word1, 2))
        return 0;
    // The first word is put together by hand, as its byte order is the same in every format: 02 50
    // gives 0x5002, the mark 0x5 and parameter block 2.
    const int v = word1[0] + 256 * word1[1];
    if ((v & 0xF000) != 0x5000)
        return 0;
    mParameterBlock = v & 0x0FFF;
    unsigned short words[5];
    for (unsigned short& word : words) {
        if (!GetShort(word))
            return 0;
    }
    mPoints = words[0];
    mAnalogMeasurements = words[1];
    mFirstFrame = words[2];
    mLastFrame = words[3];
    mMaximumGap = words[4];
    float scale = 0.0f;
    if (!GetFloat(scale))
        return 0;
    // A negative scale means float frames and is kept. Otherwise a scale of 0.001 or less, 1000 or
    // more, or NaN is replaced; the negated tests are what catches NaN.
    if (!(scale < 0.0f)) {
        if (!(static_cast<double>(scale) > 0.001))
            scale = 0.1449f;
        if (!(scale < 1000.0f))
            scale = 0.1449f;
    }
    mScale = scale;
    unsigned short dataStart = 0;
    unsigned short analogSamples = 0;
    float rate = 0.0f;
    if (!GetShort(dataStart) || !GetShort(analogSamples) || !GetFloat(rate))
        return 0;
    mDataStart = dataStart;
    mAnalogSamples = analogSamples;
    // Any rate a take runs at is kept: captures run at 1000 Hz and above.
    mHeaderFrameRate = rate;
    if (!VTime::IsFrameRate(static_cast<double>(rate)))
        rate = 30.0f;
    mFrameRate = rate;
    unsigned short key = 0;
    unsigned short events = 0;
    // The fields so far take 24 bytes, so the skip ends at 298, and key and event count bring the
    // position to 302. The key's value is not used.
    if (SkipString(274) != 274 || !GetShort(key) || !GetShort(events))
        return 0;
    mEventCount = events;
    if (mEventCount != 0) {
        // At most what the rest of the header block holds (9 bytes each).
        if (mEventCount > (kViconBlockSize - 302) / 9)
            return 0;
        mEvents.resize(static_cast<size_t>(mEventCount));
        // Times, flags and labels lie in three separate runs, hence three loops. A flag of 0 means
        // shown, which WriteHeader turns round again.
        for (Event& event : mEvents) {
            if (!GetFloat(event.mTime))
                return 0;
        }
        for (Event& event : mEvents) {
            unsigned char display = 0;
            if (!GetChar(display))
                return 0;
            event.mShown = display == 0 ? 1 : 0;
        }
        for (Event& event : mEvents) {
            if (GetString(event.mLabel, 4) != 4)
                return 0;
        }
    }
    return 1;
}

// Returns 1 even on failure, which mWriteFailed keeps, so writers need no test after each byte.
// Only the first error number is stored, as later calls may change errno.
int VViconLoaderBase::PutByte(unsigned char value)
{
    if (mStream == nullptr || std::fputc(value, mStream) == EOF) {
        if (!mWriteFailed && mStream != nullptr)
            mWriteErrno = errno;
        mWriteFailed = true;
    }
    return 1;
}

int VViconLoaderBase::PutShort(short s)
{
    const unsigned short bits = static_cast<unsigned short>(s);
    PutByte(static_cast<unsigned char>(bits & 0xFF));
    PutByte(static_cast<unsigned char>(bits >> 8));
    return 1;
}

// Negative zero loses its sign here, because DEC treats a lone sign bit as a reserved operand, not
// a number. Other values get the exponent adjustment: -1.0, 00 00 80 BF, becomes 80 C0 00 00.
void VViconLoaderBase::EncodeFloat(float value, unsigned char out[4])
{
    unsigned char b[4];
    std::memcpy(b, &value, 4);
    unsigned char e = b[3] == 0x80 ? 0 : b[3];
    out[0] = b[2];
    out[1] = e;
    out[2] = b[0];
    out[3] = b[1];
    if (out[0] != 0 || out[1] != 0 || out[2] != 0 || out[3] != 0)
        out[1] = static_cast<unsigned char>(out[1] + 1);
}

int VViconLoaderBase::PutFloat(float f)
{
    unsigned char bytes[4];
    EncodeFloat(f, bytes);
    for (unsigned char byte : bytes)
        PutByte(byte);
    return 1;
}

int VViconLoaderBase::PutString(const char* s, int n)
{
    for (int i = 0; i < n; ++i)
        PutByte(static_cast<unsigned char>(s[i]));
    return n;
}

int VViconLoaderBase::PadChar(char c, int n)
{
    for (int i = 0; i < n; ++i)
        PutByte(static_cast<unsigned char>(c));
    return n > 0 ? n : 0;
}

VViconTag* VViconLoaderBase::PutShortTag(short value)
{
    // The position has to be taken before the word is written, so that the tag points at the word
    // itself. The caller owns the tag.
    VViconTag* tag = new VViconTag(Tell(), value);
    PutShort(value);
    return tag;
}

// Writes the fields in the order ReadHeader takes them, from wherever the stream stands, and frees
// the tags of an earlier header first. The parameter section is put at block 2; the data start of
// 10 is tagged for rewriting.
int VViconLoaderBase::WriteHeader(FILE* stream)
{
    mStream = stream;
    delete mParameterBlockTag;
    delete mDataStartTag;
    mParameterBlockTag = PutShortTag(0x5002);
    PutShort(static_cast<short>(mPoints));
    PutShort(static_cast<short>(mAnalogMeasurements));
    PutShort(static_cast<short>(mFirstFrame));
    PutShort(static_cast<short>(mLastFrame));
    PutShort(static_cast<short>(mMaximumGap));
    PutFloat(mScale);
    mDataStartTag = PutShortTag(10);
    PutShort(static_cast<short>(mAnalogSamples));
    PutFloat(mFrameRate);
    PadChar(0, 274);
    PutShort(static_cast<short>(12345));
    if (mEventCount != 0 && !mEvents.empty()) {
        PutShort(static_cast<short>(mEvents.size()));
        for (const Event& event : mEvents)
            PutFloat(event.mTime);
        for (const Event& event : mEvents)
            PutChar(static_cast<char>(event.mShown ? 0 : 1));
        for (const Event& event : mEvents)
            PutString(event.mLabel, 4);
    } else {
        PutShort(static_cast<short>(0));
    }
    return 1;
}

void VViconLoaderBase::ConvertShort(int from, int to, short* p)
{
    ConvertUShort(from, to, reinterpret_cast<unsigned short*>(p));
}

void VViconLoaderBase::ConvertUShort(int from, int to, unsigned short* p)
{
    // Types 1 and 2 store words alike, so only type 3 on one side calls for a swap: 0x0102 becomes
    // 0x0201.
    if (p != nullptr && from != to && (from == 3 || to == 3))
        *p = static_cast<unsigned short>((*p >> 8) | (*p << 8));
}

void VViconLoaderBase::ConvertFloat(int from, int to, float* p)
{
    if (p == nullptr)
        return;
    unsigned char bytes[4];
    std::memcpy(bytes, p, 4);
    ConvertViconFloatBytes(from, to, bytes);
    std::memcpy(p, bytes, 4);
}

void VViconLoaderBase::FillVariable(void* dst, const void* src, int n)
{
    if (dst != nullptr && src != nullptr && n > 0)
        std::memcpy(dst, src, static_cast<size_t>(n));
}

int VViconLoaderBase::StartParameters()
{
    mParametersEnded = false;
    if (mParameterBlock < 1 || !Goto(mParameterBlock - 1, SEEK_SET))
        return 0;
    unsigned char header[4];
    if (!ReadBytes(header, 4))
        return 0;
    // The section's end as its header counts its blocks; files that count
    // them wrong still have their records read up to the data.
    long blocks = header[2];
    // The larger count wins. With parameter block 2, data start 11 and a header that counts 1
    // block, 9 are taken, and the end is (2 - 1 + 9) * 512 = 5120, the first byte of block 11.
    if (mDataStart > mParameterBlock && mDataStart - mParameterBlock > blocks)
        blocks = mDataStart - mParameterBlock;
    mParameterEnd = (static_cast<long>(mParameterBlock) - 1 + blocks) * kViconBlockSize;
    return 1;
}

// The caller owns the record. A length or id of 0, or the file's end, closes the section: further
// calls give null until StartParameters is called again.
VViconParameter* VViconLoaderBase::GetParameter()
{
    if (mParametersEnded)
        return nullptr;
    signed char length = 0;
    signed char id = 0;
    const int gotLength = GetChar(length);
    const int gotId = GetChar(id);
    if (!gotLength || !gotId || length == 0 || id == 0) {
        mParametersEnded = true;
        return nullptr;
    }
    return new VViconParameter(*this, length, id);
}

int VViconLoaderBase::WriteParametersBase()
{
    PutChar(static_cast<unsigned char>(1));
    PutChar(static_cast<unsigned char>(0x50));
    // Eight blocks from block 2 on end just before block 10, the data start that WriteHeader puts
    // down.
    PutChar(static_cast<unsigned char>(8));
    // This is 83 plus type 2, DEC, as GetFileProcessorType decodes it.
    PutChar(static_cast<unsigned char>(85));
    VViconParameter point("POINT", -1, 0, nullptr, nullptr);
    point.Write(*this);

    short used = static_cast<short>(mPoints);
    VViconArray usedArray(VViconArray::eSigned16, 0, nullptr, &used);
    VViconParameter("USED", 1, 0, nullptr, &usedArray).Write(*this);
    // The count is kept modulo 65536, so 70000 frames are written as 4464.
    short frames = static_cast<short>(static_cast<unsigned short>(mLastFrame - mFirstFrame + 1));
    VViconArray framesArray(VViconArray::eSigned16, 0, nullptr, &frames);
    VViconParameter("FRAMES", 1, 0, nullptr, &framesArray).Write(*this);
    // DATA_START is known once the labels are written: its word is kept
    // and rewritten then.
    VViconParameter dataStart("DATA_START", 1, 0, nullptr, nullptr);
    delete mDataStartParameterTag;
    mDataStartParameterTag = dataStart.WriteTagged(*this, static_cast<short>(mDataStart));
    float scale = mScale;
    VViconArray scaleArray(VViconArray::eFloat, 0, nullptr, &scale);
    VViconParameter("SCALE", 1, 0, nullptr, &scaleArray).Write(*this);
    float rate = mFrameRate;
    VViconArray rateArray(VViconArray::eFloat, 0, nullptr, &rate);
    VViconParameter("RATE", 1, 0, nullptr, &rateArray).Write(*this);
    char xScreen[2] = {'+', 'X'};
    int twoSize[1] = {2};
    VViconArray xArray(VViconArray::eText, 1, twoSize, xScreen);
    VViconParameter("X_SCREEN", 1, 0, nullptr, &xArray).Write(*this);
    // Scene Y comes from file Z, so the file is Z up. Scene Z then has to be -Y for the map to
    // stay a rotation: file (1, 2, 3) becomes (1, 3, -2).
    char yScreen[2] = {'+', 'Z'};
    VViconArray yArray(VViconArray::eText, 1, twoSize, yScreen);
    VViconParameter("Y_SCREEN", 1, 0, nullptr, &yArray).Write(*this);
    char units[4] = {'m', 'm', ' ', ' '};
    int fourSize[1] = {4};
    VViconArray unitsArray(VViconArray::eText, 1, fourSize, units);
    VViconParameter("UNITS", 1, 0, nullptr, &unitsArray).Write(*this);
    return 1;
}
