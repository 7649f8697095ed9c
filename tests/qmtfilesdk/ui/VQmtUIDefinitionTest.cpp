/*
 * Checks that a UI page gives the expected widget tree, whether it is imported from XML or built
 * from an option hierarchy. Both ways end in a definition whose widgets hang below it as source
 * objects, and Describe turns that tree into text so that two trees can be compared as strings.
 * Export writes a tree back to XML, which closes the round trip from file to definition and back.
 * The fixture supplies a fresh manager, an importer and a temporary directory for each test.
 * Further tests cover the importer's limits and error texts, the builder's numbering and its hook,
 * and cloning.
 */
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "base/files/EasyXmlWriter.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIDefinitionBuilder.h"
#include "ui/VQmtUIImporter.h"
#include "ui/VQmtUIWidgetDefinition.h"
#include "base/files/XmlHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Lets unique_ptr end the manager through its own Destroy call in place of delete.
struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};
typedef std::unique_ptr<VQmtSdkManager, ManagerDeleter> ManagerPtr;

std::string Fixture(const char* name)
{
    return std::string(QMT_TEST_DATA_DIR) + "/" + name;
}

std::string KindOf(const VQmtObject& object)
{
    const char* name = object.GetRuntimeClassId().GetName();
    // A null name becomes an empty string, because constructing std::string from a null pointer is
    // undefined.
    return name != nullptr ? name : "";
}

// Every string property directly under the object's root, in order.
std::string Attributes(const VQmtObject& object)
{
    std::string out;
    // Walks one level along the sibling chain, giving text such as "id=b;label=B;". The order is
    // part of the text, so trees compare equal only if their attributes come in the same order.
    for (VQmtPropertyHandle h = object.GetRootProperty().GetPropertyHandle().GetChild(); h.Valid();
         h = h.GetSibling()) {
        VQmtProperty property(h);
        VString value;
        property.Get(&value, eQmtString);
        out += std::string(property.GetName()) + "=" + value.Buffer() + ";";
    }
    return out;
}

// The tree below a definition as text: kind, then either the id and label
// only or every attribute and the object name, then the children.
std::string Describe(const VQmtObject& object, bool full, int depth = 0)
{
    std::string out;
    const VQmtProperty& root = object.GetRootProperty();
    // The count and the index below both use the same class filter, so source objects of other
    // classes neither appear nor shift the index.
    const int count = root.GetSrcObjectCount(VQmtUIWidgetDefinition::ClassId);
    for (int i = 0; i < count; ++i) {
        const VQmtUIWidgetDefinition* widget =
            dynamic_cast<const VQmtUIWidgetDefinition*>(root.GetSrcObject(VQmtUIWidgetDefinition::ClassId, i));
        // Two spaces per level: a choice within a list within a panel is at depth 2 and gets four
        // spaces.
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + KindOf(*widget) + " ";
        if (full) {
            // A widget without id and attributes still leaves its name and a space, as in
            // "VQmtUIWidgetLabel page:: ".
            out += std::string(widget->GetName()) + " " + Attributes(*widget);
        } else {
            out += std::string(widget->GetAttribute("id").Buffer()) + " " + widget->GetAttribute("label").Buffer();
        }
        // The line ends before the recursion, so children follow directly below their parent,
        // depth first.
        out += "\n" + Describe(*widget, full, depth + 1);
    }
    return out;
}

// Writes a definition back as a UI definition file through the XML writer.
void WriteWidgets(EasyXmlWriter& writer, const VQmtObject& parent)
{
    const VQmtProperty& root = parent.GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtUIWidgetDefinition::ClassId);
    for (int i = 0; i < count; ++i) {
        const VQmtObject* widget = root.GetSrcObject(VQmtUIWidgetDefinition::ClassId, i);
        // The element name is the class name without the common prefix, the reverse of what the
        // importer does: VQmtUIWidgetInteger is written as "Integer". A kind shorter than the
        // prefix would make substr throw.
        writer.StartElement(KindOf(*widget).substr(std::strlen(VQmtUIWidgetDefinition::sKindPrefix)).c_str());
        for (VQmtPropertyHandle h = widget->GetRootProperty().GetPropertyHandle().GetChild(); h.Valid();
             h = h.GetSibling()) {
            VQmtProperty property(h);
            VString value;
            property.Get(&value, eQmtString);
            // Attributes are added before the recursion because they belong to the element's start
            // tag, which must be complete before a child element begins.
            writer.AddAttr(property.GetName(), value);
        }
        WriteWidgets(writer, *widget);
        writer.EndElement();
    }
}

