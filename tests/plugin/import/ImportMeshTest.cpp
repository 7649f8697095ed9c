/*
 * Checks mesh import by building small file meshes in memory, running the importer on a node and
 * reading the host mesh back. The namespace-level builders make the points and polygons first,
 * because the by-corner and by-edge elements added later are sized from the finished corner and
 * edge counts. Expected values are computed from the file-side index, so a face, corner or edge
 * paired with the wrong partner shows up as a wrong number. Host edges have their own numbering,
 * so file edges are matched to them through their two end points. The last test works on the file
 * meshes alone and reads no host mesh.
 */
#include "GeometryImportTestSupport.h"

#include "api/HColorArray.h"
#include "api/HFloatArray.h"
#include "api/HFloatPointArray.h"
#include "api/HIntArray.h"
#include "api/HStringArray.h"
#include "api/HVector.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

using geometryimporttest::GeometryImportTest;
using E = VQmtLayerElement;

// Key given to Details to read back the messages about polygons and edges that the import left
// out.
constexpr int kMalformedMesh = 16;

// An empty list still opens and closes a polygon, so the polygon exists without corners and takes
// up a number: in BrokenStrip the list {1, 4, 2} that follows it is polygon 2, not 1.
void AddPolygon(VQmtMesh* mesh, std::initializer_list<int> corners)
{
    mesh->BeginPolygon(-1, -1, -1, true);
    for (int corner : corners)
        mesh->AddPolygon(corner, -1);
    mesh->EndPolygon();
}

// Five points; a quad, a polygon of no corner, a triangle, a triangle with a
// corner past the points, and a last triangle.
VQmtMesh* BrokenStrip(VQmtSdkManager* manager)
{
    VQmtMesh* mesh = VQmtMesh::Create(manager, "strip");
    mesh->InitControlPoints(5);
    const double xs[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0.25}};
    for (int i = 0; i < 5; ++i) {
        VQmtVector4 point(xs[i][0], xs[i][1], xs[i][2], 1.0);
        mesh->SetControlPointAt(point, i);
    }
    AddPolygon(mesh, {0, 1, 2, 3});
    AddPolygon(mesh, {});
    AddPolygon(mesh, {1, 4, 2});
    // Valid point indices end at 4. With a good triangle after this one, host faces 0, 1 and 2
    // stand for file polygons 0, 2 and 4, so the two numberings drift apart.
    AddPolygon(mesh, {2, 4, 99});
    AddPolygon(mesh, {0, 3, 4});
    return mesh;
}

