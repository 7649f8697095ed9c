/*
 * Checks that converting between axis systems changes stored node data and still leaves the scene
 * in the same place in the new axes. The first fixture converts the children of a plain node chain
 * and looks at translations, pre-rotations, curves and limits. The second works on a whole scene,
 * where the source system comes from the global settings and pose entries have to be converted
 * too. Expected values are either written out by hand or built from the conversion matrix with a
 * product spelled out in the fixture.
 */
#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"

#include <initializer_list>
#include <tuple>

namespace {

// Pre-rotations are read from the source pivot set throughout, the set in which the tests expect
// the conversion to put its result.
const VQmtNode::EPivotSet kSource = VQmtNode::eSourcePivotSet;

VQmtVector4 Translation(VQmtNode* node)
{
    VQmtVector4 t;
    return node->GetDefaultT(t);
}

class AxisConversionTest : public NodeChainFixture
{
};

// Y-up to Z-up maps (x, y, z) to (x, -z, y), so the child's (1, 2, 3) becomes (1, -3, 2). The
// grandchild keeps its local values, because the child's new pre-rotation of 90 degrees about X
// carries everything below it.
TEST_F(AxisConversionTest, YUpToZUpTurnsTheDirectChildrenOnly)
{
    SetVector(mChild, "Lcl Translation", 1, 2, 3);
    SetVector(mGrandChild, "Lcl Translation", 4, 5, 6);
    // The world matrix has to be taken before the conversion, as it is the reference for the last
    // check.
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
    // Rotation staying inactive shows that no pre-rotation was set up at all, not merely one of
    // zero degrees.
    EXPECT_FALSE(mChild->GetRotationActive());
}

TEST_F(AxisConversionTest, ZUpToYUpGivesMinusNinetyPreRotation)
{
    VQmtAxisSystem::HoxaYUp.ConvertChildren(mRoot, VQmtAxisSystem::HoxaZUp);
    ExpectXYZ(mChild->GetPreRotation(kSource), -90, 0, 0, 1e-9);
}

// Animated translation has to follow the same axis mapping as the default values. One channel has
// a key and the other only a curve value, so that both ways of holding a value are covered.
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
    // With its keys cleared, the Z curve holds nothing but the value 5, which should arrive in Y
    // as -5.
    z->KeyClear();
    z->SetValue(5.0f);

    VQmtAxisSystem::HoxaZUp.ConvertChildren(mRoot, VQmtAxisSystem::HoxaYUp);

    // New Y = -old Z (no keys: default negated); new Z = old Y (keyed).
    VFCurve* newY = t.GetVFCurve("Y", "Default");
    // The curves are fetched again by channel name, so the checks read what Y and Z hold after the
    // conversion and do not depend on the earlier pointers.
    VFCurve* newZ = t.GetVFCurve("Z", "Default");
    EXPECT_EQ(0, newY->KeyGetCount());
    EXPECT_FLOAT_EQ(-5.0f, newY->GetValue());
    ASSERT_EQ(1, newZ->KeyGetCount());
    EXPECT_FLOAT_EQ(7.0f, newZ->KeyGetValue(0));
}

// OpenGL to DirectX changes handedness, which takes a mirror and not a turn. With X as the
// mirrored axis, translation (2, 3, 4) becomes (-2, 3, 4), rotation (10, 20, 30) becomes (10, -20,
// -30), and the X limits -1 to 5 become -5 to 1.
TEST_F(AxisConversionTest, MirrorFlipsLimitsRotationsAndKeepsPreRotation)
{
    SetVector(mChild, "Lcl Translation", 2, 3, 4);
    SetVector(mChild, "Lcl Rotation", 10, 20, 30);
    // A reference into the node's own limits, so after the conversion it reads the converted
    // values.
    VQmtLimits& limits = mChild->GetLimits()->mTranslationLimits;
    limits.SetLimitMin(VQmtVector4(-1, -2, -3));
    limits.SetLimitMax(VQmtVector4(5, 6, 7));
    limits.SetLimitMinActive(true, false, false);
    limits.SetLimitMaxActive(false, true, false);

    VQmtMatrix C;
    C.SetIdentity();
    VQmtAxisSystem::DirectX.GetConversionMatrix(VQmtAxisSystem::OpenGL, C);
    // The mirrored axis is read from the negative diagonal element of the matrix instead of being
    // fixed in the test. A value still at -1 would mean that no axis is mirrored, and the
    // assertion stops the test there.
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
        // Negating a range swaps its ends: the new minimum is the negated old maximum, and the
        // other way round. Negating without the swap would leave a minimum above its maximum.
        EXPECT_NEAR(f ? -maxs[i] : mins[i], newMin[i], 1e-9);
        EXPECT_NEAR(f ? -mins[i] : maxs[i], newMax[i], 1e-9);
    }
    // A mirror has determinant -1 and so cannot be written as a rotation. The pre-rotation
    // therefore has to stay zero.
    ExpectXYZ(mChild->GetPreRotation(kSource), 0, 0, 0, 1e-9);
}

