/*
 * Builds binary field lists in memory, parses them with VQmtFieldList, and checks the fields,
 * records and values that come back. A list holds the records of one level grouped by name, and a
 * nested block is read by creating a child list at its record's extension position, parsing it and
 * deleting it before the next block is entered. The later tests damage the bytes at chosen or
 * pseudo-random offsets and look at failure, at survival, or at agreement between two ways of
 * reading. Offsets in those tests rest on the record layout: a 13-byte head of end offset, value
 * count, value byte length and one-byte name length, then the name, then the values.
 */
#include "vqmtio/fieldstream/VBufferedReadFile.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFieldZlib.h"
#include "vqmtio/fieldstream/VQmtFieldZlibConsumer.h"

#include "RecordBuilder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qmttest;

namespace {
// A parsed binary list over an in-memory copy of a file.
class Parsed
{
public:
    // Takes the bytes by value and moves them into the member, so the caller's vector is left as
    // it was unless it was moved in.
    explicit Parsed(std::vector<unsigned char> bytes, int start = 0) : mBytes(std::move(bytes))
    {
        // Must open mBytes and not the parameter, which has been moved from by now. The list in
        // turn gets the address of mFile, so the file has to be open before Parse runs.
        mFile.Open(mBytes.data(), mBytes.size(), false);
        mList.reset(new VQmtFieldList(&mFile, start, true, false, nullptr));
        mOk = mList->Parse();
    }
    // Parse runs once, in the constructor; this gives back its result. The list stays reachable
    // after a failed parse, which the mutation test relies on.
    bool ok() const { return mOk; }
    VQmtFieldList& list() { return *mList; }
    // Gives the first record of that name in file order, or null when the name is absent or has no
    // records.
    VQmtFieldInstance* first(const char* name)
    {
        VQmtField* field = mList->FindField(name);
        return field && field->GetInstanceCount() > 0 ? field->GetInstance(0) : nullptr;
    }

private:
    // Declaration order matters: members are destroyed in reverse, so the list goes before the
    // file it points to, and the file before the bytes it was opened on.
    std::vector<unsigned char> mBytes;
    VChainedFile mFile;
    std::unique_ptr<VQmtFieldList> mList;
    bool mOk = false;
};
} // namespace

TEST(VQmtFieldListBinary, EmptyBlockParsesToNoFields)
{
    // With no records there is still a valid list: parsing succeeds and the count is 0, which must
    // not be confused with failure.
    Parsed p(File({}));
    EXPECT_TRUE(p.ok());
    EXPECT_EQ(0, p.list().GetFieldCount());
}

// Four records give three fields, because "Model" and "model" fall together. The order is alpha,
// Model, Zeta; a sort that minds case would put "alpha" last.
TEST(VQmtFieldListBinary, NamesAreCaseInsensitiveSortedAndKeepEachOccurrence)
{
    Parsed p(
        File({Rec("Zeta", Values().I(1)), Rec("Model", Values().I(2)), Rec("alpha"), Rec("model", Values().I(3))}));
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(3, p.list().GetFieldCount());
    EXPECT_STREQ("alpha", p.list().GetFieldName(0));
    EXPECT_STREQ("Zeta", p.list().GetFieldName(2));
    VQmtField* model = p.list().FindField("MODEL");
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(2, model->GetInstanceCount());
    // Records under one name keep file order, so the value 2 of "Model" comes before the 3 of
    // "model".
    EXPECT_EQ(2, model->GetInstance(0)->GetValueI(0));
    EXPECT_EQ(3, model->GetInstance(1)->GetValueI(0));
    EXPECT_EQ(nullptr, p.list().GetField(3));
    // Starts at a value the lookup would not give, so that reading -1 afterwards proves the miss
    // was written to it.
    int index = 7;
    EXPECT_EQ(nullptr, p.list().FindField("missing", &index));
    EXPECT_EQ(-1, index);
}

