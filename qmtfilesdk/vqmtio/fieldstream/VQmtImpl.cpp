/*
 * Writes and reads the fields of a QMT file through one set of calls that serves both its binary
 * and its ASCII form. A writer begins a field, adds values or opens a nested block, then ends it;
 * mWriteValueIndex is 0 while no field takes values, 1 in a field without values yet, and rises
 * from there, which decides the separators. Binary fields go out with empty counts that are
 * patched once the next field or the end of the block shows where they stop. A reader begins a
 * field by name in mCurrentList, takes its values one after another by mReadValueIndex, and enters
 * a nested block by making the child list current while the old place waits on mReadStack.
 * Failures end up in mError, where -1 stands for no error.
 */
#include "vqmtio/fieldstream/VQmtImpl.h"

#include "base/core/ByteOrder.h"
#include "base/core/QmtSdkMemory.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VMediaFile.h"
#include "base/core/VQmtBase64Encoder.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtKeptBlock.h"
#include "vqmtio/fieldstream/VQmtFieldZlib.h"
#include "vqmtio/fieldstream/VQmtFieldZlibConsumer.h"
#include "vqmtio/fieldstream/VQmtFormat.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include <zlib.h>

namespace {
// The texts are looked up by error number: the constructor hands the table to mError, and
// SetCompressedWriteError takes the entry at eNoSpaceLeft itself. A new error therefore needs its
// text at the same place here as its number has in the enum.
const char* const kErrorTexts[VQmt::eErrorCount] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Directory not created",
    "CRC check failed",
    "Section does not exist",
    "Operation canceled",
    "Count error",
    "Invalid data",
    "No space left on device",
    "Read error",
};

const char* const kFieldNotOpened = "Write field error : Field not opened";
const char* const kNullValue = "Write field error : NULL value";
const char* const kTextTooLong = "Write field error : Text too long";
// The longest text value.
const size_t kMaxText = 0x7FFFFFF0u;

// The shortest text that reads back as the same number ("inf", "-inf" and
// "nan" for the values that are not finite, as a formatted print writes
// them); the text is ended by a NUL. Returns its length.
template <class T>
int FormatShortest(char* out, size_t size, T value)
{
    // With no room at all not even the ending NUL may be written, so out is left untouched. In
    // each other case out ends up as a terminated text, an empty one when the number does not fit.
    if (size == 0)
        return 0;
    // std::to_chars writes no NUL, so the last byte of the room is held back for it. A double 0.1
    // gives "0.1" and the length 3; the same call on a float finds the shortest digits for a
    // float, which is why the type is kept as a template parameter.
    const std::to_chars_result result = std::to_chars(out, out + size - 1, value);
    if (result.ec != std::errc()) {
        out[0] = 0;
        return 0;
    }
    *result.ptr = 0;
    return static_cast<int>(result.ptr - out);
}

// ASCII forms of one array element.
int FormatElement(char* out, size_t size, const double* v)
{
    return FormatShortest(out, size, *v);
}
int FormatElement(char* out, size_t size, const float* v)
{
    return FormatShortest(out, size, *v);
}
int FormatElement(char* out, size_t size, const int* v)
{
    return std::snprintf(out, size, "%d", *v);
}
int FormatElement(char* out, size_t size, const long long* v)
{
    return std::snprintf(out, size, "%lld", *v);
}
int FormatElement(char* out, size_t size, const bool* v)
{
    // The stored byte is copied out rather than read as a bool, since a bool object whose byte is
    // neither 0 nor 1 may not be read as one. A byte of 2 is printed as "2".
    unsigned char stored = 0;
    std::memcpy(&stored, v, 1);
    return std::snprintf(out, size, "%d", static_cast<int>(stored));
}
int FormatElement(char* out, size_t size, const unsigned char* v)
{
    return std::snprintf(out, size, "%u", static_cast<unsigned>(*v));
}

// "%d" of value, without the cost of a formatted print; returns the length.
int FormatDecimal(char* out, int value)
{
    // Holds the digits alone, at most ten for a 32-bit value. The caller's room must take one more
    // for the sign and one for the NUL: "-2147483648" needs 12 bytes in all.
    char digits[12];
    int count = 0;
    // Negative values are taken apart as unsigned, so that the smallest
    // integer has no positive counterpart to overflow.
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    // The test comes after the step so that 0 still gives the one digit "0".
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    int length = 0;
    if (value < 0)
        out[length++] = '-';
    // The digits were gathered from the lowest up, so they are taken back from the end: 120 is
    // gathered as 0, 2, 1 and written as "120".
    while (count > 0)
        out[length++] = digits[--count];
    out[length] = 0;
    return length;
}

// Whether an ampersand at text starts one of the escapes the reader replaces.
bool StartsEscape(const char* text, size_t length)
{
    // The length is compared before the bytes, so an ampersand near the end of a text that has no
    // terminator is not compared past it. Only an ampersand that would be read as an escape has to
    // be replaced: "a&b" stays as it is, while the text "&lf;" is written as "&amp;lf;" and so
    // does not come back as a line feed.
    const auto starts = [text, length](const char* escape, size_t size) {
        return length >= size && std::memcmp(text, escape, size) == 0;
    };
    return starts("&quot;", 6) || starts("&lf;", 4) || starts("&cr;", 4) || starts("&amp;", 5);
}
} // namespace

// A stage start of -1 means that the place of the staged bytes in the layer is not known yet and
// must be asked for before the first of them is taken; a current section of -1 means that none is
// open. Zero could serve for neither, being a valid position and a valid index.
VQmt::VQmtImpl::VQmtImpl()
    : mBaseLayer(nullptr), mStageUsed(0), mStageStart(-1), mStaging(false), mLayerOpened(false), mLayerClean(false),
      mRootList(nullptr), mCurrentList(nullptr), mMainListCached(false), mCachedMainList(nullptr), mWriteValueIndex(0),
      mBinaryLevel(0), mLevels(), mAsciiDepth(0), mContinuationIndent(0), mLineLength(0), mLineWidth(kAsciiWidth),
      mCurrentSection(-1), mSectionMode(0), mEmbedded(false), mBinary(false), mSwap(false), mEncrypted(false),
      mQmt7Support(false), mCompressArrays(false), mCompressMinimumSize(1024), mCompressLevel(3), mFileVersion(6100),
      mOpenMode(0), mXRefManager(nullptr), mPasswordProtected(false), mHaveLoadedEmbeddedFile(false),
      mBeforeVersion6(false), mError(kErrorTexts, eErrorCount), mReadField(nullptr), mReadInstance(nullptr),
      mReadValueIndex(0), mLayer(nullptr)
{
}

VQmt::VQmtImpl::~VQmtImpl() = default;

// ---------------------------------------------------------------------------
// Errors and the layer

void VQmt::VQmtImpl::AskLayerError()
{
    // The first error stays: a failing layer sets "no space left" only while nothing else is
    // recorded, so a more exact message given earlier is not replaced. mLayerClean notes a good
    // answer, and is taken back wherever the layer is used again.
    if (!mLayer)
        return;
    if (mLayer->GetError() == 0)
        mLayerClean = true;
    else if (mError.GetLastErrorID() == -1)
        mError.SetLastErrorID(eNoSpaceLeft);
}

void VQmt::VQmtImpl::SetLayer(VChainedFile* layer)
{
    // Called for its effect alone, and before the pointer changes, so that it acts on the layer in
    // place and not on the new one.
    Layer();
    mLayer = layer;
}

void VQmt::VQmtImpl::DropLayers() noexcept
{
    // Staged bytes are dropped here, not written: whatever must reach the file has to be passed on
    // first. The stage's memory and mStaging stay, so a layer set afterwards is staged without
    // another StartStaging.
    mStageUsed = 0;
    mStageStart = -1;
    mLayerOpened = false;
    mLayerClean = false;
    delete mLayer;
    mLayer = nullptr;
}

void VQmt::VQmtImpl::StartStaging()
{
    // The buffer is made once and kept, so staging can be started again without a new allocation.
    if (!mStage)
        mStage.reset(new unsigned char[kStageBytes]);
    mStaging = true;
}

// Writes the oldest `count` staged bytes to the layer and moves the rest to the front; `count` may
// not exceed mStageUsed. With 300 bytes staged for position 1000, PassOn(200) writes at 1000,
// leaves 100 bytes in the stage and sets its start to 1200.
bool VQmt::VQmtImpl::PassOn(size_t count)
{
    mLayerOpened = false;
    mLayerClean = false;
    if (count == 0)
        return true;
    // The bytes go where they would have gone one write at a time, even
    // when something moved the layer meanwhile.
    if (mLayer->GetPosition() != mStageStart)
        mLayer->SetPosition(mStageStart);
    const bool written = mLayer->Write(mStage.get(), count) == count;
    // The bytes leave the stage even when the write failed. The start moves on by the same count,
    // so positions worked out later still agree with what was written; the failure is told by the
    // return value only.
    mStageUsed -= count;
    if (mStageUsed != 0)
        std::memmove(mStage.get(), mStage.get() + count, mStageUsed);
    mStageStart += static_cast<long>(count);
    return written;
}

// Without staging the layer's own position is the answer. With it, the layer's position becomes
// the start of the stage, and the answer holds only while the stage is empty, since staged bytes
// are not added.
long VQmt::VQmtImpl::SlowPosition()
{
    if (!mStaging)
        return mLayer->GetPosition();
    mLayerOpened = false;
    mLayerClean = false;
    mStageStart = mLayer->GetPosition();
    return mStageStart;
}

bool VQmt::VQmtImpl::WriteBytesSlow(const void* data, size_t length)
{
    // The start must be known before bytes enter the stage: PassOn moves the layer back to it
    // before writing.
    if (mStageStart < 0)
        SlowPosition();
    // Keeps the result of passing on the older bytes, so that success is answered only when both
    // they and the new data went through.
    bool passed = true;
    // When the new data does not fit, the older bytes go on and the newest kStageKeptBytes stay. A
    // stage that holds no more than that is left alone here, and data still too long for it takes
    // the branch below.
    if (length > kStageBytes - mStageUsed && mStageUsed > kStageKeptBytes)
        passed = PassOn(mStageUsed - kStageKeptBytes);
    if (length > kStageBytes - mStageUsed) {
        // Longer than the room left: it goes on by itself.
        VChainedFile* layer = Layer();
        return layer->Write(data, length) == length && passed;
    }
    std::memcpy(mStage.get() + mStageUsed, data, length);
    mStageUsed += length;
    return passed;
}

