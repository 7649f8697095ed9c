/*
 * Compares two ways of reading the same cache: through the chunk library, and through
 * otCacheFileDirectReader, which loads a frame into the accessor's memory. WriteCache creates the
 * files, LoadDirect fills the memory of one accessor, and ReadFrame turns the three channels of a
 * time into bytes, so both results can be compared exactly. The first test does this for intact
 * caches of both distributions. The second damages a per-frame file in a different way on each
 * pass and requires both ways to agree on whether it can be read and on what it holds.
 */
#include "components/otCache/otCacheFileDirectReader.h"

#include "components/otCache/otCacheFileAccessor.h"
#include "components/otCache/otCacheFileIffIO.h"

#include "CacheTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace {
const unsigned kPoints = 7;

// Frames 0..frames-1 with a channel of each array type; values change with
// the frame and the point and include negatives, fractions and extremes.
void WriteCache(const std::string& folder, otCacheFileAccessor::otCacheFileDistribution distribution, int frames)
{
    // The time per frame keeps its default of 250, which matches the times written below, so
    // cFrame1.hc is the file of time 250.
    Accessor cache(otCacheFileAccessor::createOtCacheFileAccessor());
    cache->setStorageLocation(U(folder));
    cache->setBaseFileName(U("c"));
    cache->fDistribution = distribution;
    auto* io = new otCacheFileIffIO(otCacheFileIO::kWrite);
    cache->setFileAccessor(io);
    if (distribution == otCacheFileAccessor::kOneFile) {
        ASSERT_TRUE(io->openFile(cache->constructDataFilePathForOneFile()));
        ASSERT_TRUE(io->writeHeader(U("0.1"), 0, 1));
    }
    unsigned d = 0, v = 0, p = 0;
    // The order of the three calls fixes the indexes 0, 1 and 2, on which the buffer table in
    // ReadFrame relies.
    ASSERT_TRUE(cache->addChannel(U("d"), U("Weights"), otCacheData::kDoubleArray, d));
    ASSERT_TRUE(cache->addChannel(U("v"), U("Velocities"), otCacheData::kDoubleVectorArray, v));
    ASSERT_TRUE(cache->addChannel(U("p"), U("Points"), otCacheData::kFloatVectorArray, p));
    std::vector<double> weights(kPoints), velocities(3 * kPoints);
    std::vector<float> points(3 * kPoints);
    for (int f = 0; f < frames; ++f) {
        for (unsigned i = 0; i < kPoints; ++i)
            weights[i] = (i == 0 ? std::numeric_limits<double>::max() : -1.0 / (i + f + 1));
        for (unsigned i = 0; i < 3 * kPoints; ++i) {
            // Steps of 0.1 and 0.3 have no exact binary form, so the values use the low bits too
            // and a lossy conversion would change the bytes.
            velocities[i] = f * 1000.25 - i * 0.1;
            points[i] = i == 1 ? std::numeric_limits<float>::denorm_min() : float(f) - float(i) * 0.3f;
        }
        cache->beginWriteAtTime(f * 250);
        ASSERT_TRUE(cache->addArrayData(d, f * 250, weights.data(), kPoints));
        ASSERT_TRUE(cache->addArrayData(v, f * 250, velocities.data(), kPoints));
        ASSERT_TRUE(cache->addArrayData(p, f * 250, points.data(), kPoints));
        cache->endWriteAtTime();
    }
    ASSERT_TRUE(cache->endFileWrite());
}

// The three channels of time t as bytes, read through `cache`.
bool ReadFrame(otCacheFileAccessor& cache, int t, std::vector<unsigned char>& bytes)
{
    // A full frame is 7 * 8 + 21 * 8 + 21 * 4 = 308 bytes.
    std::vector<double> weights(kPoints), velocities(3 * kPoints);
    std::vector<float> points(3 * kPoints);
    void* buffers[] = {weights.data(), velocities.data(), points.data()};
    for (unsigned index = 0; index < 3; ++index) {
        unsigned length = 0;
        // A length other than 7 counts as a failed read, as the buffers are sized for exactly that
        // many points.
        if (!cache.getArrayDataAtTime(index, t, kPoints, buffers[index], length) || length != kPoints)
            return false;
    }
    // The output is replaced only after all three channels were read; on failure it keeps what the
    // caller passed in.
    bytes.clear();
    // Bytes are stricter than comparing numbers: 0.0 and -0.0 are equal as floating-point values
    // but differ here.
    auto append = [&bytes](const void* data, size_t size) {
        const auto* from = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), from, from + size);
    };
    append(weights.data(), weights.size() * sizeof(double));
    append(velocities.data(), velocities.size() * sizeof(double));
    append(points.data(), points.size() * sizeof(float));
    return true;
}

// Loads time t into the memory of `cache` through a reader that does not use
// the chunk library, as the read-ahead worker does.
bool LoadDirect(otCacheFileAccessor& cache, otCacheFileDirectReader& reader, int t)
{
    // A one-file cache needs its file open before the first load, and later calls reuse the open
    // reader. For a per-frame cache the reader is passed on without being opened here.
    if (cache.fDistribution == otCacheFileAccessor::kOneFile && !reader.isValid() &&
        !reader.open(cache.constructDataFilePathForOneFile()))
        return false;
    return cache.readAllDataAtTimeAndStoreInMemory(t, {t}, &reader);
}
} // namespace

