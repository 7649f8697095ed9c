/*
 * Feeds OBJ and MTL text to the reader and checks what comes out: the nodes, meshes, materials and
 * surfaces in the scene, and the exact wording of failures and warnings. Most tests put their
 * input in a file or take a fixture, call the fixture's Read or ReadText, then look up nodes by
 * name. Those calls leave a failure's reason in error, and the warnings of the latest read alone
 * in messages. A test that reads several inputs usually gives each its own scene, so nodes from an
 * earlier read cannot satisfy a later check. The registry test and the stream test go round these
 * helpers and handle the reader object directly.
 */
#include "ObjFixture.h"
#include "FifoWatchdog.h"

#include "base/files/FileSystem.h"
#include "base/files/VMemoryFile.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
typedef VQmtLayerElement E;

const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// Copies a layer array into a vector, so that a test can compare the whole content in one
// expectation.
template <class T>
std::vector<T> Items(const VQmtLayerElementArrayTemplate<T>& array)
{
    std::vector<T> items(static_cast<size_t>(array.GetCount()));
    // An empty vector may have a null data(), so the copy is skipped when there is nothing to
    // fetch.
    if (!items.empty())
        array.GetRange(0, static_cast<int>(items.size()), items.data());
    return items;
}

// A failed call and a null array both come back as an empty list, so a caller can compare the
// result straight away without a null check of its own.
std::vector<int> MaterialIndices(VQmtMesh* mesh)
{
    VQmtLayerElementArrayTemplate<int>* indices = nullptr;
    if (!mesh->GetMaterialIndices(&indices) || indices == nullptr)
        return {};
    return Items(*indices);
}

// Looks at layer 0 only. A mesh with no layer or no material element gives eNoMappingInformation,
// which keeps it distinct from a mesh whose material element exists but holds no materials; that
// one reports its real mode.
E::EMappingMode MaterialMapping(VQmtMesh* mesh)
{
    const VQmtLayer* layer = mesh->GetLayer(0);
    return layer != nullptr && layer->GetMaterials() != nullptr ? layer->GetMaterials()->GetMappingMode()
                                                                 : E::eNoMappingInformation;
}
} // namespace

TEST_F(ObjFixture, RegistryCreatesTheObjReaderAndWriter)
{
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    // The importer and exporter are here because CreateReader and CreateWriter take one. They are
    // destroyed last, after the reader and writer that were created with them.
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    const int readerId = registry->FindReaderIDByExtension("obj");
    ASSERT_GE(readerId, 0);
    VQmtReader* reader = registry->CreateReader(*manager, *importer, readerId);
    // The cast gives null both for a reader of another class and for no reader at all, so one
    // check covers both failures.
    EXPECT_NE(dynamic_cast<VQmtReaderObj*>(reader), nullptr);
    delete reader;
    const int writerId = registry->FindWriterIDByDescription("Orvel OBJ (*.obj)");
    ASSERT_GE(writerId, 0);
    VQmtWriter* writer = registry->CreateWriter(*manager, *exporter, writerId);
    EXPECT_NE(dynamic_cast<VQmtWriterObj*>(writer), nullptr);
    delete writer;
    importer->Destroy();
    exporter->Destroy();
}

TEST_F(ObjFixture, ReadsTheCubeWithItsMaterialsAndTexture)
{
    ASSERT_TRUE(Read(Fixture("cube.obj"))) << error;
    EXPECT_EQ(messages, "");
    VQmtNode* node = Find("cube");
    ASSERT_NE(node, nullptr);
    VQmtMesh* mesh = node->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetPolygonCount(), 6);
    // Control points are split by corner: 6 faces with 4 corners each make 24, where a bare cube
    // would have 8.
    EXPECT_EQ(mesh->GetControlPointsCount(), 24) << "every corner has its own normal and UV pair";
    EXPECT_EQ(mesh->GetTextureUVCount(), 24);
    EXPECT_EQ(MaterialMapping(mesh), E::eByPolygon);
    // The numbers are slots in the node's material list: the first three faces use slot 0, checked
    // below to be wood, and the other three use slot 1, paint.
    EXPECT_EQ(MaterialIndices(mesh), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    ASSERT_EQ(mesh->GMC(0, node), 2);
    VQmtSurfacePhong* wood = dynamic_cast<VQmtSurfacePhong*>(mesh->GM(0, 0, node));
    ASSERT_NE(wood, nullptr);
    EXPECT_STREQ(wood->GetName(), "wood");
    EXPECT_EQ(wood->Shininess.Get(), 20.0);
    // An exact comparison: the number read from the library must be the very double that the
    // literal 0.6 gives.
    EXPECT_EQ(wood->DiffuseColor.Get()[1], 0.6);
    VQmtSurfaceLambert* paint = mesh->GM(1, 0, node) != nullptr ? dynamic_cast<VQmtSurfaceLambert*>(mesh->GM(1, 0, node))
                                                                : nullptr;
    ASSERT_NE(paint, nullptr);
    // The cast to lambert above does not by itself rule out a phong, so this second cast has to
    // fail to show that paint is a plain lambert.
    EXPECT_EQ(dynamic_cast<VQmtSurfacePhong*>(paint), nullptr) << "illum 1 makes a lambert";
    // MTL's d is opacity, while the factor is transparency: 1 - 0.75 = 0.25.
    EXPECT_DOUBLE_EQ(paint->TransparencyFactor.Get(), 0.25) << "d 0.75";
    // The wood texture, and "_empty_" for the faces without one.
    ASSERT_EQ(mesh->GTC(0, E::eDiffuseTextures), 2);
    // The placeholder takes slot 0 and pushes the real texture to slot 1, so code that reads slot
    // 0 alone would miss wood.png.
    EXPECT_STREQ(mesh->GT(0, 0, E::eDiffuseTextures)->GetName(), "_empty_");
    VQmtTexture* texture = mesh->GT(1, 0, E::eDiffuseTextures);
    EXPECT_EQ(std::string(texture->GetFileName()), Fixture("wood.png")) << "found beside the OBJ file";
    EXPECT_EQ(node->GetShadingMode(), VQmtNode::eLightTextureShading);
}

