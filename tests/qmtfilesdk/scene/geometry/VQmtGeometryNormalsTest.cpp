/*
 * Checks how a geometry keeps normals in the normals element of its layer 0: how the arrays are
 * sized, how a normal is written directly or through the index, how content blocks carry it, and
 * what a pivot does to it. The fixture gives each test its own manager and a mesh with three
 * control points. InitNormals has to come before any normal is written, because without the
 * element a point written together with a normal is dropped as well.
 */
#include "scene/geometry/VQmtGeometryBase.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"

#include <gtest/gtest.h>

namespace {

class GeometryNormalsTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps gtest from running the test body, so the tests use mMesh without
    // checking it. The three points are the size InitNormals falls back to.
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mMesh = VQmtMesh::Create(mManager.get(), "mesh");
        ASSERT_NE(mMesh, nullptr);
        mMesh->InitControlPoints(3);
    }

    // Null stands for a missing layer as well as a missing element, so callers can check one
    // result before they read the arrays.
    static VQmtLayerElementNormal* Normals(VQmtGeometryBase* geometry)
    {
        VQmtLayer* layer = geometry->GetLayer(0);
        return layer != nullptr ? layer->GetNormals() : nullptr;
    }

    // Compares x, y and z but not w. The tolerance is there because rotated values carry rounding
    // errors.
    static void ExpectVector(const VQmtVector4& v, double x, double y, double z)
    {
        EXPECT_NEAR(v[0], x, 1e-9);
        EXPECT_NEAR(v[1], y, 1e-9);
        EXPECT_NEAR(v[2], z, 1e-9);
    }

    GeometryManagerPtr mManager;
    VQmtMesh* mMesh = nullptr;
};

TEST_F(GeometryNormalsTest, InitNormalsSizesByPointsOrByCorners)
{
    VQmtVector4 point(1, 1, 1), normal(0, 0, 1);
    mMesh->SetControlPointAt(point, normal, 0);
    EXPECT_EQ(mMesh->GetControlPoints()[0][0], 0.0) << "without a normals element nothing changes";
    VQmtLayerElementArrayTemplate<VQmtVector4>* direct = nullptr;
    // The refused call must leave the null pointer as it was, and a null output pointer is refused
    // too.
    EXPECT_FALSE(mMesh->GetNormals(&direct));
    EXPECT_EQ(direct, nullptr);
    EXPECT_FALSE(mMesh->GetNormals(nullptr));

    struct Case
    {
        int count;
        VQmtLayerElement::EMappingMode mapping;
        int size;
    };
    // A count of 0 or below takes the three control points, and so does an exact 3, all mapped by
    // vertex. A count of 7 differs from 3, so it is read as one normal for each polygon corner and
    // gives 7 entries.
    const Case cases[] = {
        {0, VQmtLayerElement::eByVertice, 3},
        {3, VQmtLayerElement::eByVertice, 3},
        {7, VQmtLayerElement::eByPolygonVertex, 7},
        {-2, VQmtLayerElement::eByVertice, 3},
    };
    for (const Case& c : cases) {
        // The same mesh is used for all rows, so each call must reset mapping and size on the
        // element already there. The last row brings 7 corners back to 3 points, and the layer
        // count must still be 1 at the end.
        mMesh->InitNormals(c.count);
        VQmtLayerElementNormal* element = Normals(mMesh);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetMappingMode(), c.mapping) << c.count;
        EXPECT_EQ(element->GetReferenceMode(), VQmtLayerElement::eDirect);
        EXPECT_EQ(element->GetDirectArray().GetCount(), c.size) << c.count;
    }
    EXPECT_EQ(mMesh->GetLayerCount(), 1);
    ASSERT_TRUE(mMesh->GetNormals(&direct));
    EXPECT_EQ(direct, mMesh->GetNormals());
    // Starts out non-null on purpose: the null check below then proves that the refused call
    // clears the pointer.
    VQmtLayerElementArrayTemplate<int>* indices = direct != nullptr ? &Normals(mMesh)->GetIndexArray() : nullptr;
    EXPECT_FALSE(mMesh->GetNormalsIndices(&indices));
    EXPECT_EQ(indices, nullptr) << "a direct element has no index array to give";
}

