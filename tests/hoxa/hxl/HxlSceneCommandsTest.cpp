/*
 * Sends script commands for selection, sets, namespaces, attributes, connections, settings and
 * rigs to a small host scene, and compares the answers with expected names and numbers. The
 * fixture resets the shared host session, installs the engine and builds the starting nodes by
 * script. Texts expected to work go through run, which records a test failure if they do not, and
 * texts expected to fail go through fails. Some checks read or change the session directly, to
 * show that commands and host share one state. Statements within a test build on each other, so
 * moving one can change later answers.
 */
#include "api/HFn.h"
#include "host/HostComponent.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hoxa::HostSession;
using hoxa::HxlScriptEngine;
using hoxa::HxlValue;

namespace {

// The scene commands on a fresh host scene: a transform "box" with the
// mesh "boxShape" and a transform "other".
class HxlSceneCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostSession& session = HostSession::instance();
        session.setEcho(false);
        session.resetScene();
        session.clearMessages();
        // The engine must be in place before the next line, which builds the scene through it.
        engine = &HxlScriptEngine::install();
        run("createNode transform -n box; createNode mesh -n boxShape -p box; createNode transform -n other");
    }

    HxlValue run(const std::string& text)
    {
        HxlValue result;
        // This is a reference to the live log, so although it is taken before the run it shows the
        // errors the run adds.
        const auto& errors = engine->interpreter().errors();
        EXPECT_TRUE(engine->interpreter().run(text, result)) << text << "\n" << (errors.empty() ? "" : errors.back());
        return result;
    }
    bool fails(const std::string& text)
    {
        // The marker value proves that a failing text leaves the caller's result alone. Statements
        // that ran before the failing one keep their effect on the scene.
        HxlValue result("untouched");
        bool ok = engine->interpreter().run(text, result);
        EXPECT_EQ(result.asString(), "untouched") << text;
        return !ok;
    }
    std::vector<std::string> strings(const std::string& text) { return run(text).asStringArray(); }

    HxlScriptEngine* engine = nullptr;
};

TEST_F(HxlSceneCommandsTest, SelectWithComponents)
{
    run("select -r box.vtx[0:3];");
    // A reference to the session's own selection, so the later checks see each change without
    // fetching it again.
    auto& selection = HostSession::instance().activeSelection;
    ASSERT_EQ(selection.size(), 1u);
    // The script names the transform, but vertices belong to the mesh, so the selected path ends
    // at the shape.
    EXPECT_EQ(selection[0].path.back()->name, "boxShape");
    auto vertices = std::dynamic_pointer_cast<hoxa::HostComponent>(selection[0].component);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->code, HFn::kMeshVertComponent);
    // A range includes both ends: 0:3 is 0, 1, 2 and 3.
    EXPECT_EQ(vertices->elements.size(), 4u);
    // Toggling removes what is selected and adds what is not: the four vertices go, other comes
    // in, and the edge added first stays ahead of it.
    run("select -add box.e[2]; select -tgl box.vtx[0:3]; select -tgl other");
    EXPECT_EQ(strings("ls -sl"), (std::vector<std::string>{"boxShape.e[2]", "other"}));
    run("select -tgl other; select -d boxShape.e[2]");
    EXPECT_TRUE(selection.empty());
    run("select -r boxShape.f[*] box; select -cl");
    EXPECT_TRUE(selection.empty());
    run("select -r box; select -clear");
    EXPECT_TRUE(selection.empty());
    EXPECT_TRUE(fails("select -r nothing"));
    // A range that runs backwards is an error, not an empty selection.
    EXPECT_TRUE(fails("select -r box.vtx[3:1]"));
    EXPECT_TRUE(fails("select -r box.vtx[0:2000000000]"));
}

