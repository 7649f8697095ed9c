// Geometry written to a version-6 file and imported into an empty host.
#include "ImportTestScene.h"

#include "api/HColorArray.h"
#include "api/HDoubleArray.h"
#include "api/HFloatPointArray.h"
#include "api/HFnMesh.h"
#include "api/HFnNurbsSurface.h"
#include "api/HIntArray.h"
#include "api/HStringArray.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtSkin.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using importtest::ImportTest;
using E = VQmtLayerElement;

// Two quads side by side: points 0..5, the shared edge 1-4.
VQmtMesh* TwoQuads(VQmtSdkManager* manager)
{
    VQmtMesh* mesh = VQmtMesh::Create(manager, "panel");
    mesh->InitControlPoints(6);
    for (int i = 0; i < 6; ++i) {
        // Integer division gives the row and the remainder the column, so point 4 lies at (1, 1).
        // Every point has its own z, here 0.5, which would expose a changed point order.
        VQmtVector4 point(i % 3, i / 3, 0.125 * i, 1.0);
        mesh->SetControlPointAt(point, i);
    }
    // Both quads run the same way round, so the shared edge is walked 1 to 4 in the first and 4 to
    // 1 in the second.
    for (const auto& quad : {std::vector<int>{0, 1, 4, 3}, std::vector<int>{1, 2, 5, 4}}) {
        mesh->BeginPolygon(-1, -1, -1, true);
        for (int corner : quad)
            mesh->AddPolygon(corner, -1);
        mesh->EndPolygon();
    }
    // Needs the finished polygons, and must come before the edges are counted or smoothing is
    // stored by edge.
    mesh->BuildMeshEdgeArray();
    return mesh;
}

