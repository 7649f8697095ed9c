/*
 * Reads small 3DS files with VQmtReader3ds and checks the scene that comes out. The fixture holds
 * a toolkit database, a scene and a temporary folder: a test puts meshes, materials, lights,
 * cameras and keyframer nodes into the database, Save writes it to a file, Read loads a file into
 * the current scene, and Node finds nodes there by name. The toolkit's error state is global, so a
 * test that saves again after a failed read clears it first. Tests that compare several reads swap
 * or replace the scene member, because Read and Node work on whichever scene it holds.
 */
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtTakeInfo.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/3ds/toolkit/Camera3ds.h"
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/Material3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/3ds/reader/VQmtReader3ds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Gives each test its own manager, scene, database and folder. googletest calls TearDown even
// after a failed ASSERT in the test body, so tests may stop halfway without cleaning up.
class Reader3dsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "");
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array and not a string literal.
        char folder[] = "/tmp/reader3dsXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        InitDatabase3ds(&db);
        CreateNewDatabase3ds(db, MeshFile3ds);
    }
    void TearDown() override
    {
        // The toolkit's open files and error list outlive a test unless they are cleared here; an
        // error left behind would fail the flag check in the next test's Save.
        ReleaseDatabase3ds(&db);
        CloseAllFiles3ds();
        ClearErrList3ds();
        // Scenes that tests created and did not destroy themselves are left to the manager.
        manager->Destroy();
        std::system(("rm -rf " + dir).c_str());
    }

    // Writes the database as it stands and may be called again after more objects are put in. The
    // path is the same each time, so a test that needs two files must rename the first. The checks
    // are EXPECT and not ASSERT because ASSERT returns without a value and can't be used in a
    // function that returns one.
    std::string Save()
    {
        const std::string path = dir + "/in.3ds";
        file3ds* file = OpenFile3ds(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        WriteDatabase3ds(file, db);
        CloseFile3ds(file);
        // The flag is global and also keeps errors from earlier reads, so it says something about
        // this write only if it was clear before the call.
        EXPECT_EQ(ftkerr3ds, 0);
        return path;
    }

    // Reads a file with the given options changed; false with the error
    // text in 'error'.
    bool Read(const std::string& path, const std::vector<std::pair<const char*, bool>>& switches = {})
    {
        VQmtReader3ds reader(*manager);
        if (!reader.FileOpen(path.c_str())) {
            // On this path 'message' keeps the text of the read before.
            error = "not opened";
            return false;
        }
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        for (const auto& s : switches) {
            // The option is looked up by name and set through a pointer to a value of the stated
            // type, hence the local bool.
            VQmtProperty option = options->GetOption(s.first);
            const bool value = s.second;
            option.Set(&value, eQmtBool);
        }
        const bool read = reader.Read(scene, options);
        // Both texts are copied into the fixture before the reader goes out of scope. After a
        // successful read 'error' is empty, so tests can print it in any assertion.
        error = read ? "" : reader.GetLastErrorString();
        VString text;
        reader.GetMessage(text);
        message = static_cast<const char*>(text);
        // The options were handed out by the reader but are destroyed here, while the reader still
        // exists.
        options->Destroy();
        reader.FileClose();
        return read;
    }

    // Adds a mesh with one face to the database. The corner at file position (0, 1, 0) is the one
    // that shows the axis change, since file y ends up as negative scene z. With a null material
    // the mesh gets no material group.
    void PutTriangle(const char* name, const char* material)
    {
        mesh3ds* mesh = nullptr;
        InitMeshObj3ds(&mesh, 3, 1, InitTextArray3ds);
        // strcpy does not check the size of the toolkit's fixed name buffers, so names passed in
        // must be short.
        std::strcpy(mesh->name, name);
        mesh->vertices[0] = point3ds{0, 0, 0};
        mesh->vertices[1] = point3ds{1, 0, 0};
        mesh->vertices[2] = point3ds{0, 1, 0};
        mesh->faces[0] = face3ds{0, 1, 2, 7};
        if (material != nullptr) {
            mesh->matGroupCount = 1;
            // calloc zeroes the group, so it holds no index array until the call below makes one
            // with room for the single face number.
            mesh->matGroups = static_cast<matgroup3ds*>(calloc(1, sizeof(matgroup3ds)));
            std::strcpy(mesh->matGroups[0].name, material);
            InitMatArrayIndex3ds(mesh, 0, 1);
            mesh->matGroups[0].faceIndices[0] = 0;
        }
        PutMesh3ds(db, mesh);
        // The mesh can be released right after the put, because the database still writes it when
        // Save is called later.
        RelMeshObj3ds(&mesh);
    }

    // Searches the current scene in node order and returns the first node of that name, or null.
    // After a swap of 'scene' it looks in the other scene, so pointers must be fetched before
    // swapping back.
    VQmtNode* Node(const char* name)
    {
        for (int i = 0; i < scene->GetNodeCount(); ++i) {
            if (std::strcmp(scene->GetNode(i)->GetName(), name) == 0)
                return scene->GetNode(i);
        }
        return nullptr;
    }

    VQmtSdkManager* manager = nullptr;
    // Read fills this scene and Node searches it. A test that wants a separate result swaps in
    // another scene for the call.
    VQmtScene* scene = nullptr;
    database3ds* db = nullptr;
    std::string dir;
    std::string error;
    std::string message;
};

