// Lists, allocation lists, search paths, environment folders and name
// helpers of the chunk-file library.

#include "components/iff/FLIB/flib.h"

#include "../../../base/files/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<std::string> Folders(FLpath* path)
{
    std::vector<std::string> names;
    // The list is closed by a node that has no next and carries no folder, so the loop stops there
    // and does not record its name.
    for (_FLnode* node = FLgethead(&path->list); node && node->next; node = node->next)
        names.push_back(node->name);
    return names;
}

// A nonzero result accepts the node. With both nodes accepted, the scans differ in the end they
// return: FLfscanlist gives the last node, FLfrscanlist the first.
int AcceptAll(_FLnode*, void*)
{
    return 1;
}

// Restores an environment variable at the end of a test.
class EnvScope
{
public:
    explicit EnvScope(const char* name) : mName(name)
    {
        const char* value = std::getenv(name);
        // Keeps a variable that was unset apart from one set to an empty text, so the destructor
        // can remove the first and restore the second.
        mHad = value != nullptr;
        // The text is copied because a later setenv may invalidate the pointer from getenv.
        if (value)
            mValue = value;
    }
    ~EnvScope()
    {
        if (mHad)
            setenv(mName.c_str(), mValue.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName, mValue;
    bool mHad = false;
};
} // namespace

TEST(FlibSupport, SearchPathsSplitAndBoundTheirFolders)
{
    // Colons and spaces both separate folders, and each folder ends up with exactly one slash.
    FLpath* path = FLbuildpath("a//:b c");
    EXPECT_EQ((std::vector<std::string>{"a/", "b/", "c/"}), Folders(path));
    // The 2000-character folder is left out, but the one after it is still added.
    ff_addpath(path, (std::string(2000, 'x') + " d").c_str());
    EXPECT_EQ((std::vector<std::string>{"a/", "b/", "c/", "d/"}), Folders(path));
    FLfreepath(path);
}

TEST(FlibSupport, ListsAndScans)
{
    _FLlist* list = FLnewlist();
    EXPECT_EQ(nullptr, FLgethead(list));
    _FLnode* first = FLnewnode("one", 1, sizeof(_FLnode));
    _FLnode* second = FLnewnode("two", 2, sizeof(_FLnode));
    FLtailnode(list, first);
    FLtailnode(list, second);
    EXPECT_EQ(first, FLgethead(list));
    EXPECT_EQ(second, FLgettail(list));
    EXPECT_EQ(second, FLfscanlist(list, AcceptAll, nullptr));
    EXPECT_EQ(first, FLfrscanlist(list, AcceptAll, nullptr));
    EXPECT_EQ(second, FLgetnodebytype(list, 2));
    // Without a function to accept a node, nothing is found.
    EXPECT_EQ(nullptr, FLscanlist(list, nullptr, nullptr));
    // The node is still linked as the tail when it is put at the head.
    FLheadnode(list, second);
    EXPECT_EQ(second, FLgethead(list));
    _FLlist* other = FLnewlist();
    // The nodes move from the second argument to the first. The emptied list still exists and is
    // freed on its own below.
    FLmergelist(other, list);
    EXPECT_EQ(nullptr, FLgethead(list));
    EXPECT_EQ(second, FLgethead(other));
    FLfreelist(list);
    FLfreelist(other);
}

TEST(FlibSupport, AllocationLists)
{
    _FLlist* key = FLnewmkey();
    void* block = FLmalloc(16, key);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(nullptr, FLmalloc(0, key));
    // The block already holds 16 bytes, so a request for 8 returns it unchanged.
    EXPECT_EQ(block, FLgrow(block, 8, key));
    std::memcpy(block, "0123456789abcdef", 16);
    // The block may move, so the result replaces the old pointer; the first 16 bytes come along.
    block = FLrealloc(block, 64, key);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, std::memcmp(block, "0123456789abcdef", 16));
    EXPECT_EQ(nullptr, FLrealloc(block, 0, key));
    FLcalloc(32, key);
    FLnodealloc("named", 7, 40, key);
    FLfreemkey(key); // releases what is left
}

