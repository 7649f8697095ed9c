/*
 * Builds small scenes, writes them as OBJ files into the fixture's folder and compares the text on
 * disk, or the scene read back from it, with values worked out by hand. MeshSpec describes a mesh,
 * AddMesh turns it into a node under the root, and AddMaterial hangs a material on that node, so a
 * material comes after its mesh. Write and Read leave their outcome in the fixture's error and
 * messages, which the checks look at right after the call. Tests that need a killed, stuck or
 * finished writer fork a child, and the parent judges what the child left behind.
 */
#include "ObjFixture.h"

#include "MediaBytes.h"
#include "SceneComparison.h"
#include "base/files/FileSystem.h"
#include "base/files/VFileReplacement.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/obj/VObjOutputFile.h"

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
typedef VQmtLayerElement E;

// The defaults give one bare triangle, so a test sets just what it is about. Polygon entries are
// 0-based point indices below mPoints, while the faces in the file count from 1. mMaterials is
// either empty or holds at least one entry per polygon, because AddMesh indexes it by polygon
// without a check.
struct MeshSpec
{
    int mPoints = 3;
    std::vector<std::vector<int>> mPolygons = {{0, 1, 2}};
    bool mNormals = false;
    bool mUVs = false;
    // Per polygon material indices (by polygon) when not empty.
    std::vector<int> mMaterials;
};

// A node under the root holding a mesh: point i at (i, 2i, 3i), normals
// (0, 0, 1) and UVs (i, i / 2) by control point when asked.
VQmtNode* AddMesh(VQmtScene* scene, const char* name, const MeshSpec& spec)
{
    VQmtNode* node = VQmtNode::Create(scene, name);
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(spec.mPoints);
    for (int i = 0; i < spec.mPoints; ++i)
        mesh->GetControlPoints()[i] = VQmtVector4(i, 2.0 * i, 3.0 * i, 1.0);
    // The UV element is attached to layer 0 further down, so that layer has to exist by then. It
    // is made just when the mesh has none, which keeps the elements on one layer.
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    if (spec.mNormals) {
        mesh->InitNormals(0);
        VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
        mesh->GetNormals(&normals);
        // The array is sized first because SetAt fills places that already exist, one for each
        // control point.
        normals->SetCount(spec.mPoints);
        for (int i = 0; i < spec.mPoints; ++i)
            normals->SetAt(i, VQmtVector4(0.0, 0.0, 1.0, 0.0));
    }
    if (spec.mUVs) {
        VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
        uvs->SetMappingMode(E::eByVertice);
        uvs->SetReferenceMode(E::eDirect);
        for (int i = 0; i < spec.mPoints; ++i)
            uvs->GetDirectArray().Add(VQmtVector2(i, i / 2.0));
        mesh->GetLayer(0)->SetUVs(uvs);
    }
    // The by-polygon mapping is set up before the first BeginPolygon, which receives the material
    // index of its polygon. Without materials the polygons get -1 and the mapping is left to the
    // test, as MaterialsAndTheDefaultEntry does with eAllSame.
    if (!spec.mMaterials.empty())
        mesh->InitMaterialIndices(E::eByPolygon);
    for (size_t p = 0; p < spec.mPolygons.size(); ++p) {
        mesh->BeginPolygon(spec.mMaterials.empty() ? -1 : spec.mMaterials[p]);
        for (int corner : spec.mPolygons[p])
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    return node;
}

// The node must already hold a mesh. The material's index follows the order of the calls: after
// "red" and then "blue" on one node, a polygon with index 0 is red and one with index 1 is blue.
VQmtSurfacePhong* AddMaterial(VQmtScene* scene, VQmtNode* node, const char* name)
{
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, name);
    node->GetMesh()->AM(material, 0, node);
    return material;
}
} // namespace

