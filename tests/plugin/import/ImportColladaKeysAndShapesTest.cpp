// Collada files that the reader mends, through the plug-in's import: a rig
// keyed at rounded times keeps one host key a file key, a document of
// stacks whose keys do not justify sampling every frame imports with the
// file's keys, a morph target listed more than once drives one target by
// the sum of its weights, a lookat with its up along the view faces the
// interest, and a STEP key holds its own value until the next key.

#include "ImportTestCurves.h"
#include "ImportTestScene.h"

#include "../../qmtfilesdk/vqmtio/collada/ColladaStackCases.h"
#include "api/HAnimControl.h"
#include "api/HFnAnimCurve.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using importtest::HostKeys;
using importtest::ImportTest;
namespace sc = stackcases;

const std::string kFixtures = std::string(QMT_TEST_DATA_DIR) + "/../../qmtfilesdk/vqmtio/collada/fixtures/";

void ExpectWorldAt(const char* name, const sc::Mat4& expected, const std::string& what)
{
    const HMatrix actual = ImportTest::WorldOf(name);
    // The host's matrices take points as rows: the transpose of ours.
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual(r, c), expected.m[c][r], 1e-6) << what << ": row " << r << " column " << c;
}

} // namespace

class ImportColladaFixtures : public ImportTest
{
protected:
    // Imports a fixture with its lengths in centimetres, the host's own, so
    // that no unit scales the checks.
    HStatus ImportFixture(const std::string& name)
    {
        std::ifstream in(kFixtures + name);
        std::stringstream text;
        text << in.rdbuf();
        std::string document = text.str();
        const std::string metre = "<unit meter=\"1\"/>";
        const size_t at = document.find(metre);
        EXPECT_NE(at, std::string::npos) << name;
        if (at != std::string::npos)
            document.replace(at, metre.size(), "<unit meter=\"0.01\"/>");
        const std::string path = mFolder + "/" + name;
        mFiles.push_back(path);
        std::ofstream(path) << document;
        return ImportFile(path, true);
    }
};

TEST_F(ImportColladaFixtures, ARigKeyedAtRoundedTimesKeepsOneKeyAFileKey)
{
    ASSERT_TRUE(ImportFixture("rounded_rig.dae"));
    for (const char* plug : {"joint.translateX", "joint.translateY", "joint.rotateX", "joint.rotateZ"})
        EXPECT_EQ(HostKeys(plug).size(), 30u) << plug;
    for (int i : {1, 15, 29}) {
        const double t = std::round(i / 30.0 * 1e7) / 1e7;
        HAnimControl::setCurrentTime(HTime(t, HTime::kSeconds));
        ExpectWorldAt("joint",
                      sc::Scale(2, 2, 2) * sc::Turn(2, 90 * t) * sc::Turn(1, 45 * t) * sc::Turn(0, 30 * t) *
                          sc::Translate(2 * t, 0, 0),
                      "joint at key " + std::to_string(i));
    }
}

TEST_F(ImportColladaFixtures, StacksPastTheSampleBoundImportWithTheFileKeys)
{
    ASSERT_TRUE(ImportFixture("sampled_stacks.dae"));
    for (const char* plug : {"n00.rotateZ", "n07.translateX"})
        EXPECT_EQ(HostKeys(plug).size(), 2u) << plug;
    HAnimControl::setCurrentTime(HTime(3000.0, HTime::kSeconds));
    ExpectWorldAt("n03", sc::Turn(2, 450) * sc::Translate(8, 0, 0), "n03 at 3000 s");
}

TEST_F(ImportColladaFixtures, ARepeatedMorphTargetDrivesOneTargetByTheSumOfItsWeights)
{
    ASSERT_TRUE(ImportFixture("repeated_morph.dae"));
    std::string text;
    ASSERT_TRUE(Run("ls -type blendShape", &text));
    EXPECT_EQ(text, "face_BlendShaper");
    // The animated sums, as fractions: cube1 0.3, 0.6, 0.7; cube2 0.25, 0.65.
    const std::vector<std::vector<double>> sums = {{0.3, 0.6, 0.7}, {0.25, 0.65}};
    for (size_t i = 0; i < sums.size(); ++i) {
        const std::string plug = "face_BlendShaper.weight[" + std::to_string(i) + "]";
        const std::vector<double> keys = HostKeys(plug);
        ASSERT_EQ(keys.size(), sums[i].size()) << plug;
        for (size_t k = 0; k < keys.size(); ++k)
            EXPECT_NEAR(keys[k], sums[i][k], 1e-6) << plug << " key " << k;
    }
}

TEST_F(ImportColladaFixtures, ALookAtWithItsUpAlongTheViewFacesTheInterest)
{
    ASSERT_TRUE(ImportFixture("degenerate_view.dae"));
    ExpectWorldAt("viewer", sc::Rows({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}), "viewer");
}

// Keyed 0, 10, 0 at 0, 0.5 and 1 s with STEP keys: the host shows 0 until
// 0.5 s, 10 until 1 s and 0 after, at the frames between the keys too.
TEST_F(ImportColladaFixtures, AStepKeyHoldsItsOwnValueInTheHost)
{
    ASSERT_TRUE(ImportFixture("step_keys.dae"));
    EXPECT_EQ(HostKeys("hip.translateX").size(), 3u);
    const std::vector<std::pair<double, double>> frames = {{0, 0},   {5, 0},   {10, 0}, {12, 10},
                                                           {18, 10}, {23, 10}, {24, 0}, {30, 0}};
    for (const auto& frame : frames) {
        HAnimControl::setCurrentTime(HTime(frame.first / 24.0, HTime::kSeconds));
        std::string shown;
        ASSERT_TRUE(Run("getAttr hip.translateX", &shown));
        EXPECT_NEAR(std::strtod(shown.c_str(), nullptr), frame.second, 1e-6) << "frame " << frame.first;
    }
}
