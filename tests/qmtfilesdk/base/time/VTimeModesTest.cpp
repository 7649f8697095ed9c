/*
 * Pins down the time mode table and the process-wide time state. Static members of VTime and free
 * functions work on the same globals: the recorded mode in gsGlobalTimeMode, the row behind
 * gsTimeObject and the rewritable custom row of gTimeModeList. The two sets differ in when they
 * store a custom rate and in how they read the default mode. Tests that write these globals use
 * the fixture, whose guard puts them back afterwards; the plain TEST cases just query.
 */
#include "base/time/VTimeModes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "TimeStateGuard.h"

namespace {
using TimeModes = TimeStateTest;

TEST_F(TimeModes, NothingGlobalYetMeansThirtyFramesPerSecond)
{
    // With no row object set, the getters answer 30 fps, and the object getter still returns a row
    // that can be dereferenced.
    VTime::gsTimeObject = nullptr;
    EXPECT_EQ(VTime::GetGlobalTimeMode(), VTime::eMode30);
    EXPECT_EQ(VTime::GetFrameRate(VTime::eModeDefault), 30.0);
    EXPECT_EQ(VTime_GetGlobalTimeModeObject()->mMode, VTime::eMode30);
}

TEST_F(TimeModes, ProtocolIsStoredUnchecked)
{
    VTime::SetGlobalTimeProtocol(VTime::eProtocolTimecode);
    EXPECT_EQ(VTime_GetGlobalTimeFormat(), VTime::eProtocolTimecode);
    // The value 7 is kept as it is, so code that branches on the protocol has to cope with values
    // it does not know.
    VTime_SetGlobalTimeFormat(static_cast<VTime::ETimeProtocol>(7));
    EXPECT_EQ(VTime::GetGlobalTimeProtocol(), 7);
}

TEST_F(TimeModes, FreeSetterStoresCustomRateEveryTime)
{
    VTime_SetGlobalTimeMode(VTime::eModeCustom, 25.0);
    // This refers to the table row itself, so the checks below see later stores without fetching
    // it again.
    const VTimeModeInfo& custom = gTimeModeList[kCustomTimeModeRow];
    EXPECT_EQ(VTime::GetGlobalTimeMode(), VTime::eModeCustom);
    EXPECT_EQ(custom.mFrameRate, 25.0);
    EXPECT_STREQ(custom.mShortName, "25");
    // 25 * 1847446320 = 46186158000 ticks make up one second, with no remainder at this rate.
    EXPECT_EQ(custom.mTicksPerFrame, 1847446320);

    // An invalid rate keeps the custom rate; the custom mode stays global.
    VTime_SetGlobalTimeMode(VTime::eModeCustom, 29.97);
    EXPECT_EQ(custom.mFrameRate, 25.0);
    EXPECT_EQ(VTime::GetGlobalTimeMode(), VTime::eModeCustom);

    // The member setter leaves an already global custom mode alone.
    VTime::SetGlobalTimeMode(VTime::eModeCustom, 50.0);
    EXPECT_EQ(custom.mFrameRate, 25.0);
    // The free setter stores the rate even when custom is already global, so 25 becomes 50 and the
    // short name follows.
    VTime_SetGlobalTimeMode(VTime::eModeCustom, 50.0);
    EXPECT_EQ(custom.mFrameRate, 50.0);
    EXPECT_STREQ(VTime_GetGlobalFrameRateString(VTime::eModeCustom), "50");
}

TEST_F(TimeModes, ModesWithoutRowFallBackToThirty)
{
    VTime_SetGlobalTimeMode(VTime::eModePal);
    EXPECT_EQ(VTime::GetGlobalTimeMode(), VTime::eModePal);
    // eMode1000 has no row, so the request ends at 30 fps and does not leave PAL in place.
    VTime_SetGlobalTimeMode(VTime::eMode1000);
    EXPECT_EQ(VTime::GetGlobalTimeMode(), VTime::eMode30);

    VTime::SetGlobalTimeMode(VTime::eMode24);
    EXPECT_EQ(VTime_GetGlobalTimeMode(), VTime::eMode24);
    VTime::SetGlobalTimeMode(VTime::eModeDefault);
    EXPECT_EQ(VTime_GetGlobalTimeMode(), VTime::eMode30);
    // The recorded mode keeps the default value while the getter reports the mode in effect, so
    // the two can differ.
    EXPECT_EQ(VTime::gsGlobalTimeMode, VTime::eModeDefault);
}

TEST_F(TimeModes, FreeSetterSkipsTheModeItLastSet)
{
    VTime_SetGlobalTimeMode(VTime::eMode48);
    // Moving the row pointer by hand splits the state. The repeated request for 48 counts as
    // already done and does not restore the row, so the getter, which goes by the row, reports 60.
    VTime::gsTimeObject = VTime_FindTimeModeRow(VTime::eMode60);
    VTime_SetGlobalTimeMode(VTime::eMode48);
    EXPECT_EQ(VTime::GetGlobalTimeMode(), VTime::eMode60);
}

TEST_F(TimeModes, MemberSetterStoresCustomRateWhenSwitching)
{
    VTime_SetGlobalTimeMode(VTime::eMode30);
    VTime::SetGlobalTimeMode(VTime::eModeCustom, 75.0);
    EXPECT_EQ(VTime::GetGlobalTimeMode(), VTime::eModeCustom);
    EXPECT_EQ(VTime::GetFrameRate(VTime::eModeDefault), 75.0);
    // The member resolves the default mode to the global one, here custom at 75, while the free
    // function answers 30 for it.
    EXPECT_EQ(VTime_GetFrameRate(VTime::eModeDefault), 30.0);
}

TEST(TimeModeRates, ValidCustomRates)
{
    // These rates divide 6000 without remainder: 12.5 goes into it 480 times and 1.5 goes 4000
    // times.
    for (double rate : {1.0, 12.5, 1.5, 3000.0, 6000.0, 24.0, 375.0})
        EXPECT_TRUE(VTime_IsValidCustomFramerate(rate)) << rate;
    // 7 and 29.97 do not divide 6000 evenly. 0.5 does, 12000 times, but lies below the lowest
    // accepted rate of 1.
    for (double rate :
         {0.5, 7.0, 29.97, 23.976, 7000.0, 0.0, -25.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(VTime_IsValidCustomFramerate(rate)) << rate;

    int wholeRates = 0;
    for (int r = 1; r <= 6000; ++r)
        wholeRates += VTime_IsValidCustomFramerate(r) ? 1 : 0;
    // 6000 = 2^4 * 3 * 5^3 has 5 * 2 * 4 = 40 whole divisors, which is the number of whole rates
    // accepted.
    EXPECT_EQ(wholeRates, 40);
}

TEST(TimeModeRates, NearestCustomRate)
{
    struct Case
    {
        double rate;
        bool found;
        double nearest;
    };
    // A valid rate such as 12.5 is returned unchanged, and others go up to the next valid whole
    // rate: 12.3 gives 15. Anything below 1 gives 1. The search ends at 3000, so even 6000, a
    // valid custom rate, is not found.
    const Case cases[] = {
        {12.3, true, 15.0},     {29.97, true, 30.0}, {0.5, true, 1.0},           {-1e300, true, 1.0},
        {2999.9, true, 3000.0}, {12.5, true, 12.5},  {3001.0, false, 0.0},       {5999.5, false, 0.0},
        {6000.0, false, 0.0},   {1e300, false, 0.0}, {std::nan(""), false, 0.0},
    };
    for (const Case& c : cases) {
        double nearest = -1.0;
        EXPECT_EQ(VTime_GetNearestCustomFramerate(c.rate, nearest), c.found) << c.rate;
        // On failure the output keeps its old value, so callers must test the result before using
        // it.
        EXPECT_EQ(nearest, c.found ? c.nearest : -1.0) << c.rate;
    }
}

TEST_F(TimeModes, ConvertFrameRateSearchesInModeOrder)
{
    // The custom row takes part in the search, so it needs a known rate: 12.5 is then found as
    // custom, while 15 matches no row.
    VTime_StoreCustomFramerate(12.5);
    struct Case
    {
        double rate;
        VTime::ETimeMode mode;
    };
    // 23.98 is 0.004 away from 23.976 and misses the tolerance of 0.001, while 60.0005 is within
    // it. Where drop and non-drop modes share a rate, the first match wins: 29.97 gives the drop
    // mode and 30 the plain one.
    const Case cases[] = {
        {29.97, VTime::eModeNtscDrop}, {23.976, VTime::eMode23976},   {23.98, VTime::eModeDefault},
        {60.0005, VTime::eMode60},     {12.5, VTime::eModeCustom},    {15.0, VTime::eModeDefault},
        {30.0, VTime::eMode30},        {1000.0, VTime::eModeDefault}, {25.001, VTime::eModePal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VTime::ConvertFrameRateToTimeMode(c.rate, 0.001), c.mode) << c.rate;
}

TEST_F(TimeModes, ModeFromFrameRateText)
{
    // 12.5 differs from the rates parsed below, so an unwanted store would be noticed.
    VTime_StoreCustomFramerate(12.5);
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("PAL"), VTime::eModePal);
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("25"), VTime::eModePal);
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("NTSC Drop"), VTime::eModeNtscDrop);
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("29.97 drop"), VTime::eModeNtscDrop);
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("30 Drop"), VTime::eMode30Drop);
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("23.976"), VTime::eMode23976);
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate(nullptr), VTime::eModeCustom);

    double rate = -1.0;
    // Names are matched with their case, so "pal" is not PAL. It holds no number either, so
    // neither the output nor the custom rate changes, even though storing was requested.
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("pal", true, &rate), VTime::eModeCustom);
    EXPECT_EQ(rate, -1.0);
    EXPECT_EQ(gTimeModeList[kCustomTimeModeRow].mFrameRate, 12.5);

    // Reading a rate does not change the custom rate unless asked to.
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("60.0", false, &rate), VTime::eModeCustom);
    EXPECT_EQ(rate, 60.0);
    EXPECT_EQ(gTimeModeList[kCustomTimeModeRow].mFrameRate, 12.5);
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("60.0", true), VTime::eModeCustom);
    EXPECT_EQ(gTimeModeList[kCustomTimeModeRow].mFrameRate, 60.0);
    EXPECT_STREQ(gTimeModeList[kCustomTimeModeRow].mShortName, "60");
    // The custom row now answers to its own short name.
    EXPECT_EQ(VTime_GetTimeModeFromFrameRate("Custom", false, &rate), VTime::eModeCustom);
    EXPECT_EQ(rate, 60.0);
}

