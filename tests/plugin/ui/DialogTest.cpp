/*
 * Runs the dialogs, the progress meter and the assertion hook against the host's model of its user
 * interface, with no real window. A test queues the answer a user would give, opens the dialog,
 * then checks the returned number and the title, text and buttons the model recorded. The progress
 * meter is all static calls, so its tests bring it to a known state with Show and Section and read
 * the bar back by script.
 */
#include "../PluginTestHost.h"

#include "base/core/VAssert.h"
#include "ui/QmtHoxa3ButtonDialog.h"
#include "ui/QmtHoxaAssertDialog.h"
#include "ui/QmtHoxaConfirmDialog.h"
#include "ui/QmtHoxaProgressMeter.h"
#include "ui/UiModel.h"

namespace {

using plugintest::PluginTest;

hoxa::UiModel& Ui()
{
    return hoxa::HxlScriptEngine::current()->ui();
}

// Needs at least one recorded dialog, since back() on an empty list is undefined. Call it again
// after each Pop to see the newest one.
const hoxa::UiModel::Dialog& LastDialog()
{
    return Ui().dialogs().back();
}

TEST_F(PluginTest, ConfirmDialogAnswersByItsButtons)
{
    QmtHoxaConfirmDialog dialog;
    dialog.Title("Save \"scene\"?");
    // The literal holds a backslash followed by an n, which the dialog turns into a real line
    // break. The quotes come through as they are.
    dialog.Message("Line one\\nline \"two\"");
    // Index 2 is beyond this dialog's two buttons and is dropped. With neither of those set, a
    // single Ok is shown, which answers 0.
    dialog.Button(2, "Never shown");
    hoxa::HoxaTestHost::queueDialogAnswer("Ok");
    EXPECT_EQ(dialog.Pop(), 0);
    EXPECT_EQ(LastDialog().title, "Save \"scene\"?");
    EXPECT_EQ(LastDialog().message, "Line one\nline \"two\"");
    EXPECT_EQ(LastDialog().buttons, (std::vector<std::string>{"Ok"}));

    // The blanks are part of the label: the queued answer has to carry them too.
    dialog.Button(0, " Yes ");
    dialog.Button(1, " No ");
    hoxa::HoxaTestHost::queueDialogAnswer(" No ");
    EXPECT_EQ(dialog.Pop(), 1);
    hoxa::HoxaTestHost::queueDialogAnswer(" Yes ");
    EXPECT_EQ(dialog.Pop(), 0);
    // Both buttons now read the same, and the higher index wins.
    dialog.Button(1, " Yes ");
    hoxa::HoxaTestHost::queueDialogAnswer(" Yes ");
    EXPECT_EQ(dialog.Pop(), 1);
}

// With an editable message Pop does not wait: it returns -1 with no answer queued and records no
// dialog. A second Pop must not leave a second window behind.
TEST_F(PluginTest, EditableMessageOpensOneWindowAndAnswersAtOnce)
{
    QmtHoxaConfirmDialog dialog;
    dialog.Title("Keys");
    dialog.EditMessage("first \"text\"");
    EXPECT_EQ(dialog.Pop(), -1);
    dialog.EditMessage("second");
    EXPECT_EQ(dialog.Pop(), -1);
    int windows = 0;
    for (hoxa::UiControl* window : Ui().windows())
        windows += window->name == "QMTEDITMSGDIALOG";
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(Ui().dialogs().empty());
}

TEST_F(PluginTest, ThreeButtonDialogAnswersTheIndex)
{
    QmtHoxa3ButtonDialog dialog;
    dialog.Message("Curves");
    dialog.Button(0, "Keep");
    dialog.Button(1, "Bake");
    dialog.Button(2, "Drop");
    dialog.Button(3, "Ignored");
    // Closing the dialog without a button gives 0, the same as the first button, so a caller
    // cannot tell the two apart.
    const std::pair<const char*, int> answers[] = {{"Drop", 2}, {"Bake", 1}, {"Keep", 0}, {"dismiss", 0}};
    for (const auto& answer : answers) {
        hoxa::HoxaTestHost::queueDialogAnswer(answer.first);
        EXPECT_EQ(dialog.Pop(), answer.second) << answer.first;
    }
    EXPECT_EQ(LastDialog().buttons, (std::vector<std::string>{"Keep", "Bake", "Drop"}));
}

TEST_F(PluginTest, ProgressMeterStepsAndWraps)
{
    QmtHoxaProgressMeter::Show();
    QmtHoxaProgressMeter::Section("Export");
    // One step more than the bar's 100, so that it starts over: the meter's index is back at 0
    // while the bar already shows 1.
    for (int i = 0; i < 101; ++i)
        QmtHoxaProgressMeter::Activate("Meshes");
    EXPECT_EQ(QmtHoxaProgressMeter::smIndex, 0);
    std::string progress;
    ASSERT_TRUE(Run("progressBar -q -progress $gMainProgressBar", &progress));
    EXPECT_EQ(progress, "1");
    QmtHoxaProgressMeter::Label("Nurbs \"1\"");
    std::string status;
    ASSERT_TRUE(Run("progressBar -q -status $gMainProgressBar", &status));
    // A label replaces the text of the last step but keeps the section in front, with two blanks
    // between them.
    EXPECT_EQ(status, "Export  Nurbs \"1\"");
    QmtHoxaProgressMeter::Hide();
    EXPECT_FALSE(Ui().find(hoxa::UiModel::kMainProgressBar)->visible);
}

// Steps are shown in batches, yet every way of reading the bar after the
// steps (a label, a section, the end of the transfer) finds the state each
// step shown alone would have left.
// The same holds whether the host answers its progress calls (then no
// command runs at all) or the meter falls back to the command.
TEST_F(PluginTest, ProgressMeterShowsStepsInBatchesAndEndsInTheSameState)
{
    struct Case
    {
        int steps;
        int progress;
        bool calls;
    };
    // The expected values start over at 1 every 101 steps. Step 101 shows 1 and step 107 shows 7;
    // the next restart is at step 202, so 250 steps end at 250 - 202 + 1 = 49 and not at 50.
    const Case cases[] = {{1, 1, true},     {9, 9, true},     {10, 10, true},   {25, 25, true},
                          {100, 100, true}, {101, 1, true},   {107, 7, true},   {250, 49, true},
                          {1, 1, false},    {10, 10, false},  {107, 7, false},  {250, 49, false}};
    for (const Case& c : cases) {
        hoxa::HoxaTestHost::clearFailures();
        if (!c.calls) {
            // Every progress call of the host is made to fail, which forces the meter to use the
            // script command.
            for (const char* call : {"beginProgress", "endProgress", "setStatus", "setStatusAndProgress"})
                hoxa::HoxaTestHost::failCall(std::string("HMainProgressBar::") + call);
        }
        QmtHoxaProgressMeter::Show();
        QmtHoxaProgressMeter::Section("Export");
        // Cleared after Show and Section, so that just the commands sent by the steps are counted.
        hoxa::HoxaTestHost::clearExecutedScripts();
        for (int i = 0; i < c.steps; ++i)
            QmtHoxaProgressMeter::Activate(("node" + std::to_string(i)).c_str());
        // Counted before Hide and the queries below, which may run scripts of their own.
        size_t commands = hoxa::HoxaTestHost::executedTexts().size();
        const size_t batches = static_cast<size_t>(c.steps / QmtHoxaProgressMeter::kStepsShown);
        if (c.calls) {
            EXPECT_EQ(commands, 0u) << c.steps;
        } else {
            EXPECT_GE(commands, batches) << c.steps;
            // Beyond one command per full batch, a few are allowed for restarts of the bar: 107
            // steps may use 1 + 1 = 2 more, and 250 steps 2 + 1 = 3.
            EXPECT_LE(commands, batches + static_cast<size_t>(c.steps / 100 + 1)) << c.steps;
        }
        // Hide must first show any steps still held back, or the bar would stop short of the last
        // one. Its progress and text can still be read once it is hidden.
        QmtHoxaProgressMeter::Hide();
        std::string progress;
        ASSERT_TRUE(Run("progressBar -q -progress $gMainProgressBar", &progress));
        EXPECT_EQ(progress, std::to_string(c.progress)) << c.steps;
        std::string status;
        ASSERT_TRUE(Run("progressBar -q -status $gMainProgressBar", &status));
        EXPECT_EQ(status, "Export  node" + std::to_string(c.steps - 1)) << c.steps;
        EXPECT_FALSE(Ui().find(hoxa::UiModel::kMainProgressBar)->visible) << c.steps;
    }
    // The last cases leave the host's calls failing, so they are restored before the part below.
    hoxa::HoxaTestHost::clearFailures();
    // A label shows the gathered steps before its own text.
    QmtHoxaProgressMeter::Show();
    QmtHoxaProgressMeter::Section("Import");
    for (int i = 0; i < 13; ++i)
        QmtHoxaProgressMeter::Activate("n");
    QmtHoxaProgressMeter::Label("done");
    std::string progress;
    ASSERT_TRUE(Run("progressBar -q -progress $gMainProgressBar", &progress));
    EXPECT_EQ(progress, "13");
    QmtHoxaProgressMeter::Hide();
}

TEST_F(PluginTest, AssertionHookShowsTheMessageAndMapsTheAnswers)
{
    // The result is not the button's position: Abort comes first but gives 2, and Break and Ignore
    // both give 1.
    const std::pair<const char*, int> answers[] = {{"Abort", 2}, {"Break", 1}, {"Ignore", 1}, {"Ignore All", 3}};
    for (const auto& answer : answers) {
        hoxa::HoxaTestHost::queueDialogAnswer(answer.first);
        EXPECT_EQ(AssertStubFct("C:\\src\\VNode.cpp", "x", 42, "bad \"name\" and \\\"esc\\\"", true), answer.second)
            << answer.first;
    }
    EXPECT_EQ(LastDialog().title, "QMT Assertion Failed!");
    // Backslashes become slashes in the file path, while those in the message stay. The second
    // argument, x, does not appear in the text.
    EXPECT_EQ(LastDialog().message, "bad \"name\" and \\\"esc\\\"\nFile: C:/src/VNode.cpp\nLine: 42\n\n\n"
                                    "Attach a debugger before attempting to break.");
    EXPECT_EQ(LastDialog().buttons, (std::vector<std::string>{"Abort", "Break", "Ignore", "Ignore All"}));
}

} // namespace
