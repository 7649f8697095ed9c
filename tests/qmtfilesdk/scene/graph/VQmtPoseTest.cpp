/*
 * Checks how a pose stores pairs of node and matrix, refuses conflicting bind matrices, and judges
 * whether a bind pose fits a skinned character. The simpler tests fill poses by hand from a few
 * nodes and read them back by index, node or name. The validation tests first build the character,
 * then make a bind pose with chosen nodes left out or altered, and look at the error ID and at the
 * lists that the verbose check fills. Some effects reach across the scene: bind poses constrain
 * one another, and a destroyed node disappears from the poses that held it.
 */
#include "PoseFixture.h"

TEST_F(VQmtPoseTest, NewPoseIsAnEmptyRestPose)
{
    VQmtPose* pose = VQmtPose::Create(mScene, "pose");
    ASSERT_NE(nullptr, pose);
    EXPECT_FALSE(pose->GetIsBindPose());
    EXPECT_STREQ("RestPose", pose->GetTypeName().Buffer());
    EXPECT_EQ(0, pose->GetEntryCount());
    // Indexes outside the entries are answered with neutral values: null, false, an identity
    // matrix or an empty name. With no entries, 0 is already out of range.
    EXPECT_EQ(nullptr, pose->GetNode(0));
    EXPECT_EQ(nullptr, pose->GetItem(-1));
    EXPECT_FALSE(pose->IsLocalMatrix(0));
    VQmtMatrix identity;
    identity.SetIdentity();
    EXPECT_TRUE(pose->GetMatrix(0) == identity);
    EXPECT_STREQ("", pose->GetNodeName(0).GetCurrentName());
    // A null node is refused with -1, and the count below shows that nothing was stored.
    EXPECT_EQ(-1, pose->Add(nullptr, identity));
    EXPECT_EQ(0, pose->GetEntryCount());

    pose->SetIsBindPose(true);
    EXPECT_STREQ("BindPose", pose->GetTypeName().Buffer());
    EXPECT_EQ(0, pose->GetTypeFlags().GetCount());
}

TEST_F(VQmtPoseTest, BindPoseRefusesASecondMatrixForANode)
{
    const VQmtMatrix m1 = Translation(1, 0, 0);
    const VQmtMatrix m2 = Translation(2, 0, 0);
    VQmtPose* first = VQmtPose::Create(mScene, "first");
    first->SetIsBindPose(true);
    // In a bind pose a node has one matrix. The first Add stores m1 as local at index 0; repeating
    // m1 returns that same index and adds no entry.
    EXPECT_EQ(0, first->Add(mA, m1, true));
    EXPECT_EQ(0, first->Add(mA, m1));
    EXPECT_EQ(1, first->GetEntryCount());
    EXPECT_EQ(-1, first->Add(mA, m2));
    // With the last argument true, Add returns the existing index in spite of the different
    // matrix. It does not overwrite: the entry keeps m1 and its local flag although m2 and false
    // were passed.
    EXPECT_EQ(0, first->Add(mA, m2, false, true));
    EXPECT_TRUE(first->IsLocalMatrix(0));
    EXPECT_TRUE(first->GetMatrix(0) == m1);

    VQmtPose* second = VQmtPose::Create(mScene, "second");
    second->SetIsBindPose(true);
    // The conflict check reaches across the scene's bind poses: first already holds m1 for mA, so
    // m2 is refused here even though second is empty, while m1 is accepted.
    EXPECT_EQ(-1, second->Add(mA, m2));
    EXPECT_EQ(0, second->Add(mA, m1));

    VQmtPose* rest = VQmtPose::Create(mScene, "rest");
    // Rest poses are outside that rule, so m2 goes in although two bind poses hold m1.
    EXPECT_EQ(0, rest->Add(mA, m2));
}

