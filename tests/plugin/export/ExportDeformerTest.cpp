// Deformers on export: the deformed-shape lookup that leaves the host as it
// was, skins, stored blend-shape offsets and the removal of targets.

#include "GeometryTestHost.h"

#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnIkJoint.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "host/HostValue.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtPose.h"
#include "testapi/HoxaTestHost.h"

namespace {

using exporttest::GeometryExportTest;
using hoxa::HoxaTestHost;

class DeformerExportTest : public GeometryExportTest
{
protected:
    // Two joints bound to the plane.
    std::string BindTwoJoints()
    {
        HObject parent = HObject::kNullObj;
        for (const char* name : {"j1", "j2"}) {
            HFnIkJoint joint;
            HStatus status;
            HObject created = joint.create(parent, &status);
            EXPECT_TRUE(status);
            joint.setName(HString(name));
            parent = created;
        }
        EXPECT_TRUE(Run("select -r j1 j2 plane"));
        EXPECT_TRUE(Run("newSkinCluster \"-toSelectedBones\""));
        std::string skin;
        EXPECT_TRUE(Run("ls -type skinCluster", &skin));
        return skin;
    }

    // Offsets and components stored in a target item, as a deleted
    // target leaves them.
    static void StoreItem(const std::string& deformer, int group, const std::vector<double>& points,
                          const std::vector<std::string>& components)
    {
        const std::string path =
            deformer + ".inputTarget[0].inputTargetGroup[" + std::to_string(group) + "].inputTargetItem[6000]";
        hoxa::HostScene& scene = hoxa::HostSession::instance().scene();
        ASSERT_EQ(scene.setValue(HoxaTestHost::plug(path + ".inputPointsTarget").address(),
                                 hoxa::HostValue::ofNumbers(points, 9)),
                  0);
        hoxa::HostValue list = hoxa::HostValue::ofTexts(components);
        list.setDataType(11);
        ASSERT_EQ(scene.setValue(HoxaTestHost::plug(path + ".inputComponentsTarget").address(), list), 0);
    }
};

TEST_F(DeformerExportTest, SmoothingNodeAndHiddenTransformAreReadAndPutBack)
{
    MakeTwoQuads("plane");
    const std::string skin = BindTwoJoints();
    ASSERT_TRUE(Run("createNode polySmoothFace -n smoother"));
    HoxaTestHost::setValue("smoother.divisions", 2.0);
    ASSERT_TRUE(Run("connectAttr smoother.divisions " + skin + ".maxInfluences"));
    HoxaTestHost::setValue("plane.visibility", 0.0);
    HoxaTestHost::setValue("planeShape.visibility", 1.0);
    OpenReport();
    const std::string before = HoxaTestHost::dump();
    BuildGeometry();
    EXPECT_EQ(HoxaTestHost::dump(), before);
    EXPECT_EQ(Details(37), std::vector<std::string>{"smoother"});
    QmtHoxaNode* plane = Node("plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_NE(plane->GetMesh(), nullptr);
    // The exported node shows as the transform does.
    EXPECT_FALSE(plane->GetVisibility());
    // The restore command put the value back with a blank before it.
    bool restored = false;
    for (const std::string& text : HoxaTestHost::executedTexts())
        restored = restored || text.find("setAttr \"smoother.divisions\" 2") != std::string::npos;
    EXPECT_TRUE(restored);
}

TEST_F(DeformerExportTest, SmoothSkinDropsWeightsUpToTheThreshold)
{
    MakeTwoQuads("plane");
    const std::string skin = BindTwoJoints();
    ASSERT_TRUE(Run("skinPercent -tv j1 0.999 -tv j2 0.001 " + skin + " plane.vtx[0]"));
    ASSERT_TRUE(Run("skinPercent -tv j1 0.9989 -tv j2 0.0011 " + skin + " plane.vtx[1]"));
    ASSERT_TRUE(Run("skinPercent -tv j1 1 " + skin + " plane.vtx[2:5]"));
    BuildGeometry();
    Exporter().ExportSmoothBinding();
    VQmtMesh* mesh = Mesh("plane");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    auto* formatSkin = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_EQ(formatSkin->GetClusterCount(), 2);
    VQmtCluster* second = formatSkin->GetCluster(1);
    ASSERT_EQ(second->GetControlPointIndicesCount(), 1);
    EXPECT_EQ(second->GetControlPointIndices()[0], 1);
    EXPECT_NEAR(second->GetControlPointWeights()[0], 0.0011, 1e-12);
    EXPECT_EQ(formatSkin->GetCluster(0)->GetControlPointIndicesCount(), 6);
    // One bind pose for the skin cluster, with the plane and the joints.
    ASSERT_EQ(Exporter().mScene->GetPoseCount(), 1);
}

TEST_F(DeformerExportTest, StoredOffsetsMoveOnlyListedPointsOfTheGeometry)
{
    MakeTwoQuads("plane");
    MakeTwoQuads("gone");
    const std::string blend = MakeBlendShape("planeShape", {"goneShape"});
    ASSERT_TRUE(Run("delete gone"));
    // Point 1 and 4 move; 99 is no point of the plane, and the last index
    // has no offsets of its own.
    StoreItem(blend, 0, {0, 0, 1, 1, 0, 0, 2, 1, 0, 0, 9, 1}, {"vtx[1]", "vtx[4]", "vtx[99]", "vtx[3]"});
    BuildGeometry();
    Exporter().ExportShape(Exporter().mRootNode);
    VQmtMesh* mesh = Mesh("plane");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetShapeCount(), 1);
    const VQmtShape* shape = mesh->GetShape(0);
    ASSERT_EQ(shape->GetControlPointsCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const double expected = i == 1 ? 1.0 : (i == 4 ? 2.0 : 0.0);
        EXPECT_DOUBLE_EQ(shape->GetControlPoints()[i][2], expected) << i;
        EXPECT_DOUBLE_EQ(shape->GetControlPoints()[i][0], mesh->GetControlPoints()[i][0]) << i;
    }
}

TEST_F(DeformerExportTest, TargetsAndTheirPathsLeaveTheSceneOnce)
{
    MakeTwoQuads("plane");
    MakeTwoQuads("outer");
    MakeTwoQuads("inner");
    HoxaTestHost::parent("inner", "outer");
    MakeBlendShape("planeShape", {"innerShape", "outerShape"});
    BuildGeometry();
    QmtHoxaExport& exporter = Exporter();
    exporter.ExportShape(exporter.mRootNode);
    EXPECT_EQ(exporter.mTargetShapeNodes.GetCount(), 2);
    exporter.RemoveTargetShapeGeometry();
    EXPECT_EQ(exporter.mTargetShapeNodes.GetCount(), 0);
    EXPECT_EQ(Node("outer"), nullptr);
    EXPECT_EQ(Node("inner"), nullptr);
    ASSERT_NE(Node("plane"), nullptr);
    EXPECT_EQ(Mesh("plane")->GetShapeCount(), 2);
    // No path leads to a removed node any more.
    for (const std::string& name : {std::string("|outer"), std::string("|outer|inner")})
        EXPECT_EQ(exporter.mNodeByPath.Get(name.c_str()), 0u) << name;
    EXPECT_NE(exporter.mNodeByPath.Get("|plane"), 0u);
}

TEST_F(DeformerExportTest, WeightedClusterGivesASkinClusterOverItsPoints)
{
    struct Case
    {
        bool relative;
        const char* hint;
    };
    const Case cases[] = {{false, "WeightedCluster"}, {true, "WeightedRelativeCluster"}};
    for (const Case& c : cases) {
        HoxaTestHost::reset();
        mExport.reset();
        MakeTwoQuads("plane");
        ASSERT_TRUE(Run(std::string("cluster -n lift ") + (c.relative ? "-rel " : "") + "plane.vtx[1:2]"));
        // The handle's shape, through which the cluster is found.
        ASSERT_TRUE(Run("createNode locator -n liftHandleShape -p liftHandle"));
        ASSERT_TRUE(Run("connectAttr liftHandleShape.worldMatrix[0] lift.bindPreMatrix"));
        BuildGeometry();
        Exporter().ExportRigidBinding(Exporter().mRootNode);
        VQmtMesh* mesh = Mesh("plane");
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetDeformerCount(VQmtDeformer::eSKIN), 1) << c.hint;
        auto* skin = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
        ASSERT_EQ(skin->GetClusterCount(), 1) << c.hint;
        VQmtCluster* cluster = skin->GetCluster(0);
        ASSERT_NE(cluster->GetLink(), nullptr);
        EXPECT_STREQ(cluster->GetLink()->GetName(), "liftHandle");
        ASSERT_EQ(cluster->GetControlPointIndicesCount(), 2);
        EXPECT_EQ(cluster->GetControlPointIndices()[0], 1);
        EXPECT_EQ(cluster->GetControlPointIndices()[1], 2);
        EXPECT_DOUBLE_EQ(cluster->GetControlPointWeights()[0], 1.0);
        EXPECT_STREQ(cluster->GetUserData("Hoxa_ClusterHint").Buffer(), c.hint);
        // No bind pose of a rigid export stays in the scene.
        EXPECT_EQ(Exporter().mScene->GetPoseCount(), 0);
    }
}

