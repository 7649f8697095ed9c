/*
 * Checks NURBS curves and surfaces through the public function sets: creation, evaluation, knot
 * edits, trimming and tessellation. The tests share a fixture that resets the host around each one
 * and builds the knot arrays, parameter-space lines and flat patch they need. In the surface test
 * the order of calls matters, since the trimmed queries and the polygon count depend on the
 * boundaries set before them, and the trims are removed at the end.
 */
#include "api/HFnDagNode.h"
#include "api/HFnMesh.h"
#include "api/HFnNurbsCurve.h"
#include "api/HFnNurbsCurveData.h"
#include "api/HFnNurbsSurface.h"
#include "api/HPlug.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using hoxa::HoxaTestHost;

namespace {

class HFnNurbsTest : public ::testing::Test
{
protected:
    // The host is reached through static calls, so its state would otherwise carry over from one
    // test to the next.
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // Knot arrays here follow the rule count = control vertices + degree - 1, without the extra
    // knot at each end that some texts use. Four vertices of degree 3 take 6 knots; a two-point
    // line of degree 1 takes 2.
    static HDoubleArray knots(std::initializer_list<double> values)
    {
        HDoubleArray out;
        for (double v : values) {
            out.append(v);
        }
        return out;
    }

    // A 2D line of degree 1 from (u0, v0) to (u1, v1) in a curve data object.
    static HObject line(double u0, double v0, double u1, double v1)
    {
        HFnNurbsCurveData data;
        HObject owner = data.create();
        HPointArray cvs;
        cvs.append(HPoint(u0, v0, 0));
        cvs.append(HPoint(u1, v1, 0));
        HFnNurbsCurve curve;
        HStatus s;
        // The flags after the form are 2D, then rational. The curve goes into the data object
        // passed as parent, and that owner is what the trim arrays collect.
        curve.create(cvs, knots({0, 1}), 1, HFnNurbsCurve::kOpen, true, false, owner, &s);
        // EXPECT rather than ASSERT, because a fatal googletest assertion returns void and cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(s);
        return owner;
    }

