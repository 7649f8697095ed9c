/*
 * Checks the directory iterator and the functions that build the path of the temporary folder.
 * VDir tests work on real folders inside a ScratchDir: Open stands on the first entry, Next moves
 * on until it returns false, and Create, Delete and IsEmpty take a path of their own. The TempPath
 * test changes TMPDIR through TmpDirSetting, which restores it, and compares lengths right at the
 * edge of the buffer size.
 */
#include "base/files/VDir.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchDir.h"
#include "base/files/TempPath.h"

namespace {
TEST(VDir, WalksEveryEntry)
{
    ScratchDir dir;
    ScratchDir::WriteFile(dir / "a.txt", "a");
    ScratchDir::WriteFile(dir / "archive.tar.gz", "b");
    ScratchDir::WriteFile(dir / "README", "c");
    mkdir((dir / "sub").c_str(), 0700);

    VDir iterator;
    ASSERT_TRUE(iterator.Open(dir.Path().c_str()));
    std::set<std::string> names;
    std::set<std::string> folders;
    std::set<std::string> extensions;
    // Open has already read the first entry, so a loop that began with Next would miss it. The
    // order of entries is up to the file system, hence the sets.
    do {
        names.insert(iterator.Name());
        extensions.insert(std::string(iterator.Name()) + "=" + iterator.GetExt());
        if (iterator.GetType())
            folders.insert(iterator.Name());
    } while (iterator.Next());
    EXPECT_EQ((std::set<std::string>{".", "..", "a.txt", "archive.tar.gz", "README", "sub"}), names);
    EXPECT_EQ((std::set<std::string>{".", "..", "sub"}), folders);
    EXPECT_TRUE(extensions.count("archive.tar.gz=gz"));
    EXPECT_TRUE(extensions.count("README="));
    // After the end, the iterator reports an empty name and no folder. Close works once; a second
    // call returns -1.
    EXPECT_FALSE(iterator.Next());
    EXPECT_STREQ("", iterator.Name());
    EXPECT_FALSE(iterator.GetType());
    EXPECT_EQ(0, iterator.Close());
    EXPECT_EQ(-1, iterator.Close());
}

TEST(VDir, OpenDropsTheVolumePrefix)
{
    ScratchDir dir;
    VDir iterator;
    // The text up to the colon is dropped, so "vol:" before an absolute path opens that path, and
    // "vol:" alone opens the root.
    EXPECT_TRUE(iterator.Open(("vol:" + dir.Path()).c_str()));
    iterator.Close();
    VDir root;
    EXPECT_TRUE(root.Open("vol:"));
    bool sawTmp = false;
    do
        sawTmp = sawTmp || std::string(root.Name()) == "tmp";
    while (root.Next());
    EXPECT_TRUE(sawTmp);
    VDir missing;
    EXPECT_FALSE(missing.Open((dir / "missing").c_str()));
}

TEST(VDir, CreateOpensNewAndExistingDirectories)
{
    ScratchDir dir;
    const std::string path = dir / "made";
    VDir first;
    EXPECT_TRUE(first.Create(path.c_str()));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    VDir second;
    // An existing folder is no error: Create opens it just as it opens a new one.
    EXPECT_TRUE(second.Create(path.c_str()));
}

TEST(VDir, DeleteRemovesFilesButNotSubdirectories)
{
    ScratchDir dir;
    const std::string flat = dir / "flat";
    mkdir(flat.c_str(), 0700);
    ScratchDir::WriteFile(flat + "/1", "1");
    ScratchDir::WriteFile(flat + "/2", "2");
    VDir iterator;
    EXPECT_EQ(0, iterator.Delete(flat.c_str()));
    EXPECT_FALSE(ScratchDir::Exists(flat));

    const std::string nested = dir / "nested";
    mkdir(nested.c_str(), 0700);
    mkdir((nested + "/sub").c_str(), 0700);
    ScratchDir::WriteFile(nested + "/file", "f");
    // Delete does not descend into folders, so the nested one makes it fail. The plain file is
    // gone by then; a failed call does not restore it.
    EXPECT_NE(0, iterator.Delete(nested.c_str()));
    EXPECT_FALSE(ScratchDir::Exists(nested + "/file"));
    EXPECT_TRUE(ScratchDir::Exists(nested + "/sub"));

    // a link to a folder is removed, the folder it names is kept
    const std::string linked = dir / "linked";
    const std::string target = dir / "target";
    mkdir(linked.c_str(), 0700);
    mkdir(target.c_str(), 0700);
    ScratchDir::WriteFile(target + "/keep", "k");
    ASSERT_EQ(0, symlink(target.c_str(), (linked + "/link").c_str()));
    EXPECT_EQ(0, iterator.Delete(linked.c_str()));
    EXPECT_TRUE(ScratchDir::Exists(target + "/keep"));
}

TEST(VDir, IsEmptyLooksAtEveryEntry)
{
    ScratchDir dir;
    VDir iterator;
    EXPECT_TRUE(iterator.IsEmpty(dir.Path().c_str()));
    // A folder that does not exist counts as empty too, so a true result does not prove that it is
    // there.
    EXPECT_TRUE(iterator.IsEmpty((dir / "missing").c_str()));
    ScratchDir::WriteFile(dir / "only", "x");
    EXPECT_FALSE(iterator.IsEmpty(dir.Path().c_str()));
}

// Sets or clears TMPDIR for one test and restores it.
class TmpDirSetting
{
public:
    // mHad keeps an unset variable apart from one set to empty text. The old value is copied,
    // because the pointer from getenv may not survive the setenv that follows.
    explicit TmpDirSetting(const char* value)
    {
        const char* old = getenv("TMPDIR");
        mHad = old != nullptr;
        if (mHad)
            mOld = old;
        if (value != nullptr)
            setenv("TMPDIR", value, 1);
        else
            unsetenv("TMPDIR");
    }
    ~TmpDirSetting()
    {
        if (mHad)
            setenv("TMPDIR", mOld.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    bool mHad = false;
    std::string mOld;
};

TEST(TempPath, FollowsTmpDir)
{
    struct Case
    {
        const char* tmpdir;
        unsigned long size;
        const char* expected; // nullptr: nothing written, 0 returned
    };
    // The size must cover the closing slash and the final zero: "/var/tmp" has 8 characters and
    // needs 10, so 9 is refused. A slash already present is not doubled. An unset or empty TMPDIR
    // falls back to "/tmp/", which needs 6. The returned length leaves out the zero.
    const Case cases[] = {
        {"/var/tmp", 10, "/var/tmp/"}, {"/var/tmp", 9, nullptr}, {"/var/tmp/", 10, "/var/tmp/"},
        {nullptr, 6, "/tmp/"},         {nullptr, 5, nullptr},    {"", 6, "/tmp/"},
    };
    for (const Case& c : cases) {
        TmpDirSetting setting(c.tmpdir);
        char buffer[16];
        // Shows whether a refused call wrote anything at all, even a cut path.
        strcpy(buffer, "untouched");
        unsigned long length = GetTempPath(c.size, buffer, 0);
        if (c.expected == nullptr) {
            EXPECT_EQ(0u, length);
            EXPECT_STREQ("untouched", buffer);
        } else {
            EXPECT_EQ(strlen(c.expected), length);
            EXPECT_STREQ(c.expected, buffer);
        }
    }
    {
        TmpDirSetting setting(nullptr);
        char buffer[4];
        // Without TMPDIR this function falls back to "/", not "/tmp/"; one character and the zero
        // need 2 bytes.
        EXPECT_EQ(1u, GetDevPath(2, buffer));
        EXPECT_STREQ("/", buffer);
        EXPECT_EQ(0u, GetDevPath(1, buffer));
        EXPECT_STREQ("/tmp/", kGetTempPath());
    }
    {
        TmpDirSetting setting("/x");
        char buffer[4];
        EXPECT_EQ(3u, GetDevPath(4, buffer));
        EXPECT_STREQ("/x/", buffer);
        std::string huge(2000, 'd');
        // This setting is destroyed before the outer one, so TMPDIR returns to "/x" first and then
        // to its original state. The overlong path gives empty text, not a shortened path to some
        // other folder.
        TmpDirSetting tooLong(("/" + huge).c_str());
        EXPECT_STREQ("", kGetTempPath());
    }
}
} // namespace