// Overwrites bytes that already lie in the layer and then puts the position back, so that the next
// write goes on at the end of the output and not behind the patch.
bool VQmt::VQmtImpl::PatchLayer(long position, const void* data, size_t length)
{
    VChainedFile* layer = Layer();
    const long current = layer->GetPosition();
    layer->SetPosition(position);
    const bool written = layer->Write(data, length) == length;
    layer->SetPosition(current);
    return written;
}

void VQmt::VQmtImpl::SetError(int id, const char* text)
{
    if (text)
        mError.SetLastError(id, text);
    else
        mError.SetLastErrorID(id);
}

void VQmt::VQmtImpl::SetCompressedWriteError(int reason)
{
    // The reason the store gave (no space, a file too large), else the one
    // a short write of the file means: the disk is full.
    SetError(eNoSpaceLeft, reason != 0 ? std::strerror(reason) : kErrorTexts[eNoSpaceLeft]);
}

int VQmt::VQmtImpl::SectionVersion() const
{
    // 0 is the answer while no section is current, and for an index that has no version kept.
    if (mCurrentSection < 0 || mCurrentSection >= static_cast<int>(mSectionVersions.size()))
        return 0;
    return mSectionVersions[static_cast<size_t>(mCurrentSection)];
}

void VQmt::VQmtImpl::ResetWriteState()
{
    mWriteValueIndex = 0;
    mBinaryLevel = 0;
    // Only the outermost level needs clearing: FieldWriteBlockBegin gives each deeper level a
    // fresh record when it is entered.
    mLevels[0] = LevelRecord();
    mAsciiDepth = 0;
    mContinuationIndent = 0;
    mLineLength = 0;
}

// ---------------------------------------------------------------------------
// Binary helpers

bool VQmt::VQmtImpl::WriteU32(uint32_t value)
{
    if (mSwap)
        value = ReverseBytes(value);
    return WriteBytes(&value, 4);
}

bool VQmt::VQmtImpl::WriteZeros(size_t length)
{
    static const unsigned char kZeros[64] = {};
    while (length > 0) {
        const size_t piece = length < sizeof(kZeros) ? length : sizeof(kZeros);
        if (!WriteBytes(kZeros, piece))
            return false;
        length -= piece;
    }
    return true;
}

// Fills in the three counts at the start of the level's pending field: where it ends, how many
// values it has and how many bytes they take. A field named "A" at 100 with one integer has a
// header of 14 bytes and a value of 5, so it gets 119, 1 and 5. The end lies behind a nested
// block, whose bytes are not part of the value bytes. A position of 0 means that nothing is
// pending, so a second call does nothing.
inline void VQmt::VQmtImpl::BinaryCompleteLastField(int level)
{
    LevelRecord& record = mLevels[level];
    if (record.mPosition == 0)
        return;
    record.mEndOffset = static_cast<int32_t>(Position());
    uint32_t counts[3] = {static_cast<uint32_t>(record.mEndOffset), static_cast<uint32_t>(record.mValueCount),
                          static_cast<uint32_t>(record.mValueBytes)};
    if (mSwap) {
        for (uint32_t& count : counts)
            count = ReverseBytes(count);
    }
    PatchBytes(record.mPosition, counts, sizeof(counts));
    record.mPosition = 0;
}

void VQmt::VQmtImpl::BinaryCloseFieldList(int level)
{
    // The last field must be completed first: its end offset is the current position, and the
    // zeros written next belong to the list, not to that field. The 13 zeros have the size of a
    // field header with no counts and an empty name, and end the list.
    BinaryCompleteLastField(level);
    WriteZeros(13);
    mLevels[level] = LevelRecord();
    CheckLayerError();
}

bool VQmt::VQmtImpl::BinaryWriteRawSize(int size)
{
    // The code and the size make five bytes, which the callers count together with the data in
    // AddValue(5 + size).
    const char code = 'R';
    return WriteBytes(&code, 1) && WriteU32(static_cast<uint32_t>(size));
}

bool VQmt::VQmtImpl::BinaryWriteRawBlock(const void* data, int size)
{
    // A raw value of no bytes is valid, so the pointer is looked at only when there is something
    // to copy.
    if (size <= 0)
        return true;
    if (!data) {
        SetError(eInvalidData, kNullValue);
        return false;
    }
    return WriteBytes(data, static_cast<size_t>(size));
}

bool VQmt::VQmtImpl::BinaryFieldWriteData(const void* data, size_t length)
{
    return WriteBytes(data, length);
}

// ---------------------------------------------------------------------------
// ASCII helpers

void VQmt::VQmtImpl::WriteText(const char* text)
{
    WriteBytes(text, std::strlen(text));
}

void VQmt::VQmtImpl::ASCIIWriteIndent()
{
    // Binary files have no layout to keep.
    if (mBinary)
        return;
    static const char kBlanks[] = "                                                                ";
    size_t left = 4 * static_cast<size_t>(mAsciiDepth > 0 ? mAsciiDepth : 0);
    while (left > 0) {
        // The size of the array counts its ending NUL, which must not reach the file, hence the 1
        // taken off. Deep nesting is written in several pieces.
        const size_t piece = left < sizeof(kBlanks) - 1 ? left : sizeof(kBlanks) - 1;
        WriteBytes(kBlanks, piece);
        left -= piece;
    }
}

// Makes the name readable as one ASCII token. A quote at one end gets its partner, so both "ab and
// ab" become "ab" in quotes, and a lone quote becomes an empty quoted name. A name without quotes
// gets them only when it holds a blank, a line end or one of the characters @ : ; , that the
// syntax uses. A null name is taken as an empty one.
VString VQmt::VQmtImpl::SetToValidFieldName(const char* name) const
{
    const std::string text = name ? name : "";
    const bool opens = !text.empty() && text.front() == '"';
    const bool closes = text.size() > 1 && text.back() == '"';
    std::string result = text;
    if (opens && !closes)
        result = text + "\"";
    else if (closes && !opens)
        result = "\"" + text;
    else if (!opens && text.find_first_of("@:;, \t\n\r") != std::string::npos)
        result = "\"" + text + "\"";
    return VString(result.c_str());
}

void VQmt::VQmtImpl::ASCIIWriteSeparator(const char* separator)
{
    // The index is 1 before the first value of a field, which takes no separator.
    if (mWriteValueIndex > 1)
        WriteText(separator);
}

void VQmt::VQmtImpl::ASCIIAfterScalar(int written)
{
    // The line is broken after the value that went past the width, not before it, so a line may be
    // longer than mLineWidth by part of one value. The separator of the next value then opens the
    // new line, whose length starts at the indent already written.
    mLineLength += written;
    if (mLineLength > mLineWidth) {
        WriteText("\n");
        for (int i = 0; i < mContinuationIndent; ++i)
            WriteBytes(" ", 1);
        mLineLength = mContinuationIndent;
    }
}

bool VQmt::VQmtImpl::ASCIIWriteRawBlock(const void* data, int size)
{
    VString encoded;
    // Nothing is encoded for a size of zero, which gives an empty pair of quotes. The encoding is
    // done before the first quote is written, so a failure leaves the output as it was.
    if (size > 0 && VQmtBase64Encoder::Encode(data, size, encoded) < 0)
        return false;
    WriteText("\"");
    WriteBytes(encoded.Buffer(), encoded.GetLen());
    WriteText("\"");
    return true;
}

// ---------------------------------------------------------------------------
// Fields

void VQmt::VQmtImpl::BinaryWriteFieldHeader(const char* name, size_t length)
{
    // Used when the stage has no room for the header in one piece. The first twelve bytes stay
    // zero for the counts patched later, and the length of the name must fit the one byte after
    // them, so callers may pass at most 255 characters.
    unsigned char header[13 + 255] = {};
    header[12] = static_cast<unsigned char>(length);
    std::memcpy(header + 13, name, length);
    WriteBytes(header, 13 + length);
}

void VQmt::VQmtImpl::FieldWriteBegin(const char* name)
{
    if (!CanWrite())
        return;
    // A field still open would get this one's header among its values. Nested fields are possible
    // because FieldWriteBlockBegin sets the index back to 0.
    if (mWriteValueIndex != 0) {
        SetError(eInvalidData, "Begin Field error last field not closed");
        return;
    }
    if (!name)
        name = "";
    if (mBinary) {
        const char* text = name;
        size_t length = std::strlen(name);
        // The quotes are syntax of the ASCII form, and binary names are stored without them. The
        // length is checked again after the first quote is gone, so that a name made of a single
        // quote becomes an empty one instead of being read before its start.
        if (length > 0 && text[0] == '"') {
            ++text;
            --length;
            if (length > 0 && text[length - 1] == '"')
                --length;
        }
        if (length > 255) {
            SetError(eInvalidData, "Write field error : Field name too long");
            return;
        }
        const long position = Position();
        // The field before this one on the same level uses the record that is reused just below,
        // so its counts have to be patched before the record is cleared. Its end offset is the
        // position at which this field starts.
        BinaryCompleteLastField(mBinaryLevel);
        LevelRecord& record = mLevels[mBinaryLevel];
        record = LevelRecord();
        record.mPosition = static_cast<int32_t>(position);
        // The counts are completed later; the header goes out in one piece.
        if (unsigned char* header = StageReserve(13 + length)) {
            std::memset(header, 0, 12);
            header[12] = static_cast<unsigned char>(length);
            std::memcpy(header + 13, text, length);
        } else {
            BinaryWriteFieldHeader(text, length);
        }
    } else {
        ASCIIWriteIndent();
        const VString valid = SetToValidFieldName(name);
        WriteBytes(valid.Buffer(), valid.GetLen());
        WriteText(": ");
        // Continued lines are indented one step deeper than the field itself. The line length
        // starts at that indent too, whatever the name's own length is.
        mContinuationIndent = 4 * (mAsciiDepth + 1);
        mLineLength = mContinuationIndent;
    }
    mWriteValueIndex = 1;
    CheckLayerError();
}

