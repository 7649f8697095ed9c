/*
 * Checks how a mesh computes one normal per control point from its polygons and how it reads a
 * normal back for a single polygon corner. The fixture sets points first and then polygons, whose
 * corners name points by number. The tests then compute normals or fill the element by hand, and
 * look at the normals of layer 0.
 */
#include "scene/geometry/VQmtMesh.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

class MeshNormalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mMesh = VQmtMesh::Create(mManager.get(), "mesh");
        // A fatal failure here keeps the test body from running, so the tests can use mMesh
        // without checking it.
        ASSERT_NE(mMesh, nullptr);
    }

    void Points(std::initializer_list<VQmtVector4> points)
    {
        int i = 0;
        for (VQmtVector4 point : points) {
            mMesh->SetControlPointAt(point, i++);
        }
    }

    void Polygon(std::initializer_list<int> corners)
    {
        mMesh->BeginPolygon();
        for (int corner : corners) {
            mMesh->AddPolygon(corner);
        }
        mMesh->EndPolygon();
    }

    // Gives null while the mesh has no layer 0 or that layer has no normals, so a test can assert
    // on the element before reading it.
    VQmtLayerElementNormal* Normals() const
    {
        VQmtLayer* layer = mMesh->GetLayer(0);
        return layer != nullptr ? layer->GetNormals() : nullptr;
    }

    // Follows the pointer from Normals() unchecked and ignores any index array, so it suits only
    // elements in direct reference mode.
    VQmtVector4 NormalAt(int index) const { return Normals()->GetDirectArray().GetAt(index); }

    static void ExpectVector(const VQmtVector4& actual, const VQmtVector4& expected, const char* what)
    {
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(actual[k], expected[k], 1e-12) << what << ", component " << k;
        }
    }

    GeometryManagerPtr mManager;
    VQmtMesh* mMesh = nullptr;
};

TEST_F(MeshNormalsTest, TriangleNormalsFollowTheWindingAndUnusedPointsGetW1)
{
    Points({VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0), VQmtVector4(5, 5, 5)});
    Polygon({0, 1, 2});
    // Normals by polygon vertex before: the computation replaces them.
    mMesh->InitNormals(3);
    ASSERT_EQ(Normals()->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);

    // The second pass starts from the result of the first, so normals by point must be replaced
    // too. (1, 0, 0) x (0, 1, 0) gives +z counter-clockwise and -z clockwise.
    for (bool clockwise : {false, true}) {
        mMesh->ComputeVertexNormals(clockwise);
        VQmtLayerElementNormal* normals = Normals();
        ASSERT_NE(normals, nullptr);
        EXPECT_EQ(normals->GetMappingMode(), VQmtLayerElement::eByVertice);
        EXPECT_EQ(normals->GetReferenceMode(), VQmtLayerElement::eDirect);
        ASSERT_EQ(normals->GetDirectArray().GetCount(), 4);
        const double z = clockwise ? -1.0 : 1.0;
        for (int i = 0; i < 3; ++i) {
            ExpectVector(NormalAt(i), VQmtVector4(0, 0, z, 1), clockwise ? "clockwise" : "counter-clockwise");
        }
        ExpectVector(NormalAt(3), VQmtVector4(0, 0, 0, 1), "point used by no polygon");
    }
}

TEST_F(MeshNormalsTest, CornerNormalsAreWeightedByTheirAreaAndBadCornersLeftOut)
{
    // Point 0 is shared by a large triangle facing +z (corner normal
    // (0, 0, 4)) and a small one facing +x (corner normal (1, 0, 0)).
    Points(
        {VQmtVector4(0, 0, 0), VQmtVector4(2, 0, 0), VQmtVector4(0, 2, 0), VQmtVector4(0, 1, 0), VQmtVector4(0, 0, 1)});
    Polygon({0, 1, 2});
    Polygon({0, 3, 4});
    // A corner naming a point the mesh does not have spoils only its
    // polygon's corners.
    Polygon({1, 99, 2});
    Polygon({-1, 0, 1});

    mMesh->ComputeVertexNormals(false);
    // The corner normals at point 0 are cross products of the sides meeting there: (2, 0, 0) x (0,
    // 2, 0) = (0, 0, 4) and (0, 1, 0) x (0, 0, 1) = (1, 0, 0). Their sum (1, 0, 4) has the length
    // sqrt(17). Normalising each one before adding would give the direction (1, 0, 1) and lose the
    // weighting.
    const double length = std::sqrt(17.0);
    ExpectVector(NormalAt(0), VQmtVector4(1 / length, 0, 4 / length, 1), "shared point");
    // Point 1 is also a corner of both bad polygons, and neither may tilt its normal.
    ExpectVector(NormalAt(1), VQmtVector4(0, 0, 1, 1), "point of the large triangle");
    ExpectVector(NormalAt(3), VQmtVector4(1, 0, 0, 1), "point of the small triangle");
}

