/*
 * Checks splitting control points so that each polygon corner gets its own, and merging points
 * that lie at the same place. A split takes a list with the corner records of each point; a merge
 * takes one that gives, for each point, the earliest point equal to it. The mesh builds both lists
 * and is then changed in place. The tests follow points, edges, smoothing, normals, UVs, skin
 * weights and shapes through this, and also pass lists that do not fit. Cube faces have four
 * corners, so corner v is corner v % 4 of face v / 4.
 */
#include "scene/geometry/VQmtMesh.h"

#include "MeshTestSupport.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

typedef VQmtLayerElement E;

// Leaves out the fourth component, which is 1 in computed normals and would otherwise add to the
// product.
double Dot(const VQmtVector4& a, const VQmtVector4& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Compares without a tolerance, because splitting and merging are expected to copy or drop points,
// not to compute new positions.
void ExpectSamePosition(const VQmtVector4& actual, const VQmtVector4& expected, const char* what)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(actual[k], expected[k]) << what << ", component " << k;
    }
}

class MeshSplitMergeTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    // Each entry is a separately allocated array that the caller has to delete; clearing the list
    // alone would leak them.
    static void FreeList(VQmtMesh::VSplitList& list)
    {
        for (int i = 0; i < list.GetCount(); ++i) {
            delete list[i];
        }
        list.Clear();
    }

    // The cube with normals by point, edges, edge smoothing 100 + edge, a
    // skin weighting point 0 by 0.5 and a shape of its own points moved up.
    VQmtMesh* DressedCube()
    {
        VQmtMesh* cube = BuildCube(mManager.get());
        cube->ComputeVertexNormals(false);
        // The edges have to exist before the smoothing is filled, since its twelve values are
        // matched to them by edge number.
        cube->BuildMeshEdgeArray();
        VQmtLayerElementSmoothing* smoothing =
            static_cast<VQmtLayerElementSmoothing*>(cube->GetLayer(0)->CreateLayerElementOfType(E::eSmoothing));
        smoothing->SetMappingMode(E::eByEdge);
        for (int e = 0; e < 12; ++e) {
            smoothing->GetDirectArray().Add(100 + e);
        }
        VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
        VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "cluster");
        cluster->AddControlPointIndex(0, 0.5);
        skin->AddCluster(cluster);
        cube->AddDeformer(skin);
        VQmtShape* shape = VQmtShape::Create(mManager.get(), "shape");
        shape->InitControlPoints(8);
        for (int i = 0; i < 8; ++i) {
            VQmtVector4 point = CubePoint(i) + VQmtVector4(0, 10, 0, 0);
            shape->SetControlPointAt(point, i);
        }
        // EXPECT and not ASSERT, since a fatal gtest assertion compiles only in a function
        // returning void.
        EXPECT_EQ(cube->AddShape(shape, "up"), 0);
        return cube;
    }

    void Split(VQmtMesh* mesh)
    {
        VQmtMesh::VSplitList list;
        mesh->BuildSplitList(list, VQmtMesh::eSplitPositionNormalUV);
        mesh->SplitPointsForHardEdge(list, E::eDiffuseTextures);
        FreeList(list);
    }

    GeometryManagerPtr mManager;
};

