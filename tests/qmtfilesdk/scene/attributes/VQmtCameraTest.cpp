/*
 * Checks a camera's property table and the methods built on it: lens conversions, clamping
 * setters, film and resolution presets, projection matrices, view tests, position and copying. The
 * fixture makes a new manager and camera for each test, and a test that needs the defaults again
 * calls Reset. Many checks depend on the difference between writing a property directly, which can
 * store values the setters would clamp, and going through the setter. Tests of bad input use the
 * direct way to reach states that the conversions and matrices must survive.
 */
#include "scene/attributes/VQmtCamera.h"

#include "AttributeTestSupport.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace attrtest;

namespace {

// 9 is 1 | 8 in the numbering of TableFlags.
const unsigned int A = 9; // animatable and animated

// The camera's properties as a new camera has them, in creation order.
const std::vector<PropertyRow> kCameraRows = {
    {"Position", &DTDouble3, D3(0, 0, -50), A},
    {"UpVector", &DTDouble3, D3(0, 1, 0), A},
    {"InterestPosition", &DTDouble3, D3(0, 0, 0), A},
    {"Roll", &DTRoll, D(0), A},
    {"OpticalCenterX", &DTOpticalCenterX, D(0), A},
    {"OpticalCenterY", &DTOpticalCenterY, D(0), A},
    {"BackgroundColor", &DTColor3, D3(0.63, 0.63, 0.63), A},
    {"TurnTable", &DTDouble, D(0), A},
    {"DisplayTurnTableIcon", &DTBool, B(false), 0},
    {"UseMotionBlur", &DTBool, B(false), 0},
    {"UseRealTimeMotionBlur", &DTBool, B(true), 0},
    {"Motion Blur Intensity", &DTDouble, D(1.0), A},
    {"AspectRatioMode", &DTEnum, I(0), 0},
    {"AspectWidth", &DTDouble, D(320.0), 0},
    {"AspectHeight", &DTDouble, D(200.0), 0},
    {"PixelAspectRatio", &DTDouble, D(1.0), 0},
    {"FilmOffset", &DTDouble2, D2(0, 0), 0},
    {"FilmWidth", &DTDouble, D(0.816), 0},
    {"FilmHeight", &DTDouble, D(0.612), 0},
    {"FilmAspectRatio", &DTDouble, D(1.3333333333333333), 0},
    {"FilmSqueezeRatio", &DTDouble, D(1.0), 0},
    {"FilmFormatIndex", &DTEnum, I(0), 0},
    {"ApertureMode", &DTEnum, I(2), 0},
    {"GateFit", &DTEnum, I(0), 0},
    {"FieldOfView", &DTFieldOfView, D(25.114999771118164), A},
    {"FieldOfViewX", &DTFieldOfViewX, D(40.0), A},
    {"FieldOfViewY", &DTFieldOfViewY, D(40.0), A},
    {"FocalLength", &DTDouble, D(34.89327621672628), A},
    {"CameraFormat", &DTEnum, I(0), 0},
    {"UseFrameColor", &DTBool, B(false), 0},
    {"FrameColor", &DTColor3, D3(0.3, 0.3, 0.3), 0},
    {"ShowName", &DTBool, B(true), 0},
    {"ShowInfoOnMoving", &DTBool, B(true), 0},
    {"ShowGrid", &DTBool, B(true), 0},
    {"ShowOpticalCenter", &DTBool, B(false), 0},
    {"ShowAzimut", &DTBool, B(true), 0},
    {"ShowTimeCode", &DTBool, B(false), 0},
    {"ShowAudio", &DTBool, B(false), 0},
    {"AudioColor", &DTVector3D, D3(0, 1, 0), 0},
    {"NearPlane", &DTDouble, D(10.0), 0},
    {"FarPlane", &DTDouble, D(4000.0), 0},
    {"AutoComputeClipPanes", &DTBool, B(false), 0},
    {"ViewFrustum", &DTBool, B(true), 0},
    {"ViewFrustumNearFarPlane", &DTBool, B(false), 0},
    {"ViewFrustumBackPlaneMode", &DTEnum, I(2), 0},
    {"BackPlaneDistance", &DTDouble, D(100.0), 0},
    {"BackPlaneDistanceMode", &DTEnum, I(0), 0},
    {"ViewCameraToLookAt", &DTBool, B(true), 0},
    {"LockMode", &DTBool, B(false), 0},
    {"LockInterestNavigation", &DTBool, B(false), 0},
    {"FitImage", &DTBool, B(false), 0},
    {"Crop", &DTBool, B(false), 0},
    {"Center", &DTBool, B(true), 0},
    {"KeepRatio", &DTBool, B(true), 0},
    {"BackgroundMode", &DTEnum, I(0), 0},
    {"BackgroundAlphaTreshold", &DTDouble, D(0.5), 0},
    {"FrontPlateFitImage", &DTBool, B(false), 0},
    {"FrontPlateCrop", &DTBool, B(false), 0},
    {"FrontPlateCenter", &DTBool, B(true), 0},
    {"FrontPlateKeepRatio", &DTBool, B(true), 0},
    {"ShowFrontPlate", &DTBool, B(false), 0},
    {"ViewFrustumFrontPlaneMode", &DTEnum, I(2), 0},
    {"FrontPlaneDistance", &DTDouble, D(100.0), 0},
    {"ForegroundAlpha", &DTDouble, D(0.5), 0},
    {"DisplaySafeArea", &DTBool, B(false), 0},
    {"DisplaySafeAreaOnRender", &DTBool, B(false), 0},
    {"SafeAreaDisplayStyle", &DTEnum, I(1), 0},
    {"SafeAreaAspectRatio", &DTDouble, D(1.33333333333333), 0},
    {"Use2DMagnifierZoom", &DTBool, B(false), 0},
    {"2D Magnifier Zoom", &DTDouble, D(100.0), A},
    {"2D Magnifier X", &DTDouble, D(50.0), A},
    {"2D Magnifier Y", &DTDouble, D(50.0), A},
    {"CameraProjectionType", &DTEnum, I(0), 0},
    {"OrthoZoom", &DTDouble, D(1.0), 0},
    {"UseRealTimeDOFAndAA", &DTBool, B(false), 0},
    {"UseDepthOfField", &DTBool, B(false), 0},
    {"FocusSource", &DTEnum, I(0), 0},
    {"FocusAngle", &DTDouble, D(3.5), 0},
    {"FocusDistance", &DTDouble, D(200.0), 0},
    {"UseAntialiasing", &DTBool, B(false), 0},
    {"AntialiasingIntensity", &DTDouble, D(0.77777), 0},
    {"AntialiasingMethod", &DTEnum, I(0), 0},
    {"UseAccumulationBuffer", &DTBool, B(false), 0},
    {"FrameSamplingCount", &DTInteger, I(7), 0},
    {"FrameSamplingType", &DTEnum, I(1), 0},
    {"Color", &DTColor3, D3(0.8, 0.8, 0.8), 0},
};

class VQmtCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, mManager);
        // The first camera holds the class defaults; the tests use later ones.
        ASSERT_NE(nullptr, VQmtCamera::Create(mManager.get(), "first"));
        mCamera = VQmtCamera::Create(mManager.get(), "camera");
        ASSERT_NE(nullptr, mCamera);
    }

    ManagerPtr mManager = MakeManager();
    VQmtCamera* mCamera = nullptr;
};

