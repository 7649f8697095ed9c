/*
 * Checks the records the writer makes for videos and thumbnails, and how an extracted image is
 * turned back into a TIFF file on disk. The first two tests write through the fixture's Write and
 * read the result with Next, Enter or the raw field calls on in, so their checks follow the order
 * of the records. The other two call ShadingRecords::RestoreEmbeddedImage on a temporary folder
 * and judge it by the file name it hands back and by what is left in the folder.
 */
#include "GeometryRecordFixture.h"
#include "MediaBytes.h"

#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffMedia.h"
#include "base/files/PathFunctions.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/qmt6/ShadingRecords.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {
typedef std::vector<double> Numbers;
typedef std::vector<std::string> Words;
} // namespace

class MediaRecordTest : public GeometryRecordFixture
{
protected:
    void SetUp() override
    {
        GeometryRecordFixture::SetUp();
        char name[] = "/tmp/qmt6mediaXXXXXX";
        // mkstemp fills in the six X characters in place and creates the file, so name has to be a
        // writable array and holds the final path only after this call.
        const int handle = mkstemp(name);
        ASSERT_GE(handle, 0);
        close(handle);
        media = name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(media, std::ios::binary) << qmttest::PngBytes("pixels");
    }
    void TearDown() override
    {
        remove(media.c_str());
        GeometryRecordFixture::TearDown();
    }
    // A new folder holding "skin.png", an extracted image whose content is a
    // 4 x 2 TIFF, beside "skin.tif", a file of the user's; empty on failure.
    static std::string ExtractedImageBesideAFileOfTheUsers()
    {
        char folderName[] = "/tmp/qmt6derivedXXXXXX";
        if (mkdtemp(folderName) == nullptr)
            return std::string();
        const std::string folder = folderName;
        ImageConverterBuffer pixels;
        // Written under a .tif name first and then renamed, so that the content is TIFF while the
        // extension claims PNG. The conditions stop at the first failure, so the rename is tried
        // only after a successful write.
        if (!pixels.Init(4, 2, true, 1, 3) || !WriteToTif((folder + "/made.tif").c_str(), false, pixels) ||
            rename((folder + "/made.tif").c_str(), (folder + "/skin.png").c_str()) != 0)
            return std::string();
        std::ofstream(folder + "/skin.tif", std::ios::binary) << "mine";
        return folder;
    }
    std::string media;
};

TEST_F(MediaRecordTest, EmbeddedVideoCarriesItsBytesAndKeepsItsName)
{
    for (const bool embed : {false, true}) {
        SCOPED_TRACE(embed);
        VQmtVideo* video = VQmtVideo::Create(scene, "clip");
        video->SetFileName(media.c_str());
        VString fileName(media.c_str());
        // Starts as the opposite of the expected result, so the check below passes only if the
        // writer really sets it.
        bool temporary = true;
        bool written = false;
        Write([&](VQmtWriterQmt6& writer) { written = writer.WriteVQmtVideo(*video, fileName, temporary, embed); });
        EXPECT_TRUE(written);
        EXPECT_FALSE(temporary);
        EXPECT_EQ(Next("Type").mWords, Words{"Clip"});
        EXPECT_EQ(Next("UseMipMap").mTypes, "I");
        const ReadRecord version = Next("Version");
        EXPECT_EQ(version.mFound, embed);
        if (embed) {
            EXPECT_EQ(version.mNumbers, Numbers{101});
            EXPECT_EQ(Next("OriginalFormat").mNumbers, Numbers{1});
            EXPECT_EQ(Next("OriginalFilename").mWords, Words{media});
        }
        EXPECT_EQ(Next("Filename").mWords, Words{media});
        EXPECT_TRUE(Next("RelativeFilename").mFound);
        if (embed) {
            ASSERT_TRUE(in.FieldReadBegin("Content"));
            int size = 0;
            // Compared by pointer and length, because image bytes may hold zeros that would end a
            // C string.
            const char* bytes = static_cast<const char*>(in.FieldReadR(&size));
            EXPECT_EQ(std::string(bytes, bytes + size), qmttest::PngBytes("pixels"));
            in.FieldReadEnd();
        } else {
            EXPECT_FALSE(Next("Content").mFound);
        }
        EXPECT_STREQ(video->GetFileName(), media.c_str());
    }
}