// The first mesh uses up positions and UVs 1 to 8, so the second starts at 9. Its normal is number
// 2 although it equals the first mesh's, since equal normals are merged within a group and not
// across groups.
TEST_F(ObjFixture, FaceNumbersRunOnAcrossGroups)
{
    MeshSpec eight;
    eight.mPoints = 8;
    eight.mPolygons = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    eight.mNormals = eight.mUVs = true;
    MeshSpec four;
    four.mPoints = 4;
    four.mPolygons = {{0, 1, 2, 3}};
    four.mNormals = four.mUVs = true;
    AddMesh(scene, "first", eight);
    AddMesh(scene, "second", four);
    ASSERT_TRUE(Write(Path("out.obj"))) << error;
    const std::string text = Get(Path("out.obj"));
    // Positions and UVs run on across groups; the one normal (0, 0, 1) of
    // each mesh is written once per group.
    EXPECT_EQ(Lines(text, "f "), (std::vector<std::string>{"f 1/1/1 2/2/1 3/3/1 4/4/1", "f 5/5/1 6/6/1 7/7/1 8/8/1",
                                                          "f 9/9/2 10/10/2 11/11/2 12/12/2"}));
    EXPECT_EQ(Lines(text, "g "), (std::vector<std::string>{"g first", "g second"}));
    // Entry 1 is point 1 of the first mesh, (1, 2 * 1, 3 * 1). The UV below is that of point 3,
    // (3, 3 / 2).
    EXPECT_EQ(Lines(text, "v ")[1], "v 1.000000 2.000000 3.000000");
    EXPECT_EQ(Lines(text, "vt ")[3], "vt 3.000000 1.500000");
    EXPECT_TRUE(Lines(text, "mtllib").empty()) << "no materials, no library";
    EXPECT_TRUE(Lines(text, "usemtl").empty());
    EXPECT_FALSE(FileExist(Path("out.mtl").c_str()));
}

TEST_F(ObjFixture, FaceFormsFollowWhatTheMeshHas)
{
    struct Case
    {
        bool mNormals;
        bool mUVs;
        const char* mFace;
    };
    const Case cases[] = {
        {false, false, "f 1 2 3"},
        {false, true, "f 1/1 2/2 3/3"},
        {true, false, "f 1//1 2//1 3//1"},
    };
    for (const Case& test : cases) {
        // A scene of its own for each case keeps the earlier meshes out of the file, so the
        // numbers start at 1 again and one face line is expected.
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        MeshSpec spec;
        spec.mNormals = test.mNormals;
        spec.mUVs = test.mUVs;
        AddMesh(own, "mesh", spec);
        ASSERT_TRUE(Write(Path("forms.obj"), own)) << error;
        EXPECT_EQ(Lines(Get(Path("forms.obj")), "f "), (std::vector<std::string>{test.mFace}));
        own->Destroy();
    }
    // Normals of a mesh written after one without start at 1.
    MeshSpec plain;
    MeshSpec normals;
    normals.mNormals = true;
    AddMesh(scene, "a", plain);
    AddMesh(scene, "b", normals);
    ASSERT_TRUE(Write(Path("out.obj")));
    // Mesh "a" takes positions 1 to 3 and no normal, so "b" has positions 4 to 6 but normal 1. The
    // position and normal counters therefore advance independently of each other.
    EXPECT_EQ(Lines(Get(Path("out.obj")), "f ")[1], "f 4//1 5//1 6//1");
}

TEST_F(ObjFixture, MaterialsAndTheDefaultEntry)
{
    MeshSpec red;
    VQmtNode* coloured = AddMesh(scene, "coloured", red);
    VQmtSurfacePhong* material = AddMaterial(scene, coloured, "red");
    material->AmbientColor.Set(qmtVectorTemplate3<double>(0.2, 0.2, 0.2));
    material->AmbientFactor.Set(0.5);
    // The polygon was made with index -1, so it is this mapping that gives the one material to the
    // whole mesh.
    coloured->GetMesh()->InitMaterialIndices(E::eAllSame);
    AddMesh(scene, "plain", MeshSpec());
    ASSERT_TRUE(Write(Path("Scene.OBJ"))) << error;
    const std::string text = Get(Path("Scene.OBJ"));
    EXPECT_EQ(Lines(text, "mtllib"), (std::vector<std::string>{"mtllib Scene.mtl"})) << "the path keeps its case";
    EXPECT_NE(text.find("mtllib Scene.mtl\n\n"), std::string::npos);
    // The mesh without a material gets the entry "default1" instead of no "usemtl" line; without
    // one, a reader would carry "red" on into it.
    EXPECT_EQ(Lines(text, "usemtl"), (std::vector<std::string>{"usemtl red", "usemtl default1"}));
    const std::string library = Get(Path("Scene.mtl"));
    EXPECT_EQ(Lines(library, "newmtl"), (std::vector<std::string>{"newmtl red", "newmtl default1"}));
    // The ambient colour is written multiplied by its factor, 0.2 * 0.5 = 0.1. There is one "Ka"
    // line for two materials, so the default entry has none.
    EXPECT_EQ(Lines(library, "Ka"), (std::vector<std::string>{"Ka 0.100000 0.100000 0.100000"}));
}

