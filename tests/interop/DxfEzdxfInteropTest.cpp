// The DXF reader and writer against an independent program, the Python
// library ezdxf (package python3-ezdxf, installed by scripts/deps.sh), run
// with the system's python3 through DxfEzdxfPeer.py beside this file:
// - files ezdxf writes (R12 and R2000: 3DFACEs, polyface and polygon
//   meshes, layers with colours, one that is off, entities of each colour
//   kind, blocks with nested scaled and rotated inserts, inserts with
//   columns and rows, which ezdxf expands) are read by our
//   reader into the layers, inserts, points, faces, colours and world
//   corners that ezdxf's own reading of the file gives;
// - files our writer makes (a mesh with five- and six-corner polygons, a
//   skinned mesh, the example scene) pass ezdxf's audit without errors and
//   hold the faces and points our writer meant to write.
// A missing ezdxf (or, for the example scene, a missing host program)
// fails the test with a message that names what to install.

#include "PeerPrograms.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/dxf/VDxfColorTable.h"
#include "vqmtio/dxf/VQmtReaderDxf.h"
#include "vqmtio/dxf/VQmtWriterDxf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
const char kPython[] = "/usr/bin/python3";
const char kMissingEzdxf[] =
    "the Python library ezdxf is missing for /usr/bin/python3: install the package python3-ezdxf "
    "(scripts/deps.sh installs it)";

bool HaveEzdxf()
{
    return std::system("/usr/bin/python3 -c 'import ezdxf' > /dev/null 2>&1") == 0;
}

std::string Peer(const std::string& arguments, int& status)
{
    return RunCommand(std::string(kPython) + " '" QMT_TEST_DATA_DIR "/DxfEzdxfPeer.py' " + arguments + " 2>&1", status);
}

// A world corner as the peer prints it (DXF coordinates, 4 decimals).
std::string CornerText(const VQmtVector4& scenePoint)
{
    const double dxf[3] = {scenePoint[0], -scenePoint[2], scenePoint[1]};
    char text[128];
    double v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = std::fabs(dxf[k]) < 5e-5 ? 0.0 : dxf[k];
    std::snprintf(text, sizeof(text), "(%.4f,%.4f,%.4f)", v[0], v[1], v[2]);
    return text;
}

// The name of the block a node of an insert was made for: the node's name
// without the number the reader appends to later inserts of a block.
std::string BlockOf(const std::string& name)
{
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    return name.substr(0, end);
}

// A node's head line as the peer prints it: points, faces and the sorted
// colour numbers of the faces.
std::string NodeText(VQmtNode* node, const std::string& head)
{
    VQmtMesh* mesh = node->GetMesh();
    std::vector<int> colors;
    int points = 0;
    int faces = 0;
    if (mesh != nullptr) {
        points = mesh->GetControlPointsCount();
        faces = mesh->GetPolygonCount();
        const VQmtLayerElementMaterial* element =
            mesh->GetLayer(0) != nullptr ? mesh->GetLayer(0)->GetMaterials() : nullptr;
        for (int p = 0; p < faces; ++p) {
            int color = 0;
            if (element != nullptr) {
                const int index = element->GetIndexArray().GetAt(p);
                if (VQmtSurfaceLambert* material = dynamic_cast<VQmtSurfaceLambert*>(mesh->GM(index, 0, node)))
                    color = VDxfColorTable::GetACIFromColor(material->DiffuseColor.Get());
            }
            colors.push_back(color);
        }
    }
    std::sort(colors.begin(), colors.end());
    std::ostringstream out;
    out << head << " points=" << points << " faces=" << faces << " colors=";
    for (size_t i = 0; i < colors.size(); ++i)
        out << (i > 0 ? "," : "") << colors[i];
    out << "\n";
    return out.str();
}

std::string CornersLine(VQmtNode* node, const std::string& indent)
{
    // The node's world corners, sorted, on a line of their own.
    VQmtMesh* mesh = node->GetMesh();
    std::vector<std::string> corners;
    if (mesh != nullptr) {
        const VQmtXMatrix global = node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
        for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c)
                corners.push_back(CornerText(global.MultT(mesh->GetControlPoints()[mesh->GetPolygonVertex(p, c)])));
        }
    }
    std::sort(corners.begin(), corners.end());
    std::string line = indent + "corners ";
    for (size_t i = 0; i < corners.size(); ++i)
        line += (i > 0 ? " " : "") + corners[i];
    return line + "\n";
}

