// Meshes written by the exporter: points, polygons, normals, materials by
// polygon, UV sets, edges and smoothing, vertex colours and blind data.

#include "GeometryTestHost.h"
#include "../../hoxa/api/MeshCornerNormals.h"

#include "api/HColor.h"
#include "api/HStringArray.h"
#include "api/HVectorArray.h"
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

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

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

// The quads of a grid of side x side points numbered row by row.
void GridQuads(int side, std::vector<int>& counts, std::vector<int>& connects)
{
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            counts.push_back(4);
            connects.insert(connects.end(),
                            {y * side + x, y * side + x + 1, (y + 1) * side + x + 1, (y + 1) * side + x});
        }
    }
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A grid whose corners all carry their vertex's normal, as the user set
// them: the export keeps a normal per vertex that the corners gather, reads
// back a normal per corner and writes the file that the same normals
// written out corner by corner give, byte for byte. Once one corner has a
// normal of its own, the export keeps a normal per corner.
TEST_F(GeometryExportTest, CornersSharingTheirVertexNormalKeepItOnceAndWriteItAtEachCorner)
{
    const int side = 6;
    std::vector<float> points;
    for (int i = 0; i < side * side; ++i)
        points.insert(points.end(), {static_cast<float>(i % side), static_cast<float>(i / side),
                                     0.2f * std::sin(static_cast<float>(i))});
    std::vector<int> counts;
    std::vector<int> connects;
    GridQuads(side, counts, connects);
    MakeMesh("grid", points, counts, connects);
    HFnMesh host(HoxaTestHost::node("gridShape"));
    HVectorArray normals;
    HIntArray faces;
    HIntArray vertices;
    for (size_t c = 0; c < connects.size(); ++c) {
        const int vertex = connects[c];
        normals.append(HVector(0.125 * (vertex % 5) - 0.375, 0.05 * vertex, 1.0));
        faces.append(static_cast<int>(c / 4));
        vertices.append(vertex);
    }
    ASSERT_TRUE(host.setFaceVertexNormals(normals, faces, vertices));

    auto hostNormalsMatch = [&](const VQmtLayerElementNormal& element) {
        const std::vector<float> corners = MeshCornerNormals::evaluated(host);
        EXPECT_EQ(element.GetDirectArray().GetCount(), static_cast<int>(connects.size()));
        EXPECT_EQ(corners.size(), 3 * connects.size());
        int wrong = 0;
        for (int i = 0; i < element.GetDirectArray().GetCount() && 3 * static_cast<size_t>(i) < corners.size(); ++i) {
            const VQmtVector4 n = element.GetDirectArray().GetAt(i);
            const double expected[4] = {corners[3 * static_cast<size_t>(i)], corners[3 * static_cast<size_t>(i) + 1],
                                        corners[3 * static_cast<size_t>(i) + 2], 1.0};
            wrong += std::memcmp(&n[0], expected, sizeof(expected)) == 0 ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0);
    };

    const int writer = WriterId("QMT binary (*.qmt)");
    ASSERT_GE(writer, 0);
    const std::string exported = Path("shared.qmt");
    ASSERT_TRUE(Exporter().Export(exported.c_str(), writer));
    VQmtMesh* mesh = Mesh("grid");
    ASSERT_NE(mesh, nullptr);
    VQmtLayerElementNormal* element = mesh->GetLayer(0)->GetNormals();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
    EXPECT_EQ(element->GetReferenceMode(), VQmtLayerElement::eDirect);
    EXPECT_TRUE(element->GetDirectArray().IsGathered());
    EXPECT_EQ(element->GetDirectArray().GetImplementation()->GetCount(), side * side);
    hostNormalsMatch(*element);
    // The scene written again, gathered, then once its normals are written
    // out corner by corner, to one path (the file names the path): the
    // records from the mesh's points to the scene information (after
    // them, a time of writing) are the same bytes.
    auto meshRecords = [](const std::string& bytes) {
        const size_t from = bytes.find("Vertices");
        const size_t to = bytes.find("SceneInfo", from);
        EXPECT_NE(to, std::string::npos);
        return to != std::string::npos ? bytes.substr(from, to - from) : std::string();
    };
    const std::string written = Path("written.qmt");
    ASSERT_TRUE(Exporter().WriteQmtFile(written.c_str(), writer));
    const std::string gathered = meshRecords(FileBytes(written));
    ASSERT_TRUE(element->GetDirectArray().Ungather());
    ASSERT_TRUE(Exporter().WriteQmtFile(written.c_str(), writer));
    EXPECT_GT(gathered.size(), connects.size() * 3 * sizeof(double));
    EXPECT_TRUE(gathered == meshRecords(FileBytes(written)));

    // One corner of vertex 8 (x 0.0 at every corner) takes x -0.0: the
    // file tells the two apart.
    ASSERT_TRUE(host.setFaceVertexNormal(HVector(-0.0, 0.05 * 8, 1.0), 1, 8));
    mExport.reset();
    BuildGeometry();
    mesh = Mesh("grid");
    ASSERT_NE(mesh, nullptr);
    element = mesh->GetLayer(0)->GetNormals();
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->GetDirectArray().IsGathered());
    EXPECT_EQ(element->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
    hostNormalsMatch(*element);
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

// A mesh exported, changed (a point lifted, its edges made soft) and
// exported again: the second export writes the changed mesh's normals,
// corner by corner as the host gives them, not those it kept from the first.
TEST_F(GeometryExportTest, ALaterExportWritesTheNormalsOfTheChangedMesh)
{
    MakeTwoQuads("plane");
    HFnMesh host(HoxaTestHost::node("planeShape"));
    auto exported = [&] {
        mExport.reset();
        BuildGeometry();
        std::vector<double> values;
        VQmtMesh* mesh = Mesh("plane");
        const VQmtLayerElementNormal* normals = mesh != nullptr ? mesh->GetLayer(0)->GetNormals() : nullptr;
        EXPECT_NE(normals, nullptr);
        for (int i = 0; normals != nullptr && i < normals->GetDirectArray().GetCount(); ++i) {
            const VQmtVector4 n = normals->GetDirectArray().GetAt(i);
            values.insert(values.end(), {n[0], n[1], n[2]});
        }
        return values;
    };
    auto hostNormals = [&] {
        const std::vector<float> corners = MeshCornerNormals::evaluated(host);
        return std::vector<double>(corners.begin(), corners.end());
    };
    const std::vector<double> first = exported();
    EXPECT_EQ(first, hostNormals());
    ASSERT_TRUE(host.setPoint(4, HPoint(1, 1, 0.75)));
    for (int e = 0; e < host.numEdges(); ++e)
        ASSERT_TRUE(host.setEdgeSmoothing(e, true));
    const std::vector<double> second = exported();
    EXPECT_NE(second, first);
    EXPECT_EQ(second, hostNormals());
}

// A mesh with enough corners for its normals to take a large block, exported
// after an array of that size gave its block back holding other values: the
// export fills the reused block whole, every corner with the host's normal.
TEST_F(GeometryExportTest, NormalsFilledIntoABlockAnEarlierArrayDirtiedAreTheHosts)
{
    const int side = 131;
    std::vector<float> points;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            points.insert(points.end(),
                          {static_cast<float>(x), static_cast<float>(y),
                           0.1f * std::sin(0.3f * static_cast<float>(x)) * std::cos(0.2f * static_cast<float>(y))});
    std::vector<int> counts;
    std::vector<int> connects;
    GridQuads(side, counts, connects);
    MakeMesh("grid", points, counts, connects);
    const int corners = static_cast<int>(connects.size());
    ASSERT_GE(static_cast<size_t>(corners) * sizeof(VQmtVector4), VBaseArrayImpl::kLargeBlockBytes);
    VBaseArrayReleaseKept();
    {
        VQmtLayerElementArrayTemplate<VQmtVector4> dirty;
        dirty.SetCount(corners);
        VQmtVector4* items = dirty.GetLocked();
        ASSERT_NE(items, nullptr);
        std::fill(items, items + corners, VQmtVector4(-7, -7, -7, -7));
        dirty.Release(&items);
    }
    BuildGeometry();
    VQmtMesh* mesh = Mesh("grid");
    ASSERT_NE(mesh, nullptr);
    const VQmtLayerElementNormal* normals = mesh->GetLayer(0)->GetNormals();
    ASSERT_NE(normals, nullptr);
    ASSERT_EQ(normals->GetDirectArray().GetCount(), corners);
    const std::vector<float> host = MeshCornerNormals::evaluated(HFnMesh(HoxaTestHost::node("gridShape")));
    ASSERT_EQ(host.size(), 3 * static_cast<size_t>(corners));
    int wrong = 0;
    for (int i = 0; i < corners; ++i) {
        const VQmtVector4 n = normals->GetDirectArray().GetAt(i);
        const float* h = host.data() + 3 * static_cast<size_t>(i);
        wrong += n[0] == h[0] && n[1] == h[1] && n[2] == h[2] && n[3] == 1.0 ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
    mExport.reset();
    VBaseArrayReleaseKept();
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

// Polygons in runs of one shader, a shader coming back after another and
// polygons without one between them: every polygon names its own shader's
// material (the default one without a shader), and one shader on every
// polygon maps all same.
TEST_F(GeometryExportTest, RunsOfPolygonsOfOneShaderEachNameTheirOwnMaterial)
{
    struct Case
    {
        const char* shaders; // a polygon's shader: r red, b blue, - none
        VQmtLayerElement::EMappingMode mode;
    };
    const Case cases[] = {
        {"rrrrrrrrr", VQmtLayerElement::eAllSame},
        {"rr--bbrr-", VQmtLayerElement::eByPolygon},
        {"-brbrbrb-", VQmtLayerElement::eByPolygon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shaders);
        HoxaTestHost::reset();
        mExport.reset();
        std::vector<float> points;
        for (int i = 0; i < 16; ++i)
            points.insert(points.end(), {static_cast<float>(i % 4), static_cast<float>(i / 4), 0.0f});
        std::vector<int> counts;
        std::vector<int> connects;
        GridQuads(4, counts, connects);
        MakeMesh("grid", points, counts, connects);
        MakeShader("phong", "red");
        MakeShader("lambert", "blue");
        const std::string shaders = c.shaders;
        for (size_t p = 0; p < shaders.size(); ++p) {
            if (shaders[p] != '-') {
                ASSERT_TRUE(Run(std::string("sets -forceElement ") + (shaders[p] == 'r' ? "redSG" : "blueSG") +
                                " grid.f[" + std::to_string(p) + "]"));
            }
        }
        BuildGeometry();
        VQmtMesh* mesh = Mesh("grid");
        ASSERT_NE(mesh, nullptr);
        VQmtLayerElementMaterial* materials = mesh->GetLayer(0)->GetMaterials();
        ASSERT_NE(materials, nullptr);
        ASSERT_EQ(materials->GetMappingMode(), c.mode);
        const std::vector<int> indices = Indices(materials->GetIndexArray());
        ASSERT_EQ(indices.size(), c.mode == VQmtLayerElement::eAllSame ? 1 : shaders.size());
        QmtHoxaNode* node = Node("grid");
        for (size_t p = 0; p < indices.size(); ++p) {
            const char* expected = shaders[p] == 'r' ? "red" : shaders[p] == 'b' ? "blue" : "Default_Material";
            ASSERT_GE(indices[p], 0);
            ASSERT_LT(indices[p], node->GetMaterialCount());
            EXPECT_STREQ(node->GetMaterial(indices[p])->GetName(), expected) << "polygon " << p;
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

// Two quads sharing an edge and a third apart whose side lies on their
// last side: by-corner normals split the points, and the coinciding pairs
// are reported.
TEST_F(GeometryExportTest, PerCornerNormalsSplitPointsAndReportCoincidingOnes)
{
    MakeMesh("pair", {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0},
             {4, 4, 4}, {0, 1, 4, 3, 1, 2, 5, 4, 6, 7, 8, 9});
    OpenReport();
    BuildGeometry();
    VQmtMesh* mesh = Mesh("pair");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetControlPointsCount(), 10);
    Exporter().SplitMeshOnNormalPerPolyVertex(Exporter().mRootNode);
    // Points 6 and 9 lie on 2 and 5.
    EXPECT_EQ(Details(39),
              std::vector<std::string>{"Vertices 2 and 6 of mesh pair.\\nVertices 5 and 9 of mesh pair.\\n"});
    // Every corner gets a point of its own where corners disagreed.
    EXPECT_GT(mesh->GetControlPointsCount(), 10);
}

// The locked-normal query selects the vertices and gives the user's
// selection back.
TEST_F(GeometryExportTest, LockedNormalQueryKeepsTheSelection)
{
    MakeTwoQuads("plane");
    MakeTwoQuads("other");
    HoxaTestHost::select({"other"});
    const std::string before = HoxaTestHost::dump();
    HFnMesh mesh(HoxaTestHost::node("planeShape"));
    EXPECT_FALSE(Exporter().HasLockedNormals(mesh));
    HIntArray all;
    for (int v = 0; v < 6; ++v)
        all.append(v);
    ASSERT_TRUE(mesh.lockVertexNormals(all));
    const std::string locked = HoxaTestHost::dump();
    EXPECT_TRUE(Exporter().HasLockedNormals(mesh));
    EXPECT_EQ(HoxaTestHost::dump(), locked);
    EXPECT_NE(locked, before);
}

// Every corner, normal, edge, smoothing and UV id of a mesh reaches the
// file's mesh as the host gives it item by item, on a mesh with an open
// cell, triangles among quads, soft and hard edges, locked and unlocked
// normals, and polygons with all, some or none of their corners mapped.
TEST_F(GeometryExportTest, MeshLayersAgreeWithTheHostCornerByCorner)
{
    std::vector<float> points;
    for (int i = 0; i < 12; ++i) {
        points.push_back(static_cast<float>(i % 4));
        points.push_back(static_cast<float>(i / 4));
        points.push_back(static_cast<float>(i * 7 % 5) * 0.3f);
    }
    MakeMesh("grid", points, {4, 4, 4, 4, 3, 3},
             {0, 1, 5, 4, 2, 3, 7, 6, 4, 5, 9, 8, 5, 6, 10, 9, 6, 7, 11, 6, 11, 10});
    HFnMesh host(HoxaTestHost::node("gridShape"));
    for (int e = 0; e < host.numEdges(); e += 2)
        ASSERT_TRUE(host.setEdgeSmoothing(e, true));
    ASSERT_TRUE(host.setFaceVertexNormal(HVector(0.0, 0.6, 0.8), 2, 9));
    HFloatArray u;
    HFloatArray v;
    for (int i = 0; i < 12; ++i) {
        u.append(static_cast<float>(i) * 0.1f);
        v.append(1.0f - static_cast<float>(i) * 0.05f);
    }
    ASSERT_TRUE(host.setUVs(u, v));
    const int uvCounts[6] = {4, 0, 4, 4, 0, 3};
    const int uvIds[15] = {0, 1, 5, 4, 4, 5, 9, 8, 5, 6, 10, 9, 11, 10, 6};
    ASSERT_TRUE(host.assignUVs(HIntArray(uvCounts, 6), HIntArray(uvIds, 15)));
    // Dropping the UVs past 8 unmaps the corners that used them.
    u.setLength(9);
    v.setLength(9);
    ASSERT_TRUE(host.setUVs(u, v));

    BuildGeometry();
    VQmtMesh* mesh = Mesh("grid");
    ASSERT_NE(mesh, nullptr);

    // Corners and their normals, and the UV id of each corner.
    ASSERT_EQ(mesh->GetPolygonCount(), host.numPolygons());
    const VQmtLayerElementNormal* normals = mesh->GetLayer(0)->GetNormals();
    ASSERT_NE(normals, nullptr);
    ASSERT_EQ(normals->GetDirectArray().GetCount(), host.numFaceVertices());
    std::vector<int> expectedUVs;
    int corner = 0;
    for (int p = 0; p < host.numPolygons(); ++p) {
        HIntArray vertices;
        ASSERT_TRUE(host.getPolygonVertices(p, vertices));
        ASSERT_EQ(mesh->GetPolygonSize(p), static_cast<int>(vertices.length())) << p;
        for (unsigned int c = 0; c < vertices.length(); ++c, ++corner) {
            EXPECT_EQ(mesh->GetPolygonVertex(p, static_cast<int>(c)), vertices[c]) << p << " " << c;
            HVector normal;
            ASSERT_TRUE(host.getFaceVertexNormal(p, vertices[c], normal));
            const VQmtVector4 written = normals->GetDirectArray().GetAt(corner);
            EXPECT_EQ(written[0], static_cast<double>(static_cast<float>(normal.x))) << corner;
            EXPECT_EQ(written[1], static_cast<double>(static_cast<float>(normal.y))) << corner;
            EXPECT_EQ(written[2], static_cast<double>(static_cast<float>(normal.z))) << corner;
            int id = -1;
            expectedUVs.push_back(host.getPolygonUVid(p, static_cast<int>(c), id) ? id : -1);
        }
    }

    // Edges and their smoothing.
    ASSERT_EQ(mesh->GetMeshEdgeCount(), host.numEdges());
    const VQmtLayerElementSmoothing* smoothing = mesh->GetLayer(0)->GetSmoothing();
    ASSERT_NE(smoothing, nullptr);
    ASSERT_EQ(smoothing->GetDirectArray().GetCount(), host.numEdges());
    for (int e = 0; e < host.numEdges(); ++e) {
        int2 ends = {-1, -1};
        ASSERT_TRUE(host.getEdgeVertices(e, ends));
        int start = -1;
        int end = -1;
        mesh->GetMeshEdgeVertices(e, start, end);
        EXPECT_EQ(std::minmax(start, end), std::minmax(ends[0], ends[1])) << e;
        EXPECT_EQ(smoothing->GetDirectArray().GetAt(e), host.isEdgeSmooth(e) ? 1 : 0) << e;
    }

    // The UV set, which no texture uses, on a layer of its own.
    const VQmtLayerElementUV* uvs = nullptr;
    for (int l = 0; l < mesh->GetLayerCount() && uvs == nullptr; ++l)
        uvs = mesh->GetLayer(l)->GetUVs(VQmtLayerElement::eDiffuseTextures);
    ASSERT_NE(uvs, nullptr);
    EXPECT_STREQ(uvs->GetName(), "map1");
    EXPECT_EQ(Indices(uvs->GetIndexArray()), expectedUVs);
    EXPECT_EQ(std::count(expectedUVs.begin(), expectedUVs.end(), -1), 12); // 0 + 4 + 1 + 2 + 3 + 2 unmapped corners
    ASSERT_EQ(uvs->GetDirectArray().GetCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(uvs->GetDirectArray().GetAt(i)[0], static_cast<double>(u[static_cast<unsigned int>(i)])) << i;
        EXPECT_EQ(uvs->GetDirectArray().GetAt(i)[1], static_cast<double>(v[static_cast<unsigned int>(i)])) << i;
    }
}

// Every UV set of a mesh of quads and triangles, each mapped on other
// polygons (one polygon of the second set only partly, its other UVs
// dropped), is written with its own UVs and the UV id of every corner the
// host gives.
TEST_F(GeometryExportTest, EveryUVSetAgreesWithTheHostCornerByCorner)
{
    std::vector<float> points;
    for (int i = 0; i < 9; ++i) {
        points.push_back(static_cast<float>(i % 3));
        points.push_back(static_cast<float>(i / 3));
        points.push_back(0.0f);
    }
    MakeMesh("sets", points, {4, 3, 3, 4}, {0, 1, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 6});
    HFnMesh host(HoxaTestHost::node("setsShape"));
    HString second("second");
    ASSERT_TRUE(host.createUVSet(second));
    struct Set
    {
        HString name;
        std::vector<int> counts;
        std::vector<int> ids;
        int kept;    // UVs kept after the assignment
        float shift; // of the set's u, so that the sets differ
    };
    const Set sets[] = {
        {HString("map1"), {4, 3, 0, 4}, {0, 1, 4, 3, 1, 2, 5, 3, 4, 7, 6}, 7, 0.0f},
        {second, {0, 3, 3, 4}, {1, 2, 5, 1, 5, 4, 8, 4, 7, 6}, 6, 0.5f},
    };
    for (const Set& set : sets) {
        HFloatArray u;
        HFloatArray v;
        for (int i = 0; i < 9; ++i) {
            u.append(static_cast<float>(i) * 0.125f + set.shift);
            v.append(1.0f - static_cast<float>(i) * 0.0625f);
        }
        ASSERT_TRUE(host.setUVs(u, v, &set.name));
        ASSERT_TRUE(host.assignUVs(HIntArray(set.counts.data(), static_cast<unsigned int>(set.counts.size())),
                                   HIntArray(set.ids.data(), static_cast<unsigned int>(set.ids.size())), &set.name));
        u.setLength(static_cast<unsigned int>(set.kept));
        v.setLength(static_cast<unsigned int>(set.kept));
        ASSERT_TRUE(host.setUVs(u, v, &set.name));
    }

    BuildGeometry();
    VQmtMesh* mesh = Mesh("sets");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetPolygonCount(), host.numPolygons());
    for (const Set& set : sets) {
        SCOPED_TRACE(set.name.asChar());
        const VQmtLayerElementUV* uvs = nullptr;
        for (int l = 0; l < mesh->GetLayerCount() && uvs == nullptr; ++l) {
            const VQmtLayerElementUV* element = mesh->GetLayer(l)->GetUVs(VQmtLayerElement::eDiffuseTextures);
            if (element != nullptr && set.name == HString(element->GetName()))
                uvs = element;
        }
        ASSERT_NE(uvs, nullptr);
        EXPECT_EQ(uvs->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
        std::vector<int> expected;
        for (int p = 0; p < host.numPolygons(); ++p) {
            for (int c = 0; c < host.polygonVertexCount(p); ++c) {
                int id = -1;
                expected.push_back(host.getPolygonUVid(p, c, id, &set.name) ? id : -1);
            }
        }
        EXPECT_EQ(Indices(uvs->GetIndexArray()), expected);
        EXPECT_GT(std::count(expected.begin(), expected.end(), -1), 3);
        HFloatArray u;
        HFloatArray v;
        ASSERT_TRUE(host.getUVs(u, v, &set.name));
        ASSERT_EQ(uvs->GetDirectArray().GetCount(), set.kept);
        for (int i = 0; i < set.kept; ++i) {
            EXPECT_EQ(uvs->GetDirectArray().GetAt(i)[0], static_cast<double>(u[static_cast<unsigned int>(i)])) << i;
            EXPECT_EQ(uvs->GetDirectArray().GetAt(i)[1], static_cast<double>(v[static_cast<unsigned int>(i)])) << i;
        }
    }
}

// Each exported edge names the corner that starts it where it first
// appears, as the mesh's own edge lookup picks it, on a mesh whose quads
// and triangles share edges in both directions.
TEST_F(GeometryExportTest, ExportedEdgesNameTheCornersTheMeshLookupPicks)
{
    std::vector<float> points;
    for (int i = 0; i < 9; ++i) {
        points.push_back(static_cast<float>(i % 3));
        points.push_back(static_cast<float>(i / 3));
        points.push_back(0.0f);
    }
    MakeMesh("fan", points, {4, 3, 3, 4}, {0, 1, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 6});
    BuildGeometry();
    VQmtMesh* mesh = Mesh("fan");
    ASSERT_NE(mesh, nullptr);
    HFnMesh host(HoxaTestHost::node("fanShape"));
    const int count = host.numEdges();
    ASSERT_EQ(mesh->GetMeshEdgeCount(), count);
    const std::vector<int> written(mesh->GetMeshEdges(), mesh->GetMeshEdges() + count);

    mesh->SetMeshEdgeCount(count);
    mesh->BeginAddMeshEdgeIndex();
    for (int e = 0; e < count; ++e) {
        int2 ends = {-1, -1};
        ASSERT_TRUE(host.getEdgeVertices(e, ends));
        ASSERT_EQ(mesh->SetMeshEdgeIndex(e, ends[0], ends[1], false), e) << e;
    }
    mesh->EndAddMeshEdgeIndex();
    EXPECT_EQ(written, std::vector<int>(mesh->GetMeshEdges(), mesh->GetMeshEdges() + count));
}

} // namespace
