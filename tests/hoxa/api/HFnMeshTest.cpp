#include "api/HFnDagNode.h"
#include "api/HFnMesh.h"
#include "api/HGlobal.h"
#include "api/HItMeshVertex.h"
#include "host/HostMesh.h"
#include "host/HostMeshCache.h"
#include "host/HostNode.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using hoxa::HoxaTestHost;

namespace {

class HFnMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // A unit cube: 8 points, 6 quads.
    static HObject makeCube(HFnMesh& mesh, HStatus* status = nullptr)
    {
        const float p[8][3] = {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1},   {1, 1, 1},
                               {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
        const int faces[24] = {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4};
        HFloatPointArray points;
        for (const auto& v : p) {
            points.append(HFloatPoint(v[0], v[1], v[2]));
        }
        HIntArray counts(6, 4);
        HIntArray connects(faces, 24);
        return mesh.create(8, 6, points, counts, connects, HObject::kNullObj, status);
    }
};

} // namespace

TEST_F(HFnMeshTest, CubeHasTwelveEdgesInFirstMetOrder)
{
    HFnMesh mesh;
    HStatus s;
    HObject transform = makeCube(mesh, &s);
    ASSERT_TRUE(s);
    EXPECT_TRUE(transform.hasFn(HFn::kTransform));
    EXPECT_TRUE(mesh.object().hasFn(HFn::kMesh));
    EXPECT_EQ(8, mesh.numVertices());
    EXPECT_EQ(6, mesh.numPolygons());
    EXPECT_EQ(24, mesh.numFaceVertices());
    ASSERT_EQ(12, mesh.numEdges());

    const int expected[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {3, 5}, {5, 4},
                                 {4, 2}, {5, 7}, {7, 6}, {6, 4}, {7, 1}, {0, 6}};
    for (int e = 0; e < 12; ++e) {
        int2 v;
        ASSERT_TRUE(mesh.getEdgeVertices(e, v));
        EXPECT_EQ(expected[e][0], v[0]) << e;
        EXPECT_EQ(expected[e][1], v[1]) << e;
        EXPECT_FALSE(mesh.isEdgeSmooth(e)) << e; // new edges are hard
    }
    HIntArray edges;
    ASSERT_TRUE(mesh.getPolygonEdges(1, edges));
    ASSERT_EQ(4u, edges.length());
    EXPECT_EQ(2, edges[0]);
    EXPECT_EQ(6, edges[3]);

    ASSERT_TRUE(mesh.setEdgeSmoothing(3, true));
    EXPECT_TRUE(mesh.isEdgeSmooth(3));
    EXPECT_FALSE(mesh.isEdgeSmooth(4));
    int2 v;
    EXPECT_EQ(HStatus::kInvalidParameter, mesh.getEdgeVertices(12, v).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, mesh.setEdgeSmoothing(-1, true).statusCode());
}

