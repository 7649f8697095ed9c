/*
 * The tests move a node's pivots and offsets into its animation and check that the motion stays
 * the same. They set keys and pivots, sample global matrices over eleven frames, convert, and then
 * sample again or read the new curve values. The properties have to be updated from the pivots
 * before the first sampling, and both pivot sets must be in use before the conversion.
 */
#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/graph/VQmtScene.h"

#include <vector>

namespace {

const VQmtNode::EPivotSet kSource = VQmtNode::eSourcePivotSet;
const VQmtNode::EPivotSet kDestination = VQmtNode::eDestinationPivotSet;
// Keys and samples both use multiples of this value, so a key at frame 10 falls exactly on the
// last sample. The division leaves no remainder, and the wide type is needed because the product
// outgrows 32 signed bits from frame 2 on.
const long long kFrame = 46186158000LL / 30;

class PivotAnimationConversionTest : public SceneNodeFixture
{
protected:
    static void Key(VQmtNode* node, const char* property, const char* channel, int frame, double value)
    {
        VQmtProperty p = node->FindProperty(property);
        // Passing true creates the curve node in the take if it is missing; the curve lookup below
        // relies on it. A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(nullptr, p.GetVFCurveNode(true, "Default"));
        VFCurve* curve = p.GetVFCurve(channel, "Default");
        ASSERT_NE(nullptr, curve);
        const int k = curve->KeyInsert(VTime(kFrame * frame));
        curve->KeySetValue(k, static_cast<float>(value));
    }

    static std::vector<VQmtXMatrix> Sample(VQmtNode* node)
    {
        std::vector<VQmtXMatrix> samples;
        for (int frame = 0; frame <= 10; ++frame) {
            // The caches are dropped before each frame so that a matrix kept from another time, or
            // from before the conversion, is not returned again.
            node->InvalidateTransformCaches();
            samples.push_back(node->GetGlobalFromCurrentTake(VTime(kFrame * frame)));
        }
        return samples;
    }

    static void ExpectSame(const std::vector<VQmtXMatrix>& a, const std::vector<VQmtXMatrix>& b, double tolerance)
    {
        // The sizes must agree first, because the loop indexes both vectors by the size of the
        // first.
        ASSERT_EQ(a.size(), b.size());
        for (size_t f = 0; f < a.size(); ++f)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(a[f].Get(i, j), b[f].Get(i, j), tolerance)
                        << "frame " << f << " row " << i << " column " << j;
    }

    // Pivot sets take part in a conversion only while in use.
    static void UseBothSets(VQmtNode* node)
    {
        node->SetPivotState(kSource, VQmtNode::ePivotStateInUse);
        node->SetPivotState(kDestination, VQmtNode::ePivotStateInUse);
        for (int i = 0; i < node->GetChildCount(); ++i)
            UseBothSets(node->GetChild(i));
    }

    // The reset that bakes every pivot into the animation.
    static void ResetAndConvert(VQmtNode* node)
    {
        // The order matters: the sets are put in use first, then the conversion runs, and last the
        // properties take over the changed pivots so that later sampling sees them.
        UseBothSets(node);
        node->ResetPivotSetAndConvertAnimation(30.0, false);
        node->UpdatePropertiesFromPivotsAndLimits();
    }
};

TEST_F(PivotAnimationConversionTest, ResetKeepsTheSampledMotion)
{
    VQmtNode* node = MakeNode("n");
    VQmtNode* child = MakeNode("c");
    Attach(node, child);
    InScene({node, child});
    SetBool(node, "RotationActive", true);
    // The child sits away from the parent's origin, so an error in the parent's rotation also
    // shows up as a shift in the child's position.
    SetVector(child, "Lcl Translation", 0, 3, 0);
    Key(node, "Lcl Rotation", "Z", 0, 0);
    Key(node, "Lcl Rotation", "Z", 10, 90);
    Key(node, "Lcl Translation", "X", 0, 1);
    Key(node, "Lcl Translation", "X", 10, 5);
    node->SetRotationPivot(kSource, VQmtVector4(1, 0, 0));
    node->SetRotationOffset(kSource, VQmtVector4(0, 2, 0));
    node->SetScalingPivot(kSource, VQmtVector4(0, 0, 1));
    node->SetPreRotation(kSource, VQmtVector4(30, 0, 0));
    node->UpdatePropertiesFromPivotsAndLimits();
    const std::vector<VQmtXMatrix> before = Sample(node);
    const std::vector<VQmtXMatrix> childBefore = Sample(child);

    ResetAndConvert(node);

    // The pivots must really be zero after the reset; otherwise equal samples could also mean that
    // nothing was converted.
    ExpectXYZ(node->GetRotationPivot(kSource), 0, 0, 0);
    ExpectXYZ(node->GetPreRotation(kSource), 0, 0, 0);
    ExpectSame(before, Sample(node), 1e-3);
    ExpectSame(childBefore, Sample(child), 1e-3);
}

TEST_F(PivotAnimationConversionTest, OffsetOnlyMovesTheTranslation)
{
    VQmtNode* node = MakeNode("n");
    InScene({node});
    SetVector(node, "Lcl Translation", 1, 2, 3);
    node->SetRotationOffset(kSource, VQmtVector4(10, 0, 0));
    node->UpdatePropertiesFromPivotsAndLimits();
    const std::vector<VQmtXMatrix> before = Sample(node);

    ResetAndConvert(node);

    VQmtVector4 t;
    // The offset of 10 on X is added to the translation: 1 + 10 = 11, while Y and Z stay at 2 and
    // 3.
    ExpectXYZ(node->GetDefaultT(t), 11, 2, 3, 1e-6);
    ExpectSame(before, Sample(node), 1e-6);
}

TEST_F(PivotAnimationConversionTest, LightConversionMovesRotationPivotIntoTranslation)
{
    VQmtNode* node = MakeNode("n");
    InScene({node});
    Key(node, "Lcl Translation", "X", 0, 1);
    Key(node, "Lcl Translation", "X", 10, 5);
    node->SetRotationPivot(kSource, VQmtVector4(2, 0, 0));
    node->SetRotationOffset(kSource, VQmtVector4(0, 1, 0));
    node->UpdatePropertiesFromPivotsAndLimits();
    // The destination set is cleared, so the source pivot and offset have no counterpart there and
    // must end up in the translation.
    node->ResetPivotSet(kDestination);
    UseBothSets(node);

    node->ConvertPivotAnimation(kDestination, 30.0, false);

    VFCurve* x = node->FindProperty("Lcl Translation").GetVFCurve("X", "Default");
    VFCurve* y = node->FindProperty("Lcl Translation").GetVFCurve("Y", "Default");
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, y);
    // The pivot's 2 on X is added to both keys: 1 + 2 = 3 and 5 + 2 = 7. Y was never keyed by the
    // test, so the offset of 1 is read as the value of the curve.
    EXPECT_FLOAT_EQ(3.0f, x->KeyGetValue(0));
    EXPECT_FLOAT_EQ(7.0f, x->KeyGetValue(1));
    EXPECT_FLOAT_EQ(1.0f, y->GetValue());
    // Passing false creates nothing, so the curve node for the scaling must already exist once the
    // conversion is done.
    EXPECT_NE(nullptr, node->FindProperty("Lcl Scaling").GetVFCurveNode(false, "Default"));
}

} // namespace
