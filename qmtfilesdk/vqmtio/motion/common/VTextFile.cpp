/*
 * Reads and writes text files a line at a time. For reading, Open loads the first line with
 * content, the Get and token calls move mPosition through mBuffer, and NextLine brings in the
 * following line. For writing, Print adds to a stream that belongs to mOutput, which Close commits
 * and the destructor discards. A Get call that returns false leaves mPosition where it was, so
 * another kind of value can be tried at the same place. Failures gather in mReadError, which keeps
 * the first one.
 */
#include "vqmtio/motion/common/VTextFile.h"
#include "base/core/VWorkProgress.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>
#include <string>
#include <system_error>
#include <unistd.h>

#include "base/core/QmtSdkMemory.h"
#include "base/files/VMediaFile.h"
#include "base/core/VNumberText.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number may end before c: the same test for every way of reading.
// Anything but an ASCII letter, digit, '.' or '_' ends one (the locale's
// other letters are not looked up: the files are read the same everywhere).
inline bool EndsNumber(char c)
{
    // Setting the bit 0x20 turns an ASCII capital into its small letter, 'E' (0x45) into 'e'
    // (0x65), so one range test serves both. The '\0' that ends a line also ends a number.
    const unsigned char u = static_cast<unsigned char>(c);
    const bool letter = (u | 0x20) >= 'a' && (u | 0x20) <= 'z';
    return !(letter || (u >= '0' && u <= '9') || u == '.' || u == '_');
}

// The powers of ten that a double holds exactly.
const double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// [-]digits[.digits] with at most 15 digits (leading zeros aside) and no
// exponent, the form of nearly every value in a motion file: its digits make
// an integer a double holds exactly, and one division by an exact power of
// ten rounds the quotient once, correctly, to the value strtod gives. False
// (nothing read) for any other text.
bool ReadShortDecimal(const char* text, double& value, char*& end)
{
    // For "-12.50" the loops leave mantissa 1250, significant 4 and fraction 2; 1250 / 100 is
    // 12.5, and the sign makes it -12.5.
    const char* at = *text == '-' ? text + 1 : text;
    uint64_t mantissa = 0;
    int significant = 0;
    int fraction = 0;
    bool any = false;
    for (; IsDigit(*at); ++at, any = true) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*at - '0');
        // Leading zeros leave the mantissa at 0 and are not counted: "0.001" has one significant
        // digit and a fraction of 3. The mantissa of a very long number wraps around, but
        // significant is past 15 by then and the text is refused below.
        significant += mantissa != 0 ? 1 : 0;
    }
    if (*at == '.') {
        for (++at; IsDigit(*at); ++at, ++fraction, any = true) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(*at - '0');
            significant += mantissa != 0 ? 1 : 0;
        }
    }
    // fraction is an index into the table, whose last entry is 1e22, hence the limit of 22. The
    // flag any refuses a text without a digit, such as "-" or ".".
    if (!any || significant > 15 || fraction > 22 || *at == 'e' || *at == 'E' || !EndsNumber(*at))
        return false;
    const double magnitude = static_cast<double>(mantissa) / kExactPowersOfTen[fraction];
    // The sign is applied to the finished value, so "-0" gives negative zero.
    value = *text == '-' ? -magnitude : magnitude;
    end = const_cast<char*>(at);
    return true;
}

// The number that starts text, up to a character that may end a number;
// end is set past it. The plain decimal form of motion files ([-]digits
// [.digits][e[+-]digits]) is read by from_chars, which rounds as strtod
// does at a fraction of its cost (short ones by a single division); every
// other text (a sign +, blanks before it, hexadecimal, infinities, NaNs, a
// value out of range) is VNumberText's to tell. A number followed by what
// cannot end one ("1.5abc") is no number.
VNumberText::EKind ReadNumber(const char* text, double& value, char*& end)
{
    const char* digits = *text == '-' ? text + 1 : text;
    if (IsDigit(*digits) || (*digits == '.' && IsDigit(digits[1]))) {
        if (ReadShortDecimal(text, value, end))
            return VNumberText::eFinite;
        // last only bounds what from_chars may look at; where the number ends is for from_chars to
        // find. In "1e2-3" the scan takes in all five characters, but the number read is 100 and
        // "-3" is left for the next read.
        const char* last = digits;
        while (IsDigit(*last) || *last == '.' || *last == 'e' || *last == 'E' || *last == '-' || *last == '+')
            ++last;
        double read = 0.0;
        const std::from_chars_result result = std::from_chars(text, last, read);
        // "0x1A" stops after its 0 at an 'x', which cannot end a number, so it falls through to
        // VNumberText, as does a value that from_chars finds out of range.
        if (result.ec == std::errc() && EndsNumber(*result.ptr)) {
            value = read;
            end = const_cast<char*>(result.ptr);
            return VNumberText::eFinite;
        }
    }
    // Blanks before a number, as strtod skips them.
    const char* at = text;
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == '\v' || *at == '\f')
        ++at;
    const char* next = nullptr;
    const VNumberText::EKind kind = VNumberText::Read(at, at + std::strlen(at), value, next);
    if (kind == VNumberText::eNotANumber || !EndsNumber(*next)) {
        value = 0.0;
        // With end back at the start of text, nothing counts as read.
        end = const_cast<char*>(text);
        return VNumberText::eNotANumber;
    }
    end = const_cast<char*>(next);
    return kind;
}

} // namespace

