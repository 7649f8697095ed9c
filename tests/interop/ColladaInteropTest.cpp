// The Collada reader against independent programs: pycollada (package
// python3-collada, run by the system's /usr/bin/python3) writes a skinned,
// animated mesh with a camera and a light, and the assimp command-line tool
// (package assimp-utils) converts small OBJ and 3DS scenes that the test
// writes (a cube, two meshes with materials, a hierarchy) to Collada. Our
// reader reads each file with the node, mesh, vertex, face and material
// counts that "assimp info" reports for the same file; the OpenCOLLADA
// validator (package opencollada-tools) first checks the files against the
// schema. A missing program fails the test with a message that names the
// package to install (scripts/deps.sh installs them); nothing is skipped.
//
// The counts follow assimp's reading of a Collada file: one mesh per
// material of a geometry, one vertex per distinct position, normal and
// texture coordinate of that mesh, faces as triangles, and the root node.

#include "../qmtfilesdk/vqmtio/collada/ColladaStackCases.h"
#include "AssimpDump.h"
#include "ColladaSchemaCheck.h"
#include "PeerPrograms.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/collada/VQmtWriterCollada.h"
#include "vqmtio/obj/VQmtReaderObj.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <sstream>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {
typedef VQmtLayerElement E;

struct Counts
{
    long mNodes = -1;
    long mMeshes = -1;
    long mVertices = -1;
    long mFaces = -1;
    long mMaterials = -1;
};

std::ostream& operator<<(std::ostream& out, const Counts& c)
{
    return out << "nodes " << c.mNodes << ", meshes " << c.mMeshes << ", vertices " << c.mVertices << ", faces "
               << c.mFaces << ", materials " << c.mMaterials;
}

bool operator==(const Counts& a, const Counts& b)
{
    return a.mNodes == b.mNodes && a.mMeshes == b.mMeshes && a.mVertices == b.mVertices && a.mFaces == b.mFaces &&
           a.mMaterials == b.mMaterials;
}

Counts AssimpCounts(const std::string& path, std::string& output)
{
    int status = 0;
    output = RunCommand("assimp info '" + path + "' 2>/dev/null", status);
    Counts counts;
    if (status != 0)
        return counts;
    counts.mNodes = Field(output, "Nodes:");
    counts.mMeshes = Field(output, "Meshes:");
    counts.mVertices = Field(output, "Vertices:");
    counts.mFaces = Field(output, "Faces:");
    counts.mMaterials = Field(output, "Materials:");
    return counts;
}

// The value of a layer element at a corner (control point, corner number).
template <class T, class Element>
T At(const Element* element, int point, int corner, int polygon, T fallback)
{
    if (element == nullptr)
        return fallback;
    int index = element->GetMappingMode() == E::eByVertice        ? point
                : element->GetMappingMode() == E::eByPolygonVertex ? corner
                : element->GetMappingMode() == E::eByPolygon       ? polygon
                                                                   : 0;
    if (element->GetReferenceMode() != E::eDirect) {
        const std::vector<int> indices = Items(element->GetIndexArray());
        if (index < 0 || static_cast<size_t>(index) >= indices.size())
            return fallback;
        index = indices[static_cast<size_t>(index)];
    }
    const std::vector<T> direct = Items(element->GetDirectArray());
    return index >= 0 && static_cast<size_t>(index) < direct.size() ? direct[static_cast<size_t>(index)] : fallback;
}

Counts SceneCounts(VQmtScene& scene)
{
    Counts counts;
    counts.mNodes = 0;
    counts.mMeshes = 0;
    counts.mVertices = 0;
    counts.mFaces = 0;
    std::set<const void*> materials;
    std::vector<VQmtNode*> todo{scene.GetRootNode()};
    while (!todo.empty()) {
        VQmtNode* node = todo.back();
        todo.pop_back();
        ++counts.mNodes;
        for (int i = 0; i < node->GetChildCount(); ++i)
            todo.push_back(node->GetChild(i));
        VQmtMesh* mesh = node->GetMesh();
        if (mesh == nullptr)
            continue;
        const VQmtLayer* layer = mesh->GetLayer(0);
        const VQmtLayerElementMaterial* materialElement = layer != nullptr ? layer->GetMaterials() : nullptr;
        const VQmtLayerElementNormal* normals = layer != nullptr ? layer->GetNormals() : nullptr;
        const VQmtLayerElementUV* uvs = layer != nullptr ? layer->GetUVs() : nullptr;
        std::set<int> used;
        std::set<std::tuple<int, std::array<double, 8>>> vertices;
        int corner = 0;
        for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
            int materialIndex = 0;
            if (materialElement != nullptr) {
                const std::vector<int> indices = Items(materialElement->GetIndexArray());
                const size_t at = materialElement->GetMappingMode() == E::eByPolygon ? static_cast<size_t>(p) : 0;
                materialIndex = at < indices.size() ? indices[at] : 0;
            }
            used.insert(materialIndex);
            if (VQmtSurfaceMaterial* material = node->GetMaterial(materialIndex))
                materials.insert(material);
            counts.mFaces += mesh->GetPolygonSize(p) - 2;
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c, ++corner) {
                const int point = mesh->GetPolygonVertex(p, c);
                const VQmtVector4 position = mesh->GetControlPoints()[point];
                const VQmtVector4 normal = At(normals, point, corner, p, VQmtVector4(0.0, 0.0, 0.0, 0.0));
                const VQmtVector2 uv = At(uvs, point, corner, p, VQmtVector2(0.0, 0.0));
                vertices.insert(std::make_tuple(materialIndex,
                                                std::array<double, 8>{position[0], position[1], position[2], normal[0],
                                                                      normal[1], normal[2], uv[0], uv[1]}));
            }
        }
        counts.mMeshes += static_cast<long>(used.size());
        counts.mVertices += static_cast<long>(vertices.size());
    }
    counts.mMaterials = static_cast<long>(materials.size());
    return counts;
}

