/*
 * Checks conversions of time, distance and angle, the animation range, which is reported in the UI
 * time unit, and the camera of the active view. UI units are set through static calls and shared
 * by the whole host, so tests that expect the defaults count on the fixture's reset between them.
 */
#include "HostTestFixture.h"

#include "api/H3dView.h"
#include "api/HAngle.h"
#include "api/HAnimControl.h"
#include "api/HDistance.h"
#include "api/HTime.h"

using hoxa::HoxaTestHost;

class HUnitsTest : public HostTest
{
};

TEST_F(HUnitsTest, TimeUnitsConvertThroughTheirRates)
{
    struct Case
    {
        HTime::Unit unit;
        // How many of the unit make one second, so an hour is 1/3600.
        double perSecond;
    } cases[] = {{HTime::kHours, 1.0 / 3600},  {HTime::kMinutes, 1.0 / 60}, {HTime::kSeconds, 1},
                 {HTime::kMilliseconds, 1000}, {HTime::kGames, 15},         {HTime::kFilm, 24},
                 {HTime::kPALFrame, 25},       {HTime::kNTSCFrame, 30},     {HTime::kShowScan, 48},
                 {HTime::kPALField, 50},       {HTime::kNTSCField, 60},     {HTime::k2FPS, 2},
                 {HTime::k80FPS, 80},          {HTime::k100FPS, 100},       {HTime::k120FPS, 120},
                 {HTime::k125FPS, 125},        {HTime::k6000FPS, 6000}};
    for (const auto& c : cases) {
        // The tolerance grows with the expected value, so 1/3600 and 6000 are held to the same
        // relative precision.
        EXPECT_NEAR(c.perSecond, HTime(1.0, HTime::kSeconds).as(c.unit), 1e-9 * c.perSecond) << c.unit;
    }
    EXPECT_EQ(HTime::kFilm, HTime::uiUnit());
    EXPECT_EQ(HStatus::kSuccess, HTime::setUIUnit(HTime::kNTSCFrame).statusCode());
    // Pins the number behind the enumerator, not just its name.
    EXPECT_EQ(8, HTime::uiUnit());
    EXPECT_TRUE(HTime::setUIUnit(HTime::kInvalid).error());
    // The units differ but the moment is the same: 2/30 and 1.6/24 are both 1/15 of a second.
    EXPECT_TRUE(HTime(2, HTime::kNTSCFrame) == HTime(1.6, HTime::kFilm));
    EXPECT_TRUE(HTime(1, HTime::kFilm) < HTime(2, HTime::kFilm));
}

TEST_F(HUnitsTest, DistanceAndAngleUnits)
{
    EXPECT_EQ(HDistance::kCentimeters, HDistance::uiUnit());
    HDistance::setUIUnit(HDistance::kMeters);
    EXPECT_EQ(8, HDistance::uiUnit());
    // The internal unit is the centimeter, so 2.5 meters become 250.
    EXPECT_DOUBLE_EQ(250.0, HDistance::uiToInternal(2.5));
    EXPECT_DOUBLE_EQ(12.0, HDistance(1, HDistance::kFeet).as(HDistance::kInches));
    HStatus s;
    HDistance(1, HDistance::kInvalid).as(HDistance::kMeters, &s);
    EXPECT_TRUE(s.error());

    EXPECT_EQ(HAngle::kDegrees, HAngle::uiUnit());
    EXPECT_EQ(HAngle::kRadians, HAngle::internalUnit());
    EXPECT_NEAR(3.14159265358979323846, HAngle(180, HAngle::kDegrees).asRadians(), 1e-15);
    EXPECT_DOUBLE_EQ(60.0, HAngle(1, HAngle::kDegrees).as(HAngle::kAngMinutes));
}

TEST_F(HUnitsTest, AnimationControlUsesTheUiUnit)
{
    HAnimControl::setAnimationStartEndTime(HTime(10, HTime::kFilm), HTime(50, HTime::kFilm));
    EXPECT_EQ(HTime::kFilm, HAnimControl::animationStartTime().unit());
    EXPECT_DOUBLE_EQ(10.0, HAnimControl::animationStartTime().value());
    HTime::setUIUnit(HTime::kPALFrame);
    // Film frame 50 lies at 50/24 seconds, which at 25 frames per second is about 52.08. The
    // stored range keeps its moment when the UI unit changes.
    EXPECT_NEAR(50.0 * 25 / 24, HAnimControl::animationEndTime().value(), 1e-9);
    EXPECT_TRUE(HAnimControl::setMinMaxTime(HTime(5.0), HTime(1.0)).error());
    HAnimControl::setCurrentTime(HTime(12.0));
    EXPECT_NEAR(12.0, HAnimControl::currentTime().value(), 1e-9);
}

TEST_F(HUnitsTest, ActiveViewCamera)
{
    HDagPath camera;
    // The scene has no camera yet.
    EXPECT_EQ(HStatus::kNotFound, H3dView::active3dView().getCamera(camera).statusCode());
    HoxaTestHost::createNode("transform", "shot");
    HoxaTestHost::createNode("camera", "shotShape", "shot");
    HoxaTestHost::createNode("transform", "persp");
    HoxaTestHost::createNode("camera", "perspShape", "persp");
    H3dView view = H3dView::active3dView();
    ASSERT_EQ(HStatus::kSuccess, view.getCamera(camera).statusCode());
    // shot was made first, yet the view shows persp, so creation order alone does not decide.
    EXPECT_STREQ("|persp|perspShape", camera.fullPathName().asChar());
    HDagPath shot;
    HDagPath::getAPathTo(HoxaTestHost::node("shot"), shot);
    // The path given is that of the transform, and the view finds the camera shape below it.
    ASSERT_EQ(HStatus::kSuccess, view.setCamera(shot).statusCode());
    view.getCamera(camera);
    EXPECT_STREQ("|shot|shotShape", camera.fullPathName().asChar());
}
