#include "SceneFixture.h"

#include "scene/graph/VQmtPose.h"

#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

VQmtMatrix Translation(double x, double y, double z)
{
    return VQmtMatrix(VQmtVector4(x, y, z), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
}

class VQmtPoseTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure())
            return;
        mA = VQmtNode::Create(mScene, "Model::A");
        mB = VQmtNode::Create(mScene, "B");
        mRoot = mScene->GetRootNode();
    }

    // root - top - mesh (skin with two clusters on link)
    //            \ hips - link
    void BuildSkinnedCharacter()
    {
        mTop = VQmtNode::Create(mScene, "top");
        mMeshNode = VQmtNode::Create(mScene, "mesh");
        mHips = VQmtNode::Create(mScene, "hips");
        mLink = VQmtNode::Create(mScene, "link");
        mRoot->AddChild(mTop);
        mTop->AddChild(mMeshNode);
        mTop->AddChild(mHips);
        mHips->AddChild(mLink);

        VQmtMesh* mesh = VQmtMesh::Create(mScene, "meshShape");
        mMeshNode->SetNodeAttribute(mesh);
        VQmtSkin* skin = VQmtSkin::Create(mScene, "skin");
        ASSERT_GE(mesh->AddDeformer(skin), 0);
        mTransform = VQmtXMatrix(VQmtVector4(1, 2, 3), VQmtVector4(10, 20, 30), VQmtVector4(1, 1, 1));
        mTransformLink = VQmtXMatrix(VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 45), VQmtVector4(1, 1, 1));
        for (const char* name : {"cluster1", "cluster2"}) {
            VQmtCluster* cluster = VQmtCluster::Create(mScene, name);
            cluster->SetLink(mLink);
            cluster->SetTransformMatrix(mTransform);
            cluster->SetTransformLinkMatrix(mTransformLink);
            skin->GetRootProperty().ConnectSrcObject(cluster);
        }
        ASSERT_EQ(2, skin->GetClusterCount());
    }

    VQmtPose* MakeBindPose(bool withTop, bool withHips, bool withLink)
    {
        VQmtPose* pose = VQmtPose::Create(mScene, "bindPose");
        pose->SetIsBindPose(true);
        pose->Add(mMeshNode, VQmtMatrix(mTransform));
        if (withTop) {
            pose->Add(mTop, Translation(0, 0, 0));
        }
        if (withHips) {
            pose->Add(mHips, Translation(0, 0, 0));
        }
        if (withLink) {
            pose->Add(mLink, VQmtMatrix(mTransformLink));
        }
        return pose;
    }

    VQmtNode* mRoot = nullptr;
    VQmtNode* mA = nullptr;
    VQmtNode* mB = nullptr;
    VQmtNode* mTop = nullptr;
    VQmtNode* mMeshNode = nullptr;
    VQmtNode* mHips = nullptr;
    VQmtNode* mLink = nullptr;
    VQmtXMatrix mTransform;
    VQmtXMatrix mTransformLink;
};

} // namespace

TEST_F(VQmtPoseTest, NewPoseIsAnEmptyRestPose)
{
    VQmtPose* pose = VQmtPose::Create(mScene, "pose");
    ASSERT_NE(nullptr, pose);
    EXPECT_FALSE(pose->GetIsBindPose());
    EXPECT_STREQ("RestPose", pose->GetTypeName().Buffer());
    EXPECT_EQ(0, pose->GetEntryCount());
    EXPECT_EQ(nullptr, pose->GetNode(0));
    EXPECT_EQ(nullptr, pose->GetItem(-1));
    EXPECT_FALSE(pose->IsLocalMatrix(0));
    VQmtMatrix identity;
    identity.SetIdentity();
    EXPECT_TRUE(pose->GetMatrix(0) == identity);
    EXPECT_STREQ("", pose->GetNodeName(0).GetCurrentName());
    EXPECT_EQ(-1, pose->Add(nullptr, identity));
    EXPECT_EQ(0, pose->GetEntryCount());

    pose->SetIsBindPose(true);
    EXPECT_STREQ("BindPose", pose->GetTypeName().Buffer());
    EXPECT_EQ(0, pose->GetTypeFlags().GetCount());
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
    EXPECT_EQ(0, pose->Find(name, 1));
    EXPECT_EQ(0, pose->Find(name, 2));
    EXPECT_EQ(-1, pose->Find(name, 0));
    EXPECT_EQ(-1, pose->Find(VName("a"), 3));

    VName entryName = pose->GetNodeName(2);
    EXPECT_STREQ("C", entryName.GetCurrentName());
    EXPECT_STREQ("C", entryName.GetInitialName());

    pose->Remove(1);
    pose->Remove(7);
    ASSERT_EQ(2, pose->GetEntryCount());
    EXPECT_EQ(mA, pose->GetNode(0));
    EXPECT_EQ(c, pose->GetNode(1));
}

TEST_F(VQmtPoseTest, ClonesKeepTheKindButNotTheEntries)
{
    VQmtPose* pose = VQmtPose::Create(mScene, "pose");
    pose->SetIsBindPose(true);
    pose->Add(mA, Translation(0, 0, 0));
    VQmtPose* clone = pose->TypedClone(mScene, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, clone);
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
    pose->SetIsBindPose(true);
    EXPECT_FALSE(pose->IsValidBindPose(nullptr));
    EXPECT_EQ(VQmtPose::eNullRoot, pose->GetLastErrorID());
}

TEST_F(VQmtPoseTest, CompleteBindPoseOfASkinValidates)
{
    BuildSkinnedCharacter();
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
    pose->Remove(0);
    ASSERT_GE(pose->Add(mMeshNode, meshMatrix), 0);
    ASSERT_GE(pose->Add(mLink, VQmtMatrix(mTransformLink)), 0);
    EXPECT_TRUE(pose->IsValidBindPose(mRoot, 0.0));
}

TEST_F(VQmtPoseTest, MismatchedLinkMatrixIsReported)
{
    BuildSkinnedCharacter();
    VQmtPose* pose = MakeBindPose(true, true, false);
    VQmtMatrix movedLink(mTransformLink);
    movedLink.Set(3, 1, 0.01);
    ASSERT_GE(pose->Add(mLink, movedLink), 0);
    EXPECT_TRUE(pose->IsValidBindPose(mRoot, 0.1));
    EXPECT_FALSE(pose->IsValidBindPose(mRoot, 0.0001));
    EXPECT_EQ(VQmtPose::eRelativeMatrixMismatch, pose->GetLastErrorID());

    VArrayTemplate<VQmtNode*> ancestors, links, linkAncestors, wrong;
    EXPECT_FALSE(pose->IsValidBindPoseVerbose(mRoot, ancestors, links, linkAncestors, wrong, 0.0001));
    ASSERT_EQ(2, wrong.GetCount());  // once per cluster
    EXPECT_EQ(mLink, wrong[0]);
    EXPECT_EQ(mLink, wrong[1]);

    VQmtUserNotification notification(mManager.get(), VString("bindpose.txt"), VString(""));
    notification.InitAccumulator();
    EXPECT_FALSE(pose->IsValidBindPoseVerbose(mRoot, &notification, 0.0001));
    ASSERT_NE(nullptr, notification.GetEntry(5));
    ASSERT_EQ(1, notification.GetEntry(5)->GetDetailsCount());
    EXPECT_STREQ("link", notification.GetEntry(5)->GetDetail(0)->Buffer());
    EXPECT_EQ(0, notification.GetEntry(2)->GetDetailsCount());
    EXPECT_FALSE(pose->IsValidBindPoseVerbose(mRoot, nullptr, 0.0001));
}

