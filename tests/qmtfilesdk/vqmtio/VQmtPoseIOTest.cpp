/*
 * Checks how VQmtPose keeps its entries: what a bind pose accepts for a node, how poses are looked
 * up by a node they hold, and what happens to entries when their node goes. Add returns the index
 * of the node's entry or -1, and the lookups hand back poses and entry indexes in two arrays that
 * run in parallel.
 */
#include "../scene/graph/PoseFixture.h"

TEST_F(VQmtPoseTest, BindPoseRefusesASecondMatrixForANode)
{
    const VQmtMatrix m1 = Translation(1, 0, 0);
    const VQmtMatrix m2 = Translation(2, 0, 0);
    VQmtPose* first = VQmtPose::Create(mScene, "first");
    first->SetIsBindPose(true);
    EXPECT_EQ(0, first->Add(mA, m1, true));
    // Adding the same matrix again returns the entry already there, so the count stays 1.
    EXPECT_EQ(0, first->Add(mA, m1));
    EXPECT_EQ(1, first->GetEntryCount());
    EXPECT_EQ(-1, first->Add(mA, m2));
    // With the last argument true the differing matrix is no longer refused, but the old entry
    // stays as it was: still local and still m1.
    EXPECT_EQ(0, first->Add(mA, m2, false, true));
    EXPECT_TRUE(first->IsLocalMatrix(0));
    EXPECT_TRUE(first->GetMatrix(0) == m1);

    VQmtPose* second = VQmtPose::Create(mScene, "second");
    second->SetIsBindPose(true);
    // The check reaches across bind poses: the first one holds m1 for mA, so this one refuses m2
    // and takes m1.
    EXPECT_EQ(-1, second->Add(mA, m2));
    EXPECT_EQ(0, second->Add(mA, m1));

    VQmtPose* rest = VQmtPose::Create(mScene, "rest");
    // A pose not marked as a bind pose is free to differ.
    EXPECT_EQ(0, rest->Add(mA, m2));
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
    // Placeholders at index 0 show that results are appended and the arrays are not cleared first.
    poses.Add(nullptr);
    indexes.Add(-5);
    EXPECT_TRUE(VQmtPose::GetPosesContaining(mScene, mA, poses, indexes));
    ASSERT_EQ(3, poses.GetCount());
    ASSERT_EQ(3, indexes.GetCount());
    EXPECT_EQ(rest, poses[1]);
    // In rest, mB was added first, so mA sits at index 1.
    EXPECT_EQ(1, indexes[1]);
    EXPECT_EQ(bind, poses[2]);
    EXPECT_EQ(0, indexes[2]);

    poses.Clear();
    indexes.Clear();
    EXPECT_TRUE(VQmtPose::GetBindPoseContaining(*mManager, mA, poses, indexes));
    ASSERT_EQ(1, poses.GetCount());
    EXPECT_EQ(bind, poses[0]);
    EXPECT_FALSE(VQmtPose::GetBindPoseContaining(mScene, mB, poses, indexes));
    EXPECT_TRUE(VQmtPose::GetRestPoseContaining(mScene, mB, poses, indexes));
    EXPECT_FALSE(VQmtPose::GetSpecificPoseContaining(9, mScene, mA, poses, indexes));
    EXPECT_FALSE(VQmtPose::GetPosesContaining(nullptr, mA, poses, indexes));
}

TEST_F(VQmtPoseTest, DestroyingANodeTakesItsEntryOutOfEveryPose)
{
    VQmtPose* rest = VQmtPose::Create(mScene, "rest");
    VQmtPose* bind = VQmtPose::Create(mScene, "bind");
    bind->SetIsBindPose(true);
    rest->Add(mA, Translation(0, 0, 0));
    rest->Add(mB, Translation(0, 0, 0));
    bind->Add(mA, Translation(0, 0, 0));

    mA->Destroy();
    EXPECT_EQ(1, rest->GetEntryCount());
    // The entries close up: mB moves from index 1 to 0.
    EXPECT_EQ(0, rest->Find(mB));
    EXPECT_EQ(0, bind->GetEntryCount());
}