// The rigid-binding walk asks the nodes for their deformers only when the
// scene holds a cluster; joint clusters count as clusters, and a scene with
// none leaves every mesh without a skin.
TEST_F(DeformerExportTest, RigidBindingOfJointClustersAloneAndOfASceneWithoutClusters)
{
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        HoxaTestHost::reset();
        mExport.reset();
        MakeTwoQuads("plane");
        HObject parent = HObject::kNullObj;
        for (const char* name : {"j1", "j2"}) {
            HFnIkJoint joint;
            HStatus status;
            parent = joint.create(parent, &status);
            ASSERT_TRUE(status);
            joint.setName(HString(name));
        }
        if (bound) {
            ASSERT_TRUE(Run("select -r j1 j2 plane"));
            std::string clusters;
            ASSERT_TRUE(Run("newBindSkin \"-byClosestPoint -toSelectedBones\"", &clusters));
            ASSERT_NE(clusters.find("jointCluster"), std::string::npos) << clusters;
        }
        BuildGeometry();
        Exporter().ExportRigidBinding(Exporter().mRootNode);
        VQmtMesh* mesh = Mesh("plane");
        ASSERT_NE(mesh, nullptr);
        if (!bound) {
            EXPECT_EQ(mesh->GetDeformerCount(VQmtDeformer::eSKIN), 0);
            continue;
        }
        ASSERT_EQ(mesh->GetDeformerCount(VQmtDeformer::eSKIN), 1);
        auto* skin = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
        int points = 0;
        for (int c = 0; c < skin->GetClusterCount(); ++c) {
            ASSERT_NE(skin->GetCluster(c)->GetLink(), nullptr);
            points += skin->GetCluster(c)->GetControlPointIndicesCount();
        }
        EXPECT_GT(skin->GetClusterCount(), 0);
        EXPECT_GT(points, 0);
    }
}

