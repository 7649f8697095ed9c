/*
 * Writes small point animations to a temporary folder and reads them back through the cache
 * object, in three layouts: a channel cache in one file, a channel cache with one file per frame,
 * and a point cache. Helpers write known points, close and destroy the writer, and let a new
 * object read from disk. The other tests cover conversion between the formats, a description that
 * does not match its data, the rules for opening and the errors they set, time steps, channel
 * queries and destroying a cache that is still open.
 */
#include "scene/geometry/VQmtCache.h"

#include "../../components/otCache/CacheTestSupport.h"
#include "GeometryTestSupport.h"
#include "components/otCache/otPointCache2IO.h"
#include "scene/geometry/otCacheFileInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One second is 46186158000 ticks, so a frame lasts 1924423250. The LL suffix keeps the constant
// 64 bits wide, since it does not fit in 32.
const int64_t kTicksPerFrame24 = 46186158000LL / 24;

// The points of frame f (1-based): point p is (f, p, f * p + 0.25).
std::vector<double> FramePoints(int frame)
{
    // Frame 2 gives (2, 0, 0.25), (2, 1, 2.25), (2, 2, 4.25) and (2, 3, 6.25). Such small
    // multiples of a quarter are exact as float too, which is why tests can compare with plain
    // equality even after a trip through a float file.
    std::vector<double> values;
    for (int p = 0; p < 4; ++p)
        values.insert(values.end(), {double(frame), double(p), double(frame) * p + 0.25});
    return values;
}

class CacheTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    // Only sets the format and the two names, relative and absolute; opening is left to the
    // caller. The format is given separately and is not derived from the file's extension.
    VQmtCache* NewCache(VQmtCache::EFileFormat format, const std::string& file)
    {
        VQmtCache* cache = VQmtCache::Create(mManager.get(), "c");
        cache->SetCacheFileFormat(format);
        cache->SetCacheFileName(file.c_str(), (mFolder.Path() + file).c_str());
        return cache;
    }

    // Writes frames 1..3 of 4 points at 24 frames per second.
    void WriteChannelCache(const std::string& file, VQmtCache::EHCFileCount files, VQmtCache::EHCDataType type)
    {
        VQmtCache* cache = NewCache(VQmtCache::eChannelCache, file);
        ASSERT_TRUE(cache->OpenFileForWrite(files, 24.0, "points", type));
        for (int f = 1; f <= 3; ++f) {
            // Frame f lies at f frame lengths, so the first sample is at 1924423250 ticks and not
            // at time zero.
            VTime time(f * kTicksPerFrame24);
            std::vector<double> points = FramePoints(f);
            ASSERT_TRUE(cache->Write(0, time, points.data(), 4));
        }
        ASSERT_TRUE(cache->CloseFile());
        cache->Destroy();
    }

    void WritePointCache(const std::string& file)
    {
        VQmtCache* cache = NewCache(VQmtCache::ePC2, file);
        // Start frame 1, 24 frames per second, then the number of samples and of points. Both
        // counts are fixed here, before the first sample is written.
        ASSERT_TRUE(cache->OpenFileForWrite(1.0, 24.0, 3, 4));
        // Samples are indexed from 0 and frames from 1, so sample 0 holds the points of frame 1.
        for (unsigned f = 0; f < 3; ++f) {
            std::vector<double> points = FramePoints(int(f) + 1);
            ASSERT_TRUE(cache->Write(f, points.data()));
        }
        ASSERT_TRUE(cache->CloseFile());
        cache->Destroy();
    }

    std::vector<double> ReadChannelFrame(VQmtCache* cache, double frame)
    {
        // Filled with -1, which FramePoints never produces, so a value that Read leaves unwritten
        // shows up in the comparison.
        std::vector<double> points(12, -1.0);
        // A frame may be fractional: 1.5 becomes 2886634875 ticks, halfway between the first two
        // samples.
        VTime time(static_cast<int64_t>(frame * kTicksPerFrame24));
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(cache->Read(0, time, points.data(), 4)) << frame;
        return points;
    }

    GeometryManagerPtr mManager;
    CacheTestFolder mFolder;
};

