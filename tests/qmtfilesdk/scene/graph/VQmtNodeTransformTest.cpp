/*
 * Checks the global and local transforms a node reports against hand-computed matrices, for the
 * default take and for the current take at a given time. The tests build small hierarchies with
 * the fixture's helpers, change properties, pivots, limits, curves or connections, and compare the
 * rows or the translation that come back. Matrices are written as four rows: the images of the X,
 * Y and Z axes, then the translation. Many tests read a transform before a change and again after
 * it, so the first read is a needed step: it gives a stale cached result the chance to show. The
 * later tests cover aiming at a target, very deep chains and a cycle of parents.
 */
#include "NodeTransformFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/math/VPLTransform.h"
#include "scene/attributes/VQmtNodeLimits.h"

#include <cmath>
#include <vector>

namespace {

class NodeTransformTest : public NodeTransformFixture
{
protected:
    // Keys the node's translation curves of the current take: value at
    // frame 0 and value + 10 at frame 10 (linear enough for the middle).
    static void KeyTranslation(VQmtNode* node, const char* take, double x)
    {
        VQmtProperty t = node->FindProperty("Lcl Translation");
        // True is passed here, where the curve node may not exist yet; later lookups of the same
        // node pass false. A failing ASSERT returns from this helper only, so the calling test
        // carries on after it.
        ASSERT_NE(nullptr, t.GetVFCurveNode(true, take));
        VFCurve* curve = t.GetVFCurve("X", take);
        ASSERT_NE(nullptr, curve);
        // Keys go in by ascending time, so on an empty curve frame 0 gets index 0 and frame 10
        // gets index 1. Tests that edit key 1 afterwards depend on this order.
        const int first = curve->KeyInsert(VTime(0));
        curve->KeySetValue(first, static_cast<float>(x));
        const int second = curve->KeyInsert(VTime(kFrame * 10));
        curve->KeySetValue(second, static_cast<float>(x + 10));
    }

    // Time units in one frame at 30 frames per second. The division is exact, 1539538600, so
    // kFrame * 10 lands on frame 10 with no rounding.
    static const long long kFrame = 46186158000LL / 30;
};

const VQmtNode::EPivotSet kSource = VQmtNode::eSourcePivotSet;
const VQmtNode::EPivotSet kDestination = VQmtNode::eDestinationPivotSet;

TEST_F(NodeTransformTest, TranslationRotationAndScalingCompose)
{
    VQmtNode* node = MakeNode("n");
    SetVector(node, "Lcl Translation", 1, 2, 3);
    SetVector(node, "Lcl Rotation", 0, 0, 90);
    SetVector(node, "Lcl Scaling", 2, 2, 2);
    // X is scaled to (2, 0, 0), then turned 90 degrees about Z into (0, 2, 0); Y becomes (-2, 0,
    // 0) in the same way. The translation row stays (1, 2, 3), as a node's own scaling and
    // rotation don't touch it.
    const double rows[4][3] = {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {1, 2, 3}};
    ExpectRows(node->GetGlobalFromDefaultTake(), rows);
    ExpectRows(node->GetGlobalFromCurrentTake(VTime(0)), rows);
}

TEST_F(NodeTransformTest, RotationOrderAndPreRotationNeedRotationActive)
{
    VQmtNode* node = MakeNode("n");
    SetVector(node, "Lcl Rotation", 0, 0, 90);
    node->SetRotationOrder(kSource, eEULER_ZYX);
    node->SetPreRotation(kSource, VQmtVector4(90, 0, 0, 0));
    // While the rotation limit is inactive the pre-rotation has no effect, leaving just the 90
    // degrees about Z.
    const double plain[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    ExpectRows(node->GetGlobalFromDefaultTake(), plain);

    // This switch makes the pre-rotation count. X goes to (0, 1, 0) about Z and then to (0, 0, 1)
    // about X; Z is left alone by the first turn and goes to (0, -1, 0) by the second.
    node->GetLimits()->SetRotationLimitActive(true);
    // The rotation about Z, then the pre-rotation about X.
    const double withPre[4][3] = {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 0}};
    ExpectRows(node->GetGlobalFromDefaultTake(), withPre);
}

TEST_F(NodeTransformTest, RotationPivotMovesTheTranslation)
{
    VQmtNode* node = MakeNode("n");
    SetVector(node, "Lcl Translation", 10, 0, 0);
    SetVector(node, "Lcl Rotation", 0, 0, 90);
    node->SetRotationPivot(kSource, VQmtVector4(0, 1, 0));
    // The pivot is added after the rotation and subtracted before it: (10, 0, 0) + (0, 1, 0) + the
    // rotated (0, -1, 0), which is (1, 0, 0), gives (11, 1, 0).
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetT(), 11, 1, 0);
}

