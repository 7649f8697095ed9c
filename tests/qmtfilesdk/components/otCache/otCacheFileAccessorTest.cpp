/*
 * Runs the cache accessor through writing, opening and reading real files in a scratch folder.
 * WriteCache produces a small cache in either distribution, Open reads its description again, and
 * ReadAt fetches channel 0 at a time, which is compared with the values FramePoints computes. The
 * order is fixed: location, base name and distribution come first, then the file object, the
 * channels, the frames between beginWriteAtTime and endWriteAtTime, and finally endFileWrite.
 * Other tests use a bare accessor for file names, directory search, defaults and refused calls.
 */
#include "components/otCache/otCacheFileAccessor.h"

#include "components/otCache/otCacheFileIffIO.h"

#include "CacheTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// The returned pointer releases the accessor with unref at the end of the scope, not with delete.
Accessor NewAccessor()
{
    return Accessor(otCacheFileAccessor::createOtCacheFileAccessor());
}

// The points of frame f: point p is (f + p, 2 (f + p), 3 (f + p)).
std::vector<float> FramePoints(int frame, unsigned points)
{
    // Point 1 of frame 2 is (3, 6, 9). Such small whole numbers are exact in a float, so the tests
    // can compare with EXPECT_EQ.
    std::vector<float> values;
    for (unsigned p = 0; p < points; ++p) {
        const float v = float(frame) + float(p);
        values.insert(values.end(), {v, 2 * v, 3 * v});
    }
    return values;
}

// Writes frames 1..frames of one float-vector channel "pts" (and a double
// channel "other" when asked) at 250 ticks per frame.
void WriteCache(const std::string& folder, otCacheFileAccessor::otCacheFileDistribution distribution, int frames,
                unsigned points, bool twoChannels = false)
{
    // ASSERT_TRUE needs a function that returns void, and a failure leaves this helper but not the
    // test that called it.
    Accessor cache = NewAccessor();
    cache->setStorageLocation(U(folder));
    cache->setBaseFileName(U("walk"));
    cache->fDistribution = distribution;
    cache->fTimePerFrame = 250;
    // Once set, the file object is left to the accessor; the helper does not delete it.
    auto* io = new otCacheFileIffIO(otCacheFileIO::kWrite);
    cache->setFileAccessor(io);
    // The single data file is opened and given its header once, before the first frame. A
    // per-frame cache has no such step here, since its files depend on the time being written.
    if (distribution == otCacheFileAccessor::kOneFile) {
        ASSERT_TRUE(io->openFile(cache->constructDataFilePathForOneFile()));
        ASSERT_TRUE(io->writeHeader(U("0.1"), 0, 1));
    }
    // Channel pts is added first and so gets index 0, the index that ReadAt uses.
    unsigned pts = 0, other = 0;
    ASSERT_TRUE(cache->addChannel(U("pts"), U("Points"), otCacheData::kFloatVectorArray, pts));
    if (twoChannels) {
        ASSERT_TRUE(cache->addChannel(U("other"), U("Points"), otCacheData::kDoubleArray, other));
    }
    for (int f = 1; f <= frames; ++f) {
        // Frame 1 lies at time 250, not 0, so a read at 0 falls before the start of the cache.
        cache->beginWriteAtTime(f * 250);
        // Within a frame, other is written before pts although its channel index is higher, so a
        // reader cannot match data to channels by position.
        if (twoChannels) {
            const std::vector<double> values(points, double(f));
            ASSERT_TRUE(cache->addArrayData(other, f * 250, values.data(), points));
        }
        const std::vector<float> values = FramePoints(f, points);
        ASSERT_TRUE(cache->addArrayData(pts, f * 250, values.data(), points));
        cache->endWriteAtTime();
    }
    // Open needs the finished description, so the write has to be closed before a test reads the
    // cache.
    ASSERT_TRUE(cache->endFileWrite());
}

Accessor Open(const std::string& folder)
{
    // EXPECT is used because ASSERT cannot appear in a function that returns a value.
    Accessor cache = OpenCache(folder, "walk");
    EXPECT_NE(nullptr, cache);
    return cache;
}

std::vector<float> ReadAt(otCacheFileAccessor& cache, int t, unsigned points, bool* ok = nullptr)
{
    // The buffer is filled with -1, which FramePoints never yields for the frames written here, so
    // values that a read leaves untouched show up in the comparison.
    std::vector<float> values(3 * points, -1.0f);
    void* buffer = values.data();
    unsigned length = 0;
    const bool read = cache.getArrayDataAtTime(0, t, points, buffer, length);
    if (ok != nullptr)
        *ok = read;
    else
        EXPECT_TRUE(read) << "time " << t;
    return values;
}
} // namespace

