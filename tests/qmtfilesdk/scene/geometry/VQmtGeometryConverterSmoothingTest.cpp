/*
 * Tests how VQmtGeometryConverter turns smoothing groups into hard and soft edges and back,
 * derives edge smoothing from normals, and splits control points so that corner normals become
 * point normals. The fixture makes a fresh manager and converter for each test, builds small
 * strips of quads and attaches smoothing elements to layer 0. Conversions rewrite the mesh in
 * place, so a test sets up its data, calls the converter and then reads the same mesh again.
 * Single edges are looked up by their two end points, so no test relies on the order in which
 * edges are numbered.
 */
#include "scene/geometry/VQmtGeometryConverter.h"

#include "MeshTestSupport.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

typedef VQmtLayerElement E;

class SmoothingConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mConverter.reset(new VQmtGeometryConverter(mManager.get()));
    }

    // count quads in a row: quad q runs over points q, q + 1 (bottom) and
    // their partners above, count + 1 + q and count + 2 + q.
    VQmtMesh* Row(int count)
    {
        // Row(2) has bottom points 0, 1, 2 and top points 3, 4, 5. Its quads are 0, 1, 4, 3 and 1,
        // 2, 5, 4, which share edge 1-4, so the mesh has 7 edges, or 3 * count + 1 in general.
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "row");
        mesh->InitControlPoints(2 * (count + 1));
        for (int i = 0; i <= count; ++i) {
            mesh->GetControlPoints()[i] = VQmtVector4(i, 0, 0);
            mesh->GetControlPoints()[count + 1 + i] = VQmtVector4(i, 1, 0);
        }
        for (int q = 0; q < count; ++q) {
            mesh->BeginPolygon(-1, -1, -1, true);
            for (int point : {q, q + 1, count + 2 + q, count + 1 + q}) {
                mesh->AddPolygon(point);
            }
            mesh->EndPolygon();
        }
        // Edge() looks edges up in this array, so it is built once the polygons are complete.
        // Values mapped by edge follow its order.
        mesh->BuildMeshEdgeArray();
        return mesh;
    }

    // The caller passes one value per polygon or per edge to suit the mapping, as the count is not
    // checked here. The returned pointer lets a test watch the element change.
    VQmtLayerElementSmoothing* Smoothing(VQmtMesh* mesh, E::EMappingMode mapping, const std::vector<int>& values)
    {
        VQmtLayerElementSmoothing* element =
            static_cast<VQmtLayerElementSmoothing*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eSmoothing));
        element->SetMappingMode(mapping);
        for (int value : values) {
            element->GetDirectArray().Add(value);
        }
        return element;
    }

    static std::vector<int> Values(const VQmtLayerElementSmoothing& element)
    {
        std::vector<int> values;
        for (int i = 0; i < element.GetDirectArray().GetCount(); ++i) {
            values.push_back(element.GetDirectArray().GetAt(i));
        }
        return values;
    }

    // The direction flag is dropped, so the two points may be named in either order. Tests use the
    // result as an array index and so must name points that really form an edge.
    static int Edge(const VQmtMesh& mesh, int a, int b)
    {
        bool reversed = false;
        return mesh.GetMeshEdgeIndex(a, b, reversed);
    }

    GeometryManagerPtr mManager;
    std::unique_ptr<VQmtGeometryConverter> mConverter;
};

TEST_F(SmoothingConverterTest, EdgesAreSoftWhereTheirPolygonsShareAGroup)
{
    // Groups act as bit masks: the edge between two quads is soft if their masks have a bit in
    // common. 1 & 2 is 0 and gives a hard edge, 3 & 6 is 2 and gives a soft one. A border edge has
    // one quad and is soft if that mask is not 0, so for {0, 1} the border of the first quad is
    // hard.
    const struct
    {
        int first;
        int second;
        int shared;
        int border;
    } cases[] = {{1, 1, 1, 1}, {1, 2, 0, 1}, {3, 6, 1, 1}, {0, 1, 0, 0}};
    for (const auto& c : cases) {
        VQmtMesh* mesh = Row(2);
        VQmtLayerElementSmoothing* element = Smoothing(mesh, E::eByPolygon, {c.first, c.second});
        ASSERT_TRUE(mConverter->ComputeEdgeSmoothingFromPolygonSmoothing(mesh, 0));
        // Read through the pointer taken before the call: the converter changes this element in
        // place, from 2 polygon values to 7 edge values.
        EXPECT_EQ(element->GetMappingMode(), E::eByEdge);
        const std::vector<int> values = Values(*element);
        ASSERT_EQ(values.size(), 7u);
        EXPECT_EQ(values[static_cast<size_t>(Edge(*mesh, 1, 4))], c.shared) << c.first << " " << c.second;
        EXPECT_EQ(values[static_cast<size_t>(Edge(*mesh, 0, 1))], c.border) << "border of the first quad";
        EXPECT_FALSE(mConverter->ComputeEdgeSmoothingFromPolygonSmoothing(mesh, 0)) << "already by edge";
    }
}

