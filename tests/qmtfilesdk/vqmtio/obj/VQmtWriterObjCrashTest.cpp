#include "ObjFixture.h"
#include "ObjPairCommitCases.h"

#include "../fieldstream/QmtTestFiles.h"
#include "MediaBytes.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qmttest::FolderEntries;
using qmttest::RunInChild;

namespace {
typedef VQmtLayerElement E;

// An export that writes an OBJ file, its library and a texture copy: a mesh
// of many triangles with the material "gen<generation>" and a texture.
class ObjCrashTest : public ObjFixture
{
protected:
    void SetUp() override
    {
        ObjFixture::SetUp();
        ASSERT_EQ(mkdir(Path("src").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(Path("out").c_str(), 0700), 0);
        std::string pixels(size_t(3) << 20, '\0');
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<char>(i * 31 % 251);
        Put("src/wood.png", qmttest::PngBytes(pixels));
        VQmtNode* node = VQmtNode::Create(scene, "mesh");
        scene->GetRootNode()->AddChild(node);
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        node->SetNodeAttribute(mesh);
        const int points = 12000;
        mesh->InitControlPoints(points);
        for (int i = 0; i < points; ++i)
            mesh->GetControlPoints()[i] = VQmtVector4(i, 0.5 * i, 0.25 * i, 1.0);
        for (int i = 0; i + 2 < points; ++i) {
            mesh->BeginPolygon(-1);
            for (int corner : {i, i + 1, i + 2})
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
        material = VQmtSurfacePhong::Create(scene, "gen1");
        mesh->AM(material, 0, node);
        VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
        texture->SetFileName(Path("src/wood.png").c_str());
        mesh->InitTextureIndices(E::eAllSame, E::eDiffuseTextures);
        mesh->AT(texture, 0, E::eDiffuseTextures);
    }

    bool WriteGeneration(int generation)
    {
        material->SetName(("gen" + std::to_string(generation)).c_str());
        return Write(Path("out/scene.obj"));
    }

    // The generation of the material the file names ("usemtl" in the OBJ
    // file, "newmtl" in the library), -1 for none or several.
    int Generation(const std::string& name, const char* keyword)
    {
        const std::vector<std::string> lines = Lines(Get(Path("out/" + name)), keyword);
        if (lines.size() != 1)
            return -1;
        return std::atoi(lines[0].substr(std::strlen(keyword)).c_str());
    }
    // The generation of the pair in place, -1 when the files differ.
    int PairGeneration()
    {
        const int used = Generation("scene.obj", "usemtl gen");
        return used == Generation("scene.mtl", "newmtl gen") ? used : -1;
    }

    VQmtSurfacePhong* material = nullptr;
};
} // namespace

// A write that fails for want of room (the file size limit stands for a full
// disk) reports it and leaves both files as they were; one with room puts
// both in place.
TEST_F(ObjCrashTest, FullDiskKeepsTheOldPair)
{
    ASSERT_TRUE(WriteGeneration(1)) << error;
    const std::string oldObj = Get(Path("out/scene.obj"));
    const std::string oldMtl = Get(Path("out/scene.mtl"));
    for (const rlim_t limit : {rlim_t(50), rlim_t(5000), rlim_t(100000), rlim_t(300000), rlim_t(450000),
                               rlim_t(oldObj.size() - 1), RLIM_INFINITY}) {
        SCOPED_TRACE(limit);
        const int code = RunInChild([&]() {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small = {limit, limit};
            if (limit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &small) != 0)
                return 10;
            const bool written = WriteGeneration(2);
            if (!written && error.find("File not created") == std::string::npos)
                return 11;
            return written ? 1 : 0;
        });
        ASSERT_TRUE(code == 0 || code == 1) << code;
        if (code == 0) {
            EXPECT_EQ(Get(Path("out/scene.obj")), oldObj);
            EXPECT_EQ(Get(Path("out/scene.mtl")), oldMtl);
        } else {
            EXPECT_EQ(limit, RLIM_INFINITY);
            EXPECT_EQ(PairGeneration(), 2);
        }
        std::vector<std::string> entries = FolderEntries(Path("out"));
        std::sort(entries.begin(), entries.end());
        std::vector<std::string> expected{"scene.mtl", "scene.obj"};
        if (std::find(entries.begin(), entries.end(), "wood.png") != entries.end())
            expected.push_back("wood.png");
        EXPECT_EQ(entries, expected);
        if (std::find(entries.begin(), entries.end(), "wood.png") != entries.end()) {
            EXPECT_TRUE(Get(Path("out/wood.png")) == Get(Path("src/wood.png")));
        }
    }
}

// A killed export leaves the old pair or the new one (or, killed between the
// renames, what the test of each point below shows), a texture copy whole or
// not at all, and no file beside them but the whole new file a kill between
// its naming and its rename leaves, which the next write removes.
TEST_F(ObjCrashTest, KilledExportLeavesOldOrNewPair)
{
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WriteGeneration(2)) << error;
    const long duration =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(std::remove(Path("out/wood.png").c_str()), 0);
    ASSERT_TRUE(WriteGeneration(1)) << error;
    const std::string texture = Get(Path("src/wood.png"));