// A read does not convert between every pair of types: a real may be read as the other width of
// real, while asking for a type that does not fit gives 0 or an empty string instead of an error.
TEST(VQmtFieldListBinary, TypedReadsConvertAsStored)
{
    Parsed p(File({Rec("V", Values().D(1.0 / 3.0).I(42).F(2.5f).L(1234567890123LL).C('x').S("text"))}));
    ASSERT_TRUE(p.ok());
    VQmtFieldInstance* v = p.first("V");
    ASSERT_NE(nullptr, v);
    ASSERT_EQ(6, v->GetValueCount());
    EXPECT_EQ('D', v->GetValueType(0));
    // The record has six values, so index 99 lies past them; the type given there is 'S', not an
    // error mark. Code walking values must stop at GetValueCount and not wait for an odd type.
    EXPECT_EQ('S', v->GetValueType(99));
    EXPECT_FLOAT_EQ(static_cast<float>(1.0 / 3.0), v->GetValueF(0));
    EXPECT_DOUBLE_EQ(0.0, v->GetValueD(1)) << "an I value is not a real";
    EXPECT_EQ(42, v->GetValueI(1));
    EXPECT_DOUBLE_EQ(2.5, v->GetValueD(2));
    EXPECT_EQ(1234567890123LL, v->GetValueLL(3));
    EXPECT_EQ('x', v->GetValueCH(4));
    EXPECT_EQ(0, v->GetValueCH(1));
    EXPECT_STREQ("text", v->GetValueC(5));
    // Text asked of a number comes back as an empty string and not as null, so callers may use it
    // as a C string.
    EXPECT_STREQ("", v->GetValueC(1));
    // Index 6 is one past the last value and reads as 0, the same as a stored zero.
    EXPECT_EQ(0, v->GetValueI(6));
}

TEST(VQmtFieldListBinary, JoinedNamesAndRawBytes)
{
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 4 for "Node", 2 for the separator bytes and 9 for "Namespace" make 15.
    const std::string joined("Node\0\x01Namespace", 15);
    Parsed p(File({Rec("N", Values().S(joined).S("Model").R("abc").R(""))}));
    ASSERT_TRUE(p.ok());
    VQmtFieldInstance* n = p.first("N");
    ASSERT_NE(nullptr, n);
    // The two parts are stored name first and read back namespace first, joined with "::". A
    // string without the separator, such as "Model", is given as it is.
    EXPECT_STREQ("Namespace::Node", n->GetValueC(0));
    EXPECT_STREQ("Model", n->GetValueC(1));
    int size = -1;
    const void* raw = n->GetValueR(2, false, &size);
    ASSERT_EQ(3, size);
    EXPECT_EQ(0, std::memcmp(raw, "abc", 3));
    // Raw bytes of length zero give a null pointer and set size to 0. Size still holds 3 from the
    // read before, so the check shows that it is overwritten.
    EXPECT_EQ(nullptr, n->GetValueR(3, false, &size));
    EXPECT_EQ(0, size);
}

// A raw array is given out only if its byte length equals count times element size, here 3 * 8 =
// 24. The mismatch is found when the array is read: parsing still succeeds, and the read gives a
// count of 0.
TEST(VQmtFieldListBinary, RawArraysCheckTheirByteLength)
{
    const double d[3] = {1.5, -2.0, 3.25};
    // Holds the same three doubles and one spare byte, so only the length of 25 sets record B
    // apart from A.
    unsigned char padded[25] = {};
    std::memcpy(padded, d, 24);
    Parsed p(File({Rec("A", Values().Array('d', 3, 0, d, 24).I(7)), Rec("B", Values().Array('d', 3, 0, padded, 25)),
                   Rec("C", Values().Array('d', 3, 2, d, 24))}));
    ASSERT_TRUE(p.ok());
    VQmtFieldArray<double> a = p.first("A")->GetValueArrayD(0, false, &p.list());
    ASSERT_EQ(3, a.mCount);
    EXPECT_DOUBLE_EQ(-2.0, a.mArray[1]);
    // Reaching the 7 means stepping over the array's head and its 24 bytes, so this checks how far
    // the array is skipped.
    EXPECT_EQ(7, p.first("A")->GetValueI(1)) << "a value after an array";
    EXPECT_EQ(0, p.first("B")->GetValueArrayD(0, false, &p.list()).mCount);
    EXPECT_EQ(0, p.first("C")->GetValueArrayD(0, false, &p.list()).mCount) << "unknown encoding";
}

// The third argument of Array is the encoding: 0 stores the elements as they are, 1 stores them
// compressed. Both must give back the same 2400 bytes, that is 300 doubles of 8.
TEST(VQmtFieldListBinary, CompressedAndRawArraysReadBackEqual)
{
    std::vector<double> values(300);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i) * 0.5 - 17.0;
    std::vector<unsigned char> compressed(8192);
    VQmtFieldZlib zlib;
    VQmtFieldZlibBufferConsumer sink(compressed.data(), static_cast<int>(compressed.size()));
    // The return value is the number of compressed bytes, which then serves as the stored byte
    // length of the packed records; 0 or less would leave nothing to test.
    const int written = zlib.CompressBuffer(&sink, values.data(), 300, 1, 0, 8);
    ASSERT_GT(written, 0);
    Parsed p(File({Rec("Raw", Values().Array('d', 300, 0, values.data(), 2400)),
                   Rec("Packed", Values().Array('d', 300, 1, compressed.data(), static_cast<uint32_t>(written))),
                   Rec("Short", Values().Array('d', 301, 1, compressed.data(), static_cast<uint32_t>(written))),
                   Rec("Empty", Values().Array('d', 300, 1, compressed.data(), 0))}));
    ASSERT_TRUE(p.ok());
    VQmtFieldArray<double> raw = p.first("Raw")->GetValueArrayD(0, false, &p.list());
    ASSERT_EQ(300, raw.mCount);
    // Compared byte by byte, since both encodings must keep the doubles bit for bit and not just
    // nearly equal.
    EXPECT_EQ(0, std::memcmp(raw.mArray, values.data(), 2400));
    VQmtFieldArray<double> packed = p.first("Packed")->GetValueArrayD(0, false, &p.list());
    ASSERT_EQ(300, packed.mCount);
    EXPECT_EQ(0, std::memcmp(packed.mArray, values.data(), 2400));
    // The record claims 301 doubles, or 2408 bytes, while its data inflates to 2400; the read
    // gives an empty array and not a partly filled one.
    EXPECT_EQ(0, p.first("Short")->GetValueArrayD(0, false, &p.list()).mCount) << "inflates to another size";
    EXPECT_EQ(0, p.first("Empty")->GetValueArrayD(0, false, &p.list()).mCount) << "no compressed bytes";
}

