/*
 * Builds a small page of options in a headless host window and checks the widgets made for it:
 * what they show, how they are read back, when they are enabled and how callback ids find them.
 * SetUp adds options under WidgetTestGrp, turns that group into a UI definition and has the
 * builder create widgets below a scroll root. The tests change controls and read the options, or
 * change options and look at the controls. Control finds a control by its label, WidgetOf a widget
 * by its option path. TearDown takes the page apart before the plug-in goes.
 */
#include "../PluginTestHost.h"

#include "dialog/HWBooleanGroup.h"
#include "dialog/HWPresets.h"
#include "dialog/HWUINode.h"
#include "dialog/HWVScroll.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"
#include "ui/VQmtUIBuilder.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIDefinitionBuilder.h"
#include "ui/VQmtUIInstance.h"
#include "vqmtio/VQmtIOSettings.h"

#include <memory>

namespace {

using plugintest::PluginTest;

// Asks the current script engine on each call and keeps no pointer, so it follows whichever engine
// is current. It dereferences the engine and must run while one exists.
hoxa::UiModel& Ui()
{
    return hoxa::HxlScriptEngine::current()->ui();
}

// A page of test options built into a window's column, as the options
// window shows one.
class DialogWidgetTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
        mTop = settings.AddPropertyGroup("WidgetTestGrp", DTCompound, "Widget tests");
        // The limits 0.5 and 9.9 are fractions on purpose: they go to the integer option Steps,
        // whose slider must end up with whole limits.
        const double zero = 0.0, hundred = 100.0, low = 0.5, high = 9.9, scale = 2.5;
        const int count = 4;
        const bool on = true, off = false;
        settings.AddPropertyMinMax(mTop, "Scale", DTDouble, "Scale \"factor\"", &scale, &zero, &hundred, eQmtDouble);
        // Has an upper limit only. The missing lower one is what gives this option a plain field,
        // while Scale, with both limits, gets a slider.
        settings.AddPropertyMinMax(mTop, "Offset", DTDouble, "Offset", &scale, nullptr, &hundred, eQmtDouble);
        settings.AddPropertyMinMax(mTop, "Steps", DTInteger, "Steps", &count, &low, &high, eQmtInteger);
        VString name("a \"quoted\" name");
        settings.AddProperty(mTop, "Name", DTString, "Name", &name, eQmtString);
        settings.AddProperty(mTop, "Smooth", DTBool, "Smooth", &on, eQmtBool);
        VQmtProperty axis = settings.AddProperty(mTop, "Axis", DTEnum, "Up axis");
        axis.AddEnumValue("Y");
        axis.AddEnumValue("Z");
        const VTime start(VTime::kTicksPerSecond * 3);
        settings.AddProperty(mTop, "Start", DTTime, "Start", &start, eQmtTime);
        // The text holds a backslash followed by an n, two characters, and no real line breaks.
        // The widget has to turn them into breaks when it shows them.
        VString stats("Line one\\nline two\\nline three\\nline four\\n");
        settings.AddProperty(mTop, "Stats", DTStatistics, "Stats", &stats, eQmtString);
        VQmtProperty hidden = settings.AddProperty(mTop, "Secret", DTBool, "Secret", &on, eQmtBool);
        // A hidden option stays in the settings but gets no control, so a lookup of "Secret" on
        // the page must find nothing.
        hidden.ModifyFlag(QmtPropertyFlags::eUIHidden, true);
        mSwitch = settings.AddProperty(mTop, "Bake", DTBool, "Bake", &off, eQmtBool);
        // Makes the option a group with a tick box. "Every" is added below it next, so it depends
        // on this value, which starts as off.
        mSwitch.ModifyFlag(QmtPropertyFlags::eUIBooleanGroup, true);
        settings.AddProperty(mSwitch, "Every", DTBool, "Every frame", &on, eQmtBool);

