/*
 * Checks VQmtLimitsUtilities, a layer over a node's limits that reads and writes limit records,
 * pivot rotations and rotation order. The fixture builds a scene with a parent below the root and
 * a node below that parent, since deriving limits automatically depends on where a node sits. The
 * tests go from fresh defaults through the mapping of single settings to the search for a bone's
 * end point and the automatic update, which uses the node's local transform. The final test needs
 * no scene and checks the conversion from matrix to Euler angles.
 */
#include "scene/attributes/VQmtLimitsUtilities.h"

#include "base/math/VPLRotationOrder.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The manager is ended through Destroy rather than delete. A unique_ptr calls its deleter only for
// a non-null pointer, so no check is needed here.
struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

typedef VQmtLimitsUtilities U;

// Writes a three-component property by name, which must already exist on the node. The ASSERT
// leaves only this helper: after a failure the calling test goes on with the old value.
void SetDouble3(VQmtNode* node, const char* name, double x, double y, double z)
{
    const qmtVectorTemplate3<double> value(x, y, z);
    ASSERT_TRUE(node->FindProperty(name).Set(&value, eQmtDouble3)) << name;
}

// Compares x, y and z only; tests that care about w check it themselves.
void ExpectXYZ(const VQmtVector4& actual, double x, double y, double z)
{
    EXPECT_NEAR(x, actual[0], 1e-9);
    EXPECT_NEAR(y, actual[1], 1e-9);
    EXPECT_NEAR(z, actual[2], 1e-9);
}

class VQmtLimitsUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        ASSERT_NE(nullptr, mManager);
        mScene = VQmtScene::Create(mManager.get(), "scene");
        mParent = VQmtNode::Create(mScene, "parent");
        mNode = VQmtNode::Create(mScene, "node");
        mScene->GetRootNode()->AddChild(mParent);
        mParent->AddChild(mNode);
    }

    // Builds a node carrying a skeleton attribute of the given type. The node is not given a
    // parent, so the caller has to place it where the test needs it.
    VQmtNode* Skeleton(const char* name, int type)
    {
        VQmtNode* node = VQmtNode::Create(mScene, name);
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(mManager.get(), name);
        skeleton->SetSkeletonType(static_cast<VQmtSkeleton::ESkeletonType>(type));
        node->SetNodeAttribute(skeleton);
        return node;
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
    VQmtScene* mScene = nullptr;
    VQmtNode* mParent = nullptr;
    VQmtNode* mNode = nullptr;
};

} // namespace

TEST_F(VQmtLimitsUtilitiesTest, FreshLimitsAreAutomaticAndDisabled)
{
    U limits(mNode->GetLimits());
    for (U::ELimitType type : {U::eTranslation, U::eRotation, U::eScaling}) {
        EXPECT_TRUE(limits.GetAuto(type));
        EXPECT_FALSE(limits.GetEnable(type));
    }
    EXPECT_DOUBLE_EQ(1.0, limits.GetAxisLength());
    EXPECT_EQ(U::eEuler, limits.GetRotationType());
    EXPECT_EQ(U::eRotationClampType0, limits.GetRotationClampType());

    // Types outside the three do nothing and answer neutrally.
    const U::ELimitType bad = static_cast<U::ELimitType>(5);
    limits.SetMin(bad, VQmtVector4(1, 1, 1));
    limits.SetAuto(bad, false);
    EXPECT_TRUE(limits.GetAuto(bad));
    EXPECT_FALSE(limits.GetEnable(bad));
    ExpectXYZ(limits.GetMax(bad), 0, 0, 0);
    EXPECT_DOUBLE_EQ(0.0, limits.GetDefault(bad)[3]);
}

TEST_F(VQmtLimitsUtilitiesTest, EnableSwitchesAllSixAxesOnlyOnAChange)
{
    U utilities(mNode->GetLimits());
    VQmtLimits& rotation = mNode->GetLimits()->mRotationLimits;
    bool x, y, z;
    // The limits start disabled, so this is a real change and switches on minimum and maximum for
    // x, y and z. The test reads the maximum side here and the minimum side after disabling.
    utilities.SetEnable(U::eRotation, true);
    rotation.GetLimitMaxActive(x, y, z);
    EXPECT_TRUE(x && y && z);
    utilities.SetEnable(U::eRotation, false);
    rotation.GetLimitMinActive(x, y, z);
    EXPECT_FALSE(x || y || z);

    // One active axis already counts as enabled. The SetEnable(true) that follows is thus no
    // change and must leave y and z off, which preserves a limit set on single axes.
    rotation.SetLimitMinActive(true, false, false);
    utilities.SetEnable(U::eRotation, true);
    rotation.GetLimitMinActive(x, y, z);
    EXPECT_TRUE(x);
    EXPECT_FALSE(y || z);
    EXPECT_TRUE(utilities.GetEnable(U::eRotation));
}

