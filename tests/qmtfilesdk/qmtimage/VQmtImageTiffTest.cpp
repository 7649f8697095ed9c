/*
 * Tests loading and saving of TIFF images against files that libtiff writes or reads directly, so
 * that Load and Save are not only checked against each other. Write turns a TiffSpec into a file
 * and leaves the pixel data to a callback; WriteRows supplies complete scanlines, while the
 * refusal test also writes raw strips that are too short. The files live in a temporary folder
 * made for each test, and listing that folder shows whether a save left anything behind. The last
 * test switches the TIFF library itself and has to switch it back.
 */
#include "qmtimage/VQmtImageTiff.h"

#include <dirent.h>
#include <tiffio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "base/core/QmtSdkMemory.h"
#include "qmtimage/TiffLibrary.h"
#include "qmtimage/VQmtImage.h"

namespace {

using F = VQmtImagePixelFormat;

// The tags of a test file; libtiff writes it.
struct TiffSpec
{
    // Left as they are, the defaults describe a single eight-bit RGB pixel, so a test sets only
    // what differs.
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t samples = 3;
    uint16_t bits = 8;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    // The last strip is shorter when the height is no multiple of this: three rows at 2 a strip
    // make strips of 2 rows and 1 row.
    uint32_t rowsPerStrip = 1;
    // Kinds of the samples beyond the colour ones. The field samples must count them too: RGB with
    // samples = 5 needs two entries here.
    std::vector<uint16_t> extra;
};

class VQmtImageTiffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        // mkdtemp replaces the X characters in place, so the name has to be a writable array and
        // is copied to mFolder only afterwards.
        char folder[] = "/tmp/qmtimageXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        mFolder = folder;
    }

    void TearDown() override
    {
        // rmdir removes only an empty folder, so the files have to go first.
        for (const std::string& name : Files())
            std::remove((mFolder + "/" + name).c_str());
        rmdir(mFolder.c_str());
    }

    std::string PathOf(const char* name) const { return mFolder + "/" + name; }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(mFolder.c_str())) {
            // Skips . and .. along with any other name that begins with two dots. Names with a
            // single leading dot are kept, so a hidden temporary file would still be noticed.
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.' || (entry->d_name[1] != 0 && entry->d_name[1] != '.'))
                    names.push_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }

    // Writes a file with the given layout; write() writes its pixel data.
    std::string Write(const char* name, const TiffSpec& spec, const std::function<void(TIFF*)>& write)
    {
        const std::string path = PathOf(name);
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        EXPECT_NE(nullptr, tiff);
        // libtiff wants the tags before any pixel data. The sample count also precedes the extra
        // samples, and the bit depth the colour map, because libtiff checks or sizes the later tag
        // by the earlier one.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, spec.sampleFormat);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, spec.orientation);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip);
        if (!spec.extra.empty())
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(spec.extra.size()), spec.extra.data());
        if (spec.photometric == PHOTOMETRIC_PALETTE) {
            static uint16_t red[256], green[256], blue[256];
            // A TIFF colour map holds 16-bit values, and i * 257 spreads 0..255 over 0..65535.
            // Index 100 therefore stands for (100, 155, 0) in eight bits.
            for (int i = 0; i < 256; ++i) {
                red[i] = static_cast<uint16_t>(i * 257);
                green[i] = static_cast<uint16_t>((255 - i) * 257);
                blue[i] = 0;
            }
            TIFFSetField(tiff, TIFFTAG_COLORMAP, red, green, blue);
        }
        write(tiff);
        TIFFClose(tiff);
        return path;
    }

    // Writes rows of samples of type T, one scanline each.
    template <class T>
    std::string WriteRows(const char* name, const TiffSpec& spec, const std::vector<T>& samples)
    {
        // T must be as wide as spec.bits, and samples must hold width * samples * height values,
        // because the rows are cut out of it by position alone.
        return Write(name, spec, [&](TIFF* tiff) {
            const size_t row = static_cast<size_t>(spec.width) * spec.samples;
            for (uint32_t y = 0; y < spec.height; ++y) {
                // TIFFWriteScanline takes a non-const buffer, so it is given a copy of the row.
                std::vector<T> line(samples.begin() + row * y, samples.begin() + row * (y + 1));
                EXPECT_EQ(1, TIFFWriteScanline(tiff, line.data(), y, 0));
            }
        });
    }

    ManagerPtr mManager;
    std::string mFolder;
};

