// The host running out of memory at one allocation, at points spread over a
// QMTImport, a QMTExport and the host's scene text written and read, with
// leak checking on: over a transfer each allocation chosen fails once as
// the library's allocation hooks giving null and once as operator new
// throwing std::bad_alloc; over the scene text, which the host alone
// allocates for, as operator new throwing. Each either succeeds whole or
// ends with its "out of memory" reason; a failed transfer leaves the host's
// scene and the file as they were, and no temporary file.

#include "../PluginTestHost.h"
#include "../../qmtfilesdk/vqmtio/fieldstream/FailingAllocations.h"
#include "../../qmtfilesdk/vqmtio/fieldstream/QmtTestFiles.h"
#include "../../common/OomSweep.h"

#include "app/HoxaApplication.h"
#include "testapi/SceneDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using qmttest::FailingAllocations;
using qmttest::ReadAll;
using qmttest::WriteAll;

// Points at which an allocation fails, spread over a run of `count` (see
// OomSweep.h: QMT_OOM_STRIDE=1 takes every one).
std::vector<unsigned long> Points(unsigned long count)
{
    return qmttest::OomPoints(count, 24);
}

// The points of a transfer: each fails in both ways, so half as many keep
// the suite's time.
const unsigned long kTransferPoints = 12;

std::vector<unsigned long> TransferPoints(unsigned long count)
{
    return qmttest::OomPoints(count, kTransferPoints);
}

// The names in a folder.
std::set<std::string> NamesIn(const std::string& folder)
{
    const std::vector<std::string> names = qmttest::FolderEntries(folder);
    return std::set<std::string>(names.begin(), names.end());
}

std::string Joined(const std::set<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += name + " ";
    return joined;
}

// The scene text without the serial numbers that the host gives the nodes
// it makes in a session (a group id counts on from one import to the next).
std::string WithoutSerials(const std::string& text)
{
    static const std::regex serial("value \"groupId\" [-+.0-9e]+");
    return std::regex_replace(text, serial, "value \"groupId\" #");
}

// The lines of the errors that say a command of a text failed for another
// reason than memory: a transfer short of memory that goes on to run its
// host commands with names made short gets such failures of its own.
std::string CommandFailuresBesidesMemory(const std::string& errors)
{
    static const std::regex commandFailure("^(// )?(Error: )?line [0-9]+: ");
    std::string found;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, commandFailure) && line.find("out of memory") == std::string::npos)
            found += line + "\n";
    return found;
}

// The errors shown since the last call, joined by new lines.
std::string TakeErrors()
{
    std::string joined;
    for (const std::string& error : hoxa::HoxaTestHost::messages(hoxa::HostSession::MessageKind::Error))
        joined += error + "\n";
    hoxa::HostSession::instance().clearMessages();
    return joined;
}

// Builds the example scene (a skinned, textured plane on a keyed joint
// chain, a camera and a light) from the examples' folder.
bool BuildExampleScene()
{
    const std::string examples = std::string(QMT_TEST_DATA_DIR) + "/../../../examples";
    char* here = getcwd(nullptr, 0);
    if (here == nullptr || chdir(examples.c_str()) != 0) {
        free(here);
        return false;
    }
    const bool built = static_cast<bool>(hoxa::HoxaApplication::runScriptFile("scene.hxl"));
    const bool back = chdir(here) == 0;
    free(here);
    return built && back;
}

class HostOutOfMemory : public plugintest::PluginFolderTest
{
protected:
    void TearDown() override
    {
        FailingAllocations::Disarm();
        unsetenv("SOURCE_DATE_EPOCH");
        PluginFolderTest::TearDown();
    }
    std::string File(const char* name) const { return mFolder + "/" + name; }

    // Runs the command as the host's script engine runs what a user typed,
    // its allocation numbered `at` failing when it is of the kinds (0: none,
    // only numbered); false when the command failed. The text is made before
    // and the status read after, so that only the command's allocations are
    // numbered.
    static bool RunFailing(const std::string& command, unsigned long at, int kinds, unsigned long& count)
    {
        const HString text(command.c_str());
        HCommandResult answer;
        FailingAllocations::Arm(at, kinds, true);
        HStatus status = HStatus::kFailure;
        try {
            status = HGlobal::executeCommand(text, answer, false, false);
        } catch (const std::bad_alloc&) {
            // The host could not take the text in: the program ends with
            // "out of memory", as from any call of the host that allocates.
            count = FailingAllocations::Disarm();
            hoxa::HostSession::instance().reportError("out of memory");
            return false;
        }
        count = FailingAllocations::Disarm();
        return static_cast<bool>(status);
    }
};

