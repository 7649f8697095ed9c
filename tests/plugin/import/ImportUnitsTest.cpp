#include "ImportTestCurves.h"

#include "api/HDistance.h"
#include "base/math/VQmtSystemUnit.h"
#include "dialog/HWindow.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtGlobalSettings.h"

#include <cmath>
#include <string>
#include <vector>

// Sizes through the plug-in's export and import under every length unit of
// the host's interface. The host keeps lengths in centimetres whatever its
// interface shows; plugs and curves read through the API give centimetres,
// and so must a file's lengths arrive.

namespace {

using hoxa::HoxaTestHost;
using importtest::CurveOf;
using importtest::HostKeys;
using importtest::ImportTest;
using importtest::SetKeys;

struct InterfaceUnit
{
    const char* name;
    double centimetres;
};

const InterfaceUnit kInterfaceUnits[] = {{"cm", 1.0},   {"mm", 0.1},   {"m", 100.0},     {"in", 2.54},
                                         {"ft", 30.48}, {"yd", 91.44}, {"km", 100000.0}, {"mi", 160934.4}};

void ExpectSameMatrix(const HMatrix& actual, const HMatrix& expected, double tolerance)
{
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance * std::max(1.0, std::fabs(expected(r, c))))
                << "row " << r << " column " << c;
}

double Limit(const std::string& plug)
{
    return HoxaTestHost::getNumber(plug);
}

class ImportUnitsTest : public ImportTest
{
protected:
    void TearDown() override
    {
        HWindow::Free();
        HDistance::setUIUnit(HDistance::kCentimeters);
        ImportTest::TearDown();
    }

    // Runs the export or import command on the file, without its options
    // dialog or through it (the File menu's road, whose dialog's button then
    // runs the transfer); whether it succeeded.
    static bool Transfer(const std::string& command, const std::string& file, bool dialog)
    {
        const std::string run = command + " -f \"" + file + "\"";
        if (!dialog) {
            std::string result;
            return Run(run, &result) && result == "Success";
        }
        if (!Run(run + " -caller QMTHoxaTranslator") || !HWindow::IsAllocated())
            return false;
        if (HWindow::Ref()->IsImport())
            HWindow::Ref()->Import(true);
        else
            HWindow::Ref()->Export(true);
        return !HWindow::IsAllocated();
    }

