/*
 * Covers what the plug-in sets up in the host at load and takes away at unload, the option tree it
 * fills, and the folder it picks for its own files. The load tests unload and reload the plug-in
 * inside a test, so anything taken from the manager or the settings beforehand is stale
 * afterwards. The option tests read the settings tree, which takes some values from the host's
 * scene. The folder tests work on environment variables and a scratch folder and use no host
 * calls.
 */
#include "../PluginTestHost.h"

#include "api/HAnimControl.h"
#include "api/HDistance.h"
#include "api/HTime.h"

#include "core/QmtHoxaCommandTable.h"
#include "core/QmtHoxaPluginFolder.h"
#include "core/QmtHoxaSdkManager.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using plugintest::PluginTest;

TEST_F(PluginTest, LoadRegistersTranslatorsAndCommandsUnloadRemovesAll)
{
    // The vectors are compared whole, so the order of registration counts as well as the names.
    EXPECT_EQ(hoxa::HoxaTestHost::translatorNames(), (std::vector<std::string>{"Qmt", "DAE_QMT", "DXF_QMT"}));
    // The expected names come from the command table itself, so a new command needs no change
    // here, but the commands must be registered in table order.
    std::vector<std::string> expected;
    for (size_t i = 0; i < QmtHoxaCommandTable::Count(); ++i)
        expected.push_back(QmtHoxaCommandTable::Entries()[i].mName);
    EXPECT_EQ(hoxa::HoxaTestHost::commandNames(), expected);
    EXPECT_NE(QmtHoxaSdkManager::HoxaSdkManagerPtr(), nullptr);
    ASSERT_NE(VQmtIOSettings::IOSettingsRef(), nullptr);

    ASSERT_TRUE(hoxa::HostPluginLoader::instance().unload(mPluginName));
    EXPECT_TRUE(hoxa::HoxaTestHost::translatorNames().empty());
    EXPECT_TRUE(hoxa::HoxaTestHost::commandNames().empty());
    EXPECT_EQ(QmtHoxaSdkManager::HoxaSdkManagerPtr(), nullptr);
    // Asked through IsIOSettingsAllocated because IOSettingsRef would make the tree by being
    // called.
    EXPECT_FALSE(VQmtIOSettings::IsIOSettingsAllocated());

    // Loading again after an unload starts cleanly.
    ASSERT_TRUE(hoxa::HostPluginLoader::instance().load(plugintest::PluginPath()));
    EXPECT_EQ(hoxa::HoxaTestHost::commandNames(), expected);
}

TEST_F(PluginTest, RefusedTranslatorStopsRegistration)
{
    ASSERT_TRUE(hoxa::HostPluginLoader::instance().unload(mPluginName));
    hoxa::HoxaTestHost::failCall("HFnPlugin::registerFileTranslator", 1);
    EXPECT_FALSE(hoxa::HostPluginLoader::instance().load(plugintest::PluginPath()));
    // No command is registered once a translator is refused, so start-up has to register the
    // translators before the commands.
    EXPECT_TRUE(hoxa::HoxaTestHost::commandNames().empty());
    // Lifted before the later load, which must register all three translators again.
    hoxa::HoxaTestHost::clearFailures();
    // The refused plug-in stays loaded, as the host keeps it; unloading it
    // releases what its start-up made, and a later load works.
    ASSERT_TRUE(hoxa::HostPluginLoader::instance().unload(mPluginName));
    EXPECT_EQ(QmtHoxaSdkManager::HoxaSdkManagerPtr(), nullptr);
    ASSERT_TRUE(hoxa::HostPluginLoader::instance().load(plugintest::PluginPath()));
    EXPECT_EQ(hoxa::HoxaTestHost::translatorNames().size(), 3u);
}

