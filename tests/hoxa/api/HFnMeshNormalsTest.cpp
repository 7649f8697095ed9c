// The normals the host keeps once evaluated: read without a copy, kept while
// the mesh stays as it is, and current again after every road that changes
// the mesh (API writes, commands, their undo, plug values set from
// outside, meshes read through a connection).

#include "DeformerTestScene.h"
#include "MeshCornerNormals.h"

#include "api/HGlobal.h"
#include "api/HVector.h"
#include "api/HVectorArray.h"
#include "host/HostNode.h"
#include "host/HostScene.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using MeshNormalsTest = DeformerTest;

// The cast gives an empty pointer when the handle's impl is not a HostNode. The tests need the
// node itself because plugs are looked up through its attributes.
std::shared_ptr<hoxa::HostNode> hostNode(const char* name)
{
    return std::dynamic_pointer_cast<hoxa::HostNode>(hoxa::HoxaTestHost::node(name).impl());
}

} // namespace

// Normals read twice without a change are the same kept array, and what
// getNormals gives.
TEST_F(MeshNormalsTest, KeptNormalsAreReadWithoutACopyAndAgreeWithEveryRead)
{
    HFnMesh mesh(hoxa::HoxaTestHost::node("bodyShape"));
    ASSERT_TRUE(mesh.setEdgeSmoothing(0, true));
    int count = 0;
    const float* first = mesh.getRawNormals(count);
    ASSERT_NE(first, nullptr);
    // The count is in normals, not floats: 24 face corners stand for 72 floats, with corner i at
    // first[3 * i] to first[3 * i + 2].
    ASSERT_EQ(count, 24);
    int again = 0;
    // Compares addresses, not contents: equal normals evaluated into another array would still
    // fail here.
    EXPECT_EQ(first, mesh.getRawNormals(again)) << "the kept normals were evaluated again";
    EXPECT_EQ(MeshCornerNormals::evaluated(mesh), MeshCornerNormals::kept(mesh));
    HFloatVectorArray normals;
    ASSERT_TRUE(mesh.getNormals(normals));
    ASSERT_EQ(normals.length(), 24u);
    for (unsigned int i = 0; i < normals.length(); ++i) {
        // Exact equality is meant: getNormals has to hand out the very floats that are kept, not
        // values close to them.
        EXPECT_EQ(normals[i].x, first[3 * i]) << i;
        EXPECT_EQ(normals[i].y, first[3 * i + 1]) << i;
        EXPECT_EQ(normals[i].z, first[3 * i + 2]) << i;
    }
    EXPECT_TRUE(mesh.normalIdsAreFaceVertices());
    // A function set with no mesh answers false, and below it gives a null array. count still
    // holds 24 at that point, so the zero expected at the end has to be written by the call.
    EXPECT_FALSE(HFnMesh().normalIdsAreFaceVertices());
    EXPECT_EQ(HFnMesh().getRawNormals(count), nullptr);
    EXPECT_EQ(count, 0);
}

// Normals set on every corner are kept as set, the first read after the
// setting as later ones; once a corner is unlocked again, it follows the
// mesh and the others keep theirs.
TEST_F(MeshNormalsTest, NormalsSetOnEveryCornerAreKeptAsSet)
{
    HFnMesh mesh(hoxa::HoxaTestHost::node("bodyShape"));
    HVectorArray normals;
    HIntArray faces;
    HIntArray vertices;
    // Builds three parallel arrays with one entry per face corner, in polygon order. The slices
    // further down rely on that order.
    for (int p = 0; p < mesh.numPolygons(); ++p) {
        HIntArray corners;
        ASSERT_TRUE(mesh.getPolygonVertices(p, corners));
        for (unsigned int c = 0; c < corners.length(); ++c) {
            // The normal varies with polygon and vertex, so a mix-up of corners shows: polygon 2
            // at vertex 5 gets (0.5, 0.05, 1.0).
            normals.append(HVector(0.1 * p + 0.3, 0.01 * corners[c], 1.0));
            faces.append(p);
            vertices.append(corners[c]);
        }
    }
    ASSERT_TRUE(mesh.setFaceVertexNormals(normals, faces, vertices));
    // The kept normals are read before the evaluated ones, so that this is the first read after
    // the setting.
    const std::vector<float> kept = MeshCornerNormals::kept(mesh);
    EXPECT_EQ(kept, MeshCornerNormals::evaluated(mesh));
    ASSERT_EQ(kept.size(), 3 * static_cast<size_t>(normals.length()));
    HIntArray face;
    face.append(faces[0]);
    HIntArray vertex;
    vertex.append(vertices[0]);
    // Unlocks the first corner of polygon 0 only, whose normal is the first three floats of the
    // kept array.
    ASSERT_TRUE(mesh.unlockFaceVertexNormals(face, vertex));
    const std::vector<float> unlocked = MeshCornerNormals::kept(mesh);
    EXPECT_EQ(unlocked, MeshCornerNormals::evaluated(mesh));
    ASSERT_EQ(unlocked.size(), kept.size());
    // The unlocked corner has to leave the value it was set to, while every float from index 3 on
    // stays exactly as it was.
    EXPECT_NE(std::vector<float>(unlocked.begin(), unlocked.begin() + 3),
              std::vector<float>(kept.begin(), kept.begin() + 3));
    EXPECT_EQ(std::vector<float>(unlocked.begin() + 3, unlocked.end()),
              std::vector<float>(kept.begin() + 3, kept.end()));
}