TEST_F(HFnMeshTest, BadTopologyIsRefused)
{
    HFloatPointArray points;
    for (int i = 0; i < 4; ++i) {
        points.append(HFloatPoint(static_cast<float>(i), 0, 0));
    }
    struct Case
    {
        std::vector<int> counts;
        std::vector<int> connects;
    };
    const Case cases[] = {
        {{3}, {0, 1, 4}},  // vertex out of range
        {{2}, {0, 1}},     // too few sides
        {{4}, {0, 1, 2}},  // counts and connects disagree
        {{3}, {0, -1, 2}}, // negative vertex
    };
    for (const auto& c : cases) {
        HFnMesh mesh;
        HStatus s;
        HIntArray counts(c.counts.data(), static_cast<unsigned>(c.counts.size()));
        HIntArray connects(c.connects.data(), static_cast<unsigned>(c.connects.size()));
        mesh.create(4, static_cast<int>(c.counts.size()), points, counts, connects, HObject::kNullObj, &s);
        EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    }
    HFnMesh mesh;
    HStatus s;
    mesh.create(9, 0, points, HIntArray(), HIntArray(), HObject::kNullObj, &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    // Nothing made, nothing to read in place.
    int count = -1;
    EXPECT_EQ(nullptr, mesh.getRawPoints(count, &s));
    EXPECT_EQ(0, count);
    EXPECT_FALSE(s);
}

TEST_F(HFnMeshTest, PointsAndPolygons)
{
    HFnMesh mesh;
    makeCube(mesh);
    HPoint p;
    ASSERT_TRUE(mesh.getPoint(3, p));
    EXPECT_EQ(HPoint(1, 1, 1), p);
    ASSERT_TRUE(mesh.setPoint(3, HPoint(2, 2, 2)));
    HPointArray all;
    ASSERT_TRUE(mesh.getPoints(all));
    ASSERT_EQ(8u, all.length());
    EXPECT_EQ(HPoint(2, 2, 2), all[3]);
    all.remove(0);
    EXPECT_EQ(HStatus::kInvalidParameter, mesh.setPoints(all).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, mesh.getPoint(8, p).statusCode());

    HIntArray verts;
    ASSERT_TRUE(mesh.getPolygonVertices(4, verts));
    ASSERT_EQ(4u, verts.length());
    EXPECT_EQ(7, verts[1]);
    EXPECT_EQ(4, mesh.polygonVertexCount(5));
    HIntArray holeInfo, holeVerts;
    EXPECT_EQ(0, mesh.getHoles(holeInfo, holeVerts));
}

TEST_F(HFnMeshTest, UVSetsCreateRenameAssign)
{
    HFnMesh mesh;
    makeCube(mesh);
    HStringArray names;
    ASSERT_TRUE(mesh.getUVSetNames(names));
    ASSERT_EQ(1u, names.length());
    EXPECT_STREQ("map1", names[0].asChar());
    EXPECT_STREQ("map1", mesh.currentUVSetName().asChar());

    HString name("extra");
    ASSERT_TRUE(mesh.createUVSet(name));
    EXPECT_STREQ("extra", name.asChar());
    HString again("extra");
    ASSERT_TRUE(mesh.createUVSet(again));
    EXPECT_STREQ("extra1", again.asChar());
    ASSERT_TRUE(mesh.renameUVSet(HString("extra1"), HString("second")));
    EXPECT_EQ(HStatus::kInvalidParameter, mesh.renameUVSet(HString("second"), HString("map1")).statusCode());
    ASSERT_TRUE(mesh.deleteUVSet(HString("extra")));
    EXPECT_EQ(2, mesh.numUVSets());

    const float u[4] = {0, 1, 0, 1};
    const float v[4] = {0, 0, 1, 1};
    HString second("second");
    ASSERT_TRUE(mesh.setUVs(HFloatArray(u, 4), HFloatArray(v, 4), &second));
    EXPECT_EQ(4, mesh.numUVs(&second));
    EXPECT_EQ(0, mesh.numUVs());
    const int counts[2] = {4, 0};
    const int ids[4] = {0, 1, 3, 2};
    ASSERT_TRUE(mesh.assignUVs(HIntArray(counts, 2), HIntArray(ids, 4), &second));
    int id = -1;
    ASSERT_TRUE(mesh.getPolygonUVid(0, 2, id, &second));
    EXPECT_EQ(3, id);
    EXPECT_EQ(HStatus::kFailure, mesh.getPolygonUVid(1, 0, id, &second).statusCode()); // no UVs on face 1
    const int badIds[4] = {0, 1, 3, 9};
    EXPECT_EQ(HStatus::kInvalidParameter,
              mesh.assignUVs(HIntArray(counts, 2), HIntArray(badIds, 4), &second).statusCode());

    ASSERT_TRUE(mesh.setCurrentUVSetName(second));
    EXPECT_STREQ("second", mesh.currentUVSetName().asChar());
    ASSERT_TRUE(mesh.deleteUVSet(HString("map1")));
    EXPECT_EQ(HStatus::kInvalidParameter, mesh.deleteUVSet(HString("second")).statusCode()); // the last set stays
}

TEST_F(HFnMeshTest, CopyAndSceneTextKeepTheMesh)
{
    HFnMesh mesh;
    makeCube(mesh);
    mesh.setEdgeSmoothing(3, true);
    const float u[1] = {0.5f};
    mesh.setUVs(HFloatArray(u, 1), HFloatArray(u, 1));

    HFnMesh copy;
    HStatus s;
    copy.copy(mesh.object(), HObject::kNullObj, &s);
    ASSERT_TRUE(s);
    EXPECT_EQ(12, copy.numEdges());
    EXPECT_TRUE(copy.isEdgeSmooth(3));
    EXPECT_EQ(1, copy.numUVs());

    std::string name = mesh.name().asChar();
    std::string text = HoxaTestHost::dump();
    HoxaTestHost::reset();
    std::string error;
    ASSERT_TRUE(HoxaTestHost::load(text, &error)) << error;
    HFnMesh loaded(HoxaTestHost::node(name));
    EXPECT_EQ(12, loaded.numEdges());
    EXPECT_TRUE(loaded.isEdgeSmooth(3));
    EXPECT_EQ(1, loaded.numUVs());
}

// Reads answer from the mesh as it is now: after a change through the
// function set, through a plug of the scene, and on another mesh.
TEST_F(HFnMeshTest, ReadsFollowEveryChangeOfTheMesh)
{
    HFnMesh mesh;
    HStatus s;
    makeCube(mesh, &s);
    ASSERT_TRUE(s);
    HPoint point;
    ASSERT_TRUE(mesh.getPoint(3, point));
    EXPECT_DOUBLE_EQ(1.0, point.x);
    ASSERT_TRUE(mesh.setPoint(3, HPoint(5, 1, 1)));
    ASSERT_TRUE(mesh.getPoint(3, point));
    EXPECT_DOUBLE_EQ(5.0, point.x);

    // The edge between 1 and 3 goes smooth through the edge command.
    int edge = -1;
    for (int e = 0; e < mesh.numEdges() && edge < 0; ++e) {
        int2 v;
        mesh.getEdgeVertices(e, v);
        if ((v[0] == 1 && v[1] == 3) || (v[0] == 3 && v[1] == 1))
            edge = e;
    }
    ASSERT_EQ(1, edge);
    EXPECT_FALSE(mesh.isEdgeSmooth(edge));
    ASSERT_TRUE(mesh.setEdgeSmoothing(edge, true));
    EXPECT_TRUE(mesh.isEdgeSmooth(edge));

    HFnMesh other;
    makeCube(other, &s);
    ASSERT_TRUE(s);
    ASSERT_TRUE(other.getPoint(3, point));
    EXPECT_DOUBLE_EQ(1.0, point.x);
    ASSERT_TRUE(mesh.getPoint(3, point));
    EXPECT_DOUBLE_EQ(5.0, point.x);
}

// Corner normals across soft edges stay those of the polygons that meet
// there, read for every corner of a larger grid.
TEST_F(HFnMeshTest, CornerNormalsOfAGridFollowSoftEdges)
{
    const int side = 30;
    HFloatPointArray points;
    for (int i = 0; i < side * side; ++i)
        points.append(HFloatPoint(static_cast<float>(i % side), static_cast<float>(i / side), 0.0f));
    HIntArray counts;
    HIntArray connects;
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            counts.append(4);
            for (int v : {y * side + x, y * side + x + 1, (y + 1) * side + x + 1, (y + 1) * side + x})
                connects.append(v);
        }
    }
    HFnMesh mesh;
    HStatus s;
    mesh.create(side * side, static_cast<int>(counts.length()), points, counts, connects, HObject::kNullObj, &s);
    ASSERT_TRUE(s);
    for (int e = 0; e < mesh.numEdges(); ++e)
        mesh.setEdgeSmoothing(e, true);
    // Lift one vertex: the corners around it tilt, the far ones stay flat.
    ASSERT_TRUE(mesh.setPoint(side + 1, HPoint(1, 1, 1)));
    HFloatVectorArray normals;
    ASSERT_TRUE(mesh.getNormals(normals));
    ASSERT_EQ(connects.length(), normals.length());
    for (unsigned int c = 0; c < connects.length(); ++c) {
        const int v = connects[c];
        const bool near = std::abs(v % side - 1) <= 2 && std::abs(v / side - 1) <= 2;
        if (!near) {
            EXPECT_NEAR(std::fabs(normals[c].z), 1.0, 1e-6) << c;
        }
    }
    HVector lifted;
    ASSERT_TRUE(mesh.getVertexNormal(side + 1, false, lifted));
    EXPECT_NEAR(std::fabs(lifted.z), 1.0, 1e-6); // symmetric around the lifted vertex
}

