// Scenes written by the version-5 writer and read back by the reader of
// files before version 6, in binary and ASCII: what the layout holds comes
// back equal.
#include "Qmt5TestFixture.h"
#include "SceneComparison.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
class WriterQmtRoundTripTest : public Qmt5TestFixture
{
protected:
    VQmtNode* AddNodeWith(const char* name, VQmtNodeAttribute* attribute, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = AddNode(name, parent);
        node->SetNodeAttribute(attribute);
        return node;
    }
    std::string Write(VQmtWriterQmt::EExportMode mode, const std::string& name)
    {
        const std::string path = Path(name);
        VQmtWriterQmt writer(*manager, nullptr);
        writer.SetExportMode(mode);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        writer.FileClose();
        options->Destroy();
        return path;
    }
    VQmtScene* Read(const std::string& path)
    {
        VQmtScene* target = VQmtScene::Create(manager, "Back");
        VQmtReaderQmt reader(*manager, nullptr);
        EXPECT_TRUE(reader.FileOpen(path.c_str())) << reader.GetLastErrorString();
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        EXPECT_NE(options, nullptr) << reader.GetLastErrorString();
        if (options != nullptr) {
            EXPECT_TRUE(reader.Read(target, options)) << reader.GetLastErrorString();
            options->Destroy();
        }
        reader.FileClose();
        return target;
    }
    // Writes the scene in both forms and compares what check describes of
    // the scene and of each scene read back.
    void ExpectRoundTrip(const std::function<std::vector<std::string>(VQmtScene&)>& describe)
    {
        const std::vector<std::string> expected = describe(*scene);
        for (const auto& [mode, name] :
             {std::pair{VQmtWriterQmt::eBINARY, "binary.qmt"}, std::pair{VQmtWriterQmt::eASCII, "ascii.qmt"}}) {
            SCOPED_TRACE(name);
            VQmtScene* back = Read(Write(mode, name));
            EXPECT_EQ("", qmttest::CompareDescriptions(expected, describe(*back)));
            back->Destroy();
        }
    }
};
} // namespace

TEST_F(WriterQmtRoundTripTest, NodesOfEveryAttributeKindComeBack)
{
    VQmtNode* rig = AddNodeWith("Rig", VQmtNull::Create(scene, "Rig"));
    rig->SetDefaultT(VQmtVector4(1, 2, 3));
    rig->SetDefaultR(VQmtVector4(0, 45, 0));
    VQmtSkeleton* root = VQmtSkeleton::Create(scene, "Hips");
    root->SetSkeletonType(VQmtSkeleton::eRoot);
    VQmtNode* hips = AddNodeWith("Hips", root, rig);
    VQmtSkeleton* limb = VQmtSkeleton::Create(scene, "Knee");
    limb->SetSkeletonType(VQmtSkeleton::eLimbNode);
    AddNodeWith("Knee", limb, hips)->SetDefaultT(VQmtVector4(0, -4, 0));
    AddNodeWith("Shot", VQmtCamera::Create(scene, "Shot"))->SetDefaultT(VQmtVector4(0, 8, 30));
    VQmtNode* lamp = AddNodeWith("Lamp", VQmtLight::Create(scene, "Lamp"));
    lamp->SetVisibility(false);
    lamp->SetShadingMode(VQmtNode::eFlatShading);
    AddNodeWith("Dot", VQmtMarker::Create(scene, "Dot"));
    ExpectRoundTrip([](VQmtScene& scene) { return qmttest::DescribeNodes(scene); });
}
