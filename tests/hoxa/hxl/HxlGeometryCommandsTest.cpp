/*
 * Drives the geometry, camera and shading commands by script and checks their effect through the
 * C++ API, through script queries, or both. The host session is shared, so the fixture empties the
 * scene, the messages and the undo stack first; names such as camera1 rely on that fresh start.
 * Tests build a cube or a plane through the API, or nodes by script, and then refer to them by
 * name in later texts. Steps that are to be undone must go through the undoable runner, while
 * plain runs in between leave the undo stack as it is.
 */
#include "api/HDGModifier.h"
#include "api/HDagPath.h"
#include "api/HFnDagNode.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnMesh.h"
#include "api/HFnNumericAttribute.h"
#include "api/HFnNurbsSurface.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using hoxa::HostSession;
using hoxa::HxlScriptEngine;
using hoxa::HxlValue;

namespace {

// The geometry, camera and shading commands on a fresh scene.
class HxlGeometryCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostSession& session = HostSession::instance();
        session.setEcho(false);
        session.resetScene();
        session.clearMessages();
        // With the stack emptied, an undo in a test can reach only steps of that same test.
        session.clearUndo();
        engine = &HxlScriptEngine::install();
    }
    void TearDown() override { HostSession::instance().resetScene(); }

    HxlValue run(const std::string& text)
    {
        HxlValue result;
        const auto& errors = engine->interpreter().errors();
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. After a failure the test therefore goes on with whatever the result holds.
        EXPECT_TRUE(engine->interpreter().run(text, result)) << text << "\n" << (errors.empty() ? "" : errors.back());
        return result;
    }
    // Runs a text with undo on, as the plug-in does for undoable steps.
    HxlValue runUndoable(const std::string& text)
    {
        HxlValue result;
        // The last argument turns undo on. The "undo" command itself is sent this way too.
        EXPECT_TRUE(engine->interpreter().run(text, result, false, true)) << text;
        return result;
    }
    // Tells only that the text failed, not which statement or why, so the statements leading up to
    // the one under test must be known to work.
    bool fails(const std::string& text)
    {
        HxlValue result;
        return !engine->interpreter().run(text, result);
    }
    // Gives node names in selection order, which the camera tests rely on to tell camera, up and
    // aim apart. A selected component would appear as the name of its node.
    std::vector<std::string> selection()
    {
        HSelectionList list;
        HGlobal::getActiveSelectionList(list);
        std::vector<std::string> out;
        for (unsigned i = 0; i < list.length(); ++i) {
            HObject node;
            list.getDependNode(i, node);
            out.push_back(HFnDependencyNode(node).name().asChar());
        }
        return out;
    }

    // The cube of the mesh tests, named "box".
    HFnMesh makeCube()
    {
        const float p[8][3] = {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1},   {1, 1, 1},
                               {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
        // Six quads of four corners each. Every edge is shared by two faces, so the 24 corners
        // make 12 edges.
        const int faces[24] = {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4};
        HFloatPointArray points;
        for (const auto& v : p) {
            points.append(HFloatPoint(v[0], v[1], v[2]));
        }
        HFnMesh mesh;
        // HIntArray(6, 4) is six entries of value 4, the corner count of each face; the other
        // array copies the 24 corner indices.
        HObject transform = mesh.create(8, 6, points, HIntArray(6, 4), HIntArray(faces, 24));
        // The name goes to the transform that create returns, not to the shape, yet scripts can
        // write box.e[3] and reach the mesh below it.
        HFnDependencyNode(transform).setName("box");
        // The returned function set stays attached to the mesh, so tests see through it what later
        // scripts change.
        return mesh;
    }

    // A flat 2 x 2 surface in the XY plane, degree 1 in both directions,
    // parameters 0..1 each way.
    HObject makePlane(const char* name)
    {
        HPointArray cvs;
        for (int u = 0; u < 2; ++u) {
            for (int v = 0; v < 2; ++v) {
                // The v index runs fastest: (0,0), (0,2), (2,0), (2,2). The side is 2 while the
                // parameters end at 1, so parameter 0.5 lies at coordinate 1.
                cvs.append(HPoint(u * 2.0, v * 2.0, 0));
            }
        }
        // Two knots are enough for two control points at degree 1 (points + degree - 1), and the
        // same array serves both directions.
        HDoubleArray knots;
        knots.append(0);
        knots.append(1);
        HFnNurbsSurface surface;
        HStatus s;
        HObject transform = surface.create(cvs, knots, knots, 1, 1, HFnNurbsSurface::kOpen, HFnNurbsSurface::kOpen,
                                           false, HObject::kNullObj, &s);
        EXPECT_TRUE(s);
        HFnDependencyNode(transform).setName(name);
        return transform;
    }

    HxlScriptEngine* engine = nullptr;
};