TEST_F(VQmtCameraTest, PropertiesHaveTheirNamesTypesDefaultsAndFlagsInCreationOrder)
{
    // Checks the rows by name; the comparison of names after it adds the order and catches a
    // property that the table lacks.
    ExpectRows(*mCamera, kCameraRows);
    EXPECT_EQ(RowNames(kCameraRows), PropertyNames(*mCamera));

    // Reset brings changed values back, and the item lists do not grow.
    mCamera->FieldOfView.Set(90.0);
    mCamera->ApertureMode.Set(1);
    mCamera->Position.Set(VQmtCamera::Double3(1, 2, 3));
    mCamera->Reset();
    ExpectRows(*mCamera, kCameraRows);
    // Enum items are added when the properties are set up, so a Reset that added them again would
    // raise these counts.
    EXPECT_EQ(4, mCamera->ApertureMode.GetEnumCount());
    EXPECT_EQ(12, mCamera->FilmFormatIndex.GetEnumCount());
    // The list has 12 entries, so 11 is the last valid index.
    EXPECT_STREQ("IMax", mCamera->FilmFormatIndex.GetEnumValue(11));
    EXPECT_STREQ("Specific Distance", mCamera->AntialiasingMethod.GetEnumValue(1));
    EXPECT_STREQ("When Media", mCamera->ViewFrustumFrontPlaneMode.GetEnumValue(2));
    EXPECT_DOUBLE_EQ(179.0, mCamera->FieldOfView.GetMaxLimit());
    EXPECT_DOUBLE_EQ(0.05, mCamera->PixelAspectRatio.GetMinLimit());

    EXPECT_EQ(VQmtNodeAttribute::eCamera, mCamera->GetAttributeType());
    EXPECT_STREQ("Camera", mCamera->GetTypeName().Buffer());
}

