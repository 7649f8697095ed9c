/*
 * Checks how a node's local state (translation, rotation, scale) and its global matrix are derived
 * from each other, and how the local state trades values with animation takes. Most tests write a
 * local state, run ComputeGlobalState with an evaluation id, then compare the matrix or the values
 * read back. The id works as a cache key on each node: a node that already carries the requested
 * id is not computed again, so a fresh evaluation needs an id the node does not hold yet.
 */
#include "NodeTransformFixture.h"

#include "animation/fcurve/VFCurve.h"
#include "base/math/VPLTransform.h"
#include "scene/attributes/VQmtNodeLimits.h"

namespace {

// The empty subclass gives these tests their own suite name; the helpers come from the base
// fixture.
class NodeEvaluationStateTest : public NodeTransformFixture
{
};

const VQmtNode::EPivotSet kSourcePivots = VQmtNode::eSourcePivotSet;

TEST_F(NodeEvaluationStateTest, GlobalStateIsComputedOncePerId)
{
    VQmtNode* root = MakeNode("root");
    EXPECT_EQ(0xffffffffu, root->GetLocalStateId());
    EXPECT_EQ(0xffffffffu, root->GetGlobalStateId());
    root->SetLocalState(VQmtVector4(1, 2, 3, 1), VQmtVector4(0, 0, 90, 0), VQmtVector4(1, 1, 1, 1));
    // The stamp 0 differs from the id 1 requested next, so the matrix is computed. The expected
    // rows are a 90 degree turn about Z, with the translation in the last row.
    root->SetGlobalStateId(0, true);
    root->ComputeGlobalState(1, true, kSourcePivots, false);
    const double rows[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3}};
    ExpectRows(root->GetGlobalState(), rows);

    root->SetLocalState(VQmtVector4(9, 9, 9, 1), VQmtVector4(0, 0, 0, 0), VQmtVector4(1, 1, 1, 1));
    // Id 1 is already stamped, so the translation of 9 must not show: writing a local state does
    // not by itself invalidate the global matrix.
    root->ComputeGlobalState(1, true, kSourcePivots, false);
    ExpectRows(root->GetGlobalState(), rows);

    // A stamped id counts as computed.
    root->SetGlobalStateId(7, false);
    root->ComputeGlobalState(7, false, kSourcePivots, false);
    ExpectRows(root->GetGlobalState(), rows);
}

TEST_F(NodeEvaluationStateTest, ChildComposesUnderAGlobalStateSetDirectly)
{
    VQmtNode* root = MakeNode("root");
    VQmtNode* child = MakeNode("child");
    VQmtNode* grandchild = MakeNode("grandchild");
    Attach(root, child);
    Attach(child, grandchild);
    VQmtXMatrix g(VQmtVector4(10, 0, 0), VQmtVector4(0, 0, 90), VQmtVector4(2, 2, 2));
    root->SetGlobalState(g);
    child->SetLocalState(VQmtVector4(1, 0, 0, 1), VQmtVector4(0, 0, 0, 0), VQmtVector4(1, 1, 1, 1));
    grandchild->SetLocalState(VQmtVector4(0, 1, 0, 1), VQmtVector4(0, 0, 0, 0), VQmtVector4(1, 1, 1, 1));
    // All three nodes go back to id 0, then root alone is marked as done for id 1. Without that
    // mark the matrix set by hand would be replaced by one computed from root's local state.
    root->SetGlobalStateId(0, true);
    root->SetGlobalStateId(1, false);

    // The child is not reached: the root already carries the id.
    root->ComputeGlobalState(1, true, kSourcePivots, false);
    EXPECT_EQ(0u, child->GetGlobalStateId());

    // Points are scaled, turned, then moved by g: the child's (1, 0, 0) becomes (2, 0, 0), (0, 2,
    // 0) and finally (10, 2, 0). The grandchild's (0, 1, 0) becomes (-2, 0, 0) under the same
    // scale and turn, and added to (10, 2, 0) gives (8, 2, 0).
    child->ComputeGlobalState(1, true, kSourcePivots, false);
    EXPECT_TRUE(root->GetGlobalState() == g);
    ExpectXYZ(child->GetGlobalState().GetT(), 10, 2, 0);
    ExpectXYZ(grandchild->GetGlobalState().GetT(), 8, 2, 0);
    EXPECT_EQ(1u, grandchild->GetGlobalStateId());
}

