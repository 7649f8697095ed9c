/*
 * Builds small host scenes of constraints, IK handles and joints, runs the constraint export on
 * them and checks the objects that appear in the export scene. In a typical test, host nodes are
 * created and wired by attribute name, Bind gives the nodes their export counterparts, and
 * ExportConstraints turns the wiring into constraint objects that Find looks up by class and name.
 * The fixture shares one bake object and one lazily made exporter, so options and bindings have to
 * be in place before the export runs. Two unit changes recur in the expected values: host angles
 * are in radians and exported ones in degrees, and host weights of 0 to 1 become percentages.
 */
#include "AnimationTestHost.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAnimControl.h"
#include "api/HFnIkHandle.h"
#include "api/HFnTransform.h"
#include "api/HSelectionList.h"
#include "base/containers/VCharPtrSet.h"
#include "export/animation/QmtHoxaExportBake.h"
#include "export/animation/QmtHoxaExportConstraints.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintRotation.h"
#include "scene/constraints/VQmtConstraintScale.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using animtest::AnimationTest;
using hoxa::HoxaTestHost;
using T = HFnAnimCurve::TangentType;
// Linear tangents put the values between two keys on a straight line, so expected values can be
// worked out by hand: keys of 1 at 0 s and 3 at 1 s give 2 at 0.5 s.
const T kLinear = HFnAnimCurve::kTangentLinear;
// A quarter turn in radians, as the host attributes take it; the exported value is expected to be
// 90 degrees.
const double kHalfPi = 1.5707963267948966;

// Compares the first three components only; the fourth one of the vector is not looked at. The
// text in what tells the calls apart when one fails.
void Vec3Near(const VQmtVector4& actual, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(actual[0], x, 1e-9) << what;
    EXPECT_NEAR(actual[1], y, 1e-9) << what;
    EXPECT_NEAR(actual[2], z, 1e-9) << what;
}

class ConstraintTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the options and the bake object below use what it
        // sets up, the manager among them.
        AnimationTest::SetUp();
        HTime::setUIUnit(HTime::kFilm);
        // The settings object is shared through IOSettingsRef, so both options are set here for
        // each test rather than left to what an earlier test chose.
        SetOption("Export|IncludeGrp|Animation|Constraint", true);
        SetOption("Export|IncludeGrp|SelectionOnly", false);
        mBake = std::make_unique<QmtHoxaExportBake>(mCameras, Manager());
    }
    void TearDown() override
    {
        // The exporter was given references to the bake object and the scene, so it goes first,
        // then the bake object, and only then what the base fixture holds.
        mConstraints.reset();
        mBake.reset();
        AnimationTest::TearDown();
    }
    static void SetOption(const char* path, bool value) { VQmtIOSettings::IOSettingsRef()->SetBoolProp(path, value); }
    // Makes the exporter on the first call and returns the same one afterwards. The export set
    // therefore counts only on the call that creates it: to pass another one, reset mConstraints
    // first, as the selection test does.
    QmtHoxaExportConstraints& Constraints(HSelectionList* exportSet = nullptr)
    {
        if (mConstraints == nullptr)
            mConstraints = std::make_unique<QmtHoxaExportConstraints>(exportSet, *Manager(), Scene(), *mBake);
        return *mConstraints;
    }
    // The exported constraint of the class with that name; null when none.
    template <class C>
    C* Find(const std::string& name)
    {
        // Exported constraints are found as sources of the scene's root property, filtered by
        // class id. The first one with a matching name is returned, so two constraints of one
        // class that share a name cannot be told apart here.
        VQmtProperty root = Scene().GetRootProperty();
        for (int i = 0; i < root.GetSrcObjectCount(C::ClassId); ++i) {
            auto* object = dynamic_cast<C*>(root.GetSrcObject(C::ClassId, i));
            if (object != nullptr && name == object->GetName())
                return object;
        }
        return nullptr;
    }
    // Counts by class id whatever the name, which lets a test show that nothing was exported
    // beyond the constraints it looks up.
    template <class C>
    int Count()
    {
        return Scene().GetRootProperty().GetSrcObjectCount(C::ClassId);
    }
    // Leaves the new transform at the origin unless a translation in x is given.
    static void Transform(const std::string& name, double tx = 0.0)
    {
        HoxaTestHost::createNode("transform", name);
        HoxaTestHost::setValue(name + ".translateX", tx);
    }
    // constraint.target[index] follows source: its translation, rotation
    // and parent matrix drive the element.
    static void Target(const std::string& constraint, int index, const std::string& source, double weight)
    {
        // Builds the element's attribute path, for example "grip.target[1]", to which the
        // attribute names are added. The index is free, so a test can leave gaps in the list.
        const std::string element = constraint + ".target[" + std::to_string(index) + "]";
        HoxaTestHost::connect(source + ".translate", element + ".targetTranslate");
        HoxaTestHost::connect(source + ".parentMatrix[0]", element + ".targetParentMatrix");
        HoxaTestHost::setValue(element + ".targetWeight", weight);
    }

    // Declared before mBake, which is built from it, so it is also destroyed after mBake.
    VCharPtrSet mCameras{20};
    std::unique_ptr<QmtHoxaExportBake> mBake;
    std::unique_ptr<QmtHoxaExportConstraints> mConstraints;
};

