#include "vqmtio/fieldstream/VQmt.h"

#include "QmtTestFiles.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

using qmttest::Exists;
using qmttest::FolderEntries;
using qmttest::RunInChild;
using qmttest::TempDir;

// Binary writes collect in memory and reach the file in long pieces; the
// counts of a record header are filled in where the record ends. These
// tests cover records and blocks longer than what is held in memory, whose
// headers are already in the file when they end, and a file that fails while
// a piece is passed on.

namespace {
const int kHugeValues = 150000;   // 1.35 MB of doubles in one record
const int kInnerRecords = 3000;   // about 1 MB of nested records
const int kRawBytes = 600 * 1024; // one raw value
const size_t kInnerTextLength = 300;

std::string InnerText(int i)
{
    std::string text(kInnerTextLength, static_cast<char>('a' + i % 26));
    text.replace(0, 6, "Name::");
    return text + std::to_string(i);
}

unsigned char RawByte(int i)
{
    return static_cast<unsigned char>((i * 131) >> 3);
}

void WriteLongRecords(VQmt& file)
{
    file.FieldWriteI("Before", 1);
    file.FieldWriteBegin("Huge");
    for (int i = 0; i < kHugeValues; ++i)
        file.FieldWriteD(i * 0.25);
    file.FieldWriteC("Model::last");
    file.FieldWriteEnd();

    // A block whose first records reach the file long before it ends.
    file.FieldWriteBegin("Outer");
    file.FieldWriteC("o");
    file.FieldWriteBlockBegin();
    for (int i = 0; i < kInnerRecords; ++i) {
        file.FieldWriteBegin("Inner");
        file.FieldWriteC(InnerText(i).c_str());
        file.FieldWriteI(i);
        file.FieldWriteEnd();
    }
    file.FieldWriteBegin("Deep");
    file.FieldWriteBlockBegin();
    file.FieldWriteI("Leaf", 7);
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();

    std::vector<unsigned char> raw(kRawBytes);
    for (int i = 0; i < kRawBytes; ++i)
        raw[static_cast<size_t>(i)] = RawByte(i);
    file.FieldWriteBegin("Raw");
    file.FieldWriteR(raw.data(), kRawBytes);
    file.FieldWriteEnd();
    file.FieldWriteI("After", 2);
}

// Reads back what WriteLongRecords wrote; the first difference fails.
void CheckLongRecords(VQmt& reader)
{
    EXPECT_EQ(reader.FieldReadI("Before", 0), 1);

    ASSERT_TRUE(reader.FieldReadBegin("Huge"));
    ASSERT_EQ(reader.FieldReadGetCount(), kHugeValues + 1);
    for (int i = 0; i < kHugeValues; ++i)
        ASSERT_EQ(reader.FieldReadD(), i * 0.25) << "value " << i;
    EXPECT_STREQ(reader.FieldReadC(), "Model::last");
    reader.FieldReadEnd();

    ASSERT_TRUE(reader.FieldReadBegin("Outer"));
    ASSERT_EQ(reader.FieldReadGetCount(), 1);
    EXPECT_STREQ(reader.FieldReadC(), "o");
    ASSERT_TRUE(reader.FieldReadBlockBegin());
    ASSERT_EQ(reader.FieldGetInstanceCount("Inner"), kInnerRecords);
    for (int i = 0; i < kInnerRecords; ++i) {
        ASSERT_TRUE(reader.FieldReadBegin("Inner"));
        ASSERT_EQ(reader.FieldReadGetCount(), 2);
        ASSERT_EQ(reader.FieldReadC(), InnerText(i)) << "record " << i;
        ASSERT_EQ(reader.FieldReadI(), i);
        reader.FieldReadEnd();
    }
    ASSERT_TRUE(reader.FieldReadBegin("Deep"));
    ASSERT_TRUE(reader.FieldReadBlockBegin());
    EXPECT_EQ(reader.FieldReadI("Leaf", 0), 7);
    reader.FieldReadBlockEnd();
    reader.FieldReadEnd();
    reader.FieldReadBlockEnd();
    reader.FieldReadEnd();

    ASSERT_TRUE(reader.FieldReadBegin("Raw"));
    int size = 0;
    const unsigned char* raw = static_cast<const unsigned char*>(reader.FieldReadR(&size));
    ASSERT_EQ(size, kRawBytes);
    for (int i = 0; i < kRawBytes; ++i)
        ASSERT_EQ(raw[i], RawByte(i)) << "byte " << i;
    reader.FieldReadEnd();

    EXPECT_EQ(reader.FieldReadI("After", 0), 2);
}
} // namespace

TEST(VQmtLongRecord, RecordsAndBlocksLongerThanMemoryReadBack)
{
    struct Case
    {
        const char* what;
        bool swap;
        bool encrypted;
    };
    const Case cases[] = {
        {"native byte order", false, false},
        {"other byte order", true, false},
        {"encrypted", false, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("long.qmt");
        {
            VQmt file;
            ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 6100, true, c.encrypted));
            file.GetImpl()->mSwap = c.swap;
            ASSERT_TRUE(file.ProjectWriteHeader(nullptr));
            WriteLongRecords(file);
            EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
            ASSERT_TRUE(file.ProjectClose());
        }
        VQmt reader;
        ASSERT_TRUE(reader.ProjectOpen(path.c_str(), true, true, nullptr)) << reader.GetLastErrorString();
        EXPECT_EQ(reader.IsEncrypted(), c.encrypted);
        CheckLongRecords(reader);
    }
}