TEST_F(ObjFixture, AnUnreadableMaterialLeavesTheOtherMeshesTheirMaterials)
{
    Put("lib.mtl", "newmtl red\nKd 1 0 0\n");
    ASSERT_TRUE(ReadText(std::string("mtllib lib.mtl\n") + kTriangle +
                         "g first\nusemtl red\nf 1 2 3\ng second\nusemtl missing\nf 1 3 4\nusemtl missing\nf 2 3 4\n"))
        << error;
    // The warning comes once for each usemtl statement and not once for each name: "missing" is
    // asked for twice and reported twice. The read itself still succeeds.
    EXPECT_EQ(messages, "Unable to read material \"missing\" in .mtl file\n"
                        "Unable to read material \"missing\" in .mtl file\n");
    VQmtNode* first = Find("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MaterialMapping(first->GetMesh()), E::eByPolygon);
    ASSERT_EQ(first->GetMesh()->GMC(0, first), 1);
    EXPECT_STREQ(first->GetMesh()->GM(0, 0, first)->GetName(), "red");
    VQmtNode* second = Find("second");
    ASSERT_NE(second, nullptr);
    // The mesh keeps a material element, with mapping eAllSame, although its material count is 0.
    // A null check on the element therefore does not tell whether a mesh has materials.
    EXPECT_EQ(MaterialMapping(second->GetMesh()), E::eAllSame) << "a mesh without materials";
    EXPECT_EQ(second->GetMesh()->GMC(0, second), 0);
}

// Case counts: "Red" does not match "red". A usemtl with no name adds no warning, which the exact
// comparison of messages proves, and neither case makes the read fail.
TEST_F(ObjFixture, MaterialNamesAreLookedUpExactlyInTheLibrary)
{
    Put("lib.mtl", "newmtl red\nKd 1 0 0\n");
    ASSERT_TRUE(ReadText(std::string("mtllib lib.mtl\n") + kTriangle + "usemtl Red\nf 1 2 3\nusemtl\nf 1 3 4\n"));
    EXPECT_EQ(messages, "Unable to read material \"Red\" in .mtl file\n");
}

TEST_F(ObjFixture, LibraryPathsStayInTheFilesFolderUnlessAllowedTextureNamesAreKept)
{
    const std::string inner = Path("a/b/c");
    // The shell's mkdir -p makes all three levels at once, where the mkdir() call makes one. The
    // folders have to exist before in.obj is put into the innermost.
    ASSERT_EQ(std::system(("mkdir -p '" + inner + "'").c_str()), 0);
    // The library does exist, three levels above in.obj, so the first read refuses it for where
    // its path leads and not because it is missing. Its own texture path also climbs, which the
    // second read makes use of.
    Put("outside.mtl", "newmtl red\nKd 1 0 0\nmap_Kd ../secret.png\n");
    const std::string text = std::string("mtllib ../../../outside.mtl\n") + kTriangle + "usemtl red\nf 1 2 3\n";
    const std::string obj = Put("a/b/c/in.obj", text);
    ASSERT_TRUE(Read(obj)) << error;
    EXPECT_NE(messages.find("The material library \"../../../outside.mtl\" is not read: it lies outside the folder"),
              std::string::npos)
        << messages;
    // Said once, with its name.
    EXPECT_EQ(messages.find("Unable to load material library"), std::string::npos) << messages;
    // Refusing the library does not fail the read; the material it would have supplied is then
    // reported as unreadable.
    EXPECT_NE(messages.find("Unable to read material \"red\""), std::string::npos);

    VQmtScene* allowed = VQmtScene::Create(manager, "Allowed");
    // The third argument asks for a reference node, and the fourth allows libraries outside the
    // file's folder. With it, the same OBJ file reads without a word.
    ASSERT_TRUE(Read(obj, allowed, false, true)) << error;
    EXPECT_EQ(messages, "");
    VQmtNode* node = Find(allowed, "default");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetMesh()->GMC(0, node), 1);
    VQmtTexture* texture = node->GetMesh()->GT(0, 0, E::eDiffuseTextures);
    ASSERT_NE(texture, nullptr);
    // The relative texture name is joined to the folder of the OBJ file, not to that of the
    // library: outside.mtl lies three levels up, yet the result starts with a/b/c. The ".." is
    // kept as written and not resolved.
    EXPECT_EQ(std::string(texture->GetFileName()), inner + "/../secret.png");
    allowed->Destroy();

    // A texture name is kept wherever it leads, options or not: reading
    // never opens it.
    Put("a/b/c/in.mtl", "newmtl wood\nmap_Kd ../tex/wood.png\n");
    VQmtScene* kept = VQmtScene::Create(manager, "Kept");
    ASSERT_TRUE(Read(Put("a/b/c/kept.obj", std::string("mtllib in.mtl\n") + kTriangle + "usemtl wood\nf 1 2 3\n"),
                     kept))
        << error;
    EXPECT_EQ(messages.find("left out"), std::string::npos) << messages;
    VQmtNode* keptNode = Find(kept, "default");
    ASSERT_NE(keptNode, nullptr);
    VQmtTexture* keptTexture = keptNode->GetMesh()->GT(0, 0, E::eDiffuseTextures);
    ASSERT_NE(keptTexture, nullptr);
    EXPECT_EQ(std::string(keptTexture->GetFileName()), inner + "/../tex/wood.png");
    kept->Destroy();

    // An absolute path is refused in the same way.
    VQmtScene* absolute = VQmtScene::Create(manager, "Absolute");
    ASSERT_TRUE(ReadText("mtllib " + Path("outside.mtl") + "\n" + kTriangle + "f 1 2 3\n", absolute));
    EXPECT_NE(messages.find("lies outside the folder"), std::string::npos);
    absolute->Destroy();
}