// The delimiter strings are kept as pointers and not copied, so they must live for as long as they
// are in use. Strings end at the same characters as other values until SetStringDel says
// otherwise.
VTextFile::VTextFile(const char* type, const char* delimiters, const char* comments, bool caseSensitive,
                     bool messages)
    : mMessages(messages), mCaseSensitive(caseSensitive), mDelimiters(delimiters != nullptr ? delimiters : ""),
      mStringDelimiters(mDelimiters), mComments(comments != nullptr ? comments : ""), mType(type != nullptr ? type : "")
{
    FillDelimiterTable();
    mBuffer = static_cast<char*>(QmtSdkMalloc(static_cast<size_t>(mCapacity)));
    // Without a buffer the object can still be destroyed, but Open refuses every file.
    if (mBuffer == nullptr)
        mCapacity = 0;
    EmptyBuffer();
}

VTextFile::~VTextFile()
{
    // The stream of a write is closed through mOutput, so fclose is for a stream opened for
    // reading.
    if (mWriting)
        mOutput.Discard();
    else if (mStream != nullptr)
        std::fclose(mStream);
    mStream = nullptr;
    QmtSdkFree(mBuffer);
}

bool VTextFile::FailRead(const char* reason)
{
    // A caller may report its own, more general reason on the way out; the first one, closest to
    // the cause, is not replaced by it. The result is false throughout, so that a reader can
    // return this call directly.
    if (mReadError.GetLen() == 0) {
        // A word where the line's number was looked for says what the
        // line holds instead, in the value's own text.
        std::string why = reason != nullptr ? reason : "";
        // The word is added only if it was noted on the current line and the reason does not quote
        // it already.
        if (!mBadNumber.empty() && mBadNumberLine == mLineNumber && why.find(mBadNumber) == std::string::npos)
            why += why.empty() ? mBadNumber : ": " + mBadNumber;
        char text[700];
        std::snprintf(text, sizeof(text), "%s (line %d)", why.c_str(), mLineNumber);
        mReadError = text;
    }
    return false;
}

bool VTextFile::FailReadOnNextLine(const char* reason)
{
    ++mLineNumber;
    FailRead(reason);
    --mLineNumber;
    return false;
}

bool VTextFile::IsText()
{
    if (mStream == nullptr || mWriting)
        return false;
    // The stream already stands past the line held in mBuffer, so its position is kept and
    // restored; otherwise the next NextLine would go on from the wrong place.
    const long at = std::ftell(mStream);
    if (at < 0 || std::fseek(mStream, 0, SEEK_SET) != 0)
        return false;
    unsigned char bytes[4096];
    const size_t count = std::fread(bytes, 1, sizeof(bytes), mStream);
    const bool restored = std::fseek(mStream, at, SEEK_SET) == 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        // Bytes from 0x20 up pass, so UTF-8 text is accepted, while a zero byte is refused. A file
        // with no bytes counts as text.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A)
            return false;
    }
    return restored;
}

void VTextFile::EmptyBuffer()
{
    if (mBuffer != nullptr)
        mBuffer[0] = '\0';
    mPosition = mBuffer;
}

