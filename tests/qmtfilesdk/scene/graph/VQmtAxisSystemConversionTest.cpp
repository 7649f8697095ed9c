#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtAxisSystem.h"

namespace {

const VQmtNode::EPivotSet kSource = VQmtNode::eSourcePivotSet;

class AxisConversionTest : public NodeTransformFixture
{
protected:
    void SetUp() override
    {
        NodeTransformFixture::SetUp();
        mRoot = MakeNode("RootNode");
        mChild = MakeNode("child");
        mGrandChild = MakeNode("grandchild");
        Attach(mRoot, mChild);
        Attach(mChild, mGrandChild);
    }

    static VQmtVector4 Translation(VQmtNode* node)
    {
        VQmtVector4 t;
        return node->GetDefaultT(t);
    }

    VQmtNode* mRoot = nullptr;
    VQmtNode* mChild = nullptr;
    VQmtNode* mGrandChild = nullptr;
};

TEST_F(AxisConversionTest, YUpToZUpTurnsTheDirectChildrenOnly)
{
    SetVector(mChild, "Lcl Translation", 1, 2, 3);
    SetVector(mGrandChild, "Lcl Translation", 4, 5, 6);
    const VQmtXMatrix before = mGrandChild->GetGlobalFromDefaultTake();

    VQmtAxisSystem::HoxaZUp.ConvertChildren(mRoot, VQmtAxisSystem::HoxaYUp);

    ExpectXYZ(Translation(mChild), 1, -3, 2);
    ExpectXYZ(Translation(mGrandChild), 4, 5, 6);
    ExpectXYZ(mChild->GetPreRotation(kSource), 90, 0, 0, 1e-9);
    EXPECT_TRUE(mChild->GetRotationActive());
    // The grandchild's world position is the old one carried into Z-up.
    const VQmtVector4 p = before.GetT();
    ExpectXYZ(mGrandChild->GetGlobalFromDefaultTake().GetT(), p[0], -p[2], p[1], 1e-9);
}

TEST_F(AxisConversionTest, SameSystemChangesNothing)
{
    SetVector(mChild, "Lcl Translation", 1, 2, 3);
    VQmtAxisSystem::HoxaYUp.ConvertChildren(mRoot, VQmtAxisSystem::HoxaYUp);
    ExpectXYZ(Translation(mChild), 1, 2, 3);
    EXPECT_FALSE(mChild->GetRotationActive());
}

TEST_F(AxisConversionTest, ZUpToYUpGivesMinusNinetyPreRotation)
{
    VQmtAxisSystem::HoxaYUp.ConvertChildren(mRoot, VQmtAxisSystem::HoxaZUp);
    ExpectXYZ(mChild->GetPreRotation(kSource), -90, 0, 0, 1e-9);
}

TEST_F(AxisConversionTest, TranslationCurvesFollowTheMapping)
{
    VQmtProperty t = mChild->FindProperty("Lcl Translation");
    ASSERT_NE(nullptr, t.GetVFCurveNode(true, "Default"));
    VFCurve* y = t.GetVFCurve("Y", "Default");
    VFCurve* z = t.GetVFCurve("Z", "Default");
    ASSERT_NE(nullptr, y);
    ASSERT_NE(nullptr, z);
    const int k = y->KeyInsert(VTime(0));
    y->KeySetValue(k, 7.0f);
    z->KeyClear();
    z->SetValue(5.0f);

    VQmtAxisSystem::HoxaZUp.ConvertChildren(mRoot, VQmtAxisSystem::HoxaYUp);

    // New Y = -old Z (no keys: default negated); new Z = old Y (keyed).
    VFCurve* newY = t.GetVFCurve("Y", "Default");
    VFCurve* newZ = t.GetVFCurve("Z", "Default");
    EXPECT_EQ(0, newY->KeyGetCount());
    EXPECT_FLOAT_EQ(-5.0f, newY->GetValue());
    ASSERT_EQ(1, newZ->KeyGetCount());
    EXPECT_FLOAT_EQ(7.0f, newZ->KeyGetValue(0));
}

TEST_F(AxisConversionTest, MirrorFlipsLimitsRotationsAndKeepsPreRotation)
{
    SetVector(mChild, "Lcl Translation", 2, 3, 4);
    SetVector(mChild, "Lcl Rotation", 10, 20, 30);
    VQmtLimits& limits = mChild->GetLimits()->mTranslationLimits;
    limits.SetLimitMin(VQmtVector4(-1, -2, -3));
    limits.SetLimitMax(VQmtVector4(5, 6, 7));
    limits.SetLimitMinActive(true, false, false);
    limits.SetLimitMaxActive(false, true, false);

    VQmtMatrix C;
    C.SetIdentity();
    VQmtAxisSystem::DirectX.GetConversionMatrix(VQmtAxisSystem::OpenGL, C);
    int flipped = -1;
    for (int i = 0; i < 3; ++i)
        if (C.Get(i, i) < 0)
            flipped = i;
    ASSERT_GE(flipped, 0);

    VQmtAxisSystem::DirectX.ConvertChildren(mRoot, VQmtAxisSystem::OpenGL);

    const double t[3] = {2, 3, 4};
    const double r[3] = {10, 20, 30};
    const double mins[3] = {-1, -2, -3};
    const double maxs[3] = {5, 6, 7};
    const VQmtVector4 newT = Translation(mChild);
    VQmtVector4 newR;
    mChild->GetDefaultR(newR);
    const VQmtVector4 newMin = limits.GetLimitMin();
    const VQmtVector4 newMax = limits.GetLimitMax();
    for (int i = 0; i < 3; ++i) {
        const bool f = i == flipped;
        EXPECT_NEAR(f ? -t[i] : t[i], newT[i], 1e-9);
        // The mirror keeps the angle about the mirrored axis, turns the others.
        EXPECT_NEAR(f ? r[i] : -r[i], newR[i], 1e-9);
        EXPECT_NEAR(f ? -maxs[i] : mins[i], newMin[i], 1e-9);
        EXPECT_NEAR(f ? -mins[i] : maxs[i], newMax[i], 1e-9);
    }
    ExpectXYZ(mChild->GetPreRotation(kSource), 0, 0, 0, 1e-9);
}

} // namespace
