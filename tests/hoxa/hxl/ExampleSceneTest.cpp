/*
 * Runs the example scene script in a reset host and checks the scene it leaves, by way of the
 * host's dump and the facts that SceneComparison draws from it. The first test pins counts and
 * single facts of the untouched scene. The second reloads the dumped scene for each case, makes
 * one scripted change and expects the comparison to name the part where it lies. Host and session
 * are reached through static calls and so shared by the tests, which is why the fixture resets the
 * host on both sides of each one.
 */
#include "host/HostAnimCurve.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"
#include "testapi/SceneComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using hoxa::HoxaTestHost;
using hoxa::SceneComparison;

namespace {

// The example scene that the main job exports and imports, built by its
// script in a fresh host.
class ExampleSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
        engine = &hoxa::HxlScriptEngine::install();
        // The script is looked up three levels above the test data folder, so moving either one
        // fails these tests here, before their bodies start.
        std::ifstream in(std::string(QMT_TEST_DATA_DIR) + "/../../../examples/scene.hxl");
        ASSERT_TRUE(in) << "examples/scene.hxl";
        std::stringstream text;
        text << in.rdbuf();
        hoxa::HxlValue result;
        const auto& errors = engine->interpreter().errors();
        // The failure text is built only after the run has failed; the empty check is needed
        // because back() on an empty list is undefined.
        ASSERT_TRUE(engine->interpreter().run(text.str(), result)) << (errors.empty() ? "" : errors.back());
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // The whole fact must match, so a changed number format or path fails as much as a missing
    // fact.
    static bool has(const std::vector<std::string>& facts, const std::string& fact)
    {
        return std::find(facts.begin(), facts.end(), fact) != facts.end();
    }

    hoxa::HxlScriptEngine* engine = nullptr;
};

TEST_F(ExampleSceneTest, HoldsAnAnimatedSkinnedTexturedScene)
{
    // Held as a non-const map because operator[] adds a missing key as 0, which then fails its
    // expectation instead of throwing.
    std::map<std::string, int> counts = SceneComparison::counts(HoxaTestHost::dump());
    EXPECT_EQ(counts["nodes"], 7); // rig_grp, tentacle, three joints, camera, light
    EXPECT_EQ(counts["meshes"], 1);
    EXPECT_EQ(counts["materials"], 1);
    EXPECT_EQ(counts["textures"], 1);
    EXPECT_EQ(counts["skins"], 1);
    EXPECT_EQ(counts["cameras"], 1);
    EXPECT_EQ(counts["lights"], 1);
    EXPECT_EQ(counts["curves"], 5);
    EXPECT_EQ(counts["keys"], 13);

    std::map<std::string, std::vector<std::string>> facts = SceneComparison::facts();
    const auto& hierarchy = facts["hierarchy"];
    EXPECT_TRUE(has(hierarchy, "|rig_grp|joint1|joint2|joint3 joint"));
    EXPECT_TRUE(has(hierarchy, "|rig_grp|tentacle|<mesh> mesh"));
    EXPECT_TRUE(has(hierarchy, "|shotCam|<camera> camera"));
    EXPECT_TRUE(has(hierarchy, "|keyLight|<pointLight> pointLight"));
    // A 1 x 6 grid: 14 points, 6 faces, one UV per corner in "map1".
    const auto& meshes = facts["meshes"];
    // One fact per point is counted: a strip one face wide and six long has 2 x 7 = 14.
    EXPECT_EQ(std::count_if(meshes.begin(), meshes.end(),
                            [](const std::string& f) { return f.find(" point ") != std::string::npos; }),
              14);
    // Face 0 is the first of six rows, so its v runs from 0 to 1/6, written 0.166667.
    EXPECT_TRUE(has(meshes, "|rig_grp|tentacle|<mesh> uv \"map1\" face 0 (0 0) (1 0) (1 0.166667) (0 0.166667)"));
    const auto& materials = facts["materials"];
    EXPECT_TRUE(has(materials, "tentacleMat phong"));
    EXPECT_TRUE(has(materials, "tentacleMat assigned |rig_grp|tentacle|<mesh>"));
    EXPECT_TRUE(has(materials, "checkerTex.outColor drives tentacleMat.color"));
    // The comparison gives a texture as the file it names, from the current folder.
    const auto& textures = facts["textures"];
    EXPECT_EQ(std::count_if(textures.begin(), textures.end(),
                            [](const std::string& f) {
                                const std::string tail = "/textures/checker.bmp\"";
                                // The fact must start with the prefix and end with the tail; the
                                // folder between them depends on where the test runs. The size
                                // check comes first, as the unsigned subtraction would wrap on a
                                // shorter fact.
                                return f.rfind("checkerTex file \"", 0) == 0 && f.size() > tail.size() &&
                                       f.compare(f.size() - tail.size(), tail.size(), tail) == 0;
                            }),
              1);
    // Smooth weights where the bones meet, and a bind pose of the chain.
    EXPECT_TRUE(has(facts["skins"], "|rig_grp|tentacle|<mesh> point 4 |rig_grp|joint1=0.5 |rig_grp|joint1|joint2=0.5"));
    EXPECT_TRUE(
        has(facts["bindPoses"], "member |rig_grp|joint1|joint2|joint3 world [1 0 0 0 0 1 0 0 0 0 1 0 0 0 -6 1]"));
    // Several tangent types: linear (2), flat (3), spline (4), step (5), clamped (8).
    std::set<int> tangents;
    // The node list can hold nodes that are no longer alive, so that is checked before a curve is
    // loaded.
    for (const auto& node : hoxa::HostSession::instance().scene().nodes()) {
        if (node->alive && node->type->isA("animCurve")) {
            for (const auto& key : hoxa::HostAnimCurve::load(hoxa::HostSession::instance().scene(), node).keys) {
                tangents.insert(key.inType);
            }
        }
    }
    // Other tangent types in the scene do no harm; only a missing one fails.
    for (int kind : {2, 3, 4, 5, 8}) {
        EXPECT_EQ(tangents.count(kind), 1u) << kind;
    }
    const auto& animation = facts["animation"];
    EXPECT_TRUE(has(animation, "|rig_grp.translate.translateX key 1 4"));
    // Rotations are compared in radians: 1.5708 is 90 degrees, 0.523599 is 30 and 0.785398 is 45.
    EXPECT_TRUE(has(animation, "|rig_grp.rotate.rotateY key 2 1.5708"));
    EXPECT_TRUE(has(animation, "|rig_grp|joint1.rotate.rotateX key 0.5 0.523599"));
    EXPECT_TRUE(has(animation, "|rig_grp|joint1|joint2.rotate.rotateX key 1 0.785398"));
    EXPECT_TRUE(has(animation, "|shotCam.translate.translateZ key 2 20"));
    EXPECT_TRUE(has(facts["time"], "range 0.0416667 2"));
}