FILE* VTextFile::OpenForReading(const char* path, const char* mode)
{
    // Only a regular file is read, and it is opened without waiting: a FIFO
    // in place of a skeleton or a time-code file would keep the read
    // waiting for a writer. The reason goes to the read error.
    std::string reason;
    const int descriptor = VMediaFile::OpenRegular(path, &reason);
    FILE* stream = descriptor >= 0 ? ::fdopen(descriptor, mode) : nullptr;
    if (stream == nullptr) {
        if (descriptor >= 0) {
            // The error text is taken before close, which may change errno. The descriptor is
            // closed here only because no stream took it over.
            reason = std::strerror(errno);
            ::close(descriptor);
        }
        mReadError = reason.c_str();
    }
    return stream;
}

bool VTextFile::Open(const char* path, const char* mode)
{
    // A file still open is finished first. If it was being written it is committed, not discarded
    // as in the destructor.
    Close();
    if (path == nullptr || mode == nullptr || mBuffer == nullptr) {
        mEndOfFile = true;
        return false;
    }
    mWriting = std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr;
    if (mWriting)
        mStream = mOutput.Begin(path, std::strchr(mode, 'b') != nullptr);
    else
        mStream = OpenForReading(path, mode);
    if (mStream == nullptr) {
        mWriting = false;
        mEndOfFile = true;
        return false;
    }
    mLineNumber = 0;
    mEndOfFile = false;
    if (mWriting) {
        mEndOfFile = true;
        return true;
    }
    std::fseek(mStream, 0, SEEK_SET);
    // The result is not looked at: a file without any content still opens, and mEndOfFile tells
    // that there is nothing to read.
    NextLine();
    return true;
}

bool VTextFile::Close()
{
    bool closed = false;
    if (mStream != nullptr) {
        // The result of a write is known only here, so a writer has to look at it. False also
        // comes back when no file was open.
        if (mWriting)
            closed = mOutput.Commit();
        else
            closed = std::fclose(mStream) == 0;
    }
    mStream = nullptr;
    mWriting = false;
    mLineNumber = 0;
    mEndOfFile = true;
    EmptyBuffer();
    return closed;
}

bool VTextFile::FirstLine()
{
    if (mStream == nullptr || mWriting || std::fseek(mStream, 0, SEEK_SET) != 0)
        return false;
    // fseek takes back the end-of-file mark, but a read error's mark stays until it is cleared.
    std::clearerr(mStream);
    mLineNumber = 0;
    mBadNumber.clear();
    // The file is read again from its start: its numbers are counted once.
    mNonFinite = 0;
    mFirstNonFinite.clear();
    mEndOfFile = false;
    mLineUnended = false;
    return NextLine();
}

bool VTextFile::LoadLineInBuffer(int offset)
{
    if (mStream == nullptr || mBuffer == nullptr || offset < 0 || offset >= mCapacity)
        return false;
    if (std::fgets(mBuffer + offset, mCapacity - offset, mStream) == nullptr)
        return false;
    for (;;) {
        const size_t length = std::strlen(mBuffer);
        // fgets fills at most mCapacity - 1 characters, so a full buffer without a '\n' means that
        // the line may go on. With a capacity of 5, "abcdefgh" first comes in as "abcd": 4 + 1
        // equals 5, and the loop reads on behind the 'd'.
        if (length + 1 != static_cast<size_t>(mCapacity) || mBuffer[length - 1] == '\n') {
            // The read's progress: the bytes of the line (a line read in
            // parts counts its last part's length, the whole line).
            VWorkProgress::Read(length - static_cast<size_t>(offset));
            return true;
        }
        // The line is longer than the buffer: grow it and read on.
        if (length >= static_cast<size_t>(kMaxLineLength))
            return false;
        const int capacity = static_cast<int>(length) + kInitialCapacity;
        // The new pointer is tested before it replaces mBuffer, so the buffer is not lost when
        // memory runs out. Growing can move the text and leave mPosition stale, which is why
        // NextLine sets it only after the load.
        char* grown = static_cast<char*>(QmtSdkRealloc(mBuffer, static_cast<size_t>(capacity)));
        if (grown == nullptr)
            return false;
        mBuffer = grown;
        mCapacity = capacity;
        // The file ended just where the buffer did, so what has been loaded is the whole last
        // line.
        if (std::fgets(mBuffer + length, mCapacity - static_cast<int>(length), mStream) == nullptr)
            return true;
    }
}