// The file is written by hand here, byte by byte, and both the list and the value reads get true
// where the other tests use false.
TEST(VQmtFieldListBinary, SwappedFilesAreByteReversed)
{
    // Big-endian file: headers and values reversed, the encoding flag first.
    std::vector<unsigned char> f;
    // Appends the highest byte first: 0x01020304 goes out as 01, 02, 03, 04, whatever the byte
    // order of the machine running the test.
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            f.push_back(static_cast<unsigned char>(v >> s));
    };
    // Type byte and int take 5; the array head of type byte, count, encoding and byte length takes
    // 13; two ints take 8. That makes 26, and with the 13-byte head and the one-letter name the
    // record ends at 40.
    const uint32_t valueBytes = 5 + 13 + 8;
    const uint32_t end = 13 + 1 + valueBytes;
    be32(end);
    be32(2);
    be32(valueBytes);
    // The name length is a single byte, so it needs no reversal.
    f.push_back(1);
    f.push_back('X');
    f.push_back('I');
    // Four different bytes, so a value left unreversed or reversed in part cannot pass for the
    // right one.
    be32(0x01020304);
    f.push_back('i');
    be32(2);
    // Encoding 0, for raw elements. Its four bytes read the same in either order.
    f.push_back(0);
    f.push_back(0);
    f.push_back(0);
    f.push_back(0);
    be32(8);
    be32(5);
    // The bit pattern of -2, which checks that the sign survives the reversal.
    be32(0xFFFFFFFE);
    // Thirteen zero bytes, the length of a head, form the null record that ends the list.
    f.resize(f.size() + 13, 0);
    std::vector<unsigned char> copy = f;
    VChainedFile file;
    file.Open(copy.data(), copy.size(), false);
    VQmtFieldList list(&file, 0, true, true, nullptr);
    ASSERT_TRUE(list.Parse());
    VQmtFieldInstance* x = list.FindField("X")->GetInstance(0);
    EXPECT_EQ(0x01020304, x->GetValueI(0, true));
    VQmtFieldArray<int> a = x->GetValueArrayI(1, true, &list);
    ASSERT_EQ(2, a.mCount);
    EXPECT_EQ(5, a.mArray[0]);
    EXPECT_EQ(-2, a.mArray[1]);
}

// The outer list sees two fields, "Objects" and "After"; "Model" and "Count" belong to the block
// and show up only in a list created at its position.
TEST(VQmtFieldListBinary, NestedBlocksAreReadThroughChildLists)
{
    Parsed p(File({Block("Objects", Values().I(1), {Rec("Model", Values().S("Cube")), Rec("Count", Values().I(2))}),
                   Rec("After", Values().I(9))}));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(2, p.list().GetFieldCount()) << "a list reads its own level only";
    VQmtFieldInstance* objects = p.first("Objects");
    ASSERT_GT(objects->GetExtensionPosition(), 0);
    // Position 0 means that a record has no nested block, so test for greater than 0 before
    // creating a child list.
    EXPECT_EQ(0, p.first("After")->GetExtensionPosition());
    VQmtFieldList* child = p.list().CreateChildFieldList(objects->GetExtensionPosition());
    ASSERT_TRUE(child->Parse());
    EXPECT_EQ(&p.list(), child->GetParentFieldList());
    ASSERT_EQ(2, child->GetFieldCount());
    EXPECT_STREQ("Cube", child->FindField("Model")->GetInstance(0)->GetValueC(0));
    EXPECT_EQ(2, child->FindField("Count")->GetInstance(0)->GetValueI(0));
    // Deleting goes through the parent, not through the child pointer. Do not use the child after
    // this.
    p.list().DeleteChildFieldList();
    EXPECT_EQ(nullptr, p.list().GetChildFieldList());
}

