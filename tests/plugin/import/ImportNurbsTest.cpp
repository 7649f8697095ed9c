/*
 * Builds NURBS curves and surfaces with known points and knots and checks what the importer makes
 * of them, in the converted arrays, in the host shapes or in the script commands it runs. Surface
 * and ParameterCurve supply the geometry; the tests then change knots or add curves and trim
 * regions, which must be in place before the import call. The host knot arrays lack the first and
 * last file knot, so file knot i is found at host index i - 1. Tests that look at commands clear
 * the script log first and then search it by command prefix.
 */
#include "GeometryImportTestSupport.h"

#include "api/HDoubleArray.h"
#include "api/HFnNurbsCurve.h"
#include "api/HFnNurbsSurface.h"
#include "api/HPointArray.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using geometryimporttest::GeometryImportTest;

// A surface of the given counts and types, order 2 in V, with every point
// (u, v) at (u, v, u * v) of weight w.
VQmtNurbsSurface* Surface(VQmtSdkManager* manager, int uOrder, int uCount, VQmtNurbsSurface::ENurbType uType,
                          int vCount, VQmtNurbsSurface::ENurbType vType, double w = 1.0)
{
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(manager, "surface");
    surface->SetOrder(static_cast<unsigned int>(uOrder), 2);
    surface->InitControlPoints(uCount, uType, vCount, vType);
    for (int v = 0; v < vCount; ++v)
        for (int u = 0; u < uCount; ++u) {
            VQmtVector4 point(u, v, u * v, w);
            // In the file U runs fastest: with uCount 3, point (1, 2) has index 2 * 3 + 1 = 7. The
            // host order checked below is the other way round.
            surface->SetControlPointAt(point, v * uCount + u);
        }
    double* uKnots = surface->GetUKnotVector();
    for (int i = 0; i < surface->GetUKnotCount(); ++i)
        uKnots[i] = i;
    double* vKnots = surface->GetVKnotVector();
    for (int i = 0; i < surface->GetVKnotCount(); ++i)
        vKnots[i] = i;
    return surface;
}

TEST_F(GeometryImportTest, SurfacePointsRepeatForPeriodicAndClosedDirections)
{
    struct Case
    {
        int uOrder;
        int uCount;
        VQmtNurbsSurface::ENurbType uType;
        VQmtNurbsSurface::ENurbType vType;
        // Point counts expected on the host. A periodic direction repeats as many points as its
        // degree, so 8 points of order 4 become 8 + 3 = 11. A closed one repeats a single point,
        // so 3 become 4, and an open one keeps its count.
        int hostU;
        int hostV;
        HFnNurbsSurface::Form uForm;
        HFnNurbsSurface::Form vForm;
    };
    const Case cases[] = {
        {4, 8, VQmtNurbsSurface::ePERIODIC, VQmtNurbsSurface::eOPEN, 11, 3, HFnNurbsSurface::kPeriodic,
         HFnNurbsSurface::kOpen},
        {3, 4, VQmtNurbsSurface::eOPEN, VQmtNurbsSurface::eCLOSED, 4, 4, HFnNurbsSurface::kOpen,
         HFnNurbsSurface::kClosed},
    };
    for (const Case& c : cases) {
        VQmtNurbsSurface* surface = Surface(mManager, c.uOrder, c.uCount, c.uType, 3, c.vType);
        HPointArray points;
        HDoubleArray uKnots;
        HDoubleArray vKnots;
        int uDegree = 0;
        int vDegree = 0;
        int uForm = 0;
        int vForm = 0;
        mImporter->GetNURBData(surface, surface->GetControlPoints(), points, uKnots, vKnots, uDegree, vDegree, uForm,
                               vForm, nullptr, nullptr, nullptr);
        EXPECT_EQ(uForm, c.uForm);
        EXPECT_EQ(vForm, c.vForm);
        EXPECT_EQ(uDegree, c.uOrder - 1);
        ASSERT_EQ(points.length(), static_cast<unsigned int>(c.hostU * c.hostV));
        // The first and last file knots are dropped in each direction's array; U is checked here.
        EXPECT_EQ(uKnots.length(), static_cast<unsigned int>(surface->GetUKnotCount() - 2));
        // U-major, repeating the first rows and columns.
        for (int u = 0; u < c.hostU; ++u)
            for (int v = 0; v < c.hostV; ++v) {
                // V runs fastest on the host, so a step in U skips hostV points. In the first case
                // u = 9 wraps to 9 % 8 = 1, the second file point.
                const HPoint& p = points[static_cast<unsigned int>(u * c.hostV + v)];
                EXPECT_EQ(p.x, u % c.uCount) << u << "," << v;
                EXPECT_EQ(p.y, v % 3) << u << "," << v;
            }
        // The surface is never put on a node, so the loop destroys it itself.
        surface->Destroy();
    }
}

