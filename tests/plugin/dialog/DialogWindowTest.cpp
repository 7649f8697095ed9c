/*
 * Runs the options dialog as a user would, in a headless host, and checks what reaches the
 * options, the preset files and the executed commands. HWindow holds one dialog at a time:
 * Allocate opens or replaces it, Ref reaches it, and closing or Free ends it. The tests press
 * buttons and pick entries through UiDriver, or send QMTUICallBack commands directly, then compare
 * the settings with the control model. Widget pointers do not outlive a dialog, so they are looked
 * up again after each opening. A last test checks number texts without a dialog.
 */
#include "../PluginTestHost.h"

#include "base/files/FileSystem.h"
#include "dialog/HWindow.h"
#include "dialog/HWidget.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <string>

namespace {

using plugintest::PluginTest;

// Option paths as the settings take them. The dialog's own list puts "IOSRoot|" in front of the
// same path.
const char kUpAxis[] = "Export|AdvOptGrp|AxisConvGrp|UpAxis";
const char kPresets[] = "Export|PresetsGrp|Presets";

hoxa::UiModel& Ui()
{
    return hoxa::HxlScriptEngine::current()->ui();
}

class DialogWindowTest : public PluginTest
{
protected:
    // Frees the dialog while the plug-in is still there. Several tests have closed it by then, so
    // this also runs with no dialog open.
    void TearDown() override
    {
        HWindow::Free();
        PluginTest::TearDown();
    }

    // The file name contains a space, so the command built from it has to be quoted. The window
    // comes out at 550 by 700.
    static void OpenExport()
    {
        HWindow::Allocate(nullptr, "/tmp/out file.qmt", "Qmt binary (*.qmt)", "Export options", "QMTEXPORTWINDOW", 200,
                          200, 550, 700, false);
    }
    static VQmtIOSettings& Settings() { return *VQmtIOSettings::IOSettingsRef(); }
    // Gives null for an option without a widget on the current page. The pointer is good only
    // until the page is rebuilt or the dialog closes.
    static HWidget* WidgetOf(const char* path)
    {
        VQmtProperty property = Settings().GetProperty(path);
        PropInfo* info = Settings().GetPropInfo(property);
        return info != nullptr ? static_cast<HWidget*>(info->mUIElement) : nullptr;
    }
    // The state of every control of the headless interface, one line each.
    static std::string UiState()
    {
        // Two of these texts are equal only if the controls agree in order, labels, values,
        // entries, selection and state. A ticked box might give "path checkBoxGrp [Smooth][][]
        // 1.000000 on shown".
        std::string state;
        for (const hoxa::UiControl* control : Ui().controls()) {
            state += control->path() + " " + control->type + " [" + control->label + "][" + control->title + "][" +
                     control->text + "]";
            for (double value : control->values)
                state += " " + std::to_string(value);
            for (const std::string& item : control->items)
                state += " {" + item + "}";
            for (int line : control->selected)
                state += " #" + std::to_string(line);
            state += std::string(control->enabled ? " on" : " off") + (control->visible ? " shown" : " hidden") +
                     (control->collapsed ? " collapsed" : "") + "\n";
        }
        return state;
    }
    // Leaves the success of the command unchecked; a query that fails shows up as a text that does
    // not match.
    static std::string Query(const std::string& text)
    {
        std::string result;
        Run(text, &result);
        return result;
    }
};

TEST_F(DialogWindowTest, OpensTheSkeletonAndTheWholeBranch)
{
    OpenExport();
    ASSERT_TRUE(HWindow::IsAllocated());
    HWindow* window = HWindow::Ref();
    hoxa::UiControl* host = Ui().find(window->GetHostWindowName().asChar(), "window");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->title, "Export options");
    for (const char* label : {"Export", "Close", "Edit preset", "Save preset", "Web Updates", "Help on QMT"})
        EXPECT_NE(Ui().findByNameOrLabel(label), nullptr) << label;
    // The list holds the branch first and is hidden; the page shows it.
    ASSERT_GT(window->GetPropPathCount(), 1);
    EXPECT_STREQ(window->GetPropPath(0), "IOSRoot|Export");
    hoxa::UiControl* list = Ui().find(window->GetPropListName().asChar());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->visible);
    // One list entry per option path, in the same order. The preset edit test relies on this to
    // turn a path index into a line.
    EXPECT_EQ(list->items.size(), static_cast<size_t>(window->GetPropPathCount()));
    EXPECT_EQ(list->items[0].rfind("EXPORT (Vis,Ena", 0), 0u) << list->items[0];
    EXPECT_NE(WidgetOf(kUpAxis), nullptr);
    // Stored sizes below the least are raised to it.
    EXPECT_EQ(host->width, 550);
    EXPECT_EQ(host->height, 700);
}

