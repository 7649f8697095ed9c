/*
 * Checks a file interface that works on a block of memory. The third argument of Open picks the
 * mode: false wraps a caller's array of fixed size, true lets writes enlarge the buffer. Reads,
 * writes and seeks share one position, so each result depends on the calls before it. Running
 * short of data or room shows in the return value, and Close lets go of the buffer without freeing
 * it.
 */
#include "base/files/VMemoryFile.h"

#include <cstring>
#include <gtest/gtest.h>

#include "base/core/QmtSdkMemory.h"

namespace {
TEST(VMemoryFile, OpenRules)
{
    char bytes[4] = {0};
    VMemoryFile file;
    EXPECT_FALSE(file.IsOpened());
    // A size needs a buffer behind it, even for a growable file; null is accepted only with size 0
    // and growth allowed.
    EXPECT_FALSE(file.Open(nullptr, 4, true));
    EXPECT_FALSE(file.Open(nullptr, 0, false));
    EXPECT_FALSE(file.IsOpened());
    EXPECT_FALSE(file.Open(VString("x"), kFileModeRead, false));
    EXPECT_FALSE(file.Open(VString("x"), VString("rb")));
    EXPECT_TRUE(file.Open(bytes, 0, false)); // a buffer without data is open
    EXPECT_TRUE(file.IsOpened());
    EXPECT_TRUE(file.EndOfFile());
    file.Close();
    EXPECT_FALSE(file.IsOpened());
    EXPECT_TRUE(file.EndOfFile());
}

TEST(VMemoryFile, GrowableFileGrowsThroughTheHooks)
{
    VMemoryFile file;
    ASSERT_TRUE(file.Open(nullptr, 0, true));
    EXPECT_TRUE(file.IsOpened());
    EXPECT_EQ(10u, file.Write("0123456789", 10));
    EXPECT_EQ(10, file.GetPosition());
    unsigned long size = 0;
    void* buffer = file.GetMemoryFileInfo(size);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(10u, size);
    EXPECT_EQ(0, memcmp(buffer, "0123456789", 10));

    // capacity is 11: one more byte fits in place, then the buffer at least doubles
    EXPECT_EQ(1u, file.Write("a", 1));
    EXPECT_EQ(buffer, file.GetMemoryFileInfo(size));
    file.Format("%s", "bcdef");
    // Five more bytes (11 + 5 = 16) exceed the capacity, so the data may have moved and the
    // address must be fetched again.
    buffer = file.GetMemoryFileInfo(size);
    EXPECT_EQ(16u, size);
    EXPECT_EQ(0, memcmp(buffer, "0123456789abcdef", 16));

    // writing inside the data overwrites without changing the size
    file.SetPosition(2);
    EXPECT_EQ(2u, file.Write("XY", 2));
    // Taken before Close, because afterwards the file no longer gives the address needed to free
    // the buffer.
    buffer = file.GetMemoryFileInfo(size);
    EXPECT_EQ(16u, size);
    EXPECT_EQ(0, memcmp(buffer, "01XY456789abcdef", 16));
    file.Close();
    unsigned long after = 1;
    EXPECT_EQ(nullptr, file.GetMemoryFileInfo(after));
    EXPECT_EQ(0u, after);
    QmtSdkFree(buffer); // the caller keeps owning the buffer
}

TEST(VMemoryFile, FixedBufferCutsWrites)
{
    char bytes[8] = {0};
    VMemoryFile file;
    ASSERT_TRUE(file.Open(bytes, 8, false));
    file.SetPosition(6);
    EXPECT_EQ(2u, file.Write("12345", 5));
    EXPECT_EQ(0, memcmp(bytes + 6, "12", 2));
    EXPECT_EQ(0u, file.Write("x", 1));
    EXPECT_EQ(0u, file.Write(nullptr, 1));
    file.Format("%d", 123); // cut like any write
    EXPECT_EQ(8, file.GetPosition());
}

TEST(VMemoryFile, ReadStringStopsAfterLineFeed)
{
    char bytes[] = {'a', 'b', '\n', 'c', 'd'};
    char line[10];
    VMemoryFile file;
    ASSERT_TRUE(file.Open(bytes, sizeof(bytes), false));
    // The size counts the terminator, and the line feed is kept in the result.
    EXPECT_STREQ("ab\n", file.ReadString(line, 10));
    EXPECT_STREQ("cd", file.ReadString(line, 10));
    EXPECT_EQ(nullptr, file.ReadString(line, 10));

    file.SetPosition(0);
    EXPECT_STREQ("a", file.ReadString(line, 2));
    // Size 1 has room for the terminator alone: the result is empty but not null, and no byte is
    // consumed.
    EXPECT_STREQ("", file.ReadString(line, 1));
    EXPECT_EQ(1, file.GetPosition());
    EXPECT_EQ(nullptr, file.ReadString(nullptr, 10));
    EXPECT_EQ(nullptr, file.ReadString(line, 0));
}

TEST(VMemoryFile, SeekClampsToTheData)
{
    char bytes[20] = {0};
    VMemoryFile file;
    ASSERT_TRUE(file.Open(bytes, sizeof(bytes), false));
    struct Case
    {
        long start;
        int origin;
        long offset;
        long expected;
    };
    // An offset from the end counts backwards: 20 - 4 = 16. Results outside the data are clamped,
    // as 5 - 100 to 0, and an unknown origin such as 7 goes to 0.
    const Case cases[] = {
        {5, kSeekCurrent, -100, 0}, {0, kSeekBegin, 1000, 20}, {5, kSeekCurrent, 3, 8},
        {5, kSeekEnd, 0, 20},       {5, kSeekEnd, 4, 16},      {5, 7, 3, 0},
        {5, kSeekBegin, -1, 0},
    };
    for (const Case& c : cases) {
        file.SetPosition(c.start);
        file.Seek(c.origin, c.offset);
        EXPECT_EQ(c.expected, file.GetPosition()) << c.origin << " " << c.offset;
    }
    file.SetPosition(5);
    file.SetPosition(21); // beyond the data: ignored
    EXPECT_EQ(5, file.GetPosition());
}

TEST(VMemoryFile, ReadsNeverPassTheData)
{
    unsigned char bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    VMemoryFile file;
    ASSERT_TRUE(file.Open(bytes, sizeof(bytes), false));
    int value = 0;
    // The flag picks the byte order: bytes 1 2 3 4 give 0x04030201 with false and 0x01020304 with
    // true.
    EXPECT_EQ(0x04030201, file.ReadInt32(&value, false));
    EXPECT_EQ(0, file.ReadInt32(nullptr, false));
    file.SetPosition(0);
    EXPECT_EQ(0x01020304, file.ReadInt32(&value, true));

    char buffer[4];
    // The third argument asks for all or nothing: with three bytes left of the four wanted, the
    // position does not move.
    EXPECT_EQ(0u, file.Read(buffer, 4, true)); // only 3 left
    EXPECT_EQ(4, file.GetPosition());
    EXPECT_EQ(3u, file.Read(buffer, 4));
    EXPECT_EQ(0, memcmp(buffer, "\x05\x06\x07", 3));

    file.SetPosition(6);
    short half = 9;
    // One byte is left where two are needed, so the variable keeps its 9.
    EXPECT_EQ(0, file.ReadInt16(&half, false));
    EXPECT_EQ(9, half);
    EXPECT_EQ(6, file.GetPosition());
    unsigned char last = 0;
    EXPECT_EQ(7, file.ReadUChar(&last));
    EXPECT_EQ(0, file.ReadChar(reinterpret_cast<char*>(&last)));
    EXPECT_TRUE(file.EndOfFile());
    EXPECT_EQ(0, file.GetError());
}
} // namespace