TEST_F(ObjFixture, LibraryIsFoundBesideTheFileFromAnotherCurrentFolder)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    Put("lib.mtl", "newmtl red\nKd 1 0 0\n");
    const std::string obj = Put("in.obj", std::string("mtllib lib.mtl\n") + kTriangle + "usemtl red\nf 1 2 3\n");
    // From here a library name resolved against the current folder would be sought in "/" and
    // missed. The path that Put returned has to be absolute for the read to find the OBJ file
    // itself.
    ASSERT_EQ(chdir("/"), 0);
    const bool read = Read(obj);
    // The folder is restored before the result is asserted. A failed ASSERT returns at once, and
    // the tests that follow in this process would otherwise run from "/".
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(messages, "");
}

// A backslash in a folder of the file's path is a character of that
// folder's name, not a separator: the library beside the file is found.
TEST_F(ObjFixture, LibraryIsFoundBesideAFileInAFolderWithABackslash)
{
    // The doubled backslash in the literal is one character on disk, so this makes a single folder
    // and not two nested ones.
    ASSERT_EQ(mkdir(Path("back\\slash").c_str(), 0700), 0);
    Put("back\\slash/lib.mtl", "newmtl red\nKd 1 0 0\n");
    const std::string obj =
        Put("back\\slash/in.obj", std::string("mtllib lib.mtl\n") + kTriangle + "usemtl red\nf 1 2 3\n");
    ASSERT_TRUE(Read(obj)) << error;
    EXPECT_EQ(messages, "");
    VQmtNode* node = Find(scene, "default");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetMaterialCount(), 1);
    EXPECT_STREQ(node->GetMaterial(0)->GetName(), "red");
}

