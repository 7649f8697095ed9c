// Media files embedded in version-7 files: written with the file, extracted
// into the media folder beside the scene file on reading, and never
// anywhere else nor over a file that was there.
#include "MediaBytes.h"
#include "Qmt7Fixture.h"

#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include <algorithm>
#include <set>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class ReaderQmt7EmbeddingTest : public Qmt7Fixture
{
protected:
    void TearDown() override
    {
        // Everything made below the scratch folder goes with it.
        const std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        Qmt7Fixture::TearDown();
    }

    std::string Folder(const std::string& name)
    {
        const std::string path = folder + "/" + name;
        mkdir(path.c_str(), 0777);
        return path;
    }

    static bool Exists(const std::string& path)
    {
        struct stat info;
        return lstat(path.c_str(), &info) == 0;
    }

    // The names of the entries of a folder, "." and ".." left out.
    static std::vector<std::string> Entries(const std::string& path)
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A binary version-7 file whose main section holds an "Embedding"
    // record of one file per (name, bytes, count) written by hand.
    struct Embedded
    {
        std::string mName;
        std::string mBytes;
        int mCount;
    };
    static void HandWritten(const std::string& path, const std::vector<Embedded>& files)
    {
        VQmt file;
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 7000, true, false));
        VQmtFileHeaderInfo info;
        info.mFileVersion = 7000;
        info.mDefaultRenderResolution.mIsOK = false;
        info.mCreationTimeStampPresent = false;
        ASSERT_TRUE(file.ProjectWrite_BeginFileHeader());
        ASSERT_TRUE(file.ProjectWrite_BeginExtendedHeader());
        ASSERT_TRUE(file.ProjectWrite_WriteExtendedHeader(&info));
        ASSERT_TRUE(file.ProjectWrite_EndExtendedHeader());
        ASSERT_TRUE(file.ProjectWrite_EndFileHeader());
        file.FieldWriteBegin("Embedding");
        file.FieldWriteBlockBegin();
        for (const Embedded& embedded : files) {
            file.FieldWriteBegin("File");
            file.FieldWriteBlockBegin();
            file.FieldWriteC("Filename", embedded.mName.c_str());
            file.FieldWriteBegin("Content");
            file.FieldWriteI(embedded.mCount);
            file.FieldWriteBlockBegin();
            file.FieldWriteBegin("BinaryData");
            file.FieldWriteR(embedded.mBytes.data(), static_cast<int>(embedded.mBytes.size()));
            file.FieldWriteEnd();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBegin("Connections");
        file.FieldWriteBlockBegin();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.ProjectCloseSection();
        ASSERT_TRUE(file.ProjectClose());
    }

    static std::string Text(const std::string& path)
    {
        const std::vector<char> bytes = Bytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(ReaderQmt7EmbeddingTest, AnEmbeddedTextureIsExtractedBesideTheSceneReadFromAnotherFolder)
{
    const std::string source = Folder("source");
    const std::string image = source + "/grain.png";
    std::string bytes = qmttest::PngBytes();
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i * 31 % 251);
    SaveBytes(image, std::vector<char>(bytes.begin(), bytes.end()));
    VQmtTexture* texture = VQmtTexture::Create(scene, "Grain");
    texture->SetFileName(image.c_str());
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);

    const std::string written = source + "/scene.qmt";
    ASSERT_TRUE(WriteFile(scene, written, VQmtWriterQmt7::eBINARY)) << lastError;
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    const std::string other = Folder("other");
    const std::string moved = other + "/scene.qmt";
    SaveBytes(moved, Bytes(written));

    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(moved, target)) << lastError;
    const std::string extracted = other + "/scene.qmd/grain.png";
    ASSERT_TRUE(Exists(extracted));
    EXPECT_EQ(Text(extracted), bytes);
    ASSERT_EQ(target->GetTextureCount(), 1);
    EXPECT_STREQ(target->GetTexture(0)->GetFileName(), extracted.c_str());
    // Read again: the copy there is the same file, and no other is made.
    VQmtScene* again = NewScene();
    ASSERT_TRUE(ReadFile(moved, again)) << lastError;
    EXPECT_EQ(Entries(other + "/scene.qmd"), std::vector<std::string>{"grain.png"});
}

