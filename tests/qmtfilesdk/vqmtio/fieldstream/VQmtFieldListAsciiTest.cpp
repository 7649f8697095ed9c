#include "vqmtio/fieldstream/VBufferedReadFile.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
class AsciiParsed
{
public:
    explicit AsciiParsed(const std::string& text, int start = 0) : mText(text)
    {
        mFile.Open(static_cast<void*>(&mText[0]), mText.size(), false);
        mList.reset(new VQmtFieldList(&mFile, start, false, false, nullptr));
        mOk = mList->Parse();
    }
    bool ok() const { return mOk; }
    VQmtFieldList& list() { return *mList; }
    VQmtFieldInstance* first(const char* name)
    {
        VQmtField* field = mList->FindField(name);
        return field && field->GetInstanceCount() > 0 ? field->GetInstance(0) : nullptr;
    }
    size_t Offset(const std::string& what) const { return mText.find(what); }

private:
    std::string mText;
    VChainedFile mFile;
    std::unique_ptr<VQmtFieldList> mList;
    bool mOk = false;
};
} // namespace

TEST(VQmtFieldListAscii, ValuesCommentsAndBlankLines)
{
    AsciiParsed p("; a comment\n\n   ; another\nVersion: 232\nName: \"Cube\", 1.5,\"\" , ,7\nSome Name: 1\n");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(3, p.list().GetFieldCount());
    EXPECT_EQ(232, p.first("version")->GetValueI(0));
    VQmtFieldInstance* name = p.first("Name");
    ASSERT_EQ(4, name->GetValueCount()) << "quoted empty gives a value, unquoted empty none";
    EXPECT_STREQ("Cube", name->GetValueC(0));
    EXPECT_DOUBLE_EQ(1.5, name->GetValueD(1));
    EXPECT_STREQ("", name->GetValueC(2));
    EXPECT_EQ(7, name->GetValueI(3));
    ASSERT_NE(nullptr, p.first("Some Name")) << "a name may hold blanks";
    EXPECT_EQ(1, p.first("Some Name")->GetValueI(0));
}

TEST(VQmtFieldListAscii, RecordsOfANameInARowOrSpeltOtherwiseJoinItsField)
{
    // Runs of one name, names that differ in case only or that start alike,
    // and a name seen again after others: each record joins the field of
    // its name without case, in order, and the field keeps the spelling
    // first met; the list of names stays sorted.
    AsciiParsed p("Property: 1\nProperty: 2\nproperty: 3\nProp: 4\nPropertyX: 5\nPROPERTY: 6\nB: 7\n"
                  "Property: 8\nProperty: 9\nA: 10\nProp: 11\n");
    ASSERT_TRUE(p.ok());
    const struct
    {
        const char* name;
        std::vector<int> values;
    } expected[] = {
        {"A", {10}}, {"B", {7}}, {"Prop", {4, 11}}, {"Property", {1, 2, 3, 6, 8, 9}}, {"PropertyX", {5}},
    };
    ASSERT_EQ(5, p.list().GetFieldCount());
    for (int i = 0; i < 5; ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(e.name, p.list().GetFieldName(i));
        VQmtField* field = p.list().GetField(i);
        ASSERT_EQ(static_cast<int>(e.values.size()), field->GetInstanceCount());
        for (size_t k = 0; k < e.values.size(); ++k) {
            VQmtFieldInstance* instance = field->GetInstance(static_cast<int>(k));
            ASSERT_EQ(1, instance->GetValueCount());
            EXPECT_EQ(e.values[k], instance->GetValueI(0));
        }
    }
}

TEST(VQmtFieldListAscii, EscapesAndQuotedBraces)
{
    AsciiParsed p("Text: \"say &quot;hi&quot;&lf;x&cr;\"\nLiteral: \"&amp;lf; & more\"\nBrace: \"{not a block}\"\n");
    ASSERT_TRUE(p.ok());
    EXPECT_STREQ("say \"hi\"\nx\r", p.first("Text")->GetValueC(0));
    EXPECT_STREQ("&lf; & more", p.first("Literal")->GetValueC(0));
    EXPECT_STREQ("{not a block}", p.first("Brace")->GetValueC(0));
    EXPECT_EQ(0, p.first("Brace")->GetExtensionPosition());
}

TEST(VQmtFieldListAscii, BracesInQuotesAtAnyPlaceOfALine)
{
    // Quotes and braces anywhere in a line, long lines and short: only the
    // braces outside quoted texts open and close blocks.
    for (int pad = 0; pad < 40; ++pad) {
        SCOPED_TRACE(pad);
        const std::string filler(static_cast<size_t>(pad), 'x');
        const std::string text = "A: \"" + filler + "{\", \"}" + filler + "\" { B: \"{" + filler + "}\", 2\n}\n" +
                                 "C: " + filler + "1 {\n  D: \"" + filler + "\"\n}\nE: 3\n";
        AsciiParsed p(text);
        ASSERT_TRUE(p.ok());
        ASSERT_EQ(3, p.list().GetFieldCount());
        VQmtFieldInstance* a = p.first("A");
        ASSERT_EQ(2, a->GetValueCount());
        EXPECT_EQ(filler + "{", a->GetValueC(0));
        EXPECT_EQ("}" + filler, a->GetValueC(1));
        EXPECT_EQ(static_cast<int>(text.find("\" {") + 3), a->GetExtensionPosition());
        VQmtFieldList* inner = p.list().CreateChildFieldList(a->GetExtensionPosition());
        ASSERT_TRUE(inner->Parse());
        ASSERT_NE(nullptr, inner->FindField("B"));
        EXPECT_EQ("{" + filler + "}", inner->FindField("B")->GetInstance(0)->GetValueC(0));
        EXPECT_EQ(2, inner->FindField("B")->GetInstance(0)->GetValueI(1));
        p.list().DeleteChildFieldList();
        VQmtFieldInstance* c = p.first("C");
        EXPECT_EQ(static_cast<int>(text.find("1 {") + 3), c->GetExtensionPosition());
        inner = p.list().CreateChildFieldList(c->GetExtensionPosition());
        ASSERT_TRUE(inner->Parse());
        EXPECT_EQ(filler, inner->FindField("D")->GetInstance(0)->GetValueC(0));
        p.list().DeleteChildFieldList();
        EXPECT_EQ(3, p.first("E")->GetValueI(0));
    }
}