TEST_F(ObjFixture, LibraryNameOfAnOutputWithoutObjExtension)
{
    VQmtNode* node = AddMesh(scene, "mesh", MeshSpec());
    AddMaterial(scene, node, "red");
    ASSERT_TRUE(Write(Path("scene.txt"))) << error;
    EXPECT_EQ(Lines(Get(Path("scene.txt")), "mtllib"), (std::vector<std::string>{"mtllib scene.mtl"}));
    EXPECT_TRUE(FileExist(Path("scene.mtl").c_str()));
    // A dot in a folder's name is no extension, so ".mtl" is appended to "out". An output that
    // itself ends in ".MTL" also gets ".mtl" appended rather than swapped in, which keeps the two
    // names apart by more than their case.
    EXPECT_EQ(VQmtWriterObj::LibraryPathFor("/a.b/out"), "/a.b/out.mtl");
    EXPECT_EQ(VQmtWriterObj::LibraryPathFor("/x/lib.MTL"), "/x/lib.MTL.mtl");
}

TEST_F(ObjFixture, APolygonWithoutMaterialAfterOneWithItSelectsTheDefault)
{
    MeshSpec spec;
    spec.mPoints = 4;
    spec.mPolygons = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}};
    // The mesh has one material, so index 7 points at nothing and the polygon counts as having
    // none. The third polygon returns to index 0 and needs a new "usemtl red", as the default was
    // selected in between.
    spec.mMaterials = {0, 7, 0};
    VQmtNode* node = AddMesh(scene, "mesh", spec);
    AddMaterial(scene, node, "red");
    ASSERT_TRUE(Write(Path("out.obj"))) << error;
    std::vector<std::string> lines;
    for (const std::string& line : Lines(Get(Path("out.obj")))) {
        if (line.compare(0, 2, "f ") == 0 || line.compare(0, 6, "usemtl") == 0)
            lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"usemtl red", "f 1 2 3", "usemtl default1", "f 1 3 4", "usemtl red",
                                               "f 1 2 4"}));
}

TEST_F(ObjFixture, TransparencyIsWrittenAsOtherProgramsReadIt)
{
    VQmtNode* node = AddMesh(scene, "mesh", MeshSpec());
    VQmtSurfaceLambert* glass = VQmtSurfaceLambert::Create(scene, "glass");
    glass->TransparentColor.Set(qmtVectorTemplate3<double>(1.0, 1.0, 1.0));
    // With a white transparent colour the factor alone is the transparency: "Tr" is 0.25 and the
    // opacity "d" is 1 - 0.25 = 0.75. Reading the file back has to give 0.25 again, not 0.75.
    glass->TransparencyFactor.Set(0.25);
    node->GetMesh()->AM(glass, 0, node);
    ASSERT_TRUE(Write(Path("out.obj"))) << error;
    const std::string library = Get(Path("out.mtl"));
    EXPECT_EQ(Lines(library, "illum"), (std::vector<std::string>{"illum 1"}));
    EXPECT_EQ(Lines(library, "d "), (std::vector<std::string>{"d 0.750000"}));
    EXPECT_EQ(Lines(library, "Tr "), (std::vector<std::string>{"Tr 0.250000"}));
    VQmtScene* back = VQmtScene::Create(manager, "Back");
    ASSERT_TRUE(Read(Path("out.obj"), back)) << error;
    VQmtNode* read = Find(back, "mesh");
    ASSERT_NE(read, nullptr);
    // The cast accepts a Lambert material or one of a class derived from it, so the check does not
    // depend on which of them the reader makes.
    VQmtSurfaceLambert* material = dynamic_cast<VQmtSurfaceLambert*>(read->GetMesh()->GM(0, 0, read));
    ASSERT_NE(material, nullptr);
    EXPECT_DOUBLE_EQ(material->TransparencyFactor.Get(), 0.25);
    back->Destroy();
}

