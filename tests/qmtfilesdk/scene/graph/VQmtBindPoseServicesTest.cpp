/*
 * Checks that the manager adds a bind pose for skinned meshes that lack one, and adds nothing
 * where a pose already covers them. The fixture builds skinned meshes from a list of joints, and
 * the tests count the bind poses before and after the call. New poses are told apart from those
 * made by a test through their name.
 */
#include "ObjectTestClasses.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

namespace {

class BindPoseServicesTest : public ::testing::Test
{
protected:
    BindPoseServicesTest() : mManager(VQmtSdkManager::Create()) { mScene = VQmtScene::Create(mManager.get(), "scene"); }

    // A mesh node skinned to the given joints, one cluster per joint
    // (a null joint gives a cluster without a link).
    VQmtNode* SkinnedMesh(const char* name, std::initializer_list<VQmtNode*> joints)
    {
        VQmtNode* node = VQmtNode::Create(mScene, name);
        VQmtMesh* mesh = VQmtMesh::Create(mScene, name);
        node->SetNodeAttribute(mesh);
        VQmtSkin* skin = VQmtSkin::Create(mScene, name);
        mesh->AddDeformer(skin);
        for (VQmtNode* joint : joints) {
            VQmtCluster* cluster = VQmtCluster::Create(mScene, name);
            // The cluster is connected to the skin even when there is no joint, which gives the
            // skin a cluster that leads to no node.
            skin->GetRootProperty().ConnectSrcObject(cluster);
            if (joint != nullptr) {
                cluster->SetLink(joint);
                VQmtXMatrix link;
                link.SetT(VQmtVector4(0, 2, 0));
                cluster->SetTransformLinkMatrix(link);
            }
        }
        return node;
    }

    // Finds the pose made by CreateMissingBindPoses by its fixed name, or returns null if there is
    // none. A second match fails the test but does not stop it, and the last one found is
    // returned.
    VQmtPose* OnlyNewPose() const
    {
        VQmtPose* found = nullptr;
        for (int i = 0; i < mScene->GetPoseCount(); ++i) {
            if (strcmp(mScene->GetPose(i)->GetName(), "QmtSDKBindPose") == 0) {
                EXPECT_EQ(nullptr, found) << "one new pose only";
                found = mScene->GetPose(i);
            }
        }
        return found;
    }

    ManagerPtr mManager;
    VQmtScene* mScene = nullptr;
};

// The two meshes have three clusters between them but only two different joints. The shared pose
// therefore holds four nodes: legs, belt, hip and knee.
TEST_F(BindPoseServicesTest, SkinnedMeshesWithoutBindPoseShareOneNewPose)
{
    VQmtNode* hip = VQmtNode::Create(mScene, "hip");
    VQmtNode* knee = VQmtNode::Create(mScene, "knee");
    VQmtNode* legs = SkinnedMesh("legs", {hip, knee});
    VQmtNode* belt = SkinnedMesh("belt", {hip});
    EXPECT_EQ(0, mManager->GetBindPoseCount(mScene));

    mManager->CreateMissingBindPoses(mScene);
    EXPECT_EQ(1, mManager->GetBindPoseCount(mScene));
    VQmtPose* pose = OnlyNewPose();
    ASSERT_NE(nullptr, pose);
    EXPECT_TRUE(pose->GetIsBindPose());
    // Each node once, even the joint both skins share.
    EXPECT_EQ(4, pose->GetEntryCount());
    for (VQmtNode* node : {legs, belt, hip, knee}) {
        EXPECT_GE(pose->Find(node), 0) << node->GetName();
    }
    // Joint entries are stored as global matrices, not relative to the parent.
    EXPECT_FALSE(pose->IsLocalMatrix(pose->Find(hip)));

    // Now covered by a pose this call did not make: nothing new.
    mManager->CreateMissingBindPoses(mScene);
    // Calling again is harmless: neither the number of poses nor the number of entries grows.
    EXPECT_EQ(1, mManager->GetBindPoseCount(mScene));
    EXPECT_EQ(4, pose->GetEntryCount());
}

TEST_F(BindPoseServicesTest, CoveredSkinsGetNoPoseAndUnlinkedClustersAnEmptyOne)
{
    VQmtNode* joint = VQmtNode::Create(mScene, "joint");
    VQmtNode* covered = SkinnedMesh("covered", {joint});
    VQmtPose* existing = VQmtPose::Create(mScene, "existing");
    existing->SetIsBindPose(true);
    // Only the mesh node is entered, not its joint. That is enough for the skin to count as
    // covered.
    existing->Add(covered, VQmtMatrix());
    mScene->AddPose(existing);
    mManager->CreateMissingBindPoses(mScene);
    // Still one: the explicit AddPose has not made the pose count twice, and no new pose was made.
    EXPECT_EQ(1, mManager->GetBindPoseCount(mScene));

    SkinnedMesh("loose", {nullptr});
    mManager->CreateMissingBindPoses(mScene);
    // The existing pose and one new one. The loose mesh still gets a pose, but with no linked
    // joint nothing is entered in it, not even the mesh node.
    EXPECT_EQ(2, mManager->GetBindPoseCount(mScene));
    ASSERT_NE(nullptr, OnlyNewPose());
    EXPECT_EQ(0, OnlyNewPose()->GetEntryCount());
}

} // namespace
