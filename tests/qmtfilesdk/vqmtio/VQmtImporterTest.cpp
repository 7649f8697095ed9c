/*
 * Drives an importer against scripted fake readers and checks what it reports, what it passes on
 * and what it leaves behind. The global gReaderScript links the two sides: a test sets in it how
 * the next open or read goes, then looks there for what the reader was given and how often it was
 * asked. The usual order is SetFileFormat, Initialize, then FileOpen, a query or Import. Many
 * checks compare counts of options, objects or live readers, so an extra call placed between them
 * can change the expected number.
 */
#include "FakeFormats.h"

#include "object/VQmtTakeInfo.h"
#include "base/files/PathFunctions.h"
#include "base/files/VMemoryFile.h"
#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtProperty.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "base/math/VQmtSystemUnit.h"
#include "vqmtio/VQmtCommonIOSettings.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtXRefManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Owns the manager, the importer and the temporary files of one test. Scenes are not covered: a
// test destroys the ones it creates.
class ImporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script is global and outlives a test, so it is put back to its defaults before
        // anything can use a reader. Otherwise a failure scripted by one test would carry over
        // into the next.
        gReaderScript = FakeReaderScript();
        manager = VQmtSdkManager::Create();
        ids = RegisterFakeFormats(*manager->GetIOPluginRegistry());
        importer = VQmtImporter::Create(manager, "");
        ASSERT_NE(importer, nullptr);
    }
    void TearDown() override
    {
        // Runs after tests that never allocated the settings tree and after the one that already
        // freed it, so the call has to be harmless in both cases. The importer goes before the
        // manager it was created with, and the checks on leftovers come after both.
        VQmtIOSettings::FreeIOSettings();
        importer->Destroy();
        manager->Destroy();
        // The progress object the transfers made goes with the library.
        EXPECT_EQ(gGlobalProgress, nullptr);
        EXPECT_EQ(gReaderScript.liveReaders, 0);
        for (const std::string& file : files)
            remove(file.c_str());
    }
    std::string MakeFile(const char* suffix)
    {
        // The name is recorded for removal in TearDown and returned as a copy, so later calls that
        // grow the vector don't affect it.
        files.push_back(WriteTemporaryFile(suffix, "content"));
        return files.back();
    }

    VQmtSdkManager* manager = nullptr;
    VQmtImporter* importer = nullptr;
    FakeFormatIds ids;
    std::vector<std::string> files;
};

} // namespace

TEST_F(ImporterTest, UnknownExtensionFailsAndLeavesTheSceneAlone)
{
    const std::string name = MakeFile(".xyz");
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    const int childrenBefore = scene->GetRootNode()->GetChildCount(false);
    // Counted after the scene is created, so an equal count at the end means the failed import
    // left no object of its own in the manager.
    const int objectsBefore = manager->GetObjectCount();

    int id = 0;
    EXPECT_FALSE(manager->GetIOPluginRegistry()->DetectFileFormat(name.c_str(), id));
    // Initialize succeeds although no reader knows the extension; the failure shows only when
    // Import needs a reader.
    EXPECT_TRUE(importer->Initialize(name.c_str()));
    EXPECT_FALSE(importer->Import(scene, nullptr));
    EXPECT_NE(importer->GetLastErrorID(), -1);
    EXPECT_STRNE(importer->GetLastErrorString(), "");
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(false), childrenBefore);
    EXPECT_STREQ(XRefGetDocumentInfoUrl(scene->GetDocumentInfo(), kSrcDocumentUrlProperty), "");
    EXPECT_EQ(manager->GetObjectCount(), objectsBefore);
    EXPECT_EQ(importer->GetFile(), nullptr);
    scene->Destroy();
}

