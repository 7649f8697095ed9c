#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hoxa {

// A data file of a host geometry cache ("<base>.hc" for a cache in one
// file, "<base>Frame<n>[Tick<t>].hc" for one file per stored time). It is
// a chunk file: a group is "FOR4", a big-endian 32-bit size (of what
// follows it), and a four-letter type; a chunk is a tag, a big-endian
// size and its data, padded with zero bytes to a multiple of four. Every
// number is big-endian.
//
//   FOR4 CACH                 header
//     VRSN "0.1\0"            version text with its zero byte
//     STIM int32, ETIM int32  time range (a per-frame file: its own time)
//   FOR4 HXCH                 one group per stored time
//     TIME int32              the time (a cache in one file only)
//     CHNM "name\0"           per channel: name,
//     SIZE uint32             element count n,
//     FVCA | DVCA | DBLA      3n floats, 3n doubles or n doubles
//
// Times are cache ticks, 6000 to the second.
class HostCacheData
{
public:
    // One channel's sample in the file.
    struct Sample
    {
        int time = 0;
        std::string channel;
        int type = 0; // HostCacheDescription::DataType
        uint32_t count = 0;
        size_t offset = 0; // of the first value in the file
    };

    // Writing. A channel's points are x, y, z per element.
    using ChannelPoints = std::pair<std::string, std::vector<double>>;
    static void appendHeader(std::string& out, const std::string& version, int start, int end);
    // One time group: the channels as float vectors; the TIME chunk only
    // when `withTime` (a cache in one file).
    static void appendTime(std::string& out, bool withTime, int time, const std::vector<ChannelPoints>& channels);

    // Reading. False with the reason when the bytes are not a data file
    // (a damaged chunk, a size past its group, an element count that
    // disagrees with its data); nothing is kept then.
    bool parse(std::string bytes, std::string& error);

    std::string version;
    int start = 0;
    int end = 0;
    // In file order. A group without TIME takes the header's start.
    std::vector<Sample> samples;

    // The values of a sample, as doubles (three per element for vectors).
    std::vector<double> values(const Sample& sample) const;

private:
    std::string mBytes;
};

} // namespace hoxa
