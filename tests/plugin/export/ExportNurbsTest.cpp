// NURBS curves and surfaces, and surfaces turned into meshes.

#include "GeometryTestHost.h"

#include "api/HDoubleArray.h"
#include "api/HFnNurbsCurve.h"
#include "api/HFnNurbsSurface.h"
#include "api/HPointArray.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "testapi/HoxaTestHost.h"

namespace {

using exporttest::GeometryExportTest;
using hoxa::HoxaTestHost;

// Builds NURBS curves and surfaces in the test host, exports them and compares the result with
// what was put in. The curve test hands a host curve straight to BuildNurbsCurve, while the
// surface tests go through MakeSurface and BuildGeometry and then look up the exported node by the
// name sheet. Shaders, textures and trims have to be in the host scene before BuildGeometry runs.
// Knots are given in the host's form, which has one knot fewer at each end than the exported
// vector.
HDoubleArray Doubles(const std::vector<double>& values)
{
    HDoubleArray array;
    for (double v : values)
        array.append(v);
    return array;
}

TEST_F(GeometryExportTest, CurvesKeepOrderFormPointsAndExtrapolatedKnots)
{
    struct Case
    {
        const char* what;
        int degree;
        HFnNurbsCurve::Form form;
        // Control vertices given to the host; for a periodic curve this counts the overlapping
        // ones at the end, which the exported count in points leaves out.
        int hostPoints;
        std::vector<double> knots;
        int points;
        VQmtNurbsCurve::EType type;
        std::vector<double> formatKnots;
    };
    // The host takes points + degree - 1 knots, so 4 + 3 - 1 = 6 and 7 + 3 - 1 = 9. The export has
    // one more at each end, 8 and 11, continuing the spacing next to it: the periodic ends -2, -1
    // and 5, 6 give -3 and 7, while the repeated 0 and 1 of the open curve are just repeated once
    // more.
    const Case cases[] = {
        {"open cubic",
         3,
         HFnNurbsCurve::kOpen,
         4,
         {0, 0, 0, 1, 1, 1},
         4,
         VQmtNurbsCurve::eOPEN,
         {0, 0, 0, 0, 1, 1, 1, 1}},
        {"periodic cubic",
         3,
         HFnNurbsCurve::kPeriodic,
         7,
         {-2, -1, 0, 1, 2, 3, 4, 5, 6},
         4,
         VQmtNurbsCurve::ePERIODIC,
         {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        // Both sides start empty for each case, so the second curve meets nothing left by the
        // first.
        HoxaTestHost::reset();
        mExport.reset();
        HPointArray cvs;
        for (int i = 0; i < c.hostPoints; ++i) {
            // A periodic curve repeats its first degree vertices at the end. With 7 vertices and
            // degree 3 the index wraps at 4, so i = 4, 5, 6 give k = 0, 1, 2.
            const int k = c.form == HFnNurbsCurve::kPeriodic ? i % (c.hostPoints - c.degree) : i;
            cvs.append(HPoint(std::cos(k * 1.5), std::sin(k * 1.5), 0.0));
        }
        HFnNurbsCurve host;
        HStatus status;
        host.create(cvs, Doubles(c.knots), static_cast<unsigned int>(c.degree), c.form, false, false, HObject::kNullObj,
                    &status);
        ASSERT_TRUE(status) << c.what;
        ASSERT_EQ(host.numCVs(), c.hostPoints) << c.what;
        VQmtNurbsCurve* curve = Exporter().BuildNurbsCurve(host, status, false);
        ASSERT_TRUE(status) << c.what;
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetOrder(), c.degree + 1) << c.what;
        EXPECT_EQ(curve->GetType(), c.type) << c.what;
        ASSERT_EQ(curve->GetControlPointsCount(), c.points) << c.what;
        HPoint first;
        host.getCV(0, first);
        EXPECT_DOUBLE_EQ(curve->GetControlPoints()[0][0], first.x) << c.what;
        // The fourth component is the weight, 1 for a curve whose vertices were given without one.
        EXPECT_DOUBLE_EQ(curve->GetControlPoints()[0][3], 1.0) << c.what;
        ASSERT_EQ(curve->GetKnotCount(), static_cast<int>(c.formatKnots.size())) << c.what;
        for (int k = 0; k < curve->GetKnotCount(); ++k)
            EXPECT_DOUBLE_EQ(curve->GetKnotVector()[k], c.formatKnots[static_cast<size_t>(k)]) << c.what << " " << k;
    }
}

// A bicubic open 4 x 4 surface whose control vertex (u, v) is (u, v, u * v).
void MakeSurface()
{
    HPointArray cvs;
    for (int u = 0; u < 4; ++u) {
        // v runs fastest here, so vertex (u, v) is host entry 4 * u + v. The export has u fastest:
        // vertex (1, 2) is entry 6 here and entry 9 there.
        for (int v = 0; v < 4; ++v)
            cvs.append(HPoint(u, v, u * v));
    }
    HFnNurbsSurface surface;
    HStatus status;
    HObject transform =
        surface.create(cvs, Doubles({0, 0, 0, 1, 1, 1}), Doubles({0, 0, 0, 1, 1, 1}), 3, 3, HFnNurbsSurface::kOpen,
                       HFnNurbsSurface::kOpen, false, HObject::kNullObj, &status);
    ASSERT_TRUE(status);
    // create returned the transform, and the shape is its first child. The tests find the exported
    // node as sheet and aim their host commands at sheetShape, so both names matter.
    HFnDagNode node(transform);
    node.setName(HString("sheet"));
    HFnDagNode(node.child(0)).setName(HString("sheetShape"));
}

TEST_F(GeometryExportTest, SurfaceExportsAsNurbsAndAsAMeshWithTheOption)
{
    MakeSurface();
    // Taken before any export, so the comparison at the end covers the surface export as well as
    // the meshing.
    const std::string before = HoxaTestHost::dump();
    BuildGeometry();
    QmtHoxaNode* node = Node("sheet");
    ASSERT_NE(node, nullptr);
    VQmtNurbsSurface* surface = node->GetNurbsSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetUOrder(), 4u);
    EXPECT_EQ(surface->GetVOrder(), 4u);
    ASSERT_EQ(surface->GetUCount(), 4);
    ASSERT_EQ(surface->GetVCount(), 4);
    // Point (u, v) at u + 4 v.
    const VQmtVector4 point = surface->GetControlPoints()[1 + 4 * 2];
    EXPECT_DOUBLE_EQ(point[0], 1.0);
    EXPECT_DOUBLE_EQ(point[1], 2.0);
    EXPECT_DOUBLE_EQ(point[2], 2.0);
    // Four points plus order 4 make 8 knots, two more than the 6 given to the host.
    ASSERT_EQ(surface->GetUKnotCount(), 8);
    EXPECT_DOUBLE_EQ(surface->GetUKnotVector()[0], 0.0);
    EXPECT_DOUBLE_EQ(surface->GetUKnotVector()[7], 1.0);

    // The scene is already built with a NURBS surface, so the conversion works on that finished
    // node tree, and the mesh is then found under the same node name.
    mSettings->SetEnumProp("Export|IncludeGrp|Geometry|GeometryNurbsSurfaceAs", 1);
    Exporter().ConvertAllNurbsToMeshes(Exporter().mRootNode);
    mSettings->SetEnumProp("Export|IncludeGrp|Geometry|GeometryNurbsSurfaceAs", 0);
    VQmtMesh* mesh = Mesh("sheet");
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->GetPolygonCount(), 0);
    // UVs from the surface's parameters, one per control point.
    const VQmtLayerElementUV* uvs = mesh->GetLayer(0)->GetUVs(VQmtLayerElement::eDiffuseTextures);
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetDirectArray().GetCount(), mesh->GetControlPointsCount());
    // The mesh's material came over with it.
    ASSERT_EQ(Node("sheet")->GetMaterialCount(), 1);
    EXPECT_STREQ(Node("sheet")->GetMaterial(0)->GetName(), "Default_Material");
    // The host's temporary polygons are gone again.
    EXPECT_EQ(HoxaTestHost::dump(), before);
}

