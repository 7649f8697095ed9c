/*
 * Checks the live side of a UI: a definition and an object are built into a tree of nodes and
 * views that follows the object's properties. VQmtUIBuilder creates the nodes through the root's
 * CreateUINode, and each TestNode attaches a TestView that remembers its state. The tests change
 * properties and read the effect back with State, or compare the shared counters of destroyed
 * nodes, destroyed views and updates. An instance must be destroyed before the same root can carry
 * another. Dependencies, scripts, translation and the order of destruction have tests of their
 * own.
 */
#include "base/files/VQmtLocalization.h"
#include "base/files/VQmtLocalizationManager.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "ui/VQmtLocalizer.h"
#include "ui/VQmtScriptEvent.h"
#include "ui/VQmtUIBuilder.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIDefinitionBuilder.h"
#include "ui/VQmtUIImporter.h"
#include "ui/VQmtUIInstance.h"
#include "ui/VQmtUINode.h"
#include "ui/VQmtUIView.h"
#include "base/files/XmlHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};
typedef std::unique_ptr<VQmtSdkManager, ManagerDeleter> ManagerPtr;

// Shared by reference among the test nodes and views, so it must outlive them. Nodes and views are
// counted when destroyed, not when created.
struct Counts
{
    int nodes = 0;
    int views = 0;
    int updates = 0;
};

// Stands in for a real control: it stores the visible and enabled flags it is told and counts
// property updates.
class TestView : public VQmtUIView
{
public:
    TestView(VQmtUINode* node, Counts& counts) : VQmtUIView(node), mCounts(counts) {}
    ~TestView() override {}
    void Destroy() override
    {
        ++mCounts.views;
        // The view ends itself, so it must come from new and must not be touched after this call.
        delete this;
    }
    bool SpecificIsVisible() const override { return mVisible; }
    void SpecificSetVisible(bool visible) override { mVisible = visible; }
    bool SpecificIsEnabled() const override { return mEnabled; }
    void SpecificSetEnabled(bool enabled) override { mEnabled = enabled; }
    void SpecificUpdateProperty() override { ++mCounts.updates; }

private:
    Counts& mCounts;
    bool mVisible = true;
    bool mEnabled = true;
};

class TestNode : public VQmtUINode
{
public:
    TestNode(VQmtUINode* parent, Counts& counts) : VQmtUINode(parent), mCounts(counts) {}
    // New nodes are of the same class and share the same counters, so one TestNode as root makes
    // the whole tree countable.
    VQmtUINode* CreateUINode(VQmtUINode* parent) override { return new TestNode(parent, mCounts); }
    void Destroy() override
    {
        ++mCounts.nodes;
        delete this;
    }
    // The view is handed over to the node, which from then on destroys it.
    void SpecificBuild(const VQmtUINode&) override { AdoptView(new TestView(this, mCounts)); }

private:
    Counts& mCounts;
};

// Collects script events as "script@node", which lets one string comparison check both the text
// and its sender.
class ScriptSink : public vqmtevents::VQmtListener
{
public:
    void OnScript(const VQmtScriptEvent* event)
    {
        scripts.push_back(std::string(event->mScript.Buffer()) + "@" + event->mNode.GetName().Buffer());
    }
    std::vector<std::string> scripts;
};

// "visible/enabled" of the named node's view; "none" without a view.
std::string State(VQmtUIInstance* instance, const char* name)
{
    VQmtUINode* node = instance->RecursiveFindNode(instance->GetRootNode(), VString(name));
    // "missing" and "none" are kept apart: the first means that no such node was found, the second
    // that a node exists without a view.
    if (node == nullptr)
        return "missing";
    if (node->GetView() == nullptr)
        return "none";
    return std::string(node->GetView()->IsVisible() ? "shown" : "hidden") +
           (node->GetView()->IsEnabled() ? "" : ",disabled");
}

class UINodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mImporter = VQmtUIImporter::Create(mManager.get(), "importer");
        mObject = VQmtObject::Create(mManager.get(), "options");
        mRoot.reset(new TestNode(nullptr, mCounts));
    }
    // Deletes the root while the builder, counters and manager still exist. Left to member
    // destruction, which runs in reverse order, the builder would go first.
    void TearDown() override { mRoot.reset(); }

    VQmtUIDefinition* Import(const std::string& fields)
    {
        const std::string text = "<crvui><Fields>" + fields + "</Fields></crvui>";
        xmlNode* root = XmlHelper::getBufferRootNode(text.c_str(), XML_PARSE_NOBLANKS, nullptr);
        VQmtUIDefinition* definition = mImporter->ImportUIDefinitionFromXML(root, "page.xml", nullptr);
        // The parsed tree is freed before the definition is used, so the definition must not point
        // into it.
        XmlHelper::freeXmlDoc(root);
        return definition;
    }

    // The value's address is passed on together with a type tag, so the C++ type must match the
    // tag: bool with eQmtBool, int with eQmtEnum, float with eQmtFloat. That is why callers write
    // 0.0f or cast. The path is split at "|".
    template <class T>
    void Set(const char* path, T value, EQmtType type)
    {
        VQmtProperty property(mObject->GetRootProperty().GetPropertyHandle().Find(path, "|", true));
        // A failed assertion returns from this helper alone; the calling test runs on.
        ASSERT_TRUE(property.IsValid()) << path;
        property.Set(&value, type, true);
    }

    ManagerPtr mManager;
    VQmtUIImporter* mImporter = nullptr;
    VQmtObject* mObject = nullptr;
    Counts mCounts;
    // Held directly and deleted by unique_ptr, not through Destroy, so the root does not show up
    // in the node count.
    std::unique_ptr<TestNode> mRoot;
    VQmtUIBuilder mBuilder;
};

} // namespace

TEST_F(UINodeTest, CheckBoxDependencyShowsHidesOrDisablesTheContainingWidget)
{
    struct Case
    {
        const char* requires;
        const char* negate;
        const char* otherwise;
        const char* off; // state of the panel and its child with the box unchecked
        const char* on;  // and checked
    };
    // An unmet condition applies the "otherwise" effect, and "not" turns the condition round. An
    // empty "requires" acts like "false" for a check box: met while unchecked. An effect that is
    // not known, here "collapse", changes nothing.
    const Case cases[] = {
        {"true", "", "hidden", "hidden", "shown"},          {"true", "true", "hidden", "shown", "hidden"},
        {"false", "", "hidden", "shown", "hidden"},         {"", "", "hidden", "shown", "hidden"},
        {"true", "", "disable", "shown,disabled", "shown"}, {"true", "", "collapse", "shown", "shown"},
    };
    VQmtProperty::Create(mObject, "Check", DTBool, "");
    VQmtProperty panel = VQmtProperty::Create(mObject, "Panel", DTCompound, "");
    VQmtProperty::Create(panel, "Inner", DTInteger, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.requires) + " " + c.negate + " " + c.otherwise);
        // The previous case left the box checked. This must come before Build, which applies the
        // dependency at once: the first State check follows without another change.
        Set("Check", false, eQmtBool);
        VQmtUIDefinition* definition = Import(
            std::string("<Boolean id='Check'/><StackPanel id='Panel'><Dependency on='Check' requires='") + c.requires +
            "' not='" + c.negate + "' else='" + c.otherwise + "'/><Integer id='Panel|Inner'/></StackPanel>");
        ASSERT_NE(definition, nullptr);
        VQmtUIInstance* instance = mBuilder.Build(*definition, *mObject, *mRoot);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(State(instance, "Panel"), c.off);
        // The dependency sits in the panel, and its effect reaches the widgets inside it too.
        EXPECT_EQ(State(instance, "Panel|Inner"), c.off);
        Set("Check", true, eQmtBool);
        EXPECT_EQ(State(instance, "Panel"), c.on);
        EXPECT_EQ(State(instance, "Panel|Inner"), c.on);
        // Needed in each round, since the root accepts no second instance while it holds one.
        mBuilder.Destroy(instance);
        EXPECT_EQ(mRoot->GetChildCount(), 0);
    }
}

