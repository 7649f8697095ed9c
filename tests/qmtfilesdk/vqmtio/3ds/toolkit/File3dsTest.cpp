/*
 * Checks how the toolkit opens, tracks and closes files. OpenFile3ds gives a file a numbered slot,
 * and reads and writes go to whichever file is the current context, so the tests set the context
 * before each transfer. A file opened for writing appears under its name only when it is closed,
 * or when the same name is opened for reading, and only if nothing failed meanwhile.
 */
#include "Chunk3dsFixture.h"

#include <sys/stat.h>

#include "vqmtio/3ds/toolkit/Prim3ds.h"

using namespace tds;

TEST_F(Chunk3dsTest, AFileOpenedTwiceInOneModeIsOneRecordInOneSlot)
{
    WriteWhole(Path("a.3ds"), "abcdef");
    file3ds* first = OpenFile3ds(Path("a.3ds").c_str(), "rb");
    // "r" and "rb" count as the same mode, so the second open returns the first record and only
    // slot 0 is in use.
    file3ds* second = OpenFile3ds(Path("a.3ds").c_str(), "r");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(GetNextFileContext3ds(), 1);
    EXPECT_EQ(first->size, 6);
}

TEST_F(Chunk3dsTest, OpeningFailsForAMissingFileAndABadModeAndLeavesNoSlot)
{
    EXPECT_EQ(OpenFile3ds(Path("missing.3ds").c_str(), "rb"), nullptr);
    EXPECT_TRUE(HasError(ERR_OPENING_FILE)) << ErrorTexts();
    EXPECT_EQ(GetContextByIndex3ds(0), nullptr);

    WriteWhole(Path("a.3ds"), "abcdef");
    // The mode has neither r nor w, so there is no direction to open the file in.
    EXPECT_EQ(OpenFile3ds(Path("a.3ds").c_str(), "+b"), nullptr);
    EXPECT_TRUE(HasError(ERR_INIT_FAILED)) << ErrorTexts();
    // Every letter here is valid; the mode is refused for its length alone.
    EXPECT_EQ(OpenFile3ds(Path("a.3ds").c_str(), std::string(40, 'r').c_str()), nullptr);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    EXPECT_EQ(OpenFile3ds(nullptr, "rb"), nullptr);
    EXPECT_TRUE(HasError(ERR_INVALID_ARG)) << ErrorTexts();
    EXPECT_EQ(GetContextByIndex3ds(0), nullptr);

    // The first of r and w decides.
    file3ds* reading = OpenFile3ds(Path("a.3ds").c_str(), "xrw");
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->mode, kFileRead3ds);
}

TEST_F(Chunk3dsTest, AClosedSlotIsTakenAgain)
{
    WriteWhole(Path("a.3ds"), "a");
    WriteWhole(Path("b.3ds"), "b");
    WriteWhole(Path("c.3ds"), "c");
    file3ds* a = OpenFile3ds(Path("a.3ds").c_str(), "rb");
    file3ds* b = OpenFile3ds(Path("b.3ds").c_str(), "rb");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->index, 1);
    // Closing a frees slot 0 while b keeps index 1. The next open takes the free slot instead of
    // slot 2.
    CloseFile3ds(a);
    EXPECT_FALSE(IsValidFileIndex3ds(0));
    file3ds* c = OpenFile3ds(Path("c.3ds").c_str(), "rb");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->index, 0);
    EXPECT_EQ(GetNextFileContext3ds(), 2);

    SetContext3ds(b);
    // Slot 2 holds no file, so the call must leave b as the current context.
    SetContextByIndex3ds(GetNextFileContext3ds());
    EXPECT_EQ(GetContext3ds(), b);
    SetContextByIndex3ds(0);
    EXPECT_EQ(GetContext3ds(), c);
}

TEST_F(Chunk3dsTest, AWrittenFileReplacesTheOldOneOnlyWhenComplete)
{
    const std::string target = Path("out.3ds");
    // The unusual permissions show that the replacement takes over the mode of the file it
    // replaces, which a newly created file would not have by itself.
    WriteWhole(target, "old contents");
    ::chmod(target.c_str(), 0640);

    file3ds* file = OpenFile3ds(target.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    SetContext3ds(file);
    WriteString3ds("new");
    // Nothing is put in place before the file is closed.
    EXPECT_EQ(ReadWhole(target), "old contents");
    CloseFile3ds(file);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
    EXPECT_EQ(ReadWhole(target), Z("new"));
    struct stat info = {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A failure while the file is open leaves the old one.
    file = OpenFile3ds(target.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    SetContext3ds(file);
    WriteString3ds("half");
    ReadUShort3ds(); // a read from a file open for writing fails
    ASSERT_NE(ftkerr3ds, 0);
    // The failed read has already marked the write as bad, so closing reports ERR_WRITING_FILE and
    // drops the half-written data. The file still holds "new" from the first write.
    CloseFile3ds(file);
    EXPECT_TRUE(HasError(ERR_WRITING_FILE)) << ErrorTexts();
    EXPECT_EQ(ReadWhole(target), Z("new"));

    // A folder that does not exist: the open fails.
    EXPECT_EQ(OpenFile3ds(Path("none/out.3ds").c_str(), "wb"), nullptr);
    EXPECT_TRUE(HasError(ERR_OPENING_FILE)) << ErrorTexts();
}

TEST_F(Chunk3dsTest, AFileReadWhileItIsRewrittenKeepsReadingItsOldBytes)
{
    const std::string name = Path("same.3ds");
    WriteWhole(name, "0123456789");
    file3ds* reading = OpenFile3ds(name.c_str(), "rb");
    ASSERT_NE(reading, nullptr);
    SetContext3ds(reading);
    char two[2] = {};
    // Takes "01", so the reading position stands at 2 when the file is replaced under the same
    // name.
    ReadVoid3ds(2, two);
    file3ds* writing = OpenFile3ds(name.c_str(), "wb");
    ASSERT_NE(writing, nullptr);
    EXPECT_NE(writing, reading);
    SetContext3ds(writing);
    WriteString3ds("new");
    CloseFile3ds(writing);
    EXPECT_EQ(ReadWhole(name), Z("new"));
    // The context still has to be switched back after the writer is closed. The next three bytes
    // are then "234" from the old contents, although the name now leads to "new".
    SetContext3ds(reading);
    char rest[3] = {};
    ReadVoid3ds(3, rest);
    EXPECT_EQ(std::string(rest, 3), "234");
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();

    // A file open for writing is put in place before it is opened for reading.
    writing = OpenFile3ds(Path("w.3ds").c_str(), "wb");
    SetContext3ds(writing);
    WriteString3ds("written");
    file3ds* back = OpenFile3ds(Path("w.3ds").c_str(), "rb");
    ASSERT_NE(back, nullptr);
    // Seven letters and the terminating zero that WriteString3ds adds.
    EXPECT_EQ(back->size, 8);
}
