/*
 * Checks loops of planar curves and the trimmed surface that groups such loops into regions.
 * Curve() makes a polyline, Loop() collects curves into a boundary and Square() uses both for a
 * unit square in either direction. The boundary tests look at validity, winding, crossing segments
 * and points inside. The surface tests look at the grouping and at calls that are passed on to the
 * untrimmed surface, which fail or come back empty until SetNurbsSurface() has been called.
 */
#include "scene/geometry/VQmtTrimNurbsSurface.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<double, double>> Points;

class TrimTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    // A planar curve through the points; open curves get full end
    // multiplicity (order 2, knots 0 0 1 .. n-1 n-1).
    VQmtNurbsCurve* Curve(const Points& points, VQmtNurbsCurve::EType form = VQmtNurbsCurve::eOPEN)
    {
        VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(mManager.get(), "curve");
        curve->SetOrder(2);
        curve->SetDimension(VQmtNurbsCurve::e2D);
        curve->InitControlPoints(static_cast<int>(points.size()), form);
        for (size_t i = 0; i < points.size(); ++i) {
            VQmtVector4 point(points[i].first, points[i].second, 0.0, 1.0);
            curve->SetControlPointAt(point, static_cast<int>(i));
        }
        // The knots are filled after the order and the control points are set, because both
        // determine how many knots there are.
        double* knots = curve->GetKnotVector();
        const int last = static_cast<int>(points.size()) - 1;
        for (int i = 0; i < curve->GetKnotCount(); ++i) {
            // For an open curve of 3 points, last is 2 and the five knots become 0 0 1 2 2.
            // Without the upper bound the final knot would be 3.
            knots[i] = i == 0 ? 0.0 : (i - 1 > last ? last : i - 1);
        }
        return curve;
    }

    VQmtBoundary* Loop(std::vector<VQmtNurbsCurve*> curves)
    {
        VQmtBoundary* boundary = VQmtBoundary::Create(mManager.get(), "boundary");
        for (VQmtNurbsCurve* curve : curves) {
            // A non-fatal check is used because the fatal gtest assertions cannot appear in a
            // function that returns a value.
            EXPECT_TRUE(boundary->AddCurve(curve));
        }
        return boundary;
    }

    VQmtBoundary* Square(bool counterClockwise = true)
    {
        // The first corner is repeated at the end, so four corners take five points. The reversed
        // list below visits the same corners clockwise.
        Points points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        if (!counterClockwise) {
            points = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
        }
        return Loop({Curve(points, VQmtNurbsCurve::eCLOSED)});
    }

    // The flag is read through the boundary's property. The local starts as false, so a read that
    // delivers nothing counts as not outer.
    static bool IsOuter(VQmtBoundary* boundary)
    {
        bool outer = false;
        boundary->FindProperty(VQmtBoundary::sOuterFlag, true).Get(&outer, eQmtBool);
        return outer;
    }

    GeometryManagerPtr mManager;
};

TEST_F(TrimTest, BoundaryValidityAndOrientation)
{
    VQmtBoundary* square = Square();
    EXPECT_TRUE(square->IsValid());
    EXPECT_TRUE(square->IsCounterClockwise());
    EXPECT_FALSE(Square(false)->IsCounterClockwise());

    // Each curve is open, but the first ends at (1, 1) where the second starts, and the second
    // ends at (0, 0) where the first starts. Together they close the loop.
    VQmtBoundary* twoHalves = Loop({Curve({{0, 0}, {1, 0}, {1, 1}}), Curve({{1, 1}, {0, 1}, {0, 0}})});
    EXPECT_TRUE(twoHalves->IsValid());
    // Moving the second curve's start from (1, 1) to (1.5, 1) leaves a gap of 0.5 between the two.
    VQmtVector4 moved(1.5, 1, 0, 1);
    twoHalves->GetCurve(1)->SetControlPointAt(moved, 0);
    EXPECT_FALSE(twoHalves->IsValid()) << "the ends no longer meet";

    EXPECT_FALSE(Loop({Curve({{0, 0}, {1, 0}})})->IsValid()) << "a single open curve";
    VQmtNurbsCurve* spatial = Curve({{0, 0}, {1, 0}, {0, 0}}, VQmtNurbsCurve::eCLOSED);
    // Overrides the two dimensions chosen by Curve(), which shows that being closed is not enough
    // for a valid boundary.
    spatial->SetDimension(VQmtNurbsCurve::e3D);
    EXPECT_FALSE(Loop({spatial})->IsValid());
    // A boundary without curves has no winding either, and the question is answered with false.
    VQmtBoundary* empty = Loop({});
    EXPECT_FALSE(empty->IsValid());
    EXPECT_FALSE(empty->IsCounterClockwise());
    EXPECT_EQ(empty->GetAttributeType(), 15);
}

