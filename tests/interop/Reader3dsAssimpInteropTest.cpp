// The 3DS reader against an independent program, the assimp command-line
// tool (package assimp-utils, installed by scripts/deps.sh): 3DS files that
// "assimp export" makes of small OBJ scenes import with the node, mesh,
// vertex, face and material counts that "assimp info" reports for the same
// files. "assimp info" counts one root node of its own above the file's.
// For a mesh without texture coordinates it counts the file's vertices,
// which the import keeps one for one as control points; a mesh with
// texture coordinates it gives one vertex per face corner, so there the
// import's corners are compared with it.

#include "PeerPrograms.h"

#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/3ds/reader/VQmtReader3ds.h"

#include <fstream>
#include <set>

namespace {
class Reader3dsAssimpInterop : public PeerFolderTest
{
protected:
    Reader3dsAssimpInterop() : PeerFolderTest("/tmp/tdsreaderinteropXXXXXX") {}
    void TearDown() override
    {
        CloseAllFiles3ds();
        ClearErrList3ds();
        PeerFolderTest::TearDown();
    }
};

struct PeerScene
{
    const char* name;
    const char* obj;
    const char* mtl;
    bool cornerVertices; // assimp counts face corners as vertices
};

const PeerScene kScenes[] = {
    {"cube",
     "mtllib in.mtl\no cube\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
     "usemtl grey\nf 1 2 3\nf 1 3 4\nf 5 7 6\nf 5 8 7\nf 1 5 6\nf 1 6 2\nf 2 6 7\nf 2 7 3\nf 3 7 8\nf 3 8 4\n"
     "f 4 8 5\nf 4 5 1\n",
     "newmtl grey\nKd 0.5 0.5 0.5\n", false},
    {"two meshes, one textured",
     "mtllib in.mtl\no box\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nusemtl red\n"
     "f 1/1 2/2 3/3\nf 1/1 3/3 4/1\no tri\nv 5 5 5\nv 6 5 5\nv 6 6 5\nusemtl blue\nf 5/1 6/2 7/3\n",
     "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\nmap_Kd tex.png\n", true},
    {"three meshes under their groups",
     "mtllib in.mtl\ng a\no one\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl red\nf 1 2 3\ng b\no two\nv 2 0 0\nv 3 0 0\n"
     "v 3 1 0\nusemtl red\nf 4 5 6\no three\nv 4 0 0\nv 5 0 0\nv 5 1 0\nusemtl green\nf 7 8 9\n",
     "newmtl red\nKd 1 0 0\nnewmtl green\nKd 0 1 0\n", false},
};

void Count(VQmtNode* node, bool corners, long& nodes, long& meshes, long& vertices, long& faces,
           std::set<std::string>& materials)
{
    for (int i = 0; i < node->GetChildCount(); ++i) {
        VQmtNode* child = node->GetChild(i);
        ++nodes;
        if (VQmtMesh* mesh = child->GetMesh()) {
            if (mesh->GetPolygonCount() > 0) {
                ++meshes;
                if (corners) {
                    for (int p = 0; p < mesh->GetPolygonCount(); ++p)
                        vertices += mesh->GetPolygonSize(p);
                } else {
                    vertices += mesh->GetControlPointsCount();
                }
                faces += mesh->GetPolygonCount();
                for (int m = 0; m < mesh->GMC(0, child); ++m)
                    materials.insert(mesh->GM(m, 0, child)->GetName());
            }
        }
        Count(child, corners, nodes, meshes, vertices, faces, materials);
    }
}
} // namespace

TEST_F(Reader3dsAssimpInterop, FilesAssimpWritesImportWithTheCountsAssimpReports)
{
    ASSERT_TRUE(HaveProgram("assimp"))
        << "the program \"assimp\" is missing: install the package assimp-utils (scripts/deps.sh installs it)";
    for (const PeerScene& peer : kScenes) {
        SCOPED_TRACE(peer.name);
        {
            std::ofstream(folder + "/in.obj") << peer.obj;
            std::ofstream(folder + "/in.mtl") << peer.mtl;
        }
        int status = 0;
        RunCommand("cd '" + folder + "' && rm -f out.3ds && assimp export in.obj out.3ds > export.log 2>&1", status);
        ASSERT_EQ(status, 0) << "assimp export failed";
        const std::string info = RunCommand("cd '" + folder + "' && assimp info out.3ds 2>&1", status);
        ASSERT_EQ(status, 0) << info;

        VQmtScene* scene = VQmtScene::Create(manager, peer.name);
        VQmtReader3ds reader(*manager);
        ASSERT_TRUE(reader.FileOpen((folder + "/out.3ds").c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        const bool read = reader.Read(scene, options);
        options->Destroy();
        reader.FileClose();
        ASSERT_TRUE(read) << reader.GetLastErrorString();

        long nodes = 0, meshes = 0, vertices = 0, faces = 0;
        std::set<std::string> materials;
        Count(scene->GetRootNode(), peer.cornerVertices, nodes, meshes, vertices, faces, materials);
        EXPECT_EQ(nodes + 1, Field(info, "Nodes:")) << info;
        EXPECT_EQ(meshes, Field(info, "Meshes:")) << info;
        EXPECT_EQ(vertices, Field(info, "Vertices:")) << info;
        EXPECT_EQ(faces, Field(info, "Faces:")) << info;
        EXPECT_EQ(long(materials.size()), Field(info, "Materials:")) << info;
    }
}
