/*
 * Checks that pivot rotations can be moved out of a node into helper nodes and back again. Export
 * gives a node a parent named with __Pre_ and a child named with __Post_ to carry its pre- and
 * post-rotation; import folds such helpers back into the node and removes them. The tests work on
 * a chain of RootNode, arm and hand, and compare hierarchy, local values, animation keys and the
 * global position of hand.
 */
#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtReplacePivot.h"

namespace {

const VQmtNode::EPivotSet kSource = VQmtNode::eSourcePivotSet;

class ReplacePivotTest : public SceneNodeFixture
{
protected:
    void SetUp() override
    {
        NodeTransformFixture::SetUp();
        mRoot = MakeNode("RootNode");
        mNode = MakeNode("arm");
        mLeaf = MakeNode("hand");
        Attach(mRoot, mNode);
        Attach(mNode, mLeaf);
        InScene({mRoot, mNode, mLeaf});
    }

    VQmtNode* mRoot = nullptr;
    VQmtNode* mNode = nullptr;
    VQmtNode* mLeaf = nullptr;
};

TEST_F(ReplacePivotTest, ExportThenImportRestoresTheHierarchyAndRotations)
{
    SetBool(mNode, "RotationActive", true);
    SetVector(mNode, "Lcl Translation", 1, 2, 3);
    mNode->SetPreRotation(kSource, VQmtVector4(10, 20, 30));
    mNode->SetPostRotation(kSource, VQmtVector4(0, 45, 0));
    mNode->UpdatePropertiesFromPivotsAndLimits();
    VQmtProperty t = mNode->FindProperty("Lcl Translation");
    ASSERT_NE(nullptr, t.GetVFCurveNode(true, "Default"));
    VFCurve* x = t.GetVFCurve("X", "Default");
    ASSERT_NE(nullptr, x);
    // The keys make it visible where the curve goes: a moved curve has two, an emptied one has
    // none.
    x->KeySetValue(x->KeyInsert(VTime(0)), 1.0f);
    x->KeySetValue(x->KeyInsert(VTime(46186158000LL)), 4.0f);
    // Taken before the export as the reference for the last check of this test.
    const VQmtVector4 before = mLeaf->GetGlobalFromDefaultTake().GetT();

    EXPECT_FALSE(ReplacePivotExport(mRoot, kSource, mManager.get()));

    // root -> arm__Pre_ -> arm -> arm__Post_ -> hand
    ASSERT_EQ(1, mRoot->GetChildCount());
    VQmtNode* pre = mRoot->GetChild(0);
    EXPECT_STREQ("arm__Pre_", pre->GetName());
    ASSERT_EQ(mNode, pre->GetChild(0));
    VQmtNode* post = mNode->GetChild(0);
    EXPECT_STREQ("arm__Post_", post->GetName());
    EXPECT_EQ(mLeaf, post->GetChild(0));
    VQmtVector4 v;
    // The translation moves up to the helper together with the pre-rotation, which becomes the
    // helper's ordinary rotation. The X curve follows: its two keys go to the helper, and the
    // arm's own curve is left empty with value 0.
    ExpectXYZ(mNode->GetDefaultT(v), 0, 0, 0);
    ExpectXYZ(pre->GetDefaultT(v), 1, 2, 3);
    ExpectXYZ(pre->GetDefaultR(v), 10, 20, 30);
    ExpectXYZ(mNode->GetPreRotation(kSource), 0, 0, 0);
    EXPECT_EQ(0, x->KeyGetCount());
    EXPECT_FLOAT_EQ(0.0f, x->GetValue());
    VFCurve* preX = pre->FindProperty("Lcl Translation").GetVFCurve("X", "Default");
    ASSERT_NE(nullptr, preX);
    EXPECT_EQ(2, preX->KeyGetCount());

    ReplacePivotImport(mRoot, kSource, mManager.get());

    ASSERT_EQ(1, mRoot->GetChildCount());
    EXPECT_EQ(mNode, mRoot->GetChild(0));
    ASSERT_EQ(1, mNode->GetChildCount());
    EXPECT_EQ(mLeaf, mNode->GetChild(0));
    ExpectXYZ(mNode->GetDefaultT(v), 1, 2, 3);
    ExpectXYZ(mNode->GetPreRotation(kSource), 10, 20, 30, 1e-9);
    ExpectXYZ(mNode->GetPostRotation(kSource), 0, 45, 0, 1e-9);
    EXPECT_EQ(2, mNode->FindProperty("Lcl Translation").GetVFCurve("X", "Default")->KeyGetCount());
    // The global position was evaluated before the hierarchy changed, so cached results of the arm
    // and of the hand below it are dropped before comparing.
    mNode->InvalidateTransformCaches();
    mLeaf->InvalidateTransformCaches();
    ExpectXYZ(mLeaf->GetGlobalFromDefaultTake().GetT(), before[0], before[1], before[2], 1e-6);
}

TEST_F(ReplacePivotTest, SmallRotationsAndNamesWithNcl)
{
    // A rotation of 0.0000001 counts as none: no helper is put in, and the arm stays directly
    // under the root.
    mNode->SetPreRotation(kSource, VQmtVector4(0, 0, 1e-7));
    EXPECT_FALSE(ReplacePivotExport(mNode, kSource, mManager.get()));
    EXPECT_EQ(mRoot, mNode->GetParent());

    VQmtNode* named = MakeNode("Armncl2");
    Attach(mRoot, named);
    named->SetPreRotation(kSource, VQmtVector4(5, 0, 0));
    // A name containing ncl gives true and another form of helper name: the tail cl2 ends up
    // behind __Pre_.
    EXPECT_TRUE(ReplacePivotExport(named, kSource, mManager.get()));
    const std::string expected = std::string(named->GetInitialName()) + "__Pre_cl2";
    EXPECT_EQ(expected, named->GetParent()->GetName());
    EXPECT_FALSE(ReplacePivotExport(nullptr, kSource, mManager.get()));
    ReplacePivotImport(nullptr, kSource, mManager.get());
}

TEST_F(ReplacePivotTest, ImportSurvivesAnEmptyPostNodeAndJudgesEachChild)
{
    VQmtNode* plain = MakeNode("plain");
    // This name looks like a helper, but the node has no children and its parent is not called x.
    // The import has to get past it and still deal with y and its empty helper.
    VQmtNode* emptyPost = MakeNode("x__Post_");
    Attach(mRoot, plain);
    Attach(mRoot, emptyPost);
    VQmtNode* lonely = MakeNode("y");
    VQmtNode* lonelyPost = MakeNode("y__Post_");
    Attach(mRoot, lonely);
    Attach(lonely, lonelyPost);
    // Starting from NotInUse shows that the InUse read at the end was set by the import.
    plain->SetPivotState(kSource, VQmtNode::ePivotStateNotInUse);

    ReplacePivotImport(mRoot, kSource, mManager.get());

    EXPECT_EQ(0, lonely->GetChildCount());
    VQmtNode::EPivotState state;
    plain->GetPivotState(kSource, state);
    EXPECT_EQ(VQmtNode::ePivotStateInUse, state);
}

} // namespace