TEST(otCacheFileAccessorTest, NewAccessorDefaults)
{
    Accessor cache = NewAccessor();
    EXPECT_EQ(250, cache->fTimePerFrame);
    EXPECT_EQ(3u, cache->memoryPreLoadQueueSize());
    EXPECT_EQ(0u, cache->numChannels());
    // The value 7 serves as a marker: a call that finds no range must leave start as it was.
    int start = 7, end = 7;
    EXPECT_FALSE(cache->getStartEndTime(start, end));
    EXPECT_EQ(7, start);
    EXPECT_FALSE(cache->isInMultiThreadReadMode());
    EXPECT_FALSE(cache->stopMultiThreadRead());

    unsigned index = 9;
    EXPECT_TRUE(cache->addChannel(U("a"), U(""), otCacheData::kFloatVectorArray, index));
    EXPECT_EQ(0u, index);
    // A second channel named a is refused even with another type, and the index it reports is 1,
    // one past the only channel.
    EXPECT_FALSE(cache->addChannel(U("a"), U(""), otCacheData::kDouble, index));
    EXPECT_EQ(1u, index);
    EXPECT_EQ(1u, cache->numChannels());
}

TEST(otCacheFileAccessorTest, PerFrameDataFileNamesAreUniquePerTime)
{
    Accessor cache = NewAccessor();
    cache->setStorageLocation(U("/c/"));
    cache->setBaseFileName(U("walk"));
    const struct
    {
        // Frame and tick are the quotient and remainder of the time by 250, truncated toward zero:
        // 2499 is 9 * 250 + 249 and -260 is -1 * 250 - 10. The signed tick keeps time -10 apart
        // from time 10, as both have frame 0. A zero tick is left out of the name.
        int time;
        const char* name;
    } cases[] = {
        {0, "/c/walkFrame0.hc"},           {250, "/c/walkFrame1.hc"},          {2500, "/c/walkFrame10.hc"},
        {2510, "/c/walkFrame10Tick10.hc"}, {2499, "/c/walkFrame9Tick249.hc"},  {-250, "/c/walkFrame-1.hc"},
        {-10, "/c/walkFrame0Tick-10.hc"},  {-260, "/c/walkFrame-1Tick-10.hc"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, cache->constructDataFilePathForOneFilePerFrame(c.time).asUTF8()) << c.time;
    EXPECT_STREQ("/c/walk.hc", cache->constructDataFilePathForOneFile().asUTF8());
    EXPECT_STREQ("/c/walk.xml", otCacheFileAccessor::constructDescriptionFileFullPath(U("/c/"), U("walk")).asUTF8());
}

TEST(otCacheFileAccessorTest, DirectoryListingGivesTheTimesOfPerFrameFiles)
{
    // walkFrame3Tick5 gives 3 * 250 + 5 = 755, walkFrame-1Tick-10 gives -260, and walkFrame3.xml
    // gives 750, so the extension does not decide. The name with the twenty-digit frame number
    // does not fit an int and yields no time.
    CacheTestFolder folder;
    for (const char* name : {"walkFrame3Tick5.hc", "walkFrame3.xml", "runFrame4.hc", "walkFrame-1Tick-10.hc",
                             "walkFrame99.hc", "walk.xml", "walkFrame99999999999999999999Tick1.hc"})
        folder.Write(name, "");
    Accessor cache = NewAccessor();
    cache->setStorageLocation(U(folder.Path()));
    cache->setBaseFileName(U("walk"));
    unsigned index = 0;
    ASSERT_TRUE(cache->addChannel(U("p"), U(""), otCacheData::kFloatVectorArray, index));
    // Without a distribution, adding data only records the times: the
    // overall range becomes -500..1000, which drops frame 99.
    ASSERT_TRUE(cache->addArrayData(index, -500, nullptr, 0));
    // An end of 1000 takes in the time that runFrame4.hc would have, so it is the base name alone
    // that keeps that file out.
    ASSERT_TRUE(cache->addArrayData(index, 1000, nullptr, 0));
    std::vector<int> found;
    ASSERT_TRUE(cache->searchDirectoryForDataTimes(found));
    // The order in which a directory lists its entries is not defined, so the times are sorted
    // before the comparison.
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<int>{-260, 750, 755}), found);

    // A folder that cannot be read is a failure, unlike a folder with no matching files.
    cache->setStorageLocation(U(folder.File("missing/")));
    EXPECT_FALSE(cache->searchDirectoryForDataTimes(found));
}

