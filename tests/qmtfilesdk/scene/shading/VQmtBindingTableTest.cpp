/*
 * Drives shader binding tables through the views that give meaning to their entries. An entry has
 * a source and a destination side, each with a text and a type name; a view is built over one side
 * and, if asked to, stamps its own type there. The tests go from single views to semantic parsing,
 * then to table lookups and cloning, and end with an implementation object that creates tables and
 * operators and finds them again by target name or type.
 */
#include "scene/shading/VQmtBindingTable.h"

#include "../attributes/AttributeTestSupport.h"
#include "object/VQmtDocument.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingsEntryView.h"
#include "scene/shading/VQmtConstantEntryView.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtOperatorEntryView.h"
#include "scene/shading/VQmtPropertyEntryView.h"
#include "scene/shading/VQmtSemanticEntryView.h"

#include <gtest/gtest.h>

#include <string>

using namespace attrtest;

namespace {

class BindingTableTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no objects are shared between tests
    // through the manager.
    ManagerPtr mManager = MakeManager();
};

TEST_F(BindingTableTest, NewEntryIsUnknownOnBothSidesAndViewsOfOtherKindsAreNotValid)
{
    VQmtBindingTable* table = VQmtBindingTable::Create(mManager.get(), "table");
    VQmtBindingTableEntry* entry = table->AddNewEntry();
    entry->SetSource("Diffuse");
    EXPECT_STREQ("QmtUnknownEntry", entry->GetEntryType(true));
    EXPECT_STREQ("QmtUnknownEntry", entry->GetEntryType(false));
    // The second argument picks the source side, the third asks the view to stamp its type. With
    // false the view only looks, so the side stays unknown and the getters answer with an empty
    // string, not null.
    EXPECT_FALSE(VQmtPropertyEntryView(entry, true, false).IsValid());
    EXPECT_STREQ("", VQmtPropertyEntryView(entry, true, false).GetProperty());
    EXPECT_STREQ("", VQmtOperatorEntryView(entry, true, false).GetOperatorName());
    EXPECT_STREQ("", VQmtConstantEntryView(entry, true, false).GetConstantName());
    EXPECT_STREQ("", VQmtBindingsEntryView(entry, true, false).GetBindingTableName());
    // A write through a view that is not valid is dropped: the source text set above must survive
    // it.
    VQmtConstantEntryView(entry, true, false).SetConstantName("ignored");
    EXPECT_STREQ("Diffuse", entry->GetSource());

    // Stamping changes the type of the source side alone and leaves its text, so the "Diffuse" set
    // before now reads as the property name.
    VQmtPropertyEntryView property(entry, true, true);
    EXPECT_STREQ("VQmtPropertyEntry", entry->GetEntryType(true));
    EXPECT_STREQ("QmtUnknownEntry", entry->GetEntryType(false));
    EXPECT_STREQ("Diffuse", property.GetProperty());
    // A second kind over the same side takes it over.
    VQmtOperatorEntryView op(entry, true, true);
    // Validity follows the entry's present type, not the one found at construction, so an older
    // view stops being valid once another kind claims the side.
    EXPECT_FALSE(property.IsValid());
    EXPECT_TRUE(op.IsValid());
    op.SetOperatorName("NodePosition");
    EXPECT_STREQ("NodePosition", entry->GetSource());

    // The semantic view reads and writes whatever the side's type.
    VQmtSemanticEntryView semantic(entry, false, false);
    semantic.SetSemantic("TEXCOORD1");
    EXPECT_STREQ("TEXCOORD1", entry->GetDestination());
    EXPECT_STREQ("QmtUnknownEntry", entry->GetEntryType(false));
}