TEST(VQmtFieldListAscii, BracesAmongManyQuotedTextsOfAnyLength)
{
    // Lines of many quoted texts of braces and letters, of any length (the
    // quotes fall at every place of the sixteen characters the line is
    // looked at in), some opening a block after them: only the brace
    // outside the quotes opens one, and every text reads as written.
    uint32_t state = 12345;
    const auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int line = 0; line < 200; ++line) {
        SCOPED_TRACE(line);
        std::vector<std::string> texts(1 + next(6));
        std::string text = "R: ";
        for (size_t t = 0; t < texts.size(); ++t) {
            const uint32_t length = next(24);
            for (uint32_t c = 0; c < length; ++c)
                texts[t] += "x{}"[next(3)];
            text += (t > 0 ? "," : "") + ("\"" + texts[t] + "\"");
        }
        const bool block = next(2) == 0;
        text += block ? " {\n  V: 7\n}\nE: 1\n" : "\nE: 1\n";
        AsciiParsed p(text);
        ASSERT_TRUE(p.ok());
        VQmtFieldInstance* r = p.first("R");
        ASSERT_NE(nullptr, r);
        ASSERT_EQ(static_cast<int>(texts.size()), r->GetValueCount());
        for (size_t t = 0; t < texts.size(); ++t)
            EXPECT_EQ(texts[t], r->GetValueC(static_cast<int>(t))) << t;
        EXPECT_EQ(block ? static_cast<int>(text.find(" {\n") + 2) : 0, r->GetExtensionPosition());
        EXPECT_EQ(1, p.first("E")->GetValueI(0));
        if (block) {
            VQmtFieldList* inner = p.list().CreateChildFieldList(r->GetExtensionPosition());
            ASSERT_TRUE(inner->Parse());
            ASSERT_NE(nullptr, inner->FindField("V"));
            EXPECT_EQ(7, inner->FindField("V")->GetInstance(0)->GetValueI(0));
            p.list().DeleteChildFieldList();
        }
    }
}

TEST(VQmtFieldListAscii, NestedBlocksLeaveAMarker)
{
    const std::string text =
        "Vertices: *3 {\n  a: 1,2,3\n}\nModel: \"Cube\" {\n  Inner: 5\n  Deeper: {\n    X: 1\n  }\n}\n"
        "Tail: 9\n";
    AsciiParsed p(text);
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(3, p.list().GetFieldCount()) << "a list reads its own level only";
    VQmtFieldInstance* vertices = p.first("Vertices");
    ASSERT_EQ(1, vertices->GetValueCount());
    EXPECT_STREQ("*3", vertices->GetValueC(0));
    EXPECT_EQ('a', vertices->GetValueType(0));
    EXPECT_EQ(static_cast<int>(text.find('{') + 1), vertices->GetExtensionPosition());
    EXPECT_EQ(9, p.first("Tail")->GetValueI(0));

    VQmtFieldInstance* model = p.first("Model");
    VQmtFieldList* child = p.list().CreateChildFieldList(model->GetExtensionPosition());
    ASSERT_TRUE(child->Parse());
    EXPECT_EQ(2, child->GetFieldCount());
    EXPECT_EQ(5, child->FindField("Inner")->GetInstance(0)->GetValueI(0));
    EXPECT_EQ(nullptr, child->FindField("X"));
}

TEST(VQmtFieldListAscii, AChildListUsedForTheNextBlockHoldsThatBlockOnly)
{
    // Sibling blocks are read through one child list whose fields and
    // instances are cleared and used again: nothing of a block may show in
    // the next (names, values, nested blocks).
    AsciiParsed p("Group: {\n  A: 1,2,3\n  B: \"x\" {\n    C: 1\n  }\n}\n"
                  "Group: {\n  a: 4\n  b: 5\n  b: 6,7\n}\n"
                  "Group: {\n}\n");
    ASSERT_TRUE(p.ok());
    VQmtField* group = p.list().FindField("Group");
    ASSERT_EQ(3, group->GetInstanceCount());
    const struct
    {
        std::vector<std::string> names;
        int aValues;
        int aFirst;
        int bCount;
        bool bNested;
    } expected[] = {
        {{"A", "B"}, 3, 1, 1, true},
        {{"a", "b"}, 1, 4, 2, false},
        {{}, 0, 0, 0, false},
    };
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        const auto& e = expected[g];
        VQmtFieldList* child = p.list().CreateChildFieldList(group->GetInstance(g)->GetExtensionPosition());
        ASSERT_TRUE(child->Parse());
        ASSERT_EQ(static_cast<int>(e.names.size()), child->GetFieldCount());
        for (size_t i = 0; i < e.names.size(); ++i)
            EXPECT_STREQ(e.names[i].c_str(), child->GetFieldName(static_cast<int>(i)));
        if (e.names.empty()) {
            EXPECT_EQ(nullptr, child->FindField("A"));
            EXPECT_EQ(nullptr, child->FindField("B"));
        } else {
            VQmtFieldInstance* a = child->FindField("A")->GetInstance(0);
            ASSERT_EQ(e.aValues, a->GetValueCount());
            EXPECT_EQ(e.aFirst, a->GetValueI(0));
            VQmtField* b = child->FindField("B");
            ASSERT_EQ(e.bCount, b->GetInstanceCount());
            EXPECT_EQ(e.bNested, b->GetInstance(0)->GetExtensionPosition() != 0);
            EXPECT_EQ(1, b->GetInstance(0)->GetValueCount());
        }
        p.list().DeleteChildFieldList();
    }
}