// Covers the values that change unit on the way out, with an aim constraint on one joint and a
// two-target parent constraint on another.
TEST_F(ConstraintTest, AnAimWithAnUpObjectAndAWeightedParentKeepWeightsAndOffsets)
{
    HoxaTestHost::createNode("joint", "elbow");
    HoxaTestHost::createNode("joint", "wrist");
    Transform("goal", 5.0);
    Transform("upper");
    Transform("left");
    Transform("right");
    HoxaTestHost::createNode("aimConstraint", "aim1");
    Target("aim1", 0, "goal", 0.5);
    HoxaTestHost::connect("aim1.constraintRotate", "elbow.rotate");
    // The x component is cleared explicitly so that the aim vector is exactly (0, 0, 1), which the
    // check below expects in all three components.
    HoxaTestHost::setValue("aim1.aimVectorX", 0.0);
    HoxaTestHost::setValue("aim1.aimVectorZ", 1.0);
    HoxaTestHost::setValue("aim1.upVectorY", 1.0);
    HoxaTestHost::setValue("aim1.worldUpType", 1.0);
    // Pi / 4 radians, expected back as 45 degrees.
    HoxaTestHost::setValue("aim1.offsetZ", 0.7853981633974483);
    // The up object is set with the host's own command instead of a connection made by the test,
    // so the export has to find it the way the host stores it.
    ASSERT_TRUE(Run("aimConstraint -e -worldUpObject upper aim1"));

    HoxaTestHost::createNode("parentConstraint", "grip");
    Target("grip", 0, "left", 0.25);
    Target("grip", 1, "right", 0.75);
    // Each target carries its own offset: a translation on the first and a rotation on the second.
    // The checks below read each one by its source node, so an offset stored under the wrong
    // source would show.
    HoxaTestHost::setValue("grip.target[0].targetOffsetTranslate.targetOffsetTranslateX", 10.0);
    HoxaTestHost::setValue("grip.target[1].targetOffsetRotate.targetOffsetRotateY", kHalfPi);
    HoxaTestHost::connect("grip.constraintTranslate", "wrist.translate");
    HoxaTestHost::connect("grip.constraintRotate", "wrist.rotate");

    // Sources, up object and constrained joints are all bound before the export, since the
    // exported constraints refer to these nodes and the checks compare the pointers.
    QmtHoxaNode* elbow = Bind("elbow");
    QmtHoxaNode* wrist = Bind("wrist");
    QmtHoxaNode* goal = Bind("goal");
    QmtHoxaNode* upper = Bind("upper");
    QmtHoxaNode* left = Bind("left");
    QmtHoxaNode* right = Bind("right");
    // With constraints exported and no curves in the scene, this check must not ask for any
    // sampling, hence the count of zero.
    Constraints().CheckForBakedConstraints();
    EXPECT_EQ(mBake->GetSampleCount(), 0) << "nothing animated";
    Constraints().ExportConstraints();

    auto* aim = Find<VQmtConstraintAim>("aim1");
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->GetConstrainedObject(), elbow);
    ASSERT_EQ(aim->GetConstraintSourceCount(), 1);
    EXPECT_EQ(aim->GetConstraintSource(0), goal);
    EXPECT_DOUBLE_EQ(aim->GetSourceWeight(goal), 50.0) << "a static weight takes the percent scale of curves";
    EXPECT_EQ(aim->GetWorldUpObject(), upper);
    EXPECT_EQ(aim->GetWorldUpType(), 1);
    Vec3Near(aim->GetAimVector(), 0, 0, 1, "aim vector");
    Vec3Near(aim->GetUpVector(), 0, 1, 0, "up vector");
    Vec3Near(aim->GetOffset(), 0, 0, 45, "rotation offset in degrees");
    EXPECT_TRUE(aim->AffectX.Get() && aim->AffectY.Get() && aim->AffectZ.Get());
    // The weight of the constraint as a whole is separate from that of its source: it stays at 100
    // although the only source has 50.
    EXPECT_DOUBLE_EQ(aim->Weight.Get(), 100.0);
    EXPECT_TRUE(aim->Active.Get());

    auto* parent = Find<VQmtConstraintParent>("grip");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetConstrainedObject(), wrist);
    ASSERT_EQ(parent->GetConstraintSourceCount(), 2);
    EXPECT_DOUBLE_EQ(parent->GetSourceWeight(left), 25.0);
    EXPECT_DOUBLE_EQ(parent->GetSourceWeight(right), 75.0);
    Vec3Near(parent->GetTranslationOffset(left), 10, 0, 0, "left translation offset");
    Vec3Near(parent->GetRotationOffset(right), 0, 90, 0, "right rotation offset");
    EXPECT_TRUE(parent->GetAffectTranslationX() && parent->GetAffectRotationZ());
    EXPECT_TRUE(parent->GetActive());
}