TEST_F(DialogWindowTest, EditsSurviveCloseAndShowOnReopen)
{
    struct Case
    {
        const char* name;
        bool byTitleBar;
    };
    for (const Case c : {Case{"Close button", false}, Case{"title bar", true}}) {
        SCOPED_TRACE(c.name);
        // Puts the axis back to its first value in each round, so the 1 found after closing can
        // only come from this round's edit.
        Settings().SetEnumProp(kUpAxis, 0);
        OpenExport();
        HWidget* axis = WidgetOf(kUpAxis);
        ASSERT_NE(axis, nullptr);
        hoxa::UiDriver driver(Ui());
        // Tries the entry below the axis control first and falls back to an entry named "Z"
        // anywhere.
        ASSERT_TRUE(driver.pickMenuItem(axis->GetControlName().asChar() + std::string("|Z")) ||
                    driver.pickMenuItem("Z"))
            << driver.error();
        // Both names are read now because Ref has no dialog to give once the window is closed.
        const std::string window = HWindow::Ref()->GetHostWindowName().asChar();
        const VString userDefined = HWindow::Ref()->UserDefinedPresetFile();
        if (c.byTitleBar)
            ASSERT_TRUE(driver.closeWindow(window)) << driver.error();
        else
            ASSERT_TRUE(driver.click("Close")) << driver.error();
        EXPECT_FALSE(HWindow::IsAllocated());
        EXPECT_EQ(Ui().find(window, "window"), nullptr);
        // Closing runs its steps once: the window's close job does not come
        // back to a dialog that is gone.
        for (const std::string& error : Errors())
            EXPECT_EQ(error.find("QMTUICallBack"), std::string::npos) << error;
        // "Z" is the second entry and the values count from 0, so the edit is stored as 1.
        EXPECT_EQ(Settings().GetEnumProp(kUpAxis, -1), 1);
        // The edit chose the "User defined" preset, which the close wrote.
        EXPECT_STREQ(Settings().GetEnumProp(kPresets, VString("")).Buffer(), userDefined.Buffer());
        EXPECT_TRUE(FileExist(userDefined.Buffer()));

        OpenExport();
        axis = WidgetOf(kUpAxis);
        ASSERT_NE(axis, nullptr);
        // Asks the host by script which entry the new control shows, which tests the display and
        // not just the stored option.
        EXPECT_EQ(Query("optionMenuGrp -q -value " + std::string(axis->GetControlName().asChar())), "Z");
        HWindow::Free();
    }
}

