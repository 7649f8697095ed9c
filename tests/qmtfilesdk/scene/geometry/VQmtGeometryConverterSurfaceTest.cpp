/*
 * Tests how VQmtGeometryConverter turns patches into NURBS surfaces of the current and legacy
 * kinds, and patches and point grids into triangle meshes. The fixture builds patches on a bumpy
 * sheet and holds its own evaluators for both kinds of surface, so a conversion is judged by
 * comparing positions span by span as well as by its knots and points. Further tests follow what
 * hangs on the geometry (shapes, skin clusters, node attributes, the weighted map to the source)
 * and check that refused input leaves things as they were.
 */
#include "scene/geometry/VQmtGeometryConverter.h"

#include "GeometryTestSupport.h"
#include "base/surface/VQMTNURBSurfaceEvaluator.h"
#include "base/surface/VQMTSurfaceEvaluator.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

typedef VQmtLayerElement E;

class SurfaceConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mConverter.reset(new VQmtGeometryConverter(mManager.get()));
    }

    // A patch of uCount x vCount points on a bumpy sheet.
    VQmtPatch* Patch(VQmtPatch::EPatchType uType, int uCount, VQmtPatch::EPatchType vType, int vCount,
                     bool uClosed = false, bool vClosed = false)
    {
        VQmtPatch* patch = VQmtPatch::Create(mManager.get(), "patch");
        patch->InitControlPoints(uCount, uType, vCount, vType);
        // Tests that triangulate a patch from this helper set the step to 1 by 1 afterwards, which
        // keeps their meshes small.
        patch->SetStep(4, 3);
        patch->SetClosed(uClosed, vClosed);
        for (int v = 0; v < vCount; ++v) {
            for (int u = 0; u < uCount; ++u) {
                // Points run along u first, so (u, v) is at v * uCount + u. The height sin(u + 2v)
                // treats u and v differently, so a conversion that swapped the directions would
                // not match.
                patch->GetControlPoints()[v * uCount + u] = VQmtVector4(u, v, std::sin(u + 2.0 * v), 1);
            }
        }
        return patch;
    }

    // Spans, first point of span k and basis of point r of a span of a
    // patch direction, as the patch evaluator reads them.
    static int Spans(VQmtPatch::EPatchType type, int count, bool closed)
    {
        // Neighbouring Bezier spans share an end point, so each further span takes 3 more: 7 open
        // points give (7 - 4) / 3 + 1 = 2 spans. Closed, 4 points give 4 / 3 = 1 span by integer
        // division. A B-spline span needs 4 points and moves on by one, so 5 open points give 2
        // spans and 5 closed ones give 5.
        switch (type) {
        case VQmtPatch::eBezier:
            return closed ? count / 3 : (count - 4) / 3 + 1;
        case VQmtPatch::eBSpline:
            return closed ? count : count - 3;
        default:
            return closed ? count : count - 1;
        }
    }

    static double PatchBasis(VQmtPatch::EPatchType type, int r, double t)
    {
        // Row r of the matrix holds the cubic coefficients of point r with the highest power
        // first, evaluated by Horner's rule. Types other than Bezier and B-spline fall through to
        // the linear matrix, so cardinal and quadric patches must not be passed in.
        const double* m = type == VQmtPatch::eBezier ? Bezier : type == VQmtPatch::eBSpline ? BSpline : Linear;
        return ((m[4 * r] * t + m[4 * r + 1]) * t + m[4 * r + 2]) * t + m[4 * r + 3];
    }

    // The patch at local parameter t of span k in each direction.
    static VQmtVector4 PatchAt(VQmtPatch* patch, int ku, double tu, int kv, double tv)
    {
        const int nu = patch->GetUCount();
        const int nv = patch->GetVCount();
        const int ou = patch->GetUType() == VQmtPatch::eLinear ? 2 : 4;
        const int ov = patch->GetVType() == VQmtPatch::eLinear ? 2 : 4;
        // Bezier spans start at every third point, as the last point of one is the first of the
        // next; the other types move on by one point.
        const int fu = patch->GetUType() == VQmtPatch::eBezier ? 3 * ku : ku;
        const int fv = patch->GetVType() == VQmtPatch::eBezier ? 3 * kv : kv;
        VQmtVector4 sum(0, 0, 0, 0);
        for (int s = 0; s < ov; ++s) {
            for (int r = 0; r < ou; ++r) {
                const double w = PatchBasis(patch->GetUType(), r, tu) * PatchBasis(patch->GetVType(), s, tv);
                // The modulo closes the patch: with 4 closed linear points, span 3 runs from point
                // 3 to point 4 % 4 = 0. Open spans stay below the counts, so it changes nothing
                // there.
                const VQmtVector4& p = patch->GetControlPoints()[((fv + s) % nv) * nu + (fu + r) % nu];
                for (int k = 0; k < 3; ++k) {
                    sum[k] += w * p[k];
                }
            }
        }
        return sum;
    }

    // The NURBS surface (weights 1) at (u, v); basis functions past the
    // points wrap round.
    static VQmtVector4 NurbsAt(VQmtNurbsSurface* surface, double u, double v)
    {
        const int nu = surface->GetUCount();
        const int nv = surface->GetVCount();
        const int ou = static_cast<int>(surface->GetUOrder());
        const int ov = static_cast<int>(surface->GetVOrder());
        VQmtVector4 sum(0, 0, 0, 0);
        // A direction has knot count minus order basis functions, which can exceed the number of
        // points. A periodic cubic over 4 points has 11 knots and so 7 functions, and functions 4,
        // 5 and 6 use points 0, 1 and 2 again.
        for (int j = 0; j + ov < surface->GetVKnotCount(); ++j) {
            const double bv = Compute_Bik(v, j, ov, surface->GetVKnotVector());
            // Testing bv in the loop condition skips the whole u sum for rows that add nothing at
            // this v.
            for (int i = 0; bv != 0 && i + ou < surface->GetUKnotCount(); ++i) {
                const double w = Compute_Bik(u, i, ou, surface->GetUKnotVector()) * bv;
                const VQmtVector4& p = surface->GetControlPoints()[(j % nv) * nu + i % nu];
                for (int k = 0; k < 3; ++k) {
                    sum[k] += w * p[k];
                }
            }
        }
        return sum;
    }

    // Compares both on a grid of parameters inside every span.
    static void ExpectSameSurface(VQmtPatch* patch, VQmtNurbsSurface* surface)
    {
        // B-spline knots count up 0, 1, 2 and so on without repeats, and at order 4 the surface
        // starts at the fourth knot, which is 3. Linear and Bezier knots start at 0 with full
        // multiplicity. From there one span is one unit of the parameter in each case.
        const double offsetU = patch->GetUType() == VQmtPatch::eBSpline ? 3 : 0;
        const double offsetV = patch->GetVType() == VQmtPatch::eBSpline ? 3 : 0;
        const int spansU = Spans(patch->GetUType(), patch->GetUCount(), patch->GetUClosed());
        const int spansV = Spans(patch->GetVType(), patch->GetVCount(), patch->GetVClosed());
        // Without this check a span count of 0 would skip the loops and pass without comparing
        // anything. A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_GT(spansU, 0);
        ASSERT_GT(spansV, 0);
        for (int kv = 0; kv < spansV; ++kv) {
            for (int ku = 0; ku < spansU; ++ku) {
                for (double tv : {0.1, 0.45, 0.8}) {
                    for (double tu : {0.15, 0.5, 0.9}) {
                        const VQmtVector4 a = PatchAt(patch, ku, tu, kv, tv);
                        const VQmtVector4 b = NurbsAt(surface, offsetU + ku + tu, offsetV + kv + tv);
                        for (int k = 0; k < 3; ++k) {
                            ASSERT_NEAR(a[k], b[k], 1e-9) << "span " << ku << ", " << kv << " at " << tu << ", " << tv;
                        }
                    }
                }
            }
        }
    }

    static std::vector<double> Knots(const double* knots, int count)
    {
        return std::vector<double>(knots, knots + count);
    }

    // Declared before the converter, so it is destroyed after it: members go in reverse order, and
    // the converter was built on this manager's raw pointer.
    GeometryManagerPtr mManager;
    std::unique_ptr<VQmtGeometryConverter> mConverter;
};

