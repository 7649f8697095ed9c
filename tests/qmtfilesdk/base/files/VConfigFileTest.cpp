/*
 * Checks how configuration files are read and rewritten, and the registry class that stores its
 * values in one section of such a file. Made with false, a VConfigFile works on the file at every
 * call; made with true, it loads the entries into memory and writes changes back when it is
 * destroyed. Given a path as second argument, it looks in that folder instead of the configured
 * one. The fixture redirects the configuration directory for each test, and the tests compare
 * whole file contents, so spacing and blank lines are part of what they fix.
 */
#include "base/files/VConfigFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchDir.h"
#include "base/containers/VCharPtrSet.h"
#include "base/containers/VStringList.h"
#include "base/core/VLibEnvironment.h"
#include "base/files/VRegistry.h"

namespace {
// Points the library's configuration directory at a scratch directory.
class ConfigFixture : public ::testing::Test
{
protected:
    // The configuration directory is a setting of the whole library, so the old one is kept and
    // put back in TearDown. gtest builds a new fixture for each test, which gives each its own
    // empty folder.
    void SetUp() override
    {
        mSaved = VLib_GetConfigDirectory();
        VLib_SetConfigDirectory(mDir.Path().c_str());
    }
    void TearDown() override { VLib_SetConfigDirectory(mSaved.c_str()); }

    std::string Path(const char* name) const { return mDir / name; }
    std::string Read(const char* name) const { return ScratchDir::ReadFile(Path(name)); }
    void Write(const char* name, const std::string& text) const { ScratchDir::WriteFile(Path(name), text); }
    // Counts the entries whose name does not start with a dot, folders included. Tests use it to
    // notice a temporary or backup file left beside the real one.
    int FileCount() const
    {
        int count = 0;
        if (DIR* dir = opendir(mDir.Path().c_str())) {
            while (dirent* entry = readdir(dir))
                count += entry->d_name[0] != '.';
            closedir(dir);
        }
        return count;
    }