TEST_F(Reader3dsTest, WrongRootEmptyOrTruncatedFileAndParentLoopsAreClearErrors)
{
    const std::string bad = dir + "/bad.3ds";
    {
        // A chunk that is not a 3DS root, then a root cut short.
        std::ofstream out(bad, std::ios::binary);
        // One complete chunk: the id 0x3D00 with its low byte first, then a four-byte length of 6
        // that counts the header itself. The chunk is well formed, so it is the id that has to be
        // rejected.
        const unsigned char bytes[] = {0x00, 0x3D, 6, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    EXPECT_FALSE(Read(bad));
    EXPECT_NE(error.find("does not start with a 3DS root chunk"), std::string::npos) << error;
    // An empty file says so, not that reading it failed.
    std::ofstream(dir + "/empty.3ds", std::ios::binary).close();
    EXPECT_FALSE(Read(dir + "/empty.3ds"));
    EXPECT_EQ(error, "The file is empty.");

    PutTriangle("Box", nullptr);
    std::string path = Save();
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    {
        std::ofstream out(bad, std::ios::binary);
        // Half the bytes keep the root's header, whose length now runs past the end of the file.
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
    EXPECT_FALSE(Read(bad));
    EXPECT_NE(error.find("File is corrupted"), std::string::npos) << error;

    // Two nodes, each the other's parent.
    // The failed reads left the toolkit's error flag set.
    ClearErrList3ds();
    // Box is still in the database from the truncation case, so adding Lid gives both keyframer
    // nodes a mesh of their own name.
    PutTriangle("Lid", nullptr);
    // The first element spells out the pair type and the second, a bare brace list, is converted
    // to it.
    for (auto [name, parent] : {std::pair<const char*, const char*>{"Box", "Lid"}, {"Lid", "Box"}}) {
        kfmesh3ds* node = nullptr;
        InitObjectMotion3ds(&node, 0, 0, 0, 0, 0);
        std::strcpy(node->name, name);
        std::strcpy(node->parent, parent);
        PutObjectMotion3ds(db, node);
        ReleaseObjectMotion3ds(&node);
    }
    path = Save();
    const bool read = Read(path);
    EXPECT_FALSE(read);
    EXPECT_NE(error.find("its own ancestor"), std::string::npos) << error;
}

TEST_F(Reader3dsTest, AParentLoopIsFoundWhereverAChainEntersItAndLongChainsRead)
{
    // Each case: keyframer nodes (name, parent) put in this order, and the
    // names of the loop the read must name, none when the file reads.
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> nodes;
        std::vector<std::string> loop;
    };
    std::vector<Case> cases;
    cases.push_back({"a node its own parent", {{"A", "A"}}, {"A"}});
    // D leads to C, C to B and B back to C. D is not its own ancestor, so an error that names D is
    // wrong even though the walk may start there.
    cases.push_back({"a chain that runs into a loop", {{"D", "C"}, {"C", "B"}, {"B", "C"}}, {"B", "C"}});
    // The parent of r0 is r1 and so on, and the remainder makes r0 the parent of r149, which
    // closes the ring. Node t enters at r7 and is left out of the accepted names.
    Case ring{"a ring of 150 nodes entered from a node outside it", {{"t", "r7"}}, {}};
    for (int i = 0; i < 150; ++i) {
        ring.nodes.emplace_back("r" + std::to_string(i), "r" + std::to_string((i + 1) % 150));
        ring.loop.push_back("r" + std::to_string(i));
    }
    cases.push_back(ring);
    // The deepest node first, and side nodes hanging off the chain: walks
    // up from every node meet nodes that earlier walks went through.
    Case chain{"a chain of 150 nodes and nodes hanging off it", {}, {}};
    // Puts c149 first and c0 last. Each node names the one below it in number as its parent, and
    // c0 has an empty parent name, which places it under the root.
    for (int i = 149; i >= 0; --i)
        chain.nodes.emplace_back("c" + std::to_string(i), i == 0 ? "" : "c" + std::to_string(i - 1));
    for (int i : {0, 75, 149})
        chain.nodes.emplace_back("s" + std::to_string(i), "c" + std::to_string(i));
    cases.push_back(chain);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty database and a new scene, or the nodes of the case before
        // would be saved and found again.
        ReleaseDatabase3ds(&db);
        // Two of these cases in a row fail to read, and Save checks the toolkit's error flag.
        ClearErrList3ds();
        InitDatabase3ds(&db);
        CreateNewDatabase3ds(db, MeshFile3ds);
        scene = VQmtScene::Create(manager, "");
        for (const auto& [name, parent] : c.nodes) {
            PutTriangle(name.c_str(), nullptr);
            kfmesh3ds* node = nullptr;
            InitObjectMotion3ds(&node, 0, 0, 0, 0, 0);
            std::strcpy(node->name, name.c_str());
            std::strcpy(node->parent, parent.c_str());
            PutObjectMotion3ds(db, node);
            ReleaseObjectMotion3ds(&node);
        }
        const bool read = Read(Save(), {{"ANIMATION", false}});
        if (!c.loop.empty()) {
            ASSERT_FALSE(read);
            const std::string lead = "File is corrupted: the keyframer node ";
            const std::string tail = " is its own ancestor";
            ASSERT_EQ(error.compare(0, lead.size(), lead), 0) << error;
            // The text must be longer than both fixed parts, or the unsigned subtraction below
            // would wrap around and there would be no name to cut out.
            ASSERT_GT(error.size(), lead.size() + tail.size()) << error;
            ASSERT_EQ(error.compare(error.size() - tail.size(), tail.size(), tail), 0) << error;
            const std::string named = error.substr(lead.size(), error.size() - lead.size() - tail.size());
            // Any member of the loop may be named, since which one is met first depends on the
            // order of the walk.
            EXPECT_NE(std::find(c.loop.begin(), c.loop.end(), named), c.loop.end()) << named;
            continue;
        }
        ASSERT_TRUE(read) << error;
        VQmtNode* at = Node("c149");
        ASSERT_NE(at, nullptr);
        int depth = 0;
        // Counts the steps up from the deepest node. A null parent also ends the loop, and the
        // check below tells that apart from reaching the root.
        for (; at != nullptr && at != scene->GetRootNode(); at = at->GetParent())
            ++depth;
        EXPECT_EQ(at, scene->GetRootNode());
        // c149 down to c0 are 150 nodes, each one step, so a link lost anywhere in the chain gives
        // a smaller count.
        EXPECT_EQ(depth, 150);
        for (int i : {0, 75, 149}) {
            VQmtNode* side = Node(("s" + std::to_string(i)).c_str());
            ASSERT_NE(side, nullptr);
            EXPECT_EQ(side->GetParent(), Node(("c" + std::to_string(i)).c_str()));
        }
    }

    // The fuzz seed of 64 dummy nodes, each the child of the one before.
    scene = VQmtScene::Create(manager, "");
    ASSERT_TRUE(Read(std::string(QMT_TEST_DATA_DIR) + "/../seeds/dummy_chain.3ds")) << error;
    // Number 63 counted from 0 is the last of the 64 nodes, so it stands 64 steps below the root.
    VQmtNode* last = Node("$$$DUMMY.d63");
    ASSERT_NE(last, nullptr);
    int depth = 0;
    for (VQmtNode* at = last; at != nullptr && at != scene->GetRootNode(); at = at->GetParent())
        ++depth;
    EXPECT_EQ(depth, 64);
}

TEST_F(Reader3dsTest, MeshesMaterialsAndHierarchy)
{
    material3ds* material = nullptr;
    InitMaterial3ds(&material);
    std::strcpy(material->name, "Red");
    material->diffuse = fcolor3ds{1, 0, 0};
    material->shininess = 0.25f;
    PutMaterial3ds(db, material);
    ReleaseMaterial3ds(&material);
    PutTriangle("Box", "Red");
    PutTriangle("Child", nullptr);
    kfmesh3ds* parent = nullptr;
    // The first count is the number of position keys, so posValues[0] exists. The child below gets
    // no keys.
    InitObjectMotion3ds(&parent, 1, 0, 0, 0, 0);
    std::strcpy(parent->name, "Box");
    parent->posValues[0] = point3ds{1, 2, 3};
    PutObjectMotion3ds(db, parent);
    ReleaseObjectMotion3ds(&parent);
    kfmesh3ds* child = nullptr;
    InitObjectMotion3ds(&child, 0, 0, 0, 0, 0);
    std::strcpy(child->name, "Child");
    std::strcpy(child->parent, "Box");
    PutObjectMotion3ds(db, child);
    ReleaseObjectMotion3ds(&child);
    // With animation off the single position key still has to arrive, as the node's plain
    // translation.
    ASSERT_TRUE(Read(Save(), {{"ANIMATION", false}})) << error;

    VQmtNode* box = Node("Box");
    VQmtNode* sub = Node("Child");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(box->GetParent(), scene->GetRootNode());
    EXPECT_EQ(sub->GetParent(), box);
    VQmtMesh* mesh = box->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetPolygonCount(), 1);
    EXPECT_EQ(mesh->GetControlPointsCount(), 3);
    // (x, y, z) becomes (x, z, -y), times 2.54.
    EXPECT_NEAR(mesh->GetControlPoints()[2][2], -2.54, 1e-6);
    EXPECT_EQ(mesh->GMC(0, box), 1);
    // The key (1, 2, 3) turns into (1, 3, -2), and times 2.54 into (2.54, 7.62, -5.08).
    const qmtVectorTemplate3<double> t = box->LclTranslation.Get();
    EXPECT_NEAR(t[0], 2.54, 1e-5);
    EXPECT_NEAR(t[1], 7.62, 1e-5);
    EXPECT_NEAR(t[2], -5.08, 1e-5);
}

