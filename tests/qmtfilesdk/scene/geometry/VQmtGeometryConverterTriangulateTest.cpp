/*
 * Exercises the cutting of mesh polygons into triangles, both as a new mesh and in place on a
 * node. Meshes are built from flat point lists, so winding, area and position can be worked out in
 * the xy plane. The tests then compare corner order, per-corner and per-polygon layer data, edges
 * and dropped polygons with values worked out by hand, and check that the source mesh is left as
 * it was. The in-place tests add skin, shape and shape animation, which must arrive on the mesh
 * that takes the old one's place.
 */
#include "scene/geometry/VQmtGeometryConverter.h"

#include "GeometryTestSupport.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtProceduralGeometry.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

typedef VQmtLayerElement E;

class TriangulateMeshTest : public ::testing::Test
{
protected:
    // The manager comes first because the converter is built from its pointer. The members are
    // declared in the same order, so the converter is also destroyed before the manager.
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mConverter.reset(new VQmtGeometryConverter(mManager.get()));
    }

    // A mesh of the given points (z = 0) and polygons.
    VQmtMesh* Mesh(const std::vector<std::pair<double, double>>& points, const std::vector<std::vector<int>>& polygons,
                   const std::vector<int>& materials = {})
    {
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "mesh");
        mesh->InitControlPoints(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            mesh->GetControlPoints()[i] = VQmtVector4(points[i].first, points[i].second, 0);
        }
        // With materials given, the mapping is set up before the first polygon begins, and the
        // list needs an entry for each polygon, since it is indexed by polygon below. An empty
        // list gives every polygon -1 for its material.
        if (!materials.empty()) {
            mesh->InitMaterialIndices(E::eByPolygon);
        }
        for (size_t p = 0; p < polygons.size(); ++p) {
            mesh->BeginPolygon(materials.empty() ? -1 : materials[p], -1, -1, true);
            for (int point : polygons[p]) {
                mesh->AddPolygon(point);
            }
            mesh->EndPolygon();
        }
        return mesh;
    }

    // The corners of all polygons in one flat run, so two triangles give six entries. A mesh
    // without a corner array gives an empty list.
    std::vector<int> Corners(const VQmtMesh& mesh)
    {
        const int* corners = mesh.GetPolygonVertices();
        return corners != nullptr ? std::vector<int>(corners, corners + mesh.GetPolygonVertexCount())
                                  : std::vector<int>();
    }

    // The signed area of a triangle of the mesh in the xy plane.
    static double Area(const VQmtMesh& mesh, int polygon)
    {
        // Half the cross product of the two sides leaving corner 0: positive for counterclockwise
        // corners, negative for clockwise ones. For (0, 0), (2, 0), (2, 1) it is 0.5 * (2 * 1 - 0
        // * 2) = 1. The polygon must have at least three corners.
        const VQmtVector4 a = mesh.GetControlPoints()[mesh.GetPolygonVertex(polygon, 0)];
        const VQmtVector4 b = mesh.GetControlPoints()[mesh.GetPolygonVertex(polygon, 1)];
        const VQmtVector4 c = mesh.GetControlPoints()[mesh.GetPolygonVertex(polygon, 2)];
        return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }

    // Lets the in-place test see whether the replaced mesh was really destroyed.
    template <class T>
    int CountOf() const
    {
        return CountObjectsOf<T>(*mManager);
    }

    GeometryManagerPtr mManager;
    std::unique_ptr<VQmtGeometryConverter> mConverter;
};

// Points on a circle: every polygon convex.
std::vector<std::pair<double, double>> Circle(int n)
{
    // The points run counterclockwise from (1, 0), so a polygon that takes them in index order is
    // counterclockwise too.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        points.emplace_back(std::cos(angle), std::sin(angle));
    }
    return points;
}