TEST(VQmtFieldListBinary, AChildListUsedForTheNextBlockHoldsThatBlockOnly)
{
    // Sibling blocks are read through one child list, cleared between them:
    // names, counts, order and values must be those of the block entered.
    struct Expected
    {
        std::vector<std::string> names;
        std::vector<int> counts;
        const char* text;
    };
    // Names stand in sorted order, not file order, and text is the first record's value. In the
    // second row "shared" comes before "Zed", which holds only if case is ignored. The empty third
    // row would show fields left over from the second block.
    const std::vector<Expected> table = {
        {{"Alpha", "Shared"}, {1, 2}, "first"},
        {{"shared", "Zed"}, {1, 1}, "second, longer than the first"},
        {{}, {}, nullptr},
        {{"Alpha", "beta", "Shared"}, {1, 1, 1}, "fourth"},
    };
    std::vector<unsigned char> bytes =
        File({Block("Group", Values(), {Rec("Shared", Values().S("first")), Rec("Alpha", Values().I(1)),
                                        Rec("Shared", Values().S("again"))}),
              Block("Group", Values(), {Rec("Zed", Values().I(2)), Block("shared", Values().S("second, longer than the first"),
                                                                       {Rec("Inner", Values().I(5))})}),
              Block("Group", Values(), {}),
              Block("Group", Values(), {Rec("beta", Values().I(3)), Rec("Shared", Values().S("fourth")),
                                        Rec("Alpha", Values().I(4))})});
    VChainedFile file;
    file.Open(bytes.data(), bytes.size(), false);
    VQmtFieldList list(&file, 0, true, false, nullptr);
    ASSERT_TRUE(list.Parse());
    VQmtField* group = list.FindField("Group");
    ASSERT_EQ(4, group->GetInstanceCount());
    VQmtFieldList* previous = nullptr;
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        const Expected& expected = table[static_cast<size_t>(g)];
        // Choosing the record and fetching it are separate steps: GetReadCurrent gives the record
        // last chosen here.
        group->SetReadCurrent(g);
        VQmtFieldList* child = list.CreateChildFieldList(group->GetReadCurrent()->GetExtensionPosition());
        ASSERT_NE(nullptr, child);
        if (previous) {
            // Only the addresses are compared. The list was deleted through its parent at the end
            // of the last pass, yet the same object must come back, ready to be parsed again.
            EXPECT_EQ(previous, child) << "the list of the block before is used again";
        }
        previous = child;
        ASSERT_TRUE(child->Parse());
        ASSERT_EQ(static_cast<int>(expected.names.size()), child->GetFieldCount());
        for (size_t i = 0; i < expected.names.size(); ++i) {
            EXPECT_STREQ(expected.names[i].c_str(), child->GetFieldName(static_cast<int>(i)));
            EXPECT_EQ(expected.counts[i], child->GetField(static_cast<int>(i))->GetInstanceCount());
        }
        const bool hasAlpha = !expected.names.empty() && expected.names[0] == "Alpha";
        // Blocks two and three have no "Alpha", so a lookup that still knew the names of block one
        // would be caught here.
        EXPECT_EQ(hasAlpha ? child->GetField(0) : nullptr, child->FindField("ALPHA"));
        if (expected.text) {
            VQmtField* shared = child->FindField("SHARED");
            ASSERT_NE(nullptr, shared);
            // The child's read position was never set, so it must start at the first record. In
            // the first block that gives "first" and not "again".
            EXPECT_STREQ(expected.text, shared->GetReadCurrent()->GetValueC(0));
        }
        if (g == 1) {
            // A grandchild, made while the child is in use and cleared with it.
            VQmtFieldList* inner = child->CreateChildFieldList(child->FindField("shared")->GetReadCurrent()->GetExtensionPosition());
            ASSERT_TRUE(inner->Parse());
            EXPECT_EQ(5, inner->FindField("Inner")->GetReadCurrent()->GetValueI(0));
        }
        // Clears the child for the next pass. Afterwards the parent reports no child, though it
        // hands the same object out again on the next create.
        list.DeleteChildFieldList();
        EXPECT_EQ(nullptr, list.GetChildFieldList());
    }
}