// The counts a peer finds in our file of the scene: our writer gives each
// camera and each directional or spot light a view node of its own, which
// our reader folds back and a peer keeps.
Counts PeerCounts(VQmtScene& scene)
{
    Counts counts = SceneCounts(scene);
    std::vector<VQmtNode*> todo{scene.GetRootNode()};
    while (!todo.empty()) {
        VQmtNode* node = todo.back();
        todo.pop_back();
        for (int i = 0; i < node->GetChildCount(); ++i)
            todo.push_back(node->GetChild(i));
        const VQmtLight* light = node->GetLight();
        if (node->GetCamera() != nullptr ||
            (light != nullptr && (light->GetLightType() == VQmtLight::eInfinite || light->GetLightType() == VQmtLight::eSpot)))
            ++counts.mNodes;
    }
    return counts;
}

// A 3DS chunk: id, length, payload.
std::string Chunk(uint16_t id, const std::string& payload)
{
    std::string out(6, '\0');
    const uint32_t length = static_cast<uint32_t>(6 + payload.size());
    out[0] = static_cast<char>(id & 0xFF);
    out[1] = static_cast<char>(id >> 8);
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(2 + i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return out + payload;
}

template <class T>
std::string Bytes(T value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

std::string Text(const std::string& text)
{
    return text + std::string(1, '\0');
}

// A 3DS mesh object of quads (as triangle pairs) using one material.
std::string Mesh3ds(const std::string& name, const std::vector<std::array<float, 3>>& points, const std::string& material)
{
    std::string vertices = Bytes<uint16_t>(static_cast<uint16_t>(points.size()));
    for (const auto& p : points)
        vertices += Bytes(p[0]) + Bytes(p[1]) + Bytes(p[2]);
    std::string faces;
    std::string faceMaterials;
    const uint16_t quads = static_cast<uint16_t>(points.size() / 4);
    for (uint16_t q = 0; q < quads; ++q) {
        const uint16_t a = static_cast<uint16_t>(4 * q);
        for (const std::array<uint16_t, 3>& t : {std::array<uint16_t, 3>{a, uint16_t(a + 1), uint16_t(a + 2)},
                                                 std::array<uint16_t, 3>{a, uint16_t(a + 2), uint16_t(a + 3)}})
            faces += Bytes(t[0]) + Bytes(t[1]) + Bytes(t[2]) + Bytes<uint16_t>(7);
    }
    for (uint16_t f = 0; f < 2 * quads; ++f)
        faceMaterials += Bytes(f);
    const std::string faceList = Bytes<uint16_t>(static_cast<uint16_t>(2 * quads)) + faces +
                                 Chunk(0x4130, Text(material) + Bytes<uint16_t>(static_cast<uint16_t>(2 * quads)) +
                                                   faceMaterials);
    return Chunk(0x4000, Text(name) + Chunk(0x4100, Chunk(0x4110, vertices) + Chunk(0x4120, faceList)));
}

std::string Material3ds(const std::string& name, unsigned char r, unsigned char g, unsigned char b)
{
    return Chunk(0xAFFF, Chunk(0xA000, Text(name)) + Chunk(0xA020, Chunk(0x0011, std::string{char(r), char(g), char(b)})));
}

// A keyframer node: id, name, parent (0xFFFF for none) and position.
std::string Node3ds(uint16_t id, const std::string& name, uint16_t parent, float x)
{
    auto track = [](uint16_t chunk, const std::string& key) {
        return Chunk(chunk, Bytes<uint16_t>(0) + Bytes<uint32_t>(0) + Bytes<uint32_t>(0) + Bytes<uint32_t>(1) +
                                Bytes<uint32_t>(0) + Bytes<uint16_t>(0) + key);
    };
    const float zero = 0.0f, one = 1.0f;
    return Chunk(0xB002, Chunk(0xB030, Bytes(id)) +
                             Chunk(0xB010, Text(name) + Bytes<uint16_t>(0) + Bytes<uint16_t>(0) + Bytes(parent)) +
                             Chunk(0xB013, Bytes(zero) + Bytes(zero) + Bytes(zero)) +
                             track(0xB020, Bytes(x) + Bytes(zero) + Bytes(zero)) +
                             track(0xB021, Bytes(zero) + Bytes(zero) + Bytes(zero) + Bytes(one)) +
                             track(0xB022, Bytes(one) + Bytes(one) + Bytes(one)));
}

std::vector<std::array<float, 3>> Quad(float x)
{
    return {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
}

const char kCube[] = "mtllib cube.mtl\n"
                     "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                     "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                     "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 1 0 0\nvn 0 1 0\nvn -1 0 0\n"
                     "g cube\nusemtl grey\n"
                     "f 1/1/1 4/4/1 3/3/1 2/2/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\nf 1/1/3 2/2/3 6/3/3 5/4/3\n"
                     "f 2/1/4 3/2/4 7/3/4 6/4/4\nf 3/1/5 4/2/5 8/3/5 7/4/5\nf 4/1/6 1/2/6 5/3/6 8/4/6\n";
const char kCubeMaterials[] = "newmtl grey\nKd 0.5 0.5 0.5\n";
const char kTwoMeshes[] = "mtllib two.mtl\n"
                          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                          "g left\nusemtl red\nf 1 2 3 4\nf 5 6 7 8\n"
                          "g right\nusemtl blue\nf 1 2 6 5\nusemtl red\nf 2 3 7 6\n";
const char kTwoMeshesMaterials[] = "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n";

// A node "face" under the parent holding a unit square of two triangles.
VQmtNode* AddFace(VQmtScene* scene, VQmtNode* parent)
{
    VQmtNode* face = VQmtNode::Create(scene, "face");
    parent->AddChild(face);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    face->SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    for (int i = 0; i < 4; ++i)
        mesh->GetControlPoints()[i] = VQmtVector4(i % 2, i / 2, 0.0, 1.0);
    const int corners[2][3] = {{0, 1, 3}, {0, 3, 2}};
    for (const auto& triangle : corners) {
        mesh->BeginPolygon();
        for (int corner : triangle)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    return face;
}

class ColladaInterop : public PeerFolderTest
{
protected:
    ColladaInterop() : PeerFolderTest("/tmp/daeinteropXXXXXX") {}

    std::string Put(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    VQmtScene* Read(const std::string& path)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Read");
        VQmtReaderCollada reader(*manager);
        bool read = reader.FileOpen(path.c_str());
        VString message;
        if (read) {
            VQmtStreamOptions* options = reader.GetReadOptions(false);
            read = reader.Read(scene, options);
            options->Destroy();
            reader.GetMessage(message);
            reader.FileClose();
        }
        EXPECT_TRUE(read) << path << ": " << reader.GetLastErrorString() << "\n" << static_cast<const char*>(message);
        return scene;
    }

    // Writes the scene with our writer.
    void Write(VQmtScene& scene, const std::string& path)
    {
        VQmtWriterCollada writer(*manager);
        ASSERT_TRUE(writer.FileCreate(path.c_str())) << writer.GetLastErrorString();
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(&scene, options)) << writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
    }

    // The check against the COLLADA 1.4.1 schema (the validator programs
    // of the schema's package accept elements that the schema does not).
    void ExpectValid(const std::string& path)
    {
        ASSERT_TRUE(HaveProgram("xmllint")) << "the program \"xmllint\" is missing: install the package libxml2-utils";
        std::string messages;
        EXPECT_TRUE(qmttest::ColladaSchemaValid(path, folder, messages)) << path << "\n" << messages;
    }

    // A file of our writer: valid by the schema, and loaded by pycollada.
    void ExpectPeersReadOurFile(const std::string& path)
    {
        ExpectValid(path);
        int status = 0;
        const std::string log =
            RunCommand("/usr/bin/python3 -c 'import collada, sys; collada.Collada(sys.argv[1])' '" + path + "' 2>&1",
                       status);
        EXPECT_EQ(status, 0) << "pycollada does not load " << path << "\n" << log;
    }

    // Runs a script of the system's python on a file; its output (standard
    // error too), its exit status in status.
    std::string RunPycollada(const char* script, const std::string& path, int& status)
    {
        const std::string file = folder + "/script.py";
        std::ofstream(file) << script;
        return RunCommand("/usr/bin/python3 '" + file + "' '" + path + "' 2>&1", status);
    }

    // Writes the scene with our writer.
    void WriteOurs(VQmtScene* scene, const std::string& path)
    {
        VQmtWriterCollada writer(*manager);
        ASSERT_TRUE(writer.FileCreate(path.c_str())) << writer.GetLastErrorString();
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
    }

    // Converts with "assimp export" and compares the counts of our read.
    // extraNodes: the further instances of a node, to which our reader gives
    // child nodes of their own (a node shows one attribute).
    void ExpectSameCounts(const std::string& input, long extraNodes = 0)
    {
        ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
        const std::string output = input + ".dae";
        int status = 0;
        const std::string log = RunCommand("assimp export '" + input + "' '" + output + "' 2>&1", status);
        ASSERT_EQ(status, 0) << log;
        std::string info;
        Counts peer = AssimpCounts(output, info);
        ASSERT_GE(peer.mNodes, 0) << info;
        peer.mNodes += extraNodes;
        VQmtScene* scene = Read(output);
        EXPECT_EQ(SceneCounts(*scene), peer) << info;
        scene->Destroy();
    }
};
} // namespace

TEST_F(ColladaInterop, ReadsTheSkinnedAnimatedSceneThatPycolladaWrites)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import collada' > /dev/null 2>&1"), 0)
        << "the Python module \"collada\" is missing: install the package python3-collada";
    const std::string path = folder + "/skinned.dae";
    int status = 0;
    const std::string log = RunCommand("/usr/bin/python3 '" + std::string(QMT_TEST_DATA_DIR) +
                                           "/fixtures/pycollada_skinned_scene.py' '" + path + "' 2>&1",
                                       status);
    ASSERT_EQ(status, 0) << log;
    ExpectValid(path);
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    std::string info;
    const Counts peer = AssimpCounts(path, info);
    VQmtScene* scene = Read(path);
    EXPECT_EQ(SceneCounts(*scene), peer) << info;
    VQmtNode* root = scene->GetRootNode();
    VQmtNode* skinned = root->FindChild("skinned", true, false);
    VQmtNode* tip = root->FindChild("tip", true, false);
    ASSERT_NE(skinned, nullptr);
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(skinned->GetMesh(), nullptr);
    VQmtSkin* skin = dynamic_cast<VQmtSkin*>(skinned->GetMesh()->GetDeformer(0));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetClusterCount(), Field(info, "Bones:"));
    EXPECT_EQ(skin->GetCluster(1)->GetLink(), tip);
    VFCurveNode* translation = tip->LclTranslation.GetVFCurveNode(false);
    ASSERT_NE(translation, nullptr);
    ASSERT_NE(translation->Get(1), nullptr);
    EXPECT_EQ(translation->Get(1)->FCurveGet()->KeyGetCount(), 3);
    EXPECT_NE(root->FindChild("camera", true, false)->GetCamera(), nullptr);
    EXPECT_NE(root->FindChild("light", true, false)->GetLight(), nullptr);
    EXPECT_EQ(Field(info, "Cameras:"), 1);
    EXPECT_EQ(Field(info, "Lights:"), 1);

    // Written again by our writer, the skinned, animated scene with its
    // camera and light reads in assimp with the same counts.
    const std::string ours = folder + "/ours.dae";
    WriteOurs(scene, ours);
    ExpectPeersReadOurFile(ours);
    std::string oursInfo;
    EXPECT_EQ(AssimpCounts(ours, oursInfo), PeerCounts(*scene)) << oursInfo;
    for (const char* label : {"Cameras:", "Lights:", "Bones:"})
        EXPECT_EQ(Field(oursInfo, label), Field(info, label)) << label << "\n" << oursInfo;
    EXPECT_GE(Field(oursInfo, "Animations:"), 1) << oursInfo;
    scene->Destroy();
}