TEST_F(Reader3dsTest, LightsTakeTheirOwnIntensityAndHangUnderTheReferenceNode)
{
    for (auto [name, multiplier] : {std::pair<const char*, float>{"Lamp1", 1.5f}, {"Lamp2", 0.5f}}) {
        light3ds* light = nullptr;
        InitLight3ds(&light);
        std::strcpy(light->name, name);
        light->multiplier = multiplier;
        PutOmnilight3ds(db, light);
        ReleaseLight3ds(&light);
    }
    // Nodes in the other order than the lights.
    for (const char* name : {"Lamp2", "Lamp1"}) {
        kfomni3ds* node = nullptr;
        InitOmnilightMotion3ds(&node, 0, 0);
        std::strcpy(node->name, name);
        PutOmnilightMotion3ds(db, node);
        ReleaseOmnilightMotion3ds(&node);
    }
    ASSERT_TRUE(Read(Save(), {{"REFERENCENODE", true}})) << error;
    VQmtNode* reference = Node("Qmt_Root");
    ASSERT_NE(reference, nullptr);
    // The multiplier comes back as a percentage: 1.5 gives 150 and 0.5 gives 50.
    for (auto [name, intensity] : {std::pair<const char*, double>{"Lamp1", 150.0}, {"Lamp2", 50.0}}) {
        SCOPED_TRACE(name);
        VQmtNode* node = Node(name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetParent(), reference);
        ASSERT_NE(node->GetLight(), nullptr);
        EXPECT_NEAR(node->GetLight()->Intensity.Get(), intensity, 1e-4);
    }
}

TEST_F(Reader3dsTest, TrackKeysBecomeCurveKeysInIncreasingFrames)
{
    PutTriangle("Box", nullptr);
    kfmesh3ds* node = nullptr;
    InitObjectMotion3ds(&node, 5, 2, 0, 0, 0);
    std::strcpy(node->name, "Box");
    // The second 10 and the 5 are not later than the key before them and are dropped. Frames 0, 10
    // and 30 remain with the values 0, 1 and 4, because each value is its key's index in the file.
    const uint32_t frames[] = {0, 10, 10, 5, 30};
    for (int k = 0; k < 5; ++k) {
        node->posKeys[k].time = frames[k];
        node->posValues[k] = point3ds{float(k), 0, 0};
    }
    for (int k = 0; k < 2; ++k) {
        node->rotKeys[k].time = uint32_t(k * 10);
        // Each rotation key is a turn of 90 degrees about file z, relative to the key before, so
        // the second key stands at 180 degrees.
        node->rotValues[k] = kfrotkey3ds{1.5707963f, 0, 0, 1};
    }
    PutObjectMotion3ds(db, node);
    ReleaseObjectMotion3ds(&node);
    // Without rescaling the curve holds the file's own values, and without the filter no further
    // key is removed, so the counts below show the effect of the frame order alone.
    ASSERT_TRUE(Read(Save(), {{"RESCALING", false}, {"FILTER", false}})) << error;
    VQmtNode* box = Node("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(scene->GetCurrentTakeName(), "Take 001");
    VFCurve* x = box->LclTranslation.GetVFCurve("X", "Take 001");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->KeyGetCount(), 3);
    // The last key is at frame 30 and one second, so the file's frames run at 30 per second.
    EXPECT_EQ(x->KeyGetTime(2).Get(), VTime::kTicksPerSecond);
    EXPECT_FLOAT_EQ(x->KeyGetValue(1), 1.0f);
    EXPECT_FLOAT_EQ(x->KeyGetValue(2), 4.0f);
    // The take spans the keys.
    const VQmtTakeInfo* take = scene->GetTakeInfo("Take 001");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->mLocalTimeSpan.GetStop().Get(), VTime::kTicksPerSecond);
    // Two quarter turns about the file's z axis: a half turn about the
    // scene's y axis at the second key.
    VFCurve* y = box->LclRotation.GetVFCurve("Y");
    VFCurve* rx = box->LclRotation.GetVFCurve("X");
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(y->KeyGetCount(), 2);
    EXPECT_NEAR(std::fabs(y->KeyGetValue(0)), 90.0, 1e-3);
    // A half turn about y can be written as Y = 180 or as X = 180 with Z = 180 and Y = 0. The sum
    // of the X and Y sizes is 180 in both forms.
    const double second = std::fabs(y->KeyGetValue(1)) + std::fabs(rx->KeyGetValue(1));
    EXPECT_NEAR(second, 180.0, 1e-2);
}

} // namespace

