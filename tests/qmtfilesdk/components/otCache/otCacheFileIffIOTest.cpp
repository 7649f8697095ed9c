/*
 * Writes small chunked cache files through otCacheFileIffIO and reads them back through a second
 * instance. Reading is nested: a time is found first, then a channel within that time's group,
 * then its size and data, and endReadChunk leaves the group before the next time is sought. The
 * tests also cover headers that must be refused and a writer that is destroyed without being
 * closed.
 */
#include "components/otCache/otCacheFileIffIO.h"

#include "CacheTestSupport.h"

#include <gtest/gtest.h>

namespace {
// A one-file data file with groups at times 250, 500 and 750, each with the
// channels "a" (2 doubles) and "b" (1 float vector).
void WriteDataFile(const std::string& path)
{
    otCacheFileIffIO out(otCacheFileIO::kWrite);
    ASSERT_TRUE(out.openFile(U(path)));
    ASSERT_TRUE(out.writeHeader(U("0.1"), 0, 1));
    for (int t : {250, 500, 750}) {
        ASSERT_TRUE(out.beginWriteChunk());
        ASSERT_TRUE(out.writeTime(t));
        // The first number of each channel is the group's time, so a read shows which group it
        // came from.
        const double a[2] = {double(t), -1.5};
        ASSERT_TRUE(out.writeChannelName(U("a")));
        ASSERT_TRUE(out.writeDoubleArray(a, 2));
        const float b[3] = {float(t), 2.0f, 3.0f};
        ASSERT_TRUE(out.writeChannelName(U("b")));
        ASSERT_TRUE(out.writeFloatVectorArray(b, 1));
        ASSERT_TRUE(out.endWriteChunk());
    }
    ASSERT_TRUE(out.close());
}
} // namespace

TEST(otCacheFileIffIOTest, FindsTimesAndChannelsForwardAndAfterOneRewind)
{
    CacheTestFolder folder;
    WriteDataFile(folder.File("c.hc"));
    otCacheFileIffIO in(otCacheFileIO::kRead);
    ASSERT_TRUE(in.openFile(U(folder.File("c.hc"))));
    EXPECT_STREQ("0.1", in.fVersion.asUTF8());

    int found = 0;
    ASSERT_TRUE(in.findTime(750, found));
    ASSERT_TRUE(in.findChannelName(U("b"))) << "passes over the first channel";
    EXPECT_EQ(1u, in.readArraySize());
    float b[3] = {};
    ASSERT_TRUE(in.readFloatVectorArray(b, 1));
    EXPECT_EQ(750.0f, b[0]);
    ASSERT_TRUE(in.endReadChunk());

    ASSERT_TRUE(in.findTime(250, found)) << "an earlier time rewinds once";
    ASSERT_TRUE(in.findChannelName(U("a")));
    EXPECT_EQ(2u, in.readArraySize());
    double wrong[3] = {};
    // Three values are asked for where two are stored. The refused read still uses up the chunk,
    // so the next search for "a" starts behind it and finds nothing.
    EXPECT_FALSE(in.readDoubleArray(wrong, 3)) << "the count must match the chunk";
    EXPECT_FALSE(in.findChannelName(U("a"))) << "the mismatched chunk was consumed";
    ASSERT_TRUE(in.endReadChunk());
    // 600 lies between the groups at 500 and 750, and a neighbouring time is no substitute.
    EXPECT_FALSE(in.findTime(600, found));
}

TEST(otCacheFileIffIOTest, HeadersThatDoNotOpen)
{
    CacheTestFolder folder;
    {
        otCacheFileIffIO out(otCacheFileIO::kWrite);
        ASSERT_TRUE(out.openFile(U(folder.File("other.hc"))));
        ASSERT_TRUE(out.beginWriteChunk()); // a data group where the header belongs
        ASSERT_TRUE(out.endWriteChunk());
        ASSERT_TRUE(out.close());
    }
    otCacheFileIffIO in(otCacheFileIO::kRead);
    EXPECT_FALSE(in.openFile(U(folder.File("other.hc"))));
    EXPECT_FALSE(in.openFile(U(folder.File("missing.hc"))));
    // The length after the tag is far beyond the twelve bytes written. The literal is split
    // because a hex escape takes in all hex digits that follow it, and the C and A of "CACH" are
    // such digits.
    folder.Write("junk.hc", "FOR4\x7f\xff\xff\xff"
                            "CACH");
    EXPECT_FALSE(in.openFile(U(folder.File("junk.hc"))));
}

TEST(otCacheFileIffIOTest, DestroyingAWriterPutsItsFileInPlace)
{
    CacheTestFolder folder;
    {
        otCacheFileIffIO out(otCacheFileIO::kWrite);
        ASSERT_TRUE(out.openFile(U(folder.File("c.hc"))));
        ASSERT_TRUE(out.writeHeader(U("0.1"), 0, 1));
        // A header with no groups after it already counts as valid.
        EXPECT_TRUE(out.isValid());
    }
    // Destruction closes a completely written file into place.
    EXPECT_EQ(std::vector<std::string>{"c.hc"}, folder.Names());
}