// Url properties that name the same file share one embedded copy; a
// property the skip list names embeds nothing; the properties read back
// name the copies, in binary and ASCII files alike.
TEST_F(ReaderQmt7EmbeddingTest, UrlPropertiesShareTheirCopiesAndSkippedOnesEmbedNothing)
{
    const std::string source = Folder("source");
    const std::string wood = qmttest::PngBytes(std::string(3992, 'w'));
    SaveBytes(source + "/wood.png", std::vector<char>(wood.begin(), wood.end()));
    SaveBytes(source + "/skip.png", std::vector<char>(10, 's'));
    SaveBytes(source + "/tiny.png", {'G', 'I', 'F', '8', '9', 'a'});
    VQmtNode* node = AddNode("Holder");
    const auto url = [&](const char* name, const std::string& value) {
        VQmtProperty property = VQmtProperty::Create(node, name, DTXRefUrl, "", true);
        const VString text(value.c_str());
        property.Set(&text, eQmtString);
    };
    url("Map", source + "/wood.png");
    url("Maps", source + "/tiny.png|" + source + "/wood.png");
    url("thumbnail", source + "/skip.png");
    for (const VQmtWriterQmt7::EExportMode mode : {VQmtWriterQmt7::eBINARY, VQmtWriterQmt7::eASCII}) {
        SCOPED_TRACE(mode);
        const std::string written = source + "/scene.qmt";
        ASSERT_TRUE(WriteFile(scene, written, mode)) << lastError;
        // Two files, the shared one with three consumers.
        const auto files = Records(written, "Embedding", "File");
        EXPECT_EQ(files.size(), 2u);
        const std::string other = Folder(mode == VQmtWriterQmt7::eBINARY ? "binary" : "ascii");
        SaveBytes(other + "/scene.qmt", Bytes(written));
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(other + "/scene.qmt", target)) << lastError;
        const std::string media = other + "/scene.qmd";
        EXPECT_EQ(Entries(media), (std::vector<std::string>{"tiny.png", "wood.png"}));
        EXPECT_EQ(Text(media + "/wood.png"), wood);
        EXPECT_EQ(Text(media + "/tiny.png"), "GIF89a");
        VQmtNode* holder = target->GetRootNode()->FindChild("Holder", true, false);
        ASSERT_NE(holder, nullptr);
        VString value;
        holder->FindProperty("Map").Get(&value, eQmtString);
        EXPECT_EQ(std::string(value.Buffer()), media + "/wood.png");
        holder->FindProperty("Maps").Get(&value, eQmtString);
        EXPECT_EQ(std::string(value.Buffer()), media + "/tiny.png|" + media + "/wood.png");
        holder->FindProperty("thumbnail").Get(&value, eQmtString);
        EXPECT_EQ(std::string(value.Buffer()), source + "/skip.png");
    }
}

// A file of 2 GiB or more does not fit the 32-bit count: its record goes
// without content rather than with a count that wrapped.
TEST_F(ReaderQmt7EmbeddingTest, AFileTooLargeForTheCountGoesWithoutContent)
{
    const std::string source = Folder("source");
    const std::string huge = source + "/huge.png";
    const std::string head = qmttest::PngBytes();
    SaveBytes(huge, std::vector<char>(head.begin(), head.end()));
    // Sparse: no disk space is taken.
    ASSERT_EQ(truncate(huge.c_str(), 1LL << 31), 0);
    VQmtNode* node = AddNode("Holder");
    VQmtProperty property = VQmtProperty::Create(node, "Raw", DTXRefUrl, "", true);
    const VString text(huge.c_str());
    property.Set(&text, eQmtString);
    const std::string written = source + "/scene.qmt";
    ASSERT_TRUE(WriteFile(scene, written, VQmtWriterQmt7::eBINARY)) << lastError;
    VQmt file;
    file.Qmt7Support(true);
    ASSERT_TRUE(file.ProjectOpen(written.c_str(), false, true));
    ASSERT_TRUE(file.FieldReadBegin("Embedding") && file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("File") && file.FieldReadBlockBegin());
    EXPECT_EQ(file.FieldGetInstanceCount("Filename"), 1);
    EXPECT_EQ(file.FieldGetInstanceCount("Content"), 0);
    EXPECT_EQ(file.FieldGetInstanceCount("Consumers"), 1);
    file.ProjectClose();
    EXPECT_LT(Bytes(written).size(), 100000u);
}