TEST(VQmtFieldListAscii, AChildListUsedAgainForBlocksOfManyRecordsOfOneName)
{
    // Blocks of a few hundred records of one name, more and fewer than the
    // block before, some with two values: every record of a block reads as
    // written, none of the instances used again shows the block before.
    const int counts[] = {300, 100, 280, 3};
    std::string text;
    for (int g = 0; g < 4; ++g) {
        text += "Group: {\n";
        for (int r = 0; r < counts[g]; ++r) {
            text += "  P: " + std::to_string(g * 1000 + r);
            if ((r + g) % 3 == 0)
                text += ",\"x" + std::to_string(r) + "\"";
            text += "\n";
        }
        text += "}\n";
    }
    AsciiParsed p(text);
    ASSERT_TRUE(p.ok());
    VQmtField* group = p.list().FindField("Group");
    ASSERT_EQ(4, group->GetInstanceCount());
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        VQmtFieldList* child = p.list().CreateChildFieldList(group->GetInstance(g)->GetExtensionPosition());
        ASSERT_TRUE(child->Parse());
        ASSERT_EQ(1, child->GetFieldCount());
        VQmtField* records = child->FindField("P");
        ASSERT_EQ(counts[g], records->GetInstanceCount());
        for (int r = 0; r < counts[g]; ++r) {
            VQmtFieldInstance* instance = records->GetInstance(r);
            const bool two = (r + g) % 3 == 0;
            ASSERT_EQ(two ? 2 : 1, instance->GetValueCount()) << r;
            EXPECT_EQ(g * 1000 + r, instance->GetValueI(0)) << r;
            if (two) {
                EXPECT_EQ("x" + std::to_string(r), instance->GetValueC(1)) << r;
            }
        }
        p.list().DeleteChildFieldList();
    }
}

namespace {
// Everything a list gives of its level, and of the levels below: through
// child lists (`fresh` false), or through lists made on their own at each
// nested block, which read every line of it from the file (`fresh` true).
std::string Dump(VChainedFile& file, VQmtFieldList& list, bool parsed, bool fresh, int depth)
{
    std::string out = (parsed ? "ok" : "failed: " + list.GetParseError()) + "\n";
    for (int i = 0; i < list.GetFieldCount(); ++i) {
        VQmtField* field = list.GetField(i);
        for (int k = 0; k < field->GetInstanceCount(); ++k) {
            VQmtFieldInstance* instance = field->GetInstance(k);
            out += std::string(static_cast<size_t>(depth) * 2, ' ') + list.GetFieldName(i) + " @" +
                   std::to_string(instance->GetInfo()->GetPosition()) + ":";
            for (int v = 0; v < instance->GetValueCount(); ++v)
                out += std::string(" [") + instance->GetValueC(v) + "]";
            const int nested = instance->GetExtensionPosition();
            out += " {" + std::to_string(nested) + "}\n";
            if (nested == 0 || depth > 4)
                continue;
            if (fresh) {
                VQmtFieldList own(&file, nested, false, false, nullptr);
                own.SetInsideBlock(true);
                const bool ok = own.Parse();
                out += Dump(file, own, ok, fresh, depth + 1);
            } else {
                VQmtFieldList* child = list.CreateChildFieldList(nested);
                const bool ok = child->Parse();
                out += Dump(file, *child, ok, fresh, depth + 1);
                list.DeleteChildFieldList();
            }
        }
    }
    return out;
}
} // namespace

TEST(VQmtFieldListAscii, NestedListsReadWhatTheirOwnReadOfTheFileGives)
{
    // A nested list takes the text its parent collected while reading its
    // level; it must get exactly what reading its lines itself gives.
    const std::string longValues = [] {
        std::string values;
        for (int i = 0; i < 3000; ++i)
            values += std::to_string(i) + ",";
        return values + "7";
    }();
    // A block of short lines past the text one nested block is prepared
    // with: its list reads the lines itself.
    const std::string manyLines = [] {
        std::string lines;
        for (int i = 0; i < 8000; ++i)
            lines += "  B: " + std::to_string(10000000 + i) + "\n";
        return lines;
    }();
    // A block whose own level passes that text, made of nested blocks many
    // times longer than the level's line each: its list takes the text too.
    const std::string manyBlocks = [] {
        std::string blocks;
        for (int i = 0; i < 4000; ++i) {
            blocks += "  M: \"m" + std::to_string(i) + "\" {\n";
            for (int k = 0; k < 6; ++k)
                blocks += "    P: \"a property of the nested block, to make it long\", " + std::to_string(k) + "\n";
            blocks += "  }\n";
        }
        return blocks;
    }();
    const std::string texts[] = {
        "A: 1 {\n  B: 2\n  C: \"x{y}\" {\n    D: 3\n  }\n}\nE: 4\n",
        "A: { ; note\n  B: 1\n\n  ; c\n  C: {  D: 2\n  }\n}\n",
        "A: { B: { C: 1 } D: 2 }\nE: {X: 1\n}\nF: {\n}\n",
        "A: {\n  B: 1 }\nC: 2\n",
        "A: {\r\n  B: 1,\r\n  2\r\n  C: {\r\n  D: 5\r\n  }\r\n}\r\n",
        "A: {\n  B: " + longValues + "\n  C: { D: 1 }\n}\nE: {\n  F: 2\n}\n",
        "A: " + longValues + " {\n  B: 1\n}\nC: {\n  D: " + longValues + " {\n    E: 1\n  }\n}\n",
        "A: { B: " + longValues + "\n}\nC: { D: { E: " + longValues + "\n  }\n}\n",
        "A: {\n  B: {\n    C: 1\n",
        "A: { ; x { y }\n  B: 1\n}\n}\nC: {\n  D: 1\n}\n",
        "V: *3 {\n  a: 1,2,3\n}\nW: *2 {\n  a: 4,\n  5\n}\n",
        "A: {\n" + manyLines + "  C: { D: 1 }\n}\nE: {\n  F: 2\n}\n",
        "A: {\n" + manyBlocks + "  C: 5\n}\nE: {\n" + manyBlocks + "\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        std::string copy = text;
        VChainedFile file;
        file.Open(static_cast<void*>(&copy[0]), copy.size(), false);
        VQmtFieldList taken(&file, 0, false, false, nullptr);
        const bool takenOk = taken.Parse();
        const std::string throughChildren = Dump(file, taken, takenOk, false, 0);
        VQmtFieldList read(&file, 0, false, false, nullptr);
        const bool readOk = read.Parse();
        EXPECT_EQ(Dump(file, read, readOk, true, 0), throughChildren);
    }
}

