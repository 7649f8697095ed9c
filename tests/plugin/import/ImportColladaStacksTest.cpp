// Collada node transform stacks in any order through the plug-in's import:
// each imported node shows its mesh where the product of the file's
// elements puts it, also at the frames of an animated stack.

#include "ImportTestScene.h"

#include "../../qmtfilesdk/vqmtio/collada/ColladaStackCases.h"
#include "api/HAnimControl.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using importtest::ImportTest;
namespace sc = stackcases;

// The transform node that shows the case's mesh: the node itself, or the
// innermost of the chain that a sheared stack becomes.
std::string Shown(const sc::Case& c)
{
    return c.mSheared ? c.mName + "_shear1" : c.mName;
}

void ExpectWorld(const std::string& name, const sc::Mat4& expected, const std::string& what)
{
    const HMatrix actual = ImportTest::WorldOf(name.c_str());
    // The host's matrices take points as rows: the transpose of ours.
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual(r, c), expected.m[c][r], 1e-6) << what << ": row " << r << " column " << c;
}

} // namespace

TEST_F(ImportTest, ColladaStacksInAnyOrderImportWithTheirWorldMatrices)
{
    std::vector<sc::Case> cases = sc::StaticCases();
    std::string animations = "<library_animations>";
    for (const sc::AnimatedCase& row : sc::AnimatedCases()) {
        cases.push_back(row.mCase);
        animations += row.mAnimations;
    }
    // Centimetres, the host's own length, so that no unit scales the check.
    const std::string path = mFolder + "/stacks.dae";
    mFiles.push_back(path);
    std::ofstream(path) << sc::StackDocument(cases, animations + "</library_animations>", "0.01");
    ASSERT_TRUE(ImportFile(path, true));
    for (const sc::Case& c : sc::StaticCases())
        ExpectWorld(Shown(c), c.mWorld, c.mName);
    // Frames of the host's film rate that stand on samples of the file's.
    for (double frame : {0.0, 8.0, 12.0, 24.0}) {
        HAnimControl::setCurrentTime(HTime(frame, HTime::kFilm));
        for (const sc::AnimatedCase& row : sc::AnimatedCases())
            ExpectWorld(Shown(row.mCase), row.mWorld(frame / 24.0),
                        row.mCase.mName + " at frame " + std::to_string(frame));
    }
}