TEST_F(ImporterTest, OpeningReportsWhatTheReaderSays)
{
    const std::string name = MakeFile(".fake");
    importer->SetFileFormat(ids.reader);
    gReaderScript.major = 3;
    EXPECT_TRUE(importer->Initialize(name.c_str()));
    EXPECT_EQ(gReaderScript.opens, 0); // not the native extension: opened on demand
    ASSERT_TRUE(importer->FileOpen(nullptr));
    EXPECT_EQ(gReaderScript.lastOpenedName, name);

    int major = 0, minor = 0, revision = 0;
    // The major version 3 set in the script is not what comes back here: with this reader the
    // importer answers 5.0.0.
    importer->GetFileVersion(major, minor, revision);
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(revision, 0);
    // Both variables start with values other than the expected ones, so the comparisons pass only
    // if GetAxisInfo has written to them.
    VQmtAxisSystem axes(VQmtAxisSystem::eHoxaYUp);
    VQmtSystemUnit unit(1.0);
    ASSERT_TRUE(importer->GetAxisInfo(&axes, &unit));
    EXPECT_EQ(axes, VQmtAxisSystem(VQmtAxisSystem::eOpenGL));
    EXPECT_EQ(unit, VQmtSystemUnit(2.54));
    EXPECT_FALSE(importer->GetAxisInfo(nullptr, &unit));
    // Take queries belong to native files only and never ask for options.
    EXPECT_EQ(importer->GetTakeCount(), 0);
    EXPECT_STREQ(importer->GetCurrentTakeName(), "");
    EXPECT_EQ(gReaderScript.optionsMade, 0);
}

TEST_F(ImporterTest, OpenFailuresAndTheirErrors)
{
    struct Case
    {
        const char* what;
        bool openSucceeds;
        int readerError;
        int major;
        int expectedId;
        const char* expectedText;
    };
    // The first two rows fail in the reader, and the importer turns the reader's id into its own:
    // 2 stays 2, but 5 becomes 9. In the third row the reader opens the file without an error
    // (-1), and it is the importer that refuses major version 8.
    const Case cases[] = {
        {"reader version error kept", false, 2, 6, 2, "File version is not supported anymore"},
        {"reader password error", false, 5, 6, 9, "Wrong password"},
        {"native version too new", true, -1, 8, 1, "QMT File version 8 is not supported in this product"},
    };
    const std::string name = MakeFile(".fakeqmt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gReaderScript.openSucceeds = c.openSucceeds;
        gReaderScript.openErrorId = c.readerError;
        gReaderScript.major = c.major;
        importer->SetFileFormat(ids.nativeReader);
        importer->Initialize(name.c_str());
        EXPECT_FALSE(importer->FileOpen(nullptr));
        EXPECT_EQ(importer->GetLastErrorID(), c.expectedId);
        EXPECT_STREQ(importer->GetLastErrorString(), c.expectedText);
        // Starts as eOpenGL so that the default is seen to be written: after a failed open, the
        // answer is HoxaYUp and centimetres rather than the caller's old value.
        VQmtAxisSystem axes(VQmtAxisSystem::eOpenGL);
        VQmtSystemUnit unit(1.0);
        importer->GetAxisInfo(&axes, &unit);
        EXPECT_EQ(axes, VQmtAxisSystem::HoxaYUp);
        EXPECT_EQ(unit, VQmtSystemUnit::cm);
        // The importer is still alive here, so the reader must have been released by the failed
        // FileOpen itself, including in the row where the reader had opened the file.
        EXPECT_EQ(gReaderScript.liveReaders, 0);
    }

    // Reset drops the file name given to Initialize, so the next FileOpen fails for lack of a
    // name, with id 6, instead of trying the old file again.
    importer->Reset();
    EXPECT_FALSE(importer->FileOpen(nullptr));
    EXPECT_EQ(importer->GetLastErrorID(), 6);
    EXPECT_STREQ(importer->GetLastErrorString(),
                 "Uninitialized filename, use method Initialize(char* pFilename) first");
}