TEST_F(GeometryImportTest, MeshKeepsPointsAndBindsEveryHostFaceToItsOwnFilePolygon)
{
    VQmtMesh* mesh = BrokenStrip(mManager);
    // The elements below go on layer 0, so the test stops here if the mesh has no layer.
    ASSERT_GE(mesh->GetLayerCount(), 1);
    // Per-corner normals: corner k of the mesh has the unit normal at angle
    // k / 10 in the xy plane.
    auto* normals = static_cast<VQmtLayerElementNormal*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eNormal));
    normals->SetMappingMode(E::eByPolygonVertex);
    normals->SetReferenceMode(E::eDirect);
    // The count covers all five polygons, 4 + 0 + 3 + 3 + 3 = 13 corners, including the three of
    // the triangle that is not built. The angles therefore run from 0 to 1.2.
    for (int k = 0; k < mesh->GetPolygonVertexCount(); ++k)
        normals->GetDirectArray().Add(VQmtVector4(std::cos(0.1 * k), std::sin(0.1 * k), 0.0, 0.0));
    // A named UV set per corner through an index array: corner k takes UV k.
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "paint");
    mesh->GetLayer(0)->SetUVs(uvs);
    uvs->SetMappingMode(E::eByPolygonVertex);
    uvs->SetReferenceMode(E::eIndexToDirect);
    // Entry k and index k are equal, so a host UV id can be compared with the file corner number
    // directly.
    for (int k = 0; k < mesh->GetPolygonVertexCount(); ++k) {
        uvs->GetDirectArray().Add(VQmtVector2(0.5 * k, 0.25 * k));
        uvs->GetIndexArray().Add(k);
    }
    QmtHoxaNode* node = MakeNode("strip", mesh);
    // Edge smoothing would make the host recompute the unlocked normals.
    SetOption("Import|IncludeGrp|Geometry|Smoothing", false);

    mImporter->CreateMeshGeometry(node);

    // An ASSERT leaves the test at once, which keeps the next line from dereferencing a null path.
    ASSERT_NE(node->GetDagPath(), nullptr);
    EXPECT_STREQ(node->GetDagPath()->partialPathName().asChar(), "strip");
    HFnMesh host = ShapeOf(node);
    HFloatPointArray points;
    host.getPoints(points);
    ASSERT_EQ(points.length(), 5u);
    // Point 4 is the one point off the z = 0 plane, so x and z together identify it.
    EXPECT_FLOAT_EQ(points[4].x, 2.0f);
    EXPECT_FLOAT_EQ(points[4].z, 0.25f);

    // The empty polygon and the one with a corner past the points are left
    // out; the others keep their corners.
    ASSERT_EQ(host.numPolygons(), 3);
    const std::vector<std::vector<int>> expected = {{0, 1, 2, 3}, {1, 4, 2}, {0, 3, 4}};
    // Each start is the sum of the corner counts before it, left-out polygons included: 4 + 0 = 4
    // for polygon 2 and 4 + 0 + 3 + 3 = 10 for polygon 4. Counting built faces alone would give 7
    // and pair the last face with the normals and UVs of the broken triangle.
    const std::vector<int> firstCorner = {0, 4, 10}; // of file polygons 0, 2 and 4
    const HString set("paint");
    for (int h = 0; h < 3; ++h) {
        HIntArray vertices;
        host.getPolygonVertices(h, vertices);
        ASSERT_EQ(vertices.length(), expected[static_cast<size_t>(h)].size());
        for (unsigned int c = 0; c < vertices.length(); ++c) {
            EXPECT_EQ(vertices[c], expected[static_cast<size_t>(h)][c]) << h;
            const int corner = firstCorner[static_cast<size_t>(h)] + static_cast<int>(c);
            // Starts at -1 so that a failed lookup cannot pass for corner 0.
            int uvId = -1;
            EXPECT_TRUE(host.getPolygonUVid(h, static_cast<int>(c), uvId, &set));
            EXPECT_EQ(uvId, corner) << "face " << h << " corner " << c;
            HVector normal;
            // This call takes the vertex index, whereas getPolygonUVid above takes the corner's
            // position in the face.
            host.getFaceVertexNormal(h, vertices[c], normal);
            // Checking x is enough: the cosine falls steadily between 0 and 1.2, so no two corners
            // share a value.
            EXPECT_NEAR(normal.x, std::cos(0.1 * corner), 1e-6) << "face " << h << " corner " << c;
        }
    }
    // The first named set takes over the default set.
    HStringArray sets;
    host.getUVSetNames(sets);
    ASSERT_EQ(sets.length(), 1u);
    EXPECT_STREQ(sets[0].asChar(), "paint");
    // Two polygons were left out, yet one entry is expected: the message is given per mesh, not
    // per polygon.
    EXPECT_EQ(Details(kMalformedMesh), std::vector<std::string>{"strip"});
}