    std::mt19937 random(4321);
    long limit = duration * 2 + 1;
    int oldSeen = 0;
    int newSeen = 0;
    for (int trial = 0; trial < 40 || ((oldSeen == 0 || newSeen == 0) && trial < 400); ++trial) {
        SCOPED_TRACE(trial);
        if (trial % 10 == 9 && newSeen == 0)
            limit = std::min(limit * 2, 20000000L);
        else if (trial % 10 == 9 && oldSeen == 0 && limit > 1)
            limit /= 2;
        std::remove(Path("out/wood.png").c_str());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(WriteGeneration(2) ? 0 : 1);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, limit)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        // The two renames follow each other at once, the OBJ file's first:
        // a kill between them is the one moment the new OBJ file stands
        // beside the former library, and the new library is then whole
        // beside it under its hidden name; the former OBJ file never stands
        // beside the new library.
        const int objGeneration = Generation("scene.obj", "usemtl gen");
        const int mtlGeneration = Generation("scene.mtl", "newmtl gen");
        ASSERT_TRUE(objGeneration == 1 || objGeneration == 2);
        ASSERT_TRUE(mtlGeneration == 1 || mtlGeneration == 2);
        ASSERT_GE(objGeneration, mtlGeneration) << "the former OBJ file beside the new library";
        bool newLibraryHidden = false;
        const int generation = mtlGeneration;
        for (const std::string& entry : FolderEntries(Path("out"))) {
            if (entry == "scene.obj" || entry == "scene.mtl")
                continue;
            if (entry.rfind(".scene.mtl.", 0) == 0 && Generation(entry, "newmtl gen") == 2)
                newLibraryHidden = true;
            if (entry == "wood.png") {
                EXPECT_TRUE(Get(Path("out/wood.png")) == texture) << "a partial texture copy";
                continue;
            }
            EXPECT_EQ(entry[0], '.') << entry;
            EXPECT_NE(entry.find("." + std::to_string(child) + "."), std::string::npos)
                << entry << ": left by another writer than the killed one";
        }
        EXPECT_TRUE(objGeneration == mtlGeneration || newLibraryHidden)
            << "the new OBJ file beside the former library without the new library whole beside them";
        generation == 1 ? ++oldSeen : ++newSeen;
        ASSERT_TRUE(WriteGeneration(1)) << error;
        std::vector<std::string> entries = FolderEntries(Path("out"));
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<std::string>{"scene.mtl", "scene.obj", "wood.png"}))
            << "the next write leaves nothing of the killed one";
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

namespace {
VObjOutputFile::CommitPoint gKillAt = VObjOutputFile::eCommitPointCount;

void KillAtChosenPoint(VObjOutputFile::CommitPoint point)
{
    if (point == gKillAt)
        raise(SIGKILL);
}
} // namespace

