/*
 * Checks that removing polygons from a mesh keeps everything stored beside them in step: corner
 * offsets, the edge array, and layer elements mapped by polygon, by corner or by edge. The tests
 * fill elements with values that tell where they came from, remove polygons and compare what is
 * left. Where edges matter, they are built before the removal. Corners are numbered through the
 * whole mesh, so taking out a polygon lowers the numbers of the corners after it.
 */
#include "scene/geometry/VQmtMesh.h"

#include "MeshTestSupport.h"
#include "scene/geometry/VQmtLayer.h"

#include <gtest/gtest.h>

namespace {

typedef VQmtLayerElement E;

class MeshPolygonRemovalTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    // Points lie at (i, i * i, 0), so no two coincide. Polygons are stored as given, even with
    // repeated, negative or too large point numbers, which the tests on bad polygons rely on.
    VQmtMesh* Mesh(int points, std::initializer_list<std::vector<int>> polygons)
    {
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "mesh");
        for (int i = 0; i < points; ++i) {
            VQmtVector4 point(i, i * i, 0);
            mesh->SetControlPointAt(point, i);
        }
        for (const std::vector<int>& polygon : polygons) {
            mesh->BeginPolygon();
            for (int point : polygon) {
                mesh->AddPolygon(point);
            }
        }
        return mesh;
    }

    template <class T>
    static std::vector<T> Items(VQmtLayerElementArrayTemplate<T>& array)
    {
        std::vector<T> items;
        for (int i = 0; i < array.GetCount(); ++i) {
            items.push_back(array.GetAt(i));
        }
        return items;
    }

    GeometryManagerPtr mManager;
};

TEST_F(MeshPolygonRemovalTest, BadPolygonsNameAPointTwiceOrNoPointAtAll)
{
    // One polygon names all 70 points once, from 69 down to 0. Its copy ends in 5, already named
    // at corner 64, so the repeat has to be found between corners that are not neighbours.
    std::vector<int> many(70);
    for (int i = 0; i < 70; ++i) {
        many[static_cast<size_t>(i)] = 69 - i;
    }
    std::vector<int> manyTwice = many;
    manyTwice.back() = 5;
    VQmtMesh* mesh =
        Mesh(70, {{0, 1, 1}, {0, 1, 2}, {}, {0, 1, 70}, {0, -1, 2}, {0, 1, 1 << 30}, many, manyTwice, {5}});
    // An empty polygon and one with a single point count as good; a repeat or a number outside 0
    // to 69 makes a polygon bad.
    const bool bad[] = {true, false, false, true, true, true, false, true, false};
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(mesh->IsBadPoly(p), bad[p]) << "polygon " << p;
    }
    EXPECT_FALSE(mesh->IsBadPoly(9));
    EXPECT_FALSE(mesh->IsBadPoly(-1));
    EXPECT_TRUE(mesh->CheckSamePointTwice());
    // Both triangles use the same three points, but a repeat counts only within one polygon.
    EXPECT_FALSE(Mesh(3, {{0, 1, 2}, {2, 1, 0}})->CheckSamePointTwice());
}