TEST_F(NodeTransformTest, LimitsClampOnlyWhenAsked)
{
    VQmtNode* node = MakeNode("n");
    SetVector(node, "Lcl Translation", 7, 7, 7);
    VQmtLimits& limit = node->GetLimits()->mTranslationLimits;
    // Only X has an active maximum. The zeros given for Y and Z in the next call must be ignored,
    // or those channels would drop from 7 to 0.
    limit.SetLimitMaxActive(true, false, false);
    limit.SetLimitMax(VQmtVector4(5, 0, 0));
    // The limit's own active switch is not needed.
    ExpectXYZ(node->GetLocalTFromDefaultTake(false), 7, 7, 7);
    ExpectXYZ(node->GetLocalTFromDefaultTake(true), 5, 7, 7);
    ExpectXYZ(node->GetLocalTFromCurrentTake(VTime(0), true), 5, 7, 7);
    // The global transform has no clamp argument here and applies the limit by itself.
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetT(), 5, 7, 7);

    // A maximum below the minimum wins.
    limit.SetLimitMinActive(true, false, false);
    // With minimum 6 and maximum 5, the value 7 gives 5 only if the maximum is applied last; the
    // other order would end at 6.
    limit.SetLimitMin(VQmtVector4(6, 0, 0));
    ExpectXYZ(node->GetLocalTFromDefaultTake(true), 5, 7, 7);
}

TEST_F(NodeTransformTest, CachesFollowEveryChange)
{
    VQmtNode* parent = MakeNode("parent");
    VQmtNode* node = MakeNode("n");
    Attach(parent, node);
    SetVector(node, "Lcl Translation", 1, 0, 0);
    // This read comes before the first change, so that a result kept from it would be caught by
    // the next check. The checks below play the same part for the change that follows them.
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetT(), 1, 0, 0);

    // A property set directly, as file readers do.
    SetVector(node, "Lcl Translation", 2, 0, 0);
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetT(), 2, 0, 0);
    // The parent moves.
    SetVector(parent, "Lcl Translation", 0, 5, 0);
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetT(), 2, 5, 0);
    // A pivot changes.
    node->SetRotationOffset(kSource, VQmtVector4(0, 0, 1));
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetT(), 2, 5, 1);
    // The same request for the other pivot set.
    ExpectXYZ(node->GetGlobalFromCurrentTake(VTime(0), kSource).GetT(), 2, 5, 1);
    // The offset was set on the source pivots alone, so Z is 0 here. A cache that ignored the
    // pivot set would repeat the 1 from the call before.
    ExpectXYZ(node->GetGlobalFromCurrentTake(VTime(0), kDestination).GetT(), 2, 5, 0);
    // Taken out of the hierarchy.
    parent->GetRootProperty().DisconnectSrcObject(node);
    // The parent's 5 in Y is gone, while the node's own translation and rotation offset remain.
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetT(), 2, 0, 1);
}

TEST_F(NodeTransformTest, InheritTypeSetDirectlyIsUsed)
{
    VQmtNode* parent = MakeNode("parent");
    VQmtNode* node = MakeNode("n");
    Attach(parent, node);
    SetVector(parent, "Lcl Scaling", 2, 2, 2);
    SetVector(node, "Lcl Scaling", 3, 3, 3);
    // With the inherit type untouched, the parent's scaling multiplies the child's: 2 * 3 = 6.
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetS(), 6, 6, 6);
    SetEnum(node, "InheritType", eINHERIT_Rrs);
    // "Rrs" drops the parent's own scaling.
    ExpectXYZ(node->GetGlobalFromDefaultTake().GetS(), 3, 3, 3);
    ExpectXYZ(node->GetGlobalFromCurrentTake(VTime(0)).GetS(), 3, 3, 3);
}