TEST_F(CacheTest, AllThreeLayoutsReadBackTheSamePoints)
{
    // The two channel caches differ in data type as well as in layout, so float and double storage
    // are both covered.
    WriteChannelCache("one.xml", VQmtCache::eOneFile, VQmtCache::eFloatVectorArray);
    WriteChannelCache("frames.xml", VQmtCache::eOneFilePerFrame, VQmtCache::eDoubleVectorArray);
    WritePointCache("walk.pc2");

    for (const char* file : {"one.xml", "frames.xml"}) {
        VQmtCache* cache = NewCache(VQmtCache::eChannelCache, file);
        ASSERT_TRUE(cache->OpenFileForRead()) << file;
        EXPECT_EQ(1, cache->GetChannelCount());
        EXPECT_EQ(0, cache->GetChannelIndex("points"));
        for (int f = 1; f <= 3; ++f)
            EXPECT_EQ(FramePoints(f), ReadChannelFrame(cache, f)) << file << " frame " << f;
        // Linear interpolation: frame 1.5 is the mean of frames 1 and 2.
        std::vector<double> mean;
        // For the last point the third values 3.25 and 6.25 give 4.75, again exact in float.
        for (size_t i = 0; i < 12; ++i)
            mean.push_back((FramePoints(1)[i] + FramePoints(2)[i]) / 2);
        EXPECT_EQ(mean, ReadChannelFrame(cache, 1.5)) << file;
        EXPECT_NEAR(24.0, cache->GetSamplingFrameRate(), 1e-9);
        EXPECT_TRUE(cache->CloseFile());
        cache->Destroy();
    }

    VQmtCache* pc2 = NewCache(VQmtCache::ePC2, "walk.pc2");
    ASSERT_TRUE(pc2->OpenFileForRead());
    EXPECT_EQ(3u, pc2->GetSampleCount());
    EXPECT_EQ(4u, pc2->GetPointCount()) << "the header's count of points";
    std::vector<double> points(12);
    for (unsigned f = 0; f < 3; ++f) {
        ASSERT_TRUE(pc2->Read(f, points.data(), pc2->GetPointCount()));
        EXPECT_EQ(FramePoints(int(f) + 1), points);
    }
    // Asking for 3 points where the file holds 4 is refused and not answered with a part of the
    // sample.
    EXPECT_FALSE(pc2->Read(0, points.data(), 3));
    EXPECT_EQ(VQmtCache::eReadError, pc2->GetLastErrorID());
    pc2->CloseFile();
}

TEST_F(CacheTest, PointCacheToChannelCacheAndBackKeepsThePoints)
{
    WritePointCache("walk.pc2");
    VQmtCache* pc2 = NewCache(VQmtCache::ePC2, "walk.pc2");
    ASSERT_TRUE(pc2->ConvertFromPC2ToHC(VQmtCache::eOneFilePerFrame, 24.0));
    EXPECT_EQ(VQmtCache::ePC2, pc2->GetCacheFileFormat()) << "the object stays what it was";

    // Written next to the point cache.
    ASSERT_TRUE(std::ifstream(mFolder.File("walk.xml")).good());
    ASSERT_TRUE(std::ifstream(mFolder.File("walkFrame1.hc")).good());
    // With the point cache gone, the file opened at the end of the test can only come from the
    // conversion back.
    std::remove(mFolder.File("walk.pc2").c_str());

    VQmtCache* hc = NewCache(VQmtCache::eChannelCache, "walk.xml");
    ASSERT_TRUE(hc->OpenFileForRead());
    VString name;
    ASSERT_TRUE(hc->GetChannelName(0, name));
    // The channel takes its name from the point cache's file name without the extension.
    EXPECT_STREQ("walk", name.Buffer());
    EXPECT_EQ(3, hc->GetCacheDataFileCount());
    for (int f = 1; f <= 3; ++f) {
        std::vector<double> expected = FramePoints(f);
        std::vector<double> read = ReadChannelFrame(hc, f);
        // Compared as floats, which allows a few units in the last place.
        for (size_t i = 0; i < 12; ++i)
            EXPECT_FLOAT_EQ(float(expected[i]), float(read[i]));
    }
    hc->CloseFile();
    ASSERT_TRUE(hc->ConvertFromHCToPC2(24.0, 0));

    // This object still has the format and file name from before, so it opens the newly written
    // file.
    ASSERT_TRUE(pc2->OpenFileForRead());
    EXPECT_EQ(3u, pc2->GetSampleCount());
    // The start frame 1 given when the point cache was first written has survived both
    // conversions.
    EXPECT_EQ(1.0, pc2->GetFrameStartOffset());
    std::vector<double> points(12);
    for (unsigned f = 0; f < 3; ++f) {
        ASSERT_TRUE(pc2->Read(f, points.data(), 4));
        EXPECT_EQ(FramePoints(int(f) + 1), points);
    }
}