TEST_F(GeometryImportTest, UVSetsAreNamedByLayerAndTakenOncePerName)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<int, const char*>> elements; // layer, name
        std::vector<std::string> sets;
        // Entry i belongs to sets[i]. A count of 0 stands for a set that exists on the host but
        // holds no UVs.
        std::vector<int> uvCounts; // per resulting set
    };
    const Case cases[] = {
        {"unnamed in layer 1 alone", {{1, ""}}, {"map1", "map2"}, {0, 4}},
        {"two unnamed: the second is lost", {{0, ""}, {1, ""}}, {"map1"}, {4}},
        {"same name twice", {{0, "a"}, {1, "a"}}, {"a"}, {4}},
        {"two names", {{0, "a"}, {1, "b"}}, {"a", "b"}, {4, 4}},
    };
    for (const Case& c : cases) {
        VQmtMesh* mesh = VQmtMesh::Create(mManager, "quad");
        mesh->InitControlPoints(4);
        for (int i = 0; i < 4; ++i) {
            // Integer division puts points 0 and 1 on the lower row and 2 and 3 on the upper one,
            // so the polygon goes 0, 1, 3, 2 to follow the outline instead of crossing it.
            VQmtVector4 point(i % 2, i / 2, 0.0, 1.0);
            mesh->SetControlPointAt(point, i);
        }
        AddPolygon(mesh, {0, 1, 3, 2});
        // The cases address layers 0 and 1, and both must exist before GetLayer is dereferenced.
        mesh->CreateLayer();
        mesh->CreateLayer();
        for (const auto& element : c.elements) {
            VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, element.second);
            mesh->GetLayer(element.first)->SetUVs(uvs);
            // By-vertex direct mapping takes one entry per point, which is where the count of 4
            // comes from.
            uvs->SetMappingMode(E::eByVertice);
            uvs->SetReferenceMode(E::eDirect);
            for (int i = 0; i < 4; ++i)
                uvs->GetDirectArray().Add(VQmtVector2(i, element.first));
        }
        // Since c is a reference into the array, the pointer difference is the case index, giving
        // the nodes distinct names from quad_0 to quad_3.
        QmtHoxaNode* node = MakeNode((std::string("quad_") + std::to_string(&c - cases)).c_str(), mesh);
        mImporter->CreateMeshGeometry(node);

        HFnMesh host = ShapeOf(node);
        HStringArray names;
        host.getUVSetNames(names);
        // Must hold before the loop, which uses the same index for names, sets and uvCounts.
        ASSERT_EQ(names.length(), c.sets.size()) << c.label;
        for (unsigned int i = 0; i < names.length(); ++i) {
            EXPECT_EQ(names[i].asChar(), c.sets[i]) << c.label;
            EXPECT_EQ(host.numUVs(&names[i]), c.uvCounts[i]) << c.label;
        }
    }
}

// The test cube: eight shared points, six quads.
VQmtMesh* Cube(VQmtSdkManager* manager)
{
    static const int faces[6][4] = {{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6}, {6, 7, 1, 0}, {1, 7, 5, 3}, {6, 0, 2, 4}};
    static const double corners[8][3] = {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1},   {1, 1, 1},
                                         {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    VQmtMesh* mesh = VQmtMesh::Create(manager, "cube");
    mesh->InitControlPoints(8);
    for (int i = 0; i < 8; ++i) {
        VQmtVector4 point(corners[i][0], corners[i][1], corners[i][2], 1.0);
        mesh->SetControlPointAt(point, i);
    }
    // Each cube edge lies between two quads, so the 6 x 4 = 24 polygon sides make 12 distinct
    // edges.
    for (const auto& face : faces)
        AddPolygon(mesh, {face[0], face[1], face[2], face[3]});
    // Has to come after the last polygon and before a caller sizes a by-edge element from
    // GetMeshEdgeCount.
    mesh->BuildMeshEdgeArray();
    return mesh;
}

// A by-edge visibility element on layer 0.
void AddEdgeVisibility(VQmtMesh* mesh, bool (*visible)(int))
{
    // Needs a layer 0 and a built edge array. Entry e is read for edge e, so exactly one value is
    // added per edge, in edge order.
    auto* visibility =
        static_cast<VQmtLayerElementVisibility*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eVisibility));
    visibility->SetMappingMode(E::eByEdge);
    visibility->SetReferenceMode(E::eDirect);
    for (int e = 0; e < mesh->GetMeshEdgeCount(); ++e)
        visibility->GetDirectArray().Add(visible(e));
}

// Puts the smaller vertex index first, so an edge stored as 3-1 equals one stored as 1-3.
std::pair<int, int> HostEdgeEnds(HFnMesh& host, int edge)
{
    int2 ends = {0, 0};
    host.getEdgeVertices(edge, ends);
    return {std::min(ends[0], ends[1]), std::max(ends[0], ends[1])};
}

// Scans the host edges for one that joins a and b in either order and returns -1 if there is none.
// The cost grows with the edge count, so the large grid test uses a map instead.
int HostEdgeOf(HFnMesh& host, int a, int b)
{
    for (int h = 0; h < host.numEdges(); ++h)
        if (HostEdgeEnds(host, h) == std::make_pair(std::min(a, b), std::max(a, b)))
            return h;
    return -1;
}

