/*
 * Exercises VQmt on binary files: a test writes fields into a temporary file or a memory block,
 * closes it, then reads it back through a VQmt object or inspects the stored bytes at computed
 * offsets. WriteSample and CheckSample are a pair that must list the same fields and values, while
 * U32At and RecordAt let the layout tests and the damage tests find numbers and records in the raw
 * file. Writing follows a fixed order: create, write fields, close the section, optionally add
 * extension sections, close the project. Reading has one section open at a time, and version 7
 * files need Qmt7Support switched on in the reader. The cipher library choice is shared by the
 * whole process, so the test that changes it also puts it back.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "QmtTestFiles.h"
#include "base/core/QmtSdkMemory.h"
#include "base/files/VFile.h"
#include "vqmtio/fieldstream/CipherLibrary.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
// Copies four bytes with memcpy because record fields start at arbitrary, unaligned offsets. The
// number is taken in the host's byte order, so the expected values hold where the low byte comes
// first. The caller must make sure that at + 4 lies within the string.
uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Offset of the record header of the first record with this name.
size_t RecordAt(const std::string& bytes, const std::string& name)
{
    // A record stores its name after a one-byte length, and searching for both keeps longer names
    // from matching: "Version" is looked up as byte 7 plus the text, which does not occur inside
    // "QMTVersion", whose length byte is 10.
    const std::string key = std::string(1, static_cast<char>(name.size())) + name;
    const size_t at = bytes.find(key);
    // Three 32-bit numbers (end offset, value count, byte size of the values) stand before the
    // name length, hence 12 bytes back. A failed search is passed through unchanged so that
    // callers can compare it with npos instead of getting a shifted value.
    return at == std::string::npos ? at : at - 12;
}

// The 16 bytes expected at the very end of a finished file; RecordLayoutTimesAndFooter compares
// them with the tail of what was written.
const unsigned char kSignature[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                      0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};

// Writes a file holding every kind of value, nested blocks and arrays.
void WriteSample(VQmt& file)
{
    // The first of two top-level fields with the same name; the second follows further down with
    // 233, so the reader has to tell repeated names apart by order.
    file.FieldWriteI("Version", 232);
    file.FieldWriteBegin("Values");
    // One record carries seven unnamed values of different types. They have no names to be found
    // by, so CheckSample has to read them back in exactly this order.
    file.FieldWriteCH('q');
    file.FieldWriteI(-7);
    file.FieldWriteLL(1234567890123LL);
    file.FieldWriteF(1.5f);
    file.FieldWriteD(-2.25);
    file.FieldWriteC("Model::Cube");
    // Quotes, a comma and a line break inside the text must come back unchanged.
    file.FieldWriteC("plain, \"quoted\"\nsecond line");
    file.FieldWriteEnd();
    file.FieldWriteBegin("Times");
    file.FieldWriteT(VTime(VTime::kTicksPerSecond));
    file.FieldWriteTS(VTimeSpan(VTime(5), VTime(-9)));
    file.FieldWriteEnd();
    // Not a C string: it starts with a zero byte and has no terminator, so its length has to
    // travel as sizeof(raw), here 6.
    const char raw[] = {'\0', '\x01', 'r', 'a', 'w', '\xff'};
    file.FieldWriteBegin("Raw");
    file.FieldWriteR(raw, sizeof(raw));
    file.FieldWriteEnd();
    file.FieldWriteObjectBegin("Model", "Model::Box", "Mesh");
    file.FieldWriteBegin("Vertices");
    const double vertices[6] = {0, 1, 2, 3.5, -4, 5e10};
    // Three items of two doubles each, packed without gaps, which the reader returns as one flat
    // run of 6 values.
    file.FieldWriteArrayD(3, vertices, 2, 0);
    file.FieldWriteEnd();
    file.FieldWriteBegin("Inner");
    file.FieldWriteI(1);
    // A block nested in a field that already holds a plain value: "Inner" has the integer 1 first
    // and then its own block with "Deep".
    file.FieldWriteBlockBegin();
    file.FieldWriteI("Deep", 2);
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    file.FieldWriteObjectEnd();
    file.FieldWriteI("Version", 233);
    file.FieldWriteBegin("Arrays");
    const int ints[3] = {1, -2, 3};
    // 1LL << 40 does not fit in 32 bits, so a reader or writer that narrowed the value would be
    // noticed.
    const long long longs[2] = {-1, 1LL << 40};
    const float floats[2] = {0.25f, -8.0f};
    const bool bools[3] = {true, false, true};
    const unsigned char bytes[4] = {0, 7, 200, 255};
    file.FieldWriteArrayI(3, ints);
    file.FieldWriteArrayLL(2, longs);
    file.FieldWriteArrayF(2, floats);
    file.FieldWriteArrayB(3, bools);
    file.FieldWriteArrayBytes(4, bytes);
    // A single integer after five arrays: it reads back as 99 only if the reader stepped over the
    // length of each array before it correctly.
    file.FieldWriteI(99);
    file.FieldWriteEnd();
}

// Reads what WriteSample wrote, expecting a section opened at its start. An ASSERT that fails here
// returns from this helper only, so the calling test carries on with its next statement. With
// binary false, the array type code is expected to be 'a' and the typed arrays are skipped.
void CheckSample(VQmt& file, bool binary)
{
    EXPECT_EQ(file.FieldGetInstanceCount("Version"), 2);
    // Reads by name move on through the records of that name: 232, then 233, and once both are
    // used up the default passed in, 100, is returned.
    EXPECT_EQ(file.FieldReadI("Version", 100), 232);
    EXPECT_EQ(file.FieldReadI("Version", 100), 233);
    EXPECT_EQ(file.FieldReadI("Version", 100), 100);

    ASSERT_TRUE(file.FieldReadBegin("Values"));
    // Seven values were written and each read below consumes one, which is why the remaining count
    // has to be 0 at the end.
    EXPECT_EQ(file.FieldReadGetCount(), 7);
    EXPECT_EQ(file.FieldReadCH(), 'q');
    EXPECT_EQ(file.FieldReadI(), -7);
    EXPECT_EQ(file.FieldReadLL(), 1234567890123LL);
    EXPECT_EQ(file.FieldReadF(), 1.5f);
    EXPECT_EQ(file.FieldReadD(), -2.25);
    EXPECT_STREQ(file.FieldReadC(), "Model::Cube");
    EXPECT_STREQ(file.FieldReadC(), "plain, \"quoted\"\nsecond line");
    EXPECT_EQ(file.FieldReadGetRemain(), 0);
    file.FieldReadEnd();

    ASSERT_TRUE(file.FieldReadBegin("Times"));
    EXPECT_EQ(file.FieldReadT().Get(), VTime::kTicksPerSecond);
    const VTimeSpan span = file.FieldReadTS();
    EXPECT_EQ(span.GetStart().Get(), 5);
    EXPECT_EQ(span.GetStop().Get(), -9);
    file.FieldReadEnd();

    int size = 0;
    // Reads the raw field by name and reports its length through size. The comparison below builds
    // both strings with an explicit length of 6, since the first byte is zero and would otherwise
    // end them at once.
    const char* raw = static_cast<const char*>(file.FieldReadR("Raw", &size));
    ASSERT_EQ(size, 6);
    EXPECT_EQ(std::string(raw, 6), std::string("\0\x01raw\xff", 6));

    ASSERT_TRUE(file.FieldReadBegin("Model"));
    // The object's record begins with its name as an ordinary value, and only after that is read
    // does the position reach the block that holds "Type", "Vertices" and "Inner".
    EXPECT_STREQ(file.FieldReadC(), "Model::Box");
    EXPECT_TRUE(file.FieldReadIsBlock());
    ASSERT_TRUE(file.FieldReadBlockBegin());
    EXPECT_STREQ(file.FieldReadC("Type", ""), "Mesh");
    ASSERT_TRUE(file.FieldReadBegin("Vertices"));
    // 'd' is the type code stored in a binary record for an array of doubles, the same byte that
    // ArraysCompressOnlyWhenLargeEnough looks up in the file.
    EXPECT_EQ(file.FieldReadGetType(), binary ? 'd' : 'a');
    int count = 0;
    const double* vertices = file.FieldReadArrayD(count);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(vertices[3], 3.5);
    EXPECT_EQ(vertices[5], 5e10);
    file.FieldReadEnd();
    ASSERT_TRUE(file.FieldReadBegin("Inner"));
    EXPECT_EQ(file.FieldReadI(), 1);
    ASSERT_TRUE(file.FieldReadBlockBegin());
    EXPECT_EQ(file.FieldReadI("Deep", 0), 2);
    // Blocks and fields are closed in the reverse order of opening: the inner block, "Inner", the
    // object's block, then "Model". The lookup of "Deep" that follows has to run at the top level
    // again.
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    EXPECT_EQ(file.FieldReadI("Deep", -1), -1) << "nested fields stay in their block";

    if (binary) {
        ASSERT_TRUE(file.FieldReadBegin("Arrays"));
        int n = 0;
        // The array reads here are positional like single values, so they must follow the write
        // order: int, long long, float, bool, bytes, and last the lone integer.
        const int* ints = file.FieldReadArrayI(n);
        ASSERT_EQ(n, 3);
        EXPECT_EQ(ints[1], -2);
        const long long* longs = file.FieldReadArrayLL(n);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(longs[1], 1LL << 40);
        const float* floats = file.FieldReadArrayF(n);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(floats[1], -8.0f);
        const bool* bools = file.FieldReadArrayB(n);
        ASSERT_EQ(n, 3);
        EXPECT_TRUE(bools[0]);
        EXPECT_FALSE(bools[1]);
        const unsigned char* bytes = file.FieldReadArrayBytes(n);
        ASSERT_EQ(n, 4);
        EXPECT_EQ(bytes[2], 200);
        EXPECT_EQ(file.FieldReadI(), 99);
        file.FieldReadEnd();
    }
}
} // namespace

// Checks the fixed first 27 bytes of a file and the version a reader reports for each requested
// version.
TEST(VQmtBinary, HeaderBytesAndVersions)
{
    TempDir dir;
    struct Case
    {
        // Version asked for at creation. 1234 and 0 are not accepted as given and lead to a 6100
        // file.
        int requested;
        // Version the reader has to report afterwards.
        int stored;
        // The four version bytes in the file, low byte first: d4 17 00 00 is 0x17d4 = 6100. The
        // stored number can differ from the reported one: 5800 is written as b8 0b, which is 3000,
        // and still reads back as 5800.
        const char* versionBytes;
    } cases[] = {{6100, 6100, "\xd4\x17\x00\x00"},
                 {5800, 5800, "\xb8\x0b\x00\x00"},
                 {7000, 7000, "\x58\x1b\x00\x00"},
                 {1234, 6100, "\xd4\x17\x00\x00"},
                 {0, 6100, "\xd4\x17\x00\x00"}};
    for (const Case& c : cases) {
        const std::string path = dir.File("v" + std::to_string(c.requested) + ".qmt");
        VQmt file;
        VQmtFileHeaderInfo info;
        info.mFileVersion = c.requested;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, &info));
        ASSERT_TRUE(file.ProjectClose());
        const std::string bytes = ReadAll(path);
        ASSERT_GE(bytes.size(), 27u);
        // Twenty characters of text, then 00 1a and the byte-order byte 00 make 23 bytes. The
        // length is passed explicitly because a string built from the bare literal would stop at
        // the first zero; the same goes for the version bytes.
        EXPECT_EQ(bytes.substr(0, 23), std::string("Velstro QMT Binary  \x00\x1a\x00", 23));
        EXPECT_EQ(bytes.substr(23, 4), std::string(c.versionBytes, 4)) << c.requested;

        VQmt reader;
        // Needed for the 7000 case, since a reader without this switch refuses such a file, as
        // VersionChecks shows. The writer above gets by without it.
        reader.Qmt7Support(true);
        VQmtFileHeaderInfo read;
        ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, &read)) << reader.GetLastErrorString();
        EXPECT_TRUE(reader.IsBinary());
        EXPECT_EQ(reader.GetFileVersionNumber(), c.stored);
        EXPECT_TRUE(read.mCreationTimeStampPresent);
        EXPECT_GT(read.mCreationTimeStamp.mYear, 2000);
        // The creator in the header info and the "Creator" field of the open section are two
        // separate texts with different endings, so both are checked.
        EXPECT_STREQ(read.mCreator, "QMT SDK/QMT Plugins version 2009.1");
        EXPECT_STREQ(reader.FieldReadC("Creator", ""), "QMT SDK/QMT Plugins build 20080516");
    }
}

TEST(VQmtBinary, RoundTripOnDiskAndInMemory)
{
    TempDir dir;
    const std::string path = dir.File("scene.qmt");
    {
        VQmt file;
        file.Qmt7Support(true);
        VQmtFileHeaderInfo info;
        info.mDefaultRenderResolution.mIsOK = true;
        info.mDefaultRenderResolution.mCameraName = "Producer Perspective";
        info.mDefaultRenderResolution.mResolutionMode = "Fixed";
        info.mDefaultRenderResolution.mResolutionW = 640;
        info.mDefaultRenderResolution.mResolutionH = 480;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, &info));
        WriteSample(file);
        // The main section has to be finished before an extension section can be created, and each
        // extension section is closed in turn before the next one.
        ASSERT_TRUE(file.ProjectCloseSection());
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(file.ProjectCreateExtensionSection(false));
            WriteSample(file);
            // The loop index is the only thing that differs between the two extension sections, so
            // reading it back proves that the right one was opened.
            file.FieldWriteI("Extension", i);
            ASSERT_TRUE(file.ProjectCloseSection());
        }
        // An ID of -1 means that no error was recorded during all the writes above.
        EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
        ASSERT_TRUE(file.ProjectClose());
    }
    VQmt reader;
    reader.Qmt7Support(true);
    VQmtFileHeaderInfo info;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, &info)) << reader.GetLastErrorString();
    EXPECT_TRUE(info.mDefaultRenderResolution.mIsOK);
    EXPECT_STREQ(info.mDefaultRenderResolution.mCameraName, "Producer Perspective");
    EXPECT_EQ(info.mDefaultRenderResolution.mResolutionH, 480);
    CheckSample(reader, true);
    // Only one section can be open at a time, so the main section is closed before the first
    // extension section is opened.
    reader.ProjectCloseSection();
    ASSERT_EQ(reader.ProjectGetExtensionSectionCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(reader.ProjectOpenExtensionSection(i));
        CheckSample(reader, true);
        EXPECT_EQ(reader.FieldReadI("Extension", -1), i);
        reader.ProjectCloseSection();
    }
    // Opening the main section again reuses its parsed list from the start.
    reader.ProjectCloseSection();
    ASSERT_TRUE(reader.ProjectOpenMainSection());
    EXPECT_EQ(reader.FieldReadI("Version", 100), 232);
    EXPECT_FALSE(reader.ProjectOpenSection(0)) << "a section is already open";

    // The same bytes through a memory block.
    void* buffer = nullptr;
    // Filled in by ProjectClose below together with the buffer pointer.
    unsigned long size = 0;
    {
        VQmt memory;
        memory.Qmt7Support(true);
        // With a null block of size 0 the library provides the memory itself. No section is closed
        // by hand here: ProjectClose finishes the main section and then hands over the buffer and
        // its size.
        ASSERT_TRUE(memory.ProjectCreate(nullptr, 0u, true, false, nullptr));
        WriteSample(memory);
        ASSERT_TRUE(memory.ProjectClose(&buffer, &size));
    }
    ASSERT_NE(buffer, nullptr);
    {
        VQmt memory;
        memory.Qmt7Support(true);
        ASSERT_TRUE(memory.ProjectOpen(buffer, size, false, true, nullptr)) << memory.GetLastErrorString();
        CheckSample(memory, true);
        EXPECT_FALSE(memory.ProjectCreateExtensionSection(false)) << "a memory block opened to read stays as it is";
    }
    // The caller owns the buffer received from ProjectClose and releases it with the library's own
    // free function. The block above ends first, so the reader using this memory is already
    // destroyed.
    QmtSdkFree(buffer);
}

// Pins down the byte layout of records and of the file's end, with numbers that follow from the
// 12-byte record header, the length byte and the name.
TEST(VQmtBinary, RecordLayoutTimesAndFooter)
{
    TempDir dir;
    const std::string path = dir.File("layout.qmt");
    VQmt file;
    ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
    file.FieldWriteI("Version", 232);
    file.FieldWriteBegin("Empty");
    file.FieldWriteBlockBegin();
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    file.FieldWriteBegin("T");
    file.FieldWriteT(VTime(VTime::kTicksPerSecond));
    file.FieldWriteEnd();
    ASSERT_TRUE(file.ProjectClose());
    const std::string bytes = ReadAll(path);

    const size_t version = RecordAt(bytes, "Version");
    ASSERT_NE(version, std::string::npos);
    // The first number is the absolute offset where the record ends: 12 header bytes + 1 length
    // byte + 7 name characters + 5 value bytes = 25 past its start.
    EXPECT_EQ(U32At(bytes, version), version + 25);
    // One value, taking 5 bytes: a type code and a 32-bit integer.
    EXPECT_EQ(U32At(bytes, version + 4), 1u);
    EXPECT_EQ(U32At(bytes, version + 8), 5u);

    const size_t empty = RecordAt(bytes, "Empty");
    // The header with its length byte takes 13 bytes and the name 5. The last 13 are the null
    // record that closes a block: a 12-byte header and a zero name length.
    EXPECT_EQ(U32At(bytes, empty), empty + 13 + 5 + 13) << "an empty block is its null record";

    const size_t time = RecordAt(bytes, "T");
    // The name has one character, so the type code sits at 12 + 1 + 1 = 14 and the eight value
    // bytes start at 15. 'L' marks a 64-bit integer, here the ticks of one second.
    EXPECT_EQ(bytes[time + 14], 'L');
    long long ticks = 0;
    std::memcpy(&ticks, bytes.data() + time + 15, 8);
    EXPECT_EQ(ticks, 46186158000LL);

    // The main section's footer closes the file on a multiple of 16.
    ASSERT_EQ(bytes.size() % 16, 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 16), std::string(reinterpret_cast<const char*>(kSignature), 16));
    // The last 144 bytes hold a zero number, the file version as a 32-bit number, 120 further
    // bytes and the 16 signature bytes.
    EXPECT_EQ(U32At(bytes, bytes.size() - 144), 0u);
    EXPECT_EQ(U32At(bytes, bytes.size() - 140), 6100u);
}

TEST(VQmtBinary, TimesOutsideAVersion6SectionAreSeconds)
{
    TempDir dir;
    const std::string path = dir.File("bare.qmt");
    VQmt file;
    // Creates the file without writing a header, so the first record starts at offset 0 and the
    // fixed offsets below count from the start of the file.
    ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 6100, true, false));
    file.FieldWriteBegin("T");
    file.FieldWriteT(VTime(VTime::kTicksPerSecond));
    file.FieldWriteEnd();
    ASSERT_TRUE(file.ProjectClose());
    const std::string bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), 23u);
    // The same one-second time that RecordLayoutTimesAndFooter finds as 'L' with ticks is stored
    // here as 'D', a double holding 1.0 seconds.
    EXPECT_EQ(bytes[14], 'D');
    double seconds = 0;
    std::memcpy(&seconds, bytes.data() + 15, 8);
    EXPECT_EQ(seconds, 1.0);
}

TEST(VQmtBinary, TextsWithColonsAreStoredNameFirst)
{
    // A text is split at its first "::", and the part behind it is stored first, then the bytes 00
    // 01, then the part in front. "a::b::c" becomes "b::c", 00 01, "a", which is 4 + 2 + 1 = 7
    // bytes. A single colon or an empty text is stored as it is.
    struct Case
    {
        const char* text;
        // Held as a std::string with a given length because the stored form contains a zero byte.
        // Some literals are split after \x01 for a reason: in "\x01a" the letter would be read as
        // another hex digit of the escape.
        std::string stored;
    } cases[] = {
        {"Model::Cube", std::string("Cube\0\x01"
                                    "Model",
                                    11)},
        {"a::b::c", std::string("b::c\0\x01"
                                "a",
                                7)},
        {"::x", std::string("x\0\x01", 3)},
        {"x::", std::string("\0\x01x", 3)},
        {"a:b", "a:b"},
        {"", ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File("texts.qmt");
        {
            VQmt file;
            // No header again, so the only record starts at offset 0: type code at 14, 32-bit text
            // length at 15, text from 19.
            ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 6100, true, false));
            file.FieldWriteBegin("T");
            file.FieldWriteC(c.text);
            file.FieldWriteEnd();
            ASSERT_TRUE(file.ProjectClose());
        }
        const std::string bytes = ReadAll(path);
        ASSERT_GE(bytes.size(), 19u + c.stored.size()) << c.text;
        EXPECT_EQ(bytes[14], 'S') << c.text;
        EXPECT_EQ(U32At(bytes, 15), c.stored.size()) << c.text;
        EXPECT_EQ(bytes.substr(19, c.stored.size()), c.stored) << c.text;
    }
}

TEST(VQmtBinary, ArraysCompressOnlyWhenLargeEnough)
{
    TempDir dir;
    const std::string path = dir.File("arrays.qmt");
    // Values that repeat every seven items, so 300 of them shrink well when compressed.
    std::vector<double> values(300);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i % 7);
    {
        VQmt file;
        file.Qmt7Support(true);
        file.CompressArrays(true);
        EXPECT_TRUE(file.CompressArrays());
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
        file.FieldWriteBegin("Big");
        file.FieldWriteArrayD(300, values.data());
        file.FieldWriteEnd();
        file.FieldWriteBegin("Small");
        file.FieldWriteArrayD(100, values.data());
        file.FieldWriteEnd();
        // Every other item of a strided array.
        file.FieldWriteBegin("Strided");
        // One double per item and 16 bytes from one item to the next, twice the size of a double.
        // Item i therefore comes from values[2 * i], and the last one read is index 298.
        file.FieldWriteArrayD(150, values.data(), 1, 16);
        file.FieldWriteEnd();
        ASSERT_TRUE(file.ProjectClose());
    }
    const std::string bytes = ReadAll(path);
    const size_t big = RecordAt(bytes, "Big");
    // The three-letter name puts the type code at 12 + 1 + 3 = 16. Behind it come three 32-bit
    // numbers: the item count at 17, the encoding at 21 (1 for compressed, 0 for plain) and the
    // stored byte length at 25.
    EXPECT_EQ(bytes[big + 16], 'd');
    EXPECT_EQ(U32At(bytes, big + 17), 300u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[big + 21]), 1);
    // 300 doubles take 2400 bytes uncompressed, so a smaller stored length shows that compression
    // took effect.
    EXPECT_LT(U32At(bytes, big + 25), 2400u);
    // The record's value size counts the type code and the three numbers, 1 + 12 = 13 bytes, plus
    // the stored data.
    EXPECT_EQ(U32At(bytes, big + 8), 13 + U32At(bytes, big + 25));
    const size_t small = RecordAt(bytes, "Small");
    // "Small" is two letters longer than "Big", so the encoding is at 23 and the length at 27. Its
    // 100 doubles stay plain at 800 bytes although compression is switched on.
    EXPECT_EQ(static_cast<unsigned char>(bytes[small + 23]), 0);
    EXPECT_EQ(U32At(bytes, small + 27), 800u);

    VQmt reader;
    reader.Qmt7Support(true);
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    int count = 0;
    ASSERT_TRUE(reader.FieldReadBegin("Big"));
    // A read of the wrong type gives a count of 0 and leaves the position alone, so the double
    // read after it still gets the whole array.
    reader.FieldReadArrayF(count);
    EXPECT_EQ(count, 0) << "a float read of a double array does not advance";
    const double* read = reader.FieldReadArrayD(count);
    ASSERT_EQ(count, 300);
    EXPECT_EQ(std::vector<double>(read, read + 300), values);
    ASSERT_TRUE(reader.FieldReadBegin("Strided"));
    const double* strided = reader.FieldReadArrayD(count);
    ASSERT_EQ(count, 150);
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(strided[i], values[static_cast<size_t>(2 * i)]);
}

TEST(VQmtBinary, VersionChecks)
{
    TempDir dir;
    const std::string path = dir.File("seven.qmt");
    {
        VQmt file;
        VQmtFileHeaderInfo info;
        info.mFileVersion = 7000;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, &info));
        ASSERT_TRUE(file.ProjectClose());
    }
    VQmt reader;
    // The writer made a version 7 file without further ado, but a reader refuses it until
    // Qmt7Support is on. The header was still parsed by then, as the section version of 7000 below
    // shows.
    EXPECT_FALSE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_STREQ(reader.GetLastErrorString(), "QMT file version 7.0.0 is not supported in this product");
    EXPECT_EQ(reader.ProjectGetSectionVersion(0), 7000);
    reader.ProjectClose();
    reader.Qmt7Support(true);
    EXPECT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr)) << reader.GetLastErrorString();
    reader.ProjectClose();

    // The same file claiming version 8.0.0 is refused even so.
    std::string bytes = ReadAll(path);
    const size_t at = RecordAt(bytes, "QMTVersion");
    const int32_t eight = 8000;
    // The record header and length byte take 13 bytes, the name "QMTVersion" 10 and the type code
    // 1, which leads to the integer itself. The version number at the front of the file is
    // untouched, so the refusal comes from this field alone.
    std::memcpy(&bytes[at + 13 + 10 + 1], &eight, 4);
    WriteAll(path, bytes);
    EXPECT_FALSE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), VQmt::eVersionNotSupportedYet);
}

TEST(VQmtBinary, EncryptedFilesRoundTripAndHideTheirContents)
{
    TempDir dir;
    const std::string path = dir.File("secret.qmt");
    {
        VQmt file;
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, true, nullptr));
        EXPECT_TRUE(file.IsEncrypted());
        WriteSample(file);
        file.FieldWriteC("Note", "SecretText");
        ASSERT_TRUE(file.ProjectClose());
    }
    const std::string bytes = ReadAll(path);
    // Neither a value nor a field name from the main section may show up in the raw bytes.
    EXPECT_EQ(bytes.find("SecretText"), std::string::npos);
    EXPECT_EQ(bytes.find("FileId"), std::string::npos);
    EXPECT_NE(bytes.find("EncryptionType"), std::string::npos) << "the header extension stays clear";

    VQmt reader;
    reader.Qmt7Support(true);
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr)) << reader.GetLastErrorString();
    EXPECT_TRUE(reader.IsEncrypted());
    CheckSample(reader, true);
    EXPECT_STREQ(reader.FieldReadC("Note", ""), "SecretText");
    // Taken while the reader still has the file open; it is the offset from which the byte to
    // damage is counted.
    const int mainStart = reader.GetImpl()->mSectionPositions[0];
    reader.ProjectClose();

    // One altered byte of the section identifier.
    std::string damaged = bytes;
    // Offset 13 skips the record header and length byte, 6 the name "FileId", 5 the type code and
    // length, and 3 leads to the fourth byte of the identifier.
    damaged[static_cast<size_t>(mainStart) + 13 + 6 + 5 + 3] ^= 0x10;
    WriteAll(path, damaged);
    EXPECT_FALSE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    // The reason says where the damage was met: the key is new on every
    // write, so the altered byte deciphers to other bytes each run and may be
    // met in the section's head or in a record after it.
    const std::string reason = reader.GetLastErrorString();
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // reason starts with the text.
    EXPECT_EQ(reason.rfind("File is corrupted: ", 0), 0u) << reason;
    EXPECT_NE(reason.find("at byte "), std::string::npos) << reason;
}

// The cipher library is opened with the first encrypted file: when it
// cannot be loaded, an encrypted file is neither made nor read, with the
// loader's reason, while plain files are; once it loads again, it serves.
TEST(VQmtBinary, AMissingCipherLibraryIsTheReasonAnEncryptedFileFails)
{
    TempDir dir;
    const std::string path = dir.File("secret.qmt");
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, true, nullptr));
        file.FieldWriteC("Note", "SecretText");
        ASSERT_TRUE(file.ProjectClose());
    }
    const char* const missing = "libqmt-no-such-cipher-library.so.0";
    const std::string expected =
        std::string("the file is encrypted, and the cipher library ") + missing + " could not be loaded: ";
    // Replaces the library for the whole process. The encrypted file above was already written
    // with the working library, so the change has to take effect even after an earlier use.
    CipherLibrary::UseFile(missing);
    VQmt reader;
    EXPECT_FALSE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), VQmt::eFileNotOpened);
    std::string reason = reader.GetLastErrorString();
    EXPECT_NE(reason.find(expected), std::string::npos) << reason;
    // The fixed message has a space after the library name, so finding the name followed by a
    // colon proves that the loader's own text was appended.
    EXPECT_NE(reason.find(std::string(missing) + ":"), std::string::npos) << reason; // the loader's reason
    reader.ProjectClose();
    {
        VQmt file;
        const bool created = file.ProjectCreate(dir.File("other.qmt").c_str(), true, true, nullptr);
        // The failure may come at creation or only at closing, and either is accepted.
        // ProjectClose is called only if creation succeeded.
        EXPECT_FALSE(created && file.ProjectClose());
        reason = file.GetLastErrorString();
        EXPECT_NE(reason.find(expected), std::string::npos) << reason;
        VQmt plain;
        ASSERT_TRUE(plain.ProjectCreate(dir.File("plain.qmt").c_str(), true, false, nullptr));
        plain.FieldWriteC("Note", "PlainText");
        EXPECT_TRUE(plain.ProjectClose()) << plain.GetLastErrorString();
    }
    // Null brings back the usual library, and the same reader object can then open the file that
    // it failed to open before.
    CipherLibrary::UseFile(nullptr);
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr)) << reader.GetLastErrorString();
    EXPECT_STREQ(reader.FieldReadC("Note", ""), "SecretText");
    reader.ProjectClose();
}

TEST(VQmtBinary, AlteredFileIdIsCorrupt)
{
    TempDir dir;
    const std::string path = dir.File("plain.qmt");
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
        file.FieldWriteI("Version", 1);
        ASSERT_TRUE(file.ProjectClose());
    }
    std::string bytes = ReadAll(path);
    const size_t id = RecordAt(bytes, "FileId");
    ASSERT_NE(id, std::string::npos);
    // Skips the header and length byte, the six-letter name and the type code with its length, and
    // flips one bit in the eighth byte of the identifier. Lengths stay intact, so only the check
    // of the content can notice it.
    bytes[id + 13 + 6 + 5 + 7] ^= 0x01;
    WriteAll(path, bytes);
    VQmt reader;
    EXPECT_FALSE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_EQ(reader.GetLastErrorID(), VQmt::eFileCorrupted);
    // The byte number is an absolute offset and so depends on the size of all that is written
    // before the main section; a longer or shorter header changes this text.
    EXPECT_STREQ(reader.GetLastErrorString(), "File is corrupted: the head of section 0 (at byte 518) could not be "
                                              "read: the file is cut short or damaged there");
    // Without opening the main section the header alone is accepted.
    EXPECT_TRUE(reader.ProjectOpen(path.c_str(), false, false, nullptr));
}

// Files of the other byte order (byte-order byte not 0) read and, when
// written through the same object, write every number reversed.
TEST(VQmtBinary, OtherByteOrderRoundTrips)
{
    TempDir dir;
    const std::string path = dir.File("swapped.qmt");
    std::vector<double> big(400);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<double>(i) * 0.5;
    {
        VQmt file;
        file.Qmt7Support(true);
        file.CompressArrays(true);
        ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 6100, true, false));
        // Has to be set between ProjectCreateEmpty and ProjectWriteHeader, because the header's
        // own numbers and its byte-order byte must already follow the reversed order.
        file.GetImpl()->mSwap = true;
        ASSERT_TRUE(file.ProjectWriteHeader(nullptr));
        WriteSample(file);
        file.FieldWriteBegin("Big");
        // 200 items of two doubles give 400 values or 3200 bytes, more than the 2400-byte array
        // that the compression test finds compressed.
        file.FieldWriteArrayD(200, big.data(), 2);
        file.FieldWriteEnd();
        ASSERT_TRUE(file.ProjectCloseSection());
        ASSERT_TRUE(file.ProjectCreateExtensionSection(false));
        file.FieldWriteI("Section", 1);
        ASSERT_TRUE(file.ProjectClose());
    }
    const std::string bytes = ReadAll(path);
    // Byte 22 is now 1 instead of 0, and 6100 is stored high byte first as 00 00 17 d4.
    EXPECT_EQ(bytes.substr(22, 5), std::string("\x01\x00\x00\x17\xd4", 5));

    VQmt reader;
    reader.Qmt7Support(true);
    // The reader is not told about the order; it has to recognise it from the byte-order byte.
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr)) << reader.GetLastErrorString();
    EXPECT_EQ(reader.GetFileVersionNumber(), 6100);
    CheckSample(reader, true);
    ASSERT_TRUE(reader.FieldReadBegin("Big"));
    int count = 0;
    const double* values = reader.FieldReadArrayD(count);
    ASSERT_EQ(count, 400);
    EXPECT_EQ(std::vector<double>(values, values + 400), big);
    reader.ProjectCloseSection();
    EXPECT_EQ(reader.ProjectGetExtensionSectionCount(), 1);
    ASSERT_TRUE(reader.ProjectOpenExtensionSection(0));
    EXPECT_EQ(reader.FieldReadI("Section", 0), 1);
}

TEST(VQmtBinary, OpensACallersFile)
{
    TempDir dir;
    const std::string path = dir.File("callers.qmt");
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
        file.FieldWriteI("Version", 5);
        ASSERT_TRUE(file.ProjectClose());
    }
    VFile callers;
    ASSERT_TRUE(callers.Open(path.c_str(), kFileModeRead, false));
    {
        VQmt reader;
        ASSERT_TRUE(reader.ProjectOpen(&callers, false, true, nullptr)) << reader.GetLastErrorString();
        EXPECT_EQ(reader.FieldReadI("Version", 0), 5);
        // A file opened for reading takes no new section.
        EXPECT_FALSE(reader.ProjectCreateExtensionSection(false));
    }
    // The reader closed the file but left the object to its owner.
    EXPECT_FALSE(callers.IsOpened());
    // Opening it once more shows that the object is still usable after the reader is gone.
    EXPECT_TRUE(callers.Open(path.c_str(), kFileModeRead, false));
}

// Long arrays read back whole wherever their records fall (names of every
// length before them shift their offsets), at the top and in nested blocks,
// in either byte order.
TEST(VQmtBinary, LongArraysReadBackAtAnyOffset)
{
    TempDir dir;
    std::vector<double> doubles(1000);
    std::vector<float> floats(1500);
    std::vector<long long> longs(700);
    std::vector<unsigned char> bytes(5000);
    for (size_t i = 0; i < doubles.size(); ++i)
        doubles[i] = static_cast<double>(i) * 0.5 - 3;
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = static_cast<float>(i) * 0.25f;
    // Shifting by 33 puts every value above the low 32 bits, so narrowing to 32 bits or reversing
    // only half of the eight bytes would be visible.
    for (size_t i = 0; i < longs.size(); ++i)
        longs[i] = static_cast<long long>(i) << 33;
    // The product wraps at 256 in the cast: item 40 gives 280 and is stored as 24.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    for (const bool swap : {false, true}) {
        const std::string path = dir.File(swap ? "swapped.qmt" : "native.qmt");
        {
            VQmt file;
            file.Qmt7Support(true);
            ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 7000, true, false));
            // Set before the header is written so that the whole file has one byte order.
            file.GetImpl()->mSwap = swap;
            ASSERT_TRUE(file.ProjectWriteHeader(nullptr));
            for (int shift = 0; shift < 16; ++shift) {
                // A name of shift + 1 letters, 1 to 16 in all, moves the records behind it by a
                // different amount in each round. The field of 'm' letters does the same inside
                // the nested block.
                file.FieldWriteC(std::string(static_cast<size_t>(shift) + 1, 'n').c_str(), "x");
                file.FieldWriteBegin("Doubles");
                file.FieldWriteArrayD(static_cast<int>(doubles.size()), doubles.data(), 1);
                file.FieldWriteEnd();
                file.FieldWriteBegin("Nested");
                file.FieldWriteBlockBegin();
                file.FieldWriteC(std::string(static_cast<size_t>(shift) + 1, 'm').c_str(), "y");
                file.FieldWriteBegin("Floats");
                file.FieldWriteArrayF(static_cast<int>(floats.size()), floats.data(), 1);
                file.FieldWriteEnd();
                file.FieldWriteBegin("Longs");
                file.FieldWriteArrayLL(static_cast<int>(longs.size()), longs.data(), 1);
                file.FieldWriteEnd();
                file.FieldWriteBegin("Bytes");
                file.FieldWriteArrayBytes(static_cast<int>(bytes.size()), bytes.data(), 1);
                file.FieldWriteEnd();
                file.FieldWriteBlockEnd();
                file.FieldWriteEnd();
            }
            ASSERT_TRUE(file.ProjectClose());
        }
        VQmt reader;
        reader.Qmt7Support(true);
        ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr)) << reader.GetLastErrorString();
        for (int shift = 0; shift < 16; ++shift) {
            // Adds the byte order and the round to any failure message in this scope, as the
            // checks are the same in all 32 rounds.
            SCOPED_TRACE("swap " + std::to_string(swap) + ", shift " + std::to_string(shift));
            int count = 0;
            // The second argument picks the record by its position among those of the same name,
            // so round 0 reads the first "Doubles" and round 15 the sixteenth.
            ASSERT_TRUE(reader.FieldReadBegin("Doubles", shift));
            const double* d = reader.FieldReadArrayD(count);
            ASSERT_EQ(count, static_cast<int>(doubles.size()));
            // The array is copied into a vector while its field is still open; the pointer comes
            // from the reader and the test does not free it.
            EXPECT_EQ(std::vector<double>(d, d + count), doubles);
            reader.FieldReadEnd();
            ASSERT_TRUE(reader.FieldReadBegin("Nested", shift));
            ASSERT_TRUE(reader.FieldReadBlockBegin());
            ASSERT_TRUE(reader.FieldReadBegin("Floats"));
            const float* f = reader.FieldReadArrayF(count);
            ASSERT_EQ(count, static_cast<int>(floats.size()));
            EXPECT_EQ(std::vector<float>(f, f + count), floats);
            reader.FieldReadEnd();
            ASSERT_TRUE(reader.FieldReadBegin("Longs"));
            const long long* l = reader.FieldReadArrayLL(count);
            ASSERT_EQ(count, static_cast<int>(longs.size()));
            EXPECT_EQ(std::vector<long long>(l, l + count), longs);
            reader.FieldReadEnd();
            ASSERT_TRUE(reader.FieldReadBegin("Bytes"));
            const unsigned char* b = reader.FieldReadArrayBytes(count);
            ASSERT_EQ(count, static_cast<int>(bytes.size()));
            EXPECT_EQ(std::vector<unsigned char>(b, b + count), bytes);
            reader.FieldReadEnd();
            reader.FieldReadBlockEnd();
            reader.FieldReadEnd();
        }
    }
}
