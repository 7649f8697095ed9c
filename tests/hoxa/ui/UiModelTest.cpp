#include "host/HostSession.h"
#include "hxl/HxlInterpreter.h"
#include "ui/UiCommands.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hoxa::HxlCall;
using hoxa::HxlCommandSpec;
using hoxa::HxlInterpreter;
using hoxa::HxlValue;
using hoxa::UiControl;
using hoxa::UiDriver;
using hoxa::UiModel;

namespace {

// An interpreter with the interface model and a stand-in for the
// plug-in's callback command that notes its arguments.
class UiModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HxlCommandSpec callback;
        callback.name = "QMTUICallBack";
        // Raw arguments let a leading -1 arrive as an ordinary object instead of being read as a
        // flag. The expected lines such as "-1 closeButton" depend on it.
        callback.rawArgs = true;
        // The command captures the fixture and is stored in the fixture's own interpreter, so it
        // has to be run while the test object lives.
        callback.run = [this](HxlCall& call) {
            std::string line;
            for (const HxlValue& value : call.objects) {
                line += (line.empty() ? "" : " ") + value.asString();
            }
            callbacks.push_back(line);
            return true;
        };
        hxl.commands().add(callback);
    }

    // Expects success but does not end the test, so one broken text may be followed by further
    // failures. The first one reported is usually the cause.
    void run(const std::string& text)
    {
        EXPECT_TRUE(hxl.run(text)) << text << "\n" << (hxl.errors().empty() ? "" : hxl.errors().back());
    }
    // Gives the result as text whatever its type, so numbers and flags are compared as "100" or
    // "1". Tests that care about the type run the script with an HxlValue of their own.
    std::string query(const std::string& text)
    {
        HxlValue result;
        EXPECT_TRUE(hxl.run(text, result)) << text << "\n" << (hxl.errors().empty() ? "" : hxl.errors().back());
        return result.asString();
    }

    // The order of these members matters: the model is built on the interpreter and the driver on
    // the model, and C++ constructs them from the top down and destroys them from the bottom up.
    HxlInterpreter hxl;
    UiModel ui{hxl};
    UiDriver driver{ui};
    std::vector<std::string> callbacks;
};

TEST_F(UiModelTest, ProgressMeterTextsDriveTheMainBar)
{
    run("progressBar -edit -beginProgress -isInterruptable false -minValue 0 -maxValue 100 $gMainProgressBar");
    // The pointer is kept for the whole test. Ending the progress hides the bar but does not
    // delete it, so it can still be read at the end.
    UiControl* bar = ui.find(UiModel::kMainProgressBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->visible);
    run("progressBar -edit -status \"Export\" $gMainProgressBar");
    // A hundred steps of 1 bring the bar exactly to its maximum of 100.
    for (int i = 0; i < 100; ++i) {
        run("progressBar -edit -status \"Export  Meshes\"  -step 1 $gMainProgressBar");
    }
    EXPECT_EQ(query("progressBar -q -progress $gMainProgressBar"), "100");
    // The 101st step: the meter wraps the bar to 0 before stepping.
    run("progressBar -edit -progress 0 $gMainProgressBar");
    run("progressBar -edit -status \"Export  Meshes\"  -step 1 $gMainProgressBar");
    EXPECT_EQ(query("progressBar -q -progress $gMainProgressBar"), "1");
    run("progressBar -edit -status \"Export  Meshes\" $gMainProgressBar");
    // The two blanks inside the text must survive, as they separate the section from the item.
    EXPECT_EQ(query("progressBar -q -status $gMainProgressBar"), "Export  Meshes");
    EXPECT_EQ(query("progressBar -q -isCancelled $gMainProgressBar"), "0");
    run("progressBar -edit -endProgress $gMainProgressBar");
    EXPECT_FALSE(bar->visible);
    EXPECT_TRUE(hxl.errors().empty());
}

