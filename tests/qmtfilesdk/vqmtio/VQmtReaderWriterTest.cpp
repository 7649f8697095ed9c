/*
 * Tests the shared behaviour of readers and writers through the fakes: error tables, opening from
 * a file object, checks on node names, the search for a writer's root node, and the statistics
 * lists. What a fake reader was asked to open is recorded in the global gReaderScript, which the
 * tests read back after FileOpen. The fixture resets that record before each of its tests and
 * supplies the manager and scene they build nodes in.
 */
#include "FakeFormats.h"

#include "base/files/VFile.h"
#include "base/files/VMemoryFile.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtNodeFinderDuplicateName.h"
#include "vqmtio/VQmtStatistics.h"
#include "vqmtio/VQmtStatisticsQmt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class ReaderWriterTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        // The script is global, so a name or content recorded by one test would otherwise still be
        // there in the next.
        gReaderScript = FakeReaderScript();
        SceneFixture::SetUp();
    }
};

bool Exists(const std::string& path)
{
    // Existence is judged by opening for reading, so a file that cannot be read counts as absent.
    FILE* file = fopen(path.c_str(), "rb");
    if (file != nullptr)
        fclose(file);
    return file != nullptr;
}

} // namespace

TEST_F(ReaderWriterTest, ReaderDefaultsAndErrorTable)
{
    FakeReader reader(*manager);
    VQmtStatisticsQmt statistics;
    // The qualified calls bypass virtual dispatch and reach the defaults of VQmtReader, whatever
    // FakeReader overrides.
    EXPECT_FALSE(reader.VQmtReader::GetStatistics(&statistics));
    EXPECT_FALSE(reader.VQmtReader::GetAxisInfo(nullptr, nullptr));
    // The count pins the size of the reader's error table. The writer has a table of its own with
    // 9 entries, so adding a message to either means changing the number here.
    EXPECT_EQ(reader.GetError()->GetErrorCount(), 10);
    reader.GetError()->SetLastErrorID(VQmtReader::eUnidentifiedError);
    EXPECT_STREQ(reader.GetLastErrorString(), "Unidentified error");
    FakeWriter writer(*manager);
    EXPECT_EQ(writer.GetError()->GetErrorCount(), 9);
    writer.GetError()->SetLastErrorID(VQmtWriter::eOutOfDiskSpace);
    EXPECT_STREQ(writer.GetLastErrorString(), "Out of disk space");
}

TEST_F(ReaderWriterTest, FileObjectOnADiskFileIsReopenedByName)
{
    const std::string name = WriteTemporaryFile(".fake", "on disk");
    VFile file;
    ASSERT_TRUE(file.Open(name.c_str(), kFileModeRead, false));
    FakeReader reader(*manager);
    ASSERT_TRUE(reader.FileOpen(&file));
    // The reader got the name of the disk file and made no temporary copy; the file object passed
    // in is closed by then.
    EXPECT_EQ(gReaderScript.lastOpenedName, name);
    EXPECT_TRUE(reader.GetTemporaryCopyName().IsEmpty());
    EXPECT_FALSE(file.IsOpened());
    remove(name.c_str());
}

TEST_F(ReaderWriterTest, StreamIsCopiedWholeAndTheCopyGoesWithTheReader)
{
    // The pattern repeats every 251 bytes, which does not divide common block sizes: byte 4096
    // holds 80, not 0. A block that is lost, repeated or swapped while copying therefore shows up
    // in the comparison.
    std::string bytes(70000, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    VMemoryFile stream;
    ASSERT_TRUE(stream.Open(&bytes[0], bytes.size(), false));
    stream.Seek(kSeekEnd, 10); // the copy starts from the beginning whatever the position
    std::string copy;
    {
        // The inner block ends the reader's life, and its destructor must delete the copy. The
        // name is kept in a std::string outside the block so that it can still be checked
        // afterwards.
        FakeReader reader(*manager);
        ASSERT_TRUE(reader.FileOpen(&stream));
        copy = static_cast<const char*>(reader.GetTemporaryCopyName());
        EXPECT_EQ(gReaderScript.lastOpenedName, copy);
        EXPECT_EQ(gReaderScript.lastOpenedContent, bytes);
        EXPECT_TRUE(Exists(copy));
    }
    EXPECT_FALSE(Exists(copy));

    FakeReader reader(*manager);
    // The cast selects the VFile overload; a bare nullptr could also match the one taking a file
    // name.
    EXPECT_FALSE(reader.FileOpen(static_cast<VFile*>(nullptr)));
}

TEST_F(ReaderWriterTest, DuplicateNodeNamesAreListedOncePerName)
{
    FakeReader reader(*manager);
    // Three nodes are named A, one of them under another. That makes two repeats, yet the name is
    // listed once, appended to the text already in the list.
    VQmtNode* a = Add("A");
    Add("B");
    Add("A", a);
    Add("A");
    Add("C");
    VString list("before");
    EXPECT_FALSE(reader.CheckDuplicateNodeNames(scene->GetRootNode(), list));
    EXPECT_STREQ(list, "before\n    A");

    VQmtScene* distinct = VQmtScene::Create(manager, "Distinct");
    VQmtNode* x = AddChildNode(manager, distinct->GetRootNode(), "X");
    AddChildNode(manager, x, "Y");
    VString unchanged("kept");
    EXPECT_TRUE(reader.CheckDuplicateNodeNames(distinct->GetRootNode(), unchanged));
    EXPECT_STREQ(unchanged, "kept");
    distinct->Destroy();
}

TEST_F(ReaderWriterTest, NodeFinderResultsAddUpUntilReset)
{
    VQmtNode* a = Add("A");
    Add("A", a);
    VQmtNodeFinderDuplicateName finder;
    // The later of two nodes of one name is the repeat; walking the tree
    // again finds the earlier one too, and no node twice.
    EXPECT_EQ(finder.Apply(*a).GetCount(), 1);
    EXPECT_EQ(finder.Apply(*a).GetCount(), 2);
    EXPECT_EQ(finder.GetAppliedNode(), a);
    finder.Reset();
    EXPECT_EQ(finder.GetFoundNodes().GetCount(), 0);
    // With the name check switched off the same two nodes yield nothing.
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckNodeName, false);
    EXPECT_EQ(finder.Apply(*a).GetCount(), 0);
}