TEST(VQmtFieldListBinary, TheFileSizeIsAskedOncePerFile)
{
    // Asking a file its size moves to its end, which costs a buffered
    // reader the piece it holds: blocks entered one after the other must not
    // ask again.
    class EndCountingFile : public VChainedFile
    {
    public:
        // Counts and then passes the call on, so parsing goes on as with the plain file. The value
        // 2 stands for a seek measured from the file's end.
        void Seek(int from, long offset) override
        {
            mSeeksToEnd += from == 2 ? 1 : 0;
            VChainedFile::Seek(from, offset);
        }
        int mSeeksToEnd = 0;
    };
    std::vector<Record> groups;
    for (int g = 0; g < 20; ++g)
        groups.push_back(Block("Group", Values().I(g), {Rec("Item", Values().I(g * 10)), Block("Deeper", Values(), {})}));
    std::vector<unsigned char> bytes = File(groups);
    EndCountingFile file;
    file.Open(bytes.data(), bytes.size(), false);
    VQmtFieldList list(&file, 0, true, false, nullptr);
    ASSERT_TRUE(list.Parse());
    VQmtField* group = list.FindField("Group");
    ASSERT_EQ(20, group->GetInstanceCount());
    // Each pass parses a child and a grandchild, so with the outer list 41 lists are parsed over
    // this one file.
    for (int g = 0; g < 20; ++g) {
        group->SetReadCurrent(g);
        VQmtFieldInstance* record = group->GetReadCurrent();
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(g, record->GetValueI(0));
        VQmtFieldList* child = list.CreateChildFieldList(record->GetExtensionPosition());
        ASSERT_TRUE(child->Parse());
        EXPECT_EQ(g * 10, child->FindField("Item")->GetInstance(0)->GetValueI(0));
        VQmtFieldList* grandChild = child->CreateChildFieldList(child->FindField("Deeper")->GetInstance(0)->GetExtensionPosition());
        EXPECT_TRUE(grandChild->Parse());
        list.DeleteChildFieldList();
    }
    // Exactly one: the outer list finds the size, and the 40 nested lists must take it over
    // without asking the file.
    EXPECT_EQ(1, file.mSeeksToEnd);
}

// Pointers given out for one record, to an instance, a string or an array, must outlive the
// reading of other records of the same field.
TEST(VQmtFieldListBinary, InstancesHandedOutStayWhileOthersAreRead)
{
    // Three records of one name whose values are read through the one
    // reused read instance and through instances kept for good.
    const bool flags[2] = {true, false};
    Parsed p(File({Rec("N", Values().I(1).S("one")), Rec("N", Values().I(2).Array('b', 2, 0, flags, 2)),
                   Rec("N", Values().I(3).S("three"))}));
    ASSERT_TRUE(p.ok());
    VQmtField* n = p.list().FindField("N");
    ASSERT_EQ(3, n->GetInstanceCount());
    // Fetched by index before any reading starts, so the third record already has an instance of
    // its own when the read position gets there.
    VQmtFieldInstance* kept = n->GetInstance(2);
    n->SetReadCurrent(0);
    VQmtFieldInstance* read = n->GetReadCurrent();
    EXPECT_EQ(read, n->GetReadCurrent()) << "the same record gives the same instance";
    // Kept on purpose while records two and three are read; it is compared only afterwards, when a
    // reused buffer would show another text.
    const char* one = read->GetValueC(1);
    n->SetReadCurrent(1);
    VQmtFieldInstance* second = n->GetReadCurrent();
    EXPECT_EQ(2, second->GetValueI(0));
    VQmtFieldArray<bool> array = second->GetValueArrayB(1, false, &p.list());
    ASSERT_EQ(2, array.mCount);
    // The second record handed out a copy of its own: it stays when the
    // third is read, and so does the kept instance of the third.
    n->SetReadCurrent(2);
    // A record that already has a kept instance gives that one, and not a second copy of the same
    // record.
    EXPECT_EQ(kept, n->GetReadCurrent());
    n->SetReadCurrent(0);
    EXPECT_EQ(1, n->GetReadCurrent()->GetValueI(0));
    EXPECT_STREQ("one", one);
    EXPECT_TRUE(array.mArray[0]);
    EXPECT_FALSE(array.mArray[1]);
    EXPECT_EQ(2, second->GetValueI(0));
    EXPECT_EQ(3, kept->GetValueI(0));
    EXPECT_STREQ("three", kept->GetValueC(1));
    EXPECT_EQ(nullptr, n->GetInstance(3));
    // Moving the read position past the last record is allowed; it is the next GetReadCurrent that
    // gives null.
    n->SetReadCurrent(3);
    EXPECT_EQ(nullptr, n->GetReadCurrent());
}