TEST_F(BindingTableTest, SemanticBaseAndIndex)
{
    // Trailing digits split off as the index: "TEXCOORD12" gives "TEXCOORD" and 12. A name made of
    // digits only stays whole with index 0, and so does "T0". An index too large for an int is
    // held at 2147483647, the largest 32-bit value, instead of wrapping.
    struct Case
    {
        const char* mName;
        const char* mBase;
        int mIndex;
    };
    const Case cases[] = {
        {"TEXCOORD12", "TEXCOORD", 12},
        {"COLOR", "COLOR", 0},
        {"123", "123", 0},
        {"", "", 0},
        {"T0", "T0", 0},
        {"NORMAL", "NORMAL", 0},
        {"TEXCOORD99999999999999", "TEXCOORD", 2147483647},
    };
    // One entry serves all cases, so each SetSemantic must fully replace the text of the case
    // before.
    VQmtBindingTableEntry entry;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtSemanticEntryView view(&entry, false, true);
        view.SetSemantic(c.mName);
        // True asks for the whole text as written, false for the base without its index.
        EXPECT_STREQ(c.mName, view.GetSemantic(true).Buffer());
        EXPECT_STREQ(c.mBase, view.GetSemantic(false).Buffer());
        EXPECT_EQ(c.mIndex, view.GetIndex());
    }
}

TEST_F(BindingTableTest, EntriesStayPutWhileTheTableGrowsAndLookupsTakeTheFirst)
{
    VQmtBindingTable* table = VQmtBindingTable::Create(mManager.get(), "table");
    // Taken before the table grows and used again after a hundred further additions, which would
    // show up storage that moves its entries.
    VQmtBindingTableEntry* first = table->AddNewEntry();
    first->SetDestination("dup");
    for (int i = 0; i < 100; ++i) {
        table->AddNewEntry()->SetSource(std::to_string(i).c_str());
    }
    table->AddNewEntry()->SetDestination("dup");
    // The pointer taken first is still the first entry.
    EXPECT_EQ(first, table->GetEntry(0));
    EXPECT_STREQ("dup", first->GetDestination());
    // One "dup", a hundred numbered entries and a second "dup" make 102. The numbered ones start
    // at index 1, so source "50" sits at index 51.
    EXPECT_EQ(102u, table->GetEntryCount());
    EXPECT_EQ(table->GetEntry(0), table->GetEntryForDestination("dup"));
    EXPECT_EQ(table->GetEntry(51), table->GetEntryForSource("50"));
    EXPECT_EQ(nullptr, table->GetEntryForSource("Dup"));
    // The last index is 101; one past it gives null.
    EXPECT_EQ(nullptr, table->GetEntry(102));
}

TEST_F(BindingTableTest, PropertiesAndFullCopy)
{
    VQmtBindingTable::Create(mManager.get(), "first");
    VQmtBindingTable* table = VQmtBindingTable::Create(mManager.get(), "table");
    // Each row holds a name, a type and a default value. A change to the table's properties or
    // defaults has to be made here too.
    const std::vector<PropertyRow> rows = {
        {"TargetName", &DTString, S(""), 0},       {"TargetType", &DTString, S(""), 0},
        {"CodeAbsoluteURL", &DTXRefUrl, S(""), 0}, {"CodeRelativeURL", &DTXRefUrl, S(""), 0},
        {"CodeTAG", &DTString, S("shader"), 0},    {"DescAbsoluteURL", &DTXRefUrl, S(""), 0},
        {"DescRelativeURL", &DTXRefUrl, S(""), 0}, {"DescTAG", &DTString, S("shader"), 0},
    };
    ExpectRows(*table, rows);
    EXPECT_EQ(RowNames(rows), PropertyNames(*table));

    table->TargetName.Set(VString("root"));
    for (const char* name : {"a", "b", "c"}) {
        VQmtBindingTableEntry* entry = table->AddNewEntry();
        entry->SetSource(name);
        VQmtSemanticEntryView(entry, false, true).SetSemantic("POSITION");
    }
    // A full clone carries over the entries with their texts and side types as well as the
    // property values.
    VQmtBindingTable* copy = table->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(3u, copy->GetEntryCount());
    EXPECT_STREQ("c", copy->GetEntry(2)->GetSource());
    EXPECT_STREQ("QmtSemanticEntry", copy->GetEntry(2)->GetEntryType(false));
    EXPECT_STREQ("root", copy->TargetName.Get().Buffer());
    copy->TargetName.Set(VString("other"));
    EXPECT_STREQ("root", table->TargetName.Get().Buffer());
    // With the original destroyed, the copy can only answer from entries of its own.
    table->Destroy();
    EXPECT_STREQ("a", copy->GetEntry(0)->GetSource());

    // A clone type outside the known values yields null, and so does creating the base class
    // directly.
    EXPECT_EQ(nullptr, copy->Clone(nullptr, static_cast<VQmtObject::ECloneType>(5)));
    EXPECT_EQ(nullptr, VQmtBindingTableBase::Create(mManager.get(), "bare"));
}