TEST_F(ObjFixture, LibraryNamesWithBlanks)
{
    // A rest that names one existing file whole is that file; otherwise
    // the words are libraries of their own, and one that cannot be opened
    // is named with the path looked for.
    Put("my scene.mtl", "newmtl red\nKd 1 0 0\n");
    Put("a.mtl", "newmtl red\nKd 0 1 0\n");
    Put("b.mtl", "newmtl blue\nKd 0 0 1\n");
    struct Case
    {
        const char* mLine;
        // Null marks the case whose libraries are all missing. The loop then asks for "red" and
        // expects warnings instead of a material.
        const char* mMaterial;
        const char* mMessage; // empty: none
    };
    // The first two lines name one file with a blank in it, and blanks around the name are
    // dropped. No file is called "a.mtl b.mtl", so the third line means two libraries, and finding
    // "blue" shows that reading went on past the first. In the last, neither the whole rest nor
    // either word names a file.
    const Case cases[] = {
        {"mtllib my scene.mtl", "red", ""},
        {"mtllib   my scene.mtl  ", "red", ""},
        {"mtllib a.mtl b.mtl", "blue", ""},
        {"mtllib my other.mtl", nullptr, "The material library \"my\" is not read: \""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mLine);
        VQmtScene* own = VQmtScene::Create(manager, "Own");
        ASSERT_TRUE(Read(Put("in.obj", std::string(test.mLine) + "\n" + kTriangle + "usemtl " +
                                           (test.mMaterial != nullptr ? test.mMaterial : "red") + "\nf 1 2 3\n"),
                         own))
            << error;
        VQmtNode* node = Find(own, "default");
        ASSERT_NE(node, nullptr);
        if (test.mMaterial != nullptr) {
            EXPECT_EQ(messages, "");
            ASSERT_EQ(node->GetMesh()->GMC(0, node), 1);
            EXPECT_STREQ(node->GetMesh()->GM(0, 0, node)->GetName(), test.mMaterial);
        } else {
            EXPECT_NE(messages.find(test.mMessage), std::string::npos) << messages;
            EXPECT_NE(messages.find(Path("my") + "\": it cannot be found: No such file or directory.\n"),
                      std::string::npos)
                << messages;
            EXPECT_NE(messages.find("\"other.mtl\" is not read"), std::string::npos) << messages;
            // Each library is named once, and no nameless line follows.
            EXPECT_EQ(messages.find("Unable to load material library"), std::string::npos) << messages;
            // "red" is defined in files on disk, but in none that this line names. A count of 0
            // shows that "my" was not stretched to match "my scene.mtl".
            EXPECT_EQ(node->GetMesh()->GMC(0, node), 0);
        }
        own->Destroy();
    }
}

TEST_F(ObjFixture, EmptyFileAndReferenceNode)
{
    // An empty file brings nothing: refused as a file with nothing to
    // import (not a damaged one), the scene left as it was, also when a
    // reference node was asked for.
    EXPECT_FALSE(Read(Put("teapot.obj", "")));
    EXPECT_EQ(error, "Nothing to import: the file is empty");
    EXPECT_TRUE(RootChildren(scene).empty());
    VQmtScene* other = VQmtScene::Create(manager, "Other");
    EXPECT_FALSE(Read(Path("teapot.obj"), other, true));
    EXPECT_TRUE(RootChildren(other).empty());
    // The same path now holds a face, so the read succeeds and the reference node appears. It is
    // named after the file, teapot plus "_root", and is the only direct child of the root; the
    // mesh is not placed beside it.
    ASSERT_TRUE(Read(Put("teapot.obj", std::string(kTriangle) + "f 1 2 3\n"), other, true));
    EXPECT_EQ(RootChildren(other), (std::vector<std::string>{"teapot_root"}));
    other->Destroy();
}