TEST_F(ColladaInterop, ReadsWhatAssimpMakesOfAnObjCube)
{
    Put("cube.mtl", kCubeMaterials);
    ExpectSameCounts(Put("cube.obj", kCube));
}

TEST_F(ColladaInterop, ReadsWhatAssimpMakesOfTwoObjMeshesWithMaterials)
{
    Put("two.mtl", kTwoMeshesMaterials);
    // assimp writes the group of two materials as a node instancing two
    // geometries.
    ExpectSameCounts(Put("two.obj", kTwoMeshes), 1);
}

TEST_F(ColladaInterop, ReadsWhatAssimpMakesOfA3dsHierarchy)
{
    std::vector<std::array<float, 3>> box;
    for (float x : {0.0f, 1.5f})
        for (const auto& p : Quad(x))
            box.push_back(p);
    const std::string editor =
        Chunk(0x3D3D, Chunk(0x3D3E, Bytes<uint32_t>(3)) + Material3ds("red", 255, 0, 0) +
                          Material3ds("blue", 0, 0, 255) + Mesh3ds("parent", Quad(0), "red") +
                          Mesh3ds("child", box, "blue") + Mesh3ds("grandchild", Quad(4), "red"));
    const std::string keyframer =
        Chunk(0xB000, Chunk(0xB00A, Bytes<uint16_t>(5) + Text("MAXSCENE") + Bytes<uint32_t>(100)) +
                          Chunk(0xB008, Bytes<uint32_t>(0) + Bytes<uint32_t>(100)) + Node3ds(0, "parent", 0xFFFF, 0) +
                          Node3ds(1, "child", 0, 2) + Node3ds(2, "grandchild", 1, 1));
    ExpectSameCounts(Put("hierarchy.3ds", Chunk(0x4D4D, Chunk(0x0002, Bytes<uint32_t>(3)) + editor + keyframer)));
}