TEST_F(HxlGeometryCommandsTest, SoftEdgeOnOneEdgeOfACube)
{
    HFnMesh mesh = makeCube();
    ASSERT_EQ(12, mesh.numEdges());
    run("select -r box.e[3]; polySoftEdge -angle 180 -ch 0;");
    for (int e = 0; e < 12; ++e) {
        // Checks the other eleven edges too, so a command that softened more than the selected
        // edge would fail.
        EXPECT_EQ(e == 3, mesh.isEdgeSmooth(e)) << e;
    }
    // The whole range, one past the last edge included, then all hard.
    run("select -r box.e[0:12]; polySoftEdge -ch 0 -angle 180");
    for (int e = 0; e < 12; ++e) {
        EXPECT_TRUE(mesh.isEdgeSmooth(e)) << e;
    }
    // Without a component in the selection the command works on all edges of the mesh.
    run("select -r box; polySoftEdge -ch 0 -angle 0");
    for (int e = 0; e < 12; ++e) {
        EXPECT_FALSE(mesh.isEdgeSmooth(e)) << e;
    }
    // The cube's edges all meet at 90 degrees.
    run("select -r box.e[*]; polySoftEdge -angle 89");
    // 89 is below the 90 degrees between the faces, so the edge stays hard; 91 is above, so it
    // turns smooth.
    EXPECT_FALSE(mesh.isEdgeSmooth(0));
    run("select -r box.e[*]; polySoftEdge -angle 91");
    EXPECT_TRUE(mesh.isEdgeSmooth(0));

    EXPECT_TRUE(fails("select -clear; polySoftEdge -angle 180"));
    // 180 is accepted above, so this pins the upper end of the range.
    EXPECT_TRUE(fails("select -r box; polySoftEdge -angle 181"));
}

TEST_F(HxlGeometryCommandsTest, AllLockedQueryAndTriangulateUndo)
{
    HFnMesh mesh = makeCube();
    run("select -r box.vtx[0:7];");
    EXPECT_EQ(std::vector<int>{0}, run("polyNormalPerVertex -q -allLocked;").asIntArray());
    HVectorArray normals;
    HIntArray vertices;
    for (int v = 0; v < 8; ++v) {
        normals.append(HVector(0, 1, 0));
        vertices.append(v);
    }
    // Setting a normal also locks it, which is what turns the query from 0 to 1.
    ASSERT_TRUE(mesh.setVertexNormals(normals, vertices));
    EXPECT_EQ(std::vector<int>{1}, run("polyNormalPerVertex -q -allLocked;").asIntArray());
    // The array has one entry, vertex 5. A single unlocked vertex is enough to make the answer 0.
    ASSERT_TRUE(mesh.unlockVertexNormals(HIntArray(1, 5)));
    EXPECT_EQ(std::vector<int>{0}, run("polyNormalPerVertex -q -allLocked;").asIntArray());
    // The query looks at the selected vertices only: 0 to 4 leave out the unlocked vertex 5, so
    // the answer is 1 again.
    run("select -r box.vtx[0:4]");
    EXPECT_EQ(std::vector<int>{1}, run("polyNormalPerVertex -q -allLocked").asIntArray());

    runUndoable("select -clear; \nselect -add box.f[1]; \nselect -add box.f[3]; \npolyTriangulate; ");
    // Two of the six quads become two triangles each: 4 + 2 x 2 = 8. Face 1 keeps its index as one
    // of the triangles.
    EXPECT_EQ(8, mesh.numPolygons());
    EXPECT_EQ(3, mesh.polygonVertexCount(1));
    run("select -r box.e[0]; polySoftEdge -ch 0 -angle 180"); // undo off: not on the stack
    // Takes back the triangulation although the edge command ran later, since that one was not
    // recorded.
    runUndoable("undo");
    EXPECT_EQ(6, mesh.numPolygons());
    EXPECT_EQ(4, mesh.polygonVertexCount(1));
}

