/*
 * Checks the path helpers on literal text: taking names, extensions, folders and drives out of a
 * path, cleaning and joining paths, and relating one path to another. Several tests run a table of
 * rows through one function and print the input of a failing row. Tests that depend on the current
 * directory create a ScratchDir and enter it through CurrentDirectory. The ScratchDir must be
 * declared first: destructors run in reverse order, so the process leaves the folder before it is
 * removed.
 */
#include "base/files/PathFunctions.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "ScratchDir.h"

namespace {
// Runs the test body in another current directory and restores it.
class CurrentDirectory
{
public:
    // A constructor cannot use a gtest ASSERT, so a failed chdir is kept in mChanged and the test
    // must assert Changed() before it relies on relative names. If getcwd fails, "/" becomes the
    // directory to return to.
    explicit CurrentDirectory(const std::string& path)
    {
        char buffer[4096];
        mSaved = getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "/";
        mChanged = chdir(path.c_str()) == 0;
    }
    // The current directory belongs to the whole process, so staying behind would disturb later
    // tests. ADD_FAILURE reports that without returning or throwing, which suits a destructor.
    ~CurrentDirectory()
    {
        if (chdir(mSaved.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << mSaved;
    }
    bool Changed() const { return mChanged; }

private:
    std::string mSaved;
    bool mChanged;
};

// A table row for functions of one or two path arguments. Rows for one-argument functions leave b
// null, and the loop then passes a alone.
struct Case2
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathFunctions, NamesAndExtensions)
{
    // The flag decides whether the extension stays. Without it just the last one goes, so
    // "file.tar.gz" becomes "file.tar". Both "/" and "\" end a folder, and a path that ends in a
    // separator has an empty name.
    EXPECT_STREQ("file.tar", ExtractFileName("C:\\dir/sub\\file.tar.gz", false));
    EXPECT_STREQ("file.tar.gz", ExtractFileName("C:\\dir/sub\\file.tar.gz", true));
    EXPECT_STREQ("plain", ExtractFileName("plain", true));
    EXPECT_STREQ("", ExtractFileName("/a/b/", true));
    EXPECT_STREQ("", ExtractFileName(nullptr, true));

    // A dot in a folder name starts no extension, whichever separator follows it.
    EXPECT_STREQ("", ExtractFileExtension("/a.b/c"));
    EXPECT_STREQ("", ExtractFileExtension("a.b\\c"));
    EXPECT_STREQ("TXT", ExtractFileExtension("/a/c.TXT"));
    // The comparison ignores case but needs the whole extension: "tx" is a mere prefix of "TXT"
    // and fails.
    EXPECT_TRUE(TestFileExtension("/a/c.TXT", "txt"));
    EXPECT_FALSE(TestFileExtension("/a/c.TXT", "tx"));
    EXPECT_TRUE(TestPLFileExtension("scene.QMT"));
    EXPECT_FALSE(TestPLFileExtension("scene.qmt.bak"));

    // The dot in "/a.b" belongs to a folder, so ".qmd" is appended there instead of replacing
    // "b/c". An empty extension strips the last one, ".gz", and keeps ".tar"; the row with a null
    // extension returns its name as it was.
    const Case2 changes[] = {
        {"/a.b/c", ".qmd", "/a.b/c.qmd"},
        {"/a/c.txt", ".qmd", "/a/c.qmd"},
        {"/a/c.tar.gz", "", "/a/c.tar"},
        {"c", nullptr, "c"},
    };
    for (const Case2& c : changes)
        EXPECT_STREQ(c.expected, ChangeFileExtension(c.a, c.b)) << c.a;
}

TEST(PathFunctions, NameAndIndex)
{
    struct Case
    {
        const char* full;
        const char* name;
        int index;
    };
    // The name is cut at the last "(", so "a(1)(2)" gives "a(1)" and 2, and the blank in "My Cube
    // (3)" stays. Text that is no number, as in "Cube(x)", is still cut off but counts as 0.
    // Without an opening parenthesis, "x)" stays whole.
    const Case cases[] = {
        {"Cube(12)", "Cube", 12},       {"Cube", "Cube", 0},    {"Cube(x)", "Cube", 0},
        {"My Cube (3)", "My Cube ", 3}, {"a(1)(2)", "a(1)", 2}, {"x)", "x)", 0},
    };
    for (const Case& c : cases) {
        VString full(c.full);
        VString name;
        // Starting at -1 proves that the function itself stores the 0 expected for names without a
        // number.
        int index = -1;
        GetNameAndIndex(full, name, index);
        EXPECT_STREQ(c.name, name) << c.full;
        EXPECT_EQ(c.index, index) << c.full;
    }
    // the name may be the full text itself
    VString same("Sphere(4)");
    int index = 0;
    GetNameAndIndex(same, same, index);
    EXPECT_STREQ("Sphere", same);
    EXPECT_EQ(4, index);
}

TEST(PathFunctions, DirectoryParts)
{
    // The two functions differ when there is no separator: ExtractDirectory hands back the whole
    // text, ExtractDirectoryFromFilePath an empty one.
    EXPECT_STREQ("file.txt", ExtractDirectory("file.txt"));
    EXPECT_STREQ("", ExtractDirectoryFromFilePath("file.txt"));
    EXPECT_STREQ("/a/b", ExtractDirectory("/a/b/c"));
    EXPECT_STREQ("/a/b", ExtractDirectoryFromFilePath("/a/b/c"));
    EXPECT_STREQ("C:\\dir", ExtractDirectory("C:\\dir/sub\\file")); // '/' wins over '\'
    EXPECT_STREQ("C:\\dir", ExtractDirectory("C:\\dir\\file"));

    // The drive comes back in upper case with its separators as given. A network drive needs both
    // server and share, so "//srv" alone yields nothing, while "//srv/share" is complete without a
    // path behind it.
    const Case2 drives[] = {
        {"c:\\x", nullptr, "C:"},
        {"//srv/share/dir/f", nullptr, "//SRV/SHARE"},
        {"\\\\srv\\share\\f", nullptr, "\\\\SRV\\SHARE"},
        {"//srv/share", nullptr, "//SRV/SHARE"},
        {"//srv", nullptr, ""},
        {"/a/b", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const Case2& c : drives)
        EXPECT_STREQ(c.expected, ExtractDrive(c.a)) << c.a;

    // The file name goes and the result ends in "/", even where the rest uses backslashes:
    // "c:\a\s.qmt" loses "c:" and becomes "\a/". In "//a/b/s.qmt" the drive is "//a/b", which
    // leaves just "/".
    EXPECT_STREQ("/a/b/", ExtractFilePathNoDrive("/a/b/s.qmt"));
    EXPECT_STREQ("\\a/", ExtractFilePathNoDrive("c:\\a\\s.qmt"));
    EXPECT_STREQ("/", ExtractFilePathNoDrive("//a/b/s.qmt"));
}

TEST(PathFunctions, FilePathNoDriveFallsBackToTheCurrentDirectory)
{
    ScratchDir dir;
    CurrentDirectory in(dir.Path());
    ASSERT_TRUE(in.Changed());
    // getcwd resolves symbolic links, so the expected text is read back from it instead of being
    // taken from dir.Path(). The fallback has no "/" at its end, unlike the other results of this
    // function.
    char buffer[4096];
    ASSERT_NE(nullptr, getcwd(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, ExtractFilePathNoDrive("s.qmt"));
    EXPECT_STREQ(buffer, ExtractFilePathNoDrive("/s.qmt"));
}

TEST(PathFunctions, ParentDirectory)
{
    // Indexes from 0 count names from the left and include the file name, so "/a/b/c.txt" has 0 to
    // 2 and 3 is an error. Negative ones drop names from the right and return the path that
    // remains: -1 turns "/a/b/c.txt" into "/a/b". A lone name has nothing to drop and stays.
    EXPECT_STREQ("a", ExtractParentDirectory("/a/b/c.txt", 0));
    EXPECT_STREQ("b", ExtractParentDirectory("/a/b/c.txt", 1));
    EXPECT_STREQ("c.txt", ExtractParentDirectory("/a/b/c.txt", 2));
    EXPECT_TRUE(ExtractParentDirectory("/a/b/c.txt", 3).IsError());
    EXPECT_FALSE(ExtractParentDirectory("/a/b/c.txt", 2).IsError());
    EXPECT_STREQ("/a/b", ExtractParentDirectory("/a/b/c.txt", -1));
    EXPECT_STREQ("x", ExtractParentDirectory("x", -1));
    EXPECT_STREQ("a", ExtractParentDirectory("a/b/c", -2));
    // Server and share are not counted, so index 0 is the first folder below the share. A server
    // alone has no such folder and gives an error.
    EXPECT_STREQ("dir", ExtractParentDirectory("\\\\server\\share\\dir\\f", 0));
    EXPECT_STREQ("f", ExtractParentDirectory("\\\\server\\share\\dir\\f", 1));
    EXPECT_TRUE(ExtractParentDirectory("\\\\server", 0).IsError());
}

TEST(PathFunctions, SplitDirsCutsInPlace)
{
    VString path("/a/b/s.qmt");
    char* pieces[8] = {nullptr};
    // The result is the index of the last piece, one less than their number: three pieces return
    // 2. The pieces point into the text of path, so they must not outlive it or be freed.
    EXPECT_EQ(2, SplitDirs(path, pieces));
    EXPECT_STREQ("a", pieces[0]);
    EXPECT_STREQ("b", pieces[1]);
    EXPECT_STREQ("s.qmt", pieces[2]);

    VString many("/1/2/3/4/5");
    char* two[2] = {nullptr, nullptr};
    EXPECT_EQ(1, SplitDirs(many, two, 2)); // only what fits is stored
    EXPECT_STREQ("1", two[0]);
    EXPECT_STREQ("2", two[1]);

    VString none("file");
    // Text without a separator returns -1, which keeps it apart from 0, the index of a first
    // piece.
    EXPECT_EQ(-1, SplitDirs(none, pieces));
}

TEST(PathFunctions, CleanPath)
{
    // ".." removes the name before it; a relative path keeps those it cannot resolve. In
    // "a/../../b/" the first ".." cancels "a", the second stays and the last slash goes, giving
    // "../b". Climbing above the root, as in "/../a", gives an empty result. A leading backslash
    // marks no root: "\a\b" becomes the relative "a/b".
    const Case2 cases[] = {
        {"a/./b/../c", nullptr, "a/c"},
        {"../../x", nullptr, "../../x"},
        {"a\\b//c", nullptr, "a/b/c"},
        {"/a/b/../c", nullptr, "/a/c"},
        {"/", nullptr, "/"},
        {"/a", nullptr, "/a"},
        {"//a", nullptr, "/a"},
        {"///a//b/", nullptr, "/a/b"},
        {"\\a\\b", nullptr, "a/b"},
        {"/.", nullptr, "/"},
        {"/../a", nullptr, ""},
        {"", nullptr, ""},
        {"a/..", nullptr, ""},
        {"a/../../b/", nullptr, "../b"},
        {"./", nullptr, ""},
        {"/A/./B", nullptr, "/A/B"},
        {nullptr, nullptr, ""},
    };
    for (const Case2& c : cases)
        EXPECT_STREQ(c.expected, VCleanPath(c.a)) << (c.a != nullptr ? c.a : "(null)");
    EXPECT_STREQ("/a/c", VQmtCleanPath("/a/b/../c"));
    // Cleaning a cleaned path changes nothing.
    for (const Case2& c : cases)
        EXPECT_STREQ(VCleanPath(c.expected), c.expected) << c.expected;

    // no length limit
    std::string longPath;
    // The 400 folders make 1600 characters that are already clean, so a result of another length
    // would mean that text was lost.
    for (int i = 0; i < 400; ++i)
        longPath += "/dir";
    EXPECT_EQ(longPath.size(), VCleanPath(longPath.c_str()).GetLen());
}

TEST(PathFunctions, FullPaths)
{
    // MakeFullPath also cleans the joined text. An absolute name replaces the directory, a
    // separator is added where the directory lacks one, and an empty directory adds none, so that
    // "x" does not turn into "/x".
    EXPECT_STREQ("/a/c", MakeFullPath("/a/", "b/../c"));
    EXPECT_STREQ("/x", MakeFullPathNoClean("/a", "/x"));
    EXPECT_STREQ("/a/x", MakeFullPathNoClean("/a", "x"));
    EXPECT_STREQ("c:\\a\\x", MakeFullPathNoClean("c:\\a\\", "x"));
    EXPECT_STREQ("x", MakeFullPathNoClean("", "x"));

    // A null path does not count as relative, but "c:\a" does: a drive letter makes no path
    // absolute here.
    EXPECT_FALSE(GetIsRelativePath(nullptr));
    EXPECT_FALSE(GetIsRelativePath("/a"));
    EXPECT_TRUE(GetIsRelativePath("a"));
    EXPECT_TRUE(GetIsRelativePath("c:\\a"));

    ScratchDir dir;
    CurrentDirectory in(dir.Path());
    ASSERT_TRUE(in.Changed());
    char buffer[4096];
    ASSERT_NE(nullptr, getcwd(buffer, sizeof(buffer)));
    // The expected side is cleaned as well, so both texts have the same form. An empty name stands
    // for the current directory itself, while null gives an empty result.
    EXPECT_STREQ(VCleanPath((std::string(buffer) + "/x/y").c_str()), VFullPath("x/./y"));
    EXPECT_STREQ(VCleanPath(buffer), VQmtFullPath(""));
    EXPECT_STREQ("/abs/p", VFullPath("/abs/q/../p"));
    EXPECT_STREQ("", VFullPath(nullptr));
}

// The names a user gives for files to write or read: only "/" separates
// folders, a backslash stays in the name it is in, and ".", ".." and doubled
// slashes are collapsed as for any path.
TEST(PathFunctions, PosixFullPathsKeepBackslashesInNames)
{
    struct Case
    {
        const char* directory;
        const char* name;
        const char* posix;
        const char* both; // MakeFullPath, which also splits at "\"
    };
    // In "a\..\b.qmt" the ".." is part of one long name for the Posix form; MakeFullPath sees
    // three names, cancels "a" and returns "/w/b.qmt". For the same reason "/w\" does not end in a
    // separator for the Posix form, which adds its own "/".
    const Case cases[] = {
        {"/w", "back\\slash.qmt", "/w/back\\slash.qmt", "/w/back/slash.qmt"},
        {"/w/", "./a//b/../back\\slash.qmt", "/w/a/back\\slash.qmt", "/w/a/back/slash.qmt"},
        {"/w", "a\\..\\b.qmt", "/w/a\\..\\b.qmt", "/w/b.qmt"},
        {"/w\\", "x", "/w\\/x", "/w/x"},
        {"/w", "/abs/..\\x", "/abs/..\\x", "/x"},
        {"/w", "..\\", "/w/..\\", "/"},
        {"/w", "", "/w", "/w"},
    };
    for (const Case& c : cases) {
        // Puts directory and name into the message of either check below, as the expected text
        // alone would not identify the row.
        SCOPED_TRACE(std::string(c.directory) + " + " + c.name);
        EXPECT_STREQ(c.posix, MakeFullPathPosix(c.directory, c.name));
        EXPECT_STREQ(c.both, MakeFullPath(c.directory, c.name));
    }

    ScratchDir dir;
    CurrentDirectory in(dir.Path());
    ASSERT_TRUE(in.Changed());
    char buffer[4096];
    ASSERT_NE(nullptr, getcwd(buffer, sizeof(buffer)));
    EXPECT_STREQ((std::string(buffer) + "/back\\slash.qmt").c_str(), VFullPathPosix("./back\\slash.qmt"));
    EXPECT_STREQ("/abs/p\\q", VFullPathPosix("/abs/q/../p\\q"));
    EXPECT_STREQ("", VFullPathPosix(nullptr));
}

TEST(PathFunctions, RelativePaths)
{
    // The first path is a file, and its own name counts for no step up: from "/a/b/c/s.qmt" to
    // "/a/t.png" the shared folder is "/a", and leaving "c" and "b" takes two "../". Folders match
    // without regard to case. Paths on different drives cannot be related, so the target comes
    // back unchanged.
    const Case2 cases[] = {
        {"/a/b/s.qmt", "/a/b/t.png", "t.png"},
        {"/a/b/s.qmt", "/x/y/t.png", "../../x/y/t.png"},
        {"c:\\a\\s.qmt", "d:\\b\\t.png", "d:\\b\\t.png"},
        {"/a/b/s.qmt", "/A/B/c/t.png", "c/t.png"},
        {"/a/b/c/s.qmt", "/a/t.png", "../../t.png"},
        {"c:\\a\\b\\s.qmt", "C:\\a\\c\\t.png", "../c/t.png"},
    };
    for (const Case2& c : cases)
        EXPECT_STREQ(c.expected, GetRelativePath(c.a, c.b)) << c.a << " " << c.b;

    EXPECT_STREQ("../c/tex.png", GetRelativeFilePath("/a/b/scene.qmt", "/a/c/tex.png"));
    EXPECT_STREQ("tex.png", GetRelativeFilePath("/a/b/scene.qmt", "/a/b/tex.png"));
    EXPECT_STREQ("../../x/y/t.png", VQmtGetRelativeFilePath("/a/b/s.qmt", "/x/y/t.png"));
    // Cleaned and full paths relate like the paths they came from: their
    // first names are no network drive.
    EXPECT_STREQ("../c/t.png", GetRelativePath(VCleanPath("/a/b/s.qmt"), MakeFullPath("/a/c/", "t.png")));
    EXPECT_STREQ("../c/tex.png", GetRelativeFilePath(VFullPath("/a/b/scene.qmt"), VCleanPath("/a/./c/tex.png")));

    // deep paths are not limited to a fixed number of folders
    std::string from;
    std::string to;
    for (int i = 0; i < 200; ++i) {
        from += "/f";
        to += "/t";
    }
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "../";
    // The last "../" already ends in a slash, so the leading one of the target is dropped.
    expected += to.substr(1) + "/n";
    EXPECT_STREQ(expected.c_str(), GetRelativePath((from + "/n").c_str(), (to + "/n").c_str()));
}

// A name without folder is taken in the current folder: the result names
// that very file by the shortest way, not by way of the folder's own name.
TEST(PathFunctions, RelativeFilePathOfANameInTheCurrentFolder)
{
    ScratchDir dir;
    CurrentDirectory here(dir.Path());
    ASSERT_TRUE(here.Changed());
    // The rows keep bare pointers, so these strings need names of their own; a temporary would be
    // gone before the loop. Neither file is created, as the result depends on the text of the
    // paths alone.
    const std::string scene = dir / "scene.qmt";
    const std::string deeper = dir / "sub/scene.qmt";
    const Case2 cases[] = {
        {scene.c_str(), "tex.png", "tex.png"},
        {deeper.c_str(), "tex.png", "../tex.png"},
    };
    for (const Case2& c : cases)
        EXPECT_STREQ(c.expected, GetRelativeFilePath(c.a, c.b)) << c.a << " " << c.b;
}

TEST(PathFunctions, TranslateSubPath)
{
    char destination[256];
    char source[] = "/old/root/tex/a.png";
    char oldBase[] = "/old/root/scene.qmt";
    char newBase[] = "/new/place/scene.qmt";
    // Source and old base share "/old/root/". What is left of the source, "tex/a.png", goes behind
    // the folder of the new base, "/new/place/".
    EXPECT_TRUE(VTranslateSubPath(destination, source, oldBase, newBase));
    EXPECT_STREQ("/new/place/tex/a.png", destination);

    char folderBase[] = "/new/place/";
    // A new base that ends in "/" names no file and is refused. The destination then receives the
    // unchanged source, unlike after the refusals further down, which leave it alone.
    EXPECT_FALSE(VTranslateSubPath(destination, source, oldBase, folderBase));
    EXPECT_STREQ(source, destination);

    char inside[] = "/old/root/scene/a.png"; // the shared text is followed by '/'
    char sceneBase[] = "/old/root/scene";
    EXPECT_TRUE(VTranslateSubPath(destination, inside, sceneBase, newBase));
    EXPECT_STREQ("/new/place/a.png", destination);

    char other[] = "x/a.png"; // nothing shared: the whole source moves
    EXPECT_TRUE(VTranslateSubPath(destination, other, oldBase, newBase));
    EXPECT_STREQ("/new/place/x/a.png", destination);

    strcpy(destination, "keep");
    char empty[] = "";
    EXPECT_FALSE(VTranslateSubPath(destination, source, empty, newBase));
    EXPECT_FALSE(VTranslateSubPath(destination, nullptr, oldBase, newBase));
    EXPECT_STREQ("keep", destination);

    // the sized form never writes past its buffer
    char small[8] = "keep";
    // The translated path has 20 characters and needs 21 bytes. It is refused as a whole instead
    // of being cut to the 8 available.
    EXPECT_FALSE(VTranslateSubPath(small, sizeof(small), source, oldBase, newBase));
    EXPECT_STREQ("keep", small);
}
} // namespace
