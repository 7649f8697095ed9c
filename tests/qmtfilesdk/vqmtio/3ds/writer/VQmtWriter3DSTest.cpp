/*
 * Builds small scenes in memory, writes them as 3DS files and checks the result along two paths:
 * the toolkit database, which shows the raw records, and the reader, which shows what a scene
 * becomes after a round trip. The fixture holds the manager, the current scene, the loaded
 * database and a temporary folder, and its helpers work on whatever `scene` points to, so some
 * tests repoint it for a while. A write leaves its error, message and warnings in the fixture for
 * the test to compare. The toolkit keeps process-wide state, which is why teardown releases the
 * database, closes files and empties the error list. Two groups of tests need no fixture: they
 * call the renaming strategy and the track conversions directly.
 */
#include "MediaBytes.h"
#include "SceneComparison.h"

#include "animation/fcurve/VFCurve.h"
#include "base/core/VName.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/Material3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/toolkit/MeshSet3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/3ds/reader/VQmtReader3ds.h"
#include "vqmtio/3ds/writer/VQmtWriter3DS.h"
#include "vqmtio/3ds/writer/VRenamingStrategy3DS.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Time units in one frame at 30 a second: 46186158000 / 30 = 1539538600 with no remainder, so a
// frame number turns into a time without rounding.
const int64_t kFrame30 = 46186158000LL / 30;