TEST_F(SmoothingConverterTest, GroupsAreFoundBackFromEdges)
{
    VQmtMesh* mesh = Row(5);
    // Soft everywhere but between the second and third quads; the fifth
    // quad is cut off by hard edges on its inner side.
    std::vector<int> values(static_cast<size_t>(mesh->GetMeshEdgeCount()), 1);
    // Row(5) has bottom points 0 to 5 and top points 6 to 11, so edge 2-8 parts the second and
    // third quads and 4-10 the fourth and fifth.
    values[static_cast<size_t>(Edge(*mesh, 2, 8))] = 0;
    values[static_cast<size_t>(Edge(*mesh, 4, 10))] = 0;
    VQmtLayerElementSmoothing* element = Smoothing(mesh, E::eByEdge, values);
    ASSERT_TRUE(mConverter->ComputePolygonSmoothingFromEdgeSmoothing(mesh, 0));
    EXPECT_EQ(element->GetMappingMode(), E::eByPolygon);
    // Soft inner edges join the first two quads over 1-7 and the next two over 3-9. The last quad
    // has no soft edge to a neighbour and gets 0, although its border edges are still 1: a border
    // does not earn a group.
    EXPECT_EQ(Values(*element), std::vector<int>({1, 1, 2, 2, 0}));
    EXPECT_FALSE(mConverter->ComputePolygonSmoothingFromEdgeSmoothing(mesh, 0)) << "already by polygon";
    EXPECT_FALSE(mConverter->ComputePolygonSmoothingFromEdgeSmoothing(mesh, 1)) << "no second element";
}

