/*
 * Checks what happens to a skin's clusters when the skin is copied: assignment appends copies to
 * those the target already has, and cloning takes them along for one of the tested kinds only.
 * SetUp() gives the skin three clusters, each holding its own position as its single control point
 * index. A copied cluster can therefore be matched to its source even though its name is lost.
 */
#include "scene/geometry/VQmtSkin.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtCluster.h"

#include <gtest/gtest.h>

namespace {

class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mSkin = VQmtSkin::Create(mManager.get(), "skin");
        mSkin->SetDeformAccuracy(12.5);
        for (int i = 0; i < 3; ++i) {
            VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "cluster");
            cluster->AddControlPointIndex(i, 0.5);
            ASSERT_TRUE(mSkin->AddCluster(cluster));
        }
    }

    GeometryManagerPtr mManager;
    VQmtSkin* mSkin = nullptr;
};

TEST_F(SkinTest, AssignmentAddsCopiesOfTheClusters)
{
    VQmtSkin* other = VQmtSkin::Create(mManager.get(), "other");
    EXPECT_EQ(other->GetDeformAccuracy(), 50.0);
    // A cluster of the target's own shows that assignment does not clear the list: 1 existing plus
    // 3 copied makes 4.
    ASSERT_TRUE(other->AddCluster(VQmtCluster::Create(mManager.get(), "own")));
    *other = *mSkin;
    EXPECT_EQ(other->GetDeformAccuracy(), 12.5);
    ASSERT_EQ(other->GetClusterCount(), 4);
    EXPECT_STREQ(other->GetCluster(0)->GetName(), "own");
    // The copies follow the existing cluster, so the one at position 3 comes from source cluster 2
    // and holds index 2.
    for (int i = 1; i < 4; ++i) {
        const VQmtCluster* copy = other->GetCluster(i);
        EXPECT_NE(copy, mSkin->GetCluster(i - 1));
        EXPECT_STREQ(copy->GetName(), "");
        ASSERT_EQ(copy->GetControlPointIndicesCount(), 1);
        EXPECT_EQ(copy->GetControlPointIndices()[0], i - 1);
    }
    EXPECT_EQ(other->GetCluster(4), nullptr);
}

TEST_F(SkinTest, CloneKindsDecideOnTheClusters)
{
    struct Case
    {
        int kind;
        int clusters;
    };
    // The name and the accuracy survive each of these kinds, but only kind 2 brings the three
    // clusters.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 3}}) {
        VQmtSkin* clone = mSkin->TypedClone(nullptr, static_cast<VQmtObject::ECloneType>(c.kind));
        ASSERT_NE(clone, nullptr) << "kind " << c.kind;
        EXPECT_NE(clone, mSkin);
        EXPECT_STREQ(clone->GetName(), "skin");
        EXPECT_EQ(clone->GetDeformAccuracy(), 12.5) << "kind " << c.kind;
        EXPECT_EQ(clone->GetClusterCount(), c.clusters) << "kind " << c.kind;
    }
    EXPECT_EQ(mSkin->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)), nullptr);
}

} // namespace
