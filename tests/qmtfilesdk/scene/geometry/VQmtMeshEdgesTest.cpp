/*
 * Checks the mesh's edge list, where an edge is stored as the number of the polygon corner it
 * starts at and runs to the next corner of that polygon. A cube with known corners gives exact
 * answers for building, querying and setting edges. Several queries and setters are run both with
 * and without their lookup tables, since the tables may change the speed but not the result. For
 * larger or irregular meshes the expected list is worked out separately by ExpectedEdges, or by
 * comparing two equal meshes.
 */
#include "scene/geometry/VQmtMesh.h"

#include "MeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

class MeshEdgesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mCube = BuildCube(mManager.get());
        // The tests on mCube rely on this list; those that add edges from nothing build a fresh
        // cube.
        mCube->BuildMeshEdgeArray();
    }

    GeometryManagerPtr mManager;
    VQmtMesh* mCube = nullptr;
};

TEST_F(MeshEdgesTest, CubeListsEachEdgeOnceByItsFirstCorner)
{
    // The cube has 24 corners, and each edge is met twice. Corners 4, 8, 12 and 14 are left out
    // between these entries because an earlier corner already took their pair: corner 14 runs from
    // 1 to 0, which corner 0 covers as 0 to 1.
    const std::vector<int> expected = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 15};
    ASSERT_EQ(mCube->GetMeshEdgeCount(), 12);
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(mCube->mEdgeArray[e], expected[static_cast<size_t>(e)]) << "edge " << e;
    }
    ExpectEdgesDistinct(*mCube);
}

TEST_F(MeshEdgesTest, EdgeQueriesFindPairsInEitherDirection)
{
    struct Case
    {
        int a;
        int b;
        int edge;
        bool reversed;
    };
    // Edge 1 is stored from 1 to 3, so asking for 3 and 1 finds it reversed. The other pairs are
    // diagonals or name points outside the cube, and they leave the flag false.
    const Case cases[] = {{3, 1, 1, true},   {1, 3, 1, false},  {3, 6, -1, false},
                          {5, 0, -1, false}, {0, 8, -1, false}, {-1, 0, -1, false}};
    for (const Case& c : cases) {
        bool reversed = false;
        EXPECT_EQ(mCube->GetMeshEdgeIndex(c.a, c.b, reversed), c.edge) << c.a << "-" << c.b;
        EXPECT_EQ(reversed, c.reversed) << c.a << "-" << c.b;
    }
    // Corner 1 of polygon 4 runs from 7 to 5 and is not itself in the list. It leads to edge 7,
    // which corner 9 stored from 5 to 7.
    EXPECT_EQ(mCube->GetMeshEdgeIndexForPolygon(4, 1), 7);
    int start = 0;
    int end = 0;
    mCube->GetMeshEdgeVertices(7, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(5, 7));
    EXPECT_EQ(mCube->GetMeshEdgeIndexForPolygon(4, 4), -1);
    EXPECT_EQ(mCube->GetMeshEdgeIndexForPolygon(6, 0), -1);
    // Edge 7 starts at corner 9, and polygon 2 owns corners 8 to 11.
    EXPECT_EQ(mCube->FindPolygonIndex(7), 2);
    EXPECT_EQ(mCube->FindPolygonIndex(12), -1);

    // The same answers with and without the edge-vertex table.
    for (bool table : {false, true}) {
        if (table) {
            mCube->BeginGetMeshEdgeVertices();
        }
        // Edge 4 starts at corner 5. Edge 3 starts at corner 3, the last of its polygon, so its
        // end wraps round to that polygon's first corner, point 0. Edges out of range give -1 for
        // both ends.
        const std::pair<int, int> expected[] = {{3, 5}, {2, 0}, {-1, -1}, {-1, -1}};
        const int edges[] = {4, 3, 12, -1};
        for (int i = 0; i < 4; ++i) {
            mCube->GetMeshEdgeVertices(edges[i], start, end);
            EXPECT_EQ(std::make_pair(start, end), expected[i]) << "edge " << edges[i] << (table ? " (table)" : "");
        }
    }
    mCube->EndGetMeshEdgeVertices();
}