TEST_F(SurfaceConverterTest, BicubicBezierPatchBecomesAnEqualNurbsSurfaceAndBack)
{
    VQmtPatch* patch = Patch(VQmtPatch::eBezier, 4, VQmtPatch::eBezier, 4);
    VQmtNurbsSurface* surface = mConverter->ConvertPatchToNurbsSurface(patch);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetUOrder(), 4u);
    EXPECT_EQ(surface->GetNurbUType(), VQmtNurbsSurface::eOPEN);
    // Knots 0 and 1, each four times, turn the cubic B-spline basis into the Bezier one. That is
    // why the 16 points can be carried over unchanged and still give the same surface.
    EXPECT_EQ(Knots(surface->GetUKnotVector(), surface->GetUKnotCount()),
              std::vector<double>({0, 0, 0, 0, 1, 1, 1, 1}));
    ASSERT_EQ(surface->GetControlPointsCount(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(surface->GetControlPoints()[i], patch->GetControlPoints()[i]) << i;
    }
    ExpectSameSurface(patch, surface);

    // Through the legacy kind and back: the same points in the same places.
    VQmtNurb* legacy = mConverter->ConvertNurbsSurfaceToNurb(surface);
    ASSERT_NE(legacy, nullptr);
    VQmtNurbsSurface* back = mConverter->ConvertNurbToNurbsSurface(legacy);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(back->GetControlPoints()[i], patch->GetControlPoints()[i]) << i;
    }
    ExpectSameSurface(patch, back);
}