TEST(TimeModeNames, NamesAndOldFileValues)
{
    EXPECT_STREQ(VTime_GetGlobalFrameRateString(VTime::eModeNtscFull), "29.97 full");
    // Values without a name, in range or not, give an empty string and not null, so the result can
    // be used as text directly.
    EXPECT_STREQ(VTime_GetTimeModeName(12), "");
    EXPECT_STREQ(VTime_GetTimeModeName(99), "");
    EXPECT_STREQ(VTime_GetTimeModeName(VTime::eModePal), "PAL");
    EXPECT_STREQ(VTime_GetGlobalTimeModeString(VTime::eMode23976), "23.976 fps");
    EXPECT_STREQ(VTime_GetGlobalFrameRateString(VTime::eModeDefault), "");
    EXPECT_EQ(VTime_GetFrameRate(VTime::eMode48), 48.0);
    EXPECT_EQ(VTime_GetFrameRate(VTime::eMode1000), 30.0);

    // The index is the mode and the entry its old value. Modes 1 to 4 and 6 to 11 survive the trip
    // there and back; modes 0, 5 and 12 share old value 3 and return as 6, and modes 13 and 14
    // share 10 and return as 7.
    const int toOld[15] = {3, 8, 7, 6, 5, 3, 3, 10, 4, 9, 2, 1, 3, 10, 10};
    for (int mode = 0; mode < 15; ++mode)
        EXPECT_EQ(VTime_GetOldTimeModeCorrespondance(static_cast<VTime::ETimeMode>(mode)), toOld[mode]) << mode;
    EXPECT_EQ(VTime_GetOldTimeModeCorrespondance(static_cast<VTime::ETimeMode>(-1)), 3);

    // Old values 0 and 11 give mode 6, the same as old value 3.
    const int fromOld[12] = {6, 11, 10, 6, 8, 4, 3, 2, 1, 9, 7, 6};
    for (int value = 0; value < 12; ++value)
        EXPECT_EQ(VTime_GetTimeModeFromOldValue(value), fromOld[value]) << value;
}