TEST_F(HxlGeometryCommandsTest, UVSetQueriesAndLinks)
{
    HFnMesh mesh = makeCube();
    HString extra("extra");
    ASSERT_TRUE(mesh.createUVSet(extra));
    HDagPath path;
    HDagPath::getAPathTo(mesh.object(), path);
    std::string full = path.fullPathName().asChar();
    // The default set comes first, so "extra" has index 1, the index used in the link below.
    EXPECT_EQ((std::vector<std::string>{"map1", "extra"}), run("polyUVSet -q -allUVSets " + full).asStringArray());
    EXPECT_EQ((std::vector<int>{0, 1}), run("polyUVSet -q -allUVSetsIndices " + full).asIntArray());

    run("shadingNode -at file -n tex");
    run("uvLink -uvSet " + full + ".uvSet[1].uvSetName -texture tex");
    HObjectArray textures;
    ASSERT_TRUE(mesh.getAssociatedUVSetTextures("extra", textures));
    ASSERT_EQ(1u, textures.length());
    EXPECT_STREQ("tex", HFnDependencyNode(textures[0]).name().asChar());
    // The array still holds "tex" from the call before, so the expected 0 also shows that the call
    // empties it first.
    ASSERT_TRUE(mesh.getAssociatedUVSetTextures("map1", textures));
    EXPECT_EQ(0u, textures.length());
    // Two sets have the indices 0 and 1, so 2 is one past the end; an index that is no number is
    // refused as well.
    EXPECT_TRUE(fails("uvLink -uvSet " + full + ".uvSet[2].uvSetName -texture tex"));
    EXPECT_TRUE(fails("uvLink -uvSet " + full + ".uvSet[x].uvSetName -texture tex"));

    // A texture of the shape's shading network that no link names uses the
    // default set; the linked one stays with its own set.
    run("shadingNode -asShader phong -n shiny; shadingNode -at file -n wood");
    // Both textures feed the same material, but only "tex" has a link, so the two rules can be
    // told apart.
    run("connectAttr wood.outColor shiny.color; connectAttr tex.outAlpha shiny.diffuse");
    run("sets -renderable true -noSurfaceShader true -empty -name shinySG");
    // Making the shape a member of the set ties it to the material, and through that to both
    // textures.
    run("connectAttr shiny.outColor shinySG.surfaceShader; sets -e -forceElement shinySG " + full);
    ASSERT_TRUE(mesh.getAssociatedUVSetTextures("map1", textures));
    ASSERT_EQ(1u, textures.length());
    EXPECT_STREQ("wood", HFnDependencyNode(textures[0]).name().asChar());
    ASSERT_TRUE(mesh.getAssociatedUVSetTextures("extra", textures));
    ASSERT_EQ(1u, textures.length());
    EXPECT_STREQ("tex", HFnDependencyNode(textures[0]).name().asChar());
}