class Writer3dsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "");
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array rather than a pointer to a literal.
        char folder[] = "/tmp/writer3dsXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
    }
    void TearDown() override
    {
        // The database, the open files and the error list belong to the toolkit and outlive the
        // manager. An error left in the list would make FtkStop3ds report a failure in the next
        // test that loads a file.
        ReleaseDatabase3ds(&db);
        CloseAllFiles3ds();
        ClearErrList3ds();
        manager->Destroy();
        std::system(("rm -rf " + dir).c_str());
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Writes the scene with the given options changed; false with the
    // error text in 'error'.
    bool Write(const std::string& path, const std::vector<std::pair<const char*, bool>>& switches = {},
               double rate = 0.0)
    {
        // A new writer for each call keeps the warnings and the last error of one write out of the
        // next, so a test can write several times and compare the texts of each.
        VQmtWriter3DS writer(*manager);
        // With the default rate of 0 no resampling rate is set, and the writer then samples
        // animation at the scene's own frame rate.
        if (rate > 0.0)
            writer.SetResamplingRate(rate);
        if (!writer.FileCreate(path.c_str())) {
            // On this path only `error` is filled; `message` and `warnings` still hold the texts
            // of an earlier write.
            error = writer.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = writer.GetWriteOptions();
        for (const auto& s : switches) {
            VQmtProperty option = options->GetOption(s.first);
            // Set reads the value through a pointer together with a type tag, so the variable
            // behind the pointer has to be a bool to match eQmtBool.
            const bool value = s.second;
            option.Set(&value, eQmtBool);
        }
        const bool written = writer.Write(scene, options);
        options->Destroy();
        // The texts are copied into the fixture's strings because the writer ends with this
        // function. A null error text becomes an empty string, since a std::string must not be
        // assigned a null pointer.
        error = writer.GetLastErrorString() != nullptr ? writer.GetLastErrorString() : "";
        VString text;
        writer.GetMessage(text);
        message = static_cast<const char*>(text);
        warnings.clear();
        for (const std::string& warning : writer.GetWarnings())
            warnings += warning + "\n";
        writer.FileClose();
        return written;
    }

    // Loads a written file into the toolkit database 'db'.
    void Load(const std::string& path)
    {
        // Releasing the former database first lets one test load several files in turn. The file
        // opened here is not closed here: TearDown does that with the other open files. A failed
        // ASSERT returns from this helper only, and the calling test goes on, so tests check
        // counts and records before they use them.
        ReleaseDatabase3ds(&db);
        file3ds* file = OpenFile3ds(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        InitDatabase3ds(&db);
        CreateDatabase3ds(file, db);
        ASSERT_FALSE(FtkStop3ds());
    }

    // Reads a file back with our reader into a new scene.
    VQmtScene* ReadBack(const std::string& path)
    {
        // The checks here are EXPECT and not ASSERT because gtest's ASSERT macros need a function
        // that returns void. After a failed read the caller therefore still gets a scene, though
        // perhaps an empty one, and has to check for the nodes it wants.
        VQmtScene* back = VQmtScene::Create(manager, "back");
        VQmtReader3ds reader(*manager);
        EXPECT_TRUE(reader.FileOpen(path.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        // Every key read as written: no key reduction.
        VQmtProperty filter = options->GetOption("FILTER");
        const bool off = false;
        filter.Set(&off, eQmtBool);
        EXPECT_TRUE(reader.Read(back, options)) << reader.GetLastErrorString();
        options->Destroy();
        reader.FileClose();
        return back;
    }

    VQmtNode* AddNode(VQmtNode* parent, const char* name)
    {
        // A null parent stands for the root of the current `scene`. As the node is created in that
        // same scene, repointing `scene` redirects all the Add helpers at once.
        VQmtNode* node = VQmtNode::Create(scene, name);
        (parent != nullptr ? parent : scene->GetRootNode())->AddChild(node);
        return node;
    }

    // A node at the top of the scene, placed at `at`.
    VQmtNode* AddPlaced(const char* name, const qmtVectorTemplate3<double>& at)
    {
        VQmtNode* node = AddNode(nullptr, name);
        node->LclTranslation.Set(at);
        return node;
    }

    // A camera or light node at the top of the scene, aimed at `aim` when
    // one is given.
    VQmtNode* AddCamera(const char* name, const qmtVectorTemplate3<double>& at, VQmtNode* aim = nullptr)
    {
        VQmtNode* node = AddPlaced(name, at);
        node->SetNodeAttribute(VQmtCamera::Create(scene, ""));
        if (aim != nullptr)
            node->SetTarget(aim);
        return node;
    }
    VQmtNode* AddLight(const char* name, VQmtLight::ELightType type, const qmtVectorTemplate3<double>& at,
                       VQmtNode* aim = nullptr)
    {
        VQmtNode* node = AddPlaced(name, at);
        VQmtLight* light = VQmtLight::Create(scene, "");
        light->LightType.Set(type);
        node->SetNodeAttribute(light);
        if (aim != nullptr)
            node->SetTarget(aim);
        return node;
    }

    // Builds a mesh from control points and polygons given as lists of indices into them. The
    // indices are not checked, so each must be below points.size(). The mesh gets no normals, UVs,
    // textures or materials; tests that need them add them afterwards.
    VQmtNode* AddMesh(VQmtNode* parent, const char* name, const std::vector<VQmtVector4>& points,
                      const std::vector<std::vector<int>>& polygons)
    {
        VQmtNode* node = AddNode(parent, name);
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        node->SetNodeAttribute(mesh);
        mesh->InitControlPoints(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            mesh->GetControlPoints()[i] = points[i];
        for (const auto& polygon : polygons) {
            mesh->BeginPolygon(-1);
            for (int corner : polygon)
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
        return node;
    }

    // The unit square in the plane z, its corners counterclockwise seen from +z, so {0, 1, 2, 3}
    // makes it one quad. Tests with several meshes pass different heights to keep them apart.
    static std::vector<VQmtVector4> Square(double z = 0.0)
    {
        return {VQmtVector4(0, 0, z), VQmtVector4(1, 0, z), VQmtVector4(1, 1, z), VQmtVector4(0, 1, z)};
    }

    // Keys a curve of a property: (frame at 30 a second, value) pairs.
    static void Key(VQmtObject* owner, const char* property, const char* channel,
                    const std::vector<std::pair<int, float>>& keys)
    {
        // The curve node is requested in the take "Default" before the channel's curve is fetched
        // from that take. A test that later compares with the source curve has to name the same
        // take.
        VQmtProperty found = owner->FindProperty(property);
        ASSERT_TRUE(found.IsValid()) << property;
        ASSERT_NE(found.GetVFCurveNode(true, "Default"), nullptr);
        VFCurve* curve = found.GetVFCurve(channel, "Default");
        ASSERT_NE(curve, nullptr);
        for (const auto& key : keys) {
            // KeyInsert gives the key's index, through which the value is then set. Frame 60
            // becomes 60 * 1539538600 = 92372316000, two seconds.
            const int at = curve->KeyInsert(VTime(key.first * kFrame30));
            curve->KeySetValue(at, key.second);
        }
    }

    static std::string Bytes(const std::string& path)
    {
        // A file that cannot be opened gives an empty string and no failure, so a test that
        // compares two files should also check that the bytes are not empty.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    VQmtSdkManager* manager = nullptr;
    // The scene that the Add helpers and Write use. Tests may point it at another scene for a time
    // and put the original back.
    VQmtScene* scene = nullptr;
    // Filled by Load and released by the next Load or by TearDown; a test does not release it.
    database3ds* db = nullptr;
    std::string dir;
    std::string error;
    std::string message;
    // The write's warnings, one a line.
    std::string warnings;
};

TEST(RenamingStrategy3ds, ReducedNamesAreShortAndUnique)
{
    // One strategy serves the whole table, so the order of the rows matters: each result depends
    // on the names given before. With a limit of 10 the base keeps 7 bytes and leaves 3 for a
    // number. "Teapot001" becomes "Teapot0"; "Teapot002" is cut to the same base and gets
    // "Teapot01". Of a name with "::" only the part up to the first one is dropped, so "a::b::c"
    // gives "b::c".
    VRenamingStrategy3DS strategy;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Box01", "Box01"},          {"Box01", "Box011"},    {"Box01", "Box012"},  {"Teapot001", "Teapot0"},
        {"Teapot002", "Teapot01"},   {"Group::Arm", "Arm"},  {"a::b::c", "b::c"},  {"Box011", "Box0111"},
        {"Cylinder01", "Cylinde"},   {"Cylinder02", "Cylinde1"}, {"box", "box"},
        // A cut falls between two UTF-8 characters, for the room and for a
        // number's room alike.
        {"abcdef\xc3\xa6g", "abcdef"}, {"abcde\xc3\xa6g", "abcde\xc3\xa6"}, {"abcde\xc3\xa6x", "abcde\xc3\xa6" "1"},
        {"\xe7\x8c\xab\xe7\x8c\xab\xe7\x8c\xab", "\xe7\x8c\xab\xe7\x8c\xab"},
    };
    for (const auto& c : cases) {
        std::string name = c.first;
        strategy.Rename(name, 10);
        EXPECT_EQ(name, c.second) << c.first;
    }
    // Many repeats of a 7-character name stay within 10 characters and
    // never repeat a name given before.
    std::set<std::string> given;
    // The first name has no number, so repeat 1000 is the first with a four-digit one. Seven
    // characters and four digits would make 11, so the base has to shrink further to stay within
    // 10.
    for (int i = 0; i < 1200; ++i) {
        std::string name = "LongNameShared";
        strategy.Rename(name, 10);
        EXPECT_LE(name.size(), 10u);
        EXPECT_TRUE(given.insert(name).second) << name;
    }
    VRenamingStrategy* clone = strategy.Clone();
    VName fresh("Box01");
    // The original has already given out "Box01" and would number it. False with an unchanged
    // current name shows that the clone starts with an empty record. The caller owns the clone and
    // deletes it.
    EXPECT_FALSE(clone->Rename(fresh)) << "a clone has seen no name";
    EXPECT_STREQ(fresh.GetCurrentName(), "Box01");
    delete clone;
}

// Twenty names that share their first seven characters all collapse to "SharedP", so uniqueness
// rests on the numbers alone: the first stays plain and the next gets 1. Scene names are compared
// after the write to show that the reduction touches only what goes into the file.
TEST_F(Writer3dsTest, NamesAreReducedInTheFileOnlyAndUnique)
{
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        names.push_back("SharedPrefix_" + std::to_string(i));
        AddMesh(nullptr, names.back().c_str(), Square(i), {{0, 1, 2, 3}});
    }
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, "AVeryLongMaterialName");
    scene->GetRootNode()->GetChild(0)->GetMesh()->AM(material, 0, scene->GetRootNode()->GetChild(0));
    ASSERT_TRUE(Write(Path("names.3ds"))) << error;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(scene->GetRootNode()->GetChild(i)->GetName(), names[size_t(i)]) << "the scene keeps its names";
    EXPECT_STREQ(material->GetName(), "AVeryLongMaterialName");

    Load(Path("names.3ds"));
    ASSERT_EQ(GetMeshCount3ds(db), 20u);
    std::set<std::string> inFile;
    for (uint32_t i = 0; i < 20; ++i) {
        mesh3ds* mesh = nullptr;
        GetMeshByIndex3ds(db, i, &mesh);
        ASSERT_NE(mesh, nullptr);
        EXPECT_LE(std::strlen(mesh->name), 10u);
        inFile.insert(mesh->name);
        // A record fetched by index is the caller's to release, separately from the database, so
        // each loop pass releases its own.
        RelMeshObj3ds(&mesh);
    }
    EXPECT_EQ(inFile.size(), 20u);
    EXPECT_EQ(inFile.count("SharedP"), 1u);
    EXPECT_EQ(inFile.count("SharedP1"), 1u);
    // Only the first mesh has a material; the other nineteen add no entry. Its name of 21
    // characters is cut to 12, a longer limit than the 7 of an object name.
    ASSERT_EQ(GetMaterialCount3ds(db), 1u);
    material3ds* written = nullptr;
    GetMaterialByIndex3ds(db, 0, &written);
    ASSERT_NE(written, nullptr);
    EXPECT_STREQ(written->name, "AVeryLongMat");
    ReleaseMaterial3ds(&written);
}

TEST_F(Writer3dsTest, MeshIsPlacedTriangulatedAndGrouped)
{
    VQmtNode* node = AddMesh(nullptr, "Quad", {VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0), VQmtVector4(1, 1, 0),
                                               VQmtVector4(0, 1, 0), VQmtVector4(0.5, 2, 0)},
                             {{0, 1, 2, 3}, {0, 1, 2, 3, 4}});
    // The scene's (x, y, z) is written as (x, -z, y), so (1, 2, 3) becomes (1, -3, 2). Vertex 0
    // lies at the mesh's own origin and shows exactly this offset, which means that vertices are
    // written already placed. The last three numbers of the matrix hold the same position, after
    // three rows for the axes.
    node->LclTranslation.Set(qmtVectorTemplate3<double>(1, 2, 3));
    ASSERT_TRUE(Write(Path("quad.3ds"))) << error;
    Load(Path("quad.3ds"));
    mesh3ds* mesh = nullptr;
    GetMeshByIndex3ds(db, 0, &mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->name, "Quad");
    ASSERT_EQ(mesh->vertexCount, 5u);
    EXPECT_FLOAT_EQ(mesh->vertices[0].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->vertices[0].y, -3.0f);
    EXPECT_FLOAT_EQ(mesh->vertices[0].z, 2.0f);
    const float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, -3, 2};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(mesh->localMatrix[i], matrix[i], 1e-6) << i;
    // A quad gives (0 1 2) (2 3 0), a pentagon (0 1 2) (2 3 0) (0 3 4).
    const std::vector<std::array<int, 3>> faces = {{0, 1, 2}, {2, 3, 0}, {0, 1, 2}, {2, 3, 0}, {0, 3, 4}};
    ASSERT_EQ(mesh->faceCount, faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
        EXPECT_EQ(mesh->faces[f].v1, faces[f][0]) << f;
        EXPECT_EQ(mesh->faces[f].v2, faces[f][1]) << f;
        EXPECT_EQ(mesh->faces[f].v3, faces[f][2]) << f;
        EXPECT_EQ(mesh->smoothGroups[f], 1u) << "no normals: one smoothing group";
    }
    // The mesh has no UVs, yet the record holds one texture vertex for each vertex.
    EXPECT_EQ(mesh->texVertexCount, mesh->vertexCount);
    EXPECT_EQ(mesh->matGroupCount, 0u);
    RelMeshObj3ds(&mesh);
}

// A triangle with a corner at a point that is no number is left out and
// the write says so: its corner would be written at another place (NaN as
// 0, where the mesh's first point lies), and read back as a triangle
// through that point twice. An infinity keeps its own corner, on its own
// axis, written as the largest number of its sign.
TEST_F(Writer3dsTest, TrianglesAtPointsThatAreNotFiniteAreLeftOutAndSaid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Three triangles share the edge 0-1 and differ in the third corner: point 2 has a NaN beside
    // its infinities, point 3 is ordinary and point 4 has an infinity only. The NaN decides, so
    // only the first triangle goes.
    AddMesh(nullptr, "Odd", {{0, 0, 0, 1}, {1, 0, 0, 1}, {nan, inf, -inf, 1}, {0, 0, 1, 1}, {0, inf, 0, 1}},
            {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}});
    ASSERT_TRUE(Write(Path("odd.3ds"))) << error;
    EXPECT_NE(warnings.find("1 triangle has a corner at a point that is not a number (NaN; the first in the mesh of "
                           "\"Odd\"), which no 3DS number holds: it is left out."),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("beyond the single precision of 3DS numbers"), std::string::npos) << warnings;
    Load(Path("odd.3ds"));
    mesh3ds* mesh = nullptr;
    GetMeshByIndex3ds(db, 0, &mesh);
    ASSERT_NE(mesh, nullptr);
    // The two faces left still use the indices 3 and 4: leaving out a triangle does not renumber
    // the points, so point 2 keeps its slot in the vertex list.
    ASSERT_EQ(mesh->faceCount, 2u);
    EXPECT_EQ(std::vector<int>({mesh->faces[0].v1, mesh->faces[0].v2, mesh->faces[0].v3}),
              (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(std::vector<int>({mesh->faces[1].v1, mesh->faces[1].v2, mesh->faces[1].v3}),
              (std::vector<int>{0, 1, 4}));
    // The scene's (0, inf, 0) is the file's (0, 0, inf): the largest float.
    EXPECT_EQ(mesh->vertices[4].x, 0.0f);
    EXPECT_EQ(mesh->vertices[4].y, 0.0f);
    EXPECT_EQ(mesh->vertices[4].z, FLT_MAX);
    RelMeshObj3ds(&mesh);
    // A mesh of such triangles only gives no mesh, said alike.
    VQmtScene* lone = VQmtScene::Create(manager, "Lone");
    // AddMesh and Write work on the member `scene`, so the second scene is swapped in for them.
    // The second swap restores the fixture's scene and leaves `lone` pointing at the extra one,
    // which is then destroyed. The result of Write is not checked, because only the warning
    // matters here.
    std::swap(lone, scene);
    AddMesh(nullptr, "Lone", {{0, 0, 0, 1}, {1, 0, 0, 1}, {nan, 0, 0, 1}}, {{0, 1, 2}});
    Write(Path("lone.3ds"));
    std::swap(lone, scene);
    lone->Destroy();
    EXPECT_NE(warnings.find("1 triangle has a corner at a point that is not a number (NaN; the first in the mesh of "
                           "\"Lone\")"),
              std::string::npos)
        << warnings;
}

// Object names hold 7 characters and a number, material names 12 and a
// number: the write says once how many names it cut or numbered, and the
// first; names that fit are not counted.
TEST_F(Writer3dsTest, NamesCutToTheFormatsLengthAreSaidOnce)
{
    VQmtNode* first = AddMesh(nullptr, "LongNodeName1", Square(), {{0, 1, 2, 3}});
    AddMesh(nullptr, "LongNodeName2", Square(), {{0, 1, 2, 3}});
    VQmtNode* kept = AddMesh(nullptr, "Short", Square(), {{0, 1, 2, 3}});
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, "AVeryLongMaterialName");
    first->GetMesh()->AM(material, 0, first);
    VQmtSurfacePhong* fits = VQmtSurfacePhong::Create(scene, "Red");
    kept->GetMesh()->AM(fits, 0, kept);
    ASSERT_TRUE(Write(Path("names.3ds"))) << error;
    // The count of 3 is made of "LongNodeName1", "LongNodeName2" and the material. "Short" and
    // "Red" fit and are left out. The example quoted is the first object, although the material is
    // cut too.
    EXPECT_EQ(warnings, "3 names cannot be written as they are in a 3DS file and were changed: \"LongNodeName1\" is "
                        "written \"LongNod\".\n");
    const std::string bytes = Bytes(Path("names.3ds"));
    // The length is given so that the zero becomes part of the searched text; without it the
    // string would end before the zero. Finding the zero proves that the name stops there: 12
    // characters and a zero make 13 bytes, 8 and a zero make 9.
    EXPECT_NE(bytes.find(std::string("AVeryLongMat\0", 13)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("LongNod1\0", 9)), std::string::npos);
    // All three names that were changed are now short, so a second write must give no warning at
    // all.
    first->SetName("One");
    scene->GetRootNode()->GetChild(1)->SetName("Two");
    material->SetName("Blue");
    ASSERT_TRUE(Write(Path("short.3ds"))) << error;
    EXPECT_EQ(warnings, "");
}

// Polygon 0 is given material 1 (blue) and polygon 1 material 0 (red), the reverse of the face
// order. The groups still come out in the order in which the materials were added to the node, Red
// first, and each lists the faces that use it: Red holds face 1 and Blue face 0.
TEST_F(Writer3dsTest, MaterialsFollowTheFacesThatUseThem)
{
    VQmtNode* node = AddMesh(nullptr, "Two", Square(), {{0, 1, 2}, {0, 2, 3}});
    VQmtMesh* mesh = node->GetMesh();
    VQmtSurfacePhong* red = VQmtSurfacePhong::Create(scene, "Red");
    red->DiffuseColor.Set(qmtVectorTemplate3<double>(1, 0, 0));
    red->Shininess.Set(20.0);
    VQmtSurfacePhong* blue = VQmtSurfacePhong::Create(scene, "Blue");
    mesh->AM(red, 0, node);
    mesh->AM(blue, 0, node);
    mesh->InitMaterialIndices(VQmtLayerElement::eByPolygon);
    mesh->GetLayer(0)->GetMaterials()->GetIndexArray().SetAt(0, 1);
    mesh->GetLayer(0)->GetMaterials()->GetIndexArray().SetAt(1, 0);
    ASSERT_TRUE(Write(Path("materials.3ds"))) << error;
    Load(Path("materials.3ds"));
    mesh3ds* record = nullptr;
    GetMeshByIndex3ds(db, 0, &record);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->matGroupCount, 2u);
    EXPECT_STREQ(record->matGroups[0].name, "Red");
    ASSERT_EQ(record->matGroups[0].faceCount, 1u);
    EXPECT_EQ(record->matGroups[0].faceIndices[0], 1u);
    EXPECT_STREQ(record->matGroups[1].name, "Blue");
    EXPECT_EQ(record->matGroups[1].faceIndices[0], 0u);
    RelMeshObj3ds(&record);
    material3ds* material = nullptr;
    GetMaterialByName3ds(db, "Red", &material);
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->diffuse.r, 1.0f);
    // The exponent is stored on a logarithmic scale: log2(20) / 10 is about 0.432, which whole
    // percents turn into 0.43. The tolerance of 0.01 covers that rounding.
    EXPECT_NEAR(material->shininess, std::log2(20.0) / 10.0, 0.01) << "a file holds whole percents";
    EXPECT_TRUE(material->twoSided);
    ReleaseMaterial3ds(&material);
}