TEST(TimeModeNames, ControlStringListIsBounded)
{
    const std::string expected =
        "120 fps~100 fps~60 fps~50 fps~48 fps~30 fps~NTSC Drop~NTSC Full~PAL~24 fps~23.976 fps~Custom";
    ASSERT_EQ(expected.size(), 92u);
    // 92 characters plus the terminator fill the buffer exactly, so this is the smallest size that
    // holds the whole list.
    char buffer[93];
    EXPECT_TRUE(VTime_GetControlStringList(buffer, sizeof buffer, VTime::eProtocolTimecode));
    EXPECT_EQ(buffer, expected);
    EXPECT_TRUE(VTime_GetControlStringList(buffer, sizeof buffer, VTime::eProtocolFrames));
    EXPECT_EQ(buffer, expected);
    // The default protocol has an empty list, which still counts as success.
    EXPECT_TRUE(VTime_GetControlStringList(buffer, sizeof buffer, VTime::eProtocolDefault));
    EXPECT_STREQ(buffer, "");

    char small[12];
    std::memset(small, 'x', sizeof small);
    // A size of 10 leaves room for nine characters and the terminator. The text is cut in the
    // middle of a name, and byte 10 keeps its 'x' because nothing is written past the given size.
    EXPECT_FALSE(VTime_GetControlStringList(small, 10, VTime::eProtocolFrames));
    EXPECT_STREQ(small, "120 fps~1");
    EXPECT_EQ(small[10], 'x');
}