TEST_F(VQmtLimitsUtilitiesTest, AutoAndDefaultMapToFlagsValuesAndPivots)
{
    U utilities(mNode->GetLimits());
    // Automatic is the reverse of the limit's active flag. For rotation, turning it off also sets
    // the node's flag to use the rotation space for limits only.
    utilities.SetAuto(U::eRotation, false);
    EXPECT_FALSE(utilities.GetAuto(U::eRotation));
    EXPECT_TRUE(mNode->GetLimits()->GetRotationLimitActive());
    EXPECT_TRUE(mNode->GetUseRotationSpaceForLimitOnly(VQmtNode::eSourcePivotSet));
    // Going back to automatic does not undo that flag, so the two are not mirror images.
    utilities.SetAuto(U::eRotation, true);
    EXPECT_TRUE(mNode->GetUseRotationSpaceForLimitOnly(VQmtNode::eSourcePivotSet));
    utilities.SetAuto(U::eTranslation, false);
    EXPECT_TRUE(mNode->GetLimits()->GetTranslationLimitActive());

    // For scaling, a default is stored as minimum and maximum together.
    utilities.SetDefault(U::eScaling, VQmtVector4(2, 2, 2, 0));
    ExpectXYZ(utilities.GetMin(U::eScaling), 2, 2, 2);
    ExpectXYZ(utilities.GetMax(U::eScaling), 2, 2, 2);
    // Moving the maximum to 3 while the default stays 2 shows that the default is not read from
    // the maximum.
    utilities.SetMax(U::eScaling, VQmtVector4(3, 3, 3));
    ExpectXYZ(utilities.GetDefault(U::eScaling), 2, 2, 2);

    // The rotation default is kept as the node's pre-rotation in the source pivot set, so setting
    // it changes the node and not just its limits.
    utilities.SetDefault(U::eRotation, VQmtVector4(10, 20, 30));
    ExpectXYZ(mNode->GetPreRotation(VQmtNode::eSourcePivotSet), 10, 20, 30);
    ExpectXYZ(utilities.GetDefault(U::eRotation), 10, 20, 30);
    utilities.SetRotationAxis(VQmtVector4(0, 0, 90));
    ExpectXYZ(mNode->GetPostRotation(VQmtNode::eSourcePivotSet), 0, 0, 90);

    utilities.SetRotationType(U::eSpherical);
    // Starts as a different order, so the expected value can only come from the call.
    ERotationOrder order = eEULER_XYZ;
    mNode->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
    EXPECT_EQ(eSPHERIC_XYZ, order);
    // The clamp type follows the rotation type; under eEuler it was eRotationClampType0.
    EXPECT_EQ(U::eRotationClampType1, utilities.GetRotationClampType());
}

TEST_F(VQmtLimitsUtilitiesTest, EndPointPrefersChildrenOfTheNodesOwnKind)
{
    VQmtNode* limb = Skeleton("limb", 1);
    VQmtNode* childLimb = Skeleton("childLimb", 1);
    VQmtNode* meshChild = VQmtNode::Create(mScene, "meshChild");
    meshChild->SetNodeAttribute(VQmtMesh::Create(mManager.get(), "mesh"));
    limb->AddChild(childLimb);
    limb->AddChild(meshChild);
    // The mesh child is twice as far away, at 20 against 10, yet the skeleton child wins because
    // limb carries a skeleton too.
    SetDouble3(childLimb, "Lcl Translation", 0, 10, 0);
    SetDouble3(meshChild, "Lcl Translation", 0, 20, 0);

    U utilities(limb->GetLimits());
    const VQmtVector4 end = utilities.GetEndPointTranslation(limb);
    ExpectXYZ(end, 0, 10, 0);
    // The end point is a position, hence w is 1, also for a node without children.
    EXPECT_DOUBLE_EQ(1.0, end[3]);

    // A plain node falls back on the longest child of any kind.
    VQmtNode* plain = VQmtNode::Create(mScene, "plain");
    VQmtNode* first = VQmtNode::Create(mScene, "first");
    VQmtNode* second = VQmtNode::Create(mScene, "second");
    VQmtNode* third = Skeleton("third", 1);
    plain->AddChild(first);
    plain->AddChild(second);
    plain->AddChild(third);
    // first and second tie at length 3 and the one added first wins. third is longer, at 9, but is
    // passed over: it carries a skeleton, while plain and the other two have no attribute.
    SetDouble3(first, "Lcl Translation", 3, 0, 0);
    SetDouble3(second, "Lcl Translation", 0, 3, 0);
    SetDouble3(third, "Lcl Translation", 0, 0, 9);
    // The utilities were built on limb's limits; the node passed in decides whose children are
    // searched.
    ExpectXYZ(utilities.GetEndPointTranslation(plain), 3, 0, 0);

    VQmtNode* leaf = VQmtNode::Create(mScene, "leaf");
    const VQmtVector4 site = utilities.GetEndPointTranslation(leaf);
    ExpectXYZ(site, 0, 0, 0);
    EXPECT_DOUBLE_EQ(1.0, site[3]);
}

