/*
 * Writes the scene's global light, time and camera settings through single writer methods and
 * reads the resulting records back with the fixture's helpers. Values are set on the scene first,
 * then Write runs the writer call given to it, and Enter, Next and Leave walk through the output.
 * The light test writes twice, because its second half depends on a shadow plane that the first
 * half must not have.
 */
#include "GeometryRecordFixture.h"

#include "base/math/VQmtColor.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"

namespace {
typedef std::vector<double> Numbers;
typedef std::vector<std::string> Words;
} // namespace

typedef GeometryRecordFixture SettingsRecordTest;

TEST_F(SettingsRecordTest, ShadowPlanesOnlyWithAPlaneAndFogAlphaAlwaysOne)
{
    VQmtGlobalLightSettings* light = scene->GetGlobalLightSettings();
    // The fog alpha is set to 0.5 but must be read back as 1.0, whereas the ambient colour keeps
    // its alpha of 0.4.
    light->SetFogColor(VQmtColor(0.2, 0.3, 0.4, 0.5));
    light->SetAmbientColor(VQmtColor(0.1, 0.2, 0.3, 0.4));
    Write([&](VQmtWriterQmt6& writer) { writer.WriteGlobalLightSettings(*scene); });
    ASSERT_TRUE(Enter("AmbientRenderSettings"));
    EXPECT_EQ(Next("AmbientLightColor").mNumbers, (Numbers{0.1, 0.2, 0.3, 0.4}));
    Leave();
    ASSERT_TRUE(Enter("FogOptions"));
    EXPECT_EQ(Next("FogColor").mNumbers, (Numbers{0.2, 0.3, 0.4, 1.0}));
    Leave();
    EXPECT_FALSE(Next("ShadowPlanes").mFound);

    VQmtGlobalLightSettings::VQmtShadowPlane plane;
    // A disabled plane still counts and is written; its state is the last number of the record,
    // the 0 after the three origin and three normal values.
    plane.mEnable = false;
    plane.mOrigin = VQmtVector4(1, 2, 3);
    plane.mNormal = VQmtVector4(0, 0, 1);
    light->AddShadowPlane(plane);
    light->SetShadowEnable(true);
    light->SetShadowIntensity(0.75);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteGlobalLightSettings(*scene); });
    ASSERT_TRUE(Enter("ShadowPlanes"));
    EXPECT_EQ(Next("Version").mNumbers, Numbers{108});
    EXPECT_EQ(Next("Count").mNumbers, Numbers{1});
    const ReadRecord written = Next("Plane");
    EXPECT_EQ(written.mTypes, "DDDDDDI");
    EXPECT_EQ(written.mNumbers, (Numbers{1, 2, 3, 0, 0, 1, 0}));
    EXPECT_EQ(Next("UseShadow").mNumbers, Numbers{1});
    EXPECT_EQ(Next("ShadowIntensity").mNumbers, Numbers{0.75});
}

TEST_F(SettingsRecordTest, TimeSettingsCarryMarkersAndTheSpanInTicks)
{
    VQmtGlobalTimeSettings* time = scene->GetGlobalTimeSettings();
    VQmtGlobalTimeSettings::VQmtTimeMarker marker;
    marker.mName = "cue";
    // Marker and span times are raw ticks, so 1234, 10 and 20 must come back unchanged.
    marker.mTime = VTime(1234);
    marker.mLoop = true;
    time->AddTimeMarker(marker);
    time->SetTimelineDefautTimeSpan(VTimeSpan(VTime(10), VTime(20)));
    scene->GetGlobalCameraSettings()->SetDefaultCamera("Producer Front");
    Write([&](VQmtWriterQmt6& writer) {
        writer.WriteGlobalTimeSettings(*scene);
        writer.WriteGlobalCameraSettings(*scene);
    });
    ASSERT_TRUE(Enter("Settings"));
    EXPECT_TRUE(Next("FrameRate").mFound);
    EXPECT_EQ(Next("ReferenceTimeIndex").mTypes, "I");
    // The marker record has both a name and a block, so it is opened by hand here. The Leave after
    // "Loop" closes the marker, and the later one closes "Settings".
    ASSERT_TRUE(in.FieldReadBegin("TimeMarker"));
    EXPECT_STREQ(in.FieldReadC(), "cue");
    ASSERT_TRUE(in.FieldReadBlockBegin());
    EXPECT_EQ(in.FieldReadT("Time").Get(), 1234);
    EXPECT_EQ(in.FieldReadI("Loop", 0), 1);
    Leave();
    ASSERT_TRUE(in.FieldReadBegin("TimeLineStartTime"));
    // Checks the stored type before the value is read: 'L' is the 64-bit integer that tick counts
    // are written as.
    EXPECT_EQ(in.FieldReadGetType(), 'L');
    EXPECT_EQ(in.FieldReadLL(), 10);
    in.FieldReadEnd();
    EXPECT_EQ(in.FieldReadLL("TimeLineStopTime", 0), 20);
    Leave();
    ASSERT_TRUE(Enter("RendererSetting"));
    EXPECT_EQ(Next("DefaultCamera").mWords, Words{"Producer Front"});
}
