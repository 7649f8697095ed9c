// The OBJ reader and writer against an independent program, the assimp
// command-line tool (package assimp-utils, installed by scripts/deps.sh):
// files our writer makes are read by "assimp info" with the counts of our
// scene, and files "assimp export" makes are read by our reader into scenes
// with the counts "assimp info" reports for them. A missing assimp (or, for
// the example scene, a missing host program) fails the test with a message
// that names what to install; nothing is skipped.
//
// Every face corner of our file and of assimp's reading of it (re-exported
// by "assimp export") has the same position, normal and texture coordinate,
// now that each distinct value is written once and the corners index them;
// a node whose world transform shears has its normals turned as the test
// composes them.
//
// The counts follow assimp's reading of a file: one vertex per distinct
// position, normal and texture coordinate of a material's faces, faces as
// triangles, and one more material when some face has none.

#include "MediaBytes.h"
#include "PeerPrograms.h"
#include "SceneComparison.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/obj/VQmtReaderObj.h"
#include "vqmtio/obj/VQmtWriterObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {
typedef VQmtLayerElement E;

struct Counts
{
    long mVertices = -1;
    long mFaces = -1;
    long mMaterials = -1;
};

std::ostream& operator<<(std::ostream& out, const Counts& counts)
{
    return out << "vertices " << counts.mVertices << ", faces " << counts.mFaces << ", materials "
               << counts.mMaterials;
}

bool operator==(const Counts& a, const Counts& b)
{
    return a.mVertices == b.mVertices && a.mFaces == b.mFaces && a.mMaterials == b.mMaterials;
}

bool HaveAssimp()
{
    return HaveProgram("assimp");
}

const char kMissingAssimp[] =
    "the program \"assimp\" is missing: install the package assimp-utils (scripts/deps.sh installs it)";

// What "assimp info" reports for a file.
Counts AssimpCounts(const std::string& path, std::string& output)
{
    int status = 0;
    output = RunCommand("assimp info '" + path + "' 2>/dev/null", status);
    Counts counts;
    if (status != 0)
        return counts;
    counts.mVertices = Field(output, "Vertices:");
    counts.mFaces = Field(output, "Faces:");
    counts.mMaterials = Field(output, "Materials:");
    return counts;
}

// The counts of a scene as the peer reads its file.
Counts SceneCounts(VQmtScene& scene)
{
    Counts counts;
    counts.mVertices = 0;
    counts.mFaces = 0;
    std::set<const void*> materials;
    bool someWithout = false;
    std::vector<VQmtNode*> todo{scene.GetRootNode()};
    while (!todo.empty()) {
        VQmtNode* node = todo.back();
        todo.pop_back();
        for (int i = 0; i < node->GetChildCount(); ++i)
            todo.push_back(node->GetChild(i));
        VQmtMesh* mesh = node->GetMesh();
        if (mesh == nullptr)
            continue;
        const VQmtLayer* layer = mesh->GetLayer(0);
        std::vector<int> materialIndices;
        E::EMappingMode mapping = E::eAllSame;
        if (layer != nullptr && layer->GetMaterials() != nullptr) {
            mapping = layer->GetMaterials()->GetMappingMode();
            materialIndices = Items(layer->GetMaterials()->GetIndexArray());
        }
        std::vector<VQmtVector4> normals;
        VQmtLayerElementArrayTemplate<VQmtVector4>* normalArray = nullptr;
        if (mesh->GetNormals(&normalArray) && normalArray != nullptr)
            normals = Items(*normalArray);
        VQmtLayerElementArrayTemplate<VQmtVector2>* uvArray = nullptr;
        std::vector<VQmtVector2> uvs;
        if (mesh->GetTextureUV(&uvArray) && uvArray != nullptr)
            uvs = Items(*uvArray);
        std::set<std::tuple<const void*, std::array<double, 8>>> vertices;
        for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
            const int index = mapping == E::eByPolygon && static_cast<size_t>(p) < materialIndices.size()
                                  ? materialIndices[static_cast<size_t>(p)]
                                  : 0;
            const void* material = mesh->GM(index, 0, node);
            if (material == nullptr)
                someWithout = true;
            else
                materials.insert(material);
            counts.mFaces += mesh->GetPolygonSize(p) - 2;
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
                const int point = mesh->GetPolygonVertex(p, c);
                const VQmtVector4 position = mesh->GetControlPoints()[point];
                const VQmtVector4 normal = static_cast<size_t>(point) < normals.size()
                                               ? normals[static_cast<size_t>(point)]
                                               : VQmtVector4(0.0, 0.0, 0.0, 0.0);
                const int uvIndex = uvs.empty() ? -1 : mesh->GetTextureUVIndex(p, c);
                const VQmtVector2 uv = uvIndex >= 0 && static_cast<size_t>(uvIndex) < uvs.size()
                                           ? uvs[static_cast<size_t>(uvIndex)]
                                           : VQmtVector2(0.0, 0.0);
                vertices.insert(std::make_tuple(material, std::array<double, 8>{position[0], position[1], position[2],
                                                                                normal[0], normal[1], normal[2], uv[0],
                                                                                uv[1]}));
            }
        }
        counts.mVertices += static_cast<long>(vertices.size());
    }
    counts.mMaterials = static_cast<long>(materials.size()) + (someWithout || materials.empty() ? 1 : 0);
    return counts;
}

