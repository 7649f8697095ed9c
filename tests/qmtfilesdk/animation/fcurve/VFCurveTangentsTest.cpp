/*
 * Builds short curves, changes one key at a time and checks the slopes, weights and velocities
 * read back from it. What a key reports depends on its neighbours: automatic and TCB slopes are
 * worked out from the segments around it, and the data of a key's left side is stored on the key
 * before it. That is why many checks change one key and then read another. The free conversion
 * functions are tested on plain numbers and against a curve, with slopes turned into parameters
 * and back.
 */
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveTangentConversions.h"
#include "animation/settings/VFCurveGlobalSettings.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "CurveTestHelpers.h"

using namespace curvetest;

namespace {
TEST(VFCurveTangents, AutoKeyAveragesItsSegmentsAndClampsFlatNeighbours)
{
    // The segment slopes are 10 and 0, so both sides get their mean, 5.
    CurvePtr curve = MakeAuto({{0, 0}, {1, 10}, {2, 10}});
    EXPECT_FLOAT_EQ(curve->KeyGetLeftDerivative(1), 5.0f);
    EXPECT_FLOAT_EQ(curve->KeyGetRightDerivative(1), 5.0f);

    // Key 2 has the same value as key 1, which flattens the right side. Without a break the two
    // sides share one slope, so the left becomes 0 as well, although key 0 differs.
    curve->KeySetTangeantMode(1, kVFCURVE_TANGEANT_AUTO | kVFCURVE_GENERIC_CLAMP);
    bool left = false, right = false;
    curve->IsClamped(1, left, right);
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    EXPECT_EQ(curve->KeyGetLeftDerivative(1), 0.0f);
    EXPECT_EQ(curve->KeyGetRightDerivative(1), 0.0f);

    // With a break only the side toward the equal neighbour is clamped.
    curve->KeySetTangeantMode(1, kVFCURVE_TANGEANT_AUTO_BREAK | kVFCURVE_GENERIC_CLAMP);
    curve->IsClamped(1, left, right);
    EXPECT_FALSE(left);
    EXPECT_TRUE(right);
}

TEST(VFCurveTangents, AutoParameterAndSlopeConvertBothWays)
{
    double toLeft = 2.0, toRight = 8.0;
    struct Case
    {
        // With segment slopes 2 and 8, a parameter of 0 gives both sides the mean, 5. At 100 each
        // side takes the slope of its own segment, and at -100 the two are swapped.
        double autoValue;
        double left;
        double right;
    } cases[] = {{0.0, 5.0, 5.0}, {100.0, 2.0, 8.0}, {-100.0, 8.0, 2.0}};
    for (const Case& c : cases) {
        double a = c.autoValue, left = 0.0, right = 0.0;
        VFCURVE_ComputeLeftBezierFromAuto(left, a, toLeft, toRight);
        VFCURVE_ComputeRightBezierFromAuto(right, a, toLeft, toRight);
        EXPECT_NEAR(left, c.left, 1e-9) << c.autoValue;
        EXPECT_NEAR(right, c.right, 1e-9) << c.autoValue;
    }
    // The second pass mirrors the segment slopes to -2 and -8, so the inverse must also hold on
    // falling curves.
    for (double slopes : {1.0, -1.0}) {
        toLeft = 2.0 * slopes;
        toRight = 8.0 * slopes;
        for (double a : {-900.0, -550.0, -300.0, -100.0, 0.0, 42.0, 100.0, 499.0, 650.0, 1200.0}) {
            for (bool rightSide : {false, true}) {
                double slope = 0.0;
                double back = 0.0;
                double value = a;
                if (rightSide) {
                    VFCURVE_ComputeRightBezierFromAuto(slope, value, toLeft, toRight);
                    VFCURVE_ComputeRightAutoFromBezier(back, slope, toLeft, toRight);
                } else {
                    VFCURVE_ComputeLeftBezierFromAuto(slope, value, toLeft, toRight);
                    VFCURVE_ComputeLeftAutoFromBezier(back, slope, toLeft, toRight);
                }
                // The tolerance grows with the parameter: 1e-6 up to 1, but 1.2e-3 at 1200.
                EXPECT_NEAR(back, a, 1e-6 * std::max(1.0, std::fabs(a))) << a << " right " << rightSide;
            }
        }
    }
}

TEST(VFCurveTangents, EmptyCurveConversionsGiveZero)
{
    CurvePtr curve = NewCurve();
    // The outputs start away from zero, so the zeros expected below must have been written by the
    // calls.
    double a = 1.0, b = 1.0, c = 1.0, d = 1.0;
    VFCURVE_ComputeBezierFromAutoForKey(a, b, c, d, curve.get(), 0);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    double t = 0.5, cont = 1.0, bias = 1.0;
    VFCURVE_ComputeTCBFromBezierForKey(t, cont, bias, 1.0, 1.0, curve.get(), 0);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(cont, 0.0);
}

TEST(VFCurveTangents, TCBKeysFollowTheirNeighbours)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 2}, {2, 4}});
    curve->KeySetTCB(0, Seconds(0), 0.0f);
    curve->KeySetTCB(1, Seconds(1), 2.0f, 0.0f, 0.0f, 0.0f);
    curve->KeySetTCB(2, Seconds(2), 4.0f);
    EXPECT_NEAR(curve->KeyGetLeftDerivative(1), 2.0f, 1e-6);
    EXPECT_NEAR(curve->KeyGetRightDerivative(1), 2.0f, 1e-6);

    // Both neighbouring slopes are 2, so in the standard TCB formula the sides part only through
    // continuity times bias, and both must be non-zero. Here (1 - 0.3) * 2 * (1 ± 0.24) gives
    // 1.736 and 1.064.
    curve->KeySetTCB(1, Seconds(1), 2.0f, 0.3f, -0.4f, 0.6f);
    EXPECT_NE(curve->KeyGetLeftDerivative(1), curve->KeyGetRightDerivative(1));
    // This switch takes no curve: it changes how TCB slopes are evaluated everywhere, and both
    // sides then agree.
    VFCURVE_SetTCB4051EvalMode(true);
    EXPECT_EQ(curve->KeyGetLeftDerivative(1), curve->KeyGetRightDerivative(1));
    // Later tests in the same process would see the mode if it stayed on. The checks above use
    // EXPECT, so this line runs even when one fails.
    VFCURVE_SetTCB4051EvalMode(false);
}