// A polygon of n corners gives n - 2 triangles and no new control points. The exact corner order
// is fixed here, because the edge test further down counts on where each side and cut ends up.
TEST_F(TriangulateMeshTest, ConvexPolygonsAreCutAsFansKeepingTheirWinding)
{
    // From six corners on, not every cut starts at corner 0: the hexagon is cut along 0-2, 0-3 and
    // 3-5, which leaves 3, 4, 5 as its last triangle. Each triangle lists its corners in the
    // polygon's cyclic order, so 6, 4, 5 in the heptagon is 4, 5, 6 begun elsewhere.
    const struct
    {
        int n;
        std::vector<int> corners;
    } cases[] = {
        {3, {0, 1, 2}},
        {4, {0, 1, 2, 2, 3, 0}},
        {5, {0, 1, 2, 2, 3, 0, 0, 3, 4}},
        {6, {0, 1, 2, 2, 3, 0, 0, 3, 5, 3, 4, 5}},
        {7, {0, 1, 2, 2, 3, 0, 0, 3, 6, 3, 4, 6, 6, 4, 5}},
        {8, {0, 1, 2, 2, 3, 0, 0, 3, 7, 3, 4, 7, 7, 4, 6, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        // Corner i names point i, so the expected lists can be read both as corners and as points.
        std::vector<int> polygon;
        for (int i = 0; i < c.n; ++i) {
            polygon.push_back(i);
        }
        VQmtMesh* mesh = Mesh(Circle(c.n), {polygon});
        VQmtMesh* result = mConverter->TriangulateMesh(mesh);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetPolygonCount(), c.n - 2) << c.n;
        EXPECT_TRUE(result->IsTriangleMesh());
        EXPECT_EQ(Corners(*result), c.corners) << c.n;
        EXPECT_EQ(result->GetControlPointsCount(), c.n);
        EXPECT_TRUE(mConverter->GetDroppedPolygons().empty());
        EXPECT_EQ(Corners(*mesh), polygon) << "the source keeps its polygons";
    }
}

// The L: two by two with the upper right unit square cut away.
const std::vector<std::pair<double, double>> kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// The inner corner is point 3 at (1, 1), and a cut that ignores it would leave the L. The second
// polygon is a triangle already; it follows the L's four triangles as number 4 and has its own
// material and smoothing group to tell the two apart.
TEST_F(TriangulateMeshTest, ConcaveHexagonIsCutInsideItselfKeepingCornerData)
{
    VQmtMesh* mesh = Mesh(kL, {{0, 1, 2, 3, 4, 5}, {1, 2, 3}}, {7, 2});
    // UVs per corner (index to direct), a UV per point: (x / 2, y / 2).
    mesh->InitTextureUVIndices(E::eByPolygonVertex);
    for (const auto& point : kL) {
        mesh->AddTextureUV(VQmtVector2(point.first / 2, point.second / 2));
    }
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
            // The UV index equals the point index, so the UV expected at a corner of the result
            // follows from its point alone.
            mesh->SetTextureUVIndex(p, c, mesh->GetPolygonVertex(p, c));
        }
    }
    // Smoothing groups per polygon, 5 and 9.
    VQmtLayerElementSmoothing* smoothing =
        static_cast<VQmtLayerElementSmoothing*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eSmoothing));
    smoothing->SetMappingMode(E::eByPolygon);
    smoothing->GetDirectArray().Add(5);
    smoothing->GetDirectArray().Add(9);

    VQmtMesh* result = mConverter->TriangulateMesh(mesh);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetPolygonCount(), 5);
    double area = 0;
    // Covers the L's four triangles; the fifth belongs to the second polygon and would add its own
    // 0.5 to the area.
    for (int t = 0; t < 4; ++t) {
        const double a = Area(*result, t);
        EXPECT_GT(a, 0) << "triangle " << t << " keeps the polygon's winding";
        area += a;
        // No triangle covers the cut-away square.
        double cx = 0;
        double cy = 0;
        for (int c = 0; c < 3; ++c) {
            cx += result->GetControlPoints()[result->GetPolygonVertex(t, c)][0] / 3;
            cy += result->GetControlPoints()[result->GetPolygonVertex(t, c)][1] / 3;
        }
        // The centre of a triangle lying in the missing square is beyond 1 in both directions:
        // points 2, 3, 4 would give (4/3, 4/3).
        EXPECT_FALSE(cx > 1 && cy > 1) << "triangle " << t;
    }
    // The full square of 4 less the missing 1. As every triangle counted is positive, no negative
    // area can hide an overlap in this sum.
    EXPECT_DOUBLE_EQ(area, 3.0);

    // Every corner keeps its UV, every triangle its material and group.
    VQmtLayerElementArrayTemplate<int>* materials = nullptr;
    ASSERT_TRUE(result->GetMaterialIndices(&materials));
    VQmtLayerElementArrayTemplate<VQmtVector2>* uvs = nullptr;
    ASSERT_TRUE(result->GetTextureUV(&uvs));
    const VQmtLayerElementSmoothing* groups = result->GetLayer(0)->GetSmoothing();
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->GetDirectArray().GetCount(), 5);
    ASSERT_EQ(materials->GetCount(), 5);
    for (int t = 0; t < 5; ++t) {
        // Per-polygon values are repeated for each triangle cut from the polygon: 7 and 5 four
        // times for the L, then 2 and 9 once.
        EXPECT_EQ(materials->GetAt(t), t < 4 ? 7 : 2) << t;
        EXPECT_EQ(groups->GetDirectArray().GetAt(t), t < 4 ? 5 : 9) << t;
        for (int c = 0; c < 3; ++c) {
            const int point = result->GetPolygonVertex(t, c);
            const VQmtVector2 uv = uvs->GetAt(result->GetTextureUVIndex(t, c));
            EXPECT_EQ(uv[0], kL[static_cast<size_t>(point)].first / 2) << t << " " << c;
            EXPECT_EQ(uv[1], kL[static_cast<size_t>(point)].second / 2) << t << " " << c;
        }
    }
    // The 15 corners share the six stored values through their indices, so cutting adds indices
    // but no UVs.
    EXPECT_EQ(uvs->GetCount(), 6) << "the UV values themselves stay";
}