// A face corner as the file names it: position, normal, texture coordinate
// (u, v), a part the corner lacks held as 1e9.
typedef std::array<double, 8> ObjCorner;
const double kNoPart = 1e9;

// Every corner of every face of an OBJ text.
std::vector<ObjCorner> CornersOfObj(const std::string& text)
{
    std::vector<std::vector<double>> lists[3]; // v, vt, vn
    std::vector<ObjCorner> corners;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        const int list = keyword == "v" ? 0 : keyword == "vt" ? 1 : keyword == "vn" ? 2 : -1;
        if (list >= 0) {
            std::vector<double> values;
            for (double value = 0.0; words >> value;)
                values.push_back(value);
            values.resize(3, 0.0);
            lists[list].push_back(values);
            continue;
        }
        if (keyword != "f")
            continue;
        for (std::string token; words >> token;) {
            int index[3] = {0, 0, 0};
            size_t at = 0;
            for (int part = 0; part < 3; ++part) {
                const size_t slash = token.find('/', at);
                const std::string number =
                    token.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
                index[part] = number.empty() ? 0 : std::atoi(number.c_str());
                if (slash == std::string::npos)
                    break;
                at = slash + 1;
            }
            ObjCorner corner;
            corner.fill(kNoPart);
            // Slots: position 0..2, normal 3..5, texture coordinate 6..7.
            const int first[3] = {0, 6, 3};
            const int size[3] = {3, 2, 3};
            for (int k = 0; k < 3; ++k) {
                const int i = index[k];
                if (i > 0 && static_cast<size_t>(i) <= lists[k].size()) {
                    for (int j = 0; j < size[k]; ++j)
                        corner[static_cast<size_t>(first[k] + j)] =
                            lists[k][static_cast<size_t>(i - 1)][static_cast<size_t>(j)];
                }
            }
            corners.push_back(corner);
        }
    }
    return corners;
}

bool NearlyEqual(const ObjCorner& a, const ObjCorner& b)
{
    for (size_t k = 0; k < a.size(); ++k) {
        if (std::fabs(a[k] - b[k]) > 1e-5)
            return false;
    }
    return true;
}

// The corners of one list that no corner of the other matches (within
// 1e-5, the precision of the files), as text; empty when the two hold the
// same corners. A reader may split faces, so corners are matched, not faces.
std::string UnmatchedCorners(const std::vector<ObjCorner>& ours, const std::vector<ObjCorner>& theirs)
{
    std::string text;
    for (int side = 0; side < 2; ++side) {
        const std::vector<ObjCorner>& from = side == 0 ? ours : theirs;
        const std::vector<ObjCorner>& in = side == 0 ? theirs : ours;
        for (const ObjCorner& corner : from) {
            if (std::any_of(in.begin(), in.end(), [&](const ObjCorner& other) { return NearlyEqual(corner, other); }))
                continue;
            text += side == 0 ? "ours only:" : "theirs only:";
            for (double value : corner)
                text += " " + std::to_string(value);
            text += "\n";
        }
    }
    return text;
}

