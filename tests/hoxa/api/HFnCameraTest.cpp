/*
 * Checks the camera function set on a camera shape below a transform: setters must reach the
 * node's attributes, bad values must be refused, and world-space directions must follow the
 * transform above. The fixture resets the shared test host around each test, so the values start
 * from the node's defaults.
 */
#include "api/HDagPath.h"
#include "api/HFnCamera.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

using hoxa::HoxaTestHost;

class HFnCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
        HoxaTestHost::createNode("transform", "cam");
        // The parent is given by name, so the transform has to be created first.
        HoxaTestHost::createNode("camera", "camShape", "cam");
    }
    void TearDown() override { HoxaTestHost::reset(); }
};

TEST_F(HFnCameraTest, LensAndFilmBackRoundTripThroughPlugs)
{
    HStatus s;
    HFnCamera camera(HoxaTestHost::node("camShape"), &s);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(35.0, camera.focalLength());
    EXPECT_TRUE(camera.isClippingPlanes());
    EXPECT_EQ(HFnCamera::kHorizontalFilmFit, camera.filmFit());

    ASSERT_TRUE(camera.setFocalLength(50));
    ASSERT_TRUE(camera.setNearClippingPlane(0.5));
    ASSERT_TRUE(camera.setFarClippingPlane(500));
    ASSERT_TRUE(camera.setFilmFit(HFnCamera::kOverscanFilmFit));
    ASSERT_TRUE(camera.setIsOrtho(true));
    ASSERT_TRUE(camera.setClippingPlanes(false));
    ASSERT_TRUE(camera.setHorizontalFilmOffset(-0.25));
    // Read from the node and not through camera, which proves that the setter wrote the attribute
    // itself.
    EXPECT_DOUBLE_EQ(50.0, HoxaTestHost::getNumber("camShape.focalLength"));
    EXPECT_DOUBLE_EQ(0.5, camera.nearClippingPlane());
    EXPECT_DOUBLE_EQ(500.0, camera.farClippingPlane());
    EXPECT_EQ(HFnCamera::kOverscanFilmFit, camera.filmFit());
    EXPECT_TRUE(camera.isOrtho());
    EXPECT_FALSE(camera.isClippingPlanes());
    EXPECT_DOUBLE_EQ(-0.25, camera.horizontalFilmOffset());

    EXPECT_EQ(HStatus::kInvalidParameter, camera.setFocalLength(0).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, camera.setFilmFit(HFnCamera::kInvalid).statusCode());
    // The transform above a camera is not accepted in place of the shape.
    HFnCamera notCamera(HoxaTestHost::node("cam"), &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
}

TEST_F(HFnCameraTest, DirectionsFollowThePathInWorldSpace)
{
    // A quarter turn about X takes up from (0, 1, 0) to (0, 0, 1) and the view from (0, 0, -1) to
    // (0, 1, 0). The translation moves the eye point only.
    HoxaTestHost::setValue("cam.rotateX", 3.14159265358979323846 / 2);
    HoxaTestHost::setValue("cam.translateY", 4);
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node("camShape"), path);
    // Attached by path, because world space depends on the transforms above the shape.
    HFnCamera camera(path);
    HVector up = camera.upDirection(HSpace::kWorld);
    EXPECT_NEAR(0.0, up.x, 1e-12);
    EXPECT_NEAR(0.0, up.y, 1e-12);
    EXPECT_NEAR(1.0, up.z, 1e-12);
    HVector view = camera.viewDirection(HSpace::kWorld);
    EXPECT_NEAR(1.0, view.y, 1e-12);
    EXPECT_NEAR(4.0, camera.eyePoint(HSpace::kWorld).y, 1e-12);
    EXPECT_NEAR(1.0, camera.upDirection().y, 1e-12); // object space
}
