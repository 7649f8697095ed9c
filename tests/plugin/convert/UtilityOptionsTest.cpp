/*
 * Checks the import and export options that are recomputed from the host's unit, up axis, frame
 * rate and animation range, and from the axis system and unit of the file. A test changes the host
 * state, calls ComputeDynamicImportOptions or ComputeDynamicExportOptions and reads the result by
 * its property path. The settings object is shared, so a value set earlier stays until something
 * overwrites it, and several cases depend on that. The fallback given to a getter differs from the
 * expected value, so an unknown path fails the test.
 */
#include "../PluginTestHost.h"

#include "api/HAnimControl.h"
#include "api/HDistance.h"
#include "api/HTime.h"
#include "convert/QmtHoxaUtility.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "base/math/VQmtSystemUnit.h"
#include "vqmtio/VQmtIOSettings.h"

namespace {

using plugintest::PluginTest;

const char kImportUnit[] = "Import|AdvOptGrp|UnitsGrp|MasterUnitStr";
const char kExportUnit[] = "Export|AdvOptGrp|UnitsGrp|MasterUnitStr";
// The path lies under Import, but the export computation writes it too, as the rate test checks.
const char kFrameRate[] = "Import|IncludeGrp|Animation|CurveFilter|kImportMasterFrameRateStr";
const char kUpAxis[] = "Import|AdvOptGrp|AxisConvGrp|UpAxis";
const char kAxisConversion[] = "Import|AdvOptGrp|AxisConvGrp|AxisConversion";
const char kScaleConversion[] = "Import|AdvOptGrp|UnitsGrp|ScaleConversion";
const char kUnitsScale[] = "Import|AdvOptGrp|UnitsGrp|UnitsScale";
// Ends with the separator so that Bake can append the leaf name directly.
const char kBake[] = "Export|IncludeGrp|Animation|BakeComplexAnimation|";

// Gives short access to the shared settings and to the bake option paths.
class DynamicOptionsTest : public PluginTest
{
protected:
    VQmtIOSettings& Settings() { return *VQmtIOSettings::IOSettingsRef(); }
    // Returns a temporary string; c_str() on it stays valid until the end of the full expression,
    // which covers the getter and setter calls in the tests.
    std::string Bake(const char* leaf) { return std::string(kBake) + leaf; }
};

TEST_F(DynamicOptionsTest, MasterUnitFollowsTheHostUnitOnlyWhenItChanges)
{
    // Start-up ran with the host in centimetres.
    EXPECT_EQ(Settings().GetEnumProp(kImportUnit, -1), 6);
    EXPECT_EQ(Settings().GetEnumProp(kExportUnit, -1), 6);

    ASSERT_TRUE(HDistance::setUIUnit(HDistance::kMeters));
    // The export computation updates the import unit as well: both go from 6 for centimetres to 7
    // for metres.
    QmtHoxaUtility::ComputeDynamicExportOptions(Settings());
    EXPECT_EQ(Settings().GetEnumProp(kImportUnit, -1), 7);
    EXPECT_EQ(Settings().GetEnumProp(kExportUnit, -1), 7);

    // The same unit again leaves a choice made since alone.
    Settings().SetEnumProp(kExportUnit, 2);
    // The last unit seen is remembered across both computations. The host is still in metres, so
    // this import call must keep the chosen 2 and not put back 7.
    QmtHoxaUtility::ComputeDynamicImportOptions(Settings(), nullptr, nullptr);
    EXPECT_EQ(Settings().GetEnumProp(kExportUnit, -1), 2);
}

TEST_F(DynamicOptionsTest, AxisConversionByTheFileAndHostUpAxes)
{
    struct Case
    {
        const char* hostUp;
        int fileUp; // 0: no axis system
        int chosenUpAxis;
        bool convert;
        int upAxis;
    };
    // With a file axis system, conversion is on when its up axis differs from the host's, and the
    // chosen value plays no part: host y, file Y and choice 1 give false. Without one, the choice
    // is compared with the host: z with 0 gives true, z with 1 false. The up axis always ends as
    // the host's, 0 for y and 1 for z.
    const Case cases[] = {
        {"z", VQmtAxisSystem::YAxis, 0, true, 1},
        {"z", VQmtAxisSystem::ZAxis, 0, false, 1},
        {"y", VQmtAxisSystem::XAxis, 0, true, 0},
        {"z", VQmtAxisSystem::XAxis, 1, true, 1},
        {"y", VQmtAxisSystem::ZAxis, 0, true, 0},
        {"y", VQmtAxisSystem::YAxis, 1, false, 0},
        {"y", 0, 0, false, 0},
        {"z", 0, 1, false, 1},
        {"z", 0, 0, true, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(std::string("upAxis -axis ") + c.hostUp));
        Settings().SetEnumProp(kUpAxis, c.chosenUpAxis);
        // The object is built in every pass, so a file value of 0 is replaced by 2 to keep the
        // cast valid; that object is then not passed on.
        const VQmtAxisSystem axes(static_cast<VQmtAxisSystem::eUpVector>(c.fileUp == 0 ? 2 : c.fileUp),
                                  VQmtAxisSystem::ParityOdd, VQmtAxisSystem::RightHanded);
        QmtHoxaUtility::ComputeDynamicImportOptions(Settings(), c.fileUp == 0 ? nullptr : &axes, nullptr);
        EXPECT_EQ(Settings().GetBoolProp(kAxisConversion, !c.convert), c.convert)
            << c.hostUp << " " << c.fileUp << " " << c.chosenUpAxis;
        EXPECT_EQ(Settings().GetEnumProp(kUpAxis, -1), c.upAxis) << c.hostUp;
    }
}

// The file is converted to the host's unit: the units scale is the host's
// centimetres per unit whatever the file's unit.
TEST_F(DynamicOptionsTest, ScaleConversionOnlyOffForCentimetresBothSides)
{
    // The file scale is in centimetres per unit, as is the expected units scale.
    struct Case
    {
        HDistance::Unit host;
        double fileScale;
        bool convert;
        double unitsScale;
    };
    // Host yards with a file in inches give 91.44, not the ratio 36. Host centimetres with a file
    // in metres still convert, although the scale is 1.
    const Case cases[] = {
        {HDistance::kCentimeters, 1.0, false, 1.0}, {HDistance::kInches, 2.54, true, 2.54},
        {HDistance::kMeters, 100.0, true, 100.0},   {HDistance::kCentimeters, 100.0, true, 1.0},
        {HDistance::kMeters, 1.0, true, 100.0},     {HDistance::kYards, 2.54, true, 91.44},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(HDistance::setUIUnit(c.host));
        const VQmtSystemUnit unit(c.fileScale);
        QmtHoxaUtility::ComputeDynamicImportOptions(Settings(), nullptr, &unit);
        EXPECT_EQ(Settings().GetDoubleProp(kUnitsScale, -1.0), c.unitsScale) << c.fileScale;
        EXPECT_EQ(Settings().GetBoolProp(kScaleConversion, !c.convert), c.convert) << c.fileScale;
    }
}

TEST_F(DynamicOptionsTest, ExportTakesRateAndRangeFromTheHost)
{
    ASSERT_TRUE(HTime::setUIUnit(HTime::kPALFrame));
    // Fractional ends show how frames are made whole: 0.6 becomes 0 and 99.9 becomes 99, cut off
    // and not rounded.
    ASSERT_TRUE(HAnimControl::setAnimationStartEndTime(HTime(0.6, HTime::kPALFrame), HTime(99.9, HTime::kPALFrame)));
    QmtHoxaUtility::ComputeDynamicExportOptions(Settings());
    EXPECT_EQ(Settings().GetDoubleProp(
                  "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 0.0),
              25.0);
    EXPECT_EQ(Settings().GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 0.0), 25.0);
    EXPECT_EQ(Settings().GetEnumProp(kFrameRate, -1), 7);
    EXPECT_EQ(Settings().GetIntProp(Bake("BakeFrameStart").c_str(), -100), 0);
    EXPECT_EQ(Settings().GetIntProp(Bake("BakeFrameEnd").c_str(), -100), 99);
    EXPECT_EQ(Settings().GetDoubleProp("Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod", 0.0), 2.0);

    // A value set by script stays while its flag is set.
    Settings().SetIntProp(Bake("BakeFrameEnd").c_str(), 40);
    Settings().SetIntProp(Bake("BakeFrameStep").c_str(), 5);
    // The flag protects the end frame only, so 40 survives the next computation while the step of
    // 5 goes back to 1.
    Settings().SetBoolProp(Bake("BakeFrameEndNoReset").c_str(), true);
    ASSERT_TRUE(HAnimControl::setAnimationStartEndTime(HTime(-2.5, HTime::kPALFrame), HTime(10.0, HTime::kPALFrame)));
    QmtHoxaUtility::ComputeDynamicExportOptions(Settings());
    // -2.5 becomes -2, which shows that the cut goes towards zero; rounding down would give -3.
    EXPECT_EQ(Settings().GetIntProp(Bake("BakeFrameStart").c_str(), -100), -2);
    EXPECT_EQ(Settings().GetIntProp(Bake("BakeFrameEnd").c_str(), -100), 40);
    EXPECT_EQ(Settings().GetIntProp(Bake("BakeFrameStep").c_str(), -100), 1);
    // The settings are shared, so the flag is cleared to let later computations set the end frame
    // again.
    Settings().SetBoolProp(Bake("BakeFrameEndNoReset").c_str(), false);

    // A time unit need not be a film rate: with seconds as the unit the rate is 1 frame per
    // second.
    ASSERT_TRUE(HTime::setUIUnit(HTime::kSeconds));
    QmtHoxaUtility::ComputeDynamicExportOptions(Settings());
    EXPECT_EQ(Settings().GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 0.0), 1.0);
    EXPECT_EQ(Settings().GetEnumProp(kFrameRate, -1), 3);
}

} // namespace