namespace {
// A read buffer that lets the lines it holds be looked at in place, or
// shows none, so that every line is copied out by ReadString (the lines
// copied out are counted).
class CountingReadBuffer : public VBufferedReadFile
{
public:
    CountingReadBuffer(VChainedFile* next, bool inPlace) : VBufferedReadFile(next, false), mInPlace(inPlace) {}
    const char* PeekHeld(unsigned long& count) override
    {
        count = 0;
        return mInPlace ? VBufferedReadFile::PeekHeld(count) : nullptr;
    }
    char* ReadString(char* buffer, int size) override
    {
        char* line = VBufferedReadFile::ReadString(buffer, size);
        mCopied += line != nullptr ? 1 : 0;
        return line;
    }
    bool mInPlace;
    int mCopied = 0;
};

// What the lists give of the text (its records, values, positions, nested
// blocks and messages), through child lists and through lists of their own
// at each block, its lines looked at in the read buffer or copied out.
std::string ReadEveryWay(const std::string& text, bool inPlace, int* copied = nullptr)
{
    std::string copy = text;
    VChainedFile file;
    file.Open(static_cast<void*>(&copy[0]), copy.size(), false);
    CountingReadBuffer through(&file, inPlace);
    VQmtFieldList taken(&through, 0, false, false, nullptr);
    const bool takenOk = taken.Parse();
    std::string out = Dump(through, taken, takenOk, false, 0);
    VQmtFieldList read(&through, 0, false, false, nullptr);
    const bool readOk = read.Parse();
    out += "--- own reads\n" + Dump(through, read, readOk, true, 0);
    if (copied)
        *copied = through.mCopied;
    return out;
}
} // namespace

// Lines looked at where the read buffer holds them read as lines copied out
// of the file: each text below is put across the end of the buffer's first
// piece at every byte of its start, so that the piece ends inside a line,
// between a carriage return and its line feed, on a brace, a quote or a ';'.
// Lines longer than a piece of a line (cut where the room ends, with their
// end just inside or past it), lone carriage returns, zero bytes, comments
// after a brace and files cut inside a nested block read alike.
TEST(VQmtFieldListAscii, LinesReadInTheReadBufferReadAsLinesCopiedOut)
{
    const auto digits = [](size_t length) {
        std::string text;
        while (text.size() < length)
            text += std::to_string(text.size() % 10) + ",";
        text.resize(length);
        if (text.back() == ',')
            text.back() = '7';
        return text;
    };
    const int lineRoom = VQmtFieldList::kLinePieceSize - 1;
    // A line's text ends at a zero byte in it: the brace after it opens
    // nothing, the quote before it stays open.
    static const char kZeroBytes[] = "A: {\n  B: 1\0 {\n  C: 2\n  D: \"a\0\" {\n}\n  E: 5\n}\n";
    std::vector<std::string> bodies = {
        "A: {\r\n  B: \"x{y;z}\", 1\r  C: { D: 2 }\n  E: \"semi;colon\" ; comment {\n  F: \"q\" {\n  G: 1\n  }\n}\n"
        "H: 3\r\n",
        std::string(kZeroBytes, sizeof(kZeroBytes) - 1),
        "A: {\r  B: {\r    C: 1\r  }\r}\rD: 2\r",
        "A: { ; x { y }\n  B: 1\n}\n}\nC: {\n  D: 1\n}\n",
        "A: {\n  B: {\n    C: 1\n",
        "A: { B: 1 {\n    C: \"}\" ;\n  }\n",
    };
    // Lines of a block as long as the room for a line, one byte less and
    // more, each ending in a line feed, a carriage return and line feed, or
    // a carriage return; and a block opened past the cut.
    for (int more = -2; more <= 2; ++more) {
        for (const char* end : {"\n", "\r\n", "\r"}) {
            const std::string line = "  B: " + digits(static_cast<size_t>(lineRoom + more - 5 - 1)) + end;
            bodies.push_back("A: {\n" + line + "  C: { D: 1 }\n}\nE: {\n  F: 2\n}\n");
        }
    }
    bodies.push_back("A: {\n  B: " + digits(static_cast<size_t>(lineRoom + 30)) + " {\n    C: 1\n  }\n  D: 2\n}\n");
    const size_t pieceEnd = VBufferedReadFile::kPieceBytes;
    for (size_t b = 0; b < bodies.size(); ++b) {
        const std::string& body = bodies[b];
        std::vector<size_t> shifts;
        for (size_t shift = 0; shift < std::min<size_t>(body.size(), 48); ++shift)
            shifts.push_back(shift);
        for (size_t shift : {size_t(100), size_t(lineRoom - 1), size_t(lineRoom), size_t(lineRoom + 2)}) {
            if (shift < body.size())
                shifts.push_back(shift);
        }
        for (size_t shift : shifts) {
            SCOPED_TRACE("text " + std::to_string(b) + ", " + std::to_string(shift) + " bytes before the end");
            // Short comment lines, the last one as long as puts the body's
            // start `shift` bytes before the piece's end.
            std::string text;
            while (text.size() + 40 < pieceEnd - shift)
                text += "; pad\n";
            text += ";" + std::string(pieceEnd - shift - text.size() - 2, 'p') + "\n";
            text += body;
            int copiedLines = 0;
            int copiedInPlace = 0;
            const std::string copied = ReadEveryWay(text, false, &copiedLines);
            EXPECT_EQ(ReadEveryWay(text, true, &copiedInPlace), copied);
            // Nearly every line was looked at in place: those copied out are
            // the few the buffer's end cuts, read by the lists of both reads.
            EXPECT_GT(copiedLines, 2000);
            EXPECT_LT(copiedInPlace, 40);
            const size_t own = copied.find("--- own reads\n");
            EXPECT_EQ(copied.substr(own + 14), copied.substr(0, own)) << "prepared blocks read as their own lines";
        }
    }
}

