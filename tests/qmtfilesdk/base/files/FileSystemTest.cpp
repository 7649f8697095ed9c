/*
 * Checks the file and directory helpers against a real file system, using a new scratch directory
 * for nearly every test. Each test builds its files with ScratchDir or plain POSIX calls, runs a
 * helper, and then looks at the disk independently of the helper's own answer. Failure cases
 * matter as much as successes: missing paths, blocked folders, full devices and links each have a
 * fixed expected result. One test changes the working directory of the whole process and has to
 * put it back.
 */
#include "base/files/FileSystem.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchDir.h"

namespace {
TEST(FileSystem, ExistenceAndReadOnly)
{
    ScratchDir dir;
    const std::string file = dir / "f.txt";
    ScratchDir::WriteFile(file, "x");
    EXPECT_TRUE(FileExist(file.c_str()));
    EXPECT_FALSE(FileExist((dir / "missing").c_str()));
    EXPECT_FALSE(FileExist(""));
    EXPECT_FALSE(FileExist(nullptr));

    EXPECT_FALSE(FileIsReadOnly(file.c_str()));
    chmod(file.c_str(), 0444);
    EXPECT_TRUE(FileIsReadOnly(file.c_str()));
    EXPECT_FALSE(FileIsReadOnly((dir / "missing").c_str()));

    // The empty path counts as an existing directory, although FileExist above rejects it as a
    // file.
    EXPECT_TRUE(VDirectoryExist(""));
    EXPECT_TRUE(VDirectoryExist(dir.Path().c_str()));
    EXPECT_FALSE(VDirectoryExist(file.c_str()));
    EXPECT_FALSE(VDirectoryExist((dir / "missing").c_str()));
}

TEST(FileSystem, CopyFile)
{
    ScratchDir dir;
    const std::string source = dir / "source.bin";
    const std::string copy = dir / "copy.bin";

    // The destination is the first argument and the source the second. An empty source must still
    // produce a file.
    ScratchDir::WriteFile(source, "");
    EXPECT_TRUE(VCopyFile(copy.c_str(), source.c_str()));
    EXPECT_TRUE(ScratchDir::Exists(copy));
    EXPECT_EQ("", ScratchDir::ReadFile(copy));

    // more than one chunk, with zero bytes
    std::string bytes(1048576 + 17, '\0');
    // Every seventh byte gets the low byte of its index and the rest stay zero, so lost or shifted
    // blocks show up. The 17 bytes beyond 1 MiB force a short last block.
    for (size_t i = 0; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(i);
    ScratchDir::WriteFile(source, bytes);
    EXPECT_TRUE(VCopyFile(copy.c_str(), source.c_str()));
    EXPECT_EQ(bytes, ScratchDir::ReadFile(copy));

    EXPECT_FALSE(VCopyFile(copy.c_str(), (dir / "missing").c_str()));
    EXPECT_FALSE(VCopyFile((dir / "no/such/dir/x").c_str(), source.c_str()));

    // copying a file onto itself leaves it whole
    EXPECT_FALSE(VCopyFile(source.c_str(), source.c_str()));
    // Opening the destination for writing could empty the source before it is read; the unchanged
    // size shows that the refusal comes before that.
    EXPECT_EQ(bytes.size(), ScratchDir::ReadFile(source).size());
}

TEST(FileSystem, CopyFileReportsWriteErrors)
{
    // On Linux each write to /dev/full fails with "no space left", which gives a write error
    // without filling a disk.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    ScratchDir dir;
    const std::string source = dir / "source.bin";
    ScratchDir::WriteFile(source, std::string(70000, 'x'));
    EXPECT_FALSE(VCopyFile("/dev/full", source.c_str()));
}

TEST(FileSystem, RemoveDirectories)
{
    ScratchDir dir;
    const std::string top = dir / "top";
    mkdir(top.c_str(), 0700);
    mkdir((top + "/sub").c_str(), 0700);
    ScratchDir::WriteFile(top + "/a", "a");
    ScratchDir::WriteFile(top + "/sub/b", "b");

    // Without recursion the files directly in top are deleted, but sub remains, so top cannot be
    // removed and the result is false. The recursive call then finishes the job.
    EXPECT_FALSE(VDirectoryRemove(top.c_str(), false));
    EXPECT_FALSE(ScratchDir::Exists(top + "/a"));
    EXPECT_TRUE(ScratchDir::Exists(top + "/sub/b"));
    EXPECT_TRUE(VDirectoryRemove(top.c_str(), true));
    EXPECT_FALSE(ScratchDir::Exists(top));

    // links inside the tree are removed, never followed
    const std::string outside = dir / "outside";
    mkdir(outside.c_str(), 0700);
    ScratchDir::WriteFile(outside + "/keep", "k");
    mkdir(top.c_str(), 0700);
    ASSERT_EQ(0, symlink(outside.c_str(), (top + "/link").c_str()));
    EXPECT_TRUE(VDirectoryRemove(top.c_str(), true));
    // Removing the link must not reach its target: top is gone, while the file in the linked
    // directory survives.
    EXPECT_TRUE(ScratchDir::Exists(outside + "/keep"));

    EXPECT_FALSE(VDirectoryRemove((dir / "missing").c_str(), true));

    const std::string renamed = dir / "renamed";
    EXPECT_TRUE(VDirectoryRename(outside.c_str(), renamed.c_str()));
    EXPECT_TRUE(ScratchDir::Exists(renamed + "/keep"));
    // The first rename moved outside away, so the same call now has no source and must fail.
    EXPECT_FALSE(VDirectoryRename(outside.c_str(), renamed.c_str()));
}

TEST(FileSystem, EnsureDirectoryExistance)
{
    ScratchDir dir;
    const std::string deep = dir / "a/b/c/file.txt";
    // The last part of the path is taken as a file name: a, b and c are created, file.txt is not.
    EXPECT_TRUE(VEnsureDirectoryExistance(deep.c_str()));
    struct stat info;
    ASSERT_EQ(0, stat((dir / "a/b/c").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(ScratchDir::Exists(deep));
    // The folders exist by now, so this also shows that a repeated call succeeds. The next two
    // paths need no new folder: one has none, the other lies in the root.
    EXPECT_TRUE(VQmtEnsureDirectoryExistance(deep.c_str()));
    EXPECT_TRUE(VEnsureDirectoryExistance("file.txt"));
    EXPECT_TRUE(VEnsureDirectoryExistance("/file.txt"));

    // a file in the way: the folder cannot be made
    ScratchDir::WriteFile(dir / "blocker", "x");
    EXPECT_FALSE(VEnsureDirectoryExistance((dir / "blocker/sub/f").c_str()));

    // folders longer than any fixed buffer
    std::string longPath = dir.Path();
    // The loop adds 10 x 8 + 50 x 9 = 530 characters in sixty nested folders, and one call has to
    // create them all.
    for (int i = 0; i < 60; ++i)
        longPath += "/folder" + std::to_string(i);
    EXPECT_TRUE(VEnsureDirectoryExistance((longPath + "/f").c_str()));
    EXPECT_TRUE(VDirectoryExist(longPath.c_str()));
}

TEST(FileSystem, CurrentDirectory)
{
    ScratchDir dir;
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end, before dir is destroyed.
    const VString saved = VGetCurrentDirectory();
    ASSERT_FALSE(saved.IsEmpty());
    // Zero means success here, unlike the helpers that return true.
    EXPECT_EQ(0, VSetCurrentDirectory(VString(dir.Path().c_str())));
    char buffer[4096];
    // getcwd gives the path with links resolved, which may differ from dir.Path(), so the helpers
    // are compared with buffer.
    ASSERT_NE(nullptr, getcwd(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, VGetCurrentDirectory());
    EXPECT_STREQ(buffer, VQmtGetApplicationDirectory());

    char host[1024];
    ASSERT_EQ(0, gethostname(host, sizeof(host)));
    EXPECT_STREQ((std::string(host) + ":" + buffer).c_str(), VGetCurrentDirectoryWithHostName());

    EXPECT_NE(0, VSetCurrentDirectory(VString((dir / "missing").c_str())));
    EXPECT_EQ(0, VSetCurrentDirectory(saved));
}

TEST(FileSystem, SizesAndDates)
{
    ScratchDir dir;
    struct Case
    {
        size_t size;
        const char* text;
    };
    // The unit is chosen before rounding: 1048575 is still below 1 MiB, so 1023.999 KB shows as
    // "1024 KB". KB values are rounded to whole numbers (1536 / 1024 = 1.5 gives 2), MB values
    // keep one decimal.
    const Case cases[] = {
        {0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1 KB"}, {1536, "2 KB"}, {1048575, "1024 KB"}, {1572864, "1.5 MB"},
    };
    const std::string file = dir / "sized";
    for (const Case& c : cases) {
        ScratchDir::WriteFile(file, std::string(c.size, 'x'));
        EXPECT_STREQ(c.text, GetFileSizeString(file.c_str(), false)) << c.size;
        EXPECT_STREQ(std::to_string(c.size).c_str(), GetFileSizeString(file.c_str(), true));
        EXPECT_EQ(static_cast<long long>(c.size), GetFileSize(file.c_str()));
    }
    // sizes beyond 32 bits, without writing the bytes
    ASSERT_EQ(0, truncate(file.c_str(), 5LL * 1073741824LL + 536870912LL));
    // 5 x 1073741824 + 536870912 = 5905580032 bytes, which is 5.5 x 1073741824. A size held in 32
    // bits would have wrapped.
    EXPECT_STREQ("5.5 GB", GetFileSizeString(file.c_str(), false));
    EXPECT_STREQ("5905580032", GetFileSizeString(file.c_str(), true));
    EXPECT_EQ(5905580032LL, GetFileSize(file.c_str()));

    // A missing file reports the same size as an empty one, so callers that need the difference
    // must test for existence.
    EXPECT_EQ(0, GetFileSize((dir / "missing").c_str()));
    EXPECT_STREQ("0 bytes", GetFileSizeString((dir / "missing").c_str(), false));
    EXPECT_EQ(0, GetFileLastDate((dir / "missing").c_str()));
    EXPECT_STREQ("", GetFileLastDateString((dir / "missing").c_str()));
    EXPECT_FALSE(SetFileLastDate((dir / "missing").c_str(), 1000));

    const long when = 1234567890; // 2009-02-13 23:31:30 UTC
    EXPECT_TRUE(SetFileLastDate(file.c_str(), when));
    EXPECT_EQ(when, GetFileLastDate(file.c_str()));
    // The expected text is built in local time because the day depends on the time zone: this
    // moment is 09/02/13 in UTC but already 09/02/14 further east.
    time_t local = when;
    struct tm parts;
    ASSERT_NE(nullptr, localtime_r(&local, &parts));
    char expected[32];
    strftime(expected, sizeof(expected), "%y/%m/%d", &parts);
    EXPECT_STREQ(expected, GetFileLastDateString(file.c_str()));
}

TEST(FileSystem, HiddenPaths)
{
    ScratchDir dir;
    ScratchDir::WriteFile(dir / ".hidden", "x");
    ScratchDir::WriteFile(dir / "shown.txt", "x");
    EXPECT_TRUE(IsPathHidden((dir / ".hidden").c_str()));
    // The test never creates this path, so the leading dot of the last name is enough. A path that
    // ends in a slash counts as hidden too.
    EXPECT_TRUE(IsPathHidden("/a/.profile.txt"));
    EXPECT_TRUE(IsPathHidden("/a/"));
    EXPECT_FALSE(IsPathHidden((dir / "shown.txt").c_str()));
    EXPECT_FALSE(IsPathHidden((dir / "missing.txt").c_str()));
}

TEST(FileSystem, TempNamesAreCreatedExclusively)
{
    ScratchDir dir;
    VString first = GetTempName(dir.Path().c_str(), "qmt");
    VString second = GetTempNameInDir(dir.Path().c_str(), "qmt");
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_STRNE(first, second);
    // The four extra characters compared are the slash and "qmt"; what follows them is left open.
    EXPECT_EQ(0, strncmp(first, (dir.Path() + "/qmt").c_str(), dir.Path().size() + 4));
    // The file already exists when the name is returned, which reserves the name against later
    // calls.
    EXPECT_TRUE(ScratchDir::Exists(first.Buffer()));

    // the prefix cannot leave the directory
    VString escaped = GetTempName(dir.Path().c_str(), "../up");
    ASSERT_FALSE(escaped.IsEmpty());
    // The slash in the prefix has become an underscore, so "../up" turns into a plain file name
    // starting with ".._up".
    EXPECT_EQ(0, strncmp(escaped, (dir.Path() + "/.._up").c_str(), dir.Path().size() + 6));

    EXPECT_TRUE(GetTempName((dir / "missing").c_str(), "x").IsEmpty());
}
} // namespace