// A QMTExport of the example scene, a QMTImport into an empty scene and a
// QMTImport merged into the loaded example scene, each failing at points
// spread over it. Which allocations the points fall on moves with the paths
// and names of the run: QMT_OOM_POINTS=200 looks closer.
TEST_F(HostOutOfMemory, ATransferFailsWithItsReasonAndChangesNeitherSceneNorFile)
{
    // Files written at different times are the same bytes.
    setenv("SOURCE_DATE_EPOCH", "1234567890", 1);
    ASSERT_TRUE(BuildExampleScene());
    // The scene as each run starts with it: read back from its text.
    const std::string scene = hoxa::SceneDump::write();
    ASSERT_TRUE(hoxa::HoxaTestHost::load(scene));
    const std::string target = File("scene.qmt");
    const std::string written = File("written.qmt");
    ASSERT_TRUE(Run("QMTExport -f \"" + target + "\""));
    const std::string bytes = ReadAll(target);
    ASSERT_TRUE(Run("QMTExport -f \"" + written + "\""));
    // What the target holds before each export: a file of the user's that a
    // failed export must leave alone.
    const std::string old = "the user's old file\n";
    ASSERT_TRUE(Run("file -f -new"));
    const std::string fresh = hoxa::SceneDump::write();
    ASSERT_TRUE(Run("QMTImport -f \"" + written + "\""));
    const std::string imported = hoxa::SceneDump::write();
    TakeErrors();

    struct Road
    {
        const char* name;
        const char* command;
        const char* verb;
        // The file the command names; the scene before it and after it (as
        // the command leaves it when memory is plentiful, when empty).
        std::string file;
        std::string before;
        std::string after;
        // A command run before each attempt, memory plentiful.
        const char* setup;
    };
    Road roads[] = {
        {"export", "QMTExport", "write", target, scene, scene, ""},
        {"import", "QMTImport", "read", written, fresh, imported, ""},
        {"merge import", "QMTImport", "read", written, scene, "", "QMTImportMode -v merge"},
    };
    for (Road& road : roads) {
        const std::string command = std::string(road.command) + " -f \"" + road.file + "\"";
        auto start = [&]() {
            ASSERT_TRUE(hoxa::HoxaTestHost::load(road.before));
            WriteAll(target, old);
            if (*road.setup != '\0') {
                ASSERT_TRUE(Run(road.setup));
            }
            TakeErrors();
        };
        start();
        unsigned long count = 0;
        ASSERT_TRUE(RunFailing(command, 0, 0, count)) << command << "\n" << TakeErrors();
        const std::vector<std::pair<unsigned long, int>> joins = FailingAllocations::JoinAllocations();
        if (road.after.empty())
            road.after = hoxa::SceneDump::write();
        int failed = 0;
        int cases = 0;
        // The points spread over the transfer, and each allocation of the
        // library's joins of made objects to their holders.
        for (const qmttest::OomCase& chosen : qmttest::OomCases(
                 count, kTransferPoints, {FailingAllocations::eHooks, FailingAllocations::eNew}, joins)) {
            const unsigned long at = chosen.at;
            const int kind = chosen.kinds;
            {
                SCOPED_TRACE(std::string(road.name) + ": allocation " + std::to_string(at) + " of " +
                             std::to_string(count) + (kind == FailingAllocations::eHooks ? " (hook)" : " (new)"));
                ++cases;
                start();
                unsigned long ignored = 0;
                const bool done = RunFailing(command, at, kind, ignored);
                std::string warnings;
                for (const std::string& warning : hoxa::HoxaTestHost::messages(hoxa::HostSession::MessageKind::Warning))
                    warnings += warning + "\n";
                const std::string errors = TakeErrors();
                const std::string now = hoxa::SceneDump::write();
                const std::set<std::string> names = NamesIn(mFolder);
                EXPECT_TRUE(names == std::set<std::string>({"qmthoxalog.txt", "scene.qmt", "written.qmt"}) ||
                            names == std::set<std::string>({"scene.qmt", "written.qmt"}))
                    << Joined(names);
                const std::string file = ReadAll(target);
                const std::string whole = std::string(road.verb) == "write" ? bytes : old;
                if (done) {
                    EXPECT_EQ(WithoutSerials(now), WithoutSerials(road.after)) << warnings;
                    EXPECT_TRUE(file == whole) << "the target is not what the command wrote";
                    continue;
                }
                ++failed;
                EXPECT_EQ(CommandFailuresBesidesMemory(errors), "") << errors;
                if (errors.find(std::string(road.command) + " error: ") != std::string::npos) {
                    // The command failed: its own reason, and nothing changed.
                    const std::string reason = std::string(road.command) + " error: Cannot " + road.verb + " \"" +
                                               road.file + "\": out of memory";
                    EXPECT_NE(errors.find(reason), std::string::npos) << errors;
                    EXPECT_EQ(now, road.before);
                    EXPECT_TRUE(file == old) << "the user's file was changed";
                } else {
                    // The host ran short before the command started or after it
                    // ended: it says so, and the command did all or nothing.
                    EXPECT_NE(errors.find("out of memory"), std::string::npos) << errors;
                    const bool nothing = now == road.before && file == old;
                    const bool all = WithoutSerials(now) == WithoutSerials(road.after) && file == whole;
                    EXPECT_TRUE(nothing || all) << errors;
                }
            }
        }
        EXPECT_GT(failed, 0) << command;
        qmttest::ReportSweep("host through the plug-in", road.name, count, cases, failed);
    }
}

