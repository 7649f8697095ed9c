/*
 * Writes small files in both encodings to memory through VQmt, opens the bytes again and checks
 * two ways of reading records: their values as raw bytes, and beginning the last field again by
 * occurrence. Writing and reading follow the same nesting, in which each field and block begun is
 * ended in reverse order. The bytes returned by CloseToBytes back the reader, so they stay alive
 * until ProjectClose.
 */
#include "QmtTestFiles.h"
#include "vqmtio/fieldstream/VQmt.h"

#include "base/core/QmtSdkMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The values of a record as FieldReadValueBytes gave them, copied.
struct SeenValues
{
    // How the bytes are encoded. The cases below expect 'a' for ASCII, 'h' for a short binary
    // block and 'b' for records behind a long one.
    char mForm = 0;
    int mCount = 0;
    // Kept apart from mOffsets, since an empty vector alone would not tell whether a pointer to
    // offsets was given.
    bool mHasOffsets = false;
    std::vector<int> mOffsets;
    std::string mBytes;

    // Two records count as equal only if form, count, offsets and bytes all match, so a difference
    // in any one of them is enough to tell records apart.
    bool operator==(const SeenValues& other) const
    {
        return mForm == other.mForm && mCount == other.mCount && mHasOffsets == other.mHasOffsets &&
               mOffsets == other.mOffsets && mBytes == other.mBytes;
    }
};

// Writes a block of "R" records (a text, an integer, a double each, after
// a long text record when long), then reads each one's values as bytes.
std::vector<SeenValues> ValuesOfRecords(bool binary, bool longBlock)
{
    struct Written
    {
        const char* mText;
        int mInteger;
        double mDouble;
    };
    // Records 0 and 1 are the equal pair. Records 2, 3 and 4 each change one value of it: the
    // double to 3.5, the text to "Other", the integer to 2. The last one changes the text to one
    // with a '|' in it.
    const Written records[] = {{"Name", 1, 2.5},  {"Name", 1, 2.5}, {"Name", 1, 3.5},
                               {"Other", 1, 2.5}, {"Name", 2, 2.5}, {"Space|Name", 1, 2.5}};
    VQmt file;
    EXPECT_TRUE(file.ProjectCreate(nullptr, 0u, binary, false, nullptr));
    file.FieldWriteBegin("Block");
    file.FieldWriteBlockBegin();
    // Past what a binary block holds in memory: the records after it are
    // read from the file.
    if (longBlock) {
        file.FieldWriteBegin("Long");
        file.FieldWriteC(std::string(70000, 'x').c_str());
        file.FieldWriteEnd();
    }
    for (const Written& record : records) {
        file.FieldWriteBegin("R");
        file.FieldWriteC(record.mText);
        file.FieldWriteI(record.mInteger);
        file.FieldWriteD(record.mDouble);
        file.FieldWriteEnd();
    }
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    std::vector<char> bytes = qmttest::CloseToBytes(file);

    std::vector<SeenValues> seen;
    VQmt read;
    EXPECT_TRUE(read.ProjectOpen(bytes.data(), bytes.size(), false, true, nullptr)) << read.GetLastErrorString();
    // The file is open but no field has been begun, so there are no values to give and the call
    // must answer false.
    VQmt::FieldValueBytes none;
    EXPECT_FALSE(read.FieldReadValueBytes(none));
    EXPECT_TRUE(read.FieldReadBegin("Block"));
    EXPECT_TRUE(read.FieldReadBlockBegin());
    const int count = read.FieldGetInstanceCount("R");
    EXPECT_EQ(count, static_cast<int>(sizeof(records) / sizeof(records[0])));
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(read.FieldReadBegin("R", i));
        VQmt::FieldValueBytes values;
        EXPECT_TRUE(read.FieldReadValueBytes(values));
        SeenValues copy;
        copy.mForm = values.mForm;
        copy.mCount = values.mCount;
        copy.mHasOffsets = values.mOffsets != nullptr;
        // Offsets are optional: a null pointer leaves the copy empty, otherwise there is one
        // offset for each of the mCount values.
        if (values.mOffsets != nullptr)
            copy.mOffsets.assign(values.mOffsets, values.mOffsets + values.mCount);
        // Copied by length and not as a C string, so a zero byte inside binary values does not cut
        // the copy short. The copy is taken while the record is still begun.
        copy.mBytes.assign(values.mBytes, values.mLength);
        // The values read as before: the bytes only look at them.
        EXPECT_STREQ(read.FieldReadC(), records[i].mText);
        EXPECT_EQ(read.FieldReadI(), records[i].mInteger);
        EXPECT_EQ(read.FieldReadD(), records[i].mDouble);
        read.FieldReadEnd();
        seen.push_back(copy);
    }
    read.FieldReadBlockEnd();
    read.FieldReadEnd();
    read.ProjectClose();
    return seen;
}