TEST_F(GeometryExportTest, TexturedSurfaceGetsItsMaterialAndTextureOnLayerZero)
{
    MakeSurface();
    MakeShader("lambert", "cloth");
    ASSERT_TRUE(Run("createNode file -n weave"));
    HoxaTestHost::setValue("weave.fileTextureName", "weave.png");
    ASSERT_TRUE(Run("connectAttr weave.outColor cloth.color"));
    // The shape joins the shading group clothSG, which links it to the material cloth and, through
    // its color, to weave.
    ASSERT_TRUE(Run("sets -forceElement clothSG sheetShape"));
    BuildGeometry();
    QmtHoxaNode* node = Node("sheet");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetMaterialCount(), 1);
    EXPECT_STREQ(node->GetMaterial(0)->GetName(), "cloth");
    VQmtNurbsSurface* surface = node->GetNurbsSurface();
    ASSERT_NE(surface, nullptr);
    const VQmtLayerElementTexture* diffuse = surface->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures);
    ASSERT_NE(diffuse, nullptr);
    // One texture covers the whole surface, so a single direct entry and a single index 0 are
    // enough.
    EXPECT_EQ(diffuse->GetMappingMode(), VQmtLayerElement::eAllSame);
    ASSERT_EQ(diffuse->GetDirectArray().GetCount(), 1);
    EXPECT_STREQ(diffuse->GetDirectArray().GetAt(0)->GetName(), "weave");
    ASSERT_EQ(diffuse->GetIndexArray().GetCount(), 1);
    EXPECT_EQ(diffuse->GetIndexArray().GetAt(0), 0);
}

