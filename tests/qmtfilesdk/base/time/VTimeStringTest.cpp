/*
 * Checks the text form of a time in both directions, as timecode and as frame numbers. One helper
 * formats a tick count, and the other parses a text over a marker value, so that a refused text
 * shows as the marker. Tables pin the exact wording and the unusual inputs, and a round trip then
 * feeds written text back to the reader over many modes and frames.
 */
#include "base/time/VTime.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "TimeStateGuard.h"

namespace {
const VTime::ETimeProtocol kTimecode = VTime::eProtocolTimecode;
const VTime::ETimeProtocol kFrames = VTime::eProtocolFrames;
// Ticks in one frame at 30 frames per second, 46186158000 / 30. It divides by 100, so the
// hundredths of a frame in the tables are whole ticks.
const int64_t F30 = 1539538600LL;

std::string Text(int64_t ticks, int level, VTime::ETimeProtocol protocol, VTime::ETimeMode mode = VTime::eMode30,
                 double rate = 0.0)
{
    char buffer[64];
    // The fill leaves no terminator in the buffer, so an expected empty string proves that
    // GetTimeString wrote one.
    std::memset(buffer, 'x', sizeof buffer);
    VTime(ticks).GetTimeString(buffer, sizeof buffer, level, mode, protocol, rate);
    return buffer;
}

// The time that a text gives, starting from a marker time so that an
// unchanged time shows.
int64_t Read(const char* text, VTime::ETimeProtocol protocol, VTime::ETimeMode mode = VTime::eMode30, double rate = 0.0)
{
    VTime t(-4242);
    t.SetTimeString(text, mode, protocol, rate);
    return t.Get();
}

// Has to stay equal to the start value in Read, or the checks for a refused text fail.
constexpr int64_t kUnchanged = -4242;

TEST(VTimeStringWrite, TimecodeLevels)
{
    const int64_t t = 171957994157700LL; // 1:02:03 frame 4 field 1
    struct Case
    {
        int level;
        const char* text;
    };
    // Level 4 adds the frame, level 5 a star for the second field, and level 6 shows the
    // hundredths of the frame in place of the star. Levels outside 1 to 6 give an empty text.
    const Case cases[] = {
        {1, "001"},
        {2, "001:02"},
        {3, "001:02:03"},
        {4, "001:02:03.04"},
        {5, "001:02:03.04*"},
        {6, "001:02:03.04 (50)"},
        {0, ""},
        {7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(t, c.level, kTimecode), c.text) << c.level;
    EXPECT_EQ(Text(0, 5, kTimecode), "000:00:00.00");
    // Only the hours carry the sign; the other parts count forward from the floored hour. One tick
    // before zero is hour -1 plus 59:59.29, in the second half of that frame, hence the star.
    EXPECT_EQ(Text(-1, 5, kTimecode), "-01:59:59.29*");
    EXPECT_EQ(Text(-F30, 4, kTimecode), "-01:59:59.29");
    EXPECT_EQ(Text(t, 5, kTimecode, static_cast<VTime::ETimeMode>(15)), "");
}

TEST(VTimeStringWrite, FrameNumberLevels)
{
    const int64_t t = 171957994157700LL;
    EXPECT_EQ(Text(t, 5, kFrames), "111694*");
    EXPECT_EQ(Text(t, 6, kFrames), "111694 (50)");
    EXPECT_EQ(Text(t, 4, kFrames), "111694");
    EXPECT_EQ(Text(t, 1, kFrames), "111694");
    EXPECT_EQ(Text(0, 6, kFrames), "0 (00)");
    EXPECT_EQ(Text(-F30, 5, kFrames), "- 1");
    // The number is cut toward zero, but the hundredths count forward from the frame start before
    // the time. Three quarters of a frame before zero lies 25 hundredths after the start of frame
    // -1.
    EXPECT_EQ(Text(-(3 * F30) / 4, 6, kFrames), "- 0 (25)");
    EXPECT_EQ(Text(-1, 6, kFrames), "- 0 (99)");
    EXPECT_EQ(Text(-(3 * F30) / 2, 6, kFrames), "- 1 (50)");
    EXPECT_EQ(Text(-(3 * F30) / 2, 4, kFrames), "- 1");
    // Just after a frame start on the negative side the residual is 0, so
    // the text names that frame rather than the one toward zero.
    EXPECT_EQ(Text(-3 * F30 + 1, 6, kFrames), "- 3 (00)");
    EXPECT_EQ(Text(-3 * F30 + 1, 5, kFrames), "- 3");
    EXPECT_EQ(Text(t, 0, kFrames), "");
    EXPECT_EQ(Text(t, 7, kFrames), "");
    EXPECT_EQ(Text(t, 6, kFrames, static_cast<VTime::ETimeMode>(15)), "0 (00)");
}

TEST(VTimeStringWrite, Infinities)
{
    const int64_t plus = VTime::kPlusInfinity;
    const int64_t minus = INT64_MIN;
    EXPECT_EQ(Text(plus, 5, kTimecode), "---:--:--.--");
    EXPECT_EQ(Text(minus, 5, kTimecode), "- ---:--:--.--");
    EXPECT_EQ(Text(plus, 6, kTimecode), "---:--:--.-- (--)");
    EXPECT_EQ(Text(minus + 1, 6, kTimecode), "- ---:--:--.-- (--)");
    // The two leading spaces stand where minus infinity has its sign, so both texts are equally
    // wide; level 3 leaves them out.
    EXPECT_EQ(Text(plus, 5, kFrames), "  ---");
    EXPECT_EQ(Text(minus, 5, kFrames), "- ---");
    EXPECT_EQ(Text(plus, 6, kFrames), "  --- (--)");
    EXPECT_EQ(Text(minus, 6, kFrames), "- --- (--)");
    EXPECT_EQ(Text(plus, 3, kFrames), "---");
    // Minus infinity keeps its sign so that it reads back.
    EXPECT_EQ(Text(minus, 3, kFrames), "- ---");
}

TEST(VTimeStringWrite, NeverWritesPastTheBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The size counts the terminator: 5 bytes hold four characters and the zero, and the byte
    // after them must keep its fill.
    VTime(171957994157700LL).GetTimeString(buffer, 5, 6, VTime::eMode30, kTimecode);
    EXPECT_STREQ(buffer, "001:");
    EXPECT_EQ(buffer[5], 'x');
    EXPECT_EQ(VTime(1).GetTimeString(nullptr, 10), nullptr);
    buffer[0] = 'y';
    VTime(1).GetTimeString(buffer, 0);
    EXPECT_EQ(buffer[0], 'y');
}

class TimeStringGlobal : public TimeStateTest
{
};

TEST_F(TimeStringGlobal, DefaultsFollowTheGlobalProtocolAndMode)
{
    VTime_SetGlobalTimeMode(VTime::eModePal);
    VTime::SetGlobalTimeProtocol(kFrames);
    char buffer[64];
    // 1847446320 ticks are one PAL frame, a 25th of a second, so 27 of them read as one second and
    // two frames below.
    VTime(1847446320LL * 7).GetTimeString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "7");
    VTime::SetGlobalTimeProtocol(kTimecode);
    VTime(1847446320LL * 27).GetTimeString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "000:00:01.02");
    VTime t;
    t.SetTimeString("1.3");
    EXPECT_EQ(t.Get(), 28 * 1847446320LL);
    // Any protocol other than timecode writes frame numbers.
    VTime::SetGlobalTimeProtocol(static_cast<VTime::ETimeProtocol>(9));
    VTime(1847446320LL * 7).GetTimeString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "7");
}

