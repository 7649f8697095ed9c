#include "QmtTestFiles.h"
#include "RecordBuilder.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtKeptBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using BlockWriter = std::function<void(VQmt&)>;

// A "P" record of a text, a letter text and numbers; with `nested`, a block
// of one record inside it.
void WriteP(VQmt& file, const char* name, const char* letters, const std::vector<double>& numbers,
            bool nested = false)
{
    file.FieldWriteBegin("P");
    file.FieldWriteC(name);
    file.FieldWriteC(letters);
    for (double number : numbers)
        file.FieldWriteD(number);
    if (nested) {
        file.FieldWriteBlockBegin();
        file.FieldWriteI("Inner", 7);
        file.FieldWriteBlockEnd();
    }
    file.FieldWriteEnd();
}

// The block the other blocks of the cases are told from.
void WriteBase(VQmt& file)
{
    WriteP(file, "Lcl Translation", "A", {1.0, 2.0, 3.0});
    WriteP(file, "Visibility", "", {1.0});
    WriteP(file, "Size", "AU", {0.25});
}

// The bytes of a file of one "Obj" record for each block writer, each
// holding the block it writes.
std::vector<char> ObjectsFile(bool binary, const std::vector<BlockWriter>& blocks)
{
    VQmt file;
    EXPECT_TRUE(file.ProjectCreate(nullptr, 0u, binary, false, nullptr));
    for (const BlockWriter& block : blocks) {
        file.FieldWriteBegin("Obj");
        file.FieldWriteI(1);
        file.FieldWriteBlockBegin();
        block(file);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }
    return qmttest::CloseToBytes(file);
}

// Every value of the "P" records of the block of "Obj" record `index`, as
// the block's list reads them one after the other (`most` of them at most),
// their nested blocks' too, with the stream's error after the read; with
// `hold`, the block is held as it is read.
std::string ReadBlockValues(VQmt& file, int index, bool hold = false, int most = 1000)
{
    std::string values;
    if (!file.FieldReadBegin("Obj", index))
        return "no object";
    if (file.FieldReadBlockBegin()) {
        if (hold)
            file.FieldReadBlockHold();
        for (int i = 0; i < most && file.FieldReadBegin("P"); ++i) {
            values += file.FieldReadC();
            values += "|";
            values += file.FieldReadC();
            while (file.FieldReadGetRemain() > 0)
                values += "|" + std::to_string(file.FieldReadD());
            if (file.FieldReadBlockBegin()) {
                values += " {" + std::to_string(file.FieldReadI("Inner", -1)) + "}";
                file.FieldReadBlockEnd();
            }
            values += "\n";
            file.FieldReadEnd();
        }
        file.FieldReadBlockEnd();
    } else {
        values = "not entered";
    }
    file.FieldReadEnd();
    return values + "error " + std::to_string(file.GetLastErrorID());
}

// Keeps the block of object 0, then answers for each object whether its
// block is the one kept; with `enterFirst`, each block is entered and left
// before it is asked about.
std::vector<bool> KeptAnswers(const std::vector<char>& bytes, bool& kept, bool enterFirst = false)
{
    VQmt file;
    std::vector<char> copy = bytes;
    EXPECT_TRUE(file.ProjectOpen(copy.data(), copy.size(), false, true, nullptr)) << file.GetLastErrorString();
    VQmtKeptBlock block;
    EXPECT_TRUE(file.FieldReadBegin("Obj", 0));
    kept = file.FieldKeepBlock(block);
    file.FieldReadEnd();
    std::vector<bool> answers;
    for (int i = 0, count = file.FieldGetInstanceCount("Obj"); i < count; ++i) {
        if (enterFirst)
            ReadBlockValues(file, i);
        EXPECT_TRUE(file.FieldReadBegin("Obj", i));
        answers.push_back(file.FieldReadBlockIsKept(block));
        file.FieldReadEnd();
    }
    file.ProjectClose();
    return answers;
}

// The blocks of the cases, each told from the base block by one thing.
struct BlockCase
{
    const char* mName;
    BlockWriter mWrite;
    bool mSame;
};