// ---- Implementation --------------------------------------------------------------------

TEST_F(BindingTableTest, ImplementationDefaultsTablesAndOperators)
{
    VQmtImplementation::Create(mManager.get(), "first");
    VQmtDocument* document = VQmtDocument::Create(mManager.get(), "document");
    // Created inside the document, because the tables it adds are expected to be connected to that
    // document's root property.
    VQmtImplementation* implementation = VQmtImplementation::Create(document, "implementation");
    ExpectRows(*implementation, {{"ShaderLanguage", &DTString, S("MentalRaySL"), 0},
                                 {"ShaderLanguageVersion", &DTString, S(""), 0},
                                 {"RenderAPI", &DTString, S("MentalRay"), 0},
                                 {"RenderAPIVersion", &DTString, S(""), 0},
                                 {"RootBindingName", &DTString, S(""), 0},
                                 {"Constants", &DTCompound, NoValue(), 0}});
    ASSERT_TRUE(implementation->GetConstants().IsValid());

    // Both tables share a target name but differ in target type. The lookup by name must therefore
    // return the first, while the lookup by type can still reach the second.
    VQmtBindingTable* root1 = implementation->AddNewTable("root", "shader");
    VQmtBindingTable* root2 = implementation->AddNewTable("root", "other");
    VQmtBindingOperator* op = implementation->AddNewBindingOperator("NodePositionConvert", "NodePosition");
    ASSERT_NE(nullptr, root1);
    ASSERT_NE(nullptr, root2);
    ASSERT_NE(nullptr, op);
    // Names count on, process-wide, per kind.
    const std::string name1 = root1->GetName();
    ASSERT_EQ(0u, name1.find("root "));
    // "root " is five characters long, so the number starts at position 5. Only the step is
    // checked, as the start depends on what ran earlier in the process: "root 7" must be followed
    // by "root 8".
    const int n = std::stoi(name1.substr(5));
    EXPECT_EQ("root " + std::to_string(n + 1), std::string(root2->GetName()));
    EXPECT_EQ(0u, std::string(op->GetName()).find("NodePositionConvert "));

    EXPECT_TRUE(document->GetRootProperty().IsConnectedSrcObject(root1));
    EXPECT_EQ(2, implementation->GetTableCount());
    EXPECT_EQ(1, implementation->GetBindingOperatorCount());
    EXPECT_EQ(root1, implementation->GetTableByTargetName("root"));
    EXPECT_EQ(root2, implementation->GetTableByTargetType("other"));
    EXPECT_EQ(op, implementation->GetOperatorByTargetName("NodePositionConvert"));
    EXPECT_EQ(nullptr, implementation->GetTable(2));
    // RootBindingName is still empty here, so no table counts as the root. Once it is set, the
    // table with that target name is found.
    EXPECT_EQ(nullptr, implementation->GetRootTable());
    implementation->RootBindingName.Set(VString("root"));
    EXPECT_EQ(root1, implementation->GetRootTable());

    implementation->RenderAPI.Set(VString("OpenGL"));
    // Unlike the table's clone with its entries, this one takes the property values only; its
    // tables and operators stay behind.
    VQmtImplementation* copy = implementation->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("OpenGL", copy->RenderAPI.Get().Buffer());
    EXPECT_EQ(0, copy->GetTableCount());
    EXPECT_EQ(0, copy->GetBindingOperatorCount());
}

} // namespace