TEST_F(ObjFixture, FilesOfOtherKindsOrWithNothingToImportAreRefusedWithTheReason)
{
    std::string random;
    // A fixed seed gives the same 100 bytes in every run, so a failure can be repeated. The
    // arithmetic is unsigned and simply wraps on overflow. Bits 16 to 23 are used because the low
    // bits of such a generator repeat after a short period.
    unsigned int state = 12345;
    for (int i = 0; i < 100; ++i) {
        state = state * 1103515245u + 12345u;
        random += static_cast<char>((state >> 16) & 0xff);
    }
    // The start of a binary 3DS file: main chunk 0x4d4d, version chunk.
    const std::string chunks("MM\x2a\x00\x00\x00\x02\x00\x0a\x00\x00\x00\x03\x00\x00\x00", 16);
    struct Case
    {
        const char* what;
        // A std::string and not a C string, because some inputs contain NUL bytes, and a C string
        // would end at the first one.
        std::string bytes;
        // A part of the expected error. How it begins also decides whether the loop demands the
        // "File is corrupted: " prefix.
        const char* reason;
    };
    const Case cases[] = {
        {"3DS chunks", chunks, "line 1: a NUL byte in \"MM*\\x00"},
        {"Collada", "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\">\n</COLLADA>\n",
         "not an OBJ file: no OBJ statement; line 1 begins with \"<?xml\""},
        {"100 random bytes", random, "not an OBJ file"},
        {"NUL bytes", std::string(64, '\0'), "line 1: a NUL byte in \"\\x00\\x00"},
        // What a program writes for an empty scene.
        {"comments only", "# made by hand\n# an empty scene\n\n", "Nothing to import: the file holds only comments"},
        {"a library and a group alone", "mtllib none.mtl\ng empty\n",
         "Nothing to import: the file holds no face and no surface"},
        {"vertices only", std::string(kTriangle), "Nothing to import: the file holds 4 vertices and no face"},
        {"vertices and normals", "v 0 0 0\nvn 0 0 1\n", "Nothing to import: the file holds 1 vertex and no face"},
        {"faces all left out", std::string(kTriangle) + "f 1 2 5\n",
         "every face is left out, the first at line 5: index 5 is past the end of the 4 positions read so far: "
         "nothing to import"},
        {"corner index 0", std::string(kTriangle) + "f 0 1 2\n",
         "every face is left out, the first at line 5: index 0 names no item: the positions are counted from 1"},
        {"a corner unreadable", std::string(kTriangle) + "f 1 2 x\n",
         "every face is left out, the first at line 5: the face corner \"x\" names no position"},
        {"first vertex short", "v 1 2\nv 0 0 0\n", "line 1: a vertex (\"v\") needs three coordinates"},
        {"points and lines", std::string(kTriangle) + "p 1 2\nl 1 2 3\nl 3 4\n",
         "Nothing to import: the file holds only points and lines (\"p\", \"l\"), which this reader does not "
         "import"},
        {"lines without vertices", "l 1 2\n", "Nothing to import: the file holds only points and lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases read into the fixture's one scene. Each failed read must leave it empty, or
        // the check at the end of the next round would fail as well.
        EXPECT_FALSE(ReadText(c.bytes));
        // Only a file of what the reader leaves out is not damaged.
        if (std::string(c.reason).rfind("Nothing to import", 0) != 0) {
            // With start position 0, rfind can match only at the very beginning, which makes it a
            // test for a prefix.
            EXPECT_EQ(error.rfind("File is corrupted: ", 0), 0u) << error;
        }
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(RootChildren(scene).empty());
    }
}

TEST_F(ObjFixture, NodeOrderAndNames)
{
    // A null scene stands for the fixture's own, which the next check looks into.
    ASSERT_TRUE(Read(Fixture("groups.obj"), nullptr, true)) << error;
    EXPECT_EQ(RootChildren(scene), (std::vector<std::string>{"groups_root"}));
    VQmtNode* parent = Find("groups_root");
    std::vector<std::string> names;
    for (int i = 0; i < parent->GetChildCount(); ++i)
        names.push_back(parent->GetChild(i)->GetName());
    // A plain byte-wise sort would put the capitals first and give Middle_part, Zeta, alpha, so
    // this expectation rules such an order out.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Middle_part", "Zeta"}));

    VQmtScene* surfaces = VQmtScene::Create(manager, "Surfaces");
    // Two surfaces and one mesh all come from group "a", so the later nodes need a number to stay
    // unique. Each surface has degree 1 both ways, hence 2 by 2 control points, and 2 + 1 + 1 = 4
    // knots in each parm line.
    ASSERT_TRUE(ReadText(std::string(kTriangle) + "g a\ncstype rat bspline\ndeg 1 1\n"
                                                  "surf 0 1 0 1 1 2 3 4\nparm u 0 0 1 1\nparm v 0 0 1 1\nend\n"
                                                  "surf 0 1 0 1 1 2 3 4\nparm u 0 0 1 1\nparm v 0 0 1 1\nend\n"
                                                  "f 1 2 3\n",
                         surfaces))
        << error;
    EXPECT_EQ(RootChildren(surfaces), (std::vector<std::string>{"a", "a1", "a2"})) << "surfaces first, then the mesh";
    EXPECT_NE(Find(surfaces, "a2")->GetMesh(), nullptr);
    surfaces->Destroy();
}

TEST_F(ObjFixture, SharedControlPointsAndComputedNormals)
{
    ASSERT_TRUE(ReadText(std::string(kTriangle) + "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n"
                                                  "vn 0 0 1\nf 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4\n"))
        << error;
    VQmtMesh* mesh = Find("default")->GetMesh();
    // Corners that name the same position, UV and normal share a control point. Of the six
    // corners, 1/1/1 and 3/3/3 occur twice, which leaves four.
    EXPECT_EQ(mesh->GetControlPointsCount(), 4);
    EXPECT_EQ(mesh->GetPolygonVertexCount(), 6);

    // Smooth faces sharing a position get the sum of their face normals there.
    VQmtScene* smooth = VQmtScene::Create(manager, "Smooth");
    // The faces have the normals +z, +y and +x in that order. The first two are smooth and meet at
    // position 1; the third is flat and touches the same position, but must not affect the smooth
    // normal there.
    ASSERT_TRUE(ReadText("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\ns 1\nf 1 2 3\nf 1 4 2\ns off\nf 1 3 4\n", smooth));
    VQmtMesh* shaded = Find(smooth, "default")->GetMesh();
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    ASSERT_TRUE(shaded->GetNormals(&normals));
    const std::vector<VQmtVector4> items = Items(*normals);
    // There is one normal for each control point, which is what allows the lookups below to use a
    // polygon's vertex index as an index into items.
    ASSERT_EQ(items.size(), static_cast<size_t>(shaded->GetControlPointsCount()));
    // The flat face (s off) comes first; its corners all face +x.
    EXPECT_EQ(shaded->GetPolygonVertex(0, 0), 0);
    EXPECT_NEAR(items[0][0], 1.0, 1e-12);
    // Position 1 under s 1: (0,0,1) + (0,1,0), normalised.
    const int shared = shaded->GetPolygonVertex(1, 0);
    EXPECT_NEAR(items[static_cast<size_t>(shared)][1], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(items[static_cast<size_t>(shared)][2], std::sqrt(0.5), 1e-12);
    smooth->Destroy();
}

TEST_F(ObjFixture, CornersWithoutUVsKeepTheirPlaceInTheUVIndices)
{
    ASSERT_TRUE(ReadText(std::string(kTriangle) + "vt 0.5 0.5\nf 1/1 2/1 3/1\nf 1 3 4\n")) << error;
    VQmtMesh* mesh = Find("default")->GetMesh();
    const VQmtLayerElementUV* uvs = mesh->GetLayer(0)->GetUVs(E::eDiffuseTextures);
    ASSERT_NE(uvs, nullptr);
    // The index array runs parallel to the corners, 3 + 3 = 6. If corners without a UV were
    // skipped, every later index would belong to the wrong corner.
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), mesh->GetPolygonVertexCount());
    // One UV per control point that has one, then the shared UV at the
    // origin for those that have none.
    EXPECT_EQ(mesh->GetTextureUVCount(), 4);
    EXPECT_EQ(mesh->GetTextureUVIndex(1, 1), 3);
    EXPECT_EQ(mesh->GetTextureUVIndex(1, 2), 3);
}

