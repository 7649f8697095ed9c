/*
 * Runs the mesh function set and the polygon and vertex walks on a cube of six quads, built afresh
 * for each test. Values per face-vertex lie face after face, so corner c of face f has place 4 * f
 * + c among 24, and many expected numbers follow from that. Some calls take a corner from 0 to 3
 * and others the vertex id within the mesh, so the two must be kept apart. Shaders are assigned
 * through sets, and the mesh is then asked which set each face shows.
 */
#include "api/HDagPath.h"
#include "api/HFnMesh.h"
#include "api/HFnSet.h"
#include "api/HFnSingleIndexedComponent.h"
#include "api/HItMeshPolygon.h"
#include "api/HItMeshVertex.h"
#include "api/HObjectArray.h"
#include "api/HSelectionList.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using hoxa::HoxaTestHost;

namespace {

// Normals, colours, blind data, shaders and the mesh walks on a cube of
// side 2 around the origin.
class HFnMeshLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
        const float p[8][3] = {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1},   {1, 1, 1},
                               {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
        // Four entries make a face: face 0 is 0, 1, 3, 2 at z = 1 and face 4 is 1, 7, 5, 3 at x =
        // 1. The corners run counter-clockwise seen from outside, so the normals point outwards.
        // Changing the order changes expected values throughout the tests.
        const int faces[24] = {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4};
        HFloatPointArray points;
        for (const auto& v : p) {
            points.append(HFloatPoint(v[0], v[1], v[2]));
        }
        HStatus s;
        // HIntArray(6, 4) is six entries of the value 4, one vertex count per face, not the pair 6
        // and 4. The call returns the new transform, while mesh itself is attached to the shape
        // below it.
        transform = mesh.create(8, 6, points, HIntArray(6, 4), HIntArray(faces, 24), HObject::kNullObj, &s);
        ASSERT_TRUE(s);
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // Compares by axis with a small tolerance, since computed normals pass through roots and
    // divisions.
    static void expectVector(const HVector& expected, const HVector& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-9);
        EXPECT_NEAR(expected.y, actual.y, 1e-9);
        EXPECT_NEAR(expected.z, actual.z, 1e-9);
    }

    HFnMesh mesh;
    HObject transform;
};

