/*
 * Evaluates curve node trees at chosen times and compares the numbers that land in the caller's
 * buffer: how layers fold together by layer type, how rotations behave with quaternion channels or
 * quaternion interpolation, and what a time warp or the candidate cache changes. Trees are built
 * by helpers, held by NodePtr, edited through their curves and evaluated again, so later
 * expectations in a test depend on its earlier edits. The evaluating calls return the pointer just
 * past the last double written, and several checks use that pointer to learn how many values were
 * produced.
 */
#include "CurveNodeTestHelpers.h"

#include "base/math/VgeMatrix16.h"
#include "base/math/VgeQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cntest;

namespace {
// X runs from x0 at time 0 to x1 at time 1 while Y and Z hold 0. The three channels share key
// times and interpolation, so each lookup between 0 and 1 falls in the same segment on all of
// them. The caller owns the returned tree.
VFCurveNode* RotationKeys(float x0, float x1, unsigned int interpolation)
{
    VFCurveNode* node = VFCurveNodeCreate("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 0);
    node->Add(Leaf("X", {{0, x0}, {1, x1}}, 0, interpolation));
    node->Add(Leaf("Y", {{0, 0}, {1, 0}}, 0, interpolation));
    node->Add(Leaf("Z", {{0, 0}, {1, 0}}, 0, interpolation));
    return node;
}
} // namespace

TEST(VFCurveNodeEvaluate, AdditiveAndMultiplicativeLayers)
{
    NodePtr add(Layered(VFCL_ADD, 3.0f, {1.0f, 2.5f}));
    double value = 0;
    EXPECT_EQ(add->GeneralEvaluate(&value, Seconds(0)), &value + 1);
    // The base and both layers are summed: 3 + 1 + 2.5 = 6.5.
    EXPECT_DOUBLE_EQ(value, 6.5);

    NodePtr mult(Layered(VFCL_MULT, 3.0f, {2.0f, 0.5f}));
    mult->GeneralEvaluate(&value, Seconds(0));
    // The same chain shape multiplies here: 3 * 2 * 0.5 = 3.
    EXPECT_DOUBLE_EQ(value, 3.0);

    // Vector channels fold per child.
    NodePtr vector(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    vector->CreateLayerAt(4);
    // Only Y of layer 4 gets a value; its X and Z stay at the neutral 0. Y therefore becomes 2 +
    // 10 = 12 and Z remains 3.
    vector->LayerGet(4)->Get(1)->FCurveGet()->SetValue(10.0f);
    double values[3];
    vector->GeneralEvaluate(values, Seconds(0));
    EXPECT_DOUBLE_EQ(values[1], 12.0);
    EXPECT_DOUBLE_EQ(values[2], 3.0);

    double layer[3] = {-1, -1, -1};
    EXPECT_EQ(vector->EvaluateSpecificLayer(layer, Seconds(0), 4), layer + 3);
    EXPECT_DOUBLE_EQ(layer[1], 10.0);
    // There is no layer 9, and getting the start pointer back means that nothing was written.
    EXPECT_EQ(vector->EvaluateSpecificLayer(layer, Seconds(0), 9), layer);
    // With layering off, the id no longer selects anything: asking for layer 4 reaches the base
    // node, so Y is 2 and not 10.
    vector->SetMultiLayer(false);
    vector->EvaluateSpecificLayer(layer, Seconds(0), 4);
    EXPECT_DOUBLE_EQ(layer[1], 2.0);
}

TEST(VFCurveNodeEvaluate, CandidateEvaluateFindsTheSameLayer)
{
    NodePtr vector(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    vector->CreateLayerAt(4);
    vector->LayerGet(4)->Get(1)->FCurveGet()->SetValue(10.0f);
    // Without candidates the candidate values are the curves' own.
    double layer[3] = {-1, -1, -1};
    EXPECT_EQ(vector->CandidateEvaluateSpecificLayer(layer, Seconds(0), 4), layer + 3);
    EXPECT_DOUBLE_EQ(layer[1], 10.0);
    EXPECT_EQ(vector->CandidateEvaluateSpecificLayer(layer, Seconds(0), 9), layer);
    vector->SetMultiLayer(false);
    vector->CandidateEvaluateSpecificLayer(layer, Seconds(0), 4);
    EXPECT_DOUBLE_EQ(layer[1], 2.0);
}

TEST(VFCurveNodeEvaluate, EulerLayersCompose)
{
    NodePtr node(Vector("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 30, 0, 0));
    node->CreateLayerAt(1);
    node->LayerGet(1)->Get(0)->FCurveGet()->SetValue(15.0f);
    double values[3];
    node->GeneralEvaluate(values, Seconds(0));
    // Both rotations are about X, so composing them gives the plain sum 30 + 15 = 45 and leaves Y
    // at 0.
    EXPECT_NEAR(values[0], 45.0, 1e-4);
    EXPECT_NEAR(values[1], 0.0, 1e-4);
}

TEST(VFCurveNodeEvaluate, QuaternionChannels)
{
    NodePtr node(Vector("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 0, 0, 0));
    node->SetLayerType(VFCL_QUAT);
    // The quaternion layer type has added W as child 3. Setting it to 1 with X, Y and Z at 0 makes
    // the identity rotation.
    node->Get(3)->FCurveGet()->SetValue(1.0f);
    double values[4] = {9, 9, 9, 9};
    // Four channels go in but three Euler angles in degrees come out, so the fourth slot must keep
    // its 9.
    EXPECT_EQ(node->GeneralEvaluate(values, Seconds(0)), values + 3);
    EXPECT_NEAR(values[0], 0.0, 1e-9);
    EXPECT_NEAR(values[1], 0.0, 1e-9);
    EXPECT_EQ(values[3], 9.0);

    // 90 degrees about X: (sin 45, 0, 0, cos 45).
    const float h = static_cast<float>(std::sqrt(0.5));
    node->Get(0)->FCurveGet()->SetValue(h);
    node->Get(3)->FCurveGet()->SetValue(h);
    node->GeneralEvaluate(values, Seconds(0));
    EXPECT_NEAR(values[0], 90.0, 1e-4);

    // A layer of a further 90 degrees about X.
    node->CreateLayerAt(1);
    VFCurveNode* layer = node->LayerGet(1);
    layer->Get(0)->FCurveGet()->SetValue(h);
    layer->Get(3)->FCurveGet()->SetValue(h);
    node->GeneralEvaluate(values, Seconds(0));
    // A half turn may come out as 180 or -180, which are the same rotation, so only the size is
    // compared.
    EXPECT_NEAR(std::fabs(values[0]), 180.0, 1e-3);
    double raw[4];
    // Evaluated on its own, the layer yields its four raw components; only the base node above
    // gave angles.
    EXPECT_EQ(layer->GeneralEvaluate(raw, Seconds(0)), raw + 4);

    // Y of -90: m02 = 1 gives the locked branch.
    node->RemoveLayer(1, true);
    // X still holds h from the earlier steps and must be cleared, so that (0, -h, 0, h) is a pure
    // turn of -90 degrees about Y.
    node->Get(0)->FCurveGet()->SetValue(0.0f);
    node->Get(1)->FCurveGet()->SetValue(-h);
    node->Get(3)->FCurveGet()->SetValue(h);
    node->GeneralEvaluate(values, Seconds(0));
    EXPECT_NEAR(values[1], -90.0, 1e-9);
    EXPECT_EQ(values[2], 0.0);

    // A zero quaternion gives the angles of the identity.
    for (int i = 0; i < 4; ++i)
        node->Get(i)->FCurveGet()->SetValue(0.0f);
    node->GeneralEvaluate(values, Seconds(0));
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[1], 0.0);
    EXPECT_EQ(values[2], 0.0);
}

TEST(VFCurveNodeEvaluate, TimeWarp)
{
    NodePtr node(Leaf("V", {{0, 0}, {10, 100}}, 0, kVFCURVE_INTERPOLATION_LINEAR));
    VFCurveNode* warp = Scalar("Warp", 0, 2.0f);
    // The warp is a constant 2, so the asked time of 7 seconds becomes 2 seconds, and a line
    // rising 10 per second gives 20. The warp has no NodePtr of its own because the node holds a
    // reference to it.
    node->TimeWarpSet(warp);
    double value = 0;
    node->GeneralEvaluate(&value, Seconds(7));
    EXPECT_NEAR(value, 20.0, 1e-3);
}

TEST(VFCurveNodeEvaluate, CandidateCache)
{
    NodePtr node(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    double values[3];
    node->CandidateEvaluate(values, Seconds(1));
    EXPECT_EQ(node->GetCandidateTotalMethod(), 2);
    EXPECT_EQ(node->GetCandidateTotalTime(), Seconds(1));
    // The cache answers at its time without looking at the curves.
    node->Get(0)->FCurveGet()->SetValue(50.0f);
    node->CandidateEvaluate(values, Seconds(1));
    EXPECT_EQ(values[0], 1.0);
    // A different time misses the cache, so the curves are read again and the edit to 50 shows;
    // the cached values are replaced as well.
    node->CandidateEvaluate(values, Seconds(2));
    EXPECT_EQ(values[0], 50.0);
    EXPECT_EQ(node->GetCandidateTotalValue()[0], 50.0);
}

TEST(VFCurveNodeEvaluate, RotationValuesComeBeforeTheNextChannel)
{
    NodePtr transform(VFCurveNodeCreate("Transform", static_cast<VDataType*>(nullptr)));
    transform->Add(Vector("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 10, 20, 30));
    transform->Add(Vector("S", VDataTypeLclScaling::DataType, VFCL_MULT, 4, 5, 6));
    double values[6];
    // The parent has no values of its own and lists its children's in order: R fills slots 0 to 2
    // and S slots 3 to 5. The two checks below look at both sides of that border.
    EXPECT_EQ(transform->GeneralEvaluate(values, Seconds(0)), values + 6);
    EXPECT_EQ(values[2], 30.0);
    EXPECT_EQ(values[3], 4.0);
}

TEST(VFCurveNodeEvaluate, QuaternionInterpolationTakesTheShortWay)
{
    // X goes from 0 to end in one second and expected is its value halfway. With quaternions 350
    // is reached as -10, so halfway is -5; without them the plain curve gives 350 / 2 = 175.
    struct Case
    {
        float end;
        bool useQuaternion;
        double expected;
    };
    const Case cases[] = {
        {180.0f, true, 90.0},
        {350.0f, true, -5.0},
        {350.0f, false, 175.0},
    };
    for (const Case& c : cases) {
        NodePtr node(RotationKeys(0, c.end, kVFCURVE_INTERPOLATION_LINEAR));
        node->SetUseQuaternion(c.useQuaternion);
        double values[3];
        node->GeneralEvaluate(values, Seconds(0.5));
        EXPECT_NEAR(values[0], c.expected, 1e-3) << c.end;
        // Exactly on a key the curves answer.
        node->GeneralEvaluate(values, Seconds(1));
        // For the 350 rows this is 350 itself, not the equal angle -10 that the quaternion path
        // heads for.
        EXPECT_NEAR(values[0], c.end, 1e-4);
    }

    NodePtr constant(RotationKeys(0, 350, kVFCURVE_INTERPOLATION_CONSTANT));
    constant->SetUseQuaternion(true);
    double values[3];
    constant->GeneralEvaluate(values, Seconds(0.5));
    // Constant keys hold the left key's value, so quaternion use must not blend towards 350.
    EXPECT_EQ(values[0], 0.0);

    // Equal ends leave no angle between the two quaternions, the case in which a spherical blend
    // would divide by the sine of 0.
    NodePtr equal(RotationKeys(40, 40, kVFCURVE_INTERPOLATION_CUBIC));
    equal->SetUseQuaternion(true);
    equal->GeneralEvaluate(values, Seconds(0.3));
    EXPECT_NEAR(values[0], 40.0, 1e-3);
}

TEST(VFCurveNodeEvaluate, BezierPointsOfLinearKeys)
{
    NodePtr node(RotationKeys(0, 90, kVFCURVE_INTERPOLATION_LINEAR));
    node->SetUseQuaternion(true);
    VgeQuaternion p0, p1, p2, p3;
    // Time 0.5 selects the segment between the two keys: p0 is the identity at angle 0 and p3 the
    // 90 degree turn about X.
    node->GetQuaternionInterpolationBezierPoints(Seconds(0.5), p0, p1, p2, p3);
    EXPECT_NEAR(p0[3], 1.0, 1e-6);
    const double s = std::sin(M_PI / 4), w = std::cos(M_PI / 4);
    EXPECT_NEAR(p3[0], s, 1e-6);
    EXPECT_NEAR(p3[3], w, 1e-6);
    // For linear keys the inner points sit at one and two thirds of the straight line from p0 to
    // p3, component by component. The x of p1 is s / 3, about 0.236, and the w of p2 is about
    // 0.805; neither point is normalised.
    EXPECT_NEAR(p1[0], s / 3, 1e-6);
    EXPECT_NEAR(p2[3], 1.0 + 2.0 * (w - 1.0) / 3, 1e-6);

    NodePtr off(RotationKeys(0, 90, kVFCURVE_INTERPOLATION_LINEAR));
    VgeQuaternion q(1, 2, 3, 4);
    // Without quaternion use the call leaves its outputs alone, so q keeps the 1 it was given.
    off->GetQuaternionInterpolationBezierPoints(Seconds(0.5), q, p1, p2, p3);
    EXPECT_EQ(q[0], 1.0);
}

TEST(VFCurveNodeEvaluate, LayerCompositions)
{
    NodePtr node(Vector("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 10, 0, 0));
    node->CreateLayerAt(1);
    node->CreateLayerAt(2);
    node->LayerGet(1)->Get(0)->FCurveGet()->SetValue(20.0f);
    node->LayerGet(2)->Get(0)->FCurveGet()->SetValue(30.0f);
    VgeMatrix16 below, above;
    // Layer 1, with its 20 degrees, is the one left out: below sees only the base's 10 and above
    // only layer 2's 30.
    node->EvaluateCurvesBeforeLayerRecursiveEulerXYZ(below, Seconds(0), 1, nullptr);
    node->EvaluateCurvesAfterLayerRecursiveEulerXYZ(above, Seconds(0), 1, nullptr);
    // Rotations about X: the angle shows in element (1, 2) as its sine.
    EXPECT_NEAR(below[1][2], std::sin(10 * M_PI / 180), 1e-9);
    EXPECT_NEAR(above[1][2], std::sin(30 * M_PI / 180), 1e-9);

    double accumulator[3] = {0, 0, 0};
    node->EvaluateCurvesExceptLayerRecursiveAdd(accumulator, Seconds(0), 1, nullptr);
    // Skipping layer 1 leaves 10 + 30 = 40.
    EXPECT_DOUBLE_EQ(accumulator[0], 40.0);
}