TEST_F(HxlGeometryCommandsTest, CameraRigsLeaveTheirNodesSelected)
{
    // Leaves the new camera selected for cameraMakeNode, which fails without one, as the check
    // with a cleared selection shows.
    const std::string camera =
        "camera -centerOfInterest 5 -focalLength 35 -lensSqueezeRatio 1 -cameraScale 1 "
        "-horizontalFilmAperture 1.41732 -horizontalFilmOffset 0 -verticalFilmAperture 0.94488 "
        "-verticalFilmOffset 0 -filmFit Horizontal -overscan 1 -motionBlur 0 -shutterAngle 144 "
        "-nearClipPlane 0.01 -farClipPlane 1000 -orthographic 0 -orthographicWidth 30; objectMoveCommand; ";

    // The number is how many nodes end up selected: 3 gives camera, up and aim, 2 leaves out the
    // up node, and 1 is the camera alone.
    run(camera + "cameraMakeNode 3 \"\"");
    std::vector<std::string> rig = selection();
    // ASSERT, because the lines below index into the vector.
    ASSERT_EQ(3u, rig.size());
    EXPECT_EQ("camera1", rig[0]);
    EXPECT_EQ("camera1_up", rig[1]);
    EXPECT_EQ("camera1_aim", rig[2]);
    // The group takes the aim's position and the up locator's world matrix.
    HSelectionList list;
    list.add("camera1_group");
    HObject group;
    ASSERT_TRUE(list.getDependNode(0, group));
    EXPECT_TRUE(group.hasFn(HFn::kLookAt));
    HFnDependencyNode fnGroup(group);
    HPlugArray sources;
    // Child 3 of a target element takes the parent matrix of the node aimed at.
    HPlug tpm = fnGroup.findPlug("target").elementByLogicalIndex(0).child(3);
    // The flags true and false ask for the plugs that feed this one, not for those it feeds.
    ASSERT_TRUE(tpm.connectedTo(sources, true, false));
    ASSERT_EQ(1u, sources.length());
    EXPECT_STREQ("camera1_aim", HFnDependencyNode(sources[0].node()).name().asChar());
    ASSERT_TRUE(fnGroup.findPlug("worldUpMatrix").connectedTo(sources, true, false));
    ASSERT_EQ(1u, sources.length());
    EXPECT_STREQ("camera1_up", HFnDependencyNode(sources[0].node()).name().asChar());
    HSelectionList cameraList;
    cameraList.add("camera1");
    HDagPath cameraPath;
    ASSERT_TRUE(cameraList.getDagPath(0, cameraPath));
    // The rig has put the camera below its new group.
    EXPECT_STREQ("|camera1_group|camera1", cameraPath.fullPathName().asChar());
    run("select -clear");

    run(camera + "cameraMakeNode 2 \"\"");
    rig = selection();
    ASSERT_EQ(2u, rig.size());
    // The first rig is still in the scene, so the numbering goes on, and the aim takes its name
    // from the camera's.
    EXPECT_EQ("camera2", rig[0]);
    EXPECT_EQ("camera2_aim", rig[1]);

    run(camera + "cameraMakeNode 1 \"\"");
    EXPECT_EQ(std::vector<std::string>{"camera3"}, selection());

    EXPECT_TRUE(fails("select -clear; cameraMakeNode 3 \"\""));
    EXPECT_TRUE(fails(camera + "cameraMakeNode 4 \"\""));
    EXPECT_TRUE(fails("camera -filmFit Sideways"));
}

