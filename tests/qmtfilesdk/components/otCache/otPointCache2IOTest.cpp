/*
 * Writes point cache files with otPointCache2IO, reads them back, and feeds the reader hand-made
 * headers. A write goes through initialize, beginWriteData with the announced counts, one
 * writeSample per sample in order, and endWriteData, which succeeds only when all announced
 * samples are there. Writers live in inner blocks so that they are destroyed before the file or
 * folder is looked at.
 */
#include "components/otCache/otPointCache2IO.h"

#include "CacheTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Builds a 32-byte header: twelve bytes of magic and five fields of four bytes each, in the
// machine's own byte order. The magic's size is passed separately so that its terminating zero can
// be included or replaced.
std::string Header(const char* magic, size_t magicSize, int version, int points, float start, float rate, int samples)
{
    std::string bytes(magic, magicSize);
    bytes.resize(12, '\0');
    auto put = [&bytes](const void* value) { bytes.append(static_cast<const char*>(value), 4); };
    put(&version);
    put(&points);
    put(&start);
    put(&rate);
    put(&samples);
    return bytes;
}
} // namespace

TEST(otPointCache2IOTest, WrittenSamplesReadBack)
{
    CacheTestFolder folder;
    const std::string path = folder.File("walk.pc2");
    {
        otPointCache2IO out;
        ASSERT_TRUE(out.initialize(path.c_str(), otPointCache2IO::kWrite));
        ASSERT_TRUE(out.beginWriteData(2, 3, 1.0f, 1.0f));
        const float first[6] = {1, 2, 3, 4, 5, 6};
        // The refusal does no harm to the write: sample 0 is still accepted next.
        EXPECT_FALSE(out.writeSample(1, first)) << "samples come in order";
        for (int i = 0; i < 3; ++i) {
            float points[6];
            for (int v = 0; v < 6; ++v)
                points[v] = float(10 * i + v);
            ASSERT_TRUE(out.writeSample(i, points));
        }
        const float extra[6] = {};
        EXPECT_FALSE(out.writeSample(3, extra)) << "no more than announced";
        EXPECT_TRUE(out.endWriteData());
    }
    otPointCache2IO in;
    ASSERT_TRUE(in.initialize(path.c_str(), otPointCache2IO::kRead));
    EXPECT_EQ(2, in.fPointCount);
    EXPECT_EQ(3, in.fSampleCount);
    EXPECT_EQ(1.0f, in.fStartFrame);
    float points[6] = {};
    // A deliberately wrong count. The first read fails and sets it to 2, and the same call then
    // succeeds with the corrected value.
    int count = 5;
    EXPECT_FALSE(in.readSample(2, points, count));
    EXPECT_EQ(2, count) << "the right count is reported";
    ASSERT_TRUE(in.readSample(2, points, count));
    // Value v of sample i is 10 * i + v, so sample 2 runs from 20 to 25.
    EXPECT_EQ(20.0f, points[0]);
    EXPECT_EQ(25.0f, points[5]);
    EXPECT_FALSE(in.readSample(3, points, count));
}

TEST(otPointCache2IOTest, AnUnfinishedWriteLeavesNoFile)
{
    CacheTestFolder folder;
    const std::string path = folder.File("walk.pc2");
    {
        otPointCache2IO out;
        ASSERT_TRUE(out.initialize(path.c_str(), otPointCache2IO::kWrite));
        ASSERT_TRUE(out.beginWriteData(1, 2, 0.0f, 1.0f));
        const float points[3] = {1, 2, 3};
        ASSERT_TRUE(out.writeSample(0, points));
        // Two samples were announced and one was written.
        EXPECT_FALSE(out.endWriteData());
    }
    EXPECT_TRUE(folder.Names().empty());
}

TEST(otPointCache2IOTest, HeadersThatDoNotOpen)
{
    const char magic[] = "POINTCACHE2";
    // One sample of one point is three floats, or 12 bytes.
    const std::string oneSample(12, '\0');
    // Each refused case departs from the valid one in what its label says. "samples missing"
    // announces a million points in a million samples, 12,000,000,000,000 bytes of data, a size
    // that doesn't fit in 32 bits.
    const struct
    {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"valid", Header(magic, 12, 1, 1, 0.0f, 1.0f, 1) + oneSample, true},
        {"no zero after the magic", Header("POINTCACHE2x", 12, 1, 1, 0.0f, 1.0f, 1) + oneSample, false},
        {"version 2", Header(magic, 12, 2, 1, 0.0f, 1.0f, 1) + oneSample, false},
        {"no points", Header(magic, 12, 1, 0, 0.0f, 1.0f, 1), false},
        {"rate 0", Header(magic, 12, 1, 1, 0.0f, 0.0f, 1) + oneSample, false},
        {"negative rate", Header(magic, 12, 1, 1, 0.0f, -1.0f, 1) + oneSample, false},
        {"no samples", Header(magic, 12, 1, 1, 0.0f, 1.0f, 0), false},
        {"samples missing", Header(magic, 12, 1, 1000000, 0.0f, 1.0f, 1000000), false},
        {"short header", std::string(magic, 12) + "ab", false},
    };
    CacheTestFolder folder;
    for (const auto& c : cases) {
        folder.Write("c.pc2", c.bytes);
        otPointCache2IO in;
        EXPECT_EQ(c.opens, in.initialize(folder.File("c.pc2").c_str(), otPointCache2IO::kRead)) << c.what;
    }
}
