#pragma once

// The XML description file of a channel cache: its file distribution, time
// range, ticks per frame, version, free texts and channel definitions.
//
//   <Corvanta_Cache_File>
//     <cacheType Type="OneFile"/>            "OneFile" or "OneFilePerFrame"
//     <time Range="0-500"/>                  only when a range was set
//     <cacheTimePerFrame TimePerFrame="250"/>
//     <cacheVersion Version="2.0"/>
//     <extra>free text</extra>               one per text
//     <Channels>
//       <channel0 ChannelName=".." ChannelType="FloatVectorArray"
//                 ChannelInterpretation=".." SamplingType="Regular"
//                 SamplingRate="250" StartTime="0" EndTime="500"/>
//     </Channels>
//   </Corvanta_Cache_File>
//
// The file is outside input: it is parsed without network access and without
// entity expansion, and a number that is not a decimal integer fails the read.

#include "components/Base/OS/otIString.h"
#include "components/otCache/otCacheChannel.h"
#include "components/otCache/otCacheData.h"

#include <vector>

struct otCachePerChannelInfo
{
    otString::IString fName;
    otCacheData::otCacheDataType fDataType = otCacheData::kUnknownData;
    otString::IString fInterpretation;
    otCacheChannel::otCacheSamplingType fSamplingType = otCacheChannel::kRegular;
    int fSamplingRate = 0;
    int fStartTime = 0;
    int fEndTime = 0;
};

class otCacheDescriptionIO
{
public:
    // File distributions as the accessor counts them: 1 one data file,
    // 2 one data file per stored time.
    enum
    {
        kOneFile = 1,
        kOneFilePerFrame = 2
    };

    explicit otCacheDescriptionIO(const otString::IString& path);
    otCacheDescriptionIO(const otCacheDescriptionIO&) = delete;
    otCacheDescriptionIO& operator=(const otCacheDescriptionIO&) = delete;
    virtual ~otCacheDescriptionIO() = default;

    // Writes the file through a temporary beside it; true when it reached
    // the disk under its name.
    bool writeFile();
    bool readFile();

    void setCacheType(int type) { fCacheType = type; }
    int cacheType() const { return fCacheType; }
    void setCacheFileVersion(const otString::IString& version) { fVersion = version; }
    otString::IString fileVersion() const { return fVersion; }
    void setStartEnd(int start, int end);
    bool hasStartEnd() const { return fHasStartEnd; }
    int startTime() const { return fStartTime; }
    int endTime() const { return fEndTime; }
    void addHeaderInfo(const otString::IString& text) { fHeaderInfo.push_back(text); }
    unsigned headerInfoCount() const { return static_cast<unsigned>(fHeaderInfo.size()); }
    void headerInfo(unsigned n, otString::IString& text) const;

    void addChannel(const otString::IString& name, otCacheData::otCacheDataType dataType,
                    const otString::IString& interpretation, otCacheChannel::otCacheSamplingType samplingType,
                    int samplingRate, int startTime, int endTime);
    unsigned numChannels() const { return static_cast<unsigned>(fChannelInfo.size()); }
    bool channelName(unsigned n, otString::IString& text) const;
    bool channelType(unsigned n, otCacheData::otCacheDataType& type) const;
    bool channelInterpretation(unsigned n, otString::IString& text) const;
    int samplingType(unsigned n) const;
    int samplingRate(unsigned n) const;
    int channelStartTime(unsigned n) const;
    int channelEndTime(unsigned n) const;

    static const char* channelTypeToString(otCacheData::otCacheDataType type);
    static otCacheData::otCacheDataType stringToChannelType(const char* text);

    // Ticks per frame: set before writeFile, read after readFile.
    int fTimePerFrame = 0;
    bool fHasTimePerFrame = false;

private:
    bool parseChannels(void* channelsNode);

    otString::IString fFileName;
    std::vector<otCachePerChannelInfo> fChannelInfo;
    otString::IString fVersion;
    std::vector<otString::IString> fHeaderInfo;
    int fCacheType = kOneFilePerFrame;
    int fStartTime = 0;
    int fEndTime = 0;
    bool fHasStartEnd = false;
};
