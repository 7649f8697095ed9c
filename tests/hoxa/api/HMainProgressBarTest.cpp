/*
 * Checks that the HMainProgressBar calls and the progressBar script command act on the same bar.
 * Values set by one are read back mostly through script queries, while the session messages and
 * the UI model show what those queries do not tell. Each test calls beginProgress first, because
 * it sets the range and the interruptable flag that the later checks rely on.
 */
#include "HostTestFixture.h"

#include "api/HGlobal.h"
#include "api/HMainProgressBar.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"

#include <string>
#include <vector>

using hoxa::HoxaTestHost;

namespace {

class MainProgressBarTest : public HostTest
{
protected:
    // Builds a query from the bare flag name: "minValue" becomes "progressBar -q -minValue
    // $gMainProgressBar". If the command fails, the expectation fails and -1 is returned.
    static int Query(const char* flag)
    {
        int value = -1;
        EXPECT_TRUE(HGlobal::executeCommand(HString("progressBar -q -") + flag + " $gMainProgressBar", value));
        return value;
    }
    static std::string Status()
    {
        HString text;
        EXPECT_TRUE(HGlobal::executeCommand("progressBar -q -status $gMainProgressBar", text));
        return text.str();
    }
    static std::vector<std::string> ProgressLines()
    {
        std::vector<std::string> lines;
        for (const auto& message : hoxa::HostSession::instance().messages()) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            if (message.text.rfind("Progress: ", 0) == 0)
                lines.push_back(message.text);
        }
        return lines;
    }
};

// The calls and the progressBar command change one bar: what one sets the
// other reads.
TEST_F(MainProgressBarTest, CallsAndScriptsShareTheMainBar)
{
    ASSERT_TRUE(HMainProgressBar::beginProgress(10, 50, false));
    EXPECT_EQ(Query("minValue"), 10);
    EXPECT_EQ(Query("maxValue"), 50);
    // A new bar stands at its minimum, here 10, not at 0.
    EXPECT_EQ(Query("progress"), 10);
    EXPECT_EQ(Query("isInterruptable"), 0);
    EXPECT_TRUE(hoxa::HxlScriptEngine::current()->ui().mainProgressBar()->visible);

    // Values stay within the range, as with the command.
    const std::pair<int, int> values[] = {{30, 30}, {5, 10}, {99, 50}, {50, 50}};
    // 5 lies below the range and reads as 10, 99 lies above it and reads as 50; the call succeeds
    // in both cases.
    for (const auto& value : values) {
        ASSERT_TRUE(HMainProgressBar::setProgress(value.first));
        EXPECT_EQ(Query("progress"), value.second) << value.first;
    }
    ASSERT_TRUE(HMainProgressBar::setStatusAndProgress("Export  node", 20));
    EXPECT_EQ(Status(), "Export  node");
    EXPECT_EQ(Query("progress"), 20);

    // The step is added to the current value: 20 + 5 reads as 25.
    ASSERT_TRUE(HGlobal::executeCommand("progressBar -edit -step 5 -status \"Import\" $gMainProgressBar"));
    EXPECT_EQ(Query("progress"), 25);
    EXPECT_EQ(Status(), "Import");

    ASSERT_TRUE(HMainProgressBar::endProgress());
    EXPECT_FALSE(hoxa::HxlScriptEngine::current()->ui().mainProgressBar()->visible);
}

// A status set by the call prints a progress line when it changes, as the
// command's does; blank texts and repeats print nothing.
TEST_F(MainProgressBarTest, StatusChangesPrintProgressLinesEitherWay)
{
    ASSERT_TRUE(HMainProgressBar::beginProgress(0, 100, false));
    // Drops whatever was printed so far, so that the lines counted below come from the status
    // changes alone.
    hoxa::HostSession::instance().clearMessages();
    ASSERT_TRUE(HMainProgressBar::setStatus("  "));
    ASSERT_TRUE(HMainProgressBar::setStatus("Export"));
    ASSERT_TRUE(HGlobal::executeCommand("progressBar -edit -status \"Export\" $gMainProgressBar"));
    ASSERT_TRUE(HMainProgressBar::setStatusAndProgress("Export", 3));
    ASSERT_TRUE(HMainProgressBar::setStatusAndProgress("  Export  Meshes", 4));
    // Five texts give two lines. The repeats of "Export" print nothing, even when the progress
    // moves to 3. The last text loses its leading spaces but keeps the double space inside.
    EXPECT_EQ(ProgressLines(), (std::vector<std::string>{"Progress: Export", "Progress: Export  Meshes"}));
}

// A cancel counts only on an interruptable bar, for the call and the
// command alike; a new begin clears it.
TEST_F(MainProgressBarTest, CancelIsSeenOnlyOnAnInterruptableBar)
{
    hoxa::UiModel& ui = hoxa::HxlScriptEngine::current()->ui();
    for (bool interruptable : {false, true}) {
        ASSERT_TRUE(HMainProgressBar::beginProgress(0, 100, interruptable));
        EXPECT_FALSE(HMainProgressBar::isCancelled());
        // Sets the flag straight in the UI model, where the call and the command both find it.
        ui.progressCancelled = true;
        HStatus status;
        EXPECT_EQ(HMainProgressBar::isCancelled(&status), interruptable);
        // Not being cancelled is an answer, not a failure, so the status is good in both passes.
        EXPECT_TRUE(status);
        EXPECT_EQ(Query("isCancelled"), interruptable ? 1 : 0);
        ASSERT_TRUE(HMainProgressBar::beginProgress(0, 100, interruptable));
        // Only the interruptable pass proves that the flag was cleared; on the other bar the
        // answer is false either way.
        EXPECT_FALSE(HMainProgressBar::isCancelled());
    }
}

// A call that does not answer changes nothing, so a caller can fall back
// to the command.
TEST_F(MainProgressBarTest, AFailedCallLeavesTheBarAlone)
{
    ASSERT_TRUE(HMainProgressBar::beginProgress(0, 100, false));
    ASSERT_TRUE(HMainProgressBar::setStatusAndProgress("Export", 7));
    // No count is given, so these failures last until clearFailures. The queries below run as
    // commands and still answer.
    for (const char* call : {"setProgress", "setStatus", "setStatusAndProgress", "endProgress", "beginProgress"})
        HoxaTestHost::failCall(std::string("HMainProgressBar::") + call);
    EXPECT_FALSE(HMainProgressBar::setProgress(40));
    EXPECT_FALSE(HMainProgressBar::setStatus("Import"));
    EXPECT_FALSE(HMainProgressBar::setStatusAndProgress("Import", 40));
    EXPECT_FALSE(HMainProgressBar::beginProgress(0, 10, true));
    EXPECT_FALSE(HMainProgressBar::endProgress());
    EXPECT_EQ(Query("progress"), 7);
    // The refused begin asked for a maximum of 10, so 100 shows that the old range was kept.
    EXPECT_EQ(Query("maxValue"), 100);
    EXPECT_EQ(Status(), "Export");
    EXPECT_TRUE(hoxa::HxlScriptEngine::current()->ui().mainProgressBar()->visible);
    HoxaTestHost::clearFailures();
}

} // namespace
