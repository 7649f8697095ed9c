/*
 * Drives HGlobal's script calls through an installed HxlScriptEngine and checks the results, the
 * reported errors and the session's records. The fixture resets the shared HostSession, installs a
 * fresh engine and registers a plug-in command that notes its arguments in gCallbacks, so a test
 * can follow a call from script text, a control or a window job into plug-in code. SlowCommand
 * also goes the other way: a script calls it, and it calls back into HGlobal while that script is
 * still running. The session and gCallbacks are process-wide, so the tests depend on SetUp for a
 * known starting state.
 */
#include "api/HGlobal.h"
#include "api/HPxCommand.h"
#include "host/HostRegistry.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using hoxa::HostSession;
using hoxa::HxlScriptEngine;

namespace {

// One line per CallbackCommand call, in call order. SetUp empties it, and a test may clear it
// again between two phases.
std::vector<std::string> gCallbacks;

// A plug-in command as the plug-in registers them.
class CallbackCommand : public HPxCommand
{
public:
    static void* creator() { return new CallbackCommand; }
    HStatus doIt(const HArgList& args) override
    {
        // Joining with blanks hides where one argument ends: "-1 import Button 2.5" could be three
        // arguments or four. The count set as the result below settles it.
        std::string line;
        for (unsigned i = 0; i < args.length(); ++i) {
            line += (i ? " " : "") + args.asString(i).str();
        }
        gCallbacks.push_back(line);
        setResult(static_cast<int>(args.length()));
        return HStatus::kSuccess;
    }
};

// Processor time of the calling thread, not wall time, so time spent descheduled does not count.
// Seconds and nanoseconds are folded into one number: 2 s and 500,000,000 ns give 2500.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// A plug-in command that works a while (the milliseconds of processor
// time given), then asks the host a query, as an export does between
// progress updates; answers the query's result.
class SlowCommand : public HPxCommand
{
public:
    static void* creator() { return new SlowCommand; }
    HStatus doIt(const HArgList& args) override
    {
        const double until = threadMilliseconds() + args.asDouble(0);
        // volatile keeps each increment a real memory access, and an unsigned counter may wrap
        // without undefined behaviour.
        volatile unsigned spin = 0;
        while (threadMilliseconds() < until) {
            spin = spin + 1;
        }
        int answer = 0;
        // The last expression of the text is its result, so $n answers 42. The query runs inside
        // the outer script's command, so the engine has to cope with being entered again.
        if (!HGlobal::executeCommand("int $n = 20 + 22; $n", answer)) {
            return HStatus::kFailure;
        }
        setResult(answer);
        return HStatus::kSuccess;
    }
};

class HxlScriptEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests compare exact numbers of errors and executed scripts, so whatever earlier tests
        // left in the singleton has to go first.
        HostSession& session = HostSession::instance();
        session.setEcho(false);
        session.resetScene();
        session.clearMessages();
        session.clearExecutedScripts();
        session.clearFailures();
        // Installing also drops the script variables of the engine before, so a test does not see
        // those of another.
        engine = &HxlScriptEngine::install();
        gCallbacks.clear();
        hoxa::HostRegistry::Command command;
        command.name = "QMTUICallBack";
        command.plugin = "test";
        command.creator = &CallbackCommand::creator;
        session.registry().registerCommand(command);
    }
    void TearDown() override
    {
        // The registry outlives the fixture. One test registers slowCommand, so for the others the
        // second call names a command that was not registered.
        HostSession::instance().registry().deregisterCommand("QMTUICallBack");
        HostSession::instance().registry().deregisterCommand("slowCommand");
    }

    size_t errorCount() const
    {
        size_t count = 0;
        for (const auto& message : HostSession::instance().messages()) {
            count += message.kind == HostSession::MessageKind::Error ? 1 : 0;
        }
        return count;
    }

    HxlScriptEngine* engine = nullptr;
};