// The lines of nested blocks in the middle of what the read buffer holds,
// most of them taken whole sixty-four bytes at a time, read as lines copied
// out one by one: comments (with braces), blank lines, every blank before a
// text, each line end, quotes holding braces and ';', lines longer than
// sixty-four bytes and than a piece of a line, and a zero byte, at every
// place against the sixty-four bytes and across the buffer's pieces.
TEST(VQmtFieldListAscii, BlockLinesInTheMiddleOfTheBufferReadAsLinesCopiedOut)
{
    const std::string longLine(VQmtFieldList::kLinePieceSize + 20, '7');
    std::string text;
    for (int i = 0; text.size() < 3 * VBufferedReadFile::kPieceBytes; ++i) {
        const std::string n = std::to_string(i);
        text += "A: " + n + " {\n  ; a comment\n\t\v\f B: " + n + ", \"x\"\n\n  C: {\n    ; braces { in } a comment\n";
        text += "    D: " + n + "\r\n    E: \"a;b{\", 3\r    F: " + std::string(static_cast<size_t>(i % 90), '1') + "\n";
        text += std::string(static_cast<size_t>(i % 70), ' ') + "G: 5\n  }\n  ;\n  H: \"q{\", 4\n";
        if (i % 17 == 0)
            text += "  I: " + longLine + "\n  Z: 1" + std::string(1, '\0') + " {\n";
        text += "}\n";
    }
    const std::string copied = ReadEveryWay(text, false);
    EXPECT_EQ(ReadEveryWay(text, true), copied);
    const size_t own = copied.find("--- own reads\n");
    EXPECT_EQ(copied.substr(own + 14), copied.substr(0, own)) << "prepared blocks read as their own lines";
}

// Nested blocks are prepared in file order and each handed over once. A
// reader may enter them in file order (those taken are dropped on the way),
// backwards, skipping some, or again (then the block is read from the
// file): each time the block reads as its own read of the file.
TEST(VQmtFieldListAscii, BlocksEnteredInAnyOrderOrAgainReadTheSame)
{
    const int count = 10000;
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "K: " + n + " {\n  V: " + n + " {\n    W: " + n + "\n  }\n}\n";
    }
    VChainedFile file;
    file.Open(static_cast<void*>(&text[0]), text.size(), false);
    VQmtFieldList list(&file, 0, false, false, nullptr);
    ASSERT_TRUE(list.Parse());
    VQmtField* field = list.FindField("K");
    ASSERT_NE(nullptr, field);
    ASSERT_EQ(count, field->GetInstanceCount());
    std::vector<int> order;
    for (int i = 0; i < 6000; ++i)
        order.push_back(i);
    for (int i = count - 1; i >= 6000; i -= 7)
        order.push_back(i);
    for (int i : {0, 5999, 6001, count - 1})
        order.push_back(i);
    for (int i : order) {
        const int nested = field->GetInstance(i)->GetExtensionPosition();
        VQmtFieldList* child = list.CreateChildFieldList(nested);
        const bool childOk = child->Parse();
        const std::string taken = Dump(file, *child, childOk, false, 1);
        list.DeleteChildFieldList();
        VQmtFieldList own(&file, nested, false, false, nullptr);
        own.SetInsideBlock(true);
        const bool ownOk = own.Parse();
        ASSERT_EQ(Dump(file, own, ownOk, true, 1), taken) << "block " << i;
    }
}

TEST(VQmtFieldListAscii, ArraysComeFromTheirNestedBlock)
{
    AsciiParsed p(
        "Good: *3 {\n  a: 1.5,2,-3\n}\nShort: *4 {\n  a: 1,2,3\n}\nNone: *0 {\n}\nFlags: *3 {\n  a: 0,1,5\n}\n");
    ASSERT_TRUE(p.ok());
    VQmtFieldArray<double> good = p.first("Good")->GetValueArrayD(0, false, &p.list());
    ASSERT_EQ(3, good.mCount);
    EXPECT_DOUBLE_EQ(-3.0, good.mArray[2]);
    VQmtFieldArray<int> ints = p.first("Good")->GetValueArrayI(0, false, &p.list());
    ASSERT_EQ(3, ints.mCount);
    EXPECT_EQ(1, ints.mArray[0]);
    EXPECT_EQ(0, p.first("Short")->GetValueArrayD(0, false, &p.list()).mCount);
    EXPECT_EQ(0, p.first("None")->GetValueArrayD(0, false, &p.list()).mCount);
    VQmtFieldArray<bool> flags = p.first("Flags")->GetValueArrayB(0, false, &p.list());
    ASSERT_EQ(3, flags.mCount);
    EXPECT_FALSE(flags.mArray[0]);
    EXPECT_TRUE(flags.mArray[2]);
}