// Moves a list from its own level into the block of the named record before anything is parsed, so
// the Parse that follows reads "Inner" and not "Header".
TEST(VQmtFieldListBinary, SetPositionToFirstBlockEntersTheNamedRecord)
{
    std::vector<unsigned char> bytes = File({Block("Header", Values().I(1), {Rec("Inner", Values().I(5))})});
    VChainedFile file;
    file.Open(bytes.data(), bytes.size(), false);
    VQmtFieldList list(&file, 0, true, false, nullptr);
    int after = -1;
    EXPECT_FALSE(list.SetPositionToFirstBlock("header", after)) << "names compare with case here";
    // A failed search leaves the start where it was, so the same list can be tried again with
    // another name.
    EXPECT_EQ(0, list.GetStartPosition());
    ASSERT_TRUE(list.SetPositionToFirstBlock("Header", after));
    EXPECT_EQ(static_cast<int>(bytes.size()), after) << "past the list's null record";
    ASSERT_TRUE(list.Parse());
    EXPECT_EQ(5, list.FindField("Inner")->GetInstance(0)->GetValueI(0));
}

// Each case starts from a valid file and breaks one thing. A record named "A" has its end offset
// at 0, value count at 4, value byte length at 8, name length at 12 and name at 13, so its first
// value starts at 14.
TEST(VQmtFieldListBinary, CorruptRecordsFailCleanly)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<unsigned char> f = File({Rec("A", Values().I(1)), Rec("B", Values().I(2))});
        // Record A takes 13 + 1 + 5 = 19 bytes, so B's head starts at 19 with its end offset. The
        // value 10 lies before B itself.
        PutU32(f, 19, 10); // B's end offset before A's
        cases.push_back({"end offsets must grow", f});
    }
    {
        std::vector<unsigned char> f = File({Rec("A", Values().I(1))});
        PutU32(f, 0, 100000);
        cases.push_back({"end offset past the file", f});
    }
    {
        std::vector<unsigned char> f = File({Rec("A", Values().I(1))});
        PutU32(f, 8, 1000);
        cases.push_back({"value bytes past the record", f});
    }
    {
        std::vector<unsigned char> f = File({Rec("A", Values().I(1))});
        // Offset 14 is the type byte of the first value, which was 'I'.
        f[14] = 'Q';
        cases.push_back({"unknown type code", f});
    }
    {
        std::vector<unsigned char> f = File({Rec("A", Values().I(1))});
        PutU32(f, 4, 0x7FFFFFFF);
        cases.push_back({"value count beyond the bytes", f});
    }
    {
        std::vector<unsigned char> f = File({Rec("A", Values().S("abc"))});
        // The length follows the type byte at 14. Being close to the largest 32-bit value, it
        // would wrap around if it were added to an offset in 32 bits, and could then seem to fit.
        PutU32(f, 15, 0xFFFFFFF0u);
        cases.push_back({"string length beyond the record", f});
    }
    {
        // The record's values are checked as they lie in the file, header
        // by header: damage past the first value counts too.
        const double d[2] = {1, 2};
        std::vector<unsigned char> f = File({Rec("A", Values().I(1).Array('d', 2, 0, d, 16)), Rec("B")});
        // The array starts after the 14 bytes of head and name and the 5 of the int; its type
        // byte, count and encoding take 9 more. The length at 28 goes from 16 to 17, one byte over
        // the record's end.
        PutU32(f, 14 + 5 + 9, 17); // the array's byte length
        cases.push_back({"array bytes beyond the record", f});
    }
    {
        std::vector<unsigned char> f = File({Rec("A", Values().I(1).I(2))});
        PutU32(f, 4, 3); // three values in the bytes of two
        cases.push_back({"more values than their bytes hold", f});
    }
    {
        std::vector<unsigned char> f = File({Rec("A", Values().I(1))});
        // Takes off the 13 bytes of the closing null record, so the data ends right after A.
        f.resize(f.size() - 13);
        cases.push_back({"no null record", f});
    }
    for (Case& c : cases) {
        Parsed p(c.bytes);
        EXPECT_FALSE(p.ok()) << c.what;
    }
}

// No result is checked: a changed file may parse or fail, and both are fine. The test is that
// parsing, and then reading whatever the list holds, finishes without a crash.
TEST(VQmtFieldListBinary, MutatedFilesNeverCrash)
{
    const double d[4] = {1, 2, 3, 4};
    const std::vector<unsigned char> seed =
        File({Block("Objects", Values().I(1).S("x"), {Rec("Model", Values().S("Cube").Array('d', 4, 0, d, 32))}),
              Rec("Last", Values().R("raw").L(5))});
    // A fixed start value gives the same 3000 files on every run, so a crash can be repeated.
    uint32_t state = 12345;
    auto next = [&state]() {
        // Unsigned arithmetic wraps at 32 bits by definition. The low eight bits are shifted out
        // because in a generator of this kind they repeat after short cycles.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> bytes = seed;
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e)
            bytes[next() % bytes.size()] = static_cast<unsigned char>(next());
        // About one round in eight is also cut, down to empty at the shortest. The cut comes after
        // the edits because they take a remainder by the size, which must not be 0.
        if (next() % 8 == 0)
            bytes.resize(next() % bytes.size());
        Parsed p(bytes);
        // Walk whatever was parsed, entering every nested block.
        for (int i = 0; i < p.list().GetFieldCount(); ++i) {
            VQmtField* field = p.list().GetField(i);
            for (int k = 0; k < field->GetInstanceCount(); ++k) {
                VQmtFieldInstance* in = field->GetInstance(k);
                // Goes one index past the last value on purpose, and asks for several types at
                // each index whatever type is stored there.
                for (int v = 0; v < in->GetValueCount() + 1; ++v) {
                    in->GetValueC(v);
                    in->GetValueD(v);
                    in->GetValueLL(v);
                    in->GetValueArrayD(v, false, &p.list());
                    int size = 0;
                    in->GetValueR(v, false, &size);
                }
                if (in->GetExtensionPosition() > 0) {
                    VQmtFieldList* child = p.list().CreateChildFieldList(in->GetExtensionPosition());
                    child->Parse();
                    p.list().DeleteChildFieldList();
                }
            }
        }
    }
}