TEST_F(TimeModes, ListIndexFollowsTheGlobalProtocol)
{
    VTime::SetGlobalTimeProtocol(VTime::eProtocolFrames);
    // This is the order of the names in the control string, so the two must change together.
    const VTime::ETimeMode listed[] = {VTime::eMode120, VTime::eMode100, VTime::eMode60,       VTime::eMode50,
                                       VTime::eMode48,  VTime::eMode30,  VTime::eModeNtscDrop, VTime::eModeNtscFull,
                                       VTime::eModePal, VTime::eMode24,  VTime::eMode23976,    VTime::eModeCustom};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(VTime_GetFrameRateStringListIndex(listed[i]), i) << listed[i];
    // Modes outside the list give 0, the same index as eMode120, so the result alone does not show
    // that a mode is missing.
    EXPECT_EQ(VTime_GetFrameRateStringListIndex(VTime::eMode1000), 0);
    EXPECT_EQ(VTime_GetFrameRateStringListIndex(VTime::eMode30Drop), 0);
    VTime::SetGlobalTimeProtocol(VTime::eProtocolTimecode);
    EXPECT_EQ(VTime_GetFrameRateStringListIndex(VTime::eMode23976), 10);
    VTime::SetGlobalTimeProtocol(VTime::eProtocolDefault);
    // The default protocol's list is empty, so even custom, otherwise at 11, gives 0.
    EXPECT_EQ(VTime_GetFrameRateStringListIndex(VTime::eModeCustom), 0);
}
} // namespace