// Killed at each moment of putting the pair in place, an export leaves what
// the pair's rule says: the former pair before the OBJ file's rename, the
// new pair after the library's, and between the two renames the new OBJ
// file beside the former library with the new library whole under its
// hidden name. Whatever it left, the next write puts a new pair in place and
// leaves nothing else.
TEST_F(ObjCrashTest, AKillAtEachPointOfTheRenamesLeavesWhatThePairsRuleSays)
{
    ASSERT_TRUE(WriteGeneration(1)) << error;
    const std::string texture = Get(Path("src/wood.png"));
    for (const ObjPairCommitCase& c : ObjPairCommitCases()) {
        SCOPED_TRACE(c.point);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(60);
            gKillAt = c.point;
            VObjOutputFile::SetCommitHook(KillAtChosenPoint);
            WriteGeneration(2);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the export did not reach the point";
        EXPECT_EQ(Generation("scene.obj", "usemtl gen"), c.obj);
        EXPECT_EQ(Generation("scene.mtl", "newmtl gen"), c.mtl);
        bool hiddenLibrary = false;
        for (const std::string& entry : FolderEntries(Path("out"))) {
            if (entry == "scene.obj" || entry == "scene.mtl")
                continue;
            if (entry == "wood.png") {
                EXPECT_TRUE(Get(Path("out/wood.png")) == texture) << "a partial texture copy";
                continue;
            }
            // Hidden files of the killed writer alone, each whole: the
            // former OBJ file it kept, the new files it named.
            ASSERT_EQ(entry.rfind(".scene.", 0), 0u) << entry;
            EXPECT_NE(entry.find("." + std::to_string(child) + "."), std::string::npos) << entry;
            if (entry.rfind(".scene.mtl.", 0) == 0) {
                EXPECT_EQ(Generation(entry, "newmtl gen"), 2) << entry;
                hiddenLibrary = true;
            } else {
                const int generation = Generation(entry, "usemtl gen");
                EXPECT_TRUE(generation == 1 || generation == 2) << entry;
            }
        }
        EXPECT_EQ(hiddenLibrary, c.hiddenLibrary);
        ASSERT_TRUE(WriteGeneration(1)) << error;
        EXPECT_EQ(PairGeneration(), 1);
        std::vector<std::string> entries = FolderEntries(Path("out"));
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<std::string>{"scene.mtl", "scene.obj", "wood.png"}))
            << "the next write leaves nothing of the killed one";
    }
}

// A texture copy has the source's permission bits under the creation mask.
TEST_F(ObjCrashTest, TextureCopyKeepsTheSourcesPermissions)
{
    ASSERT_EQ(chmod(Path("src/wood.png").c_str(), 0664), 0);
    const mode_t previous = umask(027);
    const bool written = WriteGeneration(1);
    umask(previous);
    ASSERT_TRUE(written) << error;
    struct stat info;
    ASSERT_EQ(stat(Path("out/wood.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Get(Path("out/wood.png")), Get(Path("src/wood.png")));
}

namespace {
std::string gLibraryInTheWay;

// Once the new OBJ file is in place, a folder takes the library's name,
// so that the library cannot be put in place.
void BlockTheLibrary(VObjOutputFile::CommitPoint point)
{
    if (point != VObjOutputFile::eObjInPlace)
        return;
    std::remove(gLibraryInTheWay.c_str());
    mkdir(gLibraryInTheWay.c_str(), 0700);
    std::ofstream(gLibraryInTheWay + "/keep", std::ios::binary) << "x";
}
} // namespace

// A library that cannot be put in place after the new OBJ file was fails
// the write, which puts the former OBJ file back: the OBJ file in place is
// never one whose library is not.
TEST_F(ObjCrashTest, ALibraryThatCannotBePutInPlaceGivesTheFormerObjFileBack)
{
    ASSERT_TRUE(WriteGeneration(1)) << error;
    const std::string former = Get(Path("out/scene.obj"));
    gLibraryInTheWay = Path("out/scene.mtl");
    VObjOutputFile::SetCommitHook(BlockTheLibrary);
    const bool written = WriteGeneration(2);
    VObjOutputFile::SetCommitHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Get(Path("out/scene.obj")), former);
    for (const std::string& entry : FolderEntries(Path("out")))
        EXPECT_TRUE(entry == "scene.obj" || entry == "scene.mtl" || entry == "wood.png") << entry;
    std::remove((gLibraryInTheWay + "/keep").c_str());
    rmdir(gLibraryInTheWay.c_str());
}
