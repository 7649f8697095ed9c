/*
 * Checks that a character pose brings its own scene with one character and an initially empty
 * hierarchy, and that copying a pose re-aims the character at nodes of another hierarchy. The
 * tests fill a pose or a pair of characters, run the copy, then read the result back slot by slot.
 * The expected values therefore also record what a copy leaves out and what the target keeps.
 */
#include "CharacterPoseFixture.h"

namespace {

TEST_F(CharacterPoseTest, NewPose)
{
    // Counted before the pose exists, so the checks for one scene more, and for the old count
    // after Destroy, hold whatever scenes the manager already has.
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

    // A node is hung in the hierarchy first, so Destroy has to deal with a populated scene and not
    // just a bare root.
    VQmtNode* node = Node("n");
    pose->GetRootNode()->AddChild(node);
    pose->Destroy();
    EXPECT_EQ(scenes, mManager->GetSceneCount());
}

// A pose whose character links twenty nodes of its hierarchy, with a
// control set, cloned: the clone's hierarchy has the same shape and its
// character names the clone's nodes.
TEST_F(CharacterPoseTest, CloneAimsTheCharacterAtTheCopiedNodes)
{
    VQmtCharacterPose* pose = VQmtCharacterPose::Create(mManager, "pose");
    VQmtNode* nodes[20];
    BuildHierarchy(mManager, pose->GetRootNode(), nodes);
    VQmtCharacter* character = pose->GetCharacter();
    for (int id = 0; id < 20; ++id) {
        VQmtCharacterLink link;
        link.mNode = nodes[id];
        // The id doubles as the x offset, so link 7 carries 7 and a link copied into the wrong
        // slot shows up in the comparison below.
        link.mROffset = VQmtVector4(id, 0, 0, 1);
        ASSERT_TRUE(character->SetCharacterLink(id, link, true));
    }
    VQmtControlSet& set = character->GetControlSet();
    set.SetType(VQmtControlSet::eFkIk);
    set.SetLockTransform(true);
    VQmtControlSetLink control;
    control.mNode = nodes[3];
    control.mTemplateName = "ctl";
    set.SetControlSetLink(3, control);
    VQmtEffector effector;
    effector.mNode = nodes[4];
    effector.mShow = false;
    set.SetEffector(8, effector);
    // Two auxiliary slots are filled because the copy treats them differently: slot 1 arrives in
    // the clone, slot 2 reads back as null.
    set.SetEffectorAux(8, nodes[5], 1);
    set.SetEffectorAux(8, nodes[6], 2);
    const double pulls = 12;
    character->FindProperty("PullIterationCount", true).Set(&pulls, eQmtDouble);
    const int quadruped = 1;
    character->FindProperty("Posture", true).Set(&quadruped, eQmtEnum);

    VQmtCharacterPose* clone = pose->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, clone);
    EXPECT_STREQ("pose", clone->GetName());
    EXPECT_NE(pose->GetScene(), clone->GetScene());
    EXPECT_EQ(Shape(pose->GetRootNode()), Shape(clone->GetRootNode()));

    VQmtCharacter* copied = clone->GetCharacter();
    for (int id = 0; id < 20; ++id) {
        VQmtCharacterLink link;
        ASSERT_TRUE(copied->GetCharacterLink(id, &link)) << id;
        ASSERT_NE(nullptr, link.mNode);
        // A different pointer with the same name, found under the clone's own root, shows that the
        // link was moved to the copied node and does not still point into the source pose.
        EXPECT_NE(nodes[id], link.mNode) << id;
        EXPECT_STREQ(nodes[id]->GetName(), link.mNode->GetName());
        EXPECT_EQ(clone->GetRootNode()->FindChild(nodes[id]->GetName()), link.mNode);
        EXPECT_DOUBLE_EQ(id, link.mROffset[0]);
        // A link lives both in the character's slot and as a connection on the property called
        // node name plus "Link", such as "HipsLink" for id 0. The two must agree.
        const char* nodeName = nullptr;
        ASSERT_TRUE(VQmtCharacter::GetCharacterNodeNameFromNodeId(id, nodeName));
        EXPECT_EQ(link.mNode, copied->FindProperty((std::string(nodeName) + "Link").c_str(), true).GetSrcObject(0));
    }

