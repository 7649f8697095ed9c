/*
 * Checks the ASCII form of scene files from both sides: the exact text a VQmt writes, and the
 * values a second VQmt reads from it. A test creates a file in a TempDir, writes its records and
 * closes it before the text is examined or opened again. Some tests write or extend the text by
 * hand, to get first lines and block references that the writer calls used here do not produce.
 * Records are found by name, the values in a record come back in the order written, and a
 * GetLastErrorID of -1 stands for no error.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "QmtTestFiles.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
// The text an ASCII file holds after its header, for one writer action.
template <class Write>
std::string WrittenText(TempDir& dir, Write write, bool qmt7 = false)
{
    const std::string path = dir.File("text.qmt");
    VQmt file;
    file.Qmt7Support(qmt7);
    EXPECT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
    write(file);
    EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
    // The close has to come before ReadAll so that the text on disk is complete; the object itself
    // lives until the function returns.
    EXPECT_TRUE(file.ProjectClose());
    const std::string text = ReadAll(path);
    // The Creator line is the last one of the header, so the body starts after its line end. If it
    // is missing, creator is npos, the second find gives npos as well, and the empty result fails
    // the caller's comparison.
    const size_t creator = text.find("Creator: \"QMT SDK/QMT Plugins build");
    const size_t body = text.find('\n', creator);
    return body == std::string::npos ? std::string() : text.substr(body + 1);
}
} // namespace

// One file carries single values, raw bytes, an object and nested blocks. Its text is checked
// first, so a failure there points at the writer before the reader comes into play.
TEST(VQmtAscii, HeaderLinesAndRoundTrip)
{
    TempDir dir;
    const std::string path = dir.File("scene.qmt");
    {
        VQmt file;
        file.Qmt7Support(true);
        // This is the one create in these tests whose third argument is true, and the file still
        // comes out unencrypted.
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), false, true, nullptr));
        EXPECT_FALSE(file.IsEncrypted()) << "ASCII files are never enciphered";
        file.WriteComments("A comment");
        file.FieldWriteI("Version", 232);
        file.FieldWriteBegin("Values");
        file.FieldWriteCH('q');
        file.FieldWriteI(-7);
        file.FieldWriteLL(1234567890123LL);
        file.FieldWriteF(1.5f);
        file.FieldWriteD(-2.25);
        file.FieldWriteC("Model::Cube");
        file.FieldWriteC("plain, \"quoted\"\nsecond {line}");
        file.FieldWriteEnd();
        // The second record of the same name, with another value, shows below that a lookup by
        // name moves on from the record found before.
        file.FieldWriteI("Version", 233);
        file.FieldWriteBegin("Times");
        file.FieldWriteT(VTime(VTime::kTicksPerSecond));
        file.FieldWriteEnd();
        const char raw[] = {'\0', '\x01', 'r', 'a', 'w', '\xff'};
        file.FieldWriteBegin("Raw");
        // Two raw values in one record stay separate: they come back with sizes 6 and 3, not as
        // one run of 9 bytes. The size is passed because the first byte is zero and would end a C
        // string.
        file.FieldWriteR(raw, 6);
        file.FieldWriteR(raw, 3);
        file.FieldWriteEnd();
        // An object is a record named Model whose value is the object's name, followed by a block
        // in which a record Type holds "Mesh". The reader below takes it apart with the ordinary
        // record and block calls.
        file.FieldWriteObjectBegin("Model", "Model::Box", "Mesh");
        file.FieldWriteBegin("Vertices");
        const double vertices[6] = {0, 1, 2, 3.5, -4, 5e10};
        // Three items of two doubles each are stored as one flat array of 3 * 2 = 6 values, which
        // is the *6 in the text and the count the reader gets.
        file.FieldWriteArrayD(3, vertices, 2, 0);
        file.FieldWriteEnd();
        file.FieldWriteBegin("Inner");
        file.FieldWriteI(1);
        file.FieldWriteBlockBegin();
        file.FieldWriteI("Deep", 2);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteObjectEnd();
        EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
        // The section is closed before a further one is asked for, and the refusal leaves the file
        // usable: ProjectClose still succeeds.
        ASSERT_TRUE(file.ProjectCloseSection());
        EXPECT_FALSE(file.ProjectCreateExtensionSection(false)) << "ASCII files have one section";
        ASSERT_TRUE(file.ProjectClose());
    }
    const std::string text = ReadAll(path);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "; QMT 6.1.0 project file\n");
    EXPECT_NE(text.find("\n; " + std::string(52, '-') + "\n\n"), std::string::npos);
    // The version 6.1.0 of the first line appears here as 6100, that is 6 * 1000 + 1 * 100, and
    // the reader reports the same number.
    EXPECT_NE(text.find("QMTHeaderExtension:  {\n    QMTHeaderVersion: 1003\n    QMTVersion: 6100\n"),
              std::string::npos);
    EXPECT_EQ(text.find("EncryptionType"), std::string::npos);
    EXPECT_EQ(text.find("FileId"), std::string::npos);
    EXPECT_NE(text.find("\n;A comment\n"), std::string::npos);
    // The four spaces before the name are the indentation of one block level, inside Model. The
    // lines of the array itself start at the first column, and a space follows the closing brace.
    EXPECT_NE(text.find("\n    Vertices: *6 {\na: 0,1,2,3.5,-4,5e+10\n} \n"), std::string::npos);

    VQmt reader;
    reader.Qmt7Support(true);
    VQmtFileHeaderInfo info;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, &info)) << reader.GetLastErrorString();
    EXPECT_FALSE(reader.IsBinary());
    EXPECT_EQ(reader.GetFileVersionNumber(), 6100);
    EXPECT_TRUE(info.mCreationTimeStampPresent);
    EXPECT_EQ(reader.ProjectGetExtensionSectionCount(), 0);
    // The default 100 differs from both written values, so a record that is not found cannot pass
    // for one that is.
    EXPECT_EQ(reader.FieldReadI("Version", 100), 232);
    EXPECT_EQ(reader.FieldReadI("Version", 100), 233);
    ASSERT_TRUE(reader.FieldReadBegin("Values"));
    // The count covers values of every kind in the record: a character, two integers, a float, a
    // double and two texts. They are then read in the order they were written.
    EXPECT_EQ(reader.FieldReadGetCount(), 7);
    EXPECT_EQ(reader.FieldReadCH(), 'q');
    EXPECT_EQ(reader.FieldReadI(), -7);
    EXPECT_EQ(reader.FieldReadLL(), 1234567890123LL);
    EXPECT_EQ(reader.FieldReadF(), 1.5f);
    EXPECT_EQ(reader.FieldReadD(), -2.25);
    EXPECT_STREQ(reader.FieldReadC(), "Model::Cube");
    // Comma, quotes, line feed and braces also have a meaning in the file's syntax, so this text
    // comes back only if the writer and the reader agree on how to mark them.
    EXPECT_STREQ(reader.FieldReadC(), "plain, \"quoted\"\nsecond {line}");
    reader.FieldReadEnd();
    EXPECT_EQ(reader.FieldReadT("Times").Get(), VTime::kTicksPerSecond);
    ASSERT_TRUE(reader.FieldReadBegin("Raw"));
    int size = 0;
    const char* raw = static_cast<const char*>(reader.FieldReadR(&size));
    ASSERT_EQ(size, 6);
    // The length 6 keeps the leading zero byte in the expected string. The escape \x01 ends before
    // the r, which is no hexadecimal digit.
    EXPECT_EQ(std::string(raw, 6), std::string("\0\x01raw\xff", 6));
    reader.FieldReadR(&size);
    EXPECT_EQ(size, 3);
    reader.FieldReadEnd();
    ASSERT_TRUE(reader.FieldReadBegin("Model"));
    EXPECT_STREQ(reader.FieldReadC(), "Model::Box");
    ASSERT_TRUE(reader.FieldReadBlockBegin());
    EXPECT_STREQ(reader.FieldReadC("Type", ""), "Mesh");
    ASSERT_TRUE(reader.FieldReadBegin("Vertices"));
    EXPECT_EQ(reader.FieldReadGetType(), 'a');
    int count = 0;
    const double* values = reader.FieldReadArrayD(count);
    // The count is in doubles, not in items of two, so index 3 is the second half of the second
    // pair, (2, 3.5).
    ASSERT_EQ(count, 6);
    EXPECT_EQ(values[3], 3.5);
    EXPECT_EQ(values[5], 5e10);
    reader.FieldReadEnd();
    ASSERT_TRUE(reader.FieldReadBegin("Inner"));
    // The value 1 that stands before this block is not read first; a block can be entered with
    // values of its record still unread.
    ASSERT_TRUE(reader.FieldReadBlockBegin());
    EXPECT_EQ(reader.FieldReadI("Deep", 0), 2);
    reader.FieldReadBlockEnd();
    reader.FieldReadBlockEnd();
    // Deep exists only inside the Inner block. With both blocks left, the lookup does not reach
    // into them and gives the default.
    EXPECT_EQ(reader.FieldReadI("Deep", -1), -1);
}

TEST(VQmtAscii, TextsCharactersAndNames)
{
    TempDir dir;
    struct Case
    {
        const char* label;
        void (*write)(VQmt&);
        // The whole text after the header is compared, final line feed included, so a stray space
        // or an extra record fails the case.
        const char* expected;
    } cases[] = {
        {"quotes", [](VQmt& f) { f.FieldWriteC("Name", "say \"hi\""); }, "Name: \"say &quot;hi&quot;\"\n"},
        {"line feed", [](VQmt& f) { f.FieldWriteC("Name", "a\n\"b\r"); }, "Name: \"a&lf;&quot;b&cr;\"\n"},
        {"characters",
         [](VQmt& f) {
             // Characters stand without quotes around them, unlike texts, but a quote character is
             // still written as an escape.
             f.FieldWriteBegin("Chars");
             f.FieldWriteCH('a');
             f.FieldWriteCH('"');
             f.FieldWriteCH('b');
             f.FieldWriteEnd();
         },
         "Chars: a,&quot;,b\n"},
        {"quoted name", [](VQmt& f) { f.FieldWriteI("Some Name", 1); }, "\"Some Name\": 1\n"},
        {"two texts",
         [](VQmt& f) {
             // A text that is not the first value gets a space after its comma and a number does
             // not, hence "x",2, "y" in the expected line.
             f.FieldWriteBegin("T");
             f.FieldWriteC("x");
             f.FieldWriteI(2);
             f.FieldWriteC("y");
             f.FieldWriteEnd();
         },
         "T: \"x\",2, \"y\"\n"},
        {"long long array",
         [](VQmt& f) {
             const long long minusOne = -1;
             f.FieldWriteBegin("L");
             f.FieldWriteArrayLL(1, &minusOne);
             f.FieldWriteEnd();
         },
         "L: *1 {\na: -1\n} \n"},
        {"escape lookalike", [](VQmt& f) { f.FieldWriteC("E", "a&lf;b & c"); }, "E: \"a&amp;lf;b & c\"\n"},
        {"integers",
         [](VQmt& f) {
             f.FieldWriteBegin("N");
             // The smallest int is spelled as a difference because 2147483648 does not fit an int:
             // the literal would take a wider type, and the list in the loop needs elements of one
             // type.
             for (int value : {0, 7, -1, 1000000, 2147483647, -2147483647 - 1})
                 f.FieldWriteI(value);
             f.FieldWriteEnd();
         },
         "N: 0,7,-1,1000000,2147483647,-2147483648\n"},
        {"escape cut at the end", [](VQmt& f) { f.FieldWriteC("E", "x&lf"); }, "E: \"x&lf\"\n"},
    };
    // The table also fixes when an ampersand is escaped: in "&lf;" it would read as a line feed,
    // so it becomes "&amp;lf;", while a lone "&" and an "&lf" without its semicolon stay as they
    // are.
    for (const Case& c : cases)
        EXPECT_EQ(WrittenText(dir, c.write, true), c.expected) << c.label;

    // Texts that look like escapes and syntax characters read back unchanged.
    const std::string path = dir.File("chars.qmt");
    {
        // Qmt7Support is on for the table above and left alone here, so the escapes are exercised
        // both ways.
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
        file.FieldWriteC("E", "a&lf;b & c&amp;");
        file.FieldWriteBegin("Chars");
        // Each of these ten characters is either part of the syntax, such as the separating comma
        // or the @ of a block position, or easily lost as white space.
        for (char c : std::string(",: @{};\"&\n"))
            file.FieldWriteCH(c);
        file.FieldWriteEnd();
        ASSERT_TRUE(file.ProjectClose());
    }
    VQmt reader;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_STREQ(reader.FieldReadC("E", ""), "a&lf;b & c&amp;");
    ASSERT_TRUE(reader.FieldReadBegin("Chars"));
    std::string chars;
    // Reading until nothing remains, not ten times, lets a character taken for a separator show up
    // as a wrong string.
    while (reader.FieldReadGetRemain() > 0)
        chars += reader.FieldReadCH();
    EXPECT_EQ(chars, ",: @{};\"&\n");
}

TEST(VQmtAscii, LongFieldsWrap)
{
    TempDir dir;
    // A hundred values of four digits with their commas and the name take just over 500
    // characters. At no more than 130 a line that needs at least four lines, which is the bound
    // asserted below.
    const std::string text = WrittenText(dir, [](VQmt& f) {
        f.FieldWriteBegin("Numbers");
        for (int i = 0; i < 100; ++i)
            f.FieldWriteI(1000 + i);
        f.FieldWriteEnd();
    });
    std::vector<std::string> lines;
    // The split relies on the text ending with a line feed: each find then succeeds and start ends
    // up exactly at text.size(). An empty text gives no lines and fails the size check.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_GT(lines.size(), 3u);
    // Calling rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(lines[0].rfind("Numbers: 1000,", 0), 0u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 130u);
        if (i > 0) {
            // A continued line begins with its indentation and then the comma, so the comma
            // belongs to the value after the break and not to the end of the line before.
            EXPECT_EQ(lines[i].rfind("    ,", 0), 0u) << lines[i];
        }
    }

    // Read back, every value is there.
    const std::string path = dir.File("text.qmt");
    // WrittenText leaves its file in dir under this name, so what is opened here is the same text
    // that was split above.
    VQmt reader;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    ASSERT_TRUE(reader.FieldReadBegin("Numbers"));
    // The line breaks do not divide the record: its count is that of all the values.
    ASSERT_EQ(reader.FieldReadGetCount(), 100);
    int sum = 0;
    for (int i = 0; i < 100; ++i)
        sum += reader.FieldReadI();
    // The values are 1000 + i, and 0 to 99 add up to 4950, so the sum is 104950.
    EXPECT_EQ(sum, 100 * 1000 + 4950);
}

TEST(VQmtAscii, FirstLineGivesTheVersion)
{
    TempDir dir;
    struct Case
    {
        const char* line;
        int version;
    } cases[] = {{"; QMT 7.0.0 project file", 7000},   {"; Tavimor 2.7 project file", 2001},
                 {"; Other 2.7 project file", 2700},   {"; QMT 6.1 project file", 6100},
                 {"; Tavimor 4.5 project file", 4050}, {";QMT 5.8.0 PROJECT FILE", 5800}};
    // A version a.b.c gives a * 1000 + b * 100 for the QMT lines, and a missing third number
    // changes nothing. The program name matters: under one name 2.7 gives 2001 and 4.5 gives 4050,
    // while an unknown name counts like QMT, 2.7 giving 2700. The last case shows that upper case
    // and a missing space after the semicolon are accepted.
    for (const Case& c : cases) {
        const std::string path = dir.File("old.qmt");
        // The record after the line is read as well, to show that taking the version from the
        // first line leaves the reader at the right place.
        WriteAll(path, std::string(c.line) + "\n\nVersion: 232\n");
        VQmt reader;
        reader.Qmt7Support(true);
        ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr)) << c.line;
        EXPECT_EQ(reader.GetFileVersionNumber(), c.version) << c.line;
        EXPECT_EQ(reader.FieldReadI("Version", 0), 232) << c.line;
    }

    // A text without the line opens only when the format is not checked.
    const std::string path = dir.File("plain.qmt");
    WriteAll(path, "Version: 5\n");
    VQmt reader;
    EXPECT_TRUE(reader.ProjectOpenDirect(path.c_str(), false, true, nullptr));
    // With no first line to take a version from, the file counts as version 1000.
    EXPECT_EQ(reader.GetFileVersionNumber(), 1000);
    EXPECT_EQ(reader.FieldReadI("Version", 0), 5);
    // Times in sections of version 2000 and below are seconds.
    reader.ProjectClose();
    // This text has no version line either, so it also counts as version 1000 and its times fall
    // under the rule for seconds.
    WriteAll(path, "T: 1.5\n");
    ASSERT_TRUE(reader.ProjectOpenDirect(path.c_str(), false, true, nullptr));
    // One and a half seconds is three halves of the ticks in a second; multiplying before dividing
    // keeps the integer result from being cut too early.
    EXPECT_EQ(reader.FieldReadT("T").Get(), VTime::kTicksPerSecond * 3 / 2);
    // Direct opening took this same text; the checked opening refuses it because the first line
    // does not name the format.
    EXPECT_FALSE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), VQmt::eFileCorrupted);
}

TEST(VQmtAscii, EveryArrayTypeRoundTrips)
{
    TempDir dir;
    const std::string path = dir.File("arrays.qmt");
    // The values go past what a narrower type could hold: 300000 needs more than 16 bits, 1 << 40
    // more than 32, and 200 and 255 would turn negative in a signed byte. The floats are exact in
    // binary, so they can be compared with ==.
    const int ints[3] = {1, -2, 300000};
    const long long longs[2] = {-1, 1LL << 40};
    const float floats[2] = {0.25f, -8.5f};
    const bool bools[3] = {true, false, true};
    const unsigned char bytes[4] = {0, 7, 200, 255};
    {
        VQmt file;
        // The writer has Qmt7Support on, while the reader below does not ask for it and still
        // finds the arrays.
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
        file.FieldWriteBegin("I");
        file.FieldWriteArrayI(3, ints);
        file.FieldWriteEnd();
        file.FieldWriteBegin("L");
        file.FieldWriteArrayLL(2, longs);
        file.FieldWriteEnd();
        file.FieldWriteBegin("F");
        file.FieldWriteArrayF(2, floats);
        file.FieldWriteEnd();
        file.FieldWriteBegin("B");
        file.FieldWriteArrayB(3, bools);
        file.FieldWriteEnd();
        file.FieldWriteBegin("C");
        file.FieldWriteArrayBytes(4, bytes);
        file.FieldWriteEnd();
        ASSERT_TRUE(file.ProjectClose());
    }
    VQmt reader;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    int n = 0;
    ASSERT_TRUE(reader.FieldReadBegin("I"));
    // The array is copied and compared before the next read call, so the test does not depend on
    // how long the returned pointer stays valid. The next call also sets n anew.
    const int* i = reader.FieldReadArrayI(n);
    EXPECT_EQ(std::vector<int>(i, i + n), std::vector<int>(ints, ints + 3));
    ASSERT_TRUE(reader.FieldReadBegin("L"));
    const long long* l = reader.FieldReadArrayLL(n);
    EXPECT_EQ(std::vector<long long>(l, l + n), std::vector<long long>(longs, longs + 2));
    ASSERT_TRUE(reader.FieldReadBegin("F"));
    const float* f = reader.FieldReadArrayF(n);
    EXPECT_EQ(std::vector<float>(f, f + n), std::vector<float>(floats, floats + 2));
    ASSERT_TRUE(reader.FieldReadBegin("B"));
    const bool* b = reader.FieldReadArrayB(n);
    EXPECT_EQ(std::vector<bool>(b, b + n), std::vector<bool>(bools, bools + 3));
    ASSERT_TRUE(reader.FieldReadBegin("C"));
    const unsigned char* c = reader.FieldReadArrayBytes(n);
    EXPECT_EQ(std::vector<unsigned char>(c, c + n), std::vector<unsigned char>(bytes, bytes + 4));
}

TEST(VQmtAscii, RawValuesHaveALimit)
{
    TempDir dir;
    const std::string path = dir.File("raw.qmt");
    // The buffer has to cover the longest request below, 2688 + 1 = 2689 bytes.
    std::vector<char> data(3000, 'r');
    for (bool qmt7 : {false, true}) {
        VQmt file;
        file.Qmt7Support(qmt7);
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
        const int limit = qmt7 ? 2688 : 762;
        EXPECT_EQ(file.GetFieldRMaxChunkSize(), limit);
        file.FieldWriteBegin("Raw");
        // A value of exactly the limit is taken; one byte more sets an error instead of being
        // split into two values.
        file.FieldWriteR(data.data(), limit);
        EXPECT_EQ(file.GetLastErrorID(), -1);
        file.FieldWriteR(data.data(), limit + 1);
        EXPECT_STREQ(file.GetLastErrorString(), "Raw data size too large for current file mode");
        // The refused value leaves the file with an error, so the result of the close is not
        // asserted.
        file.ProjectClose();
    }
}

// Every double and every normal float comes back from an ASCII file as
// the same number: thirds, the largest and the smallest values,
// infinities, a negative zero. The text is the shortest that does so.
TEST(VQmtAscii, NumbersReadBackAsTheSameNumber)
{
    const double doubles[] = {1.0 / 3,
                              0.1,
                              -123456789.123456789,
                              std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::min(),
                              1e-310,
                              std::numeric_limits<double>::denorm_min(),
                              -0.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    // Floats below the smallest normal float read as 0, as they always did.
    const float floats[] = {
        1.0f / 3, 0.1f, 1e-7f, std::numeric_limits<float>::max(), -0.0f, std::numeric_limits<float>::infinity()};
    const size_t doubleCount = sizeof(doubles) / sizeof(doubles[0]);
    const size_t floatCount = sizeof(floats) / sizeof(floats[0]);
    TempDir dir;
    const std::string path = dir.File("numbers.qmt");
    {
        VQmt file;
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
        file.FieldWriteBegin("Doubles");
        // The same numbers go out as single values and again as an array, so that both ways of
        // writing and reading are covered.
        for (double value : doubles)
            file.FieldWriteD(value);
        file.FieldWriteEnd();
        file.FieldWriteBegin("DoubleArray");
        file.FieldWriteArrayD(static_cast<int>(doubleCount), doubles);
        file.FieldWriteEnd();
        file.FieldWriteBegin("Floats");
        for (float value : floats)
            file.FieldWriteF(value);
        file.FieldWriteEnd();
        file.FieldWriteBegin("FloatArray");
        file.FieldWriteArrayF(static_cast<int>(floatCount), floats);
        file.FieldWriteEnd();
        // The NaN has a record of its own because it cannot join the comparison of bytes below: a
        // NaN may come back with other bits and still be one.
        file.FieldWriteBegin("NotANumber");
        file.FieldWriteD(std::numeric_limits<double>::quiet_NaN());
        file.FieldWriteEnd();
        ASSERT_TRUE(file.ProjectClose());
    }
    const std::string text = ReadAll(path);
    // The third value shows the rounding: -123456789.123456789 has more digits than a double tells
    // apart, and -123456789.12345679 is enough to get the same double back.
    EXPECT_NE(std::string::npos,
              text.find("Doubles: 0.3333333333333333,0.1,-123456789.12345679,1.7976931348623157e+308,"))
        << text;
    EXPECT_NE(std::string::npos, text.find("2.2250738585072014e-308,1e-310,5e-324,-0,")) << text;
    EXPECT_NE(std::string::npos, text.find(",-inf\n")) << text;
    // Floats get the shortest text for a float. Widened to a double first, 0.1f would need
    // 0.10000000149011612.
    EXPECT_NE(std::string::npos, text.find("Floats: 0.33333334,0.1,1e-07,")) << text;

    // The bytes are compared because == takes -0.0 and 0.0 as equal and would miss a lost sign.
    // Both arguments must have the same type, as the size is taken from the first.
    const auto same = [](auto expected, auto actual) { return std::memcmp(&expected, &actual, sizeof(expected)) == 0; };
    VQmt reader;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    ASSERT_TRUE(reader.FieldReadBegin("Doubles"));
    for (double value : doubles)
        EXPECT_TRUE(same(value, reader.FieldReadD())) << value;
    reader.FieldReadEnd();
    ASSERT_TRUE(reader.FieldReadBegin("DoubleArray"));
    int count = 0;
    const double* readDoubles = reader.FieldReadArrayD(count);
    ASSERT_EQ(static_cast<int>(doubleCount), count);
    for (size_t i = 0; i < doubleCount; ++i)
        EXPECT_TRUE(same(doubles[i], readDoubles[i])) << doubles[i];
    reader.FieldReadEnd();
    ASSERT_TRUE(reader.FieldReadBegin("Floats"));
    for (float value : floats)
        EXPECT_TRUE(same(value, reader.FieldReadF())) << value;
    reader.FieldReadEnd();
    ASSERT_TRUE(reader.FieldReadBegin("FloatArray"));
    const float* readFloats = reader.FieldReadArrayF(count);
    ASSERT_EQ(static_cast<int>(floatCount), count);
    for (size_t i = 0; i < floatCount; ++i)
        EXPECT_TRUE(same(floats[i], readFloats[i])) << floats[i];
    reader.FieldReadEnd();
    // The default 0.0 is not a NaN, so a missing record fails here too.
    EXPECT_TRUE(std::isnan(reader.FieldReadD("NotANumber", 0.0)));
    EXPECT_EQ(-1, reader.GetLastErrorID()) << reader.GetLastErrorString();
}

TEST(VQmtAscii, RecordsThatShareABlockReadItAtACostTheFileBounds)
{
    // Records may name any block by its position ("123@"): 3000 records
    // naming one block of 3000 records (or of an array of 3000 values), each
    // read whole through each, would cost the square of the file. Reading
    // stops, refused with its reason, within work the file's size bounds;
    // blocks of as many records, each named by its own record, read whole.
    const struct
    {
        const char* mName;
        // When set, one block is written and the other records only name it; otherwise each record
        // has its own block.
        bool mShared;
        bool mArray;
        int mRecords;
    } cases[] = {{"records, shared", true, false, 3000},
                 {"an array, shared", true, true, 3000},
                 {"records, each block its own", false, false, 40}};
    const int count = 3000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        TempDir dir;
        const std::string path = dir.File("shared.qmt");
        std::vector<double> values(count, 0.5);
        {
            VQmt file;
            file.Qmt7Support(c.mArray);
            ASSERT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
            // A shared case writes a single block here. The records that name it are added to the
            // text afterwards, once the block's position is known.
            for (int i = 0; i < (c.mShared ? 1 : c.mRecords); ++i) {
                file.FieldWriteBegin("Big");
                file.FieldWriteBlockBegin();
                if (c.mArray) {
                    file.FieldWriteBegin("A");
                    file.FieldWriteArrayD(static_cast<int>(values.size()), values.data());
                    file.FieldWriteEnd();
                } else {
                    for (int k = 0; k < count; ++k)
                        file.FieldWriteI("P", k);
                }
                file.FieldWriteBlockEnd();
                file.FieldWriteEnd();
            }
            ASSERT_TRUE(file.ProjectClose());
        }
        std::string text = ReadAll(path);
        const size_t block = text.find("Big:  {");
        ASSERT_NE(block, std::string::npos);
        if (c.mShared) {
            // A block's position is the offset just past its opening brace, counted from the start
            // of the file, and "Big:  {" is 7 characters long. The lines are added at the end so
            // that this offset stays true.
            const std::string named = "Big: " + std::to_string(block + 7) + "@\n";
            for (int i = 1; i < c.mRecords; ++i)
                text += named;
        }
        WriteAll(path, text);

        VQmt file;
        file.Qmt7Support(c.mArray);
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr)) << file.GetLastErrorString();
        // Records that only name the block count as instances like the one that holds it.
        ASSERT_EQ(c.mRecords, file.FieldGetInstanceCount("Big"));
        long long work = 0;
        int entered = 0;
        // The loop also ends when FieldReadBegin fails, so a refusal stops it early and entered
        // shows how far it came.
        for (int i = 0; i < c.mRecords && file.FieldReadBegin("Big", i); ++i) {
            if (file.FieldReadBlockBegin()) {
                ++entered;
                if (c.mArray && file.FieldReadBegin("A")) {
                    int read = 0;
                    file.FieldReadArrayD(read);
                    work += read;
                    file.FieldReadEnd();
                }
                // There is no count to rely on: k rises until no P of that index is found. Only a
                // record holding its own index adds to the work, so records read wrongly would
                // leave it short.
                for (int k = 0; !c.mArray && file.FieldReadBegin("P", k); ++k) {
                    work += file.FieldReadI() == k ? 1 : 0;
                    file.FieldReadEnd();
                }
                file.FieldReadBlockEnd();
            }
            file.FieldReadEnd();
        }
        const long size = static_cast<long>(text.size());
        if (c.mShared) {
            EXPECT_EQ(VQmt::eFileCorrupted, file.GetLastErrorID());
            EXPECT_NE(std::string(file.GetLastErrorString())
                          .find("File is refused: its records name the same blocks by their position so often"),
                      std::string::npos)
                << file.GetLastErrorString();
            // Without a bound, 3000 records through a block of 3000 would make 9000000 reads. The
            // limit allows one block's worth above the larger of 100000 and the file size, since
            // reading may pass the bound within a block.
            EXPECT_LT(entered, count);
            EXPECT_LE(work, std::max(100000L, size) + count);
        } else {
            EXPECT_EQ(-1, file.GetLastErrorID()) << file.GetLastErrorString();
            EXPECT_EQ(c.mRecords, entered);
            // Here 40 * 3000 = 120000 values must all arrive, with no error.
            EXPECT_EQ(static_cast<long long>(c.mRecords) * count, work);
        }
        file.ProjectClose();
    }
}

TEST(VQmtAscii, RecordsNamingSharedBlocksInTurnReadEachBlockAsItIs)
{
    // Records name a few blocks by their position in turn ("123@"): the
    // blocks are kept as parsed beside each other, and every record reads
    // the records of the block it names, also past the number of blocks
    // kept and when a block holds a nested block of its own.
    const struct
    {
        const char* mName;
        int mBlocks;
        int mRecords;
    } cases[] = {{"two in turn", 2, 400}, {"three in turn", 3, 300}, {"more than are kept", 70, 420}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        TempDir dir;
        const std::string path = dir.File("turns.qmt");
        {
            VQmt file;
            ASSERT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
            for (int b = 0; b < c.mBlocks; ++b) {
                file.FieldWriteBegin("Big");
                file.FieldWriteBlockBegin();
                for (int k = 0; k < 5; ++k)
                    file.FieldWriteI("P", b * 100 + k);
                file.FieldWriteBegin("Inner");
                file.FieldWriteBlockBegin();
                // The nested value also depends on b, so an Inner taken from another block would
                // be noticed.
                file.FieldWriteI("Q", -b);
                file.FieldWriteBlockEnd();
                file.FieldWriteEnd();
                file.FieldWriteBlockEnd();
                file.FieldWriteEnd();
            }
            ASSERT_TRUE(file.ProjectClose());
        }
        std::string text = ReadAll(path);
        std::vector<size_t> blocks;
        // The blocks are found in the order written, so blocks[b] is the position of the block
        // that holds b * 100. Here too 7 is the length of the text searched for.
        for (size_t at = text.find("Big:  {"); at != std::string::npos; at = text.find("Big:  {", at + 1))
            blocks.push_back(at + 7);
        ASSERT_EQ(blocks.size(), static_cast<size_t>(c.mBlocks));
        // The first mBlocks records hold the blocks themselves, so numbering goes on from there.
        // Record i names block i % mBlocks: with three blocks, record 7 names block 1 and must
        // give 100 to 104.
        for (int i = c.mBlocks; i < c.mRecords; ++i)
            text += "Big: " + std::to_string(blocks[static_cast<size_t>(i % c.mBlocks)]) + "@\n";
        WriteAll(path, text);

        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr)) << file.GetLastErrorString();
        ASSERT_EQ(c.mRecords, file.FieldGetInstanceCount("Big"));
        for (int i = 0; i < c.mRecords; ++i) {
            SCOPED_TRACE("record " + std::to_string(i));
            const int b = i % c.mBlocks;
            ASSERT_TRUE(file.FieldReadBegin("Big", i));
            ASSERT_TRUE(file.FieldReadBlockBegin());
            // Exactly five means that neither the nested block nor another block kept beside this
            // one adds its records.
            ASSERT_EQ(5, file.FieldGetInstanceCount("P"));
            for (int k = 0; k < 5; ++k) {
                ASSERT_TRUE(file.FieldReadBegin("P", k));
                EXPECT_EQ(b * 100 + k, file.FieldReadI());
                file.FieldReadEnd();
            }
            // The nested block is read on some visits only.
            if (i % 3 != 1) {
                // With two or seventy blocks, the visits that skip Inner fall on a block at some
                // times and not at others, so a block is left both with its nested block read and
                // unread. With three, they all fall on block 1.
                ASSERT_TRUE(file.FieldReadBegin("Inner"));
                ASSERT_TRUE(file.FieldReadBlockBegin());
                // The expected values are 0 or below, so the default 1 cannot hide a record that
                // was not found.
                EXPECT_EQ(-b, file.FieldReadI("Q", 1));
                file.FieldReadBlockEnd();
                file.FieldReadEnd();
            }
            file.FieldReadBlockEnd();
            file.FieldReadEnd();
        }
        // Blocks this small are named often without reaching the refusal that large shared ones
        // meet.
        EXPECT_EQ(-1, file.GetLastErrorID()) << file.GetLastErrorString();
        file.ProjectClose();
    }
}
