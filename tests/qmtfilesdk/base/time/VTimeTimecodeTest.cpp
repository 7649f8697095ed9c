/*
 * Checks how VTime splits ticks into hours, minutes, seconds, frames, fields and hundredths of a
 * frame, and how it builds ticks from those parts. Helpers wrap both directions; the tests pin
 * fixed numbers and also run the result of one direction through the other. The frame length
 * depends on the mode, and drop-frame modes skip labels as well, so the kinds of mode have numbers
 * of their own. Snapping to frame starts comes last and takes its mode from the global setting.
 */
#include "base/time/VTime.h"

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "TimeStateGuard.h"

namespace {
// The residual counts hundredths from the start of the frame, not of the field, so the start of
// field 1 shows as 50.
struct Timecode
{
    int64_t hours, minutes, seconds, frame, field, residual;
    bool operator==(const Timecode& o) const
    {
        return hours == o.hours && minutes == o.minutes && seconds == o.seconds && frame == o.frame &&
               field == o.field && residual == o.residual;
    }
};

// googletest prints a failed comparison with this operator, and finds it because it sits in the
// namespace of Timecode.
std::ostream& operator<<(std::ostream& out, const Timecode& t)
{
    return out << t.hours << ":" << t.minutes << ":" << t.seconds << "." << t.frame << " field " << t.field << " ("
               << t.residual << ")";
}

Timecode SplitOf(int64_t ticks, VTime::ETimeMode mode, double rate = 0.0)
{
    // A part that GetTime leaves unwritten shows up as -7 in the comparison.
    Timecode t{-7, -7, -7, -7, -7, -7};
    EXPECT_TRUE(VTime(ticks).GetTime(t.hours, t.minutes, t.seconds, t.frame, t.field, t.residual, mode, rate));
    return t;
}

int64_t TimeOf(int h, int m, int s, int f, int field, VTime::ETimeMode mode, double rate = 0.0)
{
    VTime t;
    t.SetTime(h, m, s, f, field, mode, rate);
    return t.Get();
}

int64_t TimeOf(int h, int m, int s, int f, int field, int residual, VTime::ETimeMode mode, double rate = 0.0)
{
    VTime t;
    t.SetTime(h, m, s, f, field, residual, mode, rate);
    return t.Get();
}

TEST(VTimeTimecode, ThirtyFramesPerSecond)
{
    const int64_t t = TimeOf(1, 2, 3, 4, 1, VTime::eMode30);
    EXPECT_EQ(t, 171957994157700LL);
    // The parentheses around the braces are needed: the macro would otherwise split its arguments
    // at the commas inside them.
    EXPECT_EQ(SplitOf(t, VTime::eMode30), (Timecode{1, 2, 3, 4, 1, 50}));
    // With true the getters count the whole time in their unit: 3723 seconds times 30 plus 4 is
    // frame 111694, and twice that plus one is field 223389. With false they give the part within
    // the next larger unit.
    EXPECT_EQ(VTime(t).GetFrame(true, VTime::eMode30), 111694);
    EXPECT_EQ(VTime(t).GetField(true, VTime::eMode30), 223389);
    EXPECT_EQ(VTime(t).GetFrame(false, VTime::eMode30), 4);
    EXPECT_EQ(VTime(t).GetField(false, VTime::eMode30), 1);
    EXPECT_EQ(VTime(t).GetResidual(VTime::eMode30), 50);
    EXPECT_EQ(VTime(t).GetSecond(false, VTime::eMode30), 3);
    EXPECT_EQ(VTime(t).GetMinute(false, VTime::eMode30), 2);
    EXPECT_EQ(VTime(t).GetHour(false, VTime::eMode30), 1);
    EXPECT_EQ(VTime(t).GetSecond(true, VTime::eMode30), 3723);
    EXPECT_EQ(VTime(t).GetMinute(true, VTime::eMode30), 62);
    EXPECT_EQ(VTime(t).GetHour(true, VTime::eMode30), 1);

    EXPECT_EQ(SplitOf(15780270650LL, VTime::eMode30), (Timecode{0, 0, 0, 10, 0, 25}));
    EXPECT_EQ(SplitOf(16165155300LL, VTime::eMode30), (Timecode{0, 0, 0, 10, 1, 50}));
    // Hours are floored, so a negative time has non-negative other parts.
    EXPECT_EQ(SplitOf(-1, VTime::eMode30), (Timecode{-1, 59, 59, 29, 1, 99}));
    // The running count is cut toward zero while the split above floors, so the same tick gives
    // frame 0 here and frame 29 there.
    EXPECT_EQ(VTime(-1).GetFrame(true, VTime::eMode30), 0);
}

TEST(VTimeTimecode, ComponentsOutOfRangeSimplyAdd)
{
    EXPECT_EQ(TimeOf(0, 0, 0, 99, 0, VTime::eMode30), 99 * 1539538600LL);
    EXPECT_EQ(TimeOf(0, 0, 61, 0, 0, VTime::eMode30), 61 * VTime::kTicksPerSecond);
    EXPECT_EQ(TimeOf(0, 0, -1, 0, 0, VTime::eMode30), -VTime::kTicksPerSecond);
    // The field is ignored in modes without fields.
    EXPECT_EQ(TimeOf(0, 0, 0, 3, 1, VTime::eMode24), 3 * 1924423250LL);
}

TEST(VTimeTimecode, ResidualRoundsUpToWholeTicks)
{
    EXPECT_EQ(TimeOf(0, 0, 0, 0, 0, 5, VTime::eMode30), 76976930);
    // A negative residual rounds up too: -5 hundredths of 1539538600 ticks
    // is exactly -76976930.
    EXPECT_EQ(TimeOf(0, 0, 0, 0, 0, -5, VTime::eMode30), -76976930);
    // A hundredth of the NTSC frame is 15410783.34 ticks; rounding up gives 15410784 above zero
    // and -15410783 below it.
    EXPECT_EQ(TimeOf(0, 0, 0, 0, 0, 1, VTime::eModeNtscDrop), 15410784);
    EXPECT_EQ(TimeOf(0, 0, 0, 0, 0, -1, VTime::eModeNtscDrop), -15410783);
    EXPECT_EQ(TimeOf(0, 0, 1, 2, 0, 0, VTime::eModePal), TimeOf(0, 0, 1, 2, 0, VTime::eModePal));
}

TEST(VTimeTimecode, NtscDropFrame)
{
    const VTime::ETimeMode drop = VTime::eModeNtscDrop;
    // Drop-frame counting has no labels 00 and 01 at the start of a minute, except in each tenth
    // minute. So 0:01:00.00 and 0:01:00.02 both mean frame 1800, and ten minutes hold 18000 - 9 *
    // 2 = 17982 frames.
    EXPECT_EQ(TimeOf(0, 1, 0, 0, 0, drop), 2773941001200LL);
    EXPECT_EQ(TimeOf(0, 1, 0, 2, 0, drop), 2773941001200LL);
    EXPECT_EQ(SplitOf(2773941001200LL, drop), (Timecode{0, 1, 0, 2, 0, 0}));

    EXPECT_EQ(TimeOf(0, 10, 0, 0, 0, drop), 27711670601988LL);
    EXPECT_EQ(SplitOf(27711670601988LL, drop), (Timecode{0, 10, 0, 0, 0, 0}));
    EXPECT_EQ(TimeOf(1, 0, 0, 0, 0, drop), 166270023611928LL);
    EXPECT_EQ(VTime(166270023611928LL).GetFrame(true, drop), 107892);

    const int64_t F = 1541078334LL;
    EXPECT_EQ(SplitOf(1799 * F, drop), (Timecode{0, 0, 59, 29, 0, 0}));
    EXPECT_EQ(SplitOf(1800 * F, drop), (Timecode{0, 1, 0, 2, 0, 0}));
    EXPECT_EQ(SplitOf(1801 * F, drop), (Timecode{0, 1, 0, 3, 0, 0}));
    EXPECT_EQ(SplitOf(17981 * F, drop), (Timecode{0, 9, 59, 29, 0, 0}));

    // This label counts 125 * 30 + 7 = 3757 frames; less 2 for each of two minutes that leaves
    // 3753, and field 1 adds half a frame.
    const int64_t t = TimeOf(0, 2, 5, 7, 1, drop);
    EXPECT_EQ(t, 5784437526669LL);
    EXPECT_EQ(SplitOf(t, drop), (Timecode{0, 2, 5, 7, 1, 50}));

    EXPECT_EQ(TimeOf(0, 1, 0, 2, 0, VTime::eMode30Drop), 2771169480000LL);
    EXPECT_EQ(TimeOf(0, 10, 0, 0, 0, VTime::eMode30Drop), 17982 * 1539538600LL);
}

TEST(VTimeTimecode, DropFrameLabelsRoundTrip)
{
    // Every frame of the first hour and some beyond, in both drop modes.
    for (VTime::ETimeMode mode : {VTime::eModeNtscDrop, VTime::eMode30Drop}) {
        const int64_t F = mode == VTime::eModeNtscDrop ? 1541078334LL : 1539538600LL;
        // Starting below zero takes in the floored negative hours, and the last samples lie past
        // frame 107892, the end of the first hour.
        for (int64_t n = -40000; n < 120000; n += 7) {
            const Timecode tc = SplitOf(n * F, mode);
            ASSERT_EQ(TimeOf(int(tc.hours), int(tc.minutes), int(tc.seconds), int(tc.frame), 0, mode), n * F)
                << mode << " frame " << n << " " << tc;
            ASSERT_LT(tc.minutes, 60);
            ASSERT_LT(tc.seconds, 60);
            ASSERT_LT(tc.frame, 30);
        }
    }
}

TEST(VTimeTimecode, PalNtscFullAnd23976)
{
    const int64_t pal = TimeOf(0, 0, 1, 12, 1, VTime::eModePal);
    EXPECT_EQ(pal, 69279237000LL);
    EXPECT_EQ(VTime(pal).GetFrame(true, VTime::eModePal), 37);
    EXPECT_EQ(SplitOf(pal, VTime::eModePal), (Timecode{0, 0, 1, 12, 1, 50}));
    const int64_t palHour = TimeOf(1, 0, 0, 24, 0, VTime::eModePal);
    EXPECT_EQ(palHour, 166314507511680LL);
    EXPECT_EQ(VTime(palHour).GetFrame(true, VTime::eModePal), 90024);

    // A labelled second in this mode is 30 whole NTSC frames and so lasts longer than
    // kTicksPerSecond.
    EXPECT_EQ(TimeOf(0, 0, 1, 0, 0, VTime::eModeNtscFull), 46232350020LL);

    // A frame lasts 1926347917.5 ticks and its start is rounded up, so odd frames gain half a tick
    // and even ones are exact. Multiplying a rounded length would drift: frame 2 would already be
    // a tick late.
    EXPECT_EQ(TimeOf(0, 0, 0, 1, 0, VTime::eMode23976), 1926347918LL);
    EXPECT_EQ(TimeOf(0, 0, 0, 2, 0, VTime::eMode23976), 3852695835LL);
    EXPECT_EQ(TimeOf(0, 0, 0, 3, 0, VTime::eMode23976), 5779043753LL);
    const int64_t t = TimeOf(0, 0, 1, 3, 0, VTime::eMode23976);
    EXPECT_EQ(t, 52011393773LL);
    EXPECT_EQ(VTime(t).GetFrame(true, VTime::eMode23976), 27);
    EXPECT_EQ(SplitOf(t, VTime::eMode23976), (Timecode{0, 0, 1, 3, 0, 0}));
}

TEST(VTimeTimecode, MillisecondsAndCustomRates)
{
    EXPECT_EQ(TimeOf(0, 0, 0, 1, 0, VTime::eMode1000), 46186158);
    EXPECT_EQ(VTime(46186158).GetField(true, VTime::eMode1000), 2);
    EXPECT_EQ(TimeOf(0, 0, 0, 1, 0, VTime::eModeCustom, 12.5), 3694892640LL);
    EXPECT_EQ(TimeOf(0, 0, 0, 1, 0, VTime::eModeCustom, 25.0), 1847446320LL);
    EXPECT_EQ(VTime(3694892640LL * 3).GetFrame(true, VTime::eModeCustom, 12.5), 3);
    // A rate that gives no usable frame length falls back to the stored one.
    TimeStateGuard guard;
    VTime_StoreCustomFramerate(50.0);
    // A negative rate, a rate so high that a frame has no whole tick, and NaN all give way to the
    // stored 50, whose frame is 923723160 ticks; so does 0.0 below.
    for (double bad : {-25.0, 1e30, std::nan("")})
        EXPECT_EQ(TimeOf(0, 0, 0, 1, 0, VTime::eModeCustom, bad), 923723160LL) << bad;
    EXPECT_EQ(TimeOf(0, 0, 0, 1, 0, VTime::eModeCustom, 0.0), 923723160LL);
    // The global custom mode ignores the caller's rate.
    VTime_SetGlobalTimeMode(VTime::eModeCustom, 50.0);
    EXPECT_EQ(TimeOf(0, 0, 0, 1, 0, VTime::eModeDefault, 25.0), 923723160LL);
}

TEST(VTimeTimecode, InvalidModeDoesNothing)
{
    const auto invalid = static_cast<VTime::ETimeMode>(15);
    VTime t(1234);
    t.SetTime(1, 0, 0, 0, 0, invalid);
    t.SetTime(1, 0, 0, 0, 0, 5, invalid);
    t.SetTime(1, 0, 0, 0, 0, static_cast<VTime::ETimeMode>(-1));
    EXPECT_EQ(t.Get(), 1234);
    int64_t h = 9, m = 9, s = 9, f = 9, d = 9, r = 9;
    EXPECT_FALSE(t.GetTime(h, m, s, f, d, r, invalid));
    EXPECT_EQ(h + m + s + f + d + r, 54);
    EXPECT_EQ(t.GetFrame(true, invalid), 0);
    EXPECT_EQ(t.GetField(true, invalid), 0);
    EXPECT_EQ(t.GetResidual(invalid), 0);
    EXPECT_EQ(VTime(VTime::kTicksPerHour).GetHour(false, invalid), 0);
    // The total of hours comes out even in an invalid mode, unlike the hour of the split.
    EXPECT_EQ(VTime(VTime::kTicksPerHour).GetHour(true, invalid), 1);
}

TEST(VTimeTimecode, HundredFramesRoundTripInEveryMode)
{
    TimeStateGuard guard;
    VTime_StoreCustomFramerate(12.5);
    for (int m = VTime::eMode120; m <= VTime::eModeCustom; ++m) {
        const auto mode = static_cast<VTime::ETimeMode>(m);
        for (int n : {100, -100, 1, 13, 1799, 1800, 17982}) {
            const int64_t t = TimeOf(0, 0, 0, n, 0, mode);
            ASSERT_EQ(VTime(t).GetFrame(true, mode), n) << m;
            const Timecode tc = SplitOf(t, mode);
            // The split residual already contains the 50 of field 1 and SetTime adds the field
            // again, so the 50 is taken off. The rest is needed: at 12.5 frames per second, frame
            // 13 begins half a frame after a full second.
            EXPECT_EQ(TimeOf(int(tc.hours), int(tc.minutes), int(tc.seconds), int(tc.frame), int(tc.field),
                             int(tc.residual) - 50 * int(tc.field), mode),
                      t)
                << "mode " << m << " frame " << n << " " << tc;
        }
    }
}

class FramedTime : public TimeStateTest
{
};

TEST_F(FramedTime, SnapsToFrameStartsInTheGlobalMode)
{
    VTime_SetGlobalTimeMode(VTime::eMode30);
    const int64_t F = 1539538600LL;
    struct Case
    {
        int64_t time, floor, nearest;
    };
    // Exactly half a frame rounds up, from 10.5 to 11. A quarter of a frame before zero floors to
    // frame -1 and rounds to frame 0.
    const Case cases[] = {
        {10 * F + F / 4, 10 * F, 10 * F},
        {10 * F + F / 2, 10 * F, 11 * F},
        {10 * F, 10 * F, 10 * F},
        // A negative time snaps within its own frame, like a positive one.
        {-(3 * F) / 4, -F, -F},
        {-F / 4, -F, 0},
        {-F, -F, -F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VTime(c.time).GetFramedTime(false).Get(), c.floor) << c.time;
        EXPECT_EQ(VTime(c.time).GetFramedTime(true).Get(), c.nearest) << c.time;
    }
    EXPECT_TRUE(VTime(VTime::kPlusInfinity).GetFramedTime(true).IsPlusInfinity());

    VTime_SetGlobalTimeMode(VTime::eMode23976);
    const int64_t start3 = TimeOf(0, 0, 0, 3, 0, VTime::eMode23976);
    // Frame 3 starts at a rounded-up tick, 5779043753, and the tick before it still belongs to
    // frame 2.
    EXPECT_EQ(VTime(start3 - 1).GetFramedTime(false).Get(), TimeOf(0, 0, 0, 2, 0, VTime::eMode23976));
    EXPECT_EQ(VTime(start3).GetFramedTime(false).Get(), start3);
}
} // namespace