TEST_F(DialogWindowTest, CallbacksAfterCloseOrForGoneWidgetsDoNothing)
{
    OpenExport();
    HWidget* axis = WidgetOf(kUpAxis);
    ASSERT_NE(axis, nullptr);
    // Keeps the id as text, since the widget itself goes with the dialog.
    const std::string id = HWidget::PtrToHStr(axis).asChar();
    EXPECT_TRUE(Run("QMTUICallBack -1 closeButton"));
    EXPECT_FALSE(HWindow::IsAllocated());
    // With no dialog open the same command fails. With one open, a stale id or an unknown action
    // succeeds and does nothing, as the calls further down show.
    EXPECT_FALSE(Run("QMTUICallBack -1 closeButton"));

    OpenExport();
    // The old id names no live widget.
    EXPECT_EQ(HWidget::FromCallbackId(id.c_str()), nullptr);
    // The state is taken after reopening, so whatever differs later was caused by the callbacks.
    const std::string uiBefore = UiState();
    const int axisBefore = Settings().GetEnumProp(kUpAxis, -1);
    const VString presetBefore = Settings().GetEnumProp(kPresets, VString(""));
    const int propertiesBefore = HWindow::Ref()->GetPropPathCount();
    EXPECT_TRUE(Run("QMTUICallBack " + id + " expanded"));
    EXPECT_TRUE(Run("QMTUICallBack 123456789 setDirty"));
    EXPECT_TRUE(Run("QMTUICallBack -1 noSuchAction"));
    EXPECT_TRUE(HWindow::IsAllocated());
    // Nothing changed: not the dialog's controls (values, lists, what is
    // shown, enabled or collapsed), not its property list, not the options.
    EXPECT_EQ(UiState(), uiBefore);
    EXPECT_EQ(HWindow::Ref()->GetPropPathCount(), propertiesBefore);
    EXPECT_EQ(Settings().GetEnumProp(kUpAxis, -1), axisBefore);
    EXPECT_STREQ(Settings().GetEnumProp(kPresets, VString("")).Buffer(), presetBefore.Buffer());

    // A dialog replaced by the next one leaves its host window behind;
    // closing that window leaves the new dialog open.
    const std::string old = HWindow::Ref()->GetHostWindowName().asChar();
    // Opens a second dialog without freeing the first, whose window name was saved just before.
    HWindow::Allocate(nullptr, "b.qmt", "", "Other", "OTHERWINDOW", 200, 200, 550, 700, false);
    hoxa::UiDriver driver(Ui());
    ASSERT_TRUE(driver.closeWindow(old)) << driver.error();
    EXPECT_TRUE(HWindow::IsAllocated());
}

TEST_F(DialogWindowTest, NumbersAreClampedToTheirLimits)
{
    Settings().SetBoolProp("Export|IncludeGrp|Animation|BakeComplexAnimation", true);
    OpenExport();
    VQmtProperty start = Settings().GetProperty("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart");
    // Not every set of options has this field, so the test is skipped before anything uses it.
    if (!start.IsValid())
        GTEST_SKIP() << "no bake options";
    ASSERT_TRUE(start.SetMinLimit(0.9));
    ASSERT_TRUE(start.SetMaxLimit(5.7));
    // Has the page built again so that the field takes on the new limits. The widget is looked up
    // only after this.
    HWindow::Ref()->NewPropertySelected();
    HWidget* widget = WidgetOf("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart");
    ASSERT_NE(widget, nullptr);
    // The limits 0.9 and 5.7 act as 0 and 5 on a whole-number option: 12 drops to 5, -1 rises to 0
    // and 3 stays.
    const std::pair<const char*, int> cases[] = {{"12", 5}, {"-1", 0}, {"3", 3}};
    for (const auto& c : cases) {
        hoxa::UiDriver driver(Ui());
        ASSERT_TRUE(driver.setField(widget->GetControlName().asChar(), c.first)) << driver.error();
        // The fallback -9 is none of the expected results, so a missing option cannot pass.
        EXPECT_EQ(Settings().GetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart", -9),
                  c.second)
            << c.first;
    }
}

