// A binary list over a buffered layer holds the values of a small block as
// it parses it; over a plain layer it reads each record from the file when
// the record is read. Both must give the same: the same parse result and
// message, the same fields, values, texts, arrays and nested blocks.

#include "vqmtio/fieldstream/VBufferedReadFile.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldInfo.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtHeldRecords.h"

#include "RecordBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace qmttest;

// Named, not anonymous: the tests of this folder build as one unit.
namespace heldrecords {

// Everything a reader can get from the list, nested blocks included, as text.
class Dump
{
public:
    explicit Dump(VQmtFieldList& list) { Level(list, 0); }
    std::string mText;

private:
    template <class T>
    void Array(VQmtFieldArray<T> array)
    {
        mText += " [" + std::to_string(array.mCount);
        for (int i = 0; i < array.mCount; ++i)
            mText += " " + std::to_string(array.mArray[i]);
        mText += "]";
    }
    void Instance(VQmtFieldInstance& in, VQmtFieldList& list)
    {
        for (int v = 0; v <= in.GetValueCount(); ++v) {
            mText += std::string(" ") + in.GetValueType(v) + ":" + std::to_string(in.GetValueI(v)) + "/" +
                     std::to_string(in.GetValueLL(v)) + "/" + std::to_string(in.GetValueD(v)) + "/\"" +
                     in.GetValueC(v) + "\"";
            int size = -1;
            const void* raw = in.GetValueR(v, false, &size);
            mText += " R" + std::to_string(size) + (raw ? std::string(static_cast<const char*>(raw), size) : "");
            Array(in.GetValueArrayD(v, false, &list));
            Array(in.GetValueArrayI(v, false, &list));
            Array(in.GetValueArrayB(v, false, &list));
        }
    }
    void Level(VQmtFieldList& list, int depth)
    {
        const bool parsed = list.Parse();
        mText += "parse " + std::to_string(parsed) + " " + list.GetParseError() + "\n";
        if (!parsed || depth > 4)
            return;
        for (int f = 0; f < list.GetFieldCount(); ++f) {
            VQmtField* field = list.GetField(f);
            mText += std::string(field->GetName()) + " x" + std::to_string(field->GetInstanceCount()) + "\n";
            for (int k = 0; k < field->GetInstanceCount(); ++k) {
                // Records are read in turn through the reused instance, and
                // the last one again through one kept for good.
                field->SetReadCurrent(k);
                VQmtFieldInstance* in = field->GetReadCurrent();
                if (!in) {
                    mText += " unread\n";
                    continue;
                }
                Instance(*in, list);
                const int extension = in->GetExtensionPosition();
                mText += " @" + std::to_string(extension) + "\n";
                if (extension > 0) {
                    Level(*list.CreateChildFieldList(extension), depth + 1);
                    list.DeleteChildFieldList();
                }
            }
            if (VQmtFieldInstance* last = field->GetInstance(field->GetInstanceCount() - 1))
                Instance(*last, list);
            mText += "\n";
        }
    }
};

std::string Read(std::vector<unsigned char> bytes, bool buffered, int start = 0)
{
    VChainedFile file;
    file.Open(bytes.data(), bytes.size(), false);
    VBufferedReadFile layer(&file, false);
    VQmtFieldList list(buffered ? static_cast<VChainedFile*>(&layer) : &file, start, true, false, nullptr);
    return Dump(list).mText;
}

const double kPoints[4] = {1.5, -2.0, 3.25, 8.0};
const int kIndices[3] = {7, -1, 9};
const bool kFlags[2] = {true, false};

// A block of every kind of value, texts of every form among them, with a
// nested block.
std::vector<Record> Mixed()
{
    return {Rec("Name", Values().S("plain").S("").S(std::string("Node\0\x01Namespace", 15)).S(std::string("a\0b", 3))),
            Rec("Numbers", Values().I(-3).L(1234567890123LL).F(2.5f).D(1.0 / 3.0).C('x')),
            Rec("Raw", Values().R("abc").R("").I(4)),
            Rec("Arrays", Values().C('c').Array('d', 4, 0, kPoints, 32).S("between").Array('i', 3, 0, kIndices, 12)
                              .Array('b', 2, 0, kFlags, 2)),
            Block("Nested", Values().S("outer"),
                  {Rec("P", Values().S("one").S("A")), Rec("P", Values().S("two").D(2.0)), Rec("Empty")}),
            Rec("name", Values().S("same name, another case")), Rec("Empty")};
}

} // namespace heldrecords