TEST(VFCurveTangents, LeftSideAfterALinearKeyIsThatSegmentsSlope)
{
    CurvePtr curve = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_LINEAR, 0},
                                {2, 4, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {3, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO}});
    // The linear segment rises 4 in 2 seconds, hence 2; as an automatic parameter, a side lying on
    // its own segment reads 100.
    EXPECT_FLOAT_EQ(curve->KeyGetLeftDerivative(1), 2.0f);
    EXPECT_EQ(curve->KeyGetLeftAuto(1), 100.0f);
}

TEST(VFCurveTangents, UserKeysKeepBothSidesEqualUnlessBroken)
{
    CurvePtr curve = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {1, 1, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {2, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER}});
    curve->KeySetLeftDerivative(1, 3.0f);
    EXPECT_EQ(curve->KeyGetLeftDerivative(1), 3.0f);
    EXPECT_EQ(curve->KeyGetRightDerivative(1), 3.0f);

    // Once broken, the sides are independent: the left moves to -2 and the right keeps 3.
    curve->KeySetBreak(1, true);
    curve->KeySetLeftDerivative(1, -2.0f);
    EXPECT_EQ(curve->KeyGetLeftDerivative(1), -2.0f);
    EXPECT_EQ(curve->KeyGetRightDerivative(1), 3.0f);

    // The tangent is given as a value, not a slope: from the key's value 1, (2 - 1) / (1/3) is the
    // slope 3 already held.
    curve->KeySetRightBezierTangeant(1, 2.0f); // a third of a second away
    EXPECT_NEAR(curve->KeyGetRightDerivative(1), 3.0f, 1e-5);
    EXPECT_NEAR(curve->KeyGetRightBezierTangeant(1), 2.0f, 1e-5);
}