TEST_F(SurfaceConverterTest, PatchDirectionsGetTheKnotsTheirNurbsNeed)
{
    // Only u varies; v is a plain linear pair. A closed linear direction is eCLOSED and a closed
    // B-spline is ePERIODIC, but a closed Bezier direction of 4 points has a single span and stays
    // eOPEN.
    const struct
    {
        VQmtPatch::EPatchType type;
        int count;
        bool closed;
        unsigned order;
        int form;
        // Open directions have count + order knots, such as 5 + 4 = 9 for the open B-spline.
        // Closed ones add a knot for each basis function that wraps: one for the linear case, 4 +
        // 1 + 2 = 7, and three for the B-spline, 4 + 3 + 4 = 11.
        std::vector<double> knots;
    } cases[] = {
        {VQmtPatch::eLinear, 4, true, 2, VQmtNurbsSurface::eCLOSED, {0, 0, 1, 2, 3, 4, 4}},
        {VQmtPatch::eLinear, 4, false, 2, VQmtNurbsSurface::eOPEN, {0, 0, 1, 2, 3, 3}},
        {VQmtPatch::eLinear, 2, false, 2, VQmtNurbsSurface::eOPEN, {0, 0, 1, 1}},
        {VQmtPatch::eBezier, 7, false, 4, VQmtNurbsSurface::eOPEN, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}},
        {VQmtPatch::eBezier, 4, true, 4, VQmtNurbsSurface::eOPEN, {0, 0, 0, 0, 1, 1, 1, 1}},
        {VQmtPatch::eBSpline, 5, false, 4, VQmtNurbsSurface::eOPEN, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {VQmtPatch::eBSpline, 4, true, 4, VQmtNurbsSurface::ePERIODIC, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        VQmtPatch* patch = Patch(c.type, c.count, VQmtPatch::eLinear, 2, c.closed, false);
        VQmtNurbsSurface* surface = mConverter->CreateNurbsSurfaceFromPatch(patch);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->GetUOrder(), c.order) << c.type;
        EXPECT_EQ(surface->GetNurbUType(), c.form) << c.type;
        EXPECT_EQ(Knots(surface->GetUKnotVector(), surface->GetUKnotCount()), c.knots) << c.type << " " << c.count;
        VQmtNurb* legacy = mConverter->CreateNurbFromPatch(patch);
        ASSERT_NE(legacy, nullptr);
        EXPECT_EQ(Knots(legacy->GetUKnotVector(), legacy->GetUKnotCount()), c.knots) << c.type << " " << c.count;
    }
    for (VQmtPatch::EPatchType type : {VQmtPatch::eCardinal, VQmtPatch::eBezierQuadric}) {
        VQmtPatch* patch = Patch(type, 4, VQmtPatch::eLinear, 2);
        // Counted after the patch is made, so the comparison below shows that a refusal leaves no
        // half-built surface behind in the manager.
        const int objects = mManager->GetObjectCount();
        EXPECT_EQ(mConverter->CreateNurbsSurfaceFromPatch(patch), nullptr);
        EXPECT_EQ(mConverter->ConvertPatchToNurb(patch), nullptr);
        EXPECT_EQ(mManager->GetObjectCount(), objects) << "nothing made";
    }
}

