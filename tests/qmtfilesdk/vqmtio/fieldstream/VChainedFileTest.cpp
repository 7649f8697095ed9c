/*
 * Runs VChainedFile over each kind of storage it can open: a disk file reached through a second
 * layer, a VFile owned by the caller, and a block of memory, and also with nothing opened. The
 * checks follow the mode, position and return values through opening, writing, closing and failed
 * opens.
 */
#include "vqmtio/fieldstream/VChainedFile.h"

#include "base/files/VFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/qmtchainXXXXXX";
        mPath = mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::string command = "rm -rf '" + mPath + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << mPath;
    }
    std::string File(const char* name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};
} // namespace

TEST(VChainedFile, DiskFilesThroughAChain)
{
    // Declared before the chain so that the directory is removed after the chain is destroyed.
    TempDir dir;
    const std::string path = dir.File("a.bin");
    VChainedFile* inner = new VChainedFile();
    VChainedFile outer(0, inner, VChainedFile::eClosed, true);
    ASSERT_TRUE(outer.Open(path.c_str(), "w+b"));
    EXPECT_EQ(VChainedFile::eWrite, outer.GetMode());
    EXPECT_EQ(20u, outer.Format("%s", "01234567890123456789"));
    EXPECT_EQ(20, outer.GetPosition());
    EXPECT_STREQ(path.c_str(), outer.GetFullFileName());
    outer.Close();
    EXPECT_EQ(VChainedFile::eClosed, outer.GetMode());

    // Re-opening replaces the owned file object.
    ASSERT_TRUE(outer.Open(path.c_str(), 0, false));
    EXPECT_EQ(VChainedFile::eRead, outer.GetMode());
    char line[64] = {};
    ASSERT_NE(nullptr, outer.ReadString(line, sizeof(line)));
    EXPECT_STREQ("01234567890123456789", line);
    // The line has no line feed, so the end may show at once or only when a further read gives
    // nothing; both are accepted.
    EXPECT_TRUE(outer.EndOfFile() || outer.Read(line, 1) == 0);
    // Starts nonzero so that the check for 0 proves the call sets it.
    unsigned long size = 99;
    EXPECT_EQ(nullptr, outer.GetMemoryFileInfo(size)) << "the outer layer holds no storage";
    EXPECT_EQ(0u, size);

    // The chain is still open for reading here, so this also shows that a failed open drops the
    // earlier file.
    EXPECT_FALSE(outer.Open(dir.File("missing").c_str(), "rb"));
    EXPECT_EQ(VChainedFile::eClosed, outer.GetMode());
}

TEST(VChainedFile, ACallersFileOutlivesTheChain)
{
    TempDir dir;
    VFile file;
    ASSERT_TRUE(file.Open(dir.File("b.bin").c_str(), kFileModeReadWrite, false));
    {
        // The inner scope destroys the chain first; the checks after it use the VFile directly.
        VChainedFile chain;
        ASSERT_TRUE(chain.Open(&file));
        EXPECT_EQ(VChainedFile::eWrite, chain.GetMode());
        EXPECT_EQ(3u, chain.Write("abc", 3));
    }
    EXPECT_TRUE(file.IsOpened());
    EXPECT_EQ(3, file.GetPosition());
    file.Close();
}

TEST(VChainedFile, MemoryBuffersReportReadMode)
{
    char data[8] = "abcdefg";
    VChainedFile chain;
    // Seven of the eight bytes are handed over, leaving the terminating null outside the range for
    // the string comparison below.
    ASSERT_TRUE(chain.Open(static_cast<void*>(data), 7ul, false));
    EXPECT_EQ(VChainedFile::eRead, chain.GetMode());
    chain.SetPosition(2);
    // Replaces "cd" at offsets 2 and 3 in the caller's own array; the write succeeds although the
    // mode stays eRead.
    EXPECT_EQ(2u, chain.Write("XY", 2));
    EXPECT_EQ(VChainedFile::eRead, chain.GetMode());
    unsigned long size = 0;
    EXPECT_EQ(data, chain.GetMemoryFileInfo(size));
    EXPECT_EQ(7u, size);
    EXPECT_STREQ("abXYefg", data);
    EXPECT_FALSE(chain.Open(static_cast<void*>(nullptr), 4ul, false));
    EXPECT_EQ(VChainedFile::eClosed, chain.GetMode());
}

TEST(VChainedFile, UnopenedLayerIsNeutral)
{
    VChainedFile chain;
    char buffer[4];
    EXPECT_FALSE(chain.IsOpened());
    EXPECT_EQ(0u, chain.Read(buffer, 4));
    EXPECT_EQ(nullptr, chain.ReadString(buffer, 4));
    EXPECT_EQ(0u, chain.Write("x", 1));
    EXPECT_EQ(0, chain.GetPosition());
    EXPECT_EQ(-1, chain.Truncate(0));
    chain.Close();
}