// A file that opens but cannot be read to its end (a system file that says
// it holds a page and gives a few bytes) is no image: it is left out with a
// warning before its count is written; the file reads back with the others.
TEST_F(ReaderQmt7EmbeddingTest, AMediumThatCannotBeReadWholeIsLeftOutWithAWarning)
{
    std::string unreadable;
    for (const char* candidate : {"/sys/devices/system/cpu/online", "/sys/kernel/profiling",
                                  "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        if (FILE* probe = std::fopen(candidate, "rb")) {
            std::fseek(probe, 0, SEEK_END);
            const long measured = std::ftell(probe);
            std::fseek(probe, 0, SEEK_SET);
            char bytes[8192];
            const size_t read = std::fread(bytes, 1, sizeof(bytes), probe);
            std::fclose(probe);
            if (measured > 0 && static_cast<long>(read) < measured) {
                unreadable = candidate;
                break;
            }
        }
    }
    if (unreadable.empty())
        GTEST_SKIP() << "no file here that reads short of its measured size";
    const std::string source = Folder("source");
    const std::string wood = qmttest::PngBytes(std::string(2992, 'w'));
    SaveBytes(source + "/wood.png", std::vector<char>(wood.begin(), wood.end()));
    VQmtNode* node = AddNode("Holder");
    for (const auto& [name, value] : {std::pair{"Map", source + "/wood.png"}, std::pair{"Short", unreadable}}) {
        VQmtProperty property = VQmtProperty::Create(node, name, DTXRefUrl, "", true);
        const VString text(value.c_str());
        property.Set(&text, eQmtString);
    }
    for (const VQmtWriterQmt7::EExportMode mode : {VQmtWriterQmt7::eBINARY, VQmtWriterQmt7::eASCII}) {
        SCOPED_TRACE(mode);
        const std::string written = source + "/scene.qmt";
        VString message;
        {
            VQmtWriterQmt7 writer(*manager, nullptr, mode);
            ASSERT_TRUE(writer.FileCreate(written.c_str()));
            VQmtStreamOptions* options = writer.GetWriteOptions();
            EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
            writer.GetMessage(message);
            options->Destroy();
            EXPECT_TRUE(writer.FileClose());
        }
        // The warning names the medium (the part after its leading slash).
        const std::string text = message.Buffer();
        EXPECT_EQ(text.compare(0, 19, "Warning: the file \""), 0) << text;
        EXPECT_NE(text.find(unreadable.substr(1) + "\" is kept as a name and not embedded"), std::string::npos) << text;
        EXPECT_EQ(Records(written, "Embedding", "File").size(), 1u);
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(written, target)) << lastError;
        EXPECT_EQ(Text(source + "/scene.qmd/wood.png"), wood);
    }
}

// Names that would lead out of the media folder are cut to their last part.
TEST_F(ReaderQmt7EmbeddingTest, NamesNeverLeadOutOfTheMediaFolder)
{
    const std::string base = Folder("base");
    const std::string outside = Folder("outside");
    const std::string media = base + "/scene.qmd";
    mkdir(media.c_str(), 0777);
    // A folder of the media folder that is a link to a folder outside.
    ASSERT_EQ(symlink(outside.c_str(), (media + "/link").c_str()), 0);
    const std::string path = base + "/scene.qmt";
    HandWritten(path, {{outside + "/absolute.png", "abs", 3},
                       {"../../climb.png", "climb", 5},
                       {"maps/../../../inner.png", "inner", 5},
                       {"link/through.png", "link", 4},
                       {"maps/kept.png", "kept", 4},
                       {"..", "none", 4}});
    VQmtScene* target = NewScene();
    ReadFile(path, target);
    EXPECT_EQ(Entries(outside), std::vector<std::string>{});
    EXPECT_EQ(Entries(base), (std::vector<std::string>{"scene.qmd", "scene.qmt"}));
    EXPECT_EQ(Entries(media),
              (std::vector<std::string>{"absolute.png", "climb.png", "inner.png", "link", "maps", "through.png"}));
    EXPECT_EQ(Text(media + "/absolute.png"), "abs");
    EXPECT_EQ(Text(media + "/through.png"), "link");
    EXPECT_EQ(Text(media + "/maps/kept.png"), "kept");
}