// Our writer's files as assimp reads them: scenes that our reader made of
// assimp's own files are written again, and assimp counts in our file the
// nodes, meshes, vertices, faces and materials that the written scene has.
TEST_F(ColladaInterop, AssimpReadsOurFilesWithOurCounts)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    Put("cube.mtl", kCubeMaterials);
    Put("two.mtl", kTwoMeshesMaterials);
    for (const std::string& input : {Put("cube.obj", kCube), Put("two.obj", kTwoMeshes)}) {
        SCOPED_TRACE(input);
        int status = 0;
        const std::string log = RunCommand("assimp export '" + input + "' '" + input + ".dae' 2>&1", status);
        ASSERT_EQ(status, 0) << log;
        VQmtScene* scene = Read(input + ".dae");
        const std::string ours = input + ".ours.dae";
        WriteOurs(scene, ours);
        ExpectPeersReadOurFile(ours);
        std::string info;
        const Counts peer = AssimpCounts(ours, info);
        EXPECT_EQ(SceneCounts(*scene), peer) << info;
        scene->Destroy();
    }
}

namespace {
// The cameras, lights and skin bones of a scene, as assimp counts them.
struct SceneParts
{
    long mCameras = 0;
    long mLights = 0;
    long mBones = 0;
};

SceneParts Parts(VQmtScene& scene)
{
    SceneParts parts;
    std::vector<VQmtNode*> todo{scene.GetRootNode()};
    while (!todo.empty()) {
        VQmtNode* node = todo.back();
        todo.pop_back();
        for (int i = 0; i < node->GetChildCount(); ++i)
            todo.push_back(node->GetChild(i));
        parts.mCameras += node->GetCamera() != nullptr ? 1 : 0;
        parts.mLights += node->GetLight() != nullptr ? 1 : 0;
        VQmtMesh* mesh = node->GetMesh();
        for (int d = 0; mesh != nullptr && d < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++d)
            parts.mBones += static_cast<VQmtSkin*>(mesh->GetDeformer(d, VQmtDeformer::eSKIN))->GetClusterCount();
    }
    return parts;
}

void ExpectPeerParts(const std::string& info, const SceneParts& parts)
{
    EXPECT_EQ(Field(info, "Cameras:"), parts.mCameras) << info;
    EXPECT_EQ(Field(info, "Lights:"), parts.mLights) << info;
    EXPECT_EQ(Field(info, "Bones:"), parts.mBones) << info;
}
} // namespace

// The example scene exported by the plug-in's Collada road: assimp and our
// reader count in it the same nodes, meshes, vertices, faces, materials,
// cameras, lights and bones; written again by our writer, assimp counts the
// same in our file.
TEST_F(ColladaInterop, AssimpAndOurReaderCountTheExampleSceneAlikeBothWays)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    const std::string path = folder + "/scene.dae";
    std::string log;
    ASSERT_TRUE(ExportExampleScene(path, "Collada DAE (*.dae)", log)) << log;
    ExpectValid(path);
    std::string info;
    const Counts peer = AssimpCounts(path, info);
    VQmtScene* scene = Read(path);
    EXPECT_EQ(PeerCounts(*scene), peer) << info;
    const SceneParts parts = Parts(*scene);
    ExpectPeerParts(info, parts);
    // The example's camera, light and three joints.
    EXPECT_EQ(parts.mCameras, 1);
    EXPECT_EQ(parts.mLights, 1);
    EXPECT_EQ(parts.mBones, 3);

    const std::string ours = folder + "/ours.dae";
    ASSERT_NO_FATAL_FAILURE(Write(*scene, ours));
    std::string oursInfo;
    EXPECT_EQ(AssimpCounts(ours, oursInfo), PeerCounts(*scene)) << oursInfo;
    ExpectPeerParts(oursInfo, parts);
    scene->Destroy();
}

// The example scene of the main command, exported through the host program
// by the plug-in's Collada translator: valid, loaded by pycollada, and read
// by assimp with the counts our reader finds, cameras and lights included.
TEST_F(ColladaInterop, AssimpReadsTheExampleSceneThatTheTranslatorWrites)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
#if defined(QMT_HOXA_PROGRAM) && defined(QMT_PLUGIN_FILE) && defined(QMT_EXAMPLES_DIR)
    const std::string path = folder + "/scene.dae";
    const std::string command = "cd '" QMT_EXAMPLES_DIR "' && '" QMT_HOXA_PROGRAM "' -q --empty-scene -p '" QMT_PLUGIN_FILE
                                "' -f scene.hxl -t DAE_QMT --export '" +
                                path + "' 2>&1";
    int status = 0;
    const std::string log = RunCommand(command, status);
    ASSERT_EQ(status, 0) << log;
    ExpectPeersReadOurFile(path);
    VQmtScene* back = Read(path);
    std::string info;
    const Counts peer = AssimpCounts(path, info);
    EXPECT_EQ(peer, PeerCounts(*back)) << info;
    int cameras = 0, lights = 0;
    std::vector<VQmtNode*> todo{back->GetRootNode()};
    while (!todo.empty()) {
        VQmtNode* node = todo.back();
        todo.pop_back();
        cameras += node->GetCamera() != nullptr ? 1 : 0;
        lights += node->GetLight() != nullptr ? 1 : 0;
        for (int i = 0; i < node->GetChildCount(); ++i)
            todo.push_back(node->GetChild(i));
    }
    EXPECT_EQ(Field(info, "Cameras:"), cameras) << info;
    EXPECT_EQ(Field(info, "Lights:"), lights) << info;
    EXPECT_GE(Field(info, "Animations:"), 1) << info;
    back->Destroy();