// Four point-type constraints differ only in what they drive and how, and just two of them may be
// exported.
TEST_F(ConstraintTest, PositionConstraintsTakeAxesPolarityAndPairBlends)
{
    Transform("source", 1.0);
    // Drives nothing: not exported.
    HoxaTestHost::createNode("pointConstraint", "idle");
    Target("idle", 0, "source", 1.0);
    // Drives translateY only; offset (1, 2, 3) with polarity -1.
    Transform("lifted");
    HoxaTestHost::createNode("pointConstraint", "lift");
    Target("lift", 0, "source", 1.0);
    // Only the y plug is connected, and the affect flags are expected to follow the connections
    // one axis at a time.
    HoxaTestHost::connect("lift.constraintTranslateY", "lifted.translateY");
    HoxaTestHost::setValue("lift.offsetX", 1.0);
    HoxaTestHost::setValue("lift.offsetY", 2.0);
    HoxaTestHost::setValue("lift.offsetZ", 3.0);
    HoxaTestHost::setValue("lift.constraintOffsetPolarity", -1.0);
    // Through a pair blend.
    Transform("blended");
    HoxaTestHost::createNode("pointConstraint", "mix");
    Target("mix", 0, "source", 1.0);
    HoxaTestHost::createNode("pairBlend", "blend");
    // The constraint has no direct connection to the transform here, so the export must follow the
    // blend from its input to its output to learn what is constrained.
    HoxaTestHost::connect("mix.constraintTranslate", "blend.inTranslate1");
    HoxaTestHost::connect("blend.outTranslate", "blended.translate");
    // A pole vector constraint is a point constraint that is not exported as one.
    HoxaTestHost::createNode("poleVectorConstraint", "pole");
    Target("pole", 0, "source", 1.0);
    HoxaTestHost::connect("pole.constraintTranslate", "blended.scale");

    QmtHoxaNode* source = Bind("source");
    QmtHoxaNode* lifted = Bind("lifted");
    QmtHoxaNode* blended = Bind("blended");
    Constraints().ExportConstraints();

    // The two are "lift" and "mix"; the count would also reveal a constraint exported under an
    // unexpected name.
    EXPECT_EQ(Count<VQmtConstraintPosition>(), 2);
    EXPECT_EQ(Find<VQmtConstraintPosition>("idle"), nullptr);
    EXPECT_EQ(Find<VQmtConstraintPosition>("pole"), nullptr);
    auto* lift = Find<VQmtConstraintPosition>("lift");
    ASSERT_NE(lift, nullptr);
    EXPECT_FALSE(lift->GetAffectX());
    EXPECT_TRUE(lift->GetAffectY());
    EXPECT_FALSE(lift->GetAffectZ());
    EXPECT_EQ(lift->GetConstrainedObject(), lifted);
    // The polarity multiplies all three components, also x and z, which the constraint does not
    // drive: 1, 2, 3 times -1 gives -1, -2, -3.
    Vec3Near(lift->GetOffset(), -1, -2, -3, "offset times polarity");
    EXPECT_DOUBLE_EQ(lift->GetSourceWeight(source), 100.0);
    auto* mix = Find<VQmtConstraintPosition>("mix");
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->GetConstrainedObject(), blended) << "found through the pair blend";
    EXPECT_TRUE(mix->GetAffectX() && mix->GetAffectY() && mix->GetAffectZ());
}

