/*
 * Turns point samples into the chunk format of a data file and back. Writing appends to the
 * caller's string: appendHeader has to come first, then appendTime for each stored time, since
 * parse refuses a file whose first group is not the header. Reading walks the groups with
 * nextChunk, which checks sizes against the enclosing range, and records where the numbers of a
 * sample lie without decoding them. Later, values decodes one sample from the bytes kept in the
 * object, so a Sample is meaningful only with the HostCacheData that parsed it.
 */
#include "host/HostCacheData.h"

#include "host/HostCacheDescription.h"

#include <cstring>

namespace hoxa {

namespace {

void putBE32(std::string& out, uint32_t v)
{
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// Does no bounds check: callers first make sure that four bytes exist from `at`. The bytes are
// read as unsigned because a negative char would sign-extend into the upper bits.
uint32_t getBE32(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Rounds up to a multiple of four: 5 gives 8, while 0 and 4 stay as they are.
size_t padded(size_t size)
{
    return (size + 3) & ~size_t(3);
}

void putChunk(std::string& out, const char* tag, const std::string& data)
{
    out.append(tag, 4);
    // The size leaves out the padding, because parse compares it with exact values: 4 for a time,
    // count times element size for samples.
    putBE32(out, static_cast<uint32_t>(data.size()));
    out += data;
    out.append(padded(data.size()) - data.size(), '\0');
}

std::string int32Data(int v)
{
    std::string data;
    // Negative times go out in two's complement: -250 becomes the bytes FF FF FF 06, which parse
    // casts back.
    putBE32(data, static_cast<uint32_t>(v));
    return data;
}

// A group: FOR4, its size, its type, then the contents.
void putGroup(std::string& out, const char* type, const std::string& contents)
{
    out += "FOR4";
    // The size takes in the four type letters. With version "0.1" the header holds three chunks of
    // 12 bytes each, so 36 + 4 = 40 is stored.
    putBE32(out, static_cast<uint32_t>(contents.size() + 4));
    out.append(type, 4);
    out += contents;
}

// One chunk (or nested group) inside [pos, limit).
struct Chunk
{
    std::string tag;
    size_t data = 0;
    size_t size = 0;
};

bool isGroupTag(const std::string& tag)
{
    return tag == "FOR4" || tag == "FORM" || tag == "FOR8" || tag == "LIST" || tag == "LIS4" || tag == "LIS8" ||
           tag == "CAT " || tag == "CAT4" || tag == "CAT8" || tag == "PROP" || tag == "PRO4" || tag == "PRO8";
}

// Reads the chunk at `pos` and moves `pos` on to the next one. Needs pos <= limit <= bytes.size(),
// or the unsigned subtractions would wrap.
bool nextChunk(const std::string& bytes, size_t& pos, size_t limit, Chunk& out, std::string& error)
{
    if (limit - pos < 8) {
        error = "a chunk header is cut short";
        return false;
    }
    out.tag = bytes.substr(pos, 4);
    out.size = getBE32(bytes, pos + 4);
    out.data = pos + 8;
    // Compared with the room left instead of adding size to position, so a huge size cannot
    // overflow the sum.
    if (out.size > limit - out.data) {
        error = "chunk \"" + out.tag + "\" runs past its group";
        return false;
    }
    size_t next = out.data + padded(out.size);
    // The last chunk of a group may lack its padding; stopping at the limit keeps `limit - pos`
    // valid for the next call.
    pos = next < limit ? next : limit;
    return true;
}

int elementSize(int type)
{
    switch (type) {
    case HostCacheDescription::kFloatVectorArray:
        return 12;
    case HostCacheDescription::kDoubleVectorArray:
        return 24;
    case HostCacheDescription::kDoubleArray:
        return 8;
    default:
        return 0;
    }
}

int typeOfTag(const std::string& tag)
{
    if (tag == "FVCA") {
        return HostCacheDescription::kFloatVectorArray;
    }
    if (tag == "DVCA") {
        return HostCacheDescription::kDoubleVectorArray;
    }
    if (tag == "DBLA") {
        return HostCacheDescription::kDoubleArray;
    }
    return HostCacheDescription::kUnknownData;
}

} // namespace

void HostCacheData::appendHeader(std::string& out, const std::string& version, int start, int end)
{
    std::string contents;
    putChunk(contents, "VRSN", version + std::string(1, '\0'));
    putChunk(contents, "STIM", int32Data(start));
    putChunk(contents, "ETIM", int32Data(end));
    putGroup(out, "CACH", contents);
}

void HostCacheData::appendTime(std::string& out, bool withTime, int time, const std::vector<ChannelPoints>& channels)
{
    std::string contents;
    if (withTime) {
        putChunk(contents, "TIME", int32Data(time));
    }
    for (const ChannelPoints& channel : channels) {
        // Name, count, data is the order parse depends on: a name discards an earlier count, and
        // data needs both.
        putChunk(contents, "CHNM", channel.first + std::string(1, '\0'));
        putChunk(contents, "SIZE", int32Data(static_cast<int>(channel.second.size() / 3)));
        std::string data;
        data.reserve(channel.second.size() / 3 * 12);
        // Only whole points are written, in step with the count above: 7 numbers give SIZE 2, and
        // the loop runs for i = 0 and 3.
        for (size_t i = 0; i + 2 < channel.second.size(); i += 3) {
            for (size_t c = 0; c < 3; ++c) {
                float f = static_cast<float>(channel.second[i + c]);
                uint32_t bits = 0;
                std::memcpy(&bits, &f, sizeof bits);
                putBE32(data, bits);
            }
        }
        putChunk(contents, "FVCA", data);
    }
    putGroup(out, "HXCH", contents);
}

bool HostCacheData::parse(std::string bytes, std::string& error)
{
    HostCacheData read;
    read.mBytes = std::move(bytes);
    const std::string& b = read.mBytes;
    size_t pos = 0;
    bool header = false;
    while (pos < b.size()) {
        Chunk group;
        if (!nextChunk(b, pos, b.size(), group, error)) {
            return false;
        }
        // At least four bytes are needed for the type letters read next.
        if (group.tag != "FOR4" || group.size < 4) {
            error = "\"" + group.tag + "\" where a group was expected";
            return false;
        }
        const std::string type = b.substr(group.data, 4);
        size_t at = group.data + 4;
        const size_t limit = group.data + group.size;
        if (!header) {
            if (type != "CACH") {
                error = "the file does not begin with its header";
                return false;
            }
            Chunk c;
            if (!nextChunk(b, at, limit, c, error)) {
                return false;
            }
            if (c.tag == "VRSN" && c.size > 0) {
                // Ends at the zero byte or at the chunk's end, so text stored without its
                // terminator is read too.
                read.version = std::string(b.c_str() + c.data, strnlen(b.c_str() + c.data, c.size));
            }
            int* fields[2] = {&read.start, &read.end};
            const char* tags[2] = {"STIM", "ETIM"};
            for (int i = 0; i < 2; ++i) {
                if (!nextChunk(b, at, limit, c, error)) {
                    return false;
                }
                if (c.tag != tags[i] || c.size != 4) {
                    error = std::string("the header lacks ") + tags[i];
                    return false;
                }
                *fields[i] = static_cast<int>(getBE32(b, c.data));
            }
            header = true;
            continue;
        }
        // `pos` already lies past the whole group, so other group types are passed over without
        // looking inside.
        if (type != "HXCH") {
            continue;
        }
        int time = read.start;
        bool first = true;
        std::string channel;
        bool named = false;
        uint32_t count = 0;
        bool counted = false;
        while (at < limit) {
            Chunk c;
            if (!nextChunk(b, at, limit, c, error)) {
                return false;
            }
            // TIME counts only as the first chunk of its group; otherwise the header's start
            // stands.
            if (first && c.tag == "TIME") {
                if (c.size != 4) {
                    error = "a malformed TIME chunk";
                    return false;
                }
                time = static_cast<int>(getBE32(b, c.data));
            } else if (c.tag == "CHNM") {
                channel = std::string(b.c_str() + c.data, strnlen(b.c_str() + c.data, c.size));
                named = true;
                counted = false;
            } else if (c.tag == "SIZE") {
                if (c.size != 4) {
                    error = "a malformed SIZE chunk";
                    return false;
                }
                count = getBE32(b, c.data);
                counted = true;
            } else if (int dataType = typeOfTag(c.tag)) {
                if (!named || !counted) {
                    error = "data without its channel name or element count";
                    return false;
                }
                // Multiplied in 64 bits: 536870912 doubles take 2^32 bytes, which 32 bits would
                // wrap to 0 and so match an empty chunk.
                if (uint64_t(count) * uint64_t(elementSize(dataType)) != c.size) {
                    error = "channel \"" + channel + "\" has " + std::to_string(count) + " elements but not their data";
                    return false;
                }
                read.samples.push_back(Sample{time, channel, dataType, count, c.data});
                // Clearing both flags makes each data chunk bring its own name and count.
                named = false;
                counted = false;
            } else if (isGroupTag(c.tag)) {
                // Nested groups carry nothing of a channel.
            }
            first = false;
        }
    }
    if (!header) {
        error = "the file has no header";
        return false;
    }
    *this = std::move(read);
    return true;
}

std::vector<double> HostCacheData::values(const Sample& sample) const
{
    std::vector<double> out;
    const int size = elementSize(sample.type);
    // An unknown type or a range past the stored bytes yields an empty result, the same as a
    // sample with no elements.
    if (size == 0 || sample.offset + size_t(sample.count) * size_t(size) > mBytes.size()) {
        return out;
    }
    const size_t n = size_t(sample.count) * (sample.type == HostCacheDescription::kDoubleArray ? 1 : 3);
    out.reserve(n);
    size_t at = sample.offset;
    for (size_t i = 0; i < n; ++i) {
        if (sample.type == HostCacheDescription::kFloatVectorArray) {
            uint32_t bits = getBE32(mBytes, at);
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            out.push_back(f);
            at += 4;
        } else {
            uint64_t bits = (uint64_t(getBE32(mBytes, at)) << 32) | getBE32(mBytes, at + 4);
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            out.push_back(d);
            at += 8;
        }
    }
    return out;
}

} // namespace hoxa
