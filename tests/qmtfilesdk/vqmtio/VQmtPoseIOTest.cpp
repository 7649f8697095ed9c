#include "../scene/graph/SceneFixture.h"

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

TEST_F(VQmtPoseTest, BindPoseRefusesASecondMatrixForANode)
{
    const VQmtMatrix m1 = Translation(1, 0, 0);
    const VQmtMatrix m2 = Translation(2, 0, 0);
    VQmtPose* first = VQmtPose::Create(mScene, "first");
    first->SetIsBindPose(true);
    EXPECT_EQ(0, first->Add(mA, m1, true));
    EXPECT_EQ(0, first->Add(mA, m1));
    EXPECT_EQ(1, first->GetEntryCount());
    EXPECT_EQ(-1, first->Add(mA, m2));
    EXPECT_EQ(0, first->Add(mA, m2, false, true));
    EXPECT_TRUE(first->IsLocalMatrix(0));
    EXPECT_TRUE(first->GetMatrix(0) == m1);

    VQmtPose* second = VQmtPose::Create(mScene, "second");
    second->SetIsBindPose(true);
    EXPECT_EQ(-1, second->Add(mA, m2));
    EXPECT_EQ(0, second->Add(mA, m1));

    VQmtPose* rest = VQmtPose::Create(mScene, "rest");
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
    EXPECT_EQ(0, rest->Find(mB));
    EXPECT_EQ(0, bind->GetEntryCount());
}
