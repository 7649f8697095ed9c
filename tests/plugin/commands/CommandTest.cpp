/*
 * Runs the plug-in's script commands as a user would and checks whether they succeed, what they
 * answer and which errors the host shows. The commands and the tests share the option tree behind
 * IOSettingsRef(): a test sets an option there, runs a command, then reads the option or a query
 * to see the effect. Errors gather in the host, so the loops over bad scripts reset it before each
 * one, and an earlier message cannot satisfy a later check. The preset tests also need files on
 * disk, which they write from the option tree into a temporary master directory.
 */
#include "../PluginTestHost.h"

#include "base/core/VLibEnvironment.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

using plugintest::PluginTest;

// Looks for the text anywhere inside each error, so a longer message around it still counts; with
// no errors the answer is false.
bool ErrorShown(const std::vector<std::string>& errors, const std::string& text)
{
    for (const std::string& e : errors) {
        if (e.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(PluginTest, UnitStringsAnswerCentimetresAndRefuseUnknownUnits)
{
    struct Case
    {
        const char* unit;
        double centimetres;
    };
    // The mixed case of the names is deliberate, since units are accepted in any case. The mile is
    // 160934.72 cm and not the international 160934.4, and the comparison below is tight enough to
    // tell them apart.
    const Case known[] = {{"mm", 0.1},  {"CM", 1.0},   {"m", 100.0},  {"KM", 100000.0},
                          {"IN", 2.54}, {"ft", 30.48}, {"yd", 91.44}, {"mi", 160934.721869444}};
    for (const Case& c : known) {
        SCOPED_TRACE(c.unit);
        HCommandResult result;
        // Calls the host directly instead of through Run(), because the answer is read as a number
        // and not as text.
        ASSERT_TRUE(HGlobal::executeCommand(HString("QMTConvertUnitString ") + c.unit, result));
        double value = 0.0;
        ASSERT_TRUE(result.getResult(value));
        EXPECT_DOUBLE_EQ(value, c.centimetres);
    }
    // An unknown unit, no unit and two units all lead to the same usage message.
    for (const char* bad : {"QMTConvertUnitString furlong", "QMTConvertUnitString", "QMTConvertUnitString m cm"}) {
        SCOPED_TRACE(bad);
        hoxa::HoxaTestHost::reset();
        EXPECT_FALSE(Run(bad));
        EXPECT_TRUE(ErrorShown(Errors(), "Use syntax: QMTConvertUnitString mm | cm | m | km | in | ft | yd | mi"));
    }
}

TEST_F(PluginTest, CacheSetIsChosenByNameAndQueried)
{
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    const char* path = "Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache";
    VQmtProperty option = settings.GetProperty(path);
    // The added names come after an entry that is already in the list: characterSet1 gets index 1
    // and cacheSet index 2, the value the checks below expect.
    option.AddEnumValue("characterSet1");
    option.AddEnumValue("cacheSet");

    std::string result;
    ASSERT_TRUE(Run("QMTExportQuickSelectSetAsCache -q", &result));
    EXPECT_EQ(result, " ");
    ASSERT_TRUE(Run("QMTExportQuickSelectSetAsCache -value CACHESET", &result));
    EXPECT_EQ(result, "Success");
    ASSERT_TRUE(Run("QMTExportQuickSelectSetAsCache -query", &result));
    EXPECT_EQ(result, "cacheSet");
    // A set the list does not hold leaves the choice.
    ASSERT_TRUE(Run("QMTExportQuickSelectSetAsCache -v otherSet"));
    // The -1 is the answer for an option that cannot be read, so a missing option cannot pass for
    // the chosen index 2.
    EXPECT_EQ(settings.GetEnumProp(path, -1), 2);

    struct Case
    {
        const char* script;
        const char* message;
    };
    // The number of arguments picks the message before the flag does: an unknown flag with a value
    // is told about -v, the same flag alone about -q, and a correct -v with two values gets the
    // usage line.
    const Case failures[] = {
        {"QMTExportQuickSelectSetAsCache -v \"\"", "Bad option: setName argument is empty"},
        {"QMTExportQuickSelectSetAsCache -x cacheSet", "Bad option: must be -v or -value"},
        {"QMTExportQuickSelectSetAsCache -x", "Bad option: must be -q or -query"},
        {"QMTExportQuickSelectSetAsCache -v a b", "Use syntax: QMTExportQuickSelectSetAsCache [-q | -v \"setName\"]"},
        {"QMTExportQuickSelectSetAsCache", "Use syntax: QMTExportQuickSelectSetAsCache [-q | -v \"setName\"]"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.script);
        hoxa::HoxaTestHost::reset();
        EXPECT_FALSE(Run(c.script));
        EXPECT_TRUE(ErrorShown(Errors(), c.message));
        // A refused command must leave the choice alone; the host reset above does not touch the
        // option tree either, so index 2 still stands.
        EXPECT_EQ(settings.GetEnumProp(path, -1), 2);
    }
}

TEST_F(PluginTest, WithdrawnAndDialogCommands)
{
    std::string result;
    // The command succeeds whatever arguments it gets, and its result is only the notice.
    ASSERT_TRUE(Run("QMTImportShowUI -anything 1", &result));
    EXPECT_EQ(result, "QMTImportShowUI is no longer supported via HXL script.");
    ASSERT_TRUE(Run("QMTExportShowUI", &result));
    EXPECT_EQ(result, "QMTExportShowUI is no longer supported via HXL script.");
    // No options dialog is open to take a callback.
    EXPECT_FALSE(Run("QMTUICallBack -1 closeButton"));
}

// A preset folder of the plug-in's own, with the factory presets written
// from the option tree itself.
class PresetTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/qmtplugin-preset-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = pattern;
        // The reset commands look for the factory presets below this directory, which is passed
        // with its trailing slash.
        VLib_SetMasterDirectory((mFolder + "/").c_str());
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + mFolder + "'").c_str());
        PluginTest::TearDown();
    }
    // Saves the import or export side as a preset file at path.
    static void Save(const std::string& path, const char* side)
    {
        // Creates the missing parent folders first. The quotes matter because preset names contain
        // spaces.
        std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
        VString file(path.c_str());
        VString sidePath(side);
        // A failed ASSERT leaves only this helper; the calling test records the failure and
        // carries on.
        ASSERT_TRUE(VQmtIOSettings::IOSettingsRef()->WriteXmlPropToFile(file, sidePath)) << path;
    }

    std::string mFolder;
};