TEST_F(Writer3dsTest, LargeMeshIsSplitIntoObjectsWithinTheLimits)
{
    // 100,000 vertices on a strip of quads: 49,999 quads, 99,998 triangles.
    const int columns = 50000;
    // Column i adds the points 2i and 2i + 1, and quad i joins it to the next column, so
    // neighbouring quads share two points. Both the 100,000 points and the 99,998 triangles exceed
    // the 65535 that one object may hold, so the strip has to be split by either count.
    std::vector<VQmtVector4> points;
    std::vector<std::vector<int>> polygons;
    for (int i = 0; i < columns; ++i) {
        points.emplace_back(i, 0, 0);
        points.emplace_back(i, 1, 0);
    }
    for (int i = 0; i + 1 < columns; ++i)
        polygons.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    AddMesh(nullptr, "BigStrip", points, polygons);
    // A second mesh whose name looks like a numbered part of the strip: the names made for the
    // parts must not clash with it.
    AddMesh(nullptr, "BigStrip1", Square(), {{0, 1, 2, 3}});
    ASSERT_TRUE(Write(Path("big.3ds"))) << error;
    Load(Path("big.3ds"));
    const uint32_t meshes = GetMeshCount3ds(db);
    ASSERT_EQ(meshes, 3u) << "two objects for the strip, one for the square";
    uint64_t vertices = 0;
    uint64_t faces = 0;
    std::set<std::string> names;
    for (uint32_t i = 0; i < meshes; ++i) {
        mesh3ds* mesh = nullptr;
        GetMeshByIndex3ds(db, i, &mesh);
        ASSERT_NE(mesh, nullptr);
        EXPECT_LE(mesh->vertexCount, 65535u);
        EXPECT_LE(mesh->faceCount, 65535u);
        names.insert(mesh->name);
        // The square has four vertices, so the condition on the count keeps it out of the strip's
        // sums.
        if (std::string(mesh->name) != "BigStrip1" && mesh->vertexCount > 4) {
            vertices += mesh->vertexCount;
            faces += mesh->faceCount;
        }
        RelMeshObj3ds(&mesh);
    }
    EXPECT_EQ(names.size(), 3u) << "every object its own name";
    EXPECT_EQ(faces, 99998u);
    // A cut between two neighbouring quads repeats one column, two points, which gives 100,002.
    // The upper bound allows for a second repeated column and no more; the face count must be
    // exact, since no triangle may be lost or doubled.
    EXPECT_GE(vertices, 100000u) << "vertices shared across the cut are in both objects";
    EXPECT_LE(vertices, 100004u);
    EXPECT_EQ(GetObjectNodeCount3ds(db), 3u) << "each object has its keyframer node";
}

