// A morph that lists a target more than once blends it by the sum of its
// weights (both morph methods are linear in the weights): one shape per
// target, its weight the sum, and its animated weight the sum of the curves
// of its places (with the still weights of the others).

#include "ColladaFixture.h"

#include "animation/fcurve/VFCurve.h"
#include "base/time/VTime.h"
#include "scene/geometry/VQmtMesh.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
VTime MorphTime(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}
} // namespace

// cube1 cube2 cube3 cube1 ... with ten weights: cube1 at places 0, 3, 6, 9
// (0.05 + 0.1 + 0.05 + 0.1), cube2 at 1, 4, 7 (0.1 + 0.1 + 0.05), cube3 at
// 2, 5, 8 (0.05 + 0.15 + 0.2); the scene keeps them in percent.
TEST_F(ColladaFixture, ARepeatedMorphTargetTakesTheSumOfItsWeights)
{
    ASSERT_TRUE(Read(Fixture("repeated_morph.dae"))) << error << messages;
    EXPECT_EQ(messages.find("could not add shape"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Could not get shape channel"), std::string::npos) << messages;
    VQmtNode* face = Find("face");
    ASSERT_NE(face, nullptr);
    VQmtMesh* mesh = face->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetShapeCount(), 3);
    const std::vector<std::pair<const char*, double>> weights = {{"cube1", 30.0}, {"cube2", 25.0}, {"cube3", 40.0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(mesh->GetShapeName(i), weights[static_cast<size_t>(i)].first);
        double weight = 0.0;
        ASSERT_TRUE(mesh->FindProperty(weights[static_cast<size_t>(i)].first).Get(&weight, eQmtDouble));
        EXPECT_NEAR(weight, weights[static_cast<size_t>(i)].second, 1e-5) << weights[static_cast<size_t>(i)].first;
    }
}

// Places 0 (0.05 to 0.25 over 1 s) and 3 (0.1 to 0.3 over 2 s) of cube1 are
// animated, its places 6 and 9 hold 0.05 and 0.1; place 1 of cube2 is
// animated (0.1 to 0.5 over 1 s), its places 4 and 7 hold 0.1 and 0.05.
// The shape channels are in percent.
TEST_F(ColladaFixture, TheWeightCurveOfARepeatedTargetIsTheSumOfItsCurves)
{
    ASSERT_TRUE(Read(Fixture("repeated_morph.dae"))) << error << messages;
    VQmtMesh* mesh = Find("face")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    struct Row
    {
        int mShape;
        std::vector<std::pair<double, double>> mKeys; // seconds, percent
        std::vector<std::pair<double, double>> mBetween;
    };
    const std::vector<Row> table = {
        {0, {{0, 30}, {1, 60}, {2, 70}}, {{0.5, 45}, {1.5, 65}}},
        {1, {{0, 25}, {1, 65}}, {{0.25, 35}}},
    };
    for (const Row& row : table) {
        VFCurve* curve = mesh->GetShapeChannel(row.mShape, false, nullptr);
        ASSERT_NE(curve, nullptr) << "shape " << row.mShape;
        ASSERT_EQ(curve->KeyGetCount(), static_cast<int>(row.mKeys.size())) << "shape " << row.mShape;
        for (size_t k = 0; k < row.mKeys.size(); ++k) {
            EXPECT_EQ(curve->KeyGetTime(static_cast<int>(k)), MorphTime(row.mKeys[k].first)) << row.mShape;
            EXPECT_NEAR(curve->KeyGetValue(static_cast<int>(k)), row.mKeys[k].second, 1e-4) << row.mShape;
        }
        for (const auto& at : row.mBetween)
            EXPECT_NEAR(curve->Evaluate(MorphTime(at.first)), at.second, 1e-4) << row.mShape << " at " << at.first;
    }
    VFCurve* still = mesh->GetShapeChannel(2, false, nullptr);
    EXPECT_TRUE(still == nullptr || still->KeyGetCount() == 0);
}

// A target that names no geometry makes no shape: the weights after it
// still drive the shapes of their own targets, and a channel of its place
// finds no shape.
TEST_F(ColladaFixture, WeightChannelsFollowTheirTargetsPastOneThatMakesNoShape)
{
    std::ifstream in(Fixture("repeated_morph.dae"));
    std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string listed = "cube1 cube2 cube3 cube1 cube2 cube3 cube1 cube2 cube3 cube1";
    const size_t at = document.find(listed);
    ASSERT_NE(at, std::string::npos);
    document.replace(at, listed.size(), "cube1 ghost cube3 cube1 cube2 cube3 cube1 cube2 cube3 cube1");
    ASSERT_TRUE(ReadText(document)) << error << messages;
    EXPECT_NE(messages.find("Could not get shape channel for shape 1, node: face"), std::string::npos) << messages;
    VQmtMesh* mesh = Find("face")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetShapeCount(), 3);
    // Shapes in the order of first mention: cube1, cube3, cube2.
    const char* names[3] = {"cube1", "cube3", "cube2"};
    const double sums[3] = {30.0, 40.0, 15.0}; // percent
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(mesh->GetShapeName(i), names[i]);
        double weight = 0.0;
        mesh->FindProperty(names[i]).Get(&weight, eQmtDouble);
        EXPECT_NEAR(weight, sums[i], 1e-5) << names[i];
    }
    VFCurve* cube1 = mesh->GetShapeChannel(0, false, nullptr);
    ASSERT_NE(cube1, nullptr);
    ASSERT_EQ(cube1->KeyGetCount(), 3);
    EXPECT_NEAR(cube1->KeyGetValue(2), 70.0, 1e-4);
    for (int i : {1, 2}) {
        VFCurve* still = mesh->GetShapeChannel(i, false, nullptr);
        EXPECT_TRUE(still == nullptr || still->KeyGetCount() == 0) << names[i];
    }
}