TEST_F(HxlGeometryCommandsTest, AimLocatorOfARigCanBeSwappedForAnotherNode)
{
    run("camera; objectMoveCommand; cameraMakeNode 2 \"\"");
    HSelectionList list;
    HGlobal::getActiveSelectionList(list);
    ASSERT_EQ(2u, list.length());
    HObject aim;
    // Rig type 2 selects the camera and then the aim, so index 1 is the aim.
    ASSERT_TRUE(list.getDependNode(1, aim));
    run("createNode transform -n target");
    HSelectionList targetList;
    targetList.add("target");
    HObject target;
    ASSERT_TRUE(targetList.getDependNode(0, target));

    // The rig as the importer rewires it: the aim's plugs feed the
    // group's first target, found through the connections.
    HFnDagNode fnAim(aim);
    HObject group = fnAim.parent(0);
    HFnDependencyNode fnGroup(group);
    HFnDependencyNode fnTarget(target);
    // The physical index counts connected elements, so the target is found without knowing its
    // logical index.
    HPlug element = fnGroup.findPlug("target").connectionByPhysicalIndex(0);
    ASSERT_FALSE(element.isNull());
    HPlug translate = element.child(0);
    const char* names[] = {"tx", "ty", "tz"};
    // Two modifiers, so that all old connections can be cut before any new one is made. A plug
    // takes only one incoming connection, and nothing changes until doIt.
    HDGModifier disconnect;
    HDGModifier connect;
    for (unsigned i = 0; i < 3; ++i) {
        ASSERT_TRUE(disconnect.disconnect(fnAim.findPlug(names[i]), translate.child(i)));
        ASSERT_TRUE(connect.connect(fnTarget.findPlug(names[i]), translate.child(i)));
    }
    // Finds the element of the aim's matrix array that is connected, whatever its logical index.
    HPlug aimParent = fnAim.findPlug("pm").connectionByPhysicalIndex(0);
    ASSERT_TRUE(disconnect.disconnect(aimParent, element.child(3)));
    // The new transform has no connections yet, so its element is asked for by logical index; a
    // search through connections would find none.
    ASSERT_TRUE(connect.connect(fnTarget.findPlug("pm").elementByLogicalIndex(0), element.child(3)));
    ASSERT_TRUE(disconnect.doIt());
    ASSERT_TRUE(connect.doIt());
    HPlugArray sources;
    // One of the three rewired axes stands for all; exactly one source shows that the old aim is
    // gone from it.
    ASSERT_TRUE(translate.child(1).connectedTo(sources, true, false));
    ASSERT_EQ(1u, sources.length());
    EXPECT_STREQ("target", HFnDependencyNode(sources[0].node()).name().asChar());
}

TEST_F(HxlGeometryCommandsTest, RebuildSurfaceIsUndoable)
{
    makePlane("plane");
    std::vector<std::string> made =
        runUndoable("rebuildSurface -rt 5 -dir 2 -end 1 -kr 1 -rpo 0 -po 0 -name \"TempNurb\" plane").asStringArray();
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ("TempNurb", made[0]);
    EXPECT_EQ(1, run("objExists TempNurb").asInt());
    // The objExists query before it ran with undo off, so the rebuild is the step taken back.
    runUndoable("undo");
    EXPECT_EQ(0, run("objExists TempNurb").asInt());
    EXPECT_EQ(std::vector<std::string>{"map1"}, run("nurbsUVSet -q -allUVSets plane").asStringArray());
    EXPECT_EQ(std::vector<int>{0}, run("nurbsUVSet -q -allUVSetsIndices plane").asIntArray());
    EXPECT_TRUE(fails("rebuildSurface -rpo 0 nothing"));
}

TEST_F(HxlGeometryCommandsTest, NurbsToPolyMakesAMeshOfTheSurface)
{
    makePlane("plane");
    std::vector<std::string> made = run("nurbsToPoly -mrt 1 plane").asStringArray();
    ASSERT_EQ(1u, made.size());
    HSelectionList list;
    list.add(made[0].c_str());
    HDagPath path;
    ASSERT_TRUE(list.getDagPath(0, path));
    // The command names the node above the mesh, so the path has to go down to the shape before
    // the function set can use it.
    ASSERT_TRUE(path.extendToShape());
    HFnMesh mesh(path);
    EXPECT_EQ(4, mesh.numPolygons()); // one span each way, two segments per span
    // Two segments each way give 3 x 3 points.
    EXPECT_EQ(9, mesh.numVertices());
    HPoint p;
    // Point 8 is the last of the nine, at the far corner (2, 2) of the plane.
    ASSERT_TRUE(mesh.getPoint(8, p));
    EXPECT_NEAR(2.0, p.x, 1e-12);
    EXPECT_NEAR(2.0, p.y, 1e-12);
}

