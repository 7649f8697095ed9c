#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/graph/VQmtSystemUnit.h"

namespace {

const VQmtNode::EPivotSet kSource = VQmtNode::eSourcePivotSet;

class UnitConversionTest : public NodeTransformFixture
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

    VQmtNode* mRoot = nullptr;
    VQmtNode* mChild = nullptr;
    VQmtNode* mGrandChild = nullptr;
};

TEST_F(UnitConversionTest, CentimetresToMetresScalesTheDirectChildren)
{
    SetVector(mChild, "Lcl Translation", 100, 0, 0);
    SetVector(mGrandChild, "Lcl Translation", 50, 0, 0);
    VQmtProperty t = mChild->FindProperty("Lcl Translation");
    ASSERT_NE(nullptr, t.GetVFCurveNode(true, "Default"));
    VFCurve* x = t.GetVFCurve("X", "Default");
    ASSERT_NE(nullptr, x);
    x->KeySetValue(x->KeyInsert(VTime(0)), 200.0f);

    VQmtSystemUnit::m.ConvertChildren(mRoot, VQmtSystemUnit::cm, VQmtSystemUnit::DefaultConversionOptions);

    VQmtVector4 v;
    ExpectXYZ(mChild->GetDefaultT(v), 1, 0, 0, 1e-9);
    ExpectXYZ(mChild->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-9);
    ExpectXYZ(mGrandChild->GetDefaultT(v), 50, 0, 0, 1e-9);
    EXPECT_NEAR(2.0, x->KeyGetValue(0), 1e-5);
}

TEST_F(UnitConversionTest, PivotsKeepTheShapeOfTheTransform)
{
    SetVector(mChild, "Lcl Translation", 10, 20, 30);
    SetVector(mChild, "Lcl Rotation", 30, 45, 60);
    SetVector(mChild, "Lcl Scaling", 2, 3, 4);
    mChild->SetRotationPivot(kSource, VQmtVector4(1, 2, 3));
    mChild->SetScalingPivot(kSource, VQmtVector4(-1, 0, 2));
    mChild->SetRotationOffset(kSource, VQmtVector4(5, 0, 0));
    mChild->UpdatePropertiesFromPivotsAndLimits();
    SetVector(mGrandChild, "Lcl Translation", 7, 8, 9);
    const VQmtVector4 before = mGrandChild->GetGlobalFromDefaultTake().GetT();

    VQmtSystemUnit::m.ConvertChildren(mRoot, VQmtSystemUnit::cm, VQmtSystemUnit::DefaultConversionOptions);

    mChild->InvalidateTransformCaches();
    mGrandChild->InvalidateTransformCaches();
    ExpectXYZ(mGrandChild->GetGlobalFromDefaultTake().GetT(), before[0] / 100, before[1] / 100,
              before[2] / 100, 1e-9);
}

TEST_F(UnitConversionTest, EqualUnitsAndUninheritedScaling)
{
    SetVector(mChild, "Lcl Translation", 100, 0, 0);
    VQmtSystemUnit::cm.ConvertChildren(mRoot, VQmtSystemUnit(1.0 + 1e-7), VQmtSystemUnit::DefaultConversionOptions);
    VQmtVector4 v;
    ExpectXYZ(mChild->GetDefaultT(v), 100, 0, 0);

    mGrandChild->SetTransformationInheritType(eINHERIT_Rrs);
    VQmtSystemUnit::VQmtUnitConversionOptions options = VQmtSystemUnit::DefaultConversionOptions;
    VQmtSystemUnit::m.ConvertChildren(mRoot, VQmtSystemUnit::cm, options);
    ExpectXYZ(mGrandChild->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-9);

    options.mScaleUninheritedNodes = false;
    VQmtSystemUnit::km.ConvertChildren(mRoot, VQmtSystemUnit::m, options);
    ExpectXYZ(mGrandChild->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-9);
}

TEST_F(UnitConversionTest, CameraClipPlanesScale)
{
    VQmtCamera* camera = VQmtCamera::Create(mManager.get(), "camera");
    ASSERT_NE(nullptr, camera);
    mGrandChild->SetNodeAttribute(camera);
    camera->SetNearPlane(10);
    camera->SetFarPlane(4000);
    VQmtSystemUnit(1.0).ConvertChildren(mRoot, VQmtSystemUnit(0.1), VQmtSystemUnit::DefaultConversionOptions);
    EXPECT_NEAR(1.0, camera->GetNearPlane(), 1e-9);
    EXPECT_NEAR(400.0, camera->GetFarPlane(), 1e-9);
}

} // namespace