TEST_F(DialogWindowTest, SavedPresetKeepsTheEditsForTheNextWindow)
{
    Settings().SetEnumProp(kUpAxis, 0);
    OpenExport();
    hoxa::UiDriver driver(Ui());
    HWidget* axis = WidgetOf(kUpAxis);
    ASSERT_NE(axis, nullptr);
    ASSERT_TRUE(driver.pickMenuItem("Z")) << driver.error();
    // The prompt takes its answer while the click is being handled, so the answer has to be queued
    // first.
    Ui().queueAnswer("OK", "mine");
    ASSERT_TRUE(driver.click("Save preset")) << driver.error();
    const std::string folder = HWindow::PresetFolder(VString(Ui().userAppDir().c_str()), false).Buffer();
    const std::string mine = folder + "/mine.qmtexportpreset";
    EXPECT_TRUE(FileExist(mine.c_str())) << mine;
    // The chosen preset is stored as the full path of its file, not as the name typed in.
    EXPECT_STREQ(Settings().GetEnumProp(kPresets, VString("")).Buffer(), mine.c_str());
    ASSERT_TRUE(driver.click("Close")) << driver.error();
    // Closing also notes the preset here, which lets the next window find it.
    EXPECT_STREQ(Settings().GetStringProp("Export|PlugInGrp|PresetSelected", VString("")).Buffer(), mine.c_str());

    // The next window starts from the preset in use.
    Settings().SetEnumProp(kUpAxis, 0);
    // The axis was set back to 0 after the close, so a "Z" in this window can only come from the
    // preset.
    OpenExport();
    axis = WidgetOf(kUpAxis);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(Query("optionMenuGrp -q -value " + std::string(axis->GetControlName().asChar())), "Z");
    EXPECT_STREQ(Settings().GetEnumProp(kPresets, VString("")).Buffer(), mine.c_str());
    HWidget* chooser = WidgetOf(kPresets);
    ASSERT_NE(chooser, nullptr);
    // The chooser shows the bare name although the option holds the whole path.
    EXPECT_EQ(Query("optionMenuGrp -q -value " + std::string(chooser->GetControlName().asChar())), "mine");
}

TEST_F(DialogWindowTest, PresetNamesThatReachOutsideTheFolderAreRefused)
{
    OpenExport();
    const std::string base = Ui().userAppDir();
    const std::string folder = HWindow::PresetFolder(VString(base.c_str()), false).Buffer();
    hoxa::UiDriver driver(Ui());
    for (const char* name : {"../x", "..", "a/b", "a\\b"}) {
        SCOPED_TRACE(name);
        // Two answers are queued: the first gives the name to the prompt, the second is for a
        // message after it.
        Ui().queueAnswer("OK", name);
        Ui().queueAnswer("OK");
        driver.click("Save preset");
        // For "../x" the joined path would climb out of the preset folder and end in
        // x.qmtexportpreset one level up, so that place is looked at too.
        for (const std::string& path : {folder + "/../x.qmtexportpreset", base + "/x.qmtexportpreset",
                                        folder + "/a/b.qmtexportpreset", folder + "/..qmtexportpreset"})
            EXPECT_FALSE(FileExist(path.c_str())) << path;
    }
    EXPECT_FALSE(HWindow::IsValidPresetName("../x"));
    // A space or a dot inside the name is allowed; the dot alone does not make a name invalid.
    EXPECT_TRUE(HWindow::IsValidPresetName("my preset.v2"));
}

TEST_F(DialogWindowTest, ExportUnitsGiveTheScaleWithoutChoosingAPreset)
{
    const char* selector = "Export|AdvOptGrp|UnitsGrp|UnitsSelector";
    const char* total = "Export|AdvOptGrp|UnitsGrp|TotalUnitsScale";
    // Fixes the scene unit, because the scale shown depends on it. Centimetres to centimetres
    // gives 1.0.
    ASSERT_TRUE(Run("currentUnit -linear cm"));
    OpenExport();
    EXPECT_EQ(Settings().GetIntProp(selector, -1), 1);
    EXPECT_STREQ(Settings().GetStringProp(total, VString("")).Buffer(), "Scale Factor: 1.0");
    // Picking another axis switches to the "User defined" preset, while picking a unit must not.
    // This value is what the chooser is held to at the end.
    const VString before = Settings().GetEnumProp(kPresets, VString("<none>"));
    HWidget* widget = WidgetOf(selector);
    ASSERT_NE(widget, nullptr);
    hoxa::UiDriver driver(Ui());
    ASSERT_TRUE(driver.pickMenuItem(widget->GetControlName().asChar() + std::string("|Meters")) ||
                driver.pickMenuItem("Meters"))
        << driver.error();
    EXPECT_EQ(Settings().GetIntProp(selector, -1), 3);
    // One metre is 100 centimetres, so the unit scale is 100 and the total shown is its inverse, 1
    // / 100 = 0.01.
    EXPECT_EQ(Settings().GetDoubleProp("Export|AdvOptGrp|UnitsGrp|UnitsScale", 0), 100.0);
    EXPECT_STREQ(Settings().GetStringProp(total, VString("")).Buffer(), "Scale Factor: 0.01");
    EXPECT_STREQ(Settings().GetEnumProp(kPresets, VString("<none>")).Buffer(), before.Buffer());
}

