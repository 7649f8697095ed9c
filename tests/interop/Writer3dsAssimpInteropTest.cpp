// The 3DS writer against an independent program, the assimp command-line
// tool (package assimp-utils, installed by scripts/deps.sh): files our
// writer makes are read by "assimp info" with the node, mesh, vertex, face,
// material, camera and light counts of our scene, and with every node name
// unique. A missing assimp (or, for the example scene, a missing host
// program) fails the test with a message that names what to install.
//
// The counts follow the peer's reading of a 3DS file: one root node of its
// own above the file's nodes, one vertex per face corner (the writer always
// gives texture vertices), faces as triangles, and one mesh object per 3DS
// mesh (a mesh split to the format's limits counts once per part).

#include "PeerPrograms.h"

#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/3ds/reader/VQmtReader3ds.h"
#include "vqmtio/3ds/writer/VQmtWriter3DS.h"

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {
const int64_t kTicksPerFrame30 = 46186158000LL / 30;

class Writer3dsAssimpInterop : public PeerFolderTest
{
protected:
    Writer3dsAssimpInterop() : PeerFolderTest("/tmp/tdswriterinteropXXXXXX") {}
    void TearDown() override
    {
        CloseAllFiles3ds();
        ClearErrList3ds();
        PeerFolderTest::TearDown();
    }
};

const char kMissingAssimp[] =
    "the program \"assimp\" is missing: install the package assimp-utils (scripts/deps.sh installs it)";

struct Counts3ds
{
    long nodes = 0;
    long meshes = 0;
    long vertices = 0;
    long faces = 0;
    long materials = 0;
    long cameras = 0;
    long lights = 0;
};

std::ostream& operator<<(std::ostream& out, const Counts3ds& c)
{
    return out << "nodes " << c.nodes << ", meshes " << c.meshes << ", vertices " << c.vertices << ", faces "
               << c.faces << ", materials " << c.materials << ", cameras " << c.cameras << ", lights " << c.lights;
}

bool operator==(const Counts3ds& a, const Counts3ds& b)
{
    return a.nodes == b.nodes && a.meshes == b.meshes && a.vertices == b.vertices && a.faces == b.faces &&
           a.materials == b.materials && a.cameras == b.cameras && a.lights == b.lights;
}

Counts3ds PeerCounts(const std::string& info)
{
    Counts3ds c;
    c.nodes = Field(info, "Nodes:");
    c.meshes = Field(info, "Meshes:");
    c.vertices = Field(info, "Vertices:");
    c.faces = Field(info, "Faces:");
    c.materials = Field(info, "Materials:");
    c.cameras = Field(info, "Cameras:");
    c.lights = Field(info, "Lights:");
    return c;
}

// The node names of the peer's hierarchy listing (lines after "Node
// hierarchy", one name a line, indented).
std::vector<std::string> PeerNodeNames(const std::string& info)
{
    std::vector<std::string> names;
    const size_t at = info.find("Node hierarchy");
    if (at == std::string::npos)
        return names;
    std::istringstream lines(info.substr(at));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // The tree is drawn with line characters before each name.
        size_t begin = 0;
        while (begin < line.size() && (static_cast<unsigned char>(line[begin]) >= 0x80 || line[begin] == ' ' ||
                                       line[begin] == '\t' || line[begin] == '|'))
            ++begin;
        if (begin == line.size())
            continue;
        std::string name = line.substr(begin);
        // Drop what the listing puts after the name (mesh counts and the like).
        const size_t detail = name.find(" (");
        if (detail != std::string::npos)
            name.resize(detail);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\r'))
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// The counts of our scene as the peer reads its file: the scene's nodes,
// the triangles and control points of every mesh, the materials the meshes
// use (and the peer's default one for faces without any), and for a mesh
// over the 3DS limits one mesh and node per extra part, with the vertices
// the parts share along a cut in each part.
Counts3ds SceneCounts(VQmtScene& scene, long parts, long sharedVertices)
{
    Counts3ds c;
    c.nodes = 1; // the peer's own root
    std::set<const void*> materials;
    std::vector<VQmtNode*> todo;
    for (int i = 0; i < scene.GetRootNode()->GetChildCount(); ++i)
        todo.push_back(scene.GetRootNode()->GetChild(i));
    while (!todo.empty()) {
        VQmtNode* node = todo.back();
        todo.pop_back();
        ++c.nodes;
        for (int i = 0; i < node->GetChildCount(); ++i)
            todo.push_back(node->GetChild(i));
        if (VQmtMesh* mesh = node->GetMesh()) {
            ++c.meshes;
            c.vertices += mesh->GetControlPointsCount();
            for (int p = 0; p < mesh->GetPolygonCount(); ++p)
                c.faces += mesh->GetPolygonSize(p) - 2;
            if (mesh->GMC(0, node) == 0)
                materials.insert(nullptr);
            for (int m = 0; m < mesh->GMC(0, node); ++m)
                materials.insert(mesh->GM(m, 0, node));
        }
        if (node->GetCamera() != nullptr)
            ++c.cameras;
        if (node->GetLight() != nullptr)
            ++c.lights;
    }
    c.vertices += sharedVertices;
    c.meshes += parts;
    c.nodes += parts;
    c.materials = static_cast<long>(materials.size());
    return c;
}

VQmtNode* AddNode(VQmtScene* scene, VQmtNode* parent, const std::string& name)
{
    VQmtNode* node = VQmtNode::Create(scene, name.c_str());
    (parent != nullptr ? parent : scene->GetRootNode())->AddChild(node);
    return node;
}

// A grid of columns x rows quads.
VQmtNode* AddGrid(VQmtScene* scene, VQmtNode* parent, const std::string& name, int columns, int rows, double x)
{
    VQmtNode* node = AddNode(scene, parent, name);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints((columns + 1) * (rows + 1));
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c)
            mesh->GetControlPoints()[r * (columns + 1) + c] = VQmtVector4(x + c, r, 0.0);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int a = r * (columns + 1) + c;
            mesh->BeginPolygon(-1);
            mesh->AddPolygon(a);
            mesh->AddPolygon(a + 1);
            mesh->AddPolygon(a + columns + 2);
            mesh->AddPolygon(a + columns + 1);
            mesh->EndPolygon();
        }
    }
    return node;
}

