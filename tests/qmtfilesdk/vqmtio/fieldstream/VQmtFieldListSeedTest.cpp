/*
 * Reads seed files from the test data folder into memory and walks their nested blocks through
 * VQmtFieldList. A list must be parsed before its fields are looked up; the extension position of
 * a record then lets that same list create the child list for the block, which is parsed in turn,
 * down to the third level. The byte vector is declared ahead of the chained file and the list, so
 * it is destroyed after both.
 */
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The fuzzing seeds are small valid files of both encodings; they must read
// back to the same structure.
TEST(VQmtFieldListSeeds, BothEncodingsReadTheSameStructure)
{
    const struct
    {
        const char* file;
        bool binary;
    } seeds[] = {{"seeds/binary_nested.bin", true}, {"seeds/ascii_nested.txt", false}};
    for (const auto& seed : seeds) {
        std::ifstream in(std::string(QMT_TEST_DATA_DIR) + "/" + seed.file, std::ios::binary);
        ASSERT_TRUE(in.good()) << seed.file;
        // The extra parentheses around the first iterator keep this line from being read as a
        // function declaration. Stream buffer iterators take every byte, white space included,
        // which the binary seed needs.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        VChainedFile file;
        ASSERT_TRUE(file.Open(static_cast<void*>(bytes.data()), bytes.size(), false));
        VQmtFieldList list(&file, 0, seed.binary, false, nullptr);
        ASSERT_TRUE(list.Parse()) << seed.file;
        ASSERT_EQ(3, list.GetFieldCount()) << seed.file;
        EXPECT_STREQ("Header", list.GetFieldName(0));
        EXPECT_STREQ("Objects", list.GetFieldName(1));
        VQmtFieldInstance* tail = list.FindField("Tail")->GetInstance(0);
        // Values are addressed by their place in the record: Tail holds the integer 7 at 0 and the
        // double 0.25 at 1.
        EXPECT_EQ(7, tail->GetValueI(0));
        EXPECT_DOUBLE_EQ(0.25, tail->GetValueD(1));

        VQmtFieldInstance* objects = list.FindField("Objects")->GetInstance(0);
        VQmtFieldList* child = list.CreateChildFieldList(objects->GetExtensionPosition());
        ASSERT_TRUE(child->Parse()) << seed.file;
        VQmtFieldInstance* model = child->FindField("Model")->GetInstance(0);
        EXPECT_DOUBLE_EQ(1.5, model->GetValueD(1));
        VQmtFieldList* grandChild = child->CreateChildFieldList(model->GetExtensionPosition());
        ASSERT_TRUE(grandChild->Parse()) << seed.file;
        VQmtFieldArray<double> vertices =
            grandChild->FindField("Vertices")->GetInstance(0)->GetValueArrayD(0, false, grandChild);
        // The count is asserted first because index 2 below is the last of exactly three elements.
        ASSERT_EQ(3, vertices.mCount) << seed.file;
        EXPECT_DOUBLE_EQ(3.0, vertices.mArray[2]);
    }
}

// The seed of records that name one block by its position: each reads the
// block's records, its nested block too.
TEST(VQmtFieldListSeeds, RecordsNamingOneBlockEachReadIt)
{
    std::ifstream in(std::string(QMT_TEST_DATA_DIR) + "/seeds/ascii_shared.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    VChainedFile file;
    ASSERT_TRUE(file.Open(static_cast<void*>(bytes.data()), bytes.size(), false));
    VQmtFieldList list(&file, 0, false, false, nullptr);
    ASSERT_TRUE(list.Parse());
    VQmtField* named = list.FindField("A");
    ASSERT_NE(nullptr, named);
    ASSERT_EQ(3, named->GetInstanceCount());
    // The record named Shared gives the position to compare with: the three A records must all
    // carry this same number instead of blocks of their own.
    const int shared = list.FindField("Shared")->GetInstance(0)->GetExtensionPosition();
    for (int i = 0; i < named->GetInstanceCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(shared, named->GetInstance(i)->GetExtensionPosition());
        VQmtFieldList* child = list.CreateChildFieldList(shared);
        ASSERT_TRUE(child->Parse());
        VQmtField* level = child->FindField("Level");
        ASSERT_NE(nullptr, level);
        VQmtFieldList* grandChild = child->CreateChildFieldList(level->GetInstance(0)->GetExtensionPosition());
        ASSERT_TRUE(grandChild->Parse());
        ASSERT_NE(nullptr, grandChild->FindField("Leaf"));
        EXPECT_EQ(1, grandChild->FindField("Leaf")->GetInstance(0)->GetValueI(0));
        // The child list is dropped at the end of each round, so the next A record creates and
        // parses the block anew from the same position. Neither child nor grandChild is used after
        // this call.
        list.DeleteChildFieldList();
    }
}