TEST_F(MeshEdgesTest, EdgesSetFromPointPairsWithAndWithoutTheCornerTable)
{
    bool reversed = false;
    EXPECT_EQ(mCube->SetMeshEdgeIndex(0, 0, 1, true), -1) << "the edge exists";
    // Unlike setting, adding makes a new entry, which has to be taken back when the pair turns out
    // to be listed.
    EXPECT_EQ(mCube->AddMeshEdgeIndex(0, 1, true), -1);
    EXPECT_EQ(mCube->GetMeshEdgeCount(), 12) << "a refused edge is not left behind";
    EXPECT_FALSE(mCube->SetMeshEdgeIndex(0, 0, 0));

    for (bool table : {false, true}) {
        VQmtMesh* mesh = BuildCube(mManager.get());
        // Setting writes to existing entries, so the array needs its size first.
        mesh->SetMeshEdgeCount(12);
        if (table) {
            mesh->BeginAddMeshEdgeIndex();
        }
        // Corner 14 runs exactly from 1 to 0, yet the entry becomes 0: the first corner on the
        // pair counts, whatever its direction.
        EXPECT_EQ(mesh->SetMeshEdgeIndex(0, 1, 0, false), 0);
        EXPECT_EQ(mesh->mEdgeArray[0], 0);
        EXPECT_EQ(mesh->SetMeshEdgeIndex(1, 7, 5, false), 1);
        EXPECT_EQ(mesh->GetMeshEdgeIndex(5, 7, reversed), 1);
        EXPECT_EQ(mesh->SetMeshEdgeIndex(2, 0, 5, false), -1) << "no corner runs between them";
        EXPECT_EQ(mesh->SetMeshEdgeIndex(12, 0, 1, false), -1) << "no such edge";
        EXPECT_EQ(mesh->SetMeshEdgeIndex(2, 0, 8, false), -1) << "no such point";
        // Called in both rounds, so ending must also work when no table was begun.
        mesh->EndAddMeshEdgeIndex();
    }

    VQmtMesh* mesh = BuildCube(mManager.get());
    EXPECT_EQ(mesh->AddMeshEdgeIndexForPolygon(0, 0), 0);
    EXPECT_EQ(mesh->AddMeshEdgeIndexForPolygon(3, 3), 1) << "0 to 6 is new";
    EXPECT_EQ(mesh->AddMeshEdgeIndexForPolygon(3, 2), -1) << "1 to 0 is listed";
    EXPECT_EQ(mesh->AddMeshEdgeIndexForPolygon(3, 4), -1) << "no such corner";
    // Two of the four calls were refused and left no entries behind.
    EXPECT_EQ(mesh->GetMeshEdgeCount(), 2);
}

TEST_F(MeshEdgesTest, ComponentMapsPairEdgesAndPolygons)
{
    VQmtMesh::VQmtComponentMap edgeToPolygons;
    VQmtMesh::VQmtComponentMap polygonToEdges;
    mCube->ComputeComponentMaps(edgeToPolygons, polygonToEdges);
    // One offset more than there are edges: the items of edge e lie from mOffsets[e] up to
    // mOffsets[e + 1], and the last offset closes the last range. The polygon map works the same
    // way, with 7 offsets for 6 polygons.
    ASSERT_EQ(edgeToPolygons.mOffsets.GetCount(), 13);
    ASSERT_EQ(polygonToEdges.mOffsets.GetCount(), 7);
    for (int e = 0; e < 12; ++e) {
        const int first = edgeToPolygons.mOffsets[e];
        // The cube is closed, so each edge borders two polygons, and they must be different ones.
        ASSERT_EQ(edgeToPolygons.mOffsets[e + 1] - first, 2) << "edge " << e;
        EXPECT_NE(edgeToPolygons.mData[first], edgeToPolygons.mData[first + 1]);
    }
    for (int p = 0; p < 6; ++p) {
        const int first = polygonToEdges.mOffsets[p];
        EXPECT_EQ(polygonToEdges.mOffsets[p + 1] - first, 4);
        // A set drops repeats, so a size of 4 shows that the polygon's four edges are distinct.
        std::set<int> edges;
        for (int k = first; k < first + 4; ++k) {
            edges.insert(polygonToEdges.mData[k]);
        }
        EXPECT_EQ(edges.size(), 4u) << "polygon " << p;
    }
    mCube->EndAddMeshEdgeIndex();
}