TEST_F(TrimTest, SegmentsAndPointsInTheLoop)
{
    VQmtBoundary* square = Square();
    struct Case
    {
        double a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y;
        bool crosses;
    };
    // A shared end point counts as crossing, as in the fourth row. Collinear segments do not, even
    // where they overlap: those in the second row have the stretch from (1, 1) to (2, 2) in
    // common. In the last row the lines meet at (2, 0), but the first segment already ends at x =
    // 1.
    const Case cases[] = {
        {0, 0, 2, 2, 0, 2, 2, 0, true},   // an X
        {0, 0, 2, 2, 1, 1, 3, 3, false},  // collinear
        {0, 0, 2, 0, 0, 1, 2, 1, false},  // parallel
        {0, 0, 1, 1, 1, 1, 2, 0, true},   // touching at an end
        {0, 0, 0, 2, -1, 1, 1, 1, true},  // vertical against horizontal
        {0, 0, 1, 0, 2, -1, 2, 1, false}, // would cross beyond the first segment
    };
    for (const Case& c : cases) {
        VQmtVector4 a1(c.a1x, c.a1y, 0), a2(c.a2x, c.a2y, 0), b1(c.b1x, c.b1y, 0), b2(c.b2x, c.b2y, 0);
        EXPECT_EQ(square->LineSegmentIntersect(a1, a2, b1, b2), c.crosses)
            << c.a1x << "," << c.a1y << "-" << c.a2x << "," << c.a2y << " / " << c.b1x << "," << c.b1y << "-" << c.b2x
            << "," << c.b2y;
    }
    VQmtVector4 inside(0.5, 0.5, 0), outside(1.5, 0.5, 0);
    EXPECT_TRUE(square->IsPointInControlHull(inside));
    EXPECT_FALSE(square->IsPointInControlHull(outside));

    VQmtBoundary* corner = Loop({Curve({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, VQmtNurbsCurve::eCLOSED)});
    const VQmtVector4 point = corner->ComputePointInBoundary();
    // The expected point lies 0.01 from the corner at (0, 0) along the diagonal into the square,
    // which makes each coordinate about 0.00707.
    EXPECT_NEAR(point[0], 0.01 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(point[1], 0.01 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(point[3], 1.0);
}

TEST_F(TrimTest, RegionsFollowTheNewRegionFlag)
{
    VQmtTrimNurbsSurface* trim = VQmtTrimNurbsSurface::Create(mManager.get(), "trim");
    // A surface with no regions is valid even though no untrimmed surface is set. Once a region
    // exists, that surface is required, as the check of region 0 further down shows.
    EXPECT_TRUE(trim->IsValid()) << "no regions";
    EXPECT_FALSE(trim->AddBoundary(nullptr));
    VQmtBoundary* a = Square();
    VQmtBoundary* b = Square(false);
    VQmtBoundary* c = Square();
    // No BeginTrimRegion() call comes first, yet these two boundaries form region 0. The call
    // below makes the next boundary open region 1.
    EXPECT_TRUE(trim->AddBoundary(a));
    EXPECT_TRUE(trim->AddBoundary(b));
    trim->BeginTrimRegion();
    EXPECT_TRUE(trim->AddBoundary(c));
    trim->EndTrimRegion();

    ASSERT_EQ(trim->GetTrimRegionCount(), 2);
    EXPECT_EQ(trim->GetBoundaryCount(0), 2);
    EXPECT_EQ(trim->GetBoundaryCount(1), 1);
    // A region index out of range gives -1, which cannot be mistaken for an empty region.
    EXPECT_EQ(trim->GetBoundaryCount(-1), -1);
    EXPECT_EQ(trim->GetBoundaryCount(2), -1);
    // The boundary index comes first and the region index second: (0, 1) is the first boundary of
    // region 1, and (1, 0) is the second boundary of region 0.
    EXPECT_EQ(trim->GetBoundary(0, 1), c);
    EXPECT_EQ(trim->GetBoundary(1, 0), b);
    EXPECT_EQ(trim->GetBoundary(0, 2), nullptr);
    EXPECT_EQ(trim->GetBoundary(5, 1), nullptr);
    // The first boundary of each region carries the outer flag, and one added to an existing
    // region does not. The winding plays no part here, since a and c wind the same way but b
    // differs only by its place.
    EXPECT_TRUE(IsOuter(a));
    EXPECT_FALSE(IsOuter(b));
    EXPECT_TRUE(IsOuter(c));

    // Rebuilding has to arrive at the same split of two boundaries and one.
    trim->RebuildRegions();
    ASSERT_EQ(trim->GetTrimRegionCount(), 2);
    EXPECT_EQ(trim->GetBoundaryCount(0), 2);
    EXPECT_EQ(trim->GetBoundaryCount(1), 1);

    EXPECT_FALSE(trim->IsValid(0)) << "no untrimmed surface";
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager.get(), "surface");
    trim->SetNurbsSurface(surface);
    EXPECT_EQ(trim->GetNurbsSurface(), surface);
    EXPECT_TRUE(trim->IsValid(0));
    EXPECT_TRUE(trim->IsValid());
    EXPECT_FALSE(trim->IsValid(7));

    VQmtTrimNurbsSurface* copy = VQmtTrimNurbsSurface::Create(mManager.get(), "copy");
    *copy = *trim;
    EXPECT_EQ(copy->GetNurbsSurface(), surface) << "the untrimmed surface is shared";
    ASSERT_EQ(copy->GetTrimRegionCount(), 2);
    // Unlike the untrimmed surface, the boundaries are duplicated, together with their curves.
    EXPECT_NE(copy->GetBoundary(0, 1), c);
    EXPECT_EQ(copy->GetBoundary(0, 1)->GetCurveCount(), 1);
    EXPECT_TRUE(copy->IsValid());
    trim->SetNurbsSurface(nullptr);
    EXPECT_EQ(trim->GetNurbsSurface(), nullptr);
}

TEST_F(TrimTest, ShapeAndPointOperationsNeedTheUntrimmedSurface)
{
    VQmtTrimNurbsSurface* trim = VQmtTrimNurbsSurface::Create(mManager.get(), "trim");
    const int unknown = VQmtGeometry::eERROR_UNKNOWN;
    EXPECT_EQ(trim->GetShapeCount(), 0);
    EXPECT_EQ(trim->GetLastErrorID(), unknown);
    // The error is cleared after each refused call, so the next check proves that its own call set
    // it. Clearing leaves -1, the value expected after the count.
    trim->GetError().ClearLastError();
    EXPECT_EQ(trim->AddShape(VQmtShape::Create(mManager.get(), ""), "Smile"), -1);
    EXPECT_EQ(trim->GetLastErrorID(), unknown);
    trim->GetError().ClearLastError();
    EXPECT_EQ(trim->GetControlPoints(), nullptr);
    EXPECT_EQ(trim->GetLastErrorID(), unknown);
    trim->GetError().ClearLastError();
    EXPECT_EQ(trim->GetControlPointsCount(), 0);
    EXPECT_EQ(trim->GetLastErrorID(), -1) << "the count reports nothing";

    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager.get(), "surface");
    surface->SetOrder(2, 2);
    // A grid of 2 by 3 gives the 6 control points expected below.
    surface->InitControlPoints(2, VQmtNurbsSurface::eOPEN, 3, VQmtNurbsSurface::eOPEN);
    trim->SetNurbsSurface(surface);
    EXPECT_EQ(trim->GetControlPointsCount(), 6);
    // Equal pointers show that the trimmed surface hands out the untrimmed surface's array and
    // keeps no copy.
    EXPECT_EQ(trim->GetControlPoints(), surface->GetControlPoints());
    VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
    EXPECT_EQ(trim->AddShape(shape, "Smile"), 0);
    // The shape added through the trimmed surface ends up on the untrimmed one, so clearing
    // through the trimmed surface below empties that list too.
    EXPECT_EQ(surface->GetShape(0), shape);
    EXPECT_STREQ(trim->GetShapeName(0), "Smile");
    trim->ClearShape();
    EXPECT_EQ(surface->GetShapeCount(), 0);
}

} // namespace