// Array elements are read where the block's text lies, each once; texts a
// plain decimal parse does not take whole read as a single value of the
// same text reads, and a block that is not one run of numbers gives none.
TEST(VQmtFieldListAscii, ArrayElementsReadAsSingleValuesDo)
{
    const std::string texts[] = {"+5", "0x10", "\"2 \"", "1.5", "-0", "1e308", "-1e-400", "7"};
    std::string arrays = "Mixed: *8 {\n  a: ";
    std::string singles = "Singles: ";
    for (const std::string& text : texts) {
        arrays += text + (&text == &texts[7] ? "\n}\n" : ",");
        singles += text + (&text == &texts[7] ? "\n" : ",");
    }
    AsciiParsed p(arrays + singles +
                  "Bytes: *4 {\n  a: 255,256,x,\"\"\n}\n"
                  "Word: *2 {\n  a: 1,two\n}\n"
                  "Extra: *2 {\n  a: 1,2,3\n}\n"
                  "Twice: *2 {\n  a: 1\n  a: 2\n}\n"
                  "Nameless: *2 {\n  1,2\n}\n"
                  "Huge: *2000000000 {\n  a: 1,2\n}\n");
    ASSERT_TRUE(p.ok());
    VQmtFieldInstance* singleValues = p.first("Singles");
    ASSERT_NE(nullptr, singleValues);
    const VQmtFieldArray<double> doubles = p.first("Mixed")->GetValueArrayD(0, false, &p.list());
    ASSERT_EQ(8, doubles.mCount);
    for (int i = 0; i < 8; ++i) {
        const double single = singleValues->GetValueD(i);
        EXPECT_EQ(0, std::memcmp(&single, &doubles.mArray[i], sizeof single)) << texts[i];
    }
    const VQmtFieldArray<int> ints = p.first("Mixed")->GetValueArrayI(0, false, &p.list());
    ASSERT_EQ(8, ints.mCount);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(singleValues->GetValueI(i), ints.mArray[i]) << texts[i];
    const VQmtFieldArray<float> floats = p.first("Mixed")->GetValueArrayF(0, false, &p.list());
    ASSERT_EQ(8, floats.mCount);
    for (int i = 0; i < 8; ++i) {
        const float single = singleValues->GetValueF(i);
        EXPECT_EQ(0, std::memcmp(&single, &floats.mArray[i], sizeof single)) << texts[i];
    }
    const VQmtFieldArray<long long> longs = p.first("Mixed")->GetValueArrayLL(0, false, &p.list());
    ASSERT_EQ(8, longs.mCount);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(singleValues->GetValueLL(i), longs.mArray[i]) << texts[i];
    // Bytes keep the first character of a text that is no byte's number.
    const VQmtFieldArray<unsigned char> bytes = p.first("Bytes")->GetValueArrayBytes(0, false, &p.list());
    ASSERT_EQ(4, bytes.mCount);
    EXPECT_EQ(std::string("\xff" "2x", 3) + '\0', std::string(reinterpret_cast<const char*>(bytes.mArray), 4));
    const VQmtFieldArray<int> nameless = p.first("Nameless")->GetValueArrayI(0, false, &p.list());
    ASSERT_EQ(2, nameless.mCount);
    EXPECT_EQ(2, nameless.mArray[1]);
    for (const char* damaged : {"Word", "Extra", "Twice", "Huge"})
        EXPECT_EQ(0, p.first(damaged)->GetValueArrayD(0, false, &p.list()).mCount) << damaged;
    // A failed read leaves the elements handed out before as they were.
    const VQmtFieldArray<unsigned char> word = p.first("Word")->GetValueArrayBytes(0, false, &p.list());
    ASSERT_EQ(2, word.mCount);
    EXPECT_EQ(0, p.first("Word")->GetValueArrayD(0, false, &p.list()).mCount);
    EXPECT_EQ('t', word.mArray[1]);
}

TEST(VQmtFieldListAscii, TinyRealsAndBase64)
{
    AsciiParsed p("Tiny: 1e-40\nRaw: \"YWJj\", \"\"\nBig: 123456789012345\n");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(0.0f, p.first("Tiny")->GetValueF(0));
    EXPECT_DOUBLE_EQ(1e-40, p.first("Tiny")->GetValueD(0));
    int size = 0;
    const void* raw = p.first("Raw")->GetValueR(0, false, &size);
    ASSERT_EQ(3, size);
    EXPECT_EQ(0, std::memcmp(raw, "abc", 3));
    EXPECT_EQ(nullptr, p.first("Raw")->GetValueR(1, false, &size));
    EXPECT_EQ(123456789012345LL, p.first("Big")->GetValueLL(0));
}

TEST(VQmtFieldListAscii, MarkersMayNotPointBackwards)
{
    // A literal marker in the text that points at the start would let a
    // reader enter the same block for ever.
    AsciiParsed p("Loop: 0@\nAlso: 999999@\n");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(0, p.first("Loop")->GetExtensionPosition());
    EXPECT_EQ(0, p.first("Also")->GetExtensionPosition());
}

TEST(VQmtFieldListAscii, UnterminatedTextEndsTheToken)
{
    AsciiParsed p("A: \"open quote\nB: last");
    ASSERT_TRUE(p.ok());
    ASSERT_NE(nullptr, p.first("B"));
    EXPECT_STREQ("last", p.first("B")->GetValueC(0));
}

TEST(VQmtFieldListAscii, SetPositionToFirstBlock)
{
    const std::string text = "Header: {\n  Inner: 5\n}\nOther: 1\n";
    std::string copy = text;
    VChainedFile file;
    file.Open(static_cast<void*>(&copy[0]), copy.size(), false);
    VQmtFieldList list(&file, 0, false, false, nullptr);
    int after = -1;
    EXPECT_FALSE(list.SetPositionToFirstBlock("Other", after));
    ASSERT_TRUE(list.SetPositionToFirstBlock("Header", after));
    EXPECT_EQ(-1, after);
    EXPECT_EQ(static_cast<int>(text.find('{') + 1), list.GetStartPosition());
    ASSERT_TRUE(list.Parse());
    EXPECT_EQ(1, list.GetFieldCount());
    EXPECT_EQ(5, list.FindField("Inner")->GetInstance(0)->GetValueI(0));
}

namespace {
// A file that counts the lines read from it; with `heldToo` false it holds
// none in memory for a reader to walk, so that every line is read.
class LineCountingFile : public VChainedFile
{
public:
    explicit LineCountingFile(bool heldToo = true) : mHeldToo(heldToo) {}
    char* ReadString(char* buffer, int size) override
    {
        ++mLines;
        return VChainedFile::ReadString(buffer, size);
    }
    const char* PeekHeld(unsigned long& count) override
    {
        if (mHeldToo)
            return VChainedFile::PeekHeld(count);
        count = 0;
        return nullptr;
    }
    int mLines = 0;

private:
    bool mHeldToo;
};
} // namespace

