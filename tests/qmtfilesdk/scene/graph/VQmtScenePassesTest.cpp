#include "NodeTransformFixture.h"

#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/graph/VQmtScene.h"

namespace {

class ScenePassesTest : public NodeTransformFixture
{
protected:
    void SetUp() override
    {
        NodeTransformFixture::SetUp();
        mScene = VQmtScene::Create(mManager.get(), "scene");
    }

    VQmtScene* mScene = nullptr;

    VQmtNode* Bone(const char* name)
    {
        VQmtNode* node = MakeNode(name);
        node->SetNodeAttribute(VQmtSkeleton::Create(mManager.get(), ""));
        return node;
    }

    static ETransformInheritType InheritType(VQmtNode* node)
    {
        ETransformInheritType type = eINHERIT_RrSs;
        node->GetTransformationInheritType(type);
        return type;
    }
};

TEST_F(ScenePassesTest, FixInheritTypeOnlyForOldSkeletonsUnderNonSkeletons)
{
    VQmtNode* root = MakeNode("root");
    VQmtNode* oldBone = Bone("old");
    VQmtNode* newBone = Bone("new");
    VQmtNode* underBone = Bone("under");
    Attach(root, oldBone);
    Attach(root, newBone);
    Attach(oldBone, underBone);
    for (VQmtNode* node : {oldBone, newBone, underBone})
        node->SetTransformationInheritType(eINHERIT_Rrs);
    oldBone->mInheritTypeFromOldFile = true;
    newBone->mInheritTypeFromOldFile = false;
    underBone->mInheritTypeFromOldFile = true;

    mScene->FixInheritType(root);

    EXPECT_EQ(eINHERIT_RSrs, InheritType(oldBone));
    EXPECT_EQ(eINHERIT_Rrs, InheritType(newBone));
    EXPECT_EQ(eINHERIT_Rrs, InheritType(underBone));
    mScene->FixInheritType(nullptr);
}

TEST_F(ScenePassesTest, NurbsCurvesBecomePlainNodes)
{
    VQmtNode* curve = VQmtNode::Create(mScene, "curve");
    VQmtNode* bone = VQmtNode::Create(mScene, "bone");
    bone->SetNodeAttribute(VQmtSkeleton::Create(mManager.get(), ""));
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(curve));
    ASSERT_TRUE(curve->AddChild(bone));
    curve->SetNodeAttribute(VQmtNurbsCurve::Create(mManager.get(), "c"));
    // Outside the scene's node list: left alone.
    VQmtNode* loose = MakeNode("loose");
    loose->SetNodeAttribute(VQmtNurbsCurve::Create(mManager.get(), "d"));

    mScene->ConvertNurbCurvesToNulls();
    EXPECT_EQ(nullptr, curve->GetNodeAttribute());
    EXPECT_NE(nullptr, bone->GetSkeleton());
    EXPECT_NE(nullptr, loose->GetNurbsCurve());
}

} // namespace