TEST_F(GeometryImportTest, EdgeSmoothingAndVisibilityLandOnTheMatchingHostEdges)
{
    VQmtMesh* mesh = Cube(mManager);
    const int edges = mesh->GetMeshEdgeCount();
    ASSERT_EQ(edges, 12);
    mesh->CreateLayer();
    // Smoothing through an index array: edge e takes the value at index[e];
    // the soft edges are 2 and 7.
    auto* smoothing =
        static_cast<VQmtLayerElementSmoothing*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eSmoothing));
    smoothing->SetMappingMode(E::eByEdge);
    smoothing->SetReferenceMode(E::eIndexToDirect);
    smoothing->GetDirectArray().Add(0);
    smoothing->GetDirectArray().Add(1);
    // Edge 7 has index 1 and so takes the value 1, soft; edge 3 has index 0 and takes the value 0,
    // hard.
    for (int e = 0; e < edges; ++e)
        smoothing->GetIndexArray().Add(e == 2 || e == 7 ? 1 : 0);
    // Edge visibility: every third edge is visible.
    AddEdgeVisibility(mesh, [](int e) { return e % 3 == 0; });
    // Even with this option off, the edge visibility is expected on the host as blind data, under
    // id 16180 below.
    SetOption("Import|IncludeGrp|Geometry|BlindData", false);
    QmtHoxaNode* node = MakeNode("cube", mesh);

    mImporter->CreateMeshGeometry(node);

    HFnMesh host = ShapeOf(node);
    ASSERT_EQ(host.numEdges(), edges);
    for (int e = 0; e < edges; ++e) {
        int a = -1;
        int b = -1;
        mesh->GetMeshEdgeVertices(e, a, b);
        const int h = HostEdgeOf(host, a, b);
        // Stops before -1 could be used as a host edge number.
        ASSERT_GE(h, 0) << e;
        EXPECT_EQ(host.isEdgeSmooth(h), e == 2 || e == 7) << "edge " << e;
        bool visible = false;
        EXPECT_TRUE(host.getBoolBlindData(h, HFn::kMeshEdgeComponent, 16180, "SolvaneVisibility", visible)) << e;
        EXPECT_EQ(visible, e % 3 == 0) << "edge " << e;
    }
    // The selection is left empty.
    std::string selection;
    Run("ls -sl", &selection);
    EXPECT_EQ(selection, "");
}

// A grid of side x side quads, its points shared.
VQmtMesh* QuadGrid(VQmtSdkManager* manager, int side)
{
    VQmtMesh* mesh = VQmtMesh::Create(manager, "grid");
    // A side has one more point than it has quads. With side 2 a row holds 3 points, and the quad
    // at x = 1, y = 0 gets the corners 1, 2, 5, 4.
    const int row = side + 1;
    mesh->InitControlPoints(row * row);
    for (int i = 0; i < row * row; ++i) {
        VQmtVector4 point(i % row, i / row, 0.0, 1.0);
        mesh->SetControlPointAt(point, i);
    }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            AddPolygon(mesh, {y * row + x, y * row + x + 1, (y + 1) * row + x + 1, (y + 1) * row + x});
    mesh->BuildMeshEdgeArray();
    return mesh;
}

TEST_F(GeometryImportTest, SoftEdgesOfALargeMeshAreSelectedInAFewCommands)
{
    // Two soft edges of every three: over a thousand separate runs of
    // host edges, more than one selection command holds.
    VQmtMesh* mesh = QuadGrid(mManager, 40);
    const int edges = mesh->GetMeshEdgeCount();
    // There are 41 grid lines of 40 edges in each of the two directions, 3280 edges in all.
    ASSERT_EQ(edges, 2 * 40 * 41);
    mesh->CreateLayer();
    auto* smoothing =
        static_cast<VQmtLayerElementSmoothing*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eSmoothing));
    smoothing->SetMappingMode(E::eByEdge);
    smoothing->SetReferenceMode(E::eDirect);
    // Edges 0, 2, 3, 5, 6 and so on are soft, 2187 of the 3280.
    for (int e = 0; e < edges; ++e)
        smoothing->GetDirectArray().Add(e % 3 != 1 ? 1 : 0);
    QmtHoxaNode* node = MakeNode("grid", mesh);
    // Drops the commands logged so far, so the selections counted below come from this import.
    hoxa::HoxaTestHost::clearExecutedScripts();

    mImporter->CreateMeshGeometry(node);

    HFnMesh host = ShapeOf(node);
    ASSERT_EQ(host.numEdges(), edges);
    // One pass over the host edges fills the map; calling HostEdgeOf for each file edge could need
    // up to 3280 x 3280 edge reads.
    std::map<std::pair<int, int>, int> hostEdges;
    for (int h = 0; h < edges; ++h)
        hostEdges[HostEdgeEnds(host, h)] = h;
    for (int e = 0; e < edges; ++e) {
        int a = -1;
        int b = -1;
        mesh->GetMeshEdgeVertices(e, a, b);
        const auto found = hostEdges.find(std::make_pair(std::min(a, b), std::max(a, b)));
        ASSERT_NE(found, hostEdges.end()) << e;
        EXPECT_EQ(host.isEdgeSmooth(found->second), e % 3 != 1) << "edge " << e;
    }
    int selections = 0;
    // With position 0, rfind can match at the start of the text alone, so this is a prefix test.
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        selections += text.rfind("select -add", 0) == 0 ? 1 : 0;
    // At least two commands show that the edge list was split, and at most four that the edges
    // were batched and not selected one by one.
    EXPECT_GE(selections, 2);
    EXPECT_LE(selections, 4);
    std::string selection;
    Run("ls -sl", &selection);
    EXPECT_EQ(selection, "");
}