// An export of a mesh without a shader makes a temporary default material
// in the host's scene for the time of the write: one that runs out of memory
// half-way takes it out again as a whole export does.
TEST_F(HostOutOfMemory, AnExportOfAMeshWithoutShaderLeavesNoMaterialBehind)
{
    setenv("SOURCE_DATE_EPOCH", "1234567890", 1);
    ASSERT_TRUE(Run("polyPlane -w 2 -h 2 -sx 2 -sy 1 -n \"bare\""));
    const std::string scene = hoxa::SceneDump::write();
    const std::string target = File("bare.qmt");
    const std::string command = "QMTExport -f \"" + target + "\"";
    unsigned long count = 0;
    ASSERT_TRUE(RunFailing(command, 0, 0, count)) << TakeErrors();
    ASSERT_EQ(hoxa::SceneDump::write(), scene) << "a whole export changed the scene";
    int failed = 0;
    for (unsigned long at : TransferPoints(count)) {
        for (int kind : {FailingAllocations::eHooks, FailingAllocations::eNew}) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count) +
                         (kind == FailingAllocations::eHooks ? " (hook)" : " (new)"));
            ASSERT_TRUE(hoxa::HoxaTestHost::load(scene));
            unsigned long ignored = 0;
            if (!RunFailing(command, at, kind, ignored))
                ++failed;
            TakeErrors();
            EXPECT_EQ(hoxa::SceneDump::write(), scene);
        }
    }
    EXPECT_GT(failed, 0);
}

// The host's scene text written (--save-dump) and read (--load-dump) by the
// program's own actions: a write that runs out of memory leaves the old file
// and no temporary file, a read says "out of memory".
TEST(HostOutOfMemoryDump, TheSceneTextFailsWithItsReasonAndLeavesNoTemporaryFile)
{
    hoxa::HoxaTestHost::reset();
    hoxa::HxlScriptEngine::install();
    ASSERT_TRUE(BuildExampleScene());
    plugintest::TempFolder folder("qmthostdump");
    ASSERT_FALSE(folder.path().empty());
    const std::string target = folder.path() + "/scene.txt";
    const std::string text = hoxa::SceneDump::write();
    const std::string old = "the user's old text\n";
    const bool wasBatch = hoxa::HostSession::instance().batch;

    // Runs the program's actions as main does: out of memory that reaches
    // it ends the run with that reason. The status (0 succeeded, 1 failed)
    // and what was said.
    auto program = [&](const std::vector<std::string>& args, unsigned long at, int kinds, std::string& said) {
        FailingAllocations::Arm(at, kinds, true);
        int status = 1;
        try {
            status = hoxa::HoxaApplication::run(args);
        } catch (const std::bad_alloc&) {
            said = "hoxa: out of memory\n";
        }
        const unsigned long count = FailingAllocations::Disarm();
        hoxa::HostSession::instance().batch = wasBatch;
        said += TakeErrors();
        return std::make_pair(status, count);
    };

    struct Action
    {
        const char* option;
        // Whether the action writes the file (else it reads it).
        bool writes;
    };
    for (const Action& action : {Action{"--save-dump", true}, Action{"--load-dump", false}}) {
        const std::vector<std::string> args = {"-q", "--empty-scene", action.option, target};
        WriteAll(target, action.writes ? old : text);
        std::string said;
        const auto whole = program(args, 0, 0, said);
        ASSERT_EQ(whole.first, 0) << said;
        ASSERT_EQ(ReadAll(target), text);
        ASSERT_EQ(hoxa::SceneDump::write(), text);
        int failed = 0;
        for (unsigned long at : Points(whole.second)) {
            SCOPED_TRACE(std::string(action.option) + ": allocation " + std::to_string(at) + " of " +
                         std::to_string(whole.second));
            ASSERT_TRUE(hoxa::HoxaTestHost::load(text));
            WriteAll(target, action.writes ? old : text);
            said.clear();
            const int status = program(args, at, FailingAllocations::eNew, said).first;
            EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>({"scene.txt"}));
            if (status == 0 && said.empty()) {
                EXPECT_EQ(ReadAll(target), text);
                EXPECT_EQ(hoxa::SceneDump::write(), text);
                continue;
            }
            ++failed;
            EXPECT_NE(said.find("out of memory"), std::string::npos) << said;
            EXPECT_EQ(ReadAll(target), action.writes ? old : text);
            if (action.writes) {
                EXPECT_EQ(hoxa::SceneDump::write(), text);
            }
        }
        EXPECT_GT(failed, 0) << action.option;
    }
    hoxa::HoxaTestHost::reset();
}

} // namespace
