// Failed transfers fail their command and say what failed and why, in the
// command's error, the report and the log; messages appear only when they
// say something true.

#include "../PluginTestHost.h"
#include "../../qmtfilesdk/vqmtio/fieldstream/FailingAllocations.h"

#include "app/HoxaApplication.h"
#include "dialog/HWindow.h"
#include "testapi/SceneDump.h"
#include "vqmtio/VQmtIOSettings.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plugintest::PluginFolderTest;

std::string SeedFile(const char* name)
{
    return std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/qmt6/seeds/" + name;
}

// Adds the quotes only and escapes nothing, so the path must not contain a quote itself.
std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// A file that cannot be opened reads as empty text, so looking for a reason in a log that was
// never written fails the check instead of stopping the test.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are there for the next command.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class FailureReportTest : public PluginFolderTest
{
protected:
    void TearDown() override
    {
        // Only some tests bring the window into being, hence the check before it is freed.
        if (HWindow::IsAllocated())
            HWindow::Free();
        PluginFolderTest::TearDown();
    }
    // The errors shown since the last call, joined by new lines.
    static std::string TakeErrors()
    {
        // Clearing the list afterwards limits the next call to what came in between. Tests also
        // call this just to drop old messages, and that empties the list AllMessages() reads as
        // well.
        std::string joined;
        for (const std::string& e : Errors())
            joined += e + "\n";
        hoxa::HostSession::instance().clearMessages();
        return joined;
    }
    static std::string AllMessages()
    {
        std::string joined;
        for (const auto& m : hoxa::HostSession::instance().messages())
            joined += m.text + "\n";
        return joined;
    }
    std::string Log() const { return ReadAll(mFolder + "/qmthoxalog.txt"); }
    std::string File(const char* name) const { return mFolder + "/" + name; }
};