namespace {

TEST_F(Reader3dsTest, MaterialMapsBecomeTexturesPlacedAndNamedApart)
{
    // One material of the test. Both rows use the same image, so their textures differ only in
    // what the row sets: strength and tiling.
    struct Row
    {
        const char* material;
        float percent;
        uint32_t tiling;
        float shininess;
    };
    const Row rows[] = {{"Wood", 0.5f, 1, 0.25f}, {"Oak", 1.0f, 2, 0.7f}};
    for (const Row& row : rows) {
        material3ds* material = nullptr;
        InitMaterial3ds(&material);
        std::strcpy(material->name, row.material);
        std::strcpy(material->textureMap.name, "wood.tga");
        material->textureMap.percent = row.percent;
        material->textureMap.tiling = row.tiling;
        material->textureMap.uScale = 2.0f;
        material->textureMap.vScale = 2.0f;
        material->shininess = row.shininess;
        material->shinStrength = 0.75f;
        PutMaterial3ds(db, material);
        ReleaseMaterial3ds(&material);
    }
    ASSERT_TRUE(Read(Save())) << error;
    VQmtTexture* first = scene->GetTexture("wood.tga");
    // The second texture gets a suffix because the name is taken, but it must keep the file name,
    // or the image would not be found.
    VQmtTexture* second = scene->GetTexture("wood.tga-1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetFileName(), first->GetFileName());
    // A map at half strength gives alpha 0.5 and the model material use, while the one at full
    // strength has the default use.
    EXPECT_DOUBLE_EQ(first->GetDefaultAlpha(), 0.5);
    EXPECT_EQ(first->GetMaterialUse(), VQmtTexture::eMaterialUseModel);
    EXPECT_EQ(second->GetMaterialUse(), VQmtTexture::eMaterialUseDefault);
    EXPECT_EQ(first->GetWrapModeU(), VQmtTexture::eWrapRepeat);
    EXPECT_EQ(second->GetWrapModeU(), VQmtTexture::eWrapClamp);
    // The scale is 2 in both directions, and the shift of -0.5 fits a scale taken about the middle
    // of the map: 0.5 * 2 - 0.5 is 0.5 again.
    EXPECT_NEAR(first->GetTranslationU(), -0.5, 1e-6);
    EXPECT_NEAR(first->GetTranslationV(), -0.5, 1e-6);
    // The exponent does not grow in proportion: 0.25 gives 32 and 0.7 gives 1024, which is 32
    // times as much.
    for (auto [name, shininess] : {std::pair<const char*, double>{"Wood", 32.0}, {"Oak", 1024.0}}) {
        SCOPED_TRACE(name);
        VQmtSurfacePhong* phong = nullptr;
        // Stops at the first material of that name. The cast gives null if it is not a phong
        // material, and the assertion after the loop catches that.
        for (int i = 0; i < scene->GetMaterialCount() && phong == nullptr; ++i) {
            if (std::strcmp(scene->GetMaterial(i)->GetName(), name) == 0)
                phong = dynamic_cast<VQmtSurfacePhong*>(scene->GetMaterial(i));
        }
        ASSERT_NE(phong, nullptr);
        EXPECT_NEAR(phong->Shininess.Get(), shininess, 1e-3);
        EXPECT_NEAR(phong->SpecularFactor.Get(), 1.0, 1e-6);
    }
}

TEST_F(Reader3dsTest, SmoothingGroupsSplitSharedVertices)
{
    // Two faces sharing the edge 0-2; masks 1 and 2 share no bit, masks 1
    // and 3 do.
    for (auto [masks, points] : {std::pair<std::array<uint32_t, 2>, int>{{1, 2}, 6}, {{1, 3}, 4}}) {
        SCOPED_TRACE(points);
        ClearErrList3ds();
        ReleaseDatabase3ds(&db);
        InitDatabase3ds(&db);
        CreateNewDatabase3ds(db, MeshFile3ds);
        mesh3ds* mesh = nullptr;
        // InitSmoothArray3ds makes room for the mask of each face, which has to exist before
        // smoothGroups is written.
        InitMeshObj3ds(&mesh, 4, 2, InitSmoothArray3ds);
        std::strcpy(mesh->name, "Quad");
        mesh->vertices[0] = point3ds{0, 0, 0};
        mesh->vertices[1] = point3ds{1, 0, 0};
        mesh->vertices[2] = point3ds{1, 1, 0};
        mesh->vertices[3] = point3ds{0, 1, 1};
        mesh->faces[0] = face3ds{0, 1, 2, 7};
        mesh->faces[1] = face3ds{0, 2, 3, 7};
        mesh->smoothGroups[0] = masks[0];
        mesh->smoothGroups[1] = masks[1];
        PutMesh3ds(db, mesh);
        RelMeshObj3ds(&mesh);
        VQmtScene* target = VQmtScene::Create(manager, "");
        // Read always fills the member, so the new scene takes its place for the call. After the
        // second swap 'target' holds the scene just read and the fixture has its own back.
        std::swap(scene, target);
        ASSERT_TRUE(Read(Save())) << error;
        std::swap(scene, target);
        VQmtNode* node = target->GetRootNode()->GetChild(0);
        ASSERT_NE(node, nullptr);
        VQmtMesh* read = node->GetMesh();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetControlPointsCount(), points);
        // Each polygon's corners stay at their positions.
        EXPECT_NEAR(read->GetControlPoints()[read->GetPolygonVertex(1, 2)][2], -2.54, 1e-5);
    }
}

TEST_F(Reader3dsTest, CamerasAndSpotLightsLookAtTheirTargetsAndAnimate)
{
    camera3ds* camera = nullptr;
    InitCamera3ds(&camera);
    std::strcpy(camera->name, "Cam");
    camera->fov = 48.0f;
    camera->rangeNear = 1.0f;
    camera->rangeFar = 1000.0f;
    PutCamera3ds(db, camera);
    ReleaseCamera3ds(&camera);
    kfcamera3ds* cameraNode = nullptr;
    // The counts are for position, field of view, roll and target keys, in that order. Only the
    // field of view gets two, so its curve is the one that moves.
    InitCameraMotion3ds(&cameraNode, 1, 2, 1, 1);
    std::strcpy(cameraNode->name, "Cam");
    cameraNode->fovKeys[1].time = 30;
    cameraNode->fovValues[0] = 40.0f;
    cameraNode->fovValues[1] = 60.0f;
    cameraNode->rollValues[0] = 15.0f;
    cameraNode->targetValues[0] = point3ds{0, 10, 0};
    PutCameraMotion3ds(db, cameraNode);
    ReleaseCameraMotion3ds(&cameraNode);

    light3ds* spot = nullptr;
    InitSpotlight3ds(&spot);
    std::strcpy(spot->name, "Spot");
    PutSpotlight3ds(db, spot);
    ReleaseLight3ds(&spot);
    kfspot3ds* spotNode = nullptr;
    // The second count is for the colour keys, which go from red at frame 0 to blue at frame 15.
    InitSpotlightMotion3ds(&spotNode, 1, 2, 0, 1, 1, 1);
    std::strcpy(spotNode->name, "Spot");
    spotNode->colorKeys[1].time = 15;
    spotNode->colorValues[0] = fcolor3ds{1, 0, 0};
    spotNode->colorValues[1] = fcolor3ds{0, 0, 1};
    PutSpotlightMotion3ds(db, spotNode);
    ReleaseSpotlightMotion3ds(&spotNode);
    ASSERT_TRUE(Read(Save(), {{"FILTER", false}})) << error;

    VQmtNode* cam = Node("Cam");
    // The reader makes the target a node of its own, named after the camera, and puts it under the
    // root, so moving the camera does not carry the target along.
    VQmtNode* camTarget = Node("Cam.Target");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(camTarget, nullptr);
    EXPECT_EQ(cam->GetTarget(), camTarget);
    EXPECT_EQ(camTarget->GetParent(), scene->GetRootNode());
    ASSERT_NE(cam->GetCamera(), nullptr);
    // The focal length comes from the camera object's field of view of 48 and not from the first
    // track value of 40.
    EXPECT_NEAR(cam->GetCamera()->FocalLength.Get(), 50.0, 1e-4);
    // The clip distances are lengths and scale like positions: 1 becomes 2.54 and 1000 becomes
    // 25400.
    EXPECT_NEAR(cam->GetCamera()->GetNearPlane(), 2.54, 1e-5);
    EXPECT_NEAR(cam->GetCamera()->GetFarPlane(), 25400.0, 1e-2);
    VFCurve* roll = cam->GetCamera()->Roll.GetVFCurve();
    ASSERT_NE(roll, nullptr);
    EXPECT_NEAR(roll->Evaluate(VTime(0)), 15.0, 1e-5);
    VFCurve* fov = cam->GetCamera()->FieldOfView.GetVFCurve();
    ASSERT_NE(fov, nullptr);
    ASSERT_EQ(fov->KeyGetCount(), 2);
    EXPECT_NEAR(fov->Evaluate(VTime(VTime::kTicksPerSecond)), 60.0, 1e-4);
    VFCurve* targetZ = camTarget->LclTranslation.GetVFCurve("Z");
    ASSERT_NE(targetZ, nullptr);
    // The target key (0, 10, 0) lands on negative scene z: -10 * 2.54 = -25.4.
    EXPECT_NEAR(targetZ->Evaluate(VTime(0)), -25.4, 1e-4);

    VQmtNode* light = Node("Spot");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetTarget(), Node("Spot.Target"));
    // A light needs an extra quarter turn about z after it has been aimed at its target, and a
    // camera needs none.
    EXPECT_NEAR(light->GetPostTargetRotation()[2], 90.0, 1e-9);
    EXPECT_NEAR(cam->GetPostTargetRotation()[2], 0.0, 1e-9);
    ASSERT_NE(light->GetLight(), nullptr);
    EXPECT_EQ(light->GetLight()->GetLightType(), VQmtLight::eSpot);
    // No angle is set above, so 45 is what a freshly initialised spotlight reads as.
    EXPECT_NEAR(light->GetLight()->ConeAngle.Get(), 45.0, 1e-9);
    // The colour curves keep the file's range of 0 to 1, with red in X and blue in Z.
    VFCurve* red = light->GetLight()->FindProperty("Color").GetVFCurve("X");
    VFCurve* blue = light->GetLight()->FindProperty("Color").GetVFCurve("Z");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_NEAR(red->Evaluate(VTime(0)), 1.0, 1e-5);
    // Frame 15 of 30 per second is half a second, where the second colour key sits.
    EXPECT_NEAR(blue->Evaluate(VTime(VTime::kTicksPerSecond / 2)), 1.0, 1e-5);
}

} // namespace