bool VTextFile::NextLine()
{
    for (;;) {
        // A line longer than kMaxLineLength, or one that memory runs out for, ends the reading in
        // the same way as the end of the file.
        if (mWriting || !LoadLineInBuffer(0)) {
            mEndOfFile = true;
            EmptyBuffer();
            return false;
        }
        mBuffer[mCapacity - 1] = '\0';
        // Counted before the line is judged, so skipped lines count too and messages give the
        // line's place in the file.
        ++mLineNumber;
        char* at = mBuffer;
        bool significant = false;
        for (; *at != '\0'; ++at) {
            // A comment character drops the line only when nothing but delimiters stands before
            // it. After a value it is left in the text.
            if (Find(mComments, *at))
                break;
            // '\n' is still in the buffer here: a blank line is skipped if the delimiters hold
            // '\n', and otherwise comes back as an empty line.
            if (!IsDelimiter(*at)) {
                significant = true;
                break;
            }
        }
        if (!significant)
            continue;
        const size_t length = std::strlen(mBuffer);
        // Only the file's last line can lack its '\n'; mLineUnended remembers that, since the
        // character is removed from the others.
        mLineUnended = !(length > 0 && mBuffer[length - 1] == '\n');
        if (!mLineUnended)
            mBuffer[length - 1] = '\0';
        mPosition = at;
        return true;
    }
}

bool VTextFile::Find(const char* set, char c)
{
    if (set == nullptr || c == '\0')
        return false;
    // Case is ignored, so a set that holds 'x' also matches 'X'.
    const int lower = std::tolower(static_cast<unsigned char>(c));
    for (; *set != '\0'; ++set) {
        if (std::tolower(static_cast<unsigned char>(*set)) == lower)
            return true;
    }
    return false;
}

void VTextFile::FillDelimiterTable()
{
    if (*mDelimiters == '\0') {
        std::memset(mDelimiterTable, 0, sizeof(mDelimiterTable));
        return;
    }
    // The sets are compared by address, not by text, so the characters behind a pointer must not
    // change while it is in use. Clearing the delimiters and setting the same ones again costs one
    // copy, not 256 searches.
    if (mKeptDelimiters != mDelimiters) {
        // The entry for '\0' comes out false because Find refuses it, so the end of a line is
        // never a delimiter.
        for (int i = 0; i < 256; ++i)
            mKeptDelimiterTable[i] = Find(mDelimiters, static_cast<char>(i));
        mKeptDelimiters = mDelimiters;
    }
    std::memcpy(mDelimiterTable, mKeptDelimiterTable, sizeof(mDelimiterTable));
}

void VTextFile::SkipDelimiters()
{
    if (mPosition == nullptr)
        return;
    while (IsDelimiter(*mPosition))
        ++mPosition;
}

// Gives a pointer into text itself, or null when text holds nothing but delimiters.
char* VTextFile::Strip(char* text) const
{
    if (text == nullptr)
        return nullptr;
    while (IsDelimiter(*text))
        ++text;
    return *text != '\0' ? text : nullptr;
}

bool VTextFile::PeakChar(char& c)
{
    if (AtLineEnd())
        return false;
    c = *mPosition;
    return true;
}

bool VTextFile::GetChar(char& c)
{
    if (!PeakChar(c))
        return false;
    // Moves by one character and skips no delimiters after it, so delimiters can be read this way
    // too.
    ++mPosition;
    return true;
}