// A mesh read once is kept while the node's stored values stay as they
// were, whatever else changes in the scene; every change of the mesh
// itself (an API call, a command, the command's undo) is read anew.
TEST_F(HFnMeshTest, MeshesReadOnceStayCurrentAcrossSceneChanges)
{
    HFnMesh mesh;
    HStatus s;
    makeCube(mesh, &s);
    ASSERT_TRUE(s);
    auto node = std::dynamic_pointer_cast<hoxa::HostNode>(mesh.object().impl());
    ASSERT_TRUE(node);
    hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
    auto first = hoxa::HostMeshCache::get(scene, node);
    ASSERT_TRUE(HGlobal::executeCommand(HString("createNode transform -n other")));
    EXPECT_EQ(first, hoxa::HostMeshCache::get(scene, node)) << "an unrelated node read the mesh again";

    HPointArray points;
    ASSERT_TRUE(mesh.getPoints(points));
    points[0] = HPoint(5.0, 6.0, 7.0);
    ASSERT_TRUE(mesh.setPoints(points));
    // The mesh lives in its node: the write changed the object read before.
    EXPECT_EQ(first, hoxa::HostMeshCache::get(scene, node));
    EXPECT_DOUBLE_EQ(5.0, first->points[0]);
    HItMeshVertex vertices(mesh.object());
    EXPECT_DOUBLE_EQ(vertices.position().x, 5.0);
    HPointArray back;
    ASSERT_TRUE(mesh.getPoints(back));
    EXPECT_DOUBLE_EQ(back[0].z, 7.0);

    const HString name = HFnDagNode(mesh.object()).fullPathName();
    EXPECT_FALSE(mesh.isEdgeSmooth(0));
    ASSERT_TRUE(HGlobal::executeCommand(HString("select -r ") + name + HString("; polySoftEdge -angle 180 -ch 0;"), false, true));
    EXPECT_TRUE(mesh.isEdgeSmooth(0));
    ASSERT_TRUE(HGlobal::executeCommand(HString("undo"), false, true));
    EXPECT_FALSE(mesh.isEdgeSmooth(0)) << "the undo's values were not read";
}

namespace {

std::shared_ptr<hoxa::HostNode> hostNodeOf(const HFnMesh& mesh)
{
    return std::dynamic_pointer_cast<hoxa::HostNode>(mesh.object().impl());
}

// The value the scene gives for a hidden mesh plug of the node, as getAttr reads it.
hoxa::HostValue meshPlugValue(const std::shared_ptr<hoxa::HostNode>& node, const char* name)
{
    hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
    hoxa::HostValue value;
    EXPECT_TRUE(scene.getValue(scene.plug(node, node->findAttribute(name)), value)) << name;
    return value;
}

} // namespace