#else
    FAIL() << "the host program and the plug-in are not part of this build: build the targets hoxa and qmtplugin";
#endif
}

// A mesh under an animated parent, written by our writer in both transform
// forms: valid, loaded by pycollada, and read by assimp with our counts.
// With two shapes the mesh gets a morph controller whose targets are
// geometries only: valid and loaded by pycollada (assimp of this version
// resolves no geometry of a file that holds a morph controller, ours or
// not, so its counts are not asked for there).
TEST_F(ColladaInterop, PeersReadOurMorphedMeshUnderAnAnimatedParent)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    VQmtNode* parent = VQmtNode::Create(scene, "parent");
    scene->GetRootNode()->AddChild(parent);
    ASSERT_NE(parent->LclTranslation.GetVFCurveNode(true, take), nullptr);
    VFCurve* x = parent->LclTranslation.GetVFCurve("X", take);
    ASSERT_NE(x, nullptr);
    for (int k = 0; k < 3; ++k) {
        const int key = x->KeyInsert(VTime(k * 46186158000LL));
        x->KeySetValue(key, static_cast<float>(2 * k));
    }
    VQmtNode* face = AddFace(scene, parent);
    VQmtMesh* mesh = face->GetMesh();
    // A mesh without material gets a default one in assimp.
    mesh->InitMaterialIndices(E::eAllSame);
    mesh->AM(VQmtSurfacePhong::Create(scene, "skin"), 0, face);
    auto write = [&](const std::string& path, bool matrix) {
        VQmtWriterCollada writer(*manager);
        ASSERT_TRUE(writer.FileCreate(path.c_str())) << writer.GetLastErrorString();
        VQmtStreamOptions* options = writer.GetWriteOptions();
        options->GetOption("SINGLE MATRIX").Set(&matrix, eQmtBool);
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
        ExpectPeersReadOurFile(path);
    };
    for (bool matrix : {false, true}) {
        SCOPED_TRACE(matrix);
        const std::string path = folder + (matrix ? "/matrix.dae" : "/chain.dae");
        write(path, matrix);
        std::string info;
        EXPECT_EQ(AssimpCounts(path, info), SceneCounts(*scene)) << info;
        EXPECT_GE(Field(info, "Animations:"), 1) << info;
    }
    for (const char* name : {"smile", "frown"}) {
        VQmtShape* shape = VQmtShape::Create(scene, name);
        shape->InitControlPoints(4);
        for (int i = 0; i < 4; ++i)
            shape->GetControlPoints()[i] = VQmtVector4(i % 2, i / 2, name[0] == 's' ? 0.5 : -0.5, 1.0);
        ASSERT_GE(mesh->AddShape(shape, name), 0);
    }
    const std::string morphed = folder + "/morphed.dae";
    write(morphed, false);
    VQmtScene* back = Read(morphed);
    VQmtNode* read = back->GetRootNode()->FindChild("face", true, false);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetMesh(), nullptr);
    EXPECT_EQ(read->GetMesh()->GetShapeCount(), 2);
    EXPECT_EQ(SceneCounts(*back), SceneCounts(*scene));
    back->Destroy();
    scene->Destroy();
}

// A texture that stands without the model's material: its triangle is drawn
// with the texture's default material. pycollada finds one triangle on each
// material, the texture's image in the default material's diffuse, and
// every binding; the file is valid.
TEST_F(ColladaInterop, PycolladaReadsTheDefaultMaterialOfATexture)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* face = AddFace(scene, scene->GetRootNode());
    VQmtMesh* mesh = face->GetMesh();
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(E::eByVertice);
    uvs->SetReferenceMode(E::eDirect);
    for (int i = 0; i < 4; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(i % 2, i / 2));
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(E::eAllSame);
    mesh->AM(VQmtSurfacePhong::Create(scene, "skin"), 0, face);
    mesh->InitTextureIndices(E::eByPolygon, E::eDiffuseTextures);
    VQmtLayerElementTexture* element = mesh->GetLayer(0)->GetTextures(E::eDiffuseTextures);
    ASSERT_NE(element, nullptr);
    element->SetReferenceMode(E::eIndexToDirect);
    for (const char* name : {"wood", "decal"}) {
        VQmtTexture* texture = VQmtTexture::Create(scene, name);
        texture->SetFileName((std::string("/textures/") + name + ".png").c_str());
        texture->SetMaterialUse(name[0] == 'w' ? VQmtTexture::eMaterialUseModel : VQmtTexture::eMaterialUseDefault);
        element->GetDirectArray().Add(texture);
    }
    element->GetIndexArray().SetCount(2);
    element->GetIndexArray().SetAt(0, 0);
    element->GetIndexArray().SetAt(1, 1);

    const std::string path = folder + "/decal.dae";
    WriteOurs(scene, path);
    ExpectPeersReadOurFile(path);
    const char* script =
        "import collada, sys\n"
        "d = collada.Collada(sys.argv[1])\n"
        "for p in sorted(d.geometries[0].primitives, key=lambda p: p.material):\n"
        "    print(p.material, len(p))\n"
        "m = d.materials['decal-diffuse-Material']\n"
        "print(type(m.effect.diffuse).__name__, m.effect.diffuse.sampler.surface.image.path)\n"
        "n = d.scenes[0].nodes[0].children[0]\n"
        "print(sorted(b.symbol for b in n.materials))\n";
    int status = 0;
    const std::string log = RunPycollada(script, path, status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log,
              "decal-diffuse-Material 1\nskin 1\nMap file:///textures/decal.png\n"
              "['decal-diffuse-Material', 'skin']\n");
    scene->Destroy();
}