// The lines of a text that start with a prefix.
long LinesOf(const std::string& text, const std::string& prefix)
{
    long count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return count;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ObjAssimpInterop : public PeerFolderTest
{
protected:
    ObjAssimpInterop() : PeerFolderTest("/tmp/objinteropXXXXXX") {}

    bool Write(VQmtScene* scene, const std::string& path)
    {
        VQmtWriterObj writer(*manager);
        if (!writer.FileCreate(path.c_str()))
            return false;
        VQmtStreamOptions* options = writer.GetWriteOptions();
        const bool written = writer.Write(scene, options);
        writer.FileClose();
        options->Destroy();
        return written;
    }

    VQmtScene* Read(const std::string& path)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Read");
        VQmtReaderObj reader(*manager);
        bool read = reader.FileOpen(path.c_str());
        if (read) {
            VQmtStreamOptions* options = reader.GetReadOptions(false);
            read = reader.Read(scene, options);
            options->Destroy();
            reader.FileClose();
        }
        EXPECT_TRUE(read) << path << ": " << reader.GetLastErrorString();
        return scene;
    }

    // A node under the root with a grid mesh of columns x rows quads, with
    // normals and UVs by control point, moved by offset along x; the quads
    // take the node's materials 0 and 1 in turn, or 0 alone.
    VQmtNode* AddGrid(VQmtScene* scene, const char* name, int columns, int rows, double offset,
                      bool twoMaterials = true)
    {
        VQmtNode* node = VQmtNode::Create(scene, name);
        scene->GetRootNode()->AddChild(node);
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        node->SetNodeAttribute(mesh);
        const int count = (columns + 1) * (rows + 1);
        mesh->InitControlPoints(count);
        mesh->InitNormals(0);
        VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
        mesh->GetNormals(&normals);
        normals->SetCount(count);
        if (mesh->GetLayer(0) == nullptr)
            mesh->CreateLayer();
        VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
        uvs->SetMappingMode(E::eByVertice);
        uvs->SetReferenceMode(E::eDirect);
        for (int y = 0; y <= rows; ++y) {
            for (int x = 0; x <= columns; ++x) {
                const int i = y * (columns + 1) + x;
                mesh->GetControlPoints()[i] = VQmtVector4(offset + x, y, 0.25 * ((x + y) % 3), 1.0);
                normals->SetAt(i, VQmtVector4(0.0, 0.0, 1.0, 0.0));
                uvs->GetDirectArray().Add(VQmtVector2(double(x) / columns, double(y) / rows));
            }
        }
        mesh->GetLayer(0)->SetUVs(uvs);
        mesh->InitMaterialIndices(E::eByPolygon);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const int a = y * (columns + 1) + x;
                mesh->BeginPolygon(twoMaterials ? (x + y) % 2 : 0);
                mesh->AddPolygon(a);
                mesh->AddPolygon(a + 1);
                mesh->AddPolygon(a + columns + 2);
                mesh->AddPolygon(a + columns + 1);
                mesh->EndPolygon();
            }
        }
        return node;
    }

    void ExpectAssimpReadsOurFile(VQmtScene* scene, const std::string& name)
    {
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(Write(scene, path));
        VQmtScene* back = Read(path);
        std::string output;
        const Counts peer = AssimpCounts(path, output);
        EXPECT_EQ(peer, SceneCounts(*back)) << name << "\n" << output;
        back->Destroy();
    }

    // Our file's corners against assimp's reading of it; the corners of
    // our file (for the caller to check further).
    std::vector<ObjCorner> ExpectAssimpReadsTheCorners(VQmtScene* scene, const std::string& name)
    {
        const std::string ours = folder + "/" + name + ".obj";
        const std::string peer = folder + "/" + name + "_assimp.obj";
        EXPECT_TRUE(Write(scene, ours)) << name;
        int status = 0;
        const std::string log = RunCommand("assimp export '" + ours + "' '" + peer + "' 2>&1", status);
        EXPECT_EQ(status, 0) << log;
        const std::vector<ObjCorner> corners = CornersOfObj(ReadWhole(ours));
        EXPECT_EQ(UnmatchedCorners(corners, CornersOfObj(ReadWhole(peer))), "") << name;
        return corners;
    }
};
} // namespace