TEST_F(MeshEdgesTest, EntriesAndCornersNamingNothingAreAnsweredSafely)
{
    // Edge entries as a reader stores them, some naming no corner.
    mCube->SetMeshEdgeCount(4);
    mCube->mEdgeArray[1] = -5;
    // Corners are numbered 0 to 23, so this is the first number past the end. The other entries
    // try a negative number and a very large one.
    mCube->mEdgeArray[2] = 24;
    mCube->mEdgeArray[3] = 1 << 30;
    for (int e = 1; e < 4; ++e) {
        int start = 0;
        int end = 0;
        mCube->GetMeshEdgeVertices(e, start, end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1)) << "edge " << e;
        EXPECT_EQ(mCube->FindPolygonIndex(e), -1);
    }
    bool reversed = false;
    // Cutting the array to 4 kept entry 0, which can still be found among the bad ones. The pair 3
    // and 5 was edge 4 and is gone.
    EXPECT_EQ(mCube->GetMeshEdgeIndex(0, 1, reversed), 0);
    EXPECT_EQ(mCube->GetMeshEdgeIndex(3, 5, reversed), -1);
    VQmtMesh::VQmtComponentMap edgeToPolygons;
    VQmtMesh::VQmtComponentMap polygonToEdges;
    mCube->ComputeComponentMaps(edgeToPolygons, polygonToEdges);
    // This is the total over the four edges: edge 0 brings its two polygons and the three bad
    // entries bring none.
    EXPECT_EQ(edgeToPolygons.mOffsets[4], 2);
    mCube->EndAddMeshEdgeIndex();

    // Corners naming no point make an edge each.
    VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "outside");
    mesh->InitControlPoints(3);
    mesh->BeginPolygon();
    for (int point : {0, 1, 7}) {
        mesh->AddPolygon(point);
    }
    mesh->BuildMeshEdgeArray();
    // Point 7 is outside a mesh of three points. The corners from 1 to 7 and from 7 to 0 still
    // count, beside the ordinary one from 0 to 1.
    EXPECT_EQ(mesh->GetMeshEdgeCount(), 3);
}

// A grid of quads, where most points are shared by four polygons, with a
// last polygon whose corners name points outside the mesh.
VQmtMesh* BuildGrid(VQmtSdkManager* manager, int quads)
{
    // A row of quads has one more point than quads, and points are numbered row by row. With 4
    // quads a row has 5 points, and the first polygon is 0, 1, 6, 5.
    const int side = quads + 1;
    VQmtMesh* mesh = VQmtMesh::Create(manager, "grid");
    mesh->InitControlPoints(side * side);
    for (int y = 0; y < quads; ++y) {
        for (int x = 0; x < quads; ++x) {
            mesh->BeginPolygon();
            for (int point : {y * side + x, y * side + x + 1, (y + 1) * side + x + 1, (y + 1) * side + x}) {
                mesh->AddPolygon(point);
            }
            mesh->EndPolygon();
        }
    }
    mesh->BeginPolygon();
    // Three of these corners have an end outside the mesh. The fourth runs from 1 back to 0, a
    // pair the first quad already has.
    for (int point : {0, -1, side * side, 1}) {
        mesh->AddPolygon(point);
    }
    mesh->EndPolygon();
    return mesh;
}

// Every pair of points, edges or not, in both directions, is set as the
// same entry with the corner table as by searching the polygons.
TEST_F(MeshEdgesTest, CornerTableFindsTheSameEntriesAsTheSearch)
{
    const int quads = 4;
    const int points = (quads + 1) * (quads + 1);
    VQmtMesh* searched = BuildGrid(mManager.get(), quads);
    VQmtMesh* tabled = BuildGrid(mManager.get(), quads);
    searched->SetMeshEdgeCount(1);
    tabled->SetMeshEdgeCount(1);
    tabled->BeginAddMeshEdgeIndex();
    int found = 0;
    // Starts one below the first point and ends one past the last, so points outside the mesh are
    // tried on either side of a pair.
    for (int a = -1; a <= points; ++a) {
        for (int b = -1; b <= points; ++b) {
            // No corner has this number, so an entry that a refused call wrote to would show up in
            // the comparison.
            searched->mEdgeArray[0] = -7;
            tabled->mEdgeArray[0] = -7;
            const int result = searched->SetMeshEdgeIndex(0, a, b, false);
            EXPECT_EQ(tabled->SetMeshEdgeIndex(0, a, b, false), result) << a << "-" << b;
            EXPECT_EQ(tabled->mEdgeArray[0], searched->mEdgeArray[0]) << a << "-" << b;
            found += result == 0 ? 1 : 0;
        }
    }
    // With 4 quads a side there are 4 * 5 = 20 edges along each axis, 40 in all, and 80 when both
    // directions count.
    tabled->EndAddMeshEdgeIndex();
    // Each grid edge in both directions (the last polygon adds none).
    EXPECT_EQ(found, 2 * 2 * quads * (quads + 1));
}