// The transform chain of our writer, read by pycollada: every node's world
// matrix is the library's, also below a camera and a spot light (the turn
// to Collada's view axis is theirs alone), and a camera and a spot light
// at the identity, or under a node with pre- and post-rotations of its
// own, look where the library's do (a camera down its node's X axis, rolled
// about it by its roll, a spot light down -Y).
TEST_F(ColladaInterop, PycolladaFindsOurWorldMatricesAndViewDirections)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* rig = VQmtNode::Create(scene, "rig");
    scene->GetRootNode()->AddChild(rig);
    rig->SetDefaultT(VQmtVector4(1.0, 2.0, 3.0, 1.0));
    rig->SetDefaultR(VQmtVector4(10.0, 20.0, 30.0, 0.0));
    rig->SetRotationActive(true);
    rig->SetPreRotation(VQmtNode::eSourcePivotSet, VQmtVector4(5.0, 0.0, -15.0, 0.0));
    rig->SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(12.0, -7.0, 40.0, 0.0));
    VQmtNode* arm = VQmtNode::Create(scene, "arm");
    rig->AddChild(arm);
    arm->SetDefaultT(VQmtVector4(0.0, 4.0, 0.0, 1.0));
    arm->SetDefaultR(VQmtVector4(0.0, 0.0, 45.0, 0.0));
    auto camera = [&](VQmtNode* parent, const char* name) {
        VQmtNode* node = VQmtNode::Create(scene, name);
        parent->AddChild(node);
        node->SetNodeAttribute(VQmtCamera::Create(scene, ""));
        return node;
    };
    auto spot = [&](VQmtNode* parent, const char* name) {
        VQmtNode* node = VQmtNode::Create(scene, name);
        parent->AddChild(node);
        VQmtLight* light = VQmtLight::Create(scene, "");
        light->SetLightType(VQmtLight::eSpot);
        node->SetNodeAttribute(light);
        return node;
    };
    camera(scene->GetRootNode(), "eye");
    spot(scene->GetRootNode(), "lamp");
    VQmtNode* turned = camera(arm, "turnedeye");
    turned->SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(0.0, 10.0, 5.0, 0.0));
    turned->SetRotationActive(true);
    // The lamp's rotation is not active: the library applies neither its
    // post-rotation nor its rotation order.
    arm->SetRotationOrder(VQmtNode::eSourcePivotSet, eEULER_ZYX);
    VQmtNode* turnedLamp = spot(arm, "turnedlamp");
    turnedLamp->SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(-20.0, 0.0, 0.0, 0.0));
    turned->GetCamera()->Roll.Set(30.0);
    // Children of a camera and of a light.
    for (VQmtNode* parent : {turned, turnedLamp}) {
        VQmtNode* child = VQmtNode::Create(scene, parent == turned ? "eyekid" : "lampkid");
        parent->AddChild(child);
        child->SetDefaultT(VQmtVector4(3.0, -1.0, 2.0, 1.0));
        child->SetDefaultR(VQmtVector4(0.0, 25.0, 0.0, 0.0));
    }

    const std::string path = folder + "/chain.dae";
    WriteOurs(scene, path);
    ExpectPeersReadOurFile(path);
    const char* script =
        "import collada, sys, numpy\n"
        "d = collada.Collada(sys.argv[1])\n"
        "def walk(node, parent):\n"
        "    if not isinstance(node, collada.scene.Node): return\n"
        "    world = parent.dot(node.matrix)\n"
        "    print('node', node.id, ' '.join('%.9f' % v for v in world.flatten()))\n"
        "    for c in node.children: walk(c, world)\n"
        "for n in d.scene.nodes: walk(n, numpy.identity(4))\n"
        "for o in list(d.scene.objects('camera')) + list(d.scene.objects('light')):\n"
        "    print('look', o.original.id, ' '.join('%.9f' % v for v in o.direction))\n"
        "for o in d.scene.objects('camera'):\n"
        "    print('up', o.original.id, ' '.join('%.9f' % v for v in o.up))\n";
    int status = 0;
    const std::string log = RunPycollada(script, path, status);
    ASSERT_EQ(status, 0) << log;

    // The library's world matrix holds the translation in row 3: the file's
    // (column vectors) is its transpose.
    auto world = [&](const char* name) {
        VQmtNode* node = scene->GetRootNode()->FindChild(name, true, false);
        EXPECT_NE(node, nullptr) << name;
        return node != nullptr ? node->GetGlobalFromCurrentTake(VTime(0)) : VQmtXMatrix();
    };
    std::istringstream lines(log);
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, id;
        fields >> kind >> id;
        std::vector<double> values;
        for (double v; fields >> v;)
            values.push_back(v);
        if (kind == "node" && (id == "rig" || id == "arm" || id == "eyekid" || id == "lampkid")) {
            ASSERT_EQ(values.size(), 16u) << line;
            const VQmtXMatrix ours = world(id.c_str());
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(values[static_cast<size_t>(4 * r + c)], ours.Get(c, r), 1e-5)
                        << id << " row " << r << " column " << c << "\n" << log;
            seen.insert(id);
        } else if (kind == "look") {
            ASSERT_EQ(values.size(), 3u) << line;
            // The node's name begins the element's id.
            std::string name;
            for (const char* candidate : {"turnedeye", "turnedlamp", "eye", "lamp"})
                if (name.empty() && id.compare(0, std::strlen(candidate), candidate) == 0)
                    name = candidate;
            ASSERT_FALSE(name.empty()) << line;
            const VQmtXMatrix ours = world(name.c_str());
            const bool isCamera = name.find("eye") != std::string::npos;
            // A camera looks down row 0 (X), a spot light down minus row 1 (-Y).
            const int row = isCamera ? 0 : 1;
            const double sign = isCamera ? 1.0 : -1.0;
            double length = 0.0;
            for (int c = 0; c < 3; ++c)
                length += ours.Get(row, c) * ours.Get(row, c);
            length = std::sqrt(length);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(values[static_cast<size_t>(c)], sign * ours.Get(row, c) / length, 1e-5)
                    << name << " component " << c << "\n" << log;
            seen.insert(name);
        } else if (kind == "up" && id.compare(0, 9, "turnedeye") == 0) {
            // The up vector (row 1) turned by the roll about the line of
            // sight (row 0), towards row 2.
            ASSERT_EQ(values.size(), 3u) << line;
            const VQmtXMatrix ours = world("turnedeye");
            const double angle = 30.0 * M_PI / 180.0;
            double up[3], length = 0.0;
            for (int c = 0; c < 3; ++c) {
                up[c] = std::cos(angle) * ours.Get(1, c) + std::sin(angle) * ours.Get(2, c);
                length += up[c] * up[c];
            }
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(values[static_cast<size_t>(c)], up[c] / std::sqrt(length), 1e-5)
                    << "up component " << c << "\n" << log;
            seen.insert("rolled");
        }
    }
    EXPECT_EQ(seen.size(), 9u) << log;
    // At the identity the directions are the axes themselves.
    EXPECT_NE(log.find("look eye-lib 1.000000000 -0.000000000 -0.000000000\n"), std::string::npos) << log;
    EXPECT_NE(log.find("look lamp-lib -0.000000000 -1.000000000 -0.000000000\n"), std::string::npos) << log;

    // Our reader takes the chain back to the same world matrices.
    VQmtScene* back = Read(path);
    for (const char* name : {"rig", "arm", "eye", "lamp", "turnedeye", "turnedlamp", "eyekid", "lampkid"}) {
        SCOPED_TRACE(name);
        VQmtNode* read = back->GetRootNode()->FindChild(name, true, false);
        ASSERT_NE(read, nullptr);
        const VQmtXMatrix got = read->GetGlobalFromCurrentTake(VTime(0));
        const VQmtXMatrix ours = world(name);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(got.Get(r, c), ours.Get(r, c), 1e-5) << r << " " << c;
    }
    // The view nodes fold back into their cameras and lights, with the roll.
    EXPECT_EQ(back->GetRootNode()->FindChild("turnedeye-View", true, false), nullptr);
    EXPECT_EQ(back->GetRootNode()->FindChild("turnedlamp-View", true, false), nullptr);
    VQmtNode* rolled = back->GetRootNode()->FindChild("turnedeye", true, false);
    ASSERT_NE(rolled, nullptr);
    ASSERT_NE(rolled->GetCamera(), nullptr);
    EXPECT_NEAR(rolled->GetCamera()->Roll.Get(), 30.0, 1e-9);
    back->Destroy();
    scene->Destroy();
}