TEST_F(ExampleSceneTest, ComparisonNamesThePartThatChanged)
{
    const std::string original = HoxaTestHost::dump();
    struct Case
    {
        const char* script;
        const char* part;
    };
    const Case cases[] = {
        {"setAttr rig_grp.translateY 3", "transforms"},
        {"parent keyLight rig_grp", "hierarchy"},
        {"setAttr tentacleMat.cosinePower 3", "materials"},
        {"setAttr -type \"string\" checkerTex.fileTextureName \"other.bmp\"", "textures"},
        {"skinPercent -tv joint1 1 tentacleSkin tentacle.vtx[4]", "skins"},
        {"setKeyframe -t 30 -v 1 rig_grp.translateX", "animation"},
        {"setAttr shotCamShape.focalLength 35", "cameras"},
        {"setAttr keyLightShape.intensity 2", "lights"},
        {"playbackOptions -aet 60", "time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case starts again from the original, so the changes do not add up.
        ASSERT_TRUE(HoxaTestHost::load(original));
        hoxa::HxlValue result;
        ASSERT_TRUE(engine->interpreter().run(c.script, result));
        std::vector<SceneComparison::Difference> differences = SceneComparison::compare(original, HoxaTestHost::dump());
        ASSERT_FALSE(differences.empty());
        // Only the first difference is compared, so a change may also show in parts reported after
        // it.
        EXPECT_EQ(differences.front().part, c.part) << differences.front().text;
    }
    // What a file does not carry makes no difference.
    ASSERT_TRUE(HoxaTestHost::load(original));
    hoxa::HxlValue result;
    ASSERT_TRUE(engine->interpreter().run("select -r joint2; currentUnit -linear m; currentTime 20", result));
    EXPECT_EQ(SceneComparison::firstDifference(original, HoxaTestHost::dump()), "");
    EXPECT_FALSE(SceneComparison::notCarried().empty());
}

} // namespace