TEST_F(UiModelTest, MainBarStatusChangesArePrintedAsProgressLines)
{
    // The messages belong to the process-wide session and not to this fixture, so those of other
    // tests are cleared first.
    hoxa::HostSession::instance().clearMessages();
    run("progressBar -edit -beginProgress $gMainProgressBar");
    // Covers a blank text, a new one, a repeat, a longer one and a return to an earlier one. The
    // return prints again, because a repeat is judged against the text just before it: five
    // statuses give three lines.
    for (const char* status : {"  ", "Export", "Export", "Export  Meshes", "Export"}) {
        run(std::string("progressBar -edit -status \"") + status + "\" -step 1 $gMainProgressBar");
    }
    run("progressBar -edit -endProgress $gMainProgressBar");
    // Blank texts and repeats print nothing.
    std::vector<std::string> lines;
    for (const auto& message : hoxa::HostSession::instance().messages()) {
        // Searching backwards from position 0 can match at the very start alone, so this asks
        // whether the message begins with the prefix.
        if (message.text.rfind("Progress: ", 0) == 0)
            lines.push_back(message.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Progress: Export", "Progress: Export  Meshes", "Progress: Export"}));
}

TEST_F(UiModelTest, ConfirmDialogsAnswerFromTheQueueAndAreRecorded)
{
    // The answer is queued before the command runs, because the dialog takes it at once and does
    // not wait.
    ui.queueAnswer("Abort");
    EXPECT_EQ(query("confirmDialog -t \"QMT Assertion Failed!\" -m \"bad \\\"x\\\"\\nFile: a/b.cpp\\nLine: 12"
                    "\\n\\n\\nAttach a debugger before attempting to break.\" -b \"Abort\" -b \"Break\""
                    " -b \"Ignore\" -b \"Ignore All\""),
              "Abort");
    ui.queueAnswer("Cancel");
    EXPECT_EQ(query("confirmDialog -t \"Title\" -m \"Message\" -b \"Ok\" -b \"Cancel\""), "Cancel");
    // Nobody answers: the dialog is dismissed.
    EXPECT_EQ(query("confirmDialog -t \"T\" -m \"M\" -b \"Ok\""), "dismiss");
    // Dialogs are recorded whether or not somebody answered. The third, with an empty queue, is
    // present but not marked as answered.
    ASSERT_EQ(ui.dialogs().size(), 3u);
    // Two layers of escapes are undone here, one by C++ and one by the script, leaving real quotes
    // and line breaks in the message.
    EXPECT_EQ(ui.dialogs()[0].message,
              "bad \"x\"\nFile: a/b.cpp\nLine: 12\n\n\nAttach a debugger before attempting to break.");
    EXPECT_EQ(ui.dialogs()[0].buttons, (std::vector<std::string>{"Abort", "Break", "Ignore", "Ignore All"}));
    EXPECT_TRUE(ui.dialogs()[1].answered);
    EXPECT_FALSE(ui.dialogs()[2].answered);
    // A title with a bare quote breaks the text: the dialog answers nothing.
    HxlValue result("unchanged");
    EXPECT_FALSE(hxl.run("confirmDialog -t \"a\"b\" -m \"M\" -b \"Ok\"", result));
    EXPECT_EQ(result.asString(), "unchanged");

    // The second argument is what the user typed. The prompt itself returns the button, and the
    // typed text has to be fetched with a separate query.
    ui.queueAnswer("OK", "My preset");
    EXPECT_EQ(query("promptDialog            -title \"Saving new preset\"            -message \"Enter new preset "
                    "name:\"            -button \"OK\" -button \"Cancel\"            -defaultButton \"OK\" "
                    "-cancelButton \"Cancel\"            -dismissString \"Cancel\""),
              "OK");
    EXPECT_EQ(query("promptDialog -query -text"), "My preset");
}

TEST_F(UiModelTest, EditableMessageWindowIsBuiltShownAndHiddenByItsButton)
{
    // The window is created hidden and its contents arrive in separate script runs, so the current
    // parent must carry over from one run to the next.
    const std::string build =
        "window -rtf true -s false -t \"Note\" QMTEDITMSGDIALOG; columnLayout -w 250 -co \"both\" 10 -rs 5 ";
    const std::string body = "separator -hr true -st \"none\";textField -ed true -w 250 -h 250 -tx \"Some text\"; "
                             "separator -hr true -st \"none\";";
    const std::string row =
        "\t\t\trowLayout -numberOfColumns 2 -columnWidth2 175 75 -columnAlign 1 \"center\"\t\t\t-columnAlign 2 "
        "\"center\" -columnAttach 1 \"both\" 0 -columnAttach 2 \"both\" 0;\t\t\tseparator -hr false -st "
        "\"none\";\t\t\tbutton -label \"Ok\" -c \"window -e -vis false QMTEDITMSGDIALOG\";";
    // The second round meets the window left by the first. The button hid it without deleting it,
    // so it still exists and its name must be freed before the window can be built again.
    for (int round = 0; round < 2; ++round) {
        if (query("window -ex QMTEDITMSGDIALOG") != "0") {
            run("deleteUI QMTEDITMSGDIALOG");
        }
        run(build);
        run(body);
        run(row);
        run("showWindow QMTEDITMSGDIALOG");
        // The type given as the second argument restricts the search to windows.
        UiControl* window = ui.find("QMTEDITMSGDIALOG", "window");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->visible);
        EXPECT_EQ(window->title, "Note");
        // The driver finds the button by its label and runs its command, which hides the window.
        // The pointer stays usable because nothing is deleted.
        EXPECT_TRUE(driver.click("Ok")) << driver.error();
        EXPECT_FALSE(window->visible);
    }
    EXPECT_EQ(ui.windows().size(), 2u); // the main window and this one
    EXPECT_TRUE(hxl.errors().empty());
}

TEST_F(UiModelTest, DriverRunsControlCommandsAndWindowJobs)
{
    run("window -menuBar true -title \"Options\" \"OPTS\"");
    run("string $form = `formLayout -numberOfDivisions 100`");
    // The command's result is the control's name. Script variables last between runs, so later
    // texts can refer to $box.
    run("string $box = `checkBoxGrp -columnWidth2 200 100 -columnAttach2 right left -label \"Animation\" "
        "-numberOfCheckBoxes 1`");
    run("checkBoxGrp -edit -value1 true $box");
    run("checkBoxGrp -edit -onCommand \"QMTUICallBack 7 setDirty;\" $box");
    run("checkBoxGrp -edit -offCommand \"QMTUICallBack 7 off;\" $box");
    run("scriptJob -uiDeleted OPTS \"QMTUICallBack -1 closeButton;\"");
    EXPECT_EQ(query("checkBoxGrp -q -value1 $box"), "1");

    // The box starts checked, so clearing it is a real change and runs the off command; checking
    // it again runs the on command.
    EXPECT_TRUE(driver.check("Animation", false)) << driver.error();
    EXPECT_EQ(query("checkBoxGrp -q -value1 $box"), "0");
    EXPECT_TRUE(driver.check("Animation", true)) << driver.error();
    EXPECT_EQ(callbacks, (std::vector<std::string>{"7 off", "7 setDirty"}));

    run("checkBoxGrp -edit -enable false $box");
    // A disabled control refuses the driver, as it would refuse a user. A script could still edit
    // it.
    EXPECT_FALSE(driver.check("Animation", false));

    callbacks.clear();
    // Closing the window runs its job and deletes its controls. The job goes with the window, so
    // none is left afterwards.
    EXPECT_TRUE(driver.closeWindow("OPTS")) << driver.error();
    EXPECT_EQ(callbacks, std::vector<std::string>{"-1 closeButton"});
    EXPECT_EQ(query("window -exists OPTS"), "0");
    EXPECT_EQ(ui.find("Animation"), nullptr);
    EXPECT_TRUE(ui.jobs().empty());
}

// The script command acts through the driver, one action a call, and
// fails saying why when the driver cannot act.
TEST_F(UiModelTest, UiDriveCommandActsOnControlsAndQueuesAnswers)
{
    hoxa::registerUiDriveCommand(ui, driver);
    run("window -title \"Options\" \"OPTS\"");
    run("formLayout");
    // Starts checked so that clearing it through uiDrive runs the off command.
    run("string $box = `checkBoxGrp -label \"Animation\" -numberOfCheckBoxes 1 -value1 true "
        "-offCommand \"QMTUICallBack 7 off;\"`");
    run("button -label \"Go\" -command \"QMTUICallBack 7 go;\" go");
    run("uiDrive -check \"Animation\" false");
    EXPECT_EQ(query("checkBoxGrp -q -value1 $box"), "0");
    // Here "go" is the button's name, while its label is "Go".
    run("uiDrive -click go");
    EXPECT_EQ(callbacks, (std::vector<std::string>{"7 off", "7 go"}));
    run("uiDrive -answer \"Cancel\"");
    EXPECT_EQ(query("confirmDialog -t \"T\" -m \"M\" -b \"Ok\" -b \"Cancel\""), "Cancel");
    // The typed text travels with the answer and is read back by the prompt's own query, as with a
    // direct queueAnswer.
    run("uiDrive -answer \"OK\" -text \"typed\"");
    EXPECT_EQ(query("promptDialog -t \"T\" -m \"M\""), "OK");
    EXPECT_EQ(query("promptDialog -q -text"), "typed");

    // Each pair holds a script that must fail and a piece of the message that must say why.
    // Comparing a piece leaves the rest of the wording free.
    const std::pair<const char*, const char*> refused[] = {
        {"uiDrive", "no action given"},
        {"uiDrive -click go -close OPTS", "one action at a time"},
        {"uiDrive -click go -text \"x\"", "-text goes with -answer"},
        {"uiDrive -click \"Missing\"", "no control \"Missing\""},
        {"uiDrive -pick go", "not a menu item"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(hxl.run(c.first)) << c.first;
        ASSERT_FALSE(hxl.errors().empty()) << c.first;
        EXPECT_NE(hxl.errors().back().find(c.second), std::string::npos) << c.first << ": " << hxl.errors().back();
    }
    // OPTS can still be closed here, which shows that the refused call with two actions did not
    // close it.
    run("uiDrive -close OPTS");
    EXPECT_EQ(query("window -exists OPTS"), "0");
}

// A window is also found by the title that the user sees and that messages
// print; a name still wins over a title, and an unknown key names itself.
TEST_F(UiModelTest, UiDriveClosesWindowsByTitle)
{
    hoxa::registerUiDriveCommand(ui, driver);
    run("window -title \"QMT Importer 2009.1 for Hoxa 8.5\" \"QMTIMPORTWINDOWUI\"");
    // The title of SECOND equals the name of the first window, so one word could mean either
    // window while both are open.
    run("window -title \"QMTIMPORTWINDOWUI\" \"SECOND\"");
    run("window -title \"Report\" \"REPORT\"");

    run("uiDrive -close \"QMT Importer 2009.1 for Hoxa 8.5\"");
    // Exactly one window may go. SECOND carries the closed window's name as its title and must not
    // be taken along.
    EXPECT_EQ(query("window -exists QMTIMPORTWINDOWUI"), "0");
    EXPECT_EQ(query("window -exists SECOND"), "1");
    EXPECT_EQ(query("window -exists REPORT"), "1");

    // SECOND's title is the closed window's name: now the title finds it.
    run("uiDrive -close QMTIMPORTWINDOWUI");
    EXPECT_EQ(query("window -exists SECOND"), "0");

    // A title that no window has is an error that quotes the text asked for, and the remaining
    // window stays open.
    EXPECT_FALSE(hxl.run("uiDrive -close \"QMT Exporter\""));
    ASSERT_FALSE(hxl.errors().empty());
    EXPECT_NE(hxl.errors().back().find("no window \"QMT Exporter\""), std::string::npos) << hxl.errors().back();
    EXPECT_EQ(query("window -exists REPORT"), "1");
}

TEST_F(UiModelTest, OptionsWindowSkeletonTextsBuildAndAnswer)
{
    run("commandEcho -state false");
    std::string window = query("window -menuBar true -title \"QMT Import\" \"QMTIMPORTWINDOW\"");
    // The variable holds a whole command with quotes of its own, which is why the escapes are
    // doubled. It is run later, when the help item is picked.
    run("string $HelpCommand = \"confirmDialog -message \\\"Help files don't exist, Please install them "
        "firstly!\\\"\"");
    // The menu takes the window's name as its own, as the text asks.
    std::string edit = query("menu -label \"Edit\" -tearOff false\"" + window + "\"");
    // Makes the new menu the current one, so the item created next goes into it without naming a
    // parent.
    run("setParent -menu " + edit);
    std::string editPreset = query("menuItem -checkBox false -label \"Edit preset\" -command \"QMTUICallBack -1 "
                                   "editPresetMenu\";");
    run("menu -label \"Help\" -helpMenu true");
    run("menuItem -label \"Help on QMT\" -command $HelpCommand");
    std::string form = query("formLayout -numberOfDivisions 100 -parent " + window);
    // The list is created invisible and is not shown later, yet the driver opens its menu and
    // selects a line in it below. The model does not tie these actions to visibility.
    std::string list = query("textScrollList -allowMultiSelection false -visible false -width 200 -parent " + form +
                             " -selectCommand \"QMTUICallBack -1 propertySelected;\"");
    // No parent is given, so the pop-up menu attaches to the list created just before. The check
    // of its parent further down depends on this order.
    std::string popup = query("popupMenu -button 3 -postMenuCommand \"QMTUICallBack -1 popupMenu_ShowPopupMenu;\"");
    std::string scroll = query("scrollLayout -childResizable true -parent \"" + form + "\"");
    std::string content =
        query("columnLayout -columnAttach \"both\" 5 -adjustableColumn true -rowSpacing 5 -parent " + scroll);
    std::string button =
        query("button -label Import -w 100 -h 25 -parent " + form + " -command \"QMTUICallBack -1 importButton\";");
    // The text runs "-edit" straight into "-attachForm", and the next one runs a number into a
    // flag and a number into a quote. The interpreter has to split them all correctly.
    run("formLayout -edit-attachForm " + scroll + " top    5   -attachForm " + scroll + " right  10  -attachForm " +
        scroll + " bottom 55 -attachForm " + scroll + " left   10  " + form);
    run("formLayout -edit-attachForm " + button + " right  120-attachForm " + button + " bottom 10\"" + form + "\"");
    for (const char* item : {"Include", "Animation", "Deformed Models"}) {
        run(std::string("textScrollList -e -append \"") + item + "\" " + list);
    }
    run("textScrollList -edit -selectIndexedItem 1 " + list);
    run("showWindow \"" + window + "\"");

    EXPECT_EQ(query("textScrollList -q -selectIndexedItem " + list), "1");
    // The window was never given a width, so this is the model's starting value. The edit that
    // follows replaces it.
    EXPECT_EQ(query("window -q -width \"" + window + "\""), "400");
    run("window -edit -width 550 " + window);
    EXPECT_EQ(query("window -q -width \"" + window + "\""), "550");
    // Four attachments for the scroll area and two for the button make 6.
    EXPECT_EQ(ui.find(form)->attachments.size(), 6u);
    EXPECT_EQ(ui.find(popup)->parent, ui.find(list));
    EXPECT_EQ(ui.find(content)->parent, ui.find(scroll));

    // The pop-up menu's items are rebuilt each time it opens.
    run("popupMenu -e -deleteAllItems " + popup);
    std::string sub = query("menuItem -label \"< Animation >\" -subMenu true -parent " + popup);
    run("menuItem -label \"Edit label ...\" -parent " + sub + " -command \"QMTUICallBack -1 popupMenu_Editlabel;\"");
    // Opening the menu runs its post-menu command, the first entry in the callbacks compared
    // below.
    EXPECT_TRUE(driver.openPopup(list)) << driver.error();
    EXPECT_TRUE(driver.pickMenuItem("Edit label ...")) << driver.error();
    EXPECT_TRUE(driver.selectLine(list, 3)) << driver.error();
    // The item is picked by its name, not its label. Since it carries a check box, the pick turns
    // that from off to on before it is queried.
    EXPECT_TRUE(driver.pickMenuItem(editPreset)) << driver.error();
    EXPECT_EQ(query("menuItem -q -checkBox " + editPreset), "1");
    EXPECT_TRUE(driver.click("Import")) << driver.error();
    EXPECT_EQ(callbacks, (std::vector<std::string>{"-1 popupMenu_ShowPopupMenu", "-1 popupMenu_Editlabel",
                                                   "-1 propertySelected", "-1 editPresetMenu", "-1 importButton"}));
    EXPECT_EQ(query("textScrollList -q -selectIndexedItem " + list), "3");
    // The help command opens a dialog as soon as the item is picked, so the answer must be
    // waiting.
    ui.queueAnswer("OK");
    EXPECT_TRUE(driver.pickMenuItem("Help on QMT")) << driver.error();
    EXPECT_EQ(ui.dialogs().back().message, "Help files don't exist, Please install them firstly!");

    run("textScrollList -edit -removeAll " + list);
    // Starts with one element, so a query that left the value alone would be noticed. With no line
    // selected the answer must be an empty array.
    HxlValue selected(std::vector<int>{-1});
    EXPECT_TRUE(hxl.run("textScrollList -q -selectIndexedItem " + list, selected));
    EXPECT_EQ(selected.size(), 0u);
    // Deleting the window takes its whole tree along, so the list can no longer be found.
    run("deleteUI -window \"" + window + "\"");
    EXPECT_EQ(ui.find(list), nullptr);
    // gtest evaluates the streamed text only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(hxl.errors().empty()) << hxl.errors().front();
}

TEST_F(UiModelTest, WidgetTextsOfTheOptionsPages)
{
    run("window W; columnLayout C");
    // A boolean group: hidden frame, row with "+" button and check box.
    std::string frame = query("frameLayout -visible false -label \"Animation group\" -collapsable true -collapse "
                              "true -borderStyle \"etchedIn\" -w 400 -parent C");
    std::string inner =
        query("columnLayout -columnAttach both 5 -adjustableColumn true -rowSpacing 5 -parent " + frame);
    std::string row = query("rowLayout -numberOfColumns 2 -columnWidth 1 16 -columnAlign 1 \"left\" -columnAlign 2 "
                            "\"both\" -parent C");
    // The names returned so far are pasted into a script that is kept for later. When run, it
    // shows the frame, opens it, hides the row with the "+" button and reports to the callback.
    run("string $ExpandButtonCommand = \"frameLayout -edit -visible true " + frame +
        "; frameLayout -edit -collapse "
        "false " +
        frame + "; rowLayout -edit -visible false " + row + ";QMTUICallBack 12 expanded \"");
    std::string plus =
        query("button -width 16 -height 16 -label \"+\" -parent " + row + " -command $ExpandButtonCommand");
    // The reverse of the expand script. It needs the row's name, which did not exist when the
    // frame was made, so it is attached to the frame by a later edit.
    run("string $CollapseButtonCommand = \"frameLayout -edit -visible false " + frame +
        "; rowLayout -edit -visible true " + row + ";QMTUICallBack 12 collapsed \"");
    run("frameLayout -edit -collapseCommand $CollapseButtonCommand " + frame);
    // Clicks by the returned name. The click has to leave exactly one of the two, frame or row,
    // visible, and collapsing the frame has to swap them back.
    EXPECT_TRUE(driver.click(plus)) << driver.error();
    EXPECT_TRUE(ui.find(frame)->visible);
    EXPECT_FALSE(ui.find(frame)->collapsed);
    EXPECT_FALSE(ui.find(row)->visible);
    EXPECT_TRUE(driver.collapse(frame)) << driver.error();
    EXPECT_FALSE(ui.find(frame)->visible);
    EXPECT_TRUE(ui.find(row)->visible);
    EXPECT_EQ(callbacks, (std::vector<std::string>{"12 expanded", "12 collapsed"}));

    // Number, text and choice widgets.
    std::string slider = query("floatSliderGrp -columnWidth3 200 50 100 -label \"Scale\" -precision 4 -field true "
                               "-minValue 0.5 -maxValue 10 -parent " +
                               inner);
    // The value is set before the change command is attached, so the callback expected later can
    // come from the driver's own input alone.
    run("floatSliderGrp -edit -value 2.5 " + slider);
    run("floatSliderGrp -edit -changeCommand \"QMTUICallBack 3 setDirty;\" " + slider);
    std::string field = query("intFieldGrp -columnWidth2 200 50 -label \"Steps\" -numberOfFields 1 -parent " + inner);
    run("intFieldGrp -edit -value1 4 " + field);
    std::string text = query("textFieldGrp -columnWidth2 200 100 -label \"Name\" -adjustableColumn 2 -parent " + inner);
    run("textFieldGrp -edit -text \"abc\" " + text);
    std::string choice =
        query("optionMenuGrp -columnWidth2 200 100 -label \"Up\" -columnAttach2 right left -parent " + inner);
    // No parent is named: the items go into the option menu just created and are numbered from 1,
    // so "Z" is choice 2.
    run("menuItem -label \"Y\"; menuItem -label \"Z\"");
    run("optionMenuGrp -edit -value \"Z\" " + choice);
    run("optionMenuGrp -edit -changeCommand \"QMTUICallBack 4 setDirty;\" " + choice);
    std::string label = query("text -align left -parent " + inner);
    // C++ turns the four backslashes into two and the script turns two into one, so the label
    // holds a backslash followed by an n and no line break.
    run("text -edit -label \"Line\\\\nLine\" " + label);

    HxlValue number;
    // Read as a value and not through query, because the type matters here: 2.5 must come back as
    // a float.
    ASSERT_TRUE(hxl.run("floatSliderGrp -q -value " + slider, number));
    EXPECT_EQ(number.type(), HxlValue::kFloat);
    EXPECT_DOUBLE_EQ(number.asFloat(), 2.5);
    EXPECT_EQ(query("intFieldGrp -q -value1 " + field), "4");
    EXPECT_EQ(query("textFieldGrp -q -text " + text), "abc");
    EXPECT_EQ(query("optionMenuGrp -q -select " + choice), "2");
    EXPECT_EQ(query("optionMenuGrp -q -value " + choice), "Z");
    EXPECT_EQ(query("text -q -label " + label), "Line\\nLine");
    // A text never sized answers the height of its lines.
    run("text -edit -label \"One\\nTwo\\nThree\" " + label);
    // Three lines give 51, so a line counts as 17. Once a height is set, as below, that number is
    // answered instead.
    EXPECT_EQ(query("text -q -height " + label), "51");
    run("text -e -height 40 " + label);
    EXPECT_EQ(query("text -q -height " + label), "40");

    callbacks.clear();
    // Input through the driver counts as a user's change, so it stores the value and also runs the
    // change command.
    EXPECT_TRUE(driver.setField("Scale", "7.25")) << driver.error();
    EXPECT_EQ(query("floatSliderGrp -q -value " + slider), "7.25");
    // An integer field refuses a fraction instead of rounding it.
    EXPECT_FALSE(driver.setField("Steps", "1.5"));
    // The driver also finds the items of an option menu. Picking one selects it and runs the
    // menu's change command, the second callback expected.
    EXPECT_TRUE(driver.pickMenuItem("Y")) << driver.error();
    EXPECT_EQ(query("optionMenuGrp -q -value " + choice), "Y");
    EXPECT_EQ(callbacks, (std::vector<std::string>{"3 setDirty", "4 setDirty"}));
    // A command name run into its first flag still reads as the command.
    run("checkBoxGrp-columnWidth2 200 100 -columnAttach2 right left -label \"Bake\" -numberOfCheckBoxes 1 "
        "-parent " +
        inner);
    EXPECT_NE(ui.findByNameOrLabel("Bake"), nullptr);
    EXPECT_TRUE(hxl.errors().empty()) << hxl.errors().front();
}

TEST_F(UiModelTest, StrictFailuresOfInterfaceCommands)
{
    // The objects that the failing texts collide with or refer to. The window has no menu bar, and
    // Btn lies in C, so it cannot be attached within the form F.
    run("window W; columnLayout C; button -label B Btn");
    const char* failing[] = {
        "window W",                                                        // name in use
        "button -label X Btn",                                             // name in use among siblings
        "window -q -width Nothing",                                        // unknown window
        "button -e -label X Nothing",                                      // unknown control
        "button -label X -bogusFlag 1",                                    // unknown flag
        "button -label",                                                   // missing argument
        "button -width wide",                                              // not a number
        "menu -label M",                                                   // window without menu bar
        "deleteUI Nothing",                                                // unknown object
        "textScrollList L; textScrollList -e -selectIndexedItem 1 L",      // no such line
        "optionMenuGrp O; menuItem -label A; optionMenuGrp -e -value B O", // no such item
        "formLayout F; formLayout -e -attachForm Btn top 5 F",             // not a child of the form
        "scriptJob -uiDeleted Nothing \"print 1\"",
        "setParent Nothing",
    };
    // Errors are cleared each time so that exactly one can be expected per text. The interpreter
    // and the model stay the same throughout, so what the first commands of a text create is still
    // there for the next.
    for (const char* text : failing) {
        hxl.clearErrors();
        // A failed script must leave the caller's value alone, even when earlier commands in the
        // same text succeeded.
        HxlValue preset(-1);
        EXPECT_FALSE(hxl.run(text, preset)) << text;
        EXPECT_EQ(preset.asInt(), -1) << text;
        EXPECT_EQ(hxl.errors().size(), 1u) << text;
    }
}

TEST_F(UiModelTest, InternalVarGivesATemporaryUserFolder)
{
    std::string folder = query("internalVar -userAppDir");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The folder must stay the same for repeated calls, as other paths such as the preferences
    // folder are built on it. Both end with a slash, so a file name can be appended directly.
    EXPECT_EQ(query("internalVar -userAppDir"), folder);
    EXPECT_EQ(query("internalVar -userPrefDir"), folder + "prefs/");
    run("launch -webPage \"http://example.invalid/qmt\"");
    // The model records the request as its kind and its address, which is what the test can check.
    EXPECT_EQ(ui.launched, std::vector<std::string>{"webPage:http://example.invalid/qmt"});
    run("waitCursor -state on");
    EXPECT_TRUE(ui.waitCursor);
}

} // namespace

namespace {

// The report window script: a procedure over a description array, a form
// of six controls with every kind of attachment, and a list whose
// selection shows the matching description.
TEST_F(UiModelTest, ReportWindowScriptBuildsAndShowsDetails)
{
    // The titles fill the list and the descriptions belong to them by position, so both arrays
    // must keep the same order and length.
    const std::string titles = "\tstring $WarningsTitle[]   = { \t\"Warning: Bad scale (2)\", \n"
                               "\t\"Info: Units\" \n }; \n ";
    // This array is pasted into the body of the procedure, so it is built anew at each selection
    // and does not depend on a variable outside.
    const std::string descriptions =
        "\tstring $Warnings[]   = { \t\"Scale is \\\"odd\\\"\\n\\tnode1\\n\\tnode2\\n\", \n"
        "\t\"Units were cm\\n\" \n }; \n ";
    std::string script =
        "global proc showWarningInDialog(string $list)\t\n{\t\n" + descriptions +
        "\tint $sel[] = `textScrollList -q -sii WarList`;\t\n"
        "\tscrollField -e -text $Warnings[$sel[0] - 1] WarDescription;\t\n"
        "\tstring $title[] = `textScrollList -q -si WarList`;\t\n"
        "\twindow -e -t $title[0] QmtWarningWindow;\t\n}\t\n"
        "window -widthHeight 500 500  -t \"Warnings and Errors\" QmtWarningWindow;\t\n"
        "string $CloseButtonCommand = \"deleteUI -window QmtWarningWindow\";\t\n"
        "string $WarningTemp[] = { \"Select any warnings to see the details... \" };\t\n" +
        titles +
        "string $LogFilePath = \" Logfile : /tmp/qmthoxalog.txt\";\t\n"
        "string $form = `formLayout -numberOfDivisions 100`;\t\n"
        "string $b1 = `textScrollList -numberOfRows 5 -width 200 -ams false -sc \"showWarningInDialog WarList\" "
        "WarList`;\t\n"
        "string $b2 = `button -label \"Close\" -command $CloseButtonCommand closeButton`;\t\n"
        "string $b3 = `scrollField -h 200 -ed false -ww true -text $WarningTemp[0] WarDescription`;\t\n"
        "string $b4 = `textField -h 25 -font boldLabelFont -ed false -text \"Warnings and Errors\"`;\t\n"
        "string $b5 = `textField -h 25 -font boldLabelFont -ed false -text \"Description\"`;\t\n"
        "string $b6 = `textField -h 25 -ed false -text $LogFilePath`;\t\n"
        "formLayout -edit\t\n"
        "  -attachForm $b4 \"top\" 5 -attachForm $b4 \"left\" 5 -attachNone $b4 \"bottom\" "
        "-attachPosition $b4 \"right\" 0 50\t\n"
        "  -attachForm $b5 \"top\" 5 -attachControl $b5 \"left\" 5 $b4 -attachForm $b5 \"right\" 5\t\n"
        "  -attachControl $b1 \"top\" 5 $b4 -attachForm $b1 \"left\" 5 -attachControl $b1 \"bottom\" 5 $b2 "
        "-attachPosition $b1 \"right\" 0 50\t\n"
        "  -attachOppositeControl $b3 \"top\" 0 $b1 -attachPosition $b3 \"left\" 5 50 "
        "-attachControl $b3 \"bottom\" 5 $b2 -attachForm $b3 \"right\" 5\t\n"
        "  -attachForm $b2 \"left\" 450 -attachForm $b2 \"bottom\" 5 -attachForm $b2 \"right\" 5\t\n"
        "  -attachControl $b6 \"top\" 5 $b1 -attachForm $b6 \"left\" 5 -attachForm $b6 \"bottom\" 5 "
        "-attachControl $b6 \"right\" 5 $b2\t\n"
        "  $form;\t\n"
        "for ($t in $WarningsTitle) textScrollList -e -a $t WarList;\t\n"
        "showWindow QmtWarningWindow;\t\n";
    // The whole text runs as one script, so the procedure, the window and the loop that fills the
    // list must all parse together, tabs and line breaks included.
    run(script);
    UiControl* form = ui.find("QmtWarningWindow")->children.at(0);
    // In the order of the script, the controls take 4 + 3 + 4 + 4 + 3 + 4 = 22 attachments. The
    // -attachNone entry counts as one of them.
    EXPECT_EQ(form->attachments.size(), 22u);
    EXPECT_EQ(query("textScrollList -q -ni WarList"), "2");
    // Filling the list selects nothing, so the field still shows its opening hint.
    EXPECT_EQ(query("scrollField -q -text WarDescription"), "Select any warnings to see the details... ");

    // Selecting a line runs the procedure, which replaces both the description and the window's
    // title.
    EXPECT_TRUE(driver.selectLine("WarList", 1)) << driver.error();
    EXPECT_EQ(query("scrollField -q -text WarDescription"), "Scale is \"odd\"\n\tnode1\n\tnode2\n");
    EXPECT_EQ(query("window -q -title QmtWarningWindow"), "Warning: Bad scale (2)");
    // The button's command deletes the window that holds the button, so the click has to survive
    // the removal of its own control. The form pointer taken above must not be used after this.
    EXPECT_TRUE(driver.click("Close")) << driver.error();
    EXPECT_EQ(query("window -ex QmtWarningWindow"), "0");
    EXPECT_TRUE(hxl.errors().empty()) << hxl.errors().front();
}

} // namespace