void Key(VQmtObject* owner, const char* property, const char* channel, const std::vector<std::pair<int, float>>& keys)
{
    VQmtProperty found = owner->FindProperty(property);
    ASSERT_TRUE(found.IsValid());
    ASSERT_NE(found.GetVFCurveNode(true, "Default"), nullptr);
    VFCurve* curve = found.GetVFCurve(channel, "Default");
    ASSERT_NE(curve, nullptr);
    for (const auto& key : keys)
        curve->KeySetValue(curve->KeyInsert(VTime(key.first * kTicksPerFrame30)), key.second);
}

bool WriteScene(VQmtSdkManager& manager, VQmtScene* scene, const std::string& path, std::string& error)
{
    VQmtWriter3DS writer(manager);
    if (!writer.FileCreate(path.c_str())) {
        error = writer.GetLastErrorString();
        return false;
    }
    VQmtStreamOptions* options = writer.GetWriteOptions();
    const bool written = writer.Write(scene, options);
    options->Destroy();
    error = writer.GetLastErrorString() != nullptr ? writer.GetLastErrorString() : "";
    return written;
}

// Checks the peer's reading of a file against the expected counts.
void ExpectPeerReads(const std::string& path, const Counts3ds& expected)
{
    int status = 0;
    const std::string info = RunCommand("assimp info '" + path + "' 2>&1", status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_EQ(PeerCounts(info), expected) << info;
    const std::vector<std::string> names = PeerNodeNames(info);
    EXPECT_FALSE(names.empty()) << info;
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << "every node name unique\n" << info;
}
} // namespace