TEST_F(VQmtPoseTest, EntriesAreFoundAndRemoved)
{
    VQmtPose* pose = VQmtPose::Create(mScene, "pose");
    VQmtNode* c = VQmtNode::Create(mScene, "C");
    pose->Add(mA, Translation(0, 0, 0));
    pose->Add(mB, Translation(0, 0, 1));
    pose->Add(c, Translation(0, 0, 2));
    EXPECT_EQ(1, pose->Find(mB));
    EXPECT_EQ(-1, pose->Find(mRoot));

    VName name("A");
    // Either 1 or 2 as the second argument is enough to match the name, 0 matches nothing, and
    // upper and lower case count as different.
    EXPECT_EQ(0, pose->Find(name, 1));
    EXPECT_EQ(0, pose->Find(name, 2));
    EXPECT_EQ(-1, pose->Find(name, 0));
    EXPECT_EQ(-1, pose->Find(VName("a"), 3));

    VName entryName = pose->GetNodeName(2);
    EXPECT_STREQ("C", entryName.GetCurrentName());
    EXPECT_STREQ("C", entryName.GetInitialName());

    pose->Remove(1);
    // Removing index 1 closed the gap, so c moved from 2 to 1. Index 7 is out of range and changes
    // nothing.
    pose->Remove(7);
    ASSERT_EQ(2, pose->GetEntryCount());
    EXPECT_EQ(mA, pose->GetNode(0));
    EXPECT_EQ(c, pose->GetNode(1));
}

TEST_F(VQmtPoseTest, PosesContainingANodeAreAppended)
{
    VQmtPose* rest = VQmtPose::Create(mScene, "rest");
    VQmtPose* bind = VQmtPose::Create(mScene, "bind");
    bind->SetIsBindPose(true);
    rest->Add(mB, Translation(0, 0, 0));
    rest->Add(mA, Translation(0, 0, 0));
    bind->Add(mA, Translation(0, 0, 0));

    VArrayTemplate<VQmtPose*> poses;
    VArrayTemplate<int> indexes;
    // The dummy element in both arrays shows that the search appends and does not clear, so the
    // hits for mA start at position 1.
    poses.Add(nullptr);
    indexes.Add(-5);
    EXPECT_TRUE(VQmtPose::GetPosesContaining(mScene, mA, poses, indexes));
    ASSERT_EQ(3, poses.GetCount());
    ASSERT_EQ(3, indexes.GetCount());
    EXPECT_EQ(rest, poses[1]);
    EXPECT_EQ(1, indexes[1]);
    EXPECT_EQ(bind, poses[2]);
    EXPECT_EQ(0, indexes[2]);

    poses.Clear();
    indexes.Clear();
    // Asked through the manager instead of the scene, and limited to bind poses, the search skips
    // rest although it also holds mA.
    EXPECT_TRUE(VQmtPose::GetBindPoseContaining(*mManager, mA, poses, indexes));
    ASSERT_EQ(1, poses.GetCount());
    EXPECT_EQ(bind, poses[0]);
    EXPECT_FALSE(VQmtPose::GetBindPoseContaining(mScene, mB, poses, indexes));
    EXPECT_TRUE(VQmtPose::GetRestPoseContaining(mScene, mB, poses, indexes));
    // Kind 9 matches neither the bind pose nor the rest pose, and a null scene finds nothing; both
    // give false.
    EXPECT_FALSE(VQmtPose::GetSpecificPoseContaining(9, mScene, mA, poses, indexes));
    EXPECT_FALSE(VQmtPose::GetPosesContaining(nullptr, mA, poses, indexes));
}

TEST_F(VQmtPoseTest, ClonesKeepTheKindButNotTheEntries)
{
    VQmtPose* pose = VQmtPose::Create(mScene, "pose");
    pose->SetIsBindPose(true);
    pose->Add(mA, Translation(0, 0, 0));
    VQmtPose* clone = pose->TypedClone(mScene, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, clone);
    // The copy takes over the name and the bind flag but starts without entries, and it counts as
    // a second pose of the scene.
    EXPECT_TRUE(clone->GetIsBindPose());
    EXPECT_EQ(0, clone->GetEntryCount());
    EXPECT_STREQ("pose", clone->GetName());
    EXPECT_EQ(2, mScene->GetPoseCount());
    EXPECT_EQ(nullptr, pose->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)));
}

