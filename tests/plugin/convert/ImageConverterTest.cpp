/*
 * Checks how texture files become temporary TIFFs on export and go back to their own format on
 * import. The first argument of Convert and ConvertTif picks the direction: 0 reads a file into
 * the buffer, 1 goes back from the buffer to a file. The tests expect 0 where the requested format
 * was reached and 1 where the converter declined it. The file name is passed in and out, while the
 * buffer carries pixels, original name and an original-format flag from one step to the next. The
 * TIFF option sits in the shared IO settings, so it must be set before a read.
 */
#include "../material/MaterialTestHost.h"

#include "api/HImage.h"
#include "base/files/TempPath.h"
#include "convert/QmtHoxaImageConverters.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffMedia.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImageConverter.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using materialtest::MaterialTest;
using QmtHoxaImageConverter::Convert;
using QmtHoxaImageConverter::ConvertTif;

class ImageConverterTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        MaterialTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        mFolder = ::testing::TempDir() + "imageconverter" + std::to_string(::getpid());
        std::filesystem::create_directories(mFolder);
        // The shared settings outlive a test and TearDown does not restore the option, so each
        // test starts by turning it off.
        SetConvertToTiff(false);
    }
    void TearDown() override
    {
        QmtHoxaRemoveImageConverterFiles();
        std::filesystem::remove_all(mFolder);
        MaterialTest::TearDown();
    }
    static void SetConvertToTiff(bool on)
    {
        VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|EmbedTexture|Convert_2Tiff", on);
    }
    // A 4 x 2 image whose row r holds the value 10 + r in every byte.
    std::string WriteImage(const char* name, const char* format)
    {
        unsigned char pixels[2 * 4 * 4];
        // A row is 4 pixels of 4 bytes, so r * 16 is its first byte: bytes 0 to 15 hold 10 and
        // bytes 16 to 31 hold 11.
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 16; ++i)
                pixels[r * 16 + i] = static_cast<unsigned char>(10 + r);
        HImage image;
        // EXPECT is used because ASSERT can't appear in a function that returns a value; after a
        // failure the path is still returned.
        EXPECT_TRUE(image.setPixels(pixels, 4, 2));
        const std::string path = mFolder + "/" + name;
        EXPECT_TRUE(image.writeToFile(HString(path.c_str()), HString(format)));
        return path;
    }
    std::string mFolder;
};

TEST_F(ImageConverterTest, TexturesKeepTheirFormatUnlessTiffIsAsked)
{
    const std::string bmp = WriteImage("brick.bmp", "bmp");
    VString fileName(bmp.c_str());
    ImageConverterBuffer buffer;
    EXPECT_EQ(Convert(0, fileName, buffer), 1);
    EXPECT_STREQ(fileName.Buffer(), bmp.c_str());
    EXPECT_TRUE(buffer.IsOriginalFormat());
    // The read before this converted nothing, so there is nothing to turn back and the answer is 1
    // again. The 7 below is neither of the two directions and is declined in the same way.
    EXPECT_EQ(Convert(1, fileName, buffer), 1);
    EXPECT_EQ(Convert(7, fileName, buffer), 1);

    // Through the registry, by extension.
    QmtHoxaRegisterImageConverters(mManager);
    ASSERT_GT(mManager->GetImageConverterCount(), 0);
    // The registration just above appends its converters, so the last entry is taken as the one
    // under test.
    VQmtImageConverter* registry = mManager->GetImageConverter(mManager->GetImageConverterCount() - 1);
    // The registered converter answers with a bool of the opposite sense: false where Convert
    // gives 1, true where it gives 0.
    EXPECT_FALSE(registry->Convert(0, fileName, buffer));
    SetConvertToTiff(true);
    EXPECT_TRUE(registry->Convert(0, fileName, buffer));
}