// Transform stacks in any order: assimp and pycollada place each node of
// the documents, and of our Collada of them (read by our reader, written by
// our writer), where the product of its elements does. Neither peer reads a
// skew (assimp refuses the file), so the skewed node is checked in our file
// alone, where it stands as the chain of nodes our reader makes of it. The
// peers read a "lookat" each its own way (assimp keeps an up vector that is
// not at right angles to the view as it is, pycollada gives the inverse
// turn without the eye's place): the node placed at the eye and turned to
// look at the interest is checked in our file alone too, where both read it.
TEST_F(ColladaInterop, PeersPlaceStacksInAnyOrderAsWeDo)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import collada' > /dev/null 2>&1"), 0)
        << "the Python module \"collada\" is missing: install the package python3-collada";
    const std::vector<stackcases::Case> cases = stackcases::StaticCases();
    const std::string whole = folder + "/whole.dae";
    std::ofstream(whole) << stackcases::StackDocument(cases);
    std::vector<stackcases::Case> unskewed;
    for (const stackcases::Case& c : cases) {
        if (c.mName != "skew")
            unskewed.push_back(c);
    }
    const std::string document = folder + "/stacks.dae";
    std::ofstream(document) << stackcases::StackDocument(unskewed);
    VQmtScene* scene = Read(whole);
    const std::string ours = folder + "/ours.dae";
    WriteOurs(scene, ours);
    scene->Destroy();
    ExpectPeersReadOurFile(ours);
    const char* script = "import collada, sys, numpy\n"
                         "d = collada.Collada(sys.argv[1], ignore=[collada.DaeUnsupportedError])\n"
                         "def walk(node, parent):\n"
                         "    if not isinstance(node, collada.scene.Node): return\n"
                         "    world = parent.dot(node.matrix)\n"
                         "    print(node.id, ' '.join('%.9f' % v for v in world.flatten()))\n"
                         "    for c in node.children: walk(c, world)\n"
                         "for n in d.scene.nodes: walk(n, numpy.identity(4))\n";
    for (const std::string& path : {document, ours}) {
        const bool ourFile = path == ours;
        // Each peer's world matrix of every node, by the node's name or id.
        std::map<std::string, std::map<std::string, assimpdump::Matrix>> worlds;
        int status = 0;
        const std::string log = RunPycollada(script, path, status);
        ASSERT_EQ(status, 0) << log;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string id;
            assimpdump::Matrix m{};
            words >> id;
            for (int i = 0; i < 16; ++i)
                words >> m.m[i / 4][i % 4];
            worlds["pycollada"][id] = m;
        }
        const std::string dump = path + ".xml";
        const std::string dumpLog = RunCommand("assimp dump '" + path + "' '" + dump + "' 2>&1", status);
        ASSERT_EQ(status, 0) << dumpLog;
        std::ifstream dumped(dump);
        const std::string xml((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
        const assimpdump::DumpNodes nodes = assimpdump::ReadDumpNodes(xml);
        for (const auto& entry : nodes.matrices)
            worlds["assimp"][entry.first] = nodes.InDocument(entry.first);
        for (const stackcases::Case& c : cases) {
            if ((c.mName == "skew" || c.mName == "lookat") && !ourFile)
                continue;
            // Where the mesh stands: the node, or the innermost of its chain.
            const std::string shown = ourFile && c.mSheared ? c.mName + "_shear1" : c.mName;
            for (const auto& peer : worlds) {
                const auto found = peer.second.find(shown);
                ASSERT_NE(found, peer.second.end()) << peer.first << " has no node " << shown << " in " << path;
                for (int r = 0; r < 3; ++r)
                    for (int k = 0; k < 4; ++k)
                        EXPECT_NEAR(found->second.m[r][k], c.mWorld.m[r][k], 1e-5)
                            << peer.first << ", " << shown << " of " << path << ", row " << r << " column " << k;
            }
        }
    }
}

