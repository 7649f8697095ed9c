/*
 * Exercises file reading and writing against real files in a scratch folder, going through the
 * stream and then often reading the file back by name to see what reached it. The VFile tests
 * cover open modes, the neutral results of a stream that failed to open, byte order, seeking,
 * truncation and early writing to disk. The VFgets tests work on a plain C stream instead and pin
 * down where a line ends when carriage returns or a small buffer are involved. Streams are closed
 * before the file is read back by name, so that buffered bytes are counted.
 */
#include "base/files/VFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "ScratchDir.h"

namespace {
TEST(VFile, ModeTextFollowsModeAndTextFlag)
{
    ScratchDir dir;
    const std::string path = dir / "a.bin";
    VFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileModeReadWrite, false)); // "w+b": creates, reads back
    EXPECT_EQ(kFileModeReadWrite, file.GetFileMode());
    EXPECT_EQ(5u, file.Write("hello", 5));
    // Goes back to the first byte, and a C stream open for update also needs a reposition between
    // a write and a read.
    file.SetPosition(0);
    // Zeroed and longer than the text, so the five bytes read are followed by a terminator for the
    // string comparison.
    char buffer[8] = {0};
    EXPECT_EQ(5u, file.Read(buffer, sizeof(buffer)));
    EXPECT_STREQ("hello", buffer);
    file.Close();
    EXPECT_FALSE(file.IsOpened());

    // Append keeps the five bytes already there: "hello" and then "!" give "hello!".
    ASSERT_TRUE(file.Open(path.c_str(), kFileModeAppend, true));
    EXPECT_EQ(1u, file.Write("!", 1));
    file.Close();
    EXPECT_EQ("hello!", ScratchDir::ReadFile(path));

    ASSERT_TRUE(file.Open(path.c_str(), kFileModeRead, true)); // "rt"
    EXPECT_EQ(0u, file.Write("x", 1));                         // not writable: nothing written
    file.Close();
}

TEST(VFile, FailedOpenKeepsNameAndEveryOperationIsNeutral)
{
    ScratchDir dir;
    const std::string path = dir / "missing.txt";
    VFile file;
    EXPECT_FALSE(file.Open(path.c_str(), kFileModeRead, false));
    EXPECT_STREQ(path.c_str(), file.GetFullFileName());
    EXPECT_FALSE(file.IsOpened());

    // The x's are a marker: the failed reads below must leave them, which the last line of the
    // test checks.
    char buffer[4] = {'x', 'x', 'x', 0};
    int value = 7;
    // Starts at 99 to show that a failed GetMemoryFileInfo sets its size to 0, whereas a failed
    // ReadInt32 leaves its argument at 7.
    unsigned long size = 99;
    EXPECT_EQ(0u, file.Read(buffer, 3));
    EXPECT_EQ(nullptr, file.ReadString(buffer, 4));
    EXPECT_EQ(0, file.ReadInt32(&value, false));
    EXPECT_EQ(7, value);
    EXPECT_EQ(0u, file.Write("ab", 2));
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ(0, file.GetError());
    EXPECT_FALSE(file.EndOfFile());
    EXPECT_EQ(-1, file.Truncate(0));
    EXPECT_EQ(nullptr, file.GetMemoryFileInfo(size));
    EXPECT_EQ(0u, size);
    file.Seek(kSeekBegin, 3);
    file.Format("%d", 1);
    file.Close();
    EXPECT_STREQ("xxx", buffer);
}

TEST(VFile, TypedReadsUseHostOrderAndSwap)
{
    ScratchDir dir;
    const std::string path = dir / "n.bin";
    // Seven bytes are used up exactly: four for the int, which is read twice, two for the short
    // and one for the signed char. The last read then meets the end of the file.
    ScratchDir::WriteFile(path, std::string("\x01\x02\x03\x04\x01\x02\xff", 7));
    VFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileModeRead, false));
    int value = 0;
    // Unswapped, the bytes 01 02 03 04 give 0x04030201 on a little-endian host, which this
    // expectation assumes. With the swap flag the same bytes give 0x01020304.
    EXPECT_EQ(0x04030201, file.ReadInt32(&value, false));
    file.SetPosition(0);
    EXPECT_EQ(0x01020304, file.ReadInt32(&value, true));
    EXPECT_EQ(0x01020304, value);
    short half = 0;
    EXPECT_EQ(0x0102, file.ReadInt16(&half, true));
    char c = 0;
    EXPECT_EQ(-1, file.ReadChar(&c)); // signed byte 0xff
    unsigned char u = 0;
    EXPECT_EQ(0, file.ReadUChar(&u)); // nothing left
}

TEST(VFile, SeekWithUnknownOriginCountsFromStart)
{
    ScratchDir dir;
    const std::string path = dir / "s.bin";
    ScratchDir::WriteFile(path, "0123456789abcdefghij");
    VFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileModeRead, false));
    file.Seek(kSeekCurrent, 4);
    EXPECT_EQ(4, file.GetPosition());
    // 5 stands for an origin that is not known. The position is 4 here, so counting from the
    // current place would give 14; the expected 10 shows that the start is used.
    file.Seek(5, 10);
    EXPECT_EQ(10, file.GetPosition());
    // Two back from the end of twenty bytes is 18, which leaves "ij" for the next read.
    file.Seek(kSeekEnd, -2);
    EXPECT_EQ(18, file.GetPosition());
    char buffer[4] = {0};
    // Asking for three bytes when two are left is what sets the end-of-file mark; standing at the
    // end without reading past it would not.
    EXPECT_EQ(2u, file.Read(buffer, 3));
    EXPECT_STREQ("ij", buffer);
    EXPECT_TRUE(file.EndOfFile());
    file.ClearError();
    EXPECT_FALSE(file.EndOfFile());
}

