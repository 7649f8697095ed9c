#include "ObjFixture.h"

#include "base/files/FileSystem.h"
#include "base/math/VQmtNormalTransform.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <cmath>
#include <functional>

namespace {
typedef VQmtLayerElement E;

// The UV of a corner (running is its number in the mesh); false when the
// mesh has none for it.
bool CornerUV(VQmtMesh* mesh, int point, int running, VQmtVector2& uv)
{
    const VQmtLayerElementUV* element = mesh->GetLayer(0) != nullptr ? mesh->GetLayer(0)->GetUVs() : nullptr;
    if (element == nullptr)
        return false;
    int at = element->GetMappingMode() == E::eByVertice ? point : running;
    if (element->GetMappingMode() != E::eByVertice && element->GetMappingMode() != E::eByPolygonVertex)
        return false;
    if (element->GetReferenceMode() != E::eDirect)
        at = at < element->GetIndexArray().GetCount() ? element->GetIndexArray().GetAt(at) : -1;
    if (at < 0 || at >= element->GetDirectArray().GetCount())
        return false;
    uv = element->GetDirectArray().GetAt(at);
    return true;
}

bool HasNormals(VQmtNode* node)
{
    VQmtMesh* mesh = node->GetMesh();
    return mesh->GetLayer(0) != nullptr && mesh->GetLayer(0)->GetNormals() != nullptr;
}

// Every corner of a node's mesh, polygon by polygon, as text: its position
// in the world, its normal turned into the world (when asked and there are
// normals) and its UV, four digits each (the file holds six).
std::vector<std::string> Corners(VQmtNode* node, bool withNormals = true)
{
    VQmtMesh* mesh = node->GetMesh();
    const VQmtXMatrix global = node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    const VQmtNormalTransform turn(global);
    const bool normals = withNormals && HasNormals(node);
    std::vector<std::string> corners;
    int running = 0;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        for (int c = 0; c < mesh->GetPolygonSize(p); ++c, ++running) {
            const int point = mesh->GetPolygonVertex(p, c);
            const VQmtVector4 position = global.MultT(mesh->GetControlPoints()[point]);
            char text[256];
            int length = std::snprintf(text, sizeof(text), "p %.4f %.4f %.4f", position[0], position[1], position[2]);
            if (normals) {
                VQmtVector4 normal;
                mesh->GetPolygonVertexNormal(p, c, normal);
                normal = turn.Apply(normal);
                length += std::snprintf(text + length, sizeof(text) - size_t(length), " n %.4f %.4f %.4f", normal[0],
                                        normal[1], normal[2]);
            }
            VQmtVector2 uv;
            if (CornerUV(mesh, point, running, uv))
                std::snprintf(text + length, sizeof(text) - size_t(length), " uv %.4f %.4f", uv[0], uv[1]);
            corners.emplace_back(text);
        }
    }
    return corners;
}

// A node under parent holding a mesh of the points and polygons given.
VQmtNode* AddMesh(VQmtScene* scene, VQmtNode* parent, const char* name, const std::vector<VQmtVector4>& points,
                  const std::vector<std::vector<int>>& polygons)
{
    VQmtNode* node = VQmtNode::Create(scene, name);
    parent->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        mesh->GetControlPoints()[i] = points[i];
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    for (const std::vector<int>& polygon : polygons) {
        mesh->BeginPolygon();
        for (int corner : polygon)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    return node;
}

// Normals by control point (direct), all given.
void SetPointNormals(VQmtMesh* mesh, const std::vector<VQmtVector4>& normals)
{
    mesh->InitNormals(0);
    VQmtLayerElementArrayTemplate<VQmtVector4>* array = nullptr;
    mesh->GetNormals(&array);
    array->SetCount(static_cast<int>(normals.size()));
    for (size_t i = 0; i < normals.size(); ++i)
        array->SetAt(static_cast<int>(i), normals[i]);
}

// A UV element of the mapping, direct or through an index array.
void SetUVs(VQmtMesh* mesh, E::EMappingMode mapping, const std::vector<VQmtVector2>& uvs,
            const std::vector<int>& index = std::vector<int>())
{
    VQmtLayerElementUV* element = VQmtLayerElementUV::Create(mesh, "");
    element->SetMappingMode(mapping);
    element->SetReferenceMode(index.empty() ? E::eDirect : E::eIndexToDirect);
    for (const VQmtVector2& uv : uvs)
        element->GetDirectArray().Add(uv);
    for (int at : index)
        element->GetIndexArray().Add(at);
    mesh->GetLayer(0)->SetUVs(element);
}

const double kPi = 3.14159265358979323846;
} // namespace