// Collada forms of other programs (images in an effect's scopes, surfaces
// by "init_planar", several libraries, per-vertex UVs, an accessor reading
// another source's array, a set numbered 100, links into another
// document): what our reader makes of each, written by our writer, gives
// pycollada and assimp the same texture.
TEST_F(ColladaInterop, PeersFindTheTextureOfEveryFormWeRead)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    const char* script =
        "import collada, os, sys\n"
        "d = collada.Collada(sys.argv[1])\n"
        "print(sorted(set(os.path.basename(m.effect.diffuse.sampler.surface.image.path) for m in d.materials\n"
        "                 if hasattr(m.effect.diffuse, 'sampler'))))\n";
    const std::string forms = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/forms/";
    for (const char* name : {"image_in_effect.dae", "image_in_profile.dae", "two_libraries.dae", "vertex_inputs.dae",
                             "valid_forms.dae", "linked_scene.dae"}) {
        SCOPED_TRACE(name);
        VQmtScene* scene = Read(forms + name);
        const std::string ours = folder + "/ours_" + name;
        WriteOurs(scene, ours);
        scene->Destroy();
        ExpectPeersReadOurFile(ours);
        int status = 0;
        const std::string log = RunPycollada(script, ours, status);
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(log, "['wood.png']\n");
        const std::string obj = folder + "/assimp_" + std::string(name) + ".obj";
        const std::string exported = RunCommand("assimp export '" + ours + "' '" + obj + "' 2>&1", status);
        ASSERT_EQ(status, 0) << exported;
        std::ifstream mtl(obj.substr(0, obj.size() - 4) + ".mtl");
        const std::string materials((std::istreambuf_iterator<char>(mtl)), std::istreambuf_iterator<char>());
        EXPECT_NE(materials.find("map_Kd"), std::string::npos) << materials;
        EXPECT_NE(materials.find("wood.png"), std::string::npos) << materials;
    }
}

// An OBJ mesh with an untextured blue quad and a textured one: the blue
// quad keeps its material and colour, and the placeholder texture of the
// untextured polygons is no image. pycollada finds each quad on its own
// material, the blue diffuse colour and only the texture's image; the file
// is valid and assimp reads both materials.
TEST_F(ColladaInterop, PeersFindTheColourOfUntexturedPolygonsOfATexturedMesh)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    Put("m.mtl", "newmtl T\nKd 1 0 0\nmap_Kd tex.png\nnewmtl P\nKd 0 0 1\n");
    Put("tex.png", "not read: only its name is written");
    const std::string obj = Put("b.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                         "v 2 0 0\nv 3 0 0\nv 3 1 0\nv 2 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                         "usemtl P\nf 1 2 3 4\nusemtl T\nf 5/1 6/2 7/3 8/4\n");
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtReaderObj reader(*manager);
    ASSERT_TRUE(reader.FileOpen(obj.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(false);
    ASSERT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
    options->Destroy();
    reader.FileClose();

    const std::string path = folder + "/b.dae";
    WriteOurs(scene, path);
    ExpectPeersReadOurFile(path);
    const char* script =
        "import collada, sys\n"
        "d = collada.Collada(sys.argv[1])\n"
        "for p in sorted(d.geometries[0].primitives, key=lambda p: p.material):\n"
        "    print(p.material, len(p))\n"
        "print(tuple(round(c, 3) for c in d.materials['P'].effect.diffuse[:3]))\n"
        "print(sorted(i.path.rsplit('/', 1)[-1] for i in d.images))\n";
    int status = 0;
    const std::string log = RunPycollada(script, path, status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log, "P 1\nT-diffuse-Material 1\n(0.0, 0.0, 1.0)\n['tex.png']\n");
    std::string info;
    const Counts counts = AssimpCounts(path, info);
    EXPECT_EQ(counts.mMeshes, 2) << info;
    EXPECT_EQ(counts.mMaterials, 2) << info;
    scene->Destroy();
}

// A skin none of whose clusters found its joint is no controller (one of
// no joints, which peers refuse): the mesh is written as plain geometry
// with a warning, the file is valid and the peers read the mesh.
TEST_F(ColladaInterop, PeersReadAMeshWhoseSkinHasNoJointAsPlainGeometry)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtMesh* mesh = AddFace(scene, scene->GetRootNode())->GetMesh();
    VQmtSkin* skin = VQmtSkin::Create(scene, "");
    mesh->AddDeformer(skin);
    VQmtCluster* cluster = VQmtCluster::Create(scene, "");
    cluster->SetLinkName("missingJoint");
    for (int i = 0; i < 4; ++i)
        cluster->AddControlPointIndex(i, 1.0);
    skin->AddCluster(cluster);

    const std::string path = folder + "/unjointed.dae";
    VQmtWriterCollada writer(*manager);
    ASSERT_TRUE(writer.FileCreate(path.c_str())) << writer.GetLastErrorString();
    VQmtStreamOptions* options = writer.GetWriteOptions();
    EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
    options->Destroy();
    writer.FileClose();
    EXPECT_EQ(writer.GetWarnings(),
              (std::vector<std::string>{"The skin of mesh face has no joint in the scene: the mesh is written without it."}));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("<controller"), std::string::npos) << text;
    EXPECT_NE(text.find("<instance_geometry url=\"#face-lib\""), std::string::npos) << text;
    ExpectPeersReadOurFile(path);
    std::string info;
    const Counts counts = AssimpCounts(path, info);
    EXPECT_EQ(counts.mMeshes, 1) << info;
    EXPECT_EQ(counts.mFaces, 2) << info;
    scene->Destroy();
}

// Names beyond ASCII stay in a Collada file (UTF-8 text) where an id may
// hold them: the file is valid and pycollada finds the node and material
// by their own names.
TEST_F(ColladaInterop, PeersReadNamesBeyondAsciiAsTheyAre)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* face = AddFace(scene, scene->GetRootNode());
    face->SetName("W\xc3\xbcrfel");
    face->GetMesh()->InitMaterialIndices(E::eAllSame);
    face->GetMesh()->AM(VQmtSurfacePhong::Create(scene, "Bl\xc3\xa5"), 0, face);
    const std::string path = folder + "/names.dae";
    WriteOurs(scene, path);
    ExpectPeersReadOurFile(path);
    const char* script = "import collada, sys\n"
                         "d = collada.Collada(sys.argv[1])\n"
                         "def ids(nodes):\n"
                         "    for n in nodes:\n"
                         "        if isinstance(n, collada.scene.Node):\n"
                         "            yield n.id\n"
                         "            yield from ids(n.children)\n"
                         "names = [i for i in ids(d.scenes[0].nodes) if not i.isascii()]\n"
                         "names += [m.id for m in d.materials]\n"
                         "sys.stdout.buffer.write((' '.join(names) + '\\n').encode('utf-8'))\n";
    int status = 0;
    const std::string log = RunPycollada(script, path, status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log, "W\xc3\xbcrfel Bl\xc3\xa5\n");
    scene->Destroy();
}