TEST_F(VQmtImageTiffTest, SixteenBitRgbLoadsExactlyAndResamplesInItsDepth)
{
    // Neighbours such as 40000, 40001 and 40002 differ only in their low byte, so a detour through
    // eight bits would merge them.
    const std::vector<uint16_t> samples = {1,     2,     3,     1000,  2000,  3000,  65535, 0,     32768,
                                           40000, 40001, 40002, 12345, 54321, 11111, 7,     65534, 300};
    TiffSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bits = 16;
    spec.rowsPerStrip = 2;
    const std::string path = WriteRows<uint16_t>("rgb16.tif", spec, samples);

    VQmtRawImage* image = VQmtRawImage::Create(mManager.get(), "image");
    ASSERT_TRUE(image->Load(path.c_str())) << image->GetLastErrorString();
    EXPECT_EQ(F(F::e16Bit, F::eRGB), image->GetPixelFormat());
    EXPECT_EQ(3, image->GetWidth());
    EXPECT_EQ(2, image->GetHeight());
    EXPECT_EQ(samples, Components<uint16_t>(image));

    for (EScalingFilterMode mode : {eBoxFilter, eLinearFilter}) {
        VQmtRawImage* wide = VQmtRawImage::Create(mManager.get(), "wide");
        VQmtRawImage* large = VQmtRawImage::Create(mManager.get(), "large");
        // The form with a destination leaves the source as it is, so one loaded image serves both
        // filter modes. The size goes from 3 x 2 to 6 x 2 and then to 6 x 4.
        ASSERT_TRUE(image->ResizeImageWidth(*wide, 6, mode, 0));
        ASSERT_TRUE(wide->ResizeImageHeight(*large, 4, mode, 0));
        ASSERT_EQ(F(F::e16Bit, F::eRGB), large->GetPixelFormat());
        const std::vector<uint16_t> out = Components<uint16_t>(large);
        auto pixel = [](const std::vector<uint16_t>& v, size_t width, size_t x, size_t y) {
            return std::vector<uint16_t>(v.begin() + (y * width + x) * 3, v.begin() + (y * width + x) * 3 + 3);
        };
        // Corners must come through exactly. With centres at output / scale, column 5 lies at 2.5,
        // where only source column 2 has any weight, and that weight is normalised to 1.
        EXPECT_EQ(pixel(samples, 3, 0, 0), pixel(out, 6, 0, 0));
        EXPECT_EQ(pixel(samples, 3, 2, 0), pixel(out, 6, 5, 0));
        EXPECT_EQ(pixel(samples, 3, 0, 1), pixel(out, 6, 0, 3));
        EXPECT_EQ(pixel(samples, 3, 2, 1), pixel(out, 6, 5, 3));
    }
}

TEST_F(VQmtImageTiffTest, FloatRgbaSavesAndLoadsBitIdentical)
{
    // The values include a subnormal, a negative zero, and numbers below 0, above 1 and close to
    // the float maximum, which clamping or a conversion to integers would change.
    const std::vector<float> samples = {0.0f, 1.0f,  -0.5f, 2.75f, 1e-40f,   0.1f, 3.4e38f,    0.33333334f,
                                        0.5f, 0.25f, 1e-7f, -0.0f, 123.456f, 7.0f, 0.9999999f, 1.0f};
    VQmtRawImage* image = MakeImage<float>(mManager.get(), F(F::e32BitFloat, F::eRGBA), 2, 2, samples);
    const std::string path = PathOf("float.tif");
    ASSERT_TRUE(image->Save(path.c_str())) << image->GetLastErrorString();

    VQmtRawImage* loaded = VQmtRawImage::Create(mManager.get(), "loaded");
    ASSERT_TRUE(loaded->Load(path.c_str())) << loaded->GetLastErrorString();
    EXPECT_EQ(F(F::e32BitFloat, F::eRGBA), loaded->GetPixelFormat());
    const std::vector<float> back = Components<float>(loaded);
    ASSERT_EQ(samples.size(), back.size());
    // Compared as bytes because == takes -0.0 and 0.0 as equal.
    EXPECT_EQ(0, std::memcmp(samples.data(), back.data(), samples.size() * sizeof(float)));
}