TEST_F(ObjFixture, NormalsTurnByTheInverseTransposeOfTheWorldTransform)
{
    // A parent's scaling above a child's rotation about z: the world
    // transform shears (or mirrors). The normal expected is composed here:
    // turned by the rotation, divided by the scaling, made unit length.
    struct Case
    {
        double mScale[3];
        double mAngle;
        double mNormal[3];
    };
    const Case cases[] = {
        {{1.0, 3.0, 1.0}, 45.0, {1.0, 0.0, 0.0}},   // (0.948683 0.316228 0), not (0.316 0.949 0)
        {{2.0, 0.5, 4.0}, 30.0, {0.0, 0.6, 0.8}},   // shear and a tilted normal
        {{-1.0, 1.0, 1.0}, 0.0, {1.0, 0.0, 0.0}},   // a mirror turns it round
        {{-2.0, 3.0, -1.0}, 60.0, {0.0, 1.0, 0.0}}, // two mirrors and a shear
        {{2.0, 2.0, 2.0}, 90.0, {1.0, 0.0, 0.0}},   // uniform: rotation alone
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.mScale[0]) + " " + std::to_string(test.mScale[1]) + " " +
                     std::to_string(test.mScale[2]) + " / " + std::to_string(test.mAngle));
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        VQmtNode* parent = VQmtNode::Create(own, "scaled");
        own->GetRootNode()->AddChild(parent);
        parent->LclScaling.Set(qmtVectorTemplate3<double>(test.mScale[0], test.mScale[1], test.mScale[2]));
        VQmtNode* node =
            AddMesh(own, parent, "turned", {VQmtVector4(0, 0, 0, 1), VQmtVector4(0, 1, 0, 1), VQmtVector4(0, 0, 1, 1)},
                    {{0, 1, 2}});
        node->LclRotation.Set(qmtVectorTemplate3<double>(0.0, 0.0, test.mAngle));
        // The parent's whole matrix applies after the child's: its scaling
        // shears the rotated child.
        node->SetTransformationInheritType(eINHERIT_RSrs);
        const VQmtVector4 given(test.mNormal[0], test.mNormal[1], test.mNormal[2], 0.0);
        SetPointNormals(node->GetMesh(), {given, given, given});
        ASSERT_TRUE(Write(Path("sheared.obj"), own)) << error;

        const double a = test.mAngle * kPi / 180.0;
        double n[3] = {given[0] * std::cos(a) - given[1] * std::sin(a), given[0] * std::sin(a) + given[1] * std::cos(a),
                       given[2]};
        double length = 0.0;
        for (int k = 0; k < 3; ++k) {
            n[k] /= test.mScale[k];
            length += n[k] * n[k];
        }
        length = std::sqrt(length);
        const std::vector<std::string> lines = Lines(Get(Path("sheared.obj")), "vn ");
        ASSERT_EQ(lines.size(), 1u) << "one normal, written once";
        double written[3] = {0.0, 0.0, 0.0};
        ASSERT_EQ(std::sscanf(lines[0].c_str(), "vn %lf %lf %lf", &written[0], &written[1], &written[2]), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(written[k], n[k] / length, 2e-6) << lines[0];
        // The normal stays perpendicular to the written triangle.
        VQmtScene* back = VQmtScene::Create(manager, "Back");
        ASSERT_TRUE(Read(Path("sheared.obj"), back)) << error;
        EXPECT_EQ(Corners(Find(back, "turned")), Corners(node));
        back->Destroy();
        own->Destroy();
    }
}