TEST_F(GeometryImportTest, KnotsKeepTheirFullPrecisionOnTheHost)
{
    // An open curve of order 2 with three points: knots 0, 0, 0.1234567890123, 1, 1.
    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(mManager, "curve");
    curve->SetOrder(2);
    curve->InitControlPoints(3, VQmtNurbsCurve::eOPEN);
    for (int i = 0; i < 3; ++i) {
        VQmtVector4 point(i, 0.5 * i, 0.0, 1.0);
        curve->SetControlPointAt(point, i);
    }
    const double knots[] = {0.0, 0.0, 0.1234567890123, 1.0, 1.0};
    // Three points plus order 2 give 5 knots; the check protects the loop that writes all five.
    ASSERT_EQ(curve->GetKnotCount(), 5);
    for (int i = 0; i < 5; ++i)
        curve->GetKnotVector()[i] = knots[i];
    QmtHoxaNode* curveNode = MakeNode("wire", curve);
    mImporter->CreateNurbsCurveGeometry(curveNode);
    // A copy is extended to the shape, which leaves the node's own path as it was.
    HDagPath curvePath = *curveNode->GetDagPath();
    curvePath.extendToShape();
    HDoubleArray hostKnots;
    HFnNurbsCurve(curvePath).getKnots(hostKnots);
    ASSERT_EQ(hostKnots.length(), 3u);
    // File knot 2 arrives as host knot 1. The tolerance is tight enough to catch lost digits:
    // printed with six digits the value would be 0.123457, about 2e-7 off.
    EXPECT_NEAR(hostKnots[1], 0.1234567890123, 1e-12);

    // A surface whose V knots hold the same value, drawn with 2 divisions
    // per span in U and 6 in V: the host's shaded precision takes the larger.
    VQmtNurbsSurface* surface = Surface(mManager, 2, 3, VQmtNurbsSurface::eOPEN, 3, VQmtNurbsSurface::eOPEN, 0.5);
    // Together with the lines below this replaces all five uniform V knots by 0, 0,
    // 0.1234567890123, 1, 1, while the U knots stay uniform.
    surface->GetVKnotVector()[2] = 0.1234567890123;
    surface->GetVKnotVector()[3] = 1.0;
    surface->GetVKnotVector()[4] = 1.0;
    surface->GetVKnotVector()[0] = 0.0;
    surface->GetVKnotVector()[1] = 0.0;
    surface->SetStep(2, 6);
    QmtHoxaNode* surfaceNode = MakeNode("sheet", surface);
    mImporter->CreateNurbsSurfaceGeometry(surfaceNode);
    HDagPath surfacePath = *surfaceNode->GetDagPath();
    surfacePath.extendToShape();
    HFnNurbsSurface host(surfacePath);
    HDoubleArray vKnots;
    host.getKnotsInV(vKnots);
    ASSERT_EQ(vKnots.length(), 3u);
    EXPECT_NEAR(vKnots[1], 0.1234567890123, 1e-12);
    const std::string shape = surfacePath.partialPathName().asChar();
    EXPECT_EQ(hoxa::HoxaTestHost::getNumber(shape + ".curvePrecisionShaded"), 6.0);
    // Rational weights reach the shape's weights.
    EXPECT_EQ(hoxa::HoxaTestHost::getNumber(shape + ".weights[4]"), 0.5);
}

// A 2D curve of order 2 through the points, closed or open.
VQmtNurbsCurve* ParameterCurve(VQmtSdkManager* manager, std::vector<std::pair<double, double>> points, bool closed)
{
    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(manager, "");
    // Order 2 means degree 1, so the curve runs straight from point to point.
    curve->SetOrder(2);
    curve->SetDimension(VQmtNurbsCurve::e2D);
    // For a closed curve the caller does not repeat the first point: four points describe a whole
    // rectangle.
    curve->InitControlPoints(static_cast<int>(points.size()), closed ? VQmtNurbsCurve::eCLOSED : VQmtNurbsCurve::eOPEN);
    for (size_t i = 0; i < points.size(); ++i) {
        VQmtVector4 point(points[i].first, points[i].second, 0.0, 1.0);
        curve->SetControlPointAt(point, static_cast<int>(i));
    }
    // Uniform knots; an open curve of three points has 0 0 0.1234567890123 1 1.
    double* knots = curve->GetKnotVector();
    const int count = curve->GetKnotCount();
    for (int i = 0; i < count; ++i)
        knots[i] = i;
    // Five knots at order 2 mean three points. Other open curves and all closed ones keep the
    // uniform knots.
    if (!closed && count == 5) {
        const double open[] = {0.0, 0.0, 0.1234567890123, 1.0, 1.0};
        std::copy(open, open + 5, knots);
    }
    return curve;
}

