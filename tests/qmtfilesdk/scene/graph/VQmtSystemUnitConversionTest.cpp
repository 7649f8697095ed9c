/*
 * Checks that converting between system units changes stored numbers while the geometry keeps its
 * physical size. The factor is the old unit divided by the new one, so centimetres to metres gives
 * 0.01. The first group calls ConvertChildren on a chain of nodes and looks at transforms, curves,
 * clusters, limits and cameras. The second builds a whole scene and calls ConvertScene, which
 * takes the old unit from the global settings, records the new one there and converts poses and
 * lights too. Direct children take the factor into translation and scaling, and deeper nodes
 * normally inherit it.
 */
#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "base/math/VQmtSystemUnit.h"

#include <initializer_list>
#include <tuple>

namespace {

const VQmtNode::EPivotSet kSource = VQmtNode::eSourcePivotSet;

class UnitConversionTest : public NodeChainFixture
{
};

TEST_F(UnitConversionTest, CentimetresToMetresScalesTheDirectChildren)
{
    // The child's 100 becomes 1 and its scaling 0.01. The grandchild's 50 has to stay, because the
    // parent's new scaling already turns it into 0.5 metres; scaling it as well would apply the
    // factor twice.
    SetVector(mChild, "Lcl Translation", 100, 0, 0);
    SetVector(mGrandChild, "Lcl Translation", 50, 0, 0);
    VQmtProperty t = mChild->FindProperty("Lcl Translation");
    // Passing true makes the curve node if it is not there yet, so the X curve can be fetched on
    // the next line.
    ASSERT_NE(nullptr, t.GetVFCurveNode(true, "Default"));
    VFCurve* x = t.GetVFCurve("X", "Default");
    ASSERT_NE(nullptr, x);
    // KeyInsert returns the index of the new key, which KeySetValue needs. The key holds 200 while
    // the property holds 100, so the check for 2.0 shows that keys are converted in their own
    // right.
    x->KeySetValue(x->KeyInsert(VTime(0)), 200.0f);

    VQmtSystemUnit::m.ConvertChildren(mRoot, VQmtSystemUnit::cm, VQmtSystemUnit::DefaultConversionOptions);

    VQmtVector4 v;
    ExpectXYZ(mChild->GetDefaultT(v), 1, 0, 0, 1e-9);
    ExpectXYZ(mChild->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-9);
    ExpectXYZ(mGrandChild->GetDefaultT(v), 50, 0, 0, 1e-9);
    // Key values are set as floats, hence the wider tolerance than for the double properties.
    EXPECT_NEAR(2.0, x->KeyGetValue(0), 1e-5);
}

TEST_F(UnitConversionTest, PivotsKeepTheShapeOfTheTransform)
{
    SetVector(mChild, "Lcl Translation", 10, 20, 30);
    SetVector(mChild, "Lcl Rotation", 30, 45, 60);
    SetVector(mChild, "Lcl Scaling", 2, 3, 4);
    // Pivots and offset are lengths too. Together with a rotation and an uneven scaling they
    // affect where the grandchild ends up, so leaving one of them unscaled would move it off the
    // expected point.
    mChild->SetRotationPivot(kSource, VQmtVector4(1, 2, 3));
    mChild->SetScalingPivot(kSource, VQmtVector4(-1, 0, 2));
    mChild->SetRotationOffset(kSource, VQmtVector4(5, 0, 0));
    mChild->UpdatePropertiesFromPivotsAndLimits();
    SetVector(mGrandChild, "Lcl Translation", 7, 8, 9);
    // The global position has to be read before the conversion, as it is the reference for the
    // final check.
    const VQmtVector4 before = mGrandChild->GetGlobalFromDefaultTake().GetT();

    VQmtSystemUnit::m.ConvertChildren(mRoot, VQmtSystemUnit::cm, VQmtSystemUnit::DefaultConversionOptions);

    // Reading the earlier global may have filled the caches. They are dropped so that the second
    // reading is computed from the converted properties.
    mChild->InvalidateTransformCaches();
    mGrandChild->InvalidateTransformCaches();
    ExpectXYZ(mGrandChild->GetGlobalFromDefaultTake().GetT(), before[0] / 100, before[1] / 100, before[2] / 100, 1e-9);
}

TEST_F(UnitConversionTest, SkinClusterMatricesScaleTheirTranslations)
{
    // The cluster is reached from the node through its attribute, the mesh, then the skin and the
    // connection between skin and cluster. The mesh sits on the grandchild, so clusters are
    // converted even on a node whose own translation is left alone.
    VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "mesh");
    mGrandChild->SetNodeAttribute(mesh);
    VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
    mesh->AddDeformer(skin);
    VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "cluster");
    skin->GetRootProperty().ConnectSrcObject(cluster);
    VQmtXMatrix m;
    // The three matrices use different axes and lengths, so a matrix that is skipped, scaled twice
    // or mixed up with another gives a wrong vector.
    m.SetT(VQmtVector4(100, 0, 0));
    cluster->SetTransformMatrix(m);
    m.SetT(VQmtVector4(0, 200, 0));
    cluster->SetTransformLinkMatrix(m);
    m.SetT(VQmtVector4(0, 0, 300));
    cluster->SetTransformAssociateModelMatrix(m);

    VQmtSystemUnit::m.ConvertChildren(mRoot, VQmtSystemUnit::cm, VQmtSystemUnit::DefaultConversionOptions);

    cluster->GetTransformMatrix(m);
    ExpectXYZ(m.GetT(), 1, 0, 0, 1e-9);
    cluster->GetTransformLinkMatrix(m);
    ExpectXYZ(m.GetT(), 0, 2, 0, 1e-9);
    cluster->GetTransformAssociateModelMatrix(m);
    ExpectXYZ(m.GetT(), 0, 0, 3, 1e-9);
}