// The exported offset is the host offset times the polarity. When both are animated the product of
// two straight lines is a curve, which the keys of either one cannot reproduce, so the result is
// sampled at a fixed rate.
TEST_F(ConstraintTest, AnimatedPolarityAndOffsetAreSampledTogether)
{
    // 30 samples per second over one second give keys at 0/30 to 30/30, which is 31 keys.
    VQmtIOSettings::IOSettingsRef()->SetDoubleProp(
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 30.0);
    Transform("source");
    Transform("moved");
    HoxaTestHost::createNode("pointConstraint", "flip");
    Target("flip", 0, "source", 1.0);
    HoxaTestHost::connect("flip.constraintTranslate", "moved.translate");
    HoxaTestHost::setValue("flip.offsetZ", 4.0); // static: kept at every sample
    MakeCurve("flip.offsetX", {{0.0, 1.0, kLinear, kLinear}, {1.0, 3.0, kLinear, kLinear}});
    // The polarity has its last key at 0.5 s and is expected to hold -1 from there, while the
    // offset curve runs on to 1 s; the sampled range must cover the longer of the two.
    MakeCurve("flip.constraintOffsetPolarity", {{0.0, 1.0, kLinear, kLinear}, {0.5, -1.0, kLinear, kLinear}});
    Bind("source");
    Bind("moved");
    Constraints().ExportConstraints();
    auto* flip = Find<VQmtConstraintPosition>("flip");
    ASSERT_NE(flip, nullptr);
    VFCurve* x = flip->Offset.GetVFCurve("X");
    VFCurve* y = flip->Offset.GetVFCurve("Y");
    VFCurve* z = flip->Offset.GetVFCurve("Z");
    ASSERT_TRUE(x != nullptr && y != nullptr && z != nullptr);
    ASSERT_EQ(x->KeyGetCount(), 31) << "0 to 1 second, the last period included";
    for (int i = 0; i < x->KeyGetCount(); ++i) {
        const double t = i / 30.0;
        // The polarity falls from 1 to -1 in half a second. At sample 6, t is 0.2 and the polarity
        // 1 - 0.8 = 0.2, so x is 1.4 * 0.2 = 0.28 and z is 4 * 0.2 = 0.8. At sample 30, x is 3 *
        // -1 = -3.
        const double polarity = t < 0.5 ? 1.0 - 4.0 * t : -1.0;
        EXPECT_NEAR(x->KeyGetValue(i), (1.0 + 2.0 * t) * polarity, 1e-5) << "sample " << i;
        EXPECT_NEAR(y->KeyGetValue(i), 0.0, 1e-9);
        EXPECT_NEAR(z->KeyGetValue(i), 4.0 * polarity, 1e-5) << "sample " << i;
    }
}

