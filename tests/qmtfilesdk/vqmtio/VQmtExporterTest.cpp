/*
 * Runs VQmtExporter with scripted fake writers and with the library's own formats, and checks what
 * the caller sees afterwards: error id and text, warnings, progress, options and the scene's
 * document information. The global gWriterScript links the two sides: a test sets in it how the
 * fake writer behaves and reads from it what the writer received. The fixture resets the script,
 * builds manager, exporter and scene for each test and checks at the end that no writer is left
 * alive. A typical test calls Initialize with the path, then SetFileFormat, then Export.
 */
#include "FakeFormats.h"

#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtProperty.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtCommonIOSettings.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtXRefManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <unistd.h>

namespace {

class ExporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script is global, so settings of the test before would carry over without this
        // assignment.
        gWriterScript = FakeWriterScript();
        manager = VQmtSdkManager::Create();
        // The ids for SetFileFormat come from this registration, so it has to run before a test
        // can choose a fake format.
        ids = RegisterFakeFormats(*manager->GetIOPluginRegistry());
        exporter = VQmtExporter::Create(manager, "");
        ASSERT_NE(exporter, nullptr);
        scene = VQmtScene::Create(manager, "Scene");
        // mkdtemp replaces the X letters in place, so the template must be a writable array and
        // not a string literal.
        char folderTemplate[] = "/tmp/qmtexportXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        target = folder + "/out.fake";
    }
    void TearDown() override
    {
        // Covers a test that allocated the option tree and then stopped at a failed ASSERT; after
        // a full run of that test this is a second call.
        VQmtIOSettings::FreeIOSettings();
        // The scene and the exporter were created with the manager, so they go before it.
        scene->Destroy();
        exporter->Destroy();
        manager->Destroy();
        // The progress object the transfers made goes with the library.
        EXPECT_EQ(gGlobalProgress, nullptr);
        EXPECT_EQ(gWriterScript.liveWriters, 0);
        // Only target is deleted here, and rmdir removes nothing but an empty folder. A test that
        // writes to another path must set target to it or delete the file itself.
        remove(target.c_str());
        rmdir(folder.c_str());
    }
    bool TargetExists() const
    {
        FILE* file = fopen(target.c_str(), "rb");
        if (file != nullptr)
            fclose(file);
        return file != nullptr;
    }
    // An export called without options makes its own. One still listed in the manager afterwards
    // was not destroyed.
    bool NoStreamOptionsLeft() const
    {
        for (int i = 0; i < manager->GetObjectCount(); ++i) {
            if (manager->GetObject(i)->Is(VQmtStreamOptions::ClassId))
                return false;
        }
        return true;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtExporter* exporter = nullptr;
    VQmtScene* scene = nullptr;
    FakeFormatIds ids;
    std::string folder;
    std::string target;
};

} // namespace

TEST_F(ExporterTest, SuccessfulExportStampsThePathAndLeavesNoError)
{
    // An error is planted first, so the id -1 after the export shows that Export cleared it.
    exporter->GetError()->SetLastErrorID(VQmtIO::eUnidentifiedError);
    exporter->Initialize(target.c_str());
    exporter->SetFileFormat(ids.writer);
    EXPECT_TRUE(exporter->SetFileExportVersion("V1", 3));
    ASSERT_TRUE(exporter->Export(scene, nullptr));
    EXPECT_EQ(exporter->GetLastErrorID(), -1);
    EXPECT_TRUE(TargetExists());
    EXPECT_EQ(gWriterScript.lastExportVersion, "V1");
    EXPECT_EQ(gWriterScript.lastRenamingMode, 3);
    VString message;
    exporter->GetMessage(message);
    EXPECT_STREQ(message, "write message");
    // Both URLs hold the cleaned form of the path, so the expected value goes through VCleanPath
    // as well.
    const VString path = VCleanPath(target.c_str());
    EXPECT_STREQ(XRefGetDocumentInfoUrl(scene->GetDocumentInfo(), kDocumentUrlProperty), path);
    EXPECT_STREQ(XRefGetDocumentInfoUrl(scene->GetDocumentInfo(), kSrcDocumentUrlProperty), path);
    EXPECT_TRUE(NoStreamOptionsLeft());
}