TEST_F(ObjFixture, ATransformThatFlattensTheMeshKeepsTheMeshsNormalsAndSaysSo)
{
    // A node scaled 0 0 1 leaves its normals no direction: each is written
    // as the mesh holds it, of unit length, never as 0 0 0, and said once.
    VQmtScene* own = VQmtScene::Create(manager, "Own");
    VQmtNode* node =
        AddMesh(own, own->GetRootNode(), "flat", {VQmtVector4(0, 0, 0, 1), VQmtVector4(1, 0, 0, 1), VQmtVector4(0, 1, 0, 1)},
                {{0, 1, 2}});
    node->LclScaling.Set(qmtVectorTemplate3<double>(0.0, 0.0, 1.0));
    SetPointNormals(node->GetMesh(), {VQmtVector4(0, 0, 2, 0), VQmtVector4(0, 0, 2, 0), VQmtVector4(0, 3, 4, 0)});
    VQmtWriterObj writer(*manager);
    ASSERT_TRUE(Write(Path("flat.obj"), own, false, true, &writer)) << error;
    const std::vector<std::string> lines = Lines(Get(Path("flat.obj")), "vn ");
    EXPECT_EQ(lines, (std::vector<std::string>{"vn 0.000000 0.000000 1.000000", "vn 0.000000 0.600000 0.800000"}));
    EXPECT_EQ(writer.GetWarnings(),
              std::vector<std::string>{"\"flat\": its transform flattens the mesh (a scale of 0), which leaves 3 "
                                       "normals no direction: written as the mesh holds them, made of unit length"});
    own->Destroy();
}

TEST_F(ObjFixture, EachPositionNormalAndUVIsWrittenOnce)
{
    // A 3 x 3 grid of 9 positions and 4 quads without normals: the reader
    // makes a control point of each (position, normal) corner, 16 of them;
    // the file written holds 9 positions, 1 normal and 9 UVs, and reads
    // back with the same corners.
    std::string grid;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            grid += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            grid += "vt " + std::to_string(x * 0.5) + " " + std::to_string(y * 0.5) + "\n";
    }
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const int a = y * 3 + x + 1;
            grid += "f " + std::to_string(a) + "/" + std::to_string(a) + " " + std::to_string(a + 1) + "/" +
                    std::to_string(a + 1) + " " + std::to_string(a + 4) + "/" + std::to_string(a + 4) + " " +
                    std::to_string(a + 3) + "/" + std::to_string(a + 3) + "\n";
        }
    }
    ASSERT_TRUE(ReadText("g grid\n" + grid)) << error;
    VQmtNode* node = Find("grid");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetMesh()->GetControlPointsCount(), 16);
    ASSERT_TRUE(Write(Path("grid.obj"))) << error;
    const std::string text = Get(Path("grid.obj"));
    EXPECT_EQ(Lines(text, "v ").size(), 9u);
    EXPECT_EQ(Lines(text, "vn "), (std::vector<std::string>{"vn 0.000000 0.000000 1.000000"}));
    EXPECT_EQ(Lines(text, "vt ").size(), 9u);
    // Positions are numbered in the order the control points first use
    // them: 1 2 5 4, then 3 6, then 8 7, then 9.
    EXPECT_EQ(Lines(text, "f ")[3], "f 3/3/1 6/6/1 9/9/1 7/7/1");

    VQmtScene* back = VQmtScene::Create(manager, "Back");
    ASSERT_TRUE(Read(Path("grid.obj"), back)) << error;
    EXPECT_EQ(Corners(Find(back, "grid")), Corners(node));
    // Written again, the file is the same.
    ASSERT_TRUE(Write(Path("again.obj"), back)) << error;
    EXPECT_EQ(Get(Path("again.obj")), text);
    back->Destroy();
}