// Every road that changes the mesh, taken after its normals were read:
// the normals then read are those of the changed mesh.
TEST_F(MeshNormalsTest, EveryChangeOfTheMeshGivesItsNewNormals)
{
    // One way to change the mesh: before prepares the scene, change is the step under test, and
    // name labels a failure.
    struct Road
    {
        const char* name;
        std::function<void()> before; // untimed set-up, before the first read
        std::function<void()> change;
    };
    // Looks the shape up anew at each call, because the loop below sets the scene up again for
    // every road.
    auto body = [] { return HFnMesh(hoxa::HoxaTestHost::node("bodyShape")); };
    // Taken once and used in the commands of all roads, so each SetUp has to give the shape the
    // same path.
    const HString name = HFnDagNode(hoxa::HoxaTestHost::node("bodyShape")).fullPathName();
    const std::string edges = std::string(name.asChar()) + ".e[0:11]";
    const std::string softEdges = "select -r " + edges + "; polySoftEdge -angle 180 -ch 0; select -clear;";
    // Serves as a change of its own and as set-up for the unlocking roads, which name the same
    // corner: polygon 0, vertex 1. A failed ASSERT leaves only the lambda, not the test.
    auto lockOne = [&] { ASSERT_TRUE(body().setFaceVertexNormal(HVector(0.6, 0.0, 0.8), 0, 1)); };
    auto none = [] {};
    // A copy of the body with one point moved, its plugs read as values.
    auto movedCopy = [&] {
        HFnMesh copy;
        HObject made = copy.copy(hoxa::HoxaTestHost::node("bodyShape"));
        HFnDependencyNode(made).setName(HString("other"));
        // The copy's result is the parent; the mesh is its first child. Both are renamed so that
        // later steps can find the shape as "otherShape".
        HFnMesh other(HFnDagNode(made).child(0));
        HFnDependencyNode(other.object()).setName(HString("otherShape"));
        ASSERT_TRUE(other.setPoint(1, HPoint(7, -3, 2)));
    };
    // Runs as set-up, so the first read of the body already gives the moved copy's normals. The
    // change then writes only to the other mesh and has to reach the body through the connection.
    auto connectOther = [&] {
        movedCopy();
        hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
        auto from = hostNode("otherShape");
        auto to = hostNode("bodyShape");
        for (const char* plug : {"meshData", "uvSetNames", "meshLook", "meshBlindData"})
            ASSERT_EQ(
                0, scene.connect(scene.plug(from, from->findAttribute(plug)), scene.plug(to, to->findAttribute(plug))))
                << plug;
    };
    // Each set-up leaves its change something to do. Unlocking needs a locked corner, and the undo
    // road softens the edges first, so that the undo alone falls between the two reads.
    const Road roads[] = {
        {"setPoint", none, [&] { ASSERT_TRUE(body().setPoint(1, HPoint(7, -3, 2))); }},
        {"setPoints", none,
         [&] {
             HPointArray points;
             ASSERT_TRUE(body().getPoints(points));
             // The factor depends on x, 1.5 at x = 1 and 0.5 at x = -1, so the shape is skewed and
             // not just stretched evenly.
             for (unsigned int i = 0; i < points.length(); ++i)
                 points[i].z *= 1.0 + 0.5 * points[i].x;
             ASSERT_TRUE(body().setPoints(points));
         }},
        {"setEdgeSmoothing", none, [&] { ASSERT_TRUE(body().setEdgeSmoothing(1, true)); }},
        {"setFaceVertexNormal", none, lockOne},
        {"setVertexNormal", none, [&] { ASSERT_TRUE(body().setVertexNormal(HVector(0.0, 0.6, 0.8), 3)); }},
        {"unlockFaceVertexNormals", lockOne,
         [&] { ASSERT_TRUE(body().unlockFaceVertexNormals(HIntArray(1, 0), HIntArray(1, 1))); }},
        {"polySoftEdge", none, [&] { run(softEdges); }},
        {"polyNormalPerVertex", lockOne,
         [&] { run("select -r " + std::string(name.asChar()) + ".vtx[1]; polyNormalPerVertex -ufn; select -clear;"); }},
        {"polyTriangulate", none,
         [&] { run("select -r " + std::string(name.asChar()) + ".f[0:5]; polyTriangulate;"); }},
        {"undo", [&] { ASSERT_TRUE(HGlobal::executeCommand(HString(softEdges.c_str()), false, true)); },
         [&] { ASSERT_TRUE(HGlobal::executeCommand(HString("undo"), false, true)); }},
        {"setAttr of the mesh data", movedCopy,
         [&] {
             hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
             auto from = hostNode("otherShape");
             auto to = hostNode("bodyShape");
             hoxa::HostValue value;
             // The value is read from one node and set on the other with no connection between
             // them; setValue returns 0 on success.
             ASSERT_TRUE(scene.getValue(scene.plug(from, from->findAttribute("meshData")), value));
             ASSERT_EQ(0, scene.setValue(scene.plug(to, to->findAttribute("meshData")), value));
         }},
        {"a connected mesh changed", connectOther,
         [&] { ASSERT_TRUE(HFnMesh(hoxa::HoxaTestHost::node("otherShape")).setPoint(2, HPoint(-2, 3, 4))); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // The fixture is run by hand to give each road a fresh scene. Tearing down first keeps the
        // calls paired with the SetUp and TearDown that the test framework makes around the whole
        // test.
        TearDown();
        SetUp();
        road.before();
        // This read makes the host keep normals before the change. Without it there would be
        // nothing stale for a road to leave behind.
        const std::vector<float> before = MeshCornerNormals::kept(body());
        ASSERT_EQ(before, MeshCornerNormals::evaluated(body()));
        road.change();
        const std::vector<float> after = MeshCornerNormals::kept(body());
        // Guards the comparison below: if a road changed nothing, stale normals would still equal
        // the evaluated ones and the test would prove nothing.
        EXPECT_NE(after, before) << "the road left the normals as they were";
        EXPECT_EQ(after, MeshCornerNormals::evaluated(body()));
    }
}