// Produces the layout that the importer expects, with the title under "PageInfo" and the widgets
// under "Fields". Of the definition's own attributes only "Title" is written.
bool Export(const VQmtUIDefinition& definition, const std::string& path)
{
    EasyXmlWriter writer;
    writer.StartElement("crvui");
    writer.StartElement("PageInfo");
    writer.WriteElement("Title", definition.GetAttribute("Title"));
    writer.EndElement();
    writer.StartElement("Fields");
    WriteWidgets(writer, definition);
    writer.EndElement();
    writer.EndElement();
    // Nothing is saved when the writer has already failed, so true means both a good document and
    // a stored file.
    return writer.IsGood() && writer.Save(path.c_str());
}

// Gives each test its own manager, importer and scratch directory, and removes the directory
// again. Files made through Write are tracked for removal; a test that creates one in another way
// must add its path to mFiles itself.
class UIDefinitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mImporter = VQmtUIImporter::Create(mManager.get(), "importer");
        ASSERT_NE(mImporter, nullptr);
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/qmtuidefXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
    }
    void TearDown() override
    {
        // Files go first, since rmdir removes only an empty directory. A path listed twice, as
        // when a test writes "page.xml" repeatedly, just makes the second unlink fail.
        for (const std::string& file : mFiles)
            unlink(file.c_str());
        rmdir(mDir.c_str());
    }

    std::string Write(const char* name, const std::string& text)
    {
        // The path is recorded before the file is opened, so cleanup knows it whatever happens
        // next.
        mFiles.push_back(mDir + "/" + name);
        FILE* file = fopen(mFiles.back().c_str(), "wb");
        // The length comes from the string, not from a terminator, so a zero byte inside the text
        // reaches the file.
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
        return mFiles.back();
    }

    // The file name matters beyond storage: "page.xml" makes the widget names start with "page::".
    VQmtUIDefinition* ImportText(const char* name, const std::string& text)
    {
        return mImporter->ImportUIDefinitionFromXML(Write(name, text).c_str(), nullptr);
    }

    ManagerPtr mManager;
    VQmtUIImporter* mImporter = nullptr;
    std::string mDir;
    std::vector<std::string> mFiles;
};

} // namespace

TEST_F(UIDefinitionTest, ImportedPageMatchesBuiltTreeAndSurvivesExport)
{
    // The option hierarchy that the page describes.
    VQmtObject* options = VQmtObject::Create(mManager.get(), "options");
    VQmtProperty group = VQmtProperty::Create(options, "Group", DTCompound, "");
    VQmtProperty::Create(group, "Check", DTBool, "");
    VQmtProperty menu = VQmtProperty::Create(group, "Menu", DTEnum, "");
    menu.AddEnumValue("First");
    menu.AddEnumValue("Second");
    VQmtProperty count = VQmtProperty::Create(group, "Count", DTInteger, "");
    // The limits have no counterpart in the short description, which shows kind, id and label.
    count.SetMinLimit(1.0);
    count.SetMaxLimit(10.0);

    VQmtUIDefinitionBuilder builder;
    builder.Build(group);
    ASSERT_NE(builder.GetUIDefinition(), nullptr);

    VQmtUIDefinition* imported = mImporter->ImportUIDefinitionFromXML(Fixture("UIOptionsPage.xml").c_str(), nullptr);
    ASSERT_NE(imported, nullptr);
    EXPECT_STREQ(imported->GetName(), "UIOptionsPage");
    EXPECT_STREQ(imported->GetAttribute("Title"), "Import options");
    // Only ids and labels are compared, because the page carries texts such as minlabel "few" that
    // the builder could not derive from the properties.
    EXPECT_EQ(Describe(*imported, false), Describe(*builder.GetUIDefinition(), false));
    // Property ids are paths joined with "|" and starting at the property given to Build, while a
    // choice has just its enum value as id.
    EXPECT_EQ(Describe(*imported, false), "VQmtUIWidgetStackPanel Group Group\n"
                                          "  VQmtUIWidgetBoolean Group|Check Check\n"
                                          "  VQmtUIWidgetChooseList Group|Menu Menu\n"
                                          "    VQmtUIWidgetChoice First First\n"
                                          "    VQmtUIWidgetChoice Second Second\n"
                                          "  VQmtUIWidgetInteger Group|Count Count\n");

    // The copy keeps the fixture's file name because that name is the first part of the widget
    // names; under another name the full descriptions would differ. It is registered before the
    // export so that a failed assertion still leaves it to TearDown.
    mFiles.push_back(mDir + "/UIOptionsPage.xml");
    ASSERT_TRUE(Export(*imported, mFiles.back()));
    VQmtUIDefinition* again = mImporter->ImportUIDefinitionFromXML(mFiles.back().c_str(), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetAttribute("Title"), "Import options");
    EXPECT_EQ(Describe(*again, true), Describe(*imported, true));
    // A widget's name is its parent's name, "::" and its own id. With the parent named
    // UIOptionsPage::Group and the id Group|Count, this gives UIOptionsPage::Group::Group|Count.
    // The check also shows that both descriptions compared above were not empty.
    EXPECT_NE(Describe(*again, true)
                  .find("VQmtUIWidgetInteger UIOptionsPage::Group::Group|Count "
                        "id=Group|Count;label=Count;minlabel=few;maxlabel=many;"),
              std::string::npos);
}