TEST_F(ObjFixture, CornersPastTheEndOfTheTextureCoordinatesOrNormalsLoseThemAndTheFacesStay)
{
    ASSERT_TRUE(Read(Fixture("pastend.obj"))) << error;
    VQmtMesh* mesh = Find("default")->GetMesh();
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonSize(0), 4);
    EXPECT_EQ(mesh->GetPolygonSize(1), 3);
    // Every corner keeps a UV: the one it names, or the stand-in at the
    // origin for a corner whose texture coordinate is past the end.
    const VQmtLayerElementUV* uvs = mesh->GetLayer(0)->GetUVs(E::eDiffuseTextures);
    ASSERT_NE(uvs, nullptr);
    ASSERT_EQ(uvs->GetIndexArray().GetCount(), 7);
    const std::vector<VQmtVector2> direct = Items(uvs->GetDirectArray());
    const int expectedU[2][4] = {{25, 75, 0, 25}, {25, 0, 75, -1}};
    for (int p = 0; p < 2; ++p) {
        for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
            const int uv = mesh->GetTextureUVIndex(p, c);
            // A missing UV index must stop the test here, since a negative value turned into
            // size_t would index far past the end of direct.
            ASSERT_GE(uv, 0);
            EXPECT_NEAR(direct[static_cast<size_t>(uv)][0] * 100.0, expectedU[p][c], 1e-9) << p << " " << c;
        }
    }
    // Corners whose normal is past the end get a computed one: the face's.
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    ASSERT_TRUE(mesh->GetNormals(&normals) && normals != nullptr);
    for (int i = 0; i < normals->GetCount(); ++i)
        EXPECT_NEAR(normals->GetAt(i)[2], 1.0, 1e-12) << i;
    // One warning per part, naming its first line.
    EXPECT_EQ(Lines(messages), (std::vector<std::string>{
                                   "Line 10: index 7 is past the end of the 2 texture coordinates read so far; 2 "
                                   "face corners are read without their texture coordinate (the first on that line).",
                                   "Line 10: index 5 is past the end of the 1 normals read so far; 2 face corners "
                                   "are read without their normal (the first on that line)."}));
}