TEST_F(ObjAssimpInterop, AssimpReadsAMeshWithTwoMaterialsAndATexture)
{
    ASSERT_TRUE(HaveAssimp()) << kMissingAssimp;
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* node = AddGrid(scene, "grid", 4, 3, 0.0);
    VQmtSurfacePhong* red = VQmtSurfacePhong::Create(scene, "red");
    red->DiffuseColor.Set(qmtVectorTemplate3<double>(1.0, 0.0, 0.0));
    VQmtSurfacePhong* wood = VQmtSurfacePhong::Create(scene, "wood");
    node->GetMesh()->AM(red, 0, node);
    node->GetMesh()->AM(wood, 0, node);
    const std::string picture = folder + "/wood.png";
    std::ofstream(picture, std::ios::binary) << qmttest::PngBytes("a texture");
    VQmtTexture* texture = VQmtTexture::Create(scene, "woodtex");
    texture->SetFileName(picture.c_str());
    wood->DiffuseColor.ConnectSrcObject(texture);
    ExpectAssimpReadsOurFile(scene, "textured/mesh.obj");
    scene->Destroy();
}

TEST_F(ObjAssimpInterop, AssimpReadsAFileWithGroups)
{
    ASSERT_TRUE(HaveAssimp()) << kMissingAssimp;
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    AddGrid(scene, "left", 2, 2, 0.0);
    AddGrid(scene, "middle", 3, 1, 10.0);
    AddGrid(scene, "right", 1, 4, 20.0);
    ExpectAssimpReadsOurFile(scene, "groups.obj");
    scene->Destroy();
}

TEST_F(ObjAssimpInterop, AssimpReadsTheExampleScene)
{
    ASSERT_TRUE(HaveAssimp()) << kMissingAssimp;
    const std::string path = folder + "/scene.obj";
    std::string log;
    ASSERT_TRUE(ExportExampleScene(path, "Orvel OBJ (*.obj)", log)) << log;
    VQmtScene* back = Read(path);
    std::string output;
    const Counts peer = AssimpCounts(path, output);
    EXPECT_EQ(peer, SceneCounts(*back)) << output;
    EXPECT_EQ(SceneCounts(*back).mMaterials, 1) << "the example's one material";
    back->Destroy();
}

TEST_F(ObjAssimpInterop, OurReaderReadsWhatAssimpExports)
{
    ASSERT_TRUE(HaveAssimp()) << kMissingAssimp;
    // One material per group, each of its own colour: the peer merges
    // materials that are alike and names the meshes it splits by material,
    // which would make group names of the file meet again.
    struct Case
    {
        const char* mName;
        int mGroups;
    };
    for (const Case& test : {Case{"one", 1}, Case{"three", 3}}) {
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        for (int g = 0; g < test.mGroups; ++g) {
            const std::string name = std::string(test.mName) + std::to_string(g);
            VQmtNode* node = AddGrid(scene, name.c_str(), 2 + g, 2, 10.0 * g, false);
            VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, ("m" + name).c_str());
            material->DiffuseColor.Set(qmtVectorTemplate3<double>(0.25 * g, 0.5, 1.0 - 0.25 * g));
            node->GetMesh()->AM(material, 0, node);
        }
        const std::string source = folder + "/" + test.mName + "_source.obj";
        const std::string exported = folder + "/" + test.mName + "_assimp.obj";
        ASSERT_TRUE(Write(scene, source));
        int status = 0;
        const std::string log = RunCommand("assimp export '" + source + "' '" + exported + "' 2>&1", status);
        ASSERT_EQ(status, 0) << log;
        VQmtScene* back = Read(exported);
        std::string output;
        const Counts peer = AssimpCounts(exported, output);
        EXPECT_EQ(SceneCounts(*back), peer) << test.mName << "\n" << output;
        back->Destroy();
        scene->Destroy();
    }
}