TEST_F(GeometryExportTest, TrimmedSurfaceKeepsItsRegionAndCurvesOnSurface)
{
    MakeSurface();
    std::string loop;
    // The loop has to close, so the fifth point repeats the first. Degree 1 with 5 points takes 5
    // + 1 - 1 = 5 knots, 0 to 4. The command's result, kept in loop, names the curve for the trim.
    ASSERT_TRUE(Run("curveOnSurface -d 1 -uv 0.2 0.2 -uv 0.8 0.2 -uv 0.8 0.8 -uv 0.2 0.8 -uv 0.2 0.2 "
                    "-k 0 -k 1 -k 2 -k 3 -k 4 sheetShape",
                    &loop));
    // The point (0.5, 0.5) lies inside the square from 0.2 to 0.8 and so picks the region within
    // the loop.
    ASSERT_TRUE(Run("trim -lu 0.5 -lv 0.5 sheetShape " + loop));
    BuildGeometry();
    QmtHoxaNode* node = Node("sheet");
    ASSERT_NE(node, nullptr);
    VQmtTrimNurbsSurface* trim = node->GetTrimNurbsSurface();
    ASSERT_NE(trim, nullptr);
    ASSERT_NE(trim->GetNurbsSurface(), nullptr);
    // Trimming leaves the underlying surface whole, with its 4 points in u; the cut is held in the
    // boundaries alone.
    EXPECT_EQ(trim->GetNurbsSurface()->GetUCount(), 4);
    // The loop is also a curve on the surface, in two dimensions.
    ASSERT_EQ(trim->GetNurbsSurface()->GetCurveOnSurfaceCount(), 1);
    VQmtNode* onSurface = trim->GetNurbsSurface()->GetCurveOnSurface(0);
    ASSERT_NE(onSurface->GetNurbsCurve(), nullptr);
    EXPECT_EQ(onSurface->GetNurbsCurve()->GetDimension(), VQmtNurbsCurve::e2D);
    ASSERT_EQ(trim->GetTrimRegionCount(), 1);
    ASSERT_GE(trim->GetBoundaryCount(0), 1);
    const VQmtBoundary* boundary = trim->GetBoundary(0, 0);
    ASSERT_NE(boundary, nullptr);
    ASSERT_GE(boundary->GetCurveCount(), 1);
    EXPECT_EQ(boundary->GetCurve(0)->GetDimension(), VQmtNurbsCurve::e2D);
    // Order is degree + 1, so the straight-edged loop of degree 1 has order 2.
    EXPECT_EQ(boundary->GetCurve(0)->GetOrder(), 2);
}

} // namespace