TEST(VTimeStringRead, Timecode)
{
    struct Case
    {
        const char* text;
        int64_t ticks;
    };
    const int64_t S = VTime::kTicksPerSecond;
    // Missing leading parts count as zero, so "12.34" is 12 * 30 + 34 = 394 frames. A star is
    // skipped without adding the field, and digits after a second dot are decimals of a frame. A
    // minus covers the first number alone: "-1.5" is one second back and five frames forward. The
    // oversized minutes are held at INT32_MAX and the product wraps at 64 bits, so the expected
    // value is computed unsigned.
    const Case cases[] = {
        {"001:02:03.04", 111694 * F30},
        {"1:2:3.4", 111694 * F30},
        {"000:00:00.10 (50)", 10 * F30 + F30 / 2},
        {"000:00:00.10(50)", 10 * F30 + F30 / 2},
        {"000:00:00.10*", 10 * F30},
        {"5", 5 * S},
        {"1:2", 62 * S},
        {"12.34", 394 * F30},
        {"1.2.3", S + 2 * F30 + (30 * F30) / 100},
        {"1:2:3.4.5", 3723 * S + 4 * F30 + F30 / 2},
        {"000:00:00.99", 99 * F30},
        {"::5", 5 * 3600 * S},
        {".5", 5 * F30},
        {"01:02:03:04", 3723 * S},
        {"-01:59:59.29", -F30},
        {"-1.5", -S + 5 * F30},
        {"abc", 0},
        {"(50)", F30 / 2},
        {"99999999999:00", static_cast<int64_t>(uint64_t(INT32_MAX) * uint64_t(60 * S))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text, kTimecode), c.ticks) << c.text;
    EXPECT_EQ(Read("", kTimecode), kUnchanged);
    EXPECT_EQ(Read(nullptr, kTimecode), kUnchanged);
    EXPECT_EQ(Read(std::string(64, '1').c_str(), kTimecode), kUnchanged);
    EXPECT_EQ(Read("1", kTimecode, static_cast<VTime::ETimeMode>(15)), kUnchanged);
}

