// Meshes written by the exporter: points, polygons, normals, materials by
// polygon, UV sets, edges and smoothing, vertex colours and blind data.

#include "GeometryTestHost.h"

#include "api/HColor.h"
#include "api/HStringArray.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "testapi/HoxaTestHost.h"

namespace {

using exporttest::GeometryExportTest;
using hoxa::HoxaTestHost;

std::vector<int> Indices(const VQmtLayerElementArrayTemplate<int>& array)
{
    std::vector<int> values;
    for (int i = 0; i < array.GetCount(); ++i)
        values.push_back(array.GetAt(i));
    return values;
}

TEST_F(GeometryExportTest, MeshPointsPolygonsAndNormalsByCorner)
{
    MakeTwoQuads("plane");
    BuildGeometry();
    VQmtMesh* mesh = Mesh("plane");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetControlPointsCount(), 6);
    EXPECT_DOUBLE_EQ(mesh->GetControlPoints()[5][0], 2.0);
    EXPECT_DOUBLE_EQ(mesh->GetControlPoints()[5][1], 1.0);
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    const std::vector<int> corners = {0, 1, 4, 3, 1, 2, 5, 4};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(mesh->GetPolygonVertex(c / 4, c % 4), corners[static_cast<size_t>(c)]) << c;
    // The host gives one normal per corner: (0, 0, 1) on a flat plane.
    VQmtLayerElementNormal* normals = mesh->GetLayer(0)->GetNormals();
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
    ASSERT_EQ(normals->GetDirectArray().GetCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(normals->GetDirectArray().GetAt(i)[2], 1.0) << i;
    EXPECT_TRUE(Node("plane")->GetShadingMode() == VQmtNode::eTextureShading);
}

TEST_F(GeometryExportTest, TwoShadersGiveMaterialsByPolygonAndOneShaderAllSame)
{
    struct Case
    {
        bool twoShaders;
        VQmtLayerElement::EMappingMode mode;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {false, VQmtLayerElement::eAllSame, {0}},
        {true, VQmtLayerElement::eByPolygon, {0, 1}},
    };
    for (const Case& c : cases) {
        HoxaTestHost::reset();
        mExport.reset();
        MakeTwoQuads("plane");
        MakeShader("phong", "red");
        MakeShader("lambert", "blue");
        ASSERT_TRUE(Run("sets -forceElement redSG plane.f[0]"));
        ASSERT_TRUE(Run(std::string("sets -forceElement ") + (c.twoShaders ? "blueSG" : "redSG") + " plane.f[1]"));
        BuildGeometry();
        VQmtMesh* mesh = Mesh("plane");
        ASSERT_NE(mesh, nullptr);
        VQmtLayerElementMaterial* materials = mesh->GetLayer(0)->GetMaterials();
        ASSERT_NE(materials, nullptr);
        EXPECT_EQ(materials->GetMappingMode(), c.mode);
        EXPECT_EQ(Indices(materials->GetIndexArray()), c.indices);
        QmtHoxaNode* node = Node("plane");
        ASSERT_EQ(node->GetMaterialCount(), c.twoShaders ? 2 : 1);
        EXPECT_STREQ(node->GetMaterial(0)->GetName(), "red");
        if (c.twoShaders) {
            EXPECT_STREQ(node->GetMaterial(1)->GetName(), "blue");
        }
    }
}

TEST_F(GeometryExportTest, MeshWithoutShaderGetsTheDefaultMaterialWhichLeavesTheHost)
{
    MakeTwoQuads("plane");
    const std::string before = HoxaTestHost::dump();
    BuildGeometry();
    QmtHoxaNode* node = Node("plane");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetMaterialCount(), 1);
    EXPECT_STREQ(node->GetMaterial(0)->GetName(), "Default_Material");
    EXPECT_EQ(HoxaTestHost::dump(), before);
}

TEST_F(GeometryExportTest, VertexColoursKeepUnsetCornersAndNeedOneSetColour)
{
    struct Case
    {
        bool colourOne;
        bool element;
    };
    const Case cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        HoxaTestHost::reset();
        mExport.reset();
        MakeTwoQuads("plane");
        if (c.colourOne) {
            HFnMesh mesh(HoxaTestHost::node("planeShape"));
            // Vertex 2 of polygon 1: its corner 1, corner 5 of the mesh.
            ASSERT_TRUE(mesh.setFaceVertexColor(HColor(0.0f, 1.0f, 0.0f, 1.0f), 1, 2));
        }
        BuildGeometry();
        VQmtMesh* mesh = Mesh("plane");
        ASSERT_NE(mesh, nullptr);
        const VQmtLayerElementVertexColor* colors = mesh->GetLayer(0)->GetVertexColors();
        ASSERT_EQ(colors != nullptr, c.element);
        if (colors == nullptr)
            continue;
        EXPECT_EQ(colors->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
        ASSERT_EQ(colors->GetIndexArray().GetCount(), 8);
        ASSERT_EQ(colors->GetDirectArray().GetCount(), 8);
        const VQmtColor set = colors->GetDirectArray().GetAt(colors->GetIndexArray().GetAt(5));
        EXPECT_DOUBLE_EQ(set.mGreen, 1.0);
        const VQmtColor unset = colors->GetDirectArray().GetAt(0);
        EXPECT_LT(unset.mRed, 0.0);
    }
}

} // namespace