TEST_F(HxlSceneCommandsTest, ListingSetsAndNamespaces)
{
    EXPECT_EQ(strings("ls -type transform"), (std::vector<std::string>{"box", "other"}));
    EXPECT_EQ(strings("ls -et mesh"), std::vector<std::string>{"boxShape"});
    EXPECT_TRUE(strings("ls -typ ikHandle").empty());
    EXPECT_TRUE(strings("ls -type objectSet").empty());

    EXPECT_EQ(run("sets -n QmtCacheExport box;").asString(), "QmtCacheExport");
    // The set keeps its first member, so the query below returns box before other.
    run("sets -add QmtCacheExport other ;");
    EXPECT_EQ(strings("ls -type objectSet"), std::vector<std::string>{"QmtCacheExport"});
    EXPECT_EQ(strings("sets -q QmtCacheExport"), (std::vector<std::string>{"box", "other"}));
    EXPECT_EQ(run("sets -im QmtCacheExport box").asInt(), 1);
    // Membership is not inherited: box is in the set, but the shape under it is not.
    EXPECT_EQ(run("sets -im QmtCacheExport boxShape").asInt(), 0);
    EXPECT_TRUE(fails("sets -add NoSet box"));

    run("namespace -set \":\"");
    EXPECT_TRUE(strings("namespaceInfo -lon").empty());
    run("namespace -add \"rig\"; namespace -set \"rig\"; namespace -add \"arm\"");
    // The listing is relative to the current namespace, rig, yet gives the full name. Back at the
    // root it shows rig but not the nested rig:arm.
    EXPECT_EQ(strings("namespaceInfo -lon"), std::vector<std::string>{"rig:arm"});
    EXPECT_EQ(run("namespace -exists rig").asInt(), 1);
    EXPECT_EQ(run("namespace -exists leg").asInt(), 0);
    run("namespace -set \":\"");
    EXPECT_EQ(strings("namespaceInfo -lon"), std::vector<std::string>{"rig"});
    EXPECT_TRUE(fails("namespace -set \"leg\""));
}

TEST_F(HxlSceneCommandsTest, AttributesInUserUnits)
{
    run("setAttr box.translate 1 2 3");
    EXPECT_EQ(run("getAttr box.translate").asFloatArray(), (std::vector<double>{1, 2, 3}));
    run("currentUnit -linear mm");
    EXPECT_EQ(run("currentUnit -q -linear").asString(), "mm");
    // The value was set as 1 while the unit was centimetres, so it reads as 10 in millimetres. The
    // stored length does not change with the unit.
    EXPECT_DOUBLE_EQ(run("getAttr box.tx").asFloat(), 10.0);
    run("setAttr \"box.ty\" 5");
    run("currentUnit -linear cm");
    // Written as 5 millimetres, read back as 0.5 centimetres.
    EXPECT_DOUBLE_EQ(run("getAttr box.ty").asFloat(), 0.5);
    run("setAttr box.visibility false");
    HxlValue visibility = run("getAttr box.visibility");
    EXPECT_EQ(visibility.type(), HxlValue::kInt);
    EXPECT_EQ(visibility.asInt(), 0);

    std::string file = run("shadingNode -at file").asString();
    run("setAttr -type \"string\" " + file + ".fileTextureName \"C:/maps/a b;c.tif\";");
    EXPECT_EQ(run("getAttr " + file + ".fileTextureName").asString(), "C:/maps/a b;c.tif");
    // A string attribute needs the explicit type flag; a bare value is refused even when it is
    // quoted.
    EXPECT_TRUE(fails("setAttr " + file + ".fileTextureName \"x\""));

    std::string info = run("createNode lightInfo;").asString();
    // The type flag may also follow the attribute name. A matrix takes sixteen numbers, and the
    // three given further down are rejected.
    run("setAttr " + info + ".worldMatrix -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1");
    EXPECT_EQ(run("getAttr " + info + ".worldMatrix").asFloatArray(),
              (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));
    EXPECT_TRUE(fails("setAttr " + info + ".worldMatrix -type \"matrix\" 1 0 0"));
    EXPECT_TRUE(fails("setAttr box.noSuchAttribute 1"));
    EXPECT_TRUE(fails("getAttr nobody.tx"));
    // A compound attribute with three children needs three values; two do not set the first two.
    EXPECT_TRUE(fails("setAttr box.translate 1 2"));
    run("setAttr -lock true box.tz");
    EXPECT_TRUE(fails("setAttr box.tz 4"));
}