TEST_F(HFnMeshLookTest, NormalsFollowEdgeSmoothingUntilLocked)
{
    // Hard edges: the face-vertex normal of vertex 3 on the front face is
    // the face normal; the vertex normal averages its three faces.
    HVector n;
    // The second argument is the vertex id; vertex 3 is corner 2 of this face.
    ASSERT_TRUE(mesh.getFaceVertexNormal(0, 3, n));
    expectVector(HVector(0, 0, 1), n);
    ASSERT_TRUE(mesh.getVertexNormal(3, false, n));
    // Faces 0, 1 and 4 meet at vertex 3 and look along Z, Y and X. Their sum (1, 1, 1) has the
    // length sqrt(3), which leaves 1 / sqrt(3) on each axis.
    double d = 1.0 / std::sqrt(3.0);
    expectVector(HVector(d, d, d), n);

    // All edges soft: every face-vertex normal of vertex 3 is the average.
    for (int e = 0; e < mesh.numEdges(); ++e) {
        ASSERT_TRUE(mesh.setEdgeSmoothing(e, true));
    }
    ASSERT_TRUE(mesh.getFaceVertexNormal(0, 3, n));
    expectVector(HVector(d, d, d), n);

    // A set normal is locked and kept; unlocking gives the computed one back.
    HIntArray ids;
    ASSERT_TRUE(mesh.getFaceNormalIds(0, ids));
    ASSERT_EQ(4u, ids.length());
    EXPECT_FALSE(mesh.isNormalLocked(ids[2]));
    ASSERT_TRUE(mesh.setFaceVertexNormal(HVector(0, 1, 0), 0, 3));
    EXPECT_TRUE(mesh.isNormalLocked(ids[2])); // corner 2 of face 0 is vertex 3
    ASSERT_TRUE(mesh.getFaceVertexNormal(0, 3, n));
    expectVector(HVector(0, 1, 0), n);
    // The arrays run in parallel, here one pair of face 0 and vertex 3. The edges are still soft,
    // so the normal returns to the average and not to (0, 0, 1).
    ASSERT_TRUE(mesh.unlockFaceVertexNormals(HIntArray(1, 0), HIntArray(1, 3)));
    ASSERT_TRUE(mesh.getFaceVertexNormal(0, 3, n));
    expectVector(HVector(d, d, d), n);

    // Vertex normals lock every face-vertex of the vertex; the walk sees them.
    HVectorArray normals;
    normals.append(HVector(1, 0, 0));
    // One normal for one vertex id. Vertex 0 is a corner of faces 0, 3 and 5, so this single entry
    // sets three face-vertex normals.
    ASSERT_TRUE(mesh.setVertexNormals(normals, HIntArray(1, 0)));
    // A new walk stands on vertex 0, the vertex just set, so no step is needed before reading.
    HItMeshVertex vertices(mesh.object());
    ASSERT_FALSE(vertices.isDone());
    HVectorArray atVertex;
    ASSERT_TRUE(vertices.getNormals(atVertex));
    ASSERT_EQ(3u, atVertex.length());
    for (unsigned i = 0; i < atVertex.length(); ++i) {
        expectVector(HVector(1, 0, 0), atVertex[i]);
    }
    ASSERT_TRUE(mesh.unlockVertexNormals(HIntArray(1, 0)));
    // Corner 0 of face 0 is vertex 0, so the first id taken earlier shows whether the lock is
    // gone.
    EXPECT_FALSE(mesh.isNormalLocked(ids[0]));

    // Bad input changes nothing.
    EXPECT_FALSE(mesh.setFaceVertexNormal(HVector(0, 1, 0), 0, 7)); // vertex 7 is not on face 0
    // The last vertex is 7, so 8 is out of range; the next call offers no normal for its one
    // vertex id.
    EXPECT_FALSE(mesh.setVertexNormals(normals, HIntArray(1, 8)));
    EXPECT_FALSE(mesh.setVertexNormals(HVectorArray(), HIntArray(1, 0)));
    HFloatVectorArray all;
    ASSERT_TRUE(mesh.getNormals(all));
    // One normal for each of the 6 * 4 face-vertices, however many of them are equal.
    EXPECT_EQ(24u, all.length());
}

TEST_F(HFnMeshLookTest, VertexAndFaceVertexColours)
{
    HColorArray colors;
    colors.append(HColor(1, 0, 0, 1));
    // Colours all three face-vertices of vertex 3, at the places 2, 5 and 19.
    ASSERT_TRUE(mesh.setVertexColors(colors, HIntArray(1, 3)));
    HColorArray faceColors;
    faceColors.append(HColor(0, 0, 1, 0.5f));
    // Replaces the colour on face 1 only; the same vertex stays red on its other faces.
    ASSERT_TRUE(mesh.setFaceVertexColors(faceColors, HIntArray(1, 1), HIntArray(1, 3)));

    HColorArray out;
    ASSERT_TRUE(mesh.getFaceVertexColors(out));
    ASSERT_EQ(24u, out.length());
    EXPECT_EQ(HColor(1, 0, 0, 1), out[2]);     // face 0, vertex 3
    EXPECT_EQ(HColor(0, 0, 1, 0.5f), out[5]);  // face 1, vertex 3
    EXPECT_EQ(HColor(-1, -1, -1, -1), out[0]); // no colour
    int index = 0;
    // Takes a corner, not a vertex id: corner 2 of face 0 is vertex 3. A corner without colour
    // succeeds with -1, whereas corner 4, which a quad does not have, fails.
    ASSERT_TRUE(mesh.getFaceVertexColorIndex(0, 2, index));
    EXPECT_EQ(2, index);
    ASSERT_TRUE(mesh.getFaceVertexColorIndex(0, 0, index));
    EXPECT_EQ(-1, index);
    EXPECT_FALSE(mesh.getFaceVertexColorIndex(0, 4, index));
    // Three face-vertices have a colour. Replacing one of them did not raise the count.
    EXPECT_EQ(3, mesh.numColors());
    // Face 6 is one past the last face.
    EXPECT_FALSE(mesh.setFaceVertexColors(faceColors, HIntArray(1, 6), HIntArray(1, 3)));
}