// API writes change the mesh where it lives, without a copy and without
// writing the node's plugs; the plugs are written once something reads
// them as values (getAttr, a dump), and what they then hold is read back.
TEST_F(HFnMeshTest, WritesStayInTheLiveMeshUntilThePlugsAreRead)
{
    HFnMesh mesh;
    HStatus s;
    makeCube(mesh, &s);
    ASSERT_TRUE(s);
    auto node = hostNodeOf(mesh);
    ASSERT_TRUE(node && node->liveMesh);
    const hoxa::HostMesh* live = node->liveMesh.get();
    const double* points = live->points.data();
    const std::map<std::string, hoxa::HostValue> storedBefore = node->values;

    ASSERT_TRUE(mesh.setPoint(3, HPoint(5, 6, 7)));
    ASSERT_TRUE(mesh.setEdgeSmoothing(2, true));
    const float u[2] = {0.25f, 0.75f};
    ASSERT_TRUE(mesh.setUVs(HFloatArray(u, 2), HFloatArray(u, 2)));
    HIntArray uvCounts(6, 0);
    uvCounts[0] = 4;
    const int ids[4] = {0, 1, 1, 0};
    ASSERT_TRUE(mesh.assignUVs(uvCounts, HIntArray(ids, 4)));
    ASSERT_TRUE(mesh.setFaceVertexColor(HColor(1, 0, 0, 1), 0, 1));
    ASSERT_TRUE(mesh.setFaceVertexNormal(HVector(0, 0, 1), 1, 2));

    EXPECT_EQ(live, node->liveMesh.get()) << "a write replaced the mesh";
    EXPECT_EQ(points, live->points.data()) << "a write copied the points";
    EXPECT_TRUE(node->values == storedBefore) << "a write wrote the plugs";
    EXPECT_TRUE(node->liveMeshAhead);

    // getAttr of a mesh plug writes the plugs from the live mesh.
    const hoxa::HostValue data = meshPlugValue(node, "meshData");
    ASSERT_EQ(hoxa::HostValue::Kind::Numbers, data.kind());
    EXPECT_FALSE(node->liveMeshAhead);
    EXPECT_EQ(live, node->liveMesh.get()) << "reading the plugs replaced the mesh";
    // Point 3 follows the point count and points 0 to 2.
    ASSERT_GT(data.numbers().size(), 1u + 3 * 3 + 2);
    EXPECT_DOUBLE_EQ(5.0, data.numbers()[1 + 3 * 3]);
    EXPECT_DOUBLE_EQ(7.0, data.numbers()[1 + 3 * 3 + 2]);

    // A dump holds every write, and a scene read from it gives them back.
    ASSERT_TRUE(mesh.setPoint(4, HPoint(-8, 0, 0)));
    const std::string name = mesh.name().asChar();
    const std::string text = HoxaTestHost::dump();
    HoxaTestHost::reset();
    std::string error;
    ASSERT_TRUE(HoxaTestHost::load(text, &error)) << error;
    HFnMesh loaded(HoxaTestHost::node(name));
    HPoint point;
    ASSERT_TRUE(loaded.getPoint(3, point));
    EXPECT_DOUBLE_EQ(6.0, point.y);
    ASSERT_TRUE(loaded.getPoint(4, point));
    EXPECT_DOUBLE_EQ(-8.0, point.x);
    EXPECT_TRUE(loaded.isEdgeSmooth(2));
    EXPECT_EQ(2, loaded.numUVs());
    int uvId = -1;
    ASSERT_TRUE(loaded.getPolygonUVid(0, 2, uvId));
    EXPECT_EQ(1, uvId);
    int colorIndex = -1;
    ASSERT_TRUE(loaded.getFaceVertexColorIndex(0, 1, colorIndex));
    EXPECT_EQ(1, colorIndex);
    EXPECT_TRUE(loaded.isNormalLocked(4)); // polygon 1 starts at vertex 2
    EXPECT_FALSE(loaded.isNormalLocked(5));
}

// A plug value set from outside (setAttr, an undo putting back a value)
// replaces the live mesh; the other mesh plugs keep what the live mesh
// held when it was replaced.
TEST_F(HFnMeshTest, PlugValuesSetFromOutsideReplaceTheLiveMesh)
{
    HFnMesh a;
    HFnMesh b;
    HStatus s;
    makeCube(a, &s);
    ASSERT_TRUE(s);
    makeCube(b, &s);
    ASSERT_TRUE(s);
    auto nodeA = hostNodeOf(a);
    auto nodeB = hostNodeOf(b);
    ASSERT_TRUE(a.setPoint(0, HPoint(7, 7, 7)));
    ASSERT_TRUE(b.setPoint(0, HPoint(9, 9, 9)));
    ASSERT_TRUE(b.setFaceVertexColor(HColor(0, 0, 1, 1), 0, 0));
    const hoxa::HostMesh* before = nodeA->liveMesh.get();

    // b's colours onto a: a's point, written in place only, stays.
    hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
    ASSERT_EQ(0, scene.setValue(scene.plug(nodeA, nodeA->findAttribute("meshLook")), meshPlugValue(nodeB, "meshLook")));
    EXPECT_NE(before, nodeA->liveMesh.get());
    HPoint point;
    ASSERT_TRUE(a.getPoint(0, point));
    EXPECT_DOUBLE_EQ(7.0, point.x) << "a write in place was lost when another plug was set";
    int colorIndex = -1;
    ASSERT_TRUE(a.getFaceVertexColorIndex(0, 0, colorIndex));
    EXPECT_EQ(0, colorIndex);

    // b's points onto a.
    ASSERT_EQ(0, scene.setValue(scene.plug(nodeA, nodeA->findAttribute("meshData")), meshPlugValue(nodeB, "meshData")));
    ASSERT_TRUE(a.getPoint(0, point));
    EXPECT_DOUBLE_EQ(9.0, point.x);
    EXPECT_EQ(8, a.numVertices());
}

// A command's undo puts back the mesh as it was before the command, with
// the writes made in place before it that its plugs had not had yet.
TEST_F(HFnMeshTest, UndoOfACommandKeepsEarlierWritesInPlace)
{
    HFnMesh mesh;
    HStatus s;
    makeCube(mesh, &s);
    ASSERT_TRUE(s);
    ASSERT_TRUE(mesh.setPoint(3, HPoint(5, 1, 1)));
    const HString name = HFnDagNode(mesh.object()).fullPathName();
    ASSERT_TRUE(HGlobal::executeCommand(HString("select -r ") + name + HString("; polySoftEdge -angle 180 -ch 0;"),
                                        false, true));
    EXPECT_TRUE(mesh.isEdgeSmooth(0));
    HPoint point;
    ASSERT_TRUE(mesh.getPoint(3, point));
    EXPECT_DOUBLE_EQ(5.0, point.x);
    ASSERT_TRUE(HGlobal::executeCommand(HString("undo"), false, true));
    EXPECT_FALSE(mesh.isEdgeSmooth(0));
    ASSERT_TRUE(mesh.getPoint(3, point));
    EXPECT_DOUBLE_EQ(5.0, point.x) << "the undo lost a write made before the command";
    // Writes after the undo work on the mesh it put back.
    ASSERT_TRUE(mesh.setPoint(3, HPoint(6, 1, 1)));
    ASSERT_TRUE(mesh.getPoint(3, point));
    EXPECT_DOUBLE_EQ(6.0, point.x);
}

