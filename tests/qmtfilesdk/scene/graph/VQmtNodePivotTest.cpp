#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/math/VPLTransform.h"
#include "scene/attributes/VQmtNodeLimits.h"

namespace {

class NodePivotTest : public NodeTransformFixture
{
};

using Set = VQmtNode::EPivotSet;
const Set kSource = VQmtNode::eSourcePivotSet;
const Set kDestination = VQmtNode::eDestinationPivotSet;

TEST_F(NodePivotTest, NewNodeReadsDefaultsFromBothSets)
{
    VQmtNode* node = MakeNode("n");
    for (Set set : {kSource, kDestination}) {
        ExpectXYZ(node->GetRotationOffset(set), 0, 0, 0);
        EXPECT_DOUBLE_EQ(1.0, node->GetRotationPivot(set)[3]);
        ExpectXYZ(node->GetPreRotation(set), 0, 0, 0);
        ExpectXYZ(node->GetPostRotation(set), 0, 0, 0);
        ExpectXYZ(node->GetScalingPivot(set), 0, 0, 0);
        ExpectXYZ(node->GetGeometricTranslation(set), 0, 0, 0);
        ExpectXYZ(node->GetGeometricScaling(set), 1, 1, 1);
        ERotationOrder order = eEULER_ZYX;
        node->GetRotationOrder(set, order);
        EXPECT_EQ(eEULER_XYZ, order);
        EXPECT_FALSE(node->GetUseRotationSpaceForLimitOnly(set));
        EXPECT_FALSE(node->GetUseQuaternionForInterpolation(set));
        VQmtNode::EPivotState state = VQmtNode::ePivotStateInUse;
        node->GetPivotState(set, state);
        EXPECT_EQ(VQmtNode::ePivotStateNotInUse, state);
    }
}

TEST_F(NodePivotTest, SourceSetIsMirroredInThePLTransform)
{
    VQmtNode* node = MakeNode("n");
    VPLTransform& t = node->GetPLTransform();
    node->SetRotationPivot(kSource, VQmtVector4(0, 0, 0, 1));
    EXPECT_EQ(0u, t.mPivotFlags & VPLTransform::eROTATION_PIVOT);

    node->SetRotationPivot(kSource, VQmtVector4(1, 2, 3, 1));
    EXPECT_NE(0u, t.mPivotFlags & VPLTransform::eROTATION_PIVOT);
    EXPECT_DOUBLE_EQ(2.0, t.mRotationPivot[1]);
    node->SetRotationPivot(kSource, VQmtVector4(0, 0, 0, 1));
    EXPECT_EQ(0u, t.mPivotFlags & VPLTransform::eROTATION_PIVOT);
    ExpectXYZ(node->GetRotationPivot(kSource), 0, 0, 0);

    // The destination set never reaches the PL transform.
    node->SetScalingOffset(kDestination, VQmtVector4(5, 5, 5));
    node->SetRotationOrder(kDestination, eEULER_YXZ);
    EXPECT_EQ(0u, t.mPivotFlags & VPLTransform::eSCALING_OFFSET);
    EXPECT_EQ(0, t.mRotationOrder.GetOrderCode());
    ExpectXYZ(node->GetScalingOffset(kDestination), 5, 5, 5);

    node->SetRotationOrder(kSource, eEULER_YXZ);
    EXPECT_EQ(6, t.mRotationOrder.GetOrderCode());
    node->SetRotationOrder(kSource, eEULER_XYZ);
    EXPECT_EQ(0, t.mRotationOrder.GetOrderCode());
    ERotationOrder order = eEULER_ZYX;
    node->GetRotationOrder(kSource, order);
    EXPECT_EQ(eEULER_XYZ, order);
}

TEST_F(NodePivotTest, PreRotationIsAnEulerXYZMatrixWhateverTheOrder)
{
    VQmtNode* node = MakeNode("n");
    node->SetRotationOrder(kSource, eEULER_ZYX);
    node->SetPreRotation(kSource, VQmtVector4(90, 0, 0, 0));
    const VPLTransform& t = node->GetPLTransform();
    EXPECT_NE(0u, t.mRotationSpaceFlags & VPLTransform::ePRE_ROTATION);
    // Rows of a 90 degree turn about X: (1,0,0), (0,0,1), (0,-1,0).
    const double expected[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(expected[i][j], t.mPreRotation[i][j], 1e-12);
        }
    }
}

TEST_F(NodePivotTest, ResetPivotSetReachesDescendantsAndKeepsTheOrder)
{
    VQmtNode* parent = MakeNode("parent");
    VQmtNode* child = MakeNode("child");
    Attach(parent, child);
    for (VQmtNode* node : {parent, child}) {
        node->SetRotationOrder(kSource, eEULER_ZXY);
        node->SetRotationPivot(kSource, VQmtVector4(1, 1, 1));
        node->SetGeometricScaling(kSource, VQmtVector4(2, 2, 2));
        node->SetUseRotationSpaceForLimitOnly(kSource, true);
    }
    parent->ResetPivotSet(kSource);
    for (VQmtNode* node : {parent, child}) {
        ExpectXYZ(node->GetRotationPivot(kSource), 0, 0, 0);
        ExpectXYZ(node->GetGeometricScaling(kSource), 1, 1, 1);
        ERotationOrder order = eEULER_XYZ;
        node->GetRotationOrder(kSource, order);
        EXPECT_EQ(eEULER_ZXY, order);
        EXPECT_EQ(0, node->GetPLTransform().mRotationOrder.GetOrderCode());
        EXPECT_FALSE(node->GetPLTransform().mRotationSpaceForLimitOnly);
        EXPECT_EQ(0u, node->GetPLTransform().mPivotFlags);
    }
}