TEST_F(HFnMeshLookTest, BlindDataTypesAndValues)
{
    const int kEdgeVisibility = 16180;
    EXPECT_FALSE(mesh.isBlindDataTypeUsed(kEdgeVisibility));
    HStringArray longNames;
    HStringArray shortNames;
    HStringArray formats;
    longNames.append("SolvaneVisibility");
    shortNames.append("SolvaneVisibility");
    formats.append("boolean");
    // The three arrays run in parallel: an attribute takes its long name, short name and format
    // from the same place in each.
    ASSERT_TRUE(mesh.createBlindDataType(kEdgeVisibility, longNames, shortNames, formats));
    EXPECT_TRUE(mesh.isBlindDataTypeUsed(kEdgeVisibility));
    EXPECT_FALSE(mesh.createBlindDataType(kEdgeVisibility, longNames, shortNames, formats)); // id taken

    // Creating a type gives no element a value, so this stays false until the first set call.
    EXPECT_FALSE(mesh.hasBlindData(HFn::kMeshEdgeComponent, kEdgeVisibility));
    // A cube has 12 edges, so 11 is the last valid index and 12 is refused further down.
    ASSERT_TRUE(mesh.setBoolBlindData(11, HFn::kMeshEdgeComponent, kEdgeVisibility, "SolvaneVisibility", true));
    EXPECT_TRUE(mesh.hasBlindData(HFn::kMeshEdgeComponent, kEdgeVisibility));
    EXPECT_TRUE(mesh.hasBlindData(11, HFn::kMeshEdgeComponent, kEdgeVisibility));
    EXPECT_FALSE(mesh.hasBlindData(10, HFn::kMeshEdgeComponent, kEdgeVisibility));
    bool visible = false;
    ASSERT_TRUE(mesh.getBoolBlindData(11, HFn::kMeshEdgeComponent, kEdgeVisibility, "SolvaneVisibility", visible));
    EXPECT_TRUE(visible);

    // Wrong format, unknown attribute, edge out of range, unknown type.
    EXPECT_FALSE(mesh.setIntBlindData(0, HFn::kMeshEdgeComponent, kEdgeVisibility, "SolvaneVisibility", 1));
    EXPECT_FALSE(mesh.setBoolBlindData(0, HFn::kMeshEdgeComponent, kEdgeVisibility, "other", true));
    EXPECT_FALSE(mesh.setBoolBlindData(12, HFn::kMeshEdgeComponent, kEdgeVisibility, "SolvaneVisibility", true));
    EXPECT_FALSE(mesh.setBoolBlindData(0, HFn::kMeshEdgeComponent, 7, "SolvaneVisibility", true));

    // A type of several formats, typed values per vertex.
    HStringArray l2;
    HStringArray s2;
    HStringArray f2;
    for (const char* f : {"int", "float", "double", "string"}) {
        l2.append(HString(std::string("value_") + f));
        s2.append(HString(std::string("v") + f));
        f2.append(f);
    }
    ASSERT_TRUE(mesh.createBlindDataType(5, l2, s2, f2));
    // Either name reaches the same value: this one is written as vint and read as value_int, the
    // float the other way round.
    ASSERT_TRUE(mesh.setIntBlindData(7, HFn::kMeshVertComponent, 5, "vint", -4));
    ASSERT_TRUE(mesh.setFloatBlindData(7, HFn::kMeshVertComponent, 5, "value_float", 0.25f));
    // One third has no exact binary form, so the exact comparison below fails if the value loses
    // any precision on its way through storage.
    ASSERT_TRUE(mesh.setDoubleBlindData(7, HFn::kMeshVertComponent, 5, "value_double", 1.0 / 3.0));
    ASSERT_TRUE(mesh.setStringBlindData(7, HFn::kMeshVertComponent, 5, "value_string", "two words"));
    int i = 0;
    float f = 0;
    double dbl = 0;
    HString text;
    ASSERT_TRUE(mesh.getIntBlindData(7, HFn::kMeshVertComponent, 5, "value_int", i));
    ASSERT_TRUE(mesh.getFloatBlindData(7, HFn::kMeshVertComponent, 5, "vfloat", f));
    ASSERT_TRUE(mesh.getDoubleBlindData(7, HFn::kMeshVertComponent, 5, "value_double", dbl));
    ASSERT_TRUE(mesh.getStringBlindData(7, HFn::kMeshVertComponent, 5, "value_string", text));
    EXPECT_EQ(-4, i);
    EXPECT_EQ(0.25f, f);
    EXPECT_EQ(1.0 / 3.0, dbl);
    EXPECT_STREQ("two words", text.asChar());
    // The type exists on vertices, but vertex 6 was given no value, and that is an error and not a
    // zero.
    EXPECT_FALSE(mesh.getIntBlindData(6, HFn::kMeshVertComponent, 5, "value_int", i)); // no value there

    HIntArray ids;
    // Lists only types with values on the asked kind of component. The visibility type has its
    // value on an edge and so is absent here.
    ASSERT_TRUE(mesh.getBlindDataTypes(HFn::kMeshVertComponent, ids));
    ASSERT_EQ(1u, ids.length());
    EXPECT_EQ(5, ids[0]);
    HStringArray ln;
    HStringArray sn;
    HStringArray fn;
    ASSERT_TRUE(mesh.getBlindDataAttrNames(5, ln, sn, fn));
    ASSERT_EQ(4u, ln.length());
    // Attributes come back in the order of creation: int, float, double, string.
    EXPECT_STREQ("vdouble", sn[2].asChar());
    EXPECT_STREQ("string", fn[3].asChar());
}

