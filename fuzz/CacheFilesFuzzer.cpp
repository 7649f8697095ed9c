// Fuzz target for the geometry cache files: the first input byte picks the
// reader and the rest is the file. 0: a channel-cache description (XML);
// 1: a one-file channel-cache data file (IFF) under a fixed description,
// read by the scan, sample, interpolation and memory-window paths, through
// the chunk library's reader and the read-ahead worker's own reader; 2: a
// point-cache file. Seeds: the fixtures of the cache file tests in
// tests/qmtfilesdk/components/otCache/fixtures, each behind its selector byte.
// The files are written to the run's scratch folder in memory.

#include "FuzzScratch.h"
#include "components/otCache/otCacheDescriptionIO.h"
#include "components/otCache/otCacheFileAccessor.h"
#include "components/otCache/otCacheFileDirectReader.h"
#include "components/otCache/otCacheFileIffIO.h"
#include "components/otCache/otPointCache2IO.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
const std::string& Folder()
{
    return FuzzScratchFolder();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FuzzScratchWrite(path, data, size);
}

otString::IString U(const std::string& text)
{
    return otString::IString(text.c_str(), otString::kUTF8);
}

// Reads the data file through the chunk library's reader, or through the
// read-ahead worker's own reader when `direct`.
void ReadDataFile(bool direct)
{
    static const char* const kDescription =
        "<?xml version=\"1.0\"?><Corvanta_Cache_File><cacheType Type=\"OneFile\"/>"
        "<cacheTimePerFrame TimePerFrame=\"250\"/><Channels>"
        "<channel0 ChannelName=\"a\" ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"\" "
        "SamplingType=\"Irregular\" SamplingRate=\"0\" StartTime=\"0\" EndTime=\"0\"/>"
        "<channel1 ChannelName=\"b\" ChannelType=\"DoubleArray\" ChannelInterpretation=\"\" "
        "SamplingType=\"Regular\" SamplingRate=\"250\" StartTime=\"0\" EndTime=\"1000\"/>"
        "</Channels></Corvanta_Cache_File>";
    const std::string xml = kDescription;
    WriteFile(Folder() + "f.xml", reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    otCacheFileAccessor* cache = otCacheFileAccessor::createOtCacheFileAccessor();
    otCacheFileIO* io = direct ? static_cast<otCacheFileIO*>(new otCacheFileDirectReader())
                               : static_cast<otCacheFileIO*>(new otCacheFileIffIO(otCacheFileIO::kRead));
    cache->setFileAccessor(io);
    if (cache->readDescriptionFile(U("f"), U(Folder())) && io->open(cache->constructDataFilePathForOneFile())) {
        for (bool memory : {false, true}) {
            cache->fOptimizeMultiChannelRead = memory;
            for (unsigned channel = 0; channel < 2; ++channel) {
                for (int t = -250; t <= 1250 && t >= -250; t += 125) {
                    unsigned n = 0;
                    if (!cache->getArrayLengthAtTime(channel, t, n) || n > 4096)
                        n = 4;
                    std::vector<double> buffer(3 * size_t(n) + 3);
                    void* data = buffer.data();
                    unsigned length = 0;
                    cache->getArrayDataAtTime(channel, t, n, data, length);
                }
            }
        }
    }
    cache->unref();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    switch (data[0] % 3) {
    case 0:
    {
        WriteFile(Folder() + "d.xml", data + 1, size - 1);
        otCacheDescriptionIO description(U(Folder() + "d.xml"));
        description.readFile();
        break;
    }
    case 1:
        WriteFile(Folder() + "f.hc", data + 1, size - 1);
        ReadDataFile(false);
        ReadDataFile(true);
        break;
    default:
    {
        WriteFile(Folder() + "p.pc2", data + 1, size - 1);
        otPointCache2IO pointCache;
        if (pointCache.initialize((Folder() + "p.pc2").c_str(), otPointCache2IO::kRead)) {
            std::vector<float> points(3 * size_t(pointCache.fPointCount));
            for (int i = 0; i < pointCache.fSampleCount && i < 16; ++i) {
                int count = pointCache.fPointCount;
                pointCache.readSample(i, points.data(), count);
            }
        }
        break;
    }
    }
    return 0;
}