// Runs the same six records through both encodings, with and without the long record ahead of
// them. In ASCII the form stays the same either way; in binary it changes with the length of the
// block, and equality has to hold within each form.
TEST(FieldValueBytesTest, EqualValuesGiveEqualBytesAndEveryOtherValueOthers)
{
    const struct
    {
        bool mBinary;
        bool mLong;
        char mForm;
    } cases[] = {{false, false, 'a'}, {false, true, 'a'}, {true, false, 'h'}, {true, true, 'b'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.mForm) + (c.mLong ? " long" : ""));
        const std::vector<SeenValues> seen = ValuesOfRecords(c.mBinary, c.mLong);
        ASSERT_EQ(seen.size(), 6u);
        for (const SeenValues& values : seen) {
            EXPECT_EQ(values.mForm, c.mForm);
            EXPECT_EQ(values.mCount, 3);
            EXPECT_FALSE(values.mBytes.empty());
        }
        EXPECT_TRUE(seen[0] == seen[1]);
        // Starts at 2 because 0 and 1 are the equal pair; each later record must differ from the
        // first.
        for (size_t i = 2; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(seen[0] == seen[i]);
        }
    }
}

// The field begun last is begun again by occurrence, also after a nested
// block was read; a block entered has none begun yet.
TEST(FieldValueBytesTest, TheFieldBegunLastIsBegunAgainByOccurrence)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(nullptr, 0u, binary, false, nullptr));
        file.FieldWriteBegin("Block");
        file.FieldWriteBlockBegin();
        // R and S records alternate, so an occurrence has to be counted by name and not by place
        // in the block. The last round writes R with 2, Inner with 12 and S with 22.
        for (int i = 0; i < 3; ++i) {
            file.FieldWriteBegin("R");
            file.FieldWriteI(i);
            file.FieldWriteBlockBegin();
            file.FieldWriteI("Inner", 10 + i);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
            file.FieldWriteI("S", 20 + i);
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        std::vector<char> bytes = qmttest::CloseToBytes(file);
        ASSERT_FALSE(bytes.empty());

        VQmt read;
        ASSERT_TRUE(read.ProjectOpen(bytes.data(), bytes.size(), false, true, nullptr));
        ASSERT_TRUE(read.FieldReadBegin("Block"));
        ASSERT_TRUE(read.FieldReadBlockBegin());
        EXPECT_FALSE(read.FieldReadBeginAgain(0));
        ASSERT_TRUE(read.FieldReadBegin("R", 0));
        EXPECT_EQ(read.FieldReadI(), 0);
        read.FieldReadEnd();
        for (int i = 1; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(read.FieldReadBeginAgain(i));
            EXPECT_EQ(read.FieldReadI(), i);
            ASSERT_TRUE(read.FieldReadBlockBegin());
            // Inner is now the field read last, but one level deeper. After the block is left, the
            // next round must still begin R again and not Inner.
            EXPECT_EQ(read.FieldReadI("Inner", -1), 10 + i);
            read.FieldReadBlockEnd();
            read.FieldReadEnd();
        }
        // The three R records have the occurrences 0 to 2, so 3 is one past the end and -1 lies
        // before the start; both are refused.
        EXPECT_FALSE(read.FieldReadBeginAgain(3));
        EXPECT_FALSE(read.FieldReadBeginAgain(-1));
        // Another field begun is the one begun again.
        ASSERT_TRUE(read.FieldReadBegin("S", 0));
        read.FieldReadEnd();
        ASSERT_TRUE(read.FieldReadBeginAgain(2));
        // 22 is the third S record, 20 + 2. Had R still been the field begun again, the value
        // would be 2.
        EXPECT_EQ(read.FieldReadI(), 22);
        read.FieldReadEnd();
        read.FieldReadBlockEnd();
        read.FieldReadEnd();
        read.ProjectClose();
    }
}

} // namespace