// Distinct points count, not corners: {0, 1, 0} has three corners but just two points and goes the
// same way as {1, 2} and {3}. The report uses the polygon numbers of the source mesh, in ascending
// order.
TEST_F(TriangulateMeshTest, PolygonsOfFewerThanThreeDistinctPointsAreDroppedAndReported)
{
    VQmtMesh* mesh = Mesh(Circle(4), {{0, 1, 2}, {0, 1, 0}, {1, 2}, {0, 1, 2, 3}, {3}}, {1, 2, 3, 4, 5});
    // Edges are built while the degenerate polygons are still there, so dropping those polygons
    // has to deal with edges that refer to them.
    mesh->BuildMeshEdgeArray();
    VQmtMesh* result = mConverter->TriangulateMesh(mesh);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(mConverter->GetDroppedPolygons(), std::vector<int>({1, 2, 4}));
    EXPECT_EQ(Corners(*result), std::vector<int>({0, 1, 2, 0, 1, 2, 2, 3, 0}));
    VQmtLayerElementArrayTemplate<int>* materials = nullptr;
    ASSERT_TRUE(result->GetMaterialIndices(&materials));
    // Polygons 0 and 3 remain, giving one and two triangles, so the materials are 1, 4, 4. The
    // values of the dropped polygons must not shift onto their neighbours.
    ASSERT_EQ(materials->GetCount(), 3);
    EXPECT_EQ(materials->GetAt(0), 1);
    EXPECT_EQ(materials->GetAt(1), 4);
    EXPECT_EQ(materials->GetAt(2), 4);
    // Every edge left names a corner of the result.
    for (int e = 0; e < result->GetMeshEdgeCount(); ++e) {
        EXPECT_GE(result->mEdgeArray[e], 0);
        EXPECT_LT(result->mEdgeArray[e], result->GetPolygonVertexCount());
    }
}