// The edge entries as the mesh's contract states them: in corner order, the
// first corner of each undirected point pair, and every corner naming no
// point.
std::vector<int> ExpectedEdges(const VQmtMesh& mesh)
{
    // Pairs are kept with the lower point first, so both directions of an edge meet in one entry.
    std::set<std::pair<int, int>> seen;
    std::vector<int> entries;
    for (int p = 0; p < mesh.GetPolygonCount(); ++p) {
        const int size = mesh.GetPolygonSize(p);
        for (int c = 0; c < size; ++c) {
            const int a = mesh.GetPolygonVertices()[mesh.GetPolygonVertexIndex(p) + c];
            // The last corner runs back to the first. In a polygon of one corner the point is
            // paired with itself.
            const int b = mesh.GetPolygonVertices()[mesh.GetPolygonVertexIndex(p) + (c + 1) % size];
            const bool points =
                a >= 0 && a < mesh.GetControlPointsCount() && b >= 0 && b < mesh.GetControlPointsCount();
            // The order of the test matters: a pair with an end outside is listed straight away
            // and never enters the set, so repeats of it are listed again.
            if (!points || seen.insert(std::make_pair(std::min(a, b), std::max(a, b))).second) {
                entries.push_back(mesh.GetPolygonVertexIndex(p) + c);
            }
        }
    }
    return entries;
}

TEST_F(MeshEdgesTest, EdgeArrayListsTheFirstCornerOfEachPair)
{
    struct Case
    {
        const char* name;
        int points;
        std::vector<std::vector<int>> polygons;
    };
    // A fan around point 0, whose pairs all fall in one bucket.
    std::vector<std::vector<int>> fan;
    // The 39 triangles give 40 pairs with point 0 and 39 along the rim, 79 edges in all.
    for (int i = 1; i < 40; ++i) {
        fan.push_back({0, i, i + 1});
    }
    // Worked by hand, the pair met twice in one polygon gives entries 0, 4 and 5: the corners 0,
    // 1, 0, 1 all lie on one pair, and the last corner of the second polygon meets it again. For
    // the point alone the entries are 0 and 3, as a point paired with itself counts as an edge
    // once.
    const Case cases[] = {
        {"fan", 41, fan},
        {"pairs met high point first", 5, {{4, 3, 2}, {2, 3, 4}, {1, 0, 4}, {0, 1, 2, 3}}},
        {"a pair twice in one polygon", 3, {{0, 1, 0, 1}, {1, 2, 0}}},
        {"corners naming no point", 3, {{0, -1, 2}, {2, 9, 0}, {0, 1, 2}}},
        {"a point alone", 2, {{1}, {1, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), c.name);
        mesh->InitControlPoints(c.points);
        for (const std::vector<int>& polygon : c.polygons) {
            mesh->BeginPolygon();
            for (int point : polygon) {
                mesh->AddPolygon(point);
            }
            mesh->EndPolygon();
        }
        // The build returns the number of polygons, not of edges.
        EXPECT_EQ(mesh->BuildMeshEdgeArray(), static_cast<int>(c.polygons.size())) << c.name;
        EXPECT_EQ(std::vector<int>(mesh->GetMeshEdges(), mesh->GetMeshEdges() + mesh->GetMeshEdgeCount()),
                  ExpectedEdges(*mesh))
            << c.name;
    }
    VQmtMesh* grid = BuildGrid(mManager.get(), 6);
    grid->BuildMeshEdgeArray();
    EXPECT_EQ(std::vector<int>(grid->GetMeshEdges(), grid->GetMeshEdges() + grid->GetMeshEdgeCount()),
              ExpectedEdges(*grid));
    EXPECT_EQ(grid->GetMeshEdgeCount(), 2 * 6 * 7 + 3) << "the grid's edges and three corners with an end outside";
}

} // namespace
