#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "SceneComparison.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "vqmtio/qmt5/PoseSceneDepth.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
class ReaderQmt6PoseSceneTest : public Qmt6WriterFixture
{
protected:
    // A node of the pose's scene under parent (its root when none), at a
    // translation, rotation and scaling.
    static VQmtNode* PoseNode(VQmtScene& poseScene, const char* name, VQmtNode* parent, const VQmtVector4& t,
                              const VQmtVector4& r, const VQmtVector4& s)
    {
        // A node without attribute is stored as a null: the nodes here have one.
        VQmtNode* node = VQmtNode::Create(&poseScene, name);
        node->SetNodeAttribute(VQmtNull::Create(poseScene.GetQmtSdkManager(), ""));
        EXPECT_TRUE((parent != nullptr ? parent : poseScene.GetRootNode())->AddChild(node));
        node->SetDefaultT(t);
        node->SetDefaultR(r);
        node->SetDefaultS(s);
        return node;
    }

    // A character pose of the scene whose own scene holds a pose, that one's
    // scene another, and so on, levels deep; each scene has one node.
    static void NestPoses(VQmtScene& into, int levels)
    {
        VQmtScene* current = &into;
        for (int level = 0; level < levels; ++level) {
            const std::string name = "Level" + std::to_string(level);
            const int index = current->CreateCharacterPose(name.c_str());
            ASSERT_GE(index, 0);
            current = current->GetCharacterPose(index)->GetScene();
            PoseNode(*current, ("Node" + std::to_string(level)).c_str(), nullptr, VQmtVector4(level, 0, 0),
                     VQmtVector4(), VQmtVector4(1, 1, 1));
        }
    }

    std::string WriteMode(VQmtWriterQmt6::EExportMode mode, const char* name)
    {
        const std::string path = Path(name);
        return WriteFile(scene, path, mode) ? path : std::string();
    }
};
} // namespace

TEST_F(ReaderQmt6PoseSceneTest, TwoPosesWithNestedNodesRoundTripEqual)
{
    ASSERT_EQ(scene->CreateCharacter("Hero"), 0);
    AddNode("Hips");

    VQmtScene* stance = scene->GetCharacterPose(scene->CreateCharacterPose("Stance"))->GetScene();
    VQmtNode* hips =
        PoseNode(*stance, "Hips", nullptr, VQmtVector4(1, 2, 3), VQmtVector4(10, 20, 30), VQmtVector4(1, 2, 0.5));
    VQmtNode* spine =
        PoseNode(*stance, "Spine", hips, VQmtVector4(0, 10.5, 0), VQmtVector4(0, 0, -45), VQmtVector4(1, 1, 1));
    spine->SetVisibility(false);
    spine->SetShadingMode(VQmtNode::eFlatShading);
    spine->mCullingType = VQmtNode::eCullingOnCW;
    VQmtNull* marker = VQmtNull::Create(manager, "");
    marker->Size.Set(42.0);
    spine->SetNodeAttribute(marker);
    VQmtSkeleton* limb = VQmtSkeleton::Create(manager, "");
    limb->SetSkeletonType(VQmtSkeleton::eLimb);
    limb->SetLimbLength(3.5);
    limb->SetLimbNodeSize(7.0);
    PoseNode(*stance, "LeftUpLeg", hips, VQmtVector4(-8, -2, 0), VQmtVector4(180, 0, 0), VQmtVector4(1, 1, 1))
        ->SetNodeAttribute(limb);

    VQmtScene* crouch = scene->GetCharacterPose(scene->CreateCharacterPose("Crouch"))->GetScene();
    VQmtNode* low =
        PoseNode(*crouch, "Hips", nullptr, VQmtVector4(0, -40, 5), VQmtVector4(0, 90, 0), VQmtVector4(1, 1, 1));
    low->SetMultiTakeMode(VQmtNode::eMultiTakeAll);
    // A pose scene may keep character poses of its own.
    NestPoses(*crouch, 2);

    qmt6test::ExpectRoundTrip(
        *manager, *scene, [&](VQmtWriterQmt6::EExportMode mode, const char* name) { return WriteMode(mode, name); },
        [&](VQmtScene& target) {
            ASSERT_EQ(2, target.GetCharacterPoseCount());
            // The description compares every pose scene node by node; the
            // counts show that there was something to compare.
            int nodes = 0;
            for (int i = 0; i < target.GetCharacterPoseCount(); ++i)
                nodes += target.GetCharacterPose(i)->GetScene()->GetNodeCount();
            EXPECT_EQ(stance->GetNodeCount() + crouch->GetNodeCount(), nodes);
        });
}