TEST_F(ObjFixture, CornersPastTheEndOfThePositionsAreLeftOutAndTheFacesGoOn)
{
    ASSERT_TRUE(Read(Fixture("pastpositions.obj"))) << error;
    VQmtMesh* mesh = Find("default")->GetMesh();
    // The quad keeps three corners; the faces left with fewer are dropped.
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonSize(0), 3);
    EXPECT_EQ(mesh->GetPolygonSize(1), 3);
    EXPECT_EQ(mesh->GetControlPoints()[mesh->GetPolygonVertex(1, 2)][2], 1.0) << "position 5, read by then";
    // One warning, naming the first line and counting corners and faces.
    EXPECT_EQ(Lines(messages), (std::vector<std::string>{
                                   "Line 7: index 9 is past the end of the 4 positions read so far; 4 face corners "
                                   "are left out (the first on that line), and 2 faces left with fewer than three "
                                   "corners are left out."}));
}

TEST_F(ObjFixture, VertexColoursBecomeAColourElement)
{
    ASSERT_TRUE(ReadText("v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 1 1 0 0 0 1\nf 1 2 3\n")) << error;
    VQmtMesh* mesh = Find("default")->GetMesh();
    const VQmtLayerElementVertexColor* colors = mesh->GetLayer(0)->GetVertexColors();
    ASSERT_NE(colors, nullptr);
    const std::vector<VQmtColor> items = Items(colors->GetDirectArray());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].mGreen, 1.0);
    // The third vertex has 0 as its fourth number, its red value. Had that been taken for a
    // weight, the control point's fourth component would be 0 instead of 1.
    EXPECT_EQ(mesh->GetControlPoints()[2][3], 1.0);
}

TEST_F(ObjFixture, ARationalBSplineSurfaceBecomesANurbsNode)
{
    ASSERT_TRUE(Read(Fixture("surface.obj"))) << error;
    EXPECT_EQ(RootChildren(scene), (std::vector<std::string>{"patch"})) << "the curve leaves no trace";
    VQmtNurb* nurb = Find("patch")->GetNurb();
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(nurb->GetUCount(), 4);
    EXPECT_EQ(nurb->GetVCount(), 4);
    // Order is degree plus one, so 4 here means a cubic surface.
    EXPECT_EQ(nurb->GetUOrder(), 4u);
    EXPECT_EQ(nurb->GetVOrder(), 4u);
    EXPECT_EQ(nurb->GetUStep(), 3);
    // U and V trade places between the file and the node. The two knot vectors differ at the same
    // index, 2.0 against 1.0, so a missing swap cannot go unnoticed.
    EXPECT_EQ(nurb->GetUKnotVector()[4], 2.0) << "the U knots are the file's v parameters";
    EXPECT_EQ(nurb->GetVKnotVector()[4], 1.0);
    // File point 5 (u 1, v 1) goes to NURBS point 1 + 4 * 1.
    EXPECT_EQ(nurb->GetControlPoints()[5][2], 1.0);
    // Point 5 lies on the diagonal and keeps its number when the axes are swapped, so it cannot
    // prove the swap. Point 4 can: in the file it is 0 + 4 * 1, in the node 1 + 4 * 0.
    EXPECT_EQ(nurb->GetControlPoints()[1][1], 1.0) << "file point 4 (u 0, v 1) is NURBS point 1";

    // Not rational, or control points that do not fill it: no node.
    VQmtScene* other = VQmtScene::Create(manager, "Other");
    // The first surface has four points but is not rational. The second is rational and still uses
    // "deg 1 1" from above, which calls for 2 * 2 = 4 points where it lists three. Both are passed
    // over and the read succeeds with no node added.
    ASSERT_TRUE(ReadText(std::string(kTriangle) + "cstype bspline\ndeg 1 1\nsurf 0 1 0 1 1 2 3 4\n"
                                                  "parm u 0 0 1 1\nparm v 0 0 1 1\nend\ncstype rat bspline\n"
                                                  "surf 0 1 0 1 1 2 3\nparm u 0 0 1 1\nparm v 0 0 1 1\nend\n",
                         other));
    EXPECT_TRUE(RootChildren(other).empty());
    EXPECT_NE(messages.find("do not match its degrees"), std::string::npos);
    other->Destroy();
}

TEST_F(ObjFixture, HostileInputsEndWithAClearError)
{
    // A corner however far past the positions is left out, and its face
    // with it when fewer than three corners are left.
    EXPECT_FALSE(ReadText(std::string(kTriangle) + "f 1 2 1099511627776\n"));
    EXPECT_EQ(messages, "Line 5: index 1099511627776 is past the end of the 4 positions read so far; 1 face corner is "
                        "left out (the first on that line), and 1 face left with fewer than three corners is left "
                        "out.\n");
    EXPECT_TRUE(RootChildren(scene).empty()) << "nothing is added by a failed read";

    // A line of 100 MB.
    {
        // The braces close the stream, and so flush the file, before it is read. Writing the same
        // 1 MiB block of blanks 100 times avoids holding the whole line in memory here.
        std::ofstream out(Path("long.obj"), std::ios::binary);
        out << "v 0 0 0\nf";
        const std::string block(1 << 20, ' ');
        for (int i = 0; i < 100; ++i)
            out << block;
        out << "1 1 1\n";
    }
    EXPECT_FALSE(Read(Path("long.obj")));
    EXPECT_NE(error.find("line 2 is longer than"), std::string::npos) << error;
}