TEST_F(VQmtImageTiffTest, SavedFilesHoldRgbOrderAndTheImagesDepth)
{
    struct Case
    {
        F format;
        uint16_t bits, samples;
        bool alpha;
    };
    const Case cases[] = {
        {F(F::e8Bit, F::eBGRA), 8, 4, true},
        {F(F::e16Bit, F::eRGB), 16, 3, false},
        {F(F::e32BitFloat, F::eBGR), 32, 3, false},
    };
    for (const Case& c : cases) {
        // One pixel of components 1/5, 2/5, 3/5 (and alpha 4/5) in stored order.
        VQmtRawImage* image = VQmtRawImage::Create(mManager.get(), "image");
        // The pixel is filled in as eight-bit RGBA, where 51 is 255 / 5. ImageCopy then converts
        // it to the format under test, so the test need not know that format's component order.
        image->Init(F(F::e8Bit, F::eRGBA), 1, 1);
        unsigned char* rgba = static_cast<unsigned char*>(image->LockWrite());
        rgba[0] = 51, rgba[1] = 102, rgba[2] = 153, rgba[3] = 204;
        VQmtRawImage* converted = VQmtRawImage::Create(mManager.get(), "converted");
        converted->Init(c.format, 1, 1);
        ASSERT_TRUE(VQmtImage::ImageCopy(converted, 0, 0, image, 0, 0, 1, 1));
        const std::string path = PathOf("saved.tif");
        ASSERT_TRUE(converted->Save(path.c_str())) << converted->GetLastErrorString();

        // libtiff reads the file here instead of Load, because a swap of red and blue made by both
        // Save and Load would cancel out.
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(nullptr, tiff);
        uint16_t bits = 0, samples = 0, compression = 0, extraCount = 0;
        uint16_t* extra = nullptr;
        TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
        EXPECT_EQ(c.bits, bits);
        EXPECT_EQ(c.samples, samples);
        EXPECT_EQ(COMPRESSION_LZW, compression);
        // TIFFGetField returns 0 for a tag that is not set, so a file without alpha must not carry
        // this tag at all. The extra array belongs to the open TIFF and has to be read before
        // TIFFClose.
        EXPECT_EQ(c.alpha ? 1 : 0, TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra));
        if (c.alpha) {
            ASSERT_EQ(1, extraCount);
            EXPECT_EQ(EXTRASAMPLE_ASSOCALPHA, extra[0]);
        }
        std::vector<unsigned char> line(static_cast<size_t>(TIFFScanlineSize(tiff)));
        ASSERT_EQ(1, TIFFReadScanline(tiff, line.data(), 0, 0));
        TIFFClose(tiff);
        for (int s = 0; s < c.samples; ++s) {
            double value = 0;
            if (bits == 8)
                value = line[s] / 255.0;
            else if (bits == 16)
                value = reinterpret_cast<uint16_t*>(line.data())[s] / 65535.0;
            else
                value = reinterpret_cast<float*>(line.data())[s];
            // Sample 0 must be red at 1/5, whatever the order in memory. In 16 bits 51 becomes 51
            // * 257 = 13107, and 13107 / 65535 is again 0.2.
            EXPECT_NEAR((s + 1) / 5.0, value, 1e-6) << "bits " << bits << " sample " << s;
        }
        // Only the target may remain in the folder. The name is the same for each case, so the
        // later saves also have to replace an existing file.
        EXPECT_EQ(std::vector<std::string>{"saved.tif"}, Files());
    }
}