namespace {
// What parsing a list gives, written out: whether it parsed and why not,
// where the file was left, each field with each record's values and its
// nested block (parsed in turn).
std::string Describe(VQmtFieldList& list, VChainedFile& file, int depth = 0)
{
    // Runs before anything else, and the position is noted straight after it, because reading
    // values or nested blocks below may move the file.
    const bool ok = list.Parse();
    std::string out =
        (ok ? "parsed" : "failed: " + list.GetParseError()) + " at " + std::to_string(file.GetPosition()) + "\n";
    // A failed list is described by its message and position alone. Nesting stops at depth 4,
    // which still gets its first line, so damaged bytes cannot make the recursion run on.
    if (!ok || depth > 3)
        return out;
    for (int i = 0; i < list.GetFieldCount(); ++i) {
        VQmtField* field = list.GetField(i);
        out += std::string(field->GetName()) + " x" + std::to_string(field->GetInstanceCount()) + "\n";
        for (int k = 0; k < field->GetInstanceCount(); ++k) {
            VQmtFieldInstance* in = field->GetInstance(k);
            if (!in) {
                out += " unread\n";
                continue;
            }
            for (int v = 0; v < in->GetValueCount(); ++v) {
                const char type = in->GetValueType(v);
                out += ' ';
                out += type;
                if (type == 'S') {
                    out += in->GetValueC(v);
                } else if (type == 'R') {
                    int size = 0;
                    const char* raw = static_cast<const char*>(in->GetValueR(v, false, &size));
                    // Null stands for raw data of length zero and is written as "-", since a
                    // string cannot be built from a null pointer.
                    out += raw ? std::string(raw, static_cast<size_t>(size)) : "-";
                } else if (type == 'd') {
                    VQmtFieldArray<double> a = in->GetValueArrayD(v, false, &list);
                    for (int e = 0; e < a.mCount; ++e)
                        out += std::to_string(a.mArray[e]) + ",";
                } else {
                    out += std::to_string(in->GetValueLL(v)) + "/" + std::to_string(in->GetValueD(v));
                }
            }
            out += "\n";
            if (in->GetExtensionPosition() > 0) {
                VQmtFieldList* child = list.CreateChildFieldList(in->GetExtensionPosition());
                // The child shares the file with its parent, so the positions written for it are
                // those of the same file.
                out += child ? Describe(*child, file, depth + 1) : "no child\n";
                list.DeleteChildFieldList();
            }
        }
    }
    return out;
}

// A read buffer that shows no bytes in its memory as a whole: a list
// parsed over it reads each record's head and values from the file.
class RecordByRecordBuffer : public VBufferedReadFile
{
public:
    using VBufferedReadFile::VBufferedReadFile;
    // The count is an output: zero with a null pointer tells the caller that nothing can be read
    // in place.
    const char* PeekHeld(unsigned long& count) override
    {
        count = 0;
        return nullptr;
    }
};

// Parses the bytes through the read buffer, which walks the records it
// holds in memory, and through one that has them read record by record.
void ExpectReadBufferParsesAsTheFile(const std::vector<unsigned char>& bytes, const std::string& what)
{
    // Each side works on its own copy, so nothing done to the memory of one can reach the other.
    // The copy is declared before the file and the list, and so outlives them.
    std::vector<unsigned char> copy = bytes;
    VChainedFile* plain = new VChainedFile();
    plain->Open(copy.data(), copy.size(), false);
    RecordByRecordBuffer byRecord(plain, true);
    VQmtFieldList byRecordList(&byRecord, 0, true, false, nullptr);
    const std::string expected = Describe(byRecordList, byRecord);

    std::vector<unsigned char> other = bytes;
    VChainedFile* below = new VChainedFile();
    below->Open(other.data(), other.size(), false);
    VBufferedReadFile buffered(below, true);
    VQmtFieldList bufferedList(&buffered, 0, true, false, nullptr);
    const std::string got = Describe(bufferedList, buffered);
    EXPECT_EQ(got, expected) << what;
}
} // namespace

