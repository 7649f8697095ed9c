// A texture name reaches a writer from any file a user opens. The writers
// that carry media (a QMT file with embedded media, the texture copies of
// the OBJ and 3DS writers) take only regular files whose content is an image
// or a movie; any other name stays a name, nothing of its file is carried,
// and the user is told why.

#include "MediaBytes.h"
#include "TexturedQuad.h"
#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"
#include "object/datatypes/QmtTypes.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using qmttest::FolderEntries;
using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {

// A writer that carries media, and whether it embeds them (else it copies
// them beside its file).
struct Carrier
{
    const char* description;
    const char* extension;
    bool embeds;
};

const Carrier kCarriers[] = {
    {"QMT binary (*.qmt)", "qmt", true},
    {"QMT 7.0 binary (*.qmt)", "qmt", true},
    {"QMT 5.0 binary (*.qmt)", "qmt", true},
    {"Orvel OBJ (*.obj)", "obj", false},
    {"Meshwright 3DS (*.3ds)", "3ds", false},
};

// A texture name, and the bytes of the file it names when the test makes
// that file (none for names of the system or of no regular file).
struct Name
{
    std::string path;
    bool medium;
    std::string bytes; // what the file holds, to look for in the output
};

// A 2 x 1 TIFF header and one strip: enough for the library to take it for
// an image by its first bytes.
std::string TiffBytes()
{
    return std::string("II*\0\x08\0\0\0", 8) + "TIFF-STRIP-BYTES";
}

std::string BitmapBytes()
{
    std::string bytes = "BM";
    bytes += std::string("\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 16); // sizes, offset, info header of 40
    bytes += std::string(38, '\1');
    return bytes + "BMP-PIXEL-BYTES";
}

class OnlyMediaTravel : public ::testing::TestWithParam<Carrier>
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        registry = manager->GetIOPluginRegistry();
        ASSERT_NE(registry, nullptr);
        writerId = registry->FindWriterIDByDescription(GetParam().description);
        ASSERT_GE(writerId, 0) << GetParam().description;
        // A name that should never be opened as a FIFO would hang the test:
        // the alarm ends it instead.
        alarm(120);
    }
    void TearDown() override
    {
        alarm(0);
        VQmtIOSettings::FreeIOSettings();
        manager->Destroy();
    }

    // Exports the scene to path with embedded media; the warnings given.
    bool Export(VQmtScene* scene, const std::string& path, std::vector<std::string>& warnings, std::string& error)
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        bool written = exporter->Initialize(path.c_str());
        if (written) {
            exporter->SetFileFormat(writerId);
            VQmtStreamOptions* options = exporter->GetExportOptions();
            const bool embed = true;
            if (options != nullptr && options->GetOption("EMBEDDED").IsValid())
                options->GetOption("EMBEDDED").Set(&embed, eQmtBool);
            written = exporter->Export(scene, options);
            if (options != nullptr)
                exporter->ReleaseExportOptions(options);
        }
        warnings = exporter->GetWarnings();
        error = written || exporter->GetLastErrorString() == nullptr ? "" : exporter->GetLastErrorString();
        exporter->Destroy();
        return written;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtIOPluginRegistry* registry = nullptr;
    int writerId = -1;
};

std::string CaseName(const ::testing::TestParamInfo<Carrier>& info)
{
    return qmttest::WriterCaseName(info.param.description);
}

