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

// A mesh of 22,500 quads written and read back through each format of
// meshes: at least five distinct values while each write runs, and some
// tens of reports at most, not one per polygon or block. A read tells the
// blocks it reads: the DXF reader's are of 64 KiB, many in its file of 11
// MB; the OBJ reader's grow to 1 MiB, two or three in its 2 MB.
TEST_F(TransferProgress, ALongWriteAndReadReportSeveralValuesWhileTheyRun)
{
    struct Case
    {
        const char* mDescription;
        const char* mExtension;
        size_t mReadValues;
    };
    const Case cases[] = {{"Draftel DXF (*.dxf)", ".dxf", 5}, {"Orvel OBJ (*.obj)", ".obj", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDescription);
        const std::string path = folder.File(std::string("grid") + c.mExtension);
        progress.percents.clear();
        std::string error;
        ASSERT_TRUE(qmttest::ExportByDescription(manager, scene, path, c.mDescription, &error)) << error;
        EXPECT_GE(ValuesWhileRunning().size(), 5u);
        EXPECT_LE(progress.percents.size(), 120u);

        progress.percents.clear();
        VQmtScene* back = qmttest::ImportAnyFile(manager, path);
        ASSERT_NE(back, nullptr);
        back->Destroy();
        EXPECT_GE(ValuesWhileRunning().size(), c.mReadValues) << "the read of " << path;
        EXPECT_LE(progress.percents.size(), 120u);
    }
}

} // namespace