TEST_F(VQmtCameraTest, FullFrameFilmGivesTheFieldOfViewOfAFiftyMillimetreLens)
{
    // Film sizes are stored in inches, hence the division of millimetres by 25.4.
    mCamera->SetApertureWidth(36.0 / 25.4);
    mCamera->SetApertureHeight(24.0 / 25.4);
    mCamera->SetSqueezeRatio(1.0);
    mCamera->SetApertureMode(VQmtCamera::eHorizontal);
    const double fieldOfView = mCamera->ComputeFieldOfView(50.0);
    // The half angle is atan(36 / (2 * 50)) = atan(0.36), about 19.799 degrees, and twice that is
    // 39.598.
    EXPECT_NEAR(39.598, fieldOfView, 5e-4);
    EXPECT_NEAR(50.0, mCamera->ComputeFocalLength(fieldOfView), 1e-9);

    // Focal length and angle of view describe the same lens, so setting one must show in the
    // other.
    mCamera->SetFocalLength(50.0);
    EXPECT_NEAR(fieldOfView, mCamera->GetAngleOfView(), 1e-12);
    mCamera->SetAngleOfView(fieldOfView);
    EXPECT_NEAR(50.0, mCamera->GetFocalLength(), 1e-9);
}

TEST_F(VQmtCameraTest, LensConversionsGiveZeroForInputsWithoutALens)
{
    // The default aperture mode works with the film height: 0.612 inch is 15.5448 mm, and half of
    // it divided by tan(12.5575 degrees) gives about 34.893, the FocalLength default in the table.
    EXPECT_DOUBLE_EQ(34.89327621672628, mCamera->ComputeFocalLength(25.115));
    EXPECT_NEAR(30.0, mCamera->ComputeFieldOfView(mCamera->ComputeFocalLength(30.0)), 1e-9);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative, not-a-number and infinite focal lengths have no usable angle; the answer is
    // exactly 0, not a tiny or undefined number.
    for (double focal : {0.0, -5.0, nan, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(0.0, mCamera->ComputeFieldOfView(focal)) << focal;
    }
    // Only angles strictly between 0 and 180 have a focal length; at 180 the tangent of the half
    // angle has no finite value.
    for (double angle : {0.0, -10.0, 180.0, 400.0, nan}) {
        EXPECT_EQ(0.0, mCamera->ComputeFocalLength(angle)) << angle;
    }
    // A film height of zero, which a file can carry, gives no lens either.
    mCamera->FilmHeight.Set(0.0);
    EXPECT_EQ(0.0, mCamera->ComputeFieldOfView(35.0));
    EXPECT_EQ(0.0, mCamera->ComputeFocalLength(40.0));
}

TEST_F(VQmtCameraTest, ClampingSetters)
{
    struct Case
    {
        double mValue;
        // The range is 1 to 179 with both ends allowed: 200 becomes 179 and 0.5 becomes 1.
        double mStored;
    } const fieldOfView[] = {{200.0, 179.0}, {0.5, 1.0}, {1.0, 1.0}, {179.0, 179.0}, {60.0, 60.0}};
    for (const Case& c : fieldOfView) {
        mCamera->SetDefaultFieldOfView(c.mValue);
        mCamera->SetDefaultFieldOfViewX(c.mValue);
        mCamera->SetDefaultFieldOfViewY(c.mValue);
        EXPECT_EQ(c.mStored, mCamera->GetDefaultFieldOfView()) << c.mValue;
        EXPECT_EQ(c.mStored, mCamera->GetDefaultFieldOfViewX()) << c.mValue;
        EXPECT_EQ(c.mStored, mCamera->GetDefaultFieldOfViewY()) << c.mValue;
    }

    // The near plane may not pass the far plane. 5000 lies beyond the default far plane of 4000,
    // so the far plane is moved out to 5000 as well.
    mCamera->SetNearPlane(5000.0);
    EXPECT_EQ(5000.0, mCamera->GetNearPlane());
    EXPECT_EQ(5000.0, mCamera->GetFarPlane());
    // The other way round: the far plane is raised to its minimum of 0.001 and pulls the near
    // plane down from 5000 with it.
    mCamera->SetFarPlane(0.0);
    EXPECT_EQ(0.001, mCamera->GetFarPlane());
    EXPECT_EQ(0.001, mCamera->GetNearPlane());
    // The far plane also has an upper limit, 600000.
    mCamera->SetFarPlane(1e9);
    EXPECT_EQ(600000.0, mCamera->GetFarPlane());
    mCamera->SetNearPlane(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(0.001, mCamera->GetNearPlane());

    mCamera->SetPixelRatio(0.0);
    EXPECT_EQ(0.05, mCamera->GetPixelRatio());
}

TEST_F(VQmtCameraTest, FilmPresetsAndFilmSetters)
{
    mCamera->SetApertureFormat(VQmtCamera::e35mmAnamorphic);
    EXPECT_EQ(VQmtCamera::e35mmAnamorphic, mCamera->GetApertureFormat());
    EXPECT_EQ(0.864, mCamera->GetApertureWidth());
    EXPECT_EQ(0.732, mCamera->GetApertureHeight());
    EXPECT_EQ(2.0, mCamera->GetSqueezeRatio());
    // The film aspect is plain width over height, about 1.18; the squeeze ratio of 2 does not
    // enter it.
    EXPECT_DOUBLE_EQ(0.864 / 0.732, mCamera->FilmAspectRatio.Get());

    // An unknown preset marks the film back custom and keeps the film.
    mCamera->SetApertureFormat(static_cast<VQmtCamera::ECameraApertureFormat>(12));
    EXPECT_EQ(VQmtCamera::eCustomAperture, mCamera->GetApertureFormat());
    EXPECT_EQ(0.864, mCamera->GetApertureWidth());

    // Setting the current width changes nothing, not even the format.
    mCamera->SetApertureFormat(VQmtCamera::eIMAX);
    // 2.772 is the width the preset has just stored, so this must count as no change.
    mCamera->SetApertureWidth(2.772);
    EXPECT_EQ(VQmtCamera::eIMAX, mCamera->GetApertureFormat());
    // A real change of width turns the format into custom, and 0 is raised to the smallest film
    // size, 0.0001.
    mCamera->SetApertureWidth(0.0);
    EXPECT_EQ(0.0001, mCamera->GetApertureWidth());
    EXPECT_EQ(VQmtCamera::eCustomAperture, mCamera->GetApertureFormat());
    // Not-a-number ends at the same minimum, so width and height are equal and the aspect becomes
    // 1.
    mCamera->SetApertureHeight(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(0.0001, mCamera->GetApertureHeight());
    EXPECT_DOUBLE_EQ(1.0, mCamera->FilmAspectRatio.Get());
}

TEST_F(VQmtCameraTest, ResolutionPresetsAndAspectModes)
{
    // A preset on a window-sized camera leaves it at a fixed resolution.
    mCamera->SetFormat(VQmtCamera::eD1NTSC);
    EXPECT_EQ(VQmtCamera::eFixedResolution, mCamera->GetAspectRatioMode());
    EXPECT_EQ(720.0, mCamera->GetAspectWidth());
    EXPECT_EQ(486.0, mCamera->GetAspectHeight());
    EXPECT_DOUBLE_EQ(0.8999999999775, mCamera->GetPixelRatio());
    EXPECT_EQ(VQmtCamera::eD1NTSC, mCamera->GetFormat());

    // A preset on a fixed-ratio camera keeps the ratio representation.
    mCamera->SetAspect(VQmtCamera::eFixedRatio, 1.5, 0.0);
    mCamera->SetFormat(VQmtCamera::eHD);
    EXPECT_EQ(VQmtCamera::eFixedRatio, mCamera->GetAspectRatioMode());
    // The size of 1920 by 1080 is folded into one ratio, multiplied by the preset's pixel ratio,
    // about 1.7778.
    EXPECT_DOUBLE_EQ(1920.0 / 1080.0 * 0.99999999995625, mCamera->GetAspectWidth());
    EXPECT_EQ(1.0, mCamera->GetAspectHeight());
    EXPECT_EQ(VQmtCamera::eHD, mCamera->GetFormat());

    // "128 x 128" and unknown values have no preset.
    for (int format : {9, 11, -1}) {
        // Each pass starts from a real preset, so a custom format afterwards must come from the
        // call under test and the kept width is a known one.
        mCamera->SetFormat(VQmtCamera::eFullScreen);
        const double width = mCamera->GetAspectWidth();
        mCamera->SetFormat(static_cast<VQmtCamera::ECameraFormat>(format));
        EXPECT_EQ(VQmtCamera::eCustomFormat, mCamera->GetFormat()) << format;
        EXPECT_EQ(width, mCamera->GetAspectWidth()) << format;
    }

    // The lower limit depends on the mode. A size in pixels is at least 1 and a ratio at least
    // 0.001; the window mode stores 0.5 as it is, and the fixed ratio mode replaces the height of
    // 7 by 1.
    struct Case
    {
        VQmtCamera::ECameraAspectRatioMode mMode;
        double mWidth, mHeight;
        double mStoredWidth, mStoredHeight;
    } const cases[] = {
        {VQmtCamera::eFixedResolution, 0.5, 0.5, 1.0, 1.0}, {VQmtCamera::eWindowSize, 0.5, 0.5, 0.5, 0.5},
        {VQmtCamera::eFixedRatio, 0.0, 7.0, 0.001, 1.0},    {VQmtCamera::eFixedWidth, 0.0, 0.0, 1.0, 0.001},
        {VQmtCamera::eFixedHeight, 0.0, 0.0, 0.001, 1.0},
    };
    for (const Case& c : cases) {
        // Puts a preset back before each case, so that the custom format seen below is the work of
        // SetAspect.
        mCamera->SetFormat(VQmtCamera::ePAL);
        mCamera->SetAspect(c.mMode, c.mWidth, c.mHeight);
        EXPECT_EQ(c.mStoredWidth, mCamera->GetAspectWidth()) << c.mMode;
        EXPECT_EQ(c.mStoredHeight, mCamera->GetAspectHeight()) << c.mMode;
        EXPECT_EQ(c.mMode, mCamera->GetAspectRatioMode());
        EXPECT_EQ(VQmtCamera::eCustomFormat, mCamera->GetFormat());
    }
    // Without a width and height there is nothing to divide, and the ratio passed in comes back.
    EXPECT_DOUBLE_EQ(1.3333333333, VQmtCamera::ComputePixelRatio(0, 0, 1.3333333333));
}

TEST_F(VQmtCameraTest, DegenerateCamerasGiveTheIdentityMatrix)
{
    const VQmtMatrix identity;
    const VQmtXMatrix worldToCamera;
    // Shows that an intact camera gives something other than the identity; without this the loop
    // below would pass for a method that always returned it.
    EXPECT_TRUE(mCamera->ComputePerspective(640, 480, true) != identity);

    struct Case
    {
        const char* mWhat;
        int mWidth, mHeight;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the camera as an argument.
        void (*mBreak)(VQmtCamera&);
    } const cases[] = {
        {"near equals far", 640, 480, [](VQmtCamera& c) { c.NearPlane.Set(c.FarPlane.Get()); }},
        {"zero height", 640, 0, [](VQmtCamera&) {}},
        {"zero width", 0, 480, [](VQmtCamera&) {}},
        {"negative focal length", 640, 480, [](VQmtCamera& c) { c.FocalLength.Set(-35.0); }},
        {"zero film width", 640, 480, [](VQmtCamera& c) { c.FilmWidth.Set(0.0); }},
        {"zero film height", 640, 480, [](VQmtCamera& c) { c.FilmHeight.Set(0.0); }},
        {"negative near plane", 640, 480, [](VQmtCamera& c) { c.NearPlane.Set(-1.0); }},
        {"not-a-number focal length", 640, 480,
         [](VQmtCamera& c) { c.FocalLength.Set(std::numeric_limits<double>::quiet_NaN()); }},
        {"zero ortho zoom", 640, 480,
         [](VQmtCamera& c) {
             // The zoom matters only to the orthogonal projection, so the type has to be switched
             // as well.
             c.SetProjectionType(VQmtCamera::eOrthogonal);
             c.OrthoZoom.Set(0.0);
         }},
        {"unknown projection", 640, 480, [](VQmtCamera& c) { c.ProjectionType.Set(5); }},
    };
    for (const Case& c : cases) {
        // Undoes the damage of the case before, so each case fails for its own reason alone.
        mCamera->Reset();
        c.mBreak(*mCamera);
        EXPECT_TRUE(mCamera->ComputePerspective(c.mWidth, c.mHeight, true) == identity) << c.mWhat;
        EXPECT_TRUE(mCamera->ComputeWorldToScreen(c.mWidth, c.mHeight, worldToCamera) == identity) << c.mWhat;
    }
}

TEST_F(VQmtCameraTest, PerspectiveMatrixAndViewTests)
{
    // A square print with a lens whose vertical half-angle has tangent 1.
    mCamera->FilmWidth.Set(1.0);
    // Half of a 1 inch film is 12.7 mm; divided by a focal length of 12.7 it gives the tangent 1,
    // and the 100 by 100 picture carries it over to both axes.
    mCamera->FocalLength.Set(12.7);
    mCamera->NearPlane.Set(1.0);
    mCamera->FarPlane.Set(3.0);
    const VQmtMatrix P = mCamera->ComputePerspective(100, 100, false);
    EXPECT_DOUBLE_EQ(1.0, P.Get(0, 0));
    EXPECT_DOUBLE_EQ(1.0, P.Get(1, 1));
    // With near 1 and far 3 the depth terms are -(3 + 1) / (3 - 1) = -2 here and -2 * 3 * 1 / (3 -
    // 1) = -3 in the last row. Points are row vectors, so that row holds the translation.
    EXPECT_DOUBLE_EQ(-2.0, P.Get(2, 2));
    EXPECT_DOUBLE_EQ(-1.0, P.Get(2, 3));
    EXPECT_DOUBLE_EQ(-3.0, P.Get(3, 2));
    EXPECT_DOUBLE_EQ(0.0, P.Get(3, 3));

    // The film offset moves the screen by twice the offset over the film.
    mCamera->FilmOffset.Set(VQmtCamera::Double2(0.25, 0.0));
    const VQmtMatrix shifted = mCamera->ComputePerspective(100, 100, true);
    const VQmtVector4 onAxis = shifted.MultNormalize(VQmtVector4(0.0, 0.0, -2.0, 1.0));
    // 2 * 0.25 / 1.0 = 0.5, and the picture moves to the negative side. MultNormalize has already
    // divided by the fourth coordinate.
    EXPECT_NEAR(-0.5, onAxis[0], 1e-12);

    // Matrices made by hand: the camera space is the world (the depth is x),
    // the screen shows y across and z up.
    VQmtMatrix camera;
    VQmtMatrix screen;
    for (int i = 0; i < 4; ++i) {
        // A new matrix is the identity, so its diagonal is cleared before the axes are reassigned.
        screen.Set(i, i, 0.0);
    }
    // Rows are the source axes and columns the target ones: y goes to screen x, z to screen y and
    // x to the depth.
    screen.Set(1, 0, 1.0);
    screen.Set(2, 1, 1.0);
    screen.Set(0, 2, 1.0);
    screen.Set(3, 3, 1.0);
    mCamera->NearPlane.Set(10.0);
    mCamera->FarPlane.Set(100.0);
    // On the near plane and on two screen edges at once: the limits themselves count as in view.
    EXPECT_TRUE(mCamera->IsPointInView(screen, camera, VQmtVector4(10.0, 1.0, -1.0)));
    EXPECT_TRUE(mCamera->IsPointInView(screen, camera, VQmtVector4(100.0, 0.0, 0.0)));
    EXPECT_FALSE(mCamera->IsPointInView(screen, camera, VQmtVector4(9.0, 0.0, 0.0)));
    // The depth of 50 is fine, but the screen position of 1.5 lies outside the range from -1 to 1.
    EXPECT_FALSE(mCamera->IsPointInView(screen, camera, VQmtVector4(50.0, 1.5, 0.0)));
    EXPECT_FALSE(mCamera->IsPointInView(screen, camera, VQmtVector4(100.5, 0.0, 0.0)));
    // A matrix that sends the point to infinity places nothing in view.
    VQmtMatrix flat;
    // The point's fourth coordinate now becomes 0, so there is no finite screen position to
    // compare.
    flat.Set(3, 3, 0.0);
    EXPECT_FALSE(mCamera->IsPointInView(flat, camera, VQmtVector4(50.0, 0.0, 0.0)));

    VQmtVector4 behind[8];
    VQmtVector4 straddling[8];
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the corner: i = 5 gives (2, -0.5, 0.5). The corners are
        // centred on the screen, but their depths of 1 and 2 are in front of the near plane at 10.
        behind[i] = VQmtVector4(1.0 + (i & 1), (i & 2) ? 0.5 : -0.5, (i & 4) ? 0.5 : -0.5);
        // Only corner 0, at depth 20, lies between the planes, and one such corner is enough for
        // the box to count as in view.
        straddling[i] = VQmtVector4(i == 0 ? 20.0 : 1.0, (i & 2) ? 0.5 : -0.5, (i & 4) ? 0.5 : -0.5);
    }
    EXPECT_FALSE(mCamera->IsBoundingBoxInView(screen, camera, behind));
    EXPECT_TRUE(mCamera->IsBoundingBoxInView(screen, camera, straddling));
    EXPECT_FALSE(mCamera->IsBoundingBoxInView(screen, camera, nullptr));
}

TEST_F(VQmtCameraTest, AccessorsOfBackgroundAndRenderOptions)
{
    // A name that was never set reads as null, not as an empty string, so callers have to test the
    // pointer.
    EXPECT_EQ(nullptr, mCamera->GetBackgroundFileName());
    EXPECT_EQ(nullptr, mCamera->GetBackgroundMediaName());
    mCamera->SetBackgroundFileName("plate.png");
    EXPECT_STREQ("plate.png", mCamera->GetBackgroundFileName());

    // The value replaces the whole set of options: it turns on fitting and keeping the ratio, and
    // it turns off centring, which is on by default.
    mCamera->SetBackgroundPlacementOptions(5);
    EXPECT_TRUE(mCamera->FitImage.Get());
    EXPECT_TRUE(mCamera->KeepRatio.Get());
    EXPECT_FALSE(mCamera->Center.Get());
    EXPECT_FALSE(mCamera->Crop.Get());
    EXPECT_EQ(5u, mCamera->GetBackgroundPlacementOptions());

    mCamera->SetRenderOptionsUsageTime(VQmtCamera::eInteractive);
    EXPECT_TRUE(mCamera->UseRealTimeDOFAndAA.Get());
    // 2 is not a known usage time and is ignored, so the earlier choice stays.
    mCamera->SetRenderOptionsUsageTime(static_cast<VQmtCamera::ECameraRenderOptionsUsageTime>(2));
    EXPECT_TRUE(mCamera->UseRealTimeDOFAndAA.Get());
    EXPECT_EQ(VQmtCamera::eInteractive, mCamera->GetRenderOptionsUsageTime());

    // The property stores components outside 0 to 1 unchanged. GetBackgroundColor limits them when
    // reading and adds an alpha of 1, while GetDefaultBackgroundColor returns them as stored.
    mCamera->BackgroundColor.Set(VQmtCamera::Double3(1.5, -1.0, 0.5));
    const VQmtColor clamped = mCamera->GetBackgroundColor();
    EXPECT_EQ(VQmtColor(1.0, 0.0, 0.5, 1.0), clamped);
    const VQmtColor stored = mCamera->GetDefaultBackgroundColor();
    EXPECT_EQ(1.5, stored.mRed);
    EXPECT_EQ(-1.0, stored.mGreen);
}

TEST_F(VQmtCameraTest, PositionFollowsTheNode)
{
    // Without a node the position lives only in the camera's own property.
    mCamera->SetPosition(VQmtVector4(1.0, 2.0, 3.0));
    EXPECT_EQ(3.0, mCamera->Position.Get()[2]);

    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    ASSERT_NE(nullptr, node);
    node->SetNodeAttribute(mCamera);
    ASSERT_EQ(node, mCamera->GetNode());
    node->LclTranslation.Set(VQmtCamera::Double3(7.0, 8.0, 9.0));
    // Once the camera hangs on a node, GetPosition reads the node's translation, even when that
    // was changed without the camera.
    EXPECT_EQ(7.0, mCamera->GetPosition()[0]);
    // With a node the setter writes both places, so the property and the node agree afterwards.
    mCamera->SetPosition(VQmtVector4(4.0, 5.0, 6.0));
    EXPECT_EQ(4.0, node->LclTranslation.Get()[0]);
    EXPECT_EQ(4.0, mCamera->Position.Get()[0]);
}

TEST_F(VQmtCameraTest, CopiesAndClonesCarryEveryValue)
{
    VQmtCamera* source = VQmtCamera::Create(mManager.get(), "source");
    ASSERT_NE(nullptr, source);
    // Set before the focal length on purpose or not, this stays 70: the stored field of view is
    // not recomputed when SetFocalLength stores 18.
    source->SetDefaultFieldOfView(70.0);
    source->SetFocalLength(18.0);
    source->SetDefaultOpticalCenterX(0.25);
    source->Magnifier2DZoom.Set(250.0);
    ASSERT_TRUE(source->FilmOffset.Set(VQmtCamera::Double2(0.1, 0.2)));
    ASSERT_EQ(0.2, source->FilmOffset.Get()[1]);
    source->SetNearPlane(2.0);
    source->SetBackgroundMediaName("media");

    *mCamera = *source;
    EXPECT_EQ(70.0, mCamera->GetDefaultFieldOfView());
    EXPECT_EQ(18.0, mCamera->GetFocalLength());
    EXPECT_EQ(0.25, mCamera->GetDefaultOpticalCenterX());
    EXPECT_EQ(250.0, mCamera->Magnifier2DZoom.Get());
    EXPECT_EQ(0.2, mCamera->FilmOffset.Get()[1]);
    EXPECT_EQ(2.0, mCamera->GetNearPlane());
    EXPECT_STREQ("media", mCamera->GetBackgroundMediaName());
    // Each keeps its own values afterwards.
    source->SetPosition(VQmtVector4(9.0, 9.0, 9.0));
    // The copy still has the default z of -50, so assignment copied the values and did not tie the
    // two cameras together.
    EXPECT_EQ(-50.0, mCamera->Position.Get()[2]);

    VQmtNode* container = VQmtNode::Create(mManager.get(), "container");
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        // Both clone types have to carry the values and the name and connect the clone to the
        // container given here.
        VQmtCamera* clone = source->TypedClone(container, type);
        ASSERT_NE(nullptr, clone) << type;
        EXPECT_STREQ("source", clone->GetName());
        EXPECT_EQ(70.0, clone->GetDefaultFieldOfView()) << type;
        EXPECT_EQ(18.0, clone->GetFocalLength()) << type;
        EXPECT_EQ(250.0, clone->Magnifier2DZoom.Get()) << type;
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }
    // 3 is no clone type, and the answer is null rather than a default kind of copy.
    EXPECT_EQ(nullptr, source->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)));
}

} // namespace