TEST_F(NodePivotTest, DestinationSetIsLoadedOnRequest)
{
    VQmtNode* node = MakeNode("n");
    node->SetRotationOffset(kDestination, VQmtVector4(4, 0, 0));
    node->SetRotationOrder(kDestination, eEULER_ZYX);
    node->PivotSetToPLTransform(kDestination);
    EXPECT_NE(0u, node->GetPLTransform().mPivotFlags & VPLTransform::eROTATION_OFFSET);
    EXPECT_EQ(10, node->GetPLTransform().mRotationOrder.GetOrderCode());
    node->PivotSetToPLTransform(kSource);
    EXPECT_EQ(0u, node->GetPLTransform().mPivotFlags);
    EXPECT_EQ(0, node->GetPLTransform().mRotationOrder.GetOrderCode());
}

TEST_F(NodePivotTest, PropertiesAndPivotsRoundTrip)
{
    VQmtNode* node = MakeNode("n");
    SetVector(node, "RotationPivot", 1, 2, 3);
    SetVector(node, "PostRotation", 0, 45, 0);
    SetVector(node, "GeometricScaling", 2, 2, 2);
    SetEnum(node, "RotationOrder", 4);
    SetBool(node, "RotationActive", true);
    SetBool(node, "TranslationMaxX", true);
    SetVector(node, "TranslationMax", 5, 0, 0);
    node->SetRotationOffset(kDestination, VQmtVector4(9, 9, 9));
    node->UpdatePivotsAndLimitsFromProperties();

    ExpectXYZ(node->GetRotationPivot(kSource), 1, 2, 3);
    ExpectXYZ(node->GetPostRotation(kSource), 0, 45, 0);
    ExpectXYZ(node->GetGeometricScaling(kSource), 2, 2, 2);
    ERotationOrder order = eEULER_XYZ;
    node->GetRotationOrder(kSource, order);
    EXPECT_EQ(eEULER_ZXY, order);
    ExpectXYZ(node->GetRotationOffset(kDestination), 0, 0, 0);
    EXPECT_TRUE(node->GetLimits()->GetRotationLimitActive());
    bool x = false, y = true, z = true;
    node->GetLimits()->mTranslationLimits.GetLimitMaxActive(x, y, z);
    EXPECT_TRUE(x);
    EXPECT_FALSE(y);
    EXPECT_DOUBLE_EQ(5.0, node->GetLimits()->mTranslationLimits.GetLimitMax()[0]);

    // And back: a fresh node takes the values through its properties.
    node->SetScalingPivot(kSource, VQmtVector4(7, 8, 9));
    node->GetLimits()->SetScalingLimitActive(true);
    node->UpdatePropertiesFromPivotsAndLimits();
    double v[3] = {};
    ASSERT_TRUE(node->FindProperty("ScalingPivot").Get(v, eQmtDouble3));
    EXPECT_DOUBLE_EQ(8.0, v[1]);
    bool active = false;
    ASSERT_TRUE(node->FindProperty("ScalingActive").Get(&active, eQmtBool));
    EXPECT_TRUE(active);
    int value = 0;
    ASSERT_TRUE(node->FindProperty("RotationOrder").Get(&value, eQmtEnum));
    EXPECT_EQ(4, value);
}

TEST_F(NodePivotTest, NeutralPropertiesLeaveThePivotsButCopyTheLimits)
{
    VQmtNode* node = MakeNode("n");
    node->SetRotationPivot(kSource, VQmtVector4(1, 1, 1));
    node->SetRotationOffset(kDestination, VQmtVector4(2, 2, 2));
    SetBool(node, "ScalingMinZ", true);
    node->UpdatePivotsAndLimitsFromProperties();
    ExpectXYZ(node->GetRotationPivot(kSource), 1, 1, 1);
    ExpectXYZ(node->GetRotationOffset(kDestination), 2, 2, 2);
    bool x = true, y = true, z = false;
    node->GetLimits()->mScalingLimits.GetLimitMinActive(x, y, z);
    EXPECT_FALSE(x);
    EXPECT_TRUE(z);
}

TEST_F(NodePivotTest, QuaternionPropertySwitchesEveryTakesRotation)
{
    VQmtNode* node = MakeNode("n");
    VQmtProperty rotation = node->FindProperty("Lcl Rotation");
    rotation.CreateVFCurveNode("Default");
    node->CreateTakeNode(const_cast<char*>("A"));
    SetBool(node, "QuaternionInterpolate", true);
    node->UpdatePivotsAndLimitsFromProperties();
    EXPECT_TRUE(node->GetUseQuaternionForInterpolation(kSource));
    for (int i = 0; i < node->GetTakeNodeCount(); ++i) {
        VFCurveNode* r = node->GetTakeNode(i)->GetVFCurveNode()->FindRecursive("R");
        ASSERT_NE(nullptr, r) << i;
        EXPECT_TRUE(r->GetUseQuaternion()) << i;
    }
}

} // namespace