void VQmt::VQmtImpl::FieldWriteEnd()
{
    // In binary there is nothing to write here: the counts are patched by the next FieldWriteBegin
    // on this level or by the end of the block. The index is set back outside the test, so that
    // after an error the field does not count as still open.
    if (!mBinary && CanWrite()) {
        WriteText("\n");
        CheckLayerError();
    }
    mWriteValueIndex = 0;
}

void VQmt::VQmtImpl::FieldWriteBlockBegin()
{
    if (!CanWriteValue())
        return;
    if (mBinary) {
        // The levels are a fixed array, with level 0 for the fields outside any block, so the
        // deepest nesting allowed is kLevelCount - 1. The test must come before the level is
        // raised and its record written.
        if (mBinaryLevel + 1 >= kLevelCount) {
            SetError(eInvalidData, "Write field error : Too many nested blocks");
            return;
        }
        ++mBinaryLevel;
        mLevels[mBinaryLevel] = LevelRecord();
    } else {
        WriteText(" {\n");
    }
    ++mAsciiDepth;
    // The enclosing field stays pending in its own level's record, and index 0 lets
    // FieldWriteBegin accept the first field of the block.
    mWriteValueIndex = 0;
    CheckLayerError();
}

void VQmt::VQmtImpl::FieldWriteBlockEnd()
{
    if (!CanWrite())
        return;
    // The depth is counted in both forms, the level in binary alone. Without this test one end too
    // many would take the level below zero and outside the array.
    if (mAsciiDepth <= 0 || (mBinary && mBinaryLevel <= 0)) {
        SetError(eInvalidData, "Write field error : Block not opened");
        return;
    }
    // The depth goes down before the indent is written, so that the closing brace lines up with
    // the field that opened the block.
    --mAsciiDepth;
    if (mBinary) {
        // Closes the list of the inner level. The record one level up is still pending and is
        // patched later, by which time the position lies behind this block.
        BinaryCloseFieldList(mBinaryLevel);
        --mBinaryLevel;
    } else {
        ASCIIWriteIndent();
        WriteText("}");
    }
    mWriteValueIndex = 0;
    CheckLayerError();
}

// ---------------------------------------------------------------------------
// Scalar values

void VQmt::VQmtImpl::ReportFieldNotOpened()
{
    SetError(eInvalidData, kFieldNotOpened);
}

// Writes the type code and the value in one piece, so a double takes 9 bytes and a 32-bit integer
// 5; the same number is added to the value bytes of the field. The code itself is a single byte
// and is not touched by the byte order.
template <class T>
void VQmt::VQmtImpl::BinaryWriteScalar(char code, T value)
{
    const T stored = mSwap ? ReverseBytes(value) : value;
    unsigned char bytes[1 + sizeof(T)];
    bytes[0] = static_cast<unsigned char>(code);
    std::memcpy(bytes + 1, &stored, sizeof(T));
    WriteBytes(bytes, sizeof(bytes));
    AddValue(1 + static_cast<int>(sizeof(T)));
}

// `length` covers the separator already put in front of the number, so that it counts towards the
// width of the line.
void VQmt::VQmtImpl::ASCIIWriteScalar(const char* text, int length)
{
    WriteBytes(text, static_cast<size_t>(length));
    ++mWriteValueIndex;
    ASCIIAfterScalar(length);
}

int VQmt::VQmtImpl::ASCIIFormatScalar(char* text, size_t size, double value) const
{
    int length = 0;
    if (mWriteValueIndex > 1)
        text[length++] = ',';
    return length + FormatShortest(text + length, size - static_cast<size_t>(length), value);
}

int VQmt::VQmtImpl::ASCIIFormatScalar(char* text, size_t /*size: room for 12 characters*/, int value) const
{
    int length = 0;
    if (mWriteValueIndex > 1)
        text[length++] = ',';
    return length + FormatDecimal(text + length, value);
}

// Writes the same bytes as one call for each value would, but gathers them first. The index and
// the level's counts have to move exactly as the single-value writers move them, since separators,
// line breaks and the patched header are worked out from them.
template <class T>
void VQmt::VQmtImpl::FieldWriteValues(char code, const T* values, int count)
{
    if (count <= 0 || values == nullptr || !CanWriteValue())
        return;
    // Values go out a piece at a time; the layer's error is looked at after
    // each piece, and a write error stops the rest as it stops single values.
    const int kPieceValues = 512;
    const size_t kValueBytes = 1 + sizeof(T);
    if (mBinary) {
        // Sized for a full piece: 512 integers take 2560 bytes and 512 doubles 4608.
        unsigned char piece[kPieceValues * kValueBytes];
        for (int done = 0; done < count && mError.GetLastErrorID() == -1;) {
            const int n = count - done < kPieceValues ? count - done : kPieceValues;
            unsigned char* at = piece;
            for (int i = 0; i < n; ++i, at += kValueBytes) {
                const T value = mSwap ? ReverseBytes(values[done + i]) : values[done + i];
                at[0] = static_cast<unsigned char>(code);
                std::memcpy(at + 1, &value, sizeof(T));
            }
            WriteBytes(piece, static_cast<size_t>(n) * kValueBytes);
            LevelRecord& record = mLevels[mBinaryLevel];
            record.mValueCount += n;
            record.mValueBytes += n * static_cast<int>(kValueBytes);
            mWriteValueIndex += n;
            done += n;
            CheckLayerError();
        }
        return;
    }
    // ASCII: each number with its separator, and the line broken where the
    // single-value writer breaks it.
    std::string& out = mTextScratch;
    // The string is shared with FieldWriteText and keeps its memory between calls; it has to be
    // emptied before use.
    out.clear();
    for (int i = 0; i < count; ++i) {
        char text[48];
        const int length = ASCIIFormatScalar(text, sizeof(text), values[i]);
        out.append(text, static_cast<size_t>(length));
        // Raised for each value and not once at the end, because ASCIIFormatScalar reads it to
        // decide on the comma: 1, 2 and 3 come out as "1,2,3".
        ++mWriteValueIndex;
        mLineLength += length;
        if (mLineLength > mLineWidth) {
            out += '\n';
            out.append(static_cast<size_t>(mContinuationIndent > 0 ? mContinuationIndent : 0), ' ');
            mLineLength = mContinuationIndent;
        }
        // The text goes out when 64 KiB are gathered and at the last value, so nothing is left in
        // the string after the loop, however many values there are.
        if (out.size() >= 64 * 1024 || i == count - 1) {
            WriteBytes(out.data(), out.size());
            out.clear();
            CheckLayerError();
            if (mError.GetLastErrorID() != -1)
                return;
        }
    }
}

// The template's body is in this source file, so each type that other sources use must be named
// here. A further type also needs an ASCIIFormatScalar and a ReverseBytes that take it.
template void VQmt::VQmtImpl::FieldWriteValues<double>(char, const double*, int);
template void VQmt::VQmtImpl::FieldWriteValues<int>(char, const int*, int);

void VQmt::VQmtImpl::FieldWriteCH(char value)
{
    if (!CanWriteValue())
        return;
    if (mBinary) {
        const char bytes[2] = {'C', value};
        WriteBytes(bytes, 2);
        AddValue(2);
    } else {
        ASCIIWriteSeparator(",");
        // Has to be worked out before the index is raised below, since the index tells whether a
        // comma was written.
        int written = mWriteValueIndex > 1 ? 1 : 0;
        // The longest text put here is "&quot;", six characters and the NUL. The zero character is
        // tested before the search with strchr, which would find it as the end of the searched
        // text; it is written as an empty pair of quotes.
        char text[8] = {value, 0};
        if (value == '"')
            std::strcpy(text, "&quot;");
        else if (value == '\n')
            std::strcpy(text, "&lf;");
        else if (value == '\r')
            std::strcpy(text, "&cr;");
        else if (value == '&')
            std::strcpy(text, "&amp;");
        else if (value == 0)
            std::strcpy(text, "\"\"");
        else if (std::strchr(" \t,:;@{}", value)) {
            // Characters the reader would take as syntax travel quoted.
            text[0] = '"';
            text[1] = value;
            text[2] = '"';
            text[3] = 0;
        }
        const size_t length = std::strlen(text);
        WriteBytes(text, length);
        written += static_cast<int>(length);
        ++mWriteValueIndex;
        ASCIIAfterScalar(written);
    }
    CheckLayerError();
}

// A text holding "::" is stored as the part after the first "::", NUL, 0x01
// and the part before it: the same length as the text.
inline void VQmt::VQmtImpl::BinaryWriteText(const char* value, size_t length, const char* colons)
{
    // The limit leaves room for the five bytes of code and size, so the sum handed to AddValue
    // still fits an int.
    if (length > kMaxText) {
        SetError(eInvalidData, kTextTooLong);
        return;
    }
    uint32_t size = static_cast<uint32_t>(length);
    if (mSwap)
        size = ReverseBytes(size);
    // For "Model::Cube" the part before has 5 characters and the part after 4. Stored are "Cube",
    // the bytes 0 and 1, then "Model": again 11 bytes, so the size written first is right with and
    // without a "::".
    const size_t before = colons ? static_cast<size_t>(colons - value) : length;
    const size_t after = colons ? length - before - 2 : 0;
    // With room in the stage the value is put together in place. Otherwise the branch below writes
    // the same bytes in the same order, piece by piece; a change of the layout must be made in
    // both.
    if (unsigned char* room = StageReserve(5 + length)) {
        room[0] = 'S';
        std::memcpy(room + 1, &size, 4);
        room += 5;
        if (colons) {
            std::memcpy(room, colons + 2, after);
            room[after] = 0;
            room[after + 1] = 1;
            room += after + 2;
        }
        std::memcpy(room, value, before);
    } else {
        unsigned char head[5] = {'S'};
        std::memcpy(head + 1, &size, 4);
        WriteBytes(head, 5);
        if (colons) {
            const char separator[2] = {'\0', '\x01'};
            WriteBytes(colons + 2, after);
            WriteBytes(separator, 2);
        }
        WriteBytes(value, before);
    }
    AddValue(5 + static_cast<int>(length));
    CheckLayerError();
}

