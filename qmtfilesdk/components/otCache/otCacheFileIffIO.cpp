/*
 * Maps the cache file operations onto groups and chunks of the IFF library, keeping the library's
 * stream position as the only cursor. Reading starts in open(), which takes in the header.
 * beginReadChunk() or findTime() then enters a time group, findChannelName() moves to a channel,
 * its count and array follow in file order, and endReadChunk() leaves the group. Writing mirrors
 * this with writeHeader() and then beginWriteChunk() and endWriteChunk() around each time. A
 * failed write sets fWriteFailed, which close() consults to decide whether the temporary file gets
 * its final name.
 */
#include "components/otCache/otCacheFileIffIO.h"

#include "components/otCache/otCacheFileBytes.h"
#include "components/otCache/otCacheTempFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {
const otIffTag kCACH('C', 'A', 'C', 'H');
const otIffTag kVRSN('V', 'R', 'S', 'N');
const otIffTag kSTIM('S', 'T', 'I', 'M');
const otIffTag kETIM('E', 'T', 'I', 'M');
const otIffTag kHXCH('H', 'X', 'C', 'H');
const otIffTag kTIME('T', 'I', 'M', 'E');
const otIffTag kCHNM('C', 'H', 'N', 'M');
const otIffTag kSIZE('S', 'I', 'Z', 'E');
const otIffTag kDBLA('D', 'B', 'L', 'A');
const otIffTag kDVCA('D', 'V', 'C', 'A');
const otIffTag kFVCA('F', 'V', 'C', 'A');
// Used just by writeInt32() and readInt32(); the header and time groups hold no such chunk.
const otIffTag kINT3('I', 'N', 'T', '3');

// Copies `count` values of `size` bytes, reversing the bytes of each value
// (big-endian file, little-endian machine).
void copySwapped(unsigned char* to, const unsigned char* from, size_t count, size_t size)
{
    for (size_t i = 0; i < count; ++i, to += size, from += size)
        std::reverse_copy(from, from + size, to);
}

// Shifts make the result independent of the machine's byte order: 1000 becomes 00 00 03 E8.
void putBE32(unsigned char* to, uint32_t v)
{
    to[0] = static_cast<unsigned char>(v >> 24);
    to[1] = static_cast<unsigned char>(v >> 16);
    to[2] = static_cast<unsigned char>(v >> 8);
    to[3] = static_cast<unsigned char>(v);
}

uint32_t getBE32(const unsigned char* from)
{
    return otCacheFileBytes::bigEndian32(from);
}
} // namespace

otCacheFileIffIO::otCacheFileIffIO(otCacheFileAccess access) : otCacheFileIO(access) {}

// The result of close() is lost here, so a writer that must know whether its file reached the
// final name has to call close() itself.
otCacheFileIffIO::~otCacheFileIffIO()
{
    close();
}

bool otCacheFileIffIO::open(const otString::IString& name)
{
    if (name.length() == 0)
        return false;
    // A file still open is finished first, so that an earlier write is settled before fFinalPath
    // and fWriteFailed are set anew.
    close();
    fFileName = name;
    const std::string path = name.asMultibyte(otString::kMultibyte);
    fWriteFailed = false;
    if (fAccess == kWrite) {
        fFinalPath = path;
        return fIffFile.open(otCacheTempFile::temporaryName(path).c_str(), "w", 0, 0);
    }
    // Appending works on the existing file itself, without a temporary name: "r+" fails when the
    // file does not exist, and new groups go after the last one.
    if (fAccess == kAppend) {
        if (!fIffFile.open(path.c_str(), "r+", 0, 0))
            return false;
        return FLseek(fIffFile.handle(), 0, SEEK_END) == 0;
    }
    if (!fIffFile.open(path.c_str(), "r", 0, 0))
        return false;
    // Arrays are read with pread from a plain file only: a pipe or a
    // terminal has no positions to read at.
    struct stat info;
    FILE* stream = fIffFile.handle()->stream;
    fDescriptor = stream != nullptr ? fileno(stream) : -1;
    fDirectReads = fDescriptor >= 0 && path != "stdin" && fstat(fDescriptor, &info) == 0 && S_ISREG(info.st_mode);
    // Reading the header leaves the stream just past it, where beginReadChunk() finds the first
    // stored time. When the header is refused the file stays open, so isValid() being true does
    // not mean that open() succeeded.
    return readHeader();
}