TEST(FlibSupport, NamesAndExtensions)
{
    EXPECT_EQ(1, FLcheckext("x.Z", "Z"));
    // A version suffix, either .1 or ,v, is passed over before the extension is compared.
    EXPECT_EQ(1, FLcheckext("x.Z.1", "Z"));
    EXPECT_EQ(1, FLcheckext("x.Z,v", "Z"));
    // A name with the pipe: prefix does not match, even with the right ending.
    EXPECT_EQ(0, FLcheckext("pipe:x.Z", "Z"));
    EXPECT_EQ(0, FLcheckext("x.Zip", "Z"));
    const char* path = "/a/b/name.ext.3";
    // FLgetext is given no buffer sizes, so each buffer can hold the whole path, more than a
    // single part of it needs.
    std::vector<char> base(std::strlen(path) + 1), extension(base.size()), version(base.size());
    FLgetext(path, base.data(), extension.data(), version.data());
    EXPECT_STREQ("name", base.data());
    EXPECT_STREQ("ext", extension.data());
    EXPECT_STREQ("3", version.data());
    EXPECT_EQ(3, FLwait(3));
}

TEST(FlibSupport, EnvironmentFoldersAreBoundedAndTempFilesExclusive)
{
    EnvScope home("HOME"), tmp("FLTMPDIR");
    setenv("HOME", std::string(5000, 'h').c_str(), 1);
    char small[32];
    // A result that does not fit gives -1 and an empty text, not a cut-off path.
    EXPECT_EQ(-1, FLmakepath(small, sizeof small, "drivers"));
    EXPECT_STREQ("", small);
    std::vector<char> text(16384);
    ASSERT_EQ(0, FLmakepath(text.data(), text.size(), "drivers"));
    // The 16 characters compared are the folder ".", a separating space and "/.flib/drivers",
    // where HOME adds nothing.
    EXPECT_EQ(0, std::strncmp(text.data(), ". /.flib/drivers", 16)); // the long HOME counts as unset

    char name[256];
    // The file already exists on return, so a second call with the same prefix has to choose
    // another name, and the test must remove both files.
    ASSERT_EQ(0, FLtmpname(name, sizeof name, "floc"));
    EXPECT_TRUE(ScratchDir::Exists(name));
    char other[256];
    ASSERT_EQ(0, FLtmpname(other, sizeof other, "floc"));
    EXPECT_STRNE(name, other);
    unlink(name);
    unlink(other);
    // Four bytes cannot even hold the prefix with its terminator.
    char tiny[4];
    EXPECT_EQ(-1, FLtmpname(tiny, sizeof tiny, "floc"));
}

TEST(FlibSupport, FindFileRefusesFoldersAndBadArguments)
{
    ScratchDir dir;
    EXPECT_EQ(nullptr, FLfindfile(dir.Path().c_str(), "r"));
    EXPECT_EQ(nullptr, FLfindfile("", "r"));
    EXPECT_EQ(FL_ERR_NONAME, FLerror());
    EXPECT_EQ(nullptr, FLfindfile("x", "w"));
    EXPECT_EQ(FL_ERR_MODE, FLerror());
    ScratchDir::WriteFile(dir / "f", "x");
    // A file found under the name as given yields an empty text; failure is null, so callers must
    // tell the two apart.
    EXPECT_STREQ("", FLfindfile((dir / "f").c_str(), "r"));
}

TEST(FlibSupport, WorkFoldersAreKeptAndPutInTheEnvironment)
{
    // FLsetwork writes both variables, so they are restored after the test.
    EnvScope graph("GRAPH"), proj("PROJ");
    FLsetwork("/work/a", "proj/b");
    const char* project = nullptr;
    EXPECT_STREQ("/work/a", FLgetwork(&project));
    EXPECT_STREQ("proj/b", project);
    EXPECT_STREQ("/work/a", std::getenv("GRAPH"));
    // A null project leaves the earlier one in place.
    FLsetwork("/work/c", nullptr);
    EXPECT_STREQ("/work/c", std::getenv("GRAPH"));
    EXPECT_STREQ("proj/b", std::getenv("PROJ"));
}