// Checks that the rest pose touches only the axis the constraint drives, and that an animated
// offset without polarity keeps its own keys.
TEST_F(ConstraintTest, OrientAndScaleOffsetsAndTheRestPose)
{
    Transform("source");
    HoxaTestHost::createNode("joint", "turned");
    // The divisor is the number of degrees in a radian, so the joint stands at 10, 20 and 30
    // degrees.
    HoxaTestHost::setValue("turned.rotateX", 10.0 / 57.29577951308232);
    HoxaTestHost::setValue("turned.rotateY", 20.0 / 57.29577951308232);
    HoxaTestHost::setValue("turned.rotateZ", 30.0 / 57.29577951308232);
    HoxaTestHost::createNode("orientConstraint", "turn");
    HoxaTestHost::connect("source.rotate", "turn.target[0].targetRotate");
    // Only x is driven. That is why the rest rotation may replace x alone and must leave y and z
    // as they were.
    HoxaTestHost::connect("turn.constraintRotateX", "turned.rotateX");
    HoxaTestHost::setValue("turn.offsetX", 0.5);
    HoxaTestHost::setValue("turn.enableRestPosition", 1.0);
    HoxaTestHost::setValue("turn.restRotateX", 0.5);
    Transform("scaled");
    HoxaTestHost::createNode("scaleConstraint", "grow");
    HoxaTestHost::connect("source.scale", "grow.target[0].targetScale");
    HoxaTestHost::connect("grow.constraintScale", "scaled.scale");
    MakeCurve("grow.offsetY", {{0.0, 1.0, kLinear, kLinear}, {1.0, 2.0, kLinear, kLinear}});

    Bind("source");
    QmtHoxaNode* turned = Bind("turned");
    // Gives the export node the same pose in degrees, so that a component rewritten by the export
    // can be told from one left alone.
    turned->LclRotation.Set(qmtVectorTemplate3<double>(10, 20, 30));
    QmtHoxaNode* scaled = Bind("scaled");
    Constraints().ExportConstraints();

    auto* turn = Find<VQmtConstraintRotation>("turn");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->GetConstrainedObject(), turned);
    // 0.5 radians times 57.2958 is 28.6479 degrees. The rest rotation has the same value in x, so
    // the driven axis below goes from 10 to 28.6479.
    Vec3Near(turn->GetOffset(), 28.64788975654116, 0, 0, "orient offset in degrees");
    const qmtVectorTemplate3<double> rotation = turned->LclRotation.Get();
    EXPECT_NEAR(rotation[0], 28.64788975654116, 1e-9) << "the driven axis takes the rest rotation";
    EXPECT_NEAR(rotation[1], 20.0, 1e-9);
    EXPECT_NEAR(rotation[2], 30.0, 1e-9);

    auto* grow = Find<VQmtConstraintScale>("grow");
    ASSERT_NE(grow, nullptr);
    EXPECT_EQ(grow->GetConstrainedObject(), scaled);
    VFCurve* y = grow->Offset.GetVFCurve("Y");
    VFCurve* x = grow->Offset.GetVFCurve("X");
    ASSERT_TRUE(y != nullptr && x != nullptr);
    // The two host keys come through as two keys, unlike the offset with an animated polarity,
    // which is sampled.
    EXPECT_EQ(y->KeyGetCount(), 2);
    EXPECT_EQ(x->KeyGetCount(), 0) << "an animated offset gives curves only";
    EXPECT_FLOAT_EQ(x->GetValue(), 0.0f);
}

// Exports twice from the same host scene: first everything, to check how weights become curves,
// then with a selection that names a single constraint.
TEST_F(ConstraintTest, WeightsAnimatedOrDrivenByTheConstraintAndSelections)
{
    Transform("a");
    Transform("b");
    Transform("c");
    Transform("out1");
    Transform("out2");
    HoxaTestHost::createNode("pointConstraint", "first");
    Target("first", 0, "a", 1.0);
    Target("first", 1, "b", 1.0);
    HoxaTestHost::connect("first.constraintTranslate", "out1.translate");
    // The curve takes over from the static weight of 1 that Target set.
    MakeCurve("first.target[0].targetWeight", {{0.0, 0.0, kLinear, kLinear}, {1.0, 1.0, kLinear, kLinear}});
    // The second target's weight follows the constraint's own attribute.
    HoxaTestHost::addAttributes("first", "bW1/bw1:double");
    MakeCurve("first.bW1", {{0.0, 0.2, kLinear, kLinear}, {1.0, 0.4, kLinear, kLinear}});
    // The weight has no curve of its own here, only a connection from bW1, so the export has to
    // look one step further back to find the keys.
    HoxaTestHost::connect("first.bW1", "first.target[1].targetWeight");
    HoxaTestHost::createNode("pointConstraint", "second");
    Target("second", 0, "c", 1.0);
    HoxaTestHost::connect("second.constraintTranslate", "out2.translate");

    QmtHoxaNode* a = Bind("a");
    QmtHoxaNode* b = Bind("b");
    Bind("c");
    Bind("out1");
    Bind("out2");
    // The source weight is a single number even when a curve exists, and it is read at the current
    // time. Halfway through the curve from 0 to 1 it is 0.5, so 50 percent.
    HAnimControl::setCurrentTime(HTime(0.5, HTime::kSeconds));
    Constraints().ExportConstraints();
    auto* first = Find<VQmtConstraintPosition>("first");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->GetSourceWeight(a), 50.0, 1e-4) << "the animated weight x 100 at the current time";
    VFCurve* weight = first->FindProperty(MakePropertyName(*a, ".Weight")).GetVFCurve(nullptr);
    ASSERT_NE(weight, nullptr);
    ASSERT_EQ(weight->KeyGetCount(), 2);
    EXPECT_FLOAT_EQ(weight->KeyGetValue(1), 100.0f);
    VFCurve* driven = first->FindProperty(MakePropertyName(*b, ".Weight")).GetVFCurve(nullptr);
    ASSERT_NE(driven, nullptr);
    ASSERT_EQ(driven->KeyGetCount(), 2) << "the constraint's own attribute gives the curve";
    EXPECT_FLOAT_EQ(driven->KeyGetValue(1), 40.0f);

    // Only the selected constraint counts when exporting the selection.
    mConstraints.reset();
    // The exporter refers to this scene and so was dropped just before. The pointers a and b
    // belong to the destroyed scene and must not be used past this point; the nodes needed again
    // are bound anew.
    mScene->Destroy(false, false);
    mScene = nullptr;
    Bind("a");
    Bind("c");
    Bind("out1");
    Bind("out2");
    SetOption("Export|IncludeGrp|SelectionOnly", true);
    HSelectionList selection;
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node("second"), path);
    // What is selected is the constraint node itself, not the transform it drives.
    selection.add(path);
    // The selection is taken because mConstraints was reset above; with the exporter still in
    // place the argument would be ignored.
    Constraints(&selection).ExportConstraints();
    EXPECT_EQ(Find<VQmtConstraintPosition>("first"), nullptr);
    EXPECT_NE(Find<VQmtConstraintPosition>("second"), nullptr);
    SetOption("Export|IncludeGrp|SelectionOnly", false);
}