TEST_F(NodeEvaluationStateTest, LocalStateIsTheInverseOfTheGlobalState)
{
    struct Case
    {
        ETransformInheritType inherit;
        bool pivots;
    };
    const Case cases[] = {{eINHERIT_RrSs, false}, {eINHERIT_RrSs, true}, {eINHERIT_RSrs, true}, {eINHERIT_Rrs, true}};
    unsigned int id = 10;
    for (const Case& c : cases) {
        VQmtNode* root = MakeNode("root");
        VQmtNode* child = MakeNode("child");
        Attach(root, child);
        SetEnum(child, "InheritType", c.inherit);
        if (c.pivots) {
            child->SetRotationPivot(kSourcePivots, VQmtVector4(0, 1, 0));
            child->SetScalingOffset(kSourcePivots, VQmtVector4(0.5, 0, 0));
            child->SetPreRotation(kSourcePivots, VQmtVector4(0, 30, 0));
            child->GetLimits()->SetRotationLimitActive(true);
        }
        root->SetLocalState(VQmtVector4(3, 0, 0, 1), VQmtVector4(0, 0, 30, 0), VQmtVector4(2, 2, 2, 1));
        // Uniform scales commute with rotations, so no shear enters the matrix. The middle angle,
        // 20, lies within 90 degrees of zero, which lets the same three angles come back rather
        // than an equivalent triple.
        child->SetLocalState(VQmtVector4(1, 2, 3, 1), VQmtVector4(10, 20, 30, 0), VQmtVector4(1.5, 1.5, 1.5, 1));
        root->ComputeGlobalState(id, true, kSourcePivots, false);
        const VQmtXMatrix expected = child->GetGlobalState();

        // Forget the child's local state and derive it again.
        child->SetLocalState(VQmtVector4(0, 0, 0, 1), VQmtVector4(0, 0, 0, 0), VQmtVector4(1, 1, 1, 1));
        // Overwriting the local state left the child's global matrix as it was, and that matrix is
        // the input here.
        child->ComputeLocalState(id + 1, false);
        VQmtVector4 t, r, s;
        child->GetLocalState(t, r, s);
        ExpectXYZ(t, 1, 2, 3, 1e-6);
        ExpectXYZ(r, 10, 20, 30, 1e-6);
        ExpectXYZ(s, 1.5, 1.5, 1.5, 1e-6);

        child->SetGlobalStateId(0, false);
        child->ComputeGlobalState(id + 2, false, kSourcePivots, false);
        EXPECT_TRUE(child->GetGlobalState() == expected) << c.inherit << " " << c.pivots;
        // One case uses the ids id, id + 1 and id + 2, so a step of 3 keeps the cases apart.
        id += 3;
    }
}

TEST_F(NodeEvaluationStateTest, AnglesRoundTripThroughTheRotationOrder)
{
    VQmtNode* node = MakeNode("n");
    node->SetRotationOrder(kSourcePivots, eEULER_ZYX);
    // With three non-zero angles the order matters: writing in ZYX and reading back in another
    // order would give different numbers.
    node->SetLocalState(VQmtVector4(0, 0, 0, 1), VQmtVector4(10, 20, 30, 0), VQmtVector4(1, 1, 1, 1));
    VQmtVector4 t, r, s;
    node->GetLocalState(t, r, s);
    ExpectXYZ(r, 10, 20, 30, 1e-9);
}