void VQmt::VQmtImpl::FieldWriteC(const char* value)
{
    if (!value) {
        if (CanWrite())
            SetError(eInvalidData, kNullValue);
        return;
    }
    if (!mBinary) {
        FieldWriteText(value, std::strlen(value));
        return;
    }
    if (!CanWriteValue())
        return;
    // One pass finds the end of the text and its first "::".
    const char* colons = nullptr;
    const char* end = value;
    for (;;) {
        // strchrnul answers the ending NUL when there is no further colon, so one pointer serves
        // for both outcomes. In "a:b::c" it first stops at offset 1, finds no second colon and
        // steps on, then stops at offset 3, which is noted; strlen then covers the rest.
        end = strchrnul(end, ':');
        if (*end == 0)
            break;
        if (end[1] == ':') {
            colons = end;
            end += std::strlen(end);
            break;
        }
        ++end;
    }
    BinaryWriteText(value, static_cast<size_t>(end - value), colons);
}

void VQmt::VQmtImpl::FieldWriteText(const char* value, size_t length)
{
    if (!CanWriteValue())
        return;
    if (mBinary) {
        const char* colons = nullptr;
        const char* const last = value + length;
        for (const char* at = value; at + 1 < last; ++at) {
            // The search leaves out the last character, because a colon found there could have no
            // partner; at[1] therefore stays within `length`. That matters as the text is given by
            // its length and need not be terminated.
            at = static_cast<const char*>(std::memchr(at, ':', static_cast<size_t>(last - 1 - at)));
            if (at == nullptr)
                break;
            if (at[1] == ':') {
                colons = at;
                break;
            }
        }
        BinaryWriteText(value, length, colons);
        return;
    }
    if (length > kMaxText) {
        SetError(eInvalidData, kTextTooLong);
        return;
    }
    const bool first = mWriteValueIndex <= 1;
    std::string& escaped = mTextScratch;
    escaped.clear();
    if (!first)
        escaped += ", ";
    escaped += '"';
    // Start of the run of characters that need no escape and are not copied yet. For the text a"b
    // the loop appends the a and "&quot;" when it meets the quote, and the b is appended after the
    // loop.
    size_t plain = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = value[i];
        const char* escape = nullptr;
        if (c == '"')
            escape = "&quot;";
        else if (c == '\n')
            escape = "&lf;";
        else if (c == '\r')
            escape = "&cr;";
        else if (c == '&' && StartsEscape(value + i, length - i))
            escape = "&amp;";
        else
            continue;
        escaped.append(value + plain, i - plain);
        escaped += escape;
        plain = i + 1;
    }
    escaped.append(value + plain, length - plain);
    escaped += '"';
    WriteBytes(escaped.data(), escaped.size());
    ++mWriteValueIndex;
    // Counted are the opening quote, with the comma and blank before it for a later value (1 or
    // 3), the text as it was given, before escapes, and the closing quote.
    ASCIIAfterScalar((first ? 1 : 3) + static_cast<int>(length) + 1);
    CheckLayerError();
}

void VQmt::VQmtImpl::FieldWriteI(int value)
{
    if (!CanWriteValue())
        return;
    if (mBinary) {
        BinaryWriteScalar<int32_t>('I', value);
    } else {
        char text[32];
        ASCIIWriteScalar(text, ASCIIFormatScalar(text, sizeof(text), value));
    }
    CheckLayerError();
}

void VQmt::VQmtImpl::FieldWriteLL(long long value)
{
    if (!CanWriteValue())
        return;
    if (mBinary) {
        BinaryWriteScalar<int64_t>('L', value);
    } else {
        char text[48];
        const int length = std::snprintf(text, sizeof(text), "%s%lld", mWriteValueIndex > 1 ? "," : "", value);
        ASCIIWriteScalar(text, length);
    }
    CheckLayerError();
}

void VQmt::VQmtImpl::FieldWriteF(float value)
{
    if (!CanWriteValue())
        return;
    if (mBinary) {
        BinaryWriteScalar<float>('F', value);
    } else {
        char text[48];
        int length = 0;
        if (mWriteValueIndex > 1)
            text[length++] = ',';
        // Formatted as a float and not through ASCIIFormatScalar, which takes a double: 0.1f is
        // written as "0.1", whereas the same value widened to a double would need many more digits
        // to be told apart.
        length += FormatShortest(text + length, sizeof(text) - static_cast<size_t>(length), value);
        ASCIIWriteScalar(text, length);
    }
    CheckLayerError();
}

void VQmt::VQmtImpl::FieldWriteD(double value)
{
    if (!CanWriteValue())
        return;
    if (mBinary) {
        BinaryWriteScalar<double>('D', value);
    } else {
        char text[48];
        ASCIIWriteScalar(text, ASCIIFormatScalar(text, sizeof(text), value));
    }
    CheckLayerError();
}

void VQmt::VQmtImpl::FieldWriteR(const void* data, int size)
{
    if (!CanWriteValue())
        return;
    if (size < 0) {
        SetError(eInvalidData, "Write field error : negative size");
        return;
    }
    if (mBinary) {
        BinaryWriteRawSize(size);
        if (!BinaryWriteRawBlock(data, size))
            return;
        AddValue(5 + size);
    } else {
        // The largest raw value allowed in ASCII depends on the kind of file being written; the
        // binary form has no such limit here.
        const int limit = mQmt7Support ? kMaxRawAscii7 : kMaxRawAscii;
        if (size > limit) {
            SetError(eInvalidData, "Raw data size too large for current file mode");
            return;
        }
        if (size > 0 && !data) {
            SetError(eInvalidData, kNullValue);
            return;
        }
        const bool later = mWriteValueIndex > 1;
        if (later)
            WriteText(",\n ");
        ASCIIWriteRawBlock(data, size);
        ++mWriteValueIndex;
        mLineLength += (later ? 3 : 0) + VQmtBase64Encoder::EncodedLength(size) + 1;
    }
    CheckLayerError();
}

// ---------------------------------------------------------------------------
// Arrays

bool VQmt::VQmtImpl::FieldWriteArrayValidate(int count, const void* values, int size)
{
    // The first test that fails gives the message. The order matters for the last one: negative
    // counts and sizes are ruled out by then, so the casts to unsigned keep their values. 1048576
    // items of 1024 elements are exactly the limit of 1073741824 and pass. A null pointer is
    // accepted for an empty array.
    const char* failure = nullptr;
    if (mWriteValueIndex == 0)
        failure = kFieldNotOpened;
    else if (count < 0)
        failure = "Write Array Count : negative count";
    else if (count > 0 && !values)
        failure = "Write Field Error : NULL pointer received";
    else if (!mQmt7Support)
        failure = "Write field error : Arrays are not supported in QMT files versions prior to 7.0";
    else if (size <= 0)
        failure = "Write Array Error : Size must be at least one.";
    else if (static_cast<unsigned long long>(count) * static_cast<unsigned long long>(size) > (1ull << 30))
        failure = "Write Array Error : Attempt to write too many entries in the array.";
    if (failure) {
        SetError(eInvalidData, failure);
        return false;
    }
    return true;
}

template <class T>
void VQmt::VQmtImpl::FieldWriteArrayImpl(char code, int count, const T* values, int size, int stride)
{
    if (!CanWrite())
        return;
    if (!FieldWriteArrayValidate(count, values, size))
        return;
    const long long bytes = static_cast<long long>(count) * size * static_cast<long long>(sizeof(T));
    // The check before this one limits the elements, this one the bytes: 2^30 doubles would pass
    // the first and take 8 GiB. The 64 bytes kept free leave room for the array's 13-byte head in
    // the int counts of the field.
    if (bytes > INT_MAX - 64) {
        SetError(eInvalidData, "Write Array Error : Attempt to write too many entries in the array.");
        return;
    }
    // The stride is the distance in bytes from one item to the next, and 0 stands for items packed
    // without gaps: three doubles per item give 24.
    if (stride == 0)
        stride = size * static_cast<int>(sizeof(T));
    if (stride < 0) {
        SetError(eInvalidData, "Write Array Error : Invalid stride.");
        return;
    }
    if (mBinary)
        BinaryFieldWriteArray(code, count, values, size, stride);
    else
        ASCIIFieldWriteArray(count, values, size, stride);
    CheckLayerError();
}

