/*
 * Reads a channel-cache file through positioned reads, walking its big-endian groups and the
 * chunks inside them. Opening checks the header group and takes the version and time range from
 * it. After that a caller enters a data group by order or by time, finds a channel's name, reads
 * its size and then its array, and leaves the group before entering another. The position in the
 * file is kept in two offsets: the current chunk, which is -1 outside a group, and the next group.
 * Lengths are checked against the enclosing group or file before data is read.
 */
#include "components/otCache/otCacheFileDirectReader.h"

#include "components/otCache/otCacheFileBytes.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Named apart from the chunk library reader's tags: both sources may be
// compiled as one.
namespace directreader {
// Packs four characters with the first in the highest byte, the same order bigEndian32() gives, so
// tags compare as plain integers. "SIZE" becomes 0x53495A45.
constexpr uint32_t tagOf(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

constexpr uint32_t kFOR4 = tagOf("FOR4");
constexpr uint32_t kCACH = tagOf("CACH");
constexpr uint32_t kVRSN = tagOf("VRSN");
constexpr uint32_t kSTIM = tagOf("STIM");
constexpr uint32_t kETIM = tagOf("ETIM");
constexpr uint32_t kHXCH = tagOf("HXCH");
constexpr uint32_t kTIME = tagOf("TIME");
constexpr uint32_t kCHNM = tagOf("CHNM");
constexpr uint32_t kSIZE = tagOf("SIZE");
constexpr uint32_t kDBLA = tagOf("DBLA");
constexpr uint32_t kDVCA = tagOf("DVCA");
constexpr uint32_t kFVCA = tagOf("FVCA");

// Longest channel name or version text taken; a longer one is refused.
constexpr uint32_t kMaxText = 0x10000;

// Chunks and groups of FOR4 files start on 4-byte boundaries.
int64_t padded(int64_t length)
{
    // Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
    return (length + 3) & ~int64_t(3);
}

// Ends the text at its first zero byte, so zero padding counted in the chunk's length does not
// become part of a name.
std::string textOf(const std::string& data)
{
    return std::string(data.c_str(), strnlen(data.c_str(), data.size()));
}
} // namespace directreader

otCacheFileDirectReader::otCacheFileDirectReader() : otCacheFileIO(kRead) {}

otCacheFileDirectReader::~otCacheFileDirectReader()
{
    close();
}

// Any file already open is closed first, and a failure at any step leaves the reader closed. Only
// regular files are taken, since the bounds checks rely on the file's size.
bool otCacheFileDirectReader::open(const otString::IString& name)
{
    close();
    if (name.length() == 0)
        return false;
    const std::string path = name.asMultibyte(otString::kMultibyte);
    fDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fDescriptor < 0 || fstat(fDescriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        return false;
    }
    fFileSize = int64_t(info.st_size);
    if (!readHeader()) {
        close();
        return false;
    }
    return true;
}

bool otCacheFileDirectReader::close()
{
    if (fDescriptor >= 0)
        ::close(fDescriptor);
    fDescriptor = -1;
    fFileSize = 0;
    fNextGroup = 0;
    fChunk = -1;
    fGroupEnd = 0;
    // The kept offsets belong to this one file and would point to the wrong places in the next.
    fGroupOfTime.clear();
    fTimesScannedTo = 0;
    return true;
}

bool otCacheFileDirectReader::isValid() const
{
    return fDescriptor >= 0;
}

// A group is a tag, a length and a type of 4 bytes each, followed by its chunks. The length counts
// the type but not the first 8 bytes, so it is at least 4; a group at 0 with length 40 ends at 48.
// Groups that run past the end of the file are refused.
bool otCacheFileDirectReader::readGroupHeader(int64_t at, uint32_t& type, int64_t& end) const
{
    unsigned char header[12];
    if (at < 0 || at + 12 > fFileSize || !otCacheFileBytes::readAt(fDescriptor, header, sizeof header, at))
        return false;
    const uint32_t length = otCacheFileBytes::bigEndian32(header + 4);
    if (otCacheFileBytes::bigEndian32(header) != directreader::kFOR4 || length < 4 || length > 0x7fffffffu ||
        at + 8 + int64_t(length) > fFileSize)
        return false;
    type = otCacheFileBytes::bigEndian32(header + 8);
    end = at + 8 + int64_t(length);
    return true;
}

bool otCacheFileDirectReader::enterGroup(int64_t at)
{
    uint32_t type = 0;
    int64_t end = 0;
    if (!readGroupHeader(at, type, end) || type != directreader::kHXCH)
        return false;
    // The first chunk follows the 12 bytes of the group's header.
    fChunk = at + 12;
    fGroupEnd = end;
    fNextGroup = directreader::padded(end);
    return true;
}

bool otCacheFileDirectReader::readHeader()
{
    uint32_t type = 0;
    int64_t end = 0;
    if (!isValid() || !readGroupHeader(0, type, end) || type != directreader::kCACH)
        return false;
    fChunk = 12;
    fGroupEnd = end;
    fVersion = otString::IString();
    uint32_t tag = 0;
    uint32_t length = 0;
    std::string data;
    if (peekChunk(tag, length) && tag == directreader::kVRSN && readSmallChunk(directreader::kVRSN, data, directreader::kMaxText) && !data.empty())
        fVersion = otString::IString(directreader::textOf(data).c_str(), otString::kUTF8);
    else
        skipChunk();
    // The order matters: each read consumes the next chunk, so the start time must come directly
    // before the end time.
    const bool ok = readInt32Chunk(directreader::kSTIM, fStartTime) && readInt32Chunk(directreader::kETIM, fEndTime);
    // Leaves the header group, as beginReadChunk() and findTime() work only from outside a group.
    fChunk = -1;
    fNextGroup = directreader::padded(end);
    return ok;
}

// Does not move the position. True also means that the whole chunk lies within the group, which
// the readers rely on after consuming it.
bool otCacheFileDirectReader::peekChunk(uint32_t& tag, uint32_t& length) const
{
    unsigned char header[8];
    if (fChunk < 0 || fChunk + 8 > fGroupEnd || !otCacheFileBytes::readAt(fDescriptor, header, sizeof header, fChunk))
        return false;
    tag = otCacheFileBytes::bigEndian32(header);
    length = otCacheFileBytes::bigEndian32(header + 4);
    return length <= 0x7fffffffu && fChunk + 8 + int64_t(length) <= fGroupEnd;
}

// Steps over the 8-byte chunk header and the padded data: a length of 5 moves on by 16 bytes.
void otCacheFileDirectReader::consumeChunk(uint32_t length)
{
    fChunk += 8 + directreader::padded(length);
}

// A complete chunk is consumed even when its tag or length is refused, so a failed read can still
// move the position.
bool otCacheFileDirectReader::readSmallChunk(uint32_t tag, std::string& data, uint32_t limit)
{
    uint32_t found = 0;
    uint32_t length = 0;
    if (!peekChunk(found, length))
        return false;
    const int64_t at = fChunk + 8;
    consumeChunk(length);
    if (found != tag || length > limit)
        return false;
    data.resize(length);
    return length == 0 || otCacheFileBytes::readAt(fDescriptor, &data[0], length, at);
}

bool otCacheFileDirectReader::readInt32Chunk(uint32_t tag, int& v)
{
    std::string data;
    if (!readSmallChunk(tag, data, 4) || data.size() != 4)
        return false;
    v = static_cast<int>(otCacheFileBytes::bigEndian32(reinterpret_cast<const unsigned char*>(data.data())));
    return true;
}

bool otCacheFileDirectReader::nextChunkHasSize(size_t bytes)
{
    uint32_t tag = 0;
    uint32_t length = 0;
    return peekChunk(tag, length) && size_t(length) == bytes;
}

bool otCacheFileDirectReader::skipChunk()
{
    uint32_t tag = 0;
    uint32_t length = 0;
    if (!peekChunk(tag, length))
        return false;
    consumeChunk(length);
    return true;
}

// Enters the next data group and passes over groups of other types. It fails while a group is
// still open and at the end of the file.
bool otCacheFileDirectReader::beginReadChunk()
{
    if (!isValid() || fChunk >= 0)
        return false;
    while (fNextGroup < fFileSize) {
        uint32_t type = 0;
        int64_t end = 0;
        if (!readGroupHeader(fNextGroup, type, end))
            return false;
        if (type == directreader::kHXCH)
            return enterGroup(fNextGroup);
        fNextGroup = directreader::padded(end);
    }
    return false;
}

bool otCacheFileDirectReader::endReadChunk()
{
    if (fChunk < 0)
        return false;
    fChunk = -1;
    return true;
}

bool otCacheFileDirectReader::readTime(int& t)
{
    return readInt32Chunk(directreader::kTIME, t);
}

bool otCacheFileDirectReader::readNextTime(int& t)
{
    return readTime(t);
}

// On success the reader is inside the group, just past its time chunk. The scan goes only as far
// as needed: with groups at times 1, 2 and 3, asking for 2 records the first two, and a later
// request for 1 needs no scan.
bool otCacheFileDirectReader::findTime(int t, int& found)
{
    if (!isValid() || fChunk >= 0)
        return false;
    // Groups are looked at once each: the time of every group passed is
    // kept, so playback in any order reads one group header per time.
    auto at = fGroupOfTime.find(t);
    while (at == fGroupOfTime.end()) {
        uint32_t type = 0;
        int64_t end = 0;
        const int64_t group = fTimesScannedTo;
        if (group >= fFileSize || !readGroupHeader(group, type, end))
            return false;
        fTimesScannedTo = directreader::padded(end);
        if (type != directreader::kHXCH)
            continue;
        int time = 0;
        const bool timed = enterGroup(group) && readTime(time);
        fChunk = -1;
        if (!timed)
            return false;
        // When a time occurs twice, emplace keeps the entry already there, so the first group in
        // the file is the one found.
        at = fGroupOfTime.emplace(time, group).first;
        if (time != t)
            at = fGroupOfTime.end();
    }
    int time = 0;
    if (!enterGroup(at->second) || !readTime(time)) {
        fChunk = -1;
        return false;
    }
    found = time;
    return true;
}

// A result of 0 stands for an empty array as well as for a missing or malformed size chunk.
unsigned otCacheFileDirectReader::readArraySize()
{
    int n = 0;
    return readInt32Chunk(directreader::kSIZE, n) ? static_cast<unsigned>(n) : 0;
}

template <typename T>
bool otCacheFileDirectReader::readArray(uint32_t tag, T* data, size_t values)
{
    uint32_t found = 0;
    uint32_t length = 0;
    if (!peekChunk(found, length))
        return false;
    const int64_t at = fChunk + 8;
    // The data offset is saved above because this moves the position past the chunk, whether or
    // not the array is accepted.
    consumeChunk(length);
    const size_t bytes = values * sizeof(T);
    if (found != tag || size_t(length) != bytes)
        return false;
    if (bytes != 0 && !otCacheFileBytes::readAt(fDescriptor, data, bytes, at))
        return false;
    otCacheFileBytes::swapInPlace(data, values);
    return true;
}

bool otCacheFileDirectReader::readDoubleArray(double* data, unsigned n)
{
    return readArray(directreader::kDBLA, data, n);
}

bool otCacheFileDirectReader::readDoubleVectorArray(double* data, unsigned n)
{
    return readArray(directreader::kDVCA, data, size_t(n) * 3);
}

bool otCacheFileDirectReader::readFloatVectorArray(float* data, unsigned n)
{
    return readArray(directreader::kFVCA, data, size_t(n) * 3);
}

bool otCacheFileDirectReader::readChannelName(otString::IString& name)
{
    std::string data;
    if (!readSmallChunk(directreader::kCHNM, data, directreader::kMaxText) || data.empty())
        return false;
    name = otString::IString(directreader::textOf(data).c_str(), otString::kUTF8);
    return true;
}

// Searches forward from the current chunk to the end of the group, so a channel that was already
// passed is not found. On success the next chunk is the one after the name.
bool otCacheFileDirectReader::findChannelName(const otString::IString& name)
{
    for (;;) {
        uint32_t tag = 0;
        uint32_t length = 0;
        if (!peekChunk(tag, length))
            return false;
        if (tag != directreader::kCHNM) {
            consumeChunk(length);
            continue;
        }
        otString::IString found;
        if (!readChannelName(found))
            return false;
        if (found.compare(name) == 0)
            return true;
    }
}

bool otCacheFileDirectReader::rewind()
{
    if (!isValid())
        return false;
    // The known group times are kept, since the file is the same. The next beginReadChunk() starts
    // at the header group and skips it by its type.
    fChunk = -1;
    fNextGroup = 0;
    return true;
}