TEST_F(PresetTest, ResetReloadsTheFactoryPresetAndFailsWithoutIt)
{
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    const char* hardEdges = "Import|IncludeGrp|Geometry|HardEdges";

    // The folder is still empty here, so both resets must fail.
    hoxa::HoxaTestHost::reset();
    EXPECT_FALSE(Run("QMTResetImport"));
    // The message names the path with the one leading slash it has.
    EXPECT_TRUE(ErrorShown(Errors(), "Factory preset not found: \"" + mFolder +
                                         "/qmtpresets/2009.1/import/Corvanta Studio Division.qmtimportpreset\"."));
    EXPECT_FALSE(Run("QMTResetExport"));

    // The factory preset lies below the plug-in's folder.
    Save(mFolder + "/qmtpresets/2009.1/import/Corvanta Studio Division.qmtimportpreset", "Import");
    // The preset was saved before this change, so only a real reload can bring the option back to
    // false.
    settings.SetBoolProp(hardEdges, true);
    std::string result;
    ASSERT_TRUE(Run("QMTResetImport", &result));
    EXPECT_EQ(result, "Success");
    // The fallback is true, the opposite of what is expected, so an unreadable option fails the
    // check.
    EXPECT_FALSE(settings.GetBoolProp(hardEdges, true));

    hoxa::HoxaTestHost::reset();
    EXPECT_FALSE(Run("QMTResetImport now"));
    EXPECT_TRUE(ErrorShown(Errors(), "Use syntax: QMTResetImport"));
}

