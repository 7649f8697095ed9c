#include "../scene/characters/CharacterPoseFixture.h"

namespace {

TEST_F(CharacterPoseTest, NewPose)
{
    const int scenes = mManager->GetSceneCount();
    VQmtCharacterPose* pose = VQmtCharacterPose::Create(mManager, "pose");
    ASSERT_NE(nullptr, pose);
    EXPECT_STREQ("CharacterPose", pose->GetTypeName());
    ASSERT_NE(nullptr, pose->GetScene());
    EXPECT_EQ(scenes + 1, mManager->GetSceneCount());
    EXPECT_EQ(pose->GetScene()->GetRootNode(), pose->GetRootNode());
    EXPECT_EQ(0, pose->GetRootNode()->GetChildCount(false));
    ASSERT_EQ(1, pose->GetScene()->GetCharacterCount());
    EXPECT_STREQ("PoseCharacter", pose->GetCharacter()->GetName());
    EXPECT_EQ(0, pose->Compare(pose, VQmtObject::eCompareDefault));
    EXPECT_EQ(nullptr, pose->Clone(nullptr, VQmtObject::eReferenceClone));

    VQmtNode* node = Node("n");
    pose->GetRootNode()->AddChild(node);
    pose->Destroy();
    EXPECT_EQ(scenes, mManager->GetSceneCount());
}

// A pose whose character links twenty nodes of its hierarchy, with a
// control set, cloned: the clone's hierarchy has the same shape and its
// character names the clone's nodes.
} // namespace