// A full round trip: a group, a mesh below it with translation, rotation and scaling, a light and
// a camera are written and read into a new scene. The nodes are collected by name, so the test
// does not depend on the order in which the reader creates them or on extra nodes.
TEST_F(Writer3dsTest, ReadBackByOurReaderHoldsTheScene)
{
    VQmtNode* group = AddNode(nullptr, "Group");
    group->LclTranslation.Set(qmtVectorTemplate3<double>(5, 0, 0));
    VQmtNode* box = AddMesh(group, "Box", Square(1.0), {{0, 1, 2, 3}});
    box->LclTranslation.Set(qmtVectorTemplate3<double>(1, 2, 3));
    box->LclRotation.Set(qmtVectorTemplate3<double>(30, 0, 0));
    box->LclScaling.Set(qmtVectorTemplate3<double>(2, 2, 2));
    VQmtNode* lamp = AddNode(nullptr, "Lamp");
    VQmtLight* light = VQmtLight::Create(scene, "");
    lamp->SetNodeAttribute(light);
    light->LightType.Set(VQmtLight::ePoint);
    light->Intensity.Set(50.0);
    lamp->LclTranslation.Set(qmtVectorTemplate3<double>(0, 10, 0));
    VQmtNode* eye = AddNode(nullptr, "Eye");
    eye->SetNodeAttribute(VQmtCamera::Create(scene, ""));
    eye->LclTranslation.Set(qmtVectorTemplate3<double>(0, 0, 20));
    ASSERT_TRUE(Write(Path("scene.3ds"))) << error;

    VQmtScene* back = ReadBack(Path("scene.3ds"));
    std::map<std::string, VQmtNode*> nodes;
    // An explicit stack walks the whole tree. For nodes of equal name the map keeps the one
    // visited last.
    std::vector<VQmtNode*> stack{back->GetRootNode()};
    while (!stack.empty()) {
        VQmtNode* node = stack.back();
        stack.pop_back();
        nodes[node->GetName()] = node;
        for (int i = 0; i < node->GetChildCount(); ++i)
            stack.push_back(node->GetChild(i));
    }
    ASSERT_EQ(nodes.count("Box"), 1u);
    // Our reader names a dummy after its keyframer reference.
    ASSERT_EQ(nodes.count("$$$DUMMY.Group"), 1u);
    // An alias under the scene's own name lets the checks below treat all nodes alike.
    nodes["Group"] = nodes["$$$DUMMY.Group"];
    ASSERT_EQ(nodes.count("Lamp"), 1u);
    ASSERT_EQ(nodes.count("Eye"), 1u);
    EXPECT_EQ(nodes["Box"]->GetParent(), nodes["Group"]);
    // The file's values are one-key tracks: the read nodes carry them in
    // the take's curves.
    auto value = [](VQmtNode* node, const char* property) {
        // Starts from the property's own value and replaces each channel that has a curve with the
        // curve's value at time 0. A channel without a curve keeps the property's value.
        VQmtProperty found = node->FindProperty(property);
        double v[3] = {0.0, 0.0, 0.0};
        found.Get(v, eQmtDouble3);
        const char* channels[3] = {"X", "Y", "Z"};
        for (int k = 0; k < 3; ++k) {
            if (VFCurve* curve = found.GetVFCurve(channels[k]))
                v[k] = curve->Evaluate(VTime(0));
        }
        return std::array<double, 3>{v[0], v[1], v[2]};
    };
    // Both arrays list the box's translation, rotation and scaling and then the group's
    // translation. The box's values are relative to the group, so a reader that returned placed
    // values would give 6 and not 1 for the first.
    const std::array<double, 3> expected[] = {{1, 2, 3}, {30, 0, 0}, {2, 2, 2}, {5, 0, 0}};
    const std::array<double, 3> actual[] = {value(nodes["Box"], "Lcl Translation"),
                                            value(nodes["Box"], "Lcl Rotation"), value(nodes["Box"], "Lcl Scaling"),
                                            value(nodes["Group"], "Lcl Translation")};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[i][k], expected[i][k], 1e-4) << i << " " << k;
    }
    // The mesh keeps its own points, its quad two triangles.
    ASSERT_NE(nodes["Box"]->GetMesh(), nullptr);
    // The file holds vertices already placed in the scene. Getting Square(1.0) back shows that the
    // reader removes the placement again; otherwise the group's and the box's transform would
    // count twice.
    ASSERT_EQ(nodes["Box"]->GetMesh()->GetControlPointsCount(), 4);
    EXPECT_EQ(nodes["Box"]->GetMesh()->GetPolygonCount(), 2);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(nodes["Box"]->GetMesh()->GetControlPoints()[i][k], Square(1.0)[size_t(i)][k], 1e-4)
                << i << " " << k;
    }
    EXPECT_NEAR(value(nodes["Lamp"], "Lcl Translation")[1], 10.0, 1e-4);
    ASSERT_NE(nodes["Lamp"]->GetLight(), nullptr);
    EXPECT_NEAR(nodes["Lamp"]->GetLight()->Intensity.Get(), 50.0, 1e-4);
    ASSERT_NE(nodes["Eye"]->GetCamera(), nullptr);
}