TEST_F(ExporterTest, FailuresReportTheirOwnReason)
{
    struct Case
    {
        const char* what;
        // False only in the first row, which must stay first: the exporter is shared by all rows,
        // and a later Initialize gives it a file name.
        bool initialize;
        const char* fileName;
        int writerError;
        int expectedId;
        const char* expectedText;
    };
    // The table keeps bare pointers into these strings, so they need names that outlive the loop;
    // a temporary would be gone before its row is used.
    const std::string missingFolder = folder + "/missing/out.fake";
    const std::string missingText = "Folder not found: " + folder + "/missing";
    // The exporter maps the writer's error to an id of its own: 3 becomes 5, 1 becomes 7 and 8
    // becomes 11. With -1 the writer gives no reason, and the result is 7 with a general sentence.
    // The first two rows also carry -1 but expect 4, because there the file name or its folder is
    // what fails.
    const Case cases[] = {
        {"no file name", false, "", -1, 4, "Uninitialized filename, use method Initialize(char* pFilename) first"},
        {"folder does not exist", true, missingFolder.c_str(), -1, 4, missingText.c_str()},
        {"disk full", true, target.c_str(), 3, 5, "Out of disk space"},
        {"other write failure", true, target.c_str(), 1, 7, "File not opened"},
        {"media not embedded", true, target.c_str(), 8, 11, "Unidentified error"},
        {"no reason given", true, target.c_str(), -1, 7, "The writer stopped without giving a reason"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gWriterScript.writeSucceeds = false;
        gWriterScript.writeErrorId = c.writerError;
        if (c.initialize)
            exporter->Initialize(c.fileName);
        exporter->SetFileFormat(ids.writer);
        EXPECT_FALSE(exporter->Export(scene, nullptr));
        EXPECT_EQ(exporter->GetLastErrorID(), c.expectedId);
        EXPECT_STREQ(exporter->GetLastErrorString(), c.expectedText);
        EXPECT_EQ(gWriterScript.liveWriters, 0);
        EXPECT_TRUE(NoStreamOptionsLeft());
        // Removes whatever the failed write may have left, so the next row starts without a target
        // file.
        remove(target.c_str());
    }
}

TEST_F(ExporterTest, ResamplingRateReachesTheWriterOnlyWhenNotZero)
{
    // Each pair is the rate set and the rate the writer must see. 1e-12 counts as zero, while a
    // negative rate passes through unchanged.
    const double rates[][2] = {{0.0, 0.0}, {1e-12, 0.0}, {30.0, 30.0}, {-24.0, -24.0}};
    exporter->Initialize(target.c_str());
    exporter->SetFileFormat(ids.writer);
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate[0]);
        exporter->SetResamplingRate(rate[0]);
        ASSERT_TRUE(exporter->Export(scene, nullptr));
        EXPECT_EQ(gWriterScript.lastResamplingRate, rate[1]);
    }
    // Every export made and deleted its own writer.
    EXPECT_EQ(gWriterScript.writersMade, 4);
}

TEST_F(ExporterTest, FormatsNotInTheLibraryFailWithoutWritingAnything)
{
    exporter->Initialize(target.c_str());
    // No writer answers to this id.
    exporter->SetFileFormat(9999);
    // Both queries return null for an unknown id. No export is started, so the error checked below
    // comes from these calls.
    EXPECT_EQ(exporter->GetCurrentWritableVersions(), nullptr);
    EXPECT_EQ(exporter->GetExportOptions(), nullptr);
    EXPECT_EQ(exporter->GetLastErrorID(), 4);
    EXPECT_STREQ(exporter->GetLastErrorString(), "File not created");
}

TEST_F(ExporterTest, TheVersionFiveFormatWritesAVersionFiveFile)
{
    exporter->Initialize(target.c_str());
    exporter->SetFileFormat(3);
    EXPECT_TRUE(exporter->IsQMT());
    ASSERT_NE(exporter->GetCurrentWritableVersions(), nullptr);
    EXPECT_STREQ(exporter->GetCurrentWritableVersions()[0], "QMT53_PL55");
    EXPECT_TRUE(exporter->Export(scene, nullptr)) << exporter->GetLastErrorString();
    EXPECT_TRUE(NoStreamOptionsLeft());
    // The file takes the format's extension.
    const std::string written = target + ".qmt";
    FILE* file = fopen(written.c_str(), "rb");
    // EXPECT lets the test go on after a failure, so the file is still removed below; fclose
    // therefore needs its own null check.
    EXPECT_NE(file, nullptr);
    if (file != nullptr)
        fclose(file);
    // The export wrote out.fake.qmt and not target, so the fixture would leave it behind and its
    // rmdir would fail.
    remove(written.c_str());
}