// A mesh carried by a connection reads what its source's live mesh holds
// now; a failed or refused write changes nothing.
TEST_F(HFnMeshTest, ConnectedMeshesAndRefusedWrites)
{
    HFnMesh source;
    HFnMesh target;
    HStatus s;
    makeCube(source, &s);
    ASSERT_TRUE(s);
    makeCube(target, &s);
    ASSERT_TRUE(s);
    auto from = hostNodeOf(source);
    auto to = hostNodeOf(target);
    hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
    for (const char* name : {"meshData", "uvSetNames", "meshLook", "meshBlindData"}) {
        ASSERT_EQ(0, scene.connect(scene.plug(from, from->findAttribute(name)), scene.plug(to, to->findAttribute(name))))
            << name;
    }
    ASSERT_TRUE(source.setPoint(2, HPoint(0, 4, 0)));
    HPoint point;
    ASSERT_TRUE(target.getPoint(2, point));
    EXPECT_DOUBLE_EQ(4.0, point.y);
    ASSERT_TRUE(source.setPoint(2, HPoint(0, 3, 0)));
    ASSERT_TRUE(target.getPoint(2, point));
    EXPECT_DOUBLE_EQ(3.0, point.y) << "a second write in place was not carried";

    // Removing colours of a list with a vertex past the end fails and
    // leaves the colours of the valid vertices before it.
    ASSERT_TRUE(source.setVertexColor(HColor(0, 1, 0, 1), 0));
    const int vertices[2] = {0, 99};
    EXPECT_FALSE(source.removeVertexColors(HIntArray(vertices, 2)));
    HColorArray colors;
    ASSERT_TRUE(source.getVertexColors(colors));
    EXPECT_FLOAT_EQ(1.0f, colors[0].g);

    // A locked mesh plug refuses writes.
    from->lockedPlugs.insert("meshData");
    EXPECT_FALSE(source.setPoint(2, HPoint(0, 7, 0)));
    ASSERT_TRUE(source.getPoint(2, point));
    EXPECT_DOUBLE_EQ(3.0, point.y);
}