template <class T>
void VQmt::VQmtImpl::BinaryFieldWriteArray(char code, int count, const T* values, int size, int stride)
{
    const uint32_t elements = static_cast<uint32_t>(count) * static_cast<uint32_t>(size);
    const uint32_t bytes = elements * static_cast<uint32_t>(sizeof(T));
    const int itemLength = size * static_cast<int>(sizeof(T));
    const unsigned char* base = reinterpret_cast<const unsigned char*>(values);

    VQmtFieldZlib zlib;
    zlib.CompressionLevel(mCompressLevel);
    // Small arrays and those the compressor does not recommend are stored plain. An empty array is
    // not compressed either, whatever the minimum size is.
    const bool compress = mCompressArrays && count > 0 && bytes >= static_cast<uint32_t>(mCompressMinimumSize) &&
                          zlib.IsCompressionRecommended(values, count, size, stride, static_cast<int>(sizeof(T)));

    WriteBytes(&code, 1);
    // Taken after the code byte, so it is the place of the three 4-byte words that follow:
    // elements, encoding and stored bytes. They are written with the plain size first and patched
    // below when the compressed size turns out different.
    const long headerPosition = Position();
    const unsigned char encoding[4] = {static_cast<unsigned char>(compress ? 1 : 0), 0, 0, 0};
    WriteU32(elements);
    WriteBytes(encoding, 4);
    WriteU32(bytes);

    long long written = 0;
    if (!compress) {
        // Elements of one byte have no byte order, so they take the quick way even in a reversed
        // file. With packed items the whole array goes out in one write, else one item at a time.
        if (!mSwap || sizeof(T) == 1) {
            if (stride == itemLength)
                BinaryFieldWriteData(values, bytes);
            else
                for (int i = 0; i < count; ++i)
                    BinaryFieldWriteData(base + static_cast<size_t>(i) * static_cast<size_t>(stride),
                                         static_cast<size_t>(itemLength));
        } else {
            for (int i = 0; i < count; ++i) {
                const unsigned char* item = base + static_cast<size_t>(i) * static_cast<size_t>(stride);
                for (int j = 0; j < size; ++j) {
                    T element;
                    // Copied instead of read through a pointer, since with a free stride an
                    // element need not lie on an address aligned for its type.
                    std::memcpy(&element, item + static_cast<size_t>(j) * sizeof(T), sizeof(T));
                    element = ReverseBytes(element);
                    BinaryFieldWriteData(&element, sizeof(T));
                }
            }
        }
        written = bytes;
    } else {
        VQmtFieldZlibFileConsumer consumer(Layer());
        // The system's reason of a failed write of the compressed bytes (a
        // full disk) is kept for the user, as for any other write.
        errno = 0;
        VQmtCookie* cookie = zlib.StartCompressBuffer();
        if (!cookie) {
            SetError(eNoSpaceLeft, "Unable to initialize array compressor");
            return;
        }
        bool failed = false;
        if (!mSwap || sizeof(T) == 1) {
            const int result =
                zlib.CompressBufferChunk(cookie, &consumer, values, count, size, stride, static_cast<int>(sizeof(T)));
            // A negative result means failure, and its magnitude is still added to the bytes
            // written.
            failed = result < 0;
            written += result < 0 ? -static_cast<long long>(result) : result;
        } else {
            // Reversed elements, gathered and compressed in chunks.
            const int chunkElements = 1024 > size ? (1024 / size + 1) * size : size;
            std::vector<unsigned char> chunk;
            chunk.reserve(static_cast<size_t>(chunkElements) * sizeof(T));
            for (int i = 0; i < count && !failed; ++i) {
                const unsigned char* item = base + static_cast<size_t>(i) * static_cast<size_t>(stride);
                for (int j = 0; j < size; ++j) {
                    T element;
                    std::memcpy(&element, item + static_cast<size_t>(j) * sizeof(T), sizeof(T));
                    element = ReverseBytes(element);
                    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&element);
                    chunk.insert(chunk.end(), bytes, bytes + sizeof(T));
                }
                const int gathered = static_cast<int>(chunk.size() / sizeof(T));
                if (gathered >= chunkElements || i == count - 1) {
                    // The gathered elements lie one after another, so they are handed over as
                    // `gathered` items of one element with stride 0.
                    const int result = zlib.CompressBufferChunk(cookie, &consumer, chunk.data(), gathered, 1, 0,
                                                                static_cast<int>(sizeof(T)));
                    failed = result < 0;
                    written += result < 0 ? -static_cast<long long>(result) : result;
                    chunk.clear();
                }
            }
        }
        if (failed) {
            // errno is taken before the compressor is ended, as the calls made in ending it may
            // change it.
            const int reason = errno;
            zlib.EndCompressBuffer(cookie);
            SetCompressedWriteError(reason);
            return;
        }
        // The compressor holds back data until it is ended, so this call can still write, and can
        // still fail. Its bytes belong to the total.
        const int finish = zlib.EndCompressBuffer(cookie, &consumer);
        if (finish < 0) {
            SetCompressedWriteError(errno);
            return;
        }
        written += finish;
    }

    // 100 doubles are first announced with 800 bytes. If they compress to 300, the header becomes
    // 100, the same encoding and 300, and the field's value bytes grow by 313. When both sizes
    // agree the header is right already. The encoding is copied as bytes and is not reversed.
    if (written != static_cast<long long>(bytes)) {
        uint32_t header[3] = {elements, 0, static_cast<uint32_t>(written)};
        if (mSwap) {
            header[0] = ReverseBytes(header[0]);
            header[2] = ReverseBytes(header[2]);
        }
        std::memcpy(&header[1], encoding, 4);
        PatchBytes(headerPosition, header, sizeof(header));
    }
    AddValue(13 + static_cast<int>(written));
}

template <class T>
void VQmt::VQmtImpl::ASCIIFieldWriteArray(int count, const T* values, int size, int stride)
{
    const unsigned char* base = reinterpret_cast<const unsigned char*>(values);
    char text[64];
    // The count written is that of the elements, not of the items: two items of three open with
    // "*6 {" and, on the next line, "a: ". CheckArray relies on this count when it tells an empty
    // array from a damaged one.
    int length = std::snprintf(text, sizeof(text), "%s*%d {%sa: ", mWriteValueIndex > 1 ? "," : "", count * size, "\n");
    WriteBytes(text, static_cast<size_t>(length));
    long counter = mLineLength + length;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const unsigned char* item = base + static_cast<size_t>(i) * static_cast<size_t>(stride);
        for (int j = 0; j < size; ++j) {
            T element;
            std::memcpy(&element, item + static_cast<size_t>(j) * sizeof(T), sizeof(T));
            char* out = text;
            if (!first)
                *out++ = ',';
            first = false;
            // One byte less than the buffer, because the comma may already have taken the first.
            const int n = FormatElement(out, sizeof(text) - 1, &element);
            length = static_cast<int>(out - text) + n;
            WriteBytes(text, static_cast<size_t>(length));
            counter += length;
        }
        // Lines are broken between items only, so an item stays on one line even past the limit.
        // The comma of the next item then starts the new line.
        if (counter > kArrayLineLimit) {
            WriteText("\n");
            counter = 0;
        }
    }
    // A counter of 0 means that the line was broken just now; a second break would leave an empty
    // line before the brace.
    if (counter > 0)
        WriteText("\n");
    WriteText("} ");
    mLineLength = 2;
    ++mWriteValueIndex;
}

// As with FieldWriteValues, each element type used elsewhere needs its line here, and a
// FormatElement that prints it.
template void VQmt::VQmtImpl::FieldWriteArrayImpl<double>(char, int, const double*, int, int);
template void VQmt::VQmtImpl::FieldWriteArrayImpl<float>(char, int, const float*, int, int);
template void VQmt::VQmtImpl::FieldWriteArrayImpl<int>(char, int, const int*, int, int);
template void VQmt::VQmtImpl::FieldWriteArrayImpl<long long>(char, int, const long long*, int, int);
template void VQmt::VQmtImpl::FieldWriteArrayImpl<bool>(char, int, const bool*, int, int);
template void VQmt::VQmtImpl::FieldWriteArrayImpl<unsigned char>(char, int, const unsigned char*, int, int);

// ---------------------------------------------------------------------------
// Media folders

namespace {
bool OpenOrCreateFolder(const char* folder)
{
    if (!folder || !*folder)
        return false;
    // A folder that is there already counts as success, so the callers can ask for the same folder
    // again.
    if (VDirectoryExist(folder))
        return true;
    VDir dir;
    return dir.Create(folder);
}

} // namespace

bool VQmt::VQmtImpl::CreateEmbeddedFolder(const VString& folder, VString& result)
{
    if (folder.IsEmpty() || !OpenOrCreateFolder(folder))
        return false;
    result = VQmtFormat::WithSlash(folder);
    // The folder is remembered only once it exists; a failed call leaves the one used before in
    // place.
    mMediaFolder = result;
    return true;
}

bool VQmt::VQmtImpl::CreateEmbeddedFolder(VString& result)
{
    return CreateEmbeddedFolder(ChangeFileExtension(mFullName, ".qmd"), result);
}

bool VQmt::VQmtImpl::CreateUniqueEmbeddedFolder(const char* base, VString& result)
{
    if (!base || !*base || !OpenOrCreateFolder(base))
        return false;
    // Without a full name there is nothing to tell this file from others, so the base folder
    // itself is used.
    if (mFullName.IsEmpty()) {
        result = VString(base) + "/";
        mMediaFolder = result;
        return true;
    }
    // The folder in between is named after the file's whole path in lower case, so files of the
    // same name from different places are kept apart, while paths that differ only in case share
    // it. The levels are made one by one, each before the one inside it.
    const VString hashed = MakeFullPathNoClean(base, ComputeCRC32AsHex(mFullName.Lower()));
    if (!OpenOrCreateFolder(hashed))
        return false;
    const VString folder = MakeFullPathNoClean(hashed, ChangeFileExtension(ExtractFileName(mFileName, true), ".qmd"));
    if (!OpenOrCreateFolder(folder))
        return false;
    result = folder + "/";
    mMediaFolder = result;
    return true;
}

VString VQmt::VQmtImpl::ComputeCRC32AsHex(VString text)
{
    // The sum is zlib's Adler-32, whatever the method's name says, printed as capital hexadecimal
    // digits without leading zeros. An empty text gives "1". Folder names are built from it, so
    // another checksum would lead to other folders for the same files.
    uLong sum = adler32(0L, Z_NULL, 0);
    sum = adler32(sum, reinterpret_cast<const Bytef*>(text.Buffer()), static_cast<uInt>(text.GetLen()));
    char hex[32];
    std::snprintf(hex, sizeof(hex), "%lX", static_cast<unsigned long>(sum));
    return VString(hex);
}

// ---------------------------------------------------------------------------
// Reading fields

namespace {
template <class T>
const T* EmptyArray()
{
    // One zero element for each type, so that a reader of an empty array gets a valid pointer
    // together with the count 0 and not a null one.
    static const T sEmpty = T();
    return &sEmpty;
}
} // namespace

bool VQmt::VQmtImpl::FieldReadBegin(const char* name)
{
    VQmtImpl& d = *this;
    // Cleared before anything is looked up: after a failed begin the readers find no instance and
    // answer 0 or an empty text, not the values of the field read before.
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    if (!d.mCurrentList || !name)
        return false;
    int index = -1;
    VQmtField* field = d.mCurrentList->FindField(name, &index);
    return BeginReadOf(field, index);
}