// Follows one moving mesh along both paths. The toolkit database shows on which frames the keys
// lie and what they hold, first at 24 samples a second; the reader then shows that a file sampled
// at 30 gives curves with the scene's values.
TEST_F(Writer3dsTest, AnimationIsSampledAtTheExportRateAndReadsBack)
{
    VQmtNode* node = AddMesh(nullptr, "Mover", Square(), {{0, 1, 2, 3}});
    Key(node, "Lcl Translation", "X", {{0, 0.0f}, {30, 3.0f}, {60, -1.0f}});
    Key(node, "Lcl Rotation", "Y", {{0, 0.0f}, {60, 90.0f}});
    // 24 frames a second over 2 seconds: 49 samples, each on the nearest
    // 3DS frame.
    ASSERT_TRUE(Write(Path("moves.3ds"), {}, 24.0)) << error;
    Load(Path("moves.3ds"));
    kfmesh3ds* motion = nullptr;
    GetObjectMotionByIndex3ds(db, 0, &motion);
    ASSERT_NE(motion, nullptr);
    ASSERT_EQ(motion->posCount, 49u);
    // Sample k lies at k * 30 / 24 = 1.25k frames and is rounded: sample 1 at 1.25 goes to frame
    // 1, sample 4 to frame 5 exactly, and sample 48 to frame 60.
    EXPECT_EQ(motion->posKeys[1].time, 1u);
    EXPECT_EQ(motion->posKeys[4].time, 5u);
    EXPECT_EQ(motion->posKeys[48].time, 60u);
    // Each key holds the curve's value at its own frame.
    VFCurve* curveX = node->LclTranslation.GetVFCurve("X", "Default");
    for (uint32_t i = 0; i < motion->posCount; ++i)
        EXPECT_FLOAT_EQ(motion->posValues[i].x, curveX->Evaluate(VTime(motion->posKeys[i].time * kFrame30))) << i;
    // The scale has no curve, but its track has as many keys as the position track.
    EXPECT_EQ(motion->scaleCount, 49u);
    ReleaseObjectMotion3ds(&motion);

    ASSERT_TRUE(Write(Path("moves30.3ds"), {}, 30.0)) << error;
    // Two seconds at 30 a second, with both ends included.
    const int motion30Keys = 61;
    VQmtScene* back = ReadBack(Path("moves30.3ds"));
    VQmtNode* read = back->GetRootNode()->GetChildCount() > 0 ? back->GetRootNode()->GetChild(0) : nullptr;
    ASSERT_NE(read, nullptr);
    VFCurve* x = read->LclTranslation.GetVFCurve("X");
    ASSERT_NE(x, nullptr);
    VFCurve* source = node->LclTranslation.GetVFCurve("X", "Default");
    VFCurve* rotation = node->LclRotation.GetVFCurve("Y", "Default");
    // One key per exported frame, each evaluating to the scene's value.
    EXPECT_EQ(x->KeyGetCount(), motion30Keys);
    for (int k = 0; k < x->KeyGetCount(); ++k) {
        const VTime time = x->KeyGetTime(k);
        EXPECT_NEAR(x->Evaluate(time), source->Evaluate(time), 1e-4) << k;
        VFCurve* readY = read->LclRotation.GetVFCurve("Y");
        ASSERT_NE(readY, nullptr);
        // The tolerance is wider than for positions because a rotation is stored as an axis and an
        // angle and has to be turned back into angles per axis.
        EXPECT_NEAR(readY->Evaluate(time), rotation->Evaluate(time), 1e-2) << k;
    }
}

// Without a resampling rate the samples are taken at the scene's own rate:
// 10 frames a second over 2 seconds are 21 samples, every third 3DS frame;
// at the scene's 30, one a frame.
TEST_F(Writer3dsTest, AnimationIsSampledAtTheScenesRateWithoutAResamplingRate)
{
    VQmtNode* node = AddMesh(nullptr, "Mover", Square(), {{0, 1, 2, 3}});
    Key(node, "Lcl Translation", "X", {{0, 0.0f}, {60, 3.0f}});
    struct Case
    {
        double mRate;
        uint32_t mKeys;
        uint32_t mSecondKeyFrame;
    };
    // The motion lasts 60 frames, two seconds, so a rate r gives 2r + 1 keys and puts the second
    // on frame 30 / r: at 15 these are 31 keys and frame 2. The three rates divide 30 evenly, so
    // no rounding enters.
    const Case cases[] = {{10.0, 21u, 3u}, {30.0, 61u, 1u}, {15.0, 31u, 2u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mRate);
        scene->GetGlobalTimeSettings()->SetFrameRate(c.mRate);
        ASSERT_EQ(scene->GetGlobalTimeSettings()->GetFrameRate(), c.mRate);
        const std::string path = Path("rate" + std::to_string(int(c.mRate)) + ".3ds");
        ASSERT_TRUE(Write(path)) << error;
        Load(path);
        kfmesh3ds* motion = nullptr;
        GetObjectMotionByIndex3ds(db, 0, &motion);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->posCount, c.mKeys);
        ASSERT_GT(motion->posCount, 1u);
        EXPECT_EQ(motion->posKeys[1].time, c.mSecondKeyFrame);
        // Whatever the rate, the last key lies on the last frame of the motion; otherwise the end
        // of the animation would be cut.
        EXPECT_EQ(motion->posKeys[motion->posCount - 1].time, 60u);
        ReleaseObjectMotion3ds(&motion);
    }
}

// A write onto a full device fails with one reason: the file and what the
// system said, not the steps and the toolkit's code around it.
TEST_F(Writer3dsTest, AWriteOntoAFullDeviceSaysWhyOnce)
{
    // Linux's /dev/full can be opened, but writes to it fail with "No space left on device". The
    // text is compared as a whole, so a second reason or a toolkit code added to it would fail the
    // test.
    AddMesh(nullptr, "Box", Square(), {{0, 1, 2, 3}});
    EXPECT_FALSE(Write("/dev/full"));
    EXPECT_EQ(error, "The 3DS file could not be written: \"/dev/full\": No space left on device");
}

// The light's height and the camera's position are animated over 30 frames, giving 31 keys with
// both ends included. The camera has no target node, yet its record needs a target track, so the
// writer has to produce an aim point for each key.
TEST_F(Writer3dsTest, LightAndCameraMotionReadsBack)
{
    VQmtNode* lamp = AddNode(nullptr, "Lamp");
    VQmtLight* light = VQmtLight::Create(scene, "");
    light->LightType.Set(VQmtLight::ePoint);
    lamp->SetNodeAttribute(light);
    Key(lamp, "Lcl Translation", "Y", {{0, 5.0f}, {20, 10.0f}, {30, 8.0f}});
    VQmtNode* eye = AddNode(nullptr, "Eye");
    VQmtCamera* camera = VQmtCamera::Create(scene, "");
    eye->SetNodeAttribute(camera);
    Key(eye, "Lcl Translation", "X", {{0, -5.0f}, {30, 5.0f}});
    ASSERT_TRUE(Write(Path("lights.3ds"), {}, 30.0)) << error;

    Load(Path("lights.3ds"));
    kfcamera3ds* motion = nullptr;
    GetCameraMotionByIndex3ds(db, 0, &motion);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->posCount, 31u);
    EXPECT_EQ(motion->targetCount, 31u) << "a camera without a target node aims along its X axis";
    EXPECT_EQ(motion->fovCount, 31u);
    ReleaseCameraMotion3ds(&motion);

    VQmtScene* back = ReadBack(Path("lights.3ds"));
    VQmtNode* readLamp = nullptr;
    VQmtNode* readEye = nullptr;
    // The nodes are looked up by name, so the order of the root's children and any further nodes
    // beside them do not matter.
    for (int i = 0; i < back->GetRootNode()->GetChildCount(); ++i) {
        VQmtNode* child = back->GetRootNode()->GetChild(i);
        if (std::string(child->GetName()) == "Lamp")
            readLamp = child;
        if (std::string(child->GetName()) == "Eye")
            readEye = child;
    }
    ASSERT_NE(readLamp, nullptr);
    ASSERT_NE(readEye, nullptr);
    // The same check serves both nodes: each read key's value is compared with the source curve at
    // that key's own time. The source names the take "Default"; the read curve is fetched without
    // a take name.
    const struct
    {
        VQmtNode* source;
        VQmtNode* read;
        const char* channel;
    } tracks[] = {{lamp, readLamp, "Y"}, {eye, readEye, "X"}};
    for (const auto& track : tracks) {
        VFCurve* source = track.source->LclTranslation.GetVFCurve(track.channel, "Default");
        VFCurve* read = track.read->LclTranslation.GetVFCurve(track.channel);
        ASSERT_NE(read, nullptr) << track.channel;
        EXPECT_EQ(read->KeyGetCount(), 31);
        for (int k = 0; k < read->KeyGetCount(); ++k)
            EXPECT_NEAR(read->KeyGetValue(k), source->Evaluate(read->KeyGetTime(k)), 1e-4) << k;
    }
}

