/*
 * Exercises the TIFF round trip of ImageConverterBuffer: a buffer is initialised, written with
 * WriteToTif, checked with IsCompressedTif and read back with ReadFromTif. The tests work in a
 * temporary folder, and the paths they ask for are recorded so that the folder can be emptied and
 * removed afterwards. Other input is built with the TIFF library directly or taken from the test
 * data folder. The choice of TIFF library outlives a single call, so the test that swaps it has to
 * put it back.
 */
#include "qmtimage/VQmtTiffMedia.h"

#include <tiffio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/TiffLibrary.h"

namespace {

class VQmtTiffMediaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and not
        // a pointer to a literal.
        char folder[] = "/tmp/qmtmediaXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        mFolder = folder;
    }

    void TearDown() override
    {
        // Files go first, since rmdir only removes an empty folder. The results are ignored
        // because a path may never have been created, or may be gone already after a read that
        // deletes its file.
        for (const std::string& path : mCreated)
            std::remove(path.c_str());
        rmdir(mFolder.c_str());
    }

    // Records the path before anything exists there, so cleanup also covers a test that stops
    // early. The result is a copy, so it stays intact when a later push_back moves the vector's
    // strings.
    std::string PathOf(const char* name)
    {
        mCreated.push_back(mFolder + "/" + name);
        return mCreated.back();
    }

    std::string mFolder;
    std::vector<std::string> mCreated;
};

TEST_F(VQmtTiffMediaTest, BufferInitFollowsItsArguments)
{
    ImageConverterBuffer buffer;
    // False from Init does not by itself mean a bad buffer: with both dimensions 0 the buffer is
    // valid and simply has no pixels. With only one dimension 0, or with colour model 2, it
    // becomes invalid as well.
    EXPECT_FALSE(buffer.Init(0, 0, false, 0, 4));
    EXPECT_TRUE(buffer.IsValid());
    EXPECT_EQ(nullptr, buffer.GetPixels());

    EXPECT_FALSE(buffer.Init(0, 5, true, 0, 3));
    EXPECT_FALSE(buffer.IsValid());
    EXPECT_FALSE(buffer.Init(4, 5, true, 2, 3));
    EXPECT_FALSE(buffer.IsValid());

    // 4 * 5 pixels of 3 channels make 60 bytes. Repeating Init with the same arguments has to keep
    // the block, so the pointer taken before stays good.
    ASSERT_TRUE(buffer.Init(4, 5, true, 1, 3));
    EXPECT_TRUE(buffer.IsAllocated());
    EXPECT_EQ(60, buffer.GetPixelBytes());
    unsigned char* pixels = buffer.GetPixels();
    EXPECT_TRUE(buffer.Init(4, 5, true, 1, 3));
    EXPECT_EQ(pixels, buffer.GetPixels());

    // A block past the bound is refused, not wrapped.
    EXPECT_FALSE(buffer.Init(0x7fffffff, 0x7fffffff, true, 0, 4));
    // The 60-byte block from before is not kept either: a refused Init leaves no pixels behind.
    EXPECT_EQ(nullptr, buffer.GetPixels());
}

TEST_F(VQmtTiffMediaTest, WrittenBuffersReadBackUnchanged)
{
    struct Case
    {
        const char* name;
        bool compress;
        int model;
        char channels;
    };
    const Case cases[] = {
        {"rgba.tif", true, 0, 4},
        {"rgb.tif", false, 0, 3},
        {"ycbcr.tif", true, 1, 3},
    };
    for (const Case& c : cases) {
        ImageConverterBuffer written;
        ASSERT_TRUE(written.Init(3, 2, true, c.model, c.channels));
        // 37 is odd, so values repeat only after 256 steps. The largest case has 3 * 2 * 4 = 24
        // bytes, all different, which exposes swapped channels, pixels or rows. Byte 7 is 264 and
        // is stored as 8.
        for (long long i = 0; i < written.GetPixelBytes(); ++i)
            written.GetPixels()[i] = static_cast<unsigned char>(i * 37 + 5);
        const std::string path = PathOf(c.name);
        ASSERT_TRUE(WriteToTif(path.c_str(), c.compress, written)) << c.name;
        EXPECT_EQ(c.compress, IsCompressedTif(path.c_str())) << c.name;

        ImageConverterBuffer read;
        ASSERT_TRUE(ReadFromTif(path.c_str(), read, true)) << c.name;
        EXPECT_EQ(3, read.GetWidth());
        EXPECT_EQ(2, read.GetHeight());
        EXPECT_EQ(c.model, read.GetColourModel());
        EXPECT_EQ(c.channels, read.GetChannelCount());
        ASSERT_EQ(written.GetPixelBytes(), read.GetPixelBytes());
        EXPECT_EQ(std::vector<unsigned char>(written.GetPixels(), written.GetPixels() + written.GetPixelBytes()),
                  std::vector<unsigned char>(read.GetPixels(), read.GetPixels() + read.GetPixelBytes()))
            << c.name;
        // The true given to ReadFromTif makes it delete the file after reading, so access has to
        // fail here.
        EXPECT_NE(0, access(path.c_str(), F_OK)) << "removed after reading: " << c.name;
    }
}

