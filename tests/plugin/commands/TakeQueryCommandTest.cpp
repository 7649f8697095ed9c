/*
 * Runs the QMTRead and QMTGetTake commands through the plugin test host and checks their result
 * strings, their number arrays and the errors shown. A successful QMTRead leaves a file open that
 * later queries answer from, and a failed one closes it, so the order of the commands inside a
 * test matters. Two tests read a prepared file with two takes; the last one writes its own file
 * with the library, because it needs a take name that looks like commands.
 */
#include "../PluginTestHost.h"

#include "api/HDoubleArray.h"
#include "object/VQmtTakeInfo.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <fstream>

namespace {

using plugintest::PluginTest;

// A written file with two takes: "Walk Cycle<tab>2" ("slow") and "Run"
// ("fast"), each with a local span of -5 to 50 and a reference span of 0
// to 40 frames at 30 frames a second.
std::string TakesFile()
{
    return std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/qmt6/seeds/takes_binary.qmt";
}

class TakeQueryCommandTest : public PluginTest
{
protected:
    // Matches any part of an error, so a test names just the text it cares about; one hit among
    // the collected errors is enough.
    static bool ErrorShown(const std::string& text)
    {
        for (const std::string& e : Errors()) {
            if (e.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    static std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
    // Uses HCommandResult because the span queries answer with numbers, start then end, where Run
    // hands back text. A failing command is recorded by EXPECT_TRUE without stopping the test, as
    // an ASSERT cannot be used in a function that returns a value.
    static std::vector<double> Span(const std::string& command)
    {
        HCommandResult result;
        EXPECT_TRUE(HGlobal::executeCommand(HString(command.c_str()), result));
        HDoubleArray values;
        result.getResult(values);
        std::vector<double> out;
        for (unsigned int i = 0; i < values.length(); ++i)
            out.push_back(values[i]);
        return out;
    }
};

TEST_F(TakeQueryCommandTest, QueriesAnswerForTheFileReadLast)
{
    // Has to come before the first QMTRead of this test, since it checks the answer with nothing
    // open.
    EXPECT_FALSE(Run("QMTGetTakeCount"));
    EXPECT_TRUE(ErrorShown("No QMT file to query. Use command QMTRead first."));

    std::string result;
    ASSERT_TRUE(Run("QMTRead -file " + Quoted(TakesFile()), &result));
    EXPECT_EQ(result, "Success");
    ASSERT_TRUE(Run("QMTGetTakeCount", &result));
    EXPECT_EQ(result, "2");
    // Names come back as plain text, a tab included, in the file's order.
    ASSERT_TRUE(Run("QMTGetTakeName 1", &result));
    EXPECT_EQ(result, "Walk Cycle\t2");
    ASSERT_TRUE(Run("QMTGetTakeName 2", &result));
    EXPECT_EQ(result, "Run");
    ASSERT_TRUE(Run("QMTGetTakeComment 1", &result));
    EXPECT_EQ(result, "slow");
    // The lookup by name is the inverse of QMTGetTakeName and counts from 1 too.
    ASSERT_TRUE(Run("QMTGetTakeIndex \"Run\"", &result));
    EXPECT_EQ(result, "2");
    // The doubled backslash leaves a backslash and a t in the command text, which HXL then reads
    // as the tab in the take's name.
    ASSERT_TRUE(Run("QMTGetTakeIndex \"Walk Cycle\\t2\"", &result));
    EXPECT_EQ(result, "1");

    // Spans in the host's time unit: 24 frames a second, then 30.
    EXPECT_EQ(Span("QMTGetTakeLocalTimeSpan 1"), (std::vector<double>{-4.0, 40.0}));
    // Frames at 30 a second are rescaled to the host's 24: 40 / 30 * 24 = 32 here, and -5 to 50
    // became -4 to 40 above.
    EXPECT_EQ(Span("QMTGetTakeReferenceTimeSpan 2"), (std::vector<double>{0.0, 32.0}));
    // With the host at 30 frames a second too, the stored -5 to 50 come back unscaled.
    ASSERT_TRUE(Run("currentUnit -time ntsc"));
    EXPECT_EQ(Span("QMTGetTakeLocalTimeSpan 2"), (std::vector<double>{-5.0, 50.0}));

    struct Case
    {
        const char* command;
        const char* error;
    };
    // Indices 0, 3 and -1 lie outside the valid 1 to 2, and "run" shows that names are matched by
    // case. The other entries have an argument too many or too few, and each expects the syntax
    // line of its own command.
    const Case failures[] = {
        {"QMTGetTakeName 0", "No such take."},
        {"QMTGetTakeName 3", "No such take."},
        {"QMTGetTakeComment -1", "No such take."},
        {"QMTGetTakeIndex \"run\"", "No such take."},
        {"QMTGetTakeCount 1", "Use syntax: QMTGetTakeCount"},
        {"QMTGetTakeIndex", "Use syntax: QMTGetTakeIndex takename"},
        {"QMTGetTakeName", "Use syntax: QMTGetTakeName takeindex"},
        {"QMTGetTakeComment 1 2", "Use syntax: QMTGetTakeComment takeindex"},
        {"QMTGetTakeLocalTimeSpan", "Use syntax: QMTGetTakeLocalTimeSpan takeindex"},
        {"QMTGetTakeReferenceTimeSpan", "Use syntax: QMTGetTakeReferenceTimeSpan takeindex"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.command);
        hoxa::HoxaTestHost::clearExecutedScripts();
        EXPECT_FALSE(Run(c.command));
        EXPECT_TRUE(ErrorShown(c.error));
    }
    // The file stays open through failed queries.
    ASSERT_TRUE(Run("QMTGetTakeCount", &result));
    EXPECT_EQ(result, "2");
}

TEST_F(TakeQueryCommandTest, AFailedReadClosesTheOpenFile)
{
    const std::string notAScene = std::string(::testing::TempDir()) + "/not_a_scene.qmt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command reads it.
    std::ofstream(notAScene) << "plain text, not a scene\n";
    struct Case
    {
        std::string command;
        std::string error;
    };
    // The flag is matched by case, so -F fails. An empty name and a file that is no scene get the
    // same syntax message as a missing or extra argument; a path that does not exist has its own
    // message, which quotes the path.
    const Case failures[] = {
        {"QMTRead -F " + Quoted(TakesFile()), "Use syntax: QMTRead -f filename"},
        {"QMTRead -f", "Use syntax: QMTRead -f filename"},
        {"QMTRead -f " + Quoted(TakesFile()) + " extra", "Use syntax: QMTRead -f filename"},
        {"QMTRead -f \"\"", "Use syntax: QMTRead -f filename"},
        {"QMTRead -f " + Quoted(notAScene), "Use syntax: QMTRead -f filename"},
        {"QMTRead -f " + Quoted(notAScene + ".missing"), "QMTRead error: file not found: \"" + notAScene + ".missing\"."},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.command);
        // Opened anew for each case, since the failing read of the case before has closed the
        // file.
        ASSERT_TRUE(Run("QMTRead -f " + Quoted(TakesFile())));
        // Reading the same file again keeps it open.
        ASSERT_TRUE(Run("QMTRead -f " + Quoted(TakesFile())));
        EXPECT_FALSE(Run(c.command));
        EXPECT_TRUE(ErrorShown(c.error));
        // Even a call refused for its syntax drops the file opened above, so the count that would
        // have been 2 is now an error.
        EXPECT_FALSE(Run("QMTGetTakeCount"));
        EXPECT_TRUE(ErrorShown("No QMT file to query. Use command QMTRead first."));
    }
    std::remove(notAScene.c_str());
}

TEST_F(TakeQueryCommandTest, TakeNamesWithQuotesAndSemicolonsAreData)
{
    // A file whose first take's name would end an HXL command and open
    // another if it were pasted into one.
    const std::string name = "Run; file -new; \"fast\"";
    const std::string path = std::string(::testing::TempDir()) + "/odd_take_names.qmt";
    {
        QmtHoxaSdkManager& manager = *QmtHoxaSdkManager::HoxaSdkManagerPtr();
        VQmtScene* scene = VQmtScene::Create(&manager, "takes");
        // CreateTake is given a pointer to writable characters, so each name gets a non-const
        // string of its own to point into.
        std::string first = name;
        std::string second = "Walk";
        ASSERT_TRUE(scene->CreateTake(&first[0]));
        ASSERT_TRUE(scene->CreateTake(&second[0]));
        // SetTakeInfo gets no separate take argument: the name inside the info says which take it
        // describes, so it has to be one given to CreateTake above.
        for (const std::string& take : {name, std::string("Walk")}) {
            VQmtTakeInfo info;
            info.mName = take.c_str();
            info.mDescription = "odd";
            ASSERT_TRUE(scene->SetTakeInfo(info));
        }
        VQmtWriterQmt6 writer(manager, nullptr);
        writer.SetExportMode(VQmtWriterQmt6::eBINARY);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options));
        // Closed before the options and the scene are destroyed, and before QMTRead opens the same
        // path below.
        writer.FileClose();
        options->Destroy();
        scene->Destroy();
    }
    // A marker in the host scene: a "file -new" run out of the take's name would empty the scene,
    // and this node would be gone.
    hoxa::HoxaTestHost::createNode("transform", "kept");
    std::string result;
    ASSERT_TRUE(Run("QMTRead -f " + Quoted(path)));
    ASSERT_TRUE(Run("QMTGetTakeName 1", &result));
    EXPECT_EQ(result, name);
    // Quotes inside the name are escaped once for HXL and once more for C++, so the command looks
    // up the very characters held in name.
    ASSERT_TRUE(Run("QMTGetTakeIndex \"Run; file -new; \\\"fast\\\"\"", &result));
    EXPECT_EQ(result, "1");
    // The name is used as data by the import: no command of it runs.
    ASSERT_TRUE(Run("QMTImport -f " + Quoted(path) + " -t 1"));
    EXPECT_NO_THROW(hoxa::HoxaTestHost::node("kept"));
    std::remove(path.c_str());
}

} // namespace