// A file that is there already is never replaced: the copy goes to a
// numbered folder; a file with the same bytes is taken as it is.
TEST_F(ReaderQmt7EmbeddingTest, FilesThereAlreadyAreNeverReplaced)
{
    const std::string base = Folder("base");
    const std::string media = base + "/scene.qmd";
    mkdir(media.c_str(), 0777);
    SaveBytes(media + "/mine.png", std::vector<char>{'u', 's', 'e', 'r'});
    SaveBytes(media + "/same.png", std::vector<char>{'s', 'a', 'm', 'e'});
    const std::string path = base + "/scene.qmt";
    HandWritten(path, {{"mine.png", "file", 4}, {"same.png", "same", 4}});
    VQmtScene* target = NewScene();
    ReadFile(path, target);
    EXPECT_EQ(Text(media + "/mine.png"), "user");
    EXPECT_EQ(Text(media + "/0000/mine.png"), "file");
    EXPECT_EQ(Text(media + "/same.png"), "same");
    EXPECT_EQ(Entries(media), (std::vector<std::string>{"0000", "mine.png", "same.png"}));
    EXPECT_EQ(Entries(media + "/0000"), std::vector<std::string>{"mine.png"});
}

// Content shorter than its count, or a negative count, is damage: the read
// says so and leaves no file behind, not even a temporary one.
TEST_F(ReaderQmt7EmbeddingTest, ShortOrNegativeContentLeavesNoFile)
{
    const std::string base = Folder("base");
    const std::string path = base + "/scene.qmt";
    HandWritten(path, {{"short.png", "abc", 10}, {"negative.png", "abc", -1}, {"long.png", "abcdef", 2}});
    VQmtScene* target = NewScene();
    EXPECT_FALSE(ReadFile(path, target));
    EXPECT_GE(lastError, 0);
    EXPECT_EQ(Entries(base + "/scene.qmd"), std::vector<std::string>{"long.png"});
    EXPECT_EQ(Text(base + "/scene.qmd/long.png"), "ab");
}

// A media folder that cannot be made extracts nothing and changes nothing.
TEST_F(ReaderQmt7EmbeddingTest, AMediaFolderThatCannotBeMadeChangesNothing)
{
    const std::string base = Folder("base");
    const std::string path = base + "/scene.qmt";
    HandWritten(path, {{"a.png", "abc", 3}});
    // A file stands where the folder would be.
    SaveBytes(base + "/scene.qmd", std::vector<char>{'k', 'e', 'e', 'p'});
    VQmtScene* target = NewScene();
    EXPECT_FALSE(ReadFile(path, target));
    EXPECT_EQ(Text(base + "/scene.qmd"), "keep");
    EXPECT_EQ(Entries(base), (std::vector<std::string>{"scene.qmd", "scene.qmt"}));
}

// A write that fails leaves the files that were there as they were: the
// old scene file and the media it embeds.
TEST_F(ReaderQmt7EmbeddingTest, AFailedWriteLeavesEveryFileInPlace)
{
    const std::string base = Folder("base");
    const std::string image = base + "/grain.png";
    SaveBytes(image, std::vector<char>(5000, 'g'));
    VQmtTexture* texture = VQmtTexture::Create(scene, "Grain");
    texture->SetFileName(image.c_str());
    const std::string path = base + "/scene.qmt";
    SaveBytes(path, std::vector<char>{'o', 'l', 'd'});

    VQmtWriterQmt7 writer(*manager, nullptr, VQmtWriterQmt7::eBINARY);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* options = writer.GetWriteOptions();
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{2000, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writer.Write(scene, options);
    const bool closed = writer.FileClose();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    options->Destroy();
    EXPECT_FALSE(written && closed);
    EXPECT_EQ(Text(path), "old");
    EXPECT_EQ(Text(image), std::string(5000, 'g'));
    EXPECT_EQ(Entries(base), (std::vector<std::string>{"grain.png", "scene.qmt"}));
}

// An image converter that reads any PNG file as 4 x 4 pixels and names
// the TIFF file of its pixels after it.
int Qmt7PixelsOfPng(int direction, VString& file, ImageConverterBuffer& buffer)
{
    if (direction != VQmtImageConverter::eRead)
        return 1;
    std::string name(file.Buffer());
    name = name.substr(0, name.size() - 4) + ".tif";
    file = name.c_str();
    buffer.SetOriginalFormat(false);
    return buffer.Init(4, 4, true, 0, 3) ? 0 : 1;
}

// Embedding a converted image makes a TIFF file for the time of the write:
// it never takes the name of a file there, and only it is removed after.
TEST_F(ReaderQmt7EmbeddingTest, TheTemporaryTiffOfAWriteIsTheOnlyFileRemoved)
{
    VQmtImageConverter* converter = VQmtImageConverter::Create(manager, "png");
    converter->RegisterConverterFunction("png", Qmt7PixelsOfPng);
    const std::string base = Folder("base");
    const std::string grain = qmttest::PngBytes(std::string(292, 'p'));
    SaveBytes(base + "/grain.png", std::vector<char>(grain.begin(), grain.end()));
    // The user's own file under the name the converter gives.
    SaveBytes(base + "/grain.tif", std::vector<char>{'m', 'i', 'n', 'e'});
    VQmtVideo* video = VQmtVideo::Create(scene, "Clip");
    video->SetFileName((base + "/grain.png").c_str());
    const std::string path = base + "/scene.qmt";
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY)) << lastError;
    // The file carries the TIFF of the pixels.
    const std::string written = Text(path);
    EXPECT_TRUE(written.find(std::string("II*\0", 4)) != std::string::npos ||
                written.find(std::string("MM\0*", 4)) != std::string::npos);
    EXPECT_EQ(Text(base + "/grain.tif"), "mine");
    EXPECT_EQ(Text(base + "/grain.png"), grain);
    EXPECT_EQ(Entries(base), (std::vector<std::string>{"grain.png", "grain.tif", "scene.qmt"}));
    converter->Destroy();
}

