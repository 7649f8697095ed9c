/*
 * Checks NURBS curves and surfaces: knot and span counts by form, the tests for end multiplicity,
 * Bezier shape and weights, and what assignment and cloning carry over. MakeCurve sets the order,
 * sizes the curve and then fills in knots, and that order must be kept because InitControlPoints
 * sizes the knot vector from the order. A later SetOrder leaves the knots as they are, a state the
 * tests also exercise. Surfaces add a second direction and a list of curve nodes, which assignment
 * copies instead of sharing.
 */
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"

#include "GeometryTestSupport.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NurbsTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    VQmtNurbsCurve* MakeCurve(int points, int order, VQmtNurbsCurve::EType form, const std::vector<double>& knots = {})
    {
        VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(mManager.get(), "curve");
        curve->SetOrder(order);
        curve->InitControlPoints(points, form);
        // The loop stops at the shorter of the list and the knot vector, so surplus values are
        // dropped and knots without a value keep their initial zero.
        for (size_t i = 0; i < knots.size() && static_cast<int>(i) < curve->GetKnotCount(); ++i) {
            curve->GetKnotVector()[i] = knots[i];
        }
        return curve;
    }

    GeometryManagerPtr mManager;
};

TEST_F(NurbsTest, CurveKnotAndSpanCountsFollowTheForm)
{
    struct Case
    {
        int points;
        int order;
        VQmtNurbsCurve::EType form;
        int knots;
        int spans;
    };
    // Open: 4 + 4 = 8 knots and 4 - 4 + 1 = 1 span. Closed has one more of each: 5 + 3 + 1 = 9 and
    // 5 - 3 + 2 = 4. Periodic: 5 + 2 * 3 - 1 = 10 knots and a span per point, 5.
    const Case cases[] = {
        {4, 4, VQmtNurbsCurve::eOPEN, 8, 1},
        {5, 3, VQmtNurbsCurve::eCLOSED, 9, 4},
        {5, 3, VQmtNurbsCurve::ePERIODIC, 10, 5},
        {7, 4, VQmtNurbsCurve::eOPEN, 11, 4},
    };
    for (const Case& c : cases) {
        VQmtNurbsCurve* curve = MakeCurve(c.points, c.order, c.form);
        EXPECT_EQ(curve->GetKnotCount(), c.knots) << c.points << " points, order " << c.order;
        EXPECT_EQ(curve->GetSpanCount(), c.spans) << c.points << " points, order " << c.order;
        ASSERT_NE(curve->GetKnotVector(), nullptr);
        for (int i = 0; i < c.knots; ++i) {
            EXPECT_EQ(curve->GetKnotVector()[i], 0.0) << "knot vectors start initialised";
        }
    }
    VQmtNurbsCurve* empty = VQmtNurbsCurve::Create(mManager.get(), "empty");
    EXPECT_EQ(empty->GetSpanCount(), -1);
    EXPECT_EQ(empty->GetOrder(), -1);
    EXPECT_EQ(empty->GetDimension(), VQmtNurbsCurve::e3D);
    EXPECT_TRUE(empty->GetRational());
    EXPECT_EQ(empty->GetAttributeType(), 13);
    EXPECT_STREQ(empty->GetTypeName(), "NurbsCurve");
}

