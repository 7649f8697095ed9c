/*
 * Runs the commands that create planes, set keys and start a new scene, then reads the outcome
 * from the host's own mesh, curve and session objects. The host session is a single shared object,
 * so the fixture resets it before installing the script engine and again after each test. Texts go
 * through run, which reports success without asserting, so the same helper serves valid and
 * rejected commands. Nodes made by a script are then looked up by name to load their data.
 */
#include "host/HostAnimCurve.h"
#include "host/HostMesh.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using hoxa::HoxaTestHost;
using hoxa::HostSession;
using hoxa::HxlValue;

namespace {

class HxlSceneBuildCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
        // The engine is reached through a reference that install returns; the fixture keeps a
        // plain pointer and does not delete it.
        engine = &hoxa::HxlScriptEngine::install();
    }
    void TearDown() override { HoxaTestHost::reset(); }

    bool run(const std::string& text, HxlValue* result = nullptr)
    {
        HxlValue answer;
        bool ok = engine->interpreter().run(text, answer);
        // The value is copied out even when the run failed, so callers check the returned flag
        // first.
        if (result != nullptr) {
            *result = answer;
        }
        return ok;
    }
    static std::shared_ptr<hoxa::HostNode> node(const std::string& name)
    {
        for (const auto& n : HostSession::instance().scene().nodes()) {
            // The scene's list can still hold nodes that are no longer alive, so a matching name
            // alone does not prove that a node exists.
            if (n->alive && n->name == name) {
                return n;
            }
        }
        return nullptr;
    }

    hoxa::HxlScriptEngine* engine = nullptr;
};

TEST_F(HxlSceneBuildCommandsTest, PlaneIsAGridOfQuadsWithOneUVPerPoint)
{
    HxlValue result;
    ASSERT_TRUE(run("polyPlane -w 4 -h 2 -sx 2 -sy 1 -n floor", &result));
    EXPECT_EQ(result.asStringArray(), (std::vector<std::string>{"floor", "floorShape"}));
    hoxa::HostMesh mesh = hoxa::HostMesh::load(HostSession::instance().scene(), node("floorShape"));
    // Two by one quads need 3 x 2 = 6 points, each with three coordinates, so 18 numbers.
    ASSERT_EQ(mesh.points.size(), 6u * 3u);
    EXPECT_EQ(mesh.counts, (std::vector<int>{4, 4}));
    // Points are numbered row by row, three to a row. The first quad takes 0 and 1 from the first
    // row, then 4 and 3 from the second, so its corners run round the edge.
    EXPECT_EQ(mesh.connects, (std::vector<int>{0, 1, 4, 3, 1, 2, 5, 4}));
    // Corners at the half width and height; the first row at +z.
    EXPECT_DOUBLE_EQ(mesh.points[0], -2.0);
    EXPECT_DOUBLE_EQ(mesh.points[2], 1.0);
    // Point 5 starts at index 5 * 3 = 15, so 15 is its x and 17 its z: the corner opposite point
    // 0.
    EXPECT_DOUBLE_EQ(mesh.points[15], 2.0);
    EXPECT_DOUBLE_EQ(mesh.points[17], -1.0);
    ASSERT_EQ(mesh.uvSets.size(), 1u);
    EXPECT_EQ(mesh.uvSets[0].name, "map1");
    EXPECT_EQ(mesh.uvSets[0].ids, mesh.connects);
    EXPECT_FLOAT_EQ(mesh.uvSets[0].u[5], 1.0f);
    EXPECT_FLOAT_EQ(mesh.uvSets[0].v[5], 1.0f);

    // A size must be above zero and a subdivision count at least 1; 201 subdivisions are refused
    // as too many.
    for (const char* bad : {"polyPlane -w 0", "polyPlane -h -1", "polyPlane -sx 0", "polyPlane -sy 201"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(run(bad));
    }
}

TEST_F(HxlSceneBuildCommandsTest, KeysGoOnOneCurvePerPlugInSceneUnits)
{
    // The unit must change before the keys are set, because key values are read in the unit
    // current at that moment.
    ASSERT_TRUE(run("createNode transform -n box; currentUnit -linear m"));
    ASSERT_TRUE(run("setKeyframe -t 24 -v 2 -itt linear -ott step box.translateX"));
    ASSERT_TRUE(run("setKeyframe -t 48 -v 3 box.translateX"));
    ASSERT_TRUE(run("setKeyframe -t 12 -v 90 -itt spline -ott flat box.rotateY"));
    auto curve = node("box_translateX");
    // Stops the test here if no curve was made, since the next line dereferences the pointer.
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->type->name(), "animCurveTL");
    hoxa::HostAnimCurve keys = hoxa::HostAnimCurve::load(HostSession::instance().scene(), curve);
    ASSERT_EQ(keys.keys.size(), 2u);
    // Film time (24 frames a second); metres stored as centimetres.
    EXPECT_DOUBLE_EQ(keys.keys[0].input, 1.0);
    EXPECT_DOUBLE_EQ(keys.keys[0].value, 200.0);
    EXPECT_EQ(keys.keys[0].inType, hoxa::HostAnimCurve::kLinear);
    EXPECT_EQ(keys.keys[0].outType, hoxa::HostAnimCurve::kStep);
    // The second key named no tangents, so this is the default in-tangent.
    EXPECT_EQ(keys.keys[1].inType, hoxa::HostAnimCurve::kClamped);
    hoxa::HostAnimCurve turn = hoxa::HostAnimCurve::load(HostSession::instance().scene(), node("box_rotateY"));
    ASSERT_EQ(turn.keys.size(), 1u);
    // The angle is given as 90 degrees and stored in radians.
    EXPECT_NEAR(turn.keys[0].value, M_PI / 2.0, 1e-12);
    EXPECT_EQ(turn.keys[0].inType, hoxa::HostAnimCurve::kSmooth);
    EXPECT_EQ(turn.keys[0].outType, hoxa::HostAnimCurve::kFlat);

    // With its input taken by another node, box.translateY can no longer be keyed, which the
    // fourth text below relies on. The others fail on an unknown tangent, an unknown attribute, a
    // compound attribute and a missing target.
    ASSERT_TRUE(run("createNode transform -n other; connectAttr other.translateY box.translateY"));
    for (const char* bad :
         {"setKeyframe -t 1 -v 1 -itt wobbly box.tx", "setKeyframe -t 1 -v 1 box.nothing",
          "setKeyframe -t 1 -v 1 box.translate", "setKeyframe -t 1 -v 1 box.translateY", "setKeyframe -t 1 -v 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(run(bad));
    }
}

TEST_F(HxlSceneBuildCommandsTest, NewFileEmptiesTheSceneAndKeepsTheSession)
{
    ASSERT_TRUE(run("createNode transform -n box; currentUnit -time ntsc; print(\"kept\")"));
    // Counted after the print, so an equal count later shows that the new scene neither cleared
    // the messages nor added one.
    const size_t messages = HoxaTestHost::messages(HostSession::MessageKind::Info).size();
    ASSERT_TRUE(run("file -new -f"));
    EXPECT_EQ(node("box"), nullptr);
    EXPECT_EQ(HostSession::instance().timeUnit, 6);
    EXPECT_EQ(HoxaTestHost::messages(HostSession::MessageKind::Info).size(), messages);
    EXPECT_FALSE(run("file -open"));
}

} // namespace