void DescribeInsert(VQmtNode* node, int depth, std::string& text)
{
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    text += NodeText(node, indent + "insert " + BlockOf(node->GetName()));
    text += CornersLine(node, indent + "  ");
    for (int i = 0; i < node->GetChildCount(); ++i)
        DescribeInsert(node->GetChild(i), depth + 1, text);
}

// The scene our reader made (by layer) as the peer describes the file.
std::string Describe(VQmtScene& scene, const std::set<std::string>& blocks)
{
    std::string inserts;
    std::string layers;
    VQmtNode* root = scene.GetRootNode();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        VQmtNode* node = root->GetChild(i);
        if (blocks.count(BlockOf(node->GetName())) != 0) {
            DescribeInsert(node, 0, inserts);
            continue;
        }
        layers += NodeText(node, std::string("layer ") + node->GetName() + " off=" + (node->GetVisibility() ? "0" : "1"));
        layers += CornersLine(node, "  ");
    }
    return inserts + layers;
}

class DxfEzdxfInterop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        char pattern[] = "/tmp/dxfinteropXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        if (std::getenv("QMT_KEEP_INTEROP_FILES") == nullptr)
            std::system(("rm -rf '" + folder + "'").c_str());
        else
            std::printf("files kept in %s\n", folder.c_str());
        manager->Destroy();
    }

    VQmtScene* Read(const std::string& path)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Read");
        VQmtReaderDxf reader(*manager);
        bool read = reader.FileOpen(path.c_str());
        if (read) {
            VQmtStreamOptions* options = reader.GetReadOptions(false);
            static_cast<VQmtStreamOptionsDxfReader*>(options)->SetObjectDerivation(VQmtStreamOptionsDxfReader::eByLayer);
            const bool weld = true;
            const bool reference = false;
            options->GetOption("WELD VERTICES").Set(&weld, eQmtBool);
            options->GetOption("REFERENCENODE").Set(&reference, eQmtBool);
            read = reader.Read(scene, options);
            options->Destroy();
            reader.FileClose();
        }
        EXPECT_TRUE(read) << path << ": " << reader.GetLastErrorString();
        return scene;
    }

    bool Write(VQmtScene* scene, const std::string& path, bool deformation = true)
    {
        VQmtWriterDxf writer(*manager);
        if (!writer.FileCreate(path.c_str()))
            return false;
        VQmtStreamOptions* options = writer.GetWriteOptions();
        const bool triangulate = false;
        options->GetOption("TRIANGULATE").Set(&triangulate, eQmtBool);
        options->GetOption("DEFORMATION").Set(&deformation, eQmtBool);
        const bool written = writer.Write(scene, options);
        EXPECT_TRUE(written) << writer.GetLastErrorString();
        writer.FileClose();
        options->Destroy();
        return written;
    }

    // The audit's summary line of a file, and its point lines in points.
    std::string Audit(const std::string& path, std::string& points)
    {
        int status = 0;
        const std::string output = Peer("audit '" + path + "'", status);
        EXPECT_EQ(status, 0) << output;
        std::istringstream in(output);
        std::string summary;
        points.clear();
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, 7, "errors=") == 0)
                summary = line;
            else if (line.compare(0, 7, "points ") == 0)
                points += line + "\n";
            else
                ADD_FAILURE() << line;
        }
        return summary;
    }

    VQmtSdkManager* manager = nullptr;
    std::string folder;
};

VQmtNode* AddMesh(VQmtScene* scene, const char* name, const std::vector<VQmtVector4>& points,
                  const std::vector<std::vector<int>>& polygons)
{
    VQmtNode* node = VQmtNode::Create(scene, name);
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        mesh->GetControlPoints()[i] = points[i];
    for (const std::vector<int>& polygon : polygons) {
        mesh->BeginPolygon();
        for (int corner : polygon)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    return node;
}
} // namespace

TEST_F(DxfEzdxfInterop, OurReaderReadsWhatEzdxfWrites)
{
    ASSERT_TRUE(HaveEzdxf()) << kMissingEzdxf;
    for (const char* version : {"R12", "R2000"}) {
        SCOPED_TRACE(version);
        const std::string path = folder + "/peer_" + version + ".dxf";
        int status = 0;
        const std::string log = Peer(std::string("write ") + version + " '" + path + "'", status);
        ASSERT_EQ(status, 0) << log;
        const std::string expected = Peer("describe '" + path + "'", status);
        ASSERT_EQ(status, 0) << expected;
        VQmtScene* scene = Read(path);
        EXPECT_EQ(Describe(*scene, {"Tree", "Branch", "Leaf", "Pair"}), expected);
        scene->Destroy();
    }
}