std::vector<BlockCase> Cases()
{
    return {
        {"the same records", WriteBase, true},
        {"one letter of a name",
         [](VQmt& file) {
             WriteP(file, "Lcl Translation", "A", {1.0, 2.0, 3.0});
             WriteP(file, "Visibilitz", "", {1.0});
             WriteP(file, "Size", "AU", {0.25});
         },
         false},
        {"one value",
         [](VQmt& file) {
             WriteP(file, "Lcl Translation", "A", {1.0, 2.5, 3.0});
             WriteP(file, "Visibility", "", {1.0});
             WriteP(file, "Size", "AU", {0.25});
         },
         false},
        {"one value more",
         [](VQmt& file) {
             WriteP(file, "Lcl Translation", "A", {1.0, 2.0, 3.0});
             WriteP(file, "Visibility", "", {1.0, 0.0});
             WriteP(file, "Size", "AU", {0.25});
         },
         false},
        {"one record fewer",
         [](VQmt& file) {
             WriteP(file, "Lcl Translation", "A", {1.0, 2.0, 3.0});
             WriteP(file, "Visibility", "", {1.0});
         },
         false},
    };
}

// A block is the one kept exactly when its records read as the kept
// block's do, wherever it lies in the file: each case's block stands
// between two base blocks.
TEST(KeptBlockTest, ABlockIsTheKeptOneExactlyWhenItReadsTheSame)
{
    for (const bool binary : {true, false}) {
        for (const BlockCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.mName) + (binary ? ", binary" : ", ASCII"));
            const std::vector<char> bytes = ObjectsFile(binary, {WriteBase, c.mWrite, WriteBase});
            bool kept = false;
            const std::vector<bool> answers = KeptAnswers(bytes, kept);
            EXPECT_TRUE(kept);
            EXPECT_EQ(answers, (std::vector<bool>{true, c.mSame, true}));
            VQmt file;
            std::vector<char> copy = bytes;
            ASSERT_TRUE(file.ProjectOpen(copy.data(), copy.size(), false, true, nullptr));
            const std::string first = ReadBlockValues(file, 0);
            EXPECT_EQ(ReadBlockValues(file, 1) == first, c.mSame);
            EXPECT_EQ(ReadBlockValues(file, 2), first);
            file.ProjectClose();
        }
    }
}

// A block that holds a nested block is not kept, nor told the same as
// another.
TEST(KeptBlockTest, ABlockWithANestedBlockIsNeitherKeptNorCompared)
{
    const BlockWriter withNested = [](VQmt& file) {
        WriteP(file, "Lcl Translation", "A", {1.0, 2.0, 3.0});
        WriteP(file, "Blob", "", {4.0}, true);
    };
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        bool kept = true;
        const std::vector<bool> answers = KeptAnswers(ObjectsFile(binary, {withNested, withNested}), kept);
        EXPECT_FALSE(kept);
        EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    }
}

// The byte of a binary file at which `what` stands the `occurrence`-th time.
size_t Find(const std::vector<char>& bytes, const std::string& what, int occurrence)
{
    const std::string text(bytes.begin(), bytes.end());
    size_t at = text.find(what);
    for (int i = 0; i < occurrence && at != std::string::npos; ++i)
        at = text.find(what, at + 1);
    EXPECT_NE(at, std::string::npos);
    return at;
}

// The end offsets of a binary block's records are compared relative to
// the block's start: one that points elsewhere by a byte tells the blocks
// apart, and so does any other byte changed, up to the end mark's.
TEST(KeptBlockTest, ABinaryBlockWithOneByteChangedIsAnother)
{
    const std::vector<char> bytes = ObjectsFile(true, {WriteBase, WriteBase});
    // The second block's first record: its head (end offset, value count,
    // value bytes, name length, name "P") and the text's code and length
    // before the text.
    const size_t text = Find(bytes, "Lcl Translation", 1);
    const size_t head = text - 5 - 14;
    const size_t second = Find(bytes, "Visibility", 1) - 5 - 14;
    const size_t last = Find(bytes, "Size", 1);
    const struct
    {
        const char* mName;
        size_t mAt;
    } changes[] = {{"an end offset", head},
                   {"an end offset's high byte", head + 3},
                   {"a value count", head + 4},
                   {"a name length", head + 12},
                   {"a value", text + 3},
                   {"the last byte of a record", second - 1},
                   {"the last value", last + 13},
                   {"the end mark", last + 4 + 7 + 9 + 4},
                   {"the end mark's last byte", last + 4 + 7 + 9 + 12}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.mName);
        ASSERT_LT(change.mAt, bytes.size());
        std::vector<char> changed = bytes;
        changed[change.mAt] = static_cast<char>(changed[change.mAt] ^ 1);
        bool kept = false;
        EXPECT_EQ(KeptAnswers(changed, kept), (std::vector<bool>{true, false}));
        EXPECT_TRUE(kept);
    }
    bool kept = false;
    EXPECT_EQ(KeptAnswers(bytes, kept), (std::vector<bool>{true, true}));
}