TEST_F(MeshPolygonRemovalTest, RemovingTheBadPolygonsKeepsTheElementsAligned)
{
    VQmtMesh* mesh = Mesh(5, {{0, 1, 2}, {2, 3, 3, 1000000}, {2, 3, 4}});
    mesh->InitMaterialIndices(E::eByPolygon);
    VQmtLayerElementArrayTemplate<int>* materials = nullptr;
    ASSERT_TRUE(mesh->GetMaterialIndices(&materials));
    for (int p = 0; p < 3; ++p) {
        materials->SetAt(p, 4 + p);
    }
    mesh->InitTextureUVIndices(E::eByPolygonVertex, E::eDiffuseTextures);
    for (int v = 0; v < 10; ++v) {
        // Corners 0 to 2 belong to polygon 0, 3 to 6 to the bad one and 7 to 9 to polygon 2.
        // Corner 8 of the mesh is thus corner 1 of polygon 2 and gets index 18.
        mesh->SetTextureUVIndex(v < 3 ? 0 : (v < 7 ? 1 : 2), v < 3 ? v : (v < 7 ? v - 3 : v - 7), 10 + v);
    }
    VQmtLayerElementVertexColor* colors =
        static_cast<VQmtLayerElementVertexColor*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eVertexColor));
    colors->SetMappingMode(E::eByPolygon);
    for (int p = 0; p < 3; ++p) {
        colors->GetDirectArray().Add(VQmtColor(0.25 * p, 0, 0));
    }
    mesh->BuildMeshEdgeArray();

    // The bad polygon takes four corners with it: the last triangle starts at corner 3 instead of
    // 7, and material 5, UV indices 13 to 16 and the colour 0.25 go.
    EXPECT_EQ(mesh->RemoveBadPolygons(), 1);
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonVertexIndex(1), 3);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 2), 4);
    EXPECT_EQ(mesh->GetPolygonVertexCount(), 6);
    EXPECT_EQ(Items(*materials), (std::vector<int>{4, 6}));
    EXPECT_EQ(Items(mesh->GetLayer(0)->GetUVs()->GetIndexArray()), (std::vector<int>{10, 11, 12, 17, 18, 19}));
    ASSERT_EQ(colors->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(colors->GetDirectArray().GetAt(1).mRed, 0.5);
    ExpectEdgesDistinct(*mesh);
    // The two triangles left share point 2 but no side, hence 3 + 3 edges.
    EXPECT_EQ(mesh->GetMeshEdgeCount(), 6);
    EXPECT_FALSE(mesh->CheckSamePointTwice());
}

TEST_F(MeshPolygonRemovalTest, RemovingACubeQuadMovesItsEdgesToTheNeighbours)
{
    VQmtMesh* cube = BuildCube(mManager.get());
    cube->BuildMeshEdgeArray();
    // Each side of the quad also runs along a neighbour, so none of the 12 edges may vanish.
    // Entries naming its corners must name a neighbour's corner instead, and later corner numbers
    // drop by 4.
    EXPECT_EQ(cube->RemovePolygon(0), 0);
    ASSERT_EQ(cube->GetPolygonCount(), 5);
    EXPECT_EQ(cube->GetPolygonVertexIndex(0), 0);
    ASSERT_EQ(cube->GetMeshEdgeCount(), 12);
    ExpectEdgesDistinct(*cube);
    for (int e = 0; e < 12; ++e) {
        EXPECT_GE(cube->FindPolygonIndex(e), 0) << "edge " << e;
    }
    // Edge 4 was corner 5 (point 3 to 5) and is corner 1 now.
    EXPECT_EQ(cube->mEdgeArray[4], 1);
    EXPECT_EQ(cube->RemovePolygon(-1), -1);
    EXPECT_EQ(cube->RemovePolygon(5), -1);
    EXPECT_EQ(cube->GetPolygonCount(), 5);
}

TEST_F(MeshPolygonRemovalTest, RemovingTheOnlyTriangleRemovesItsEdgesAndTheirSmoothing)
{
    VQmtMesh* mesh = Mesh(3, {{0, 1, 2}});
    mesh->BuildMeshEdgeArray();
    VQmtLayerElementSmoothing* smoothing =
        static_cast<VQmtLayerElementSmoothing*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eSmoothing));
    smoothing->SetMappingMode(E::eByEdge);
    smoothing->SetReferenceMode(E::eIndexToDirect);
    // In this reference mode the index array is the one that runs parallel to the edges, so it is
    // the one that must shrink with them.
    for (int e = 0; e < 3; ++e) {
        smoothing->GetIndexArray().Add(e);
    }
    EXPECT_EQ(mesh->RemovePolygon(0), 0);
    EXPECT_EQ(mesh->GetPolygonCount(), 0);
    EXPECT_EQ(mesh->GetPolygonVertices(), nullptr);
    EXPECT_EQ(mesh->GetMeshEdgeCount(), 0);
    EXPECT_EQ(smoothing->GetIndexArray().GetCount(), 0);
}

