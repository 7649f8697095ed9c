/*
 * Exercises the static curve helpers and the key reducer on short curves whose results can be
 * worked out by hand. Most checks compare the list of key times, then sample a value or an
 * interpolation. The helpers report errors through one shared error object, so a test that reads
 * it clears it first. Several cases reuse a target or a filter on purpose, to show what a second
 * call replaces or keeps.
 */
#include "animation/filters/VFCurveFilterKeyReducer.h"
#include "animation/filters/VFCurveUtils.h"
#include "FilterTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VFCurveUtils, MergeSplicesTheSecondCurveIn)
{
    struct Case
    {
        std::vector<double> second;
        std::vector<double> expected;
    };
    // Between its first and last key the second curve replaces the first: with keys at 1.5 and 2.5
    // the key at 2.0 disappears, while 0, 1 and 3 stay. Keys exactly on the ends are replaced too,
    // so no time occurs twice.
    const Case cases[] = {
        {{1.5, 2.5}, {0.0, 1.0, 1.5, 2.5, 3.0}},
        {{1.0, 2.0}, {0.0, 1.0, 2.0, 3.0}},
        {{0.0, 3.0}, {0.0, 3.0}},
    };
    for (const Case& c : cases) {
        VFCurve first;
        AddKeys(first, {{0.0, 0.f}, {1.0, 1.f}, {2.0, 2.f}, {3.0, 3.f}});
        VFCurve second;
        for (double t : c.second)
            second.KeySet(second.KeyGetCount(), Sec(t), 100.f, kVFCURVE_INTERPOLATION_LINEAR);
        VFCurve target;
        VFCurveUtils::Merge(first, second, target);
        ExpectTimes(target, c.expected);
        // Values of 100 come from the second curve. In the first case index 1 is still the key at
        // time 1 of the first curve, with value 1.
        EXPECT_EQ(target.KeyGetValue(1), c.second[0] == 0.0 ? 100.f : (c.second[0] == 1.0 ? 100.f : 1.f));
    }
}