// The limits a binary block's parse checks are checked where it is kept
// and compared: its records end within the limit (the end of the records
// around it), it lies whole in the bytes given, and it is read in the
// byte order it was kept in.
TEST(KeptBlockTest, ABinaryBlockIsKeptAndComparedWithinItsLimits)
{
    using qmttest::Rec;
    using qmttest::Values;
    const std::vector<qmttest::Record> records = {Rec("P", Values().S("Size").D(0.25)), Rec("P", Values().I(3))};
    const std::vector<unsigned char> first = qmttest::File(records, 16);
    const std::vector<unsigned char> second = qmttest::File(records, 40);
    const auto bytes = [](const std::vector<unsigned char>& file, long start) {
        return reinterpret_cast<const char*>(file.data()) + start;
    };
    // The last record ends before the end mark's 13 bytes.
    const long firstEnd = static_cast<long>(first.size()) - 13;
    const long secondEnd = static_cast<long>(second.size()) - 13;
    const unsigned long firstLength = first.size() - 16;
    const unsigned long secondLength = second.size() - 40;
    VQmtKeptBlock kept;
    EXPECT_FALSE(kept.KeepBinary(bytes(first, 16), firstLength, 16, firstEnd - 1, false)) << "a record past the limit";
    EXPECT_FALSE(kept.KeepBinary(bytes(first, 16), firstLength - 1, 16, firstEnd, false)) << "the end mark cut";
    EXPECT_FALSE(kept.SameBinary(bytes(first, 16), firstLength, 16, firstEnd, false)) << "nothing kept";
    ASSERT_TRUE(kept.KeepBinary(bytes(first, 16), firstLength, 16, firstEnd, false));
    EXPECT_TRUE(kept.SameBinary(bytes(first, 16), firstLength, 16, firstEnd, false));
    EXPECT_TRUE(kept.SameBinary(bytes(second, 40), secondLength, 40, secondEnd, false));
    EXPECT_FALSE(kept.SameBinary(bytes(second, 40), secondLength, 40, secondEnd - 1, false)) << "past the limit";
    EXPECT_FALSE(kept.SameBinary(bytes(second, 40), secondLength, 41, secondEnd, false)) << "ends elsewhere";
    EXPECT_FALSE(kept.SameBinary(bytes(second, 40), secondLength - 1, 40, secondEnd, false)) << "not whole";
    EXPECT_FALSE(kept.SameBinary(bytes(second, 40), secondLength, 40, secondEnd, true)) << "the other byte order";
    // A record whose bytes do not end where its values do holds a block.
    const std::vector<unsigned char> nested =
        qmttest::File({qmttest::Block("P", Values().I(1), {Rec("Inner", Values().I(2))})}, 8);
    EXPECT_FALSE(kept.KeepBinary(bytes(nested, 8), nested.size() - 8, 8, static_cast<long>(nested.size()), false));
    EXPECT_FALSE(kept.SameBinary(bytes(first, 16), firstLength, 16, firstEnd, false)) << "nothing kept";
}

