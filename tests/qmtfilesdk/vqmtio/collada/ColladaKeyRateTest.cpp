// The frame rate a Collada read gives its scene: the rate its key times are
// evenly spaced at, taken with the precision the times are written at; a
// fixed mode's rate where the times lie on its frames, else the shortest
// decimal rate. Keys spaced too far apart for frames keep the scene's rate
// where they lie on its frames. Times on no grid, or at one time only,
// leave the rate the scene had and the read says which rate that is.

#include "ColladaFixture.h"

#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "vqmtio/collada/VColladaKeyRate.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// count times from start at the rate, each as a text of that many
// decimals reads back (0 decimals: exact).
std::vector<double> Frames(double rate, int count, int decimals, double start = 0.0)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const double exact = start + i / rate;
        char text[64];
        std::snprintf(text, sizeof(text), "%.*f", decimals, exact);
        times.push_back(decimals > 0 ? std::strtod(text, nullptr) : exact);
    }
    return times;
}

} // namespace

TEST(ColladaKeyRate, TimesGiveTheRateTheyAreSpacedAt)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<double>> samplers;
        double step; // the unit of the last digit written
        VColladaKeyRate::EResult result;
        double rate;
    };
    const Case cases[] = {
        {"24 fps, 6 decimals", {Frames(24, 48, 6)}, 1e-6, VColladaKeyRate::eEven, 24.0},
        {"25 fps, 6 decimals", {Frames(25, 4, 6)}, 1e-6, VColladaKeyRate::eEven, 25.0},
        {"30 fps, 6 decimals", {Frames(30, 4, 6)}, 1e-6, VColladaKeyRate::eEven, 30.0},
        {"60 fps, 6 decimals", {Frames(60, 4, 6)}, 1e-6, VColladaKeyRate::eEven, 60.0},
        {"120 fps, 6 decimals", {Frames(120, 4, 6)}, 1e-6, VColladaKeyRate::eEven, 120.0},
        {"120 fps for a minute", {Frames(120, 7200, 6)}, 1e-6, VColladaKeyRate::eEven, 120.0},
        {"30 fps at 3 decimals", {Frames(30, 90, 3)}, 1e-3, VColladaKeyRate::eEven, 30.0},
        {"NTSC", {Frames(VTime::GetFrameRate(VTime::eModeNtscFull), 300, 6)}, 1e-6, VColladaKeyRate::eEven,
         VTime::GetFrameRate(VTime::eModeNtscFull)},
        {"a custom capture rate", {Frames(107.526878, 400, 9)}, 1e-9, VColladaKeyRate::eEven, 107.526878},
        {"written exactly", {Frames(50, 10, 0)}, 0.0, VColladaKeyRate::eEven, 50.0},
        {"starting at 2 s", {Frames(60, 10, 6, 2.0)}, 1e-6, VColladaKeyRate::eEven, 60.0},
        // One channel every frame, another every second frame: the finer.
        {"two samplers", {Frames(30, 10, 6), Frames(60, 20, 6)}, 1e-6, VColladaKeyRate::eEven, 60.0},
        // The channels of a rig share their times, kept once each.
        {"a thousand channels", std::vector<std::vector<double>>(1000, Frames(120, 240, 6)), 1e-6,
         VColladaKeyRate::eEven, 120.0},
        // Keys at every tenth frame of 30 fps lie evenly at 3 a second.
        {"sparse keys", {{0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}}, 0.0, VColladaKeyRate::eEven, 3.0},
        {"whole seconds", {{0, 1, 2, 3}}, 1.0, VColladaKeyRate::eEven, 1.0},
        {"uneven", {{0.0, 0.1, 0.25, 0.7}}, 0.01, VColladaKeyRate::eUneven, 0.0},
        {"a frame off by a tenth", {{0.0, 1 / 30.0, 2.1 / 30.0, 3 / 30.0}}, 0.0, VColladaKeyRate::eUneven, 0.0},
        {"closer than the highest rate", {{0.0, 0.0001, 0.0002}}, 1e-4, VColladaKeyRate::eUneven, 0.0},
        {"one time", {{0.5, 0.5}, {0.5}}, 0.1, VColladaKeyRate::eOneTime, 0.0},
        {"no keys", {}, 0.0, VColladaKeyRate::eNoKeys, 0.0},
        {"no finite time", {{std::nan(""), INFINITY}}, 0.0, VColladaKeyRate::eNoKeys, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VColladaKeyRate rate;
        for (const std::vector<double>& times : c.samplers)
            rate.Add(times, c.step);
        EXPECT_EQ(rate.Find(), c.result);
        if (c.result == VColladaKeyRate::eEven) {
            EXPECT_DOUBLE_EQ(rate.GetRate(), c.rate);
        }
    }
}