TEST_F(MeshSplitMergeTest, CubeNormalsAreUnitAndPointOut)
{
    VQmtMesh* cube = BuildCube(mManager.get());
    cube->ComputeVertexNormals(false);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = cube->GetNormals();
    ASSERT_EQ(normals->GetCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const VQmtVector4 normal = normals->GetAt(i);
        EXPECT_NEAR(normal.Length(), 1.0, 1e-12) << "point " << i;
        // A corner at (1, 1, 1) with the normal (1, 1, 1) / sqrt(3) gives 3 / sqrt(3) = sqrt(3).
        // The three faces meeting there are of equal size, so none pulls the normal its way. A
        // normal pointing inwards would give the negative value.
        EXPECT_NEAR(Dot(normal, CubePoint(i)), std::sqrt(3.0), 1e-12) << "point " << i;
    }
    EXPECT_TRUE(cube->CheckIfVertexNormalsCCW());
    cube->ComputeVertexNormals(true);
    EXPECT_FALSE(cube->CheckIfVertexNormalsCCW());

    // Corners owning their points carry their face's normal; merged, each
    // corner keeps it.
    VQmtMesh* corners = BuildCube(mManager.get(), true);
    corners->ComputeVertexNormals(false);
    VArrayTemplate<int> list;
    // Equal positions are enough for this list: the three points at a cube corner carry different
    // normals and are merged all the same.
    ASSERT_TRUE(corners->BuildMergeList(list, VQmtMesh::eSplitPositionNormalUV, false));
    // Eight points cannot hold the normals of 24 corners, so the merge has to turn normals by
    // point into normals by polygon vertex.
    corners->MergePointsForPolygonVerteNormals(list);
    ASSERT_EQ(corners->GetControlPointsCount(), 8);
    for (int p = 0; p < 6; ++p) {
        VQmtVector4 centre;
        for (int c = 0; c < 4; ++c) {
            // The sum of the four corners is four times the face centre, hence the division by 4
            // below: (0, 0, 4) times the normal (0, 0, 1) is 4, and 4 / 4 = 1.
            centre += CornerPosition(*corners, p, c);
        }
        for (int c = 0; c < 4; ++c) {
            VQmtVector4 normal;
            corners->GetPolygonVertexNormal(p, c, normal);
            EXPECT_NEAR(normal.Length(), 1.0, 1e-12) << p << "/" << c;
            EXPECT_NEAR(Dot(normal, centre) / 4.0, 1.0, 1e-12) << "face normal of " << p << "/" << c;
        }
    }
}

TEST_F(MeshSplitMergeTest, SplitGivesEveryCornerItsPointAndKeepsEdgesSmoothingSkinAndShape)
{
    // An unsplit twin supplies the original edge numbers, which the split cube can no longer give.
    VQmtMesh* reference = BuildCube(mManager.get());
    reference->BuildMeshEdgeArray();
    VQmtMesh* cube = DressedCube();
    Split(cube);

    ASSERT_EQ(cube->GetControlPointsCount(), 24);
    std::set<int> points;
    for (int p = 0; p < 6; ++p) {
        for (int c = 0; c < 4; ++c) {
            // A set drops repeats, so 24 entries at the end mean that no two corners share a
            // point.
            points.insert(cube->GetPolygonVertex(p, c));
            ExpectSamePosition(CornerPosition(*cube, p, c), CubePoint(kCubeFaces[p][c]), "corner position");
        }
    }
    EXPECT_EQ(points.size(), 24u);
    // Point 0 keeps its first corner; its other corners (15 and 21) get new
    // points in corner order.
    const int* corners = cube->GetPolygonVertices();
    EXPECT_EQ(corners[0], 0);
    EXPECT_GE(corners[15], 8);
    EXPECT_GT(corners[21], corners[15]);

    // Normals by point: each new point carries the normal of the point it
    // copies.
    VQmtLayerElementNormal* normals = cube->GetLayer(0)->GetNormals();
    EXPECT_EQ(normals->GetMappingMode(), E::eByVertice);
    ASSERT_EQ(normals->GetDirectArray().GetCount(), 24);
    for (int v = 0; v < 24; ++v) {
        // Normals go by point, so corner v is looked up through the point it uses now, not by v
        // itself.
        const VQmtVector4 normal = normals->GetDirectArray().GetAt(corners[v]);
        EXPECT_NEAR(Dot(normal, CubePoint(kCubeFaces[v / 4][v % 4])), std::sqrt(3.0), 1e-12) << "corner " << v;
    }

    // Each edge is listed once, the twelve old ones first; a new edge takes
    // the smoothing of the edge its corner ran along.
    ASSERT_EQ(cube->GetMeshEdgeCount(), 24);
    ExpectEdgesDistinct(*cube);
    const VQmtLayerElementSmoothing* smoothing = cube->GetLayer(0)->GetSmoothing();
    ASSERT_NE(smoothing, nullptr);
    ASSERT_EQ(smoothing->GetDirectArray().GetCount(), 24);
    for (int e = 0; e < 24; ++e) {
        // The edge array holds the corner an edge starts at; the edge ends at the next corner of
        // the same face. The + 1 wraps within the face: corner 7 is corner 3 of face 1, and its
        // edge runs back to corner 0 of that face.
        const int corner = cube->mEdgeArray[e];
        const int polygon = corner / 4;
        bool reversed = false;
        const int original = reference->GetMeshEdgeIndex(kCubeFaces[polygon][corner % 4],
                                                         kCubeFaces[polygon][(corner + 1) % 4], reversed);
        // Two faces share each original edge, so every value from 100 to 111 turns up twice among
        // the 24.
        EXPECT_EQ(smoothing->GetDirectArray().GetAt(e), 100 + original) << "edge " << e;
    }

    // Every new point of point 0 has its weight; the shape follows.
    const VQmtCluster* cluster = dynamic_cast<VQmtSkin*>(cube->GetDeformer(0))->GetCluster(0);
    // The entry of point 0 itself comes first, then its two copies in corner order, each with the
    // full 0.5 and not a share of it.
    ASSERT_EQ(cluster->GetControlPointIndicesCount(), 3);
    EXPECT_EQ(cluster->GetControlPointIndices()[1], corners[15]);
    EXPECT_EQ(cluster->GetControlPointIndices()[2], corners[21]);
    EXPECT_EQ(cluster->GetControlPointWeights()[2], 0.5);
    const VQmtShape* shape = cube->GetShape(0);
    ASSERT_EQ(shape->GetControlPointsCount(), 24);
    for (int v = 0; v < 24; ++v) {
        // Looking up shape points by the mesh's point numbers works only if the split gave the
        // shape its new points in the same order as the mesh.
        ExpectSamePosition(shape->GetControlPoints()[corners[v]],
                           CubePoint(kCubeFaces[v / 4][v % 4]) + VQmtVector4(0, 10, 0, 0), "shape point");
    }
}

