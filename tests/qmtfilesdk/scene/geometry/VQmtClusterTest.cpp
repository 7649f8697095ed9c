/*
 * Exercises a skin cluster against a live SDK manager: its reset state, its list of weighted
 * control points, its links to nodes, its stored matrices and its cloning into a skin. Each test
 * begins with a fresh manager holding one cluster and the nodes "a" and "b", which play the link
 * and the associate model. Setters are followed by the matching getters, so the tests pin down
 * what a repeated, null or negative argument leaves behind.
 */
#include "scene/geometry/VQmtCluster.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

namespace {

// The raw pointers are created against mManager and are never deleted here, so they are good only
// while that manager lives. An ASSERT that fails in SetUp keeps the test body from running on a
// null pointer.
class ClusterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mCluster = VQmtCluster::Create(mManager.get(), "cluster");
        mA = VQmtNode::Create(mManager.get(), "a");
        mB = VQmtNode::Create(mManager.get(), "b");
        ASSERT_NE(mCluster, nullptr);
        ASSERT_NE(mA, nullptr);
        ASSERT_NE(mB, nullptr);
    }

    // Relies on a default-constructed matrix being the identity.
    static bool IsIdentity(const VQmtXMatrix& m) { return m == VQmtXMatrix(); }

    GeometryManagerPtr mManager;
    VQmtCluster* mCluster = nullptr;
    VQmtNode* mA = nullptr;
    VQmtNode* mB = nullptr;
};

TEST_F(ClusterTest, StartsReset)
{
    EXPECT_EQ(mCluster->GetLinkMode(), VQmtCluster::eADDITIVE);
    EXPECT_EQ(mCluster->GetControlPointIndicesCount(), 0);
    EXPECT_EQ(mCluster->GetControlPointIndices(), nullptr);
    EXPECT_EQ(mCluster->GetControlPointWeights(), nullptr);
    EXPECT_EQ(mCluster->GetLink(), nullptr);
    EXPECT_EQ(mCluster->GetAssociateModel(), nullptr);
    EXPECT_FALSE(mCluster->IsTransformParentSet());
    // Starts out far from identity, so a getter that left its argument untouched would fail the
    // checks below.
    VQmtXMatrix m(VQmtVector4(1, 2, 3), VQmtVector4(10, 0, 0), VQmtVector4(2, 2, 2));
    EXPECT_TRUE(IsIdentity(mCluster->GetTransformMatrix(m)));
    EXPECT_TRUE(IsIdentity(mCluster->GetTransformLinkMatrix(m)));
    EXPECT_TRUE(IsIdentity(mCluster->GetTransformAssociateModelMatrix(m)));
    EXPECT_TRUE(IsIdentity(mCluster->GetTransformParentMatrix(m)));
    EXPECT_STREQ(mCluster->GetTypeName(), "Cluster");
    const VStringList flags = mCluster->GetTypeFlags();
    ASSERT_EQ(flags.GetCount(), 1);
    EXPECT_STREQ(flags.GetStringAt(0), "SubDeformer");
    EXPECT_EQ(mCluster->GetSubDeformerType(), VQmtSubDeformer::eCLUSTER);
}

TEST_F(ClusterTest, ControlPointsKeepRepeatsAndIgnoreNegativeIndices)
{
    // The weight must be dropped together with the index, or the two parallel arrays would fall
    // out of step.
    mCluster->AddControlPointIndex(-1, 0.5);
    EXPECT_EQ(mCluster->GetControlPointIndicesCount(), 0);
    // Binds point 3 five times with weights 0, 0.25, 0.5, 0.75 and 1. Entries are neither merged
    // nor sorted, and the zero weight is kept as well.
    for (int i = 0; i < 5; ++i) {
        mCluster->AddControlPointIndex(3, 0.25 * i);
    }
    ASSERT_EQ(mCluster->GetControlPointIndicesCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mCluster->GetControlPointIndices()[i], 3);
        EXPECT_DOUBLE_EQ(mCluster->GetControlPointWeights()[i], 0.25 * i);
    }
}