    // A scene written by the library in a unit of the given size: a node
    // 300 cm along x (keyed from there to -300 cm), limited to 300 cm along
    // x and to a scaling of 0.5, with a child one file unit further along
    // (limited to 1.5 units along x and to a scaling of 0.25).
    std::string WriteFileIn(double fileUnit, const std::string& name)
    {
        if (!mScene)
            mScene = VQmtScene::Create(mManager, "Scene");
        mScene->GetGlobalSettings()->SetSystemUnit(VQmtSystemUnit(fileUnit));
        std::string take = "Slide";
        EXPECT_TRUE(mScene->CreateTake(&take[0]));
        VQmtTakeInfo info;
        info.mName = take.c_str();
        EXPECT_TRUE(mScene->SetTakeInfo(info));
        EXPECT_TRUE(mScene->SetCurrentTake(&take[0]));
        VQmtNode* box = AddNode("box");
        box->LclTranslation.Set(qmtVectorTemplate3<double>(300.0 / fileUnit, 0.0, -50.0 / fileUnit));
        VFCurve* x = CurveOf(box->LclTranslation, "X");
        EXPECT_NE(x, nullptr);
        if (x)
            SetKeys(*x, {static_cast<float>(300.0 / fileUnit), static_cast<float>(-300.0 / fileUnit)});
        VQmtNodeLimits* limits = box->GetLimits();
        limits->SetScalingLimitActive(true);
        limits->mScalingLimits.SetLimitMin(VQmtVector4(0.5, 0.5, 0.5));
        limits->mScalingLimits.SetLimitMinActive(true, false, false);
        limits->SetTranslationLimitActive(true);
        limits->mTranslationLimits.SetLimitMax(VQmtVector4(300.0 / fileUnit, 0.0, 0.0));
        limits->mTranslationLimits.SetLimitMaxActive(true, false, false);
        VQmtNode* tip = AddNode("tip", box);
        tip->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 0.0, 0.0));
        VQmtNodeLimits* tipLimits = tip->GetLimits();
        tipLimits->SetTranslationLimitActive(true);
        tipLimits->mTranslationLimits.SetLimitMax(VQmtVector4(1.5, 0.0, 0.0));
        tipLimits->mTranslationLimits.SetLimitMaxActive(true, false, false);
        tipLimits->SetScalingLimitActive(true);
        tipLimits->mScalingLimits.SetLimitMin(VQmtVector4(0.25, 0.25, 0.25));
        tipLimits->mScalingLimits.SetLimitMinActive(true, false, false);
        const std::string path = Write(name.c_str());
        mScene->Destroy();
        mScene = nullptr;
        return path;
    }

    // The box and its tip as the file gives them: 300 cm and -50 cm, keys
    // of 300 cm and -300 cm, the tip one file unit further along x. A file
    // in another unit than centimetres arrives with the box scaled by the
    // unit's size, its geometry and children kept in the file's numbers;
    // its scaling limit follows its scaling.
    // Relative tolerance: keys are single-precision numbers, and the
    // dialog's unit table holds a mile a little longer than the host's.
    static void ExpectFileSizes(double fileUnit, double tolerance)
    {
        EXPECT_NEAR(HoxaTestHost::getNumber("box.scaleX"), fileUnit, fileUnit * tolerance);
        EXPECT_NEAR(HoxaTestHost::getNumber("box.translateZ"), -50.0, 50.0 * tolerance);
        const std::vector<double> keys = HostKeys("box.translateX");
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_NEAR(keys[0], 300.0, 300.0 * std::max(tolerance, 1e-7));
        EXPECT_NEAR(keys[1], -300.0, 300.0 * std::max(tolerance, 1e-7));
        const HMatrix box = ImportTest::WorldOf("box");
        const HMatrix tip = ImportTest::WorldOf("tip");
        EXPECT_NEAR(tip(3, 0) - box(3, 0), fileUnit, fileUnit * tolerance);
        EXPECT_NEAR(tip(3, 2), -50.0, 50.0 * tolerance);
        EXPECT_NEAR(Limit("box.minScaleLimitX"), 0.5 * fileUnit, fileUnit * tolerance);
        EXPECT_EQ(Limit("box.minScaleXLimitEnable"), 1.0);
        EXPECT_NEAR(Limit("box.maxTransLimitX"), 300.0, 300.0 * tolerance);
        // The tip keeps its translation in the box's space, and its limits.
        EXPECT_EQ(HoxaTestHost::getNumber("tip.translateX"), 1.0);
        EXPECT_EQ(Limit("tip.maxTransLimitX"), 1.5);
        EXPECT_EQ(Limit("tip.minScaleLimitX"), 0.25);
    }
};