TEST_F(SmoothingConverterTest, EdgesFromNormals)
{
    // Per-corner normals along the faces: every edge of the cube is hard.
    VQmtMesh* cube = BuildCube(mManager.get());
    cube->InitNormals(24);
    for (int f = 0; f < 6; ++f) {
        // Corners 0 and 2 of a quad lie on a diagonal, so their average is the face centre. It is
        // the same for the face's four corners and differs from face to face.
        const VQmtVector4 a = CubePoint(kCubeFaces[f][0]);
        const VQmtVector4 b = CubePoint(kCubeFaces[f][2]);
        const VQmtVector4 normal((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, 1);
        for (int c = 0; c < 4; ++c) {
            cube->GetNormals()->SetAt(4 * f + c, normal);
        }
    }
    ASSERT_TRUE(mConverter->ComputeEdgeSmoothingFromNormals(cube));
    const VQmtLayerElementSmoothing* hard = cube->GetLayer(0)->GetSmoothing();
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(Values(*hard), std::vector<int>(12, 0));

    // The same normal on both sides of every inner edge; borders stay hard.
    VQmtMesh* row = Row(2);
    // Both quads share group 4, which would make the borders soft if it were used. The zeros
    // expected for them show that the result comes from the normals alone.
    Smoothing(row, E::eByPolygon, {4, 4});
    row->InitNormals(8);
    for (int i = 0; i < 8; ++i) {
        row->GetNormals()->SetAt(i, VQmtVector4(0, 0, 1, 1));
    }
    ASSERT_TRUE(mConverter->ComputeEdgeSmoothingFromNormals(row));
    const VQmtLayerElementSmoothing* soft = row->GetLayer(0)->GetSmoothing();
    EXPECT_EQ(soft->GetMappingMode(), E::eByEdge);
    std::vector<int> expected(7, 0);
    expected[static_cast<size_t>(Edge(*row, 1, 4))] = 1;
    EXPECT_EQ(Values(*soft), expected);

    // Normals per point: every edge soft.
    VQmtMesh* points = Row(1);
    // With one normal per point, the polygons at an edge cannot disagree. Even the four border
    // edges of this single quad turn soft, unlike borders under corner normals.
    points->InitNormals(0);
    ASSERT_TRUE(mConverter->ComputeEdgeSmoothingFromNormals(points));
    EXPECT_EQ(Values(*points->GetLayer(0)->GetSmoothing()), std::vector<int>(4, 1));
}

TEST_F(SmoothingConverterTest, EdgesFromUnusableNormalsChangeNothing)
{
    VQmtMesh* mesh = Row(1);
    // The edges are dropped so that a refusal can be seen to come before any work: the edge array
    // is not rebuilt and the count is still 0 afterwards.
    mesh->SetMeshEdgeCount(0);
    VQmtLayerElementSmoothing* groups = Smoothing(mesh, E::eByPolygon, {1});
    mesh->InitNormals(4);
    mesh->GetLayer(0)->GetNormals()->SetReferenceMode(E::eIndex);
    EXPECT_FALSE(mConverter->ComputeEdgeSmoothingFromNormals(mesh));
    EXPECT_EQ(mesh->GetLayer(0)->GetSmoothing(), groups);
    EXPECT_EQ(groups->GetMappingMode(), E::eByPolygon);
    EXPECT_EQ(mesh->GetMeshEdgeCount(), 0);
    EXPECT_FALSE(mConverter->ComputeEdgeSmoothingFromNormals(nullptr));
}

TEST_F(SmoothingConverterTest, CornerNormalsBecomePointNormalsWithEverythingFollowing)
{
    // Two triangles over four points sharing the edge 1-2.
    VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "pair");
    mesh->InitControlPoints(4);
    for (int i = 0; i < 4; ++i) {
        mesh->GetControlPoints()[i] = VQmtVector4(i, i * i, 0);
    }
    // Points 1 and 2 are each used by both triangles, so splitting yields 6 points. New point i
    // copies old point corners[i], and the polygons then simply count 0 to 5.
    const std::vector<int> corners = {0, 1, 2, 2, 1, 3};
    for (int t = 0; t < 2; ++t) {
        mesh->BeginPolygon(-1, -1, -1, true);
        for (int c = 0; c < 3; ++c) {
            mesh->AddPolygon(corners[static_cast<size_t>(3 * t + c)]);
        }
        mesh->EndPolygon();
    }
    mesh->InitNormals(6);
    for (int i = 0; i < 6; ++i) {
        mesh->GetNormals()->SetAt(i, VQmtVector4(0, 0, i, 1));
    }
    // UVs per point follow their points.
    VQmtLayerElementUV* uvs = static_cast<VQmtLayerElementUV*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eUV));
    uvs->SetMappingMode(E::eByVertice);
    for (int i = 0; i < 4; ++i) {
        uvs->GetDirectArray().Add(VQmtVector2(i / 4.0, 1));
    }
    VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
    VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "bone");
    cluster->SetLinkMode(VQmtCluster::eADDITIVE);
    // Point 1 is used by corners 1 and 4, so its weight must turn up at new points 1 and 4, as 0.5
    // each and not shared out.
    cluster->AddControlPointIndex(1, 0.5);
    ASSERT_TRUE(skin->AddCluster(cluster));
    ASSERT_GE(mesh->AddDeformer(skin), 0);
    VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
    shape->InitControlPoints(4);
    shape->InitNormals(6);
    // Old point 3 is used by corner 5 alone, so new point 5 is the one that has x = 7 in the
    // shape.
    shape->GetControlPoints()[3] = VQmtVector4(7, 7, 7);
    ASSERT_GE(mesh->AddShape(shape, "s"), 0);

    ASSERT_TRUE(mConverter->EmulateNormalsByPolygonVertex(mesh));
    ASSERT_EQ(mesh->GetControlPointsCount(), 6);
    EXPECT_EQ(mesh->GetLayer(0)->GetNormals()->GetMappingMode(), E::eByVertice);
    for (int i = 0; i < 6; ++i) {
        const int old = corners[static_cast<size_t>(i)];
        EXPECT_EQ(mesh->GetPolygonVertices()[i], i);
        EXPECT_EQ(mesh->GetControlPoints()[i], VQmtVector4(old, old * old, 0)) << i;
        EXPECT_EQ(uvs->GetDirectArray().GetAt(i)[0], old / 4.0) << i;
        EXPECT_EQ(shape->GetControlPoints()[i][0], old == 3 ? 7.0 : 0.0) << i;
    }
    ASSERT_EQ(skin->GetClusterCount(), 1);
    const VQmtCluster* carried = skin->GetCluster(0);
    ASSERT_EQ(carried->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(carried->GetControlPointIndices()[0], 1);
    EXPECT_EQ(carried->GetControlPointIndices()[1], 4);
    EXPECT_EQ(carried->GetControlPointWeights()[0], 0.5);
    EXPECT_EQ(carried->GetControlPointWeights()[1], 0.5);

    // Normals that are not one per corner: refused, nothing changed.
    VQmtMesh* row = Row(2);
    row->InitNormals(0);
    // The two quads have 8 corners, so a split would have left 8 points instead of 6.
    EXPECT_FALSE(mConverter->EmulateNormalsByPolygonVertex(row));
    EXPECT_EQ(row->GetControlPointsCount(), 6);
}

} // namespace
