/*
 * Checks the time settings of a scene: time mode, protocol, frame rate, snapping, timeline span
 * and time markers. A mode or protocol left at "default" is looked up in the process-wide VTime
 * values on reading, so these tests have to change global state. The fixture saves and restores
 * the global mode and protocol, and the frame rate test does the same for the global custom rate.
 * The timeline span stands apart from the rest, as neither a restore nor an assignment touches it.
 */
#include "scene/graph/VQmtGlobalTimeSettings.h"

#include "base/time/VTimeModes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Restores the process-wide time mode and protocol that a test changes.
class VQmtGlobalTimeSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mMode = VTime::GetGlobalTimeMode();
        mProtocol = VTime::GetGlobalTimeProtocol();
    }
    // Runs after a failed assertion too, so a failing test does not pass its global mode on to the
    // next one.
    void TearDown() override
    {
        VTime::SetGlobalTimeMode(mMode);
        VTime::SetGlobalTimeProtocol(mProtocol);
    }

    VQmtGlobalTimeSettings::VQmtTimeMarker Marker(const char* name, int64_t ticks, bool loop)
    {
        VQmtGlobalTimeSettings::VQmtTimeMarker m;
        m.mName = name;
        m.mTime = VTime(ticks);
        m.mLoop = loop;
        return m;
    }

    VTime::ETimeMode mMode = VTime::eModeDefault;
    VTime::ETimeProtocol mProtocol = VTime::eProtocolDefault;
};

} // namespace

TEST_F(VQmtGlobalTimeSettingsTest, DefaultsAndFallbacksToTheProcessWideValues)
{
    // A new object has concrete values, 30 frames per second and the frames protocol, and -1
    // stands for no current marker.
    VQmtGlobalTimeSettings s;
    EXPECT_EQ(VTime::eMode30, s.GetTimeMode());
    EXPECT_EQ(VTime::eProtocolFrames, s.GetTimeProtocol());
    EXPECT_FALSE(s.GetSnapOnFrame());
    EXPECT_EQ(-1, s.GetCurrentTimeMarker());
    EXPECT_EQ(0, s.GetTimeMarkerCount());
    VTimeSpan span;
    s.GetTimelineDefautTimeSpan(span);
    EXPECT_EQ(0, span.GetStart().Get());
    // The default span runs from 0 to one second, counted in ticks.
    EXPECT_EQ(VTime::kTicksPerSecond, span.GetStop().Get());

    // With the object and the process both at default, the reads end at 30 and frames. Once the
    // process-wide values change, the same object reports PAL and timecode without being touched,
    // as the lookup happens on each read.
    s.SetTimeMode(VTime::eModeDefault);
    s.SetTimeProtocol(VTime::eProtocolDefault);
    VTime::SetGlobalTimeMode(VTime::eModeDefault);
    VTime::SetGlobalTimeProtocol(VTime::eProtocolDefault);
    EXPECT_EQ(VTime::eMode30, s.GetTimeMode());
    EXPECT_EQ(VTime::eProtocolFrames, s.GetTimeProtocol());
    VTime::SetGlobalTimeMode(VTime::eModePal);
    VTime::SetGlobalTimeProtocol(VTime::eProtocolTimecode);
    EXPECT_EQ(VTime::eModePal, s.GetTimeMode());
    EXPECT_EQ(VTime::eProtocolTimecode, s.GetTimeProtocol());
    // A concrete mode in the object wins over the process-wide one, which is still PAL.
    s.SetTimeMode(VTime::eMode24);
    EXPECT_EQ(VTime::eMode24, s.GetTimeMode());

    s.SetSnapOnFrame(true);
    EXPECT_EQ(VQmtGlobalTimeSettings::eSnapOnFrame, s.GetSnapOnFrameMode());
    // The mode is stored as given, and the bool getter counts 3 as snapping too, not just the
    // value that SetSnapOnFrame(true) stores.
    s.SetSnapOnFrameMode(VQmtGlobalTimeSettings::ESnapOnFrameMode(3));
    EXPECT_EQ(3, s.GetSnapOnFrameMode());
    EXPECT_TRUE(s.GetSnapOnFrame());
}