TEST_F(UnitConversionTest, EqualUnitsAndUninheritedScaling)
{
    SetVector(mChild, "Lcl Translation", 100, 0, 0);
    // A relative difference of 1e-7 counts as the same unit. Applying it would change 100 by about
    // 0.00001; instead the translation stays as it is.
    VQmtSystemUnit::cm.ConvertChildren(mRoot, VQmtSystemUnit(1.0 + 1e-7), VQmtSystemUnit::DefaultConversionOptions);
    VQmtVector4 v;
    ExpectXYZ(mChild->GetDefaultT(v), 100, 0, 0);

    // With this inherit type the grandchild does not receive the parent's scaling, so the
    // conversion has to write 0.01 into the node's own scaling.
    mGrandChild->SetTransformationInheritType(eINHERIT_Rrs);
    VQmtSystemUnit::VQmtUnitConversionOptions options = VQmtSystemUnit::DefaultConversionOptions;
    VQmtSystemUnit::m.ConvertChildren(mRoot, VQmtSystemUnit::cm, options);
    ExpectXYZ(mGrandChild->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-9);

    // With the option off such a node is passed over. Metres to kilometres would otherwise turn
    // its 0.01 into 0.00001.
    options.mScaleUninheritedNodes = false;
    VQmtSystemUnit::km.ConvertChildren(mRoot, VQmtSystemUnit::m, options);
    ExpectXYZ(mGrandChild->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-9);
}