TEST(VTimeStringRead, FrameNumbers)
{
    struct Case
    {
        const char* text;
        int64_t ticks;
    };
    // After a minus, a positive residual counts forward from the frame before: "-0.25" is frame -1
    // plus 25 hundredths. A residual with its own minus is taken straight off, so "-0 (-25)" is a
    // quarter of a frame below zero. Only two decimals are read, a single one means tenths, and a
    // bracketed residual replaces the decimals.
    const Case cases[] = {
        {"10", 10 * F30},
        {"10*", 10 * F30},
        {"10 (50)", 10 * F30 + F30 / 2},
        {"10.5", 10 * F30 + F30 / 2},
        {"10.50", 10 * F30 + F30 / 2},
        {"10.05", 10 * F30 + (5 * F30) / 100},
        {"10.123", 10 * F30 + (12 * F30) / 100},
        {"10 (500)", 15 * F30},
        {"10.5 (20)", 10 * F30 + (20 * F30) / 100},
        {"-3", -3 * F30},
        {"- 3", -3 * F30},
        {"-0 (50)", -F30 / 2},
        {"-0.25", -(3 * F30) / 4},
        {"-1.5", -F30 - F30 / 2},
        {"- 1 (50)", -F30 - F30 / 2},
        {"-0 (-25)", -F30 / 4},
        {"-0", 0},
        {"(50)", F30 / 2},
        {".5", F30 / 2},
        {"  12", 12 * F30},
        {"+12", 12 * F30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text, kFrames), c.ticks) << c.text;
    // Timecode turns "abc" into 0, but frame numbers leave the time alone when no number follows
    // the sign or the spaces.
    for (const char* text : {"abc", "-", "- ", " ", "-abc", " (50)", "- -3", "--3"})
        EXPECT_EQ(Read(text, kFrames), kUnchanged) << '"' << text << '"';
}

TEST(VTimeStringRead, Infinities)
{
    for (VTime::ETimeProtocol protocol : {kTimecode, kFrames}) {
        for (const char* text : {"---", "  ---", "  --- (--)", "---:--:--.--", "---:--:--.-- (--)"})
            EXPECT_EQ(Read(text, protocol), VTime::kPlusInfinity) << text;
        for (const char* text : {"- ---", "- --- (--)", "- ---:--:--.--", "- ---:--:--.-- (--)"})
            EXPECT_TRUE(VTime(Read(text, protocol)).IsMinusInfinity()) << text;
    }
}

// What the library writes, it reads back as the same time.
TEST(VTimeStringRoundTrip, EveryModeProtocolAndLevel)
{
    TimeStateGuard guard;
    VTime_StoreCustomFramerate(12.5);
    for (int m = VTime::eMode120; m <= VTime::eModeCustom; ++m) {
        const auto mode = static_cast<VTime::ETimeMode>(m);
        // 1799 and 1800 lie on both sides of the first minute at 30 frames per second, where
        // drop-frame labels skip; 17982 and 107892 are the frames in ten minutes and in an hour of
        // drop-frame time.
        for (int n : {100, -100, 0, 1, -1, 13, 1799, 1800, 17982, 107892, -17982}) {
            VTime frameStart;
            frameStart.SetTime(0, 0, 0, n, 0, mode);
            // Frame starts, and times on whole hundredths of a frame.
            for (int residual : {0, 1, 25, 50, 75, 99}) {
                VTime between;
                between.SetTime(0, 0, 0, n, 0, residual, mode);
                const int64_t t = between.Get();
                for (VTime::ETimeProtocol protocol : {kTimecode, kFrames}) {
                    const std::string text = Text(t, 6, protocol, mode);
                    // Frames of 23.976 last a half tick more than their whole
                    // ticks, so a time between frames may come back one tick off.
                    const int64_t slack = mode == VTime::eMode23976 ? 1 : 0;
                    const int64_t back = Read(text.c_str(), protocol, mode);
                    ASSERT_LE(back - t, slack) << text;
                    ASSERT_GE(back - t, -slack) << "mode " << m << " frame " << n << " text '" << text << "'";
                }
            }
            for (VTime::ETimeProtocol protocol : {kTimecode, kFrames}) {
                for (int level = 4; level <= 6; ++level) {
                    // Levels 4 and 5 leave the residual out: with 12.5 frames
                    // per second every other frame starts in the middle of a
                    // timecode frame.
                    if (protocol == kTimecode && level < 6 && frameStart.GetResidual(mode) != 0)
                        continue;
                    const std::string text = Text(frameStart.Get(), level, protocol, mode);
                    ASSERT_EQ(Read(text.c_str(), protocol, mode), frameStart.Get())
                        << "mode " << m << " frame " << n << " level " << level << " text '" << text << "'";
                }
            }
        }
    }
    for (int64_t t : {VTime::kPlusInfinity, VTime::kMinusInfinity}) {
        for (VTime::ETimeProtocol protocol : {kTimecode, kFrames}) {
            for (int level = 1; level <= 6; ++level) {
                if (protocol == kTimecode && level < 5)
                    continue;
                const std::string text = Text(t, level, protocol);
                EXPECT_EQ(Read(text.c_str(), protocol), t) << text;
            }
        }
    }
}
} // namespace