        HString window;
        HGlobal::executeCommand("window -title \"Widgets\" WidgetTestWindow", window);
        HGlobal::executeCommand("columnLayout -parent " + window, mColumn);
        mRoot = new HWVScroll();
        // The root serves as its own bucket, and its children are laid out in the column created
        // just above.
        mRoot->SetBucket(mRoot);
        mRoot->SetChildLayout(mColumn);
        mRootNode = HWUINode::Create(nullptr);
        mRootNode->AdoptView(HWView::Create(mRoot, nullptr));
        mDefinitions.Build(mTop);
        ASSERT_NE(mDefinitions.GetUIDefinition(), nullptr);
        // Needs the finished definition and a root node that already holds the view of mRoot,
        // which is why both are prepared first. A failed assertion here skips the test body, but
        // TearDown still runs.
        mInstance = mBuilder.Build(*mDefinitions.GetUIDefinition(), settings, *mRootNode);
        ASSERT_NE(mInstance, nullptr);
    }
    void TearDown() override
    {
        // Goes from the inside out: the built widgets, the node they hang from, the root widget,
        // then the builder and the definitions. mInstance is null here when a test has already
        // destroyed the instance itself.
        mBuilder.Destroy(mInstance);
        mRootNode->Destroy();
        delete mRoot;
        // From here on the reference mBuilder refers to nothing, so the instance has to be
        // destroyed before this.
        mBuilderHolder.reset();
        mDefinitionsHolder.reset();
        PluginTest::TearDown();
    }

    // Returns the first control with exactly this label, or null. Menu items are passed over so
    // that an entry of an option menu is not taken for a widget. Where a label occurs twice, as
    // "Bake" does, a test has to walk the controls itself.
    static hoxa::UiControl* Control(const std::string& label)
    {
        for (hoxa::UiControl* control : Ui().controls())
            if (control->label == label && control->type != "menuItem")
                return control;
        return nullptr;
    }
    // Goes from the option path to its PropInfo and on to the widget noted there. Gives null if
    // there is no PropInfo, and also once the widgets have been destroyed.
    static HWidget* WidgetOf(const char* path)
    {
        VQmtProperty property = VQmtIOSettings::IOSettingsRef()->GetProperty(path);
        PropInfo* info = VQmtIOSettings::IOSettingsRef()->GetPropInfo(property);
        return info != nullptr ? static_cast<HWidget*>(info->mUIElement) : nullptr;
    }

    VQmtProperty mTop;
    VQmtProperty mSwitch;
    HString mColumn;
    HWVScroll* mRoot = nullptr;
    HWUINode* mRootNode = nullptr;
    // Both end before the plug-in and its objects go.
    std::unique_ptr<VQmtUIDefinitionBuilder> mDefinitionsHolder = std::make_unique<VQmtUIDefinitionBuilder>();
    std::unique_ptr<VQmtUIBuilder> mBuilderHolder = std::make_unique<VQmtUIBuilder>();
    // Members are initialised in the order they are declared, so the two holders must stay above
    // the references bound to their contents.
    VQmtUIDefinitionBuilder& mDefinitions = *mDefinitionsHolder;
    VQmtUIBuilder& mBuilder = *mBuilderHolder;
    VQmtUIInstance* mInstance = nullptr;
};

TEST_F(DialogWidgetTest, EveryWidgetShowsItsDefinition)
{
    struct Expected
    {
        const char* label;
        const char* type;
        double minimum;
        double maximum;
        double value;
    };
    // Steps was given 0.5 to 9.9 and shows 0 to 9, the fractions cut off. A ticked box has the
    // value 1.0.
    const Expected expected[] = {
        {"Scale \"factor\"", "floatSliderGrp", 0.0, 100.0, 2.5},
        {"Offset", "floatFieldGrp", 0.0, 100.0, 2.5},
        {"Steps", "intSliderGrp", 0.0, 9.0, 4.0},
        {"Smooth", "checkBoxGrp", 0.0, 100.0, 1.0},
        {"Every frame", "checkBoxGrp", 0.0, 100.0, 1.0},
    };
    for (const Expected& e : expected) {
        hoxa::UiControl* control = Control(e.label);
        ASSERT_NE(control, nullptr) << e.label;
        EXPECT_EQ(control->type, e.type) << e.label;
        EXPECT_EQ(control->minValue, e.minimum) << e.label;
        EXPECT_EQ(control->maxValue, e.maximum) << e.label;
        EXPECT_EQ(control->value(), e.value) << e.label;
    }
    EXPECT_EQ(Control("Name")->text, "a \"quoted\" name");
    hoxa::UiControl* axis = Control("Up axis");
    ASSERT_NE(axis, nullptr);
    // The entries must come in the order in which SetUp added the enum values, because the option
    // stores the position of the choice.
    EXPECT_EQ(axis->menuLabels(), (std::vector<std::string>{"Y", "Z"}));
    EXPECT_EQ(Control("Secret"), nullptr);
    // The boolean group: its frame, the row's box and the header box.
    EXPECT_NE(Control("Bake group"), nullptr);
    int bakeBoxes = 0;
    for (hoxa::UiControl* control : Ui().controls())
        bakeBoxes += control->type == "checkBoxGrp" && control->label == "Bake";
    EXPECT_EQ(bakeBoxes, 2);
    // The outer group is a frame holding the others.
    hoxa::UiControl* frame = Control("  Widget tests");
    // The label looked up starts with two spaces that the option's own label lacks. Control
    // compares whole strings, so they have to be part of the search.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->type, "frameLayout");
}