TEST_F(HxlScriptEngineTest, ProgressMeterTextsRunWithoutError)
{
    const HString bar = "$gMainProgressBar";
    const HString section = "Export";
    EXPECT_TRUE(HGlobal::executeCommand(
        "progressBar -edit -beginProgress -isInterruptable false -minValue 0 -maxValue 100 $gMainProgressBar"));
    EXPECT_TRUE(HGlobal::executeCommand(HString("progressBar -edit -status ") + "\"" + section + "\" " + bar));
    // Three steps of 1 from the minimum 0 give the 3 queried below. The status call after the loop
    // has no -step and must leave the progress alone.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(HGlobal::executeCommand(HString("progressBar -edit -status ") + "\"" + section + "  " + "Meshes" +
                                            "\" " + " -step 1 $gMainProgressBar"));
    }
    EXPECT_TRUE(HGlobal::executeCommand(HString("progressBar -edit -status ") + "\"" + section + "  " + "Meshes" +
                                        "\" " + bar));
    int progress = -1;
    EXPECT_TRUE(HGlobal::executeCommand("progressBar -q -progress $gMainProgressBar", progress));
    EXPECT_EQ(progress, 3);
    EXPECT_TRUE(HGlobal::executeCommand("progressBar -edit -endProgress $gMainProgressBar"));
    EXPECT_EQ(errorCount(), 0u);
    ASSERT_FALSE(HostSession::instance().executedScripts().empty());
    EXPECT_FALSE(HostSession::instance().executedScripts().back().display);
}

TEST_F(HxlScriptEngineTest, ConfirmDialogAnswersFromTheSessionQueue)
{
    HostSession::instance().queueDialogAnswer("Abort");
    HString answer;
    ASSERT_TRUE(HGlobal::executeCommand("confirmDialog -t \"QMT Assertion Failed!\" -m \"m\" -b \"Abort\" -b \"Break\" "
                                        "-b \"Ignore\" -b \"Ignore All\"",
                                        answer));
    EXPECT_EQ(answer, "Abort");
    // The model's own queue is asked first.
    engine->ui().queueAnswer("No");
    HStringArray answers;
    ASSERT_TRUE(HGlobal::executeCommand("confirmDialog -t \"T\" -m \"M\" -b \"Yes\" -b \"No\"", answers));
    ASSERT_EQ(answers.length(), 1u);
    EXPECT_EQ(answers[0], "No");
    // The session notes the dialog it answered as "title: message". The one answered from the
    // model's queue leaves no entry, so the size stays 1.
    ASSERT_EQ(HostSession::instance().dialogQuestions().size(), 1u);
    EXPECT_EQ(HostSession::instance().dialogQuestions()[0], "QMT Assertion Failed!: m");
}

TEST_F(HxlScriptEngineTest, FailuresLeaveResultsAndAreReported)
{
    // Four ways to fail: an unknown command, an unknown flag, a query of a missing window and a
    // flag without its argument. Each must report one error and still be listed among the executed
    // scripts, hence the two counts of 4.
    const char* failing[] = {"noSuchCommand", "window -bogus 1 W", "window -q -width NoWindow", "confirmDialog -t"};
    for (const char* text : failing) {
        // A failed call must not write its output, so the preset has to survive.
        int preset = -1;
        EXPECT_FALSE(HGlobal::executeCommand(text, preset)) << text;
        EXPECT_EQ(preset, -1) << text;
    }
    EXPECT_EQ(errorCount(), 4u);
    const auto& scripts = HostSession::instance().executedScripts();
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_FALSE(scripts[0].succeeded);

    // A failure planned for a command fails that command.
    HostSession::instance().failCall("confirmDialog", 1);
    HString answer = "kept";
    EXPECT_FALSE(HGlobal::executeCommand("confirmDialog -m \"x\"", answer));
    EXPECT_EQ(answer, "kept");
    // The planned failure was used up by the call above, so the same text now succeeds.
    EXPECT_TRUE(HGlobal::executeCommand("confirmDialog -m \"x\"", answer));
}

