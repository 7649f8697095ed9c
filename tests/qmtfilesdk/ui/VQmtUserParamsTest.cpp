/*
 * Checks the parameter table of VQmtUserParams through a small host class whose unit, scale and
 * frame rate the tests set by hand. Values are kept as text under numeric ids, so exact strings
 * are compared as well as numbers: a number that was set comes back with six decimals, while an
 * untouched default keeps its own spelling, such as "1.0". The unit test feeds host codes to the
 * Compute methods and reads back the scale and message they leave, so its later steps build on
 * earlier ones. The last test saves a section to a temporary folder and loads it into fresh
 * objects.
 */
#include "base/files/VConfigFile.h"
#include "ui/VQmtUserParams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The empty overrides without arguments would hide the base class's Load and Save that take a file
// and a section, so the using lines bring those back as public members.
class HostParams : public VQmtUserParams
{
public:
    using VQmtUserParams::Load;
    using VQmtUserParams::Save;
    void Load() override {}
    void Save() override {}
    // The cast lets a test pass a code that has no enumerator, such as 9 further down.
    ESysUnits GetSystemUnitInfo() const override { return static_cast<ESysUnits>(unit); }
    double GetSystemScale(ESysUnits) const override { return scale; }
    int GetSystemFrameRate() const override { return frameRate; }

    int unit = 0;
    double scale = 1.0;
    int frameRate = 6;
};

} // namespace

TEST(UserParams, DefaultsAndLookupById)
{
    HostParams params;
    EXPECT_EQ(params.GetNbParameters(), 59);
    EXPECT_DOUBLE_EQ(params.GetMasterScale(true), 1.0);
    EXPECT_DOUBLE_EQ(params.GetResamplingRate(false), 30.0);
    EXPECT_TRUE(params.GetBoolParam(VQmtUserParams::kShowWarnings));
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kImportLoadMode), "kMerge");
    ASSERT_NE(params.Entry(18), nullptr);
    EXPECT_STREQ(params.Entry(18)->mKey, "kExportFileVersion");
    EXPECT_STREQ(params.Entry(46)->mKey, "kImportUnit");
    // Id 59 has no entry and stands for an unknown id here: Entry gives null, while the string
    // getter gives an empty string.
    EXPECT_EQ(params.Entry(59), nullptr);
    // An id that no entry has reads as nothing and takes no value.
    params.SetStringParam(59, VString("x"));
    EXPECT_STREQ(params.GetStringParam(59), "");

    params.SetDoubleParam(6, 2.54);
    EXPECT_STREQ(params.GetStringParam(6), "2.540000");
    params.SetBoolParam(5, true);
    EXPECT_STREQ(params.GetStringParam(5), "true");

    // A bool is true only for the exact text "true"; another case, a digit or a trailing space
    // reads as false.
    for (const char* text : {"TRUE", "1", "true "}) {
        params.SetStringParam(4, VString(text));
        EXPECT_FALSE(params.GetBoolParam(4)) << text;
    }
    EXPECT_DOUBLE_EQ(params.GetDoubleParam(VQmtUserParams::kImportResamplingRate), 0.0);

    // The new entry comes after 59 others but carries id 60, so finding it under 60 shows that the
    // lookup goes by id and not by position.
    VQmtUserParamEntry added("kPluginThing", VQmtUserParamEntry::eText, "v", 60);
    VArrayTemplate<VQmtUserParamEntry*> extra;
    extra.Add(&added);
    params.AddUserParams(extra);
    EXPECT_STREQ(params.GetStringParam(60), "v");
    // Reset must drop the added entry without deleting it, since it is a local variable here. It
    // is also destroyed before params, so the pointer must be gone by then.
    params.Reset();
    EXPECT_EQ(params.GetNbParameters(), 59);
    EXPECT_EQ(params.Entry(60), nullptr);
}

