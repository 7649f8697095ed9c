// Collada files that the reader mends, through qmtconvert into a QMT file
// read back: a rig keyed at rounded times keeps one key a file key, stacks
// whose keys do not justify sampling every frame keep the file's keys with
// one warning, a morph target listed more than once takes the sum of its
// weights, and a lookat with its up along the view faces the interest; the
// warnings reach qmtconvert's output.

#include "../interop/PeerPrograms.h"
#include "../qmtfilesdk/vqmtio/collada/ColladaStackCases.h"
#include "ConvertedScene.h"
#include "RoadPrograms.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace sc = stackcases;

const std::string kFixtures = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/";

// The fixture holds the one scene a test reads back. A test calls ConvertAndRead first, since Find
// and the checks work on the scene it leaves, and calls it once, because the pointer is replaced
// without destroying an earlier scene.
class ColladaMendedRoads : public PeerFolderTest
{
protected:
    ColladaMendedRoads() : PeerFolderTest("/tmp/daemendedXXXXXX") {}
    void TearDown() override
    {
        // The pointer is still null when a test stops at its kBuilt assertion. The scene goes
        // before the base's teardown, while the base fixture's state still stands.
        if (scene != nullptr)
            scene->Destroy();
        PeerFolderTest::TearDown();
    }

    // Converts the fixture to a QMT file and reads that back into scene;
    // gives qmtconvert's output.
    std::string ConvertAndRead(const std::string& fixture)
    {
        std::string log;
        scene = roadprograms::ConvertAndReadBack(*manager, kFixtures + fixture, folder + "/" + fixture + ".qmt", log);
        // An array gives a modifiable char*, which a string literal does not. ExpectShown
        // evaluates in the current take, so the take is chosen here, before any check.
        char take[] = "Take 001";
        scene->SetCurrentTake(take);
        return log;
    }

    VQmtNode* Find(const char* name) { return scene->GetRootNode()->FindChild(name, true, false); }

    VQmtScene* scene = nullptr;
};

VTime At(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

// The keyed curves of the node's T, R and S.
std::vector<VFCurve*> Keyed(VQmtNode* node)
{
    // The order is translation, rotation, scaling, each by axis. A channel without a curve or
    // without keys is skipped, so the list holds at most nine curves, and nine means that every
    // channel is keyed.
    std::vector<VFCurve*> curves;
    for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
        VFCurveNode* channels = node->FindProperty(property, true).GetVFCurveNode(false);
        for (int c = 0; channels != nullptr && c < 3; ++c) {
            VFCurve* curve = channels->Get(c) != nullptr ? channels->Get(c)->FCurveGet() : nullptr;
            if (curve != nullptr && curve->KeyGetCount() > 0)
                curves.push_back(curve);
        }
    }
    return curves;
}

