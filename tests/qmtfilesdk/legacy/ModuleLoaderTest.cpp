/*
 * Exercises three process-wide services against real state: opening modules by path, the registry
 * of creation functions, and the list of non-managed persistent classes. The module tests work in
 * a temporary folder that the fixture fills before each test and empties after it, while the
 * registry tests drive free functions by group, entry and instance. Registry and class list
 * outlive a single test, so each test that fills one empties it at the end. In the registry a
 * group holds entries and an entry holds a chain of instance records, and indices into these may
 * change when something is added or removed.
 */
#include "LegacyTestSupport.h"

#include "legacy/ModuleLoader.h"

#include <dlfcn.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// A fresh folder holding a real module (the compression library under the
// name "libz.so"), a file that is no module but claims to be, and files
// whose names merely contain the suffix.
class ModuleFolder : public ::testing::Test
{
protected:
    // An ASSERT that fails returns from this method at once, so each step may rely on the ones
    // before it.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qmtmodulesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        Dl_info info{};
        // dladdr tells which loaded file holds zlibVersion, which spares the test a path that
        // differs between systems.
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &info), 0);
        ASSERT_NE(info.dli_fname, nullptr);
        // The link leads to the library this process already uses. A function found through the
        // link can therefore be compared with the address the test itself sees.
        ASSERT_EQ(symlink(info.dli_fname, Path("libz.so").c_str()), 0);
        Write("broken.so", "not a module");
        Write("notes.so.txt", "text");
        Write("readme.txt", "text");
    }

    void TearDown() override
    {
        // Modules are released before their files go. The results are ignored because a test may
        // not have opened them. The temporary string lives until the end of the statement, long
        // enough for the call to use its buffer.
        Object_LibraryFree(&Path("libz.so")[0]);
        Object_LibraryFree(&Path("broken.so")[0]);
        for (const char* name : {"libz.so", "broken.so", "notes.so.txt", "readme.txt"}) {
            unlink(Path(name).c_str());
        }
        // rmdir removes an empty folder and nothing else, so a file added in SetUp must also be
        // added to the list above.
        rmdir(folder.c_str());
    }

    std::string Path(const char* name) const { return folder + "/" + name; }

    // ASSERT macros need a function that returns void, so a failed open shows as a test failure
    // and not as a return value.
    void Write(const char* name, const char* text) const
    {
        FILE* file = fopen(Path(name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(text, file);
        fclose(file);
    }

    std::string folder;
};

// Two creators that can be told apart by result: this one yields null, the next one hands back the
// parent it was given.
IVObject* MakeNothing(IVObject*, char*, void*)
{
    return nullptr;
}

IVObject* MakeMarker(IVObject* parent, char*, void*)
{
    return parent;
}

} // namespace

TEST_F(ModuleFolder, ModulesOpenOnceByPath)
{
    std::string path = Path("libz.so");
    void* module = VNSModuleOpen(&path[0]);
    ASSERT_NE(module, nullptr);
    // A second open of the same path must give the same handle, and loading by path must also
    // accept a module that is already open.
    EXPECT_EQ(VNSModuleOpen(&path[0]), module);
    EXPECT_TRUE(Object_LibraryLoad(&path[0]));

    char version[] = "zlibVersion";
    char missing[] = "NoSuchFunction";
    EXPECT_EQ(VNSGetProc(module, version), reinterpret_cast<void*>(&zlibVersion));
    EXPECT_EQ(Object_LibraryGetProcAddress(&path[0], missing), nullptr);

    // The module name gets its suffix when it has none; either way the module
    // stays in the folder it is looked for in.
    std::string folderText = folder;
    char bare[] = "libz";
    char suffixed[] = "libz.so";
    char escaping[] = "../libz";
    EXPECT_EQ(Object_LibraryGetProc(&folderText[0], bare, version), reinterpret_cast<void*>(&zlibVersion));
    EXPECT_EQ(Object_LibraryGetProc(&folderText[0], suffixed, version), reinterpret_cast<void*>(&zlibVersion));
    // "../libz" would name a file beside the folder, not in it, so the lookup has to fail and not
    // follow the path upwards.
    EXPECT_EQ(Object_LibraryGetProc(&folderText[0], escaping, version), nullptr);

    // The path was opened more than once above, and both releases report success.
    EXPECT_TRUE(Object_LibraryFree(&path[0]));
    EXPECT_TRUE(Object_LibraryFree(&path[0]));
}