bool otCacheFileIffIO::close()
{
    fDirectReads = false;
    fDescriptor = -1;
    if (fIffFile.handle() == nullptr)
        return true;
    // Closing flushes buffered output, so a full disk may show only now; the result therefore
    // counts towards keeping the file.
    const bool closed = fIffFile.close() == 0;
    // An empty fFinalPath marks a file that was read or appended to, with no temporary file to
    // settle.
    if (fFinalPath.empty())
        return closed;
    const std::string path = fFinalPath;
    fFinalPath.clear();
    return otCacheTempFile::finish(path, closed && !fWriteFailed);
}

bool otCacheFileIffIO::isValid() const
{
    return fIffFile.handle() != nullptr;
}

bool otCacheFileIffIO::nextChunk(otIffTag& tag, const unsigned char*& data, int32_t& length)
{
    if (!isValid())
        return false;
    uint32_t id = 0;
    length = 0;
    void* block = FLgetchunk(fIffFile.handle(), &id, &length);
    // A negative length can only come from damage and would turn into a huge size once cast to
    // size_t.
    if (block == nullptr || length < 0)
        return false;
    tag = otIffTag(id);
    data = static_cast<const unsigned char*>(block);
    return true;
}

bool otCacheFileIffIO::nextChunkHasSize(size_t bytes)
{
    if (!isValid())
        return false;
    uint32_t id = 0;
    int32_t length = 0;
    // The chunk is begun but not ended, so the read that follows meets the same header again.
    return FLbgnget(fIffFile.handle(), &id, &length) == 0 && length >= 0 && size_t(length) == bytes;
}

bool otCacheFileIffIO::skipChunk()
{
    otIffTag tag;
    const unsigned char* data = nullptr;
    int32_t length = 0;
    return nextChunk(tag, data, length);
}

bool otCacheFileIffIO::readInt32Chunk(otIffTag tag, int& v)
{
    otIffTag found;
    const unsigned char* data = nullptr;
    int32_t length = 0;
    // v is untouched on failure, yet a chunk with another tag or length has been consumed by then,
    // so a caller cannot retry with a different tag.
    if (!nextChunk(found, data, length) || found != tag || length != 4)
        return false;
    v = static_cast<int>(getBE32(data));
    return true;
}

bool otCacheFileIffIO::putChunk(otIffTag tag, size_t length, const void* data)
{
    // The library takes a signed 32-bit length, hence the limit. For vectors of doubles, 24 bytes
    // each, 89,478,484 elements (2,147,483,616 bytes) still pass and one more does not. The
    // failure flag stays set until the next open(), so a later good write cannot hide an earlier
    // bad one.
    if (!isValid() || length > 0x7ffffff0u || fIffFile.putChunk(tag, static_cast<int32_t>(length), data) != 0) {
        fWriteFailed = true;
        return false;
    }
    return true;
}

bool otCacheFileIffIO::readHeader()
{
    if (fAccess == kWrite || !isValid())
        return false;
    uint32_t id = 0;
    uint32_t type = 0;
    if (FLbgnrgroup(fIffFile.handle(), &id, &type) != 0)
        return false;
    if (otIffTag(type) != kCACH) {
        FLendrgroup(fIffFile.handle());
        return false;
    }
    fVersion = otString::IString();
    otIffTag tag;
    const unsigned char* data = nullptr;
    int32_t length = 0;
    // The version is optional in effect: a first chunk that is not a usable VRSN is consumed and
    // leaves fVersion empty, while the two times after it must be present in this order.
    if (nextChunk(tag, data, length) && tag == kVRSN && length > 0) {
        // strnlen bounds the text by the chunk, so a missing zero byte does not lead past its end.
        const std::string text(reinterpret_cast<const char*>(data),
                               strnlen(reinterpret_cast<const char*>(data), size_t(length)));
        fVersion = otString::IString(text.c_str(), otString::kUTF8);
    }
    const bool ok = readInt32Chunk(kSTIM, fStartTime) && readInt32Chunk(kETIM, fEndTime);
    // The group is left before ok is looked at, so the stream ends up behind the header even when
    // a time was missing.
    return FLendrgroup(fIffFile.handle()) == 0 && ok;
}

bool otCacheFileIffIO::writeHeader(otString::IString version, int start, int end)
{
    if (!writeTag(kCACH))
        return false;
    bool ok = writeIstring(kVRSN, version) && writeInt32WithTag(kSTIM, start) && writeInt32WithTag(kETIM, end);
    // The group is ended even when a chunk failed; putting ok first would skip the call and leave
    // the group open.
    ok = endWriteChunk() && ok;
    return ok;
}

bool otCacheFileIffIO::writeTag(otIffTag type)
{
    if (!isValid() || fIffFile.beginWriteGroup(otIffTag::kFOR4, type) != 0) {
        fWriteFailed = true;
        return false;
    }
    return true;
}