TEST_F(ObjAssimpInterop, AssimpReadsTheCornersOfAGridWrittenOnceEach)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    // A 4 x 4 grid of quads with texture coordinates and no normals: our
    // reader computes the normals and makes a control point of each
    // (position, normal) corner; the file written names each position once.
    std::string grid;
    const int side = 5;
    for (int i = 0; i < side * side; ++i)
        grid += "v " + std::to_string(i % side) + " " + std::to_string(i / side) + " " +
                std::to_string(0.1 * ((i * 7) % 3)) + "\nvt " + std::to_string(0.25 * (i % side)) + " " +
                std::to_string(0.25 * (i / side)) + "\n";
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            const int a = y * side + x + 1;
            const int corners[4] = {a, a + 1, a + side + 1, a + side};
            grid += y == 2 ? "s 1\nf" : "s off\nf";
            for (int c : corners)
                grid += " " + std::to_string(c) + "/" + std::to_string(c);
            grid += "\n";
        }
    }
    const std::string source = folder + "/grid_source.obj";
    std::ofstream(source) << grid;
    VQmtScene* scene = Read(source);
    const std::vector<ObjCorner> corners = ExpectAssimpReadsTheCorners(scene, "grid");
    EXPECT_FALSE(corners.empty());
    EXPECT_EQ(LinesOf(ReadWhole(folder + "/grid.obj"), "v "), side * side) << "each position once";
    EXPECT_EQ(LinesOf(ReadWhole(folder + "/grid.obj"), "vt "), side * side) << "each UV once";
    // Read back by us, the corners are those of the scene written.
    VQmtScene* back = Read(folder + "/grid.obj");
    ASSERT_TRUE(Write(back, folder + "/again.obj"));
    const std::vector<ObjCorner> again = CornersOfObj(ReadWhole(folder + "/again.obj"));
    ASSERT_EQ(again.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
        EXPECT_TRUE(NearlyEqual(again[i], corners[i])) << "corner " << i;
    back->Destroy();
    scene->Destroy();
}

TEST_F(ObjAssimpInterop, AssimpReadsNormalsTurnedByAShearingWorld)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    // A parent scaled (1, 3, 1) above a child turned 45 degrees about z,
    // the parent's whole matrix applied after the child's: a triangle with
    // normal (1, 0, 0) has in the world the normal (cos 45, sin 45 / 3, 0)
    // made unit length, (0.948683, 0.316228, 0).
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* parent = VQmtNode::Create(scene, "scaled");
    scene->GetRootNode()->AddChild(parent);
    parent->LclScaling.Set(qmtVectorTemplate3<double>(1.0, 3.0, 1.0));
    VQmtNode* node = VQmtNode::Create(scene, "turned");
    parent->AddChild(node);
    node->LclRotation.Set(qmtVectorTemplate3<double>(0.0, 0.0, 45.0));
    node->SetTransformationInheritType(eINHERIT_RSrs);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(3);
    mesh->GetControlPoints()[0] = VQmtVector4(0, 0, 0, 1);
    mesh->GetControlPoints()[1] = VQmtVector4(0, 1, 0, 1);
    mesh->GetControlPoints()[2] = VQmtVector4(0, 0, 1, 1);
    mesh->InitNormals(0);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    mesh->GetNormals(&normals);
    normals->SetCount(3);
    for (int i = 0; i < 3; ++i)
        normals->SetAt(i, VQmtVector4(1.0, 0.0, 0.0, 0.0));
    mesh->BeginPolygon();
    for (int i = 0; i < 3; ++i)
        mesh->AddPolygon(i);
    mesh->EndPolygon();

    const std::vector<ObjCorner> corners = ExpectAssimpReadsTheCorners(scene, "sheared");
    const double c = std::cos(3.14159265358979323846 / 4.0);
    const double length = std::sqrt(c * c + (c / 3.0) * (c / 3.0));
    ASSERT_EQ(corners.size(), 3u);
    for (const ObjCorner& corner : corners) {
        EXPECT_NEAR(corner[3], c / length, 1e-6);
        EXPECT_NEAR(corner[4], c / 3.0 / length, 1e-6);
        EXPECT_NEAR(corner[5], 0.0, 1e-6);
    }
    scene->Destroy();
}