TEST(otCacheFileAccessorTest, OneFileAndPerFrameCachesReadBackTheirPoints)
{
    for (auto distribution : {otCacheFileAccessor::kOneFile, otCacheFileAccessor::kOneFilePerFrame}) {
        CacheTestFolder folder;
        WriteCache(folder.Path(), distribution, 3, 4, true);
        Accessor cache = Open(folder.Path());
        ASSERT_EQ(2u, cache->numChannels());
        unsigned pts = 0;
        ASSERT_TRUE(cache->hasChannelByName(U("pts"), pts));
        EXPECT_EQ(0u, pts);
        for (int f = 1; f <= 3; ++f)
            EXPECT_EQ(FramePoints(f, 4), ReadAt(*cache, f * 250, 4)) << distribution;
        // Backwards in a one-file cache: the reader rewinds.
        EXPECT_EQ(FramePoints(1, 4), ReadAt(*cache, 250, 4));
        // Time 600 is not stored; it lies between frames 2 and 3, which both hold 4 points.
        unsigned n = 0;
        EXPECT_TRUE(cache->getArrayLengthAtTime(0, 600, n));
        EXPECT_EQ(4u, n);
        EXPECT_TRUE(cache->hasDataAtTime(1, 500));
    }
}

TEST(otCacheFileAccessorTest, LinearInterpolationBetweenFramesAndClampingOutside)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFilePerFrame, 3, 4);
    Accessor cache = Open(folder.Path());
    // Time 375 is halfway between 250 and 500, so the first value is (1 + 2) / 2 = 1.5.
    std::vector<float> expected;
    const std::vector<float> a = FramePoints(1, 4), b = FramePoints(2, 4);
    for (size_t i = 0; i < a.size(); ++i)
        expected.push_back((a[i] + b[i]) / 2);
    EXPECT_EQ(expected, ReadAt(*cache, 375, 4)) << "frame 1.5 is the mean of frames 1 and 2";
    EXPECT_EQ(FramePoints(1, 4), ReadAt(*cache, 0, 4)) << "before the start: the start sample";
    EXPECT_EQ(FramePoints(3, 4), ReadAt(*cache, 5000, 4)) << "after the end: the end sample";

    ASSERT_TRUE(cache->setChannelInterpolation(0, otCacheChannel::kCatmullRom));
    const std::vector<float> spline = ReadAt(*cache, 375, 4);
    // Frame 1 has no stored time before it: the first sample stands in for
    // the outer point, so the curve bends below the straight line.
    EXPECT_FLOAT_EQ(float(otCacheFileAccessor::catmullRom(1.0, 1.0, 2.0, 3.0, 0.5)), spline[0]);
    // At the midpoint the spline weighs its four points by -1, 9, 9 and -1 sixteenths: (-1 + 9 +
    // 18 - 3) / 16 = 1.4375, against 1.5 on the straight line.
    EXPECT_FLOAT_EQ(1.4375f, spline[0]);
    ASSERT_TRUE(cache->setChannelInterpolation(0, otCacheChannel::kNext));
    EXPECT_EQ(b, ReadAt(*cache, 375, 4));
}

TEST(otCacheFileAccessorTest, AWrongBufferSizeReportsTheStoredCount)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFile, 3, 4);
    Accessor cache = Open(folder.Path());
    // The buffer really has room for the 10 points asked for, so the refusal is about the count
    // and not about memory.
    std::vector<float> values(30);
    void* buffer = values.data();
    unsigned length = 0;
    EXPECT_FALSE(cache->getStoredArrayDataAtTime(0, 500, 10, buffer, length));
    // The length is filled in although the call failed, so a caller can size its buffer by it and
    // ask again, as the next call does.
    EXPECT_EQ(4u, length);
    EXPECT_TRUE(cache->getStoredArrayDataAtTime(0, 500, 4, buffer, length));
}

