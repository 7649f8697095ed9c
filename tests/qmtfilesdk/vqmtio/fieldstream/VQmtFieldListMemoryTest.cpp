// What the records of an ASCII block cost and what happens when memory runs
// short while they are read: a record is never dropped on the way, and a
// block of records past the file's share of memory is refused with its
// reason.

#include "CountedAllocations.h"
#include "FailingAllocations.h"

#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using qmttest::CountedAllocations;
using qmttest::FailingAllocations;

namespace {

// Every record of a list and of the blocks in it, as text; the parse error
// of the first list that failed ends it.
bool Dump(VQmtFieldList& list, std::string& out, int depth)
{
    if (!list.Parse()) {
        out += "failed: " + list.GetParseError();
        return false;
    }
    for (int i = 0; i < list.GetFieldCount(); ++i) {
        VQmtField* field = list.GetField(i);
        for (int j = 0; j < field->GetInstanceCount(); ++j) {
            VQmtFieldInstance* instance = field->GetInstance(j);
            out += std::string(static_cast<size_t>(depth) * 2, ' ') + field->GetName() + ":";
            for (int v = 0; v < instance->GetValueCount(); ++v)
                out += std::string(" ") + instance->GetValueC(v);
            out += "\n";
            if (instance->GetExtensionPosition() > 0) {
                VQmtFieldList* child = list.CreateChildFieldList(instance->GetExtensionPosition());
                const bool read = child && Dump(*child, out, depth + 1);
                list.DeleteChildFieldList();
                if (!read)
                    return false;
            }
        }
    }
    return true;
}

// Parses the text (from its start) and dumps it.
bool ParseText(std::string text, std::string& out)
{
    VChainedFile file;
    file.Open(static_cast<void*>(&text[0]), text.size(), false);
    VQmtFieldList list(&file, 0, false, false, nullptr);
    return Dump(list, out, 0);
}

std::string Lines(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

} // namespace

// Whichever allocation of the library's allocator fails while a block and
// the blocks in it are read, the read either holds every record and value
// or fails with the reason "out of memory": a record is never dropped and a
// level never ends early without a word. The text of the top level grows
// past its first room, nested blocks are prepared on the way.
TEST(VQmtFieldListMemory, RunningOutOfMemoryNeverDropsARecord)
{
    std::string text = "; comment\n";
    for (int i = 0; i < 300; ++i)
        text += "Record" + std::to_string(i % 7) + ": " + std::to_string(i) + ",\"text " + std::to_string(i) +
                "\", 2.5\n";
    text += "Model: \"Cube\" {\n    Inner: 1,2\n    Deeper: {\n        X: 3\n    }\n}\nTail: 9\n";
    std::string expected;
    ASSERT_TRUE(ParseText(text, expected)) << expected;

    FailingAllocations::Arm(0, FailingAllocations::eHooks);
    std::string counted;
    ParseText(text, counted);
    const unsigned long count = FailingAllocations::Disarm();
    ASSERT_GT(count, 2u) << "the text's room grows at least once";

    int failed = 0;
    for (unsigned long at = 1; at <= count; ++at) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        const unsigned long before = QmtSdkAllocationFailures();
        FailingAllocations::Arm(at, FailingAllocations::eHooks);
        std::string out;
        const bool read = ParseText(text, out);
        FailingAllocations::Disarm();
        EXPECT_LT(before, QmtSdkAllocationFailures()) << "the failed allocation is counted";
        if (read) {
            EXPECT_EQ(expected, out) << "the read passed with something missing";
        } else {
            ++failed;
            EXPECT_NE(std::string::npos, out.find("failed: out of memory")) << out;
        }
    }
    EXPECT_GT(failed, 0);
}

// Sets the record limit's floor and its growth per byte of the file for the
// life of the object, and puts the library's back after.
class RecordLimit
{
public:
    RecordLimit(size_t floor, size_t perFileByte)
        : mFloor(VQmtFieldList::GetRecordLimitFloor()), mPerFileByte(VQmtFieldList::GetRecordBytesPerFileByte())
    {
        VQmtFieldList::SetRecordLimitFloor(floor);
        VQmtFieldList::SetRecordBytesPerFileByte(perFileByte);
    }
    ~RecordLimit()
    {
        VQmtFieldList::SetRecordLimitFloor(mFloor);
        VQmtFieldList::SetRecordBytesPerFileByte(mPerFileByte);
    }
    RecordLimit(const RecordLimit&) = delete;
    RecordLimit& operator=(const RecordLimit&) = delete;

private:
    size_t mFloor;
    size_t mPerFileByte;
};

