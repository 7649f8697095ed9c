/*
 * Runs the plug-in's option commands as script text and reads the stored option back as text to
 * see what each one did. Two tables drive most of it: one pairs a command with the value it must
 * store and the answer it must give, the other pairs a bad command with an option that must stay
 * as it was. A third loop takes its commands from the plug-in's own row table. The last tests
 * cover values that come from elsewhere: the host's animation range and an import's recomputed
 * axes and scale. All of them work on the one settings object behind IOSettingsRef, so a value set
 * by one command is still there for the next within a test.
 */
#include "../PluginTestHost.h"

#include "api/HAnimControl.h"
#include "api/HTime.h"
#include "commands/QmtHoxaOptionCommand.h"
#include "vqmtio/VQmtIOSettings.h"

namespace {

using plugintest::PluginTest;

// Gives an option of whatever type as text, so that one table can hold switches, numbers and
// choices. A switch reads "true" or "false", a floating-point value has six decimals (2.5 reads
// "2.500000"), and a choice reads as its index (the Z up axis reads "1").
std::string Value(const char* path)
{
    // The fallback text is no value that the tables expect, so a path the settings don't know
    // stands out from a real option. The characters are copied into the returned std::string
    // before the temporaries of this statement end.
    return VQmtIOSettings::IOSettingsRef()->GetStringProp(path, VString("<missing>")).Buffer();
}

// Every option setter, through HXL: the option it names takes the value.
TEST_F(PluginTest, EverySetterSetsItsOption)
{
    // One command may need two rows, since a row checks a single option: the same command then
    // stands twice with different paths.
    struct Case
    {
        const char* script;
        // The full path of the option, its groups joined by '|'. An option can itself be the
        // parent of others, as BakeComplexAnimation is of BakeFrameStart.
        const char* path;
        const char* value;
        const char* result; // "" when the command sets none
    };
    const char* const kBake = "Export|IncludeGrp|Animation|BakeComplexAnimation";
    // Rows run in order with no reset between them. QMTResamplingRate writes an import and an
    // export option, so its two rows use 24 and 30: the second can't pass on what the first one
    // stored. The bake start, end and step commands also write two options, the frame number and a
    // matching NoReset switch. Words match in any case, as EXMERGE and add show, and are stored as
    // an index: EXMERGE gives 1, add gives 2.
    const Case cases[] = {
        {"QMTImportMode -v EXMERGE", "Import|IncludeGrp|MergeMode", "1", "Success"},
        {"QMTImportMode -value add", "Import|IncludeGrp|MergeMode", "2", "Success"},
        {"QMTImportMergeBackNullPivots -v false", "Import|IncludeGrp|Animation|NullsToPivot", "false", "Success"},
        {"QMTImportConvertDeformingNullsToJoint -v false", "Import|IncludeGrp|Animation|DeformNullsAsJoints", "false",
         "Success"},
        {"QMTImportHardEdges -v true", "Import|IncludeGrp|Geometry|HardEdges", "true", "Success"},
        {"QMTImportEdgeSmoothing -v false", "Import|IncludeGrp|Geometry|Smoothing", "false", "Success"},
        {"QMTImportOverrideNormalsLock -v true", "Import|IncludeGrp|Geometry|OverrideNormalsLock", "true", "Success"},
        {"QMTImportProtectDrivenKeys -v true", "Import|IncludeGrp|Animation|ProtectDrivenKeys", "true", "Success"},
        {"QMTImportMergeAnimationLayers -v false", "Import|IncludeGrp|Animation|BakeAnimationLayers", "false",
         "Success"},
        {"QMTImportResamplingRateSource -v Custom", "Import|IncludeGrp|Animation|kImportResamplingRate", "Custom",
         "Success"},
        {"QMTImportSetHoxaFrameRate -v true", "Import|IncludeGrp|Animation|KeepFrameRate", "true", "Success"},
        {"QMTImportQuaternion -v euler", "Import|IncludeGrp|Animation|Quaternion", "1", "Success"},
        {"QMTImportSetLockedAttribute -v on", "Import|IncludeGrp|LockedAttribute", "true", "Success"},
        {"QMTImportAxisConversionEnable false", "Import|AdvOptGrp|AxisConvGrp|AxisConversion", "false", ""},
        {"QMTImportScaleFactorEnable true", "Import|AdvOptGrp|UnitsGrp|ScaleConversion", "true", ""},
        {"QMTImportScaleFactor 2.5", "Import|AdvOptGrp|UnitsGrp|MasterScale", "2.500000", ""},
        {"QMTImportUpAxis Z", "Import|AdvOptGrp|AxisConvGrp|UpAxis", "1", "1"},
        {"QMTImportCacheFile -v false", "Import|IncludeGrp|Animation|PointCache", "false", "Success"},
        {"QMTExportFileVersion qmt200611", "Export|AdvOptGrp|Qmt|kExportFileVersion", "1", "Success"},
        {"QMTExportApplyConstantKeyReducer -v true",
         "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", "true", "Success"},
        {"QMTExportQuaternion -v quaternion", "Export|IncludeGrp|Animation|Quaternion", "0", "Success"},
        {"QMTExportSkins -v false", "Export|IncludeGrp|Animation|Deformation|Skins", "false", "Success"},
        {"QMTExportShapes -v false", "Export|IncludeGrp|Animation|Deformation|Shape", "false", "Success"},
        {"QMTExportCameras -v false", "Export|IncludeGrp|Camera", "false", "Success"},
        {"QMTExportLights -v false", "Export|IncludeGrp|Light", "false", "Success"},
        {"QMTImportSkins -v false", "Import|IncludeGrp|Animation|Deformation|Skins", "false", "Success"},
        {"QMTImportShapes -v false", "Import|IncludeGrp|Animation|Deformation|Shape", "false", "Success"},
        {"QMTImportCameras -v false", "Import|IncludeGrp|Camera", "false", "Success"},
        {"QMTImportLights -v false", "Import|IncludeGrp|Light", "false", "Success"},
        {"QMTResamplingRate -v 24", "Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", "24.000000",
         "Success"},
        {"QMTResamplingRate -v 30",
         "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", "30.000000",
         "Success"},
        {"QMTExportBakeComplexStart -v 12", "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart", "12",
         "Success"},
        {"QMTExportBakeComplexStart -v 13", "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset",
         "true", "Success"},
        {"QMTExportBakeComplexEnd -v 40", "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", "40",
         "Success"},
        {"QMTExportBakeComplexEnd -v 41", "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEndNoReset",
         "true", "Success"},
        {"QMTExportBakeComplexStep -v 3", "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep", "3",
         "Success"},
        {"QMTExportBakeComplexStep -v 2", "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStepNoReset",
         "true", "Success"},
        {"QMTExportEmbeddedTextures -v true", "Export|IncludeGrp|EmbedTexture", "true", "Success"},
        {"QMTExportConvert2Tif -v false", "Export|IncludeGrp|EmbedTexture|Convert_2Tiff", "false", "Success"},
        {"QMTExportInAscii -v true", "Export|AdvOptGrp|Qmt|AsciiQmt", "1", "Success"},
        {"QMTExportBakeComplexAnimation -v true", kBake, "true", "Success"},
        {"QMTExportAnimationOnly -v true", "Export|IncludeGrp|Geometry|AnimationOnly", "true", "Success"},
        {"QMTExportHardEdges -v true", "Export|IncludeGrp|Geometry|HardEdges", "true", "Success"},
        {"QMTExportEdgeSmoothing -v false", "Export|IncludeGrp|Geometry|Smoothing", "false", "Success"},
        {"QMTExportConstraints -v true", "Export|IncludeGrp|Animation|Constraint", "true", "Success"},
        {"QMTImportConstraints -v true", "Import|IncludeGrp|Animation|Constraint", "true", "Success"},
        {"QMTExportCharacter -v true", "Export|IncludeGrp|Animation|Character", "true", "Success"},
        {"QMTImportCharacter -v true", "Import|IncludeGrp|Animation|Character", "true", "Success"},
        {"QMTExportAxisConversionMethod addQmtRoot", "Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod", "3.000000",
         ""},
        {"QMTExportAxisConversionMethod NONE", "Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod", "1.000000", ""},
        {"QMTExportUpAxis z", "Export|AdvOptGrp|AxisConvGrp|UpAxis", "1", "1"},
        {"QMTExportScaleFactor 2.5", "Export|AdvOptGrp|UnitsGrp|MasterScale", "2.500000", ""},
        {"QMTExportCacheFile -v true", "Export|IncludeGrp|Animation|PointCache", "true", "Success"},
        {"QMTExportColladaTriangulate false", "Export|AdvOptGrp|Collada|Triangulate", "false", ""},
        {"QMTExportColladaSingleMatrix true", "Export|AdvOptGrp|Collada|SingleMatrix", "true", ""},
        {"QMTExportColladaFrameRate 25", "Export|AdvOptGrp|Collada|FrameRate", "25.000000", ""},
        {"QMTExportUseTmpFilePeripheral true", "Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral", "true", "Success"},
        {"QMTExportUseTmpFilePeripheral -v false", "Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral", "false",
         "Success"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A mistyped path ends the whole test here, while the EXPECT checks below let the
        // remaining rows run after a failure.
        ASSERT_NE(Value(c.path), "<missing>");
        std::string result;
        EXPECT_TRUE(Run(c.script, &result));
        EXPECT_EQ(Value(c.path), c.value);
        // The answer is part of what scripts see and differs by command: many say "Success", the
        // up axis commands answer the stored index, and others such as the scale factors leave it
        // empty.
        EXPECT_EQ(result, c.result);
    }
}

// A bad value, flag or argument count fails and leaves the option as it was.
TEST_F(PluginTest, SettersRefuseBadValuesAndKeepTheOption)
{
    // Each row is a command that must fail, an option it could have changed, and the text it must
    // show.
    struct Case
    {
        const char* script;
        const char* path;
        const char* message; // the last error shown
    };
    // The rows cover each way to be refused. The flag is matched by case, so -V fails although the
    // value add is good. A missing flag, a surplus word and an unknown word fail too. A scale
    // factor must be above zero, so both 0 and -2 are refused. The bad bake start has two rows
    // because neither the frame nor its NoReset switch may change.
    const Case cases[] = {
        {"QMTImportMode -V add", "Import|IncludeGrp|MergeMode", "Use syntax: QMTImportMode -v exmerge | add | merge"},
        {"QMTImportMode add", "Import|IncludeGrp|MergeMode", "Use syntax: QMTImportMode -v exmerge | add | merge"},
        {"QMTImportMode -v replace", "Import|IncludeGrp|MergeMode",
         "Use syntax: QMTImportMode -v exmerge | add | merge"},
        {"QMTImportHardEdges -v maybe", "Import|IncludeGrp|Geometry|HardEdges",
         "Use syntax: QMTImportHardEdges -v true|false"},
        {"QMTImportHardEdges -v true extra", "Import|IncludeGrp|Geometry|HardEdges",
         "Use syntax: QMTImportHardEdges -v true|false"},
        {"QMTExportBakeComplexStart -v twelve", "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart",
         "Use syntax: QMTExportBakeComplexStart -v int"},
        {"QMTExportBakeComplexStart -v twelve",
         "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset",
         "Use syntax: QMTExportBakeComplexStart -v int"},
        {"QMTResamplingRate -v fast", "Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate",
         "Use syntax: QMTResamplingRate -v float"},
        {"QMTImportResamplingRateSource -v Sometimes", "Import|IncludeGrp|Animation|kImportResamplingRate",
         "Use syntax: QMTImportResamplingRateSource -v Hoxa|QMT|Custom"},
        {"QMTImportQuaternion -v slerp", "Import|IncludeGrp|Animation|Quaternion",
         "Use syntax: QMTImportQuaternion -v quaternion | euler | resample"},
        {"QMTImportUpAxis x", "Import|AdvOptGrp|AxisConvGrp|UpAxis", "Syntax Error"},
        {"QMTImportUpAxis", "Import|AdvOptGrp|AxisConvGrp|UpAxis", "Syntax Error"},
        {"QMTExportAxisConversionMethod sideways", "Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod", "Syntax Error"},
        {"QMTImportAxisConversionEnable perhaps", "Import|AdvOptGrp|AxisConvGrp|AxisConversion", "Syntax Error"},
        {"QMTExportScaleFactor 0", "Export|AdvOptGrp|UnitsGrp|MasterScale", "Scale factor must be greater than zero."},
        {"QMTImportScaleFactor -2", "Import|AdvOptGrp|UnitsGrp|MasterScale", "Scale factor must be greater than zero."},
        {"QMTExportColladaFrameRate fast", "Export|AdvOptGrp|Collada|FrameRate", ""},
        {"QMTExportColladaTriangulate", "Export|AdvOptGrp|Collada|Triangulate", ""},
        {"QMTExportFileVersion QMT1999", "Export|AdvOptGrp|Qmt|kExportFileVersion", "Unknown file version: QMT1999"},
        {"QMTExportUseTmpFilePeripheral sometimes", "Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral",
         "Use syntax: QMTExportUseTmpFilePeripheral true|false"},
        {"QMTExportInAscii -v sometimes", "Export|AdvOptGrp|Qmt|AsciiQmt",
         "Use syntax: QMTExportInAscii -v true|false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string before = Value(c.path);
        // Without this check a wrong path would pass unnoticed, because "<missing>" before and
        // "<missing>" after compare equal.
        ASSERT_NE(before, "<missing>");
        // The old value is read before the reset and compared after the command, so the option has
        // to survive both. The first three rows expect the same usage text, so an error left over
        // from one row would satisfy the next.
        hoxa::HoxaTestHost::reset();
        EXPECT_FALSE(Run(c.script));
        EXPECT_EQ(Value(c.path), before);
        const std::vector<std::string> errors = Errors();
        // An empty message means that the row asks for the failure and the unchanged option alone.
        // Otherwise the text may be part of any error shown, not just the last.
        if (c.message[0] != '\0') {
            bool shown = false;
            for (const std::string& e : errors)
                shown = shown || e.find(c.message) != std::string::npos;
            EXPECT_TRUE(shown) << "expected " << c.message;
        }
    }
}

// No setter accepts a word that is no value of its option, with or without
// the flag, and none touches its options then.
TEST_F(PluginTest, EverySetterRefusesNonsense)
{
    // The rows come from the command class itself, so a setter added to that table is tested here
    // with no change to this file.
    const QmtHoxaOptionRow* rows = QmtHoxaOptionCommand::Rows();
    for (size_t i = 0; i < QmtHoxaOptionCommand::RowCount(); ++i) {
        const QmtHoxaOptionRow& row = rows[i];
        // Some setters want -v and others take the bare word. Trying both forms gets past the
        // syntax check of either kind to the check of the word itself.
        for (const char* arguments : {" -v nonsense_value", " nonsense_value"}) {
            const std::string script = std::string(row.mName) + arguments;
            SCOPED_TRACE(script);
            const std::string before = Value(row.mPath);
            // mSecondPath is null for a command that writes a single option, so it is tested
            // before each use.
            const std::string secondBefore = row.mSecondPath != nullptr ? Value(row.mSecondPath) : "";
            EXPECT_FALSE(Run(script));
            EXPECT_EQ(Value(row.mPath), before);
            if (row.mSecondPath != nullptr) {
                // A command with two options must check its word before writing either, or a
                // refused call would leave the pair half changed.
                EXPECT_EQ(Value(row.mSecondPath), secondBefore);
            }
        }
    }
}

TEST_F(PluginTest, FileVersionUsageListsTheWritableVersions)
{
    // With no argument the command fails and shows its usage.
    EXPECT_FALSE(Run("QMTExportFileVersion"));
    bool listed = false;
    // The adjacent literals join into one string, so the order and the separators count as well as
    // the names. The order also agrees with the stored index: QMT200611 is second here and is
    // stored as 1 in the setter table.
    for (const std::string& e : Errors())
        listed = listed || e.find("Use syntax: QMTExportFileVersion QMT200900 | QMT200611 | QMT200608 | "
                                  "QMT200602_PL75 | QMT200508_PL70 | QMT60_PL60 | QMT53_PL55") != std::string::npos;
    EXPECT_TRUE(listed);
}

TEST_F(PluginTest, BakeComplexAnimationTakesTheHostRangeWhateverTheSwitch)
{
    // Both ends are fractional on purpose: 5.7 and 46.8 must come out as 5 and 46, cut down to
    // whole frames, where rounding would give 6 and 47.
    HAnimControl::setAnimationStartEndTime(HTime(5.7), HTime(-3.2 + 50.0));
    // A step other than 1 has to be there first, or the final check couldn't tell a step put back
    // to 1 from one left alone.
    ASSERT_TRUE(Run("QMTExportBakeComplexStep -v 4"));
    ASSERT_TRUE(Run("QMTExportBakeComplexAnimation -v false"));
    // Switching the bake off stores false and still refreshes the range below it, so a script that
    // wants its own start, end or step has to set them after this command.
    EXPECT_EQ(Value("Export|IncludeGrp|Animation|BakeComplexAnimation"), "false");
    EXPECT_EQ(Value("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart"), "5");
    EXPECT_EQ(Value("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd"), "46");
    EXPECT_EQ(Value("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep"), "1");
}

} // namespace

namespace {

// The axis and scale options that an import recomputes from the file and
// the host: what a script set since the last import holds for the next
// script import, and only for it.
TEST_F(PluginTest, ScriptSetImportAxesAndScaleHoldForTheNextImport)
{
    const std::string file = std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/qmt6/seeds/hierarchy_binary.qmt";
    // The same object that the commands write to, so the reads below see their results without
    // fetching it again.
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    const char* upAxis = "Import|AdvOptGrp|AxisConvGrp|UpAxis";
    const char* conversion = "Import|AdvOptGrp|AxisConvGrp|AxisConversion";
    const char* scale = "Import|AdvOptGrp|UnitsGrp|MasterScale";
    const char* scaling = "Import|AdvOptGrp|UnitsGrp|ScaleConversion";

    ASSERT_TRUE(Run("QMTImportUpAxis z; QMTImportAxisConversionEnable true; QMTImportScaleFactor 2.5; "
                    "QMTImportScaleFactorEnable true"));
    // The values are read after the import, not before it, because the import is the step that
    // could replace them.
    ASSERT_TRUE(Run("QMTImport -f \"" + file + "\" -t 0"));
    // Each fallback in these reads differs from the expected value (-1 against 1, false against
    // true, 0.0 against 2.5), so an absent option fails the check.
    EXPECT_EQ(settings.GetEnumProp(upAxis, -1), 1);
    EXPECT_TRUE(settings.GetBoolProp(conversion, false));
    EXPECT_DOUBLE_EQ(settings.GetDoubleProp(scale, 0.0), 2.5);
    EXPECT_TRUE(settings.GetBoolProp(scaling, false));

    // The next import without a script's values takes the defaults again:
    // the host's up axis (Y) and no master scale.
    ASSERT_TRUE(Run("QMTImport -f \"" + file + "\" -t 0"));
    // Index 0 is Y and 1 is Z, so the Z set by the script has been dropped after serving one
    // import.
    EXPECT_EQ(settings.GetEnumProp(upAxis, -1), 0);
    // A factor of 1 leaves sizes as they are; the script's 2.5 must not carry over and scale a
    // second file.
    EXPECT_DOUBLE_EQ(settings.GetDoubleProp(scale, 0.0), 1.0);
}

} // namespace