TEST_F(CacheTest, ADescriptionNamingAChannelMissingFromTheDataIsRefused)
{
    WriteChannelCache("one.xml", VQmtCache::eOneFile, VQmtCache::eFloatVectorArray);
    std::ifstream in(mFolder.File("one.xml"));
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    // The 20 characters are the attribute name, the equals sign and the quoted value. If the text
    // is not found, replace throws on the position npos, so the test cannot pass with an unchanged
    // file.
    xml.replace(xml.find("ChannelName=\"points\""), 20, "ChannelName=\"ghost\"");
    mFolder.Write("one.xml", xml);

    VQmtCache* cache = NewCache(VQmtCache::eChannelCache, "one.xml");
    EXPECT_FALSE(cache->OpenFileForRead());
    EXPECT_FALSE(cache->IsOpen());
    // The message must name the channel that was not found in the data.
    EXPECT_NE(nullptr, std::strstr(cache->GetLastErrorString(), "ghost")) << cache->GetLastErrorString();
}

TEST_F(CacheTest, OpeningRulesAndErrors)
{
    // The extension .pc2 does not help: without a format set, opening is refused.
    VQmtCache* none = NewCache(VQmtCache::eUnknownFormat, "x.pc2");
    EXPECT_FALSE(none->OpenFileForRead());
    EXPECT_EQ(VQmtCache::eInvalidCacheFormat, none->GetLastErrorID());
    EXPECT_STREQ("Invalid/unspecified cache format", none->GetLastErrorString());
    // A query on a closed cache replaces the earlier error with its own.
    EXPECT_EQ(-1, none->GetChannelIndex("a"));
    EXPECT_EQ(VQmtCache::eCacheFileNotOpened, none->GetLastErrorID());

    VQmtCache* pc2 = NewCache(VQmtCache::ePC2, "w.pc2");
    EXPECT_FALSE(pc2->OpenFileForWrite(0.0, 0.0, 1, 1));
    EXPECT_EQ(VQmtCache::eInvalidSamplingRate, pc2->GetLastErrorID());
    // Also shows that the refused opening for writing left no file behind.
    EXPECT_FALSE(pc2->OpenFileForRead());
    EXPECT_EQ(VQmtCache::eCacheFileNotFound, pc2->GetLastErrorID());
    ASSERT_TRUE(pc2->OpenFileForWrite(0.0, 30.0, 1, 2));
    EXPECT_TRUE(pc2->OpenFileForWrite(0.0, 30.0, 1, 2)) << "open with the same flag";
    EXPECT_FALSE(pc2->OpenFileForRead()) << "open with the other flag";
    // This is the error from the failed read further up: neither the successful openings nor the
    // refused one in between changed it.
    EXPECT_EQ(VQmtCache::eCacheFileNotFound, pc2->GetLastErrorID()) << "the error is unchanged";
    // The sample count can be asked only while reading. During writing it is 0 and sets an error.
    EXPECT_EQ(0u, pc2->GetSampleCount());
    EXPECT_EQ(VQmtCache::eInvalidOpenFlag, pc2->GetLastErrorID());
    EXPECT_EQ(0, pc2->GetChannelIndex(""));
    // One sample was announced and none written, so closing reports failure and the incomplete
    // file is removed.
    EXPECT_FALSE(pc2->CloseFile()) << "the announced sample was never written";
    EXPECT_FALSE(std::ifstream(mFolder.File("w.pc2")).good());
    EXPECT_FALSE(pc2->ConvertFromHCToPC2(24.0, 0)) << "a point cache is no channel cache";
    EXPECT_EQ(VQmtCache::eInvalidOpenFlag, pc2->GetLastErrorID()) << "and that sets no error";
    // The rate is checked before the format: the same point cache sets an error for rate 0, but
    // none for a valid rate.
    EXPECT_FALSE(pc2->ConvertFromHCToPC2(0.0, 0));
    EXPECT_EQ(VQmtCache::eInvalidSamplingRate, pc2->GetLastErrorID());
}