// A long block whose records cross the read buffer's pieces, with runs of
// names spelt alike and not, texts of every length, arrays, nested blocks
// and a record too large to hold in the middle, parses in the read buffer's
// memory as it does record by record from the file: the same records and values,
// the same damage found with the same message, the file left at the same
// place. Cut short anywhere (inside heads near the pieces' ends too), or
// with bytes changed anywhere, it still does.
TEST(VQmtFieldListBinary, ReadBufferParsesAsTheFileDoes)
{
    const double d[3] = {0.25, -8.5, 1e300};
    // Runs of seven records of a name; one name holds a zero byte (it is
    // read up to it).
    const std::string names[] = {
        "Property", "Property", "property", "Material", "PROPERTY", std::string("Property\0x", 10), "Other"};
    std::vector<Record> records;
    for (int i = 0; i < 2400; ++i) {
        // Lengths run from 0 to 40 and start over, so both empty texts and longer ones occur and
        // record starts shift against the pieces.
        const std::string text(static_cast<size_t>(i % 41), static_cast<char>('a' + i % 26));
        Values v;
        v.S("Name" + std::to_string(i)).S(text).S("");
        switch (i % 5) {
        case 0:
            v.I(i);
            break;
        case 1:
            v.D(i).D(-i).D(0.5);
            break;
        case 2:
            v.Array('d', 3, 0, d, 24).C('x');
            break;
        case 3:
            v.R(text).L(i).F(1.5f);
            break;
        default:
            break;
        }
        if (i == 1200)
            v.R(std::string(70000, 'z'));
        // Every 97th record from number 5 on is a nested block and leaves its run. The others take
        // each name seven times in a row: 0 to 13 are "Property", 14 to 20 "property", and the
        // cycle repeats after 49.
        records.push_back(i % 97 == 5 ? Block("Sub", v, {Rec("Inner", Values().I(i).S(text)), Rec("Inner")})
                                      : Rec(names[(i / 7) % 7], v));
    }
    const std::vector<unsigned char> whole = File(records);
    // The cuts below go up to the end of the third piece. On a shorter file, resize would add zero
    // bytes there instead of cutting.
    ASSERT_GT(whole.size(), 3 * VBufferedReadFile::kPieceBytes);
    ExpectReadBufferParsesAsTheFile(whole, "whole");
    {
        // Each record is listed under its name, however it is spelt.
        std::map<std::string, int> counts;
        for (const Record& r : records) {
            // Going through c_str drops the zero byte and what follows it, as the list does, so
            // that name counts as "Property". Four keys remain: property, material, other and sub.
            std::string key = r.name.c_str();
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            ++counts[key];
        }
        std::vector<unsigned char> copy = whole;
        VChainedFile* below = new VChainedFile();
        below->Open(copy.data(), copy.size(), false);
        VBufferedReadFile buffered(below, true);
        VQmtFieldList list(&buffered, 0, true, false, nullptr);
        ASSERT_TRUE(list.Parse()) << list.GetParseError();
        ASSERT_EQ(list.GetFieldCount(), static_cast<int>(counts.size()));
        for (const auto& entry : counts) {
            VQmtField* field = list.FindField(entry.first.c_str());
            ASSERT_NE(field, nullptr) << entry.first;
            EXPECT_EQ(field->GetInstanceCount(), entry.second) << entry.first;
        }
    }

    for (size_t piece = 1; piece <= 3; ++piece) {
        // Distances in bytes before a piece's end. With 12 and 13 the cut lies around one head's
        // length from the boundary, while 1 and 5 leave the last piece almost full.
        for (size_t back : {1u, 5u, 12u, 13u, 20u, 200u}) {
            std::vector<unsigned char> cut = whole;
            cut.resize(piece * VBufferedReadFile::kPieceBytes - back);
            ExpectReadBufferParsesAsTheFile(cut, "cut at " + std::to_string(cut.size()));
        }
    }
    uint32_t state = 777;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<unsigned char> bytes = whole;
        const int edits = 1 + static_cast<int>(next() % 3);
        // Collects the changed offsets, so a failing round names the bytes that were touched.
        std::string what = "changed at";
        for (int e = 0; e < edits; ++e) {
            const size_t at = next() % bytes.size();
            bytes[at] = static_cast<unsigned char>(next());
            what += " " + std::to_string(at);
        }
        // Many of these files no longer parse. That is no failure here, as long as both sides give
        // the same message, position and contents.
        ExpectReadBufferParsesAsTheFile(bytes, what);
    }
}