bool otCacheFileIffIO::beginWriteChunk()
{
    return writeTag(kHXCH);
}

bool otCacheFileIffIO::endWriteChunk()
{
    if (!isValid() || fIffFile.endWriteGroup() != 0) {
        fWriteFailed = true;
        return false;
    }
    return true;
}

// Searches forward for a group of the given type and returns with it entered, so the caller must
// leave it with endReadChunk(). Loose chunks are skipped and groups of other types are entered and
// left again. A search begun inside a group would skip over that group's own chunks, so the
// current group has to be ended first.
bool otCacheFileIffIO::findTag(otIffTag type)
{
    if (!isValid())
        return false;
    for (;;) {
        uint32_t id = 0;
        uint32_t found = 0;
        const int r = FLbgnrgroup(fIffFile.handle(), &id, &found);
        if (r == FL_DATA) {
            if (!skipChunk())
                return false;
            continue;
        }
        if (r != 0)
            return false;
        if (otIffTag(found) == type)
            return true;
        if (FLendrgroup(fIffFile.handle()) != 0)
            return false;
    }
}

bool otCacheFileIffIO::beginReadChunk()
{
    return findTag(kHXCH);
}

bool otCacheFileIffIO::endReadChunk()
{
    return isValid() && FLendrgroup(fIffFile.handle()) == 0;
}

bool otCacheFileIffIO::writeTime(int t)
{
    return writeInt32WithTag(kTIME, t);
}

bool otCacheFileIffIO::readTime(int& t)
{
    return readInt32Chunk(kTIME, t);
}

bool otCacheFileIffIO::readNextTime(int& t)
{
    return readTime(t);
}

// Relies on groups stored in ascending time and searches from the current position, going back to
// the start at most once. With times 10, 20, 30 and the stream behind 20, a search for 10 reads
// 30, rewinds and then matches 10. On success the group stays entered, just behind its TIME chunk.
bool otCacheFileIffIO::findTime(int t, int& found)
{
    bool rewound = false;
    for (;;) {
        if (!beginReadChunk()) {
            // No group is left ahead, so the search starts over from the first one, unless the
            // file has already been searched from an earlier point.
            if (rewound || !rewind() || !beginReadChunk())
                return false;
            rewound = true;
        }
        int x = 0;
        if (!readTime(x)) {
            endReadChunk();
            return false;
        }
        if (x == t) {
            found = x;
            return true;
        }
        // After a rewind or a smaller time, a larger one proves that t is not stored. Only when it
        // is the first time seen can t still lie further back.
        if (x > t) {
            if (rewound || !rewind())
                return false;
        } else {
            endReadChunk();
        }
        // Set after a plain step forward too: every group from the smaller time on is being looked
        // at, so going back could find nothing new.
        rewound = true;
    }
}

unsigned otCacheFileIffIO::readArraySize()
{
    int n = 0;
    // Zero means an empty array or an unreadable SIZE chunk alike. The count comes unchecked from
    // the file, a stored -1 giving 4294967295, so it should be tested with nextChunkHasSize()
    // before memory is allocated for it.
    return readInt32Chunk(kSIZE, n) ? static_cast<unsigned>(n) : 0;
}

template <typename T>
bool otCacheFileIffIO::writeArray(otIffTag tag, const T* data, size_t values, unsigned n)
{
    // SIZE records elements, while values counts single numbers: two float vectors give SIZE 2 and
    // a chunk of six values, 24 bytes.
    if (!writeInt32WithTag(kSIZE, static_cast<int>(n)))
        return false;
    std::vector<unsigned char> bytes(values * sizeof(T));
    if (values != 0)
        copySwapped(bytes.data(), reinterpret_cast<const unsigned char*>(data), values, sizeof(T));
    return putChunk(tag, bytes.size(), bytes.data());
}

template <typename T>
bool otCacheFileIffIO::readArray(otIffTag tag, T* data, size_t values)
{
    if (!isValid())
        return false;
    _FLfile* file = fIffFile.handle();
    uint32_t id = 0;
    int32_t length = 0;
    if (FLbgnget(file, &id, &length) != 0 || length < 0)
        return false;
    const size_t bytes = values * sizeof(T);
    // The length must match exactly, so data is never overrun or partly filled by a chunk of
    // another size. Ending the chunk here consumes it.
    if (otIffTag(id) != tag || size_t(length) != bytes) {
        FLendget(file);
        return false;
    }
    unsigned char* to = reinterpret_cast<unsigned char*>(data);
    bool read = false;
    if (fDirectReads) {
        // The library's lock is held only to find the data and step past
        // it; the bytes themselves come with pread, so a read-ahead worker
        // and the reader load their frames at the same time.
        const long at = FLtell(file);
        // The offset has to be taken before FLendget() moves the stream past the data. The
        // positioned read then leaves the stream where the next chunk begins.
        read = at >= 0 && FLendget(file) == 0 && otCacheFileBytes::readAt(fDescriptor, to, bytes, at);
    } else {
        read = FLget(file, to, length) == length;
        // The chunk is ended after a short read as well, hence the call before the test of read.
        read = FLendget(file) == 0 && read;
    }
    // Values become usable only after this swap; when false is returned, data may hold partial or
    // unswapped bytes.
    if (read)
        otCacheFileBytes::swapInPlace(data, values);
    return read;
}