TEST_F(UINodeTest, ChooseListAndFloatControls)
{
    VQmtProperty menu = VQmtProperty::Create(mObject, "Menu", DTEnum, "");
    for (const char* value : {"A", "B", "C"})
        menu.AddEnumValue(value);
    VQmtProperty::Create(mObject, "Amount", DTFloat, "");
    VQmtProperty::Create(mObject, "Target", DTInteger, "");

    const std::string list = "<ChooseList id='Menu'><Choice id='A'/><Choice id='B'/><Choice id='C'/></ChooseList>";
    struct Case
    {
        std::string fields;
        const char* control;
        // Values given to the control in turn, with the expected state of "Target" after each. For
        // "Menu" the value is the index of the choice.
        std::vector<std::pair<double, const char*>> steps;
    };
    // For a list, the chosen id has to occur within the "requires" text: "B|C" holds for B and C,
    // and "AB" for both A and B. For a float the numbers must be equal, so 2.4 does not meet 2.5,
    // and text that is no number counts as 0, which is why "abc" is met at 0 and not at 1.
    const Case cases[] = {
        {list + "<Integer id='Target'><Dependency on='Menu' requires='B|C' else='hidden'/></Integer>",
         "Menu",
         {{0, "hidden"}, {1, "shown"}, {2, "shown"}}},
        {list + "<Integer id='Target'><Dependency on='Menu' requires='AB' else='hidden'/></Integer>",
         "Menu",
         {{0, "shown"}, {1, "shown"}}},
        {"<Float id='Amount'/><Integer id='Target'><Dependency on='Amount' requires='2.5' else='hidden'/></Integer>",
         "Amount",
         {{0, "hidden"}, {2.5, "shown"}, {2.4, "hidden"}}},
        {"<Float id='Amount'/><Integer id='Target'><Dependency on='Amount' requires='abc' else='hidden'/></Integer>",
         "Amount",
         {{0, "shown"}, {1, "hidden"}}},
        // A control that no node is named after makes no dependency.
        {"<Integer id='Target'><Dependency on='Nothing' requires='1' else='hidden'/></Integer>",
         "Amount",
         {{0, "shown"}, {1, "shown"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Both controls return to their start values, because the case before has moved one of
        // them.
        Set("Menu", 0, eQmtEnum);
        Set("Amount", 0.0f, eQmtFloat);
        VQmtUIDefinition* definition = Import(c.fields);
        ASSERT_NE(definition, nullptr);
        VQmtUIInstance* instance = mBuilder.Build(*definition, *mObject, *mRoot);
        ASSERT_NE(instance, nullptr);
        for (const auto& step : c.steps) {
            if (std::string(c.control) == "Menu") {
                Set("Menu", static_cast<int>(step.first), eQmtEnum);
            } else {
                Set("Amount", static_cast<float>(step.first), eQmtFloat);
            }
            EXPECT_EQ(State(instance, "Target"), step.second) << step.first;
        }
        mBuilder.Destroy(instance);
    }
}

TEST_F(UINodeTest, ChoiceDetailFollowsItsChooseList)
{
    VQmtProperty menu = VQmtProperty::Create(mObject, "Menu", DTEnum, "");
    for (const char* value : {"A", "B"})
        menu.AddEnumValue(value);
    // Without the attribute, details of a choice that is not selected are hidden; with it they
    // stay visible and are merely disabled.
    for (const char* fully : {"", " fullyvisible='yes'"}) {
        SCOPED_TRACE(fully);
        Set("Menu", 0, eQmtEnum);
        VQmtUIDefinition* definition = Import(std::string("<ChooseList id='Menu'") + fully +
                                              "><Choice id='A'/><Choice id='B'/>"
                                              "<ChoiceDetail id='B'><Label id='Detail'/></ChoiceDetail></ChooseList>");
        VQmtUIInstance* instance = mBuilder.Build(*definition, *mObject, *mRoot);
        ASSERT_NE(instance, nullptr);
        const bool enabling = *fully != '\0';
        EXPECT_EQ(State(instance, "Detail"), enabling ? "shown,disabled" : "hidden");
        // Index 1 selects "B", the choice that the detail names.
        Set("Menu", 1, eQmtEnum);
        EXPECT_EQ(State(instance, "Detail"), "shown");
        mBuilder.Destroy(instance);
    }
}

TEST_F(UINodeTest, BuilderBindsNodesAndHoldsOneInstancePerRoot)
{
    VQmtProperty::Create(mObject, "Flag", DTBool, "");
    VQmtProperty link = VQmtProperty::Create(mObject, "Link", DTCompound, "");
    VQmtObject* referenced = VQmtObject::Create(mManager.get(), "referenced");
    VQmtProperty::Create(referenced, "Size", DTInteger, "");
    // Connecting an object to the property is what makes the builder continue into that object
    // below "Link".
    link.ConnectSrcObject(referenced);

    VQmtUIDefinitionBuilder definitions;
    definitions.Build(*mObject);
    VQmtUIInstance* instance = mBuilder.Build(*definitions.GetUIDefinition(), *mObject, *mRoot);
    ASSERT_NE(instance, nullptr);
    // A root that already has an instance gets null, and the first instance stays as it was.
    EXPECT_EQ(mBuilder.Build(*definitions.GetUIDefinition(), *mObject, *mRoot), nullptr);
    EXPECT_EQ(mBuilder.GetInstanceCount(), 1);

    // The object's own widget has no property path; its options have.
    VQmtUINode* top = mRoot->GetChild(0);
    EXPECT_STREQ(top->GetName(), "options");
    EXPECT_FALSE(top->GetProperty().IsValid());
    VQmtUINode* flag = instance->RecursiveFindNode(mRoot.get(), VString("Flag"));
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->GetProperty().IsValid());
    EXPECT_EQ(flag->GetQmtObject(), mObject);

    // The referenced object's nodes hang under the reference, bound to it.
    VQmtUINode* linkNode = instance->RecursiveFindNode(mRoot.get(), VString("Link"));
    ASSERT_NE(linkNode, nullptr);
    VQmtUINode* size = instance->RecursiveFindNode(linkNode, VString("Size"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetQmtObject(), referenced);
    EXPECT_EQ(size->GetProperty().GetQmtObject(), referenced);

    // A change of the bound property refreshes the view; others do not.
    const int updates = mCounts.updates;
    Set("Flag", true, eQmtBool);
    // Exactly one more: the view bound to "Flag" is refreshed and the others stay as they are.
    EXPECT_EQ(mCounts.updates, updates + 1);
    // The property is changed through the referenced object itself, and the node bound to it is
    // still told.
    VQmtProperty sizeProperty(referenced->GetRootProperty().GetPropertyHandle().Find("Size", true));
    const int seven = 7;
    sizeProperty.Set(&seven, eQmtInteger, true);
    EXPECT_EQ(mCounts.updates, updates + 2);

    // The search does not match the node it starts from.
    EXPECT_EQ(instance->RecursiveFindNode(mRoot.get(), mRoot->GetName()), nullptr);

    // An instance of another builder is left alone.
    TestNode otherRoot(nullptr, mCounts);
    VQmtUIBuilder other;
    VQmtUIInstance* foreign = other.Build(*definitions.GetUIDefinition(), *mObject, otherRoot);
    mBuilder.Destroy(foreign);
    EXPECT_EQ(other.GetInstanceCount(), 1);
    EXPECT_GT(otherRoot.GetChildCount(), 0);
    // Must come from the builder that made it, and before the counts below are taken, or these
    // nodes would be mixed in with the five.
    other.Destroy(foreign);

    const int nodesBefore = mCounts.nodes;
    const int viewsBefore = mCounts.views;
    const int built = 5; // options, Flag, Link, referenced, Size
    mBuilder.Destroy(instance);
    // The root is not among the five; it stays and can carry the next tree.
    EXPECT_EQ(mCounts.nodes - nodesBefore, built);
    EXPECT_EQ(mCounts.views - viewsBefore, built);
    EXPECT_EQ(mRoot->GetChildCount(), 0);
    EXPECT_EQ(mBuilder.GetInstanceCount(), 0);
    mBuilder.Destroy(instance); // no longer held: nothing happens

    // A fresh tree under the same root.
    instance = mBuilder.Build(*definitions.GetUIDefinition(), *mObject, *mRoot);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(mRoot->GetChildCount(), 1);
    mBuilder.Destroy(instance);
}

TEST_F(UINodeTest, ScriptsReachTheInstanceListeners)
{
    VQmtUIDefinition* definition =
        Import("<StackPanel id='Panel' OnPaint='paintPanel'><Label id='Quiet'/></StackPanel>");
    VQmtUIInstance* instance = mBuilder.Build(*definition, *mObject, *mRoot);
    ASSERT_NE(instance, nullptr);
    ScriptSink sink;
    // Listeners register with the instance, not with single nodes, and hear the scripts of its
    // whole tree.
    sink.Bind<VQmtScriptEvent, ScriptSink>(*instance, &ScriptSink::OnScript);

    VQmtUINode* panel = mRoot->GetChild(0);
    // Runs the script named in the widget's "OnPaint" attribute. The label below has no such
    // attribute and sends nothing.
    panel->OnPaint(nullptr);
    panel->GetChild(0)->OnPaint(nullptr);
    // The argument is an attribute name. The panel has no "label", so there is no event and the
    // list stays at one.
    panel->ExecuteScript("label");
    EXPECT_EQ(sink.scripts, std::vector<std::string>{"paintPanel@Panel"});

    mBuilder.Destroy(instance);
    // The sink outlives the instance, so the instance's end has to remove the sink's handler as
    // well.
    EXPECT_EQ(sink.GetHandlerCount(), 0);
}

TEST_F(UINodeTest, ViewTextsAreTranslatedUnderTheWidgetId)
{
    char pattern[] = "/tmp/qmtuiviewXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    {
        VQmtLocalization en("en");
        en.AddLocalizedMessage("Count", "Count", "Number of items");
        // Further texts of a widget are stored under its id, a colon and the attribute name.
        en.AddLocalizedMessage("Count:tooltip", "tip", "How many");
        // The file name has to fit the settings below: the prefix "ui", a dash and the locale
        // "en".
        ASSERT_TRUE(SaveXLIFF(&en, (dir + "/ui-en.xlf").c_str()));
    }
    VQmtLocalizationManager localization;
    localization.SetLocalizationRepositoryFolder(dir.c_str());
    localization.SetLocalizationBaseNamePrefix("ui");
    // Comes after folder and prefix, since both determine which files are found.
    localization.InitializeKnownLocales();
    mManager->AddLocalization(&localization);

    VQmtUIDefinition* definition = Import("<Integer id='Count' label='Count' tooltip='tip' minlabel='few' "
                                          "maxlabel='many'/><Label id='Plain'/>");
    VQmtUIInstance* instance = mBuilder.Build(*definition, *mObject, *mRoot);
    ASSERT_NE(instance, nullptr);
    const VQmtUIView* count = mRoot->GetChild(0)->GetView();
    EXPECT_STREQ(count->GetName(), "Count");
    // The id leads to the translation "Number of items". The min and max labels have no message
    // and come back as written in the page.
    EXPECT_STREQ(count->GetLabel(), "Number of items");
    EXPECT_STREQ(count->GetToolTip(), "How many");
    EXPECT_STREQ(count->GetMinLabel(), "few");
    EXPECT_STREQ(count->GetMaxLabel(), "many");
    EXPECT_STREQ(count->GetCaption(), "");
    const VQmtUIView* plain = mRoot->GetChild(1)->GetView();
    // A text missing from the page is empty and not null, and HasAttribute tells it apart from one
    // that was given.
    EXPECT_STREQ(plain->GetLabel(), "");
    EXPECT_FALSE(mRoot->GetChild(1)->HasAttribute("label"));

    VQmtLocalizer localizer(*mManager);
    EXPECT_STREQ(localizer.Translate(VString("Count")), "Number of items");
    // A text without a translation comes back unchanged.
    EXPECT_STREQ(localizer.Translate(VString("Unknown")), "Unknown");

    mBuilder.Destroy(instance);
    // The localization is a local object while the manager lives on in the fixture, so it must be
    // withdrawn before this function ends.
    mManager->RemoveLocalization(&localization);
    unlink((dir + "/ui-en.xlf").c_str());
    rmdir(dir.c_str());
}

TEST_F(UINodeTest, NodesDieLeavesFirstWithTheirViewsAndDependencies)
{
    VQmtProperty::Create(mObject, "Check", DTBool, "");
    VQmtUIDefinition* definition =
        Import("<Boolean id='Check'/>"
               "<StackPanel id='A'><Dependency on='Check' requires='true' else='hidden'/>"
               "<StackPanel id='B'><Dependency on='Check' else='disable'/><Label id='C'/></StackPanel></StackPanel>");
    VQmtUIInstance* instance = mBuilder.Build(*definition, *mObject, *mRoot);
    ASSERT_NE(instance, nullptr);
    VQmtUINode* check = mRoot->GetChild(0);
    // One for each widget that depends on "Check": A and B.
    EXPECT_EQ(check->GetDependencyCount(), 2);

    // A view replaced by another is destroyed once.
    const int views = mCounts.views;
    // The node owns its view, so adopting a new one destroys the old one at once.
    check->AdoptView(new TestView(check, mCounts));
    EXPECT_EQ(mCounts.views, views + 1);

    const int nodes = mCounts.nodes;
    mRoot->GetChild(1)->RecursiveDelete(); // B, its dependency node and C
    // The fourth is A's own dependency node. A itself survives, because the call deletes what is
    // below the node and not the node.
    EXPECT_EQ(mCounts.nodes, nodes + 4);
    EXPECT_EQ(mRoot->GetChild(1)->GetChildCount(), 0);
    // B, one of the two widgets that depended on "Check", is already gone here, and clearing must
    // still work.
    check->ClearDependencies();
    EXPECT_EQ(check->GetDependencyCount(), 0);
    mBuilder.Destroy(instance);
}