TEST_F(UIDefinitionTest, ImporterFindsThePageAndNamesWidgetsByPath)
{
    struct Case
    {
        const char* text;
        bool imports;
        // The full description of the tree; empty both for a failed import and for a page without
        // widgets.
        const char* tree;
    };
    // The page element is found regardless of case, as the root or directly below it, but not two
    // levels down. "PageInfo" alone is enough for a page, while an element with neither "PageInfo"
    // nor "Fields" is refused. Comments and loose text give no widgets, an element without id gets
    // an empty last name part, and an unknown element becomes a plain VQmtUIWidgetDefinition that
    // keeps its attributes.
    const Case cases[] = {
        {"<CRVUI><Fields><Boolean id='b'/></Fields></CRVUI>", true, "VQmtUIWidgetBoolean page::b id=b;\n"},
        {"<top><crvui><Fields><Label/></Fields></crvui></top>", true, "VQmtUIWidgetLabel page:: \n"},
        {"<top><mid><crvui><Fields/></crvui></mid></top>", false, ""},
        {"<crvui><Other/></crvui>", false, ""},
        {"<crvui><PageInfo/></crvui>", true, ""},
        {"<crvui><Fields><StackPanel id='s'><!-- note -->text<Boolean id='b' label='B'/><Dependency on='b'/>"
         "</StackPanel></Fields></crvui>",
         true,
         "VQmtUIWidgetStackPanel page::s id=s;\n"
         "  VQmtUIWidgetBoolean page::s::b id=b;label=B;\n"
         "  VQmtUIWidgetDependency page::s:: on=b;\n"},
        {"<crvui><Fields><Gadget id='g' a='1'/></Fields></crvui>", true, "VQmtUIWidgetDefinition page::g id=g;a=1;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VQmtUIDefinition* definition = ImportText("page.xml", c.text);
        // Fatal, so a case with the wrong outcome ends the test before its tree is looked at.
        ASSERT_EQ(definition != nullptr, c.imports);
        if (definition != nullptr) {
            std::string tree = Describe(*definition, true);
            EXPECT_EQ(tree, c.tree);
        }
    }
}

TEST_F(UIDefinitionTest, ValidationReportsUnknownKindWithItsLine)
{
    const char* text = "<crvui><Fields>\n<StackPanel>\n<Boolean/>\n<Gizmo/>\n</StackPanel>\n</Fields></crvui>";
    xmlNode* root = XmlHelper::getBufferRootNode(text, XML_PARSE_NOBLANKS, nullptr);
    ASSERT_NE(root, nullptr);
    // Validation is separate from import and stricter: the same tree is refused here and still
    // imported below.
    EXPECT_FALSE(mImporter->ValidateUIDefinition(root));
    EXPECT_STREQ(mImporter->GetLastErrorString(), "unknown widget kind \"Gizmo\" on line 4");
    // The importer still reads it, as a plain widget definition.
    VQmtUIDefinition* definition = mImporter->ImportUIDefinitionFromXML(root, "/x/page.xml", nullptr);
    ASSERT_NE(definition, nullptr);
    // Neither widget has an id, so the panel is "page::" and its child adds another "::", giving
    // "page::::".
    EXPECT_NE(Describe(*definition, true).find("VQmtUIWidgetDefinition page::::"), std::string::npos);
    XmlHelper::freeXmlDoc(root);

    root = XmlHelper::getBufferRootNode("<crvui><PageInfo/></crvui>", 0, nullptr);
    EXPECT_TRUE(mImporter->ValidateUIDefinition(root));
    XmlHelper::freeXmlDoc(root);
}

TEST_F(UIDefinitionTest, ImporterRefusesOversizedTrees)
{
    std::string deep = "<crvui><Fields>";
    // The loop includes the limit itself, so it opens sMaxDepth + 1 panels, one level more than is
    // accepted.
    for (int i = 0; i <= VQmtUIImporter::sMaxDepth; ++i)
        deep += "<StackPanel>";
    for (int i = 0; i <= VQmtUIImporter::sMaxDepth; ++i)
        deep += "</StackPanel>";
    deep += "</Fields></crvui>";
    EXPECT_EQ(ImportText("deep.xml", deep), nullptr);
    EXPECT_STREQ(mImporter->GetLastErrorString(), "widgets nested too deeply");

    std::string wide = "<crvui><Fields>";
    // Again one more than the limit. The element "a" is no known kind, yet it counts as a widget.
    for (int i = 0; i <= VQmtUIImporter::sMaxWidgets; ++i)
        wide += "<a/>";
    wide += "</Fields></crvui>";
    EXPECT_EQ(ImportText("wide.xml", wide), nullptr);
    EXPECT_STREQ(mImporter->GetLastErrorString(), "too many widgets");

    // External entities are not loaded.
    const std::string secret = Write("secret.txt", "SECRET");
    const std::string external = "<!DOCTYPE crvui [<!ENTITY e SYSTEM 'file://" + secret +
                                 "'>]><crvui><PageInfo><Title>&e;</Title></PageInfo></crvui>";
    VQmtUIDefinition* definition = ImportText("external.xml", external);
    // The page itself still imports; what must be missing is the content of the referenced file in
    // the title.
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(std::string(definition->GetAttribute("Title")).find("SECRET"), std::string::npos);
}

namespace {

// Reads the number at the end of a generated name: for "UIWidgetChoice12" strcspn skips 14
// characters and atoi reads 12. Without a digit it reaches the terminator and returns 0.
int WidgetNumber(const VQmtObject* widget)
{
    const char* name = widget->GetName();
    const char* digits = name + std::strcspn(name, "0123456789");
    return std::atoi(digits);
}

// Answers with its own widget for properties named "Custom".
class HookBuilder : public VQmtUIDefinitionBuilder
{
public:
    explicit HookBuilder(VQmtSdkManager* manager) : mManager(manager) {}
    VQmtUIWidgetDefinition* SpecificCreateWidgetDefinition(VQmtProperty property) override
    {
        if (std::strcmp(property.GetName(), "Custom") != 0) {
            return nullptr;
        }
        // The class is looked up by name at run time and created as a general object, hence the
        // cast to the widget type.
        return dynamic_cast<VQmtUIWidgetDefinition*>(
            mManager->CreateClass(mManager->FindClass("VQmtUIWidgetLabel"), "custom"));
    }

private:
    VQmtSdkManager* mManager;
};

} // namespace

TEST_F(UIDefinitionTest, BuilderNumbersWidgetsAndChoosesKinds)
{
    VQmtObject* options = VQmtObject::Create(mManager.get(), "options");
    VQmtProperty top = VQmtProperty::Create(options, "Top", DTCompound, "");
    VQmtProperty menu = VQmtProperty::Create(top, "Menu", DTEnum, "");
    for (const char* value : {"a", "b", "c"})
        menu.AddEnumValue(value);
    // By its type this would be a check box; the hook turns it into a label.
    VQmtProperty::Create(top, "Custom", DTBool, "");
    // A property of a type without widget is left out with its subtree...
    VQmtProperty odd = VQmtProperty::Create(top, "Odd", DTReferenceObject, "");
    (void)odd;
    // ...but a property with children is a stack panel whatever its type.
    VQmtProperty holder = VQmtProperty::Create(top, "Holder", DTBool, "");
    VQmtProperty::Create(holder, "Name", DTString, "");

    HookBuilder builder(mManager.get());
    // Before the first Build there is no definition to hand out.
    EXPECT_EQ(builder.GetUIDefinition(), nullptr);
    builder.Build(top);
    const VQmtUIDefinition* definition = builder.GetUIDefinition();
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->GetName(), "UIDefinitionBuilder");
    // "Odd" is missing, "Custom" is the hook's label, and "Holder" is a panel although its type is
    // bool.
    EXPECT_EQ(Describe(*definition, false), "VQmtUIWidgetStackPanel Top Top\n"
                                            "  VQmtUIWidgetChooseList Top|Menu Menu\n"
                                            "    VQmtUIWidgetChoice a a\n"
                                            "    VQmtUIWidgetChoice b b\n"
                                            "    VQmtUIWidgetChoice c c\n"
                                            "  VQmtUIWidgetLabel Top|Custom Custom\n"
                                            "  VQmtUIWidgetStackPanel Top|Holder Holder\n"
                                            "    VQmtUIWidgetString Top|Holder|Name Name\n");

    // Numbers follow one process-wide counter: the choices take theirs
    // after their list, the hook's widget and the left-out one take one each.
    const VQmtObject* panel = definition->GetRootProperty().GetSrcObject(VQmtUIWidgetDefinition::ClassId, 0);
    const VQmtProperty& children = panel->GetRootProperty();
    const VQmtObject* list = children.GetSrcObject(VQmtUIWidgetDefinition::ClassId, 0);
    // The counter may have been moved on by earlier tests, so numbers are checked relative to the
    // panel. If the panel has n, the list has n+1, its choices n+2 to n+4, "Custom" n+5, "Odd"
    // n+6, "Holder" n+7 and "Name" n+8.
    const int first = WidgetNumber(panel);
    EXPECT_STREQ(list->GetName(), ("UIWidget" + std::to_string(first + 1)).c_str());
    EXPECT_STREQ(list->GetRootProperty().GetSrcObject(VQmtUIWidgetDefinition::ClassId, 2)->GetName(),
                 ("UIWidgetChoice" + std::to_string(first + 4)).c_str());
    EXPECT_STREQ(children.GetSrcObject(VQmtUIWidgetDefinition::ClassId, 2)->GetName(),
                 ("UIWidget" + std::to_string(first + 7)).c_str());

    // A second build replaces the first and goes on counting.
    builder.Build(VQmtProperty(top.GetPropertyHandle().GetChild()));
    const VQmtObject* next =
        builder.GetUIDefinition()->GetRootProperty().GetSrcObject(VQmtUIWidgetDefinition::ClassId, 0);
    EXPECT_EQ(WidgetNumber(next), first + 9);
}