using namespace heldrecords;

TEST(VQmtFieldListHeld, HeldBlocksReadAsRecordsReadFromTheFile)
{
    // A block past what a list holds: the records after the limit are read
    // from the file, those before it from memory.
    std::vector<Record> large;
    const std::string text(1000, 't');
    const size_t records = VQmtHeldRecords::kHeldBytes / text.size() + 8;
    for (size_t i = 0; i < records; ++i)
        large.push_back(Rec(i % 2 ? "Even" : "Odd", Values().I(static_cast<int>(i)).S(text + std::to_string(i))));
    // One array larger than a piece of the buffered layer, then small ones.
    std::vector<double> many(20000, 0.25);
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
        int start;
    } cases[] = {
        {"every kind of value", File(Mixed()), 0},
        {"values after a prefix of odd length", File(Mixed(), 3), 3},
        {"more than a list holds", File(large), 0},
        {"a long array first", File({Rec("Long", Values().Array('d', 20000, 0, many.data(), 160000)),
                                     Rec("After", Values().S("short"))}), 0},
        {"an empty block", File({}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string plain = Read(c.bytes, false, c.start);
        EXPECT_EQ(plain, Read(c.bytes, true, c.start));
        EXPECT_NE(std::string::npos, plain.find("parse 1"));
    }
}

TEST(VQmtFieldListHeld, DamagedAndMutatedBlocksFailAsRecordsReadFromTheFile)
{
    const std::vector<unsigned char> seed = File(Mixed());
    uint32_t state = 2024;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int failed = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<unsigned char> bytes = seed;
        const int edits = 1 + static_cast<int>(next() % 3);
        for (int e = 0; e < edits; ++e)
            bytes[next() % bytes.size()] = static_cast<unsigned char>(next());
        if (next() % 8 == 0)
            bytes.resize(next() % bytes.size());
        const std::string plain = Read(bytes, false);
        failed += plain.find("parse 0") != std::string::npos ? 1 : 0;
        ASSERT_EQ(plain, Read(bytes, true)) << "round " << round;
    }
    EXPECT_GT(failed, 100) << "the edits damage blocks";
}

TEST(VQmtFieldListHeld, TextsAndValuesStayUntilTheBlockEnds)
{
    std::vector<unsigned char> bytes =
        File({Block("Group", Values(), {Rec("P", Values().S("first").R("raw1")), Rec("P", Values().S("second"))}),
              Block("Group", Values(), {Rec("P", Values().S("third").Array('d', 4, 0, kPoints, 32))})});
    VChainedFile file;
    file.Open(bytes.data(), bytes.size(), false);
    VBufferedReadFile layer(&file, false);
    VQmtFieldList list(&layer, 0, true, false, nullptr);
    ASSERT_TRUE(list.Parse());
    VQmtField* group = list.FindField("Group");
    ASSERT_EQ(2, group->GetInstanceCount());
    VQmtFieldList* child = list.CreateChildFieldList(group->GetReadCurrent()->GetExtensionPosition());
    ASSERT_TRUE(child->Parse());
    VQmtField* p = child->FindField("P");
    VQmtFieldInstance* first = p->GetReadCurrent();
    const char* firstText = first->GetValueC(0);
    int size = 0;
    const char* raw = static_cast<const char*>(first->GetValueR(1, false, &size));
    p->IncReadCurrent();
    VQmtFieldInstance* second = p->GetReadCurrent();
    EXPECT_EQ(first, second) << "the read instance is reused: held values are the list's";
    EXPECT_STREQ("second", second->GetValueC(0));
    EXPECT_STREQ("first", firstText);
    ASSERT_EQ(4, size);
    EXPECT_EQ(0, std::memcmp(raw, "raw1", 4));
    list.DeleteChildFieldList();

    // The next block, read by the same child list, holds its own values.
    group->IncReadCurrent();
    child = list.CreateChildFieldList(group->GetReadCurrent()->GetExtensionPosition());
    ASSERT_TRUE(child->Parse());
    VQmtFieldInstance* third = child->FindField("P")->GetReadCurrent();
    EXPECT_STREQ("third", third->GetValueC(0));
    VQmtFieldArray<double> points = third->GetValueArrayD(1, false, child);
    ASSERT_EQ(4, points.mCount);
    EXPECT_EQ(0, std::memcmp(points.mArray, kPoints, sizeof kPoints));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(points.mArray) % alignof(double));
}