TEST_F(GeometryImportTest, EdgeMapMatchesEitherVertexOrderAndLeavesUnknownEdgesOut)
{
    // The triangle with a corner past the points is not built: its edges
    // through that corner have no host edge.
    VQmtMesh* mesh = BrokenStrip(mManager);
    // BrokenStrip does not build the edges, and without them the visibility element and the
    // mapping would have nothing to run over.
    mesh->BuildMeshEdgeArray();
    // A by-edge element makes the import itself need the edge map, which leads to the second
    // message checked at the end.
    AddEdgeVisibility(mesh, [](int) { return true; });
    QmtHoxaNode* node = MakeNode("strip", mesh);
    mImporter->CreateMeshGeometry(node);
    HFnMesh host = ShapeOf(node);

    VArrayTemplate<int> map;
    mImporter->GetEdgeMapping(map, host, mesh);
    ASSERT_EQ(map.GetCount(), mesh->GetMeshEdgeCount());
    int unknown = 0;
    for (int e = 0; e < map.GetCount(); ++e) {
        int a = -1;
        int b = -1;
        mesh->GetMeshEdgeVertices(e, a, b);
        if (a == 99 || b == 99) {
            EXPECT_EQ(map[e], -1) << e;
            ++unknown;
            continue;
        }
        EXPECT_EQ(map[e], HostEdgeOf(host, a, b)) << e;
        // HostEdgeOf also returns -1 for a missing edge, so the equality above would hold for two
        // failures; this line rules that out.
        EXPECT_GE(map[e], 0) << e;
    }
    // The broken triangle has the sides 2-4, 4-99 and 99-2. The first also belongs to the built
    // triangle {1, 4, 2}, so two remain unmatched.
    EXPECT_EQ(unknown, 2);
    // The import itself names them when it needs the map.
    const std::vector<std::string> details = Details(kMalformedMesh);
    // Read after the import and the direct GetEdgeMapping call, so the two together may leave one
    // edge message, next to the one about polygons.
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[1], "strip: 2 edge(s) match no edge of the host mesh");
}