TEST_F(DialogWidgetTest, ReadingThePageBackStoresTheControls)
{
    hoxa::UiDriver driver(Ui());
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    // The new values are put into the controls, and SetPropertyValueRecursive then carries them
    // from the whole page into the options.
    Control("Scale \"factor\"")->setValue(0, 7.25);
    Control("Steps")->setValue(0, 6);
    Control("Smooth")->setValue(0, 0);
    Control("Name")->text = "other";
    driver.pickMenuItem("Z");
    mRoot->SetPropertyValueRecursive();
    // Each fallback differs from the value expected, so an option that is not found cannot pass as
    // a correct one. "Z" was added second, so Axis becomes 1.
    EXPECT_EQ(settings.GetDoubleProp("WidgetTestGrp|Scale", 0), 7.25);
    EXPECT_EQ(settings.GetIntProp("WidgetTestGrp|Steps", 0), 6);
    EXPECT_FALSE(settings.GetBoolProp("WidgetTestGrp|Smooth", true));
    EXPECT_STREQ(settings.GetStringProp("WidgetTestGrp|Name", VString("")).Buffer(), "other");
    EXPECT_EQ(settings.GetIntProp("WidgetTestGrp|Axis", -1), 1);
}

TEST_F(DialogWidgetTest, UncheckedBooleanGroupDisablesAllButItsBoxes)
{
    std::vector<hoxa::UiControl*> boxes;
    for (hoxa::UiControl* control : Ui().controls())
        if (control->type == "checkBoxGrp" && control->label == "Bake")
            boxes.push_back(control);
    ASSERT_EQ(boxes.size(), 2u);
    for (hoxa::UiControl* box : boxes)
        EXPECT_TRUE(box->enabled);
    // The option itself is on; its box is disabled only because the group around it is off. Smooth
    // lies outside the group and stays enabled.
    EXPECT_FALSE(Control("Every frame")->enabled);
    EXPECT_TRUE(Control("Smooth")->enabled);

    // Either box ticks the other.
    hoxa::UiDriver driver(Ui());
    driver.check(boxes[0]->path(), true);
    EXPECT_EQ(boxes[1]->value(), 1.0);
    driver.check(boxes[1]->path(), false);
    EXPECT_EQ(boxes[0]->value(), 0.0);

    // With the value on, the group's widgets are enabled again.
    const bool on = true;
    // This sets the option directly and not through a box, so the widgets are brought up to date
    // by EnableHW on the group's parent.
    mSwitch.Set(&on, eQmtBool);
    HWidget* group = WidgetOf("WidgetTestGrp|Bake");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetParentWidget(), nullptr);
    group->GetParentWidget()->EnableHW(true);
    EXPECT_TRUE(Control("Every frame")->enabled);
}

TEST_F(DialogWidgetTest, ADisabledOptionDisablesEverythingBelowIt)
{
    mTop.ModifyFlag(QmtPropertyFlags::eUIDisabled, true);
    // The call asks for enabling, yet the flag on the top option wins for the widgets below it.
    mRoot->EnableChildren(true);
    for (const char* label : {"Steps", "Smooth", "Name", "Every frame"})
        EXPECT_FALSE(Control(label)->enabled) << label;
    mTop.ModifyFlag(QmtPropertyFlags::eUIDisabled, false);
    mRoot->EnableChildren(true);
    for (const char* label : {"Steps", "Smooth", "Name"})
        EXPECT_TRUE(Control(label)->enabled) << label;
    // Still inside the unticked group.
    EXPECT_FALSE(Control("Every frame")->enabled);
}