TEST_F(PresetTest, LoadChecksFlagExtensionAndFile)
{
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    const char* lights = "Export|IncludeGrp|Light";
    // The extension is in capitals on purpose: it is matched in any case, whereas the flag -F is
    // refused further down.
    const std::string preset = mFolder + "/mine/Lights Off.QMTEXPORTPRESET";
    settings.SetBoolProp(lights, false);
    Save(preset, "Export");
    settings.SetBoolProp(lights, true);

    // Starting from "unset" shows that the command sets the result itself.
    std::string result = "unset";
    ASSERT_TRUE(
        Run("QMTLoadExportPresetFile -file \"" + mFolder + "/mine/../mine/Lights Off.QMTEXPORTPRESET\"", &result));
    EXPECT_FALSE(settings.GetBoolProp(lights, true));
    EXPECT_EQ(result, "");

    struct Case
    {
        std::string script;
        std::string message;
    };
    // In order: a path without a flag, a flag in the wrong case, an export preset given to the
    // import command, and a missing file. The last message shows the path tidied, with
    // "/x/./missing" reported as "/x/missing".
    const Case failures[] = {
        {"QMTLoadExportPresetFile " + preset, "QMTLoadExportPresetFile: Error bad syntax."},
        {"QMTLoadExportPresetFile -F \"" + preset + "\"", "Use syntax: QMTLoadExportPresetFile -f \"filepath\" "},
        {"QMTLoadImportPresetFile -f \"" + preset + "\"", "Bad file extension. (must be: qmtimportpreset) "},
        {"QMTLoadExportPresetFile -f \"" + mFolder + "/x/./missing.qmtexportpreset\"",
         "Preset file not found: \"" + mFolder + "/x/missing.qmtexportpreset\"."},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.script);
        hoxa::HoxaTestHost::reset();
        EXPECT_FALSE(Run(c.script));
        EXPECT_TRUE(ErrorShown(Errors(), c.message));
    }

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // command reads it. Its name passes the extension and existence checks, which leaves the
    // parsing to fail.
    std::ofstream(mFolder + "/broken.qmtexportpreset") << "<not a preset";
    hoxa::HoxaTestHost::reset();
    EXPECT_FALSE(Run("QMTLoadExportPresetFile -f \"" + mFolder + "/broken.qmtexportpreset\""));
    EXPECT_TRUE(ErrorShown(Errors(), "QMTLoadExportPresetFile: Error while reading export preset file."));
}

} // namespace

namespace {

TEST_F(PluginTest, UnitStringWithoutAUnitIsASyntaxError)
{
    EXPECT_FALSE(Run("QMTConvertUnitString"));
    const std::vector<std::string> errors = Errors();
    // Stops the test before the indexing below if fewer than two errors came.
    ASSERT_GE(errors.size(), 2u);
    // The order is part of the check: the usage line comes first, the host's general error after
    // it.
    EXPECT_EQ(errors[0], "Use syntax: QMTConvertUnitString mm | cm | m | km | in | ft | yd | mi");
    EXPECT_EQ(errors[1], "Syntax Error");
}

TEST_F(PluginTest, CacheSetIsChosenFromTheHostsSetsWithoutAnExportWindow)
{
    // No export window has listed the sets: the command finds the host's
    // set by name (in any case) and the export then writes its objects
    // as point caches.
    ASSERT_TRUE(Run("createNode transform -n box; sets -n cacheSet box; sets -n otherSet"));
    std::string result;
    ASSERT_TRUE(Run("QMTExportQuickSelectSetAsCache -v CACHESET", &result));
    EXPECT_EQ(result, "Success");
    ASSERT_TRUE(Run("QMTExportQuickSelectSetAsCache -q", &result));
    // The query answers with the host's own spelling of the set, not with CACHESET as it was
    // typed.
    EXPECT_EQ(result, "cacheSet");
    // A name of no set of the host keeps the choice.
    ASSERT_TRUE(Run("QMTExportQuickSelectSetAsCache -v noSuchSet"));
    ASSERT_TRUE(Run("QMTExportQuickSelectSetAsCache -q", &result));
    EXPECT_EQ(result, "cacheSet");
}

} // namespace
