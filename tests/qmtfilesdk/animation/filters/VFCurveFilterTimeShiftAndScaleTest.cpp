/*
 * Runs the filter on tiny curves and compares the resulting key times, then checks how it refuses
 * a curve it has nothing to do to.
 */
#include "animation/filters/VFCurveFilterTimeShiftAndScale.h"
#include "FilterTestHelpers.h"

#include <gtest/gtest.h>

TEST(VFCurveFilterTimeShiftAndScale, ShiftsThenScales)
{
    struct Case
    {
        double shift;
        double scale;
        std::vector<double> times;
    };
    // The shift is added before scaling: keys at 1 and 2 with shift 1 and scale 2 give (1+1)*2 = 4
    // and (2+1)*2 = 6. With scale -1 the times come out as 2 and 3, not negative.
    const Case cases[] = {
        {1.0, 2.0, {4.0, 6.0}},
        {0.0, 0.5, {0.5, 1.0}},
        {1.0, -1.0, {2.0, 3.0}},
    };
    for (const Case& c : cases) {
        VFCurve curve;
        AddKeys(curve, {{1.0, 0.f}, {2.0, 1.f}});
        VFCurveFilterTimeShiftAndScale filter;
        VTime shift = Sec(c.shift);
        filter.SetShift(shift);
        filter.SetScale(c.scale);
        EXPECT_TRUE(filter.Apply(curve));
        const std::vector<double> times = KeyTimes(curve);
        ASSERT_EQ(times.size(), c.times.size());
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.times[i], 1e-9);
    }
}

TEST(VFCurveFilterTimeShiftAndScale, NothingToDoAndNoKeys)
{
    VFCurve curve;
    AddKeys(curve, {{1.0, 0.f}});
    VFCurveFilterTimeShiftAndScale filter;
    EXPECT_FALSE(filter.Apply(curve));
    EXPECT_EQ(filter.GetLastErrorID(), 1);
    EXPECT_EQ(curve.KeyGetTime(0), Sec(1.0));

    // The filter now has real work, so the missing keys are what makes it fail, with ID 0 instead
    // of 1.
    VFCurve empty;
    filter.SetScale(2.0);
    EXPECT_FALSE(filter.Apply(empty));
    EXPECT_EQ(filter.GetLastErrorID(), 0);
    EXPECT_STREQ(filter.GetLastErrorString(), "TimeShiftAndScaleFilter, No key to be filtered.");
}