TEST_F(ImporterTest, ReadFailuresAndTheirErrors)
{
    const std::string name = MakeFile(".fake");
    // The reader's id and its own words reach the importer's caller.
    struct Case
    {
        int readerError;
        const char* readerText;
        int expectedId;
        const char* expectedText;
    };
    // Id and text are handled separately. The id is translated: 5 becomes 9, 6 becomes 10, and 9,
    // 10 and -1 all become 7. A text from the reader passes through word for word; only an empty
    // one is replaced by a text chosen from the reader's id, which is why 10 is named in the last
    // row.
    const Case cases[] = {
        {5, "", 9, "File is password protected and the provided password is wrong."},
        {0, "", 0, "File is corrupted"},
        {0, "line 1: a vertex needs three coordinates", 0, "line 1: a vertex needs three coordinates"},
        {1, "version 9 of the chunk 0x4d4d", 1, "version 9 of the chunk 0x4d4d"},
        {6, "", 10, "Stream options not set"},
        {9, "the element <node> of line 4 has no id", 7, "the element <node> of line 4 has no id"},
        {-1, "", 7, "The reader stopped without giving a reason"},
        // A reader's own id outside the common table (a stream error).
        {10, "", 7, "The reader stopped with its error 10, without giving a reason"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedText);
        gReaderScript.readSucceeds = false;
        gReaderScript.readErrorId = c.readerError;
        gReaderScript.readErrorText = c.readerText;
        importer->SetFileFormat(ids.reader);
        importer->Initialize(name.c_str());
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        EXPECT_FALSE(importer->Import(scene, nullptr));
        EXPECT_EQ(importer->GetLastErrorID(), c.expectedId);
        EXPECT_STREQ(importer->GetLastErrorString(), c.expectedText);
        // The reader's message has its own channel and stays available after a failed read,
        // whichever error was reported.
        VString message;
        importer->GetMessage(message);
        EXPECT_STREQ(message, "read message");
        scene->Destroy();
    }
}

TEST_F(ImporterTest, ImportStampsTheSourcePathAndReleasesItsOptions)
{
    const std::string name = MakeFile(".fake");
    importer->SetFileFormat(ids.reader);
    // Dropping the first five characters removes "/tmp/", so this relies on temporary files lying
    // there: "/tmp/a.fake" becomes "/tmp/../tmp/a.fake". That is the same file by a longer path,
    // so the stamped address shows whether the path was cleaned.
    const std::string given = std::string("/tmp/../tmp/") + name.substr(5);
    importer->Initialize(given.c_str());
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(importer->Import(scene, nullptr));
    EXPECT_EQ(gReaderScript.optionsMade, 1);
    ASSERT_NE(scene->GetDocumentInfo(), nullptr);
    EXPECT_STREQ(XRefGetDocumentInfoUrl(scene->GetDocumentInfo(), kSrcDocumentUrlProperty), VCleanPath(given.c_str()));
    // The options made for the import are gone with it.
    for (int i = 0; i < manager->GetObjectCount(); ++i)
        EXPECT_FALSE(manager->GetObject(i)->Is(VQmtStreamOptions::ClassId));
    scene->Destroy();
}

TEST_F(ImporterTest, ProgressRunsFromZeroToHundredInOrder)
{
    // The recorder is never handed to the importer; it only has to exist before the import starts.
    RecordingProgress progress;
    const std::string name = MakeFile(".fake");
    importer->SetFileFormat(ids.reader);
    importer->Initialize(name.c_str());
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(importer->Import(scene, nullptr));
    // Must stop the test on failure, since front and back need a vector that isn't empty. Two
    // entries are the least that can hold both 0 and 100; equal neighbours are allowed below.
    ASSERT_GE(progress.percents.size(), 2u);
    EXPECT_EQ(progress.percents.front(), 0);
    EXPECT_EQ(progress.percents.back(), 100);
    for (size_t i = 1; i < progress.percents.size(); ++i)
        EXPECT_LE(progress.percents[i - 1], progress.percents[i]);
    scene->Destroy();
}

