/*
 * Moves typed values between memory and the current 3DS file, one call after another at the file's
 * current position. Numbers wider than a byte pass through two templates that pair a small byte
 * buffer with a byte-order converter, and points, faces and headers are built from those scalar
 * calls in file order. Failures go to the error list instead of a return value, so the composite
 * calls ask FtkStop3ds between fields and callers must do the same afterwards. The one piece of
 * shared state is the tally of replaced floats, which WriteFloat3ds raises and
 * TakeUnwritableFloats3ds empties.
 */
#include "vqmtio/3ds/toolkit/Prim3ds.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "vqmtio/3ds/toolkit/ByteOrder3ds.h"
#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"

namespace {
// Source first, destination second. The N2I converters serve writing and the I2N ones reading; the
// void pointers hide the width, so each must be paired with a value of its own size.
typedef void (*Convert3ds)(const void*, void*);

// The floats written as others since they were last taken (the toolkit's
// state is process-wide, as its guard keeps it).
UnwritableFloats3ds sUnwritable;

template <class T>
void WriteValue3ds(T value, Convert3ds convert)
{
    // The converter has to fill exactly sizeof(T) bytes: a wider one would overrun the buffer, a
    // narrower one would send unset bytes to the file.
    unsigned char bytes[sizeof(T)];
    convert(&value, bytes);
    WriteBytes3ds(bytes, sizeof(T));
}

template <class T>
T ReadValue3ds(Convert3ds convert)
{
    unsigned char bytes[sizeof(T)];
    // Converted only after a complete read, so a failed read returns this zero.
    T value{};
    if (ReadBytes3ds(bytes, sizeof(T)))
        convert(bytes, &value);
    return value;
}

// Reads a string of at most limit bytes, its zero byte included, into
// text (without the zero byte). False when limit bytes came without one.
bool ReadZeroEnded3ds(std::string& text, uint32_t limit)
{
    text.clear();
    // The limit counts the zero byte: with limit 4, "abc" and its zero byte succeed, while "abcd"
    // uses up the limit and fails with all four characters left in text.
    for (uint32_t i = 0; i < limit; ++i) {
        char c = 0;
        if (!ReadBytes3ds(&c, 1))
            return false;
        if (c == '\0')
            return true;
        text.push_back(c);
    }
    PushErrList3ds(ERR_READING_FILE);
    return false;
}
} // namespace

void WriteByte3ds(int8_t value)
{
    WriteBytes3ds(&value, 1);
}

void WriteUByte3ds(uint8_t value)
{
    WriteBytes3ds(&value, 1);
}

void WriteShort3ds(int16_t value)
{
    WriteValue3ds(value, N2IShort3ds);
}

void WriteUShort3ds(uint16_t value)
{
    WriteValue3ds(value, N2IShort3ds);
}

void WriteLong3ds(int32_t value)
{
    WriteValue3ds(value, N2ILong3ds);
}

void WriteULong3ds(uint32_t value)
{
    WriteValue3ds(value, N2ILong3ds);
}

void WriteFloat3ds(float value)
{
    if (!std::isfinite(value)) {
        // The count is tested before it is raised, so only the earliest value is kept: +infinity
        // followed by a NaN gives count 2 and first +infinity.
        if (sUnwritable.count++ == 0)
            sUnwritable.first = value;
        value = std::isnan(value) ? 0.0f : std::copysign(FLT_MAX, value);
    }
    WriteValue3ds(value, N2IFloat3ds);
}

UnwritableFloats3ds TakeUnwritableFloats3ds()
{
    // Copied before the reset, so each replaced float is reported to one caller and the next tally
    // starts from nothing.
    const UnwritableFloats3ds taken = sUnwritable;
    sUnwritable = UnwritableFloats3ds();
    return taken;
}

void WriteDouble3ds(double value)
{
    WriteValue3ds(value, N2IDouble3ds);
}

void WritePoint3ds(const point3ds* point)
{
    // A null point still writes the default's 12 bytes, which keeps the layout of the surrounding
    // chunk intact.
    const point3ds p = point != nullptr ? *point : DefPoint3ds;
    WriteFloat3ds(p.x);
    if (FtkStop3ds())
        return;
    WriteFloat3ds(p.y);
    if (FtkStop3ds())
        return;
    WriteFloat3ds(p.z);
}

void WriteTextVert3ds(const textvert3ds* vertex)
{
    const textvert3ds v = vertex != nullptr ? *vertex : DefTextVert3ds;
    WriteFloat3ds(v.u);
    if (FtkStop3ds())
        return;
    WriteFloat3ds(v.v);
}

void WriteFace3ds(const face3ds* face)
{
    const face3ds f = face != nullptr ? *face : DefFace3ds;
    const uint16_t fields[4] = {f.v1, f.v2, f.v3, f.flag};
    for (int i = 0; i < 4; ++i) {
        WriteUShort3ds(fields[i]);
        if (FtkStop3ds())
            return;
    }
}