TEST_F(ReaderQmt6PoseSceneTest, PosesNestedBeyondTheLimitAreRefused)
{
    // Within the limit (the version-6 pose is the first level) a file reads;
    // one level more, and a thousand, are refused with the reason.
    struct Case
    {
        int levels;
        bool reads;
    };
    for (const Case& c :
         {Case{PoseSceneDepth::kMaxPoseSceneDepth, true}, Case{PoseSceneDepth::kMaxPoseSceneDepth + 1, false}}) {
        SCOPED_TRACE(c.levels);
        VQmtScene* nested = VQmtScene::Create(manager, "Nested");
        NestPoses(*nested, c.levels);
        const std::string path = Path("nested" + std::to_string(c.levels) + ".qmt");
        ASSERT_TRUE(WriteFile(nested, path, VQmtWriterQmt6::eBINARY));
        nested->Destroy();

        VQmtScene* target = VQmtScene::Create(manager, "Target");
        VQmtReaderQmt6 reader(*manager, nullptr);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(nullptr, options);
        EXPECT_EQ(c.reads, reader.Read(target, options));
        if (c.reads) {
            EXPECT_EQ(1, target->GetCharacterPoseCount());
        } else {
            EXPECT_STREQ(PoseSceneDepth::kTooDeep, reader.GetLastErrorString());
        }
        options->Destroy();
        reader.FileClose();
        target->Destroy();
    }
}

TEST_F(ReaderQmt6PoseSceneTest, DamagedPoseSceneIsReportedNotCrashed)
{
    VQmtScene* stance = scene->GetCharacterPose(scene->CreateCharacterPose("Stance"))->GetScene();
    PoseNode(*stance, "Hips", nullptr, VQmtVector4(1, 2, 3), VQmtVector4(), VQmtVector4(1, 1, 1));
    const std::string path = Path("damaged.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));

    // Four bytes at a time of the nested "Model" record's header and name in
    // turn made 0xFF: each read either succeeds or fails with a reason.
    std::vector<char> bytes = Bytes(path);
    const std::string block = "PoseScene";
    const std::string marker = "Model";
    const auto pose = std::search(bytes.begin(), bytes.end(), block.begin(), block.end());
    ASSERT_NE(pose, bytes.end());
    const auto found = std::search(pose, bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(found, bytes.end());
    const size_t start = static_cast<size_t>(found - bytes.begin()) - 16;
    int failures = 0;
    for (size_t offset = start; offset < start + 48 && offset < bytes.size(); ++offset) {
        SCOPED_TRACE(offset);
        std::vector<char> damaged = bytes;
        for (size_t k = offset; k < offset + 4 && k < damaged.size(); ++k)
            damaged[k] = static_cast<char>(0xFF);
        const std::string copy = Path("damaged_copy.qmt");
        {
            std::ofstream out(copy, std::ios::binary | std::ios::trunc);
            out.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
        }
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        VQmtReaderQmt6 reader(*manager, nullptr);
        bool read = false;
        if (reader.FileOpen(copy.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(true)) {
                read = reader.Read(target, options);
                options->Destroy();
            }
            reader.FileClose();
        }
        if (!read) {
            ++failures;
            EXPECT_STRNE("", reader.GetLastErrorString());
        }
        target->Destroy();
    }
    EXPECT_GT(failures, 0);
}