TEST_F(MeshSplitMergeTest, MergingASplitCubeRestoresItsPointsAndEdges)
{
    VQmtMesh* cube = DressedCube();
    Split(cube);
    VArrayTemplate<int> list;
    // The copies come after the first eight points and the list names the earliest equal point, so
    // each copy folds back into its original and the old point numbers return.
    ASSERT_TRUE(cube->BuildMergeList(list, VQmtMesh::eSplitPositionNormalUV, false));
    cube->MergePointsForPolygonVerteNormals(list);

    ASSERT_EQ(cube->GetControlPointsCount(), 8);
    for (int p = 0; p < 6; ++p) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(cube->GetPolygonVertex(p, c), kCubeFaces[p][c]);
        }
    }
    ASSERT_EQ(cube->GetMeshEdgeCount(), 12);
    ExpectEdgesDistinct(*cube);
    const VQmtLayerElementSmoothing* smoothing = cube->GetLayer(0)->GetSmoothing();
    ASSERT_EQ(smoothing->GetDirectArray().GetCount(), 12);
    // The twelve old edges stand first after a split, so once the added ones are gone edge 11 has
    // its own value again.
    EXPECT_EQ(smoothing->GetDirectArray().GetAt(11), 111);
    const VQmtLayerElementNormal* normals = cube->GetLayer(0)->GetNormals();
    // Normals do not go back to one per point: the merge leaves them by corner, 6 * 4 = 24 of
    // them.
    EXPECT_EQ(normals->GetMappingMode(), E::eByPolygonVertex);
    EXPECT_EQ(normals->GetDirectArray().GetCount(), 24);
    const VQmtCluster* cluster = dynamic_cast<VQmtSkin*>(cube->GetDeformer(0))->GetCluster(0);
    // Point 0 and its two copies had an entry each; keeping all three would weight the merged
    // point three times.
    ASSERT_EQ(cluster->GetControlPointIndicesCount(), 1);
    EXPECT_EQ(cluster->GetControlPointIndices()[0], 0);
    EXPECT_EQ(cube->GetShape(0)->GetControlPointsCount(), 8);
}