TEST_F(VQmtImageTiffTest, OtherKindsLoadTopRowFirst)
{
    struct Case
    {
        const char* name;
        TiffSpec spec;
        std::vector<uint8_t> samples;
        F format;
        std::vector<uint8_t> expected; // the loaded image, 8-bit
    };
    TiffSpec strips;
    strips.width = 1, strips.height = 3, strips.rowsPerStrip = 2;
    // The samples are the same, but the first row in the file is now the bottom one, so the
    // expected rows come out reversed.
    TiffSpec bottomUp = strips;
    bottomUp.orientation = ORIENTATION_BOTLEFT;
    TiffSpec grey;
    grey.width = 2, grey.samples = 1, grey.photometric = PHOTOMETRIC_MINISBLACK;
    TiffSpec greyAlpha = grey;
    // Unassociated alpha means that the colour is not multiplied by it, so grey 10 stays 10 beside
    // alpha 99.
    greyAlpha.samples = 2, greyAlpha.extra = {EXTRASAMPLE_UNASSALPHA};
    TiffSpec palette;
    palette.width = 1, palette.height = 3, palette.rowsPerStrip = 2, palette.samples = 1;
    palette.photometric = PHOTOMETRIC_PALETTE;
    // Grey is repeated into three components. A palette image becomes RGBA with alpha 255, its
    // colours taken from the map set up in Write.
    const Case cases[] = {
        {"strips.tif", strips, {1, 2, 3, 4, 5, 6, 7, 8, 9}, F(F::e8Bit, F::eRGB), {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"bottomup.tif", bottomUp, {1, 2, 3, 4, 5, 6, 7, 8, 9}, F(F::e8Bit, F::eRGB), {7, 8, 9, 4, 5, 6, 1, 2, 3}},
        {"grey.tif", grey, {10, 20}, F(F::e8Bit, F::eRGB), {10, 10, 10, 20, 20, 20}},
        {"greyalpha.tif", greyAlpha, {10, 99, 20, 98}, F(F::e8Bit, F::eRGBA), {10, 10, 10, 99, 20, 20, 20, 98}},
        {"palette.tif",
         palette,
         {0, 100, 255},
         F(F::e8Bit, F::eRGBA),
         {0, 255, 0, 255, 100, 155, 0, 255, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const std::string path = WriteRows<uint8_t>(c.name, c.spec, c.samples);
        VQmtRawImage* image = VQmtRawImage::Create(mManager.get(), "image");
        ASSERT_TRUE(image->Load(path.c_str())) << c.name << ": " << image->GetLastErrorString();
        EXPECT_EQ(c.format, image->GetPixelFormat()) << c.name;
        EXPECT_EQ(c.expected, Components<uint8_t>(image)) << c.name;
    }
}

// The fixtures beside this test, also the seeds of the TIFF fuzz target.
TEST_F(VQmtImageTiffTest, FixturesLoadInTheirOwnDepth)
{
    struct Case
    {
        const char* name;
        F format;
        int width, height;
        std::vector<double> components; // empty: not compared
    };
    std::vector<double> rgba16;
    for (int i = 0; i < 16; ++i)
        rgba16.push_back(1000 * i + 7);
    const Case cases[] = {
        {"rgb8_lzw.tif", F(F::e8Bit, F::eRGB), 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"rgba16.tif", F(F::e16Bit, F::eRGBA), 2, 2, rgba16},
        {"greyfloat.tif", F(F::e32BitFloat, F::eRGB), 2, 1, {0.25, 0.25, 0.25, -1.5, -1.5, -1.5}},
        {"palette.tif",
         F(F::e8Bit, F::eRGBA),
         2,
         2,
         {0, 255, 0, 255, 50, 205, 0, 255, 100, 155, 0, 255, 150, 105, 0, 255}},
        {"ycbcr21.tif", F(F::e8Bit, F::eRGBA), 3, 1, {}},
    };
    for (const Case& c : cases) {
        VQmtRawImage* image = VQmtRawImage::Create(mManager.get(), "image");
        ASSERT_TRUE(image->Load((std::string(QMT_TEST_DATA_DIR) + "/" + c.name).c_str()))
            << c.name << ": " << image->GetLastErrorString();
        EXPECT_EQ(c.format, image->GetPixelFormat()) << c.name;
        EXPECT_EQ(c.width, image->GetWidth()) << c.name;
        EXPECT_EQ(c.height, image->GetHeight()) << c.name;
        if (c.components.empty())
            continue;
        // A double holds 8-bit, 16-bit and float values exactly, so one list type serves the three
        // depths and can be compared without a tolerance.
        std::vector<double> loaded;
        if (c.format.GetComponentEncoding() == F::e8Bit)
            for (uint8_t v : Components<uint8_t>(image))
                loaded.push_back(v);
        else if (c.format.GetComponentEncoding() == F::e16Bit)
            for (uint16_t v : Components<uint16_t>(image))
                loaded.push_back(v);
        else
            for (float v : Components<float>(image))
                loaded.push_back(v);
        EXPECT_EQ(c.components, loaded) << c.name;
    }
}

// The largest block asked of the library's allocation hooks while set.
size_t gLargestAllocation = 0;
// The hooks are plain functions with no context argument, so the maximum is kept in a global. The
// request itself goes on to malloc unchanged.
void* RecordingMalloc(size_t size)
{
    gLargestAllocation = size > gLargestAllocation ? size : gLargestAllocation;
    return malloc(size);
}
void* RecordingCalloc(size_t count, size_t size)
{
    gLargestAllocation = count * size > gLargestAllocation ? count * size : gLargestAllocation;
    return calloc(count, size);
}

TEST_F(VQmtImageTiffTest, OutsideFilesAreRefusedWithAReason)
{
    struct Case
    {
        const char* name;
        TiffSpec spec;
        std::function<void(TIFF*)> write;
        VQmtImage::EError error;
    };
    TiffSpec huge;
    // These are 4.9e9 pixels, more than 32 bits can count. A size computed in 32 bits would wrap
    // to a smaller number.
    huge.width = 70000, huge.height = 70000, huge.rowsPerStrip = 70000;
    // 8000 x 8000 fits the bound, but its one strip is three bytes.
    TiffSpec missing;
    // The tags declare 8000 * 8000 * 3 = 192000000 bytes. The size alone is accepted, so the
    // loader has to compare it with what the strip really stores.
    missing.width = 8000, missing.height = 8000, missing.rowsPerStrip = 8000;
    TiffSpec fiveSamples;
    fiveSamples.samples = 5, fiveSamples.extra = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED};
    TiffSpec twoRows;
    twoRows.width = 2, twoRows.height = 2;
    TiffSpec palette = twoRows;
    palette.samples = 1, palette.photometric = PHOTOMETRIC_PALETTE;
    // Three bytes stand for the 70000 x 70000 pixels.
    auto stub = [](TIFF* tiff) {
        uint8_t bytes[3] = {1, 2, 3};
        TIFFWriteRawStrip(tiff, 0, bytes, 3);
    };
    // In twoRows a strip needs 2 * 3 = 6 bytes and gets 3 and then 1. In the palette file a strip
    // needs only 2, so there the first strip is long enough and just the second falls short.
    auto shortStrip = [](TIFF* tiff) {
        const uint8_t bytes[5] = {1, 2, 3, 4, 5};
        TIFFWriteRawStrip(tiff, 0, const_cast<uint8_t*>(bytes), 3);
        TIFFWriteRawStrip(tiff, 1, const_cast<uint8_t*>(bytes), 1);
    };
    const Case cases[] = {
        {"huge.tif", huge, stub, VQmtImage::eTooLarge},
        {"threebytes.tif", missing, stub, VQmtImage::eTruncated},
        {"five.tif", fiveSamples,
         [](TIFF* tiff) {
             uint8_t s[5] = {};
             TIFFWriteScanline(tiff, s, 0, 0);
         },
         VQmtImage::eUnsupportedFile},
        {"short.tif", twoRows, shortStrip, VQmtImage::eTruncated},
        {"shortpalette.tif", palette, shortStrip, VQmtImage::eTruncated},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.spec, c.write);
        VQmtRawImage* image = MakeImage<uint8_t>(mManager.get(), F(F::e8Bit, F::eRGB), 1, 1, {7, 8, 9});
        // The reset and the hooks come after MakeImage so that only Load is measured, and the
        // normal handlers are back before the results are checked.
        gLargestAllocation = 0;
        SetMallocHandler(RecordingMalloc);
        SetCallocHandler(RecordingCalloc);
        const bool loaded = image->Load(path.c_str());
        SetMallocHandler(malloc);
        SetCallocHandler(calloc);
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(c.error, image->GetLastErrorID()) << c.name << ": " << image->GetLastErrorString();
        EXPECT_NE(0u, std::strlen(image->GetLastErrorString())) << c.name;
        // Staying below 1024 bytes shows that the file was refused before a pixel buffer was
        // requested, which for threebytes.tif would have been 192000000 bytes.
        EXPECT_LT(gLargestAllocation, 1024u) << c.name;
    }
    VQmtRawImage* image = VQmtRawImage::Create(mManager.get(), "image");
    EXPECT_FALSE(image->Load(PathOf("missing.tif").c_str()));
    EXPECT_EQ(VQmtImage::eCannotOpen, image->GetLastErrorID());
}

TEST_F(VQmtImageTiffTest, FailedSaveLeavesTheTargetAlone)
{
    const std::string path = PathOf("target.tif");
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("old", file);
    std::fclose(file);

    VQmtRawImage* noPixels = VQmtRawImage::Create(mManager.get(), "empty");
    EXPECT_FALSE(noPixels->Save(path.c_str()));
    EXPECT_EQ(VQmtImage::eNoBuffer, noPixels->GetLastErrorID());
    VQmtRawImage* image = MakeImage<uint8_t>(mManager.get(), F(F::e8Bit, F::eRGB), 1, 1, {1, 2, 3});
    EXPECT_FALSE(image->Save((mFolder + "/missing/target.tif").c_str()));
    // The listing is checked after both failures, so it also shows that no partial file stays
    // behind.
    EXPECT_EQ(std::vector<std::string>{"target.tif"}, Files());
    // The old text must have survived. Opening the target for writing at the start of a save would
    // already have emptied it.
    file = std::fopen(path.c_str(), "r");
    char text[8] = {};
    EXPECT_NE(nullptr, std::fgets(text, sizeof(text), file));
    std::fclose(file);
    EXPECT_STREQ("old", text);

    // The Url names the file when no path is given.
    image->Url.Set(VString(path.c_str()));
    // The cast gives the null the type of a path. This save succeeds, so now the old text is
    // replaced by an image that can be loaded again.
    ASSERT_TRUE(image->Save(static_cast<const char*>(nullptr)));
    VQmtRawImage* loaded = VQmtRawImage::Create(mManager.get(), "loaded");
    loaded->Url.Set(VString(path.c_str()));
    ASSERT_TRUE(loaded->Load(static_cast<const char*>(nullptr)));
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 3}), Components<uint8_t>(loaded));
}

} // namespace