TEST_F(SurfaceConverterTest, PatchesAreReplacedInPlaceWithShapeWeightsMended)
{
    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    VQmtPatch* patch = Patch(VQmtPatch::eBSpline, 4, VQmtPatch::eBSpline, 4);
    node->SetNodeAttribute(patch);
    VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
    shape->InitControlPoints(16);
    shape->InitNormals(0);
    // The weight of -2 here and the 0 on the normal below are both expected to arrive as 1, while
    // x, y and z are carried over untouched.
    shape->GetControlPoints()[5] = VQmtVector4(1, 2, 3, -2);
    shape->GetNormals()->SetAt(5, VQmtVector4(0, 0, 1, 0));
    ASSERT_GE(patch->AddShape(shape, "dent"), 0);

    ASSERT_TRUE(mConverter->ConvertPatchToNurbInPlace(node));
    VQmtNurb* nurb = node->GetNurb();
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(node->GetPatch(), nullptr);
    ASSERT_EQ(nurb->GetShapeCount(), 1);
    const VQmtShape* carried = nurb->GetShape(0);
    EXPECT_EQ(carried->GetControlPoints()[5], VQmtVector4(1, 2, 3));
    EXPECT_EQ(carried->GetControlPoints()[5][3], 1.0) << "a weight not above 0 becomes 1";
    EXPECT_EQ(carried->GetNormals()->GetAt(5)[3], 1.0);

    // A patch type that cannot be converted must leave the node as it was, still holding the very
    // same patch object.
    VQmtNode* cardinal = VQmtNode::Create(mManager.get(), "cardinal");
    VQmtPatch* kept = Patch(VQmtPatch::eCardinal, 4, VQmtPatch::eLinear, 2);
    cardinal->SetNodeAttribute(kept);
    EXPECT_FALSE(mConverter->ConvertPatchToNurbsSurfaceInPlace(cardinal));
    EXPECT_EQ(cardinal->GetPatch(), kept);
    EXPECT_FALSE(mConverter->ConvertPatchToNurbsSurfaceInPlace(node)) << "no longer a patch";
}