void WriteString3ds(const char* s)
{
    if (s != nullptr)
        WriteBytes3ds(s, static_cast<long>(std::strlen(s)));
    WriteUByte3ds(0);
}

void WriteFixedString3ds(const char* s, uint32_t n)
{
    // Must come before the length test, where n - 1 would wrap to the largest uint32_t and let a
    // string of nearly any length through.
    if (n == 0)
        return;
    size_t length = s != nullptr ? std::strlen(s) : 0;
    if (length > n - 1)
        length = n - 1;
    // Starting from zeros supplies both terminator and padding: with n = 5, "ab" becomes "ab" and
    // three zero bytes, and "abcdefg" becomes "abcd" and one.
    std::string field(n, '\0');
    if (length > 0)
        std::memcpy(&field[0], s, length);
    WriteBytes3ds(field.data(), n);
}

void WriteVoid3ds(uint32_t n, const void* block)
{
    if (block == nullptr && n > 0) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    WriteBytes3ds(block, n);
}

void WriteHeader3ds(chunktag3ds tag, uint32_t length)
{
    WriteUShort3ds(static_cast<uint16_t>(tag));
    if (FtkStop3ds())
        return;
    WriteULong3ds(length);
}

void FinishHeader3ds(long start, long end)
{
    // The length sits behind the two-byte tag and counts the six header bytes too: a chunk from
    // 100 to 120 gets 20 written at 102.
    if (FileSeek3ds(start + 2) != 0) {
        PushErrList3ds(ERR_WRITING_FILE);
        return;
    }
    WriteULong3ds(static_cast<uint32_t>(end - start));
    if (FtkStop3ds())
        return;
    // Without this seek the next write would land on the chunk's own contents, just behind its
    // header.
    if (FileSeek3ds(end) != 0)
        PushErrList3ds(ERR_WRITING_FILE);
}

void WriteTrackHeader3ds(const trackheader3ds* header)
{
    const trackheader3ds h = header != nullptr ? *header : DefTrackHeader3ds;
    WriteUShort3ds(h.flags);
    if (FtkStop3ds())
        return;
    WriteULong3ds(h.word1);
    if (FtkStop3ds())
        return;
    WriteULong3ds(h.word2);
    if (FtkStop3ds())
        return;
    WriteULong3ds(h.keycount);
}

void WriteKeyHeader3ds(const keyheader3ds* key)
{
    const keyheader3ds k = key != nullptr ? *key : DefKeyHeader3ds;
    WriteULong3ds(k.time);
    if (FtkStop3ds())
        return;
    WriteUShort3ds(k.rflags);
    // Array order is the file order and the bit order of rflags, and must match ReadKeyHeader3ds.
    // With rflags 0x0005 only tension and bias follow, so the key header takes 4 + 2 + 8 = 14
    // bytes.
    const float values[5] = {k.tension, k.continuity, k.bias, k.easeto, k.easefrom};
    for (int bit = 0; bit < 5; ++bit) {
        if (FtkStop3ds())
            return;
        if (k.rflags & (1u << bit))
            WriteFloat3ds(values[bit]);
    }
}

int8_t ReadByte3ds()
{
    int8_t value = 0;
    ReadBytes3ds(&value, 1);
    return value;
}

uint8_t ReadUByte3ds()
{
    uint8_t value = 0;
    ReadBytes3ds(&value, 1);
    return value;
}

int16_t ReadShort3ds()
{
    return ReadValue3ds<int16_t>(I2NShort3ds);
}

uint16_t ReadUShort3ds()
{
    return ReadValue3ds<uint16_t>(I2NShort3ds);
}

int32_t ReadLong3ds()
{
    return ReadValue3ds<int32_t>(I2NLong3ds);
}

uint32_t ReadULong3ds()
{
    return ReadValue3ds<uint32_t>(I2NLong3ds);
}

float ReadFloat3ds()
{
    return ReadValue3ds<float>(I2NFloat3ds);
}

double ReadDouble3ds()
{
    return ReadValue3ds<double>(I2NDouble3ds);
}