// An ASCII block is compared by the text prepared for it: a block whose
// text was taken (entered before) is not prepared any more and cannot be
// told the same. A block passed over takes its text as entering it would:
// the block after it is still prepared, and a block passed over reads as
// before when it is entered.
TEST(KeptBlockTest, AnAsciiBlockIsComparedWhileItsTextIsPrepared)
{
    const std::vector<char> bytes = ObjectsFile(false, {WriteBase, WriteBase, WriteBase});
    bool kept = false;
    EXPECT_EQ(KeptAnswers(bytes, kept, true), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(kept);

    VQmt file;
    std::vector<char> copy = bytes;
    ASSERT_TRUE(file.ProjectOpen(copy.data(), copy.size(), false, true, nullptr));
    VQmtKeptBlock block;
    ASSERT_TRUE(file.FieldReadBegin("Obj", 0));
    ASSERT_TRUE(file.FieldKeepBlock(block));
    file.FieldReadEnd();
    const std::string first = ReadBlockValues(file, 0);
    ASSERT_TRUE(file.FieldReadBegin("Obj", 1));
    EXPECT_TRUE(file.FieldReadBlockIsKept(block));
    file.FieldReadBlockPass();
    EXPECT_FALSE(file.FieldReadBlockIsKept(block));
    file.FieldReadEnd();
    ASSERT_TRUE(file.FieldReadBegin("Obj", 2));
    EXPECT_TRUE(file.FieldReadBlockIsKept(block));
    file.FieldReadEnd();
    EXPECT_EQ(ReadBlockValues(file, 1), first);
    EXPECT_EQ(ReadBlockValues(file, 2), first);
    file.ProjectClose();
}

// A block held reads again, when it is entered again after other blocks
// were read and the stream's position was reset, as a stream that never
// held it reads it; holding another block lets the first go.
TEST(KeptBlockTest, ABlockHeldReadsAgainAsItReadFirst)
{
    const BlockWriter oneValue = Cases()[2].mWrite;
    const BlockWriter nested = [](VQmt& file) {
        WriteP(file, "Lcl Translation", "A", {1.0, 2.0, 3.0}, true);
        WriteP(file, "Size", "AU", {0.5}, true);
    };
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        const std::vector<char> bytes = ObjectsFile(binary, {WriteBase, oneValue, nested, WriteBase});
        std::vector<std::string> expected;
        std::string firstRecord;
        {
            VQmt fresh;
            std::vector<char> copy = bytes;
            ASSERT_TRUE(fresh.ProjectOpen(copy.data(), copy.size(), false, true, nullptr));
            for (int i = 0; i < 4; ++i)
                expected.push_back(ReadBlockValues(fresh, i));
            firstRecord = ReadBlockValues(fresh, 2, false, 1);
            fresh.ProjectClose();
        }
        EXPECT_NE(expected[0], expected[1]);
        EXPECT_NE(expected[2].find("{7}"), std::string::npos) << expected[2];
        VQmt file;
        std::vector<char> copy = bytes;
        ASSERT_TRUE(file.ProjectOpen(copy.data(), copy.size(), false, true, nullptr));
        // A look that reads a held block's first record only, as a look
        // before the read may stop there.
        EXPECT_EQ(ReadBlockValues(file, 2, true, 1), firstRecord);
        // The reads in turn: (object, hold).
        const std::vector<std::pair<int, bool>> reads = {{2, false}, {1, true}, {0, false}, {3, false}, {1, false},
                                                         {1, false}, {2, true}, {0, false}, {2, false}, {1, true},
                                                         {2, true}, {1, false}, {2, false}, {2, false}};
        for (size_t r = 0; r < reads.size(); ++r) {
            SCOPED_TRACE("read " + std::to_string(r));
            EXPECT_EQ(ReadBlockValues(file, reads[r].first, reads[r].second),
                      expected[static_cast<size_t>(reads[r].first)]);
            if (r % 3 == 2)
                file.FieldReadResetPosition();
        }
        file.ProjectClose();
    }
}

// An ASCII block whose records would take more memory than the lists
// around it leave it is not told the same: its parse would be refused.
TEST(KeptBlockTest, AnAsciiBlockBeyondTheRecordLimitIsNotTheKeptOne)
{
    const std::vector<char> bytes = ObjectsFile(false, {WriteBase, WriteBase});
    VQmt file;
    std::vector<char> copy = bytes;
    const bool opened = file.ProjectOpen(copy.data(), copy.size(), false, true, nullptr);
    VQmtKeptBlock block;
    const bool begun = opened && file.FieldReadBegin("Obj", 0);
    const bool kept = begun && file.FieldKeepBlock(block);
    const bool sameWithin = begun && file.FieldReadBlockIsKept(block);
    const size_t floor = VQmtFieldList::GetRecordLimitFloor();
    const size_t perFileByte = VQmtFieldList::GetRecordBytesPerFileByte();
    VQmtFieldList::SetRecordLimitFloor(0);
    VQmtFieldList::SetRecordBytesPerFileByte(1);
    const bool same = begun && file.FieldReadBlockIsKept(block);
    const bool entered = begun && file.FieldReadBlockBegin();
    VQmtFieldList::SetRecordLimitFloor(floor);
    VQmtFieldList::SetRecordBytesPerFileByte(perFileByte);
    file.ProjectClose();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(sameWithin);
    EXPECT_FALSE(entered) << "the limit refuses the block's records";
    EXPECT_FALSE(same);
}

} // namespace