TEST_F(VQmtLimitsUtilitiesTest, UpdateAutomaticDerivesTheBoneFrame)
{
    // Has no parent to measure from, so the update must leave the axis length at its initial 1.
    VQmtNode* orphan = VQmtNode::Create(mManager.get(), "orphan");
    U orphanLimits(orphan->GetLimits());
    orphanLimits.UpdateAutomatic(orphan);
    EXPECT_DOUBLE_EQ(1.0, orphanLimits.GetAxisLength());

    // mNode lies 5 away from its parent, which keeps the rotation type Euler. Its local rotation
    // becomes the pre-rotation, and its local translation and scaling become limit values.
    SetDouble3(mNode, "Lcl Translation", 0, 5, 0);
    SetDouble3(mNode, "Lcl Rotation", 0, 0, 30);
    SetDouble3(mNode, "Lcl Scaling", 2, 2, 2);
    U utilities(mNode->GetLimits());
    utilities.UpdateAutomatic(mNode);
    ExpectXYZ(mNode->GetPreRotation(VQmtNode::eSourcePivotSet), 0, 0, 30);
    ExpectXYZ(mNode->GetPostRotation(VQmtNode::eSourcePivotSet), 0, 0, 0);
    // mNode has no children, so its end point is its own origin and the length drops from 1 to 0.
    EXPECT_DOUBLE_EQ(0.0, utilities.GetAxisLength());
    EXPECT_EQ(U::eEuler, utilities.GetRotationType());
    ExpectXYZ(utilities.GetMin(U::eTranslation), 0, 5, 0);
    ExpectXYZ(utilities.GetMax(U::eScaling), 2, 2, 2);

    // At the parent's position the joint becomes spherical.
    VQmtNode* still = VQmtNode::Create(mScene, "still");
    mParent->AddChild(still);
    // No translation is set on this node, so it coincides with its parent.
    U stillLimits(still->GetLimits());
    stillLimits.UpdateAutomatic(still);
    EXPECT_EQ(U::eSpherical, stillLimits.GetRotationType());

    // Active limits are left alone.
    VQmtNode* locked = VQmtNode::Create(mScene, "locked");
    mParent->AddChild(locked);
    SetDouble3(locked, "Lcl Translation", 1, 0, 0);
    U lockedLimits(locked->GetLimits());
    // Must come before the update. Otherwise the translation of 1 in x would be taken over as the
    // minimum and the axis length would be recomputed.
    for (U::ELimitType type : {U::eTranslation, U::eRotation, U::eScaling}) {
        lockedLimits.SetAuto(type, false);
    }
    lockedLimits.UpdateAutomatic(locked);
    ExpectXYZ(lockedLimits.GetMin(U::eTranslation), 0, 0, 0);
    EXPECT_DOUBLE_EQ(1.0, lockedLimits.GetAxisLength());
}

TEST(VQmtLimitsUtilitiesEuler, AnglesIncludingTheGimbalCases)
{
    struct Case
    {
        // Rows hold the rotated axes: for 45 degrees about z, row 0 is (cos, sin, 0). A transposed
        // matrix would flip the sign of the angles.
        double matrix[3][3];
        double x, y, z;
    };
    // Sine and cosine of 45 degrees are equal, so one constant fills both places.
    const double c = std::sqrt(0.5);
    const Case cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0, 0, 0},   {{{c, c, 0}, {-c, c, 0}, {0, 0, 1}}, 0, 0, 45},
        {{{1, 0, 0}, {0, c, c}, {0, -c, c}}, 45, 0, 0}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, 0, -90, 0},
        {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, 0, 90, 0},
    };
    for (const Case& test : cases) {
        const VQmtVector4 angles = U::EulerFromMatrix(test.matrix);
        EXPECT_NEAR(test.x, angles[0], 1e-9);
        EXPECT_NEAR(test.y, angles[1], 1e-9);
        EXPECT_NEAR(test.z, angles[2], 1e-9);
    }
}
