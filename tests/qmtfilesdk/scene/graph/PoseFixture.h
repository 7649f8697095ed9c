/*
 * Builds the scene that the pose tests share: two loose nodes, and on request a mesh skinned to a
 * small joint chain with a bind pose for it. SetUp makes the manager and scene through the base
 * fixture and then the loose nodes. BuildSkinnedCharacter has to run before MakeBindPose, which
 * reads the nodes and the two matrices that it stores in the fixture.
 */
#pragma once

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

// A scene with a mesh skinned to a small chain of joints, for the pose tests.
namespace {

// The arguments are translation, rotation and scale in that order. The scale has to be ones, since
// zeros would collapse the matrix.
inline VQmtMatrix Translation(double x, double y, double z)
{
    return VQmtMatrix(VQmtVector4(x, y, z), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
}

class VQmtPoseTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // An ASSERT in the base SetUp returns from that function alone, so without this check a
        // failed set-up would go on to use a null mScene.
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
        // The two matrices differ, so a test can tell the mesh's bind matrix from the link's.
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

    // Makes a bind pose that holds the mesh node and, by flag, its parent, the joint's parent and
    // the joint. Leaving one out gives a test an incomplete pose.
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
    // These four stay null until BuildSkinnedCharacter has run.
    VQmtNode* mTop = nullptr;
    VQmtNode* mMeshNode = nullptr;
    VQmtNode* mHips = nullptr;
    VQmtNode* mLink = nullptr;
    VQmtXMatrix mTransform;
    VQmtXMatrix mTransformLink;
};

} // namespace
