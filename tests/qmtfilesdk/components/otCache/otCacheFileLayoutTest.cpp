// The bytes of the cache files, against hand-made fixtures (also the seeds
// of the cache files' fuzz target).

#include "components/otCache/otCacheFileAccessor.h"
#include "components/otCache/otCacheFileIffIO.h"
#include "components/otCache/otPointCache2IO.h"

#include "CacheTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Fixture(const char* name)
{
    return std::string(QMT_TEST_DATA_DIR) + "/fixtures/" + name;
}

} // namespace

TEST(otCacheFileLayoutTest, OneFileDataFileBytes)
{
    CacheTestFolder folder;
    otCacheFileAccessor* cache = otCacheFileAccessor::createOtCacheFileAccessor();
    cache->setStorageLocation(U(folder.Path()));
    cache->setBaseFileName(U("c"));
    cache->fDistribution = otCacheFileAccessor::kOneFile;
    auto* io = new otCacheFileIffIO(otCacheFileIO::kWrite);
    cache->setFileAccessor(io);
    ASSERT_TRUE(io->openFile(cache->constructDataFilePathForOneFile()));
    ASSERT_TRUE(io->writeHeader(U("0.1"), 0, 1));
    unsigned a = 0, b = 0;
    cache->addChannel(U("a"), U(""), otCacheData::kFloatVectorArray, a);
    cache->addChannel(U("b"), U(""), otCacheData::kDoubleArray, b);
    const float points[6] = {0, 1, 2, 3, 4, 5};
    const double numbers[2] = {1, 2};
    for (int t : {0, 250, 500}) {
        cache->beginWriteAtTime(t);
        ASSERT_TRUE(cache->addArrayData(a, t, points, 2));
        ASSERT_TRUE(cache->addArrayData(b, t, numbers, 2));
        cache->endWriteAtTime();
    }
    ASSERT_TRUE(cache->endFileWrite());
    cache->unref();
    EXPECT_EQ(Bytes(Fixture("two_channels.hc")), Bytes(folder.File("c.hc")));
}

TEST(otCacheFileLayoutTest, PointCacheBytes)
{
    CacheTestFolder folder;
    otPointCache2IO out;
    ASSERT_TRUE(out.initialize(folder.File("p.pc2").c_str(), otPointCache2IO::kWrite));
    ASSERT_TRUE(out.beginWriteData(2, 3, 0.0f, 1.0f));
    for (int i = 0; i < 3; ++i) {
        float points[6];
        for (int v = 0; v < 6; ++v)
            points[v] = float(6 * i + v);
        ASSERT_TRUE(out.writeSample(i, points));
    }
    ASSERT_TRUE(out.endWriteData());
    EXPECT_EQ(Bytes(Fixture("three_samples.pc2")), Bytes(folder.File("p.pc2")));
}

TEST(otCacheFileLayoutTest, AnElementCountThatDisagreesWithItsDataIsRefused)
{
    CacheTestFolder folder;
    std::string bytes = Bytes(Fixture("two_channels.hc"));
    const size_t size = bytes.find("SIZE");
    ASSERT_NE(std::string::npos, size);
    bytes.replace(size + 8, 4, "\x7f\xff\xff\xff", 4); // a count far beyond the file
    folder.Write("c.hc", bytes);

    Accessor cache(otCacheFileAccessor::createOtCacheFileAccessor());
    unsigned a = 0;
    cache->addChannel(U("a"), U(""), otCacheData::kFloatVectorArray, a);
    for (int t : {0, 250, 500})
        cache->addArrayData(a, t, nullptr, 0); // no distribution yet: times only
    cache->fDistribution = otCacheFileAccessor::kOneFile;
    auto* io = new otCacheFileIffIO(otCacheFileIO::kRead);
    cache->setFileAccessor(io);
    ASSERT_TRUE(io->openFile(U(folder.File("c.hc"))));

    unsigned n = 0;
    EXPECT_FALSE(cache->getArrayLengthAtTime(a, 0, n));
    EXPECT_TRUE(cache->getArrayLengthAtTime(a, 250, n));
    EXPECT_EQ(2u, n);
    cache->fOptimizeMultiChannelRead = true;
    std::vector<float> points(6);
    void* buffer = points.data();
    unsigned length = 0;
    EXPECT_FALSE(cache->getArrayDataAtTime(a, 0, 2, buffer, length));
    EXPECT_TRUE(cache->getArrayDataAtTime(a, 500, 2, buffer, length));
    EXPECT_EQ(5.0f, points[5]);
}

// The first channel name of the first time has the length 0x80000002, which
// the chunk reader accepts in a header but cannot read. Every search that
// meets it must end; the reads run in a child process under a deadline, so
// that a search going round for ever fails the test instead of hanging it.
TEST(otCacheFileLayoutTest, AChannelNameThatCannotBeReadEndsTheSearch)
{
    EXPECT_EXIT(
        {
            alarm(20);
            const bool failed = [] {
                CacheTestFolder folder;
                folder.Write("c.hc", Bytes(Fixture("unreadable_channel_name.hc")));
                bool wrong = false;
                {
                    otCacheFileIffIO io(otCacheFileIO::kRead);
                    int found = 0;
                    wrong |= !io.openFile(U(folder.File("c.hc"))) || !io.findTime(0, found);
                    wrong |= io.findChannelName(U("b")); // the unreadable name stands first
                }
                // The accessor's scan of the times of an irregular channel and
                // its reads at a time pass over the damaged group.
                folder.Write("c.xml", "<?xml version=\"1.0\"?><Corvanta_Cache_File><cacheType Type=\"OneFile\"/>"
                                      "<cacheTimePerFrame TimePerFrame=\"250\"/><Channels>"
                                      "<channel0 ChannelName=\"a\" ChannelType=\"FloatVectorArray\" "
                                      "ChannelInterpretation=\"\" SamplingType=\"Irregular\" SamplingRate=\"0\" "
                                      "StartTime=\"0\" EndTime=\"500\"/>"
                                      "<channel1 ChannelName=\"b\" ChannelType=\"DoubleArray\" "
                                      "ChannelInterpretation=\"\" SamplingType=\"Regular\" SamplingRate=\"250\" "
                                      "StartTime=\"0\" EndTime=\"500\"/></Channels></Corvanta_Cache_File>");
                Accessor cache = OpenCache(folder.Path(), "c");
                if (cache == nullptr)
                    return true;
                // The irregular channel's scan finds the two whole times.
                int t = 0;
                wrong |= cache->getDataCount(0) != 2 || !cache->getDataTime(0, 0, t) || t != 250;
                for (bool memory : {false, true}) {
                    cache->fOptimizeMultiChannelRead = memory;
                    unsigned n = 0;
                    std::vector<double> values(6);
                    void* buffer = values.data();
                    unsigned length = 0;
                    wrong |= cache->getArrayLengthAtTime(1, 0, n);
                    wrong |= cache->getArrayDataAtTime(1, 0, 2, buffer, length);
                    // The next time is whole and still reads.
                    wrong |= !cache->getArrayDataAtTime(1, 250, 2, buffer, length) || values[1] != 2.0;
                }
                return wrong;
            }();
            std::exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
