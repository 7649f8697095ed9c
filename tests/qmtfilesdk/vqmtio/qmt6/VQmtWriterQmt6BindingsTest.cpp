/*
 * Writes a binding table and a binding operator holding the same two entries, then reads both
 * records back and expects one version field, the entries in the order they were added, and no
 * embedded file.
 */
#include "GeometryRecordFixture.h"

#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtBindingTableEntry.h"

namespace {
typedef std::vector<double> Numbers;
typedef std::vector<std::string> Words;

// Takes four texts in the order source, source type, destination, destination type; the flag of
// SetEntryType picks the side, true for the source. Fewer than four would index past the end.
void AddEntry(VQmtBindingTableBase& table, const Words& texts)
{
    VQmtBindingTableEntry* entry = table.AddNewEntry();
    entry->SetSource(texts[0].c_str());
    entry->SetEntryType(texts[1].c_str(), true);
    entry->SetDestination(texts[2].c_str());
    entry->SetEntryType(texts[3].c_str(), false);
}
} // namespace

typedef GeometryRecordFixture BindingRecordTest;

TEST_F(BindingRecordTest, EntriesKeepTheirOrderAndNothingIsEmbeddedWithoutAsking)
{
    const Words first = {"DiffuseColor", "VQmtPropertyEntry", "diffuse", "QmtSemanticEntry"};
    const Words second = {"scale", "VQmtConstantEntry", "op", "VQmtOperatorEntry"};
    VQmtBindingTable* table = VQmtBindingTable::Create(scene, "table");
    VQmtBindingOperator* op = VQmtBindingOperator::Create(scene, "op");
    // Both classes share the base, and the casts give the list one element type.
    for (VQmtBindingTableBase* base :
         {static_cast<VQmtBindingTableBase*>(table), static_cast<VQmtBindingTableBase*>(op)}) {
        AddEntry(*base, first);
        AddEntry(*base, second);
    }
    Write([&](VQmtWriterQmt6& writer) {
        EXPECT_TRUE(writer.WriteVQmtBindingTable(*table));
        EXPECT_TRUE(writer.WriteVQmtBindingOperator(*op));
    });
    for (const char* record : {"BindingTable", "BindingOperator"}) {
        SCOPED_TRACE(record);
        ASSERT_TRUE(Enter(record));
        EXPECT_EQ(in.FieldGetInstanceCount("Version"), 1);
        EXPECT_EQ(Next("Entry").mWords, first);
        EXPECT_EQ(Next("Entry").mWords, second);
        EXPECT_FALSE(Next("File").mFound);
        Leave();
    }
}