TEST(VFile, FormatTruncateRemoveAndRename)
{
    ScratchDir dir;
    const std::string path = dir / "f.txt";
    const std::string other = dir / "g.txt";
    VFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileModeReadWrite, false));
    // Writes the five bytes "n=42;". The cut to three leaves "n=4", and reading the file after
    // Close shows that closing the stream doesn't bring the rest back.
    file.Format("%s=%d;", "n", 42);
    EXPECT_EQ(0, file.Truncate(3));
    file.Close();
    EXPECT_EQ("n=4", ScratchDir::ReadFile(path));

    EXPECT_EQ(0, VFile::Rename(path.c_str(), other.c_str()));
    EXPECT_FALSE(ScratchDir::Exists(path));
    EXPECT_EQ(0, VFile::Remove(other.c_str()));
    // The file is already gone, so a second removal reports failure with a nonzero result.
    EXPECT_NE(0, VFile::Remove(other.c_str()));
}

TEST(VFile, OpenWhileOpenLeavesTheFirstStream)
{
    ScratchDir dir;
    const std::string first = dir / "1.txt";
    const std::string second = dir / "2.txt";
    ScratchDir::WriteFile(first, "one");
    ScratchDir::WriteFile(second, "two");
    VFile file;
    ASSERT_TRUE(file.Open(first.c_str(), "rb"));
    // The refused open must change neither the stored name nor the stream, so the read below still
    // yields "one".
    EXPECT_FALSE(file.Open(second.c_str(), "rb"));
    EXPECT_STREQ(first.c_str(), file.GetFullFileName());
    char buffer[4] = {0};
    EXPECT_EQ(3u, file.Read(buffer, 3));
    EXPECT_STREQ("one", buffer);
}

// Sending data to the disk early changes nothing of what the file holds or
// where the stream stands, also across rewrites of earlier bytes and reads.
TEST(VFile, WriteBehindKeepsContentAndPosition)
{
    ScratchDir dir;
    const std::string path = dir / "behind.bin";
    VFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "w+b"));
    file.SetWriteBehind(5);
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        const std::string piece = "piece" + std::to_string(i) + ";";
        EXPECT_EQ(piece.size(), file.Write(piece.data(), piece.size()));
        expected += piece;
        // Pieces are seven bytes up to "piece9;" and eight from "piece10;" on, so the position
        // runs 7, 14 and so on up to 150.
        EXPECT_EQ(static_cast<long>(expected.size()), file.GetPosition());
    }
    // Overwrites bytes 2 to 4 of "piece0;", which makes it "piECE0;" without changing the length.
    // This reaches back into data that may already have been sent to the disk.
    file.SetPosition(2);
    EXPECT_EQ(3u, file.Write("ECE", 3));
    expected.replace(2, 3, "ECE");
    file.SetPosition(0);
    char head[8] = {0};
    EXPECT_EQ(7u, file.Read(head, 7));
    EXPECT_EQ(expected.substr(0, 7), std::string(head));
    EXPECT_TRUE(file.Sync());
    EXPECT_EQ(0, file.GetError());
    file.Close();
    EXPECT_EQ(expected, ScratchDir::ReadFile(path));
}

// One text and the strings that successive calls must return for it. The size is the one handed to
// VFgets and counts the terminator, so size 4 yields at most three characters.
struct FgetsCase
{
    const char* text;
    int size;
    std::vector<const char*> lines; // nullptr marks the end
};

TEST(VFgets, CarriageReturnsEndLines)
{
    // A lone carriage return ends a line, and one followed by a newline ends it together with that
    // newline if both fit. With size 3, "a\r" fills the buffer and the newline comes back as a
    // line of its own; with size 2 each character does.
    const std::vector<FgetsCase> cases = {
        {"a\r\nb", 10, {"a\r\n", "b", nullptr}},
        {"a\r\nb", 2, {"a", "\r", "\n", "b", nullptr}},
        {"a\r\nb", 3, {"a\r", "\n", "b", nullptr}},
        {"a\rb\n", 10, {"a\r", "b\n", nullptr}},
        {"ab\r", 10, {"ab\r", nullptr}},
        {"", 10, {nullptr}},
        {"abcdef", 4, {"abc", "def", nullptr}},
    };
    ScratchDir dir;
    const std::string path = dir / "lines.txt";
    for (const FgetsCase& c : cases) {
        ScratchDir::WriteFile(path, c.text);
        FILE* stream = fopen(path.c_str(), "rb");
        ASSERT_NE(nullptr, stream);
        char buffer[16];
        for (size_t i = 0; i < c.lines.size(); ++i) {
            char* line = VFgets(buffer, c.size, stream);
            if (c.lines[i] == nullptr) {
                EXPECT_EQ(nullptr, line) << c.text << " size " << c.size;
                // At the end the buffer is made empty as well, unlike with the standard fgets,
                // which leaves it untouched there.
                EXPECT_STREQ("", buffer);
            } else {
                ASSERT_NE(nullptr, line) << c.text << " size " << c.size << " line " << i;
                EXPECT_STREQ(c.lines[i], line) << c.text << " size " << c.size << " line " << i;
            }
        }
        fclose(stream);
    }
}

TEST(VFgets, TinySizes)
{
    char buffer[2] = {'x', 'x'};
    // Size 0 has no room even for a terminator and gives null. Size 1 has room for that alone, so
    // the result is an empty string in the caller's buffer and not the null that marks the end.
    EXPECT_EQ(nullptr, VFgets(buffer, 0, stdin));
    EXPECT_EQ(buffer, VFgets(buffer, 1, stdin));
    EXPECT_STREQ("", buffer);
}
} // namespace