// Whole scenes: the axis system recorded in the global settings, poses.
class AxisSceneConversionTest : public NodeTransformFixture
{
protected:
    void SetUp() override
    {
        NodeTransformFixture::SetUp();
        mScene = VQmtScene::Create(mManager.get(), "scene");
        ASSERT_NE(nullptr, mScene);
        // ConvertScene is given no source system and goes by the one recorded here, so it has to
        // be set before a test converts.
        mScene->GetGlobalSettings()->SetAxisSystem(VQmtAxisSystem::HoxaYUp);
        mChild = MakeNode("child");
        mOther = MakeNode("other");
        mGrandChild = MakeNode("grandchild");
        ASSERT_TRUE(mScene->GetRootNode()->AddChild(mChild));
        ASSERT_TRUE(mScene->GetRootNode()->AddChild(mOther));
        ASSERT_TRUE(mChild->AddChild(mGrandChild));
        SetVector(mChild, "Lcl Translation", 1, 2, 3);
        SetVector(mGrandChild, "Lcl Translation", 4, 5, 6);

        // Globals A (grandchild) and B (other) around a local entry.
        mA = VQmtMatrix(VQmtVector4(1, 2, 3), VQmtVector4(10, 20, 30), VQmtVector4(1, 2, 3));
        mB = VQmtMatrix(VQmtVector4(-4, 5, 6), VQmtVector4(0, 45, 0), VQmtVector4(1, 1, 1));
        mL = VQmtMatrix(VQmtVector4(7, 8, 9), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
        mPose = VQmtPose::Create(mScene, "pose");
        ASSERT_NE(nullptr, mPose);
        // The pose counts as part of the scene as soon as it is created, without a separate call
        // to add it.
        ASSERT_EQ(1, mScene->GetPoseCount());
        // Add returns the index of the new entry. The local entry sits between the two global
        // ones, so a test can see both which entries were converted and how the order changed.
        ASSERT_EQ(0, mPose->Add(mGrandChild, mA));
        ASSERT_EQ(1, mPose->Add(mChild, mL, true));
        ASSERT_EQ(2, mPose->Add(mOther, mB));
    }

    VQmtAxisSystem SceneAxes() { return mScene->GetGlobalSettings()->GetAxisSystem(); }

    static void ExpectMatrix(const VQmtMatrix& expected, const VQmtMatrix& actual)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(expected.Get(i, j), actual.Get(i, j), 1e-9) << i << "," << j;
    }

    // Entries in order: node, local flag, matrix.
    void ExpectPose(std::initializer_list<std::tuple<VQmtNode*, bool, VQmtMatrix>> entries)
    {
        // A wrong count ends this helper before the loop asks for an entry that is not there. It
        // does not end the calling test.
        ASSERT_EQ(static_cast<int>(entries.size()), mPose->GetEntryCount());
        int i = 0;
        for (const auto& entry : entries) {
            EXPECT_EQ(std::get<0>(entry), mPose->GetNode(i)) << i;
            EXPECT_EQ(std::get<1>(entry), mPose->IsLocalMatrix(i)) << i;
            ExpectMatrix(std::get<2>(entry), mPose->GetMatrix(i));
            ++i;
        }
    }

    // G followed by C, written out as the row-by-column product G C.
    static VQmtMatrix Then(const VQmtMatrix& G, const VQmtMatrix& C)
    {
        // The product is written out so that the expected matrices do not rest on the argument
        // order of the library's own matrix product.
        VQmtMatrix r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double sum = 0.0;
                for (int n = 0; n < 4; ++n)
                    sum += G.Get(i, n) * C.Get(n, j);
                r.Set(i, j, sum);
            }
        return r;
    }

    static VQmtMatrix YUpToZUp()
    {
        // The identity has to be set first, because GetConversionMatrix leaves the fourth column
        // as the caller had it.
        VQmtMatrix C;
        C.SetIdentity();
        VQmtAxisSystem::HoxaZUp.GetConversionMatrix(VQmtAxisSystem::HoxaYUp, C);
        return C;
    }

    VQmtScene* mScene = nullptr;
    VQmtNode* mChild = nullptr;
    VQmtNode* mOther = nullptr;
    VQmtNode* mGrandChild = nullptr;
    VQmtPose* mPose = nullptr;
    VQmtMatrix mA, mB, mL;
};

