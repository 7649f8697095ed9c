/*
 * Writes one deterministic scene through VQmt in two sessions and compares the finished file byte
 * for byte, or by size and CRC-32. Both tests call WriteScene, which runs WriteRecords once on a
 * new file and again after reopening it, then returns the bytes read back from disk. Any change to
 * the values or the order of calls in either helper changes those bytes, so the fixture and the
 * two constants must change with it.
 */
#include "vqmtio/fieldstream/VQmt.h"
#include "QmtTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

using qmttest::ReadAll;
using qmttest::TempDir;

// The bytes of binary scene files stay what they were when the writer
// completed record headers through the file: a small scene against a fixture,
// and a large one (records far past any in-memory window, long arrays,
// compressed arrays, sections appended later) against its size and CRC-32.

namespace {
// Filled by position, so the field order matters: Scene{20, 5, 40} gives 20 "Item" records, 5
// "Inner" records and arrays of 40 doubles. arrayLength must not be negative, since it is cast to
// size_t.
struct Scene
{
    int smallRecords;
    int outerRecords;
    int arrayLength;
};

void WriteRecords(VQmt& file, const Scene& scene)
{
    file.FieldWriteI("Version", 232);
    for (int i = 0; i < scene.smallRecords; ++i) {
        file.FieldWriteBegin("Item");
        file.FieldWriteI(i);
        file.FieldWriteC(("item number " + std::to_string(i)).c_str());
        file.FieldWriteEnd();
    }
    // Nested blocks, the outer one holding many records.
    file.FieldWriteBegin("Outer");
    file.FieldWriteBlockBegin();
    for (int i = 0; i < scene.outerRecords; ++i) {
        file.FieldWriteBegin("Inner");
        file.FieldWriteBlockBegin();
        file.FieldWriteI("Index", i);
        file.FieldWriteBegin("Pair");
        file.FieldWriteD(i * 0.25);
        // 1LL << 40 does not fit in 32 bits, so a value cut to an int would show in the bytes.
        file.FieldWriteLL(1LL << 40);
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    std::vector<double> values(static_cast<size_t>(scene.arrayLength));
    // The values repeat every 977 elements and are exact in a double: element 976 is 1464.0 and
    // element 977 is 0.0 again.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i % 977) * 1.5;
    file.FieldWriteBegin("Array");
    file.FieldWriteArrayD(static_cast<int>(values.size()), values.data(), 1);
    file.FieldWriteEnd();
    // The same values go out a second time, now with compression switched on for this one record.
    file.CompressArrays(true);
    file.FieldWriteBegin("Compressed");
    file.FieldWriteArrayD(static_cast<int>(values.size()), values.data(), 1);
    file.FieldWriteEnd();
    file.CompressArrays(false);
    const std::string raw(300, 'r');
    file.FieldWriteBegin("Raw");
    file.FieldWriteR(raw.data(), static_cast<int>(raw.size()));
    file.FieldWriteEnd();
}

std::string WriteScene(const std::string& path, const Scene& scene)
{
    {
        VQmt file;
        file.Qmt7Support(true);
        EXPECT_TRUE(file.ProjectCreateEmpty(path.c_str(), 7000, true, false));
        // A fixed time keeps the clock out of the compared bytes.
        file.SetCreationTime("2024-05-06 07:08:09:10");
        EXPECT_TRUE(file.ProjectWriteHeader(nullptr));
        WriteRecords(file, scene);
        EXPECT_TRUE(file.ProjectCloseSection());
        EXPECT_TRUE(file.ProjectCreateExtensionSection(false));
        file.FieldWriteI("Section", 1);
        EXPECT_TRUE(file.ProjectClose()) << file.GetLastErrorString();
    }
    {
        // A fresh object reopens the closed file, so this second full set of records lands in a
        // section appended to existing content.
        VQmt file;
        file.Qmt7Support(true);
        EXPECT_TRUE(file.ProjectOpen(path.c_str(), false, false, nullptr));
        EXPECT_TRUE(file.ProjectCreateExtensionSection(false));
        WriteRecords(file, scene);
        EXPECT_TRUE(file.ProjectClose()) << file.GetLastErrorString();
    }
    return ReadAll(path);
}

unsigned long Crc(const std::string& bytes)
{
    return crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}
} // namespace

TEST(VQmtGoldenBytes, SmallSceneMatchesItsFixture)
{
    TempDir dir;
    const std::string bytes = WriteScene(dir.File("small.qmt"), Scene{20, 5, 40});
    const std::string fixture = std::string(QMT_TEST_DATA_DIR) + "/golden/small_scene.bin";
    const std::string expected = ReadAll(fixture);
    // Stops here when the fixture yields no bytes, before the comparisons.
    ASSERT_FALSE(expected.empty()) << fixture;
    EXPECT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected);
}

TEST(VQmtGoldenBytes, LargeSceneMatchesItsChecksum)
{
    TempDir dir;
    const std::string bytes = WriteScene(dir.File("large.qmt"), Scene{30000, 40000, 30000});
    EXPECT_EQ(bytes.size(), 10231456u);
    EXPECT_EQ(Crc(bytes), 0x94cdd301ul);
}