TEST_F(VQmtPoseTest, ValidationRefusesRestPosesAndMissingRoots)
{
    VQmtPose* pose = VQmtPose::Create(mScene, "pose");
    EXPECT_FALSE(pose->IsValidBindPose(mRoot));
    EXPECT_EQ(VQmtPose::eNotABindPose, pose->GetLastErrorID());
    EXPECT_STREQ("This object is not a BindPose.", pose->GetLastErrorString());
    // Turning the pose into a bind pose clears the first refusal, so the null root becomes the
    // reason that is reported.
    pose->SetIsBindPose(true);
    EXPECT_FALSE(pose->IsValidBindPose(nullptr));
    EXPECT_EQ(VQmtPose::eNullRoot, pose->GetLastErrorID());
}

TEST_F(VQmtPoseTest, CompleteBindPoseOfASkinValidates)
{
    BuildSkinnedCharacter();
    // The three flags choose whether the top node, mHips and mLink get an entry.
    VQmtPose* pose = MakeBindPose(true, true, true);
    EXPECT_TRUE(pose->IsValidBindPose(mRoot, 0.0001));
    EXPECT_TRUE(pose->IsValidBindPose(mRoot, 0.0));

    // The top node hangs under a plain root: it may be left out.
    VQmtPose* withoutTop = MakeBindPose(false, true, true);
    EXPECT_TRUE(withoutTop->IsValidBindPose(mRoot, 0.0001));
}

TEST_F(VQmtPoseTest, MissingAncestorBelowTheTopIsReported)
{
    BuildSkinnedCharacter();
    VQmtPose* pose = MakeBindPose(true, false, true);
    EXPECT_FALSE(pose->IsValidBindPose(mRoot));
    EXPECT_EQ(VQmtPose::eMissingAncestors, pose->GetLastErrorID());

    VArrayTemplate<VQmtNode*> ancestors, links, linkAncestors, wrong;
    EXPECT_FALSE(pose->IsValidBindPoseVerbose(mRoot, ancestors, links, linkAncestors, wrong));
    ASSERT_EQ(1, ancestors.GetCount());
    // Unlike the top node, mHips cannot be left out. It lands in the first list alone, because the
    // lists keep the kinds of problem apart.
    EXPECT_EQ(mHips, ancestors[0]);
    EXPECT_EQ(0, links.GetCount());
    EXPECT_EQ(0, linkAncestors.GetCount());
    EXPECT_EQ(0, wrong.GetCount());
}

TEST_F(VQmtPoseTest, MissingLinkIsListedOnceWithItsAncestors)
{
    BuildSkinnedCharacter();
    VQmtPose* pose = MakeBindPose(true, false, false);
    EXPECT_FALSE(pose->IsValidBindPose(mRoot));
    // Both mHips and mLink are absent here, yet the missing link decides the error ID. mHips is
    // then filed under linkAncestors, and the plain ancestors list stays empty.
    EXPECT_EQ(VQmtPose::eMissingDeformers, pose->GetLastErrorID());

    VArrayTemplate<VQmtNode*> ancestors, links, linkAncestors, wrong;
    EXPECT_FALSE(pose->IsValidBindPoseVerbose(mRoot, ancestors, links, linkAncestors, wrong));
    EXPECT_EQ(0, ancestors.GetCount());
    ASSERT_EQ(1, links.GetCount());
    EXPECT_EQ(mLink, links[0]);
    ASSERT_EQ(1, linkAncestors.GetCount());
    EXPECT_EQ(mHips, linkAncestors[0]);
    EXPECT_EQ(0, wrong.GetCount());
}