TEST_F(GeometryNormalsTest, NormalsAreStoredDirectlyOrSharedThroughTheIndex)
{
    mMesh->InitNormals(0);
    VQmtVector4 point(1, 2, 3), up(0, 1, 0), side(1, 0, 0);
    // Index 4 lies past the three points, so points and normals must both grow to 5 to stay in
    // step.
    mMesh->SetControlPointAt(point, up, 4);
    EXPECT_EQ(mMesh->GetControlPointsCount(), 5);
    ASSERT_EQ(mMesh->GetNormals()->GetCount(), 5);
    ExpectVector(mMesh->GetNormals()->GetAt(4), 0, 1, 0);

    VQmtLayerElementNormal* element = Normals(mMesh);
    element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    const int directCount = element->GetDirectArray().GetCount();
    // With search on, the equal normal already in direct slot 4 is reused: index entry 0 becomes 4
    // and the direct array stays at 5.
    mMesh->SetControlPointNormalAt(up, 0, true);
    EXPECT_EQ(element->GetDirectArray().GetCount(), directCount) << "an equal normal is shared";
    EXPECT_EQ(element->GetIndexArray().GetAt(0), 4);
    // This normal is not stored yet, so it is appended to direct slot 5 and index entry 2 points
    // there.
    mMesh->SetControlPointNormalAt(side, 2, true);
    EXPECT_EQ(element->GetDirectArray().GetCount(), directCount + 1);
    EXPECT_EQ(element->GetIndexArray().GetAt(2), directCount);
    mMesh->SetControlPointNormalAt(up, 3, false);
    EXPECT_EQ(element->GetDirectArray().GetCount(), directCount + 2) << "without search every normal is new";
    // A negative index is ignored. The index array keeps the 4 entries that writing entry 3 gave
    // it, and the direct array stays at 7, as the copy below confirms.
    mMesh->SetControlPointNormalAt(up, -1, false);
    EXPECT_EQ(element->GetIndexArray().GetCount(), 4);

    VQmtLayerElementArrayTemplate<int>* indices = nullptr;
    ASSERT_TRUE(mMesh->GetNormalsIndices(&indices));
    EXPECT_EQ(indices, &element->GetIndexArray());

    VQmtShape* copy = VQmtShape::Create(mManager.get(), "copy");
    copy->InitNormals(mMesh);
    VQmtLayerElementNormal* copied = Normals(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetReferenceMode(), VQmtLayerElement::eIndexToDirect);
    EXPECT_EQ(copied->GetMappingMode(), VQmtLayerElement::eByVertice);
    EXPECT_EQ(copied->GetDirectArray().GetCount(), directCount + 2);
    EXPECT_EQ(copied->GetIndexArray().GetAt(2), directCount);
    EXPECT_EQ(copied->GetDirectArray().GetStatus(), VQmtLayerElementArray::eSuccess);
    // A copy that emptied its target before reading the source would lose all 7 normals here.
    mMesh->InitNormals(mMesh);
    EXPECT_EQ(element->GetDirectArray().GetCount(), directCount + 2) << "copying from itself keeps the normals";
}

TEST_F(GeometryNormalsTest, ContentBlockCarriesTheLayers)
{
    mMesh->InitNormals(0);
    VQmtVector4 point(1, 2, 3), normal(0, 0, 1);
    mMesh->SetControlPointAt(point, normal, 1);
    const int usage = mMesh->MemoryUsage();
    // The bound is the object itself plus 32 bytes for each of the three points, so it is passed
    // only if the layers add to the sum.
    EXPECT_GT(usage, static_cast<int>(sizeof(VQmtGeometryBase)) + 3 * 32) << "layers count too";

    GeometryContentStream stream;
    ASSERT_TRUE(mMesh->ContentWriteTo(stream));
    VQmtMesh* copy = VQmtMesh::Create(mManager.get(), "copy");
    ASSERT_TRUE(copy->ContentReadFrom(stream));
    ASSERT_EQ(copy->GetLayerCount(), 1);
    ASSERT_NE(copy->GetNormals(), nullptr);
    ExpectVector(copy->GetNormals()->GetAt(1), 0, 0, 1);
    EXPECT_EQ(copy->GetControlPoints()[1][2], 3.0);

    mMesh->ContentClear();
    EXPECT_EQ(mMesh->GetLayerCount(), 0);
    EXPECT_EQ(mMesh->GetControlPointsCount(), 0);

    GeometryContentStream truncated;
    // The whole block was read above, so losing its last 10 bytes must make the read report
    // failure.
    truncated.mBytes.assign(stream.mBytes.begin(), stream.mBytes.end() - 10);
    EXPECT_FALSE(mMesh->ContentReadFrom(truncated));
}

TEST_F(GeometryNormalsTest, PivotTurnsNormalsWithoutScalingThem)
{
    mMesh->InitNormals(0);
    VQmtVector4 p0(1, 0, 0), n0(1, 2, 3);
    VQmtVector4 p1(0, 1, 0), n1(0, 1, 0);
    mMesh->SetControlPointAt(p0, n0, 0);
    mMesh->SetControlPointAt(p1, n1, 1);

    struct Case
    {
        VQmtVector4 t, r, s;
        double n0x, n0y, n0z, n1x, n1y, n1z;
    };
    // Normals ignore translation and keep their length, so a scale of 2 changes nothing. Turning
    // 90 degrees about z maps (x, y, z) to (-y, x, z), which takes (1, 2, 3) to (-2, 1, 3). A
    // negative scale still mirrors: x goes from 1 to -1.
    const Case cases[] = {
        {VQmtVector4(5, 6, 7), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1), 1, 2, 3, 0, 1, 0},
        {VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(2, 2, 2), 1, 2, 3, 0, 1, 0},
        {VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 90), VQmtVector4(1, 1, 1), -2, 1, 3, -1, 0, 0},
        {VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(-1, 1, 1), -1, 2, 3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // ApplyPivot changes points and normals in place, so each row needs a mesh of its own or
        // the pivots would add up.
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "case");
        mesh->InitNormals(0);
        mesh->SetControlPointAt(p0, n0, 0);
        mesh->SetControlPointAt(p1, n1, 1);
        VQmtXMatrix pivot(c.t, c.r, c.s);
        mesh->SetPivot(pivot);
        mesh->ApplyPivot();
        SCOPED_TRACE(testing::Message() << "rotation z " << c.r[2] << ", scale x " << c.s[0]);
        ExpectVector(mesh->GetNormals()->GetAt(0), c.n0x, c.n0y, c.n0z);
        ExpectVector(mesh->GetNormals()->GetAt(1), c.n1x, c.n1y, c.n1z);
        // Points take the whole pivot, unlike normals: in the first row (1, 0, 0) moves to (6, 6,
        // 7).
        const VQmtVector4 moved = pivot.MultT(p0);
        ExpectVector(mesh->GetControlPoints()[0], moved[0], moved[1], moved[2]);
    }
}

} // namespace