// Limits bound the node's own values: they scale where the values scale.
TEST_F(UnitConversionTest, LimitsFollowTheValuesTheyBound)
{
    // A sibling of the grandchild that differs only in its inherit type, so the two can be
    // compared under the same parent.
    VQmtNode* uninherited = MakeNode("uninherited");
    Attach(mChild, uninherited);
    uninherited->SetTransformationInheritType(eINHERIT_Rrs);
    for (VQmtNode* node : {mChild, mGrandChild, uninherited}) {
        node->GetLimits()->mTranslationLimits.SetLimitMax(VQmtVector4(200, 0, 0));
        node->GetLimits()->mScalingLimits.SetLimitMin(VQmtVector4(0.5, 0.5, 0.5));
    }

    VQmtSystemUnit::m.ConvertChildren(mRoot, VQmtSystemUnit::cm, VQmtSystemUnit::DefaultConversionOptions);

    struct Case
    {
        VQmtNode* node;
        double translationMax;
        double scalingMin;
    };
    // The child has both values scaled: 200 * 0.01 = 2 and 0.5 * 0.01 = 0.005. The grandchild has
    // neither. The uninherited node keeps its translation limit, since its position still lies in
    // the parent's scaled space, but its scaling limit follows its own scaling to 0.005.
    for (const Case& c : {Case{mChild, 2, 0.005}, Case{mGrandChild, 200, 0.5}, Case{uninherited, 200, 0.005}}) {
        SCOPED_TRACE(c.node->GetName());
        ExpectXYZ(c.node->GetLimits()->mTranslationLimits.GetLimitMax(), c.translationMax, 0, 0, 1e-12);
        ExpectXYZ(c.node->GetLimits()->mScalingLimits.GetLimitMin(), c.scalingMin, c.scalingMin, c.scalingMin, 1e-15);
    }
    // The limits' properties follow.
    EXPECT_NEAR(0.005, mChild->ScalingMin.Get()[0], 1e-15);
    EXPECT_NEAR(0.5, mGrandChild->ScalingMin.Get()[0], 1e-15);

    // Through a conversion root nothing below it is scaled, nor limited anew.
    VQmtSystemUnit::km.ConvertChildren(mRoot, VQmtSystemUnit::m, true, VQmtSystemUnit::DefaultConversionOptions);
    // The extra true argument above selects the conversion root form. The limit stays at 2, where
    // scaling the child again would have given 0.002.
    ExpectXYZ(mChild->GetLimits()->mTranslationLimits.GetLimitMax(), 2, 0, 0, 1e-12);
}

TEST_F(UnitConversionTest, CameraClipPlanesScale)
{
    VQmtCamera* camera = VQmtCamera::Create(mManager.get(), "camera");
    ASSERT_NE(nullptr, camera);
    mGrandChild->SetNodeAttribute(camera);
    camera->SetNearPlane(10);
    camera->SetFarPlane(4000);
    // From 0.1 to 1.0 the factor is 0.1, so 10 becomes 1 and 4000 becomes 400. The camera hangs on
    // the grandchild, and its planes are converted although the scaling is carried by the parent.
    VQmtSystemUnit(1.0).ConvertChildren(mRoot, VQmtSystemUnit(0.1), VQmtSystemUnit::DefaultConversionOptions);
    EXPECT_NEAR(1.0, camera->GetNearPlane(), 1e-9);
    EXPECT_NEAR(400.0, camera->GetFarPlane(), 1e-9);
}