TEST_F(ImageConverterTest, AConvertedTextureIsReadBottomUpIntoATemporaryTiff)
{
    SetConvertToTiff(true);
    VString fileName(WriteImage("brick.bmp", "bmp").c_str());
    ImageConverterBuffer buffer;
    ASSERT_EQ(Convert(0, fileName, buffer), 0);
    EXPECT_FALSE(buffer.IsOriginalFormat());
    // fileName now points at the temporary TIFF, so the buffer is where the way back finds the
    // source name.
    EXPECT_EQ(std::string(buffer.GetOriginalFileName().Buffer()), mFolder + "/brick.bmp");
    EXPECT_EQ(buffer.GetWidth(), 4);
    EXPECT_EQ(buffer.GetHeight(), 2);
    // 4 x 2 pixels at 4 bytes each make 32 bytes.
    ASSERT_EQ(buffer.GetPixelBytes(), 32);
    // Bottom-up order puts the last row written, filled with 11, at byte 0; the first row, filled
    // with 10, starts at byte 16.
    EXPECT_EQ(buffer.GetPixels()[0], 11);
    EXPECT_EQ(buffer.GetPixels()[16], 10);
    const std::string name = fileName.Buffer();
    // Only the temp folder, the texfile stem and the extension are fixed; the part between them
    // may differ from run to run.
    EXPECT_EQ(name.compare(0, std::string(kGetTempPath().Buffer()).size(), kGetTempPath().Buffer()), 0) << name;
    EXPECT_NE(name.find("/texfile"), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tif");
    EXPECT_EQ(Convert(1, fileName, buffer), 0);
    // Nothing of the transfer's temporary files stays.
    std::ofstream(name) << "written by the library";
    QmtHoxaRemoveImageConverterFiles();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(ImageConverterTest, CompressedTiffsKeepTheirFormat)
{
    struct Case
    {
        bool option;
        bool compressed;
        int result;
    };
    // Only the uncompressed TIFF with the option on is converted. A compressed one answers 1 even
    // then, and with the option off compression makes no difference.
    const Case cases[] = {{false, false, 1}, {false, true, 1}, {true, true, 1}, {true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.compressed));
        SetConvertToTiff(c.option);
        ImageConverterBuffer pixels;
        ASSERT_TRUE(pixels.Init(4, 2, true, 0, 4));
        const std::string path = mFolder + "/wall.tif";
        ASSERT_TRUE(WriteToTif(VString(path.c_str()), c.compressed, pixels));
        VString fileName(path.c_str());
        ImageConverterBuffer buffer;
        EXPECT_EQ(ConvertTif(0, fileName, buffer), c.result);
        EXPECT_EQ(buffer.IsOriginalFormat(), c.result == 1);
        // The cases share one path, so the file goes before the next case writes its own.
        std::filesystem::remove(path);
    }
}

TEST_F(ImageConverterTest, EmbeddedTexturesGoBackToTheirFormatUnderAFreeName)
{
    struct Case
    {
        const char* original;
        int result;
        const char* written; // the file name afterwards, in the folder
    };
    // Only the last part of the original path counts, after a backslash or a slash, and the result
    // lands beside the embedded TIFF. The second case finds brick.bmp in place and gets the suffix
    // _1, so the order of the first two cases matters. For tga the answer is 1 and the TIFF stays
    // under its own name; for tiff that name is already in the right format and the answer is 0.
    const Case cases[] = {
        {"C:\\maps\\brick.bmp", 0, "brick.bmp"},
        {"../../elsewhere/brick.bmp", 0, "brick_1.bmp"}, // taken by the first case
        {"brick.tga", 1, "embedded.tif"},
        {"brick.tiff", 0, "embedded.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        ImageConverterBuffer buffer;
        ASSERT_TRUE(buffer.Init(4, 2, true, 0, 4));
        buffer.SetOriginalFileName(VString(c.original));
        // Marks the pixels as converted on export. Without this mark the way back declines, as the
        // buffer named kept shows after the loop.
        buffer.SetOriginalFormat(false);
        const std::string tiff = mFolder + "/embedded.tif";
        VString fileName(tiff.c_str());
        EXPECT_EQ(ConvertTif(1, fileName, buffer), c.result);
        EXPECT_EQ(std::string(fileName.Buffer()), mFolder + "/" + c.written);
        EXPECT_TRUE(std::filesystem::exists(fileName.Buffer()));
        // Once the bitmap is written, the TIFF it came from must be gone. The bitmaps themselves
        // stay until TearDown, which the name clash in the second case relies on.
        if (std::string(c.written) != "embedded.tif") {
            EXPECT_FALSE(std::filesystem::exists(tiff));
        }
        std::filesystem::remove(tiff);
    }
    // A texture kept in its own format is not written.
    ImageConverterBuffer kept;
    VString fileName((mFolder + "/kept.tif").c_str());
    EXPECT_EQ(ConvertTif(1, fileName, kept), 1);
    EXPECT_FALSE(std::filesystem::exists(mFolder + "/kept.tif"));
}

TEST_F(ImageConverterTest, AnUnreadableTextureIsLeftAsItIs)
{
    SetConvertToTiff(true);
    const std::string missing = mFolder + "/missing.bmp";
    VString fileName(missing.c_str());
    ImageConverterBuffer buffer;
    // With the option on, a file that can't be read still gives 1 and leaves name and flag alone,
    // so a caller can go on with the original path.
    EXPECT_EQ(Convert(0, fileName, buffer), 1);
    EXPECT_STREQ(fileName.Buffer(), missing.c_str());
    EXPECT_TRUE(buffer.IsOriginalFormat());
}

} // namespace