TEST_F(UIDefinitionTest, BuilderUsesAnAttachedDefinition)
{
    // The attached definition defers to the definition it references.
    VQmtObject* carrier = VQmtObject::Create(mManager.get(), "carrier");
    VQmtUIDefinition* last = VQmtUIDefinition::Create(mManager.get(), "final");
    // Makes "attached" a reference to "final", the second of two hops: "via" refers to the
    // carrier, whose definition in turn refers to "final".
    VQmtUIDefinition* attached = VQmtUIDefinition::CreateForClone(mManager.get(), "attached", last);
    ASSERT_NE(attached, nullptr);
    ASSERT_TRUE(carrier->GetRootProperty().ConnectSrcObject(attached));
    VQmtObject* viaReference = VQmtObject::CreateForClone(mManager.get(), "via", carrier);
    ASSERT_NE(viaReference, nullptr);
    ASSERT_EQ(viaReference->GetReferenceTo(), carrier);

    VQmtUIDefinitionBuilder builder;
    builder.Build(*viaReference);
    // Pointer equality: the builder hands out the existing definition and builds no tree of its
    // own.
    EXPECT_EQ(builder.GetUIDefinition(), last);

    VQmtObject* plain = VQmtObject::Create(mManager.get(), "plain");
    VQmtProperty::Create(plain, "Flag", DTBool, "");
    // The same builder goes back to generating when the object has no definition attached, so the
    // earlier result does not stick.
    builder.Build(*plain);
    ASSERT_NE(builder.GetUIDefinition(), last);
    // The panel is named after the object, but the object's name is no part of the option ids:
    // "Flag", not "plain|Flag".
    EXPECT_EQ(Describe(*builder.GetUIDefinition(), false), "VQmtUIWidgetStackPanel plain plain\n"
                                                           "  VQmtUIWidgetBoolean Flag Flag\n");
}