TEST_F(NurbsTest, FullMultiplicityAndBezierTests)
{
    // Full multiplicity asks for as many equal knots at each end as the order, here four zeros and
    // four ones. The next curve ends in only three ones and fails.
    VQmtNurbsCurve* bezier = MakeCurve(4, 4, VQmtNurbsCurve::eOPEN, {0, 0, 0, 0, 1, 1, 1, 1});
    EXPECT_TRUE(bezier->FullMultiplicity());
    EXPECT_TRUE(bezier->IsBezier());

    VQmtNurbsCurve* shortEnd = MakeCurve(4, 4, VQmtNurbsCurve::eOPEN, {0, 0, 0, 0, 0.5, 1, 1, 1});
    EXPECT_FALSE(shortEnd->FullMultiplicity());

    // Seven points of order 4 make two Bezier pieces that share a point. The inner knot must then
    // occur order - 1 = 3 times, at indices 4 to 6. Changing index 5 to 1.5 breaks that run.
    VQmtNurbsCurve* piecewise = MakeCurve(7, 4, VQmtNurbsCurve::eOPEN, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2});
    EXPECT_TRUE(piecewise->IsBezier());
    piecewise->GetKnotVector()[5] = 1.5;
    EXPECT_FALSE(piecewise->IsBezier());

    // The order changed behind the knot vector's back: the tests refuse
    // instead of reading past the knots.
    VQmtNurbsCurve* stale = MakeCurve(4, 2, VQmtNurbsCurve::eOPEN, {0, 0, 1, 2, 3, 3});
    // Four points of order 2 made 6 knots, while order 6 would need 4 + 6 = 10.
    stale->SetOrder(6);
    EXPECT_FALSE(stale->FullMultiplicity());
    EXPECT_FALSE(stale->IsBezier());

    VQmtNurbsCurve* noOrder = VQmtNurbsCurve::Create(mManager.get(), "none");
    EXPECT_FALSE(noOrder->FullMultiplicity());
    EXPECT_FALSE(noOrder->IsBezier());
}

TEST_F(NurbsTest, RationalMeansAWeightAwayFromOne)
{
    VQmtNurbsCurve* curve = MakeCurve(3, 2, VQmtNurbsCurve::eOPEN);
    EXPECT_TRUE(curve->IsRational()) << "new points have a zero weight";
    for (int i = 0; i < 3; ++i) {
        // A weight of 1.0000001 still counts as one, so the comparison has a tolerance. A single
        // point with weight 1.5 is then enough to make the curve rational.
        VQmtVector4 point(i, 0, 0, 1.0 + 1e-7);
        curve->SetControlPointAt(point, i);
    }
    EXPECT_FALSE(curve->IsRational());
    VQmtVector4 heavy(1, 1, 0, 1.5);
    curve->SetControlPointAt(heavy, 1);
    EXPECT_TRUE(curve->IsRational());
    // IsRational looks at the weights and is false without points, although GetRational, the
    // stored flag, is true on a new curve.
    EXPECT_FALSE(VQmtNurbsCurve::Create(mManager.get(), "empty")->IsRational());
}

TEST_F(NurbsTest, CurveAssignmentCopiesKnotsButNotTheRationalFlag)
{
    VQmtNurbsCurve* source = MakeCurve(4, 4, VQmtNurbsCurve::eOPEN, {0, 0, 0, 0, 1, 1, 1, 1});
    source->SetDimension(VQmtNurbsCurve::e2D);
    VQmtVector4 point(1, 2, 3, 1);
    source->SetControlPointAt(point, 2);
    VQmtNurbsCurve* target = VQmtNurbsCurve::Create(mManager.get(), "target");
    // The source keeps the flag at its initial true, so false after the assignment shows that the
    // target's own setting survives.
    target->SetRational(false);
    *target = *source;
    EXPECT_EQ(target->GetOrder(), 4);
    EXPECT_EQ(target->GetDimension(), VQmtNurbsCurve::e2D);
    ASSERT_EQ(target->GetKnotCount(), 8);
    EXPECT_NE(target->GetKnotVector(), source->GetKnotVector());
    EXPECT_EQ(target->GetKnotVector()[4], 1.0);
    EXPECT_TRUE(target->GetControlPoints()[2] == point);
    EXPECT_FALSE(target->GetRational());

    VQmtNurbsCurve* clone = source->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetKnotCount(), 8);
    EXPECT_TRUE(clone->FullMultiplicity());
    EXPECT_EQ(source->TypedClone(nullptr, static_cast<VQmtObject::ECloneType>(3)), nullptr);

    *source = *source;
    // Self-assignment must not clear the knots before copying them, so both the count and the last
    // value are checked.
    EXPECT_EQ(source->GetKnotCount(), 8);
    EXPECT_EQ(source->GetKnotVector()[7], 1.0);
}

