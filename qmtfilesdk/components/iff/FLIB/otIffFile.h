#pragma once

// An IFF file over the chunk-file library: an owned library handle with
// chunk and group writing, typed chunks, group copying and a recursive
// parser reporting chunks and groups to callbacks.
//
// Buffered mode (class-wide, one group at a time for the whole process):
// with setBufferingMode(true), the next group's chunks are kept in memory
// so that the group is written with its length known; a group that would
// buffer more than 64 KiB is written with a patched length instead, and
// writing a buffered group switches the mode off.

#include "flib.h"
#include "otFlibWrapper.h"
#include "otIffBuffer.h"
#include "otIffParserCallback.h"
#include "otIffTag.h"

#include <cstdint>

class otIffFile
{
public:
    using GroupCallback = int (*)(otIffFile* file, otIffTag id, otIffTag type);
    using LeafCallback = int (*)(otIffFile* file, otIffTag tag, int32_t length);
    using GroupMethod = int (otIffParserCallback::*)(otIffFile*, otIffTag, otIffTag);
    using LeafMethod = int (otIffParserCallback::*)(otIffFile*, otIffTag, int32_t);

    // The parser's result when a callback stops it without an error.
    static constexpr int kStopWalk = 47;
    static constexpr int kMaxBufferedGroup = 0x10000;

    otIffFile();
    otIffFile(const char* name, const char* mode, uint32_t creator, uint32_t type);
    otIffFile(const otIffFile&) = delete;
    otIffFile& operator=(const otIffFile&) = delete;
    virtual ~otIffFile();

    bool open(const char* name, const char* mode, uint32_t creator, uint32_t type);
    bool reopen(const char* name, const char* mode);
    int close();
    int quickClose();
    _FLfile* handle() const { return fFile; }

    static int setBufferingMode(bool on);
    int beginWriteGroup(otIffTag id, otIffTag type);
    int endWriteGroup();
    int beginPut(otIffTag tag, int32_t length);
    int32_t put(const void* data, int32_t count);
    int putString(const char* text);
    int putString(const char* text, int length);
    int endPut();
    int putChunk(otIffTag tag, int32_t length, const void* data);
    int putTypedChunk(otIffTag tag, int32_t length, const void* data, otIffTag type);

    // The data after the type word of the next data chunk, in the handle's
    // chunk buffer; length is lowered by 4. Null when no data chunk of at
    // least 4 bytes could be read.
    void* getTypedChunk(otIffTag& tag, int32_t& length, otIffTag& type);
    // The same in a new block that starts 4 bytes before the returned
    // pointer; the caller releases that block with free.
    void* readTypedChunk(otIffTag& tag, int32_t& length, otIffTag& type);
    int skipGroup();

    // Copies the next item of source to destination: 0 when one was
    // copied, 1 when nothing more could be read, else the write error.
    static int copy(otIffFile& source, otIffFile& destination);
    int parseKernel();

    void setParserCallbacks(GroupCallback form, GroupCallback list, LeafCallback leaf);
    void setParserObject(otIffParserCallback* callback, GroupMethod form, GroupMethod list, LeafMethod leaf);

    static int flushBuffer(otIffFile& file, int index, bool open);
    static int flushBuffers(otIffFile& file, bool unknownLength);
    static int copyToBuffer(otIffFile& file, const void* data, int32_t count);
    static void freeBuffers();

    // Take one byte, one truth value (the byte is 1) or one big-endian
    // 32-bit word at the cursor and lower remaining; with too few bytes
    // left the value is 0, remaining becomes 0 and the end is returned.
    static const unsigned char* popTbyte(unsigned char& byte, int& remaining, const unsigned char* cursor);
    static const unsigned char* popbool(bool& flag, int& remaining, const unsigned char* cursor);
    static const unsigned char* popTuInt32(uint32_t& value, int& remaining, const unsigned char* cursor);

    _FLfile* fFile = nullptr;

    static bool fsNeedToBufferData;
    static bool fInGroup;
    static otIffTag fGroupId;
    static otIffTag fGroupType;
    static otIffBuffer** fBuffers;
    static int fBuffersLength;

private:
    int parseGroup(uint32_t id, uint32_t type, bool isList);

    GroupCallback fFormCallback = nullptr;
    GroupCallback fListCallback = nullptr;
    LeafCallback fLeafCallback = nullptr;
    otIffParserCallback* fCallback = nullptr;
    GroupMethod fFormMethod = nullptr;
    GroupMethod fListMethod = nullptr;
    LeafMethod fLeafMethod = nullptr;
    otFlibWrapper fWrapper;
};