TEST_F(VQmtTiffMediaTest, WriteNeverReplacesAFile)
{
    const std::string path = PathOf("taken.tif");
    FILE* file = nullptr;
    ASSERT_TRUE(WideCharFileOpen(&file, path.c_str(), "w"));
    std::fputs("keep", file);
    std::fclose(file);
    ImageConverterBuffer buffer;
    ASSERT_TRUE(buffer.Init(1, 1, true, 0, 3));
    EXPECT_FALSE(WriteToTif(path.c_str(), false, buffer));
    ASSERT_TRUE(WideCharFileOpen(&file, path.c_str(), "r"));
    char text[8] = {};
    EXPECT_NE(nullptr, std::fgets(text, sizeof(text), file));
    std::fclose(file);
    EXPECT_STREQ("keep", text);
    EXPECT_FALSE(IsCompressedTif(path.c_str()));
    // The pointer still holds the stream closed above, so the null check that follows proves that
    // a failed open overwrites it.
    EXPECT_FALSE(WideCharFileOpen(&file, PathOf("none/x").c_str(), "r"));
    EXPECT_EQ(nullptr, file);
}

// Without the TIFF library embedded media are neither written nor read,
// and no file is left behind; once it loads again they are.
TEST_F(VQmtTiffMediaTest, AMissingTiffLibraryWritesAndReadsNothing)
{
    const std::string path = PathOf("media.tif");
    ImageConverterBuffer buffer;
    ASSERT_TRUE(buffer.Init(1, 1, true, 0, 3));
    // The override stays in force until UseFile(nullptr). Both ASSERT lines after this point run
    // with the default library or after its return, so a fatal failure there does not leave the
    // bogus name set for later tests.
    TiffLibrary::UseFile("libqmt-no-such-tiff-library.so.0");
    EXPECT_FALSE(WriteToTif(path.c_str(), false, buffer));
    EXPECT_NE(0, access(path.c_str(), F_OK));
    TiffLibrary::UseFile(nullptr);
    ASSERT_TRUE(WriteToTif(path.c_str(), false, buffer));
    TiffLibrary::UseFile("libqmt-no-such-tiff-library.so.0");
    ImageConverterBuffer read;
    // Deletion is requested, but a read that fails must leave the file in place; the last read
    // below still needs it.
    EXPECT_FALSE(ReadFromTif(path.c_str(), read, true));
    EXPECT_FALSE(IsCompressedTif(path.c_str()));
    EXPECT_EQ(0, access(path.c_str(), F_OK));
    TiffLibrary::UseFile(nullptr);
    EXPECT_TRUE(ReadFromTif(path.c_str(), read, true));
}

// A YCbCr file subsampled 2 by 1: each pair of luma samples shares one
// chroma pair.
TEST_F(VQmtTiffMediaTest, SubsampledYCbCrSharesTheChromaOfEachPair)
{
    struct Case
    {
        uint16_t horizontal, vertical;
        bool read;
    };
    // Of these three layouts only 2 by 1 is readable; 4 by 1 and 2 by 2 have to be refused, not
    // decoded wrongly.
    for (const Case& c : {Case{2, 1, true}, Case{4, 1, false}, Case{2, 2, false}}) {
        const std::string path = PathOf("sub.tif");
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(nullptr, tiff);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 3u);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, c.horizontal, c.vertical);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1u);
        // Groups (Y0 Y1 Cb Cr) (Y2 pad Cb Cr), padded to the block size.
        std::vector<uint8_t> strip = {10, 11, 100, 200, 12, 0, 101, 201};
        strip.resize(static_cast<size_t>(TIFFStripSize(tiff)), 0);
        // A raw write stores the bytes as given, so the test itself fixes the order of luma and
        // chroma samples.
        ASSERT_LT(0, TIFFWriteRawStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size())));
        TIFFClose(tiff);

        ImageConverterBuffer buffer;
        ASSERT_EQ(c.read, ReadFromTif(path.c_str(), buffer, false)) << c.horizontal << "x" << c.vertical;
        if (c.read) {
            // Pixels 0 and 1 take 100 and 200 from the first group, pixel 2 takes 101 and 201 from
            // the second, and the pad sample yields no pixel.
            EXPECT_EQ(std::vector<uint8_t>({10, 100, 200, 11, 100, 200, 12, 101, 201}),
                      std::vector<uint8_t>(buffer.GetPixels(), buffer.GetPixels() + 9));
        }
        std::remove(path.c_str());
    }
}

TEST_F(VQmtTiffMediaTest, FixtureReadsWithoutBeingRemoved)
{
    const std::string path = std::string(QMT_TEST_DATA_DIR) + "/ycbcr21.tif";
    ImageConverterBuffer buffer;
    // False keeps the file. It belongs to the test data, so deleting it would break the next run.
    ASSERT_TRUE(ReadFromTif(path.c_str(), buffer, false));
    EXPECT_EQ(ImageConverterBuffer::eYCbCr, buffer.GetColourModel());
    EXPECT_EQ(std::vector<uint8_t>({10, 100, 200, 11, 100, 200, 12, 101, 201}),
              std::vector<uint8_t>(buffer.GetPixels(), buffer.GetPixels() + 9));
    EXPECT_EQ(0, access(path.c_str(), R_OK));
    ImageConverterBuffer sixteen;
    EXPECT_FALSE(ReadFromTif((std::string(QMT_TEST_DATA_DIR) + "/rgba16.tif").c_str(), sixteen, false));
}

TEST_F(VQmtTiffMediaTest, OnlyTiffNamesAreLookedAt)
{
    // The content is a compressed TIFF under another extension, so the false below can only come
    // from the name.
    const std::string path = PathOf("a.png");
    ImageConverterBuffer buffer;
    ASSERT_TRUE(buffer.Init(1, 1, true, 0, 3));
    ASSERT_TRUE(WriteToTif(path.c_str(), true, buffer));
    EXPECT_FALSE(IsCompressedTif(path.c_str()));
}

} // namespace