TEST_F(GeometryImportTest, CurvesOnSurfaceKeepFullPrecisionAndATrimBoundaryTrims)
{
    VQmtNurbsSurface* surface = Surface(mManager, 2, 3, VQmtNurbsSurface::eOPEN, 3, VQmtNurbsSurface::eOPEN);
    QmtHoxaNode* onSurface = MakeNode("wire", ParameterCurve(mManager, {{0.25, 0.25}, {0.5, 1.5}, {1.75, 1.0}}, false));
    // The curve is attached through its own node, which is why that node is expected to have a
    // path after the surface import.
    surface->AddCurveOnSurface(onSurface);
    QmtHoxaNode* node = MakeNode("sheet", surface);
    hoxa::HoxaTestHost::clearExecutedScripts();
    mImporter->CreateNurbsSurfaceGeometry(node);

    std::string command;
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        if (text.rfind("curveOnSurface", 0) == 0)
            command = text;
    // The text is compared whole, so the order of the flags and the number format count too. Of
    // the curve's five knots the three inner ones appear, and the middle one keeps all 13
    // decimals.
    EXPECT_EQ(command, "curveOnSurface -d 1 -uv 0.25 0.25 -uv 0.5 1.5 -uv 1.75 1 -k 0 -k 0.1234567890123 -k 1 "
                       "\"|sheet\"");
    ASSERT_NE(onSurface->GetDagPath(), nullptr);

    // One region of one closed boundary.
    VQmtNurbsSurface* inner = Surface(mManager, 2, 3, VQmtNurbsSurface::eOPEN, 3, VQmtNurbsSurface::eOPEN);
    VQmtTrimNurbsSurface* trimmed = VQmtTrimNurbsSurface::Create(mManager, "trimmed");
    trimmed->SetNurbsSurface(inner);
    VQmtBoundary* boundary = VQmtBoundary::Create(mManager, "");
    boundary->AddCurve(ParameterCurve(mManager, {{0.2, 0.2}, {1.8, 0.2}, {1.8, 1.8}, {0.2, 1.8}}, true));
    // A boundary belongs to the region that is open when it is added, so each region needs its own
    // begin and end around its boundaries.
    trimmed->BeginTrimRegion();
    trimmed->AddBoundary(boundary);
    trimmed->EndTrimRegion();
    QmtHoxaNode* trimmedNode = MakeNode("patch", trimmed);
    mImporter->CreateTrimNurbsGeometry(trimmedNode);
    ASSERT_NE(trimmedNode->GetDagPath(), nullptr);
    HDagPath shape = *trimmedNode->GetDagPath();
    shape.extendToShape();
    HFnNurbsSurface host(shape);
    EXPECT_TRUE(host.isTrimmedSurface());
    EXPECT_EQ(host.numRegions(), 1u);
}

TEST_F(GeometryImportTest, SeveralTrimRegionsTrimThroughCommandsAndHideTheirCurves)
{
    VQmtNurbsSurface* inner = Surface(mManager, 2, 3, VQmtNurbsSurface::eOPEN, 3, VQmtNurbsSurface::eOPEN);
    VQmtTrimNurbsSurface* trimmed = VQmtTrimNurbsSurface::Create(mManager, "trimmed");
    trimmed->SetNurbsSurface(inner);
    // Gives two rectangles side by side in U, 0.1 to 0.9 and 1.1 to 1.9, that do not touch.
    for (double x : {0.1, 1.1}) {
        VQmtBoundary* boundary = VQmtBoundary::Create(mManager, "");
        boundary->AddCurve(ParameterCurve(mManager, {{x, 0.2}, {x + 0.8, 0.2}, {x + 0.8, 1.8}, {x, 1.8}}, true));
        trimmed->BeginTrimRegion();
        trimmed->AddBoundary(boundary);
        trimmed->EndTrimRegion();
    }
    ASSERT_EQ(trimmed->GetTrimRegionCount(), 2);
    QmtHoxaNode* node = MakeNode("plate", trimmed);
    hoxa::HoxaTestHost::clearExecutedScripts();

    mImporter->CreateTrimNurbsGeometry(node);

    std::string trim;
    int curves = 0;
    for (const auto& script : hoxa::HoxaTestHost::executedScripts()) {
        // The space after the word keeps longer command names that begin with "trim" from
        // matching.
        if (script.text.rfind("trim ", 0) == 0) {
            trim = script.text;
            EXPECT_TRUE(script.succeeded) << script.text;
        }
        if (script.text.rfind("curveOnSurface", 0) == 0)
            ++curves;
    }
    // One command for the single curve of each of the two boundaries.
    EXPECT_EQ(curves, 2);
    // If no trim command ran, the text is still empty and this check fails, which matters because
    // the success check in the loop would then never have run. The prefix ends before the locator
    // value, so that value is left open.
    EXPECT_EQ(trim.rfind("trim -constructionHistory on -replaceOriginal on -selected 0 -locatorU ", 0), 0u) << trim;
    std::string hidden;
    // The visibility is read from the first of the two curves, by its host name.
    ASSERT_TRUE(Run("getAttr curveOnSurface1.visibility", &hidden));
    EXPECT_EQ(hidden, "0");
}

} // namespace