TEST_F(VQmtGlobalTimeSettingsTest, MarkersAndTheCurrentMarker)
{
    VQmtGlobalTimeSettings s;
    // With no markers even index 0 is refused.
    EXPECT_FALSE(s.SetCurrentTimeMarker(0));
    EXPECT_EQ(0, s.GetLastErrorID());
    EXPECT_STREQ("Index out of range.", s.GetLastErrorString());
    EXPECT_EQ(-1, s.GetCurrentTimeMarker());

    // Two markers may share a name; both are kept and told apart by index. Adding them selects
    // none.
    s.AddTimeMarker(Marker("a", 10, false));
    s.AddTimeMarker(Marker("a", 20, true));
    EXPECT_EQ(2, s.GetTimeMarkerCount());
    EXPECT_EQ(-1, s.GetCurrentTimeMarker());
    EXPECT_TRUE(s.SetCurrentTimeMarker(1));
    EXPECT_FALSE(s.SetCurrentTimeMarker(2));
    // -1 is what the getter gives for no marker, but it cannot be set. Both refused indexes leave
    // marker 1 current.
    EXPECT_FALSE(s.SetCurrentTimeMarker(-1));
    EXPECT_EQ(1, s.GetCurrentTimeMarker());
    ASSERT_NE(nullptr, s.GetTimeMarker(1));
    EXPECT_EQ(20, s.GetTimeMarker(1)->mTime.Get());
    EXPECT_TRUE(s.GetTimeMarker(1)->mLoop);
    EXPECT_EQ(nullptr, s.GetTimeMarker(2));
    EXPECT_EQ(nullptr, s.GetTimeMarker(-1));

    // Removing the markers also resets the current index, which would otherwise point past the
    // empty list.
    s.RemoveAllTimeMarkers();
    EXPECT_EQ(0, s.GetTimeMarkerCount());
    EXPECT_EQ(-1, s.GetCurrentTimeMarker());
}

TEST_F(VQmtGlobalTimeSettingsTest, RestoreAndAssignmentKeepTheOwnTimelineSpan)
{
    VQmtGlobalTimeSettings s;
    // 5 to 50 differs from the default span, so the checks below can tell a kept span from a reset
    // one.
    s.SetTimelineDefautTimeSpan(VTimeSpan(VTime(5), VTime(50)));
    s.SetTimeMode(VTime::eMode60);
    s.SetSnapOnFrame(true);
    s.AddTimeMarker(Marker("m", 1, false));
    s.RestoreDefaultSettings();
    EXPECT_EQ(VTime::eMode30, s.GetTimeMode());
    EXPECT_FALSE(s.GetSnapOnFrame());
    EXPECT_EQ(0, s.GetTimeMarkerCount());
    VTimeSpan span;
    s.GetTimelineDefautTimeSpan(span);
    EXPECT_EQ(5, span.GetStart().Get());
    EXPECT_EQ(50, span.GetStop().Get());

    VQmtGlobalTimeSettings other;
    // A span unlike the one in s, so that a copied span would show as 7 to 70.
    other.SetTimelineDefautTimeSpan(VTimeSpan(VTime(7), VTime(70)));
    other.SetTimeMode(VTime::eModePal);
    other.SetTimeProtocol(VTime::eProtocolTimecode);
    other.AddTimeMarker(Marker("x", 100, true));
    other.AddTimeMarker(Marker("y", 200, false));
    other.SetCurrentTimeMarker(1);
    // This marker has to vanish: assignment replaces the list, so the count is 2 and not 3.
    s.AddTimeMarker(Marker("old", 3, false));
    s = other;
    EXPECT_EQ(VTime::eModePal, s.GetTimeMode());
    EXPECT_EQ(VTime::eProtocolTimecode, s.GetTimeProtocol());
    ASSERT_EQ(2, s.GetTimeMarkerCount());
    EXPECT_STREQ("x", s.GetTimeMarker(0)->mName);
    EXPECT_EQ(200, s.GetTimeMarker(1)->mTime.Get());
    // The markers are copied into a list of their own, while the current index is taken over as it
    // is.
    EXPECT_NE(other.GetTimeMarker(0), s.GetTimeMarker(0));
    EXPECT_EQ(1, s.GetCurrentTimeMarker());
    s.GetTimelineDefautTimeSpan(span);
    EXPECT_EQ(5, span.GetStart().Get());
    EXPECT_EQ(50, span.GetStop().Get());
}