TEST(otCacheFileAccessorTest, ARegularChannelMissingAFrameTurnsIrregularOnFirstUse)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFilePerFrame, 3, 2);
    // Only the data file goes; the description still announces a regular channel from 250 to 750.
    ASSERT_EQ(0, std::remove(folder.File("walkFrame2.hc").c_str()));
    Accessor cache = Open(folder.Path());
    EXPECT_TRUE(cache->isChannelSamplingRegular(0));
    // Time 375 is 125 of the 500 ticks from frame 1 to frame 3, a quarter of the way: the first
    // value is 1 + (3 - 1) / 4 = 1.5.
    std::vector<float> expected;
    const std::vector<float> a = FramePoints(1, 2), b = FramePoints(3, 2);
    for (size_t i = 0; i < a.size(); ++i)
        expected.push_back(a[i] + (b[i] - a[i]) / 4);
    // Frame 1.5 lies between frames 1 and 3 once frame 2 is known missing.
    EXPECT_EQ(expected, ReadAt(*cache, 375, 2));
    EXPECT_FALSE(cache->isChannelSamplingRegular(0));
    // The times left are 250 and 750.
    EXPECT_EQ(2, cache->getDataCount(0));
}

TEST(otCacheFileAccessorTest, DataFileCountAndPaths)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFilePerFrame, 3, 1);
    Accessor perFrame = Open(folder.Path());
    // The count is one more than the three frames, and path 3 is that of frame 3, so the frames
    // take indexes 1 to 3.
    EXPECT_EQ(4u, perFrame->getDataFileCount());
    otString::IString path;
    ASSERT_TRUE(perFrame->getDataFilePath(3, path));
    EXPECT_EQ(folder.File("walkFrame3.hc"), path.asUTF8());
    EXPECT_FALSE(perFrame->getDataFilePath(4, path));

    CacheTestFolder other;
    WriteCache(other.Path(), otCacheFileAccessor::kOneFile, 3, 1);
    Accessor oneFile = Open(other.Path());
    EXPECT_EQ(2u, oneFile->getDataFileCount());
    EXPECT_TRUE(oneFile->getDataFilePath(1, path));
    EXPECT_FALSE(oneFile->getDataFilePath(2, path));
    // A refused writer stays with the caller, which is why the test deletes it itself.
    auto* writer = new otCacheFileIffIO(otCacheFileIO::kWrite);
    EXPECT_FALSE(oneFile->reOpenForWrite(writer)) << "only per-frame caches reopen";
    delete writer;
}

TEST(otCacheFileAccessorTest, ChannelsOfUnstoredTypesRecordTimesButWriteNothing)
{
    CacheTestFolder folder;
    Accessor cache = NewAccessor();
    cache->setStorageLocation(U(folder.Path()));
    cache->setBaseFileName(U("walk"));
    cache->fDistribution = otCacheFileAccessor::kOneFilePerFrame;
    cache->setFileAccessor(new otCacheFileIffIO(otCacheFileIO::kWrite));
    unsigned ints = 0, doubles = 0;
    cache->addChannel(U("ints"), U(""), otCacheData::kInt32Array, ints);
    cache->addChannel(U("numbers"), U(""), otCacheData::kDouble, doubles);
    const int values[3] = {1, 2, 3};
    cache->beginWriteAtTime(250);
    // The call reports failure because no data is stored, but the time 250 is still recorded, as
    // the data count of 1 shows at the end.
    EXPECT_FALSE(cache->addArrayData(ints, 250, values, 1));
    EXPECT_FALSE(cache->addArrayData(doubles, 250, values, 1));
    cache->endWriteAtTime();
    EXPECT_EQ(1, cache->getDataCount(ints));
}

TEST(otCacheFileAccessorTest, CopyingAChannelBetweenAccessors)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFile, 3, 4);
    Accessor source = Open(folder.Path());
    // The target has neither a location nor a file object; copyChannels gives it the channel, and
    // the data copied afterwards needs no file set up for it.
    Accessor target = NewAccessor();
    ASSERT_TRUE(source->copyChannels(*target));
    ASSERT_EQ(1u, target->numChannels());
    EXPECT_TRUE(otCacheFileAccessor::copyChannelData(*source, U("pts"), *target, U("pts"), 500, false));
    EXPECT_FALSE(otCacheFileAccessor::copyChannelData(*source, U("pts"), *target, U("none"), 500, false));

    // A float-vector channel cannot be copied into an integer one, even though both channels and
    // the time exist.
    unsigned ints = 0;
    target->addChannel(U("ints"), U(""), otCacheData::kInt32Array, ints);
    EXPECT_FALSE(otCacheFileAccessor::copyChannelData(*source, 0, *target, ints, 500, false));
}
