/*
 * Checks the plain tick arithmetic of VTime, its conversion from microseconds and to and from
 * seconds, and the system timer. Many values sit at the edges of the 64-bit range, where results
 * wrap, saturate or count as infinite. The two tests that read the real clock compare bounds and
 * not exact values.
 */
#include "base/time/VTime.h"

#include "base/core/VMultiProcessing.h"

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

namespace {
TEST(VTimeValue, ArithmeticWrapsLikeTwosComplement)
{
    EXPECT_EQ((VTime(5) + VTime(7)).Get(), 12);
    EXPECT_EQ((VTime(5) - VTime(7)).Get(), -2);
    EXPECT_EQ((VTime(-3) * 4).Get(), -12);
    EXPECT_EQ((VTime(6) * VTime(-7)).Get(), -42);
    EXPECT_EQ((VTime(INT64_MAX) + VTime(1)).Get(), INT64_MIN);
    EXPECT_EQ((VTime(INT64_MIN) - VTime(1)).Get(), INT64_MAX);
    // Twice 2^63 - 1 is 2^64 - 2, which is -2 as a signed 64-bit value.
    EXPECT_EQ((VTime(INT64_MAX) * 2).Get(), -2);
    EXPECT_EQ((VTime(INT64_MIN) * VTime(-1)).Get(), INT64_MIN);
}

TEST(VTimeValue, DivisionTruncatesTowardZero)
{
    EXPECT_EQ((VTime(-7) / VTime(2)).Get(), -3);
    EXPECT_EQ((VTime(7) / VTime(-2)).Get(), -3);
    EXPECT_EQ((VTime(7) / VTime(2)).Get(), 3);
    // The quotient that does not fit wraps instead of trapping; a zero
    // divisor gives 0 instead of crashing.
    EXPECT_EQ((VTime(INT64_MIN) / VTime(-1)).Get(), INT64_MIN);
    EXPECT_EQ((VTime(42) / VTime(0)).Get(), 0);
}

TEST(VTimeValue, ComparesByTicks)
{
    EXPECT_TRUE(VTime(-1) < VTime(0));
    EXPECT_TRUE(VTime(3) == VTime(3));
    EXPECT_TRUE(VTime(3) != VTime(4));
    EXPECT_TRUE(VTime(4) >= VTime(4));
    EXPECT_TRUE(VTime(INT64_MAX).IsPlusInfinity());
    EXPECT_TRUE(VTime(INT64_MIN).IsMinusInfinity());
    // Two values count as minus infinity: INT64_MIN and the negated plus infinity next to it.
    EXPECT_TRUE(VTime(INT64_MIN + 1).IsMinusInfinity());
    EXPECT_FALSE(VTime(INT64_MIN + 2).IsMinusInfinity());
}

TEST(VTimeValue, SecondsConvertByTruncation)
{
    struct Case
    {
        double seconds;
        int64_t ticks;
    };
    const Case cases[] = {
        {1.0, 46186158000LL},
        {1.0 / 30, 1539538600LL},
        {-1.0 / 30, -1539538600LL},
        // One tick short of the NTSC frame because the product is truncated.
        {1.0 / 29.97002617, 1541078333LL},
        {0.0, 0},
    };
    for (const Case& c : cases) {
        VTime t;
        t.SetSecondDouble(c.seconds);
        EXPECT_EQ(t.Get(), c.ticks) << c.seconds;
    }
    EXPECT_EQ(VTime(46186158000LL).GetSecondDouble(), 1.0);
}

TEST(VTimeValue, SecondsOutOfRangeSaturate)
{
    VTime t(5);
    t.SetSecondDouble(1e300);
    EXPECT_EQ(t.Get(), INT64_MAX);
    t.SetSecondDouble(-1e300);
    EXPECT_EQ(t.Get(), INT64_MIN);
    t.SetSecondDouble(std::nan(""));
    EXPECT_EQ(t.Get(), 0);
}

TEST(VTimeSystemTimer, MicrosecondsMapOntoWholeBlocks)
{
    // One microsecond is 46186.158 ticks and the fraction is cut: 499 of them are 23046892.842
    // ticks. 500 microseconds are the shortest stretch that is a whole number of ticks.
    EXPECT_EQ(VTime::FromMicroseconds(1).Get(), 46186);
    EXPECT_EQ(VTime::FromMicroseconds(499).Get(), 23046892);
    EXPECT_EQ(VTime::FromMicroseconds(500).Get(), 23093079);
    EXPECT_EQ(VTime::FromMicroseconds(1000000).Get(), VTime::kTicksPerSecond);
    EXPECT_EQ(VTime::FromMicroseconds(1000001).Get(), VTime::kTicksPerSecond + 46186);
    EXPECT_EQ(VTime::FromMicroseconds(0).Get(), 0);
    // Each microsecond adds 46186 or 46187 ticks.
    for (int64_t u = 0; u < 1000; ++u) {
        const int64_t step = VTime::FromMicroseconds(u + 1).Get() - VTime::FromMicroseconds(u).Get();
        ASSERT_TRUE(step == 46186 || step == 46187) << u;
    }
}

TEST(VTimeSystemTimer, AddsTheClockOffset)
{
    // The offset is in microseconds and shared by the whole process, so it is put back before
    // anything is checked. The extra minute in the upper bound leaves room for the time between
    // the two readings.
    const int64_t saved = vMpInfo.mTimerOffset;
    const VTime before = VTime::GetSystemTimer();
    vMpInfo.mTimerOffset = saved + 3600LL * 1000000;
    const VTime after = VTime::GetSystemTimer();
    vMpInfo.mTimerOffset = saved;
    EXPECT_GE((after - before).Get(), VTime::kTicksPerHour);
    EXPECT_LT((after - before).Get(), VTime::kTicksPerHour + VTime::kTicksPerMinute);
}

TEST(VTimeSystemTimer, RunsForward)
{
    const VTime first = VTime::GetSystemTimer();
    VTime later = first;
    // Two readings may give the same value, so the loop waits for a change but gives up after a
    // million tries.
    for (int i = 0; i < 1000000 && later == first; ++i)
        later = VTime::GetSystemTimer();
    EXPECT_GT(later, first);
}
} // namespace