TEST(otCacheFileDirectReaderTest, FramesReadWithoutTheChunkLibraryEqualPlainReads)
{
    for (auto distribution : {otCacheFileAccessor::kOneFile, otCacheFileAccessor::kOneFilePerFrame}) {
        CacheTestFolder folder;
        const int frames = 5;
        WriteCache(folder.Path(), distribution, frames);
        // Two accessors keep the results apart: what the plain one has read cannot answer a read
        // on the other.
        Accessor plain = OpenCache(folder.Path(), "c");
        Accessor direct = OpenCache(folder.Path(), "c");
        ASSERT_NE(nullptr, plain);
        ASSERT_NE(nullptr, direct);
        direct->fOptimizeMultiChannelRead = true; // reads come from memory
        otCacheFileDirectReader reader;
        // Out of order: a one-file cache finds earlier times after later ones.
        for (int f : {3, 0, 4, 1, 2, 2}) {
            // The list of frames ends with 2 twice, so a time that was just loaded is loaded once
            // more.
            std::vector<unsigned char> expected, actual;
            ASSERT_TRUE(ReadFrame(*plain, f * 250, expected)) << distribution << " frame " << f;
            ASSERT_TRUE(LoadDirect(*direct, reader, f * 250)) << distribution << " frame " << f;
            ASSERT_TRUE(ReadFrame(*direct, f * 250, actual)) << distribution << " frame " << f;
            EXPECT_EQ(expected, actual) << distribution << " frame " << f;
        }
        // For a per-frame cache WriteCache passes no version itself, yet its files are expected to
        // carry the same 0.1.
        EXPECT_STREQ("0.1", reader.fVersion.asUTF8());
        // A time the file does not hold is not found.
        EXPECT_FALSE(LoadDirect(*direct, reader, 7 * 250));
        // A failed open must also end the use of a file that was open before, as in the one-file
        // pass, where the reader is still valid at this point.
        EXPECT_FALSE(reader.open(U(folder.Path() + "missing.hc")));
        EXPECT_FALSE(reader.isValid());
    }
}

TEST(otCacheFileDirectReaderTest, DamagedFilesAreRefusedOrReadAsThePlainReaderReadsThem)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFilePerFrame, 2);
    const std::string path = folder.File("cFrame1.hc");
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is closed here because the loop below writes to the same path.
    in.close();
    // The fixed offsets and the subtractions from the size in the table rely on a file longer than
    // this.
    ASSERT_GT(good.size(), 100u);
    struct Damage
    {
        const char* what;
        size_t at;      // byte changed, or the length kept when `cut`
        // Has no effect in a row that cuts the file.
        unsigned char value;
        bool cut;
    };
    // Writing M at byte 3 turns the tag FOR4 into FORM. Byte 4 is the highest byte of the
    // big-endian group length, so 0x7f there claims nearly 2 GB.
    const Damage damages[] = {
        {"empty file", 0, 0, true},
        {"cut in the header group", 20, 0, true},
        {"cut in a data chunk", good.size() - 9, 0, true},
        {"cut before the last pad", good.size() - 1, 0, true},
        {"header group not FOR4", 3, 'M', false},
        {"header group longer than the file", 4, 0x7f, false},
        {"frame group length past the file", 0, 0, false}, // set below
        {"chunk length past its group", 0, 0, false},      // set below
    };
    // Offsets of the frame group's length and of its first chunk's length.
    const size_t headerLength = size_t(good[4]) << 24 | size_t(good[5]) << 16 | size_t(good[6]) << 8 | good[7];
    // Eight bytes of tag and length come before the content, which is padded to a multiple of 4: a
    // length of 37 would be rounded to 40, and the header would end at 48.
    const size_t headerEnd = 8 + ((headerLength + 3) & ~size_t(3));
    // Rows 6 and 7 get their offsets only now, in a copy that can be changed; the indexes below
    // depend on the order of the rows.
    std::vector<Damage> table(std::begin(damages), std::end(damages));
    table[6].at = headerEnd + 4;
    table[6].value = 0x40;
    // Skips the tag, length and type of the frame group, 12 bytes, and then the tag of its first
    // chunk. The value 0x40 in the top byte claims at least 1 GB.
    table[7].at = headerEnd + 12 + 4;
    table[7].value = 0x40;

    Accessor plain = OpenCache(folder.Path(), "c");
    ASSERT_NE(nullptr, plain);
    for (const Damage& damage : table) {
        // Starts again from the intact bytes, so each pass has exactly one kind of damage.
        std::vector<unsigned char> bytes = good;
        if (damage.cut)
            bytes.resize(damage.at);
        else
            bytes[damage.at] = damage.value;
        {
            // The stream closes at the end of this block, which puts the bytes in the file before
            // either accessor reads it.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // A new accessor for each pass ensures that no frame loaded from an earlier state of the
        // file is still in memory.
        Accessor direct = OpenCache(folder.Path(), "c");
        ASSERT_NE(nullptr, direct);
        direct->fOptimizeMultiChannelRead = true;
        otCacheFileDirectReader reader;
        std::vector<unsigned char> expected, actual;
        const bool plainRead = ReadFrame(*plain, 250, expected);
        // What the direct reader refuses or leaves out, the accessor reads
        // with the chunk library; what it loads must be what that reads.
        LoadDirect(*direct, reader, 250);
        const bool directRead = ReadFrame(*direct, 250, actual);
        EXPECT_EQ(plainRead, directRead) << damage.what;
        // When both reads fail there is no complete frame to compare, and agreeing on the failure
        // is enough.
        if (plainRead && directRead) {
            EXPECT_EQ(expected, actual) << damage.what;
        }
    }
}