TEST_F(GeometryImportTest, ColoursSkipTheNoColourAndBlindDataSkipsMissingItems)
{
    VQmtMesh* mesh = Cube(mManager);
    mesh->CreateLayer();
    auto* colors =
        static_cast<VQmtLayerElementVertexColor*>(mesh->GetLayer(0)->CreateLayerElementOfType(E::eVertexColor));
    colors->SetMappingMode(E::eByVertice);
    colors->SetReferenceMode(E::eDirect);
    for (int i = 0; i < 8; ++i) {
        VQmtColor color;
        // Point 3 gets zero in all four channels, which is the no-colour. Point 0 has red 0 as
        // well, but its blue and alpha of 1 keep it a real colour.
        color.mRed = i == 3 ? 0.0 : 0.125 * i;
        color.mGreen = 0.0;
        color.mBlue = i == 3 ? 0.0 : 1.0;
        color.mAlpha = i == 3 ? 0.0 : 1.0;
        colors->GetDirectArray().Add(color);
    }
    // Per-polygon integer blind data through an index array; face 4 has none.
    VArrayTemplate<VQmtDataType> types;
    // Types and names run in parallel: column 0 is the integer "tag" and column 1 the double
    // "weight". The GetColumn calls below must use the matching type.
    types.Add(DTInteger);
    types.Add(DTDouble);
    VArrayTemplate<const char*> names;
    names.Add("tag");
    names.Add("weight");
    VQmtLayerElementUserData* data = VQmtLayerElementUserData::Create(mesh, "", 4242, types, names);
    mesh->GetLayer(0)->SetUserData(data);
    data->SetMappingMode(E::eByPolygon);
    data->SetReferenceMode(E::eIndexToDirect);
    // Three items serve six faces. Face 5 has index 5 % 3 = 2 and so gets tag 12 and weight 2.5,
    // while index -1 gives face 4 no item.
    for (int v = 0; v < 3; ++v) {
        data->GetColumn<int>(0)->Add(10 + v);
        data->GetColumn<double>(1)->Add(0.5 + v);
    }
    for (int f = 0; f < 6; ++f)
        data->GetIndexArray().Add(f == 4 ? -1 : f % 3);
    SetOption("Import|IncludeGrp|Geometry|BlindData", true);
    QmtHoxaNode* node = MakeNode("cube", mesh);

    mImporter->CreateMeshGeometry(node);

    HFnMesh host = ShapeOf(node);
    HColorArray hostColors;
    host.getVertexColors(hostColors);
    ASSERT_EQ(hostColors.length(), 8u);
    EXPECT_FLOAT_EQ(hostColors[5].r, 0.625f);
    EXPECT_FLOAT_EQ(hostColors[5].b, 1.0f);
    EXPECT_FALSE(hostColors[3].r == 0.0f && hostColors[3].b == 0.0f && hostColors[3].a == 0.0f)
        << "the no-colour must not be written";
    for (int f = 0; f < 6; ++f) {
        int tag = -1;
        double weight = -1.0;
        const bool has = static_cast<bool>(host.getIntBlindData(f, HFn::kMeshPolygonComponent, 4242, "tag", tag));
        host.getDoubleBlindData(f, HFn::kMeshPolygonComponent, 4242, "weight", weight);
        if (f == 4) {
            // Accepts either a failed read or a tag of 0, but not one of the item values 10 to 12.
            EXPECT_FALSE(has && tag != 0) << "face 4 has no item";
            continue;
        }
        EXPECT_EQ(tag, 10 + f % 3) << f;
        EXPECT_DOUBLE_EQ(weight, 0.5 + f % 3) << f;
    }
}

TEST_F(GeometryImportTest, SplitCornersAreWeldedOnlyWhenNoPolygonSharesAPoint)
{
    // Two quads side by side, each corner its own point: the shared edge's
    // points weld.
    VQmtMesh* split = VQmtMesh::Create(mManager, "split");
    split->InitControlPoints(8);
    // Points 1 and 4 coincide, as do 2 and 7, so a full weld takes 8 points down to 6.
    const double xs[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {1, 1}};
    for (int i = 0; i < 8; ++i) {
        VQmtVector4 point(xs[i][0], xs[i][1], 0.0, 1.0);
        split->SetControlPointAt(point, i);
    }
    AddPolygon(split, {0, 1, 2, 3});
    AddPolygon(split, {4, 5, 6, 7});
    // The same, but the second quad reuses a point of the first: left alone.
    VQmtMesh* shared = VQmtMesh::Create(mManager, "shared");
    shared->InitControlPoints(8);
    for (int i = 0; i < 8; ++i) {
        VQmtVector4 point(xs[i][0], xs[i][1], 0.0, 1.0);
        shared->SetControlPointAt(point, i);
    }
    AddPolygon(shared, {0, 1, 2, 3});
    // Point 1 now belongs to both quads. Points 2 and 7 still lie on the same spot, but the count
    // must stay at 8.
    AddPolygon(shared, {1, 5, 6, 7});
    // The root is made without geometry and the meshes hang one and two levels below it, so the
    // merge has to walk down from the node it is given.
    QmtHoxaNode* root = MakeNode("root");
    QmtHoxaNode* a = MakeNode("a", split);
    QmtHoxaNode* b = MakeNode("b", shared);
    root->AddChild(a);
    a->AddChild(b);

    mImporter->MergeMeshOnNormalPerPolyVertex(root);

    EXPECT_EQ(split->GetControlPointsCount(), 6);
    EXPECT_EQ(shared->GetControlPointsCount(), 8);
}

} // namespace