bool VQmt::VQmtImpl::BeginReadOf(VQmtField* field, int index)
{
    VQmtImpl& d = *this;
    // Reading goes on at the field's current instance, which FieldReadEnd moves forward; beginning
    // the same name again and again thus walks through its instances until none is left. Inside a
    // shared block each begin also counts as one step of work and can be refused.
    VQmtFieldInstance* instance = field ? field->GetReadCurrent() : nullptr;
    if (!instance || (d.mInShared && !CountSharedWork(1, *d.mCurrentList)))
        return false;
    // The index is kept with the list for FieldReadBeginAgain, which uses it to skip the search by
    // name, and for the error messages, which take the field's name from it.
    d.mCurrentList->SetCurrentField(index);
    d.mReadField = field;
    d.mReadInstance = instance;
    d.mReadValueIndex = 0;
    field->FetchAhead(field->GetReadCurrentIndex());
    return true;
}

bool VQmt::VQmtImpl::FieldReadBegin(const char* name, int instance)
{
    VQmtImpl& d = *this;
    if (!d.mCurrentList || !name)
        return false;
    int index = -1;
    VQmtField* field = d.mCurrentList->FindField(name, &index);
    return BeginReadOfInstance(field, index, instance);
}

bool VQmt::VQmtImpl::BeginReadOfInstance(VQmtField* field, int index, int instance)
{
    mReadField = nullptr;
    mReadInstance = nullptr;
    if (!field || instance < 0 || instance >= field->GetInstanceCount())
        return false;
    // Moves the field's own place too, so a FieldReadEnd after this goes on with the instance
    // behind the one asked for.
    field->SetReadCurrent(instance);
    return BeginReadOf(field, index);
}

bool VQmt::VQmtImpl::FieldReadBegin(int fieldIndex, int instance)
{
    VQmtImpl& d = *this;
    if (!d.mCurrentList)
        return false;
    const char* name = d.mCurrentList->GetFieldName(fieldIndex);
    if (!name)
        return false;
    return FieldReadBegin(name, instance);
}

bool VQmt::VQmtImpl::FieldReadValueBytes(FieldValueBytes& bytes) const
{
    if (!mReadInstance)
        return false;
    bool held = false;
    mReadInstance->GetInfo()->GetValueBytes(bytes.mBytes, bytes.mLength, bytes.mOffsets, bytes.mCount, held);
    // One letter tells the caller how to take the bytes: 'a' for ASCII, 'b' for binary values and
    // 'h' for held ones. The capital letter says that the numbers are in reversed byte order, so
    // 'h' becomes 'H'; ASCII has no such case.
    const char form = !mBinary ? 'a' : held ? 'h' : 'b';
    bytes.mForm = mBinary && mSwap ? static_cast<char>(form - 'a' + 'A') : form;
    return true;
}

bool VQmt::VQmtImpl::FieldReadBeginAgain(int instance)
{
    // The field begun last is the list's current one, unless the block was
    // entered or left since (the state of the block left is restored).
    VQmtField* field = mReadField;
    if (!field || !mCurrentList)
        return false;
    const int index = mCurrentList->GetCurrentFieldIndex();
    // Pointer and index must belong together: after a block was entered or left, the same index
    // may mean a different field in another list.
    if (mCurrentList->GetField(index) != field)
        return false;
    return BeginReadOfInstance(field, index, instance);
}

bool VQmt::VQmtImpl::FieldKeepBlock(VQmtKeptBlock& kept)
{
    // Emptied first, so that a call that answers false leaves nothing of an earlier block in it.
    // An extension position of 0 means that the field has no nested block.
    kept.Clear();
    if (!mReadInstance || !mCurrentList || mReadInstance->GetExtensionPosition() == 0)
        return false;
    return mCurrentList->KeepChildBlock(mReadInstance->GetExtensionPosition(), kept);
}

bool VQmt::VQmtImpl::FieldReadBlockIsKept(const VQmtKeptBlock& kept)
{
    if (!mReadInstance || !mCurrentList || mReadInstance->GetExtensionPosition() == 0)
        return false;
    return mCurrentList->ChildBlockIsKept(mReadInstance->GetExtensionPosition(), kept);
}

void VQmt::VQmtImpl::FieldReadBlockPass()
{
    if (mReadInstance && mCurrentList && mReadInstance->GetExtensionPosition() != 0)
        mCurrentList->PassChildBlock(mReadInstance->GetExtensionPosition());
}

void VQmt::VQmtImpl::FieldReadEnd()
{
    if (mReadField)
        mReadField->IncReadCurrent();
}

void VQmt::VQmtImpl::FieldReadResetPosition()
{
    VQmtImpl& d = *this;
    if (d.mCurrentList)
        d.mCurrentList->ResetPosition();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
}

int VQmt::VQmtImpl::FieldGetCount()
{
    return mCurrentList ? mCurrentList->GetFieldCount() : 0;
}

const char* VQmt::VQmtImpl::FieldGetName(int index)
{
    return mCurrentList ? mCurrentList->GetFieldName(index) : "";
}

int VQmt::VQmtImpl::FieldGetInstanceCount(const char* name)
{
    if (!mCurrentList || !name)
        return 0;
    VQmtField* field = mCurrentList->FindField(name);
    return field ? field->GetInstanceCount() : 0;
}

int VQmt::VQmtImpl::FieldReadGetCount()
{
    return mReadInstance ? mReadInstance->GetValueCount() : 0;
}

int VQmt::VQmtImpl::FieldReadGetRemain()
{
    return mReadInstance ? mReadInstance->GetValueCount() - mReadValueIndex : 0;
}

char VQmt::VQmtImpl::FieldReadGetType()
{
    VQmtImpl& d = *this;
    // With no value left the type is given as text, the same code as a binary text has.
    if (!d.mReadInstance || d.mReadValueIndex >= d.mReadInstance->GetValueCount())
        return 'S';
    return d.mReadInstance->GetValueType(d.mReadValueIndex);
}

bool VQmt::VQmtImpl::FieldReadIsBlock()
{
    return mReadInstance && mReadInstance->GetExtensionPosition() != 0;
}

bool VQmt::VQmtImpl::FieldReadBlockBegin()
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance || !d.mCurrentList || d.mReadInstance->GetExtensionPosition() == 0)
        return false;
    // Once the limit of CountSharedWork was passed, no further block is entered, which ends the
    // reading of nested blocks soon after the error.
    if (d.mSharedWorkRefused)
        return false;
    const long namer = d.mReadInstance->GetInfo()->GetPosition();
    // The list's former child is let go before the new one is made.
    d.mCurrentList->DeleteChildFieldList();
    VQmtFieldList* child = d.mCurrentList->CreateChildFieldList(d.mReadInstance->GetExtensionPosition());
    if (!child)
        return false;
    // The state is saved and the child made current before parsing, because both failure paths
    // below go back through FieldReadBlockEnd, which expects to find the child as the current list
    // and the caller's state on the stack.
    d.mReadStack.push_back({d.mReadField, d.mReadInstance, d.mReadValueIndex, d.mInShared});
    d.mCurrentList = child;
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    d.mReadValueIndex = 0;
    if (!child->Parse()) {
        // A block that cannot be read is not entered: the caller, told so,
        // goes on where it was and ends no block.
        if (d.mError.GetLastErrorID() != eFileCorrupted)
            d.SetError(eFileCorrupted, child->GetParseError().empty() ? nullptr : child->GetParseError().c_str());
        FieldReadBlockEnd();
        return false;
    }
    // Shared blocks are counted in the ASCII form only. A refusal undoes the entry just like a
    // failed parse, so the caller must not end the block.
    if (!child->IsBinary() && !CountSharedBlock(*child, namer)) {
        FieldReadBlockEnd();
        return false;
    }
    return true;
}

bool VQmt::VQmtImpl::CountSharedBlock(VQmtFieldList& block, long namer)
{
    // emplace keeps the first record that named the block. If records at 100 and at 500 both name
    // the block at 900, the first entry stores 100 and is not shared; the second finds 100 where
    // it brings 500, and the block is marked. Reading the block again through the same record
    // changes nothing.
    const auto first = mBlockNamers.emplace(block.GetStartPosition(), namer);
    if (first.first->second != namer)
        block.MarkShared();
    // Once inside a shared block, the blocks nested in it count as shared as well.
    // FieldReadBlockEnd restores the value from before.
    mInShared = mInShared || first.first->second != namer;
    return !mInShared || CountSharedWork(1, block);
}

bool VQmt::VQmtImpl::CountSharedWork(unsigned long long work, VQmtFieldList& where)
{
    mSharedWork += work;
    const long fileSize = where.GetFileSize();
    // The limit grows with the file but does not fall below the floor, so that small files may
    // share blocks too. A negative file size is taken as 0 first, since as an unsigned number it
    // would become a huge limit. Work equal to the limit is still allowed.
    const unsigned long long limit =
        std::max(kSharedWorkFloor, kSharedWorkPerFileByte * static_cast<unsigned long long>(std::max(0L, fileSize)));
    if (mSharedWork <= limit)
        return true;
    mSharedWorkRefused = true;
    char text[360];
    std::snprintf(text, sizeof(text),
                  "File is refused: its records name the same blocks by their position so often that reading them "
                  "would go through more than %llu records and values (by the block at line %d), the most a file "
                  "of %ld bytes may take",
                  limit, where.LineOf(where.GetStartPosition()), fileSize);
    SetError(eFileCorrupted, text);
    return false;
}

void VQmt::VQmtImpl::FieldReadBlockHold()
{
    // The block being read: a list that has a parent is a nested block.
    if (mCurrentList && mCurrentList->GetParentFieldList())
        mCurrentList->GetParentFieldList()->HoldChildFieldList();
}

void VQmt::VQmtImpl::FieldReadBlockEnd()
{
    VQmtImpl& d = *this;
    if (!d.mCurrentList || !d.mCurrentList->GetParentFieldList())
        return;
    VQmtFieldList* parent = d.mCurrentList->GetParentFieldList();
    // The current list and the saved field, instance and index are set back before the child is
    // deleted at the end, so that none of them still points into it.
    d.mCurrentList = parent;
    if (!d.mReadStack.empty()) {
        const VQmtImpl::ReadState state = d.mReadStack.back();
        d.mReadStack.pop_back();
        d.mReadField = state.mField;
        d.mReadInstance = state.mInstance;
        d.mReadValueIndex = state.mValueIndex;
        d.mInShared = state.mInShared;
    }
    parent->DeleteChildFieldList();
}