// A file's rate becomes the scene's: its fixed mode where one has it, the
// millisecond mode for 1000, else the custom mode at that very rate, also a
// rate the process-wide custom row cannot hold. What is no rate changes
// nothing; setting a mode forgets the scene's own rate. Scene files name
// the rate itself where no fixed mode has it.
TEST_F(VQmtGlobalTimeSettingsTest, AFilesRateBecomesTheScenesWhateverModeItHas)
{
    // The fixture does not save the custom rate, so it is kept here and put back at the end of the
    // test.
    const double customBefore = VTime::GetFrameRate(VTime::eModeCustom);
    struct Case
    {
        double rate;
        VTime::ETimeMode mode;
        // Differs from the rate where a fixed mode is near enough to take it: 29.97 reads back as
        // 29.97002617 and 120.0004 as 120. Custom rates come back unchanged.
        double got;
        const char* name; // as scene files name it
    } cases[] = {
        {25.0, VTime::eModePal, 25.0, "25"},
        {29.97, VTime::eModeNtscDrop, 29.97002617, "29.97 drop"},
        {120.0004, VTime::eMode120, 120.0, "120"},
        {1000.0, VTime::eMode1000, 1000.0, "1000"},
        {250.0, VTime::eModeCustom, 250.0, "250"},
        {1.0, VTime::eModeCustom, 1.0, "1"},
        {65.05, VTime::eModeCustom, 65.05, "65.05"},
        {107.53, VTime::eModeCustom, 107.53, "107.53"},
        // A capture's rate keeps every digit it has.
        {107.526878, VTime::eModeCustom, 107.526878, "107.526878"},
        {65.053345, VTime::eModeCustom, 65.053345, "65.053345"},
        {1.0 / 3.0, VTime::eModeCustom, 1.0 / 3.0, "0.3333333333333333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        VQmtGlobalTimeSettings s;
        s.SetFrameRate(c.rate);
        EXPECT_EQ(c.mode, s.GetTimeMode());
        EXPECT_NEAR(c.got, s.GetFrameRate(), 1e-9);
        EXPECT_EQ(c.name, s.GetFrameRateName());
        // A copy runs at the same rate.
        VQmtGlobalTimeSettings copy;
        // The mode by itself would not do for a rate such as 65.05, which the process-wide custom
        // rate does not take. The copy must receive the object's own rate too.
        copy = s;
        EXPECT_NEAR(c.got, copy.GetFrameRate(), 1e-9);
    }
    // A valid custom rate is the process-wide custom rate too, so that the
    // files that name the custom rate name it.
    VQmtGlobalTimeSettings s;
    s.SetFrameRate(240.0);
    EXPECT_EQ(240.0, VTime::GetFrameRate(VTime::eModeCustom));
    // 240 was taken over process-wide, but 65.05 is kept in this object alone, so the global
    // custom rate stays at 240.
    s.SetFrameRate(65.05);
    EXPECT_EQ(240.0, VTime::GetFrameRate(VTime::eModeCustom));
    EXPECT_EQ(65.05, s.GetFrameRate());
    // Zero, negative, not a number, infinite, huge and one percent above the maximum: each is
    // ignored and the earlier 65.05 stays.
    for (double none : {0.0, -30.0, std::nan(""), HUGE_VAL, 1e12, VTime::kMaxFrameRate * 1.01}) {
        s.SetFrameRate(none);
        EXPECT_EQ(65.05, s.GetFrameRate()) << none;
    }
    // Setting the mode, even to custom, drops the 65.05, and the rate falls back to the
    // process-wide 240.
    s.SetTimeMode(VTime::eModeCustom);
    EXPECT_EQ(240.0, s.GetFrameRate());
    s.RestoreDefaultSettings();
    EXPECT_EQ(30.0, s.GetFrameRate());
    // Reached even when a check above fails, since this test uses only EXPECT, which does not
    // return early.
    VTime_StoreCustomFramerate(customBefore);
}