TEST_F(ClusterTest, LinkStaysFirstAndAssociateModelIsReplaced)
{
    mCluster->SetLink(mA);
    mCluster->SetLink(mB);
    // The link and its name follow different calls: the link stays with the first node, while the
    // name comes from the latest non-null one.
    mCluster->SetLink(nullptr);
    EXPECT_EQ(mCluster->GetLink(), mA);
    EXPECT_STREQ(mCluster->GetLinkName(), "b");

    mCluster->SetAssociateModel(mA);
    mCluster->SetAssociateModel(mB);
    mCluster->SetAssociateModel(nullptr);
    EXPECT_EQ(mCluster->GetAssociateModel(), mB);
    // One source object after two non-null calls shows that b took the place of a instead of being
    // connected beside it. The null call changed nothing.
    EXPECT_EQ(mCluster->SrcModelReference.GetSrcObjectCount(), 1);
    EXPECT_STREQ(mCluster->GetAssociateModelName(), "b");

    mCluster->Reset();
    EXPECT_EQ(mCluster->GetAssociateModel(), nullptr);
    EXPECT_NE(mCluster->GetLink(), mA) << "reset disconnects the first link";
}

TEST_F(ClusterTest, UserDataMatchesTheIdIgnoringCase)
{
    mCluster->SetUserData("abc", "xyz");
    // The lookup ignores case, but the ID keeps the spelling it was stored with. An ID that
    // doesn't match yields an empty string, not null.
    EXPECT_STREQ(mCluster->GetUserData("ABC"), "xyz");
    EXPECT_STREQ(mCluster->GetUserData("abd"), "");
    EXPECT_STREQ(mCluster->GetUserDataID(), "abc");
}

TEST_F(ClusterTest, MatricesComeBackWithoutShear)
{
    // Built from translation, rotation and scale alone, so its axes are orthogonal and it must
    // come back equal.
    VQmtXMatrix trs(VQmtVector4(1, 2, 3), VQmtVector4(30, 0, 0), VQmtVector4(1, 2, 1));
    mCluster->SetTransformLinkMatrix(trs);
    VQmtXMatrix back;
    EXPECT_TRUE(mCluster->GetTransformLinkMatrix(back) == trs);

    VQmtXMatrix sheared;
    // Row 0 is (1, 0, 0) and row 1 becomes (0.5, 1, 0), so their dot product is 0.5 going in and
    // must be 0 coming out.
    sheared.Raw()[4] = 0.5; // y axis leaning towards x
    mCluster->SetTransformMatrix(sheared);
    mCluster->GetTransformMatrix(back);
    EXPECT_FALSE(back == sheared);
    EXPECT_NEAR(back.GetRow(0).DotProduct(back.GetRow(1)), 0.0, 1e-9) << "the rebuilt axes are orthogonal";

    mCluster->SetTransformParentMatrix(trs);
    EXPECT_TRUE(mCluster->IsTransformParentSet());
}

TEST_F(ClusterTest, ClonesCopyEverythingButAReferenceCloneDropsTheAssociateModel)
{
    mCluster->SetLink(mA);
    mCluster->SetAssociateModel(mB);
    mCluster->AddControlPointIndex(4, 0.75);
    mCluster->SetLinkMode(VQmtCluster::eTOTAL1);
    VQmtXMatrix trs(VQmtVector4(1, 2, 3), VQmtVector4(0, 45, 0), VQmtVector4(1, 1, 1));
    mCluster->SetTransformMatrix(trs);
    VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");

    // Both clones go into the same skin, so it ends with two clusters, at indices 0 and 1; that
    // makes 2 the first index past the end in the checks below.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtCluster* clone = mCluster->TypedClone(skin, type);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetLink(), mA);
        EXPECT_EQ(clone->GetAssociateModel(), type == VQmtObject::eFullClone ? mB : nullptr);
        ASSERT_EQ(clone->GetControlPointIndicesCount(), 1);
        EXPECT_EQ(clone->GetControlPointIndices()[0], 4);
        EXPECT_DOUBLE_EQ(clone->GetControlPointWeights()[0], 0.75);
        EXPECT_EQ(clone->GetLinkMode(), VQmtCluster::eTOTAL1);
        VQmtXMatrix back;
        EXPECT_TRUE(clone->GetTransformMatrix(back) == trs);
        EXPECT_EQ(skin->GetCluster(skin->GetClusterCount() - 1), clone);
    }
    // Type 0 is neither of the two clone types used above, and gives null instead of a default
    // kind of clone.
    EXPECT_EQ(mCluster->TypedClone(nullptr, static_cast<VQmtObject::ECloneType>(0)), nullptr);
    EXPECT_EQ(skin->GetCluster(-1), nullptr);
    EXPECT_EQ(skin->GetCluster(2), nullptr);

    *mCluster = *mCluster;
    // An assignment that cleared the destination's arrays before reading the source would leave 0
    // points here.
    EXPECT_EQ(mCluster->GetControlPointIndicesCount(), 1) << "assigning a cluster to itself keeps it";
}

} // namespace