char VQmt::VQmtImpl::FieldReadCH()
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance)
        return 0;
    return static_cast<char>(d.mReadInstance->GetValueCH(d.mReadValueIndex++, d.mSwap));
}

const char* VQmt::VQmtImpl::FieldReadC()
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance)
        return "";
    return d.mReadInstance->GetValueC(d.mReadValueIndex++, d.mSwap);
}

void VQmt::VQmtImpl::ReportDamage(const char* what)
{
    // The first damage reported stands; what follows from it does not replace its line number. The
    // field's name is cut at 60 characters in the message, and the value index does not move here.
    if (mError.GetLastErrorID() == eFileCorrupted)
        return;
    const VQmtFieldInfo* info = mReadInstance ? mReadInstance->GetInfo() : nullptr;
    const int line = mCurrentList && info ? mCurrentList->LineOf(info->GetPosition()) : 0;
    const char* name = mCurrentList ? mCurrentList->GetFieldName(mCurrentList->GetCurrentFieldIndex()) : nullptr;
    char text[256];
    std::snprintf(text, sizeof(text), "File is corrupted: line %d: %s of \"%.60s\"", line, what, name ? name : "");
    SetError(eFileCorrupted, text);
}

void VQmt::VQmtImpl::NoteNonFinite(long count, const std::string& first)
{
    // The text is taken from the first group that counts something, so callers may pass an empty
    // one for later groups.
    if (count > 0 && mNonFinite == 0)
        mFirstNonFinite = first;
    mNonFinite += count;
}

void VQmt::VQmtImpl::CheckNumber(int index)
{
    if (mBinary || !mReadInstance)
        return;
    if (mReadInstance->GetInfo()->IsNumber(index)) {
        // An infinity or NaN is kept as written, and counted for a warning.
        const char* text = mReadInstance->GetValueC(index);
        // Steps over one sign. A digit or a point after it shows an ordinary number, which returns
        // at once without the dearer look at the text; "-inf" goes on, as an i follows its sign.
        const char* at = text + (*text == '-' || *text == '+' ? 1 : 0);
        if ((*at >= '0' && *at <= '9') || *at == '.' ||
            !VNumberText::IsNonFinite(VQmtFieldInfo::TextKind(text)))
            return;
        // Only the first one's line is said: the others are counted.
        if (mNonFinite != 0) {
            // Finding a line number costs a lookup that later ones do not need, as only the first
            // text is kept.
            NoteNonFinite(1, std::string());
            return;
        }
        const VQmtFieldInfo* info = mReadInstance->GetInfo();
        const int line = mCurrentList && info ? mCurrentList->LineOf(info->GetPosition()) : 0;
        NoteNonFinite(1, "line " + std::to_string(line) + ": " + VNumberText::Describe(VNumberText::eNan, text));
        return;
    }
    // The value is no number at all, which is damage. Its place is given counting from one, so
    // index 0 is called value 1.
    const char* text = mReadInstance->GetValueC(index);
    const std::string what = VNumberText::Describe(VQmtFieldInfo::TextKind(text), text) + ", in value " +
                             std::to_string(index + 1);
    ReportDamage(what.c_str());
}

void VQmt::VQmtImpl::CheckArray(int index, int count)
{
    if (mBinary || !mReadInstance)
        return;
    // The note is left in the list by the array read just before, so this check has to follow that
    // read directly and come before another array is read.
    const VQmtFieldList::ArrayNote note = mCurrentList ? mCurrentList->mArrayNote : VQmtFieldList::ArrayNote();
    if (count > 0) {
        NoteNonFinite(note.mNonFinite, note.mFirstNonFinite);
        return;
    }
    // A value of the array that is no number is named with its own line.
    if (!note.mProblem.empty() && mError.GetLastErrorID() != eFileCorrupted) {
        const char* name = mCurrentList ? mCurrentList->GetFieldName(mCurrentList->GetCurrentFieldIndex()) : nullptr;
        char text[320];
        std::snprintf(text, sizeof(text), "File is corrupted: %s of the array of \"%.60s\"", note.mProblem.c_str(),
                      name ? name : "");
        SetError(eFileCorrupted, text);
        return;
    }
    // An array read gives nothing: damage unless the file says it is empty.
    int claimed = 0;
    // "*0" is an array that is meant to be empty and is no damage. "*12" that gave no elements, or
    // a text without a count, is reported.
    if (std::sscanf(mReadInstance->GetValueC(index), "*%d", &claimed) == 1 && claimed == 0)
        return;
    char what[96];
    std::snprintf(what, sizeof(what), "the array \"%.20s\" does not hold its numbers, in value %d",
                  mReadInstance->GetValueC(index), index + 1);
    ReportDamage(what);
}

int VQmt::VQmtImpl::FieldReadI()
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance)
        return 0;
    // The check looks at the value without moving on; the index goes forward only in the read
    // after it, so both see the same value. The other number readers keep to this order.
    CheckNumber(d.mReadValueIndex);
    return d.mReadInstance->GetValueI(d.mReadValueIndex++, d.mSwap);
}

long long VQmt::VQmtImpl::FieldReadLL()
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance)
        return 0;
    CheckNumber(d.mReadValueIndex);
    return d.mReadInstance->GetValueLL(d.mReadValueIndex++, d.mSwap);
}

float VQmt::VQmtImpl::FieldReadF()
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance)
        return 0.0f;
    CheckNumber(d.mReadValueIndex);
    return d.mReadInstance->GetValueF(d.mReadValueIndex++, d.mSwap);
}

double VQmt::VQmtImpl::FieldReadD()
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance)
        return 0.0;
    CheckNumber(d.mReadValueIndex);
    return d.mReadInstance->GetValueD(d.mReadValueIndex++, d.mSwap);
}

int VQmt::VQmtImpl::FieldReadNumbers(double* values, int count)
{
    if (!mReadInstance || !values || count <= 0)
        return 0;
    // May give fewer numbers than asked for. The check and the index both go by what was read, so
    // the caller can ask for the rest by its own means at the right place.
    const int read = mReadInstance->GetInfo()->GetNumbers(mReadValueIndex, count, mSwap, values);
    // Binary values are numbers by their type codes; only texts are checked.
    for (int i = 0; !mBinary && i < read; ++i)
        CheckNumber(mReadValueIndex + i);
    // Moved only after the checks, which count from the old index.
    mReadValueIndex += read;
    return read;
}

VTime VQmt::VQmtImpl::FieldReadT()
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance || d.mReadValueIndex >= d.mReadInstance->GetValueCount())
        return VTime();
    // A binary value tells by its code whether it holds ticks ('L') or seconds. A text does not,
    // so the version of the current section decides: above 2000 it is ticks. With no section it is
    // read as seconds.
    const bool ticks = d.mBinary ? d.mReadInstance->GetValueType(d.mReadValueIndex) == 'L'
                                 : d.mCurrentSection >= 0 && d.SectionVersion() > 2000;
    if (ticks)
        return VTime(FieldReadLL());
    VTime time;
    time.SetSecondDouble(FieldReadD());
    return time;
}

VTimeSpan VQmt::VQmtImpl::FieldReadTS()
{
    // Two statements and not two calls within the constructor's arguments: the language leaves
    // open which argument is worked out first, and the start is stored first.
    const VTime start = FieldReadT();
    const VTime stop = FieldReadT();
    return VTimeSpan(start, stop);
}

const void* VQmt::VQmtImpl::FieldReadR(int* size)
{
    VQmtImpl& d = *this;
    if (!d.mReadInstance) {
        if (size)
            *size = 0;
        return nullptr;
    }
    return d.mReadInstance->GetValueR(d.mReadValueIndex++, d.mSwap, size);
}

void VQmt::VQmtImpl::FieldReadDn(double* values, unsigned int count)
{
    for (unsigned int i = 0; values && i < count; ++i)
        values[i] = FieldReadD();
}

namespace {
// Whether the next value is an array the caller may read as the given code.
bool ArrayMatches(VQmt::VQmtImpl& d, char code)
{
    if (!d.mReadInstance || d.mReadValueIndex >= d.mReadInstance->GetValueCount())
        return false;
    // A binary array has to have exactly the code asked for, so no conversion between element
    // types takes place. In ASCII the type 'a' says only that it is an array, and any of the
    // readers may take it.
    const char type = d.mReadInstance->GetValueType(d.mReadValueIndex);
    if (d.mBinary || type != 'a')
        return d.mBinary && type == code;
    // An ASCII array ("*count") read inside a shared block counts its values.
    const char* text = d.mReadInstance->GetValueC(d.mReadValueIndex);
    // "*5000" counts as 5000 steps, taken from the text before the numbers are read, so a refusal
    // comes before the work. A count that is missing or negative adds nothing.
    const long long values = text != nullptr && text[0] == '*' ? std::strtoll(text + 1, nullptr, 10) : 0;
    return !d.mInShared || d.CountSharedWork(static_cast<unsigned long long>(std::max(0LL, values)), *d.mCurrentList);
}

// Sets the caller's count and makes sure the pointer is not null: a result without elements
// becomes the shared zero element.
template <class T>
const T* Finish(VQmtFieldArray<T> array, int& count)
{
    count = array.mCount;
    return array.mCount > 0 && array.mArray ? array.mArray : EmptyArray<T>();
}
} // namespace

const double* VQmt::VQmtImpl::FieldReadArrayD(int& count)
{
    VQmtImpl& d = *this;
    count = 0;
    // An array of another kind gives an empty result and does not move the index, so the caller
    // can still read the same value in another way.
    if (!ArrayMatches(d, 'd'))
        return EmptyArray<double>();
    const double* elements = Finish(d.mReadInstance->GetValueArrayD(d.mReadValueIndex, d.mSwap, d.mCurrentList), count);
    // The index goes forward in this call and not in the read above, so that the check looks at
    // the array just read.
    CheckArray(d.mReadValueIndex++, count);
    return elements;
}

