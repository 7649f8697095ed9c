/*
 * Tests how VQmt behaves when the file it reads has been damaged. Each test writes a good file
 * through the field calls, closes it, reads the bytes back, changes them and opens the result in a
 * fresh VQmt. The first test damages bytes at random and passes if reading merely comes to an end.
 * The others make one chosen kind of damage and check the error ID, the line named in the message,
 * or that the fields around the damage still read. Writing and reading both go in nested begin and
 * end pairs, and a begin that fails gets no matching end.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "QmtTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
// Fills the open section with scalars of several types, a string, arrays, a nested block and raw
// bytes, so that random damage can land in many kinds of record. MakeFile calls it once for each
// section.
void WriteContent(VQmt& file)
{
    file.FieldWriteI("Version", 232);
    file.FieldWriteBegin("Values");
    file.FieldWriteCH('c');
    file.FieldWriteLL(-5);
    file.FieldWriteF(2.5f);
    file.FieldWriteD(0.125);
    file.FieldWriteC("Model::Name");
    file.FieldWriteEnd();
    // The 300 doubles are what the vertex array uses up: 100 items of 3 values each. Raising
    // either number without this one would read past the vector.
    std::vector<double> values(300, 1.25);
    std::vector<int> ints(40, 7);
    file.FieldWriteBegin("Model");
    file.FieldWriteC("Cube");
    file.FieldWriteBlockBegin();
    file.FieldWriteBegin("Vertices");
    file.FieldWriteArrayD(100, values.data(), 3);
    file.FieldWriteEnd();
    file.FieldWriteBegin("Indices");
    file.FieldWriteArrayI(40, ints.data());
    file.FieldWriteEnd();
    file.FieldWriteBegin("Nested");
    file.FieldWriteBlockBegin();
    file.FieldWriteC("Deep", "text");
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    const char raw[40] = {1, 2, 3};
    file.FieldWriteBegin("Raw");
    file.FieldWriteR(raw, sizeof(raw));
    file.FieldWriteEnd();
}

// Returns the bytes of a finished file. The checks are EXPECT because the ASSERT macros return
// without a value and do not compile in a function that returns a string.
std::string MakeFile(TempDir& dir, bool binary, bool encrypted)
{
    const std::string path = dir.File("source.qmt");
    VQmt file;
    file.Qmt7Support(true);
    file.CompressArrays(true);
    EXPECT_TRUE(file.ProjectCreate(path.c_str(), binary, encrypted, nullptr));
    WriteContent(file);
    file.ProjectCloseSection();
    // Binary files get two extension sections besides the main one, each opened after the previous
    // section is closed. ASCII files keep the main section alone.
    if (binary) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(file.ProjectCreateExtensionSection(false));
            WriteContent(file);
            file.ProjectCloseSection();
        }
    }
    EXPECT_TRUE(file.ProjectClose());
    // The bytes are read after ProjectClose has ended the writing, so they are those of a complete
    // file.
    return ReadAll(path);
}

// Reads every value of every field of the current list as every type.
void ReadEverything(VQmt& file, int depth)
{
    const int count = file.FieldGetCount();
    for (int i = 0; i < count; ++i) {
        // A name that comes back null counts as zero instances, so the field is passed over.
        const char* name = file.FieldGetName(i);
        const int instances = name ? file.FieldGetInstanceCount(name) : 0;
        for (int j = 0; j < instances; ++j) {
            if (!file.FieldReadBegin(i, j))
                continue;
            // The loop has no limit of its own: it ends because each read lowers the remaining
            // count. A read that fails on damaged data without moving on would show up here as a
            // hang.
            while (file.FieldReadGetRemain() > 0) {
                int n = 0;
                switch (file.FieldReadGetType()) {
                case 'd':
                    file.FieldReadArrayD(n);
                    break;
                case 'f':
                    file.FieldReadArrayF(n);
                    break;
                case 'i':
                    file.FieldReadArrayI(n);
                    break;
                case 'l':
                    file.FieldReadArrayLL(n);
                    break;
                case 'b':
                    file.FieldReadArrayB(n);
                    break;
                case 'c':
                    file.FieldReadArrayBytes(n);
                    break;
                case 'a':
                    file.FieldReadArrayD(n);
                    break;
                case 'R':
                    file.FieldReadR(&n);
                    break;
                case 'L':
                    file.FieldReadT();
                    break;
                default:
                    file.FieldReadI();
                    break;
                }
            }
            // Begins the same instance again after its values are used up, then reads as string,
            // double and 64-bit integer whatever the stored types are. This drives the conversion
            // and mismatch paths that the switch above avoids.
            file.FieldReadBegin(i, j);
            file.FieldReadC();
            file.FieldReadD();
            file.FieldReadLL();
            // The section's own list is depth 0, so blocks are entered from depths 0 to 19 and the
            // deepest call runs at 20. The limit keeps damaged nesting from using up the stack.
            if (depth < 20 && file.FieldReadIsBlock()) {
                if (file.FieldReadBlockBegin()) {
                    ReadEverything(file, depth + 1);
                    file.FieldReadBlockEnd();
                }
            }
            file.FieldReadEnd();
        }
    }
}

// Opens a file that may be damaged and reads whatever can be reached. A failed open is an accepted
// result, so nothing is asserted here.
void ReadWholeFile(const std::string& path)
{
    VQmt file;
    file.Qmt7Support(true);
    if (!file.ProjectOpen(path.c_str(), false, false, nullptr))
        return;
    // Index 0 is the main section and the extensions follow it, hence the <=: with two extensions
    // the loop visits 0, 1 and 2. A section that does not open is skipped without being closed.
    for (int section = 0; section <= file.ProjectGetExtensionSectionCount(); ++section) {
        if (!file.ProjectOpenSection(section))
            continue;
        ReadEverything(file, 0);
        file.ProjectCloseSection();
    }
}
} // namespace

// Damaged files give errors, never crashes, hangs or runaway allocations.
TEST(VQmtDamagedFile, FlippedAndCutBytes)
{
    TempDir dir;
    // The fixed seed gives the same sequence of random numbers in each run, so a failure can be
    // repeated.
    std::mt19937 random(20091);
    const std::string path = dir.File("damaged.qmt");
    for (int kind = 0; kind < 3; ++kind) {
        // Kind 0 is plain binary, kind 1 encrypted binary and kind 2 ASCII.
        const std::string good = MakeFile(dir, kind != 2, kind == 1);
        WriteAll(path, good);
        // The undamaged file goes through the same reader first, then 150 damaged copies follow,
        // each made from the good bytes so that damage does not pile up between rounds.
        ReadWholeFile(path);
        for (int round = 0; round < 150; ++round) {
            std::string bytes = good;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f) {
                const size_t at = random() % bytes.size();
                // Besides one random byte, these are the extremes of a byte, signed and unsigned.
                // Placed in a size, count or offset they tend to give zero, negative or huge
                // numbers.
                const unsigned char choices[] = {0x00, 0xff, 0x7f, 0x80, static_cast<unsigned char>(random())};
                bytes[at] = static_cast<char>(choices[random() % 5]);
            }
            // Every fifth round also cuts the file. The new length lies between 0 and size - 1, so
            // at least one byte is lost and an empty file is possible.
            if (round % 5 == 0)
                bytes.resize(random() % bytes.size());
            WriteAll(path, bytes);
            ReadWholeFile(path);
        }
    }
}

// A block whose records cannot be read is not entered: the read says so,
// the stream reports the file corrupted, and the caller goes on reading the
// fields around the block.
TEST(VQmtDamagedFile, BrokenBlockIsNotEntered)
{
    TempDir dir;
    const std::string path = dir.File("broken.qmt");
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 6100, true, false));
        ASSERT_TRUE(file.ProjectWriteHeader(nullptr));
        file.FieldWriteBegin("Outer");
        file.FieldWriteBlockBegin();
        file.FieldWriteI("Xyzzy", 5);
        file.FieldWriteI("Plugh", 6);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteI("After", 7);
        ASSERT_TRUE(file.ProjectClose());
    }
    const std::string bytes = ReadAll(path);
    // The inner record's header: end offset, value count, value bytes, then
    // its name's length and the name.
    const size_t name = bytes.find("\x05Xyzzy");
    ASSERT_NE(name, std::string::npos);
    // One changed byte, placed relative to the name's length byte. name - 9 is the last byte of
    // the end offset, and 0x7f there makes it huge in little-endian order. name - 8 is the first
    // byte of the value count, which becomes 112. name + 6 skips the length byte and five letters
    // to reach the value's type.
    struct Damage
    {
        const char* what;
        size_t at;
        char byte;
    } const damages[] = {{"end offset past the block", name - 9, '\x7f'},
                         {"value of an unknown type", name + 6, 'Q'},
                         {"more values than bytes", name - 8, '\x70'}};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string broken = bytes;
        broken[damage.at] = damage.byte;
        WriteAll(path, broken);
        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
        ASSERT_TRUE(file.FieldReadBegin("Outer"));
        EXPECT_FALSE(file.FieldReadBlockBegin());
        EXPECT_EQ(VQmt::eFileCorrupted, file.GetLastErrorID());
        // Only the field is ended here. The block was not entered, so FieldReadBlockEnd has no
        // place.
        file.FieldReadEnd();
        // The default of -1 tells a field that was not found from the stored 7.
        EXPECT_EQ(7, file.FieldReadI("After", -1));
    }
}

namespace {
// An ASCII file of a few records on known lines; its text.
std::string MakeAsciiFile(TempDir& dir)
{
    const std::string path = dir.File("text.qmt");
    VQmt file;
    file.Qmt7Support(true);
    EXPECT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
    file.FieldWriteI("Count", 12);
    file.FieldWriteBegin("Outer");
    file.FieldWriteBlockBegin();
    file.FieldWriteBegin("Scalars");
    file.FieldWriteI(34);
    file.FieldWriteD(5.5);
    file.FieldWriteLL(78);
    file.FieldWriteF(0.25f);
    file.FieldWriteEnd();
    const double values[3] = {1.5, 2.5, 3.5};
    file.FieldWriteBegin("Points");
    file.FieldWriteArrayD(3, values);
    file.FieldWriteEnd();
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    file.FieldWriteI("After", 9);
    EXPECT_TRUE(file.ProjectClose()) << file.GetLastErrorString();
    return ReadAll(path);
}

// "line N", N being the line (from 1) that holds what.
std::string LineOf(const std::string& text, const std::string& what)
{
    const size_t at = text.find(what);
    EXPECT_NE(std::string::npos, at) << what;
    return "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}
} // namespace

// A number whose digits became something else is damage: the read says
// the file is corrupted, at the line of the record, and does not pass the
// value off as a zero.
TEST(VQmtDamagedFile, AsciiValuesThatAreNotNumbers)
{
    TempDir dir;
    const std::string text = MakeAsciiFile(dir);
    // One replacement in the text and the reads that lead up to it. The values of a record are
    // read in order, so damage in the fourth scalar needs three good reads first. Cases such as
    // "7#" and "0.2#" start with valid digits, so a parser that stops at the first bad character
    // would wrongly accept them.
    struct Case
    {
        const char* what;
        const char* from;
        const char* to;
        std::function<void(VQmt&)> read;
    } const cases[] = {
        {"an integer", "Scalars: 34", "Scalars: #4", [](VQmt& f) { f.FieldReadI(); }},
        {"a double", ",5.5,", ",#.#,",
         [](VQmt& f) {
             f.FieldReadI();
             f.FieldReadD();
         }},
        {"a 64-bit integer", ",78,", ",7#,",
         [](VQmt& f) {
             f.FieldReadI();
             f.FieldReadD();
             f.FieldReadLL();
         }},
        {"a float", ",0.25", ",0.2#",
         [](VQmt& f) {
             f.FieldReadI();
             f.FieldReadD();
             f.FieldReadLL();
             f.FieldReadF();
         }},
        {"an array element", "a: 1.5,2.5", "a: 1.5,#.5",
         [](VQmt& f) {
             int count = 0;
             f.FieldReadArrayD(count);
         }},
        {"an array count", "*3 {", "*# {",
         [](VQmt& f) {
             int count = 0;
             f.FieldReadArrayD(count);
         }},
        {"an array that lost an element", "a: 1.5,2.5,3.5", "a: 1.5,2.5",
         [](VQmt& f) {
             int count = 0;
             f.FieldReadArrayD(count);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = text;
        const size_t at = damaged.find(c.from);
        ASSERT_NE(std::string::npos, at);
        damaged.replace(at, std::strlen(c.from), c.to);
        const std::string path = dir.File("damaged.qmt");
        WriteAll(path, damaged);
        // Picks the record by the word "array" in the case's description, so a new array case must
        // contain that word.
        const std::string record = std::string(c.what).find("array") != std::string::npos ? "Points:" : "Scalars:";
        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
        EXPECT_EQ(12, file.FieldReadI("Count", 0));
        ASSERT_TRUE(file.FieldReadBegin("Outer"));
        ASSERT_TRUE(file.FieldReadBlockBegin());
        ASSERT_TRUE(file.FieldReadBegin(record.substr(0, record.size() - 1).c_str()));
        // -1 is the ID while there is no error. Checking it here shows that the error below comes
        // from the damaged value and not from opening or entering the block.
        EXPECT_EQ(-1, file.GetLastErrorID());
        c.read(file);
        EXPECT_EQ(VQmt::eFileCorrupted, file.GetLastErrorID());
        const std::string error = file.GetLastErrorString();
        // A damaged array element is named with its own line and text.
        EXPECT_NE(std::string::npos, error.find(c.from == std::string("a: 1.5,2.5")
                                                    ? LineOf(text, "a: 1.5,2.5") + ": \"#.5\" is not a number"
                                                    : LineOf(text, record) + ":"))
            << error;
        EXPECT_NE(std::string::npos, error.find(record.substr(0, record.size() - 1))) << error;
    }
    // The undamaged file reads without an error.
    WriteAll(dir.File("whole.qmt"), text);
    // The same reads on the undamaged text, which shows that the errors above are caused by the
    // replacements.
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(dir.File("whole.qmt").c_str(), false, true, nullptr));
    ASSERT_TRUE(file.FieldReadBegin("Outer"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("Scalars"));
    EXPECT_EQ(34, file.FieldReadI());
    EXPECT_EQ(5.5, file.FieldReadD());
    EXPECT_EQ(78, file.FieldReadLL());
    EXPECT_EQ(0.25f, file.FieldReadF());
    file.FieldReadEnd();
    ASSERT_TRUE(file.FieldReadBegin("Points"));
    int count = 0;
    file.FieldReadArrayD(count);
    EXPECT_EQ(3, count);
    EXPECT_EQ(-1, file.GetLastErrorID()) << file.GetLastErrorString();
}

// A file that ends inside a block cannot be read: the section, or the
// block, does not open, and the error names the line where the file ends
// and the line that opens the block.
TEST(VQmtDamagedFile, AsciiFileEndingInsideABlock)
{
    TempDir dir;
    const std::string text = MakeAsciiFile(dir);
    const std::string path = dir.File("cut.qmt");
    const std::string opened = LineOf(text, "Outer:");
    // Cut inside the outer block: the main section does not open.
    const std::string cut = text.substr(0, text.find("Points:"));
    WriteAll(path, cut);
    {
        VQmt file;
        EXPECT_FALSE(file.ProjectOpen(path.c_str(), false, true, nullptr));
        EXPECT_EQ(VQmt::eFileCorrupted, file.GetLastErrorID());
        const std::string error = file.GetLastErrorString();
        EXPECT_NE(std::string::npos,
                  error.find("the file ends at line " + std::to_string(std::count(cut.begin(), cut.end(), '\n') + 1)))
            << error;
        EXPECT_NE(std::string::npos, error.find("inside the block that " + opened + " opens")) << error;
    }
    // The closing brace alone missing: the same.
    std::string unclosed = text;
    // The last brace in the text is the one that closes Outer, since the array's brace comes
    // before it and After opens no block.
    const size_t brace = unclosed.rfind('}');
    ASSERT_NE(std::string::npos, brace);
    unclosed.erase(brace, 1);
    WriteAll(path, unclosed);
    {
        VQmt file;
        EXPECT_FALSE(file.ProjectOpen(path.c_str(), false, true, nullptr));
        EXPECT_NE(std::string::npos, std::string(file.GetLastErrorString()).find(opened)) << file.GetLastErrorString();
    }
}

// Equal blocks share their text while the file is read, but each names its
// own lines: damage in the third of three equal blocks is told at the
// third's line.
TEST(VQmtDamagedFile, DamageInOneOfEqualBlocksIsToldAtItsOwnLine)
{
    TempDir dir;
    const std::string path = dir.File("equal.qmt");
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
        for (int i = 0; i < 3; ++i) {
            file.FieldWriteBegin("Outer");
            file.FieldWriteBlockBegin();
            file.FieldWriteI("Before", 1);
            file.FieldWriteI("Scalars", 34);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        ASSERT_TRUE(file.ProjectClose()) << file.GetLastErrorString();
    }
    std::string text = ReadAll(path);
    std::string damaged = text;
    // All three blocks get the same damage, so their text stays equal; damaging one alone would
    // make it differ from the others. Both strings are 11 characters long, so positions do not
    // shift.
    for (size_t at = damaged.find("Scalars: 34"); at != std::string::npos; at = damaged.find("Scalars: 34", at + 1))
        damaged.replace(at, 11, "Scalars: #4");
    WriteAll(path, damaged);
    size_t third = 0;
    // Steps from one match to the next, and the third pass leaves the position of the third
    // block's record.
    for (int i = 0; i < 3; ++i)
        third = damaged.find("Scalars: #4", i == 0 ? 0 : third + 1);
    ASSERT_NE(std::string::npos, third);
    const std::string line =
        "line " + std::to_string(1 + std::count(damaged.begin(), damaged.begin() + static_cast<long>(third), '\n'));
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
    // Instances count from 0, so 2 is the third block. The first two are not read, and the error
    // must still give the third one's line.
    ASSERT_TRUE(file.FieldReadBegin("Outer", 2));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("Scalars"));
    file.FieldReadI();
    EXPECT_EQ(VQmt::eFileCorrupted, file.GetLastErrorID());
    EXPECT_NE(std::string::npos, std::string(file.GetLastErrorString()).find(line + ":")) << file.GetLastErrorString();
}