TEST_F(Writer3dsAssimpInterop, AssimpReadsOurFilesWithOurCounts)
{
    ASSERT_TRUE(HaveProgram("assimp")) << kMissingAssimp;
    struct Case
    {
        const char* name;
        long parts;          // extra mesh objects of meshes over the 3DS limits
        long sharedVertices; // vertices in two objects along the cuts
        std::function<void(VQmtScene*)> build;
    };
    const Case cases[] = {
        {"big", 1, 2,
         [](VQmtScene* scene) {
             // 100,000 vertices: 49,999 by 1 quads (2 x 50,000 points).
             AddGrid(scene, nullptr, "BigMesh", 49999, 1, 0.0);
         }},
        {"names", 0, 0,
         [](VQmtScene* scene) {
             VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, "SharedMaterialName");
             for (int i = 0; i < 20; ++i) {
                 VQmtNode* node = AddGrid(scene, nullptr, "SameFirstTen_" + std::to_string(i), 1, 1, 2.0 * i);
                 if (i % 2 == 0)
                     node->GetMesh()->AM(material, 0, node);
             }
         }},
        {"camera and lights", 0, 0,
         [](VQmtScene* scene) {
             VQmtNode* box = AddGrid(scene, nullptr, "Box", 2, 2, 0.0);
             Key(box, "Lcl Rotation", "Y", {{0, 0.0f}, {30, 90.0f}});
             VQmtNode* camera = AddNode(scene, nullptr, "MovingCamera");
             camera->SetNodeAttribute(VQmtCamera::Create(scene, ""));
             Key(camera, "Lcl Translation", "X", {{0, -5.0f}, {30, 5.0f}});
             Key(camera, "Lcl Translation", "Z", {{0, 20.0f}, {30, 15.0f}});
             VQmtNode* omni = AddNode(scene, nullptr, "PointLight");
             VQmtLight* point = VQmtLight::Create(scene, "");
             point->LightType.Set(VQmtLight::ePoint);
             omni->SetNodeAttribute(point);
             Key(omni, "Lcl Translation", "Y", {{0, 5.0f}, {30, 10.0f}});
             VQmtNode* spotNode = AddNode(scene, box, "SpotLight");
             VQmtLight* spot = VQmtLight::Create(scene, "");
             spot->LightType.Set(VQmtLight::eSpot);
             spotNode->SetNodeAttribute(spot);
             Key(spot, "Cone angle", nullptr, {{0, 30.0f}, {30, 50.0f}});
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        VQmtScene* scene = VQmtScene::Create(manager, test.name);
        test.build(scene);
        const std::string path = folder + "/" + std::string(test.name).substr(0, 3) + ".3ds";
        std::string error;
        ASSERT_TRUE(WriteScene(*manager, scene, path, error)) << error;
        ExpectPeerReads(path, SceneCounts(*scene, test.parts, test.sharedVertices));
        scene->Destroy();
    }
}

TEST_F(Writer3dsAssimpInterop, AssimpReadsOurFileOfTheExampleScene)
{
    ASSERT_TRUE(HaveProgram("assimp")) << kMissingAssimp;
#if defined(QMT_HOXA_PROGRAM) && defined(QMT_PLUGIN_FILE) && defined(QMT_EXAMPLES_DIR)
    const std::string path = folder + "/scene.3ds";
    const std::string command = "cd '" QMT_EXAMPLES_DIR "' && '" QMT_HOXA_PROGRAM "' -q --empty-scene -p '" QMT_PLUGIN_FILE
                                "' -f scene.hxl -c 'QMTExport -f \"" +
                                path + "\" -exportFormat \"Meshwright 3DS (*.3ds)\"' 2>&1";
    int status = 0;
    const std::string log = RunCommand(command, status);
    ASSERT_EQ(status, 0) << log;
    // Our reader's scene of the file holds what the peer counts.
    VQmtScene* back = VQmtScene::Create(manager, "back");
    VQmtReader3ds reader(*manager);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(false);
    ASSERT_TRUE(reader.Read(back, options)) << reader.GetLastErrorString();
    options->Destroy();
    reader.FileClose();
    int infoStatus = 0;
    const std::string info = RunCommand("assimp info '" + path + "' 2>&1", infoStatus);
    ASSERT_EQ(infoStatus, 0) << info;
    const Counts3ds peer = PeerCounts(info);
    EXPECT_EQ(peer.meshes, 1) << info;
    EXPECT_EQ(peer.cameras, 1) << info;
    EXPECT_EQ(peer.lights, 1) << info;
    EXPECT_EQ(peer.materials, 1) << info;
    EXPECT_EQ(peer.faces, 12) << "the plane's six quads\n" << info;
    // The example's seven nodes, the dummy of the scene's root (the export
    // writes it by default) and the peer's own root.
    EXPECT_EQ(peer.nodes, 9) << info;
    const std::vector<std::string> names = PeerNodeNames(info);
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << info;
    back->Destroy();
#else
    FAIL() << "the host program and the plug-in are not part of this build: build the targets hoxa and qmtplugin";
#endif
}