TEST_F(UIDefinitionTest, ClonesKeepOrDropTheKind)
{
    VQmtUIWidgetDefinition* integer = dynamic_cast<VQmtUIWidgetDefinition*>(
        mManager->CreateClass(mManager->FindClass("VQmtUIWidgetInteger"), "number"));
    ASSERT_NE(integer, nullptr);
    integer->SetAttribute("id", "Count");
    EXPECT_TRUE(integer->Is(VQmtUIWidgetDefinition::ClassId));
    EXPECT_TRUE(integer->IsRuntimePlug());

    // A reference clone keeps the runtime class, while the full clone below falls back to the
    // plain widget class and carries the attributes over.
    VQmtUIWidgetDefinition* reference = integer->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(KindOf(*reference), "VQmtUIWidgetInteger");

    VQmtUIDefinition* container = VQmtUIDefinition::Create(mManager.get(), "container");
    VQmtUIWidgetDefinition* copy = integer->TypedClone(container, VQmtObject::eFullClone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(KindOf(*copy), "VQmtUIWidgetDefinition");
    EXPECT_STREQ(copy->GetAttribute("id"), "Count");
    // The first argument of the clone call is more than a hint: the copy becomes a source object
    // of the container and so a widget of its tree.
    EXPECT_EQ(container->GetRootProperty().GetSrcObject(VQmtUIWidgetDefinition::ClassId, 0), copy);

    EXPECT_EQ(integer->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)), nullptr);
    // Zero although the two differ in class, so the comparison looks at the properties and not at
    // the kind.
    EXPECT_EQ(integer->Compare(copy, VQmtObject::eCompareDefault), 0);
    *integer = *integer;
    // Assigning an object to itself must not lose its attributes.
    EXPECT_STREQ(integer->GetAttribute("id"), "Count");
    // The common prefix does not make a name a class; an unregistered one gives an invalid id.
    EXPECT_FALSE(mManager->FindClass("VQmtUIWidgetFile").IsValid());
}