const float* VQmt::VQmtImpl::FieldReadArrayF(int& count)
{
    VQmtImpl& d = *this;
    count = 0;
    if (!ArrayMatches(d, 'f'))
        return EmptyArray<float>();
    const float* elements = Finish(d.mReadInstance->GetValueArrayF(d.mReadValueIndex, d.mSwap, d.mCurrentList), count);
    CheckArray(d.mReadValueIndex++, count);
    return elements;
}

const int* VQmt::VQmtImpl::FieldReadArrayI(int& count)
{
    VQmtImpl& d = *this;
    count = 0;
    if (!ArrayMatches(d, 'i'))
        return EmptyArray<int>();
    const int* elements = Finish(d.mReadInstance->GetValueArrayI(d.mReadValueIndex, d.mSwap, d.mCurrentList), count);
    CheckArray(d.mReadValueIndex++, count);
    return elements;
}

const long long* VQmt::VQmtImpl::FieldReadArrayLL(int& count)
{
    VQmtImpl& d = *this;
    count = 0;
    if (!ArrayMatches(d, 'l'))
        return EmptyArray<long long>();
    const long long* elements =
        Finish(d.mReadInstance->GetValueArrayLL(d.mReadValueIndex, d.mSwap, d.mCurrentList), count);
    CheckArray(d.mReadValueIndex++, count);
    return elements;
}

const bool* VQmt::VQmtImpl::FieldReadArrayB(int& count)
{
    VQmtImpl& d = *this;
    count = 0;
    if (!ArrayMatches(d, 'b'))
        return EmptyArray<bool>();
    const bool* elements = Finish(d.mReadInstance->GetValueArrayB(d.mReadValueIndex, d.mSwap, d.mCurrentList), count);
    CheckArray(d.mReadValueIndex++, count);
    return elements;
}

const unsigned char* VQmt::VQmtImpl::FieldReadArrayBytes(int& count)
{
    VQmtImpl& d = *this;
    count = 0;
    if (!ArrayMatches(d, 'c'))
        return EmptyArray<unsigned char>();
    const unsigned char* elements =
        Finish(d.mReadInstance->GetValueArrayBytes(d.mReadValueIndex, d.mSwap, d.mCurrentList), count);
    CheckArray(d.mReadValueIndex++, count);
    return elements;
}

// ---------------------------------------------------------------------------
// Embedded media

namespace {
// The file-name part of a name read from a file, never a path that leaves
// the media folder.
std::string SafeMediaName(const VString& fileName)
{
    std::string name = static_cast<const char*>(ExtractFileName(fileName, true));
    // These names stand for no file within the folder: an empty one would name the folder itself
    // and ".." the one above it.
    if (name.empty() || name == "." || name == "..")
        name = "embedded";
    return name;
}

bool SameContents(const char* path, const void* data, int size)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::vector<unsigned char> buffer(65536);
    const unsigned char* expected = static_cast<const unsigned char*>(data);
    long long offset = 0;
    bool same = true;
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        if (got == 0)
            break;
        // The length is compared first, so that memcmp stays within the given data when the file
        // is longer.
        if (offset + static_cast<long long>(got) > size || std::memcmp(buffer.data(), expected + offset, got) != 0) {
            same = false;
            break;
        }
        offset += static_cast<long long>(got);
    }
    std::fclose(file);
    // A file that is only the beginning of the data matches in each piece read; the total length
    // tells it apart.
    return same && offset == size;
}

bool PathExists(const char* path)
{
    return FileExist(path) || VDirectoryExist(path);
}

const int kMaxNumberedFolders = 1000;
const size_t kEmbeddedCopyPiece = 524288;
} // namespace

bool VQmt::VQmtImpl::WriteEmbeddedFile(const VString& fileName, const VString& alternativeName)
{
    if (!mBinary)
        return false;
    // Only an image or a movie is carried: a name that leads to any other
    // file (a system file, a FIFO, a device) embeds nothing.
    int descriptor = VMediaFile::OpenMedium(fileName);
    if (descriptor < 0)
        descriptor = VMediaFile::OpenMedium(alternativeName);
    FILE* in = descriptor >= 0 ? fdopen(descriptor, "rb") : nullptr;
    if (!in) {
        // fdopen takes over the descriptor only when it succeeds. After a failure it is still open
        // and has to be closed here, whereas all later exits close it through the stream.
        if (descriptor >= 0)
            close(descriptor);
        return false;
    }
    const std::string key = static_cast<const char*>(fileName);
    // A medium is embedded once for each name: later calls succeed without adding a value, so the
    // caller can count on no more than that the file has it somewhere. The key is the first name,
    // even when the file was opened by the alternative one.
    if (mEmbeddedNames.count(key)) {
        std::fclose(in);
        return true;
    }
    if (!CanWrite() || mWriteValueIndex == 0) {
        std::fclose(in);
        return false;
    }
    long size = -1;
    if (std::fseek(in, 0, SEEK_END) == 0)
        size = std::ftell(in);
    std::rewind(in);
    if (size < 0) {
        std::fclose(in);
        return false;
    }
    // The size is stored as an int together with the five bytes of its head, and the 64 bytes kept
    // free leave room for them.
    if (size > INT_MAX - 64) {
        std::fclose(in);
        SetError(eInvalidData, "Write field error : Embedded file too large");
        return false;
    }
    char* piece = new (std::nothrow) char[kEmbeddedCopyPiece];
    if (!piece) {
        QmtSdkNoteAllocationFailure();
        std::fclose(in);
        SetError(eInvalidData, kNullValue);
        return false;
    }
    // The size goes out before the data, so exactly that many bytes have to follow whatever
    // happens to the source file; otherwise the rest of the file would be read from wrong places.
    BinaryWriteRawSize(static_cast<int>(size));
    long remaining = size;
    bool shortRead = false;
    while (remaining > 0) {
        const size_t want =
            remaining < static_cast<long>(kEmbeddedCopyPiece) ? static_cast<size_t>(remaining) : kEmbeddedCopyPiece;
        // After one short read nothing more is read, and the remaining pieces are all zeros. The
        // file keeps its structure, and the read error is set once the value is complete.
        size_t got = shortRead ? 0 : std::fread(piece, 1, want, in);
        if (got < want) {
            // The file shrank while it was read: keep the value whole.
            std::memset(piece + got, 0, want - got);
            shortRead = true;
        }
        WriteBytes(piece, want);
        remaining -= static_cast<long>(want);
    }
    delete[] piece;
    std::fclose(in);
    AddValue(5 + static_cast<int>(size));
    if (shortRead)
        SetError(eReadError, "Read error");
    CheckLayerError();
    if (mError.GetLastErrorID() != -1)
        return false;
    // The empty text says that the name was embedded but has no extracted file.
    // ExtractEmbeddedFile tests for it before it takes the entry as a path.
    mEmbeddedNames[key] = std::string();
    return true;
}

bool VQmt::VQmtImpl::ExtractEmbeddedFile(const VString& folder, const VString& fileName, const VString& relativeName,
                                         VString& target, bool& created)
{
    created = false;
    const std::string key = static_cast<const char*>(fileName);
    const auto known = mEmbeddedNames.find(key);
    // A medium extracted before is used again while its file still exists. The value is not read
    // then, so the read index stays where it is.
    if (known != mEmbeddedNames.end() && !known->second.empty() && FileExist(known->second.c_str())) {
        target = known->second.c_str();
        return true;
    }

    int size = 0;
    const void* data = FieldReadR(&size);
    if (data && size > 0) {
        const std::string name = SafeMediaName(fileName);
        // The temporary folder is the second choice, used when the media folder is missing or
        // cannot be written to.
        const VString folders[2] = {folder, VQmtFormat::WithSlash(kGetTempPath())};
        for (const VString& base : folders) {
            if (base.IsEmpty() || base == "/")
                continue;
            bool folderFailed = false;
            // For a.png the tries are a.png in the base itself, then 1/a.png, 2/a.png and so on.
            // `continue` goes on to the next number, while folderFailed gives up this base and
            // moves to the next one.
            for (int n = 0; n <= kMaxNumberedFolders && !folderFailed; ++n) {
                std::string candidateFolder = static_cast<const char*>(base);
                if (n > 0)
                    candidateFolder += std::to_string(n) + "/";
                const std::string candidate = candidateFolder + name;
                // A path that already serves a medium of this reader is not given to a second
                // name, even if the bytes are the same.
                if (mUsedTargets.count(candidate))
                    continue;
                if (PathExists(candidate.c_str())) {
                    // An existing file is reused only when it holds these bytes.
                    if (!SameContents(candidate.c_str(), data, size))
                        continue;
                    mUsedTargets.insert(candidate);
                    mEmbeddedNames[key] = candidate;
                    target = candidate.c_str();
                    return true;
                }
                if (n > 0 && !OpenOrCreateFolder(candidateFolder.c_str())) {
                    folderFailed = true;
                    break;
                }
                // The x makes the call fail when the file exists, so a file that appeared since
                // the check above is not overwritten. In that case the next number is tried; any
                // other failure means that the folder cannot be used.
                FILE* out = std::fopen(candidate.c_str(), "wbx");
                if (!out) {
                    if (PathExists(candidate.c_str()))
                        continue;
                    folderFailed = true;
                    break;
                }
                const bool written = std::fwrite(data, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size);
                // Buffered bytes may be written only on closing, so a full disk can show up here
                // first. A file that is not complete is removed, as it would otherwise stand in
                // the way under that name.
                const bool closed = std::fclose(out) == 0;
                if (!written || !closed) {
                    std::remove(candidate.c_str());
                    folderFailed = true;
                    break;
                }
                // Set only for a file written by this call, so the caller can tell it from one
                // that was there before and was reused.
                created = true;
                mUsedTargets.insert(candidate);
                mEmbeddedNames[key] = candidate;
                target = candidate.c_str();
                return true;
            }
        }
    } else {
        return false;
    }

    // Nothing could be written: an existing copy of the media serves.
    if (FileExist(fileName)) {
        target = fileName;
        return true;
    }
    // The last resort is the relative name, taken from the current directory. `created` stays
    // false for these existing files, and neither is entered among the used targets.
    const VString local = MakeFullPath(VGetCurrentDirectory(), relativeName);
    if (!relativeName.IsEmpty() && FileExist(local)) {
        target = local;
        return true;
    }
    return false;
}