TEST_F(ObjFixture, CornersReadBackWithTheirPositionNormalAndUV)
{
    // Meshes whose corners share values in every way the layer elements
    // allow; read back, each corner has what it had.
    const std::vector<VQmtVector4> square = {VQmtVector4(0, 0, 0, 1), VQmtVector4(1, 0, 0, 1), VQmtVector4(1, 1, 0, 1),
                                             VQmtVector4(0, 1, 0, 1), VQmtVector4(1, 0, 0, 1), // again point 1
                                             VQmtVector4(2, 0, 0, 1)};
    const std::vector<std::vector<int>> polygons = {{0, 1, 2, 3}, {4, 5, 2}};
    const VQmtVector4 up(0, 0, 1, 0);
    const VQmtVector4 tilted(0, 0.6, 0.8, 0);
    struct Case
    {
        const char* mName;
        std::function<void(VQmtMesh*)> mSetUp;
    };
    const Case cases[] = {
        {"normals by point, some equal",
         [&](VQmtMesh* mesh) {
             SetPointNormals(mesh, {up, up, tilted, up, tilted, up});
         }},
        {"normals by corner",
         [&](VQmtMesh* mesh) {
             VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(mesh, "");
             normals->SetMappingMode(E::eByPolygonVertex);
             normals->SetReferenceMode(E::eDirect);
             for (const VQmtVector4& n : {up, tilted, up, up, tilted, tilted, up})
                 normals->GetDirectArray().Add(n);
             mesh->GetLayer(0)->SetNormals(normals);
         }},
        {"UVs by point",
         [&](VQmtMesh* mesh) {
             SetUVs(mesh, E::eByVertice, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 0}});
         }},
        {"UVs by corner through an index",
         [&](VQmtMesh* mesh) {
             SetUVs(mesh, E::eByPolygonVertex, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 0}}, {0, 1, 2, 3, 4, 1, 2});
         }},
        {"UVs by corner, a corner without one",
         [&](VQmtMesh* mesh) {
             SetUVs(mesh, E::eByPolygonVertex, {{0, 0}, {0.5, 0}}, {0, 1, 0, 1, 7, 1, 0});
             SetPointNormals(mesh, {up, up, up, up, tilted, tilted});
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        VQmtNode* node = AddMesh(own, own->GetRootNode(), "mesh", square, polygons);
        node->LclTranslation.Set(qmtVectorTemplate3<double>(5.0, 0.0, -1.0));
        test.mSetUp(node->GetMesh());
        ASSERT_TRUE(Write(Path("corners.obj"), own)) << error;
        EXPECT_EQ(Lines(Get(Path("corners.obj")), "v ").size(), 5u) << "point 4 repeats point 1";
        VQmtScene* back = VQmtScene::Create(manager, "Back");
        ASSERT_TRUE(Read(Path("corners.obj"), back)) << error;
        std::vector<std::string> expected = Corners(node);
        if (std::string(test.mName) == "UVs by corner, a corner without one")
            expected[4] += " uv 0.0000 0.0000"; // written as 0 0, as the corner must name a "vt" line
        EXPECT_EQ(Corners(Find(back, "mesh"), HasNormals(node)), expected);
        back->Destroy();
        own->Destroy();
    }
}

