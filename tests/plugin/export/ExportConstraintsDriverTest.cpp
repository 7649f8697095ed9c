/*
 * Exports one rig twice with different options and compares both results with the host. With
 * constraints on and baking off, the aim and parent constraints must appear as constraints, in the
 * exporter's scene and again in the file. With the options swapped, the aim constraint must be
 * gone and the elbow's rotation must hold a key per frame equal to the host's value. Both halves
 * use the rig from BuildRig and the same settings object, so the second half has to switch back
 * what the first one set.
 */
#include "ExportTestHost.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAnimControl.h"
#include "api/HFnAnimCurve.h"
#include "api/HTime.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"

#include <string>

namespace {

using exporttest::ExportTest;
using hoxa::HoxaTestHost;

constexpr double kDegrees = 57.29577951308232;

// An elbow aimed at a goal with an up object, a wrist held by two weighted
// parents with offsets, and a third node that moves the elbow's Y rotation.
void BuildRig()
{
    HoxaTestHost::createNode("joint", "elbow");
    HoxaTestHost::createNode("joint", "wrist");
    for (const char* name : {"goal", "upper", "left", "right", "driver"})
        HoxaTestHost::createNode("transform", name);
    HoxaTestHost::setValue("goal.translateX", 5.0);
    HoxaTestHost::setValue("right.translateY", 2.0);
    const auto target = plugintest::ConnectConstraintTarget;
    // The constraint drives X and Z of the elbow only; Y is left free for the driver connected at
    // the end.
    HoxaTestHost::createNode("aimConstraint", "aim1", "elbow");
    target("aim1", 0, "goal", 1.0);
    HoxaTestHost::connect("aim1.constraintRotateX", "elbow.rotateX");
    HoxaTestHost::connect("aim1.constraintRotateZ", "elbow.rotateZ");
    HoxaTestHost::setValue("aim1.worldUpType", 1.0);
    HoxaTestHost::createNode("parentConstraint", "grip", "wrist");
    // The weights differ, and so do the offsets below, a translation on left and a rotation on
    // right, so mixing up the two targets would show in the checks.
    target("grip", 0, "left", 0.25);
    target("grip", 1, "right", 0.75);
    HoxaTestHost::setValue("grip.target[0].targetOffsetTranslate.targetOffsetTranslateZ", 3.0);
    HoxaTestHost::setValue("grip.target[1].targetOffsetRotate.targetOffsetRotateX", 0.5);
    HoxaTestHost::connect("grip.constraintTranslate", "wrist.translate");
    HoxaTestHost::connect("grip.constraintRotate", "wrist.rotate");
    HFnAnimCurve curve;
    curve.create(HoxaTestHost::plug("driver.rotateY"));
    // The keys rise linearly from 0.1 to 0.9 radians over one second. At 24 frames per second that
    // is frame 0 to 24, with 0.5 radians at frame 12.
    curve.addKey(HTime(0.0, HTime::kSeconds), 0.1, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    curve.addKey(HTime(1.0, HTime::kSeconds), 0.9, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    // The elbow now mixes two sources, the constraint on X and Z and a keyed node on Y, so its
    // baked curves must combine both.
    HoxaTestHost::connect("driver.rotateY", "elbow.rotateY");
}

// Returns the first constraint of class C with the given name, or null when there is none; the
// baked half of the test relies on that null. The pointer refers to an object of the scene and is
// of use only while that scene exists.
template <class C>
C* FindConstraint(VQmtScene& scene, const char* name)
{
    VQmtProperty root = scene.GetRootProperty();
    for (int i = 0; i < root.GetSrcObjectCount(C::ClassId); ++i) {
        // The cast yields null for an object that isn't a C, and the test below skips it before
        // asking for its name.
        auto* constraint = dynamic_cast<C*>(root.GetSrcObject(C::ClassId, i));
        if (constraint != nullptr && std::string(constraint->GetName()) == name)
            return constraint;
    }
    return nullptr;
}

TEST_F(ExportTest, ConstrainedJointsExportAsConstraintsOrAsBakedKeys)
{
    BuildRig();
    ASSERT_TRUE(Run("aimConstraint -e -worldUpObject upper aim1"));
    // Film time is 24 frames per second, which the frame numbers and the division by 24 further
    // down depend on.
    HTime::setUIUnit(HTime::kFilm);
    mSettings->SetBoolProp("Export|IncludeGrp|Animation", true);
    mSettings->SetBoolProp("Export|IncludeGrp|Animation|Constraint", true);
    mSettings->SetBoolProp("Export|IncludeGrp|Animation|BakeComplexAnimation", false);
    {
        // The exporter lives in this block only, so its scene is checked here, before the file is
        // read.
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(Path("constraints.qmt").c_str(), WriterId("QMT binary (*.qmt)")));
        VQmtScene& scene = *exporter.mScene;
        auto* aim = FindConstraint<VQmtConstraintAim>(scene, "aim1");
        ASSERT_NE(aim, nullptr);
        EXPECT_EQ(aim->GetConstrainedObject(), Exported(&scene, "elbow"));
        EXPECT_EQ(aim->GetWorldUpType(), 1);
        EXPECT_EQ(aim->GetWorldUpObject(), Exported(&scene, "upper"));
        // Weights are expected in percent: the goal's 1.0 as 100, and the 0.25 and 0.75 of the
        // wrist's parents as 25 and 75.
        EXPECT_DOUBLE_EQ(aim->GetSourceWeight(Exported(&scene, "goal")), 100.0);
        auto* grip = FindConstraint<VQmtConstraintParent>(scene, "grip");
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->GetConstrainedObject(), Exported(&scene, "wrist"));
        QmtHoxaNode* left = Exported(&scene, "left");
        QmtHoxaNode* right = Exported(&scene, "right");
        EXPECT_DOUBLE_EQ(grip->GetSourceWeight(left), 25.0);
        EXPECT_DOUBLE_EQ(grip->GetSourceWeight(right), 75.0);
        EXPECT_DOUBLE_EQ(grip->GetTranslationOffset(left)[2], 3.0);
        // The host's 0.5 radians about X come out as about 28.648 degrees.
        EXPECT_NEAR(grip->GetRotationOffset(right)[0], 0.5 * kDegrees, 1e-9);
    }
    {
        VQmtScene* read = ReadBack(Path("constraints.qmt"));
        // The file keeps the constraints with their weights and offsets.
        auto* grip = FindConstraint<VQmtConstraintParent>(*read, "grip");
        auto* aim = FindConstraint<VQmtConstraintAim>(*read, "aim1");
        // Both pointers are checked together before the first is used, since the checks below go
        // back and forth between the two constraints.
        ASSERT_TRUE(grip != nullptr && aim != nullptr);
        EXPECT_EQ(grip->GetConstrainedObject(), Exported(read, "wrist"));
        ASSERT_EQ(grip->GetConstraintSourceCount(), 2);
        QmtHoxaNode* left = Exported(read, "left");
        QmtHoxaNode* right = Exported(read, "right");
        EXPECT_DOUBLE_EQ(grip->GetSourceWeight(left), 25.0);
        EXPECT_DOUBLE_EQ(grip->GetSourceWeight(right), 75.0);
        EXPECT_DOUBLE_EQ(grip->GetTranslationOffset(left)[2], 3.0);
        EXPECT_NEAR(grip->GetRotationOffset(right)[0], 0.5 * kDegrees, 1e-9);
        EXPECT_EQ(aim->GetConstrainedObject(), Exported(read, "elbow"));
        EXPECT_EQ(aim->GetWorldUpType(), 1);
        EXPECT_EQ(aim->GetWorldUpObject(), Exported(read, "upper"));
        read->Destroy();
    }

    // Baked instead: the elbow's rotation holds the host's value at every
    // frame, and no constraint is written.
    mSettings->SetBoolProp("Export|IncludeGrp|Animation|Constraint", false);
    mSettings->SetBoolProp("Export|IncludeGrp|Animation|BakeComplexAnimation", true);
    // Start 0, end 24 and step 1 include both ends, which gives the 25 keys expected on each axis.
    mSettings->SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart", 0);
    mSettings->SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", 24);
    mSettings->SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep", 1);
    // The checks below use the frame number as the key index, which works only if no baked key is
    // removed, even where a curve stays constant.
    mSettings->SetBoolProp("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", false);
    QmtHoxaExport exporter(mManager);
    ASSERT_TRUE(exporter.Export(Path("baked.qmt").c_str(), WriterId("QMT binary (*.qmt)")));
    VQmtScene& scene = *exporter.mScene;
    EXPECT_EQ(FindConstraint<VQmtConstraintAim>(scene, "aim1"), nullptr);
    QmtHoxaNode* elbow = Exported(&scene, "elbow");
    ASSERT_NE(elbow, nullptr);
    for (const char* axis : {"X", "Y", "Z"}) {
        VFCurve* curve = elbow->LclRotation.GetVFCurve(axis);
        ASSERT_NE(curve, nullptr) << axis;
        // Stops on a wrong count, because the loop reads the keys by index from 0 to 24.
        ASSERT_EQ(curve->KeyGetCount(), 25) << axis;
        for (int frame = 0; frame <= 24; ++frame) {
            // The host has to be moved to the frame before the plug is read, so that the value is
            // the one for that frame.
            HAnimControl::setCurrentTime(HTime(frame, HTime::kFilm));
            const double host = HoxaTestHost::getNumber(std::string("elbow.rotate") + axis) * kDegrees;
            EXPECT_NEAR(curve->KeyGetValue(frame), host, 1e-4) << axis << " frame " << frame;
            // Key times are compared in seconds: key 12 must lie at 12 / 24 = 0.5.
            EXPECT_NEAR(curve->KeyGetTime(frame).GetSecondDouble(), frame / 24.0, 1e-9);
        }
    }
}

} // namespace