void ReadPoint3ds(point3ds* point)
{
    if (point == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *point = DefPoint3ds;
    point->x = ReadFloat3ds();
    if (FtkStop3ds())
        return;
    point->y = ReadFloat3ds();
    if (FtkStop3ds())
        return;
    point->z = ReadFloat3ds();
}

void ReadTextVert3ds(textvert3ds* vertex)
{
    if (vertex == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *vertex = DefTextVert3ds;
    vertex->u = ReadFloat3ds();
    if (FtkStop3ds())
        return;
    vertex->v = ReadFloat3ds();
}

void ReadFace3ds(face3ds* face)
{
    if (face == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *face = DefFace3ds;
    // Goes to ReadBytes3ds directly because ReadUShort3ds returns 0 after a failed read, which
    // would overwrite the default.
    uint16_t* fields[4] = {&face->v1, &face->v2, &face->v3, &face->flag};
    for (int i = 0; i < 4; ++i) {
        // A field that could not be read keeps its default.
        unsigned char bytes[2];
        if (ReadBytes3ds(bytes, 2))
            I2NShort3ds(bytes, fields[i]);
        if (FtkStop3ds())
            return;
    }
}

void ReadString3ds(char* buffer, uint32_t n)
{
    if (buffer == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (n == 0)
        return;
    buffer[0] = '\0';
    for (uint32_t i = 0; i < n; ++i) {
        char c = 0;
        const bool read = ReadBytes3ds(&c, 1);
        buffer[i] = c;
        if (!read || c == '\0')
            return;
    }
    // On this path the buffer holds n characters and no terminator, so it must not be used as a C
    // string.
    PushErrList3ds(ERR_READING_FILE);
}

void ReadAndAllocString3ds(char** out, uint32_t n)
{
    if (out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    std::string text;
    // One more byte than n leaves room for the zero byte; the test keeps n + 1 from wrapping to 0.
    // When ignoreftkerr3ds is set, whatever was collected before the failure is still copied.
    if (!ReadZeroEnded3ds(text, n < UINT32_MAX ? n + 1 : n) && ignoreftkerr3ds == 0)
        return;
    // The caller owns the new string. A pointer already in *out is overwritten without being
    // freed.
    char* copy = strdup3ds(text.c_str());
    if (copy != nullptr)
        *out = copy;
}

void ReadFixedString3ds(char* buffer, uint32_t n)
{
    if (buffer == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (n == 0)
        return;
    std::memset(buffer, 0, n);
    std::string text;
    const bool ended = ReadZeroEnded3ds(text, n);
    // The text is never longer than n, so it fits; when no zero byte came it can fill the whole
    // buffer and leave no terminator.
    std::memcpy(buffer, text.data(), text.size());
    if (!ended)
        return;
    // The filler bytes behind the zero byte.
    const uint32_t used = static_cast<uint32_t>(text.size()) + 1;
    // Reading the filler puts the file position right behind the field and keeps those bytes: with
    // n = 8 and "ab", used is 3 and five bytes go to buffer + 3.
    if (used < n)
        ReadBytes3ds(buffer + used, n - used);
}

void ReadAndAllocFixedString3ds(char** out, uint32_t n)
{
    if (out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    std::string field(static_cast<size_t>(n) + 1, '\0');
    // ReadFixedString3ds returns nothing, so a failure is recognised by the number of pushed
    // errors having changed.
    const uint64_t before = ErrPushCount3ds();
    ReadFixedString3ds(&field[0], n + 1);
    if (ErrPushCount3ds() != before && ignoreftkerr3ds == 0)
        return;
    // Copying by c_str() drops the filler behind the first zero byte.
    char* copy = strdup3ds(field.c_str());
    if (copy != nullptr)
        *out = copy;
}

void ReadVoid3ds(uint32_t n, void* buffer)
{
    if (buffer == nullptr && n > 0) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    ReadBytes3ds(buffer, n);
}

void SkipVoid3ds(uint32_t n)
{
    unsigned char block[4096];
    while (n > 0) {
        // Skips by reading, so a file that ends early shows up as a failed read. For n = 10000 the
        // steps are 4096, 4096 and 1808.
        const uint32_t step = n < sizeof(block) ? n : static_cast<uint32_t>(sizeof(block));
        if (!ReadBytes3ds(block, step))
            return;
        n -= step;
    }
}

void ReadHeader3ds(chunktag3ds* tag, uint32_t* length)
{
    if (tag == nullptr || length == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *tag = static_cast<chunktag3ds>(ReadUShort3ds());
    if (FtkStop3ds())
        return;
    *length = ReadULong3ds();
}

void ReadTrackHeader3ds(trackheader3ds* header)
{
    if (header == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *header = DefTrackHeader3ds;
    header->flags = ReadUShort3ds();
    if (FtkStop3ds())
        return;
    header->word1 = ReadULong3ds();
    if (FtkStop3ds())
        return;
    header->word2 = ReadULong3ds();
    if (FtkStop3ds())
        return;
    header->keycount = ReadULong3ds();
}

void ReadKeyHeader3ds(keyheader3ds* key)
{
    if (key == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *key = DefKeyHeader3ds;
    key->time = ReadULong3ds();
    if (FtkStop3ds())
        return;
    key->rflags = ReadUShort3ds();
    // A clear bit consumes no bytes and leaves the default in place. If rflags itself could not be
    // read it is 0, and no parameter is read.
    float* values[5] = {&key->tension, &key->continuity, &key->bias, &key->easeto, &key->easefrom};
    for (int bit = 0; bit < 5; ++bit) {
        if (FtkStop3ds())
            return;
        if (key->rflags & (1u << bit))
            *values[bit] = ReadFloat3ds();
    }
}