TEST_F(HxlSceneCommandsTest, ConnectionsHierarchyAndNodes)
{
    run("connectAttr box.translateX other.translateY");
    // The -s and -d flags turn sources and destinations on or off; here only nodes that box feeds
    // are listed.
    EXPECT_EQ(strings("listConnections -s 0 -d 1 box"), std::vector<std::string>{"other"});
    // With -p 1 the answer names the attribute as well as the node, in its long form even though
    // the question used ty.
    EXPECT_EQ(strings("listConnections -type transform -p 1 other.ty"), std::vector<std::string>{"box.translateX"});
    EXPECT_TRUE(strings("listConnections -type mesh box.tx").empty());
    // An attribute accepts one incoming connection, and other.translateY already has one from box.
    // The next line uses -f to replace it.
    EXPECT_TRUE(fails("connectAttr other.tz other.translateY"));
    run("connectAttr -f other.tz other.translateY");
    EXPECT_EQ(strings("listConnections -d 0 other.ty"), std::vector<std::string>{"other"});

    run("parent box other");
    EXPECT_EQ(run("longNameOf(\"box\")").asString(), "|other|box");
    run("parent -w box");
    // The shape moved with its parent, so its path starts at box again.
    EXPECT_EQ(run("longNameOf(\"boxShape\")").asString(), "|box|boxShape");
    EXPECT_TRUE(fails("longNameOf(\" box\")"));
    // The first statement succeeds and puts other under box; the second would then make a node its
    // own ancestor, so it fails.
    EXPECT_TRUE(fails("parent other box; parent box other"));

    std::string utility = run("shadingNode -asUtility multiplyDivide;").asString();
    EXPECT_EQ(run("objExists " + utility).asInt(), 1);
    EXPECT_EQ(run("objExists " + utility + ".input1X").asInt(), 1);
    // An existing node is not enough: the attribute named after the dot must exist too.
    EXPECT_EQ(run("objExists " + utility + ".nothing").asInt(), 0);
    run("delete " + utility);
    EXPECT_EQ(run("objExists " + utility).asInt(), 0);
    // The node is already gone, and deleting a missing name is an error, not a silent no-op.
    EXPECT_TRUE(fails("delete " + utility));
    EXPECT_TRUE(fails("shadingNode multiplyDivide"));
    EXPECT_TRUE(fails("createNode noSuchType"));
    // size(`query`) as the constraint test composes it.
    EXPECT_EQ(run("size(`ls -type aimConstraint`)").asInt(), 0);
}

TEST_F(HxlSceneCommandsTest, SceneSettings)
{
    HostSession& session = HostSession::instance();
    EXPECT_EQ(run("upAxis -q -axis").asString(), "y");
    // Set on the session itself, to show that the command reads the host's current state.
    session.yAxisUp = false;
    EXPECT_EQ(run("upAxis -q -axis").asStringArray(), std::vector<std::string>{"z"});
    EXPECT_DOUBLE_EQ(run("currentTime -q").asFloat(), 1.0);
    run("currentTime 12");
    // The command takes frames while the session keeps seconds: frame 12 at 24 frames a second is
    // 0.5.
    EXPECT_DOUBLE_EQ(session.currentTime, 0.5);
    EXPECT_DOUBLE_EQ(run("playbackOptions -q -min").asFloat(), 1.0);
    EXPECT_DOUBLE_EQ(run("playbackOptions -q -max").asFloat(), 24.0);
    run("currentUnit -time ntsc");
    // The range end stays at the same moment, one second, which was frame 24 and is frame 30 at
    // the new rate.
    EXPECT_DOUBLE_EQ(run("playbackOptions -q -max").asFloat(), 30.0);
    run("jointDisplayScale 0.5");
    EXPECT_DOUBLE_EQ(run("jointDisplayScale -q -a").asFloat(), 0.5);
    EXPECT_TRUE(fails("jointDisplayScale -1"));
    EXPECT_TRUE(fails("currentUnit -linear parsec"));
    EXPECT_TRUE(fails("undo"));
}

