/*
 * Tests the control points, bounding box, content stream and normals that geometry classes share,
 * using a shape as the concrete object behind a base pointer. Most tests append points with
 * AddPoint, run one operation and read the array back. Several first fill the storage with other
 * values, so that data left over from a larger array would be noticed.
 */
#include "scene/geometry/VQmtGeometryBase.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtShape.h"

#include <gtest/gtest.h>

namespace {

class GeometryBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mGeometry = VQmtShape::Create(mManager.get(), "shape");
        ASSERT_NE(mGeometry, nullptr);
    }

    // Appends by writing at the index equal to the current count, so it depends on
    // SetControlPointAt growing the array.
    void AddPoint(double x, double y, double z, double w = 1.0)
    {
        VQmtVector4 point(x, y, z, w);
        mGeometry->SetControlPointAt(point, mGeometry->GetControlPointsCount());
    }

    static qmtVectorTemplate3<double> Read(const VQmtTypedProperty<qmtVectorTemplate3<double>>& property)
    {
        return property.Get();
    }

    GeometryManagerPtr mManager;
    VQmtGeometryBase* mGeometry = nullptr;
};

TEST_F(GeometryBaseTest, SettingAPointBeyondTheEndGrowsWithZeroPoints)
{
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 0);
    EXPECT_EQ(mGeometry->GetControlPoints(), nullptr);
    AddPoint(1, 1, 1);
    AddPoint(2, 2, 2);
    AddPoint(3, 3, 3);
    VQmtVector4 point(7, 8, 9, 1);
    // With three points stored, writing index 10 makes 11. Points 3 to 9 were never set and must
    // be zero in all four components, w included.
    mGeometry->SetControlPointAt(point, 10);
    ASSERT_EQ(mGeometry->GetControlPointsCount(), 11);
    const VQmtVector4* points = mGeometry->GetControlPoints();
    for (int i = 3; i < 10; ++i) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(points[i][c], 0.0) << "point " << i;
        }
    }
    EXPECT_TRUE(points[10] == point);
    mGeometry->SetControlPointAt(point, -1);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 11) << "a negative index is ignored";

    // Shrinks and clears at once: point 1 held (2, 2, 2) and now reads 0.
    mGeometry->InitControlPoints(2);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 2);
    EXPECT_EQ(mGeometry->GetControlPoints()[1][0], 0.0);
    // A negative count acts like 0, which also turns the array pointer back to null.
    mGeometry->InitControlPoints(-3);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 0);
    EXPECT_EQ(mGeometry->GetControlPoints(), nullptr);
}

TEST_F(GeometryBaseTest, BoundingBoxSpansThePoints)
{
    // Puts a point in and takes it out again, so a box computed from leftover storage would show 5
    // instead of 0.
    AddPoint(5, 5, 5);
    mGeometry->InitControlPoints(0);
    mGeometry->ComputeBBox();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(Read(mGeometry->BBoxMin)[c], 0.0);
        EXPECT_EQ(Read(mGeometry->BBoxMax)[c], 0.0);
    }
    // The box mixes both points: its low corner (-1, 2, 0) takes y from the first point and the
    // rest from the second, and its high corner (1, 5, 3) takes only y from the second.
    AddPoint(1, 2, 3);
    AddPoint(-1, 5, 0);
    mGeometry->ComputeBBox();
    const qmtVectorTemplate3<double> low = Read(mGeometry->BBoxMin);
    const qmtVectorTemplate3<double> high = Read(mGeometry->BBoxMax);
    EXPECT_EQ(low[0], -1.0);
    EXPECT_EQ(low[1], 2.0);
    EXPECT_EQ(low[2], 0.0);
    EXPECT_EQ(high[0], 1.0);
    EXPECT_EQ(high[1], 5.0);
    EXPECT_EQ(high[2], 3.0);
}

TEST_F(GeometryBaseTest, ContentBlockRoundTrip)
{
    GeometryContentStream empty;
    ASSERT_TRUE(mGeometry->ContentWriteTo(empty));
    EXPECT_EQ(empty.mBytes.size(), 8u) << "an empty geometry writes two zero ints";

    AddPoint(1, 2, 3, 0.5);
    AddPoint(4, 5, 6, 2.0);
    GeometryContentStream stream;
    ASSERT_TRUE(mGeometry->ContentWriteTo(stream));
    // A 4-byte count, two points of four 8-byte doubles and a closing 4-byte int: 4 + 64 + 4 = 72
    // bytes.
    EXPECT_EQ(stream.mBytes.size(), 4u + 2 * 32u + 4u);

    VQmtShape* copy = VQmtShape::Create(mManager.get(), "copy");
    // Nine points of 9s make the read shrink the array to 2 and leave old values behind the new
    // end.
    for (int i = 0; i < 9; ++i) {
        VQmtVector4 junk(9, 9, 9, 9);
        copy->SetControlPointAt(junk, i);
    }
    ASSERT_TRUE(copy->ContentReadFrom(stream));
    ASSERT_EQ(copy->GetControlPointsCount(), 2);
    EXPECT_EQ(copy->GetControlPoints()[1][3], 2.0);
    EXPECT_EQ(copy->GetControlPoints()[0][2], 3.0);
    VQmtVector4 grow(1, 1, 1, 1);
    // Growing from 2 to 4 points brings index 2 back into use, where a 9 was stored before the
    // read.
    copy->SetControlPointAt(grow, 3);
    EXPECT_EQ(copy->GetControlPoints()[2][0], 0.0) << "points given up by a read come back zero";

    GeometryContentStream full;
    // Far less than the 72 bytes needed, so the stream runs out among the points and the failure
    // must reach the caller.
    full.mWriteLimit = 20;
    EXPECT_FALSE(mGeometry->ContentWriteTo(full));
}