TEST_F(NodeTransformTest, CurrentTakeEvaluatesCurvesAtTheTime)
{
    VQmtNode* parent = MakeNode("parent");
    VQmtNode* node = MakeNode("n");
    Attach(parent, node);
    // X is 100 here but 0 to 10 on the curve, so the result tells which of the two was read.
    SetVector(node, "Lcl Translation", 100, 2, 3);
    node->CreateTakeNode(const_cast<char*>("Take"));
    parent->CreateTakeNode(const_cast<char*>("Take"));
    // Index 1 selects the take just created. The keys are written under its name, and they affect
    // current-take results only while it is selected.
    ASSERT_TRUE(node->SetCurrentTakeNode(1));
    ASSERT_TRUE(parent->SetCurrentTakeNode(1));
    KeyTranslation(node, "Take", 0);
    KeyTranslation(parent, "Take", 100);

    // Channels without curves keep the property value.
    ExpectXYZ(node->GetLocalTFromCurrentTake(VTime(kFrame * 10)), 10, 2, 3, 1e-4);
    ExpectXYZ(node->GetGlobalFromCurrentTake(VTime(0)).GetT(), 100, 2, 3, 1e-4);
    // At frame 10 the node's curve gives 10 and the parent's 110, so X is 120.
    ExpectXYZ(node->GetGlobalFromCurrentTake(VTime(kFrame * 10)).GetT(), 120, 2, 3, 1e-4);
    // The default take is the property.
    ExpectXYZ(node->GetLocalTFromDefaultTake(), 100, 2, 3);

    // A key edited in place is seen (once the curves' pending candidate
    // values are dropped, as editing tools do).
    VFCurve* curve = node->FindProperty("Lcl Translation").GetVFCurve("X", "Take");
    // Key 1 is the one at frame 10. It rises from 10 to 50, and with the parent's 110 the global X
    // becomes 160.
    curve->KeySetValue(1, 50.0f);
    node->FindProperty("Lcl Translation").GetVFCurveNode(false, "Take")->CandidateClear();
    ExpectXYZ(node->GetGlobalFromCurrentTake(VTime(kFrame * 10)).GetT(), 160, 2, 3, 1e-4);
}

TEST_F(NodeTransformTest, RrsChildUnderScaledRootKeepsItsOwnScaling)
{
    VQmtNode* parent = MakeNode("parent");
    VQmtNode* child = MakeNode("child");
    Attach(parent, child);
    SetVector(parent, "Lcl Scaling", 2, 2, 2);
    SetVector(child, "Lcl Scaling", 1, 3, 1);
    SetVector(child, "Lcl Translation", 1, 0, 0);
    SetEnum(child, "InheritType", eINHERIT_Rrs);
    const VQmtXMatrix& m = child->GetGlobalFromDefaultTake();
    // The parent's factor of 2 is absent from all three axes. The position does keep it: 1 * 2 = 2
    // in X.
    ExpectXYZ(m.GetS(), 1, 3, 1);
    // The position still goes through the parent's scaling.
    ExpectXYZ(m.GetT(), 2, 0, 0);
}