bool otCacheFileIffIO::writeDoubleArray(const double* data, unsigned n)
{
    return writeArray(kDBLA, data, n, n);
}

bool otCacheFileIffIO::readDoubleArray(double* data, unsigned n)
{
    return readArray(kDBLA, data, n);
}

bool otCacheFileIffIO::writeDoubleVectorArray(const double* data, unsigned n)
{
    return writeArray(kDVCA, data, size_t(n) * 3, n);
}

bool otCacheFileIffIO::readDoubleVectorArray(double* data, unsigned n)
{
    return readArray(kDVCA, data, size_t(n) * 3);
}

bool otCacheFileIffIO::writeFloatVectorArray(const float* data, unsigned n)
{
    return writeArray(kFVCA, data, size_t(n) * 3, n);
}

bool otCacheFileIffIO::readFloatVectorArray(float* data, unsigned n)
{
    return readArray(kFVCA, data, size_t(n) * 3);
}

bool otCacheFileIffIO::writeChannelName(const otString::IString& name)
{
    return writeIstring(kCHNM, name);
}

bool otCacheFileIffIO::readChannelName(otString::IString& name)
{
    return readIstring(kCHNM, name);
}

// Looks forward only, passing over the counts and arrays of other channels. In a group holding A,
// B, C, asking for A after B runs to the end and fails. On success the next chunk is the channel's
// SIZE.
bool otCacheFileIffIO::findChannelName(const otString::IString& name)
{
    if (!isValid())
        return false;
    for (;;) {
        uint32_t id = 0;
        int32_t length = 0;
        // The end of the group, a nested group or a damaged group all end
        // the search: the channel is not there.
        if (FLbgnget(fIffFile.handle(), &id, &length) != 0)
            return false;
        if (otIffTag(id) != kCHNM) {
            if (!skipChunk())
                return false;
            continue;
        }
        // A name that cannot be read (a length the chunk cannot have, a
        // short file) ends the search: the chunk stays where it was, and
        // looking again would find the same header for ever.
        otString::IString found;
        if (!readIstring(kCHNM, found))
            return false;
        if (found.compare(name) == 0)
            return true;
    }
}

bool otCacheFileIffIO::rewind()
{
    if (!isValid() || fAccess == kWrite)
        return false;
    fIffFile.close();
    // open() assigns its argument to fFileName, so it gets a copy rather than a reference to that
    // same member. Reopening also reads the header again.
    return open(otString::IString(fFileName));
}

bool otCacheFileIffIO::writeInt32WithTag(otIffTag tag, int v)
{
    unsigned char bytes[4];
    putBE32(bytes, static_cast<uint32_t>(v));
    return putChunk(tag, 4, bytes);
}

bool otCacheFileIffIO::readInt32WithTag(otIffTag tag, int& v)
{
    return readInt32Chunk(tag, v);
}

bool otCacheFileIffIO::writeInt32(int v)
{
    return writeInt32WithTag(kINT3, v);
}

int otCacheFileIffIO::readInt32()
{
    int v = 0;
    // A stored 0 and a failed read look the same to the caller.
    return readInt32Chunk(kINT3, v) ? v : 0;
}

bool otCacheFileIffIO::writeIstring(otIffTag tag, const otString::IString& text)
{
    const char* utf8 = text.asUTF8();
    // The zero byte is stored too, so an empty text still makes a one-byte chunk, which
    // readIstring() needs since it refuses a length of 0.
    return putChunk(tag, std::strlen(utf8) + 1, utf8);
}

bool otCacheFileIffIO::readIstring(otIffTag tag, otString::IString& text)
{
    otIffTag found;
    const unsigned char* data = nullptr;
    int32_t length = 0;
    if (!nextChunk(found, data, length) || found != tag || length <= 0)
        return false;
    const std::string value(reinterpret_cast<const char*>(data),
                            strnlen(reinterpret_cast<const char*>(data), size_t(length)));
    text = otString::IString(value.c_str(), otString::kUTF8);
    return true;
}