TEST_F(ImporterTest, StreamWithoutFileIsReadFromAPrivateCopy)
{
    // The factor 7 is odd, so the low byte runs through all 256 values, zero included, before
    // repeating: index 37 gives 259, stored as 3. A copy that stopped at a zero byte or came out
    // short would differ from these 70000 bytes.
    std::string bytes(70000, 'x');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    VMemoryFile* stream = new VMemoryFile();
    ASSERT_TRUE(stream->Open(&bytes[0], bytes.size(), false));
    importer->SetFileFormat(ids.reader);
    ASSERT_TRUE(importer->Initialize(stream));
    EXPECT_EQ(importer->GetFile(), stream);
    // No FileOpen has been called: Initialize with a stream has already made the copy and opened
    // the reader on it.
    EXPECT_EQ(gReaderScript.lastOpenedContent, bytes);
    const std::string copy = gReaderScript.lastOpenedName;
    // True only if the copy's base name begins with the prefix, as the first match must lie just
    // after the last slash.
    EXPECT_EQ(copy.find("vqmtreader"), copy.rfind('/') + 1);
    FILE* existing = fopen(copy.c_str(), "rb");
    EXPECT_NE(existing, nullptr);
    if (existing != nullptr)
        fclose(existing);
    // Closing the file removes the copy.
    importer->FileClose();
    EXPECT_EQ(fopen(copy.c_str(), "rb"), nullptr);
    EXPECT_EQ(importer->GetFile(), nullptr);
}

TEST_F(ImporterTest, NativeTakeInformationIsLoadedOncePerOpenFile)
{
    const std::string name = MakeFile(".fakeqmt");
    importer->SetFileFormat(ids.nativeReader);
    importer->Initialize(name.c_str());
    EXPECT_TRUE(importer->IsQMT());
    // The first take query loads the information and makes options once. An answer of no takes
    // still counts as loaded, so the next query makes none. FileClose discards what was loaded,
    // and the query after it brings the counter to 2.
    EXPECT_EQ(importer->GetTakeCount(), 0);
    EXPECT_EQ(gReaderScript.optionsMade, 1);
    EXPECT_EQ(importer->GetTakeInfo(0), nullptr);
    EXPECT_EQ(gReaderScript.optionsMade, 1);
    importer->FileClose();
    EXPECT_EQ(importer->GetSceneInfo(), nullptr);
    EXPECT_EQ(gReaderScript.optionsMade, 2);

    // With the information loaded, an import without options reads with
    // native reader options, which it releases.
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(importer->Import(scene, nullptr));
    EXPECT_TRUE(gReaderScript.lastReadNativeOptions);
    EXPECT_EQ(gReaderScript.optionsMade, 2);
    for (int i = 0; i < manager->GetObjectCount(); ++i)
        EXPECT_FALSE(manager->GetObject(i)->Is(VQmtStreamOptions::ClassId));
    scene->Destroy();

    // The file is closed after this change because information already loaded would answer the
    // query without asking the reader for options.
    gReaderScript.givesOptions = false;
    importer->FileClose();
    EXPECT_STREQ(importer->GetCurrentTakeName(), "");
    EXPECT_EQ(importer->GetLastErrorID(), 7);
}