TEST_F(HxlScriptEngineTest, PluginCommandsRunFromScriptsAndControls)
{
    int count = 0;
    ASSERT_TRUE(HGlobal::executeCommand("QMTUICallBack -1 \"import Button\" 2.5", count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(gCallbacks, std::vector<std::string>{"-1 import Button 2.5"});
    EXPECT_EQ(HGlobal::executeCommandStringResult("exists QMTUICallBack"), "1");

    // A window whose control and script job call the plug-in back.
    gCallbacks.clear();
    HString window;
    ASSERT_TRUE(HGlobal::executeCommand("window -title \"Opts\" QMTWIN", window));
    ASSERT_TRUE(HGlobal::executeCommand("columnLayout; checkBoxGrp -label \"Bake\" -numberOfCheckBoxes 1 "
                                        "-onCommand \"QMTUICallBack 5 setDirty;\" BakeBox"));
    int job = 0;
    // The window's returned name is spliced into the text, and the quoted job runs when the driver
    // closes that window below.
    ASSERT_TRUE(HGlobal::executeCommand("scriptJob -uiDeleted " + window + " \"QMTUICallBack -1 closeButton;\"", job));
    EXPECT_GT(job, 0);
    EXPECT_TRUE(engine->driver().check("Bake", true)) << engine->driver().error();
    EXPECT_TRUE(engine->driver().closeWindow("QMTWIN")) << engine->driver().error();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The order matters too: the check box acts before the window closes.
    EXPECT_EQ(gCallbacks, (std::vector<std::string>{"5 setDirty", "-1 closeButton"}));
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(HxlScriptEngineTest, ResultsKeepTheirTypes)
{
    HIntArray ints;
    ASSERT_TRUE(HGlobal::executeCommand("int $a[] = {3, 4}; $a", ints));
    ASSERT_EQ(ints.length(), 2u);
    EXPECT_EQ(ints[1], 4);
    double number = 0.0;
    ASSERT_TRUE(HGlobal::executeCommand("jointDisplayScale -q -a", number));
    EXPECT_DOUBLE_EQ(number, 1.0);
    HString text;
    // Adding a number to a string appends it as text, so "a" + 1 is "a1".
    ASSERT_TRUE(HGlobal::executeCommand("string $s = \"a\" + 1; $s", text));
    EXPECT_EQ(text, "a1");
    // Variables persist until the engine is installed afresh.
    EXPECT_EQ(HGlobal::executeCommandStringResult("$s"), "a1");
    HxlScriptEngine::install();
    HStatus status;
    HGlobal::executeCommandStringResult("$s", false, false, &status);
    EXPECT_FALSE(status);
}

// The time limit of a script guards its own work: a plug-in's command that
// runs longer than the whole limit, and the queries it asks in between,
// succeed, and so does the script around it; its own loop is still stopped.
TEST_F(HxlScriptEngineTest, PluginCommandsDoNotSpendTheScriptsTime)
{
    hoxa::HostRegistry::Command command;
    command.name = "slowCommand";
    command.plugin = "test";
    command.creator = &SlowCommand::creator;
    HostSession::instance().registry().registerCommand(command);
    // Shorter than a single slowCommand 150, so if the command's time were charged to the script,
    // the first call would already exceed it.
    engine->interpreter().setTimeLimit(100);
    int answer = 0;
    ASSERT_TRUE(HGlobal::executeCommand("int $a = `slowCommand 150`; int $b = `slowCommand 150`; $a + $b", answer))
        << (engine->interpreter().errors().empty() ? "" : engine->interpreter().errors().back());
    // Each slowCommand passes on the 42 of its inner query, so the sum is 84.
    EXPECT_EQ(answer, 84);
    EXPECT_EQ(errorCount(), 0u);
    // This time the command stays below the limit, and the script's own endless loop is what has
    // to be stopped.
    EXPECT_FALSE(HGlobal::executeCommand("slowCommand 50; int $i = 0; while (1) { $i++; }"));
    ASSERT_FALSE(engine->interpreter().errors().empty());
    EXPECT_NE(engine->interpreter().errors().back().find("ran too long"), std::string::npos)
        << engine->interpreter().errors().back();
}

} // namespace