TEST_F(HxlSceneCommandsTest, RigQueries)
{
    // Constraint queries as the importer composes them.
    EXPECT_EQ(run("size(`aimConstraint -q |box`)").asInt(), 0);
    run("createNode aimConstraint -n box_aim -p box");
    // The query finds the constraint parented under box. The next line shows that another
    // constraint type is not counted.
    EXPECT_EQ(run("size(`aimConstraint -q |box`)").asInt(), 1);
    EXPECT_EQ(run("size(`pointConstraint -q |box`)").asInt(), 0);
    run("aimConstraint -edit -worldUpObject other box_aim");
    // Editing the up object is stored as a connection into worldUpMatrix, so it can be checked by
    // listing sources.
    EXPECT_EQ(strings("listConnections -s 1 -d 0 box_aim.worldUpMatrix"), std::vector<std::string>{"other"});
    EXPECT_TRUE(fails("aimConstraint -edit -worldUpObject nobody box_aim"));

    // A chain root|mid|tip with an effector under tip.
    run("createNode joint -n root; createNode joint -n mid -p root; createNode joint -n tip -p mid;"
        "createNode ikEffector -n eff -p tip; createNode ikHandle -n handle;"
        "connectAttr root.message handle.startJoint; connectAttr eff.message handle.endEffector");
    EXPECT_EQ(strings("ls -typ ikHandle"), std::vector<std::string>{"handle"});
    // The list runs from the start joint down to the joint that holds the effector; the effector
    // itself is not in it.
    EXPECT_EQ(strings("ikHandle -q -jl handle"), (std::vector<std::string>{"root", "mid", "tip"}));
    EXPECT_EQ(run("longNameOf( \"tip\" )").asString(), "|root|mid|tip");

    std::string curve = run("createNode animCurveTA").asString();
    EXPECT_EQ(strings("rotationInterpolation -q \"" + curve + "\"")[0], "none");
    run("rotationInterpolation -c quaternion \"" + curve + "\"");
    EXPECT_EQ(strings("rotationInterpolation -q \"" + curve + "\"")[0], "quaternion");
    // An animated attribute names the curve that drives it; one without a
    // curve names nothing.
    run("connectAttr " + curve + ".output box.rx");
    run("rotationInterpolation -c euler \"box.rx\"");
    EXPECT_EQ(strings("rotationInterpolation -q \"" + curve + "\"")[0], "euler");
    EXPECT_TRUE(fails("rotationInterpolation -c euler \"box.ry\""));
    // With nothing driving the attribute the answer is this one string, not an empty list.
    EXPECT_EQ(strings("setDrivenKeyframe -q -cd box.tx"), std::vector<std::string>{"No drivers."});
    std::string driven = run("createNode animCurveUL").asString();
    // The driver is found through the curve: other.ty feeds the curve, and the curve feeds box.tx.
    run("connectAttr other.ty " + driven + ".input; connectAttr " + driven + ".output box.tx");
    EXPECT_EQ(strings("setDrivenKeyframe -q -cd box.tx"), std::vector<std::string>{"other.translateY"});

    // The query needs selected vertices. Once eight are selected, it answers with a single 0, not
    // one number per vertex.
    EXPECT_TRUE(fails("polyNormalPerVertex -q -allLocked;"));
    run("select -r |box|boxShape.vtx[0:7];");
    EXPECT_EQ(run("polyNormalPerVertex -q -allLocked;").asIntArray(), std::vector<int>{0});
    run("polySoftEdge -ch 0 -angle 180");
}

} // namespace