TEST_F(ExporterTest, ProgressRunsFromZeroToHundredInOrder)
{
    RecordingProgress progress;
    exporter->Initialize(target.c_str());
    exporter->SetFileFormat(ids.writer);
    ASSERT_TRUE(exporter->Export(scene, nullptr));
    // Stops the test before front and back are called on an empty vector, which would be
    // undefined.
    ASSERT_GE(progress.percents.size(), 2u);
    EXPECT_EQ(progress.percents.front(), 0);
    EXPECT_EQ(progress.percents.back(), 100);
    // Equal neighbours pass, so a percentage may be reported twice; only a step backwards fails.
    for (size_t i = 1; i < progress.percents.size(); ++i)
        EXPECT_LE(progress.percents[i - 1], progress.percents[i]);
}

// The version-7 writer names each take it stores in the progress texts. The
// writer ends with the library's progress object, so this one lives on the
// heap and leaves its texts behind.
TEST_F(ExporterTest, TheVersionSevenWriterReportsEachTakeItStores)
{
    char walk[] = "Walk";
    char run[] = "Run";
    ASSERT_TRUE(scene->CreateTake(walk));
    ASSERT_TRUE(scene->CreateTake(run));
    // Static because the member functions of a local class cannot use the automatic variables of
    // the function around it. It therefore keeps its content when the test is repeated, hence the
    // clear.
    static std::vector<std::string> texts;
    texts.clear();
    struct TextProgress : VProgress
    {
        bool SetProgressInfo(const char* title, const char* value, int percent) override
        {
            // A null text is stored as an empty one, since a std::string must not be built from a
            // null pointer.
            texts.push_back(value != nullptr ? value : "");
            return VProgress::SetProgressInfo(title, value, percent);
        }
    };
    TextProgress* progress = new TextProgress;
    gGlobalProgress = progress;
    exporter->Initialize(target.c_str());
    exporter->SetFileFormat(5);
    ASSERT_TRUE(exporter->Export(scene, nullptr)) << exporter->GetLastErrorString();
    // The export may already have ended the progress object. Only if it is still installed does
    // the test take it out and destroy it, which avoids destroying it twice and leaves the global
    // null for TearDown.
    if (gGlobalProgress == progress) {
        gGlobalProgress = nullptr;
        progress->Destroy(0);
    }
    // Looks for each whole text anywhere in the list, so other progress texts may come before,
    // between or after them.
    for (const char* expected : {"Storing take Walk", "Storing take Run"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    remove((target + ".qmt").c_str());
}

TEST_F(ExporterTest, SettingsOfTheOptionTreeReachTheWriterOptions)
{
    const char* const kTriangulate = "Export|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_TRIANGULATE";
    VQmtIOSettings::AllocateIOSettings(*manager);
    VQmtIOSettings* tree = VQmtIOSettings::IOSettingsRef();
    ASSERT_NE(tree, nullptr);
    FillCommonIOSettings(*tree, false);
    manager->GetIOPluginRegistry()->FillIOSettingsForWritersRegistered(*tree);
    // The path must exist once both fills are done, or setting it below would prove nothing about
    // the writer.
    ASSERT_TRUE(tree->GetProperty(kTriangulate).IsValid());

    // Changing target itself lets TearDown delete the file of this test.
    target = folder + "/out.obj";
    exporter->Initialize(target.c_str());
    exporter->SetFileFormat(ids.objWriter);
    // The second false shows that the true of the pass before does not stick.
    for (bool triangulate : {false, true, false}) {
        SCOPED_TRACE(triangulate);
        tree->SetBoolProp(kTriangulate, triangulate);
        // The options the caller asks for, and those the export makes.
        VQmtStreamOptions* options = exporter->GetExportOptions();
        ASSERT_NE(options, nullptr);
        // Starts as the opposite of the expected value, so the check passes only if Get really
        // writes to it.
        bool value = !triangulate;
        EXPECT_TRUE(options->GetOption("TRIANGULATE").Get(&value, eQmtBool));
        EXPECT_EQ(value, triangulate);
        exporter->ReleaseExportOptions(options);
        // The options read above are already released. With null, Export builds its own from the
        // tree, and the writer must see the same value.
        ASSERT_TRUE(exporter->Export(scene, nullptr));
        EXPECT_EQ(gWriterScript.lastTriangulate, triangulate ? 1 : 0);
    }
    // Options the caller hands over are written as they are.
    VQmtStreamOptions* options = exporter->GetExportOptions();
    ASSERT_NE(options, nullptr);
    bool on = true;
    // The tree still says false from the last pass, so a 1 at the writer can come only from this
    // object.
    options->GetOption("TRIANGULATE").Set(&on, eQmtBool);
    ASSERT_TRUE(exporter->Export(scene, options));
    EXPECT_EQ(gWriterScript.lastTriangulate, 1);
    // Export does not take over options handed to it; the caller still has to release them.
    exporter->ReleaseExportOptions(options);

    VQmtIOSettings::FreeIOSettings();
}

TEST_F(ExporterTest, NativeExportCarriesTheDocumentInformationInTheSummary)
{
    target = folder + "/out.fakeqmt";
    exporter->Initialize(target.c_str());
    exporter->SetFileFormat(ids.nativeWriter);
    ASSERT_TRUE(exporter->IsQMT());

    // The URL below needs an information object to be set on, so one is made if the scene has
    // none.
    if (scene->GetDocumentInfo() == nullptr)
        scene->SetDocumentInfo(VQmtDocumentInfo::Create(manager, ""));
    XRefSetDocumentInfoUrl(scene->GetDocumentInfo(), kDocumentEmbeddedUrlProperty, "file:///embedded.qmt");
    ASSERT_TRUE(exporter->Export(scene, nullptr));
    // The URL set before the export reaches the native writer through the summary, while the
    // document URL is stamped with the target path.
    EXPECT_EQ(gWriterScript.lastSummaryEmbeddedUrl, "file:///embedded.qmt");
    EXPECT_STREQ(XRefGetDocumentInfoUrl(scene->GetDocumentInfo(), kDocumentUrlProperty), VCleanPath(target.c_str()));
    EXPECT_TRUE(NoStreamOptionsLeft());
}

TEST_F(ExporterTest, WriterWarningsReachTheCallerOnceEach)
{
    // The list the writer added to first, then the lines of its message
    // that the list does not hold, without their "Warning: " prefix.
    gWriterScript.warnings = {"Marker not supported: m1", "Marker not supported: m1", "", "Time warps are not kept"};
    gWriterScript.message = "Warning: Time warps are not kept\nUnable to locate texture file \"a.png\".\n\n";
    exporter->Initialize(target.c_str());
    exporter->SetFileFormat(ids.writer);
    ASSERT_TRUE(exporter->Export(scene, nullptr));
    // The list gives two warnings once the repeat and the empty entry are dropped. The first
    // message line equals one of them without its prefix, the second is new and the blank one is
    // skipped, which makes three.
    const std::vector<std::string> expected = {"Marker not supported: m1", "Time warps are not kept",
                                               "Unable to locate texture file \"a.png\"."};
    EXPECT_EQ(exporter->GetWarnings(), expected);

    // A failed write keeps its warnings too; the next export starts afresh.
    gWriterScript.writeSucceeds = false;
    gWriterScript.writeErrorId = 1;
    gWriterScript.message = "Warning: Marker not supported: m1\n";
    EXPECT_FALSE(exporter->Export(scene, nullptr));
    // The script still holds the same list, and the message repeats m1 once its prefix is gone, so
    // the count stays at two.
    EXPECT_EQ(exporter->GetWarnings().size(), 2u);
    gWriterScript = FakeWriterScript();
    ASSERT_TRUE(exporter->Export(scene, nullptr));
    // The fresh script has no warning list, so its message is the only entry. A message line
    // without the prefix counts as a warning too, and nothing remains of the failed export.
    EXPECT_EQ(exporter->GetWarnings(), std::vector<std::string>{"write message"});
    exporter->Reset();
    EXPECT_TRUE(exporter->GetWarnings().empty());
}
