/*
 * Drives the rotation filters through nodes with X, Y and Z child curves, or through plain arrays
 * of three curves, and reads the keys back. The unroll cases compare angles with hand-worked
 * equivalents, and one long case compares two ways of choosing the time window. The gimble killer
 * cases look at the keys it inserts. The selection test goes through a process-wide setting, which
 * it has to put back before it ends.
 */
#include "animation/filters/VFCurveEulerContinuity.h"
#include "animation/filters/VFCurveFilterGimbleKiller.h"
#include "animation/filters/VFCurveFilterUnroll.h"
#include "animation/filters/VFCurveRotationFilter.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "base/math/VgeRVector.h"
#include "FilterTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// Compares one key index across the three child curves, so it needs curves that hold the same
// number of keys. The tolerance absorbs the rounding of angles that were recomputed as rotations.
void ExpectKey(VFCurveNode& node, int index, float x, float y, float z)
{
    EXPECT_NEAR(node.Get(0)->FCurveGet()->KeyGetValue(index), x, 1e-3) << "key " << index;
    EXPECT_NEAR(node.Get(1)->FCurveGet()->KeyGetValue(index), y, 1e-3) << "key " << index;
    EXPECT_NEAR(node.Get(2)->FCurveGet()->KeyGetValue(index), z, 1e-3) << "key " << index;
}
} // namespace