TEST_F(MeshPolygonRemovalTest, PerEdgeDataFollowTheEdgesThatStay)
{
    // Edges 0-1, 1-2, 2-0, 1-3, 3-2; without the first triangle 1-2 moves
    // to the second one and 0-1 and 2-0 go.
    VQmtMesh* mesh = Mesh(4, {{0, 1, 2}, {2, 1, 3}});
    mesh->BuildMeshEdgeArray();
    ASSERT_EQ(mesh->GetMeshEdgeCount(), 5);
    VArrayTemplate<VQmtDataType> types;
    types.Add(DTBool);
    types.Add(DTString);
    types.Add(DTDouble);
    VArrayTemplate<const char*> names;
    VQmtLayerElementUserData* data = VQmtLayerElementUserData::Create(mesh, "data", 1, types, names);
    mesh->GetLayer(0)->SetUserData(data);
    data->SetMappingMode(E::eByEdge);
    VQmtLayerElementVisibility* visibility =
        static_cast<VQmtLayerElementVisibility*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eVisibility));
    visibility->SetMappingMode(E::eByEdge);
    for (int e = 0; e < 5; ++e) {
        // The values tell their edge: edge 3 gets false and 13. Column 1, the string one, is given
        // no values here.
        data->GetColumn<bool>(0)->Add(e % 2 == 0);
        data->GetColumn<double>(2)->Add(10.0 + e);
        visibility->GetDirectArray().Add(e % 2 == 0);
    }

    EXPECT_EQ(mesh->RemovePolygon(0), 0);
    ASSERT_EQ(mesh->GetMeshEdgeCount(), 3);
    // In the second triangle this side starts at corner 3, which becomes 0 once three corners are
    // gone. Old edges 1, 3 and 4 stay in that order, hence 11, 13 and 14 below.
    EXPECT_EQ(mesh->mEdgeArray[0], 0) << "1-2 runs along the first corner of the triangle left";
    EXPECT_EQ(Items(*data->GetColumn<double>(2)), (std::vector<double>{11, 13, 14}));
    EXPECT_EQ(Items(*data->GetColumn<bool>(0)), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Items(visibility->GetDirectArray()), (std::vector<bool>{false, false, true}));
}

// These calls take items out of one element and leave the polygon in the mesh, so polygon 1 can
// still be named after the first call.
TEST_F(MeshPolygonRemovalTest, SingleElementRemovalTakesOutOnePolygonsItems)
{
    VQmtMesh* mesh = Mesh(4, {{0, 1, 2}, {1, 2, 3}});
    mesh->InitTextureIndices(E::eByPolygon, E::eDiffuseTextures);
    VQmtLayerElementTexture* textures = mesh->GetLayer(0)->GetDiffuseTextures();
    textures->GetIndexArray().SetAt(1, 9);
    mesh->RemoveTextureIndex(textures, 0, 0);
    EXPECT_EQ(Items(textures->GetIndexArray()), (std::vector<int>{9}));

    mesh->InitTextureUVIndices(E::eByPolygonVertex, E::eDiffuseTextures);
    VQmtLayerElementUV* uvs = mesh->GetLayer(0)->GetUVs();
    for (int v = 0; v < 6; ++v) {
        uvs->GetIndexArray().Add(v);
    }
    // The 3 is the mesh-wide number of polygon 1's first corner; with its three corners, items 3,
    // 4 and 5 go.
    mesh->RemoveUVIndex(uvs, 1, 3);
    EXPECT_EQ(Items(uvs->GetIndexArray()), (std::vector<int>{0, 1, 2}));
    mesh->RemoveUVIndex(uvs, 7, 0);
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 3) << "no such polygon";
}

} // namespace