// Writes one scene twice and compares the files byte for byte. This also shows that the first
// write leaves behind nothing that changes the second.
TEST_F(Writer3dsTest, SameSceneGivesTheSameBytes)
{
    VQmtNode* node = AddMesh(nullptr, "Mover", Square(), {{0, 1, 2, 3}});
    Key(node, "Lcl Translation", "X", {{0, 0.0f}, {30, 3.0f}});
    VQmtNode* eye = AddNode(nullptr, "Eye");
    eye->SetNodeAttribute(VQmtCamera::Create(scene, ""));
    ASSERT_TRUE(Write(Path("a.3ds"))) << error;
    ASSERT_TRUE(Write(Path("b.3ds"))) << error;
    const std::string a = Bytes(Path("a.3ds"));
    // Without this check two files that could not be read would compare as equal empty strings.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, Bytes(Path("b.3ds")));
}

// Three failures at different stages: a folder that does not exist stops FileCreate, a null scene
// stops Write after the target was accepted, and a motion that is too long is refused for a scene
// that is otherwise valid. For the last two the earlier content has to survive, so creating the
// file must not empty the target.
TEST_F(Writer3dsTest, FailuresSayWhyAndLeaveTheTargetAlone)
{
    {
        VQmtWriter3DS writer(*manager);
        EXPECT_FALSE(writer.FileCreate(Path("missing/folder/x.3ds").c_str()));
    }
    const std::string path = Path("earlier.3ds");
    {
        // The inner block closes the stream, so the content is on disk before a writer takes the
        // path.
        std::ofstream earlier(path, std::ios::binary);
        earlier << "earlier content";
    }
    {
        VQmtWriter3DS writer(*manager);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        EXPECT_FALSE(writer.Write(nullptr, nullptr));
        EXPECT_STREQ(writer.GetLastErrorString(), "Invalid Document Handle");
    }
    EXPECT_EQ(Bytes(path), "earlier content") << "a writer that wrote nothing keeps the target";
    // An animation longer than a file can hold stops the write.
    VQmtNode* node = AddMesh(nullptr, "Long", Square(), {{0, 1, 2, 3}});
    // Frame 2000000 at 30 a second is more than 18 hours of motion.
    Key(node, "Lcl Translation", "X", {{0, 0.0f}, {2000000, 1.0f}});
    EXPECT_FALSE(Write(path));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_EQ(Bytes(path), "earlier content");
}

// One scene is written three times to the same path, with a different state of out/wood.png before
// each write: another file of that name, no file, and no file with the option switched off. The
// steps build on each other, so their order matters.
TEST_F(Writer3dsTest, TexturesAreCopiedBesideTheFileSafely)
{
    VQmtNode* node = AddMesh(nullptr, "Tex", Square(), {{0, 1, 2, 3}});
    VQmtMesh* mesh = node->GetMesh();
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, "Paint");
    mesh->AM(material, 0, node);
    const std::string sourceFolder = Path("src");
    ASSERT_EQ(std::system(("mkdir -p " + sourceFolder + " " + Path("out")).c_str()), 0);
    {
        std::ofstream texture(sourceFolder + "/wood.png", std::ios::binary);
        texture << qmttest::PngBytes("wood texture bytes");
    }
    VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
    texture->SetFileName((sourceFolder + "/wood.png").c_str());
    texture->SetMappingType(VQmtTexture::eMappingUV);
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mesh, "");
    // One texture covers the whole mesh: a single index, 0, points at the single entry of the
    // direct array.
    element->SetMappingMode(VQmtLayerElement::eAllSame);
    element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    element->GetDirectArray().Add(texture);
    element->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetDiffuseTextures(element);

    // A different file of the same name at the destination is kept and
    // reported.
    {
        std::ofstream other(Path("out/wood.png"), std::ios::binary);
        other << "another file";
    }
    ASSERT_TRUE(Write(Path("out/scene.3ds"))) << error;
    // The write still succeeds when the names clash. The copy is skipped and the message says so,
    // rather than the error text.
    EXPECT_EQ(Bytes(Path("out/wood.png")), "another file");
    EXPECT_NE(message.find("already exists and is another file"), std::string::npos) << message;

    std::remove(Path("out/wood.png").c_str());
    ASSERT_TRUE(Write(Path("out/scene.3ds"))) << error;
    EXPECT_EQ(Bytes(Path("out/wood.png")), qmttest::PngBytes("wood texture bytes"));
    Load(Path("out/scene.3ds"));
    material3ds* written = nullptr;
    GetMaterialByIndex3ds(db, 0, &written);
    ASSERT_NE(written, nullptr);
    // The record holds the bare file name without the source folder, as the copy lies beside the
    // 3DS file.
    EXPECT_STREQ(written->textureMap.name, "wood.png");
    ReleaseMaterial3ds(&written);

    // Without the texture option nothing is copied.
    std::remove(Path("out/wood.png").c_str());
    ASSERT_TRUE(Write(Path("out/scene.3ds"), {{"TEXTURE", false}})) << error;
    // The copy from the second write was removed above, so a file found here could only come from
    // this last write.
    std::ifstream none(Path("out/wood.png"));
    EXPECT_FALSE(none.good());
}

// Calls the writer's static conversions with hand-made channels and a single frame, with no scene
// or file, so a wrong sign or axis shows directly and not as a misplaced object.
TEST(Writer3dsTracks, KeysFromCurvesAndStaticValues)
{
    VQmtWriter3DS::Frames frames{0};
    VQmtWriter3DS::Channel r[3];
    r[0].value = 90.0f;
    keyheader3ds keys[2];
    kfrotkey3ds rotation[2];
    VQmtWriter3DS::Create3DSRotDataFromTCB(keys, rotation, r, frames);
    // 90 degrees about X is stored as the angle -pi/2 about +X: degrees become radians and the
    // sign turns round.
    EXPECT_NEAR(rotation[0].angle, -M_PI / 2, 1e-6);
    EXPECT_NEAR(rotation[0].x, 1.0f, 1e-6);
    // 7 sets the bits 0, 1 and 2, so tension, continuity and bias are all present in the key
    // header.
    EXPECT_EQ(keys[0].rflags, 7);
    r[0].value = 0.0f;
    VQmtWriter3DS::Create3DSRotDataFromTCB(keys, rotation, r, frames);
    EXPECT_EQ(rotation[0].angle, 0.0f);
    EXPECT_EQ(rotation[0].x, -1.0f) << "no rotation: angle 0 about -X";

    VQmtWriter3DS::Channel s[3];
    point3ds scale[1];
    VQmtWriter3DS::Create3DSScaleDataFromTCB(keys, scale, s, frames);
    EXPECT_EQ(scale[0].x, 1.0f) << "a zero scale is written as 1";
    s[2].value = 2.0f;
    VQmtWriter3DS::Create3DSScaleDataFromTCB(keys, scale, s, frames);
    // The scene's Z channel ends up in the file's Y. Unlike a position, a scale gets no minus sign
    // on the way.
    EXPECT_EQ(scale[0].y, 2.0f);

    // Rotations about one scene axis, in 3DS axes.
    const struct
    {
        double in[3];
        double out[3];
    } cases[] = {{{30, 0, 0}, {30, 0, 0}}, {{0, 30, 0}, {0, 0, 30}}, {{0, 0, 30}, {0, -30, 0}}};
    for (const auto& c : cases) {
        double out[3];
        // The axes follow the same rule as positions: a turn of 30 about the scene's Y becomes 30
        // about the file's Z, and one about Z becomes -30 about the file's Y.
        VQmtWriter3DS::ConvRTBto3DS(out, VQmtVector4(c.in[0], c.in[1], c.in[2]));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], c.out[k], 1e-9) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
}

} // namespace