// An edge is stored as the index of the corner where it starts, so cutting a polygon moves the
// corners and the stored numbers must follow. Old edges keep their order, which keeps the per-edge
// smoothing values in step, and the cuts come after them.
TEST_F(TriangulateMeshTest, EdgesAreRenumberedAndCutsAppendedWithSoftSmoothing)
{
    VQmtMesh* mesh = Mesh(Circle(6), {{0, 1, 2, 3}, {0, 3, 4, 5}});
    mesh->BuildMeshEdgeArray();
    // Two quads have eight sides, and the side between points 0 and 3 is shared.
    ASSERT_EQ(mesh->GetMeshEdgeCount(), 7);
    VQmtLayerElementSmoothing* smoothing =
        static_cast<VQmtLayerElementSmoothing*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eSmoothing));
    smoothing->SetMappingMode(E::eByEdge);
    for (int e = 0; e < 7; ++e) {
        smoothing->GetDirectArray().Add(0);
    }
    VQmtMesh* result = mConverter->TriangulateMesh(mesh);
    ASSERT_NE(result, nullptr);
    // First quad: sides at 0, 1, 3, 4 and its cut at 2; the second quad's
    // sides (its first side is the shared edge) at 6 + 1, 6 + 3, 6 + 4.
    std::vector<int> edges;
    for (int e = 0; e < result->GetMeshEdgeCount(); ++e) {
        edges.push_back(result->mEdgeArray[e]);
    }
    // The quads become 0, 1, 2, 2, 3, 0 and 0, 3, 4, 4, 5, 0. The cut from 2 to 0 starts at corner
    // 2; in the second quad the cut from 4 to 0 starts at 6 + 2 = 8. Each cut borders two
    // triangles but is listed once.
    EXPECT_EQ(edges, std::vector<int>({0, 1, 3, 4, 7, 9, 10, 2, 8}));
    const VQmtLayerElementArrayTemplate<int>& values = result->GetLayer(0)->GetSmoothing()->GetDirectArray();
    ASSERT_EQ(values.GetCount(), 9);
    for (int e = 0; e < 9; ++e) {
        // The seven old edges keep the value 0 and the two cuts get 1, so the new lines inside a
        // flat polygon do not show up as hard edges.
        EXPECT_EQ(values.GetAt(e), e < 7 ? 0 : 1) << "edge " << e;
    }
}

// A material layer in direct mode has no index array to repeat per triangle, so the result comes
// back in index mode. The source must afterwards be in direct mode again with an empty index
// array, as it was before the call.
TEST_F(TriangulateMeshTest, DirectMaterialsAreWorkedOnByIndexAndTheSourceRestored)
{
    VQmtMesh* mesh = Mesh(Circle(4), {{0, 1, 2, 3}});
    mesh->CreateLayer();
    // Placed on layer 1, so the test also shows that layers after the first are carried over.
    VQmtLayerElementMaterial* direct =
        static_cast<VQmtLayerElementMaterial*>(mesh->GetLayer(1)->CreateLayerElementOfType(E::eMaterial));
    direct->SetMappingMode(E::eByPolygon);
    direct->SetReferenceMode(E::eDirect);
    // A null material is enough, as just the modes and indices are compared.
    direct->GetDirectArray().Add(nullptr);

    VQmtMesh* result = mConverter->TriangulateMesh(mesh);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(direct->GetReferenceMode(), E::eDirect);
    EXPECT_EQ(direct->GetIndexArray().GetCount(), 0);
    const VQmtLayerElementMaterial* carried = result->GetLayer(1)->GetMaterials();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetReferenceMode(), E::eIndexToDirect);
    // One quad gives two triangles, and both refer to entry 0, the quad's material.
    ASSERT_EQ(carried->GetIndexArray().GetCount(), 2);
    EXPECT_EQ(carried->GetIndexArray().GetAt(0), 0);
    EXPECT_EQ(carried->GetIndexArray().GetAt(1), 0);
}