TEST_F(MediaRecordTest, ThumbnailWritesOneValuePerByteAndNothingWithoutSize)
{
    VQmtThumbnail* thumbnail = VQmtThumbnail::Create(scene, "thumb");
    // Starts as true, so the false expected below can only come from the writer's return value.
    bool written = true;
    Write([&](VQmtWriterQmt6& writer) { written = writer.WriteVQmtThumbnail(*thumbnail); });
    EXPECT_FALSE(written);
    EXPECT_FALSE(Next("Thumbnail").mFound);

    thumbnail->SetDataFormat(VQmtThumbnail::eRGBA_32);
    thumbnail->SetSize(VQmtThumbnail::e64x64);
    std::vector<unsigned char> image(thumbnail->GetSizeInBytes());
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(thumbnail->SetThumbnailImage(image.data()));
    Write([&](VQmtWriterQmt6& writer) { written = writer.WriteVQmtThumbnail(*thumbnail); });
    EXPECT_TRUE(written);
    ASSERT_TRUE(Enter("Thumbnail"));
    EXPECT_EQ(Next("Version").mNumbers, Numbers{100});
    EXPECT_EQ(Next("Format").mNumbers, Numbers{1});
    EXPECT_EQ(Next("Size").mNumbers, Numbers{64});
    EXPECT_EQ(Next("ImageEncoding").mNumbers, Numbers{0});
    const ReadRecord data = Next("ImageData");
    // 64 x 64 pixels of 4 bytes give 16384 values. A wrong count ends the test here, before the
    // vector is indexed.
    ASSERT_EQ(data.mNumbers.size(), 16384u);
    EXPECT_EQ(data.mNumbers[1], 7);
    // 100 * 7 = 700, and 700 % 256 = 188. That is above 127, so it would come back negative if the
    // bytes were written as signed.
    EXPECT_EQ(data.mNumbers[100], (100 * 7) % 256) << "unsigned byte values";
}

// An extracted image that names another format is kept as a TIFF file of
// the same stem; a file of the user's with that name stays as it was.
TEST_F(MediaRecordTest, DerivedTifNeverOverwritesAFileThatIsThere)
{
    const std::string folder = ExtractedImageBesideAFileOfTheUsers();
    ASSERT_FALSE(folder.empty());

    VString fileName((folder + "/skin.png").c_str());
    EXPECT_TRUE(ShadingRecords::RestoreEmbeddedImage(*manager, fileName, "skin.png"));
    const std::string derived = fileName.Buffer();
    EXPECT_NE(derived, folder + "/skin.tif");
    // The compared prefix includes the slash, so a sibling folder whose name merely starts the
    // same way does not match.
    EXPECT_EQ(derived.compare(0, folder.size() + 1, folder + "/"), 0) << derived;
    ImageConverterBuffer back;
    EXPECT_TRUE(ReadFromTif(fileName, back, false));
    EXPECT_EQ(back.GetWidth(), 4);
    std::ifstream kept(folder + "/skin.tif", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "mine");
    for (const char* name : {"/skin.png", "/skin.tif"})
        remove((folder + name).c_str());
    remove(derived.c_str());
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "no other file is left in the folder";
}

namespace {
// The folder a converter was asked to write in, and what it wrote there.
std::string gConverterFolder;

// Handles only the write direction; any other returns 1 and leaves the recorded folder alone. A
// write records the directory of its target, then returns 0 on success and 1 on failure. The
// signature has no room for a test's own state, hence the global.
int WritesWhereAsked(int direction, VString& file, ImageConverterBuffer& buffer)
{
    if (direction != VQmtImageConverter::eWrite)
        return 1;
    gConverterFolder = ExtractDirectoryFromFilePath(file).Buffer();
    return WriteToTif(file, false, buffer) ? 0 : 1;
}
} // namespace

// A converter that gives an extracted image back its format writes once, in
// one private folder beside the media folder's files (no folder inside
// another), and the derived file takes a free name with "_N" numbering; the
// private folder is gone after the restore.
TEST_F(MediaRecordTest, RestoredImageIsWrittenInOnePrivateFolderBesideIt)
{
    const std::string folder = ExtractedImageBesideAFileOfTheUsers();
    ASSERT_FALSE(folder.empty());
    VQmtImageConverter* converter = VQmtImageConverter::Create(manager, "");
    ASSERT_NE(converter, nullptr);
    converter->RegisterConverterFunction("tif", WritesWhereAsked);

    // Clears what an earlier call may have left, so that a converter that is not called cannot
    // pass the checks below.
    gConverterFolder.clear();
    VString fileName((folder + "/skin.png").c_str());
    EXPECT_TRUE(ShadingRecords::RestoreEmbeddedImage(*manager, fileName, "skin.png"));
    converter->Destroy();
    // skin.tif is taken by the user's file, so the first numbered name is used.
    EXPECT_EQ(std::string(fileName.Buffer()), folder + "/skin_1.tif");
    // One step up from the recorded folder has to be the media folder, so the converter wrote
    // exactly one level below it.
    EXPECT_EQ(std::string(ExtractDirectoryFromFilePath(gConverterFolder.c_str()).Buffer()), folder)
        << gConverterFolder;
    EXPECT_NE(gConverterFolder, folder);
    for (const char* name : {"/skin_1.tif", "/skin.tif"})
        remove((folder + name).c_str());
    // rmdir fails on a folder with entries. skin.png is not among the files removed above, so
    // success also proves that the restore took it away.
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "the extracted copy and the private folders are gone";
}