TEST_F(ObjFixture, AFileWithoutRepeatedValuesIsWrittenAsBefore)
{
    // Distinct positions, normals and UVs: one line each, in the order of
    // the control points, and the corners name them as they always did.
    VQmtNode* node =
        AddMesh(scene, scene->GetRootNode(), "mesh",
                {VQmtVector4(0, 0, 0, 1), VQmtVector4(1, 0, 0, 1), VQmtVector4(1, 1, 0, 1), VQmtVector4(0, 1, 0.5, 1)},
                {{0, 1, 2}, {0, 2, 3}});
    SetPointNormals(node->GetMesh(), {VQmtVector4(0, 0, 1, 0), VQmtVector4(0, 1, 0, 0), VQmtVector4(1, 0, 0, 0),
                                      VQmtVector4(0, 0, -2, 0)});
    SetUVs(node->GetMesh(), E::eByVertice, {{0, 0}, {1, 0}, {1, 1}, {0, 0.25}});
    ASSERT_TRUE(Write(Path("plain.obj"))) << error;
    EXPECT_EQ(Get(Path("plain.obj")), "# \n# Tidevane OBJ file\n# Created with Velstro QMT\n# \n"
                                      "g mesh\n"
                                      "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\n"
                                      "v 1.000000 1.000000 0.000000\nv 0.000000 1.000000 0.500000\n"
                                      "vt 0.000000 0.000000\nvt 1.000000 0.000000\n"
                                      "vt 1.000000 1.000000\nvt 0.000000 0.250000\n"
                                      "vn 0.000000 0.000000 1.000000\nvn 0.000000 1.000000 0.000000\n"
                                      "vn 1.000000 0.000000 0.000000\nvn 0.000000 0.000000 -1.000000\n"
                                      "f 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4\n");
}

TEST_F(ObjFixture, ALibraryNameWithBlanksIsWrittenWithUnderscores)
{
    // Blanks and backslashes of the file name become "_"; only "/"
    // separates folders.
    const std::pair<const char*, const char*> paths[] = {
        {"/a/my scene.obj", "/a/my_scene.mtl"},   {"back\\slash.obj", "back_slash.mtl"},
        {"/x y/a b\\c.OBJ", "/x y/a_b_c.mtl"},    {"tab\tname.obj", "tab_name.mtl"},
        {"/plain/scene.obj", "/plain/scene.mtl"}, {"noext", "noext.mtl"},
        // A folder's backslash is a character of the folder's name: kept.
        {"/a\\b/scene.obj", "/a\\b/scene.mtl"},     {"/a\\b/c d\\e.obj", "/a\\b/c_d_e.mtl"},
    };
    for (const auto& path : paths)
        EXPECT_EQ(VQmtWriterObj::LibraryPathFor(path.first), path.second) << path.first;

    VQmtNode* node = AddMesh(scene, scene->GetRootNode(), "mesh",
                             {VQmtVector4(0, 0, 0, 1), VQmtVector4(1, 0, 0, 1), VQmtVector4(1, 1, 0, 1)}, {{0, 1, 2}});
    VQmtSurfacePhong* red = VQmtSurfacePhong::Create(scene, "red");
    red->DiffuseColor.Set(qmtVectorTemplate3<double>(1.0, 0.0, 0.0));
    node->GetMesh()->AM(red, 0, node);
    VQmtWriterObj writer(*manager);
    ASSERT_TRUE(Write(Path("my scene.obj"), scene, false, true, &writer)) << error;
    EXPECT_EQ(Lines(Get(Path("my scene.obj")), "mtllib"), (std::vector<std::string>{"mtllib my_scene.mtl"}));
    EXPECT_TRUE(FileExist(Path("my_scene.mtl").c_str()));
    EXPECT_FALSE(FileExist(Path("my scene.mtl").c_str()));
    ASSERT_EQ(writer.GetWarnings().size(), 1u);
    EXPECT_EQ(writer.GetWarnings()[0].find("The material library is written as \"" + Path("my_scene.mtl") + "\""), 0u)
        << writer.GetWarnings()[0];

    VQmtScene* back = VQmtScene::Create(manager, "Back");
    ASSERT_TRUE(Read(Path("my scene.obj"), back)) << error;
    EXPECT_EQ(messages, "");
    VQmtNode* read = Find(back, "mesh");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetMesh()->GMC(0, read), 1);
    EXPECT_STREQ(read->GetMesh()->GM(0, 0, read)->GetName(), "red");
    back->Destroy();
}