TEST_F(DialogWidgetTest, TimeIsShownAndReadAsTimecode)
{
    char text[64];
    // The expected text comes from the same conversion and settings as the later one, so no
    // timecode has to be written out here.
    VTime(VTime::kTicksPerSecond * 3)
        .GetTimeString(text, sizeof text, 5, VTime::eModeDefault, VTime::eProtocolTimecode);
    hoxa::UiControl* field = Control("Start");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text, text);
    VTime later(VTime::kTicksPerSecond * 5);
    later.GetTimeString(text, sizeof text, 5, VTime::eModeDefault, VTime::eProtocolTimecode);
    field->text = text;
    mRoot->SetPropertyValueRecursive();
    EXPECT_EQ(VQmtIOSettings::IOSettingsRef()->GetVTimeProp("WidgetTestGrp|Start", VTime(0)), later);
}

TEST_F(DialogWidgetTest, StatisticsTextShowsItsLinesAndIsNeverReadBack)
{
    hoxa::UiControl* box = nullptr;
    for (hoxa::UiControl* control : Ui().controls())
        if (control->type == "text" && control->label.find("Line one") == 0)
            box = control;
    ASSERT_NE(box, nullptr);
    // Each written backslash and n is now one real line break.
    EXPECT_EQ(box->label, "Line one\nline two\nline three\nline four\n");
    bool shortened = false;
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        shortened = shortened || (text.rfind("text -e -height ", 0) == 0);
    EXPECT_TRUE(shortened);
    // Changes the shown text alone. Reading the page back must leave the option with its
    // two-character breaks.
    box->label = "changed";
    mRoot->SetPropertyValueRecursive();
    EXPECT_STREQ(VQmtIOSettings::IOSettingsRef()->GetStringProp("WidgetTestGrp|Stats", VString("")).Buffer(),
                 "Line one\\nline two\\nline three\\nline four\\n");
}

TEST_F(DialogWidgetTest, CallbackIdsNameOnlyLiveWidgets)
{
    HWidget* steps = WidgetOf("WidgetTestGrp|Steps");
    ASSERT_NE(steps, nullptr);
    const HString id = HWidget::PtrToHStr(steps);
    EXPECT_EQ(HWidget::FromCallbackId(id.asChar()), steps);
    EXPECT_NE(HWidget::PtrToHStr(mRoot), id);
    EXPECT_NE(
        Control("Steps")->command("changeCommand").find("QMTUICallBack " + std::string(id.asChar()) + " setDirty;"),
        std::string::npos);
    // None of these is a usable id: empty, negative, not a number, a number with a letter behind
    // it, and one too large for 64 bits.
    for (const char* text : {"", "-1", "abc", "12x", "99999999999999999999999"})
        EXPECT_EQ(HWidget::FromCallbackId(text), nullptr) << text;

    mBuilder.Destroy(mInstance);
    // Cleared so that TearDown does not hand the destroyed instance to the builder again.
    mInstance = nullptr;
    EXPECT_EQ(HWidget::FromCallbackId(id.asChar()), nullptr);
    EXPECT_EQ(WidgetOf("WidgetTestGrp|Steps"), nullptr);
    EXPECT_EQ(mRoot->GetChildCount(), 0);
}

TEST(DialogPresetNames, FileNameWithoutFolderOrExtension)
{
    // Only the last extension goes, so "Studio Media.v2" keeps its dot. Both kinds of slash end a
    // folder, and the dot in "dir.x" belongs to the folder and cuts nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/mine.qmtexportpreset", "mine"},
        {"C:\\presets\\Studio Media.v2.qmtexportpreset", "Studio Media.v2"},
        {"plain", "plain"},
        {"dir.x/noext", "noext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(HWPresets::PresetDisplayName(c.first).asChar()), c.second) << c.first;
}

} // namespace