    ScratchDir mDir;
    std::string mSaved;
};

TEST_F(ConfigFixture, SetCreatesAndRewritesTheFile)
{
    VConfigFile config("app.txt", false);
    EXPECT_TRUE(config.Set("Display", "Decimal", "3", nullptr));
    // A newly created file ends in a blank line, which the next Set drops. The fourth argument is
    // written behind the value as " ; digits", and Get returns the value without it.
    EXPECT_EQ("[Display]\nDecimal = 3\n\n", Read("app.txt"));

    EXPECT_TRUE(config.Set("Display", "Decimal", "4", "digits"));
    EXPECT_EQ("[Display]\nDecimal = 4 ; digits\n", Read("app.txt"));
    EXPECT_STREQ("4", config.Get("Display", "Decimal", nullptr));
    EXPECT_EQ(1, FileCount()); // nothing left beside the file
}

TEST_F(ConfigFixture, SetPlacesEntriesInTheirSection)
{
    struct Case
    {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // A new key goes behind the last entry of its section, before the blank line that separates
    // the next one. A replaced line is rewritten whole, with the caller's spelling and without its
    // old note: "  X = 1 ; old" becomes "x = 2". Names must match completely, so "xx" is not "x"
    // and "UserParams" is not "User". An entry above the first section belongs to none, so "top"
    // is added again under [A].
    const Case cases[] = {
        {"[A]\nx = 1\n\n[B]\n", "A", "y", "2", "[A]\nx = 1\ny = 2\n\n[B]\n"},
        {"[A]\nx = 1\n", "B", "y", "2", "[A]\nx = 1\n\n[B]\ny = 2\n"},
        {"[A]\nx=1\n", "A", "x", "5", "[A]\nx = 5\n"},
        {"[A]\n  X = 1 ; old\n", "a", "x", "2", "[A]\nx = 2\n"},
        {"[A] ; note\nxx = 1\n", "A", "x", "2", "[A] ; note\nxx = 1\nx = 2\n"},
        {"[UserParams]\nx = 1\n", "User", "x", "2", "[UserParams]\nx = 1\n\n[User]\nx = 2\n"},
        {"[A]\nx = 1", "A", "y", "2", "[A]\nx = 1\ny = 2\n"},
        {"top = 1\n[A]\n", "A", "top", "2", "top = 1\n\n[A]\ntop = 2\n"},
        {"", "A", "x", "1", "[A]\nx = 1\n"},
    };
    for (const Case& c : cases) {
        Write("c.txt", c.before);
        VConfigFile config("c.txt", false);
        EXPECT_TRUE(config.Set(c.section, c.key, c.value, nullptr)) << c.before;
        EXPECT_EQ(c.after, Read("c.txt")) << c.before;
    }
}

TEST_F(ConfigFixture, GetMatchesSectionsAndKeysExactly)
{
    Write("g.txt", "; heading\n"
                   "[UserParams]\nKey = user\n"
                   "[A]\n"
                   "Key = v\n"
                   "Spaced = some text   ; note\n"
                   "tight=1\n"
                   "\tTabbed =\t x \n"
                   "Empty =\n");
    VConfigFile config("g.txt", false);
    // A part of a key finds nothing, while case is ignored. The caller's default is returned for a
    // missing key, and it may be null.
    EXPECT_EQ(nullptr, config.Get("A", "Ke", nullptr));
    EXPECT_STREQ("dflt", config.Get("A", "Ke", "dflt"));
    EXPECT_STREQ("v", config.Get("a", "KEY", nullptr));
    EXPECT_STREQ("some text", config.Get("A", "Spaced", nullptr));
    EXPECT_STREQ("1", config.Get("A", "tight", nullptr));
    EXPECT_STREQ("x", config.Get("A", "Tabbed", nullptr));
    // A key that is present without a value returns empty text, not the default, so callers can
    // tell it from a missing one.
    EXPECT_STREQ("", config.Get("A", "Empty", "dflt"));
    EXPECT_EQ(nullptr, config.Get("User", "Key", nullptr));
    EXPECT_STREQ("user", config.Get("UserParams", "Key", nullptr));

    VConfigFile missing("missing.txt", false);
    EXPECT_EQ(nullptr, missing.Get("A", "Key", nullptr));
    EXPECT_STREQ("d", missing.Get("A", "Key", "d"));
}

TEST_F(ConfigFixture, GetOrSetWritesOnlyMissingKeys)
{
    VConfigFile config("o.txt", false);
    EXPECT_TRUE(config.GetOrSet("S", "k", "1", nullptr));
    // The call succeeds whether or not it had to write; the stored "1" shows that the second value
    // was not used.
    EXPECT_TRUE(config.GetOrSet("S", "k", "2", nullptr));
    EXPECT_STREQ("1", config.Get("S", "k", nullptr));
}

TEST_F(ConfigFixture, ReadErrorsKeepTheOriginal)
{
    // a folder where the file should be opens but cannot be read
    ASSERT_EQ(0, mkdir(Path("folder.txt").c_str(), 0700));
    // The file inside reveals whether the failed Set removed or replaced the folder. The count of
    // 1 below is the folder itself.
    ScratchDir::WriteFile(Path("folder.txt") + "/inside", "x");
    VConfigFile config("folder.txt", false);
    EXPECT_FALSE(config.Set("A", "x", "1", nullptr));
    EXPECT_EQ("x", ScratchDir::ReadFile(Path("folder.txt") + "/inside"));
    EXPECT_EQ(1, FileCount());
}

TEST_F(ConfigFixture, FailuresKeepTheOriginal)
{
    // The superuser may write despite the modes set below, so Set would succeed and the checks
    // would fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    Write("ro.txt", "[A]\nx = 1\n");
    chmod(mDir.Path().c_str(), 0500); // no new file can be made beside it
    VConfigFile config("ro.txt", false);
    // The file itself can still be written, so this failure shows that Set needs to create another
    // file in the folder instead of changing the old one in place.
    EXPECT_FALSE(config.Set("A", "x", "2", nullptr));
    // With the folder open again, the next failure can come only from the mode of the file, which
    // allows writing but no reading.
    chmod(mDir.Path().c_str(), 0700);
    EXPECT_EQ("[A]\nx = 1\n", Read("ro.txt"));

    // an unreadable file is not replaced by a new one
    chmod(Path("ro.txt").c_str(), 0200);
    EXPECT_FALSE(config.Set("A", "x", "3", nullptr));
    chmod(Path("ro.txt").c_str(), 0600);
    EXPECT_EQ("[A]\nx = 1\n", Read("ro.txt"));
}

TEST_F(ConfigFixture, ReplacementKeepsPermissions)
{
    Write("p.txt", "[A]\nx = 1\n");
    // The new content arrives in a new file, which would get default permissions if the old ones
    // were not carried over. The mask further down removes the file type bits before the
    // comparison.
    chmod(Path("p.txt").c_str(), 0640);
    VConfigFile config("p.txt", false);
    EXPECT_TRUE(config.Set("A", "x", "2", nullptr));
    struct stat info;
    ASSERT_EQ(0, stat(Path("p.txt").c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777);
}

TEST_F(ConfigFixture, PerMachineNames)
{
    // gethostname need not end a cut name with a zero, so the buffer is cleared and its last byte
    // held back.
    char host[256] = {0};
    ASSERT_EQ(0, gethostname(host, sizeof(host) - 1));
    // A leading "@" is replaced by the host name and a dot, which gives each machine its own file
    // in a shared folder.
    VConfigFile config("@Application.txt", false);
    EXPECT_STREQ(Path((std::string(host) + ".Application.txt").c_str()).c_str(), config.GetFilePath());
    VConfigFile other("Other.txt", mDir.Path().c_str());
    EXPECT_STREQ(Path("Other.txt").c_str(), other.GetFilePath());
    EXPECT_STRNE(config.GetBackupPath(), other.GetBackupPath());
}

TEST_F(ConfigFixture, ClearFileEmptiesIt)
{
    Write("clear.txt", "[A]\nx = 1\n");
    VConfigFile config("clear.txt", false);
    config.ClearFile();
    // The file is emptied but not deleted, and this already holds while config still exists.
    EXPECT_TRUE(ScratchDir::Exists(Path("clear.txt")));
    EXPECT_EQ("", Read("clear.txt"));
}

TEST_F(ConfigFixture, MemoryModeLoadsOnceAndWritesBackSorted)
{
    // Holds the odd lines a reader must cope with: further "=" signs and blanks before a value are
    // skipped, so k is "v"; "= orphan" is an entry with an empty key; "novalue" has no "=" and is
    // ignored.
    const std::string original = "; top\n[B]\nz = 26 ; last\n  a= 1\n\n[a]\n  k = = v  \n= orphan\nnovalue\n";
    Write("m.txt", original);
    {
        VConfigFile config("m.txt", true);
        EXPECT_STREQ("26", config.Get("b", "Z", nullptr));
        EXPECT_STREQ("1", config.Get("B", "a", nullptr));
        EXPECT_STREQ("v", config.Get("A", "k", nullptr));
        EXPECT_EQ(nullptr, config.Get("B", "", nullptr));
        EXPECT_EQ(nullptr, config.Get("A", "novalue", nullptr));
        EXPECT_STREQ("d", config.Get("C", "x", "d"));
    }
    // A rewrite would have sorted the entries and dropped the notes, so equal text proves that
    // reading alone does not write. The inner block matters, since writing back happens when
    // config is destroyed.
    EXPECT_EQ(original, Read("m.txt")); // nothing changed, nothing written

    {
        VConfigFile config("m.txt", true);
        EXPECT_TRUE(config.Set("B", "z", "longer value", "dropped"));
        EXPECT_TRUE(config.Set("B", "a", "", nullptr));
        EXPECT_TRUE(config.Set("C", "new", "n", nullptr));
        EXPECT_STREQ("longer value", config.Get("B", "z", nullptr));
        // Config must go on using what it loaded. Its destructor then replaces this text, so
        // changes made on disk in the meantime are lost.
        Write("m.txt", "changed on disk");
        EXPECT_STREQ("n", config.Get("C", "new", nullptr));
    }
    // Sections and keys are sorted without regard to case, which puts [a] before [B]. Notes, old
    // or passed to Set, and the line without "=" are gone, while the empty value and the empty key
    // remain.
    EXPECT_EQ("[a]\n = orphan\nk = v\n\n[B]\na = \nz = longer value\n\n[C]\nnew = n\n", Read("m.txt"));
    EXPECT_EQ(1, FileCount());

    {
        VConfigFile config("m.txt", true);
        config.ClearFile();
        EXPECT_EQ(nullptr, config.Get("B", "z", nullptr));
    }
    EXPECT_EQ("", Read("m.txt"));

    {
        // In memory mode a missing file counts as empty and is created when the object goes,
        // provided something was set.
        VConfigFile config("fresh.txt", true);
        EXPECT_TRUE(config.Set("S", "k", "1", nullptr));
    }
    EXPECT_EQ("[S]\nk = 1\n", Read("fresh.txt"));
}

TEST_F(ConfigFixture, TextInMemoryLoadsLikeTheFile)
{
    // The last line has no newline here, so the end of the text must end the line as well.
    const std::string text = "; top\n[B]\nz = 26 ; last\n  a= 1\n\n[a]\n  k = = v  \n= orphan\nnovalue";
    Write("m.txt", text);
    VConfigFile config("m.txt", false);
    VCharPtrSet fromFile(20);
    VCharPtrSet fromText(20);
    config.VirtualFileLoad(&fromFile);
    // Both loads fill a set that belongs to the caller, separate from anything config holds. The
    // loop below looks up the same entries in both and then clears each set.
    config.VirtualFileLoadText(&fromText, text.data(), text.size());
    for (VCharPtrSet* sections : {&fromFile, &fromText}) {
        EXPECT_STREQ("26", config.VirtualFileGet(sections, "b", "Z", nullptr));
        EXPECT_STREQ("1", config.VirtualFileGet(sections, "B", "a", nullptr));
        EXPECT_STREQ("v", config.VirtualFileGet(sections, "A", "k", nullptr));
        EXPECT_STREQ("orphan", config.VirtualFileGet(sections, "a", "", nullptr));
        EXPECT_EQ(nullptr, config.VirtualFileGet(sections, "A", "novalue", nullptr));
        config.VirtualFileClear(sections);
    }
    // A length of zero or a null text adds nothing. The count of 0 also confirms that
    // VirtualFileClear emptied the set before.
    config.VirtualFileLoadText(&fromText, text.data(), 0);
    config.VirtualFileLoadText(&fromText, nullptr, 4);
    EXPECT_EQ(0, fromText.GetCount());
    EXPECT_EQ(text, Read("m.txt")); // nothing written
}

TEST_F(ConfigFixture, RegistryReadsAndWritesOneSection)
{
    VRegistry registry;
    EXPECT_FALSE(registry.WriteInt(nullptr, "n", 1)); // not connected
    VString text;
    EXPECT_STREQ("d", registry.ReadString(nullptr, "s", "d", text));
    // Connect fixes file and section for all later calls. The first argument of the read and write
    // calls has no effect, which is why "ignored", "x" and null all reach [UserParams].
    EXPECT_TRUE(registry.Connect("qmtplugins2009.1registry.txt", "UserParams"));
    EXPECT_TRUE(registry.WriteString("ignored", "s", "hello world"));
    EXPECT_TRUE(registry.WriteInt(nullptr, "n", -42));
    EXPECT_TRUE(registry.WriteFloat(nullptr, "f", 1.5f));
    EXPECT_EQ("[UserParams]\ns = hello world\nn = -42\nf = 1.500000\n", Read("qmtplugins2009.1registry.txt"));

    EXPECT_STREQ("hello world", registry.ReadString("x", "s", "d", text));
    char unused[4];
    // The text arrives complete in the VString, although its 11 characters would not fit into the
    // 4 bytes passed along.
    EXPECT_STREQ("hello world", registry.ReadLargeString("x", "s", "d", unused, 4, text));
    EXPECT_STREQ("d", registry.ReadString("x", "missing", "d", text));
    EXPECT_EQ(-42, registry.ReadInt(nullptr, "n", 7));
    EXPECT_FLOAT_EQ(1.5f, registry.ReadFloat(nullptr, "f", 0.0f));
    EXPECT_EQ(7, registry.ReadInt(nullptr, "missing", 7));
    // Text that is no number gives the caller's default for both int and float.
    EXPECT_TRUE(registry.WriteString(nullptr, "Count", "abc"));
    EXPECT_EQ(7, registry.ReadInt(nullptr, "Count", 7));
    EXPECT_FLOAT_EQ(2.5f, registry.ReadFloat(nullptr, "Count", 2.5f));
    // This value is beyond a 32-bit int, whose largest is 2147483647. The default is returned
    // instead of a clamped or wrapped number.
    EXPECT_TRUE(registry.WriteString(nullptr, "Big", "99999999999"));
    EXPECT_EQ(7, registry.ReadInt(nullptr, "Big", 7));

    VStringList names;
    // Listing value names is refused even while connected and with entries present, and the list
    // stays empty.
    EXPECT_FALSE(registry.ReadValueNames(names));
    EXPECT_EQ(0, names.GetCount());
    EXPECT_TRUE(registry.Close());
    EXPECT_FALSE(registry.WriteInt(nullptr, "n", 1));
}
} // namespace

// The seeds of the configuration fuzz target (seeds/config) are files as
// users and the plug-in leave them; each reads, with its entries.
TEST(ConfigFileSeeds, TheFuzzSeedsReadWithTheirEntries)
{
    const std::string folder = std::string(QMT_TEST_DATA_DIR) + "/seeds/config";
    const struct
    {
        const char* file;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"application.txt", "General", "Version", "2009.1"},
        {"application.txt", "Display", "Units", "cm"},
        {"application.txt", "Paths", "Last Import", "/home/user/scenes/walk.qmt"},
        {"registry_crlf.txt", "UserParams", "LastPreset", "User defined"},
    };
    for (const auto& c : cases) {
        VConfigFile config(c.file, folder.c_str());
        // The default "<absent>" lets a missing entry fail with readable text instead of a null
        // pointer.
        EXPECT_STREQ(config.Get(c.section, c.key, "<absent>"), c.value) << c.file << " " << c.key;
    }
}