namespace {

// The TIFF library is opened on the first TIFF image: when it cannot be
// loaded, a load and a save fail with the loader's reason, the target is
// left as it was, and the library that loads again serves the next image.
TEST_F(VQmtImageTiffTest, AMissingTiffLibraryIsTheReasonALoadOrSaveGives)
{
    const std::string path = PathOf("kept.tif");
    VQmtRawImage* image = MakeImage<uint8_t>(mManager.get(), F(F::e8Bit, F::eRGB), 1, 1, {1, 2, 3});
    // This save uses the real library, so the switch below must also take effect once the library
    // has already been in use.
    ASSERT_TRUE(image->Save(path.c_str())) << image->GetLastErrorString();
    const char* const missing = "libqmt-no-such-tiff-library.so.0";
    const std::string expected = std::string("the TIFF library ") + missing + " could not be loaded: ";
    TiffLibrary::UseFile(missing);
    // The second round shows that the failure and its full reason are reported again, not just on
    // the first try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        VQmtRawImage* loaded = VQmtRawImage::Create(mManager.get(), "loaded");
        EXPECT_FALSE(loaded->Load(path.c_str())) << attempt;
        EXPECT_EQ(VQmtImage::eCannotOpen, loaded->GetLastErrorID());
        std::string error = loaded->GetLastErrorString();
        EXPECT_NE(error.find(path + ": " + expected), std::string::npos) << error;
        // In the fixed part of the message the library's name is followed by a space. The name
        // with a colon can therefore match only in the loader's own text.
        EXPECT_NE(error.find(std::string(missing) + ":"), std::string::npos) << error; // the loader's reason

        EXPECT_FALSE(image->Save(PathOf("new.tif").c_str()));
        error = image->GetLastErrorString();
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    EXPECT_EQ(std::vector<std::string>{"kept.tif"}, Files());
    // A library that loads but is not the TIFF library is refused too.
    TiffLibrary::UseFile("libz.so.1");
    VQmtRawImage* other = VQmtRawImage::Create(mManager.get(), "other");
    EXPECT_FALSE(other->Load(path.c_str()));
    const std::string error = other->GetLastErrorString();
    EXPECT_NE(error.find("the TIFF library libz.so.1 has no function TIFFOpen"), std::string::npos) << error;
    // The chosen library is not tied to this test's images, so it has to be set back for whatever
    // runs next. The checks since the first switch are EXPECTs, which do not leave the function,
    // so a failure among them still reaches this line.
    TiffLibrary::UseFile(nullptr);
    VQmtRawImage* loaded = VQmtRawImage::Create(mManager.get(), "loaded");
    ASSERT_TRUE(loaded->Load(path.c_str())) << loaded->GetLastErrorString();
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 3}), Components<uint8_t>(loaded));
}

} // namespace