// The pose starts as grandchild, child, other and ends as child, other, grandchild. The order is
// part of what is checked, so code that holds an entry index across a conversion would point at
// another node afterwards.
TEST_F(AxisSceneConversionTest, YUpToZUpConvertsChildrenAndGlobalPoseEntries)
{
    VQmtAxisSystem::HoxaZUp.ConvertScene(mScene);

    ExpectXYZ(Translation(mChild), 1, -3, 2);
    ExpectXYZ(mChild->GetPreRotation(kSource), 90, 0, 0, 1e-9);
    EXPECT_TRUE(mChild->GetRotationActive());
    ExpectXYZ(Translation(mGrandChild), 4, 5, 6);
    EXPECT_TRUE(SceneAxes() == VQmtAxisSystem::HoxaZUp);
    // The local entry stays; the globals follow it in reverse order.
    const VQmtMatrix C = YUpToZUp();
    ExpectPose({{mChild, true, mL}, {mOther, false, Then(mB, C)}, {mGrandChild, false, Then(mA, C)}});
}

// Converting to the system already recorded, or converting a null scene, leaves the nodes, the
// settings and even the order of the pose entries alone.
TEST_F(AxisSceneConversionTest, SameSystemOrNoSceneChangesNothing)
{
    VQmtAxisSystem::HoxaYUp.ConvertScene(mScene);
    VQmtAxisSystem::HoxaZUp.ConvertScene(nullptr);

    ExpectXYZ(Translation(mChild), 1, 2, 3);
    EXPECT_FALSE(mChild->GetRotationActive());
    EXPECT_TRUE(SceneAxes() == VQmtAxisSystem::HoxaYUp);
    ExpectPose({{mGrandChild, false, mA}, {mChild, true, mL}, {mOther, false, mB}});
}

// With a conversion root, the turn goes into that node's own rotation and the nodes below it keep
// their local values.
TEST_F(AxisSceneConversionTest, ConversionRootCarriesTheRotation)
{
    VQmtNode* plain = MakeNode("Root");
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(plain));
    // A node named "Root" and a null root are both turned down without any effect. The recorded
    // system stays Y-up, so the later call with "Qmt_Root" still has a conversion to do.
    VQmtAxisSystem::HoxaZUp.ConvertScene(mScene, plain);
    VQmtAxisSystem::HoxaZUp.ConvertScene(mScene, nullptr);
    VQmtVector4 r;
    ExpectXYZ(plain->GetDefaultR(r), 0, 0, 0);
    EXPECT_TRUE(SceneAxes() == VQmtAxisSystem::HoxaYUp);
    ExpectPose({{mGrandChild, false, mA}, {mChild, true, mL}, {mOther, false, mB}});

    VQmtNode* root = MakeNode("Qmt_Root");
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(root));
    ASSERT_TRUE(root->AddChild(mChild));
    // Taken after the child has moved under the new root and before the conversion, so the
    // difference seen below comes from the conversion alone.
    const VQmtVector4 before = mGrandChild->GetGlobalFromDefaultTake().GetT();

    VQmtAxisSystem::HoxaZUp.ConvertScene(mScene, root);

    ExpectXYZ(root->GetDefaultR(r), 90, 0, 0, 1e-9);
    ExpectXYZ(Translation(mChild), 1, 2, 3);
    ExpectXYZ(mChild->GetPreRotation(kSource), 0, 0, 0);
    EXPECT_TRUE(SceneAxes() == VQmtAxisSystem::HoxaZUp);
    // The global transforms were already evaluated for the reference value above. The caches are
    // dropped so that the next read works from the turned root.
    mChild->InvalidateTransformCaches();
    mGrandChild->InvalidateTransformCaches();
    ExpectXYZ(mGrandChild->GetGlobalFromDefaultTake().GetT(), before[0], -before[2], before[1], 1e-9);
    const VQmtMatrix C = YUpToZUp();
    // The other node is not below the conversion root, yet its global pose entry is converted as
    // well: pose entries follow the scene and not the chosen root.
    ExpectPose({{mChild, true, mL}, {mOther, false, Then(mB, C)}, {mGrandChild, false, Then(mA, C)}});
}

} // namespace
