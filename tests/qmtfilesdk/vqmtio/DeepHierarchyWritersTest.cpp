// A hierarchy as deep as a file makes it must not need a stack as deep:
// every writer of whole scenes writes a chain of 16,000 nodes from a
// thread whose stack is 256 KB, far below what a walk recursing a level a
// node needs at that depth.

#include "RunOnSmallStack.h"
#include "TexturedQuad.h"
#include "fieldstream/QmtTestFiles.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "object/VQmtTakeInfo.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the program batches its sources.
namespace deephierarchywriters {

using qmttest::ReadAll;
using qmttest::TempDir;

constexpr int kLevels = 16000;
constexpr size_t kStackBytes = 256 * 1024;

class DeepHierarchyWriters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        VQmtTexture* texture = nullptr;
        scene = qmttest::TexturedQuad(manager, folder.File("picture.bmp"), texture);
        // n0 .. n15999 below the root, each inside the one before, and the
        // textured quad below the deepest.
        VQmtNode* root = scene->GetRootNode();
        VQmtNode* quad = root->GetChild(0);
        root->RemoveChild(quad);
        VQmtNode* parent = root;
        for (int i = 0; i < kLevels; ++i) {
            VQmtNode* node = VQmtNode::Create(scene, ("n" + std::to_string(i)).c_str());
            ASSERT_TRUE(parent->AddChild(node));
            parent = node;
        }
        ASSERT_TRUE(parent->AddChild(quad));
        // A take without a span: the version-6 writer finds its span from
        // the keys of every node.
        std::string take("Take 001");
        ASSERT_TRUE(scene->CreateTake(&take[0]));
        VQmtTakeInfo info;
        info.mName = "Take 001";
        ASSERT_TRUE(scene->SetTakeInfo(info));
    }
    void TearDown() override
    {
        scene->Destroy();
        VQmtIOSettings::FreeIOSettings();
        manager->Destroy();
    }

    // Writes the scene with the writer of that description, asked for the
    // file version named (none when null); false with the reason.
    bool Write(const char* description, const char* version, const std::string& path, std::string& reason)
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        bool written = exporter->Initialize(path.c_str());
        if (written) {
            exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription(description));
            if (version != nullptr)
                exporter->SetFileExportVersion(version, 6);
            written = exporter->Export(scene, nullptr);
        }
        const char* text = exporter->GetLastErrorString();
        reason = written ? "" : (text != nullptr ? text : "");
        exporter->Destroy();
        return written;
    }

    TempDir folder;
    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
};

TEST_F(DeepHierarchyWriters, EveryWriterWritesSixteenThousandLevelsOnASmallStack)
{
    struct Case
    {
        const char* description;
        const char* file;
        // Text the written file holds: the deepest node's name where the
        // format keeps node names, else the mesh's node.
        const char* holds;
        // The file version the writer is asked for, as the host's export
        // names it (the version-5 writer prepares the scene for it only).
        const char* version;
    };
    const Case cases[] = {
        {"QMT binary (*.qmt)", "six.qmt", "n15999", nullptr},
        {"QMT ascii (*.qmt)", "six-ascii.qmt", "n15999", nullptr},
        {"QMT 5.0 binary (*.qmt)", "five.qmt", "n15999", nullptr},
        {"QMT 5.0 ascii (*.qmt)", "five-ascii.qmt", "n15999", nullptr},
        {"QMT 5.0 binary (*.qmt)", "five-named.qmt", "n15999", "QMT53_PL55"},
        {"QMT 7.0 binary (*.qmt)", "seven.qmt", "n15999", nullptr},
        {"QMT 7.0 ascii (*.qmt)", "seven-ascii.qmt", "n15999", nullptr},
        {"Collada DAE (*.dae)", "deep.dae", "n15999", nullptr},
        {"Orvel OBJ (*.obj)", "deep.obj", "quad", nullptr},
        {"Meshwright 3DS (*.3ds)", "deep.3ds", "quad", nullptr},
        {"Draftel DXF (*.dxf)", "deep.dxf", "quad", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const std::string path = folder.File(c.file);
        bool written = false;
        std::string reason;
        ASSERT_TRUE(qmttest::RunOnSmallStack(kStackBytes, [&] { written = Write(c.description, c.version, path, reason); }));
        ASSERT_TRUE(written) << reason;
        EXPECT_NE(ReadAll(path).find(c.holds), std::string::npos);
    }
}

} // namespace deephierarchywriters