TEST_F(SurfaceConverterTest, ConvertedPatchesEvaluateLikeThePatch)
{
    // The rows mix types between u and v, so that a mix-up of order, count or knots between the
    // directions shows. Bezier counts of 4 and 7 cover one and two spans, and the closed rows
    // reach the wrapped points, such as the fifth linear span from point 4 to point 0.
    const struct
    {
        VQmtPatch::EPatchType uType;
        int uCount;
        VQmtPatch::EPatchType vType;
        int vCount;
        bool uClosed;
    } cases[] = {
        {VQmtPatch::eLinear, 4, VQmtPatch::eLinear, 3, false},
        {VQmtPatch::eLinear, 5, VQmtPatch::eBezier, 4, true},
        {VQmtPatch::eBSpline, 6, VQmtPatch::eLinear, 3, false},
        {VQmtPatch::eBSpline, 5, VQmtPatch::eBezier, 7, true},
    };
    for (const auto& c : cases) {
        VQmtPatch* patch = Patch(c.uType, c.uCount, c.vType, c.vCount, c.uClosed, false);
        VQmtNurbsSurface* surface = mConverter->ConvertPatchToNurbsSurface(patch);
        ASSERT_NE(surface, nullptr);
        ExpectSameSurface(patch, surface);
    }
}

TEST_F(SurfaceConverterTest, GridCellsBecomeTwoTrianglesWithFreshUVs)
{
    // A closed direction has one more cell than an open one, joining the last row back to the
    // first. On the 4 by 3 grid that is 3 * 2 = 6 cells open, 4 * 2 = 8 closed in u, 3 * 3 = 9
    // closed in v and 4 * 3 = 12 closed in both, at two triangles each.
    const struct
    {
        bool closedU;
        bool closedV;
        int triangles;
    } cases[] = {{false, false, 12}, {true, false, 16}, {false, true, 18}, {true, true, 24}};
    const int x = 4;
    const int y = 3;
    for (const auto& c : cases) {
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "");
        mesh->InitControlPoints(x * y);
        VQMTSurfaceEvaluator* evaluator = VQMTSurfaceEvaluatorCreate();
        evaluator->SetEvaluationModeU(c.closedU ? 1 : 0);
        evaluator->SetEvaluationModeV(c.closedV ? 1 : 0);
        mConverter->TriangulateContinuousSurface(mesh, evaluator, x, y, false);
        // Destroyed before the first ASSERT, since a failing one returns from the test and would
        // skip the call.
        evaluator->Destroy();
        ASSERT_EQ(mesh->GetPolygonCount(), c.triangles) << c.closedU << c.closedV;
        EXPECT_TRUE(mesh->IsTriangleMesh());
        VQmtLayerElementArrayTemplate<VQmtVector2>* uvs = nullptr;
        ASSERT_TRUE(mesh->GetTextureUV(&uvs));
        EXPECT_EQ(uvs->GetCount(), 2 * c.triangles) << "four UVs per cell";
        for (int i = 0; i < uvs->GetCount(); ++i) {
            EXPECT_GE(uvs->GetAt(i)[0], 0.0);
            EXPECT_LE(uvs->GetAt(i)[0], 1.0);
            EXPECT_GE(uvs->GetAt(i)[1], 0.0);
            EXPECT_LE(uvs->GetAt(i)[1], 1.0);
        }
        // The first cell: (0, X, 1) and (1, X, X + 1), each corner its UV.
        EXPECT_EQ(mesh->GetPolygonVertex(0, 0), 0);
        EXPECT_EQ(mesh->GetPolygonVertex(0, 1), x);
        EXPECT_EQ(mesh->GetPolygonVertex(0, 2), 1);
        EXPECT_EQ(mesh->GetPolygonVertex(1, 0), 1);
        EXPECT_EQ(mesh->GetPolygonVertex(1, 1), x);
        EXPECT_EQ(mesh->GetPolygonVertex(1, 2), x + 1);
        // This corner is point x + 1, one step along in u and in v. The step is one over the
        // number of cells: u is 1/3 open or 1/4 closed, v is 1/2 open or 1/3 closed.
        const VQmtVector2 corner = uvs->GetAt(mesh->GetTextureUVIndex(1, 2));
        EXPECT_DOUBLE_EQ(corner[0], 1.0 / (c.closedU ? x : x - 1));
        EXPECT_DOUBLE_EQ(corner[1], 1.0 / (c.closedV ? y : y - 1));
        if (c.closedU && c.closedV) {
            // The corner cell joins the four corners of the grid.
            const int last = mesh->GetPolygonCount() - 2;
            // The last cell starts at point 11. Its neighbour in v wraps to point 3, its neighbour
            // in u wraps to point 8 and the opposite corner is point 0, in the same corner order
            // as the first cell.
            EXPECT_EQ(mesh->GetPolygonVertex(last, 0), x * y - 1);
            EXPECT_EQ(mesh->GetPolygonVertex(last, 1), x - 1);
            EXPECT_EQ(mesh->GetPolygonVertex(last, 2), (y - 1) * x);
            EXPECT_EQ(mesh->GetPolygonVertex(last + 1, 2), 0);
        }
    }
}