TEST(UserParams, ModesAndResets)
{
    HostParams params;
    struct Case
    {
        const char* text;
        VQmtUserParams::ELoadMode mode;
    };
    // Mode names must match exactly; an empty text, another case or a trailing space falls back to
    // kMerge.
    for (const Case& c : {Case{"kExclusiveMerge", VQmtUserParams::kExclusiveMerge},
                          Case{"kCreate", VQmtUserParams::kCreate}, Case{"", VQmtUserParams::kMerge},
                          Case{"kcreate", VQmtUserParams::kMerge}, Case{"kCreate ", VQmtUserParams::kMerge}}) {
        EXPECT_EQ(params.StringToLoadMode(VString(c.text)), c.mode) << c.text;
    }
    EXPECT_STREQ(params.LoadModeToString(static_cast<VQmtUserParams::ELoadMode>(3)), "");
    EXPECT_EQ(params.StringToQuaternionMode(VString("kEuler")), VQmtUserParams::kEuler);
    EXPECT_EQ(params.StringToQuaternionMode(VString("euler")), VQmtUserParams::kQuaternion);
    EXPECT_STREQ(params.QuaternionModeModeToString(VQmtUserParams::kResample), "kResample");

    // These values differ from the defaults, so the checks below tell what ResetImport puts back
    // from what it leaves: the load mode, the unit message and the export scale stay.
    params.SetStringParam(VQmtUserParams::kImportLoadMode, VString("kCreate"));
    params.SetBoolParam(VQmtUserParams::kShowWarnings, false);
    params.SetBoolParam(VQmtUserParams::kAsciiQmt, true);
    params.SetDoubleParam(VQmtUserParams::kImportMasterScale, 3.0);
    params.SetDoubleParam(VQmtUserParams::kExportMasterScale, 3.0);
    params.SetStringParam(VQmtUserParams::kImportMasterUnitStr, VString("kept"));
    params.ResetImport();
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kImportLoadMode), "kCreate");
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kImportMasterUnitStr), "kept");
    // The spelling tells the two apart: "1.0" is the default text put back, while a scale of 1 set
    // as a number would read "1.000000".
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kImportMasterScale), "1.0");
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kExportMasterScale), "3.000000");
    EXPECT_TRUE(params.GetBoolParam(VQmtUserParams::kShowWarnings));
    EXPECT_FALSE(params.GetBoolParam(VQmtUserParams::kAsciiQmt));

    // Warnings belong to both resets, so the flag is cleared again to see ResetExport restore it
    // too.
    params.SetBoolParam(VQmtUserParams::kShowWarnings, false);
    params.ResetExport();
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kExportMasterScale), "1.0");
    EXPECT_TRUE(params.GetBoolParam(VQmtUserParams::kShowWarnings));
}

