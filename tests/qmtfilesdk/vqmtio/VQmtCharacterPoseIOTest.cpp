#include "scene/characters/VQmtCharacterPose.h"

#include "../scene/characters/CharacterFixture.h"
#include "scene/graph/VQmtScene.h"

#include <string>

namespace {

class CharacterPoseTest : public CharacterFixture
{
protected:
    // Twenty nodes under the root, four chains of five: "C<chain>_<depth>".
    static void BuildHierarchy(VQmtSdkManager* manager, VQmtNode* root, VQmtNode* nodes[20])
    {
        for (int chain = 0; chain < 4; ++chain) {
            VQmtNode* parent = root;
            for (int depth = 0; depth < 5; ++depth) {
                const std::string name = "C" + std::to_string(chain) + "_" + std::to_string(depth);
                VQmtNode* node = VQmtNode::Create(manager, name.c_str());
                parent->AddChild(node);
                nodes[chain * 5 + depth] = node;
                parent = node;
            }
        }
    }

    // The hierarchy as text: names in child order, children in brackets.
    static std::string Shape(const VQmtNode* node)
    {
        std::string text;
        for (int i = 0; i < node->GetChildCount(false); ++i) {
            const VQmtNode* child = node->GetChild(i);
            text += std::string(child->GetName()) + "[" + Shape(child) + "]";
        }
        return text;
    }
};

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