TEST_F(SurfaceConverterTest, TriangulatedPatchCarriesShapesAndSkin)
{
    VQmtPatch* patch = Patch(VQmtPatch::eLinear, 3, VQmtPatch::eLinear, 2);
    patch->SetStep(1, 1);
    // Two shapes, so that their order and names are tested too. Each is the patch raised by 1 in z
    // with its weights set to 0, which must come out as 1 on the mesh.
    for (const char* name : {"up", "down"}) {
        VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
        shape->InitControlPoints(6);
        for (int i = 0; i < 6; ++i) {
            shape->GetControlPoints()[i] = patch->GetControlPoints()[i];
            shape->GetControlPoints()[i][2] += 1;
            shape->GetControlPoints()[i][3] = 0;
        }
        ASSERT_GE(patch->AddShape(shape, name), 0);
    }
    VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
    VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "bone");
    cluster->SetLinkMode(VQmtCluster::eADDITIVE);
    cluster->AddControlPointIndex(0, 1.0);
    ASSERT_TRUE(skin->AddCluster(cluster));
    ASSERT_GE(patch->AddDeformer(skin), 0);

    VQmtMesh* mesh = mConverter->TriangulatePatch(patch);
    ASSERT_NE(mesh, nullptr);
    const int points = mesh->GetControlPointsCount();
    ASSERT_GT(points, 0);
    EXPECT_EQ(mesh->GetPolygonCount() * 3, mesh->GetPolygonVertexCount());
    for (int i = 0; i < points; ++i) {
        EXPECT_EQ(mesh->GetControlPoints()[i][3], 1.0);
    }
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    ASSERT_TRUE(mesh->GetNormals(&normals));
    EXPECT_EQ(mesh->GetLayer(0)->GetNormals()->GetMappingMode(), E::eByVertice);
    EXPECT_EQ(normals->GetCount(), points);
    ASSERT_EQ(mesh->GetShapeCount(), 2);
    EXPECT_STREQ(mesh->GetShapeName(1), "down");
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(mesh->GetShape(s)->GetControlPointsCount(), points);
        for (int i = 0; i < points; ++i) {
            // Each mesh point is a blend of patch points whose factors add up to 1, so raising the
            // patch points by 1 raises the result by exactly 1 wherever the mesh was sampled.
            EXPECT_NEAR(mesh->GetShape(s)->GetControlPoints()[i][2], mesh->GetControlPoints()[i][2] + 1, 1e-9);
            EXPECT_EQ(mesh->GetShape(s)->GetControlPoints()[i][3], 1.0);
        }
    }
    // The grid point at control point 0 takes its whole weight.
    ASSERT_EQ(mesh->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    const VQmtSkin* carried = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_EQ(carried->GetClusterCount(), 1);
    const VQmtCluster* bone = carried->GetCluster(0);
    EXPECT_EQ(bone->GetLinkMode(), VQmtCluster::eADDITIVE);
    ASSERT_GE(bone->GetControlPointIndicesCount(), 1);
    // Mesh point 0 lies on patch point 0, as the last check confirms. There that point's basis
    // value is 1 and the others are 0, so the cluster weight arrives whole.
    EXPECT_EQ(bone->GetControlPointIndices()[0], 0);
    EXPECT_DOUBLE_EQ(bone->GetControlPointWeights()[0], 1.0);
    EXPECT_EQ(mesh->GetControlPoints()[0], patch->GetControlPoints()[0]);
}