TEST_F(NodeTransformTest, TargetAboveWithoutUpNodeGivesZeroRows)
{
    VQmtNode* node = MakeNode("n");
    VQmtNode* target = MakeNode("target");
    SetVector(target, "Lcl Translation", 0, 5, 0);
    Aim(node, "LookAtProperty", target);
    // The X row is the direction to the target, (0, 5, 0) brought to unit length. The Y and Z rows
    // are zero instead of unit axes, so this matrix cannot be inverted.
    const double rows[4][3] = {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    ExpectRows(node->GetGlobalFromDefaultTake(kSource, true), rows);
}

TEST_F(NodeTransformTest, TargetAimsTheXAxis)
{
    VQmtNode* node = MakeNode("n");
    VQmtNode* target = MakeNode("target");
    VQmtNode* up = MakeNode("up");
    SetVector(node, "Lcl Translation", 1, 0, 0);
    SetVector(target, "Lcl Translation", 1, 0, 5);
    SetVector(up, "Lcl Translation", 1, 3, 0);
    Aim(node, "LookAtProperty", target);
    Aim(node, "UpVectorProperty", up);
    // The target lies at (0, 0, 5) from the node, which gives the X row (0, 0, 1). The up node
    // lies at (0, 3, 0) from it, which gives the Y row. The Z row is X cross Y, (-1, 0, 0), and
    // the last row is the node's own translation.
    const double rows[4][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    ExpectRows(node->GetGlobalFromDefaultTake(kSource, true), rows);
    // Without the target the node keeps its own rotation.
    const double plain[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    ExpectRows(node->GetGlobalFromDefaultTake(kSource, false), plain);
    // The target moves.
    SetVector(target, "Lcl Translation", 1, 0, -5);
    // Get(0, 2) is the Z component of the X row, which flips sign as the target passes to the
    // other side of the node.
    EXPECT_NEAR(-1.0, node->GetGlobalFromDefaultTake(kSource, true).Get(0, 2), 1e-9);
}

// A transform asked twice is answered from the cache; every kind of change
// anywhere up the chain, in the takes, the curves or the target is still seen
// by a node two levels below it.
TEST_F(NodeTransformTest, CachedChainSeesChangesAboveIt)
{
    using Step = void (*)(VQmtNode * root, VQmtNode * middle, VQmtNode * other);
    // Keys root from 20 to 30 and other from 50 to 60, so they stand at 25 and 55 at frame 5. The
    // lambdas capture nothing, which lets them convert to the plain function pointer Step; they
    // can call KeyTranslation because it is static.
    auto keyRoot = [](VQmtNode* root, VQmtNode*, VQmtNode* other) {
        KeyTranslation(root, "Take", 20);
        KeyTranslation(other, "Take", 50);
    };
    auto nothing = [](VQmtNode*, VQmtNode*, VQmtNode*) {};
    struct Case
    {
        const char* change;
        Step prepare;   // before the leaf's transform is cached
        Step apply;     // after
        double x, y, z; // global translation of the leaf afterwards, current take at frame 5
    };
    // The leaf adds 1 in X to whatever is above it, and middle adds nothing. Keying root gives 25
    // + 1 = 26 at frame 5. Raising its second key to 40 gives a midpoint of 30, hence 31.
    // Selecting take 0 ignores the curve and leaves 1. A copy of other's curve gives 55 + 1 = 56.
    const Case cases[] = {
        {"root property", nothing,
         [](VQmtNode* root, VQmtNode*, VQmtNode*) { SetVector(root, "Lcl Translation", 0, 7, 0); }, 1, 7, 0},
        {"root pivot", nothing,
         [](VQmtNode* root, VQmtNode*, VQmtNode*) { root->SetRotationOffset(kSource, VQmtVector4(0, 0, 2)); }, 1, 0, 2},
        {"root under a new parent", nothing, [](VQmtNode* root, VQmtNode*, VQmtNode* other) { Attach(other, root); }, 1,
         0, 3},
        {"middle taken out", nothing,
         [](VQmtNode* root, VQmtNode* middle, VQmtNode*) { root->GetRootProperty().DisconnectSrcObject(middle); }, 1, 0,
         0},
        {"root curve keyed", nothing, [](VQmtNode* root, VQmtNode*, VQmtNode*) { KeyTranslation(root, "Take", 20); },
         26, 0, 0},
        {"root key edited", keyRoot,
         [](VQmtNode* root, VQmtNode*, VQmtNode*) {
             VQmtProperty t = root->FindProperty("Lcl Translation");
             t.GetVFCurve("X", "Take")->KeySetValue(1, 40.0f);
             t.GetVFCurveNode(false, "Take")->CandidateClear();
         },
         31, 0, 0},
        {"root's current take changes", keyRoot,
         [](VQmtNode* root, VQmtNode*, VQmtNode*) { ASSERT_TRUE(root->SetCurrentTakeNode(0)); }, 1, 0, 0},
        {"root curve replaced by another", keyRoot,
         [](VQmtNode* root, VQmtNode*, VQmtNode* other) {
             // Root gets a copy, so other keeps a separate curve of its own.
             VFCurve* copy = VFCurveCreate();
             copy->CopyFrom(*other->FindProperty("Lcl Translation").GetVFCurve("X", "Take"));
             VFCurveNode* node = root->FindProperty("Lcl Translation").GetVFCurveNode(false, "Take");
             node->FindRecursive("X")->FCurveReplace(copy);
             node->CandidateClear();
         },
         56, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        // Nodes are built anew for each case, so the keys, connections and selected takes of one
        // case can't affect the next.
        VQmtNode* root = MakeNode("root");
        VQmtNode* middle = MakeNode("middle");
        VQmtNode* leaf = MakeNode("leaf");
        VQmtNode* other = MakeNode("other");
        SetVector(other, "Lcl Translation", 0, 0, 3);
        SetVector(leaf, "Lcl Translation", 1, 0, 0);
        Attach(root, middle);
        Attach(middle, leaf);
        // The take must exist and be selected before prepare runs, since the steps write curves by
        // its name.
        for (VQmtNode* node : {root, middle, leaf, other}) {
            node->CreateTakeNode(const_cast<char*>("Take"));
            ASSERT_TRUE(node->SetCurrentTakeNode(1));
        }
        test.prepare(root, middle, other);
        const VTime frame5(kFrame * 5);
        // The results are dropped on purpose: these calls only bring the leaf into the cached
        // state that apply has to invalidate. Without them the cases would no longer test the
        // cache.
        leaf->GetGlobalFromCurrentTake(frame5);
        leaf->GetGlobalFromCurrentTake(frame5);
        test.apply(root, middle, other);
        ExpectXYZ(leaf->GetGlobalFromCurrentTake(frame5).GetT(), test.x, test.y, test.z, 1e-4);
        for (VQmtNode* node : {other, leaf, middle, root}) {
            node->Destroy();
        }
    }
}

// A node aimed at a target sees the target move under its parent.
TEST_F(NodeTransformTest, CachedAimSeesTheTargetsParent)
{
    VQmtNode* node = MakeNode("n");
    VQmtNode* parent = MakeNode("parent");
    VQmtNode* target = MakeNode("target");
    Attach(parent, target);
    SetVector(target, "Lcl Translation", 0, 0, 5);
    Aim(node, "LookAtProperty", target);
    EXPECT_NEAR(1.0, node->GetGlobalFromDefaultTake(kSource, true).Get(0, 2), 1e-9);
    EXPECT_NEAR(1.0, node->GetGlobalFromDefaultTake(kSource, true).Get(0, 2), 1e-9);
    // Neither the node nor the target is edited. Only the target's global Z changes, from 5 to 5 -
    // 10 = -5, which turns the aim round.
    SetVector(parent, "Lcl Translation", 0, 0, -10);
    EXPECT_NEAR(-1.0, node->GetGlobalFromDefaultTake(kSource, true).Get(0, 2), 1e-9);
}

// A hierarchy deeper than a stack holds nested evaluations, asked at its
// deepest node first, after a change at the top.
TEST_F(NodeTransformTest, DeepChainAskedAtItsDeepestNode)
{
    const int depth = 20000;
    std::vector<VQmtNode*> chain;
    for (int i = 0; i < depth; ++i) {
        VQmtNode* node = VQmtNode::Create(mManager.get(), "n");
        SetVector(node, "Lcl Translation", 1, 0, 0);
        if (!chain.empty()) {
            Attach(chain.back(), node);
        }
        chain.push_back(node);
    }
    // Nothing has been evaluated yet, so this one call has to work through all the levels. Each
    // node adds 1 in X, so the sum equals the depth.
    ExpectXYZ(chain.back()->GetGlobalFromDefaultTake().GetT(), depth, 0, 0);
    // The top node gives up its 1 in X for 2 in Y, so the deepest node ends at (depth - 1, 2, 0).
    SetVector(chain.front(), "Lcl Translation", 0, 2, 0);
    ExpectXYZ(chain.back()->GetGlobalFromCurrentTake(VTime(0)).GetT(), depth - 1, 2, 0);
    ExpectXYZ(chain.back()->GetGlobalFromDefaultTake().GetT(), depth - 1, 2, 0);
    // The node at this index has depth / 2 nodes above it. Counting itself but not the top node,
    // whose X is now 0, the sum is again depth / 2.
    ExpectXYZ(chain[depth / 2]->GetGlobalFromDefaultTake().GetT(), depth / 2, 2, 0);
    // Destroyed one by one: a recursive destruction nests one call per level.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->Destroy();
    }
}

TEST_F(NodeTransformTest, ParentCycleDoesNotRecurseForever)
{
    VQmtNode* a = MakeNode("a");
    VQmtNode* b = MakeNode("b");
    Attach(a, b);
    // Connected behind the hierarchy's back.
    b->GetRootProperty().ConnectSrcObject(a);
    SetVector(a, "Lcl Translation", 1, 0, 0);
    SetVector(b, "Lcl Translation", 0, 1, 0);
    // Returning from this call at all is the main check. No particular position is expected from a
    // cycle, only a finite X.
    const VQmtVector4 t = b->GetGlobalFromDefaultTake().GetT();
    EXPECT_TRUE(std::isfinite(t[0]));
}

} // namespace