TEST_F(ImporterTest, TakeQueriesAnswerFromTheFileSummaryAndReachTheRead)
{
    gReaderScript.nativeOptions = true;
    gReaderScript.takes = {"Take 001", "Walk"};
    gReaderScript.currentTake = "Walk";
    gReaderScript.sceneUrl = "file:///scenes/source.qmt";
    const std::string name = MakeFile(".fakeqmt");
    importer->SetFileFormat(ids.nativeReader);
    ASSERT_TRUE(importer->Initialize(name.c_str()));

    ASSERT_EQ(importer->GetTakeCount(), 2);
    ASSERT_NE(importer->GetTakeInfo(0), nullptr);
    EXPECT_STREQ(importer->GetTakeInfo(0)->mName, "Take 001");
    EXPECT_STREQ(importer->GetTakeInfo(1)->mName, "Walk");
    // Indices 2 and -1 lie just outside the valid range of 0 to 1 and give null.
    EXPECT_EQ(importer->GetTakeInfo(2), nullptr);
    EXPECT_EQ(importer->GetTakeInfo(-1), nullptr);
    EXPECT_STREQ(importer->GetCurrentTakeName(), "Walk");
    ASSERT_NE(importer->GetSceneInfo(), nullptr);
    EXPECT_STREQ(XRefGetDocumentInfoUrl(importer->GetSceneInfo(), kDocumentUrlProperty), "file:///scenes/source.qmt");
    EXPECT_EQ(gReaderScript.optionsMade, 1);

    // The import takes the scene information, keeping the document's own
    // embedded address, and the reader gets the importer's takes.
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    scene->SetDocumentInfo(VQmtDocumentInfo::Create(manager, ""));
    // Only the embedded address is set beforehand. It must survive the import, while the document
    // address comes from the file's summary and the source address from the path that was read.
    XRefSetDocumentInfoUrl(scene->GetDocumentInfo(), kDocumentEmbeddedUrlProperty, "file:///embedded.qmt");
    ASSERT_TRUE(importer->Import(scene, nullptr));
    EXPECT_EQ(gReaderScript.lastReadTakes, gReaderScript.takes);
    VQmtDocumentInfo* info = scene->GetDocumentInfo();
    EXPECT_STREQ(XRefGetDocumentInfoUrl(info, kDocumentUrlProperty), "file:///scenes/source.qmt");
    EXPECT_STREQ(XRefGetDocumentInfoUrl(info, kDocumentEmbeddedUrlProperty), "file:///embedded.qmt");
    EXPECT_STREQ(XRefGetDocumentInfoUrl(info, kSrcDocumentUrlProperty), VCleanPath(name.c_str()));

    // Options the caller edits get the importer's takes back before the read.
    VQmtStreamOptions* options = importer->GetImportOptions(VQmtImporter::eParseFile);
    ASSERT_NE(options, nullptr);
    // The cast is unchecked, so the options must really be of the native reader's type. Clearing
    // the takes makes the check after the import meaningful: they can reach the reader only if the
    // importer puts them back.
    static_cast<VQmtStreamOptionsQmtReader*>(options)->GetSummaryInfo().ClearTakeInfo();
    ASSERT_TRUE(importer->Import(scene, options));
    EXPECT_EQ(gReaderScript.lastReadTakes, gReaderScript.takes);
    // Options obtained by the caller are released by the caller, unlike those the importer makes
    // when Import is given null.
    importer->ReleaseImportOptions(options);
    scene->Destroy();
}

TEST_F(ImporterTest, SettingsOfTheOptionTreeReachTheReaderOptions)
{
    const char* const kReferenceNode = "Import|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_REFERENCENODE";
    const std::string name = MakeFile(".obj");
    importer->SetFileFormat(ids.objReader);
    importer->Initialize(name.c_str());
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");

    // Without the shared tree the options keep their own defaults.
    ASSERT_TRUE(importer->Import(scene, nullptr));
    EXPECT_EQ(gReaderScript.lastReferenceNode, 1);

    VQmtIOSettings::AllocateIOSettings(*manager);
    VQmtIOSettings* tree = VQmtIOSettings::IOSettingsRef();
    ASSERT_NE(tree, nullptr);
    FillCommonIOSettings(*tree, true);
    manager->GetIOPluginRegistry()->FillIOSettingsForReadersRegistered(*tree);
    // Written after both fills, so false is the last value this path receives. The import without
    // a tree gave 1, so a 0 from here on has to come from the tree.
    tree->SetBoolProp(kReferenceNode, false);

    VQmtStreamOptions* options = importer->GetImportOptions(VQmtImporter::eParseFile);
    ASSERT_NE(options, nullptr);
    // Starts as true so that a Get that wrote nothing would fail the check below.
    bool referenceNode = true;
    EXPECT_TRUE(options->GetOption("REFERENCENODE").Get(&referenceNode, eQmtBool));
    EXPECT_FALSE(referenceNode);
    importer->ReleaseImportOptions(options);
    ASSERT_TRUE(importer->Import(scene, nullptr));
    EXPECT_EQ(gReaderScript.lastReferenceNode, 0);

    scene->Destroy();
    VQmtIOSettings::FreeIOSettings();
}