TEST(Qmt7EmbeddedNames, TokensNamesAndUniqueNames)
{
    EXPECT_EQ(std::string(VQmtReaderQmt7Impl::ReplaceStringToken("x/a.png|y/b.png", 1, "b.png").Buffer()),
              "x/a.png|b.png");
    EXPECT_EQ(std::string(VQmtReaderQmt7Impl::ReplaceStringToken("a||b", 5, "c").Buffer()), "a|b");
    EXPECT_EQ(std::string(VQmtReaderQmt7Impl::ReplaceStringToken("", 0, "c").Buffer()), "");
    EXPECT_EQ(std::string(VQmtWriterQmt7Impl::GetEmbeddedRelativeFilePath("../../maps/wood.png", "/a/b/s.qmd",
                                                                           "/a/maps/wood.png")
                              .Buffer()),
              "maps/wood.png");
    std::set<std::string, VQmtWriterQmt7Impl::NoCaseLess> used{"Wood.png", "0000/wood.png"};
    EXPECT_EQ(std::string(VQmtWriterQmt7Impl::MakeRelativePathUnique("wood.PNG", used).Buffer()), "0001/wood.PNG");
    EXPECT_EQ(std::string(VQmtWriterQmt7Impl::MakeRelativePathUnique("oak.png", used).Buffer()), "oak.png");
}

} // namespace

namespace {

// A medium outside the scene's folder is listed by its path from the media
// folder, through "..", whichever folders the two lie in; never as a
// network path.
TEST_F(ReaderQmt7EmbeddingTest, AMediumElsewhereIsListedRelativeToTheMediaFolder)
{
    char other[] = "/tmp/qmt7mediaXXXXXX";
    ASSERT_NE(mkdtemp(other), nullptr);
    const std::string medium = std::string(other) + "/wood.png";
    const std::string wood = qmttest::PngBytes(std::string(92, 'w'));
    SaveBytes(medium, std::vector<char>(wood.begin(), wood.end()));
    VQmtProperty property = VQmtProperty::Create(AddNode("Holder"), "Map", DTXRefUrl, "", true);
    const VString url(medium.c_str());
    property.Set(&url, eQmtString);
    const std::string written = Folder("scenes") + "/scene.qmt";
    const bool ok = WriteFile(scene, written, VQmtWriterQmt7::eASCII);
    std::remove(medium.c_str());
    rmdir(other);
    ASSERT_TRUE(ok) << lastError;
    const std::string text = Text(written);
    const std::string expected = "\"../../" + medium.substr(std::string("/tmp/").size()) + "\"";
    EXPECT_NE(text.find("Original: " + expected), std::string::npos) << text.substr(text.find("Embedding"), 400);
    EXPECT_EQ(text.find("\"//"), std::string::npos);
}

} // namespace