TEST_F(ImportTest, MeshFromAFileKeepsPointsUVsColoursHardEdgesBlindDataAndSkinWeights)
{
    VQmtNode* hip = AddNode("hip");
    VQmtNode* knee = AddNode("knee", hip);
    for (VQmtNode* joint : {hip, knee}) {
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(mManager, "");
        skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
        joint->SetNodeAttribute(skeleton);
    }
    VQmtMesh* mesh = TwoQuads(mManager);
    VQmtNode* panel = AddNode("panel");
    panel->SetNodeAttribute(mesh);
    VQmtLayer* layer = mesh->GetLayer(0);

    // One UV for each control point, so a UV's index equals its point's index: point 5 gets (1.0,
    // 0.0).
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "paint");
    layer->SetUVs(uvs);
    uvs->SetMappingMode(E::eByVertice);
    uvs->SetReferenceMode(E::eDirect);
    for (int i = 0; i < 6; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(0.5 * (i % 3), 1.0 - (i / 3)));

    auto* colors = static_cast<VQmtLayerElementVertexColor*>(layer->CreateLayerElementOfType(E::eVertexColor));
    colors->SetMappingMode(E::eByVertice);
    colors->SetReferenceMode(E::eDirect);
    for (int i = 0; i < 6; ++i) {
        VQmtColor color;
        // Red rises with the point index, so point 4 carries the 0.4 that is looked for after the
        // import.
        color.mRed = 0.1 * i;
        color.mGreen = 0.5;
        color.mBlue = 1.0 - 0.1 * i;
        color.mAlpha = 1.0;
        colors->GetDirectArray().Add(color);
    }

    // Every edge hard but the shared one.
    auto* smoothing = static_cast<VQmtLayerElementSmoothing*>(layer->CreateLayerElementOfType(E::eSmoothing));
    smoothing->SetMappingMode(E::eByEdge);
    smoothing->SetReferenceMode(E::eDirect);
    int shared = -1;
    // Flags are added in edge order, since a direct by-edge element is read by edge index. The
    // ends are compared through min and max because an edge may be given as 1-4 or 4-1.
    for (int e = 0; e < mesh->GetMeshEdgeCount(); ++e) {
        int a = -1;
        int b = -1;
        mesh->GetMeshEdgeVertices(e, a, b);
        const bool soft = std::min(a, b) == 1 && std::max(a, b) == 4;
        if (soft)
            shared = e;
        smoothing->GetDirectArray().Add(soft ? 1 : 0);
    }
    // Without this, a mesh lacking edge 1-4 would be written with every edge hard and the soft
    // case would go untested.
    ASSERT_GE(shared, 0);

    VArrayTemplate<VQmtDataType> types;
    types.Add(DTDouble);
    VArrayTemplate<const char*> names;
    names.Add("heat");
    // The types and names arrays run in parallel, so column 0 is the double called "heat". The id
    // 777 and that name are the key for reading the values back from the host.
    VQmtLayerElementUserData* data = VQmtLayerElementUserData::Create(mesh, "", 777, types, names);
    layer->SetUserData(data);
    data->SetMappingMode(E::eByVertice);
    data->SetReferenceMode(E::eDirect);
    for (int i = 0; i < 6; ++i)
        data->GetColumn<double>(0)->Add(0.25 * i);

    VQmtSkin* skin = VQmtSkin::Create(mManager, "");
    mesh->AddDeformer(skin);
    // Weights by point index for each joint. The two rows add up to 1 at every point, for example
    // 0.75 + 0.25 at point 1, so normalizing leaves them unchanged.
    const std::pair<VQmtNode*, std::vector<double>> links[] = {{hip, {1, 0.75, 0, 1, 0.25, 0}},
                                                               {knee, {0, 0.25, 1, 0, 0.75, 1}}};
    for (const auto& link : links) {
        VQmtCluster* cluster = VQmtCluster::Create(mManager, "");
        cluster->SetLink(link.first);
        cluster->SetLinkMode(VQmtCluster::eNORMALIZE);
        // Zero weights are left out of the cluster, yet the last loop still expects the host to
        // report 0 for those points.
        for (int i = 0; i < 6; ++i)
            if (link.second[static_cast<size_t>(i)] > 0.0)
                cluster->AddControlPointIndex(i, link.second[static_cast<size_t>(i)]);
        skin->AddCluster(cluster);
    }
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Import|IncludeGrp|Geometry|BlindData", true);

    ASSERT_TRUE(ImportFile(Write()));

    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(hoxa::HoxaTestHost::node("panel"), path));
    // The name leads to the transform, while the mesh functions below work on the shape under it.
    path.extendToShape();
    HFnMesh host(path);
    HFloatPointArray points;
    host.getPoints(points);
    ASSERT_EQ(points.length(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(points[static_cast<unsigned int>(i)].z, 0.125f * i) << i;
    ASSERT_EQ(host.numPolygons(), 2);
    HIntArray corners;
    // Polygon 1 was written as 1, 2, 5, 4; checking the first and last corner shows that the
    // starting corner was kept too.
    host.getPolygonVertices(1, corners);
    ASSERT_EQ(corners.length(), 4u);
    EXPECT_EQ(corners[0], 1);
    EXPECT_EQ(corners[3], 4);

    HStringArray sets;
    host.getUVSetNames(sets);
    ASSERT_EQ(sets.length(), 1u);
    EXPECT_STREQ(sets[0].asChar(), "paint");
    int uvId = -1;
    // Corner 2 of polygon 1 is point 5, and with one UV for each point the id must be 5 as well.
    host.getPolygonUVid(1, 2, uvId, &sets[0]);
    EXPECT_EQ(uvId, 5);

    HColorArray hostColors;
    host.getVertexColors(hostColors);
    ASSERT_EQ(hostColors.length(), 6u);
    EXPECT_NEAR(hostColors[4].r, 0.4, 1e-6);

    // Host edges may be numbered differently from those in the file, so each is recognised by its
    // end points and not by the index saved in shared.
    for (int h = 0; h < host.numEdges(); ++h) {
        int2 ends = {0, 0};
        host.getEdgeVertices(h, ends);
        const bool soft = std::min(ends[0], ends[1]) == 1 && std::max(ends[0], ends[1]) == 4;
        EXPECT_EQ(host.isEdgeSmooth(h), soft) << "edge " << ends[0] << "-" << ends[1];
    }
    // Starts at a value that no point carries. Vertex 5 must replace it with 0.25 * 5 = 1.25.
    double heat = -1.0;
    ASSERT_TRUE(host.getDoubleBlindData(5, HFn::kMeshVertComponent, 777, "heat", heat));
    EXPECT_DOUBLE_EQ(heat, 1.25);

    for (int i = 0; i < 6; ++i)
        for (const auto& link : links) {
            std::string text;
            // Asks the host for the weight of one joint on one vertex, so the comparison covers
            // both joints at all six points, zeros included.
            ASSERT_TRUE(Run(std::string("skinPercent -q -t ") + link.first->GetName() +
                                " -v skinCluster1 \"panel.vtx[" + std::to_string(i) + "]\"",
                            &text));
            EXPECT_NEAR(std::stod(text), link.second[static_cast<size_t>(i)], 1e-6)
                << link.first->GetName() << " on vertex " << i;
        }
}

TEST_F(ImportTest, SurfaceKnotsSurviveTheFileToTwelveDigits)
{
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager, "sheet");
    surface->SetOrder(2, 2);
    // With order 2 and open ends, a direction has points plus order knots: 3 + 2 = 5 in u and 2 +
    // 2 = 4 in v, as asserted below.
    surface->InitControlPoints(3, VQmtNurbsSurface::eOPEN, 2, VQmtNurbsSurface::eOPEN);
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u) {
            VQmtVector4 point(u, v, 0.0, 1.0);
            // u runs fastest, so the point at u = 2, v = 1 has index 5.
            surface->SetControlPointAt(point, v * 3 + u);
        }
    // The middle knot has thirteen decimals, so storing it as a float or printing it with few
    // digits would miss the tolerance.
    const double uKnots[] = {0.0, 0.0, 0.1234567890123, 1.0, 1.0};
    ASSERT_EQ(surface->GetUKnotCount(), 5);
    // Writes straight into the surface's own knot array, which is why its length is asserted
    // first.
    std::copy(uKnots, uKnots + 5, surface->GetUKnotVector());
    const double vKnots[] = {0.0, 0.0, 1.0, 1.0};
    ASSERT_EQ(surface->GetVKnotCount(), 4);
    std::copy(vKnots, vKnots + 4, surface->GetVKnotVector());
    AddNode("sheet")->SetNodeAttribute(surface);

    ASSERT_TRUE(ImportFile(Write()));

    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(hoxa::HoxaTestHost::node("sheet"), path));
    path.extendToShape();
    HDoubleArray knots;
    HFnNurbsSurface(path).getKnotsInU(knots);
    // The host keeps no extra knot at either end, so five become three, { 0, 0.1234567890123, 1 },
    // and the middle one is at index 1.
    ASSERT_EQ(knots.length(), 3u);
    EXPECT_NEAR(knots[1], 0.1234567890123, 1e-12);
}

} // namespace