// Hold copies the values a run at a time, in moves that may cover more than
// the run where both sides have room for them. Each case's values lie in a
// heap block of exactly their size (a read past them shows under the
// address sanitizer), ending in every kind of value and with texts of the
// lengths around those moves, and must be held byte for byte, each text
// terminated and each array's elements aligned.
TEST(VQmtFieldListHeld, HoldKeepsEveryValueWhateverItsLengthAndPlace)
{
    const std::string texts[] = {"", "a", "Lcl Translation", std::string(26, 't'), std::string(27, 'u'),
                                 std::string(28, 'v'), std::string(59, 'w'), std::string(70, 'x')};
    std::vector<Values> cases;
    for (const std::string& text : texts) {
        cases.push_back(Values().S(text));
        cases.push_back(Values().S(text).S(text));
        cases.push_back(Values().S("Name").S(text).D(1.5).D(-2.0).D(3.25));
        cases.push_back(Values().C('y').S(text).I(7));
        cases.push_back(Values().S(text).Array('d', 4, 0, kPoints, 32).S(text));
        cases.push_back(Values().I(1).Array('i', 3, 0, kIndices, 12).S(text).F(2.5f));
        cases.push_back(Values().L(9).R(text).S(text));
    }
    VQmtHeldRecords held;
    held.Begin();
    std::vector<std::unique_ptr<char[]>> sources;
    uint32_t position = 0;
    for (const Values& values : cases) {
        const std::vector<unsigned char>& data = values.Data();
        sources.emplace_back(new char[data.size()]);
        std::memcpy(sources.back().get(), data.data(), data.size());
        SCOPED_TRACE("case " + std::to_string(position));
        ASSERT_EQ(VQmtHeldRecords::EHold::eHeld,
                  held.Hold(position, sources.back().get(), static_cast<unsigned int>(values.Count()),
                            static_cast<unsigned int>(data.size()), 0, false));
        ++position;
    }
    // Every record is checked once all are held: a later one written past
    // its room would show in an earlier one.
    position = 0;
    for (const Values& values : cases) {
        SCOPED_TRACE("case " + std::to_string(position));
        const VQmtHeldRecords::Record* record = held.Find(position++);
        ASSERT_NE(nullptr, record);
        ASSERT_EQ(values.Count(), record->mValueCount);
        const unsigned char* source = values.Data().data();
        const char* copy = held.Values(*record);
        size_t at = 0;
        for (int index = 0; index < values.Count(); ++index) {
            const char code = static_cast<char>(source[at]);
            const int offset = held.Offsets(*record)[index];
            const int length = held.Lengths(*record)[index];
            EXPECT_EQ(code, copy[offset - 1]) << "value " << index;
            ASSERT_EQ(0, std::memcmp(copy + offset, source + at + 1, static_cast<size_t>(length))) << "value " << index;
            if (code == 'S') {
                EXPECT_EQ(0, copy[offset + length]) << "value " << index << ": the text is not terminated";
            }
            if (VQmtFieldInfo::IsArrayCode(code)) {
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy + offset + 12) % VQmtFieldInfo::kAlignment)
                    << "value " << index;
            }
            at += 1 + static_cast<size_t>(length);
        }
        EXPECT_EQ(values.Data().size(), at);
    }
    held.Release();
}
