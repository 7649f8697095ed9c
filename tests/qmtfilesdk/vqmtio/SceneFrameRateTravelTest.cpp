// A scene's frame rate through every scene-file writer and back: a capture
// rate that no fixed mode has keeps every digit, and a file whose rate is
// no rate a take runs at is read at the default rate, said.

#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <string>

using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {

const char* const kSceneWriters[] = {"QMT binary (*.qmt)",    "QMT ascii (*.qmt)",        "QMT 5.0 binary (*.qmt)",
                                     "QMT 5.0 ascii (*.qmt)", "QMT 7.0 binary (*.qmt)",   "QMT 7.0 ascii (*.qmt)",
                                     "QMT encrypted (*.qmt)", "QMT 7.0 encrypted (*.qmt)"};

// GoogleTest builds a new fixture object for each test, so each test gets its own manager and
// folder. The manager is destroyed in TearDown, before the folder member goes away.
class SceneFrameRateTravel : public ::testing::Test
{
protected:
    void SetUp() override { manager = VQmtSdkManager::Create(); }
    void TearDown() override { manager->Destroy(); }

    bool Write(double rate, const char* description, const std::string& path)
    {
        // The source scene lives only for this call, so the rate that Read reports comes from a
        // scene of its own, filled from the file.
        VQmtScene* scene = VQmtScene::Create(manager, "source");
        scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "Hips"));
        scene->GetGlobalTimeSettings()->SetFrameRate(rate);
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        const int id = manager->GetIOPluginRegistry()->FindWriterIDByDescription(description);
        // A description that the registry does not know gives a negative id. The && then skips
        // Initialize, and the expectation below records the failure.
        bool written = id >= 0 && exporter->Initialize(path.c_str());
        if (written) {
            exporter->SetFileFormat(id);
            written = exporter->Export(scene, nullptr);
        }
        // An EXPECT lets the exporter and scene still be destroyed after a failure. The error
        // string has to be read before the exporter goes.
        EXPECT_TRUE(written) << exporter->GetLastErrorString();
        exporter->Destroy();
        scene->Destroy();
        return written;
    }

    // The rate of the scene read from the file; the reader's message in
    // message.
    double Read(const std::string& path, std::string& message)
    {
        // The reader is chosen by detecting the format from the file, so the caller passes no
        // description.
        int id = -1;
        EXPECT_TRUE(manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), id)) << path;
        VQmtScene* read = VQmtScene::Create(manager, "read");
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        const bool done = importer->Initialize(path.c_str()) && importer->Import(read, nullptr);
        // A failed import is recorded but does not stop the function: it still returns whatever
        // rate the scene holds.
        EXPECT_TRUE(done) << importer->GetLastErrorString();
        VString text;
        importer->GetMessage(text);
        // Copied into the caller's string while text is in scope.
        message = text.Buffer();
        importer->Destroy();
        const double rate = read->GetGlobalTimeSettings()->GetFrameRate();
        read->Destroy();
        return rate;
    }

    VQmtSdkManager* manager = nullptr;
    TempDir folder;
};

TEST_F(SceneFrameRateTravel, ACustomRateKeepsEveryDigitThroughEverySceneFile)
{
    for (const char* description : kSceneWriters) {
        // EXPECT_EQ compares doubles exactly, so a text writer must write enough digits to restore
        // the same value. 1.0 / 3.0 tests this hardest, as it has no finite decimal form.
        for (double rate : {107.526878, 65.053345, 1.0 / 3.0, 29.97, 120.0}) {
            SCOPED_TRACE(testing::Message() << description << " at " << rate);
            const std::string path = folder.File("rate.qmt");
            ASSERT_TRUE(Write(rate, description, path));
            std::string message;
            // 29.97 is the NTSC mode's, whose rate is 29.97002617.
            EXPECT_EQ(rate == 29.97 ? VTime::GetFrameRate(VTime::eModeNtscDrop) : rate, Read(path, message));
            // A valid rate must read without any warning, even when no fixed mode has it.
            EXPECT_EQ("", message);
        }
    }
}

TEST_F(SceneFrameRateTravel, ARateNoTakeRunsAtIsReadAsTheDefaultSaid)
{
    // The test swaps the rate as quoted text, often for one of another length, so it uses the text
    // writers only.
    const char* const kAsciiWriters[] = {"QMT ascii (*.qmt)", "QMT 5.0 ascii (*.qmt)", "QMT 7.0 ascii (*.qmt)"};
    for (const char* description : kAsciiWriters) {
        const std::string path = folder.File("bad.qmt");
        ASSERT_TRUE(Write(107.526878, description, path));
        const std::string written = ReadAll(path);
        // The quotes are part of the search, so the match covers the whole value and not digits
        // inside a longer number.
        const std::string field = "\"107.526878\"";
        const size_t at = written.find(field);
        ASSERT_NE(std::string::npos, at) << description;
        // 1e9 is over the limit of 1000000, 0 and -5 are not above 0, nan and inf are not finite,
        // and 12abc starts as a number but does not end as one.
        for (const char* rate : {"1e9", "0", "-5", "nan", "inf", "12abc", ""}) {
            SCOPED_TRACE(testing::Message() << description << " FrameRate \"" << rate << "\"");
            // Each pass edits a fresh copy, which keeps the offset in at valid after a replacement
            // of another length.
            std::string text = written;
            text.replace(at, field.size(), std::string("\"") + rate + "\"");
            WriteAll(path, text);
            std::string message;
            // Read also expects the import to succeed, so a bad rate must fall back to 30 and not
            // refuse the file.
            EXPECT_EQ(30.0, Read(path, message));
            // The whole message is compared, so the warning must quote the rate as the file spells
            // it and nothing else may be reported.
            EXPECT_EQ("Warning: The scene's frame rate \"" + std::string(rate) +
                          "\" (FrameRate) is no rate a take can run at (a number above 0 and at most 1000000 frames "
                          "a second): the scene runs at 30 frames a second; its keys keep their times.\n",
                      message);
        }
    }
}

} // namespace
