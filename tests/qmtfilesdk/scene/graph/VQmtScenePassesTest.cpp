#include "NodeTransformFixture.h"

#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/graph/VQmtScenePasses.h"

namespace {

class ScenePassesTest : public NodeTransformFixture
{
protected:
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

    VQmtScenePasses::FixInheritType(root);

    EXPECT_EQ(eINHERIT_RSrs, InheritType(oldBone));
    EXPECT_EQ(eINHERIT_Rrs, InheritType(newBone));
    EXPECT_EQ(eINHERIT_Rrs, InheritType(underBone));
    VQmtScenePasses::FixInheritType(nullptr);
}

TEST_F(ScenePassesTest, NurbsCurvesBecomePlainNodes)
{
    VQmtNode* root = MakeNode("root");
    VQmtNode* curve = MakeNode("curve");
    VQmtNode* bone = Bone("bone");
    Attach(root, curve);
    Attach(curve, bone);
    curve->SetNodeAttribute(VQmtNurbsCurve::Create(mManager.get(), "c"));

    EXPECT_EQ(1, VQmtScenePasses::ConvertNurbCurvesToNulls(root));
    EXPECT_EQ(nullptr, curve->GetNodeAttribute());
    EXPECT_NE(nullptr, bone->GetSkeleton());
    EXPECT_EQ(0, VQmtScenePasses::ConvertNurbCurvesToNulls(nullptr));
}

} // namespace