TEST_F(ModuleFolder, OnlyModulePathsInNamedFoldersOpen)
{
    std::string broken = Path("broken.so");
    std::string text = Path("notes.so.txt");
    char bareName[] = "libz.so";
    char nothing[] = "";
    // Five ways to be refused: a file with the right suffix but no module content, a suffix that
    // is not at the end, a name without a folder, an empty path and a null path. Each must give
    // null.
    EXPECT_EQ(VNSModuleOpen(&broken[0]), nullptr);
    EXPECT_EQ(VNSModuleOpen(&text[0]), nullptr);
    EXPECT_EQ(VNSModuleOpen(bareName), nullptr); // no folder: no search of the system's folders
    EXPECT_EQ(VNSModuleOpen(nothing), nullptr);
    EXPECT_EQ(VNSModuleOpen(nullptr), nullptr);
    EXPECT_FALSE(Object_LibraryLoad(&broken[0]));
}

TEST_F(ModuleFolder, FolderScansSeeOnlyModuleNames)
{
    std::set<std::string> names;
    // The index runs up from 0 until null marks the end. Folder order is not defined, so the names
    // go into a set and the comparison does not depend on it.
    for (int i = 0; const char* name = Object_LibraryGet(&folder[0], i, nullptr); ++i) {
        names.insert(name);
    }
    // The scan judges by name: broken.so is listed although it cannot be opened, and notes.so.txt
    // is left out because its suffix is not the end of the name.
    EXPECT_EQ(names, (std::set<std::string>{"libz.so", "broken.so"}));
    EXPECT_EQ(Object_LibraryGet(&folder[0], -1, nullptr), nullptr);

    std::string libz = Path("libz.so");
    // The compression library has no LIBRARY_INIT; the broken one does not open.
    EXPECT_FALSE(Object_LibraryInit(&libz[0], nullptr));
    // A folder whose modules fail to initialise gives false, but a folder that does not exist has
    // nothing that can fail and gives true.
    EXPECT_FALSE(Object_LibrariesInit(&folder[0], nullptr));
    char missing[] = "/no/such/folder";
    EXPECT_TRUE(Object_LibrariesInit(missing, nullptr));
    EXPECT_EQ(Object_LibraryGet(missing, 0, nullptr), nullptr);
}

TEST_F(LegacyTest, CreationRegistryGroupsAndInstances)
{
    char groupAB[] = "A/B";
    char groupA[] = "A";
    char entry[] = "Thing";
    char other[] = "Other";
    char first[] = "first";
    char second[] = "second";
    char icon[] = "thing.png";
    EXPECT_TRUE(Object_Register(groupAB, entry, first, MakeNothing, true, icon, nullptr));
    // Registering under "A/B" also creates the prefix group "A", which exists with no entries of
    // its own.
    const int a = Object_GetGroupIndex(groupA);
    ASSERT_GE(a, 0);
    EXPECT_EQ(Object_GetEntryCount(a), 0);

    // The same group and entry again adds a record to the chain: the entry count stays 1, "first"
    // remains instance 0 and "second" becomes instance 1.
    EXPECT_TRUE(Object_Register(groupAB, entry, second, MakeMarker, false, nullptr, nullptr));
    int ab = Object_GetGroupIndex(groupAB);
    ASSERT_GE(ab, 0);
    EXPECT_STREQ(Object_GetGroupName(ab), "A/B");
    EXPECT_EQ(Object_GetEntryCount(ab), 1);
    const int index = Object_GetEntryIndex(ab, entry);
    ASSERT_EQ(index, 0);
    EXPECT_STREQ(Object_GetEntryName(ab, index), "Thing");
    EXPECT_STREQ(Object_GetEntryDescription(ab, index, 1), "second");
    EXPECT_STREQ(Object_GetIconName(ab, index, 0), "thing.png");
    // No module name was given, and the answer is an empty string, not null.
    EXPECT_STREQ(Object_GetEntryDLLName(ab, index, 0), "");
    EXPECT_TRUE(Object_GetMultiplicity(ab, index, 0));
    EXPECT_FALSE(Object_GetMultiplicity(ab, index, 1));
    // Instance, entry and group are each tried out of range; the lookups answer null or -1.
    EXPECT_EQ(Object_FindEntry(ab, index, 2), nullptr);
    EXPECT_EQ(Object_FindEntry(ab, index, -1), nullptr);
    EXPECT_EQ(Object_FindEntry(ab, 1, 0), nullptr);
    EXPECT_EQ(Object_GetEntryIndex(-1, entry), -1);

    // Just a non-null address that can be recognised again. MakeMarker returns it untouched, which
    // shows that instance 1 was picked and the parent passed on.
    IVObject* parent = reinterpret_cast<IVObject*>(&ab);
    EXPECT_EQ(Object_Create(groupAB, entry, parent, nullptr, nullptr, 1), parent);
    EXPECT_EQ(Object_Create(groupAB, other, parent, nullptr, nullptr, 0), nullptr);

    // A copy takes instance 0's create function.
    char copyGroup[] = "Copies";
    EXPECT_TRUE(Object_Register(copyGroup, other, first, groupAB, entry, nullptr, nullptr));
    const int copies = Object_GetGroupIndex(copyGroup);
    // A group was added since the last lookup, so the index is fetched again and not assumed to
    // have stayed the same.
    ab = Object_GetGroupIndex(groupAB);
    EXPECT_EQ(Object_GetEntryCreatorFunction(copies, 0, 0), &MakeNothing);

    // Instance 1 goes, then instance 0 of a two-record chain leaves the second.
    EXPECT_TRUE(Object_Register(groupAB, entry, first, MakeNothing, false, nullptr, nullptr));
    // The chain is now first, second, first. Instance 5 does not exist and nothing goes; removing
    // 1 moves the last record down to 1, and removing 0 then moves it to 0.
    EXPECT_FALSE(Object_Unregister(groupAB, entry, 5));
    EXPECT_TRUE(Object_Unregister(groupAB, entry, 1));
    EXPECT_STREQ(Object_GetEntryDescription(ab, 0, 1), "first");
    EXPECT_TRUE(Object_Unregister(groupAB, entry, 0));
    EXPECT_STREQ(Object_GetEntryDescription(ab, 0, 0), "first");
    EXPECT_EQ(Object_FindEntry(ab, 0, 1), nullptr);
    EXPECT_TRUE(Object_Unregister(groupAB, other, 0)); // no such entry
    EXPECT_TRUE(Object_Unregister(groupAB, entry, 3)); // the last record goes whatever the instance
    EXPECT_EQ(Object_GetGroupIndex(groupAB), -1);
    EXPECT_GE(Object_GetGroupIndex(groupA), 0); // prefix groups stay
    // With the group gone the answer is false, whereas a missing entry in an existing group
    // counted as success above.
    EXPECT_FALSE(Object_Unregister(groupAB, entry, 0));

    EXPECT_TRUE(Object_UnregisterAll());
    EXPECT_EQ(Object_GetGroupIndex(groupA), -1);
    EXPECT_EQ(Object_GetEntryCount(0), 0);
}