TEST_F(PluginTest, HostOnlyOptionsHaveTheirDefaultsAndSwitches)
{
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    // One option with its expected read-back text and its two flags. The value is text for every
    // kind of option, so that a single table can hold them all.
    struct Case
    {
        const char* path;
        const char* value; // the value as the option tree reads it back
        bool hidden;
        bool saved;
    };
    const Case cases[] = {
        {"Import|IncludeGrp|LockedAttribute", "false", true, false},
        // Start-up sets it from the host: a Y-up host and a Y-up choice need none.
        {"Import|AdvOptGrp|AxisConvGrp|AxisConversion", "false", false, true},
        {"Import|IncludeGrp|Geometry|BlindData", "true", true, true},
        {"Import|IncludeGrp|Animation|kImportResamplingRate", "Hoxa", true, false},
        {"Import|IncludeGrp|Animation|Quaternion", "2", false, true},
        {"Import|IncludeGrp|Animation|NullsToPivot", "true", false, true},
        {"Import|IncludeGrp|Animation|Deformation|ForceWeightNormalize", "false", false, true},
        {"Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod", "2.000000", true, false},
        {"Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral", "false", true, false},
        {"Export|IncludeGrp|BypassRrsInheritance", "false", true, true},
        {"Export|IncludeGrp|SelectionOnly", "false", true, false},
        {"Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache", "0", false, true},
        {"Export|IncludeGrp|Geometry|GeometryNurbsSurfaceAs", "0", false, true},
        {"Export|IncludeGrp|Animation|Deformation|Shape", "true", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        VQmtProperty option = settings.GetProperty(c.path);
        ASSERT_TRUE(option.IsValid());
        // The "?" marks an option that gives no string; such an option is read as a number and cut
        // to an integer, so 2.0 becomes "2". The expected "2.000000" can only come from the string
        // read, since the fallback never prints decimals.
        std::string value = settings.GetStringProp(c.path, VString("?")).Buffer();
        if (value == "?")
            value = std::to_string(static_cast<int>(settings.GetDoubleProp(c.path, -1.0)));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(option.GetFlag(QmtPropertyFlags::eUIHidden), c.hidden);
        // The flag has the opposite sense of the table's column: a saved option must have
        // eNotSavable clear.
        EXPECT_EQ(option.GetFlag(QmtPropertyFlags::eNotSavable), !c.saved);
    }
    VQmtProperty quaternion = settings.GetProperty("Import|IncludeGrp|Animation|Quaternion");
    ASSERT_EQ(quaternion.GetEnumCount(), 3);
    EXPECT_STREQ(quaternion.GetEnumValue(2), "Resample As Euler Interpolation");
    VQmtProperty set = settings.GetProperty("Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache");
    // The list is never empty: its one entry is a blank, which makes the default index 0 valid.
    ASSERT_EQ(set.GetEnumCount(), 1);
    EXPECT_STREQ(set.GetEnumValue(0), " ");
    EXPECT_TRUE(
        settings.GetProperty("Export|IncludeGrp|Animation|PointCache").GetFlag(QmtPropertyFlags::eUIBooleanGroup));
    EXPECT_STREQ(settings.GetProperty("Import|IncludeGrp|Animation|NullsToPivot").GetLabel().Buffer(),
                 "Update Pivotsd from Nulls");
}

// The option tree is made when an option is first asked for, not at the
// load: the options taken from the host's scene are those of the scene as
// it is then (range, rate, units and up axis changed after the load), and
// the other options have their defaults.
TEST_F(PluginTest, TheOptionsFromTheHostAreThoseOfTheSceneWhenFirstAskedFor)
{
    // All four scene changes must come before IOSettingsRef below. Once the tree exists, this test
    // could no longer tell values taken at the load from values taken at the first request.
    ASSERT_TRUE(HTime::setUIUnit(HTime::kPALFrame));
    ASSERT_TRUE(HAnimControl::setAnimationStartEndTime(HTime(5.0, HTime::kPALFrame), HTime(40.0, HTime::kPALFrame)));
    ASSERT_TRUE(HDistance::setUIUnit(HDistance::kMeters));
    ASSERT_TRUE(Run("upAxis -axis z"));
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    ASSERT_NE(settings, nullptr);
    const std::string bake = "Export|IncludeGrp|Animation|BakeComplexAnimation|";
    // The fallbacks passed to the getters (-100, 0.0 and -1) differ from every expected value, so
    // a missing option cannot pass by chance.
    EXPECT_EQ(settings->GetIntProp((bake + "BakeFrameStart").c_str(), -100), 5);
    EXPECT_EQ(settings->GetIntProp((bake + "BakeFrameEnd").c_str(), -100), 40);
    EXPECT_EQ(settings->GetIntProp((bake + "BakeFrameStep").c_str(), -100), 1);
    // PAL runs at 25 frames per second, which is the rate expected here and for the curve filter.
    EXPECT_EQ(settings->GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 0.0), 25.0);
    EXPECT_EQ(settings->GetDoubleProp(
                  "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 0.0),
              25.0);
    EXPECT_EQ(settings->GetEnumProp("Import|IncludeGrp|Animation|CurveFilter|kImportMasterFrameRateStr", -1), 7);
    EXPECT_EQ(settings->GetEnumProp("Import|AdvOptGrp|UnitsGrp|MasterUnitStr", -1), 7);
    EXPECT_EQ(settings->GetEnumProp("Export|AdvOptGrp|UnitsGrp|MasterUnitStr", -1), 7);
    EXPECT_EQ(settings->GetEnumProp("Import|AdvOptGrp|AxisConvGrp|UpAxis", -1), 1);
    EXPECT_EQ(settings->GetEnumProp("Import|IncludeGrp|MergeMode", -1), 0);
    // Asked again, the same tree.
    EXPECT_EQ(VQmtIOSettings::IOSettingsRef(), settings);
}

// A scratch folder tree, removed at the end.
class FolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qmtplugin-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        // The old values are copied into strings before setenv runs, since the pointers from
        // getenv may not outlive a change to the environment.
        mOldPath = getenv("HOXA_PLUG_IN_PATH") ? getenv("HOXA_PLUG_IN_PATH") : "";
        mOldHome = getenv("HOME") ? getenv("HOME") : "";
        // HOME points into the scratch tree, so the private fallback folder is made there and goes
        // away with it.
        setenv("HOME", (mRoot + "/home").c_str(), 1);
        mkdir((mRoot + "/home").c_str(), 0755);
    }
    void TearDown() override
    {
        setenv("HOXA_PLUG_IN_PATH", mOldPath.c_str(), 1);
        setenv("HOME", mOldHome.c_str(), 1);
        std::system(("rm -rf '" + mRoot + "'").c_str());
    }
    // Makes a folder under the root and, unless entry is null, an empty file in it: the temporary
    // stream creates the file just by opening it. The returned path has no trailing slash, which
    // is why the expected results add one.
    std::string Folder(const std::string& name, const char* entry)
    {
        const std::string folder = mRoot + "/" + name;
        mkdir(folder.c_str(), 0755);
        if (entry != nullptr)
            std::ofstream(folder + "/" + entry) << "";
        return folder;
    }

    std::string mRoot;
    std::string mOldPath;
    std::string mOldHome;
};