TEST(VFCurveFilterUnroll, BringsEachKeyNearestThePreviousOne)
{
    struct Case
    {
        float x, y, z;
        float ex, ey, ez;
    };
    // Key 0 is at zero, so the expected triple is the equivalent rotation nearest to it. Adding
    // 180 to X and Z and replacing Y by 180-Y gives the same rotation, which turns (180,180,180)
    // into (360,0,360) and then zero. At Y = 90 just X-Z matters: 30-10 = 20 is shared out as 10
    // and -10. At Y = 270, the same as -90, X+Z matters: 40 becomes 20 and 20.
    const Case cases[] = {
        {180.f, 180.f, 180.f, 0.f, 0.f, 0.f},
        {350.f, 0.f, 0.f, -10.f, 0.f, 0.f},
        {30.f, 90.f, 10.f, 10.f, 90.f, -10.f},
        {30.f, 270.f, 10.f, 20.f, -90.f, 20.f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<VFCurveNode> node(MakeRotationNode());
        AddRotationKey(*node, 0.0, 0.f, 0.f, 0.f);
        AddRotationKey(*node, 1.0, c.x, c.y, c.z);
        VFCurveFilterUnroll unroll;
        EXPECT_TRUE(unroll.Apply(*node, true));
        ExpectKey(*node, 0, 0.f, 0.f, 0.f);
        ExpectKey(*node, 1, c.ex, c.ey, c.ez);
    }
}

TEST(VFCurveFilterUnroll, FirstKeyOfTheWindowGoesNearZero)
{
    std::unique_ptr<VFCurveNode> node(MakeRotationNode());
    AddRotationKey(*node, 0.0, 370.f, 0.f, 0.f);
    AddRotationKey(*node, 1.0, 375.f, 0.f, 0.f);
    VFCurveFilterUnroll unroll;
    EXPECT_TRUE(unroll.Apply(*node, true));
    // The first key has no predecessor and is measured against zero, so 370 becomes 10. The next
    // is measured against that new value, so 375 becomes 15 and the step of 5 is kept.
    ExpectKey(*node, 0, 10.f, 0.f, 0.f);
    ExpectKey(*node, 1, 15.f, 0.f, 0.f);
}

TEST(VFCurveFilterUnroll, SphericOrderAndSingleKeyLeaveAnglesAlone)
{
    // With this rotation order Apply succeeds but the 350 stays, whereas the default order would
    // turn it into -10.
    std::unique_ptr<VFCurveNode> spheric(MakeRotationNode(12));
    AddRotationKey(*spheric, 0.0, 0.f, 0.f, 0.f);
    AddRotationKey(*spheric, 1.0, 350.f, 0.f, 0.f);
    VFCurveFilterUnroll unroll;
    EXPECT_TRUE(unroll.Apply(*spheric, true));
    ExpectKey(*spheric, 1, 350.f, 0.f, 0.f);

    std::unique_ptr<VFCurveNode> single(MakeRotationNode());
    AddRotationKey(*single, 0.0, 0.f, 0.f, 0.f);
    AddRotationKey(*single, 1.0, 350.f, 0.f, 0.f);
    // The window from 0.5 to 0.9 lies between the two keys, so the 350 at time 1 is outside it and
    // must not move. Finding nothing to unroll there still counts as success.
    unroll.SetStartTime(Sec(0.5));
    unroll.SetStopTime(Sec(0.9));
    EXPECT_TRUE(unroll.Apply(*single, true));
    ExpectKey(*single, 1, 350.f, 0.f, 0.f);
}

TEST(VFCurveFilterUnroll, RefusalsLeaveCurvesUnchanged)
{
    VFCurveFilterUnroll unroll;
    VFCurve a;
    VFCurve b;
    // An unroll would turn 350 into -10, so reading back exactly 350 below proves that the refusal
    // came before any write.
    AddKeys(a, {{0.0, 350.f}});
    VFCurve* two[2] = {&a, &b};
    EXPECT_FALSE(unroll.Apply(two, 2));
    EXPECT_EQ(unroll.GetLastErrorID(), 2);
    EXPECT_STREQ(unroll.GetLastErrorString(), "Unroll Filter, Works only on rotation CurveNodes.");
    EXPECT_FALSE(unroll.Apply(a));
    EXPECT_EQ(a.KeyGetValue(0), 350.f);

    // The layer type marks this node as something other than a rotation, so it gets the same ID 2
    // as a wrong number of curves. A rotation node without keys, further down, gets ID 0 instead.
    std::unique_ptr<VFCurveNode> translation(new VFCurveNode("T", "T", nullptr, VFCL_ADD, 0));
    EXPECT_FALSE(unroll.Apply(*translation, true));
    EXPECT_EQ(unroll.GetLastErrorID(), 2);

    std::unique_ptr<VFCurveNode> empty(MakeRotationNode());
    EXPECT_FALSE(unroll.Apply(*empty, true));
    EXPECT_EQ(unroll.GetLastErrorID(), 0);
}

TEST(VFCurveFilterUnroll, CurvesAreSynchronisedThenUnrolled)
{
    VFCurve x;
    VFCurve y;
    VFCurve z;
    // The key times 0, 0.01 and 1 are merged, so all three curves end with three keys. The 350 at
    // time 1 therefore moves from index 1 to index 2 in X, where it is read as -10.
    AddKeys(x, {{0.0, 0.f}, {1.0, 350.f}});
    AddKeys(y, {{0.01, 0.f}});
    AddKeys(z, {{0.0, 0.f}});
    VFCurve* curves[3] = {&x, &y, &z};
    VFCurveFilterUnroll unroll;
    EXPECT_TRUE(unroll.Apply(curves, 3));
    EXPECT_EQ(x.KeyGetCount(), 3);
    EXPECT_EQ(y.KeyGetCount(), 3);
    EXPECT_EQ(z.KeyGetCount(), 3);
    EXPECT_NEAR(x.KeyGetValue(2), -10.f, 1e-3);
}

TEST(VFCurveFilterUnroll, WholeTimeLineGivesTheKeysOfItsSpanPastedFromACopy)
{
    // Angles that wrap many times, on cubic and linear keys: unrolled over
    // the whole time line (in place) and over the span of the keys (a
    // filtered copy pasted back), the keys come out alike.
    const auto make = [] {
        // The modulo makes the angles jump: between i = 19 and i = 20 X falls from 703-360 = 343
        // to 20-360 = -340. The caller owns the returned node.
        VFCurveNode* node = MakeRotationNode();
        for (int i = 0; i < 120; ++i)
            AddRotationKey(*node, i / 30.0, float((i * 37) % 720 - 360), float((i * 13) % 360),
                           float(-((i * 29) % 540)),
                           i % 3 == 0 ? kVFCURVE_INTERPOLATION_LINEAR : kVFCURVE_INTERPOLATION_CUBIC);
        return node;
    };
    std::unique_ptr<VFCurveNode> whole(make());
    std::unique_ptr<VFCurveNode> span(make());
    // Stays unfiltered as the record of the input, since both other nodes are modified.
    std::unique_ptr<VFCurveNode> before(make());
    VFCurveFilterUnroll all;
    EXPECT_TRUE(all.Apply(*whole, true));
    VFCurveFilterUnroll part;
    part.SetStartTime(Sec(0.0));
    // Uses the same expression as the last key's time, so the window ends exactly on key 119 and
    // does not lose it to rounding.
    part.SetStopTime(Sec(119 / 30.0));
    EXPECT_TRUE(part.Apply(*span, true));
    // Counts values that differ from the input. The two results would also agree with each other
    // if neither had been filtered.
    int changed = 0;
    for (int j = 0; j < 3; ++j) {
        VFCurve& a = *whole->Get(j)->FCurveGet();
        VFCurve& b = *span->Get(j)->FCurveGet();
        VFCurve& input = *before->Get(j)->FCurveGet();
        // The loop below reads by index up to 119, so a wrong count has to stop the test here.
        ASSERT_EQ(a.KeyGetCount(), 120);
        ASSERT_EQ(b.KeyGetCount(), 120);
        for (int i = 0; i < 120; ++i) {
            SCOPED_TRACE(testing::Message() << "curve " << j << " key " << i);
            EXPECT_EQ(a.KeyGetTime(i), input.KeyGetTime(i));
            EXPECT_EQ(a.KeyGetTime(i), b.KeyGetTime(i));
            // Exact equality is intended: both routes must reach the same floats, not merely close
            // ones.
            EXPECT_EQ(a.KeyGetValue(i), b.KeyGetValue(i));
            EXPECT_EQ(a.KeyGetInterpolation(i), input.KeyGetInterpolation(i));
            EXPECT_EQ(a.KeyGetTangeantMode(i), input.KeyGetTangeantMode(i));
            changed += a.KeyGetValue(i) != input.KeyGetValue(i) ? 1 : 0;
            // Key 0 has no predecessor. The raw X step of 683 between keys 19 and 20 would break
            // this limit.
            if (i > 0) {
                EXPECT_LE(std::fabs(a.KeyGetValue(i) - a.KeyGetValue(i - 1)), 360.f);
            }
        }
    }
    EXPECT_GT(changed, 0);
}

TEST(VFCurveFilterUnroll, QualityFactor)
{
    VFCurveFilterUnroll unroll;
    VgeRVector a(0.0, 0.0, 0.0);
    VgeRVector b(10.0, 0.0, 0.0);
    // Identical rotations reach exactly 100, while ten degrees about X already brings the factor
    // down to 1, so a higher factor means closer rotations.
    EXPECT_EQ(unroll.InterpolationQualityFactor(a, a), 100.0);
    EXPECT_NEAR(unroll.InterpolationQualityFactor(a, b), 1.0, 1e-6);
}

// The nearest whole number is the integer part as modf gives it (with the
// sign of the number, a zero too), moved by one past a half: bit for bit,
// at the halves, beyond 2^52, for infinities and NaN.
TEST(VFCurveFilterUnroll, NearestWholeNumberIsModfsIntegerPartMovedPastAHalf)
{
    // Exact halves go towards zero, unlike std::round: 1.5 splits into 1 and 0.5, which is not
    // past a half, so it gives 1. 2.75 gives 3, and -0.6 gives -1.
    const auto reference = [](double x) {
        double whole = 0.0;
        const double fraction = std::modf(x, &whole);
        if (fraction > 0.5)
            whole += 1.0;
        else if (fraction < -0.5)
            whole -= 1.0;
        return whole;
    };
    // 4503599627370495.5 is the last double below 2^52 and so the largest with a fraction. From
    // 2^52 on every double is whole and must come back unchanged. The literal 9007199254740993.0
    // has no exact double and is stored as 2^53.
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            0.5000001,
                            -0.5000001,
                            0.25,
                            -0.25,
                            1.5,
                            -1.5,
                            2.75,
                            -2.75,
                            -0.6,
                            359.5,
                            -720.49,
                            1e15 + 0.5,
                            4503599627370495.5,
                            -4503599627370495.5,
                            4503599627370496.0,
                            9007199254740993.0,
                            1e300,
                            -1e300,
                            5e-324,
                            -5e-324,
                            HUGE_VAL,
                            -HUGE_VAL,
                            std::nan("")};
    for (const double x : cases) {
        const double expected = reference(x);
        const double actual = VFCurve_NearestWholeNumber(x);
        // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual)) << x;
            continue;
        }
        EXPECT_EQ(actual, expected) << x;
        // Zero and negative zero compare equal, so the sign needs its own check: -0.25 must give
        // -0.0.
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << x;
    }
}