// A skinned quad with a shape animated in "Take 001", on a node of a scene.
TEST_F(TriangulateMeshTest, InPlaceKeepsSkinWeightsShapesAndShapeAnimation)
{
    VQmtScene* scene = VQmtScene::Create(mManager.get(), "scene");
    char take[] = "Take 001";
    ASSERT_TRUE(scene->CreateTake(take));
    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    ASSERT_TRUE(scene->GetRootNode()->AddChild(node));
    ASSERT_NE(node->CreateTakeNode(take), nullptr);

    VQmtMesh* mesh = Mesh(Circle(4), {{0, 1, 2, 3}});
    node->SetNodeAttribute(mesh);
    VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
    VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "cluster");
    // Two of the four points are linked, with different weights, so a lost link or weights given
    // to the wrong point would show.
    cluster->AddControlPointIndex(1, 0.25);
    cluster->AddControlPointIndex(3, 0.75);
    ASSERT_TRUE(skin->AddCluster(cluster));
    ASSERT_GE(mesh->AddDeformer(skin), 0);
    VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
    shape->InitControlPoints(4);
    for (int i = 0; i < 4; ++i) {
        shape->GetControlPoints()[i] = VQmtVector4(i, 2 * i, 0);
    }
    ASSERT_GE(mesh->AddShape(shape, "grin"), 0);
    // The take exists on the scene and on the node, and the mesh is attached to the node, before
    // the channel for that take is requested.
    VFCurve* curve = mesh->GetShapeChannel(0, true, "Take 001");
    ASSERT_NE(curve, nullptr);
    curve->KeyAdd(VTime(0));
    curve->KeyAdd(VTime(VTime::kTicksPerSecond));
    curve->KeySetValue(1, 0.5f);

    ASSERT_TRUE(mConverter->TriangulateInPlace(node));
    VQmtMesh* result = node->GetMesh();
    ASSERT_NE(result, nullptr);
    // Compares the addresses alone. The old mesh has been destroyed at this point, so its pointer
    // must not be followed.
    EXPECT_NE(result, mesh);
    EXPECT_EQ(CountOf<VQmtMesh>(), 1) << "the old mesh is gone";
    EXPECT_EQ(result->GetPolygonCount(), 2);

    ASSERT_EQ(result->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    VQmtSkin* carriedSkin = static_cast<VQmtSkin*>(result->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_EQ(carriedSkin->GetClusterCount(), 1);
    const VQmtCluster* carriedCluster = carriedSkin->GetCluster(0);
    // Triangulation adds and moves no control points, so cluster indices, weights and shape points
    // must match the source one for one.
    ASSERT_EQ(carriedCluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(carriedCluster->GetControlPointIndices()[0], 1);
    EXPECT_EQ(carriedCluster->GetControlPointIndices()[1], 3);
    EXPECT_EQ(carriedCluster->GetControlPointWeights()[0], 0.25);
    EXPECT_EQ(carriedCluster->GetControlPointWeights()[1], 0.75);

    ASSERT_EQ(result->GetShapeCount(), 1);
    EXPECT_STREQ(result->GetShapeName(0), "grin");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(result->GetShape(0)->GetControlPoints()[i], VQmtVector4(i, 2 * i, 0)) << i;
    }
    VFCurve* carried = result->GetShapeChannel(0, false, "Take 001");
    ASSERT_NE(carried, nullptr);
    ASSERT_EQ(carried->KeyGetCount(), 2);
    EXPECT_EQ(carried->KeyGetTime(1), VTime(VTime::kTicksPerSecond));
    EXPECT_FLOAT_EQ(carried->KeyGetValue(1), 0.5f);
}

// False is the answer for a node without an attribute, for null and for an attribute that is not a
// mesh, and in the last case the attribute must still be on the node afterwards.
TEST_F(TriangulateMeshTest, InPlaceLeavesOtherAttributesAlone)
{
    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    EXPECT_FALSE(mConverter->TriangulateInPlace(node));
    EXPECT_FALSE(mConverter->TriangulateInPlace(nullptr));
    VQmtProceduralGeometry* notGeometry = VQmtProceduralGeometry::Create(mManager.get(), "");
    node->SetNodeAttribute(notGeometry);
    EXPECT_FALSE(mConverter->TriangulateInPlace(node));
    EXPECT_EQ(node->GetNodeAttribute(), notGeometry);
}

} // namespace