TEST(VQmtFieldListAscii, TheFirstBlockIsFoundFromTheFirstLinesOnly)
{
    // Finding the head block must not read the file behind it.
    std::string rest;
    for (int i = 0; i < 500; ++i)
        rest += "Line: " + std::to_string(i) + " {\n  X: 1\n}\n";
    const struct
    {
        std::string head;
        bool found;
        int inner;
    } cases[] = {
        {"; a comment\n\n  Header: 1, \"x\" {\n  Inner: 5\n}\n", true, 5},
        {"Header: {  Inner: 6\n}\n", true, 6},
        {"First: 1\nHeader: {\n  Inner: 7\n}\n", false, 0},
        {"Header: 1\nOther: 2 {\n}\n", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        std::string text = c.head + rest;
        LineCountingFile file;
        file.Open(static_cast<void*>(&text[0]), text.size(), false);
        VQmtFieldList list(&file, 0, false, false, nullptr);
        int after = -1;
        ASSERT_EQ(c.found, list.SetPositionToFirstBlock("Header", after));
        EXPECT_LE(file.mLines, 4);
        if (c.found) {
            ASSERT_TRUE(list.Parse());
            EXPECT_EQ(c.inner, list.FindField("Inner")->GetInstance(0)->GetValueI(0));
        }
    }
}

TEST(VQmtFieldListAscii, PeakFieldName)
{
    VQmtFieldList list(nullptr, 0, false, false, nullptr);
    EXPECT_EQ(8, list.PeakFieldName("Some Nam: 1", 3));
    EXPECT_EQ(-1, list.PeakFieldName("a b, c: 1", 0));
    EXPECT_EQ(-1, list.PeakFieldName("a b\nc: 1", 0));
    EXPECT_TRUE(list.Parse()) << "a list without a file is empty";
}

TEST(VQmtFieldListAscii, EscapesAreReplacedInTheValuesThatHoldThemOnly)
{
    // Values with and without escapes mixed over many records, at the top
    // level and in a nested block (read from the text prepared for it): each
    // value holding an '&' has its escapes replaced, the others are kept as
    // written, and names are never changed.
    std::string records;
    std::vector<std::vector<std::string>> expected;
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
        case 0:
            records += "R: \"a&amp;" + n + "\", plain" + n + ", \"&quot;q&quot;\", tail&amp;\n";
            expected.push_back({"a&" + n, "plain" + n, "\"q\"", "tail&"});
            break;
        case 1:
            records += "R: \"x" + n + "\", " + n + ", \"\"\n";
            expected.push_back({"x" + n, n, ""});
            break;
        case 2:
            records += "R: \"&lf;\",\"&\",&amp;,\"" + std::string(static_cast<size_t>(i), 'y') + "\"\n";
            expected.push_back({"\n", "&", "&", std::string(static_cast<size_t>(i), 'y')});
            break;
        default:
            records += "R: \"long value without escapes " + n + "\"\n";
            expected.push_back({"long value without escapes " + n});
            break;
        }
    }
    const std::string text = "Na&amp;me: \"&amp;\"\n" + records + "Block: {\n" + records + "}\n";
    AsciiParsed p(text);
    ASSERT_TRUE(p.ok());
    ASSERT_NE(nullptr, p.list().FindField("Na&amp;me")) << "a name keeps its text";
    EXPECT_STREQ("&", p.first("Na&amp;me")->GetValueC(0));
    VQmtFieldList* child = p.list().CreateChildFieldList(p.first("Block")->GetExtensionPosition());
    ASSERT_TRUE(child->Parse());
    for (VQmtFieldList* list : {&p.list(), child}) {
        VQmtField* field = list->FindField("R");
        ASSERT_NE(nullptr, field);
        ASSERT_EQ(static_cast<int>(expected.size()), field->GetInstanceCount());
        for (size_t r = 0; r < expected.size(); ++r) {
            VQmtFieldInstance* record = field->GetInstance(static_cast<int>(r));
            ASSERT_EQ(static_cast<int>(expected[r].size()), record->GetValueCount()) << r;
            for (size_t v = 0; v < expected[r].size(); ++v)
                EXPECT_EQ(expected[r][v], record->GetValueC(static_cast<int>(v))) << r << " " << v;
        }
    }
}

TEST(VQmtFieldListAscii, QuotedTextsOfAnyLengthEndAtTheirQuoteOrLine)
{
    // Quoted texts of every length up to a few times sixteen, closed, left
    // open to the line's end (LF or CR) or to the end of the file, at the top
    // level and in a nested block (whose text is held to its size).
    struct Ending
    {
        const char* mName;
        const char* mAfter;
        // Whether the ending may close a text in a nested block too: the
        // lines of the file end at LF, so a quote left open to a CR hides
        // the block's closing brace after it.
        bool mInBlocks;
    };
    const Ending endings[] = {{"closed", "\", 1\n", true},
                              {"open to LF", "\nNext: 2\n", true},
                              {"open to CR", "\rNext: 2\r", false},
                              {"open to the end", "", false}};
    for (const Ending& ending : endings) {
        for (int length = 0; length < 50; ++length) {
            SCOPED_TRACE(std::string(ending.mName) + " " + std::to_string(length));
            std::string filler;
            for (int i = 0; i < length; ++i)
                filler += static_cast<char>('a' + i % 26);
            AsciiParsed top("A: \"" + filler + ending.mAfter);
            ASSERT_TRUE(top.ok());
            ASSERT_NE(nullptr, top.first("A"));
            EXPECT_EQ(filler, top.first("A")->GetValueC(0));
            if (ending.mAfter[0] != '"' && ending.mAfter[0] != 0) {
                ASSERT_NE(nullptr, top.first("Next"));
                EXPECT_EQ(2, top.first("Next")->GetValueI(0));
            }
            if (!ending.mInBlocks)
                continue;
            AsciiParsed nested("B: {\n  A: \"" + filler + ending.mAfter + "}\nC: 3\n");
            ASSERT_TRUE(nested.ok());
            VQmtFieldList* child = nested.list().CreateChildFieldList(nested.first("B")->GetExtensionPosition());
            ASSERT_TRUE(child->Parse());
            ASSERT_NE(nullptr, child->FindField("A"));
            EXPECT_EQ(filler, child->FindField("A")->GetInstance(0)->GetValueC(0));
            if (ending.mAfter[0] != '"') {
                ASSERT_NE(nullptr, child->FindField("Next"));
                EXPECT_EQ(2, child->FindField("Next")->GetInstance(0)->GetValueI(0));
            }
            EXPECT_EQ(3, nested.first("C")->GetValueI(0));
        }
    }
}