TEST_F(HxlGeometryCommandsTest, CurvesOnSurfaceTrimTheSurface)
{
    HObject transform = makePlane("plane");
    // A square loop around the middle, as four straight curves.
    const double corners[5][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 0.25}};
    std::vector<std::string> curves;
    for (int i = 0; i < 4; ++i) {
        char text[256];
        std::snprintf(text, sizeof text, "curveOnSurface -d 1 -uv %g %g -uv %g %g plane", corners[i][0], corners[i][1],
                      corners[i + 1][0], corners[i + 1][1]);
        curves.push_back(run(text).asString());
    }
    // The locator marks the region to keep, here the inside of the loop.
    run("trim -constructionHistory on -replaceOriginal on -selected 0 -locatorU "
        "0.500000000000000000000000000000 -locatorV 0.500000000000000000000000000000 plane");
    HSelectionList first;
    first.add(curves[0].c_str());
    HDagPath curvePath;
    ASSERT_TRUE(first.getDagPath(0, curvePath));
    EXPECT_NE(std::string::npos, std::string(curvePath.fullPathName().asChar()).find("->")); // in the underworld
    HFnNurbsSurface surface(HFnDagNode(transform).child(0));
    EXPECT_TRUE(surface.isTrimmedSurface());
    EXPECT_EQ(1u, surface.numRegions());
    // Each of the four curves becomes one edge of the region's outer boundary.
    EXPECT_EQ(4u, surface.numEdges(0, 0));
    double u = 0;
    double v = 0;
    EXPECT_TRUE(surface.getParamAtPoint(HPoint(1, 1, 0), u, v, false));
    EXPECT_NEAR(0.5, u, 1e-6);
    // The point (0.1, 0.1) has parameter 0.05, outside the loop that starts at 0.25. It is found
    // only when the last argument says to ignore the trim, as in the next check.
    EXPECT_FALSE(surface.getParamAtPoint(HPoint(0.1, 0.1, 0), u, v, false));
    EXPECT_TRUE(surface.getParamAtPoint(HPoint(0.1, 0.1, 0), u, v, true));

    EXPECT_TRUE(fails("curveOnSurface -d 3 -uv 0 0 -uv 1 1 plane")); // too few points for the degree
    EXPECT_TRUE(fails("trim -locatorU 0.9 -locatorV 0.9 plane"));    // the locator lies outside the loop
}

TEST_F(HxlGeometryCommandsTest, EffectShaderCommands)
{
    std::string shader = run("shadingNode -asShader cgfxShader -name fx").asString();
    EXPECT_EQ("fx", shader);
    // The process id keeps test runs at the same time from sharing one file.
    const std::string effect = ::testing::TempDir() + "glow" + std::to_string(::getpid()) + ".cgfx";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // script names it.
    std::ofstream(effect) << "float4x4 World : WORLD;\n";
    run("cgfxShader -edit -fxFile \"" + effect + "\" fx");
    HSelectionList list;
    list.add("fx");
    HObject node;
    ASSERT_TRUE(list.getDependNode(0, node));
    HFnDependencyNode fn(node);
    EXPECT_EQ(0xF37A0C30u, fn.typeId().id());
    HString file;
    ASSERT_TRUE(fn.findPlug("shader").getValue(file));
    EXPECT_EQ(effect, file.asChar());

    HFnNumericAttribute point;
    ASSERT_TRUE(fn.addAttribute(point.createPoint("lightDir", "ld")));
    run("createNode transform -n lamp");
    // The command returns the name of the node it puts between lamp and attribute, which is the
    // only way the test learns it.
    std::string vector = run("cgfxShader_connectVector fx.lightDir lamp").asString();
    HSelectionList vectors;
    vectors.add(vector.c_str());
    HObject vectorNode;
    ASSERT_TRUE(vectors.getDependNode(0, vectorNode));
    EXPECT_EQ(0xF37A0C31u, HFnDependencyNode(vectorNode).typeId().id());
    HPlugArray sources;
    // The lamp must drive the matrix of the new node, so that the vector can follow it.
    ASSERT_TRUE(HFnDependencyNode(vectorNode).findPlug("matrix").connectedTo(sources, true, false));
    ASSERT_EQ(1u, sources.length());
    EXPECT_STREQ("lamp", HFnDependencyNode(sources[0].node()).name().asChar());
    // A transform is not an effect shader, so the edit is refused.
    EXPECT_TRUE(fails("cgfxShader -e -fx \"x\" lamp"));
    std::remove(effect.c_str());
}

} // namespace