namespace {

TEST_F(Reader3dsTest, AFileWithoutKeyframerNodesGivesOneNodePerMeshAndADefaultTake)
{
    PutTriangle("Box", nullptr);
    PutTriangle("Cone", nullptr);
    // The exact child count below is taken with the ambient light switched off.
    ASSERT_TRUE(Read(Save(), {{"AMBIENT LIGHT", false}})) << error;
    VQmtNode* root = scene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 2);
    // Without keyframer nodes to give an order, the children follow the order in which the meshes
    // were put.
    EXPECT_STREQ(root->GetChild(0)->GetName(), "Box");
    EXPECT_STREQ(root->GetChild(1)->GetName(), "Cone");
    EXPECT_NE(root->GetChild(1)->GetMesh(), nullptr);
    const VQmtTakeInfo* take = scene->GetTakeInfo("Take 001");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->mLocalTimeSpan.GetStart().Get(), 0);
    // There are no keys to take a time span from, so the take falls back to five seconds from
    // zero.
    EXPECT_EQ(take->mLocalTimeSpan.GetStop().Get(), 5 * VTime::kTicksPerSecond);
}

TEST_F(Reader3dsTest, EveryCutOfAFileReadsOrFailsCleanly)
{
    material3ds* material = nullptr;
    InitMaterial3ds(&material);
    std::strcpy(material->name, "Red");
    std::strcpy(material->textureMap.name, "red.tga");
    PutMaterial3ds(db, material);
    ReleaseMaterial3ds(&material);
    PutTriangle("Box", "Red");
    kfmesh3ds* node = nullptr;
    // Two keys each for position, rotation and scale, so the cuts also fall inside the tracks and
    // not just in the mesh and material data.
    InitObjectMotion3ds(&node, 2, 2, 2, 0, 0);
    std::strcpy(node->name, "Box");
    node->posKeys[1].time = 10;
    node->rotKeys[1].time = 10;
    node->scaleKeys[1].time = 10;
    PutObjectMotion3ds(db, node);
    ReleaseObjectMotion3ds(&node);
    std::string bytes;
    {
        std::ifstream in(Save(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string cut = dir + "/cut.3ds";
    // The added 1 keeps the step above zero for a tiny file and the number of cuts at 40 or fewer.
    // A file of 1000 bytes gives a step of 26 and 39 cuts, from 0 to 988.
    const size_t step = bytes.size() / 40 + 1;
    for (size_t size = 0; size < bytes.size(); size += step) {
        SCOPED_TRACE(size);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the read.
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        // A new scene for each cut keeps the remains of a failed read away from the next one.
        VQmtScene* target = VQmtScene::Create(manager, "");
        std::swap(scene, target);
        const bool read = Read(cut);
        // A cut may read or fail, but a failure must come with a text. A crash or an endless loop
        // would show up here as well.
        EXPECT_TRUE(read || !error.empty());
        std::swap(scene, target);
    }
}

} // namespace

namespace {

TEST_F(Reader3dsTest, ParentsAreLookedUpInTheSceneBeingReadOnly)
{
    // One file read twice into two scenes of the same manager: the second
    // read's Box goes under the second scene's Base, not the first one's.
    PutTriangle("Base", nullptr);
    PutTriangle("Box", nullptr);
    for (auto [name, parent] : {std::pair<const char*, const char*>{"Base", ""}, {"Box", "Base"}}) {
        kfmesh3ds* node = nullptr;
        InitObjectMotion3ds(&node, 0, 0, 0, 0, 0);
        std::strcpy(node->name, name);
        std::strcpy(node->parent, parent);
        PutObjectMotion3ds(db, node);
        ReleaseObjectMotion3ds(&node);
    }
    const std::string path = Save();
    ASSERT_TRUE(Read(path)) << error;
    // Fetched while the first scene is the current one; the pointer stays usable because that
    // scene lives on beside the second.
    VQmtNode* firstBase = Node("Base");
    VQmtScene* second = VQmtScene::Create(manager, "Second");
    std::swap(scene, second);
    ASSERT_TRUE(Read(path)) << error;
    VQmtNode* base = Node("Base");
    VQmtNode* box = Node("Box");
    // From here 'scene' is the first scene again and 'second' the one just read, which the root
    // check below depends on.
    std::swap(scene, second);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(base, firstBase);
    EXPECT_EQ(box->GetParent(), base);
    EXPECT_EQ(base->GetParent(), second->GetRootNode());
    // One child is the first read's own Box. A second would mean that the later read had hung its
    // Box here.
    EXPECT_EQ(firstBase->GetChildCount(), 1);
}

TEST_F(Reader3dsTest, SwitchesLeaveOutLightsCamerasAndMeshAttributes)
{
    PutTriangle("Box", nullptr);
    light3ds* light = nullptr;
    InitLight3ds(&light);
    std::strcpy(light->name, "Lamp");
    PutOmnilight3ds(db, light);
    ReleaseLight3ds(&light);
    camera3ds* camera = nullptr;
    InitCamera3ds(&camera);
    std::strcpy(camera->name, "Cam");
    PutCamera3ds(db, camera);
    ReleaseCamera3ds(&camera);
    const std::string path = Save();
    struct Row
    {
        const char* option;
        const char* missing; // the node the switch leaves out, or null
        bool meshShown;
    };
    // Switching off lights or cameras removes the whole node. Switching off meshes keeps the Box
    // node and leaves out its mesh, so that row has no missing node.
    const Row rows[] = {{"LIGHT", "Lamp", true}, {"CAMERA", "Cam", true}, {"MESH", nullptr, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        VQmtScene* target = VQmtScene::Create(manager, row.option);
        std::swap(scene, target);
        ASSERT_TRUE(Read(path, {{row.option, false}})) << error;
        // The node is expected unless this row names it as missing. The null test comes first
        // because strcmp must not be given a null pointer.
        EXPECT_EQ(Node("Lamp") != nullptr, row.missing == nullptr || std::strcmp(row.missing, "Lamp") != 0);
        EXPECT_EQ(Node("Cam") != nullptr, row.missing == nullptr || std::strcmp(row.missing, "Cam") != 0);
        ASSERT_NE(Node("Box"), nullptr);
        EXPECT_EQ(Node("Box")->GetMesh() != nullptr, row.meshShown);
        std::swap(scene, target);
    }
}

} // namespace

namespace {

TEST_F(Reader3dsTest, ASecondMapShowsOnLayerZeroWithTheFirstAddedOnLayerOne)
{
    material3ds* material = nullptr;
    InitMaterial3ds(&material);
    std::strcpy(material->name, "Two");
    std::strcpy(material->textureMap.name, "first.tga");
    // A second map on the same material is what makes the reader build a second layer.
    std::strcpy(material->texture2Map.name, "second.tga");
    PutMaterial3ds(db, material);
    ReleaseMaterial3ds(&material);
    PutTriangle("Box", "Two");
    ASSERT_TRUE(Read(Save())) << error;
    VQmtNode* box = Node("Box");
    ASSERT_NE(box, nullptr);
    VQmtMesh* mesh = box->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Has to stop the test here, since both layers are used below without a null check.
    ASSERT_GE(mesh->GetLayerCount(), 2);
    // Follows the layer's first index into its texture array and returns that texture's name, or
    // an empty string when the layer has no diffuse textures.
    auto shown = [](VQmtLayer* layer) -> std::string {
        VQmtLayerElementTexture* textures = layer->GetTextures(VQmtLayerElement::eDiffuseTextures);
        if (textures == nullptr)
            return "";
        VQmtTexture* texture = textures->GetDirectArray().GetAt(textures->GetIndexArray().GetAt(0));
        return texture != nullptr ? texture->GetName() : "";
    };
    EXPECT_EQ(shown(mesh->GetLayer(0)), "second.tga");
    EXPECT_EQ(shown(mesh->GetLayer(1)), "first.tga");
    EXPECT_EQ(mesh->GetLayer(1)->GetTextures(VQmtLayerElement::eDiffuseTextures)->GetBlendMode(),
              VQmtLayerElementTexture::eAdd);
    // The upper layer needs its own texture coordinates, one index for each index on layer 0, or
    // its map would have nothing to be placed by.
    ASSERT_NE(mesh->GetLayer(1)->GetUVs(), nullptr);
    EXPECT_EQ(mesh->GetLayer(1)->GetUVs()->GetIndexArray().GetCount(),
              mesh->GetLayer(0)->GetUVs()->GetIndexArray().GetCount());
}

} // namespace

namespace {
// The split of shared vertices by smoothing groups as a plain scan of every
// copy made so far: for each face corner, the control point it gets.
// Returns the control points' source vertices.
std::vector<int> SplitBySmoothingGroups(const std::vector<std::array<uint16_t, 3>>& faces,
                                        const std::vector<uint32_t>& masks, size_t vertexCount,
                                        std::vector<int>& corners)
{
    // One slot per control point: its source vertex and the union of the masks that have joined
    // it. The first vertexCount slots belong to the vertices themselves, and -1 marks one that no
    // face has used yet.
    std::vector<std::pair<int, uint32_t>> copies(vertexCount, {-1, 0});
    corners.clear();
    for (size_t f = 0; f < faces.size(); ++f) {
        for (uint16_t v : faces[f]) {
            int at = -1;
            // The first face to use a vertex takes the vertex's own slot whatever its mask is, so
            // the point keeps the vertex's number.
            if (copies[v].first < 0) {
                copies[v] = {v, masks[f]};
                at = v;
            } else {
                // Searches from the lowest slot and stops at the first match. A mask joins a copy
                // that shares a bit with it, and a zero mask joins only a copy whose mask is zero
                // too.
                for (size_t k = 0; k < copies.size() && at < 0; ++k) {
                    if (copies[k].first == v &&
                        ((copies[k].second & masks[f]) != 0 || (masks[f] == 0 && copies[k].second == 0)))
                        at = int(k);
                }
                if (at >= 0) {
                    // Widening the copy's mask lets later faces join through it: after masks 1 and
                    // 3 the copy holds 3, so mask 2 fits, though it shares no bit with 1. The
                    // order of the faces therefore matters.
                    copies[size_t(at)].second |= masks[f];
                } else {
                    // The new copy goes to the end, so its number is the size before the push.
                    at = int(copies.size());
                    copies.push_back({v, masks[f]});
                }
            }
            corners.push_back(at);
        }
    }
    // A vertex that no face used still has a control point and counts as its own source.
    std::vector<int> sources;
    for (size_t k = 0; k < copies.size(); ++k)
        sources.push_back(copies[k].first < 0 ? int(k) : copies[k].first);
    return sources;
}
} // namespace

TEST_F(Reader3dsTest, SmoothingGroupSplitMatchesAPlainScanOfEveryCopy)
{
    // Fans of faces around few vertices with masks drawn from a few bits
    // (zero included), so that copies merge, chain and come back out of
    // order; unused vertices keep their own control points.
    struct Case
    {
        int vertices;
        int faces;
        uint32_t maskBits;
        uint32_t seed;
    };
    const Case cases[] = {{4, 6, 2, 1},    {5, 40, 3, 2},    {8, 200, 4, 3},
                          {30, 300, 6, 4}, {12, 500, 32, 5}, {64, 64, 1, 6}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.seed);
        // A fixed seed for each case makes the random meshes the same in every run. The products
        // wrap around, which is defined for unsigned numbers.
        uint32_t state = test.seed * 2654435761u;
        auto next = [&](uint32_t range) {
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after a short period, so they are shifted
            // out before the remainder is taken.
            return (state >> 8) % range;
        };
        std::vector<std::array<uint16_t, 3>> faces;
        std::vector<uint32_t> masks;
        for (int f = 0; f < test.faces; ++f) {
            const uint16_t a = uint16_t(next(uint32_t(test.vertices)));
            // The offset from a lies between 1 and vertices - 1, so b never equals a. With 4
            // vertices and a = 3, b is 0, 1 or 2.
            const uint16_t b = uint16_t((a + 1 + next(uint32_t(test.vertices - 1))) % test.vertices);
            uint16_t c = uint16_t(next(uint32_t(test.vertices)));
            // Steps on until c differs from both. This ends because there are at least three
            // vertices; the smallest case has 4.
            while (c == a || c == b)
                c = uint16_t((c + 1) % test.vertices);
            faces.push_back({a, b, c});
            uint32_t mask = 0;
            // Two draws, each leaving out its bit about one time in three, so a mask has no bit,
            // one or two. Masks with two bits are the ones that link groups together.
            for (int k = 0; k < 2; ++k)
                mask |= next(3) == 0 ? 0u : 1u << next(test.maskBits);
            masks.push_back(mask);
        }
        std::vector<int> corners;
        const std::vector<int> sources = SplitBySmoothingGroups(faces, masks, size_t(test.vertices), corners);

        // The expected result is ready by now; the database is rebuilt so that the file holds this
        // mesh alone.
        ClearErrList3ds();
        ReleaseDatabase3ds(&db);
        InitDatabase3ds(&db);
        CreateNewDatabase3ds(db, MeshFile3ds);
        mesh3ds* mesh = nullptr;
        InitMeshObj3ds(&mesh, uint16_t(test.vertices), uint16_t(test.faces), InitSmoothArray3ds);
        std::strcpy(mesh->name, "Fan");
        // x is the vertex number itself, so a control point's position shows which vertex it came
        // from.
        for (int v = 0; v < test.vertices; ++v)
            mesh->vertices[v] = point3ds{float(v), float(v * v % 7), float(v % 3)};
        for (int f = 0; f < test.faces; ++f) {
            mesh->faces[f] = face3ds{faces[size_t(f)][0], faces[size_t(f)][1], faces[size_t(f)][2], 7};
            mesh->smoothGroups[f] = masks[size_t(f)];
        }
        PutMesh3ds(db, mesh);
        RelMeshObj3ds(&mesh);
        VQmtScene* target = VQmtScene::Create(manager, "");
        std::swap(scene, target);
        ASSERT_TRUE(Read(Save())) << error;
        std::swap(scene, target);
        VQmtNode* node = target->GetRootNode()->GetChild(0);
        ASSERT_NE(node, nullptr);
        VQmtMesh* read = node->GetMesh();
        ASSERT_NE(read, nullptr);
        // The counts must stop the test when they differ, because the loops below index the read
        // mesh with the expected sizes.
        ASSERT_EQ(read->GetControlPointsCount(), int(sources.size()));
        ASSERT_EQ(read->GetPolygonCount(), test.faces);
        // The expected corners lie in one flat list, three per face, so corner c of face p is at p
        // * 3 + c.
        for (int p = 0; p < test.faces; ++p) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(read->GetPolygonVertex(p, c), corners[size_t(p) * 3 + size_t(c)]) << p << " " << c;
        }
        // Each control point sits at its source vertex: (x, z, -y) scaled.
        for (size_t k = 0; k < sources.size(); ++k) {
            const int v = sources[k];
            const VQmtVector4& point = read->GetControlPoints()[k];
            // Vertex 3 is at (3, 2, 0) in the file, since 9 % 7 is 2, and must come out at (7.62,
            // 0, -5.08).
            EXPECT_NEAR(point[0], 2.54 * v, 1e-4) << k;
            EXPECT_NEAR(point[1], 2.54 * (v % 3), 1e-4) << k;
            EXPECT_NEAR(point[2], -2.54 * (v * v % 7), 1e-4) << k;
        }
    }
}

namespace {

// A camera's look-at target belongs to the camera's own node: the reader's
// import root (the scene's root node, or the reference node) looks at
// nothing and nothing looks at it, with keyframer nodes or without.
TEST_F(Reader3dsTest, OnlyTheCamerasOwnNodeLooksAtItsTarget)
{
    PutTriangle("Tri", nullptr);
    camera3ds* camera = nullptr;
    InitCamera3ds(&camera);
    std::strcpy(camera->name, "Cam");
    camera->fov = 48.0f;
    camera->position = point3ds{0, -50, 0};
    PutCamera3ds(db, camera);
    ReleaseCamera3ds(&camera);
    const std::string bare = dir + "/bare.3ds";
    // Save writes to the same path again below, so this file is moved aside first. It is saved
    // before the camera's keyframer node is put in, which is what makes it the bare one.
    ASSERT_EQ(std::rename(Save().c_str(), bare.c_str()), 0);
    kfcamera3ds* cameraNode = nullptr;
    InitCameraMotion3ds(&cameraNode, 1, 1, 1, 1);
    std::strcpy(cameraNode->name, "Cam");
    // The same position as in the camera object, so both files describe one camera and the checks
    // below fit both.
    cameraNode->posValues[0] = point3ds{0, -50, 0};
    PutCameraMotion3ds(db, cameraNode);
    ReleaseCameraMotion3ds(&cameraNode);
    const std::string keyed = dir + "/keyed.3ds";
    ASSERT_EQ(std::rename(Save().c_str(), keyed.c_str()), 0);
    for (const std::string& path : {bare, keyed}) {
        for (bool reference : {false, true}) {
            SCOPED_TRACE(path + (reference ? " with" : " without") + " the reference node");
            // Four reads follow one another, and Node returns the first match, so a scene that
            // still held an earlier camera would give the wrong node.
            scene->Destroy();
            scene = VQmtScene::Create(manager, "");
            ASSERT_TRUE(Read(path, {{"REFERENCENODE", reference}})) << error;
            // The node under which the reader places what it imports, which depends on the switch.
            VQmtNode* root = reference ? Node("Qmt_Root") : scene->GetRootNode();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->GetTarget(), nullptr);
            EXPECT_EQ(scene->GetRootNode()->GetTarget(), nullptr);
            VQmtNode* cam = Node("Cam");
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(cam->GetTarget(), Node("Cam.Target"));
            EXPECT_EQ(cam->GetParent(), root);
            for (int i = 0; i < scene->GetNodeCount(); ++i) {
                VQmtNode* node = scene->GetNode(i);
                // Goes over the whole scene, so a target set on a light, a mesh or the target node
                // itself is also caught.
                EXPECT_TRUE(node->GetTarget() == nullptr || node == cam) << node->GetName();
                EXPECT_NE(node->GetTarget(), root) << node->GetName();
            }
            // Nothing but the camera stands under a look-at node.
            VQmtNode* tri = Node("Tri");
            ASSERT_NE(tri, nullptr);
            // Climbs from the mesh to the scene's root. A look-at node on the way would turn the
            // mesh along with it.
            for (VQmtNode* up = tri->GetParent(); up != nullptr; up = up->GetParent())
                EXPECT_EQ(up->GetTarget(), nullptr) << up->GetName();
        }
    }
}

} // namespace