// A node keyed and limited in a host of each interface unit, exported and
// imported into an empty scene of the same unit, each through its command
// and through the options dialog (whose export writes the file in the
// host's unit): the same world matrices at two times, keys and limits.
TEST_F(ImportUnitsTest, ExportThenImportKeepsSizesInEveryInterfaceUnit)
{
    const std::string file = mFolder + "/units.qmt";
    mFiles.push_back(file);
    mScene->Destroy();
    mScene = nullptr;
    for (const InterfaceUnit& unit : kInterfaceUnits) {
        for (const bool exportDialog : {false, true}) {
            for (const bool importDialog : {false, true}) {
                SCOPED_TRACE(std::string(unit.name) + (exportDialog ? " export dialog" : " export command") +
                             (importDialog ? " import dialog" : " import command"));
                ASSERT_TRUE(Run("file -new"));
                ASSERT_TRUE(Run(std::string("currentUnit -linear ") + unit.name));
                // Values in the interface's unit: 3 units along x, keyed
                // from 3 to -3; a child 1 unit along y.
                ASSERT_TRUE(Run("createNode transform -n mover"));
                ASSERT_TRUE(Run("setAttr mover.translate 3 -2 0.5"));
                ASSERT_TRUE(Run("setAttr mover.scale 1 2 1"));
                ASSERT_TRUE(Run("setKeyframe -t 1 -v 3 -itt linear -ott linear mover.translateX"));
                ASSERT_TRUE(Run("setKeyframe -t 10 -v -3 -itt linear -ott linear mover.translateX"));
                ASSERT_TRUE(Run("createNode transform -n arm -p mover"));
                ASSERT_TRUE(Run("setAttr arm.translate 0 1 0"));
                HoxaTestHost::setValue("mover.minScaleLimitY", 0.5);
                HoxaTestHost::setValue("mover.minScaleYLimitEnable", 1.0);
                HoxaTestHost::setValue("mover.maxTransLimitY", 4.0 * unit.centimetres);
                HoxaTestHost::setValue("mover.maxTransYLimitEnable", 1.0);
                ASSERT_TRUE(Run("currentTime 4"));
                const HMatrix moverLater = WorldOf("mover");
                ASSERT_TRUE(Run("currentTime 1"));
                const HMatrix moverBefore = WorldOf("mover");
                const HMatrix armBefore = WorldOf("arm");
                EXPECT_NEAR(moverBefore(3, 0), 3.0 * unit.centimetres, 1e-9 * unit.centimetres);
                const std::vector<double> keysBefore = HostKeys("mover.translateX");
                ASSERT_EQ(keysBefore.size(), 2u);

                ASSERT_TRUE(Transfer("QMTExport", file, exportDialog));
                ASSERT_TRUE(Run("file -new"));
                ASSERT_TRUE(Run(std::string("currentUnit -linear ") + unit.name));
                ASSERT_TRUE(Transfer("QMTImport", file, importDialog));

                // The dialogs' table of units holds a mile a little longer
                // than the host's.
                const double tolerance = (exportDialog || importDialog) && std::string(unit.name) == "mi" ? 3e-6 : 1e-6;
                ASSERT_TRUE(Run("currentTime 1"));
                ExpectSameMatrix(WorldOf("mover"), moverBefore, tolerance);
                ExpectSameMatrix(WorldOf("arm"), armBefore, tolerance);
                ASSERT_TRUE(Run("currentTime 4"));
                ExpectSameMatrix(WorldOf("mover"), moverLater, tolerance);
                const std::vector<double> keysAfter = HostKeys("mover.translateX");
                ASSERT_EQ(keysAfter.size(), keysBefore.size());
                for (size_t i = 0; i < keysAfter.size(); ++i)
                    EXPECT_NEAR(keysAfter[i], keysBefore[i], std::fabs(keysBefore[i]) * tolerance) << i;
                EXPECT_NEAR(HoxaTestHost::getNumber("mover.scaleY"), 2.0, 2.0 * tolerance);
                EXPECT_NEAR(Limit("mover.minScaleLimitY"), 0.5, 0.5 * tolerance);
                EXPECT_NEAR(Limit("mover.maxTransLimitY"), 4.0 * unit.centimetres, 4.0 * unit.centimetres * tolerance);
            }
        }
    }
}

// Files written by the library in several units, imported into hosts of
// several interface units, through the import command and through the
// options dialog: lengths arrive as the centimetres the file means.
TEST_F(ImportUnitsTest, FilesOfAnyUnitArriveInTrueSizes)
{
    const double fileUnits[] = {1.0, 100.0, 2.54, 0.1};
    int index = 0;
    for (const double fileUnit : fileUnits) {
        const std::string file = WriteFileIn(fileUnit, "sized" + std::to_string(index++) + ".qmt");
        for (const InterfaceUnit& unit : kInterfaceUnits) {
            for (const bool dialog : {false, true}) {
                SCOPED_TRACE(std::string(unit.name) + " file unit " + std::to_string(fileUnit) +
                             (dialog ? " dialog" : " command"));
                ASSERT_TRUE(Run("file -new"));
                ASSERT_TRUE(Run(std::string("currentUnit -linear ") + unit.name));
                ASSERT_TRUE(Transfer("QMTImport", file, dialog));
                ASSERT_TRUE(Run("currentTime 0"));
                const double tolerance = dialog && std::string(unit.name) == "mi" ? 3e-6 : 1e-12;
                ExpectFileSizes(fileUnit, tolerance);
                // The interface shows the length in its own unit.
                std::string shown;
                ASSERT_TRUE(Run("getAttr box.translateZ", &shown));
                EXPECT_NEAR(std::stod(shown), -50.0 / unit.centimetres, 50.0 / unit.centimetres * 1e-9 + tolerance);
            }
        }
    }
}

} // namespace