TEST_F(MeshSplitMergeTest, MergingCornerPointsKeepsPositionsAndUVsOnTheirCorners)
{
    // UV k belongs to corner k under both mappings: by point because corner k owns point k, by
    // polygon vertex through the index set below.
    for (E::EMappingMode mapping : {E::eByVertice, E::eByPolygonVertex}) {
        VQmtMesh* cube = BuildCube(mManager.get(), true);
        cube->InitTextureUVIndices(mapping, E::eDiffuseTextures);
        for (int k = 0; k < 24; ++k) {
            cube->AddTextureUV(VQmtVector2(k, 0.5));
            if (mapping == E::eByPolygonVertex) {
                cube->SetTextureUVIndex(k / 4, k % 4, k);
            }
        }
        VArrayTemplate<int> list;
        ASSERT_TRUE(cube->BuildMergeList(list, VQmtMesh::eSplitPositionNormalUV, true));
        cube->MergePointsForPolygonVerteNormals(list);

        ASSERT_EQ(cube->GetControlPointsCount(), 8) << "mapping " << mapping;
        const VQmtLayerElementUV* uvs = cube->GetLayer(0)->GetUVs();
        // The three corners meeting at a merged point have three different UVs, so UVs by point
        // must become UVs by corner too.
        EXPECT_EQ(uvs->GetMappingMode(), E::eByPolygonVertex);
        for (int p = 0; p < 6; ++p) {
            for (int c = 0; c < 4; ++c) {
                ExpectSamePosition(CornerPosition(*cube, p, c), CubePoint(kCubeFaces[p][c]), "merged corner");
                const int corner = 4 * p + c;
                // Either reference mode will do, as long as the item reached holds the corner's
                // own number as its first component.
                const int item = uvs->GetReferenceMode() == E::eDirect ? corner : uvs->GetIndexArray().GetAt(corner);
                EXPECT_EQ(uvs->GetDirectArray().GetAt(item)[0], corner) << "UV of corner " << corner;
            }
        }
    }
}

// An entry equal to its own position means that the point stays; a smaller one names the point it
// merges into. The return value tells whether at least one entry does so.
TEST_F(MeshSplitMergeTest, MergeListPointsAtTheEarliestEqualPoint)
{
    struct Case
    {
        std::vector<VQmtVector4> points;
        std::vector<int> list;
        bool merged;
    };
    const double nan = std::nan("");
    // In the third row x differs by 0.9e-6 and y by 0.5e-6, both below 1e-6, so the points are
    // equal. The pair at 1e300 is equal at a size where 1e300 / 1e-6 exceeds every integer type.
    // NaN compares unequal even to itself, so points 2 and 3 of that row stay apart.
    const Case cases[] = {
        {{VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(0, 0, 0)}, {0, 1, 0}, true},
        {{VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(2, 0, 0)}, {0, 1, 2}, false},
        // Within 1e-6 on every axis, on either side of bucket boundaries.
        {{VQmtVector4(15.5e-6, 0, 0), VQmtVector4(3, 0, 0), VQmtVector4(16.4e-6, -5e-7, 0)}, {0, 1, 0}, true},
        {{VQmtVector4(0.4e-6, 0, -0.2e-6), VQmtVector4(-0.5e-6, 0.3e-6, 0.7e-6)}, {0, 0}, true},
        {{VQmtVector4(0, 0, 0), VQmtVector4(2.5e-6, 0, 0)}, {0, 1}, false},
        // A point between two others that are too far apart joins the first.
        {{VQmtVector4(0, 0, 0), VQmtVector4(1.6e-6, 0, 0), VQmtVector4(0.8e-6, 0, 0)}, {0, 1, 0}, true},
        {{VQmtVector4(1e300, 0, 0), VQmtVector4(1e300, 0, 0), VQmtVector4(nan, 0, 0), VQmtVector4(nan, 0, 0)},
         {0, 0, 2, 3},
         true},
        // A non-duplicate among duplicates keeps its place.
        {{VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(5, 0, 0), VQmtVector4(5, 0, 0)}, {0, 0, 2, 2}, true},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "points");
        for (size_t k = 0; k < cases[i].points.size(); ++k) {
            VQmtVector4 point = cases[i].points[k];
            mesh->SetControlPointAt(point, static_cast<int>(k));
        }
        // Both values of the last argument must give the same list for these points.
        for (bool all : {false, true}) {
            VArrayTemplate<int> list;
            EXPECT_EQ(mesh->BuildMergeList(list, VQmtMesh::eSplitPositionNormalUV, all), cases[i].merged)
                << "case " << i;
            ASSERT_EQ(list.GetCount(), static_cast<int>(cases[i].list.size()));
            for (int k = 0; k < list.GetCount(); ++k) {
                EXPECT_EQ(list[k], cases[i].list[static_cast<size_t>(k)]) << "case " << i << ", point " << k;
            }
        }
    }
}