TEST(UserParams, UnitsConvertTheSameWayInBothDirections)
{
    struct Case
    {
        int unit;
        double centimeters;
        const char* exportMessage;
    };
    const Case cases[] = {
        {VQmtUserParams::kKilometers, 100000.0,
         "Detected source world unit = Kilometers\n1 kilometer = 100000 centimeters"},
        {VQmtUserParams::kMiles, 160934.4, "Detected source world unit = Miles\n1 mile = 160934.4 centimeters"},
        {VQmtUserParams::kFeet, 30.48, "Detected source world unit = Feet\n1 feet = 30.48 centimeters"},
        {VQmtUserParams::kMillimeters, 0.1, "Detected source world unit = Millimeters\n1 millimeter = 0.1 centimeters"},
        {VQmtUserParams::kInches, 2.54, "Detected source world unit = Inches\n1 inch = 2.54 centimeters"},
        {VQmtUserParams::kUnit, 1.0, "Detected source world unit = Unit\n1 unit = 1 centimeter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        HostParams params;
        params.unit = c.unit;
        params.ComputeMasterScale(false, false);
        EXPECT_NEAR(params.GetMasterScale(false), c.centimeters, 1e-6);
        EXPECT_STREQ(params.GetMasterUnitStr(false), c.exportMessage);
        // Import stores the reciprocal of the export factor. For miles 1 / 160934.4 is about
        // 0.0000062 and is kept as "0.000006", hence a tolerance of half the last decimal.
        params.ComputeMasterScale(true, false);
        // Stored with six decimals.
        EXPECT_NEAR(params.GetMasterScale(true), 1.0 / c.centimeters, 5e-7);
    }

    HostParams params;
    params.unit = VQmtUserParams::kKilometers;
    params.ComputeMasterScale(true, false);
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kImportMasterScale), "0.000010");
    EXPECT_STREQ(params.GetMasterUnitStr(true),
                 "Detected destination world unit = Kilometer\n1 centimeter = 0.00001 kilometer");

    // The host's scale is multiplied on export; keepScale writes the message only.
    params.unit = VQmtUserParams::kInches;
    // One inch is 2.54 cm, times the host's scale of 2.0 gives 5.08.
    params.scale = 2.0;
    params.ComputeMasterScale(false, false);
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kExportMasterScale), "5.080000");
    params.unit = VQmtUserParams::kMillimeters;
    // The import scale still reads 0.000010 from the kilometre call above, while the message moves
    // on to millimetres.
    params.ComputeMasterScale(true, true);
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kImportMasterScale), "0.000010");
    EXPECT_NE(std::string(params.GetMasterUnitStr(true)).find("millimeters"), std::string::npos);

    // Codes outside the table keep the messages.
    params.unit = 9;
    // An unknown unit code writes a scale of 1 on import, although the host's scale is still 2.0.
    params.ComputeMasterScale(true, false);
    EXPECT_STREQ(params.GetStringParam(VQmtUserParams::kImportMasterScale), "1.000000");
    EXPECT_NE(std::string(params.GetMasterUnitStr(true)).find("millimeters"), std::string::npos);

    // Code 7 gives a different text for each value of the flag, so the two directions can't share
    // one expectation.
    params.frameRate = 7;
    params.ComputeMasterFrameRate(false);
    EXPECT_STREQ(params.GetMasterFrameRateStr(), "Detected destination world frame rate = Film (24 fps)");
    params.ComputeMasterFrameRate(true);
    EXPECT_STREQ(params.GetMasterFrameRateStr(), "Detected destination frame rate = PAL (25 fps)");
    // Code 12 has no text, so the message from the call before stays.
    params.frameRate = 12;
    params.ComputeMasterFrameRate(true);
    EXPECT_STREQ(params.GetMasterFrameRateStr(), "Detected destination frame rate = PAL (25 fps)");
}

TEST(UserParams, SectionRoundTripKeepsOneLinePerKey)
{
    char pattern[] = "/tmp/qmtparamsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    {
        HostParams params;
        params.SetBoolParam(VQmtUserParams::kExportAnimation, false);
        params.SetBoolParam(VQmtUserParams::kImportUseMatrixFromPose, true); // not stored
        // The config file object ends with this block, before the stream below opens the same
        // path.
        VConfigFile file("params.txt", dir.c_str());
        params.Save(file, "Section");
        params.Save(file, "Section");
    }
    std::ifstream in(dir + "/params.txt");
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    EXPECT_EQ(text.find("kImportUseMatrixFromPose"), std::string::npos);
    // The first and last match coincide when the second Save replaces the line instead of adding
    // another.
    EXPECT_EQ(text.find("kExportMasterUnitStr"), text.rfind("kExportMasterUnitStr"));
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_LT(lines, 60u);

    HostParams loaded;
    VConfigFile file("params.txt", dir.c_str());
    loaded.Load(file, "Section");
    EXPECT_FALSE(loaded.GetBoolParam(VQmtUserParams::kExportAnimation));
    EXPECT_FALSE(loaded.GetBoolParam(VQmtUserParams::kImportUseMatrixFromPose));
    EXPECT_STREQ(loaded.GetMasterUnitStr(false), "Detected source world unit = Unit\n1 unit = 1 centimeter");

    // A section that sets one key changes that key only; unstored keys stay.
    file.Set("Other", "kShowWarnings", "false", nullptr);
    // The section holds a value for kImportUnit, yet the default "1.0" must survive the load,
    // because this key is not one that is stored.
    file.Set("Other", "kImportUnit", "5.0", nullptr);
    HostParams partial;
    partial.Load(file, "Other");
    EXPECT_FALSE(partial.GetBoolParam(VQmtUserParams::kShowWarnings));
    EXPECT_STREQ(partial.GetStringParam(VQmtUserParams::kImportUnit), "1.0");
    EXPECT_TRUE(partial.GetBoolParam(VQmtUserParams::kExportAnimation));

    // rmdir removes only an empty folder, so the file goes first.
    unlink((dir + "/params.txt").c_str());
    rmdir(dir.c_str());
}