TEST_F(HFnMeshLookTest, ConnectedShadersPerPolygon)
{
    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(mesh.object(), path));
    HSelectionList whole;
    whole.add(path);
    HFnSet set;
    // The first group takes the whole shape, so every face has a shader before the second group
    // claims some of them.
    HObject red = set.create(whole, HFnSet::kRenderableOnly);
    ASSERT_FALSE(red.isNull());
    HFnSingleIndexedComponent faces;
    HObject two = faces.create(HFn::kMeshPolygonComponent);
    faces.addElement(2);
    faces.addElement(4);
    faces.addElement(99); // past the last face: left out
    HSelectionList some;
    // Path and component together name only these faces as members, not the whole shape.
    some.add(path, two);
    HObject blue = set.create(some, HFnSet::kRenderableOnly);
    ASSERT_FALSE(blue.isNull());

    HObjectArray shaders;
    HIntArray indices;
    // The first argument is the instance number. This mesh has one instance, so 0 works and 1
    // fails at the end. On return, indices[f] is the place in shaders of the group that face f
    // shows.
    ASSERT_TRUE(mesh.getConnectedShaders(0, shaders, indices));
    ASSERT_EQ(6u, indices.length());
    // Shading groups are sets (type 458) of the shading-group kind.
    EXPECT_TRUE(red.hasFn(HFn::kShadingEngine));
    EXPECT_TRUE(red.hasFn(HFn::kSet));
    ASSERT_EQ(2u, shaders.length());
    EXPECT_TRUE(shaders[0] == red);
    // Read over all faces the result is 0, 0, 1, 0, 1, 0: faces 2 and 4 show the second group and
    // the rest keep the first.
    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(1, indices[2]); // the later group wins
    EXPECT_EQ(1, indices[4]);
    EXPECT_EQ(0, indices[5]);
    EXPECT_FALSE(mesh.getConnectedShaders(1, shaders, indices));
}