// Compares positions, not matrices: each point of sc::Points() goes through the expected world
// matrix, and the mesh's control point of the same index through the node's global transform at
// that time. The mesh therefore needs at least as many control points, in the same order. A failed
// assertion leaves this helper only; the calling test goes on.
void ExpectShown(VQmtNode* node, const sc::Mat4& world, VTime time, const std::string& what)
{
    ASSERT_NE(node, nullptr) << what;
    ASSERT_NE(node->GetMesh(), nullptr) << what;
    const VQmtXMatrix global = node->GetGlobalFromCurrentTake(time);
    for (size_t i = 0; i < sc::Points().size(); ++i) {
        double expected[3];
        sc::Apply(world, sc::Points()[i].data(), expected);
        const VQmtVector4 actual = global.MultT(node->GetMesh()->GetControlPoints()[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[k], expected[k], 1e-6) << what << ", point " << i << ", axis " << k;
    }
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST_F(ColladaMendedRoads, ARigKeyedAtRoundedTimesKeepsThirtyKeys)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    ConvertAndRead("rounded_rig.dae");
    VQmtNode* joint = Find("joint");
    ASSERT_NE(joint, nullptr);
    const std::vector<VFCurve*> curves = Keyed(joint);
    ASSERT_EQ(curves.size(), 9u);
    for (VFCurve* curve : curves) {
        // The exact count shows that no second key was put beside a rounded time.
        ASSERT_EQ(curve->KeyGetCount(), 30);
        // Times are rounded to seven decimals: key 1 is expected at 0.0333333 s and key 29 at
        // 0.9666667 s.
        for (int i = 0; i < 30; ++i)
            EXPECT_NEAR(curve->KeyGetTime(i).GetSecondDouble(), std::round(i / 30.0 * 1e7) / 1e7, 1e-7) << i;
    }
    // The first, an inner and the last key. At key 7, t is 0.2333333, so the turns are about 21,
    // 10.5 and 7 degrees and the translation about 0.467.
    for (int i : {0, 7, 29}) {
        const double t = std::round(i / 30.0 * 1e7) / 1e7;
        ExpectShown(joint,
                    sc::Scale(2, 2, 2) * sc::Turn(2, 90 * t) * sc::Turn(1, 45 * t) * sc::Turn(0, 30 * t) *
                        sc::Translate(2 * t, 0, 0),
                    At(t), "joint at key " + std::to_string(i));
    }
}

TEST_F(ColladaMendedRoads, StacksPastTheSampleBoundKeepTheFileKeysAndSaySoOnce)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    const std::string log = ConvertAndRead("sampled_stacks.dae");
    EXPECT_EQ(Occurrences(log, "keyed at the file's key times alone"), 1u) << log;
    EXPECT_NE(log.find("node n00:"), std::string::npos) << log;
    VQmtNode* node = Find("n05");
    ASSERT_NE(node, nullptr);
    // Two keys a curve are the file's own; sampling every frame up to 3000 s would give far more.
    for (VFCurve* curve : Keyed(node))
        EXPECT_EQ(curve->KeyGetCount(), 2);
    // 510 degrees is a full turn and 150 more, so this checks the pose reached, not the number of
    // turns.
    ExpectShown(node, sc::Turn(2, 510) * sc::Translate(10, 0, 0), At(3000), "n05 at 3000 s");
}

TEST_F(ColladaMendedRoads, ARepeatedMorphTargetKeepsTheSumOfItsWeights)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    const std::string log = ConvertAndRead("repeated_morph.dae");
    EXPECT_EQ(log.find("could not add shape"), std::string::npos) << log;
    VQmtNode* face = Find("face");
    ASSERT_NE(face, nullptr);
    VQmtMesh* mesh = face->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Repeated entries are merged, leaving one shape for each distinct target.
    ASSERT_EQ(mesh->GetShapeCount(), 3);
    // Still and animated weights alike in percent.
    const double sums[3] = {30.0, 25.0, 40.0};
    for (int i = 0; i < 3; ++i) {
        double weight = 0.0;
        // The weight is a property of the mesh that bears the shape's own name.
        mesh->FindProperty(mesh->GetShapeName(i)).Get(&weight, eQmtDouble);
        EXPECT_NEAR(weight, sums[i], 1e-5) << mesh->GetShapeName(i);
    }
    VFCurve* cube1 = mesh->GetShapeChannel(0, false, nullptr);
    ASSERT_NE(cube1, nullptr);
    ASSERT_EQ(cube1->KeyGetCount(), 3);
    // The first key equals the still weight of shape 0 above, 30; the later keys are sums as well.
    const double percent[3] = {30, 60, 70};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(cube1->KeyGetValue(k), percent[k], 1e-4) << k;
}

TEST_F(ColladaMendedRoads, ADegenerateLookAtFacesTheInterestAndAnInvalidSkewIsReported)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    const std::string log = ConvertAndRead("degenerate_view.dae");
    EXPECT_EQ(Occurrences(log, "node viewer: its <lookat> has its up vector along its view"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "node skewed: its <skew> has an angle that is not valid for its axes"), 1u) << log;
    // The expected matrix is a quarter turn about X with no translation, so the degenerate up
    // vector still yields a proper rotation.
    ExpectShown(Find("viewer"), sc::Rows({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}), VTime(), "viewer");
    // Only the translation is expected: the invalid skew adds nothing to the pose, and the node
    // keeps its mesh.
    ExpectShown(Find("skewed"), sc::Translate(0, 1, 0), VTime(), "skewed");
}