// A file that stops taking bytes (past the file size limit, as on a full
// disk) fails while it is being written, not only at its close: the failure
// is the file's error from the call that met it on, nothing more is written
// after it, the close answers false and no file takes the target's name.
TEST(VQmtLongRecord, AFullDiskStopsTheWrite)
{
    const rlim_t kLimit = 256 * 1024;
    // Well past the limit, with room for what a writer holds in memory.
    const int kRecords = 8000;
    const int kValuesPerRecord = 100;
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        TempDir dir;
        const std::string path = dir.File("full.qmt");
        const int code = RunInChild([&]() {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {kLimit, kLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 10;
            VQmt file;
            if (!file.ProjectCreate(path.c_str(), binary, false, nullptr))
                return 11;
            int failedAt = -1;
            for (int r = 0; r < kRecords && failedAt < 0; ++r) {
                file.FieldWriteBegin("Values");
                for (int v = 0; v < kValuesPerRecord; ++v)
                    file.FieldWriteD(r + v * 0.5);
                file.FieldWriteEnd();
                if (file.GetLastErrorID() != -1)
                    failedAt = r;
            }
            if (failedAt < 0)
                return 12;
            if (file.GetLastErrorID() != VQmt::eNoSpaceLeft ||
                std::string(file.GetLastErrorString()) != "No space left on device")
                return 13;
            // Each record takes more than 900 bytes: the failure came
            // soon after the limit, with at most a few pieces held.
            if (failedAt > 4 * static_cast<int>(kLimit / 900) + 2000)
                return 14;
            const long position = file.GetImpl()->Position();
            file.FieldWriteBegin("More");
            file.FieldWriteD(1.0);
            file.FieldWriteC("text");
            file.FieldWriteEnd();
            if (file.GetImpl()->Position() != position || file.GetLastErrorID() != VQmt::eNoSpaceLeft)
                return 15;
            return file.ProjectClose() ? 16 : 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(Exists(path));
        EXPECT_TRUE(FolderEntries(dir.Path()).empty());
    }
}

// The values of a record are checked, when the file is opened, a window of
// bytes at a time: records whose values (numbers, texts, arrays and a raw
// value longer than the window) fall across the window's edges at every
// shift read back whole, numbers in runs as well as one by one.
TEST(VQmtLongRecord, ValuesAcrossTheParseWindowReadBack)
{
    const int kGroups = 1500;
    const int kShifts = 14;
    std::vector<unsigned char> raw(20000);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = RawByte(static_cast<int>(i));
    auto text = [](int g) { return std::string(static_cast<size_t>(g % 7), 'x') + std::to_string(g); };
    TempDir dir;
    const std::string path = dir.File("window.qmt");
    {
        VQmt file;
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
        for (int shift = 0; shift < kShifts; ++shift) {
            file.FieldWriteBegin("Mixed");
            file.FieldWriteC(std::string(static_cast<size_t>(shift), 's').c_str());
            for (int g = 0; g < kGroups; ++g) {
                file.FieldWriteD(g * 0.5);
                file.FieldWriteI(-g);
                file.FieldWriteC(text(g).c_str());
                const double items[3] = {g + 0.25, g + 0.5, g + 0.75};
                file.FieldWriteArrayD(3, items);
                if (g == kGroups / 2)
                    file.FieldWriteR(raw.data(), static_cast<int>(raw.size()));
            }
            file.FieldWriteEnd();
        }
        EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
        ASSERT_TRUE(file.ProjectClose());
    }
    VQmt reader;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), true, true, nullptr)) << reader.GetLastErrorString();
    ASSERT_EQ(reader.FieldGetInstanceCount("Mixed"), kShifts);
    for (int shift = 0; shift < kShifts; ++shift) {
        SCOPED_TRACE(shift);
        ASSERT_TRUE(reader.FieldReadBegin("Mixed"));
        ASSERT_EQ(reader.FieldReadGetCount(), 1 + 4 * kGroups + 1);
        EXPECT_EQ(std::string(reader.FieldReadC()), std::string(static_cast<size_t>(shift), 's'));
        for (int g = 0; g < kGroups; ++g) {
            if (g % 2 == 0) {
                double numbers[2] = {};
                ASSERT_EQ(reader.FieldReadNumbers(numbers, 2), 2) << g;
                ASSERT_EQ(numbers[0], g * 0.5) << g;
                ASSERT_EQ(numbers[1], -g) << g;
            } else {
                ASSERT_EQ(reader.FieldReadD(), g * 0.5) << g;
                ASSERT_EQ(reader.FieldReadI(), -g) << g;
            }
            ASSERT_EQ(std::string(reader.FieldReadC()), text(g)) << g;
            int count = 0;
            const double* items = reader.FieldReadArrayD(count);
            ASSERT_EQ(count, 3) << g;
            ASSERT_EQ(items[0], g + 0.25) << g;
            ASSERT_EQ(items[2], g + 0.75) << g;
            if (g == kGroups / 2) {
                int size = 0;
                const unsigned char* bytes = static_cast<const unsigned char*>(reader.FieldReadR(&size));
                ASSERT_EQ(size, static_cast<int>(raw.size()));
                ASSERT_EQ(std::vector<unsigned char>(bytes, bytes + size), raw);
            }
        }
        reader.FieldReadEnd();
    }
}