TEST_F(DxfEzdxfInterop, EzdxfAuditsOurFileOfPolygonsOfFiveAndSixCorners)
{
    ASSERT_TRUE(HaveEzdxf()) << kMissingEzdxf;
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    std::vector<VQmtVector4> points;
    for (int i = 0; i < 5; ++i)
        points.push_back(VQmtVector4(std::cos(2 * M_PI * i / 5), 0.0, std::sin(2 * M_PI * i / 5), 1.0));
    for (int i = 0; i < 6; ++i)
        points.push_back(VQmtVector4(3.0 + std::cos(2 * M_PI * i / 6), 0.0, std::sin(2 * M_PI * i / 6), 1.0));
    points.push_back(VQmtVector4(0.0, 1.0, 0.0, 1.0));
    AddMesh(scene, "shapes", points, {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}, {0, 1, 11}, {0, 1, 2, 11}});
    const std::string path = folder + "/shapes.dxf";
    ASSERT_TRUE(Write(scene, path));
    std::string pointLines;
    // Two face records each for the pentagon and the hexagon, one for the
    // triangle and one for the quad; no separate 3DFACE entity.
    EXPECT_EQ(Audit(path, pointLines), "errors=0 3dfaces=0 polyface_faces=6 polyface_points=12");
    scene->Destroy();
}

TEST_F(DxfEzdxfInterop, EzdxfReadsTheDeformedPointsOfASkinnedMesh)
{
    ASSERT_TRUE(HaveEzdxf()) << kMissingEzdxf;
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* node = AddMesh(scene, "skinned", {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}}, {{0, 1, 2}});
    VQmtNode* bone = VQmtNode::Create(scene, "bone");
    scene->GetRootNode()->AddChild(bone);
    bone->SetDefaultT(VQmtVector4(0.0, 0.0, 3.0, 0.0));
    VQmtSkin* skin = VQmtSkin::Create(scene, "skin");
    VQmtCluster* cluster = VQmtCluster::Create(scene, "cluster");
    cluster->SetLink(bone);
    cluster->SetLinkMode(VQmtCluster::eNORMALIZE);
    VQmtXMatrix identity;
    cluster->SetTransformMatrix(identity);
    cluster->SetTransformLinkMatrix(identity);
    cluster->AddControlPointIndex(2, 1.0);
    skin->AddCluster(cluster);
    node->GetMesh()->AddDeformer(skin);
    std::string pointLines;
    const std::string deformed = folder + "/deformed.dxf";
    ASSERT_TRUE(Write(scene, deformed));
    EXPECT_EQ(Audit(deformed, pointLines), "errors=0 3dfaces=0 polyface_faces=1 polyface_points=3");
    // Scene (1, 1, 3) is DXF (1, -3, 1).
    EXPECT_EQ(pointLines, "points skinned (0.0000,0.0000,0.0000) (1.0000,0.0000,0.0000) (1.0000,-3.0000,1.0000)\n");
    const std::string plain = folder + "/plain.dxf";
    ASSERT_TRUE(Write(scene, plain, false));
    Audit(plain, pointLines);
    EXPECT_EQ(pointLines, "points skinned (0.0000,0.0000,0.0000) (1.0000,0.0000,0.0000) (1.0000,0.0000,1.0000)\n");
    scene->Destroy();
}

TEST_F(DxfEzdxfInterop, EzdxfAuditsOurFileOfTheExampleScene)
{
    ASSERT_TRUE(HaveEzdxf()) << kMissingEzdxf;
    const std::string path = folder + "/scene.dxf";
    std::string log;
    ASSERT_TRUE(ExportExampleScene(path, "Draftel DXF (*.dxf)", log)) << log;
    VQmtScene* back = Read(path);
    int faces = 0;
    int points = 0;
    std::vector<VQmtNode*> todo{back->GetRootNode()};
    while (!todo.empty()) {
        VQmtNode* node = todo.back();
        todo.pop_back();
        for (int i = 0; i < node->GetChildCount(); ++i)
            todo.push_back(node->GetChild(i));
        if (node->GetMesh() != nullptr) {
            faces += node->GetMesh()->GetPolygonCount();
            points += node->GetMesh()->GetControlPointsCount();
        }
    }
    EXPECT_GT(faces, 0);
    std::string pointLines;
    EXPECT_EQ(Audit(path, pointLines), "errors=0 3dfaces=0 polyface_faces=" + std::to_string(faces) +
                                           " polyface_points=" + std::to_string(points));
    back->Destroy();
}