TEST(VFCurveUtils, KindsAndGlobalInterpolation)
{
    VFCurve curve;
    AddKeys(curve, {{0.0, 0.f}}, kVFCURVE_INTERPOLATION_CONSTANT);
    AddKeys(curve, {{1.0, 0.f}, {2.0, 0.f}}, kVFCURVE_INTERPOLATION_LINEAR);
    AddKeys(curve, {{3.0, 0.f}}, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER);
    int counts[7];
    EXPECT_TRUE(VFCurveUtils::GetInterpolationAndTangeantCount(curve, counts));
    // One constant key lands in slot 0, two linear keys in slot 1 and the cubic key with user
    // tangents in slot 4.
    const int expected[7] = {1, 2, 0, 0, 1, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(counts[i], expected[i]) << i;

    VFCurve linear;
    AddKeys(linear, {{0.0, 0.f}, {1.0, 0.f}});
    // The error object outlives a single call, so without this an earlier error could show up in
    // the check for -1.
    VFCurveUtils::GetError().ClearLastError();
    unsigned int bits = 0;
    EXPECT_TRUE(VFCurveUtils::GetGlobalInterpolation(bits, linear));
    EXPECT_EQ(bits, 4u);
    EXPECT_EQ(VFCurveUtils::GetLastErrorID(), -1);
    AddKeys(linear, {{2.0, 0.f}}, kVFCURVE_INTERPOLATION_CUBIC);
    EXPECT_TRUE(VFCurveUtils::GetGlobalInterpolation(bits, linear));
    // The kinds are combined as bits: 4 for linear plus 8 for cubic makes 12. A mixture still
    // returns true but leaves error 1.
    EXPECT_EQ(bits, 12u);
    EXPECT_EQ(VFCurveUtils::GetLastErrorID(), 1);
    VFCurve empty;
    EXPECT_FALSE(VFCurveUtils::GetGlobalTangeant(bits, empty));
}

TEST(VFCurveUtils, CompareAndOffsets)
{
    VFCurve a;
    AddKeys(a, {{2.0, 1.f}, {3.0, 2.f}});
    VFCurve b;
    b.CopyFrom(a, true);
    EXPECT_TRUE(VFCurveUtils::CompareCurve(&a, &b));
    // One tick is the smallest change a VTime can hold, so the comparison allows no slack in time.
    b.KeySetTime(1, b.KeyGetTime(1) + VTime(1));
    EXPECT_FALSE(VFCurveUtils::CompareCurve(&a, &b));

    VTime t = Sec(0.5);
    // The result is what must be added to the time to reach the curve: 2.0 - 0.5 = 1.5 before the
    // first key, and 3.0 - 4.0 = -1 after the last.
    EXPECT_NEAR(VFCurveUtils::FindTimeOffsetBefore(a, t).GetSecondDouble(), 1.5, 1e-9);
    t = Sec(3.0);
    EXPECT_EQ(VFCurveUtils::FindTimeOffsetBefore(a, t).Get(), 0);
    t = Sec(4.0);
    EXPECT_NEAR(VFCurveUtils::FindTimeOffsetAfter(a, t).GetSecondDouble(), -1.0, 1e-9);
    VFCurve empty;
    EXPECT_EQ(VFCurveUtils::FindTimeOffsetAfter(empty, t).Get(), 0);
}

TEST(VFCurveUtils, Resampling)
{
    VFCurve source;
    AddKeys(source, {{0.0, 0.f}, {1.0, 10.f}});
    VFCurve target;
    VTime start = Sec(0.0);
    VTime stop = Sec(1.0);
    VTime period = Sec(0.3);
    VFCurveUtils::Resample(source, target, start, stop, period, kVFCURVE_INTERPOLATION_LINEAR, kVFCURVE_TANGEANT_AUTO,
                           true);
    // Steps of 0.3 reach 0.9 and the next would pass the stop, so the final flag decides whether a
    // key is added at 1.0 itself. The second call drops that key, so old target keys are not kept.
    ExpectTimes(target, {0.0, 0.3, 0.6, 0.9, 1.0});
    VFCurveUtils::Resample(source, target, start, stop, period, kVFCURVE_INTERPOLATION_LINEAR, kVFCURVE_TANGEANT_AUTO,
                           false);
    ExpectTimes(target, {0.0, 0.3, 0.6, 0.9});
    EXPECT_NEAR(target.KeyGetValue(2), 6.f, 1e-3);
    VFCurveUtils::Resample(source, target, start, stop, period, true);
    EXPECT_EQ(target.KeyGetInterpolation(1), kVFCURVE_INTERPOLATION_LINEAR);

    VFCurve inPlace;
    AddKeys(inPlace, {{0.0, 0.f}, {1.0, 10.f}});
    // Infinite bounds shrink to the span of the keys, 0 to 1; otherwise the sampling could not
    // end.
    VFCurveUtils::Resample(inPlace, Sec(0.25), VTime(VTime::kMinusInfinity), VTime(VTime::kPlusInfinity), false);
    ExpectTimes(inPlace, {0.0, 0.25, 0.5, 0.75, 1.0});
    EXPECT_EQ(inPlace.KeyGetInterpolation(1), kVFCURVE_INTERPOLATION_CUBIC);

    // A period of one tick over a long span is refused rather than allocated.
    VTime tick(1);
    VTime far = Sec(1.0e6);
    VFCurveUtils::Resample(source, target, start, far, tick, true);
    // These are the keys of the last accepted call, so the refusal happens before the target is
    // cleared.
    ExpectTimes(target, {0.0, 0.3, 0.6, 0.9, 1.0});
}

TEST(VFCurveUtils, ConvertCurveSamplesSpansOfOtherInterpolations)
{
    VFCurve source;
    AddKeys(source, {{0.0, 0.f}, {1.0, 10.f}}, kVFCURVE_INTERPOLATION_LINEAR);
    VFCurve target;
    // A linear span has to be sampled to become cubic, which adds the key at 0.5. With a zero
    // period, below, just the two original keys come through.
    VFCurveUtils::ConvertCurve(source, target, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, Sec(0.5));
    ExpectTimes(target, {0.0, 0.5, 1.0});
    EXPECT_EQ(target.KeyGetInterpolation(0), kVFCURVE_INTERPOLATION_CUBIC);
    VFCurve zero;
    VFCurveUtils::ConvertCurve(source, zero, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, VTime(0));
    EXPECT_EQ(zero.KeyGetCount(), 2);
}

TEST(VFCurveFilterKeyReducer, KeepsEndsAndInsertsTheWorstKeys)
{
    VFCurve flat;
    // The four keys lie on one line rising 0.5 per second, so the ends describe it and the inner
    // two can go.
    AddKeys(flat, {{0.0, 0.f}, {1.0, 0.5f}, {2.0, 1.f}, {3.0, 1.5f}});
    VFCurveFilterKeyReducer reducer;
    EXPECT_TRUE(reducer.Apply(flat));
    ExpectTimes(flat, {0.0, 3.0});
    EXPECT_EQ(flat.KeyGetTangeantMode(0), kVFCURVE_TANGEANT_USER);
    EXPECT_EQ(flat.KeyGetTangeantMode(1), kVFCURVE_TANGEANT_AUTO);

    VFCurve spike;
    // The peak at time 2 cannot be rebuilt from the ends, so it must survive with its exact value.
    AddKeys(spike, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 50.f}, {3.0, 0.f}, {4.0, 0.f}});
    EXPECT_TRUE(reducer.Apply(spike));
    EXPECT_GE(spike.KeyGetCount(), 3);
    EXPECT_FLOAT_EQ(spike.Evaluate(Sec(2.0)), 50.f);

    VFCurve one;
    AddKeys(one, {{0.0, 0.f}});
    EXPECT_FALSE(reducer.Apply(one));
    EXPECT_STREQ(reducer.GetLastErrorString(), "KeyReducer, No key were changed by filter.");
    reducer.SetStartTime(Sec(1.0));
    // Equal start and stop make an empty span, which is refused with its own message even though
    // the curve has enough keys.
    reducer.SetStopTime(Sec(1.0));
    EXPECT_FALSE(reducer.Apply(spike));
    EXPECT_STREQ(reducer.GetLastErrorString(), "KeyReducer, Invalid Time Span. No key were changed by filter.");

    // Clears the empty span set above, which would make the next Apply fail as well.
    reducer.Reset();
    reducer.SetKeySync(true);
    VFCurve* single[1] = {&spike};
    EXPECT_TRUE(reducer.Apply(single, 1));
    EXPECT_TRUE(reducer.GetKeySync());
}