TEST_F(ObjFixture, NumberingRestartsWithEveryWrite)
{
    MeshSpec spec;
    spec.mNormals = spec.mUVs = true;
    AddMesh(scene, "mesh", spec);
    // One writer object serves both writes. Counters left over from the first would start the
    // second file's face at 4/4/2 instead of 1/1/1.
    VQmtWriterObj writer(*manager);
    ASSERT_TRUE(Write(Path("one.obj"), scene, false, true, &writer)) << error;
    ASSERT_TRUE(Write(Path("two.obj"), scene, false, true, &writer)) << error;
    EXPECT_EQ(Get(Path("one.obj")), Get(Path("two.obj")));
    EXPECT_EQ(Lines(Get(Path("two.obj")), "f "), (std::vector<std::string>{"f 1/1/1 2/2/1 3/3/1"}));
}

TEST_F(ObjFixture, DeformationIsWrittenNotStoredInTheMesh)
{
    VQmtNode* node = AddMesh(scene, "mesh", MeshSpec());
    VQmtMesh* mesh = node->GetMesh();
    VQmtShape* shape = VQmtShape::Create(scene, "up");
    shape->InitControlPoints(3);
    for (int i = 0; i < 3; ++i)
        shape->GetControlPoints()[i] = VQmtVector4(i, 2.0 * i + 1.0, 3.0 * i, 1.0);
    ASSERT_GE(mesh->AddShape(shape, "up"), 0);
    mesh->SetDefaultShape(0, 50.0); // percent
    ASSERT_TRUE(Write(Path("one.obj"))) << error;
    EXPECT_EQ(Lines(Get(Path("one.obj")), "v ")[0], "v 0.000000 0.500000 0.000000");
    EXPECT_EQ(mesh->GetControlPoints()[0][1], 0.0) << "the mesh keeps its points";
    // Had the first write stored its result in the mesh, this one would start from y = 0.5 instead
    // of 0 and the files would differ.
    ASSERT_TRUE(Write(Path("two.obj"))) << error;
    EXPECT_EQ(Get(Path("one.obj")), Get(Path("two.obj"))) << "a second write deforms the same points";
    // The last argument turns the deformation off, so point 0 comes out at its stored position
    // despite the shape's 50 percent.
    ASSERT_TRUE(Write(Path("plain.obj"), scene, false, false)) << error;
    EXPECT_EQ(Lines(Get(Path("plain.obj")), "v ")[0], "v 0.000000 0.000000 0.000000");
}

TEST_F(ObjFixture, AFailedWriteReportsItAndKeepsTheOldFile)
{
    MeshSpec spec;
    // The mesh has to outgrow the limit set below: the shortest "v" line takes 29 bytes with its
    // line end, so the 20000 points alone need at least 580000 bytes against 100000.
    spec.mPoints = 20000;
    spec.mPolygons.clear();
    for (int i = 0; i + 2 < spec.mPoints; ++i)
        spec.mPolygons.push_back({i, i + 1, i + 2});
    AddMesh(scene, "mesh", spec);
    const std::string path = Put("out.obj", "the old file\n");
    // The file size limit makes the writes fail as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ would end the process by default; ignored, it lets the write call return an error
    // instead. Just the soft limit is lowered, because an unprivileged process cannot raise a hard
    // limit again.
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = Write(path);
    // The limit holds for the whole process, so it is put back before the checks, and a failing
    // check cannot leave it in force for later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("File not created: could not write"), std::string::npos) << error;
    EXPECT_EQ(Get(path), "the old file\n");

    // A folder that cannot be made fails at once.
    EXPECT_FALSE(Write(path + "/inside.obj"));
    // The path lies below out.obj, a regular file, so no folder can be made there. The message
    // differs from that of a write that fails halfway.
    EXPECT_NE(error.find("File not opened"), std::string::npos) << error;
}