    const VQmtControlSet& read = copied->GetControlSet();
    EXPECT_EQ(VQmtControlSet::eFkIk, read.GetType());
    EXPECT_TRUE(read.GetLockTransform());
    VQmtControlSetLink readControl;
    ASSERT_TRUE(read.GetControlSetLink(3, &readControl));
    EXPECT_STREQ("ctl", readControl.mTemplateName);
    // Names follow the position in the array, five to a group: index 3 is "C0_3", index 5 is
    // "C1_0" and index 19 is "C3_4".
    EXPECT_STREQ("C0_3", readControl.mNode->GetName());
    EXPECT_NE(nodes[3], readControl.mNode);
    VQmtEffector readEffector;
    ASSERT_TRUE(read.GetEffector(8, &readEffector));
    EXPECT_FALSE(readEffector.mShow);
    EXPECT_STREQ("C0_4", readEffector.mNode->GetName());
    ASSERT_NE(nullptr, read.GetEffectorAux(8, 1));
    EXPECT_STREQ("C1_0", read.GetEffectorAux(8, 1)->GetName());
    EXPECT_EQ(nullptr, read.GetEffectorAux(8, 2));

    // Both read variables start at 0, so a Get that wrote nothing would fail against 12 and 1.
    double readPulls = 0;
    copied->FindProperty("PullIterationCount", true).Get(&readPulls, eQmtDouble);
    EXPECT_DOUBLE_EQ(12, readPulls);
    int posture = 0;
    copied->FindProperty("Posture", true).Get(&posture, eQmtEnum);
    EXPECT_EQ(1, posture);

    // The clone stands alone.
    pose->Destroy();
    VQmtCharacterLink after;
    ASSERT_TRUE(copied->GetCharacterLink(19, &after));
    EXPECT_STREQ("C3_4", after.mNode->GetName());
}

// Covers source nodes that the given hierarchy does not contain. Id 1 points outside it, so the
// target keeps its earlier link; id 2 is found and is set. The control set slot 5 also points
// outside, but there the entry is still copied, with a null node and its template name.
TEST_F(CharacterPoseTest, UnmatchedNodes)
{
    VQmtCharacter* source = VQmtCharacter::Create(mManager, "source");
    VQmtCharacter* target = VQmtCharacter::Create(mManager, "target");
    VQmtNode* root = Node("root");
    VQmtNode* matched = Node("Matched");
    root->AddChild(matched);
    VQmtNode* outside = Node("Outside");
    VQmtNode* kept = Node("Kept");

    VQmtCharacterLink link;
    link.mNode = kept;
    target->SetCharacterLink(1, link, true);
    link.mNode = outside;
    source->SetCharacterLink(1, link, true);
    link.mNode = matched;
    link.mTemplateName = "dropped";
    source->SetCharacterLink(2, link, true);

    VQmtControlSetLink control;
    control.mNode = outside;
    control.mTemplateName = "template";
    source->GetControlSet().SetControlSetLink(5, control);
    // The source still has the default of true, so reading false afterwards shows that
    // CopyCharacter leaves this flag of the target alone.
    target->GetControlSet().SetUseAxis(false);

    VQmtCharacterPose::CopyCharacter(source, target, root);
    VQmtCharacterLink out;
    ASSERT_TRUE(target->GetCharacterLink(1, &out));
    EXPECT_EQ(kept, out.mNode);
    ASSERT_TRUE(target->GetCharacterLink(2, &out));
    EXPECT_EQ(matched, out.mNode);
    // Template names of character links are not carried over, unlike those of control set links
    // checked below.
    EXPECT_STREQ("", out.mTemplateName);
    VQmtControlSetLink readControl;
    ASSERT_TRUE(target->GetControlSet().GetControlSetLink(5, &readControl));
    EXPECT_EQ(nullptr, readControl.mNode);
    EXPECT_STREQ("template", readControl.mTemplateName);
    EXPECT_FALSE(target->GetControlSet().GetUseAxis());
}

} // namespace