    // A 4 x 4 control net of degree 3 in the XY plane, x = 3u, y = 3v.
    static HObject plane(HFnNurbsSurface& surface)
    {
        HPointArray cvs;
        for (int u = 0; u < 4; ++u) {
            for (int v = 0; v < 4; ++v) {
                // V varies fastest: vertex (u, v) sits at index 4 * u + v. Swapping the loops
                // would exchange the two parameters in the lookups by point.
                cvs.append(HPoint(u, v, 0));
            }
        }
        HStatus s;
        HObject made = surface.create(cvs, knots({0, 0, 0, 1, 1, 1}), knots({0, 0, 0, 1, 1, 1}), 3, 3,
                                      HFnNurbsSurface::kOpen, HFnNurbsSurface::kOpen, false, HObject::kNullObj, &s);
        EXPECT_TRUE(s);
        return made;
    }
};

TEST_F(HFnNurbsTest, CurveFormsKnotsAndPoints)
{
    // A cubic Bezier arc: knots 0 0 0 1 1 1.
    HPointArray cvs;
    cvs.append(HPoint(0, 0, 0));
    cvs.append(HPoint(1, 2, 0));
    cvs.append(HPoint(3, 2, 0));
    cvs.append(HPoint(4, 0, 0));
    HFnNurbsCurve curve;
    HStatus s;
    HObject transform =
        curve.create(cvs, knots({0, 0, 0, 1, 1, 1}), 3, HFnNurbsCurve::kOpen, false, false, HObject::kNullObj, &s);
    ASSERT_TRUE(s);
    // With a null parent, create returns a new transform, while the function set answers for the
    // curve itself.
    EXPECT_TRUE(transform.hasFn(HFn::kTransform));
    EXPECT_EQ(4, curve.numCVs());
    EXPECT_EQ(3, curve.degree());
    EXPECT_EQ(HFnNurbsCurve::kOpen, curve.form());
    EXPECT_EQ(1, curve.numSpans());
    HPoint mid;
    // The Bezier weights at 0.5 are 1/8, 3/8, 3/8, 1/8, so x = (0 + 3 + 9 + 4) / 8 = 2 and y = (0
    // + 6 + 6 + 0) / 8 = 1.5.
    ASSERT_TRUE(curve.getPointAtParam(0.5, mid));
    EXPECT_NEAR(2.0, mid.x, 1e-12);
    EXPECT_NEAR(1.5, mid.y, 1e-12);
    EXPECT_TRUE(curve.isPointOnCurve(HPoint(2, 1.5, 0)));
    EXPECT_TRUE(curve.isPointOnCurve(HPoint(4, 0, 0)));
    EXPECT_FALSE(curve.isPointOnCurve(HPoint(2, 1.6, 0)));
    EXPECT_TRUE(curve.isPointOnCurve(HPoint(2, 1.6, 0), 0.2));

    HDoubleArray k;
    ASSERT_TRUE(curve.getKnots(k));
    ASSERT_EQ(6u, k.length());
    // Lowering the first knot keeps the order, as it only has to stay at or below knot 1, which is
    // 0.
    ASSERT_TRUE(curve.setKnot(0, -1.0));
    EXPECT_EQ(-1.0, curve.knot(0));
    // Knot 2 is 0, so 5 at index 1 would exceed its neighbour.
    EXPECT_FALSE(curve.setKnot(1, 5.0)); // knots must stay in order
    // Six knots give valid indices 0 to 5.
    EXPECT_FALSE(curve.setKnot(6, 1.0));

    // A rational quarter circle keeps its weights.
    HPointArray arc;
    double w = std::sqrt(0.5);
    arc.append(HPoint(1, 0, 0, 1));
    // The coordinates are plain positions, not multiplied by the weight. At 0.5, x = (0.25 + 0.5w)
    // / (0.5 + 0.5w), about 0.7071, and y is the same, which puts the point on the unit circle.
    arc.append(HPoint(1, 1, 0, w));
    arc.append(HPoint(0, 1, 0, 1));
    HFnNurbsCurve rational;
    rational.create(arc, knots({0, 0, 1, 1}), 2, HFnNurbsCurve::kOpen, false, true, HObject::kNullObj, &s);
    ASSERT_TRUE(s);
    HPoint p;
    ASSERT_TRUE(rational.getPointAtParam(0.5, p));
    EXPECT_NEAR(1.0, std::hypot(p.x, p.y), 1e-12);
    // The shape's "weights" array mirrors the weights.
    HPlug weights = rational.findPlug("weights");
    ASSERT_EQ(3u, weights.numElements());
    double weight = 0;
    ASSERT_TRUE(weights.elementByLogicalIndex(1).getValue(weight));
    EXPECT_DOUBLE_EQ(w, weight);
}

TEST_F(HFnNurbsTest, BadCurvesAreRefused)
{
    HPointArray three;
    three.append(HPoint(0, 0, 0));
    three.append(HPoint(1, 0, 0));
    three.append(HPoint(2, 0, 0));
    struct Case
    {
        HDoubleArray knots;
        unsigned degree;
        HFnNurbsCurve::Form form;
    };
    // Three vertices of degree 2 need 3 + 2 - 1 = 4 knots. The degree 3 row has its matching 5
    // knots, but a cubic needs at least 4 vertices.
    const Case cases[] = {
        {knots({0, 0, 1}), 2, HFnNurbsCurve::kOpen},         // one knot short
        {knots({0, 1, 0, 1}), 2, HFnNurbsCurve::kOpen},      // decreasing knots
        {knots({0, 0, 0, 1, 1}), 3, HFnNurbsCurve::kOpen},   // too few control vertices
        {knots({0, 0, 0}), 2, HFnNurbsCurve::kOpen},         // empty range
        {knots({0, 0, 1, 1}), 2, HFnNurbsCurve::kInvalid},   // no form
        {knots({-1, 0, 1, 2}), 2, HFnNurbsCurve::kPeriodic}, // periodic without repeated points
    };
    for (const auto& c : cases) {
        HFnNurbsCurve curve;
        HStatus s;
        EXPECT_TRUE(curve.create(three, c.knots, c.degree, c.form, false, false, HObject::kNullObj, &s).isNull());
        EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    }
    // A periodic cubic: the first three points come again at the end.
    HPointArray loop;
    const double pts[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (const auto& q : pts) {
        loop.append(HPoint(q[0], q[1], 0));
    }
    HFnNurbsCurve periodic;
    HStatus s;
    periodic.create(loop, knots({-2, -1, 0, 1, 2, 3, 4, 5}), 3, HFnNurbsCurve::kPeriodic, false, false,
                    HObject::kNullObj, &s);
    ASSERT_TRUE(s);
    EXPECT_EQ(HFnNurbsCurve::kPeriodic, periodic.form());
    HPoint start;
    HPoint end;
    double a = 0;
    double b = 0;
    // With degree 3 and 6 vertices the domain runs from knot 2 to knot 5, that is 0 to 3. Both
    // ends blend the same three points with weights 1/6, 4/6, 1/6, giving (5/6, 1/6).
    ASSERT_TRUE(periodic.getKnotDomain(a, b));
    periodic.getPointAtParam(a, start);
    periodic.getPointAtParam(b, end);
    EXPECT_NEAR(start.x, end.x, 1e-12); // closed without a kink at the seam
    EXPECT_NEAR(start.y, end.y, 1e-12);
}

TEST_F(HFnNurbsTest, SurfaceParamsTrimsAndTessellation)
{
    HFnNurbsSurface surface;
    plane(surface);
    EXPECT_EQ(4, surface.numCVsInU());
    EXPECT_EQ(4, surface.numCVsInV());
    EXPECT_EQ(HFnNurbsSurface::kOpen, surface.formInU());
    EXPECT_FALSE(surface.isTrimmedSurface());
    double u = 0;
    double v = 0;
    // Since x = 3u and y = 3v, the point (1.5, 0.75) maps back to u = 0.5, v = 0.25.
    ASSERT_TRUE(surface.getParamAtPoint(HPoint(1.5, 0.75, 0), u, v, false));
    EXPECT_NEAR(0.5, u, 1e-5);
    EXPECT_NEAR(0.25, v, 1e-5);
    EXPECT_FALSE(surface.getParamAtPoint(HPoint(1.5, 0.75, 1), u, v, true)); // off the surface

    // One region: an outer square of four lines and a square hole.
    HTrimBoundaryArray boundaries;
    HObjectArray outer;
    outer.append(line(0.1, 0.1, 0.9, 0.1));
    outer.append(line(0.9, 0.1, 0.9, 0.9));
    outer.append(line(0.9, 0.9, 0.1, 0.9));
    outer.append(line(0.1, 0.9, 0.1, 0.1));
    boundaries.append(outer);
    HObjectArray hole;
    hole.append(line(0.4, 0.4, 0.6, 0.4));
    hole.append(line(0.6, 0.4, 0.6, 0.6));
    hole.append(line(0.6, 0.6, 0.4, 0.6));
    hole.append(line(0.4, 0.6, 0.4, 0.4));
    boundaries.append(hole);
    ASSERT_TRUE(surface.trimWithBoundaries(boundaries, false, 0.001, 0.00001));
    EXPECT_TRUE(surface.isTrimmedSurface());
    EXPECT_EQ(1u, surface.numRegions());
    EXPECT_EQ(2u, surface.numBoundaries(0));
    EXPECT_EQ(HFnNurbsSurface::kOuter, surface.boundaryType(0, 0));
    // Both loops run counterclockwise, so the hole is not marked by a reversed direction.
    EXPECT_EQ(HFnNurbsSurface::kInner, surface.boundaryType(0, 1));
    EXPECT_EQ(4u, surface.numEdges(0, 1));
    HObjectArray edge = surface.edge(0, 0, 2);
    ASSERT_EQ(1u, edge.length());
    HFnNurbsCurve edgeCurve(edge[0]);
    HPoint first;
    ASSERT_TRUE(edgeCurve.getCV(0, first));
    EXPECT_EQ(0.9, first.x);

    EXPECT_TRUE(surface.getParamAtPoint(HPoint(0.75, 0.75, 0), u, v, false));  // kept part
    // The last argument decides whether trims are ignored: this point maps to (0.5, 0.5) in the
    // hole, so it fails with false and is found with true below.
    EXPECT_FALSE(surface.getParamAtPoint(HPoint(1.5, 1.5, 0), u, v, false));   // in the hole
    EXPECT_FALSE(surface.getParamAtPoint(HPoint(0.15, 0.15, 0), u, v, false)); // outside the outer loop
    EXPECT_TRUE(surface.getParamAtPoint(HPoint(1.5, 1.5, 0), u, v, true));

    // Tessellation keeps the quads inside the trims only.
    HTesselationParams params;
    // Ten divisions give cells 0.1 wide, so the trim edges at 0.1, 0.4, 0.6 and 0.9 fall on grid
    // lines and no cell is cut in part.
    params.setUNumber(10);
    params.setVNumber(10);
    HStatus s;
    HObject meshTransform = surface.tesselate(params, HObject::kNullObj, &s);
    ASSERT_TRUE(s);
    // The tessellation returns a transform; the mesh shape is its first child.
    HFnMesh mesh(HFnDagNode(meshTransform).child(0));
    EXPECT_EQ(64 - 4, mesh.numPolygons()); // 8 x 8 inside the outer loop, minus the 2 x 2 hole

    // Boundaries of 3D curves, or no curves, are refused.
    HTrimBoundaryArray bad;
    bad.append(HObjectArray());
    EXPECT_FALSE(surface.trimWithBoundaries(bad));
    ASSERT_TRUE(surface.removeTrims());
    EXPECT_FALSE(surface.isTrimmedSurface());
}

TEST_F(HFnNurbsTest, SurfaceCountsMustMatchTheKnots)
{
    // Six knots of degree 3 imply 6 - 3 + 1 = 4 vertices each way, so the net needs 16 points and
    // 15 is one short.
    HPointArray cvs(15, HPoint(0, 0, 0));
    HFnNurbsSurface surface;
    HStatus s;
    surface.create(cvs, knots({0, 0, 0, 1, 1, 1}), knots({0, 0, 0, 1, 1, 1}), 3, 3, HFnNurbsSurface::kOpen,
                   HFnNurbsSurface::kOpen, false, HObject::kNullObj, &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
}

} // namespace