// What stands at the library's name decides where the library goes: a
// regular file is replaced, a file the scene was read from stays and the
// library takes the first free name beside it (said, and named by the OBJ
// file), anything else fails the export at once with its reason and leaves
// the old OBJ file. The write runs in a child with a watchdog, so that an
// open that waits on the FIFO fails the test instead of hanging it.
TEST_F(ObjFixture, WhatStandsAtTheLibrarysNameDecidesWhereItGoes)
{
    VQmtNode* node = AddMesh(scene, "mesh", MeshSpec());
    AddMaterial(scene, node, "red");
    struct Case
    {
        const char* what;
        // Makes what stands at out.mtl; the paths kept as inputs.
        std::function<std::vector<std::string>()> make;
        const char* library; // where the library goes, null when refused
        const char* said;    // in the warning or the error
    };
    // A step that cannot set up its obstacle returns the single entry "!", which the loop turns
    // into a failed assertion. An empty list means that no file counts as read by the scene.
    const Case cases[] = {
        {"a FIFO", [&] { return mkfifo(Path("out.mtl").c_str(), 0600) == 0 ? std::vector<std::string>() : std::vector<std::string>{"!"}; },
         nullptr, "out.mtl\" that goes beside the OBJ file cannot be written: it is not a regular file, and is not replaced"},
        {"a folder", [&] { return mkdir(Path("out.mtl").c_str(), 0700) == 0 ? std::vector<std::string>() : std::vector<std::string>{"!"}; },
         nullptr, "cannot be written: it is a folder"},
        {"the library read", [&] { Put("out.mtl", "newmtl kept\n"); return std::vector<std::string>{Path("out.mtl")}; },
         "out_1.mtl", "The material library is written to \""},
        {"the library read, its first free name taken",
         [&] {
             Put("out.mtl", "newmtl kept\n");
             Put("out_1.mtl", "newmtl mine\n");
             return std::vector<std::string>{Path("out.mtl")};
         },
         "out_2.mtl", "out.mtl\" beside the OBJ file is a file the scene was read from, and is not written over"},
        {"a library of another write", [&] { Put("out.mtl", "newmtl old\n"); return std::vector<std::string>(); },
         "out.mtl", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left a FIFO, a folder or numbered libraries, and any of these
        // would change which name is free now.
        std::system(("rm -rf '" + Path("out.obj") + "' '" + Path("out.mtl") + "' '" + Path("out_1.mtl") + "' '" +
                     Path("out_2.mtl") + "'")
                        .c_str());
        Put("out.obj", "the old file\n");
        const std::vector<std::string> kept = c.make();
        ASSERT_TRUE(kept.empty() || kept[0] != "!");
        // For the FIFO and the folder the list is empty, so nothing is opened here. Reading the
        // FIFO would block the parent, which the child's alarm does not cover.
        const std::string keptBytes = kept.empty() ? std::string() : Get(kept[0]);
        const std::string mine = Get(Path("out_1.mtl"));
        // The child's error text and warnings live in its own copy of the memory, so they come
        // back through a pipe: first "1" or "0" for the outcome, then the error, then one warning
        // per line.
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // If the export hangs, SIGALRM ends the child after 30 seconds. It then counts as
            // ended by a signal, and the WIFEXITED check below fails.
            alarm(30);
            ::close(pipe[0]);
            // The scene is built by hand, so the files it was "read from" have to be declared. The
            // object must live through the write, and as it exists in the child alone, the next
            // case starts without it.
            VFileReplacement::Inputs inputs(kept);
            VQmtWriterObj writer(*manager);
            const bool written = Write(Path("out.obj"), nullptr, false, true, &writer);
            std::string text = (written ? "1" : "0") + error;
            for (const std::string& warning : writer.GetWarnings())
                text += "\n" + warning;
            (void)!::write(pipe[1], text.data(), text.size());
            // _exit leaves without running the destructors and exit handlers the child inherited,
            // so the test program's own clean-up happens once, in the parent.
            _exit(0);
        }
        ::close(pipe[1]);
        std::string report;
        char buffer[4096];
        // The read ends at end of file, which comes once no process holds the write end; the
        // parent therefore closed its own copy first. Draining the pipe before waitpid also keeps
        // a long report from blocking the child on a full pipe.
        for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<size_t>(got));
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the export waited on what stands at the library's name";
        ASSERT_FALSE(report.empty());
        if (c.said != nullptr) {
            EXPECT_NE(report.find(c.said), std::string::npos) << report;
        }
        // A refused export must not have touched the old OBJ file. There is no new library to look
        // at, so the remaining checks are skipped.
        if (c.library == nullptr) {
            EXPECT_EQ(report[0], '0') << report;
            EXPECT_EQ(Get(Path("out.obj")), "the old file\n");
            continue;
        }
        EXPECT_EQ(report[0], '1') << report;
        // The OBJ file has to name the library that was really written, such as out_1.mtl, or a
        // reader would pick up the kept file's materials.
        EXPECT_EQ(Lines(Get(Path("out.obj")), "mtllib"), (std::vector<std::string>{std::string("mtllib ") + c.library}));
        EXPECT_EQ(Lines(Get(Path(c.library)), "newmtl"), (std::vector<std::string>{"newmtl red"}));
        if (!kept.empty()) {
            EXPECT_EQ(Get(kept[0]), keptBytes) << "the library read was written over";
        }
        if (!mine.empty()) {
            EXPECT_EQ(Get(Path("out_1.mtl")), mine) << "a file at a free name's place was written over";
        }
    }
}