// The toolkit's state is process-wide: two conversions (a file read into a
// database and written out again) on two threads take turns, and each
// writes the file it read.
// The writer finds textures in layer elements: a texture that the scene
// connects to a material's channel is moved there for the write, and the
// caller's scene gets its channel and layers back.
TEST_F(Writer3dsTest, ATextureOnAMaterialChannelIsWrittenAndLeftOnTheChannel)
{
    VQmtNode* node = AddMesh(nullptr, "Tex", Square(), {{0, 1, 2, 3}});
    VQmtMesh* mesh = node->GetMesh();
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    // Gives the four control points the coordinates (0, 0), (1, 0), (0, 1) and (1, 1), one for
    // each point in direct mode.
    for (int i = 0; i < 4; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(i % 2, i / 2));
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, "Paint");
    mesh->AM(material, 0, node);
    VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
    texture->SetFileName(Path("wood.png").c_str());
    texture->SetMappingType(VQmtTexture::eMappingUV);
    // The texture hangs on the material's property only, and no layer element refers to it. The
    // description taken next is the state that has to be found again after the write.
    material->DiffuseColor.ConnectSrcObject(texture);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);

    ASSERT_TRUE(Write(Path("scene.3ds"))) << error;
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    EXPECT_EQ(material->DiffuseColor.GetSrcObjectCount(), 1);
    // Null shows that the layer element made for the write is gone again. Together with the source
    // count of 1 this means that the texture was put back and not copied.
    EXPECT_EQ(mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures), nullptr);
    Load(Path("scene.3ds"));
    bool mapped = false;
    // All materials are searched, because the test fixes neither the place nor the name of the
    // entry that carries the texture.
    for (uint32_t i = 0; i < GetMaterialCount3ds(db); ++i) {
        material3ds* written = nullptr;
        GetMaterialByIndex3ds(db, i, &written);
        mapped = mapped || (written != nullptr && std::string(written->textureMap.name) == "wood.png");
        ReleaseMaterial3ds(&written);
    }
    EXPECT_TRUE(mapped) << "the texture did not reach the file";
}

TEST_F(Writer3dsTest, TwoThreadsConvertAtOnce)
{
    // The two files differ in node names and mesh count, so data that strayed from one conversion
    // into the other would change the bytes of a copy.
    AddMesh(nullptr, "First", Square(1.0), {{0, 1, 2, 3}});
    ASSERT_TRUE(Write(Path("first.3ds"))) << error;
    scene->GetRootNode()->GetChild(0)->SetName("Second");
    AddMesh(nullptr, "More", Square(2.0), {{0, 1, 2}});
    ASSERT_TRUE(Write(Path("second.3ds"))) << error;

    // Copies a file through a database of its own and counts the copies that match their source
    // byte for byte. The error state is asked once before the output is closed and once after, as
    // closing can fail too. The comparison comes after that close, when the copy is complete.
    auto convert = [this](const std::string& name, int rounds, int* good) {
        for (int round = 0; round < rounds; ++round) {
            const std::string target = Path(name + "-copy.3ds");
            file3ds* in = OpenFile3ds(Path(name + ".3ds").c_str(), "rb");
            database3ds* copy = nullptr;
            InitDatabase3ds(&copy);
            CreateDatabase3ds(in, copy);
            file3ds* out = OpenFile3ds(target.c_str(), "wb");
            WriteDatabase3ds(out, copy);
            bool ok = in != nullptr && out != nullptr && !FtkStop3ds();
            CloseFile3ds(out);
            ok = ok && !FtkStop3ds();
            ReleaseDatabase3ds(&copy);
            CloseFile3ds(in);
            if (ok && Bytes(target) == Bytes(Path(name + ".3ds")))
                ++*good;
        }
    };
    const int rounds = 40;
    // Each thread counts in its own element, and the main thread reads both only after the joins,
    // so the counters need no lock.
    int good[2] = {0, 0};
    std::thread first(convert, "first", rounds, &good[0]);
    std::thread second(convert, "second", rounds, &good[1]);
    first.join();
    second.join();
    EXPECT_EQ(good[0], rounds);
    EXPECT_EQ(good[1], rounds);
}

// A scene material named as a material the writer makes ("Default", or the
// name of a textured combination) keeps its own entry: every mesh's group
// names a material of its own colour.
TEST_F(Writer3dsTest, MadeMaterialNamesNeverShareAScenesMaterial)
{
    // The name the writer gives the textured combination of a lone mesh.
    VQmtNode* textured = AddMesh(nullptr, "Textured", Square(), {{0, 1, 2, 3}});
    VQmtMesh* texturedMesh = textured->GetMesh();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(texturedMesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    for (int i = 0; i < 4; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(i % 2, i / 2));
    texturedMesh->GetLayer(0)->SetUVs(uvs);
    texturedMesh->AM(VQmtSurfacePhong::Create(scene, "Paint"), 0, textured);
    VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
    texture->SetFileName(Path("wood.png").c_str());
    texture->SetMappingType(VQmtTexture::eMappingUV);
    texturedMesh->InitTextureIndices(VQmtLayerElement::eAllSame, VQmtLayerElement::eDiffuseTextures);
    texturedMesh->AT(texture, 0, VQmtLayerElement::eDiffuseTextures);
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // the write looks for it.
    std::ofstream(Path("wood.png")) << "pixels";
    ASSERT_TRUE(Write(Path("lone.3ds"))) << error;
    Load(Path("lone.3ds"));
    mesh3ds* record = nullptr;
    GetMeshByIndex3ds(db, 0, &record);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->matGroupCount, 1u);
    // The made name is read from a first file rather than spelled out here, so the clash below
    // stays a clash if the writer changes how it forms such names.
    const std::string madeName = record->matGroups[0].name;
    RelMeshObj3ds(&record);

    // Scene materials of those names on meshes of their own, and a mesh
    // without any material.
    for (const std::string& name : {madeName, std::string("Default")}) {
        // The node name is "Own" and three letters of the material's name, six characters in all.
        // It fits the limit of 7, so it reaches the file uncut and the checks below can recognise
        // it.
        VQmtNode* node = AddMesh(nullptr, ("Own" + name.substr(0, 3)).c_str(), Square(1.0), {{0, 1, 2}});
        VQmtSurfacePhong* own = VQmtSurfacePhong::Create(scene, name.c_str());
        // Pure red marks a material that belongs to the scene; the checks below use it to tell
        // such a material from one the writer made.
        own->DiffuseColor.Set(qmtVectorTemplate3<double>(1, 0, 0));
        node->GetMesh()->AM(own, 0, node);
    }
    AddMesh(nullptr, "Bare", Square(2.0), {{0, 1, 2}});
    ASSERT_TRUE(Write(Path("shared.3ds"))) << error;
    Load(Path("shared.3ds"));
    std::map<std::string, std::string> groupOf;
    for (uint32_t i = 0; i < GetMeshCount3ds(db); ++i) {
        GetMeshByIndex3ds(db, i, &record);
        ASSERT_NE(record, nullptr);
        // A mesh has one group here; with more, the map would keep only the last.
        for (uint32_t g = 0; g < record->matGroupCount; ++g)
            groupOf[record->name] = record->matGroups[g].name;
        RelMeshObj3ds(&record);
    }
    std::set<std::string> names;
    for (const auto& entry : groupOf)
        EXPECT_TRUE(names.insert(entry.second).second) << entry.first << " shares " << entry.second;
    // Each mesh's group is followed to its material. The colour must be red exactly for the "Own"
    // meshes, and a texture map must be present exactly for the textured one, whose name still
    // starts with "Tex" after the cut. If two materials shared an entry, at least one mesh would
    // show the wrong colour or map.
    for (const auto& entry : groupOf) {
        material3ds* material = nullptr;
        GetMaterialByName3ds(db, entry.second.c_str(), &material);
        ASSERT_NE(material, nullptr) << entry.second;
        const bool own = entry.first.compare(0, 3, "Own") == 0;
        EXPECT_EQ(material->diffuse.r == 1.0f && material->diffuse.g == 0.0f, own) << entry.first;
        EXPECT_EQ(material->textureMap.name[0] != 0, entry.first.compare(0, 3, "Tex") == 0) << entry.first;
        ReleaseMaterial3ds(&material);
    }
}