TEST_F(DialogWindowTest, TheFileExtensionChoosesTheFormatGroup)
{
    struct Case
    {
        const char* file;
        bool collada, qmt, dxf;
    };
    // "a.DAE" shows that the case of the extension does not matter, and "noext" that a name
    // without one is treated as Qmt. For "a.dxf" none of the three groups is expected.
    const Case cases[] = {{"a.DAE", true, false, false},
                          {"a.dxf", false, false, false},
                          {"a.qmt", false, true, false},
                          {"noext", false, true, false}};
    for (const Case& c : cases) {
        // Each round replaces the dialog of the round before, so the flags must be set afresh for
        // the new file name.
        HWindow::Allocate(nullptr, c.file, "", "Export", "QMTEXPORTWINDOW", 200, 200, 550, 700, false);
        // Reads the hidden flag of the option itself, so the result does not depend on a widget
        // having been built.
        auto shown = [](const char* path) {
            return !Settings().GetProperty(path).GetFlag(QmtPropertyFlags::eUIHidden);
        };
        EXPECT_EQ(shown("Export|AdvOptGrp|Collada"), c.collada) << c.file;
        EXPECT_EQ(shown("Export|AdvOptGrp|Qmt"), c.qmt) << c.file;
        EXPECT_EQ(shown("Export|AdvOptGrp|Dxf"), c.dxf) << c.file;
    }
}

TEST_F(DialogWindowTest, PresetEditModeEditsTheSelectedOption)
{
    OpenExport();
    HWindow* window = HWindow::Ref();
    hoxa::UiDriver driver(Ui());
    // Answers the question that the click on "Edit preset" brings up.
    Ui().queueAnswer("OK");
    ASSERT_TRUE(driver.click("Edit preset")) << driver.error();
    hoxa::UiControl* list = Ui().find(window->GetPropListName().asChar());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->visible);
    // Lines of the list count from 1, so path i is line i + 1 and 0 can mean "not found". The
    // items vector counts from 0, hence the line - 1 below.
    int line = 0;
    for (int i = 0; i < window->GetPropPathCount(); ++i)
        if (std::string(window->GetPropPath(i)) == std::string("IOSRoot|") + kUpAxis)
            line = i + 1;
    ASSERT_GT(line, 0);
    EXPECT_NE(list->items[static_cast<size_t>(line - 1)].find("   Up Axis (Vis,Ena)"), std::string::npos)
        << list->items[static_cast<size_t>(line - 1)];
    ASSERT_TRUE(driver.selectLine(list->path(), line)) << driver.error();
    // The page holds the selected option alone.
    EXPECT_NE(WidgetOf(kUpAxis), nullptr);
    EXPECT_EQ(WidgetOf(kPresets), nullptr);
    // The entries are looked up only once the popup has been opened for the selected line.
    ASSERT_TRUE(driver.openPopup(list->path())) << driver.error();
    for (const char* item : {"< Up Axis >", "Edit label ...", "Hide", "Disable"})
        EXPECT_NE(Ui().findByNameOrLabel(item), nullptr) << item;
    // The axis is a choice between entries and has no limits to edit, so this entry must be
    // missing.
    EXPECT_EQ(Ui().findByNameOrLabel("Edit min max ..."), nullptr);
    ASSERT_TRUE(driver.click("Hide")) << driver.error();
    EXPECT_TRUE(Settings().GetProperty(kUpAxis).GetFlag(QmtPropertyFlags::eUIHidden));
    // Hiding takes effect on the open page at once: the widget is gone, not just marked.
    EXPECT_EQ(WidgetOf(kUpAxis), nullptr);
    // Undoes the hiding, which sits on the option and not on the dialog.
    Settings().GetProperty(kUpAxis).ModifyFlag(QmtPropertyFlags::eUIHidden, false);
}