TEST_F(ObjFixture, ReadsAStreamWithoutAFileName)
{
    std::string text = std::string(kTriangle) + "f 1 2 3\n";
    VMemoryFile stream;
    // The stream is opened on the string's own buffer. text is declared first and so outlives it.
    ASSERT_TRUE(stream.Open(&text[0], static_cast<unsigned long>(text.size()), false));
    VQmtReaderObj reader(*manager);
    ASSERT_TRUE(reader.FileOpen(&stream)) << "the reader opens the private copy of the stream";
    // The steps go in this order: open, get the options, read, destroy the options, close. The
    // options obtained here are the caller's to destroy.
    VQmtStreamOptions* options = reader.GetReadOptions(false);
    EXPECT_TRUE(reader.Read(scene, options)) << reader.GetLastErrorString();
    options->Destroy();
    reader.FileClose();
    EXPECT_NE(Find("default"), nullptr);
    EXPECT_TRUE(reader.GetTemporaryCopyName().IsEmpty()) << "closing removes the copy";
}

TEST_F(ObjFixture, LibrariesAreReadOnlyFromRegularFilesNamedOnceAndRecordedAsOpened)
{
    Put("real.mtl", "newmtl red\nKd 1 0 0\n");
    const std::string fifo = Path("pipe.mtl");
    // Opening a FIFO for reading normally blocks until something opens it for writing, so the
    // reader has to find out what kind of file it is before it opens it.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, mkdir(Path("folder.mtl").c_str(), 0700));
    bool read = false;
    {
        // A read that waited on the FIFO would hang: the watchdog ends the
        // wait and the test fails instead.
        FifoWatchdog watchdog(fifo);
        // Three unusable libraries stand before the good one, so "red" can be found only if each
        // refusal lets the reader go on to the next name. The result is kept outside the braces,
        // to be asserted once the watchdog is gone.
        read = Read(Put("in.obj", std::string("mtllib pipe.mtl folder.mtl nothere.mtl real.mtl\n") + kTriangle +
                                      "usemtl red\nf 1 2 3\n"));
        EXPECT_FALSE(watchdog.Fired()) << "the read waited on the FIFO";
    }
    ASSERT_TRUE(read) << error;
    const struct
    {
        const char* name;
        const char* reason;
    } refused[] = {
        {"pipe.mtl", "it is not a regular file"},
        {"folder.mtl", "it is a folder"},
        {"nothere.mtl", "it cannot be found: No such file or directory"},
    };
    for (const auto& library : refused) {
        SCOPED_TRACE(library.name);
        const std::string line = std::string("The material library \"") + library.name + "\" is not read: \"" +
                                 Path(library.name) + "\": " + library.reason + ".\n";
        ASSERT_NE(messages.find(line), std::string::npos) << messages;
        // The second search starts one character after the first match, so it finds only a repeat
        // of the line.
        EXPECT_EQ(messages.find(line, messages.find(line) + 1), std::string::npos) << "said twice";
    }
    EXPECT_EQ(messages.find("Unable to load material library"), std::string::npos) << messages;
    // The library that was read is an input of the scene; the others were
    // never opened.
    EXPECT_EQ(opened, std::vector<std::string>{Path("real.mtl")});
    VQmtNode* node = Find(scene, "default");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetMesh()->GMC(0, node), 1);
    EXPECT_STREQ(node->GetMesh()->GM(0, 0, node)->GetName(), "red");
}

TEST_F(ObjFixture, ABackslashInTheFilesOwnNameIsACharacterNotAFolder)
{
    // The library a write of "back\slash.obj" puts beside it.
    Put("back_slash.mtl", "newmtl red\nKd 1 0 0\n");
    // If the backslash were taken as a separator, the library would be sought in a folder called
    // "back", which this test does not make, and messages would not stay empty.
    ASSERT_TRUE(Read(Put("back\\slash.obj", std::string("mtllib back_slash.mtl\n") + kTriangle +
                                                 "usemtl red\nf 1 2 3\n")))
        << error;
    EXPECT_EQ(messages, "");
    EXPECT_EQ(opened, std::vector<std::string>{Path("back_slash.mtl")});
}