TEST(VFCurveFilterGimbleKiller, SmallStepsStayAndLargeOnesGetKeys)
{
    std::unique_ptr<VFCurveNode> small(MakeRotationNode());
    AddRotationKey(*small, 0.0, 0.f, 0.f, 0.f);
    // A turn of 8 degrees is small enough to pass without extra keys, while the 90 degrees below
    // is not.
    AddRotationKey(*small, 1.0, 0.f, 0.f, 8.f);
    VFCurveFilterGimbleKiller killer;
    EXPECT_TRUE(killer.Apply(*small, true));
    EXPECT_EQ(small->Get(2)->FCurveGet()->KeyGetCount(), 2);

    std::unique_ptr<VFCurveNode> large(MakeRotationNode());
    AddRotationKey(*large, 0.0, 0.f, 0.f, 0.f);
    AddRotationKey(*large, 1.0, 0.f, 0.f, 90.f);
    EXPECT_TRUE(killer.Apply(*large, true));
    VFCurve& zc = *large->Get(2)->FCurveGet();
    ASSERT_GT(zc.KeyGetCount(), 3);
    // The first inserted key lies a sixteenth of the way along. A straight line would give 90/16 =
    // 5.625 there, which is outside the tolerance around the expected 5.155.
    EXPECT_NEAR(zc.KeyGetTime(1).GetSecondDouble(), 0.0625, 1e-6);
    EXPECT_NEAR(zc.KeyGetValue(1), 5.155f, 0.01);
    for (int i = 1; i < zc.KeyGetCount(); ++i) {
        // Neighbouring keys must stay close in angle and strictly ordered in time. X is read at
        // the indices of Z, so the inserted keys must exist on X as well.
        EXPECT_LT(std::fabs(zc.KeyGetValue(i) - zc.KeyGetValue(i - 1)), 8.67f);
        EXPECT_GT(zc.KeyGetTime(i), zc.KeyGetTime(i - 1));
        EXPECT_NEAR(large->Get(0)->FCurveGet()->KeyGetValue(i), 0.f, 1e-3);
    }
    EXPECT_NEAR(zc.KeyGetValue(zc.KeyGetCount() - 1), 90.f, 1e-3);
    EXPECT_EQ(zc.KeyGetTime(zc.KeyGetCount() - 1), Sec(1.0));
}