TEST_F(ObjFixture, TexturesAreCopiedWithoutReplacingAnotherFile)
{
    ASSERT_EQ(std::system(("mkdir -p '" + Path("src") + "' '" + Path("out") + "'").c_str()), 0);
    const std::string source = Put("src/wood.png", qmttest::PngBytes("the real texture"));
    // This file has the texture's name but other bytes, so the copy can neither replace it nor be
    // taken as already made; it goes to wood_1.png and the library names that.
    Put("out/wood.png", qmttest::PngBytes("another picture"));
    VQmtNode* node = AddMesh(scene, "mesh", MeshSpec());
    AddMaterial(scene, node, "red");
    VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
    texture->SetFileName(source.c_str());
    node->GetMesh()->InitTextureIndices(E::eAllSame, E::eDiffuseTextures);
    node->GetMesh()->AT(texture, 0, E::eDiffuseTextures);
    ASSERT_TRUE(Write(Path("out/scene.obj"))) << error;
    EXPECT_EQ(Get(Path("out/wood.png")), qmttest::PngBytes("another picture"));
    EXPECT_EQ(Get(Path("out/wood_1.png")), qmttest::PngBytes("the real texture"));
    EXPECT_EQ(Lines(Get(Path("out/scene.mtl")), "map_Kd"), (std::vector<std::string>{"map_Kd wood_1.png"}));
    EXPECT_NE(messages.find("already exists and is another file"), std::string::npos) << messages;
    EXPECT_NE(messages.find("is copied as \"wood_1.png\""), std::string::npos) << messages;

    // The same texture again is not copied again.
    ASSERT_TRUE(Write(Path("out/scene.obj"))) << error;
    // wood_1.png now holds the same bytes as the source, so it is used again and no wood_2.png
    // appears. The message is still given, since the name still differs from the source's.
    EXPECT_NE(messages.find("is copied as \"wood_1.png\""), std::string::npos) << messages;
    EXPECT_EQ(Lines(Get(Path("out/scene.mtl")), "map_Kd"), (std::vector<std::string>{"map_Kd wood_1.png"}));
    EXPECT_FALSE(FileExist(Path("out/wood_2.png").c_str()));

    // A texture file that is not there is reported; the line stays.
    texture->SetFileName(Path("src/none.png").c_str());
    ASSERT_TRUE(Write(Path("out/scene.obj"))) << error;
    // A missing texture does not fail the export: the write returns true and the problem shows up
    // in the messages.
    EXPECT_NE(messages.find("Unable to locate texture file"), std::string::npos) << messages;
}

TEST(VObjOutputFileTest, FixedNumbersAreThoseOfPrintf)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The fixed values probe rounding near half of the sixth decimal, the sign of results that
    // round to zero (-1e-9 gives "-0.000000"), a number just below a million that may carry into a
    // new digit, and very large and very small sizes. The text of 1e300 has 301 digits, a point
    // and six decimals, 308 characters, which fits the 512 of the expected buffer.
    std::vector<double> values = {0.0, -0.0, 0.5e-6, 1.5e-6, 2.5e-6, -1e-9, 0.1, 0.125, 999999.9999995, 1e6,
                                  123456789.123, 1e300, -1e-300, 0.0000005, 0.0000015};
    for (int i = 0; i < 200000; ++i) {
        // The cast comes before the subtraction, because the unsigned remainder would wrap around
        // below 7. The exponents run from -7 to 6. The fixed seed repeats the same values on each
        // run.
        const double scale = std::pow(10.0, static_cast<int>(random() % 14) - 7);
        values.push_back(unit(random) * scale);
    }
    for (double value : values) {
        char expected[512];
        std::snprintf(expected, sizeof(expected), "%lf", value);
        char actual[VObjOutputFile::kFixedTextSize];
        const int length = VObjOutputFile::FormatFixed(value, actual);
        // The string is built from the returned length, so the check does not rely on a
        // terminating zero in the buffer.
        ASSERT_EQ(std::string(actual, static_cast<size_t>(length)), expected) << value;
    }
}

