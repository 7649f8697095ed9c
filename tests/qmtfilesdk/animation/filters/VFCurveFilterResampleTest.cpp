/*
 * Checks the filter that replaces the keys inside a time window with samples at a fixed period.
 * The tests cover where samples fall, with and without alignment to frames, and which periods and
 * windows are refused. Period and window are set before Apply, and Reset restores the defaults of
 * both.
 */
#include "animation/filters/VFCurveFilterResample.h"
#include "FilterTestHelpers.h"

#include <gtest/gtest.h>

TEST(VFCurveFilterResample, SamplesTheWindowAtThePeriod)
{
    struct Case
    {
        double period;
        double start;
        double stop;
        std::vector<double> times;
    };
    // Marks a case that leaves the filter's window at its default, so the keys themselves bound
    // the sampling.
    const double open = -1.0;
    // With a period of 0.3 the samples run 0, 0.3, 0.6, 0.9, and the end at 1.0 is keyed although
    // the last step is shorter. In the third case the window 0.4 to 0.8 gives 0.4, 0.7 and 0.8,
    // while the keys outside it, at 0 and 1, stay.
    const Case cases[] = {
        {0.3, open, open, {0.0, 0.3, 0.6, 0.9, 1.0}},
        {0.25, open, open, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {0.3, 0.4, 0.8, {0.0, 0.4, 0.7, 0.8, 1.0}},
    };
    for (const Case& c : cases) {
        VFCurve curve;
        AddKeys(curve, {{0.0, 0.f}, {1.0, 10.f}});
        VFCurveFilterResample filter;
        VTime period = Sec(c.period);
        filter.SetPeriodTime(period);
        if (c.start != open) {
            filter.SetStartTime(Sec(c.start));
            filter.SetStopTime(Sec(c.stop));
        }
        EXPECT_TRUE(filter.Apply(curve));
        ExpectTimes(curve, c.times);
        EXPECT_EQ(curve.KeyGetInterpolation(1), kVFCURVE_INTERPOLATION_CUBIC);
        EXPECT_EQ(curve.KeyGetTangeantMode(1), kVFCURVE_TANGEANT_AUTO);
    }
}

TEST(VFCurveFilterResample, KeysOnFrameAlignStartsUpToTheNextFrame)
{
    const VTime frame(VTime::kTicksPerSecond / 30);
    struct Case
    {
        int64_t start;
        int64_t firstSample;
    };
    // Up means later in time, not away from zero: 2.5 frames becomes 3, but -2.5 becomes -2.
    const Case cases[] = {
        {frame.Get() * 5 / 2, frame.Get() * 3},
        {frame.Get() / 2, frame.Get()},
        {-frame.Get() * 5 / 2, -frame.Get() * 2},
    };
    for (const Case& c : cases) {
        VFCurve curve;
        // Both keys lie outside every window used here, so key 0 stays and key 1 is the first
        // sample.
        curve.KeySet(0, VTime(-frame.Get() * 10), 0.f, kVFCURVE_INTERPOLATION_LINEAR);
        curve.KeySet(1, VTime(frame.Get() * 10), 1.f, kVFCURVE_INTERPOLATION_LINEAR);
        VFCurveFilterResample filter;
        VTime period = frame;
        filter.SetPeriodTime(period);
        filter.SetKeysOnFrame(true);
        filter.SetStartTime(VTime(c.start));
        filter.SetStopTime(VTime(frame.Get() * 4));
        EXPECT_TRUE(filter.Apply(curve));
        ASSERT_GE(curve.KeyGetCount(), 2);
        EXPECT_EQ(curve.KeyGetTime(1).Get(), c.firstSample);
    }
}

TEST(VFCurveFilterResample, RefusesBadPeriodsAndIntervals)
{
    VFCurve empty;
    empty.SetValue(2.f);
    VFCurveFilterResample filter;
    VTime zero(0);
    filter.SetPeriodTime(zero);
    EXPECT_FALSE(filter.Apply(empty));
    EXPECT_STREQ(filter.GetLastErrorString(), "Bad Period");
    filter.Reset();
    EXPECT_GT(filter.GetPeriodTime().Get(), 0);
    // The period is valid again, but an open window over a curve without keys has no ends to
    // sample between. Setting a start and a stop below makes the same curve acceptable, and its
    // samples take its value of 2.
    EXPECT_FALSE(filter.Apply(empty));
    EXPECT_EQ(filter.GetLastErrorID(), 1);
    EXPECT_STREQ(filter.GetLastErrorString(), "Bad Interval");

    filter.SetStartTime(Sec(0.0));
    filter.SetStopTime(Sec(0.1));
    EXPECT_TRUE(filter.Apply(empty));
    EXPECT_GE(empty.KeyGetCount(), 3);
    EXPECT_EQ(empty.KeyGetValue(1), 2.f);

    VFCurve huge;
    AddKeys(huge, {{0.0, 0.f}, {1.0e6, 1.f}});
    VTime tick(1);
    filter.SetPeriodTime(tick);
    // Drops the window set above, so the span comes from the keys. The period goes back to its
    // default too and must be set again.
    filter.Reset();
    filter.SetPeriodTime(tick);
    // One sample per tick over a million seconds is refused, and the two keys stay.
    EXPECT_FALSE(filter.Apply(huge));
    EXPECT_EQ(huge.KeyGetCount(), 2);
}