TEST(VFCurveTangents, ChangingModeKeepsTheSlopes)
{
    CurvePtr curve = MakeAuto({{0, 0}, {1, 4}, {2, 1}, {3, 5}});
    const float right = curve->KeyGetRightDerivative(1);
    const float nextLeft = curve->KeyGetLeftDerivative(2);
    const float left = curve->KeyGetLeftDerivative(1);
    curve->KeySetSelected(1, true);
    // The first argument limits the change to selected keys, so key 0 stays automatic.
    curve->KeyTangeantSetMode(true, kVFCURVE_TANGEANT_USER);
    EXPECT_EQ(curve->KeyGetTangeantMode(1), kVFCURVE_TANGEANT_USER);
    EXPECT_EQ(curve->KeyGetTangeantMode(0), kVFCURVE_TANGEANT_AUTO);
    EXPECT_NEAR(curve->KeyGetRightDerivative(1), right, 1e-4);
    EXPECT_NEAR(curve->KeyGetLeftDerivative(2), nextLeft, 1e-4);
    // The selected key's left side is now read as a slope from the key before it.
    EXPECT_EQ(curve->KeyGetLeftDerivative(1), curve->KeyGetDataFloat(0, eVFCURVE_NEXT_LEFT_SLOPE));
    EXPECT_NE(curve->KeyGetLeftDerivative(1), left);

    CurvePtr ramp = MakeLinear({{0, 0}, {1, 2}, {2, 0}});
    // With false the selection is ignored: key 0 changes although nothing was selected here.
    ramp->KeyTangeantSetInterpolation(false, kVFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(ramp->KeyGetInterpolation(0), kVFCURVE_INTERPOLATION_CUBIC);
}

TEST(VFCurveTangents, WeightsNeedACubicNonTCBKeyBefore)
{
    CurvePtr curve = MakeAuto({{0, 0}, {1, 1}, {2, 0}});
    // Key 0 has no key before it to hold its left side, so the weight is dropped.
    curve->KeySetLeftTangeantWeight(0, 0.5f);
    EXPECT_FALSE(curve->KeyIsLeftTangeantWeighted(0));
    curve->KeySetLeftTangeantWeight(1, 0.5f);
    EXPECT_TRUE(curve->KeyIsLeftTangeantWeighted(1));
    // Weights are stored as whole numbers: 0.5 becomes 4999 and reads back slightly smaller.
    EXPECT_NEAR(curve->KeyGetLeftTangeantWeight(1), 0.4999f, 1e-4);
    EXPECT_EQ(curve->KeyGetTangeantWeightMode(0), kVFCURVE_WEIGHTED_NEXT_LEFT);

    curve->KeySetTCB(1, Seconds(1), 1.0f);
    // The left side of key 2 would be kept on key 1, which is now TCB and takes no weight.
    curve->KeySetLeftTangeantWeight(2, 0.5f);
    EXPECT_FALSE(curve->KeyIsLeftTangeantWeighted(2));
    EXPECT_EQ(curve->KeyGetRightTangeantWeight(2), kVFCURVE_DEFAULT_WEIGHT_VALUE);

    // Setting a velocity also switches on the velocity mode of that side.
    curve->KeySetRightTangeantVelocity(0, 0.25f);
    EXPECT_TRUE(curve->KeyIsRightTangeantVelocity(0));
    EXPECT_NEAR(curve->KeyGetRightTangeantVelocity(0), 0.25f, 1e-4);
}

TEST(VFCurveTangents, WeightedAndVelocityModesNeedACubicSide)
{
    CurvePtr curve = MakeAuto({{0, 0}, {1, 1}, {2, 0}});
    curve->KeySetInterpolation(1, kVFCURVE_INTERPOLATION_LINEAR);
    // Key 0's right side and key 1's left side (kept on key 0) are cubic;
    // a TCB key 0 still takes the modes.
    curve->KeySetTCB(0, Seconds(0), 0.0f);
    curve->KeySetRightTangeantWeightedMode(0, true);
    curve->KeySetLeftTangeantVelocityMode(1, true);
    EXPECT_EQ(curve->KeyGetTangeantWeightMode(0), kVFCURVE_WEIGHTED_RIGHT);
    EXPECT_EQ(curve->KeyGetTangeantVelocityMode(0), kVFCURVE_VELOCITY_NEXT_LEFT);

    // A linear key's sides and the sides past either end take nothing.
    curve->KeySetRightTangeantVelocityMode(1, true);
    // Key 2's left side belongs to the segment that starts at the linear key 1, so it is refused
    // there.
    curve->KeySetLeftTangeantWeightedMode(2, true);
    curve->KeySetRightTangeantWeightedMode(2, true);
    curve->KeySetLeftTangeantWeightedMode(0, true);
    EXPECT_EQ(curve->KeyGetTangeantVelocityMode(1), 0u);
    EXPECT_EQ(curve->KeyGetTangeantWeightMode(1), 0u);
    EXPECT_EQ(curve->KeyGetTangeantWeightMode(2), 0u);
    EXPECT_EQ(curve->KeyGetTangeantVelocityMode(2), 0u);

    curve->KeySetRightTangeantWeightedMode(0, false);
    curve->KeySetLeftTangeantVelocityMode(1, false);
    EXPECT_EQ(curve->KeyGetTangeantWeightMode(0), 0u);
    EXPECT_EQ(curve->KeyGetTangeantVelocityMode(0), 0u);
}

TEST(VFCurveTangents, DerivativeInfoRoundTripsOnAnotherKey)
{
    CurvePtr curve = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {1, 1, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK},
                                {2, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER}});
    VFCurveTangeantInfo info;
    info.mDerivative = -1.5f;
    info.mWeight = 0.6f;
    info.mWeighted = true;
    // Slope, weight and flag go to key 0, so the right side of key 1 stays unweighted.
    curve->KeySetLeftDerivativeInfo(1, info);
    const VFCurveTangeantInfo back = curve->KeyGetLeftDerivativeInfo(1);
    EXPECT_EQ(back.mDerivative, -1.5f);
    EXPECT_TRUE(back.mWeighted);
    EXPECT_NEAR(back.mWeight, 0.6f, 1e-4);
    EXPECT_FALSE(curve->KeyIsRightTangeantWeighted(1));
}

TEST(VFCurveTangents, TCBFromBezierRebuildsTheSlopes)
{
    // The segment slopes, 2 and 1, must differ: with equal ones only the product of continuity and
    // bias would show, and neither could be recovered alone.
    CurvePtr curve = MakeLinear({{0, 0}, {1, 2}, {2, 3}});
    curve->KeySetTCB(0, Seconds(0), 0.0f);
    curve->KeySetTCB(1, Seconds(1), 2.0f, 0.2f, 0.1f, -0.3f);
    curve->KeySetTCB(2, Seconds(2), 3.0f);
    const float left = curve->KeyGetLeftDerivative(1);
    const float right = curve->KeyGetRightDerivative(1);
    // Two slopes cannot fix three numbers, so the tension goes in as the known 0.2, while
    // continuity and bias start at 0 and have to be found.
    double t = 0.2, c = 0.0, b = 0.0;
    VFCURVE_ComputeTCBFromBezierForKey(t, c, b, left, right, curve.get(), 1);
    EXPECT_NEAR(t, 0.2, 1e-5);
    EXPECT_NEAR(c, 0.1, 1e-4);
    EXPECT_NEAR(b, -0.3, 1e-4);
}
} // namespace