// The groups come in the scene's order (the older first, so that a newer
// group wins the faces both name), whatever order the mesh joined them in;
// a member naming the transform above the shape names the shape too.
TEST_F(HFnMeshLookTest, ConnectedShadersComeInTheScenesOrder)
{
    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(mesh.object(), path));
    HDagPath above;
    ASSERT_TRUE(HDagPath::getAPathTo(transform, above));
    HFnSet set;
    HSelectionList transformOnly;
    transformOnly.add(above);
    HObject oldest = set.create(transformOnly, HFnSet::kRenderableOnly);
    // Created empty, so it is older than late in the scene although the mesh joins it after late,
    // through addMember below.
    HObject early = set.create(HSelectionList(), HFnSet::kRenderableOnly);
    HSelectionList whole;
    whole.add(path);
    HObject late = set.create(whole, HFnSet::kRenderableOnly);
    ASSERT_FALSE(oldest.isNull());
    ASSERT_FALSE(early.isNull());
    ASSERT_FALSE(late.isNull());
    // The older group takes two faces after the newer one took the mesh.
    HFnSingleIndexedComponent faces;
    HObject two = faces.create(HFn::kMeshPolygonComponent);
    faces.addElement(2);
    faces.addElement(4);
    HFnSet fnEarly(early);
    ASSERT_TRUE(fnEarly.addMember(path, two));

    HObjectArray shaders;
    HIntArray indices;
    ASSERT_TRUE(mesh.getConnectedShaders(0, shaders, indices));
    ASSERT_EQ(3u, shaders.length());
    EXPECT_TRUE(shaders[0] == oldest);
    // If the order of joining counted, early would stand behind late in place 2 and win faces 2
    // and 4.
    EXPECT_TRUE(shaders[1] == early);
    EXPECT_TRUE(shaders[2] == late);
    ASSERT_EQ(6u, indices.length());
    for (unsigned f = 0; f < 6; ++f)
        EXPECT_EQ(2, indices[f]) << "face " << f;
}

TEST_F(HFnMeshLookTest, PolygonWalkOverAllAndSomePolygons)
{
    HItMeshPolygon all(mesh.object());
    int seen = 0;
    for (; !all.isDone(); all.next()) {
        EXPECT_EQ(seen, all.index());
        EXPECT_EQ(4u, all.polygonVertexCount());
        // The argument is a corner, and normals are numbered face after face: on face 3 corner 1
        // gives 3 * 4 + 1 = 13.
        EXPECT_EQ(seen * 4 + 1, all.normalIndex(1));
        ++seen;
    }
    EXPECT_EQ(6, seen);

    HFnSingleIndexedComponent fn;
    HObject component = fn.create(HFn::kMeshPolygonComponent);
    fn.addElement(4);
    fn.addElement(40); // past the end: skipped
    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(mesh.object(), path));
    // The component limits the walk to the faces it names that exist. Only face 4 is left, so a
    // single next ends the walk.
    HItMeshPolygon some(path, component);
    ASSERT_FALSE(some.isDone());
    EXPECT_EQ(4, some.index());
    // Face 4 is 1, 7, 5, 3, so corner 1 is vertex 7. Corner 4 does not exist and gives -1, with no
    // status to look at.
    EXPECT_EQ(7, some.vertexIndex(1));
    EXPECT_EQ(-1, some.vertexIndex(4));
    HVector n;
    ASSERT_TRUE(some.getNormal(n));
    expectVector(HVector(1, 0, 0), n);
    // polygon() gives a component that holds the current face alone, so its first element is the
    // face index.
    HFnSingleIndexedComponent current(some.polygon());
    EXPECT_EQ(4, current.element(0));
    some.next();
    EXPECT_TRUE(some.isDone());

    HStatus s;
    HItMeshPolygon wrong(transform, &s); // a transform with a mesh below is walked too
    EXPECT_TRUE(s);
    // A null object gives an error and a walk that is done from the start, so a loop over it runs
    // no times even when the status is ignored.
    HItMeshPolygon none(HObject::kNullObj, &s);
    EXPECT_FALSE(s);
    EXPECT_TRUE(none.isDone());
}

} // namespace