TEST_F(NurbsTest, SurfaceCountsInBothDirections)
{
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager.get(), "surface");
    EXPECT_EQ(surface->GetUSpanCount(), -1);
    EXPECT_EQ(surface->GetSurfaceMode(), VQmtGeometry::eHIGH);
    EXPECT_EQ(surface->GetNurbUType(), VQmtNurbsSurface::eOPEN);
    EXPECT_EQ(surface->GetAttributeType(), 16);
    surface->SetOrder(4, 3);
    // U is open with 4 + 4 = 8 knots and 1 span. V is periodic with 5 + 2 * 3 - 1 = 10 knots and 5
    // spans. The point count is the product, 4 * 5 = 20.
    surface->InitControlPoints(4, VQmtNurbsSurface::eOPEN, 5, VQmtNurbsSurface::ePERIODIC);
    EXPECT_EQ(surface->GetControlPointsCount(), 20);
    EXPECT_EQ(surface->GetUKnotCount(), 8);
    EXPECT_EQ(surface->GetVKnotCount(), 10);
    EXPECT_EQ(surface->GetUSpanCount(), 1);
    EXPECT_EQ(surface->GetVSpanCount(), 5);
    ASSERT_NE(surface->GetVKnotVector(), nullptr);
    EXPECT_EQ(surface->GetVKnotVector()[9], 0.0);

    surface->SetOrder(2, 2);
    // The surface held 20 points before this call, so a negative count in one direction empties it
    // instead of leaving the old grid.
    surface->InitControlPoints(3, VQmtNurbsSurface::eCLOSED, -1, VQmtNurbsSurface::eOPEN);
    EXPECT_EQ(surface->GetControlPointsCount(), 0) << "a negative count describes no surface";
}

TEST_F(NurbsTest, SurfaceAssignmentCopiesSettingsAndClonesCurvesOnSurface)
{
    VQmtNurbsSurface* source = VQmtNurbsSurface::Create(mManager.get(), "source");
    source->SetOrder(2, 2);
    source->InitControlPoints(2, VQmtNurbsSurface::eOPEN, 2, VQmtNurbsSurface::eOPEN);
    // Order 2 with two points gives four knots, so index 3 is the last.
    source->GetUKnotVector()[3] = 1.0;
    source->SetStep(6, 7);
    source->SetSurfaceMode(VQmtGeometry::eLOW);
    source->SetApplyFlipUV(true);
    source->SetApplyFlipLinks(true);
    source->SetFlipNormals(true);
    VQmtNode* curve = VQmtNode::Create(mManager.get(), "curve");
    EXPECT_TRUE(source->AddCurveOnSurface(curve));
    EXPECT_TRUE(source->AddCurveOnSurface(curve)) << "a curve already on the surface is accepted once";
    EXPECT_EQ(source->GetCurveOnSurfaceCount(), 1);
    EXPECT_EQ(source->GetCurveOnSurface(1), nullptr);

    VQmtNurbsSurface* target = VQmtNurbsSurface::Create(mManager.get(), "target");
    VQmtNode* old = VQmtNode::Create(mManager.get(), "old");
    // The target starts with a curve of its own. A count of one after the assignment, with a node
    // other than this one, shows that the list is replaced and not appended to.
    target->AddCurveOnSurface(old);
    *target = *source;
    EXPECT_EQ(target->GetUStep(), 6);
    EXPECT_EQ(target->GetVStep(), 7);
    EXPECT_EQ(target->GetSurfaceMode(), VQmtGeometry::eLOW);
    EXPECT_TRUE(target->GetApplyFlipUV());
    EXPECT_TRUE(target->GetApplyFlipLinks());
    EXPECT_TRUE(target->GetFlipNormals());
    EXPECT_EQ(target->GetUKnotVector()[3], 1.0);
    EXPECT_EQ(target->GetControlPointsCount(), 4);
    ASSERT_EQ(target->GetCurveOnSurfaceCount(), 1);
    for (int i = 0; i < target->GetCurveOnSurfaceCount(); ++i) {
        EXPECT_NE(target->GetCurveOnSurface(i), old);
        EXPECT_NE(target->GetCurveOnSurface(i), curve) << "curves on surface are copied, not shared";
    }
    // The source still finds its own node, so the assignment did not move the curve away from it.
    EXPECT_TRUE(source->RemoveCurveOnSurface(curve));
    EXPECT_EQ(source->GetCurveOnSurfaceCount(), 0);
}

} // namespace