TEST_F(DialogWindowTest, ExportButtonHandsTheOptionsToTheExportCommand)
{
    Settings().SetEnumProp(kUpAxis, 0);
    OpenExport();
    HWidget* axis = WidgetOf(kUpAxis);
    ASSERT_NE(axis, nullptr);
    // Changed in the control only: the button reads the page back.
    Ui().find(axis->GetControlName().asChar())->selected = {2};
    hoxa::UiDriver driver(Ui());
    driver.click("Export");
    EXPECT_FALSE(HWindow::IsAllocated());
    // The control had its second line selected, counted from 1, which is stored as the value 1.
    EXPECT_EQ(Settings().GetEnumProp(kUpAxis, -1), 1);
    // Both the file name and the format contain spaces, so each must arrive in quotes. The
    // comparison covers the whole command.
    const std::string expected =
        "QMTExport -f \"/tmp/out file.qmt\" -exportFormat \"Qmt binary (*.qmt)\" -caller QMTExportDialog";
    bool ran = false;
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        ran = ran || text == expected;
    EXPECT_TRUE(ran);
}

TEST_F(DialogWindowTest, AHiddenDialogTransfersAtOnceOrShowsWhenAsked)
{
    const char* showUI = "Import|AdvOptGrp|UI|ShowUIMode";
    Settings().SetBoolProp(showUI, false);
    // The hidden mode asks first. With this answer no window is made and the import command runs
    // straight from Allocate.
    Ui().queueAnswer("Continue hidden");
    HWindow::Allocate(nullptr, "in file.qmt", "", "Import", "QMTIMPORTWINDOWUI", 200, 200, 550, 700, true);
    EXPECT_FALSE(HWindow::IsAllocated());
    EXPECT_EQ(Ui().find("QMTIMPORTWINDOWUI", "window"), nullptr);
    const auto& texts = hoxa::HoxaTestHost::executedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("QMTImport -f \"in file.qmt\"")), texts.end());

    // Set to false again so that the true found below can only come from the answer "Show UI".
    Settings().SetBoolProp(showUI, false);
    Ui().queueAnswer("Show UI");
    HWindow::Allocate(nullptr, "in file.qmt", "", "Import", "QMTIMPORTWINDOWUI", 200, 200, 550, 700, true);
    EXPECT_TRUE(HWindow::IsAllocated());
    EXPECT_TRUE(Settings().GetBoolProp(showUI, false));
    EXPECT_NE(Ui().find("QMTIMPORTWINDOWUI", "window"), nullptr);
    EXPECT_TRUE(Settings().GetProperty("Import|IncludeGrp|Animation|CurveFilter").GetFlag(QmtPropertyFlags::eUIHidden));
}

TEST(DialogNumberText, CleanKS)
{
    // Whole numbers keep one decimal, as in "2.0", and others end at their last digit. The null
    // marks a case where only the length is checked.
    const std::pair<double, const char*> cases[] = {{2.0, "2.0"},     {0.25, "0.25"},           {-1.5, "-1.5"},
                                                    {100.0, "100.0"}, {0.1234567, "0.1234567"}, {1e300, nullptr}};
    for (const auto& c : cases) {
        // 1e300 has 301 digits before the point, so a text longer than 300 characters proves that
        // it was written out and not shortened to an exponent.
        const VString text = HWindow::CleanKS(c.first);
        if (c.second != nullptr)
            EXPECT_STREQ(text.Buffer(), c.second);
        else
            EXPECT_GT(std::string(text.Buffer()).size(), 300u);
    }
}

} // namespace