// Repeats of one name are numbered without a scan from 1 per repeat. The
// count is the proof, not the clock: a scan from 1 would try 1.25 * 10^9
// candidates (each a new name and a set insert) for these repeats, more
// than a run finishes within the test's timeout, while the numbering from
// the last number given tries one each.
// (bench_renaming_strategy_3ds prints the time beside std::set inserts.)
TEST(RenamingStrategy3ds, ManyRepeatsOfOneNameAreNumberedInLinearTime)
{
    const int repeats = 50000;
    VRenamingStrategy3DS strategy;
    std::set<std::string> given;
    for (int i = 0; i < repeats; ++i) {
        std::string name = "Box";
        strategy.Rename(name, 10);
        given.insert(name);
    }
    EXPECT_EQ(given.size(), size_t(repeats));
    std::string next = "Box";
    strategy.Rename(next, 10);
    // The first "Box" stayed plain and the next 49,999 took the numbers 1 to 49999, so 50000
    // follows. The exact value shows that no number was skipped.
    EXPECT_EQ(next, "Box" + std::to_string(repeats));
}

// A database written to a file open for reading is an error.
TEST_F(Writer3dsTest, WritingADatabaseToAFileOpenForReadingFails)
{
    AddMesh(nullptr, "Box", Square(), {{0, 1, 2, 3}});
    ASSERT_TRUE(Write(Path("box.3ds"))) << error;
    const std::string before = Bytes(Path("box.3ds"));
    Load(Path("box.3ds"));
    file3ds* reading = OpenFile3ds(Path("box.3ds").c_str(), "rb");
    ASSERT_NE(reading, nullptr);
    // Emptying the list first makes sure that the error found afterwards comes from this write and
    // not from the load.
    ClearErrList3ds();
    WriteDatabase3ds(reading, db);
    EXPECT_TRUE(FtkStop3ds());
    CloseFile3ds(reading);
    // The bytes are read after the close, so anything that closing might still have written would
    // show up too.
    EXPECT_EQ(Bytes(Path("box.3ds")), before);
}

// The node that aims a camera or a spot light travels in that record's
// target track: a file read and written again holds the same nodes each
// trip, not a new dummy per target. A mesh that a camera aims at stays a mesh.
TEST_F(Writer3dsTest, TargetsReadBackAreWrittenAsTargetsNotAsNewDummies)
{
    VQmtNode* box = AddMesh(nullptr, "Box", Square(), {{0, 1, 2, 3}});
    AddCamera("Eye", qmtVectorTemplate3<double>(0, 0, 20), AddPlaced("Aim", qmtVectorTemplate3<double>(1, 2, 3)));
    AddLight("Spot", VQmtLight::eSpot, qmtVectorTemplate3<double>(0, 10, 0), AddNode(nullptr, "SpotAim"));
    // The watcher aims at a mesh and not at an empty node. The mesh has to stay in the file as an
    // object, and the camera's aim comes back as a separate node, "Watcher.Target".
    AddCamera("Watcher", qmtVectorTemplate3<double>(0, 0, 0), box);

    // The names of a scene's nodes, and how many of them are dummies.
    auto names = [](VQmtScene* of) {
        // A multiset keeps repeated names, so a second node of the same name would make the trips
        // differ.
        std::multiset<std::string> found;
        for (int i = 0; i < of->GetNodeCount(); ++i)
            found.insert(of->GetNode(i)->GetName());
        return found;
    };
    VQmtScene* original = scene;
    std::vector<std::multiset<std::string>> trips;
    for (int trip = 0; trip < 3; ++trip) {
        const std::string path = Path("trip" + std::to_string(trip) + ".3ds");
        ASSERT_TRUE(Write(path)) << error;
        // The scene just read becomes the source of the next write, so each trip starts from the
        // result of the one before. Trip 0 is the reference and not the original scene, because
        // the aim nodes come back with other names: "Aim" as "Eye.Target".
        scene = ReadBack(path);
        trips.push_back(names(scene));
    }
    // Puts the fixture's own scene back, as the helpers and Write use this member.
    scene = original;
    EXPECT_EQ(trips[1], trips[0]);
    EXPECT_EQ(trips[2], trips[0]);
    for (const char* name : {"Box", "Eye", "Eye.Target", "Spot", "Spot.Target", "Watcher", "Watcher.Target"})
        EXPECT_EQ(trips[0].count(name), 1u) << name;
    for (const std::string& name : trips[0])
        EXPECT_EQ(name.find("$$$DUMMY"), std::string::npos) << name;

    // The target that is not written as a node of its own still aims: the
    // camera's target track holds its place.
    Load(Path("trip0.3ds"));
    kfcamera3ds* motion = nullptr;
    GetCameraMotionByName3ds(db, "Eye", &motion);
    ASSERT_NE(motion, nullptr);
    ASSERT_GE(motion->targetCount, 1u);
    double expected[3];
    // The expected place is converted with the writer's own function, because the track holds file
    // axes and the node was placed in scene axes.
    VQmtWriter3DS::ConvTTBto3DS(expected, VQmtVector4(1, 2, 3));
    EXPECT_NEAR(motion->targetValues[0].x, expected[0], 1e-4);
    EXPECT_NEAR(motion->targetValues[0].y, expected[1], 1e-4);
    EXPECT_NEAR(motion->targetValues[0].z, expected[2], 1e-4);
    ReleaseCameraMotion3ds(&motion);
}

// A file without animation holds one key per track. Read back, each such key
// is the node's place: written again and read again, cameras, their aims,
// lights and plain nodes stand where they stood.
TEST_F(Writer3dsTest, PlacesHeldByOneKeyTracksSurviveTwoTrips)
{
    VQmtNode* box = AddMesh(nullptr, "Box", Square(), {{0, 1, 2, 3}});
    box->LclTranslation.Set(qmtVectorTemplate3<double>(1, 2, 3));
    AddCamera("Eye", qmtVectorTemplate3<double>(0, 4, 20), AddPlaced("Aim", qmtVectorTemplate3<double>(1, -2, 3)));
    AddLight("Spot", VQmtLight::eSpot, qmtVectorTemplate3<double>(0, 10, -2),
             AddPlaced("SpotAim", qmtVectorTemplate3<double>(3, 0, 1)));
    AddLight("Lamp", VQmtLight::ePoint, qmtVectorTemplate3<double>(-4, 6, 2));
    // Keyed by the names the reader gives, so the aims appear as "Eye.Target" and "Spot.Target".
    // The coordinates of a place differ from each other and several are negative, so a swapped
    // axis or a lost sign shows up.
    const std::map<std::string, std::array<double, 3>> expected = {
        {"Box", {1, 2, 3}},       {"Eye", {0, 4, 20}},      {"Eye.Target", {1, -2, 3}},
        {"Spot", {0, 10, -2}},    {"Spot.Target", {3, 0, 1}}, {"Lamp", {-4, 6, 2}}};

    VQmtScene* original = scene;
    for (int trip = 0; trip < 2; ++trip) {
        const std::string path = Path("trip" + std::to_string(trip) + ".3ds");
        ASSERT_TRUE(Write(path)) << error;
        scene = ReadBack(path);
        for (const auto& place : expected) {
            VQmtNode* node = nullptr;
            // The second condition ends the search at the first node of that name.
            for (int i = 0; i < scene->GetNodeCount() && node == nullptr; ++i) {
                if (place.first == scene->GetNode(i)->GetName())
                    node = scene->GetNode(i);
            }
            ASSERT_NE(node, nullptr) << place.first << " trip " << trip;
            // The node's own value and its curves at time 0 both hold the place.
            double value[3];
            node->LclTranslation.Get(value, eQmtDouble3);
            const char* channels[3] = {"X", "Y", "Z"};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(value[k], place.second[size_t(k)], 1e-5) << place.first << " " << k << " trip " << trip;
                if (VFCurve* curve = node->LclTranslation.GetVFCurve(channels[k])) {
                    EXPECT_NEAR(curve->Evaluate(VTime(0)), place.second[size_t(k)], 1e-5)
                        << place.first << " curve " << k << " trip " << trip;
                }
            }
        }
    }
    scene = original;
}