// Covers nodes the export must skip, a constraint whose short name is not unique, and an aim
// constraint that does not drive any rotation.
TEST_F(ConstraintTest, AimSettingsNamesAndPassedOverNodes)
{
    Transform("goal");
    HoxaTestHost::createNode("lookAt", "camAim");
    Target("camAim", 0, "goal", 1.0);
    Transform("head");
    // The look-at node is wired just like an aim constraint, so its absence from the export has to
    // come from its node type and not from a missing connection.
    HoxaTestHost::connect("camAim.constraintRotate", "head.rotate");
    // Same short name under two parents; drives translate only.
    Transform("left");
    Transform("right");
    // This node stays unconnected; it is there to make the name "look" ambiguous.
    HoxaTestHost::createNode("aimConstraint", "look", "left");
    HoxaTestHost::createNode("aimConstraint", "look", "right");
    Transform("eye");
    // Takes the path of the second node created. The string attribute calls below need the full
    // path, since the short name fits both nodes.
    const std::string rightLook = HoxaTestHost::paths("look").back();
    HoxaTestHost::connect(rightLook + ".constraintTranslate", "eye.translate");
    HoxaTestHost::setValue(rightLook + ".worldUpType", 5.0);
    MakeCurve(rightLook + ".upVectorZ", {{0.0, 0.0, kLinear, kLinear}, {1.0, 1.0, kLinear, kLinear}});

    Bind("goal");
    Bind("head");
    Bind("eye");
    // Forgets the scripts run so far, so that the texts searched at the end come from the export.
    HoxaTestHost::clearExecutedScripts();
    Constraints().ExportConstraints();
    ASSERT_EQ(Count<VQmtConstraintAim>(), 1) << "the look-at node is passed over, the unconnected look too";
    auto* look = Find<VQmtConstraintAim>("look");
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->AffectX.Get() || look->AffectY.Get() || look->AffectZ.Get());
    // The constraint drives translation only, and aim constraints are linked through rotation, so
    // it is exported without a constrained object and with all affect flags off.
    EXPECT_EQ(look->GetConstrainedObject(), nullptr);
    EXPECT_EQ(look->GetWorldUpType(), 3) << "an unknown world-up type";
    // Animating one component gives curves for all three, but only z has keys; x and y have a
    // curve that is empty.
    for (const char* axis : {"X", "Y", "Z"}) {
        VFCurve* curve = look->UpVector.GetVFCurve(axis);
        ASSERT_NE(curve, nullptr) << axis;
        EXPECT_EQ(curve->KeyGetCount(), std::string(axis) == "Z" ? 2 : 0) << axis;
    }
    const std::vector<std::string> texts = HoxaTestHost::executedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "aimConstraint -query -worldUpObject \"" + rightLook + "\""),
              texts.end())
        << "a name used twice is queried by its full path";
}