TEST_F(VQmtPoseTest, ZeroToleranceIgnoresTheLastElement)
{
    BuildSkinnedCharacter();
    VQmtPose* pose = MakeBindPose(true, true, false);
    VQmtMatrix meshMatrix(mTransform);
    meshMatrix.Set(3, 3, 2.0);
    // Entry 0 has to go first: a bind pose refuses a different matrix for a node it already holds,
    // so adding the changed mesh matrix would return -1.
    pose->Remove(0);
    ASSERT_GE(pose->Add(mMeshNode, meshMatrix), 0);
    ASSERT_GE(pose->Add(mLink, VQmtMatrix(mTransformLink)), 0);
    // At tolerance 0.0 the 2.0 in element (3, 3) does not count as a mismatch.
    EXPECT_TRUE(pose->IsValidBindPose(mRoot, 0.0));
}

TEST_F(VQmtPoseTest, MismatchedLinkMatrixIsReported)
{
    BuildSkinnedCharacter();
    VQmtPose* pose = MakeBindPose(true, true, false);
    VQmtMatrix movedLink(mTransformLink);
    movedLink.Set(3, 1, 0.01);
    ASSERT_GE(pose->Add(mLink, movedLink), 0);
    // The 0.01 put into row 3 lies within a tolerance of 0.1 but beyond 0.0001, so the same pose
    // passes the first check and fails the second.
    EXPECT_TRUE(pose->IsValidBindPose(mRoot, 0.1));
    EXPECT_FALSE(pose->IsValidBindPose(mRoot, 0.0001));
    EXPECT_EQ(VQmtPose::eRelativeMatrixMismatch, pose->GetLastErrorID());

    VArrayTemplate<VQmtNode*> ancestors, links, linkAncestors, wrong;
    EXPECT_FALSE(pose->IsValidBindPoseVerbose(mRoot, ancestors, links, linkAncestors, wrong, 0.0001));
    ASSERT_EQ(2, wrong.GetCount()); // once per cluster
    EXPECT_EQ(mLink, wrong[0]);
    EXPECT_EQ(mLink, wrong[1]);

    VQmtUserNotification notification(mManager.get(), VString("bindpose.txt"), VString(""));
    notification.InitAccumulator();
    EXPECT_FALSE(pose->IsValidBindPoseVerbose(mRoot, &notification, 0.0001));
    ASSERT_NE(nullptr, notification.GetEntry(5));
    // The two hits for the link collapse into a single detail that holds its name. Entry 2 exists
    // but stays without details.
    ASSERT_EQ(1, notification.GetEntry(5)->GetDetailsCount());
    EXPECT_STREQ("link", notification.GetEntry(5)->GetDetail(0)->Buffer());
    EXPECT_EQ(0, notification.GetEntry(2)->GetDetailsCount());
    // A null notification does not change the verdict.
    EXPECT_FALSE(pose->IsValidBindPoseVerbose(mRoot, nullptr, 0.0001));
}

TEST_F(VQmtPoseTest, DestroyingANodeTakesItsEntryOutOfEveryPose)
{
    VQmtPose* rest = VQmtPose::Create(mScene, "rest");
    VQmtPose* bind = VQmtPose::Create(mScene, "bind");
    bind->SetIsBindPose(true);
    rest->Add(mA, Translation(0, 0, 0));
    rest->Add(mB, Translation(0, 0, 0));
    bind->Add(mA, Translation(0, 0, 0));

    // Destroying mA reaches both the rest and the bind pose. In rest, mB slides from index 1 to 0,
    // so an index kept from before no longer fits.
    mA->Destroy();
    EXPECT_EQ(1, rest->GetEntryCount());
    EXPECT_EQ(0, rest->Find(mB));
    EXPECT_EQ(0, bind->GetEntryCount());
}