TEST_F(ReaderWriterTest, NamesWithBlanksAreListedParentsFirst)
{
    FakeWriter writer(*manager);
    VQmtNode* root = Add("Root");
    VQmtNode* arm = Add("Arm L", root);
    Add("Leg\tR", root);
    Add("Hand\nL", arm);
    VString list;
    EXPECT_FALSE(writer.CheckSpaceInNodeNameRecursive(root, list));
    // Tab and newline count as blanks like the space does. The order is depth first: "Hand\nL"
    // lies under "Arm L" and so comes before "Leg\tR", the next sibling of its parent.
    EXPECT_STREQ(list, "\n    Arm L\n    Hand\nL\n    Leg\tR");
    VString clean;
    EXPECT_TRUE(writer.CheckSpaceInNodeNameRecursive(Add("Plain"), clean));
    EXPECT_STREQ(clean, "");
}

// The search goes down from the top while there is a single child and returns the first selected
// node. Here the chain is Top, Middle and stops there, because Middle has two children; selecting
// Left changes nothing. Once Top is selected as well it wins over Middle, being higher up.
TEST_F(ReaderWriterTest, RootNodeIsTheFirstSelectedOfTheSingleChildChain)
{
    FakeWriter writer(*manager);
    VQmtNode* top = Add("Top");
    VQmtNode* middle = Add("Middle", top);
    VQmtNode* left = Add("Left", middle);
    Add("Right", middle);
    EXPECT_EQ(writer.FindRootNode(*scene), nullptr);
    left->SetSelected(true);
    EXPECT_EQ(writer.FindRootNode(*scene), nullptr); // below the fork
    middle->SetSelected(true);
    EXPECT_EQ(writer.FindRootNode(*scene), middle);
    top->SetSelected(true);
    EXPECT_EQ(writer.FindRootNode(*scene), top);
    // A second node beside Top forks the tree at the very start, so the result is null although
    // Top and Middle are still selected.
    Add("Second");
    EXPECT_EQ(writer.FindRootNode(*scene), nullptr);
}

TEST(VQmtStatistics, BaseListStoresOnlyThroughAssignment)
{
    VQmtStatistics base;
    VString models("Models");
    // The base class refuses to add items; it gets them only by assignment from a
    // VQmtStatisticsQmt, which does accept them.
    EXPECT_FALSE(base.AddItem(models, 3));
    EXPECT_EQ(base.GetNbItems(), 0);

    VQmtStatisticsQmt filled;
    VString materials("Materials");
    EXPECT_TRUE(filled.AddItem(models, 3));
    EXPECT_TRUE(filled.AddItem(materials, 5));
    base = filled;
    ASSERT_EQ(base.GetNbItems(), 2);
    VString name("untouched");
    int count = -7;
    EXPECT_TRUE(base.GetItemPair(1, name, count));
    EXPECT_STREQ(name, "Materials");
    EXPECT_EQ(count, 5);
    name = "untouched";
    count = -7;
    // With two items the valid indices are 0 and 1, so -1 and 2 lie just outside. A failed call
    // must leave both outputs alone, which the preset "untouched" and -7 make visible.
    EXPECT_FALSE(base.GetItemPair(-1, name, count));
    EXPECT_FALSE(base.GetItemPair(2, name, count));
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(count, -7);
    base.Reset();
    EXPECT_EQ(base.GetNbItems(), 0);
}