TEST_F(CacheTest, TimePerFrameUsesTheRateItself)
{
    const struct
    {
        float rate;
        int64_t ticks;
    } cases[] = {{30.0f, 1539538600}, {29.97f, 1541079012}, {24.0f, 1924423250}};
    for (const auto& c : cases) {
        {
            // The block ends the writer's life before the cache opens the same path. Each round
            // writes the file anew.
            otPointCache2IO file;
            ASSERT_TRUE(file.initialize(mFolder.File("r.pc2").c_str(), otPointCache2IO::kWrite));
            ASSERT_TRUE(file.beginWriteData(1, 1, 0.0f, c.rate));
            const float points[3] = {};
            ASSERT_TRUE(file.writeSample(0, points));
            ASSERT_TRUE(file.endWriteData());
        }
        VQmtCache* cache = NewCache(VQmtCache::ePC2, "r.pc2");
        ASSERT_TRUE(cache->OpenFileForRead());
        // The header keeps the rate as a float: 29.97 is 29.9699993.
        EXPECT_NEAR(46186158000.0 / double(c.rate), double(cache->GetCacheTimePerFrame().Get()), 1.0) << c.rate;
        // For 29.97 the quotient is about 1541079715, some 700 ticks from the value in the table,
        // so this check needs a wider tolerance than the one above.
        EXPECT_NEAR(double(c.ticks), double(cache->GetCacheTimePerFrame().Get()), 1000.0) << c.rate;
        cache->Destroy();
    }
}

TEST_F(CacheTest, ChannelQueriesOfAChannelCache)
{
    WriteChannelCache("one.xml", VQmtCache::eOneFile, VQmtCache::eFloatVectorArray);
    VQmtCache* cache = NewCache(VQmtCache::eChannelCache, "one.xml");
    ASSERT_TRUE(cache->OpenFileForRead());
    VTime rate;
    ASSERT_TRUE(cache->GetChannelSamplingRate(0, rate));
    // One cache tick is 7697693 of these time units, and 250 of them make a frame at 24 frames per
    // second.
    EXPECT_EQ(1924423250, rate.Get()) << "250 cache ticks";
    EXPECT_DOUBLE_EQ(24.0, cache->GetSamplingFrameRate());
    unsigned count = 0;
    ASSERT_TRUE(cache->GetChannelSampleCount(0, count));
    EXPECT_EQ(3u, count);
    ASSERT_TRUE(cache->GetChannelPointCount(0, VTime(2 * kTicksPerFrame24), count));
    EXPECT_EQ(4u, count);
    // The time is a single cache tick before the first sample. Queries are not clamped to the
    // nearest frame there but refused.
    EXPECT_FALSE(cache->GetChannelPointCount(0, VTime(kTicksPerFrame24 - 7697693), count));
    EXPECT_EQ(VQmtCache::eTimeOutOfRange, cache->GetLastErrorID());
    // The file has one channel, so 0 is the only valid index.
    EXPECT_FALSE(cache->GetChannelSampleCount(3, count));
    EXPECT_EQ(VQmtCache::eInvalidChannelIndex, cache->GetLastErrorID());
    EXPECT_EQ(-1, cache->GetChannelIndex("unknown")) << "an unknown channel is an error";
    EXPECT_EQ(VQmtCache::eInvalidChannelIndex, cache->GetLastErrorID());
    VString relative, absolute;
    ASSERT_TRUE(cache->GetCacheDataFileName(0, relative, absolute));
    // The data file lies next to the description and shares its name, with .hc in place of .xml.
    EXPECT_EQ(mFolder.File("one.hc"), absolute.Buffer());
    EXPECT_STREQ("/one.hc", relative.Buffer());
    // With one data file for all frames, index 1 is already out of range.
    EXPECT_FALSE(cache->GetCacheDataFileName(1, relative, absolute));
    EXPECT_EQ(VQmtCache::eInvalidFileIndex, cache->GetLastErrorID());
}

TEST_F(CacheTest, DestroyingACacheBeingWrittenFinishesIt)
{
    VQmtCache* cache = NewCache(VQmtCache::eChannelCache, "open.xml");
    // Null is accepted as the channel name.
    ASSERT_TRUE(cache->OpenFileForWrite(VQmtCache::eOneFile, 24.0, nullptr, VQmtCache::eDoubleVectorArray));
    VTime time(kTicksPerFrame24);
    std::vector<double> points = FramePoints(1);
    ASSERT_TRUE(cache->Write(0, time, points.data(), 4));
    // No CloseFile on purpose: Destroy alone has to complete the files, or the second object could
    // not open them and read the frame.
    cache->Destroy();
    VQmtCache* again = NewCache(VQmtCache::eChannelCache, "open.xml");
    ASSERT_TRUE(again->OpenFileForRead());
    EXPECT_EQ(FramePoints(1), ReadChannelFrame(again, 1));
}

} // namespace