// A whole file with nothing in it (a database with no object, or a root
// chunk alone) reads as an empty scene and says so; a file with objects
// gives no such warning.
TEST_F(Reader3dsTest, AFileWithNothingInItWarnsThatTheSceneIsEmpty)
{
    const std::string alone = dir + "/alone.3ds";
    {
        std::ofstream out(alone, std::ios::binary);
        // The root id 0x4D4D and a length of 6, which is just the header, so the root has no
        // content.
        const unsigned char bytes[] = {0x4D, 0x4D, 6, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    // Save runs on the database as SetUp left it, with no object put in.
    for (const std::string& path : {Save(), alone}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Read(path)) << error;
        // The read succeeds, so the notice is in the reader's message and not in the error text.
        EXPECT_NE(message.find("Warning: the file holds no mesh, light, camera or node"), std::string::npos)
            << message;
    }
    // The same database with one mesh added shows that the warning depends on the content.
    PutTriangle("Box", nullptr);
    EXPECT_TRUE(Read(Save())) << error;
    EXPECT_EQ(message.find("holds no mesh"), std::string::npos) << message;
}

namespace {

// The reader's key filter keeps the motion: read with and without it, a
// track moves the same at every frame, and a key that the motion reaches
// and holds (equal to the next one) stays, whatever the file's units.
TEST_F(Reader3dsTest, TheKeyFilterKeepsTheMotionAtEveryFrame)
{
    // A track of (frame, value) keys along x. heldFrame is the frame where the motion arrives at a
    // value and then rests.
    struct Case
    {
        const char* name;
        std::vector<std::pair<uint32_t, float>> keys;
        uint32_t heldFrame; // 0: none
    };
    const Case cases[] = {
        {"reaches and holds", {{0, 0.f}, {30, 0.5f}, {60, 0.5f}}, 30},
        {"holds, then moves on", {{0, 0.f}, {30, 0.5f}, {60, 0.5f}, {90, 1.5f}}, 30},
        {"small moves", {{0, 0.f}, {10, 0.2f}, {20, -0.1f}, {30, 0.3f}, {40, 0.3f}}, 30},
        {"a straight line", {{0, 0.f}, {10, 1.f}, {20, 2.f}, {30, 3.f}}, 0},
        {"large values", {{0, 0.f}, {30, 100.f}, {60, 100.f}}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool reference : {false, true}) {
            SCOPED_TRACE(reference ? "reference node" : "scaled values");
            // The previous round's Box is still in the database, so it is emptied before the new
            // track goes in.
            ReleaseDatabase3ds(&db);
            InitDatabase3ds(&db);
            CreateNewDatabase3ds(db, MeshFile3ds);
            PutTriangle("Box", nullptr);
            kfmesh3ds* node = nullptr;
            InitObjectMotion3ds(&node, static_cast<uint32_t>(c.keys.size()), 1, 0, 0, 0);
            std::strcpy(node->name, "Box");
            for (size_t k = 0; k < c.keys.size(); ++k) {
                node->posKeys[k].time = c.keys[k].first;
                node->posValues[k] = point3ds{c.keys[k].second, 0, 0};
            }
            PutObjectMotion3ds(db, node);
            ReleaseObjectMotion3ds(&node);
            const std::string path = Save();

            // Slot 0 gets the curve read without the filter and slot 1 the filtered one. They are
            // copies because the scene that owns the original curve is destroyed before the second
            // read.
            VFCurve curves[2];
            for (int filtered = 0; filtered < 2; ++filtered) {
                scene->Destroy();
                scene = VQmtScene::Create(manager, "");
                ASSERT_TRUE(Read(path, {{"FILTER", filtered == 1}, {"REFERENCENODE", reference}})) << error;
                VQmtNode* box = Node("Box");
                ASSERT_NE(box, nullptr);
                VFCurve* x = box->LclTranslation.GetVFCurve("X", "Take 001");
                ASSERT_NE(x, nullptr);
                curves[filtered].CopyFrom(*x, true);
            }
            VFCurve& whole = curves[0];
            VFCurve& filtered = curves[1];
            // The unfiltered curve must still have each key of the file, or it could not serve as
            // the measure for the filtered one.
            ASSERT_EQ(whole.KeyGetCount(), static_cast<int>(c.keys.size()));
            const uint32_t last = c.keys.back().first;
            // Frames between the keys are compared too, since removing a key changes the curve
            // there and not just at the key itself.
            for (uint32_t frame = 0; frame <= last; ++frame) {
                const VTime time(static_cast<int64_t>(frame) * kTicksPerFrame3ds);
                const float expected = whole.Evaluate(time);
                // The tolerance is 0.0001 for values up to 1 and grows with larger ones: a value
                // of 254 may be off by 0.0254.
                EXPECT_NEAR(filtered.Evaluate(time), expected, 1e-4 * std::max(1.0f, std::fabs(expected)))
                    << "frame " << frame;
            }
            // The straight line has no held key, so the filter is free to drop its inner keys as
            // long as the values above agree.
            if (c.heldFrame != 0) {
                const VTime held(static_cast<int64_t>(c.heldFrame) * kTicksPerFrame3ds);
                bool found = false;
                for (int k = 0; k < filtered.KeyGetCount(); ++k)
                    found = found || filtered.KeyGetTime(k) == held;
                EXPECT_TRUE(found) << "no key at frame " << c.heldFrame;
            }
        }
    }
}

} // namespace