TEST_F(LegacyTest, CreationRegistryIconsAreWeak)
{
    char group[] = "Icons";
    char entry[] = "WithIcon";
    VObject* icon = new VObject();
    EXPECT_TRUE(Object_Register(group, entry, nullptr, nullptr, false, nullptr, icon));
    const int g = Object_GetGroupIndex(group);
    EXPECT_EQ(Object_GetIcon(g, 0, 0), icon);
    // The registry must notice that the icon has died and answer null, not a pointer to a
    // destroyed object.
    icon->Destroy(0);
    EXPECT_EQ(Object_GetIcon(g, 0, 0), nullptr);
    Object_UnregisterAll();
}

TEST_F(LegacyTest, NonManagedPersistentClasses)
{
    char unknown[] = "NoSuchLegacyClass";
    char object[] = "VObject";
    EXPECT_TRUE(RegisterNonManagedPersistentClass(42));
    EXPECT_TRUE(RegisterNonManagedPersistentClass(object));
    EXPECT_TRUE(RegisterNonManagedPersistentClass(unknown));
    // Asking for the count is what resolves the names, so this check has to come before it.
    EXPECT_EQ(GetNthNonManagedPersistentClass(1), 0); // names not resolved yet
    EXPECT_EQ(GetNumNonManagedPersistentClasses(), 3);
    EXPECT_TRUE(IsNonManagedPersistentClass(0)); // the unknown name
    EXPECT_TRUE(IsNonManagedPersistentClass(VPlug_GetClassId("VObject")));
    EXPECT_TRUE(IsNonManagedPersistentClass(42));
    EXPECT_FALSE(IsNonManagedPersistentClass(7));
    // Once resolved, the ids stand in ascending order, not in the order of registration: 0 for the
    // unknown name, then VObject, then 42. Index 3 is past the end and also gives 0, so a 0 alone
    // does not tell the two cases apart.
    EXPECT_EQ(GetNthNonManagedPersistentClass(0), 0);
    EXPECT_EQ(GetNthNonManagedPersistentClass(2), 42);
    EXPECT_EQ(GetNthNonManagedPersistentClass(3), 0);
    EXPECT_TRUE(UnregisterAllNonManagedPersistentClasses());
    EXPECT_EQ(GetNumNonManagedPersistentClasses(), 0);
}
