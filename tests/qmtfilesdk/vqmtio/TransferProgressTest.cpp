// A long write or read moves its progress while it runs: the writers tell
// the polygons and points they have written, the readers the bytes they
// have read, through the thread's progress object, a few times and no more.

#include "fieldstream/QmtTestFiles.h"
#include "RegistryFiles.h"

#include "base/core/VProgress.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

using qmttest::TempDir;

namespace {

// The percentages of the operation and of its steps, as a display gets them.
struct TransferPercents : VProgress
{
    bool SetProgressInfo(const char* title, const char* value, int percent) override
    {
        percents.push_back(percent);
        return VProgress::SetProgressInfo(title, value, percent);
    }
    // The test owns it: a writer that releases the global progress object
    // when done leaves this one.
    void Destroy(int) override {}
    std::vector<int> percents;
};

// A grid of side x side quads.
void BuildQuadGrid(VQmtScene& scene, int side)
{
    VQmtNode* node = VQmtNode::Create(&scene, "grid");
    scene.GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(&scene, "");
    node->SetNodeAttribute(mesh);
    const int row = side + 1;
    mesh->InitControlPoints(row * row);
    for (int i = 0; i < row * row; ++i)
        mesh->GetControlPoints()[i] = VQmtVector4(i % row, i / row, 0.0, 1.0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            mesh->BeginPolygon(-1);
            for (int corner : {y * row + x, y * row + x + 1, (y + 1) * row + x + 1, (y + 1) * row + x})
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
    }
}

class TransferProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "");
        BuildQuadGrid(*scene, 150);
        gGlobalProgress = &progress;
    }
    void TearDown() override
    {
        gGlobalProgress = nullptr;
        scene->Destroy();
        manager->Destroy();
    }
    // The distinct values strictly between the start and the end of the
    // reader's or writer's part (10 and 90 %) reported since the last call.
    std::set<int> ValuesWhileRunning()
    {
        std::set<int> values;
        for (int percent : progress.percents)
            if (percent > 10 && percent < 90)
                values.insert(percent);
        return values;
    }

    TempDir folder;
    TransferPercents progress;
    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
};

// A mesh of 22,500 quads written through each format of meshes: at least
// five distinct values while each write runs, and some tens of reports at
// most, not one per polygon.
TEST_F(TransferProgress, ALongWriteReportsSeveralValuesWhileItRuns)
{
    for (const char* description : {"Draftel DXF (*.dxf)", "Orvel OBJ (*.obj)"}) {
        SCOPED_TRACE(description);
        progress.percents.clear();
        std::string error;
        ASSERT_TRUE(qmttest::ExportByDescription(manager, scene, folder.File("grid"), description, &error)) << error;
        EXPECT_GE(ValuesWhileRunning().size(), 5u);
        EXPECT_LE(progress.percents.size(), 120u);
    }
}

// The same mesh read back from each form: a read tells the bytes it reads,
// block by block (the DXF reader's blocks are of 64 KiB; the OBJ reader's
// grow to 1 MiB, two or three in its file of 2 MB; the version-7 binary
// file is read in a few large blocks), and some tens of reports at most.
TEST_F(TransferProgress, ALongReadReportsTheBytesItReadsWhileItRuns)
{
    struct Case
    {
        const char* mDescription;
        const char* mName;
        size_t mValues;
    };
    const Case cases[] = {
        {"Draftel DXF (*.dxf)", "grid.dxf", 5},     {"Orvel OBJ (*.obj)", "grid.obj", 2},
        {"Meshwright 3DS (*.3ds)", "grid.3ds", 5},  {"QMT binary (*.qmt)", "grid6.qmt", 5},
        {"QMT ascii (*.qmt)", "grid6a.qmt", 5},     {"QMT 7.0 binary (*.qmt)", "grid7.qmt", 2},
        {"QMT 7.0 ascii (*.qmt)", "grid7a.qmt", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDescription);
        const std::string path = folder.File(c.mName);
        std::string error;
        ASSERT_TRUE(qmttest::ExportByDescription(manager, scene, path, c.mDescription, &error)) << error;
        progress.percents.clear();
        VQmtScene* back = qmttest::ImportAnyFile(manager, path);
        ASSERT_NE(back, nullptr);
        back->Destroy();
        EXPECT_GE(ValuesWhileRunning().size(), c.mValues);
        EXPECT_LE(progress.percents.size(), 120u);
    }
}

} // namespace

namespace {

// A skeleton of three joints over 20,000 frames, as a BVH file.
std::string LongBvh(int frames)
{
    std::string text = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Knee\n  {\n    OFFSET 0 -10 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    JOINT Foot\n    {\n      OFFSET 0 -10 0\n      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "      End Site\n      {\n        OFFSET 0 -2 0\n      }\n    }\n  }\n}\nMOTION\nFrames: " +
                       std::to_string(frames) + "\nFrame Time: 0.0333333\n";
    for (int f = 0; f < frames; ++f) {
        const std::string a = std::to_string(f % 90);
        text += std::to_string(f % 7) + " 90 0 " + a + " 0 0 " + a + " 1 0 -" + a + " 0 2\n";
    }
    return text;
}

} // namespace

// A long motion read from a file of frames tells the bytes it reads (its
// writes, through qmtconvert, tell their frames), and a Collada document
// read tells its bytes too.
TEST_F(TransferProgress, LongMotionAndColladaTransfersReportWhileTheyRun)
{
    const std::string bvh = folder.File("long.bvh");
    {
        std::ofstream file(bvh);
        file << LongBvh(20000);
    }
    progress.percents.clear();
    VQmtScene* motion = qmttest::ImportAnyFile(manager, bvh);
    ASSERT_NE(motion, nullptr);
    EXPECT_GE(ValuesWhileRunning().size(), 5u) << "reading the BVH file";
    motion->Destroy();

    const std::string dae = folder.File("grid.dae");
    std::string error;
    ASSERT_TRUE(qmttest::ExportByDescription(manager, scene, dae, "Collada DAE (*.dae)", &error)) << error;
    progress.percents.clear();
    VQmtScene* back = qmttest::ImportAnyFile(manager, dae);
    ASSERT_NE(back, nullptr);
    back->Destroy();
    EXPECT_GE(ValuesWhileRunning().size(), 3u) << "reading the Collada document";
    EXPECT_LE(progress.percents.size(), 120u);
}

// A scene of many nodes written in each QMT form, Collada and 3DS tells the
// objects it has written: the objects the QMT definitions count, the nodes
// of the Collada and 3DS scenes.
TEST_F(TransferProgress, AWriteOfManyObjectsReportsTheObjectsWritten)
{
    VQmtScene* many = VQmtScene::Create(manager, "many");
    // One small mesh, which a 3DS file needs, among the nodes.
    BuildQuadGrid(*many, 2);
    for (int i = 0; i < 5000; ++i) {
        VQmtNode* node = VQmtNode::Create(many, ("n" + std::to_string(i)).c_str());
        many->GetRootNode()->AddChild(node);
    }
    for (const char* description : {"QMT 7.0 binary (*.qmt)", "QMT 7.0 ascii (*.qmt)", "QMT binary (*.qmt)",
                                    "Collada DAE (*.dae)", "Meshwright 3DS (*.3ds)"}) {
        SCOPED_TRACE(description);
        progress.percents.clear();
        std::string error;
        ASSERT_TRUE(qmttest::ExportByDescription(manager, many, folder.File("many"), description, &error))
            << error;
        EXPECT_GE(ValuesWhileRunning().size(), 5u);
        EXPECT_LE(progress.percents.size(), 120u);
    }
    many->Destroy();
}