TEST(VQmtFieldListAscii, LinesStartAfterTheirBlanksOnly)
{
    // Indentation of every length, of each blank and of them mixed, before
    // a record, before a comment and alone on its line; the controls next
    // to the blanks (backspace below tab, shift out above CR) and others are
    // not blanks: they start the record's name.
    const std::string blanks[] = {" ", "\t", "\v", "\f", "\r", " \t\v\f\r"};
    const char notBlanks[] = {'\x01', '\x08', '\x0e', '\x1f', '!'};
    for (const std::string& blank : blanks) {
        for (int count = 0; count < 40; ++count) {
            SCOPED_TRACE(std::to_string(static_cast<unsigned char>(blank[0])) + " " + std::to_string(count));
            std::string indent;
            while (static_cast<int>(indent.size()) < count)
                indent += blank;
            indent.resize(static_cast<size_t>(count));
            std::string text = indent + "A: 1\n" + indent + "; note {\n" + indent + "\n";
            for (const char c : notBlanks)
                text += indent + c + "N: 2\n";
            text += "B: {\n" + indent + "C: 3\n" + indent + "}\n" + indent;
            AsciiParsed p(text);
            ASSERT_TRUE(p.ok());
            ASSERT_EQ(2 + static_cast<int>(sizeof(notBlanks)), p.list().GetFieldCount());
            ASSERT_NE(nullptr, p.first("A"));
            EXPECT_EQ(1, p.first("A")->GetValueI(0));
            for (const char c : notBlanks) {
                const std::string name = std::string(1, c) + "N";
                ASSERT_NE(nullptr, p.first(name.c_str())) << static_cast<int>(c);
                EXPECT_EQ(2, p.first(name.c_str())->GetValueI(0));
            }
            VQmtFieldList* child = p.list().CreateChildFieldList(p.first("B")->GetExtensionPosition());
            ASSERT_TRUE(child->Parse());
            ASSERT_NE(nullptr, child->FindField("C"));
            EXPECT_EQ(3, child->FindField("C")->GetInstance(0)->GetValueI(0));
        }
    }
}

TEST(VQmtFieldListAscii, ABlockNamedByManyRecordsIsReadOnce)
{
    // A record may name any block by its position ("123@"): records that
    // all name one large block must not read it again each, which costs the
    // square of the file. Interleaved with a block elsewhere, each still
    // reads its own records.
    const int lines = 2000;
    std::string text = "Big: {\n";
    const int big = static_cast<int>(text.size());
    for (int i = 0; i < lines; ++i)
        text += "  V: " + std::to_string(i) + "\n";
    text += "}\nSmall: {\n";
    const int small = static_cast<int>(text.size());
    text += "  W: 7\n}\n";
    const int records = 2000;
    for (int i = 0; i < records; ++i)
        text += "M: " + std::to_string(i % 100 == 99 ? small : big) + "@\n";
    LineCountingFile file(false);
    file.Open(static_cast<void*>(&text[0]), text.size(), false);
    VQmtFieldList list(&file, 0, false, false, nullptr);
    ASSERT_TRUE(list.Parse());
    VQmtField* field = list.FindField("M");
    ASSERT_NE(nullptr, field);
    ASSERT_EQ(records, field->GetInstanceCount());
    const int linesOfTheFile = file.mLines;
    for (int i = 0; i < records; ++i) {
        const bool named = i % 100 == 99;
        VQmtFieldList* child = list.CreateChildFieldList(field->GetInstance(i)->GetExtensionPosition());
        ASSERT_NE(nullptr, child);
        ASSERT_TRUE(child->Parse()) << "record " << i;
        VQmtField* values = child->FindField(named ? "W" : "V");
        ASSERT_NE(nullptr, values) << "record " << i;
        ASSERT_EQ(named ? 1 : lines, values->GetInstanceCount()) << "record " << i;
        EXPECT_EQ(named ? 7 : lines - 1, values->GetInstance(values->GetInstanceCount() - 1)->GetValueI(0));
        EXPECT_EQ(nullptr, child->FindField(named ? "V" : "W"));
        list.DeleteChildFieldList();
    }
    // Each block is read again only after the other one was read between:
    // 20 times each, the large one's lines once per run of records (read
    // for each record, they would be 1980 times its lines).
    EXPECT_LE(file.mLines - linesOfTheFile, 20 * (lines + 2) + 20 * 3);
}

TEST(VQmtFieldListAscii, LinesAreCountedRightInAnyOrderFromTheFileOrANestedList)
{
    // Lines of many lengths (some empty, one longer than the counting steps)
    // over several tens of kilobytes, inside a block that a child list reads.
    std::string text = "Outer: {\n";
    for (int i = 0; i < 3000; ++i)
        text += "  V: " + std::string(static_cast<size_t>(i * 7 % 23), '1') + (i % 5 == 0 ? "\n\n" : "\n");
    text += "  Long: " + std::string(9000, '2') + "\n}\nAfter: 1\n";
    AsciiParsed p(text);
    ASSERT_TRUE(p.ok());
    VQmtField* outer = p.list().FindField("Outer");
    ASSERT_NE(outer, nullptr);
    VQmtFieldList* child = p.list().CreateChildFieldList(outer->GetInstance(0)->GetExtensionPosition());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Parse());

    auto expected = [&text](long position) {
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + position, '\n'));
    };
    const long size = static_cast<long>(text.size());
    // Far positions first, then near ones, the ends, step boundaries and
    // positions on either side of the long line.
    std::vector<long> positions = {size - 1, 5, size / 2, 4095, 4096, 4097, 1, 0, size / 3, 8192, 12289};
    const long longLine = static_cast<long>(text.find("Long:"));
    for (long d : {-1L, 0L, 1L, 4096L, 8999L})
        positions.push_back(longLine + d);
    for (long at = size - 7; at > 0; at -= 997)
        positions.push_back(at);
    for (size_t i = 0; i < positions.size(); ++i) {
        const long at = positions[i];
        VQmtFieldList& asked = i % 2 == 0 ? p.list() : *child;
        EXPECT_EQ(asked.LineOf(at), expected(at)) << "position " << at;
    }
    p.list().DeleteChildFieldList();
}