namespace {

// A 4 x 3 grid of 12 ridged vertices with one cell left open and one cut
// into two triangles; every other edge soft; two corner normals locked and
// two corners coloured; UVs
// on some polygons only, one of them with only part of its corners mapped
// (its other UVs dropped); a second UV set mapped nowhere.
HObject makePatchyGrid(HFnMesh& mesh, HStatus* status)
{
    HFloatPointArray points;
    for (int i = 0; i < 12; ++i)
        points.append(HFloatPoint(static_cast<float>(i % 4), static_cast<float>(i / 4), (i * 7 % 5) * 0.3f));
    const int counts[6] = {4, 4, 4, 4, 3, 3};
    const int connects[22] = {0, 1, 5, 4, 2, 3, 7, 6, 4, 5, 9, 8, 5, 6, 10, 9, 6, 7, 11, 6, 11, 10};
    HObject made = mesh.create(12, 6, points, HIntArray(counts, 6), HIntArray(connects, 22), HObject::kNullObj, status);
    if (!*status)
        return made;
    for (int e = 0; e < mesh.numEdges(); e += 2)
        mesh.setEdgeSmoothing(e, true);
    mesh.setFaceVertexNormal(HVector(0.0, 0.6, 0.8), 2, 9);
    mesh.setFaceVertexNormal(HVector(1.0, 0.0, 0.0), 4, 7);
    mesh.setFaceVertexColor(HColor(1.0f, 0.0f, 0.0f, 1.0f), 3, 6);
    mesh.setFaceVertexColor(HColor(0.0f, 1.0f, 0.0f, 1.0f), 5, 10);
    HFloatArray u;
    HFloatArray v;
    for (int i = 0; i < 12; ++i) {
        u.append(static_cast<float>(i) * 0.1f);
        v.append(1.0f - static_cast<float>(i) * 0.05f);
    }
    const int uvCounts[6] = {4, 0, 4, 4, 0, 3};
    const int uvIds[15] = {0, 1, 5, 4, 4, 5, 9, 8, 5, 6, 10, 9, 11, 10, 6};
    *status = mesh.setUVs(u, v);
    if (*status)
        *status = mesh.assignUVs(HIntArray(uvCounts, 6), HIntArray(uvIds, 15));
    // Dropping the UVs past 8 unmaps the corners that used them.
    u.setLength(9);
    v.setLength(9);
    if (*status)
        *status = mesh.setUVs(u, v);
    HString extra("extra");
    if (*status)
        *status = mesh.createUVSet(extra);
    // Blind data: a type of four attributes on some vertices and edges,
    // another on one face.
    HStringArray longNames;
    HStringArray shortNames;
    HStringArray formats;
    const char* const attributes[4][3] = {
        {"weight", "w", "double"}, {"flag", "f", "boolean"}, {"count", "c", "int"}, {"ratio", "r", "float"}};
    for (const auto& a : attributes) {
        longNames.append(HString(a[0]));
        shortNames.append(HString(a[1]));
        formats.append(HString(a[2]));
    }
    // The types are the scene's: a second grid uses those of the first.
    if (*status && !mesh.isBlindDataTypeUsed(7))
        *status = mesh.createBlindDataType(7, longNames, shortNames, formats);
    HStringArray one(1, HString("tag"));
    HStringArray oneFormat(1, HString("int"));
    if (*status && !mesh.isBlindDataTypeUsed(8))
        *status = mesh.createBlindDataType(8, one, one, oneFormat);
    for (int v : {1, 4, 10}) {
        if (*status)
            *status = mesh.setDoubleBlindData(v, HFn::kMeshVertComponent, 7, HString("weight"), 0.25 * v);
    }
    for (int v : {4, 11}) {
        if (*status)
            *status = mesh.setBoolBlindData(v, HFn::kMeshVertComponent, 7, HString("f"), v == 4);
    }
    for (int e : {0, 3, 9}) {
        if (*status)
            *status = mesh.setIntBlindData(e, HFn::kMeshEdgeComponent, 7, HString("count"), -e);
        if (*status && e != 3)
            *status = mesh.setFloatBlindData(e, HFn::kMeshEdgeComponent, 7, HString("ratio"), 0.5f + e);
    }
    if (*status)
        *status = mesh.setIntBlindData(2, HFn::kMeshPolygonComponent, 8, HString("tag"), 42);
    return made;
}

// Every bulk read of a mesh gives what the per-item reads give. The output
// arrays start with stale contents of another length.
void ExpectBulkReadsMatchItemReads(const HFnMesh& mesh)
{
    const int polygons = mesh.numPolygons();
    const int edges = mesh.numEdges();

    HIntArray edgeVertices(5, -7);
    HIntArray smoothing(50, 9);
    ASSERT_TRUE(mesh.getEdges(edgeVertices));
    ASSERT_TRUE(mesh.getEdgeSmoothing(smoothing));
    ASSERT_EQ(static_cast<unsigned int>(2 * edges), edgeVertices.length());
    ASSERT_EQ(static_cast<unsigned int>(edges), smoothing.length());
    int soft = 0;
    for (int e = 0; e < edges; ++e) {
        int2 ends = {-1, -1};
        ASSERT_TRUE(mesh.getEdgeVertices(e, ends));
        EXPECT_EQ(ends[0], edgeVertices[static_cast<unsigned int>(2 * e)]) << e;
        EXPECT_EQ(ends[1], edgeVertices[static_cast<unsigned int>(2 * e + 1)]) << e;
        EXPECT_EQ(mesh.isEdgeSmooth(e) ? 1 : 0, smoothing[static_cast<unsigned int>(e)]) << e;
        soft += smoothing[static_cast<unsigned int>(e)];
    }
    EXPECT_GT(soft, 0);
    EXPECT_LT(soft, edges);
    // The same where the host keeps them.
    int endCount = -1;
    const int* rawEnds = mesh.getRawEdges(endCount);
    ASSERT_NE(rawEnds, nullptr);
    EXPECT_EQ(std::vector<int>(rawEnds, rawEnds + endCount), edgeVertices.items());
    int smoothCount = -1;
    const int* rawSmooth = mesh.getRawEdgeSmoothing(smoothCount);
    ASSERT_NE(rawSmooth, nullptr);
    ASSERT_EQ(smoothCount, edges);
    for (int e = 0; e < edges; ++e)
        EXPECT_EQ(rawSmooth[e] != 0 ? 1 : 0, smoothing[static_cast<unsigned int>(e)]) << e;
    HIntArray counts(3, 3);
    HIntArray connects(2, 2);
    ASSERT_TRUE(mesh.getVertices(counts, connects));
    const int* rawCounts = nullptr;
    const int* rawConnects = nullptr;
    int polygonCount = -1;
    int connectCount = -1;
    ASSERT_TRUE(mesh.getRawVertices(rawCounts, polygonCount, rawConnects, connectCount));
    ASSERT_EQ(polygonCount, polygons);
    EXPECT_EQ(std::vector<int>(rawCounts, rawCounts + polygonCount), counts.items());
    EXPECT_EQ(std::vector<int>(rawConnects, rawConnects + connectCount), connects.items());

    HPointArray points(40, HPoint(9, 9, 9));
    HFloatPointArray floatPoints(1, HFloatPoint(9, 9, 9, 9));
    ASSERT_TRUE(mesh.getPoints(points));
    ASSERT_TRUE(mesh.getPoints(floatPoints));
    ASSERT_EQ(static_cast<unsigned int>(mesh.numVertices()), points.length());
    ASSERT_EQ(points.length(), floatPoints.length());
    for (unsigned int i = 0; i < points.length(); ++i) {
        HPoint point;
        ASSERT_TRUE(mesh.getPoint(static_cast<int>(i), point));
        EXPECT_EQ(point, points[i]) << i;
        EXPECT_EQ(HFloatPoint(static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)),
                  floatPoints[i])
            << i;
    }
    // The points where the host keeps them, read without a copy.
    int rawCount = -1;
    HStatus rawStatus;
    const double* raw = mesh.getRawPoints(rawCount, &rawStatus);
    ASSERT_TRUE(rawStatus);
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(static_cast<unsigned int>(rawCount), points.length());
    for (unsigned int i = 0; i < points.length(); ++i)
        EXPECT_EQ(HPoint(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]), points[i]) << i;

    // Normal ids and normals, corner by corner.
    HIntArray normalCounts(2, 5);
    HIntArray normalIds(90, 3);
    HFloatVectorArray normals(2, HFloatVector(9, 9, 9));
    ASSERT_TRUE(mesh.getNormalIds(normalCounts, normalIds));
    ASSERT_TRUE(mesh.getNormals(normals));
    ASSERT_EQ(static_cast<unsigned int>(polygons), normalCounts.length());
    ASSERT_EQ(static_cast<unsigned int>(mesh.numNormals()), normals.length());
    unsigned int corner = 0;
    for (int p = 0; p < polygons; ++p) {
        HIntArray vertices;
        HIntArray ids;
        ASSERT_TRUE(mesh.getPolygonVertices(p, vertices));
        ASSERT_TRUE(mesh.getFaceNormalIds(p, ids));
        ASSERT_EQ(static_cast<int>(ids.length()), normalCounts[static_cast<unsigned int>(p)]) << p;
        for (unsigned int c = 0; c < ids.length(); ++c, ++corner) {
            ASSERT_EQ(ids[c], normalIds[corner]) << p << " " << c;
            HVector normal;
            ASSERT_TRUE(mesh.getFaceVertexNormal(p, vertices[c], normal));
            EXPECT_EQ(
                HFloatVector(static_cast<float>(normal.x), static_cast<float>(normal.y), static_cast<float>(normal.z)),
                normals[static_cast<unsigned int>(ids[c])])
                << p << " " << c;
        }
    }
    EXPECT_EQ(corner, normalIds.length());
    // The kept normals, by the same ids, which are the corners' places.
    EXPECT_TRUE(mesh.normalIdsAreFaceVertices());
    for (unsigned int i = 0; i < normalIds.length(); ++i)
        EXPECT_EQ(normalIds[i], static_cast<int>(i));
    int normalCount = -1;
    const float* rawNormals = mesh.getRawNormals(normalCount);
    ASSERT_NE(rawNormals, nullptr);
    ASSERT_EQ(static_cast<unsigned int>(normalCount), normals.length());
    for (unsigned int i = 0; i < normals.length(); ++i)
        EXPECT_EQ(HFloatVector(rawNormals[3 * i], rawNormals[3 * i + 1], rawNormals[3 * i + 2]), normals[i]) << i;

    // Colour indices, corner by corner.
    HIntArray colorIndices(3, 8);
    ASSERT_TRUE(mesh.getFaceVertexColorIndices(colorIndices));
    ASSERT_EQ(corner, colorIndices.length());
    unsigned int coloured = 0;
    corner = 0;
    for (int p = 0; p < polygons; ++p) {
        for (int c = 0; c < mesh.polygonVertexCount(p); ++c, ++corner) {
            int index = -7;
            ASSERT_TRUE(mesh.getFaceVertexColorIndex(p, c, index));
            EXPECT_EQ(index, colorIndices[corner]) << p << " " << c;
            coloured += index >= 0 ? 1u : 0u;
        }
    }
    EXPECT_EQ(2u, coloured);

    // UV ids of every set, and of the current one when none is named.
    HStringArray sets;
    ASSERT_TRUE(mesh.getUVSetNames(sets));
    for (unsigned int s = 0; s <= sets.length(); ++s) {
        const HString* set = s < sets.length() ? &sets[s] : nullptr;
        HIntArray uvCounts(1, 4);
        HIntArray uvIds(100, 1);
        ASSERT_TRUE(mesh.getAssignedUVs(uvCounts, uvIds, set));
        ASSERT_EQ(static_cast<unsigned int>(polygons), uvCounts.length());
        unsigned int next = 0;
        for (int p = 0; p < polygons; ++p) {
            int assigned = 0;
            for (int c = 0; c < mesh.polygonVertexCount(p); ++c) {
                int id = -1;
                if (!mesh.getPolygonUVid(p, c, id, set))
                    continue;
                ++assigned;
                ASSERT_LT(next, uvIds.length());
                EXPECT_EQ(id, uvIds[next++]) << p << " " << c;
            }
            EXPECT_EQ(assigned, uvCounts[static_cast<unsigned int>(p)]) << p;
        }
        EXPECT_EQ(next, uvIds.length());
        // Where the host keeps them: every corner's id, negative where
        // getPolygonUVid fails.
        int idCount = -1;
        const int* rawIds = mesh.getRawUVIds(idCount, set);
        ASSERT_NE(rawIds, nullptr);
        ASSERT_EQ(static_cast<unsigned int>(idCount), corner);
        int at = 0;
        for (int p = 0; p < polygons; ++p) {
            for (int c = 0; c < mesh.polygonVertexCount(p); ++c, ++at) {
                int id = -1;
                if (mesh.getPolygonUVid(p, c, id, set))
                    EXPECT_EQ(rawIds[at], id) << p << " " << c;
                else
                    EXPECT_LT(rawIds[at], 0) << p << " " << c;
            }
        }
    }
    HIntArray uvCounts;
    HIntArray uvIds;
    const HString missing("missing");
    EXPECT_EQ(HStatus::kInvalidParameter, mesh.getAssignedUVs(uvCounts, uvIds, &missing).statusCode());
    int missingCount = -1;
    HStatus missingStatus;
    EXPECT_EQ(mesh.getRawUVIds(missingCount, &missing, &missingStatus), nullptr);
    EXPECT_EQ(missingCount, 0);
    EXPECT_EQ(HStatus::kInvalidParameter, missingStatus.statusCode());

    // Blind data: the components holding data of each type (or any), and
    // each attribute's components and values, by long and short name.
    struct Kind
    {
        HFn::Type type;
        int count;
    };
    const Kind kinds[] = {{HFn::kMeshVertComponent, mesh.numVertices()},
                          {HFn::kMeshEdgeComponent, edges},
                          {HFn::kMeshPolygonComponent, polygons}};
    int held = 0;
    for (const Kind& kind : kinds) {
        for (int id : {7, 8, -1}) {
            HIntArray holders(4, 4);
            ASSERT_TRUE(mesh.getBlindDataComponentIds(kind.type, id, holders));
            HIntArray expected;
            for (int c = 0; c < kind.count; ++c) {
                if (mesh.hasBlindData(c, kind.type, id))
                    expected.append(c);
            }
            EXPECT_EQ(expected, holders) << kind.type << " " << id;
            held += id >= 0 ? static_cast<int>(holders.length()) : 0;
        }
        for (const char* name : {"weight", "flag", "f", "count", "ratio", "r"}) {
            const HString attr(name);
            HIntArray boolIds, intIds, floatIds, doubleIds;
            HIntArray bools, ints;
            HFloatArray floats;
            HDoubleArray doubles;
            // An attribute asked for as another format is refused, as the
            // getter of one component refuses it.
            bool value = false;
            int number = 0;
            float single = 0.0f;
            double real = 0.0;
            EXPECT_EQ(mesh.getBoolBlindData(0, kind.type, 7, attr, value).statusCode() == HStatus::kInvalidParameter,
                      !mesh.getBoolBlindData(kind.type, 7, attr, boolIds, bools));
            EXPECT_EQ(mesh.getIntBlindData(0, kind.type, 7, attr, number).statusCode() == HStatus::kInvalidParameter,
                      !mesh.getIntBlindData(kind.type, 7, attr, intIds, ints));
            EXPECT_EQ(mesh.getFloatBlindData(0, kind.type, 7, attr, single).statusCode() == HStatus::kInvalidParameter,
                      !mesh.getFloatBlindData(kind.type, 7, attr, floatIds, floats));
            EXPECT_EQ(mesh.getDoubleBlindData(0, kind.type, 7, attr, real).statusCode() == HStatus::kInvalidParameter,
                      !mesh.getDoubleBlindData(kind.type, 7, attr, doubleIds, doubles));
            unsigned int b = 0, i = 0, f = 0, d = 0;
            for (int c = 0; c < kind.count; ++c) {
                if (mesh.getBoolBlindData(c, kind.type, 7, attr, value)) {
                    ASSERT_LT(b, boolIds.length());
                    EXPECT_EQ(c, boolIds[b]);
                    EXPECT_EQ(value ? 1 : 0, bools[b++]);
                }
                if (mesh.getIntBlindData(c, kind.type, 7, attr, number)) {
                    ASSERT_LT(i, intIds.length());
                    EXPECT_EQ(c, intIds[i]);
                    EXPECT_EQ(number, ints[i++]);
                }
                if (mesh.getFloatBlindData(c, kind.type, 7, attr, single)) {
                    ASSERT_LT(f, floatIds.length());
                    EXPECT_EQ(c, floatIds[f]);
                    EXPECT_EQ(single, floats[f++]);
                }
                if (mesh.getDoubleBlindData(c, kind.type, 7, attr, real)) {
                    ASSERT_LT(d, doubleIds.length());
                    EXPECT_EQ(c, doubleIds[d]);
                    EXPECT_EQ(real, doubles[d++]);
                }
            }
            EXPECT_EQ(b, boolIds.length()) << name;
            EXPECT_EQ(i, intIds.length()) << name;
            EXPECT_EQ(f, floatIds.length()) << name;
            EXPECT_EQ(d, doubleIds.length()) << name;
        }
    }
    EXPECT_EQ(8, held); // vertices 1, 4, 10 and 11 and edges 0, 3 and 9 of type 7, face 2 of type 8
}

} // namespace