// Makes a folder the process's current one while it lives, so that names
// relative to it lead where the test expects whatever folder it runs from.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char* before = getcwd(nullptr, 0);
        if (before != nullptr) {
            mBefore = before;
            free(before);
        }
        mChanged = !mBefore.empty() && chdir(folder.c_str()) == 0;
    }
    ~CurrentFolder()
    {
        if (mChanged && chdir(mBefore.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << mBefore;
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    bool Changed() const { return mChanged; }

private:
    std::string mBefore;
    bool mChanged = false;
};

bool Contains(const std::string& haystack, const std::string& needle)
{
    return !needle.empty() && haystack.find(needle) != std::string::npos;
}

} // namespace

TEST_P(OnlyMediaTravel, OnlyImagesAndMoviesAreCarriedAnyOtherNameStaysANameWithAWarning)
{
    TempDir source;
    const std::string secret = "SECRET-TEXT-NOT-AN-IMAGE";
    WriteAll(source.File("x.png"), secret);
    ASSERT_EQ(mkfifo(source.File("pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(source.File("folder.png").c_str(), 0700), 0);
    WriteAll(source.File("real.png"), qmttest::PngBytes("PNG-PIXEL-BYTES"));
    WriteAll(source.File("real.bmp"), BitmapBytes());
    WriteAll(source.File("real.tif"), TiffBytes());
    const std::string passwd = ReadAll("/etc/passwd");
    // Relative names start from a folder three below the source folder, so
    // "../../.." is the source folder itself.
    ASSERT_EQ(mkdir(source.File("a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(source.File("a/b").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(source.File("a/b/c").c_str(), 0700), 0);
    CurrentFolder current(source.File("a/b/c"));
    ASSERT_TRUE(current.Changed());

    const std::vector<Name> names = {
        {"/etc/passwd", false, passwd.substr(0, passwd.find('\n'))},
        {"file:///etc/passwd", false, passwd.substr(0, passwd.find('\n'))},
        {source.File("pipe.png"), false, ""},
        {source.File("folder.png"), false, ""},
        {"../../..", false, ""},
        {source.File("x.png"), false, secret},
        {source.File("real.png"), true, ReadAll(source.File("real.png"))},
        {source.File("real.bmp"), true, ReadAll(source.File("real.bmp"))},
        {source.File("real.tif"), true, ReadAll(source.File("real.tif"))},
    };
    for (const Name& name : names) {
        SCOPED_TRACE(name.path);
        TempDir out;
        const std::string target = out.File(std::string("scene.") + GetParam().extension);
        VQmtTexture* texture = nullptr;
        VQmtScene* scene = qmttest::TexturedQuad(manager, name.path, texture);
        const std::string named = texture->GetFileName();
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(Export(scene, target, warnings, error)) << error;
        EXPECT_EQ(texture->GetFileName(), named) << "the scene's name changed";

        // Every file the export wrote, and the copies among them (not the
        // target or its material library).
        std::string written;
        std::vector<std::string> beside;
        for (const std::string& entry : FolderEntries(out.Path())) {
            written += ReadAll(out.File(entry));
            if (entry.rfind("scene.", 0) != 0)
                beside.push_back(entry);
        }
        // The scene holds this one texture, whose name a writer may give in
        // its full form.
        bool warned = false;
        for (const std::string& warning : warnings)
            warned = warned || warning.find("is kept as a name") != std::string::npos ||
                     warning.find("it is not copied") != std::string::npos;
        if (name.medium) {
            EXPECT_TRUE(Contains(written, name.bytes)) << "the image was not carried";
            EXPECT_FALSE(warned);
            if (!GetParam().embeds) {
                ASSERT_EQ(beside.size(), 1u);
                EXPECT_EQ(ReadAll(out.File(beside[0])), name.bytes);
            }
        } else {
            EXPECT_FALSE(Contains(written, name.bytes)) << "the file's content was carried";
            EXPECT_TRUE(beside.empty()) << (beside.empty() ? "" : beside[0]);
            // Names that lead to no file at all get the reason "cannot be
            // found" from the check too, or the writers' own note.
            const bool exists = access(name.path.c_str(), F_OK) == 0;
            if (exists) {
                EXPECT_TRUE(warned) << "no warning names it";
            }
        }
        scene->Destroy();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCarrier, OnlyMediaTravel, ::testing::ValuesIn(kCarriers), CaseName);

// A texture whose file is not found (a scene moved without its textures,
// a name relative to another folder) is written as a name all the same, and
// the export warns that the texture will show no image: media are not
// embedded here, so that no embedding failure is what warns.
TEST(TextureFileNotFound, EveryWriterThatNamesTheFileWarnsOfIt)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    TempDir out;
    const std::string missing = out.File("moved/checker.bmp");
    const std::string present = out.File("checker.bmp");
    WriteAll(present, BitmapBytes());
    for (const char* description : {"QMT binary (*.qmt)", "QMT ascii (*.qmt)", "QMT 7.0 binary (*.qmt)",
                                    "QMT 7.0 ascii (*.qmt)", "Orvel OBJ (*.obj)"}) {
        for (const std::string& name : {missing, present}) {
            SCOPED_TRACE(std::string(description) + " " + name);
            VQmtTexture* texture = nullptr;
            VQmtScene* scene = qmttest::TexturedQuad(manager, name, texture);
            const std::string target = out.File(std::string("scene.") + (description[0] == 'Q' ? "qmt" : "obj"));
            VQmtExporter* exporter = VQmtExporter::Create(manager, "");
            ASSERT_TRUE(exporter->Initialize(target.c_str()));
            exporter->SetFileFormat(registry->FindWriterIDByDescription(description));
            EXPECT_TRUE(exporter->Export(scene, nullptr)) << exporter->GetLastErrorString();
            std::string warned;
            for (const std::string& warning : exporter->GetWarnings())
                warned += warning.find(name) != std::string::npos ? warning + "\n" : "";
            if (name == missing)
                EXPECT_NE(warned, "") << "no warning names the file";
            else
                EXPECT_EQ(warned, "");
            exporter->Destroy();
            scene->Destroy();
        }
    }
    VQmtIOSettings::FreeIOSettings();
    manager->Destroy();
}