namespace {

// A document with one node whose X translation is keyed at the times;
// extra stands in its visual scene.
std::string Animated(const std::vector<std::string>& times, const std::string& extra = std::string())
{
    std::string input, output;
    for (size_t i = 0; i < times.size(); ++i) {
        input += (i > 0 ? " " : "") + times[i];
        output += (i > 0 ? " " : "") + std::to_string(i);
    }
    const std::string count = std::to_string(times.size());
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_animations>
    <animation id="a">
      <source id="in"><float_array id="in-a" count=")" +
           count + R"(">)" + input + R"(</float_array>
        <technique_common><accessor source="#in-a" count=")" +
           count + R"("><param name="TIME" type="float"/></accessor></technique_common></source>
      <source id="out"><float_array id="out-a" count=")" +
           count + R"(">)" + output + R"(</float_array>
        <technique_common><accessor source="#out-a" count=")" +
           count + R"("><param name="X" type="float"/></accessor></technique_common></source>
      <sampler id="s"><input semantic="INPUT" source="#in"/><input semantic="OUTPUT" source="#out"/></sampler>
      <channel source="#s" target="box/location.X"/>
    </animation>
  </library_animations>
  <library_visual_scenes>
    <visual_scene id="v"><node id="box" name="box"><translate sid="location">0 0 0</translate></node>)" +
           extra + R"(</visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#v"/></scene>
</COLLADA>
)";
}

} // namespace

TEST_F(ColladaFixture, TheSceneRunsAtTheRateItsKeysAreSpacedAtAndTheReadSaysWhich)
{
    struct Case
    {
        std::vector<std::string> times;
        double rate;
        const char* said;
    };
    const Case cases[] = {
        {{"0.000000", "0.016667", "0.033333", "0.050000"},
         60.0,
         "The animation's key times are evenly spaced at 60 frames a second: the scene runs at that rate."},
        {{"0", "0.008333", "0.016667"}, 120.0, "evenly spaced at 120 frames a second"},
        {{"1", "1.04", "1.08"}, 25.0, "evenly spaced at 25 frames a second"},
        // Keys set by hand half a second apart are no frames: they lie on
        // frames of the scene's rate, which stays.
        {{"0", "0.5", "1"},
         30.0,
         "The animation's key times are evenly spaced at 2 a second, too far apart for frames, and lie on the frames "
         "of 30 frames a second: the scene runs at that rate."},
        // A sparse spacing that no frame of the scene's rate holds is taken.
        {{"0", "0.08", "0.16"}, 12.5, "evenly spaced at 12.5 frames a second"},
        {{"0", "0.1", "0.25", "0.7"},
         30.0,
         "The animation's key times are not evenly spaced, which gives no frame rate: the scene is given 30 frames "
         "a second and the keys keep their times."},
        {{"0.5"},
         30.0,
         "The animation's keys all lie at one time, which gives no frame rate: the scene is given 30 frames a second."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times.front() + " ... " + c.times.back());
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(ReadText(Animated(c.times))) << error << messages;
        ASSERT_NE(scene->GetGlobalTimeSettings(), nullptr);
        EXPECT_DOUBLE_EQ(scene->GetGlobalTimeSettings()->GetFrameRate(), c.rate);
        EXPECT_NE(messages.find(c.said), std::string::npos) << messages;
        EXPECT_EQ(messages.find("frames a second"), messages.rfind("frames a second")) << messages;
    }
    // A rate the document names is the scene's, whatever the keys' spacing;
    // one that is no rate is said and not taken.
    struct Named
    {
        const char* rate;
        double taken;
        const char* said;
    };
    const Named named[] = {
        {"24", 24.0, "The document names its frame rate: the scene runs at 24 frames a second."},
        {"107.526878", 107.526878, "the scene runs at 107.526878 frames a second."},
        {"-5", 60.0, "The frame rate \"-5\" of visual scene v is no rate from above 0 to 6000 frames a second and is "
                     "not taken."},
        {"fast", 60.0, "The frame rate \"fast\" of visual scene v is no rate"},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.rate);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(ReadText(Animated({"0", "0.016667", "0.033333"},
                                      std::string("<extra><technique profile=\"EXPORTER\"><frame_rate>") + n.rate +
                                          "</frame_rate></technique></extra>")))
            << error << messages;
        EXPECT_DOUBLE_EQ(scene->GetGlobalTimeSettings()->GetFrameRate(), n.taken);
        EXPECT_NE(messages.find(n.said), std::string::npos) << messages;
    }
    // A document without animation says nothing of a rate.
    scene->Destroy();
    scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(Read(Fixture("primitives.dae"))) << error;
    EXPECT_EQ(messages.find("frames a second"), std::string::npos) << messages;
}