// A malformed file is reported once, by the importer's reason with the
// parser's line and message (for bytes that do not convert from the
// encoding the document declares, the parser's message of them); the
// parser prints nothing of its own.
TEST_F(UIDefinitionTest, AMalformedFileGivesOneReasonAndTheParserStaysQuiet)
{
    const struct
    {
        const char* name;
        // A std::string and not a plain pointer, because one text contains a zero byte that would
        // end a C string early.
        std::string text;
        const char* line;
    } cases[] = {
        {"unclosed.xml", "<crvui>\n<Fields>\n<Boolean>\n</crvui>\n", "(line 5: "},
        {"nul.xml", std::string("<crvui><PageInfo/>\n", 19) + std::string(1, '\0') + "</crvui>\n", "(line 2: "},
        {"text.xml", "not a document\n", "(line 1: "},
        {"shift-jis.xml",
         std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<crvui id=\"") + "\x82\xa0\xff\xfe\x80\xa0" +
             "\"/>\n",
         "(input conversion failed"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.text);
        // The capture spans the import alone, so whatever lands in it was printed during that
        // call.
        testing::internal::CaptureStderr();
        VQmtUIDefinition* definition = mImporter->ImportUIDefinitionFromXML(path.c_str(), nullptr);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(definition, nullptr) << c.name;
        EXPECT_EQ(printed, "") << c.name;
        const std::string reason = mImporter->GetLastErrorString();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(reason.rfind("the file cannot be read as XML (", 0), 0u) << c.name << ": " << reason;
        EXPECT_NE(reason.find(c.line), std::string::npos) << c.name << ": " << reason;
    }
}
