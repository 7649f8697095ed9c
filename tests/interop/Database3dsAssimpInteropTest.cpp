// The 3DS database against an independent program, the assimp command-line
// tool (package assimp-utils, installed by scripts/deps.sh): a 3DS file that
// "assimp export" makes of an OBJ scene loads into a database with the
// mesh, material, camera and light counts that "assimp info" reports for
// the same file, and every mesh and material of it can be got. A missing
// assimp fails the test with a message that names what to install.

#include "PeerPrograms.h"

#include "vqmtio/3ds/toolkit/Camera3ds.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/Material3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"

#include <fstream>
#include <set>

namespace {
std::string DbErrors3ds()
{
    std::string texts;
    for (const errentry3ds* entry = ReturnErrorList3ds(); entry->id != NO_FTK_ERRORS; ++entry)
        texts += std::string(entry->text) + "\n";
    return texts + ErrDetail3ds();
}

class Database3dsAssimpInterop : public PeerFolderTest
{
protected:
    Database3dsAssimpInterop() : PeerFolderTest("/tmp/tdsdbinteropXXXXXX") {}
    void TearDown() override
    {
        ReleaseDatabase3ds(&db);
        CloseAllFiles3ds();
        ClearErrList3ds();
        PeerFolderTest::TearDown();
    }
    database3ds* db = nullptr;
};
} // namespace

TEST_F(Database3dsAssimpInterop, AFileAssimpWritesLoadsWithTheCountsAssimpReports)
{
    ASSERT_TRUE(HaveProgram("assimp"))
        << "the program \"assimp\" is missing: install the package assimp-utils (scripts/deps.sh installs it)";
    {
        std::ofstream obj(folder + "/in.obj");
        obj << "mtllib in.mtl\n"
               "o box\n"
               "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
               "vt 0 0\nvt 1 0\nvt 1 1\n"
               "usemtl red\n"
               "f 1/1 2/2 3/3\nf 1/1 3/3 4/1\n"
               "o tri\n"
               "v 5 5 5\nv 6 5 5\nv 6 6 5\n"
               "usemtl blue\n"
               "f 6/1 7/2 8/3\n"
               "o third\n"
               "v 9 9 9\nv 8 9 9\nv 8 8 9\n"
               "usemtl green\n"
               "f 9 10 11\n";
        std::ofstream mtl(folder + "/in.mtl");
        mtl << "newmtl red\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 20\n"
               "newmtl blue\nKd 0 0 1\nd 0.5\nmap_Kd tex.png\n"
               "newmtl green\nKd 0 1 0\n";
    }
    int status = 0;
    RunCommand("cd '" + folder + "' && assimp export in.obj out.3ds > export.log 2>&1", status);
    ASSERT_EQ(status, 0) << "assimp export failed";
    const std::string info = RunCommand("cd '" + folder + "' && assimp info out.3ds 2>&1", status);
    ASSERT_EQ(status, 0) << info;
    const long meshes = Field(info, "Meshes:");
    const long materials = Field(info, "Materials:");
    const long cameras = Field(info, "Cameras:");
    const long lights = Field(info, "Lights:");
    ASSERT_GE(meshes, 3) << info;
    ASSERT_GE(materials, 3) << info;
    ASSERT_GE(cameras, 0) << info;
    ASSERT_GE(lights, 0) << info;

    ClearErrList3ds();
    file3ds* file = OpenFile3ds((folder + "/out.3ds").c_str(), "rb");
    ASSERT_NE(file, nullptr) << DbErrors3ds();
    InitDatabase3ds(&db);
    CreateDatabase3ds(file, db);
    ASSERT_EQ(ftkerr3ds, 0) << DbErrors3ds();
    EXPECT_EQ(GetDatabaseType3ds(db), MeshFile3ds);
    EXPECT_EQ(long(GetMeshCount3ds(db)), meshes);
    EXPECT_EQ(long(GetCameraCount3ds(db)), cameras);
    EXPECT_EQ(long(GetOmnilightCount3ds(db) + GetSpotlightCount3ds(db)), lights);

    // Every mesh and material reads whole; the faces add up to assimp's.
    // The exporter also writes the default material of the OBJ scene,
    // which no face uses; "assimp info" counts the materials the meshes
    // use, the database every entry of the file.
    long faces = 0;
    std::set<std::string> used;
    for (uint32_t i = 0; i < GetMeshCount3ds(db); ++i) {
        mesh3ds* mesh = nullptr;
        GetMeshByIndex3ds(db, i, &mesh);
        ASSERT_NE(mesh, nullptr) << DbErrors3ds();
        EXPECT_GT(mesh->vertexCount, 0u);
        faces += mesh->faceCount;
        for (uint32_t g = 0; g < mesh->matGroupCount; ++g)
            used.insert(mesh->matGroups[g].name);
        RelMeshObj3ds(&mesh);
    }
    EXPECT_EQ(faces, Field(info, "Faces:"));
    bool textured = false;
    long usedEntries = 0;
    for (uint32_t i = 0; i < GetMaterialCount3ds(db); ++i) {
        material3ds* material = nullptr;
        GetMaterialByIndex3ds(db, i, &material);
        ASSERT_NE(material, nullptr) << DbErrors3ds();
        textured = textured || std::string(material->textureMap.name) == "tex.png";
        usedEntries += long(used.count(material->name));
        ReleaseMaterial3ds(&material);
    }
    EXPECT_TRUE(textured);
    EXPECT_EQ(usedEntries, materials);
    EXPECT_EQ(long(used.size()), materials);
    EXPECT_LE(long(GetMaterialCount3ds(db)), materials + 1);
    EXPECT_EQ(ftkerr3ds, 0) << DbErrors3ds();
}
