// Our Collada writer writes each control point of the scene as a position
// of its own (our OBJ reader gives each face its own points, with its own
// normal, as the OBJ has none) and indexes the normals and texture
// coordinates on their own. pycollada and assimp read every corner of such
// a file as the OBJ it came from gives it: its position, its texture
// coordinate and the normal of its face.

#include "PeerPrograms.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtWriterCollada.h"
#include "vqmtio/obj/VQmtReaderObj.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Reads the corners of an OBJ file (faces in order, each corner's position,
// texture coordinate and normal: its own "vn", else its face's normal) or,
// with "dae", of a Collada file through pycollada (its primitives in
// order); prints one corner a line, rounded, then the count of positions.
const char* const kCorners = R"(import sys
def face_normal(p):
    a = [p[1][i] - p[0][i] for i in range(3)]
    b = [p[2][i] - p[0][i] for i in range(3)]
    n = [a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0]]
    l = sum(x*x for x in n) ** 0.5
    return [x / l for x in n]
def text(values):
    return ' '.join('%.4f' % (0.0 if abs(v) < 5e-5 else v) for v in values)
corners = []
if sys.argv[2] == 'obj':
    v, vt, vn = [], [], []
    for line in open(sys.argv[1]):
        w = line.split()
        if not w: continue
        if w[0] == 'v': v.append([float(x) for x in w[1:4]])
        elif w[0] == 'vt': vt.append([float(x) for x in w[1:3]])
        elif w[0] == 'vn': vn.append([float(x) for x in w[1:4]])
        elif w[0] == 'f':
            refs = [(c.split('/') + ['', ''])[:3] for c in w[1:]]
            points = [v[int(r[0]) - 1] for r in refs]
            for r, p in zip(refs, points):
                n = vn[int(r[2]) - 1] if r[2] else face_normal(points)
                uv = vt[int(r[1]) - 1] if r[1] else [0, 0]
                corners.append(text(p) + ' | ' + text(n) + ' | ' + text(uv))
    count = len(v)
else:
    import collada
    d = collada.Collada(sys.argv[1])
    count = 0
    for g in d.geometries:
        count += len(g.primitives[0].vertex)
        for prim in g.primitives:
            for poly in prim.polygons() if hasattr(prim, 'polygons') else prim:
                for i in range(len(poly.indices)):
                    uv = poly.texcoords[0][i] if len(poly.texcoords) else [0, 0]
                    corners.append(text(poly.vertices[i]) + ' | ' + text(poly.normals[i]) + ' | ' + text(uv))
for c in corners: print(c)
print('positions', count)
)";

class ColladaWeldedPositionsInterop : public PeerFolderTest
{
protected:
    ColladaWeldedPositionsInterop() : PeerFolderTest("/tmp/daeweldXXXXXX") {}

    // The OBJ read by our reader and written by our writer.
    void Convert(const std::string& obj, const std::string& dae)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "Scene");
        VQmtReaderObj reader(*manager);
        ASSERT_TRUE(reader.FileOpen(obj.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        ASSERT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
        options->Destroy();
        reader.FileClose();
        // In metres, so that assimp scales nothing when it writes its OBJ.
        scene->GetGlobalSettings()->SetSystemUnit(VQmtSystemUnit::m);
        VQmtWriterCollada writer(*manager);
        ASSERT_TRUE(writer.FileCreate(dae.c_str())) << writer.GetLastErrorString();
        options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
        scene->Destroy();
    }

    std::string Corners(const std::string& path, const char* kind)
    {
        std::ofstream(folder + "/corners.py") << kCorners;
        int status = 0;
        const std::string out =
            RunCommand("/usr/bin/python3 '" + folder + "/corners.py' '" + path + "' " + kind + " 2>&1", status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    // The corners without the count of positions.
    static std::string Only(const std::string& corners) { return corners.substr(0, corners.rfind("positions")); }
};

} // namespace

TEST_F(ColladaWeldedPositionsInterop, PeersReadEveryCornerAsTheObjGivesIt)
{
    ASSERT_TRUE(HaveProgram("assimp")) << "the program \"assimp\" is missing: install the package assimp-utils";
    // A 3 x 3 grid of 9 positions (16 points, 4 per face), and a cube with a
    // texture coordinate per corner of each face (24 points).
    const struct
    {
        const char* name;
        const char* obj;
        int positions;
    } cases[] = {
        {"grid",
         "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\nv 0 2 0\nv 1 2 0\nv 2 2 0\n"
         "vt 0 0\nvt 0.5 0\nvt 1 0\nvt 0 0.5\nvt 0.5 0.5\nvt 1 0.5\nvt 0 1\nvt 0.5 1\nvt 1 1\n"
         "f 1/1 2/2 5/5 4/4\nf 2/2 3/3 6/6 5/5\nf 4/4 5/5 8/8 7/7\nf 5/5 6/6 9/9 8/8\n",
         16},
        {"cube",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
         "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
         "f 1/1 4/2 3/3 2/4\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\nf 2/1 3/2 7/3 6/4\nf 3/1 4/2 8/3 7/4\n"
         "f 4/1 1/2 5/3 8/4\n",
         24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string obj = folder + "/" + c.name + ".obj";
        std::ofstream(obj) << c.obj;
        const std::string dae = folder + "/" + c.name + ".dae";
        Convert(obj, dae);
        const std::string expected = Corners(obj, "obj");
        const std::string collada = Corners(dae, "dae");
        EXPECT_EQ(Only(collada), Only(expected));
        EXPECT_NE(collada.find("positions " + std::to_string(c.positions) + "\n"), std::string::npos) << collada;
        // assimp reads our file and writes it as an OBJ with its normals.
        int status = 0;
        const std::string back = folder + "/" + c.name + "_assimp.obj";
        const std::string log = RunCommand("assimp export '" + dae + "' '" + back + "' 2>&1", status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(Only(Corners(back, "obj")), Only(expected));
    }
}