TEST(VFCurveFilterGimbleKiller, RefusalsAndUnsynchronisedCurves)
{
    VFCurveFilterGimbleKiller killer;
    VFCurve a;
    EXPECT_FALSE(killer.Apply(a));
    EXPECT_STREQ(killer.GetLastErrorString(), "Not 3 curve");
    // An array of the wrong length takes another route than a single curve and has its own
    // message.
    VFCurve* one[1] = {&a};
    EXPECT_FALSE(killer.Apply(one, 1));
    EXPECT_STREQ(killer.GetLastErrorString(), "Need 3 VFCurve to apply a gimble killer filter.");

    // The layer type is a rotation, but there are just two children, so the node is refused with
    // ID 2.
    std::unique_ptr<VFCurveNode> two(new VFCurveNode("R", "R", nullptr, VFCL_EULER_XYZ, 0));
    two->Add(VFCurveNodeCreate("X", VDataTypeNumber::DataType));
    two->Add(VFCurveNodeCreate("Y", VDataTypeNumber::DataType));
    EXPECT_FALSE(killer.Apply(*two, true));
    EXPECT_EQ(killer.GetLastErrorID(), 2);

    // Without key sync, Y and Z are read at X's indices: never past their keys.
    VFCurve x;
    VFCurve y;
    VFCurve z;
    AddKeys(x, {{0.0, 0.f}, {0.5, 0.f}, {1.0, 0.f}});
    AddKeys(y, {{0.0, 0.f}});
    AddKeys(z, {{0.0, 0.f}});
    VFCurve* curves[3] = {&x, &y, &z};
    // With syncing off the curves keep their unequal key counts, 3 on X and 1 on Y, and the filter
    // must cope with that.
    killer.SetApplyKeySyncFilter(false);
    EXPECT_TRUE(killer.Apply(curves, 3));
    EXPECT_EQ(x.KeyGetCount(), 3);
    EXPECT_EQ(y.KeyGetCount(), 1);
}

TEST(VFCurveRotationFilter, SelectionFollowsTheSetting)
{
    // The setting is shared by the whole process, so leaving another value behind would affect
    // later tests that read it.
    const int saved = VFCURVE_GetRotationFilterToApply();
    // 350 and -10 are the same angle, so the last X value tells whether a filter that unrolls has
    // run: choices 1 and 2 give -10, while 0 and 3 leave 350.
    for (int choice : {0, 3, 2, 1}) {
        std::unique_ptr<VFCurveNode> node(MakeRotationNode());
        AddRotationKey(*node, 0.0, 0.f, 0.f, 0.f);
        AddRotationKey(*node, 1.0, 350.f, 0.f, 0.f);
        VFCURVE_SetRotationFilterToApply(choice);
        VFCURVE_ApplyRotationFilter(node.get(), VTime(VTime::kMinusInfinity), VTime(VTime::kPlusInfinity));
        VFCurve& curve = *node->Get(0)->FCurveGet();
        // Looks up the last key by count because a filter may insert keys in between, as the
        // gimble killer does.
        const float x = curve.KeyGetValue(curve.KeyGetCount() - 1);
        if (choice == 1 || choice == 2)
            EXPECT_NEAR(x, -10.f, 1e-3) << choice;
        else
            EXPECT_EQ(x, 350.f) << choice;
    }
    VFCURVE_SetRotationFilterToApply(saved);
}