TEST_F(SurfaceConverterTest, CountsThatNoPointsBackGiveAnEmptyMesh)
{
    // As a damaged file could leave it: huge counts over four points.
    VQmtPatch* damaged = VQmtPatch::Create(mManager.get(), "damaged");
    GeometryContentStream stream;
    // 60000 * 60000 is 3,600,000,000, more than a 32-bit int can hold, so the point count cannot
    // be had by plainly multiplying these two.
    const int fields[6] = {VQmtPatch::eBSpline, VQmtPatch::eBSpline, 60000, 60000, 4, 4};
    stream.Write(fields, sizeof(fields));
    const unsigned char flags[4] = {0, 0, 0, 0};
    stream.Write(flags, 4);
    const int mode = 4;
    stream.Write(&mode, 4);
    const int points = 4;
    stream.Write(&points, 4);
    // Four points of four doubles each, matching the count written just before. The stream has no
    // field names, so the writes must keep the order in which the patch reads them.
    std::vector<double> zeros(16, 0.0);
    stream.Write(zeros.data(), static_cast<int>(zeros.size() * sizeof(double)));
    const int layers = 0;
    stream.Write(&layers, 4);
    ASSERT_TRUE(damaged->ContentReadFrom(stream));
    // Reading accepts the mismatch between the counts and the 4 stored points, so it is the
    // triangulation that has to cope with it.
    ASSERT_EQ(damaged->GetUCount(), 60000);
    ASSERT_EQ(damaged->GetControlPointsCount(), 4);

    VQmtMesh* mesh = mConverter->TriangulatePatch(damaged);
    // The result is a mesh without points or polygons rather than null, so callers must look at
    // its counts to notice that nothing was made.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 0);
    EXPECT_EQ(mesh->GetPolygonCount(), 0);
}

TEST_F(SurfaceConverterTest, FinerMeshIsAddedBesideASurfaceOnly)
{
    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    VQmtPatch* patch = Patch(VQmtPatch::eLinear, 3, VQmtPatch::eLinear, 3);
    patch->SetStep(1, 1);
    node->SetNodeAttribute(patch);
    EXPECT_FALSE(mConverter->AddTriangulatedMeshGeometry(node, 0));
    EXPECT_FALSE(mConverter->AddTriangulatedMeshGeometry(nullptr, 2));
    ASSERT_TRUE(mConverter->AddTriangulatedMeshGeometry(node, 2));
    // The patch stays as the first attribute and the mesh is added second. A total of 2 also shows
    // that the two refused calls above added nothing.
    ASSERT_EQ(node->GetNodeAttributeCount(), 2);
    VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(node->GetNodeAttributeByIndex(1));
    ASSERT_NE(mesh, nullptr);
    VQmtGeometryWeightedMap* map = mesh->GetSourceGeometryWeightedMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetSourceGeometry(), patch);
    ASSERT_NE(map->GetValues(), nullptr);
    // The map ties mesh points to the patch points they came from, so its destination side has one
    // element per mesh point.
    EXPECT_EQ(map->GetValues()->GetElementCount(VQmtWeightedMapping::eDESTINATION), mesh->GetControlPointsCount());

    VQmtNode* other = VQmtNode::Create(mManager.get(), "other");
    // This node holds a newly created NURBS surface that was given no control points; the call
    // reports false for it.
    other->SetNodeAttribute(VQmtNurbsSurface::Create(mManager.get(), ""));
    EXPECT_FALSE(mConverter->AddTriangulatedMeshGeometry(other, 2));
}

} // namespace