TEST_F(FailureReportTest, FailedExportsFailTheCommandAndSayWhy)
{
    hoxa::HoxaTestHost::createNode("transform", "box");
    const std::string folder = File("already_a_folder.qmt");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // "plain" is an ordinary file, so a path that goes through it as if it were a folder cannot be
    // created.
    const std::string inFile = File("plain") + "/out.qmt";
    WriteAll(File("plain"), "x");
    struct Case
    {
        std::string target;
        std::string reason;
    };
    const Case cases[] = {
        {folder, "it is a folder"},
        {inFile, File("plain")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        TakeErrors();
        std::string result = "untouched";
        EXPECT_FALSE(Run("QMTExport -f " + Quoted(c.target), &result));
        const std::string errors = TakeErrors();
        EXPECT_NE(errors.find("QMTExport error: Cannot write \"" + c.target + "\""), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        // The host adds no reason of its own that says less.
        EXPECT_EQ(errors.find("Unexpected Internal Failure"), std::string::npos) << errors;
        EXPECT_NE(Log().find(c.reason), std::string::npos) << Log();
    }
    // The failed export must not have removed or replaced the folder that stood at its target.
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(FailureReportTest, AnExportThatDoesNotFitKeepsTheOldFileAndFails)
{
    hoxa::HoxaTestHost::createNode("transform", "box");
    const std::string target = File("scene.qmt");
    const std::string old = "the previous content";
    WriteAll(target, old);
    // A file size limit stands for a full disk: the write fails part way.
    const pid_t child = fork();
    // The export runs in a child process because the limit set there could not be raised again and
    // would hinder the tests that follow.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process at the limit. When it is ignored, the write
        // returns an error instead, which the export has to handle and report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {256, 256};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(10);
        hoxa::HostSession::instance().setEcho(false);
        if (Run("QMTExport -f " + Quoted(target)))
            _exit(1);
        const std::string errors = TakeErrors();
        if (errors.find("QMTExport error: Cannot write \"" + target + "\"") == std::string::npos)
            _exit(2);
        // Expectations that fail in the child would not reach the parent, so the exit code carries
        // the outcome: 0 as wanted, 1 the export succeeded, 2 the message is missing, 3 the host's
        // vague error appeared, 10 the limit could not be set. _exit also skips the cleanup that
        // belongs to the parent.
        _exit(errors.find("Unexpected Internal Failure") == std::string::npos ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case its exit code would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Holds only if the export leaves the target alone until the new content has been written in
    // full.
    EXPECT_EQ(ReadAll(target), old);
}

TEST_F(FailureReportTest, AReadOnlyFolderIsNamedWithTheSystemsReason)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    hoxa::HoxaTestHost::createNode("transform", "box");
    const std::string folder = File("locked");
    // Mode 0500 lets the folder be listed and entered, but nothing can be created in it.
    ASSERT_EQ(mkdir(folder.c_str(), 0500), 0);
    EXPECT_FALSE(Run("QMTExport -f " + Quoted(folder + "/out.qmt")));
    const std::string errors = TakeErrors();
    EXPECT_NE(errors.find("Permission denied"), std::string::npos) << errors;
    EXPECT_NE(errors.find(folder + "/out.qmt"), std::string::npos) << errors;
    // Gives the write permission back, without which entries of the folder could not be deleted.
    chmod(folder.c_str(), 0700);
}

TEST_F(FailureReportTest, VersionFiveIsWrittenInBinaryAndAscii)
{
    hoxa::HoxaTestHost::createNode("transform", "box");
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    settings.SetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", VString("QMT53_PL55"));
    // Reading the value back proves that the list knows this version; otherwise the exports below
    // could quietly use another one.
    ASSERT_EQ(std::string(settings.GetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", VString("")).Buffer()),
              "QMT53_PL55");
    for (const char* ascii : {"false", "true"}) {
        SCOPED_TRACE(ascii);
        ASSERT_TRUE(Run(std::string("QMTExportInAscii -v ") + ascii));
        TakeErrors();
        const std::string file = File((std::string("v5") + ascii + ".qmt").c_str());
        EXPECT_TRUE(Run("QMTExport -f " + Quoted(file)));
        const std::string errors = TakeErrors();
        EXPECT_EQ(errors.find("cannot be written"), std::string::npos) << errors;
        struct stat info;
        EXPECT_EQ(stat(file.c_str(), &info), 0);
    }
}

TEST_F(FailureReportTest, UnreadableImportsNameTheFileAndTheReasonAndChangeNothing)
{
    const std::string valid = ReadAll(SeedFile("hierarchy_binary.qmt"));
    // Makes sure the cuts below fall inside the content: 300 bytes is then well short of half the
    // file.
    ASSERT_GT(valid.size(), 2000u);
    std::string corrupted = valid;
    // Overwrites the middle third only. In a file of 3000 bytes that is 1000 to 1999, so the start
    // still looks like a valid file and the reader gets as far as the damage.
    for (size_t i = valid.size() / 3; i < 2 * valid.size() / 3; ++i)
        corrupted[i] = static_cast<char>(0xA5);
    const std::string folder = File("folder.qmt");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct Case
    {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    const std::string unreadable = "File version not supported by this plug-in, or the file is corrupted";
    const Case cases[] = {
        {"empty.qmt", "", "The file is empty."},
        {"other.qmt", "# an OBJ file\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", unreadable},
        {"header.qmt", valid.substr(0, 300), ""},
        {"truncated.qmt", valid.substr(0, valid.size() / 2), ""},
        {"corrupted.qmt", corrupted, ""},
    };
    // One dump serves all the cases, because each failed import must leave the scene exactly like
    // this.
    const std::string before = hoxa::SceneDump::write();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(File(c.name.c_str()), c.bytes);
        TakeErrors();
        EXPECT_FALSE(Run("QMTImport -f " + Quoted(File(c.name.c_str()))));
        const std::string errors = TakeErrors();
        EXPECT_NE(errors.find("QMTImport error: Cannot read \"" + File(c.name.c_str()) + "\": "), std::string::npos)
            << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        EXPECT_EQ(errors.find("Use syntax"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("Unexpected Internal Failure"), std::string::npos) << errors;
        EXPECT_EQ(hoxa::SceneDump::write(), before);
    }
    // The folder stands apart from the loop because it has no bytes to write; its reason is the
    // system's own text.
    TakeErrors();
    EXPECT_FALSE(Run("QMTImport -f " + Quoted(folder)));
    const std::string errors = TakeErrors();
    EXPECT_NE(errors.find("Cannot read \"" + folder + "\": Is a directory"), std::string::npos) << errors;
    EXPECT_NE(Log().find("Is a directory"), std::string::npos);
    EXPECT_EQ(hoxa::SceneDump::write(), before);
}

// The library running out of memory in a transfer, at points spread over
// it: the command fails with "out of memory" and the file named in its error
// and the log, the old file stays, and the host's scene is as it was.
TEST_F(FailureReportTest, RunningOutOfMemoryFailsTheTransferWithItsReasonAndChangesNothing)
{
    using qmttest::FailingAllocations;
    hoxa::HoxaTestHost::createNode("transform", "box");
    const std::string target = File("scene.qmt");
    ASSERT_TRUE(Run("QMTExport -f " + Quoted(target)));
    // The file and the scene as they are now are the state every failed run below is compared
    // with.
    const std::string old = ReadAll(target);
    const std::string scene = hoxa::SceneDump::write();
    struct Road
    {
        const char* command;
        const char* verb;
    };
    for (const Road& road : {Road{"QMTExport", "write"}, Road{"QMTImport", "read"}}) {
        const std::string command = std::string(road.command) + " -f " + Quoted(target);
        // Armed with zeros, nothing fails and the allocations are only counted. The count is the
        // range over which the failing runs are spread.
        FailingAllocations::Arm(0, 0);
        const bool counted = Run(command);
        const unsigned long count = FailingAllocations::Disarm();
        ASSERT_TRUE(counted) << command;
        hoxa::HoxaTestHost::reset();
        hoxa::HoxaTestHost::createNode("transform", "box");
        // Confirms that a reset and a new box give the same dump as at the start, since the
        // successful runs below are undone in the same way.
        ASSERT_EQ(hoxa::SceneDump::write(), scene);
        // The counting export wrote the target anew: the old file goes back
        // for the runs that must leave it alone.
        WriteAll(target, old);
        int failed = 0;
        const unsigned long points = 16;
        for (unsigned long i = 0; i < points; ++i) {
            // Spreads the points evenly from the first allocation to the last. With a count of 151
            // they are 1, 11, 21 and so on up to 151; multiplying before dividing makes the last
            // one land exactly on the count.
            const unsigned long at = 1 + i * (count - 1) / (points - 1);
            SCOPED_TRACE(command + ": allocation " + std::to_string(at) + " of " + std::to_string(count));
            TakeErrors();
            // The old log goes, so a reason found in it later was written by this run.
            std::remove((mFolder + "/qmthoxalog.txt").c_str());
            FailingAllocations::Arm(at, FailingAllocations::eHooks);
            const bool done = Run(command);
            // Disarmed at once, so that the test's own strings and file reads do not run into the
            // failure.
            FailingAllocations::Disarm();
            const std::string errors = TakeErrors();
            // A transfer may get past a failed allocation and still succeed. That is no error
            // here, but it may have changed the scene and the file, so both are put back for the
            // next point.
            if (done) {
                hoxa::HoxaTestHost::reset();
                hoxa::HoxaTestHost::createNode("transform", "box");
                WriteAll(target, old);
                continue;
            }
            ++failed;
            // An import undone after it built part of the scene says so
            // after the reason.
            const std::string reason = std::string("Cannot ") + road.verb + " \"" + target + "\": out of memory";
            const std::string said = std::string(road.command) + " error: " + reason;
            // TakeErrors() ends each error with a new line, so the first form means that nothing
            // follows the reason; the second allows only the note about the undone import.
            EXPECT_TRUE(errors.find(said + "\n") != std::string::npos ||
                        errors.find(said + ". The scene is as it was before the import") != std::string::npos)
                << errors;
            EXPECT_NE(Log().find(reason), std::string::npos) << Log();
            EXPECT_EQ(ReadAll(target), old);
            EXPECT_EQ(hoxa::SceneDump::write(), scene);
        }
        // Without at least one failed run, the checks above would never have been made.
        EXPECT_GT(failed, 0) << command;
    }
}

TEST_F(FailureReportTest, SuccessfulTransfersSayNothingUntrue)
{
    // The example scene: a skinned, textured plane on a joint chain.
    const std::string examples = std::string(QMT_TEST_DATA_DIR) + "/../../../examples";
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    // The script names its texture by a relative path, so it has to run from its own folder.
    ASSERT_EQ(chdir(examples.c_str()), 0);
    const HStatus built = hoxa::HoxaApplication::runScriptFile("scene.hxl");
    // The old folder is restored before the script's status is checked, because a failed ASSERT
    // returns at once and would leave later tests in the wrong place.
    EXPECT_EQ(chdir(here), 0);
    free(here);
    ASSERT_TRUE(built);
    TakeErrors();

    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|SelectionOnly", true);
    ASSERT_TRUE(Run("select -r tentacle joint1"));
    ASSERT_TRUE(Run("QMTExport -f " + Quoted(File("selection.qmt"))));
    ASSERT_TRUE(Run("select -cl; QMTExport -f " + Quoted(File("all.qmt"))));
    // Nothing is cleared between the two exports, so this text covers both.
    std::string said = AllMessages() + Log();
    for (const char* untrue : {"Unexpected Internal Failure", "Invalid Parameter"})
        EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n" << said;

    // Imports of the scene (a skin and a material) and of a file with a
    // NURBS surface and curve.
    for (const std::string& file : {File("all.qmt"), SeedFile("geometry_ascii.qmt")}) {
        SCOPED_TRACE(file);
        // The host and the log start afresh for each file, so a phrase found below belongs to this
        // import.
        hoxa::HoxaTestHost::reset();
        std::remove((mFolder + "/qmthoxalog.txt").c_str());
        ASSERT_TRUE(Run("QMTImport -f " + Quoted(file)));
        said = AllMessages() + Log();
        for (const char* untrue : {"Unexpected Internal Failure", "Invalid Parameter", "Cannot get ShaderList",
                                   "skin cluster elements", "were skipped"}) {
            EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << "\n" << said;
        }
    }
}

TEST_F(FailureReportTest, ATextureWhoseFileIsNotFoundIsExportedWithAWarningInTheReport)
{
    // The example scene built in the test's folder: its texture's relative
    // name leads to no file there.
    const std::string script = std::string(QMT_TEST_DATA_DIR) + "/../../../examples/scene.hxl";
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    // Running the script from here makes the texture's relative name point into the test's folder,
    // where there is no such file.
    ASSERT_EQ(chdir(mFolder.c_str()), 0);
    const HStatus built = hoxa::HoxaApplication::runScriptFile(script);
    EXPECT_EQ(chdir(here), 0);
    free(here);
    ASSERT_TRUE(built);

    // The missing texture must not fail the export; it only leaves a warning in the log.
    ASSERT_TRUE(Run("QMTExport -f " + Quoted(File("scene.qmt"))));
    const std::string log = Log();
    EXPECT_NE(log.find("textures/checker.bmp\" that a texture names is not found"), std::string::npos) << log;
}

} // namespace