bool VTextFile::GetInteger(int& value)
{
    if (AtLineEnd())
        return false;
    char* end = nullptr;
    // strtol sets errno when a value overflows but does not clear it, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long read = std::strtol(mPosition, &end, 10);
    // Where long is wider than int, strtol accepts 3000000000 and the INT_MAX test refuses it.
    // "1.5" reads as 1 and leaves ".5" behind.
    if (end == mPosition || errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    value = static_cast<int>(read);
    mPosition = end;
    SkipDelimiters();
    return true;
}

bool VTextFile::ReadValue(char* text, double& value, char*& end)
{
    const VNumberText::EKind kind = ReadNumber(text, value, end);
    // A word is only noted, not reported, as the caller may go on to read it as something else. A
    // number out of range, in contrast, sets the read error below.
    if (kind == VNumberText::eNotANumber) {
        NoteNotANumber(text);
        return false;
    }
    // The text of the number: up to where it ends.
    const char* start = text;
    while (start < end && (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n' || *start == '\v' ||
                           *start == '\f'))
        ++start;
    const std::string_view written(start, static_cast<size_t>(end - start));
    if (kind == VNumberText::eOutOfRange)
        return FailRead(VNumberText::Describe(kind, written).c_str());
    // Infinities and NaNs are accepted and counted. The count is raised after the comparison, so
    // only the first one has its line and text kept.
    if (VNumberText::IsNonFinite(kind) && mNonFinite++ == 0)
        mFirstNonFinite = "line " + std::to_string(mLineNumber) + ": " + VNumberText::Describe(kind, written);
    if (VNumberText::IsNonFinite(kind))
        mLastNonFiniteText.assign(written.data(), std::min(written.size(), size_t(64)));
    // A number read after a word looked at as one: the word was meant as
    // a word.
    mBadNumber.clear();
    return true;
}

std::string_view VTextFile::WordAt(const char* text) const
{
    const char* start = text != nullptr ? text : "";
    while (*start == ' ' || *start == '\t')
        ++start;
    const char* end = start;
    while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n' && !IsDelimiter(*end))
        ++end;
    // The view points into the text passed in, so for a word of the current line it holds only
    // until the next line is loaded.
    return std::string_view(start, static_cast<size_t>(end - start));
}

void VTextFile::NoteNotANumber(const char* text)
{
    const std::string_view word = WordAt(text);
    if (word.empty())
        return;
    mBadNumber = VNumberText::Describe(VNumberText::eNotANumber, word);
    mBadNumberLine = mLineNumber;
}

bool VTextFile::FailNotANumber()
{
    return FailRead(VNumberText::Describe(VNumberText::eNotANumber, WordAt(mPosition)).c_str());
}

bool VTextFile::FailNotFinite(double value)
{
    if (std::isfinite(value))
        return false;
    const std::string reason = (mLastNonFiniteText.empty()
                                    ? std::string("a number that is not finite")
                                    : VNumberText::Describe(VNumberText::eNan, mLastNonFiniteText)) +
                               ", which this file may not hold";
    return FailRead(reason.c_str());
}

std::string VTextFile::GetNonFiniteNote() const
{
    return VNumberText::NonFiniteNote(mFirstNonFinite, mNonFinite);
}

bool VTextFile::GetDouble(double& value, double scale)
{
    if (AtLineEnd())
        return false;
    char* end = nullptr;
    double read = 0.0;
    if (!ReadValue(mPosition, read, end))
        return false;
    // Set only after the whole number was read, so a failed call leaves the caller's value as it
    // was.
    value = read * scale;
    mPosition = end;
    SkipDelimiters();
    return true;
}

bool VTextFile::GetVector(double* values, double scale)
{
    if (AtLineEnd() || values == nullptr)
        return false;
    double read[3];
    char* at = mPosition;
    // The three numbers are gathered apart and handed over together, so a failure at the third
    // leaves values and mPosition untouched. Between them ReadNumber passes over blanks.
    for (double& v : read) {
        char* end = nullptr;
        if (!ReadValue(at, v, end))
            return false;
        at = end;
    }
    for (int i = 0; i < 3; ++i)
        values[i] = read[i] * scale;
    mPosition = at;
    SkipDelimiters();
    return true;
}

bool VTextFile::GetPair(double* values, double scale)
{
    if (AtLineEnd() || values == nullptr)
        return false;
    char* at = mPosition;
    double read[2];
    for (double& v : read) {
        // Infinities are taken here and not through ReadValue, so they are neither scaled nor
        // counted in mNonFinite. With a scale of 0.5, "-inf 90" gives minus infinity and 45.
        if (at[0] == '-' && strncasecmp(at + 1, "inf", 3) == 0) {
            v = -std::numeric_limits<double>::infinity();
            at += 4;
        } else if (strncasecmp(at, "inf", 3) == 0) {
            v = std::numeric_limits<double>::infinity();
            at += 3;
        } else {
            char* end = nullptr;
            if (!ReadValue(at, v, end))
                return false;
            v *= scale;
            at = end;
        }
        // Runs after the second number too, so mPosition ends up at the next value without a call
        // to SkipDelimiters.
        while (IsDelimiter(*at))
            ++at;
    }
    values[0] = read[0];
    values[1] = read[1];
    mPosition = at;
    return true;
}

bool VTextFile::GetString(VString& text)
{
    if (AtLineEnd())
        return false;
    // The whole string, however long: the line bounds it.
    size_t length = 0;
    // The string ends at mStringDelimiters, while mDelimiters are what is skipped after it, so a
    // name may hold a space that would part two numbers. A string delimiter right at mPosition
    // gives an empty text and still returns true.
    while (mPosition[length] != '\0' && !Find(mStringDelimiters, mPosition[length]))
        ++length;
    text = std::string(mPosition, length).c_str();
    mPosition += length;
    SkipDelimiters();
    return true;
}

bool VTextFile::GetString(char* buffer, int length)
{
    if (AtLineEnd() || buffer == nullptr)
        return false;
    int copied = 0;
    // Up to length characters are copied and the '\0' comes after them, so buffer needs room for
    // length + 1. The rest of a longer string stays on the line for the next read.
    while (copied < length && mPosition[copied] != '\0' && !Find(mStringDelimiters, mPosition[copied])) {
        buffer[copied] = mPosition[copied];
        ++copied;
    }
    buffer[copied > 0 ? copied : 0] = '\0';
    mPosition += copied;
    SkipDelimiters();
    return true;
}

char* VTextFile::CmpTok(char* text, VToken& token) const
{
    if (text == nullptr || token.mText == nullptr)
        return nullptr;
    const size_t length = std::strlen(token.mText);
    // Compares only as many characters as the token has, without regard to case, so the token
    // "root" also matches the text "Roots".
    if (strncasecmp(text, token.mText, length) != 0)
        return nullptr;
    return text + length;
}

int VTextFile::InitTokens(VToken* tokens)
{
    for (VToken* token = tokens; token != nullptr && token->mText != nullptr && token->mText[0] != '\0'; ++token)
        token->mCount = 0;
    return 0;
}

int VTextFile::Check(VToken* tokens)
{
    if (AtLineEnd() || tokens == nullptr)
        return -1;
    // The first match wins, so a token that begins with another one has to stand before it: with
    // "ROOT" ahead of "ROOTS", the text "ROOTS" gives the index of "ROOT". A null or empty mText
    // ends the table.
    for (int i = 0; tokens[i].mText != nullptr && tokens[i].mText[0] != '\0'; ++i) {
        if (CmpTok(mPosition, tokens[i]) != nullptr)
            return i;
    }
    return -1;
}

int VTextFile::Handle(VToken* tokens)
{
    const int index = Check(tokens);
    if (index < 0)
        return -1;
    mPosition = CmpTok(mPosition, tokens[index]);
    SkipDelimiters();
    // Counts how often the token was consumed since InitTokens; Check alone leaves both the count
    // and mPosition as they are.
    ++tokens[index].mCount;
    return index;
}

const char* VTextFile::SetDel(const char* delimiters)
{
    // The old set is returned so that a caller can switch delimiters for one value and then put
    // them back. mPosition does not move.
    const char* previous = mDelimiters;
    mDelimiters = delimiters != nullptr ? delimiters : "";
    FillDelimiterTable();
    return previous;
}

const char* VTextFile::SetStringDel(const char* delimiters)
{
    const char* previous = mStringDelimiters;
    mStringDelimiters = delimiters != nullptr ? delimiters : "";
    return previous;
}

int VTextFile::Report(VMessageCallback callback, const char* kind, const char* format, va_list arguments)
{
    if (!mMessages || callback == nullptr || format == nullptr)
        return 0;
    char message[1024];
    int used = std::snprintf(message, sizeof(message), "%s read %s (line %d): ", mType, kind, mLineNumber);
    if (used < 0)
        used = 0;
    // snprintf returns the length it would have needed, which can exceed the array; the caller's
    // text is then left out, as there is no room behind the opening.
    if (used < static_cast<int>(sizeof(message)))
        std::vsnprintf(message + used, sizeof(message) - static_cast<size_t>(used), format, arguments);
    callback(message);
    return 0;
}

int VTextFile::Debug(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(mDebugCallback, "debug", format, arguments);
    va_end(arguments);
    return 0;
}

int VTextFile::Warning(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(mWarningCallback, "warning", format, arguments);
    va_end(arguments);
    return 0;
}

int VTextFile::Error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(mErrorCallback, "error", format, arguments);
    va_end(arguments);
    // The result is 1 even when messages are off, where Debug and Warning return 0.
    return 1;
}

int VTextFile::Print(int indent, const char* format, ...)
{
    if (mStream == nullptr || !mWriting || format == nullptr)
        return -1;
    // Each level of indent is two blanks. They are not in the result, which counts the formatted
    // text alone and is negative on failure.
    for (int i = 0; i < indent; ++i) {
        if (std::fputs("  ", mStream) < 0)
            return -1;
    }
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(mStream, format, arguments);
    va_end(arguments);
    return written;
}
