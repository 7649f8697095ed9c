/*
 * Builds a small node tree and checks which nodes and animation curves the container gathers from
 * it. Node lists are compared as vectors, so their order matters as much as their content. The
 * depth mode decides where the walk collects, the excluded attribute types remove nodes from it,
 * and one mode also looks at scale inheritance. Tests edit the tree step by step, so later
 * expectations depend on the earlier edits.
 */
#include "scene/attributes/VQmtObjectsContainer.h"

#include "base/math/qmtVectorTemplate.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct ManagerDeleter
{
    // The manager is ended through Destroy instead of delete. A unique_ptr does not call its
    // deleter for a null pointer, so no check is needed.
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

// The exclusion tests depend on this number being the type that a VQmtCamera reports.
const VQmtNodeAttribute::EAttributeType kCameraType = static_cast<VQmtNodeAttribute::EAttributeType>(7);

// root - A - C - D
//      \ B
class VQmtObjectsContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        ASSERT_NE(nullptr, mManager);
        mScene = VQmtScene::Create(mManager.get(), "scene");
        ASSERT_NE(nullptr, mScene);
        mA = VQmtNode::Create(mScene, "A");
        mB = VQmtNode::Create(mScene, "B");
        mC = VQmtNode::Create(mScene, "C");
        mD = VQmtNode::Create(mScene, "D");
        // A goes in before B, and this child order fixes the order of the expected lists.
        mScene->GetRootNode()->AddChild(mA);
        mScene->GetRootNode()->AddChild(mB);
        mA->AddChild(mC);
        mC->AddChild(mD);
    }

    // Returns a copy of the node list, as the container ends with this call. The root check is an
    // EXPECT because gtest's fatal assertions need a function returning void.
    std::vector<VQmtNode*> Extract(VQmtObjectsContainer::eVQmtDepth depth,
                                   const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excluded)
    {
        VQmtObjectsContainer container;
        container.ExtractSceneObjects(mScene, depth, excluded);
        EXPECT_EQ(mScene->GetRootNode(), container.mRootNode);
        return std::vector<VQmtNode*>(container.mNodes.GetArray(),
                                      container.mNodes.GetArray() + container.mNodes.GetCount());
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
    VQmtScene* mScene = nullptr;
    VQmtNode* mA = nullptr;
    VQmtNode* mB = nullptr;
    VQmtNode* mC = nullptr;
    VQmtNode* mD = nullptr;
};

} // namespace

TEST_F(VQmtObjectsContainerTest, DepthChoosesTheNodesCollected)
{
    const VArrayTemplate<VQmtNodeAttribute::EAttributeType> none;
    EXPECT_EQ((std::vector<VQmtNode*>{mA, mB}), Extract(VQmtObjectsContainer::eChildrenOnly, none));
    // The walk is depth first with parents before children: A, then C and D below it, then B.
    EXPECT_EQ((std::vector<VQmtNode*>{mA, mC, mD, mB}), Extract(VQmtObjectsContainer::eChildrenRecursive, none));

    VArrayTemplate<VQmtNodeAttribute::EAttributeType> cameras;
    cameras.Add(kCameraType);
    mA->SetNodeAttribute(VQmtCamera::Create(mManager.get(), "camera"));
    // Excluding A drops its whole branch: C and D carry no camera but vanish too, leaving B.
    EXPECT_EQ((std::vector<VQmtNode*>{mB}), Extract(VQmtObjectsContainer::eChildrenRecursive, cameras));
}

TEST_F(VQmtObjectsContainerTest, DepthTwoCollectsDeepNodesThatIgnoreTheirParentsScaling)
{
    VArrayTemplate<VQmtNodeAttribute::EAttributeType> cameras;
    cameras.Add(kCameraType);
    // The root's children are neither collected nor tested for exclusion.
    mA->SetNodeAttribute(VQmtCamera::Create(mManager.get(), "camera"));
    EXPECT_TRUE(Extract(VQmtObjectsContainer::eNonScaleInheritors, cameras).empty());

    const ETransformInheritType rrs = eINHERIT_Rrs;
    mC->SetTransformationInheritType(rrs);
    mD->SetTransformationInheritType(rrs);
    VQmtObjectsContainer container;
    EXPECT_TRUE(container.InheritsScale(mB));
    EXPECT_FALSE(container.InheritsScale(mC));
    // A node without a parent has no scaling to inherit and reports false.
    EXPECT_FALSE(container.InheritsScale(VQmtNode::Create(mManager.get(), "outside")));
    // A still carries the excluded camera, yet C and D are reached, unlike in the recursive mode
    // above.
    EXPECT_EQ((std::vector<VQmtNode*>{mC, mD}), Extract(VQmtObjectsContainer::eNonScaleInheritors, cameras));

    // A scaled A reaches D through C once C inherits scaling again.
    const qmtVectorTemplate3<double> doubled(2.0, 2.0, 2.0);
    ASSERT_TRUE(mA->FindProperty("Lcl Scaling").Set(&doubled, eQmtDouble3));
    EXPECT_FALSE(container.InheritsScale(mD));
    // D keeps eINHERIT_Rrs throughout. Changing only C turns D's answer from false to true, so
    // ancestors count as well as the node's own type.
    mC->SetTransformationInheritType(eINHERIT_RrSs);
    EXPECT_TRUE(container.InheritsScale(mD));
    EXPECT_TRUE(Extract(VQmtObjectsContainer::eNonScaleInheritors, cameras).empty());
}

TEST_F(VQmtObjectsContainerTest, CurvesAreTakenInCompleteTriplesPerTake)
{
    ASSERT_TRUE(mScene->CreateTake(const_cast<char*>("Take 001")));
    VQmtProperty translation = mA->FindProperty("Lcl Translation");
    ASSERT_TRUE(translation.IsValid());
    ASSERT_NE(nullptr, translation.GetVFCurveNode(true, "Take 001"));
    ASSERT_NE(nullptr, translation.GetVFCurve("Z", "Take 001"));

    VQmtObjectsContainer container;
    container.ExtractFCurves(mA);
    // One take gives one triplet, with X at index 0 and Z at index 2, and the entries are the
    // property's own curves.
    ASSERT_EQ(3, container.mFCurvesT.GetCount());
    EXPECT_EQ(translation.GetVFCurve("X", "Take 001"), container.mFCurvesT[0]);
    EXPECT_EQ(translation.GetVFCurve("Z", "Take 001"), container.mFCurvesT[2]);
    // Rotation may have no curves at all, but never part of a triplet: 0 or 3 would pass, 1 would
    // not.
    EXPECT_EQ(0, container.mFCurvesR.GetCount() % 3);

    VQmtObjectsContainer outside;
    outside.ExtractFCurves(VQmtNode::Create(mManager.get(), "outside"));
    EXPECT_EQ(0, outside.mFCurvesT.GetCount());
}
