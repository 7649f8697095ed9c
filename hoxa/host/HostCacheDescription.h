#pragma once

#include <string>
#include <vector>

namespace hoxa {

// The description file of a host geometry cache: an XML file named after
// the cache ("<base>.xml") beside its data files (HostCacheData). It says
// how the data files are laid out, the time range in cache ticks (6000 per
// second), the ticks per frame, a version, free texts, and the channels.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Corvanta_Cache_File>
//     <cacheType Type="OneFile"/>
//     <time Range="250-750"/>
//     <cacheTimePerFrame TimePerFrame="250"/>
//     <cacheVersion Version="2.0"/>
//     <Channels>
//       <channel0 ChannelName="waveShape" ChannelType="FloatVectorArray" ChannelInterpretation="positions"
//                 SamplingType="Regular" SamplingRate="250" StartTime="250" EndTime="750"/>
//     </Channels>
//   </Corvanta_Cache_File>
//
// Reading is strict where the layout matters (required attributes, the
// two distribution words, whole decimal numbers) and passes over elements
// it does not know. The text read is outside input: it is bounded by its
// own size, nesting is bounded, and DTDs and entities other than the five
// predefined ones and character references are refused.
class HostCacheDescription
{
public:
    enum Distribution
    {
        kOneFile = 1,
        kOneFilePerFrame = 2
    };
    // Channel data types, by their codes in the file's "ChannelType" names.
    enum DataType
    {
        kUnknownData = 0,
        kDouble = 1,
        kDoubleArray = 2,
        kDoubleVectorArray = 3,
        kInt32Array = 4,
        kFloatVectorArray = 5
    };

    static constexpr int kTicksPerSecond = 6000;
    // Channels one description may list.
    static constexpr size_t kMaxChannels = 4096;

    struct Channel
    {
        std::string name;
        int type = kFloatVectorArray;
        std::string interpretation = "positions";
        bool regular = true;
        int rate = 0;
        int start = 0;
        int end = -1;
    };

    int distribution = kOneFile;
    bool hasRange = false;
    int start = 0;
    int end = 0;
    int timePerFrame = 250;
    std::string version = "2.0";
    std::vector<std::string> extras;
    std::vector<Channel> channels;

    // The XML text of the description.
    std::string text() const;
    // Reads a description; false with the reason when the text is not one.
    bool parse(const std::string& text, std::string& error);

    // "ChannelType" names.
    static const char* typeName(int type);
    static int typeOf(const std::string& name);
};

} // namespace hoxa