// Exports two IK chains that differ in the source of the pole vector, in what moves the handle,
// and in whether blend and scale are animated.
TEST_F(ConstraintTest, IkHandlesWithAndWithoutPoleVectorConstraints)
{
    // hip > knee > ankle, solved by a handle with a pole vector constraint.
    HoxaTestHost::createNode("joint", "hip");
    HoxaTestHost::createNode("joint", "knee", "hip");
    HoxaTestHost::createNode("joint", "ankle", "knee");
    HoxaTestHost::setValue("knee.translateX", 4.0);
    HoxaTestHost::setValue("ankle.translateX", 4.0);
    auto path = [](const char* name) {
        HDagPath result;
        HDagPath::getAPathTo(HoxaTestHost::node(name), result);
        return result;
    };
    HFnIkHandle legHandle;
    legHandle.create(path("hip"), path("ankle"));
    // The attribute names used from here on, such as "leg.twist", depend on this name, so it has
    // to be set first.
    legHandle.setName(HString("leg"));
    HoxaTestHost::setValue("leg.twist", kHalfPi);
    HoxaTestHost::setValue("leg.ikBlend", 0.5);
    Transform("pole1");
    Transform("pole2");
    HoxaTestHost::createNode("poleVectorConstraint", "legPole");
    Target("legPole", 0, "pole1", 1.0);
    // Elements 1 and 2 do not exist. The export must go by the elements present and find two pole
    // objects, not count up from zero until one is missing.
    Target("legPole", 3, "pole2", 0.5); // a sparse list
    HoxaTestHost::connect("legPole.constraintTranslate", "leg.poleVector");

    // shoulder > elbow > wrist: no pole vector constraint, a locator goal,
    // an animated blend and a scaled middle joint.
    HoxaTestHost::createNode("joint", "shoulder");
    HoxaTestHost::createNode("joint", "elbow", "shoulder");
    HoxaTestHost::createNode("joint", "wrist", "elbow");
    HoxaTestHost::setValue("elbow.translateX", 3.0);
    HoxaTestHost::setValue("wrist.translateX", 3.0);
    HFnIkHandle armHandle;
    armHandle.create(path("shoulder"), path("wrist"));
    armHandle.setName(HString("arm"));
    HoxaTestHost::setValue("arm.poleVectorX", 0.0);
    HoxaTestHost::setValue("arm.poleVectorY", 0.0);
    HoxaTestHost::setValue("arm.poleVectorZ", 1.0);
    MakeCurve("arm.ikBlend", {{0.0, 0.25, kLinear, kLinear}, {1.0, 0.75, kLinear, kLinear}});
    // The scale of the joint between the two ends is what switches the evaluation setting checked
    // at the end; nothing scales the knee of the other chain.
    MakeCurve("elbow.scaleY", {{0.0, 1.0, kLinear, kLinear}, {1.0, 2.0, kLinear, kLinear}});
    Transform("goal");
    // Something drives the handle's translation, so the driver and not the handle is expected as
    // the effector.
    HoxaTestHost::connect("goal.translate", "arm.translate");

    QmtHoxaNode* hip = Bind("hip");
    // The parent argument repeats the host hierarchy among the export nodes, so each chain stays
    // connected there as well.
    QmtHoxaNode* knee = Bind("knee", hip);
    QmtHoxaNode* ankle = Bind("ankle", knee);
    QmtHoxaNode* shoulder = Bind("shoulder");
    QmtHoxaNode* elbow = Bind("elbow", shoulder);
    QmtHoxaNode* wrist = Bind("wrist", elbow);
    QmtHoxaNode* leg = Bind("leg");
    Bind("arm");
    QmtHoxaNode* goal = Bind("goal");
    QmtHoxaNode* pole1 = Bind("pole1");
    QmtHoxaNode* pole2 = Bind("pole2");
    Constraints().ExportConstraints();

    EXPECT_EQ(Count<VQmtConstraintPosition>(), 0) << "pole vector constraints go with their handle";
    auto* legIk = Find<VQmtConstraintSingleChainIK>("leg");
    ASSERT_NE(legIk, nullptr);
    EXPECT_EQ(legIk->GetFirstJointObject(), hip);
    EXPECT_EQ(legIk->GetEndJointObject(), ankle);
    EXPECT_EQ(legIk->GetEffectorObject(), leg) << "an undriven handle is its own effector";
    EXPECT_EQ(legIk->GetSolverType(), 0);
    EXPECT_NEAR(legIk->GetTwist(), 90.0, 1e-9);
    EXPECT_NEAR(legIk->GetWeight(), 50.0, 1e-9);
    ASSERT_EQ(legIk->GetConstraintPoleVectorCount(), 2);
    // In percent, as the sources of the other constraints and as the
    // import reads them.
    EXPECT_DOUBLE_EQ(legIk->GetPoleVectorObjectWeight(pole1), 100.0);
    EXPECT_DOUBLE_EQ(legIk->GetPoleVectorObjectWeight(pole2), 50.0);
    // Type 1 goes with pole objects, while the arm, which has only a plain vector, gets type 0 and
    // the vector itself.
    EXPECT_EQ(legIk->GetPoleVectorType(), 1);
    EXPECT_EQ(legIk->GetEvalTS(), 0);
    EXPECT_TRUE(legIk->GetActive());

    auto* armIk = Find<VQmtConstraintSingleChainIK>("arm");
    ASSERT_NE(armIk, nullptr);
    EXPECT_EQ(armIk->GetEndJointObject(), wrist);
    EXPECT_EQ(armIk->GetEffectorObject(), goal);
    EXPECT_EQ(armIk->GetPoleVectorType(), 0);
    Vec3Near(armIk->GetPoleVector(), 0, 0, 1, "pole vector");
    VFCurve* weight = armIk->Weight.GetVFCurve(nullptr);
    ASSERT_NE(weight, nullptr);
    ASSERT_EQ(weight->KeyGetCount(), 2);
    EXPECT_FLOAT_EQ(weight->KeyGetValue(0), 25.0f);
    EXPECT_FLOAT_EQ(weight->KeyGetValue(1), 75.0f);
    EXPECT_EQ(armIk->GetEvalTS(), 1) << "the middle joint's scale is animated";
}