TEST_F(MeshNormalsTest, MeshWithoutPolygonsGetsAPlaceholderPerPoint)
{
    Points({VQmtVector4(1, 2, 3), VQmtVector4(4, 5, 6)});
    mMesh->ComputeVertexNormals(false);
    ASSERT_NE(Normals(), nullptr);
    ASSERT_EQ(Normals()->GetDirectArray().GetCount(), 2);
    ExpectVector(NormalAt(1), VQmtVector4(0, 0, 0, 1), "no polygon");

    // Without any points the element must still be created, only empty.
    VQmtMesh* empty = VQmtMesh::Create(mManager.get(), "empty");
    empty->ComputeVertexNormals(false);
    ASSERT_NE(empty->GetNormals(), nullptr);
    EXPECT_EQ(empty->GetNormals()->GetCount(), 0);
}

// Item i of the direct array has i as its first component, so the value read names the item
// picked. Polygon 1 is (2, 1, 3) and starts at corner 3; its corner 2 therefore means item 5 by
// polygon vertex, 3 by control point and 1 by polygon.
TEST_F(MeshNormalsTest, PolygonVertexNormalFollowsMappingAndReference)
{
    Points({VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0), VQmtVector4(1, 1, 0)});
    Polygon({0, 1, 2});
    Polygon({2, 1, 3});
    mMesh->InitNormals(0);
    VQmtLayerElementNormal* normals = Normals();
    ASSERT_NE(normals, nullptr);
    VQmtLayerElementArrayTemplate<VQmtVector4>& direct = normals->GetDirectArray();
    VQmtLayerElementArrayTemplate<int>& indices = normals->GetIndexArray();
    direct.Clear();
    for (int i = 0; i < 6; ++i) {
        direct.Add(VQmtVector4(i, 10 * i, 0, 1));
    }
    // No item holds -7, so finding it after the call means nothing was written, as opposed to a
    // zero that was.
    const VQmtVector4 untouched(-7, -7, -7, -7);
    auto read = [&](int polygon, int corner) {
        VQmtVector4 normal = untouched;
        mMesh->GetPolygonVertexNormal(polygon, corner, normal);
        return normal[0];
    };

    normals->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
    EXPECT_EQ(read(1, 2), 5) << "direct, by polygon vertex: corner 3 + 2";
    normals->SetMappingMode(VQmtLayerElement::eByVertice);
    EXPECT_EQ(read(1, 2), 3) << "direct, by control point: the corner's point";
    normals->SetMappingMode(VQmtLayerElement::eByPolygon);
    EXPECT_EQ(read(1, 0), 1) << "direct, by polygon";

    normals->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    // Corner 1 takes entry 1 and reads item 3, point 3 takes entry 3 and reads item 1. Corner 5
    // takes the 9, which is past the six items.
    for (int i : {4, 3, 2, 1, 0, 9}) {
        indices.Add(i);
    }
    normals->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
    EXPECT_EQ(read(0, 1), 3) << "indexed, by polygon vertex";
    EXPECT_EQ(read(1, 2), -7) << "index past the direct array: nothing written";
    normals->SetMappingMode(VQmtLayerElement::eByVertice);
    EXPECT_EQ(read(1, 2), 1) << "indexed, by control point";
    normals->SetMappingMode(VQmtLayerElement::eByPolygon);
    EXPECT_EQ(read(1, 0), 3) << "indexed, by polygon";

    indices.Clear();
    indices.Add(42);
    EXPECT_EQ(read(0, 0), 0) << "by polygon, an index naming no item reads as zero";
    EXPECT_EQ(read(1, 0), 0) << "by polygon, a polygon past the index array reads as zero";

    normals->SetMappingMode(VQmtLayerElement::eAllSame);
    EXPECT_EQ(read(0, 0), -7) << "other mappings write nothing";
    normals->SetMappingMode(VQmtLayerElement::eByPolygon);
    // By polygon the corner plays no part in the lookup, and the entry of polygon 0 is 42, which
    // reads as zero. Getting -7 for its corners 3 and -1 shows that the corner is range-checked as
    // well.
    for (auto outside : {std::make_pair(0, 3), std::make_pair(0, -1), std::make_pair(2, 0), std::make_pair(-1, 0)}) {
        EXPECT_EQ(read(outside.first, outside.second), -7) << outside.first << "/" << outside.second;
    }

    // Corner 0 of polygon 0 exists here, so only the lack of normals can stop the read.
    VQmtMesh* bare = VQmtMesh::Create(mManager.get(), "bare");
    bare->BeginPolygon();
    bare->AddPolygon(0);
    VQmtVector4 normal = untouched;
    bare->GetPolygonVertexNormal(0, 0, normal);
    EXPECT_EQ(normal[0], -7) << "no normals element";
}

} // namespace