TEST_F(NodeEvaluationStateTest, TakesFillAndReceiveTheLocalState)
{
    VQmtNode* root = MakeNode("root");
    VQmtNode* child = MakeNode("child");
    Attach(root, child);
    for (VQmtNode* node : {root, child}) {
        SetVector(node, "Lcl Translation", 7, 7, 7);
        VQmtLimits& limit = node->GetLimits()->mTranslationLimits;
        limit.SetLimitMaxActive(true, true, true);
        limit.SetLimitMax(VQmtVector4(5, 5, 5));
        node->CreateTakeNode(const_cast<char*>("Take"));
        ASSERT_TRUE(node->SetCurrentTakeNode(1));
    }
    // Both nodes hold 7 with a maximum of 5. Root reads 5 and the child 7, so the call reaches the
    // child but applies limits only to the node it is made on.
    root->SetLocalStateFromCurrentTake(VTime(0), true, true);
    VQmtVector4 t, r, s;
    root->GetLocalState(t, r, s);
    ExpectXYZ(t, 5, 5, 5);
    child->GetLocalState(t, r, s);
    ExpectXYZ(t, 7, 7, 7);

    const VTime time(46186158000LL);
    child->SetLocalState(VQmtVector4(1, 2, 3, 1), VQmtVector4(4, 5, 6, 0), VQmtVector4(7, 8, 9, 1));
    child->SetCurrentTakeFromLocalState(time, false);
    const char* properties[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
    const char* axes[] = {"X", "Y", "Z"};
    for (int p = 0; p < 3; ++p) {
        double values[3] = {};
        ASSERT_TRUE(child->FindProperty(properties[p]).Get(values, eQmtDouble3));
        for (int a = 0; a < 3; ++a) {
            // Numbers the nine channels in order: Lcl Translation X is 1, Lcl Rotation Y is 1 * 3
            // + 1 + 1 = 5, Lcl Scaling Z is 9.
            const double expected = p * 3 + a + 1;
            EXPECT_NEAR(expected, values[a], 1e-9) << properties[p] << axes[a];
            VFCurve* curve = child->FindProperty(properties[p]).GetVFCurve(axes[a], "Take");
            ASSERT_NE(nullptr, curve) << properties[p] << axes[a];
            ASSERT_EQ(1, curve->KeyGetCount());
            EXPECT_EQ(time.Get(), curve->KeyGetTime(0).Get());
            // Key values are floats, hence the float comparison here and the wider 1e-5 tolerance
            // on the read below.
            EXPECT_FLOAT_EQ(static_cast<float>(expected), curve->KeyGetValue(0));
        }
    }
    // The take now answers what was written.
    ExpectXYZ(child->GetLocalRFromCurrentTake(time), 4, 5, 6, 1e-5);
}

TEST_F(NodeEvaluationStateTest, DefaultTakeReceivesTheLocalState)
{
    VQmtNode* node = MakeNode("n");
    node->SetLocalState(VQmtVector4(1, 2, 3, 1), VQmtVector4(0, 45, 0, 0), VQmtVector4(2, 2, 2, 1));
    node->SetDefaultTakeFromLocalState(false);
    ExpectXYZ(node->GetLocalTFromDefaultTake(), 1, 2, 3);
    ExpectXYZ(node->GetLocalRFromDefaultTake(), 0, 45, 0, 1e-9);
    ExpectXYZ(node->GetLocalSFromDefaultTake(), 2, 2, 2);
}

TEST_F(NodeEvaluationStateTest, LocalMatrixUndoesThePostRotation)
{
    VQmtNode* node = MakeNode("n");
    node->SetRotationPivot(kSourcePivots, VQmtVector4(0, 1, 0));
    node->SetPreRotation(kSourcePivots, VQmtVector4(0, 0, 30));
    node->SetPostRotation(kSourcePivots, VQmtVector4(0, 0, 20));
    node->SetScalingPivot(kSourcePivots, VQmtVector4(1, 0, 0));
    node->GetLimits()->SetRotationLimitActive(true);
    node->SetLocalState(VQmtVector4(1, 2, 3, 1), VQmtVector4(0, 0, 40, 0), VQmtVector4(2, 1, 1, 1));
    node->SetGlobalStateId(0, false);
    node->ComputeGlobalState(1, false, kSourcePivots, false);
    // The node has no parent, so its global matrix must equal its local one. Pivots off the origin
    // and a scale on X alone make a factor applied in the wrong order visible.
    const VQmtXMatrix lx = node->GetLXFromLocalState(true, true, true, true);
    EXPECT_TRUE(lx == node->GetGlobalState());
}

} // namespace
