/*
 * Runs the constraint exporter on its own, without writing a file. A test builds host nodes, binds
 * them to exported nodes, lets the exporter look for constraints that need baking, exports, and
 * then searches the scene for the results by class and name. The fixture owns the bake and
 * constraint objects and passes the first to the second, so their creation and release follow a
 * fixed order.
 */
#include "ExportTestHost.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAnimControl.h"
#include "api/HFnIkHandle.h"
#include "api/HFnTransform.h"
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

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using exporttest::ExportTest;
using hoxa::HoxaTestHost;
using T = HFnAnimCurve::TangentType;
const T kLinear = HFnAnimCurve::kTangentLinear;
// A quarter turn in radians, expected as 90 degrees after export.
const double kHalfPi = 1.5707963267948966;

// Compares the first three components and ignores the fourth; the text names the vector in a
// failure.
void Vec3Near(const VQmtVector4& actual, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(actual[0], x, 1e-9) << what;
    EXPECT_NEAR(actual[1], y, 1e-9) << what;
    EXPECT_NEAR(actual[2], z, 1e-9) << what;
}

// Fixture that switches constraint export on and selection-only export off, and holds the helpers
// for building targets and finding exported constraints.
class ConstraintTest : public ExportTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the bake object below is made with the manager it
        // provides.
        ExportTest::SetUp();
        HTime::setUIUnit(HTime::kFilm);
        SetOption("Export|IncludeGrp|Animation|Constraint", true);
        SetOption("Export|IncludeGrp|SelectionOnly", false);
        mBake = std::make_unique<QmtHoxaExportBake>(mCameras, Manager());
    }
    void TearDown() override
    {
        // Released in reverse order of creation: the constraint exporter was given a reference to
        // the bake object, and both were built on the manager or scene that the base class handles
        // last.
        mConstraints.reset();
        mBake.reset();
        ExportTest::TearDown();
    }
    static void SetOption(const char* path, bool value) { VQmtIOSettings::IOSettingsRef()->SetBoolProp(path, value); }
    // Creates the exporter on the first call and returns the same one afterwards. The selection is
    // therefore taken from the first call; an argument passed later has no effect.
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
        VQmtProperty root = Scene().GetRootProperty();
        for (int i = 0; i < root.GetSrcObjectCount(C::ClassId); ++i) {
            // Objects are matched by class and exact name, and the cast is tested before GetName
            // is called on its result.
            auto* object = dynamic_cast<C*>(root.GetSrcObject(C::ClassId, i));
            if (object != nullptr && name == object->GetName())
                return object;
        }
        return nullptr;
    }
    template <class C>
    int Count()
    {
        return Scene().GetRootProperty().GetSrcObjectCount(C::ClassId);
    }
    static void Transform(const std::string& name, double tx = 0.0)
    {
        HoxaTestHost::createNode("transform", name);
        HoxaTestHost::setValue(name + ".translateX", tx);
    }
    // constraint.target[index] follows source: its translation, rotation
    // and parent matrix drive the element.
    static void Target(const std::string& constraint, int index, const std::string& source, double weight)
    {
        // For Target("grip", 1, "right", 0.75) the element is grip.target[1]. The translation and
        // parent matrix are connected, while the weight is set as a plain value and so stays
        // static.
        const std::string element = constraint + ".target[" + std::to_string(index) + "]";
        HoxaTestHost::connect(source + ".translate", element + ".targetTranslate");
        HoxaTestHost::connect(source + ".parentMatrix[0]", element + ".targetParentMatrix");
        HoxaTestHost::setValue(element + ".targetWeight", weight);
    }

    // Declared before mBake, which is constructed with it, so it is also destroyed after it.
    VCharPtrSet mCameras{20};
    std::unique_ptr<QmtHoxaExportBake> mBake;
    std::unique_ptr<QmtHoxaExportConstraints> mConstraints;
};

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
    HoxaTestHost::setValue("aim1.aimVectorX", 0.0);
    HoxaTestHost::setValue("aim1.aimVectorZ", 1.0);
    HoxaTestHost::setValue("aim1.upVectorY", 1.0);
    HoxaTestHost::setValue("aim1.worldUpType", 1.0);
    // A quarter of pi, which must come out as an offset of 45 degrees about Z.
    HoxaTestHost::setValue("aim1.offsetZ", 0.7853981633974483);
    ASSERT_TRUE(Run("aimConstraint -e -worldUpObject upper aim1"));

    HoxaTestHost::createNode("parentConstraint", "grip");
    Target("grip", 0, "left", 0.25);
    Target("grip", 1, "right", 0.75);
    // The first target gets only a translation offset and the second only a rotation offset, so a
    // value stored under the wrong source would be noticed.
    HoxaTestHost::setValue("grip.target[0].targetOffsetTranslate.targetOffsetTranslateX", 10.0);
    HoxaTestHost::setValue("grip.target[1].targetOffsetRotate.targetOffsetRotateY", kHalfPi);
    HoxaTestHost::connect("grip.constraintTranslate", "wrist.translate");
    HoxaTestHost::connect("grip.constraintRotate", "wrist.rotate");

    // The nodes are bound before the exporter runs, and the pointers are kept to compare with the
    // constrained objects and sources it sets.
    QmtHoxaNode* elbow = Bind("elbow");
    QmtHoxaNode* wrist = Bind("wrist");
    QmtHoxaNode* goal = Bind("goal");
    QmtHoxaNode* upper = Bind("upper");
    QmtHoxaNode* left = Bind("left");
    QmtHoxaNode* right = Bind("right");
    // The search for constraints to bake comes before the export. Nothing in this scene is keyed,
    // so it must leave the bake object without samples.
    Constraints().CheckForBakedConstraints();
    EXPECT_EQ(mBake->GetSampleCount(), 0) << "nothing animated";
    Constraints().ExportConstraints();

    auto* aim = Find<VQmtConstraintAim>("aim1");
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->GetConstrainedObject(), elbow);
    ASSERT_EQ(aim->GetConstraintSourceCount(), 1);
    EXPECT_EQ(aim->GetConstraintSource(0), goal);
    EXPECT_DOUBLE_EQ(aim->GetSourceWeight(goal), 0.5) << "a static weight passes unscaled";
    EXPECT_EQ(aim->GetWorldUpObject(), upper);
    EXPECT_EQ(aim->GetWorldUpType(), 1);
    Vec3Near(aim->GetAimVector(), 0, 0, 1, "aim vector");
    Vec3Near(aim->GetUpVector(), 0, 1, 0, "up vector");
    Vec3Near(aim->GetOffset(), 0, 0, 45, "rotation offset in degrees");
    EXPECT_TRUE(aim->AffectX.Get() && aim->AffectY.Get() && aim->AffectZ.Get());
    // The weight of the constraint as a whole is 100, separate from the 0.5 of its single source.
    EXPECT_DOUBLE_EQ(aim->Weight.Get(), 100.0);
    EXPECT_TRUE(aim->Active.Get());

    auto* parent = Find<VQmtConstraintParent>("grip");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetConstrainedObject(), wrist);
    // Two sources are required before the weights and offsets are looked up by source node.
    ASSERT_EQ(parent->GetConstraintSourceCount(), 2);
    EXPECT_DOUBLE_EQ(parent->GetSourceWeight(left), 0.25);
    EXPECT_DOUBLE_EQ(parent->GetSourceWeight(right), 0.75);
    Vec3Near(parent->GetTranslationOffset(left), 10, 0, 0, "left translation offset");
    Vec3Near(parent->GetRotationOffset(right), 0, 90, 0, "right rotation offset");
    EXPECT_TRUE(parent->GetAffectTranslationX() && parent->GetAffectRotationZ());
    EXPECT_TRUE(parent->GetActive());
}
} // namespace