// Records are counted against a limit that grows with the file: a file
// whose records take up to 64 times its size is read (an empty block on
// each line takes about a third of that), records that take more are
// refused with the reason, and values count as the records that hold them.
TEST(VQmtFieldListMemory, RecordsPastTheLimitAreRefused)
{
    const size_t defaultGrowth = VQmtFieldList::GetRecordBytesPerFileByte();
    EXPECT_EQ(64u, defaultGrowth);
    struct Case
    {
        const char* what;
        std::string text;
        size_t perFileByte;
        bool read;
    } const cases[] = {
        {"a few empty blocks", Lines("a: {}\n", 100), defaultGrowth, true},
        {"many empty blocks", Lines("a: {}\n", 40000), defaultGrowth, true},
        {"many indented empty blocks", Lines("    a: {}\n", 40000), defaultGrowth, true},
        {"many names of two bytes on each line", Lines(Lines("a:", 200) + "\n", 300), defaultGrowth, false},
        {"many values in a block", "Outer: {\n" + Lines("    a: 1,2,3,4\n", 30000) + "}\n", 8, false},
        {"few records of many values", Lines("Points: " + Lines("1.25,", 2000) + "7\n", 40), 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordLimit limit(1024 * 1024, c.perFileByte);
        std::string out;
        EXPECT_EQ(c.read, ParseText(c.text, out));
        if (!c.read) {
            EXPECT_NE(std::string::npos, out.find("File is too large to read: its records take more than"))
                << out.substr(0, 300);
        }
    }
}

// A refusal names the line being read when the records passed the limit,
// whatever the file holds after it: the text the level collects does not
// count, so files of 1, 1.1 and 2 times the fewest lines of empty blocks
// that are refused all name that line. A level of records of one value is
// refused while its records are made, at the line of the record made last.
TEST(VQmtFieldListMemory, ARefusalNamesTheLineBeingRead)
{
    // One limit for files of every length.
    RecordLimit limit(1024 * 1024, 0);
    struct Outcome
    {
        bool read;
        std::string error;
        int held;
    };
    auto parse = [](std::string text) {
        VChainedFile file;
        file.Open(static_cast<void*>(&text[0]), text.size(), false);
        VQmtFieldList list(&file, 0, false, false, nullptr);
        Outcome outcome{list.Parse(), list.GetParseError(), 0};
        for (int i = 0; i < list.GetFieldCount(); ++i)
            outcome.held += list.GetField(i)->GetInstanceCount();
        return outcome;
    };
    auto namedLine = [](const std::string& error) {
        const size_t at = error.find(" by line ");
        return at == std::string::npos ? -1 : std::atoi(error.c_str() + at + 9);
    };

    // The fewest lines of blocks that are refused, by halving.
    int read = 1;
    int refused = 40000;
    ASSERT_TRUE(parse(Lines("a: {}\n", read)).read);
    ASSERT_FALSE(parse(Lines("a: {}\n", refused)).read);
    while (refused - read > 1) {
        const int middle = read + (refused - read) / 2;
        (parse(Lines("a: {}\n", middle)).read ? read : refused) = middle;
    }
    for (int more : {0, 1, refused / 10, refused}) {
        SCOPED_TRACE(more);
        const Outcome outcome = parse(Lines("a: {}\n", refused + more));
        EXPECT_FALSE(outcome.read);
        EXPECT_EQ(refused, namedLine(outcome.error)) << outcome.error;
    }
    // Empty blocks without names make one record however many there are.
    EXPECT_TRUE(parse(Lines("{}\n", 3 * refused)).read);

    const Outcome records = parse(Lines("a: 1\n", 40000));
    ASSERT_FALSE(records.read);
    EXPECT_NE(std::string::npos, records.error.find("File is too large to read")) << records.error;
    EXPECT_EQ(records.held, namedLine(records.error)) << records.error;
}

// An empty record with an empty block, the smallest a file can make, costs
// its list a few dozen bytes besides the instance that holds it: its share
// of the record table, the level's text and its prepared blocks. The bytes
// are those the list asks for, counted as it allocates them.
TEST(VQmtFieldListMemory, AnEmptyRecordIsSmall)
{
    const int records = 20000;
    std::string text = Lines("a: {}\n", records);
    VChainedFile file;
    file.Open(static_cast<void*>(&text[0]), text.size(), false);
    CountedAllocations counted;
    VQmtFieldList list(&file, 0, false, false, nullptr);
    ASSERT_TRUE(list.Parse());
    ASSERT_EQ(records, list.FindField("a")->GetInstanceCount());
    const size_t held = counted.Held();
    EXPECT_LT(held / records, sizeof(VQmtFieldInstance) + 88) << held / records << " bytes a record";
    EXPECT_LT(held / records, 280u) << held / records << " bytes a record";
}