// Whole scenes: the unit recorded in the global settings, poses.
class UnitSceneConversionTest : public NodeTransformFixture
{
protected:
    // The base class goes first because the manager it provides is used right after. A failed
    // ASSERT in here keeps the test body from running on a half-built scene.
    void SetUp() override
    {
        NodeTransformFixture::SetUp();
        mScene = VQmtScene::Create(mManager.get(), "scene");
        ASSERT_NE(nullptr, mScene);
        mScene->GetGlobalSettings()->SetSystemUnit(VQmtSystemUnit::cm);
        mChild = MakeNode("child");
        mOther = MakeNode("other");
        mGrandChild = MakeNode("grandchild");
        ASSERT_TRUE(mScene->GetRootNode()->AddChild(mChild));
        ASSERT_TRUE(mScene->GetRootNode()->AddChild(mOther));
        ASSERT_TRUE(mChild->AddChild(mGrandChild));
        SetVector(mChild, "Lcl Translation", 100, 0, 0);
        SetVector(mGrandChild, "Lcl Translation", 50, 0, 0);

        // A global entry, a local one of a root child, a local one deeper.
        mG = VQmtMatrix(VQmtVector4(10, 20, 30), VQmtVector4(0, 90, 0), VQmtVector4(2, 2, 2));
        // Both local matrices match the translations set on their nodes above. The global one has
        // a rotation and a scaling as well, so scaling only its translation would not pass for
        // converting the whole matrix.
        mLocalChild = VQmtMatrix(VQmtVector4(100, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
        mLocalDeep = VQmtMatrix(VQmtVector4(50, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
        mPose = VQmtPose::Create(mScene, "pose");
        ASSERT_NE(nullptr, mPose);
        // Add returns the index of the new entry. Pinning 0, 1 and 2 matters because the expected
        // lists below depend on the order.
        ASSERT_EQ(0, mPose->Add(mOther, mG));
        ASSERT_EQ(1, mPose->Add(mChild, mLocalChild, true));
        ASSERT_EQ(2, mPose->Add(mGrandChild, mLocalDeep, true));
    }

    // The recorded factor is 1 for centimetres and 100 for metres.
    double SceneScale() { return mScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(); }

    // Entries in order: node, local flag, matrix.
    void ExpectPose(std::initializer_list<std::tuple<VQmtNode*, bool, VQmtMatrix>> entries)
    {
        // The count is checked first, so the loop never asks the pose for an entry it lacks.
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(static_cast<int>(entries.size()), mPose->GetEntryCount());
        int i = 0;
        for (const auto& entry : entries) {
            EXPECT_EQ(std::get<0>(entry), mPose->GetNode(i)) << i;
            EXPECT_EQ(std::get<1>(entry), mPose->IsLocalMatrix(i)) << i;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(std::get<2>(entry).Get(r, c), mPose->GetMatrix(i).Get(r, c), 1e-9)
                        << i << ": " << r << "," << c;
            ++i;
        }
    }

    // The first three columns scaled by f: the matrix followed by a uniform
    // scaling.
    static VQmtMatrix Scaled(VQmtMatrix m, double f)
    {
        // The matrix is passed by value, so the fixture's originals stay usable as expectations.
        // The last column is left alone, while the translation in the last row is scaled with the
        // other rows.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                m.Set(r, c, m.Get(r, c) * f);
        return m;
    }

    VQmtScene* mScene = nullptr;
    VQmtNode* mChild = nullptr;
    VQmtNode* mOther = nullptr;
    VQmtNode* mGrandChild = nullptr;
    VQmtPose* mPose = nullptr;
    VQmtMatrix mG, mLocalChild, mLocalDeep;
};

TEST_F(UnitSceneConversionTest, CentimetresToMetresConvertsChildrenAndPoses)
{
    // The child hangs directly on the root node, so its local pose matrix serves as its global
    // one. It is therefore expected back as a global entry with 100 scaled to 1, while the
    // grandchild's entry keeps its local 50.
    VQmtSystemUnit::m.ConvertScene(mScene, VQmtSystemUnit::DefaultConversionOptions);

    VQmtVector4 v;
    ExpectXYZ(mChild->GetDefaultT(v), 1, 0, 0, 1e-9);
    ExpectXYZ(mChild->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-9);
    ExpectXYZ(mGrandChild->GetDefaultT(v), 50, 0, 0, 1e-9);
    EXPECT_NEAR(100.0, SceneScale(), 1e-12);
    // The deeper local entry stays; the others become globals at the end,
    // in reverse order.
    ExpectPose({{mGrandChild, true, mLocalDeep},
                {mChild, false, Scaled(mLocalChild, 0.01)},
                {mOther, false, Scaled(mG, 0.01)}});
}

TEST_F(UnitSceneConversionTest, EqualUnitOrNoSceneChangesNothing)
{
    // Neither a nearly equal unit nor a null scene may change anything. The exact comparison of
    // the recorded factor below shows that not even 1.0000001 was written to the settings.
    VQmtSystemUnit(1.0 + 1e-7).ConvertScene(mScene, VQmtSystemUnit::DefaultConversionOptions);
    VQmtSystemUnit::m.ConvertScene(nullptr, VQmtSystemUnit::DefaultConversionOptions);

    VQmtVector4 v;
    ExpectXYZ(mChild->GetDefaultT(v), 100, 0, 0);
    EXPECT_EQ(1.0, SceneScale());
    ExpectPose({{mOther, false, mG}, {mChild, true, mLocalChild}, {mGrandChild, true, mLocalDeep}});
}

TEST_F(UnitSceneConversionTest, ConversionRootCarriesTheScaling)
{
    VQmtNode* plain = MakeNode("Root");
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(plain));
    // A node named "Root" is not accepted as conversion root: it keeps its unit scaling and the
    // scene keeps its recorded unit. So the next conversion still starts from centimetres.
    VQmtSystemUnit::m.ConvertScene(mScene, plain, VQmtSystemUnit::DefaultConversionOptions);
    VQmtVector4 v;
    ExpectXYZ(plain->GetDefaultS(v), 1, 1, 1);
    EXPECT_EQ(1.0, SceneScale());

    VQmtNode* root = MakeNode("Qmt_Root");
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(root));
    ASSERT_TRUE(root->AddChild(mChild));
    // Now the whole factor goes into the conversion root. The child keeps translation 100 and
    // scaling 1, and its global position is 100 * 0.01 = 1.
    VQmtSystemUnit::m.ConvertScene(mScene, root, VQmtSystemUnit::DefaultConversionOptions);

    ExpectXYZ(root->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-12);
    ExpectXYZ(mChild->GetDefaultT(v), 100, 0, 0);
    ExpectXYZ(mChild->GetDefaultS(v), 1, 1, 1);
    EXPECT_NEAR(100.0, SceneScale(), 1e-12);
    mChild->InvalidateTransformCaches();
    ExpectXYZ(mChild->GetGlobalFromDefaultTake().GetT(), 1, 0, 0, 1e-9);
    // The child now hangs below the conversion root: its local entry stays.
    ExpectPose({{mChild, true, mLocalChild}, {mGrandChild, true, mLocalDeep}, {mOther, false, Scaled(mG, 0.01)}});
}

// Intensity follows the decay in the scene's current take (f = 0.5);
// photometric sizes always scale.
TEST_F(UnitSceneConversionTest, LightIntensityFollowsTheDecay)
{
    struct Case
    {
        int decay;
        bool adjust;
        double intensity;
    };
    // With f = 0.5 and a keyed intensity of 100, quadratic decay gives 100 * 0.5 * 0.5 = 25 and
    // cubic decay gives 12.5. Without decay, or with the adjustment switched off, the key stays at
    // 100.
    const Case cases[] = {{VQmtLight::eQuadratic, true, 25.0},
                          {VQmtLight::eCubic, true, 12.5},
                          {VQmtLight::eNone, true, 100.0},
                          {VQmtLight::eQuadratic, false, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decay);
        VQmtLight* light = VQmtLight::Create(mManager.get(), "light");
        ASSERT_NE(nullptr, light);
        mGrandChild->SetNodeAttribute(light);
        light->DecayType.Set(c.decay);
        VQmtProperty intensity = light->FindProperty("Intensity");
        // No take name is passed here, and the curve fetched next has to be the one the conversion
        // adjusts.
        ASSERT_NE(nullptr, intensity.GetVFCurveNode(true));
        VFCurve* curve = intensity.GetVFCurve();
        ASSERT_NE(nullptr, curve);
        curve->KeySetValue(curve->KeyInsert(VTime(0)), 100.0f);
        // The radius is a property added by name, not a member of the light. It goes from 4 to 2
        // in all four cases, also where the intensity is not adjusted.
        VQmtProperty radius = VQmtProperty::Create(light, "sphere_radius", DTDouble, "", true, nullptr);
        const double r = 4.0;
        ASSERT_TRUE(radius.Set(&r, eQmtDouble, false));

        VQmtSystemUnit::VQmtUnitConversionOptions options = VQmtSystemUnit::DefaultConversionOptions;
        options.mAdjustLightIntensity = c.adjust;
        // The conversion below records 2.0 in the scene. Without this reset the second round would
        // find equal units and convert nothing.
        mScene->GetGlobalSettings()->SetSystemUnit(VQmtSystemUnit(1.0));
        VQmtSystemUnit(2.0).ConvertScene(mScene, options);

        EXPECT_NEAR(c.intensity, curve->KeyGetValue(0), 1e-4);
        double after = 0.0;
        radius.Get(&after, eQmtDouble);
        EXPECT_NEAR(2.0, after, 1e-12);
    }
}

} // namespace