// Runs the bake path in its required order: begin, let the constraint check register what is
// driven, sample the frames, and only then write curves to the export node.
TEST_F(ConstraintTest, BakedConstrainedJointsHoldTheHostValuesAtEveryFrame)
{
    // Constraints are not exported: what they drive is baked.
    SetOption("Export|IncludeGrp|Animation|Constraint", false);
    HoxaTestHost::createNode("joint", "elbow");
    Transform("goal");
    HoxaTestHost::createNode("aimConstraint", "aim1");
    Target("aim1", 0, "goal", 1.0);
    // The constraint drives x and z but not y. The test still asks for all three axes to be
    // written, and y is the one whose values can be followed.
    HoxaTestHost::connect("aim1.constraintRotateX", "elbow.rotateX");
    HoxaTestHost::connect("aim1.constraintRotateZ", "elbow.rotateZ");
    // The host does not solve aims; another node moves the Y axis so that
    // every frame differs.
    HoxaTestHost::createNode("transform", "driver");
    MakeCurve("driver.rotateY", {{0.0, 0.1, kLinear, kLinear}, {1.0, 0.9, kLinear, kLinear}});
    HoxaTestHost::connect("driver.rotateY", "elbow.rotateY");
    QmtHoxaNode* elbow = Bind("elbow");
    Bind("goal");

    mBake->BakeAnimationBegin(Root());
    // Comes between the start of the bake and the sampling, because a plug has to be known to the
    // bake before the frames are visited.
    Constraints().CheckForBakedConstraints();
    mBake->BakeAnimationSample(1, 24, 1);
    for (eHoxaPlugId id : {eHoxaPlugRotateX, eHoxaPlugRotateY, eHoxaPlugRotateZ})
        EXPECT_EQ(mBake->ApplyTransformAnimation(HFnTransform(HoxaTestHost::node("elbow")), id, *elbow, "R",
                                                 HoxaPlugNames[id] + 6, 57.29577951308232),
                  2)
            << HoxaPlugNames[id];
    VFCurve* y = elbow->LclRotation.GetVFCurve("Y");
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(y->KeyGetCount(), 24);
    for (int frame = 1; frame <= 24; ++frame) {
        // The host value is read at the current time, so the time is moved to each frame first.
        // Frames start at 1 and keys at 0, so frame 1 is compared with key 0.
        HAnimControl::setCurrentTime(HTime(frame, HTime::kFilm));
        EXPECT_NEAR(y->KeyGetValue(frame - 1), HoxaTestHost::getNumber("elbow.rotateY") * 57.29577951308232, 1e-4)
            << "frame " << frame;
    }
}
} // namespace