TEST_F(ObjFixture, ReadWriteReadKeepsTheScene)
{
    ASSERT_TRUE(Read(Fixture("cube.obj"))) << error;
    ASSERT_TRUE(Write(Path("cube.obj"))) << error;
    EXPECT_TRUE(FileExist(Path("wood.png").c_str())) << "the texture is copied beside the file";
    VQmtScene* first = VQmtScene::Create(manager, "Cube");
    VQmtScene* second = VQmtScene::Create(manager, "Cube");
    ASSERT_TRUE(Read(Fixture("cube.obj"), first)) << error;
    ASSERT_TRUE(Read(Path("cube.obj"), second)) << error;
    // The texture file is the copy beside the written file.
    VQmtNode* node = Find(second, "cube");
    ASSERT_NE(node, nullptr);
    // The texture is at index 1, as place 0 belongs to the "_empty_" entry that the reader adds.
    VQmtTexture* texture = node->GetMesh()->GT(1, 0, E::eDiffuseTextures);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->GetFileName()), Path("wood.png"));
    // The path is the one difference the export is meant to make. Setting it back to the fixture's
    // file lets the comparison demand that the rest is equal.
    texture->SetFileName(Fixture("wood.png").c_str());
    EXPECT_EQ(qmttest::CompareScenes(*first, *second), "");
    first->Destroy();
    second->Destroy();
}

TEST_F(ObjFixture, HandBuiltMeshComesBackWithWhatObjHolds)
{
    MeshSpec spec;
    spec.mPoints = 4;
    spec.mPolygons = {{0, 1, 2}, {0, 2, 3}};
    spec.mNormals = spec.mUVs = true;
    spec.mMaterials = {0, 1};
    VQmtNode* node = AddMesh(scene, "mesh", spec);
    VQmtSurfacePhong* red = AddMaterial(scene, node, "red");
    red->DiffuseColor.Set(qmtVectorTemplate3<double>(1.0, 0.0, 0.0));
    AddMaterial(scene, node, "blue");
    const std::string picture = Put("blue.png", qmttest::PngBytes("blue"));
    VQmtTexture* texture = VQmtTexture::Create(scene, "bluetex");
    texture->SetFileName(picture.c_str());
    node->GetMesh()->InitTextureIndices(E::eByPolygon, E::eDiffuseTextures);
    ASSERT_EQ(node->GetMesh()->AT(texture, 0, E::eDiffuseTextures), 0);
    VQmtLayerElementArrayTemplate<int>& textures = node->GetMesh()->GetLayer(0)->GetDiffuseTextures()->GetIndexArray();
    textures.SetCount(2);
    // Polygon 0 has no texture (-1) and polygon 1 has the first one, so the file must keep
    // textured and untextured faces of one mesh apart.
    textures.SetAt(0, -1);
    textures.SetAt(1, 0);
    ASSERT_TRUE(Write(Path("out/mesh.obj"))) << error;
    EXPECT_EQ(Get(Path("out/blue.png")), qmttest::PngBytes("blue"));

    VQmtScene* back = VQmtScene::Create(manager, "Back");
    ASSERT_TRUE(Read(Path("out/mesh.obj"), back)) << error;
    VQmtNode* read = Find(back, "mesh");
    ASSERT_NE(read, nullptr);
    VQmtMesh* mesh = read->GetMesh();
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    // Textures by polygon name a "vt" line per corner, each distinct UV
    // written once: the corners that share a point share its UV too.
    ASSERT_EQ(mesh->GetControlPointsCount(), 4);
    for (int p = 0; p < 2; ++p) {
        for (int c = 0; c < 3; ++c) {
            // Points are matched through the polygon corners and not by their number, so the
            // reader may number them differently. The y value 2 * original and the UV's first
            // value identify the point the corner had before the export.
            const int original = spec.mPolygons[static_cast<size_t>(p)][static_cast<size_t>(c)];
            const int point = mesh->GetPolygonVertex(p, c);
            EXPECT_EQ(mesh->GetControlPoints()[point][1], 2.0 * original);
            VQmtLayerElementArrayTemplate<VQmtVector2>* uvs = nullptr;
            ASSERT_TRUE(mesh->GetTextureUV(&uvs));
            EXPECT_EQ(uvs->GetAt(mesh->GetTextureUVIndex(p, c))[0], original);
        }
    }
    ASSERT_EQ(mesh->GMC(0, read), 2);
    EXPECT_STREQ(mesh->GM(0, 0, read)->GetName(), "red");
    EXPECT_STREQ(mesh->GM(1, 0, read)->GetName(), "blue");
    EXPECT_EQ(dynamic_cast<VQmtSurfacePhong*>(mesh->GM(0, 0, read))->DiffuseColor.Get()[0], 1.0);
    ASSERT_EQ(mesh->GTC(0, E::eDiffuseTextures), 2) << "the texture and \"_empty_\"";
    EXPECT_EQ(std::string(mesh->GT(1, 0, E::eDiffuseTextures)->GetFileName()), Path("out/blue.png"));
    back->Destroy();
}