// The bulk reads of a mesh answer as the per-item reads, on a mesh with an
// open cell, mixed polygon sizes, soft and hard edges, locked and unlocked
// normals and polygons with all, some and none of their corners mapped;
// the same through a connection carrying the mesh to another node.
TEST_F(HFnMeshTest, BulkReadsMatchTheItemReads)
{
    HFnMesh source;
    HStatus s;
    makePatchyGrid(source, &s);
    ASSERT_TRUE(s);

    // The fixture has what the comparison is about.
    HIntArray uvCounts;
    HIntArray uvIds;
    ASSERT_TRUE(source.getAssignedUVs(uvCounts, uvIds));
    const int expectedCounts[6] = {4, 0, 3, 2, 0, 1};
    EXPECT_EQ(HIntArray(expectedCounts, 6), uvCounts);
    const int expectedIds[10] = {0, 1, 5, 4, 4, 5, 8, 5, 6, 6};
    EXPECT_EQ(HIntArray(expectedIds, 10), uvIds);
    HIntArray extraCounts;
    HString extra("extra");
    ASSERT_TRUE(source.getAssignedUVs(extraCounts, uvIds, &extra));
    EXPECT_EQ(HIntArray(6, 0), extraCounts);
    EXPECT_EQ(0u, uvIds.length());

    ExpectBulkReadsMatchItemReads(source);

    HFnMesh target;
    makePatchyGrid(target, &s);
    ASSERT_TRUE(s);
    auto from = hostNodeOf(source);
    auto to = hostNodeOf(target);
    hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
    for (const char* name : {"meshData", "uvSetNames", "meshLook", "meshBlindData"}) {
        ASSERT_EQ(0,
                  scene.connect(scene.plug(from, from->findAttribute(name)), scene.plug(to, to->findAttribute(name))))
            << name;
    }
    ASSERT_TRUE(source.setPoint(5, HPoint(1, 1, 2)));
    ExpectBulkReadsMatchItemReads(target);
}