TEST_F(GeometryBaseTest, ReadingStopsAtTheEndOfTheStream)
{
    GeometryContentStream truncated;
    const int count = 3;
    // Announces three points but supplies one. The read fails, yet the geometry keeps the
    // announced count of 3, so a failed read does not restore the earlier state.
    truncated.Write(&count, 4);
    const double point[4] = {1, 2, 3, 1};
    truncated.Write(point, sizeof(point));
    EXPECT_FALSE(mGeometry->ContentReadFrom(truncated));
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 3);

    // A damaged count asks for billions of points that are not there: the
    // read fails without sizing the array to the announced count.
    GeometryContentStream huge;
    const int many = 0x7fffffff;
    huge.Write(&many, 4);
    huge.Write(point, sizeof(point));
    EXPECT_FALSE(mGeometry->ContentReadFrom(huge));
    // A loose upper bound, which leaves open how many points are taken at a time before the end of
    // the stream is noticed.
    EXPECT_LT(mGeometry->GetControlPointsCount(), 100000);

    // Here the count itself can't be read.
    GeometryContentStream nothing;
    EXPECT_FALSE(mGeometry->ContentReadFrom(nothing));
}

TEST_F(GeometryBaseTest, AssignmentCompareAndMemory)
{
    const int base = mGeometry->MemoryUsage();
    AddPoint(1, 2, 3);
    AddPoint(4, 5, 6);
    // Two points of 32 bytes each.
    EXPECT_EQ(mGeometry->MemoryUsage(), base + 64);

    VQmtShape* other = VQmtShape::Create(mManager.get(), "other");
    VQmtVector4 point(9, 9, 9);
    // Gives the target six points, so the assignment has to shrink it to two and not just
    // overwrite the front.
    other->SetControlPointAt(point, 5);
    *other = *static_cast<VQmtShape*>(mGeometry);
    ASSERT_EQ(other->GetControlPointsCount(), 2);
    EXPECT_EQ(other->GetControlPoints()[1][1], 5.0);
    // The objects are named "shape" and "other", so a difference in name doesn't make them
    // unequal.
    EXPECT_EQ(mGeometry->Compare(other, VQmtObject::eCompareDefault), 0);

    *other = *other;
    EXPECT_EQ(other->GetControlPointsCount(), 2);
    other->ContentClear();
    EXPECT_EQ(other->GetControlPointsCount(), 0);
    EXPECT_EQ(other->GetAttributeType(), 17);
}

} // namespace

// Normals sized for a fill get the element InitNormals makes (mapping,
// reference, count) for a count of 0, of the points and of the corners.
TEST_F(GeometryBaseTest, NormalsSizedForAFillTakeTheShapeInitNormalsGives)
{
    // With four control points, 0 means one normal per point, 4 names that number outright, and 9
    // differs from the number of points.
    for (const int count : {0, 4, 9}) {
        VQmtGeometryBase* other = VQmtShape::Create(mManager.get(), "other");
        ASSERT_NE(other, nullptr);
        for (VQmtGeometryBase* geometry : {mGeometry, other}) {
            geometry->InitControlPoints(4);
            // Both geometries already hold seven normals, so the calls under test have to reset an
            // existing element, not merely create one.
            geometry->InitNormals(7);
        }
        mGeometry->InitNormals(count);
        other->InitNormalsForFill(count);
        const VQmtLayerElementNormal* expected = mGeometry->GetLayer(0)->GetNormals();
        const VQmtLayerElementNormal* sized = other->GetLayer(0)->GetNormals();
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(expected->GetMappingMode(), sized->GetMappingMode()) << count;
        EXPECT_EQ(expected->GetReferenceMode(), sized->GetReferenceMode()) << count;
        EXPECT_EQ(expected->GetDirectArray().GetCount(), sized->GetDirectArray().GetCount()) << count;
        EXPECT_EQ(count == 0 ? 4 : count, sized->GetDirectArray().GetCount());
    }
}