// An export leaves the caller's scene as it was: its quads stay quads (also
// with "TRIANGULATE"), its names keep the characters the file cannot hold
// and a material's texture stays on the material.
TEST_F(ObjFixture, ExportLeavesTheScene)
{
    MeshSpec spec;
    spec.mPoints = 6;
    spec.mPolygons = {{0, 1, 2, 3}, {2, 3, 4, 5}};
    spec.mUVs = true;
    // The space and the colon in this name, like the space in the material's name, stand for
    // characters the file cannot hold. The export has to replace them in its output and not in the
    // scene.
    VQmtNode* node = AddMesh(scene, "box node:1", spec);
    VQmtSurfacePhong* material = AddMaterial(scene, node, "paint one");
    node->GetMesh()->InitMaterialIndices(E::eAllSame);
    VQmtTexture* texture = VQmtTexture::Create(scene, "wood grain");
    texture->SetFileName(Put("wood.png", "pixels").c_str());
    // The texture hangs on the material's colour property and not on a layer of the mesh. It still
    // has to give one "map_Kd" line and stay connected there afterwards.
    material->DiffuseColor.ConnectSrcObject(texture);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    ASSERT_EQ(node->GetMesh()->GetPolygonCount(), 2);
    // Both rounds use the same scene, and the description was taken once before them. Two quads
    // give 2 faces, or 4 triangles when split, so the second round also shows that the splitting
    // was done elsewhere than in the caller's mesh.
    for (const bool triangulate : {false, true}) {
        SCOPED_TRACE(triangulate);
        ASSERT_TRUE(Write(Path("out.obj"), nullptr, triangulate)) << error;
        EXPECT_EQ(Lines(Get(Path("out.obj")), "f ").size(), triangulate ? 4u : 2u);
        EXPECT_EQ(Lines(Get(Path("out.mtl")), "map_Kd").size(), 1u);
        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    }
}

TEST_F(ObjFixture, AnyWriteOfTheFileRemovesWhatAKilledWriteLeftBesideItsLibrary)
{
    // A writer killed while it replaced the material library left its
    // hidden file; its process is gone.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    // Until it is waited for, an ended child still holds its process number. After this call the
    // number belongs to no process, which is what marks the file below as abandoned.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    // The name follows the pattern of a writer's hidden file: a dot, the library's name, the
    // writer's process number and a suffix.
    const std::string left = Put(".plain.mtl." + std::to_string(gone) + ".abcdef", "newmtl half");
    // A scene without materials: this write writes no library.
    ASSERT_TRUE(ReadText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")) << error;
    ASSERT_TRUE(Write(Path("plain.obj"))) << error;
    EXPECT_NE(access(left.c_str(), F_OK), 0) << "the killed write's file is still there";
    // No library was written, so the leftover went because of the export itself and not as a side
    // effect of replacing plain.mtl.
    EXPECT_NE(access(Path("plain.mtl").c_str(), F_OK), 0);
}