TEST_F(FolderTest, MasterDirectoryIsTheFirstFolderHoldingTheBundle)
{
    const std::string a = Folder("a", "qmthoxa.bundle");
    const std::string b = Folder("b", "qmthoxa.bundle");
    const std::string c = Folder("c", "QMTHOXA-2009.BUNDLE");
    const std::string d = Folder("d", "qmthoxa.plugin");
    const std::string privateFolder = mRoot + "/home/.qmthoxa/";
    struct Case
    {
        std::string path;
        std::string expected;
    };
    // With a and b both holding a bundle, the first listed wins. A missing folder and one holding
    // only a .plugin file are passed over, which leaves b. The name in c matches despite its
    // capitals and version suffix, and its trailing slash is not doubled. With no bundle found, or
    // an empty path, the result is the private folder under HOME.
    const Case cases[] = {
        {a + ":" + b, a + "/"}, {mRoot + "/missing:" + d + ":" + b, b + "/"}, {c + "/", c + "/"}, {d, privateFolder},
        {"", privateFolder},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        setenv("HOXA_PLUG_IN_PATH", test.path.c_str(), 1);
        EXPECT_EQ(std::string(DetermineMasterDirectory().Buffer()), test.expected);
    }
    struct stat info;
    // The test never makes this folder itself, so its presence shows that the fallback created it.
    // The mask drops the file type bits and leaves the permissions, which must be for the owner
    // alone.
    ASSERT_EQ(stat(privateFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The registry file's name has no folder: the configuration files put
    // the plug-in's folder before it.
    setenv("HOXA_PLUG_IN_PATH", a.c_str(), 1);
    EXPECT_EQ(std::string(GetRegistryPath().Buffer()), "qmtplugins2009.1registry.txt");
}

TEST_F(FolderTest, FallbackRefusesAFolderOthersCanReach)
{
    // A link where the private folder belongs is not followed.
    const std::string elsewhere = Folder("elsewhere", nullptr);
    ASSERT_EQ(symlink(elsewhere.c_str(), (mRoot + "/home/.qmthoxa").c_str()), 0);
    // This folder does not exist, so the search finds no bundle and has to try the private folder,
    // where the link now stands.
    setenv("HOXA_PLUG_IN_PATH", (mRoot + "/none").c_str(), 1);
    const std::string folder = DetermineMasterDirectory().Buffer();
    // The replacement folder is not fixed by name. It must be neither the link's target, nor the
    // link itself, nor the bare /tmp folder.
    EXPECT_NE(folder, elsewhere + "/");
    EXPECT_NE(folder, mRoot + "/home/.qmthoxa/");
    EXPECT_NE(folder, "/tmp/");
}

} // namespace