TEST_F(MeshSplitMergeTest, MergeKeepsEveryPointThatIsNoDuplicate)
{
    // Two triangles sharing an edge through duplicated points 3 and 4, and
    // a point 5 that is nobody's duplicate after them.
    VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "pair");
    // Points 3 and 4 repeat 1 and 2, so the merge list is 0, 1, 2, 1, 2, 5.
    const VQmtVector4 positions[] = {VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0),
                                     VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0), VQmtVector4(1, 1, 0)};
    for (int i = 0; i < 6; ++i) {
        VQmtVector4 point = positions[i];
        mesh->SetControlPointAt(point, i);
    }
    for (const std::vector<int>& polygon : {std::vector<int>{0, 1, 2}, std::vector<int>{4, 3, 5}}) {
        mesh->BeginPolygon();
        for (int point : polygon) {
            mesh->AddPolygon(point);
        }
    }
    mesh->BuildMeshEdgeArray();
    // Before the merge the triangles have no point number in common, so 1-2 and 4-3 count as two
    // edges; afterwards they are one, and five are left.
    ASSERT_EQ(mesh->GetMeshEdgeCount(), 6);
    VArrayTemplate<int> list;
    ASSERT_TRUE(mesh->BuildMergeList(list, VQmtMesh::eSplitPositionNormalUV, false));
    mesh->MergePointsForPolygonVerteNormals(list);

    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    // (4, 3, 5) becomes (2, 1, 3): duplicates take the number of the point they equal, and point 5
    // moves down to 3 as two points before it go.
    EXPECT_EQ(mesh->GetPolygonVertex(1, 0), 2);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 1), 1);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 2), 3);
    ExpectSamePosition(mesh->GetControlPoints()[3], VQmtVector4(1, 1, 0), "the point that was 5");
    EXPECT_EQ(mesh->GetMeshEdgeCount(), 5);
    ExpectEdgesDistinct(*mesh);
}

TEST_F(MeshSplitMergeTest, ListsThatDoNotFitTheMeshChangeNothing)
{
    VQmtMesh* cube = DressedCube();
    VQmtMesh::VSplitList list;
    // With this value no records are built and the list stays empty.
    cube->BuildSplitList(list, static_cast<VQmtMesh::ESplitObject>(1));
    EXPECT_EQ(list.GetCount(), 0);
    cube->BuildSplitList(list, VQmtMesh::eSplitPositionNormalUV);
    // A record naming a corner of another point and one past every corner.
    (*list[1])[0].mPolygonVertexIndex = 0;
    // Starts from a real record of point 2, so that the corner number is the only thing wrong with
    // it.
    VQmtMesh::VDuplicateVertex stray = (*list[2])[1];
    stray.mPolygonVertexIndex = 1 << 30;
    list[2]->Add(stray);
    // Wrong records for two points are enough to refuse the whole list, the other points included:
    // points and edges stay as they were.
    cube->SplitPointsForHardEdge(list, E::eDiffuseTextures);
    FreeList(list);
    EXPECT_EQ(cube->GetControlPointsCount(), 8);
    EXPECT_EQ(cube->GetMeshEdgeCount(), 12);
    // A freshly built list still splits the cube, so the refused one has left the mesh usable.
    Split(cube);
    ASSERT_EQ(cube->GetControlPointsCount(), 24);

    VArrayTemplate<int> merge;
    // The cube has 24 points now, so three entries cannot say what becomes of the others.
    merge.SetCount(3);
    const int before = cube->GetControlPointsCount();
    cube->MergePointsForPolygonVerteNormals(merge);
    EXPECT_EQ(cube->GetControlPointsCount(), before) << "a list of another length";
    merge.SetCount(before);
    for (int i = 0; i < before; ++i) {
        // Point i can merge only into a point from 0 to i - 1. Here point 0 names the later point
        // 5, the other even points name -3, and odd points a number past the mesh, such as 101 for
        // point 1.
        merge[i] = i == 0 ? 5 : (i % 2 == 0 ? -3 : i + 100);
    }
    cube->MergePointsForPolygonVerteNormals(merge);
    EXPECT_EQ(cube->GetControlPointsCount(), before) << "no entry names an earlier point";
}

} // namespace
