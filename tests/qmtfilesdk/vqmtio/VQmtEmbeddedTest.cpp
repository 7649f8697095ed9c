/*
 * Writes small scenes with embedded image files and reads them back, checking which bytes get
 * stored, where extraction puts them and which names it gives out. WriteScene builds and closes a
 * scene; a test then opens it with its own VQmt reader and mostly goes through Extract, picking a
 * field by index. Files already extracted affect where the next one goes, so the order of the
 * Extract calls matters. Extracted files land in a folder beside the scene unless a media folder
 * or a reference manager names another place.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "MediaBytes.h"
#include "fieldstream/QmtTestFiles.h"
#include "vqmtio/VQmtXRefManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <zlib.h>

using qmttest::Exists;
using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
// Writes a scene whose field "Media" holds one embedded file per name.
void WriteScene(const std::string& path, const std::vector<std::string>& files)
{
    VQmt file;
    // A failing ASSERT leaves only this helper and the caller runs on, so each test asserts its
    // own ProjectOpen to catch a scene that was not written.
    ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
    for (const std::string& name : files) {
        // Every name opens a new instance of the same field, so its position in the list is the
        // index for Extract: the third name is read as instance 2.
        file.FieldWriteBegin("Media");
        file.FieldWriteC(name.c_str());
        // Only images are embedded: an empty value is written as such.
        if (ReadAll(name).empty())
            file.FieldWriteR("", 0);
        else
            EXPECT_TRUE(file.FieldWriteEmbeddedFile(name.c_str(), ""));
        file.FieldWriteEnd();
    }
    ASSERT_TRUE(file.ProjectClose());
}

// Result of one extraction. If the field instance does not exist, both flags stay false and both
// names stay empty.
struct Extracted
{
    bool ok;
    // True only when the call wrote a new file; false when it failed or gave back a file already
    // on disk.
    bool created;
    std::string file;
    std::string relative;
};

// Extracts the embedded file of instance `index` of "Media".
Extracted Extract(VQmt& file, int index, const char* mediaFolder)
{
    Extracted result{false, false, "", ""};
    if (!file.FieldReadBegin("Media", index))
        return result;
    // The name has to be read first, because the bytes follow it in the field. It is also input to
    // the next call, which replaces it with the path of the extracted file.
    VString name = file.FieldReadC();
    VString relative = "";
    result.ok = file.FieldReadEmbeddedFile(name, relative, mediaFolder, &result.created);
    result.file = static_cast<const char*>(name);
    result.relative = static_cast<const char*>(relative);
    file.FieldReadEnd();
    return result;
}
} // namespace

TEST(VQmtEmbedded, EachFileIsEmbeddedOnce)
{
    TempDir dir;
    WriteAll(dir.File("tex.png"), qmttest::PngBytes("PNG bytes"));
    const std::string scene = dir.File("scene.qmt");
    WriteScene(scene, {dir.File("tex.png"), dir.File("tex.png")});

    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(scene.c_str(), false, true, nullptr));
    ASSERT_TRUE(file.FieldReadBegin("Media", 0));
    // The first instance holds two values, the name and the bytes.
    EXPECT_EQ(file.FieldReadGetCount(), 2);
    ASSERT_TRUE(file.FieldReadBegin("Media", 1));
    EXPECT_EQ(file.FieldReadGetCount(), 1) << "the second field gets no bytes";

    VQmt ascii;
    ASSERT_TRUE(ascii.ProjectCreate(dir.File("text.qmt").c_str(), false, false, nullptr));
    ascii.FieldWriteBegin("Media");
    // The image exists and is embedded in the scene above, so the refusal here comes from the text
    // form of this project.
    EXPECT_FALSE(ascii.FieldWriteEmbeddedFile(dir.File("tex.png").c_str(), ""));
    EXPECT_FALSE(ascii.FieldWriteEmbeddedFile(dir.File("missing.png").c_str(), dir.File("other.png").c_str()));
}

TEST(VQmtEmbedded, ExtractionIntoTheMediaFolder)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.File("b").c_str(), 0700), 0);
    WriteAll(dir.File("a/tex.png"), qmttest::PngBytes("first"));
    WriteAll(dir.File("b/tex.png"), qmttest::PngBytes("second"));
    WriteAll(dir.File("empty.png"), "");
    const std::string scene = dir.File("scene.qmt");
    WriteScene(scene, {dir.File("a/tex.png"), dir.File("b/tex.png"), dir.File("empty.png")});

    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(scene.c_str(), false, true, nullptr));
    EXPECT_STREQ(file.GetMediaDirectory(false), "");
    EXPECT_FALSE(file.GetHaveLoadedEmbededFile());

    // Without a media folder the scene's own name is used with the extension qmd, so scene.qmt
    // gives scene.qmd/tex.png.
    const Extracted first = Extract(file, 0, nullptr);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.file, dir.File("scene.qmd/tex.png"));
    EXPECT_EQ(first.relative, "scene.qmd/tex.png");
    EXPECT_EQ(ReadAll(first.file), qmttest::PngBytes("first"));
    EXPECT_TRUE(file.GetHaveLoadedEmbededFile());

    // The name tex.png is already taken by different bytes, so the second image keeps its name and
    // goes into the numbered subfolder 1.
    const Extracted second = Extract(file, 1, nullptr);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.file, dir.File("scene.qmd/1/tex.png"));
    EXPECT_EQ(ReadAll(second.file), qmttest::PngBytes("second"));

    // The same name again gives the earlier file without writing.
    const Extracted again = Extract(file, 1, nullptr);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.file, second.file);

    const Extracted empty = Extract(file, 2, nullptr);
    EXPECT_FALSE(empty.ok);
    EXPECT_FALSE(empty.created);
    EXPECT_FALSE(Exists(dir.File("scene.qmd/empty.png")));
    file.ProjectClose();

    // A second reader reuses identical files and never overwrites others.
    WriteAll(dir.File("scene.qmd/1/tex.png"), "changed by the user");
    ASSERT_TRUE(file.ProjectOpen(scene.c_str(), false, true, nullptr));
    // scene.qmd/tex.png still holds the bytes of the first image, so it is handed back and nothing
    // is written.
    const Extracted reused = Extract(file, 0, nullptr);
    EXPECT_TRUE(reused.ok);
    EXPECT_FALSE(reused.created);
    EXPECT_EQ(reused.file, dir.File("scene.qmd/tex.png"));
    // The stored bytes differ from those in tex.png and from the user's text in 1/tex.png, so both
    // are passed over and subfolder 2 is used.
    const Extracted moved = Extract(file, 1, nullptr);
    EXPECT_TRUE(moved.created);
    EXPECT_EQ(moved.file, dir.File("scene.qmd/2/tex.png"));
    EXPECT_EQ(ReadAll(dir.File("scene.qmd/1/tex.png")), "changed by the user");
}

TEST(VQmtEmbedded, NamesFromTheFileStayInsideTheFolder)
{
    TempDir dir;
    WriteAll(dir.File("evil.png"), qmttest::PngBytes("bytes"));
    const std::string scene = dir.File("scene.qmt");
    WriteScene(scene, {dir.File("evil.png")});
    // The reader is told a hostile name.
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(scene.c_str(), false, true, nullptr));
    ASSERT_TRUE(file.FieldReadBegin("Media"));
    file.FieldReadC();
    for (const char* hostile : {"../../outside.png", "/etc/..", ".."}) {
        VString name = hostile;
        VString relative = "";
        const std::string media = dir.File("media");
        // Opening the field again and reading past the stored name puts the reader back at the
        // bytes for each pass; the stored name is dropped in favour of the one from the list.
        ASSERT_TRUE(file.FieldReadBegin("Media", 0));
        file.FieldReadC();
        ASSERT_TRUE(file.FieldReadEmbeddedFile(name, relative, media.c_str(), nullptr)) << hostile;
        // A search with rfind from position 0 can match only at the front, so the result 0 means
        // that the path begins with the media folder.
        EXPECT_EQ(std::string(name).rfind(media + "/", 0), 0u) << name;
        EXPECT_EQ(std::string(name).find(".."), std::string::npos) << name;
    }
    EXPECT_FALSE(Exists(dir.File("outside.png")));
}

TEST(VQmtEmbedded, MediaFolderFromTheReferenceManager)
{
    TempDir dir;
    WriteAll(dir.File("tex.png"), qmttest::PngBytes("bytes"));
    const std::string scene = dir.File("scene.qmt");
    WriteScene(scene, {dir.File("tex.png")});
    ASSERT_EQ(mkdir(dir.File("proj").c_str(), 0700), 0);

    VQmtXRefManager manager;
    // The manager is declared before the reader and so is destroyed after it, which keeps the
    // pointer given to the reader valid.
    manager.AddXRefProject(VQmtXRefManager::sEmbeddedFileProject, dir.File("proj/").c_str());
    VQmt file;
    file.ProjectSetXRefManager(&manager);
    ASSERT_TRUE(file.ProjectOpen(scene.c_str(), false, true, nullptr));
    const Extracted extracted = Extract(file, 0, nullptr);
    ASSERT_TRUE(extracted.ok);

    std::string lower = scene;
    // The folder name is a checksum of the scene path in lower case. The cast to unsigned char is
    // needed because tolower is undefined for negative values.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The inner call with Z_NULL returns the start value of the checksum, and the outer call runs
    // it over the path.
    uLong sum =
        adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(lower.data()), static_cast<uInt>(lower.size()));
    char hex[32];
    // Upper-case digits without leading zeros: a sum of 0x0ABC1234 names the folder ABC1234.
    std::snprintf(hex, sizeof(hex), "%lX", static_cast<unsigned long>(sum));
    const std::string expected = dir.File("proj/") + hex + "/scene.qmd/tex.png";
    EXPECT_EQ(ReadAll(expected), qmttest::PngBytes("bytes"));
    EXPECT_EQ(ReadAll(extracted.file), qmttest::PngBytes("bytes"));
    EXPECT_NE(std::string(file.GetMediaDirectory(false)).find(std::string(hex) + "/scene.qmd/"), std::string::npos);
}