TEST_F(DeformerExportTest, BindMatricesEnterThePoseOnceWithPostRotationTakenOut)
{
    QmtHoxaExport& exporter = Exporter();
    OpenReport();
    // A chain root > pre > link, the link with a "__Post_" first child
    // turned 90 degrees about Z; no node has a host bind pose.
    QmtHoxaNode* root = mManager->CreateQmtHoxaNode("top", nullptr);
    QmtHoxaNode* pre = mManager->CreateQmtHoxaNode("link__Pre_", nullptr);
    QmtHoxaNode* link = mManager->CreateQmtHoxaNode("link", nullptr);
    QmtHoxaNode* post = mManager->CreateQmtHoxaNode("link__Post_", nullptr);
    exporter.mRootNode->AddChild(root);
    root->AddChild(pre);
    pre->AddChild(link);
    link->AddChild(post);
    post->SetDefaultR(VQmtVector4(0, 0, 90, 0));
    VQmtPose* pose = VQmtPose::Create(exporter.mScene, "pose");
    pose->SetIsBindPose(true);
    VSet added(20);

    VQmtMatrix bind;
    bind.SetIdentity();
    bind.Raw()[12] = 3.0;
    exporter.mBindPoseRefused = false;
    exporter.GetLinkBindMatrix(link, bind, pose, &added, nullptr);
    EXPECT_FALSE(exporter.mBindPoseRefused);
    // The link and its ancestor "top" enter; the helper does not.
    EXPECT_EQ(pose->GetEntryCount(), 2);
    EXPECT_EQ(added.GetCount(), 2);
    EXPECT_LT(pose->Find(pre), 0);
    const int at = pose->Find(link);
    ASSERT_GE(at, 0);
    // The inverse of a quarter turn about Z before the bind matrix: row 0
    // of the entry is (0, -1, 0).
    const VQmtMatrix& entry = pose->GetMatrix(at);
    EXPECT_NEAR(entry.Get(0, 1), -1.0, 1e-9);
    EXPECT_NEAR(entry.Get(3, 0), 3.0, 1e-9);
    // Reported, as no pose of the host holds them (nodes without host
    // paths read alike, one detail).
    ASSERT_EQ(Details(34).size(), 1u);
    EXPECT_NE(Details(34)[0].find("Unable to find the bind pose for \""), std::string::npos);
    // The pose is exported with the stand-in: the report says so, not that
    // no bind pose is exported.
    EXPECT_NE(Details(34)[0].find("Its current transform is exported in its place."), std::string::npos)
        << Details(34)[0];
    EXPECT_EQ(Details(34)[0].find("No bind poses"), std::string::npos) << Details(34)[0];

    // The same link again at another place is a conflict that gives the
    // pose up.
    VQmtMatrix moved(bind);
    moved.Raw()[12] = 4.0;
    exporter.GetLinkBindMatrix(link, moved, pose, &added, nullptr);
    EXPECT_TRUE(exporter.mBindPoseRefused);
    EXPECT_EQ(exporter.mBindPoseConflicts.GetCount(), 1);
    EXPECT_EQ(added.GetCount(), 2);
    EXPECT_EQ(Details(34).size(), 1u);
}

} // namespace
