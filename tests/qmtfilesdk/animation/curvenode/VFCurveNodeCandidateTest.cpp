/*
 * Exercises candidate values on curve nodes: values set for a time but not yet keyed. CandidateSet
 * takes the total wanted over all layers, and the node then works out what one layer must hold for
 * the layers together to reach it. From there the value can be distributed to a layer, turned into
 * keys, cleared, or saved in a state object and restored. The method numbers and the candidate
 * time show which stage a node is in. The trees come from the builders in the helper header, and
 * NodePtr destroys them.
 */
#include "CurveNodeTestHelpers.h"

#include "animation/curvenode/VFCurveNodeCandidateState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cntest;

TEST(VFCurveNodeCandidate, FreshNode)
{
    NodePtr node(Scalar("V", VFCL_ADD, 0));
    EXPECT_EQ(VFCurveNode::GetCandidateTotalValueSize(), 4);
    // Method 1 together with a time of plus infinity is the idle state; a node returns to method 1
    // after its candidate has been keyed.
    EXPECT_EQ(node->GetCandidateSpecificMethod(), 1);
    EXPECT_EQ(node->GetCandidateTotalMethod(), 1);
    EXPECT_EQ(node->GetCandidateTotalTime(), VTime(VTime::kPlusInfinity));
    EXPECT_FALSE(node->IsCandidate());
    EXPECT_TRUE(node->CandidateClear(42, true));
}

TEST(VFCurveNodeCandidate, SolveForOneLayer)
{
    struct Case
    {
        int type;
        float base;
        float first;
        float second;
        double total;
        double expected;
    };
    // Solving for layer 1 removes the share of the base and the other layer: 10 - 3 - 2 = 5 when
    // adding, 6 / (3 * 0.5) = 4 when multiplying. In the last row the others give 0 * 0.5 = 0, so
    // no value can reach 6 and the layer keeps its 2.
    const Case cases[] = {
        {VFCL_ADD, 3.0f, 1.0f, 2.0f, 10.0, 5.0},
        {VFCL_MULT, 3.0f, 2.0f, 0.5f, 6.0, 4.0},
        // The other layers multiply to 0: the layer keeps its value.
        {VFCL_MULT, 0.0f, 2.0f, 0.5f, 6.0, 2.0},
    };
    for (const Case& c : cases) {
        NodePtr node(Layered(c.type, c.base, {c.first, c.second}));
        double total = c.total;
        double layer = -1;
        int hint = 0;
        // The result points just past the last value written, here one channel. Starting layer at
        // -1 makes an output that was not written show up.
        EXPECT_EQ(node->ComputeCandidateForLayer(&layer, &total, Seconds(0), 1, &hint), &layer + 1);
        EXPECT_DOUBLE_EQ(layer, c.expected) << c.type << " " << c.base;
        EXPECT_TRUE(std::isfinite(layer));
    }
}

// Turns about the same axis add up, so with 10 in the base the layer needs 50 - 10 = 40. The 20 it
// held before has no influence on the answer. The hint may be null.
TEST(VFCurveNodeCandidate, EulerSolveInvertsTheComposition)
{
    NodePtr node(Vector("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 10, 0, 0));
    node->CreateLayerAt(1);
    node->LayerGet(1)->Get(0)->FCurveGet()->SetValue(20.0f);
    double total[3] = {50, 0, 0};
    double layer[3];
    node->ComputeCandidateForLayer(layer, total, Seconds(0), 1, nullptr);
    EXPECT_NEAR(layer[0], 40.0, 1e-9);
    EXPECT_NEAR(layer[1], 0.0, 1e-9);
}

TEST(VFCurveNodeCandidate, SetWithoutKeysChangesTheDefault)
{
    NodePtr node(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    double wanted[3] = {4, 5, 6};
    EXPECT_EQ(node->CandidateSet(Seconds(1), wanted), wanted + 3);
    EXPECT_TRUE(node->IsCandidate());
    // The node now holds a candidate while its curves do not: a channel without keys takes the
    // value as its new default at once.
    EXPECT_EQ(node->GetCandidateSpecificMethod(), 2);
    EXPECT_EQ(node->Get(1)->FCurveGet()->GetValue(), 5.0f);
    EXPECT_FALSE(node->Get(1)->FCurveGet()->IsCandidate());

    double got[3];
    EXPECT_EQ(node->CandidateGet(got), got + 3);
    EXPECT_EQ(got[2], 6.0);

    // Clearing drops the candidate but does not bring back the old defaults, so X evaluates to 4
    // and not 1, at any time since there are no keys.
    node->CandidateClear();
    double values[3];
    node->GeneralEvaluate(values, Seconds(7));
    EXPECT_EQ(values[0], 4.0);

    // A layer node ignores a total candidate.
    node->CreateLayerAt(2);
    double more[3] = {1, 1, 1};
    // The returned pointer has not moved, which shows that no values were taken, against wanted +
    // 3 for the base node.
    EXPECT_EQ(node->LayerGet(2)->CandidateSet(Seconds(1), more), more);
}

TEST(VFCurveNodeCandidate, KeyOnALayer)
{
    NodePtr node(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0));
    // Keys on the base make the total stay pending instead of changing the defaults, so there is
    // something left to key on the layer.
    for (int i = 0; i < 3; ++i)
        node->Get(i)->FCurveGet()->KeyAppendFast(Seconds(0), 1.0f);
    node->CreateLayerAt(1);
    double wanted[3] = {3, 4, 5};
    node->CandidateSet(Seconds(2), wanted);
    // A time of plus infinity stands for the candidate's own time, so the keys land at 2 seconds.
    // The layer gets the wanted total less the base value of 1, which for Z is 5 - 1 = 4.
    EXPECT_TRUE(node->CandidateKey(nullptr, 1, nullptr, false, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0,
                                   true, VTime(VTime::kPlusInfinity), 0.0));
    VFCurveNode* layer = node->LayerGet(1);
    ASSERT_EQ(layer->Get(0)->FCurveGet()->KeyGetCount(), 1);
    EXPECT_EQ(layer->Get(0)->FCurveGet()->KeyGetTime(0), Seconds(2));
    EXPECT_FLOAT_EQ(layer->Get(2)->FCurveGet()->KeyGetValue(0), 4.0f);
    // LayerGet without an id moves to the next layer, so the loop covers the whole chain from the
    // base up.
    for (VFCurveNode* n = node.get(); n != nullptr; n = n->LayerGet()) {
        EXPECT_EQ(n->GetCandidateSpecificMethod(), 1);
        EXPECT_EQ(n->GetCandidateTotalMethod(), 1);
    }
    double values[3];
    node->GeneralEvaluate(values, Seconds(2));
    EXPECT_NEAR(values[1], 4.0, 1e-5);

    // The neutral switch keys 0 on every channel of an additive layer.
    NodePtr neutral(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0));
    neutral->CreateLayerAt(1);
    // The default of 9 shows that the neutral switch, the fourth argument, ignores the current
    // value. No candidate was set, so the time is given explicitly.
    neutral->LayerGet(1)->Get(0)->FCurveGet()->SetValue(9.0f);
    neutral->CandidateKey(nullptr, 1, nullptr, true, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0, true,
                          Seconds(1), 0.0);
    for (int i = 0; i < 3; ++i) {
        VFCurve* curve = neutral->LayerGet(1)->Get(i)->FCurveGet();
        ASSERT_EQ(curve->KeyGetCount(), 1);
        EXPECT_EQ(curve->KeyGetValue(0), 0.0f);
    }
}

// An angle of 10 is the same rotation as 370, the value of the previous key. The new key is
// shifted by 360 to stay near it; keyed as 10, the linear curve would spin a full turn between the
// two keys.
TEST(VFCurveNodeCandidate, EulerContinuityOnKeying)
{
    NodePtr node(Vector("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 0, 0, 0));
    node->Get(0)->FCurveGet()->KeyAppendFast(Seconds(0), 370.0f);
    node->Get(1)->FCurveGet()->KeyAppendFast(Seconds(0), 20.0f);
    node->Get(2)->FCurveGet()->KeyAppendFast(Seconds(0), 30.0f);
    double wanted[3] = {10, 20, 30};
    node->CandidateSet(Seconds(1), wanted);
    node->CandidateKey(nullptr, 0, nullptr, false, kVFCURVE_INTERPOLATION_LINEAR, kVFCURVE_TANGEANT_AUTO, 0, true,
                       VTime(VTime::kPlusInfinity), 0.0);
    ASSERT_EQ(node->Get(0)->FCurveGet()->KeyGetCount(), 2);
    EXPECT_NEAR(node->Get(0)->FCurveGet()->KeyGetValue(1), 370.0f, 1e-3);
}

TEST(VFCurveNodeCandidate, SpecificLayerAndDistribution)
{
    NodePtr node(Layered(VFCL_ADD, 3.0f, {1.0f}));
    node->FCurveGet()->KeyAppendFast(Seconds(0), 3.0f);
    double total = 10;
    node->CandidateSet(Seconds(1), &total);
    double value = 0;
    VTime time;
    // The pending total goes to a layer once distributed.
    EXPECT_NE(node->CandidateGetSpecificLayer(&value, time, 1), nullptr);
    EXPECT_EQ(time, VTime(VTime::kPlusInfinity));
    node->FromTotalCandidateToSpecificCandidate(1);
    EXPECT_NE(node->CandidateGetSpecificLayer(&value, time, 1), nullptr);
    EXPECT_DOUBLE_EQ(value, 7.0);
    EXPECT_EQ(time, Seconds(1));

    // Unknown layer: neutral values and no result.
    NodePtr lonely(Scalar("V", VFCL_MULT, 3.0f));
    double neutral = -1;
    EXPECT_EQ(lonely->CandidateGetSpecificLayer(&neutral, time, 4), nullptr);
    // The output is still filled in for an unknown layer, with the value that changes nothing: 1
    // on a multiplying node.
    EXPECT_EQ(neutral, 1.0);

    // Putting values on a missing layer creates it in order.
    NodePtr chain(Layered(VFCL_ADD, 0.0f, {}));
    chain->CreateLayerAt(5);
    double v = 2.5;
    // Layer 3 has to be linked in ahead of the existing layer 5, not appended. It has no keys, so
    // 2.5 becomes its default.
    chain->CandidateSetSpecificLayer(Seconds(1), &v, 3);
    ASSERT_NE(chain->LayerGet(3), nullptr);
    EXPECT_EQ(chain->LayerGet(3)->LayerGet(), chain->LayerGet(5));
    EXPECT_EQ(chain->LayerGet(3)->FCurveGet()->GetValue(), 2.5f);
}

TEST(VFCurveNodeCandidate, SnapshotRestoresEveryLayer)
{
    NodePtr node(Layered(VFCL_ADD, 1.0f, {2.0f}));
    node->FCurveGet()->KeyAppendFast(Seconds(0), 1.0f);
    double total = 8;
    node->CandidateSet(Seconds(1), &total);
    // Leaves both kinds of candidate in the snapshot: the total of 8 on the node and the share of
    // 8 - 1 = 7 on layer 1.
    node->FromTotalCandidateToSpecificCandidate(1);
    EXPECT_EQ(node->GetCandidateSpecificMethod(), 3);

    VFCurveNodeCandidateState state;
    node->GetCandidateState(state);
    ASSERT_NE(state.mLayerState, nullptr);
    state.Dump(0);
    const double layerCandidate = node->LayerGet(1)->FCurveGet()->CandidateGet();
    EXPECT_EQ(layerCandidate, 7.0);
    // Recorded after the distribution, which may itself change the default of a layer without
    // keys, so the later check compares with this value and not with the initial 2.
    const float layerDefault = node->LayerGet(1)->FCurveGet()->GetValue();

    // The candidates, a default and the set of layers are all altered, so the restore has to
    // repair each of them; layer 7 is not in the snapshot and must disappear.
    node->CandidateClear();
    node->LayerGet(1)->FCurveGet()->SetValue(-5.0f);
    node->CreateLayerAt(7);
    node->SetCandidateState(state, true);
    EXPECT_EQ(node->LayerGet(7), nullptr);
    EXPECT_EQ(node->GetCandidateSpecificMethod(), 3);
    EXPECT_EQ(node->GetCandidateTotalMethod(), 2);
    EXPECT_EQ(node->GetCandidateTotalValue()[0], 8.0);
    EXPECT_EQ(node->LayerGet(1)->FCurveGet()->CandidateGet(), layerCandidate);
    EXPECT_EQ(node->LayerGet(1)->FCurveGet()->GetValue(), layerDefault);
}

TEST(VFCurveNodeCandidate, QuaternionCandidateRoundTrip)
{
    NodePtr node(Vector("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 0, 0, 0));
    // The quaternion type brings a fourth channel, which is set to 1 so that the node starts with
    // no rotation.
    node->SetLayerType(VFCL_QUAT);
    node->Get(3)->FCurveGet()->SetValue(1.0f);
    double angles[3] = {30, 0, 0};
    // Callers go on passing three angles although four channels are stored, so the pointers move
    // by 3.
    EXPECT_EQ(node->CandidateSet(Seconds(1), angles), angles + 3);
    double back[3];
    EXPECT_EQ(node->CandidateEvaluate(back, Seconds(1)), back + 3);
    EXPECT_NEAR(back[0], 30.0, 1e-9);
    // The channels without keys took the quaternion as their defaults.
    EXPECT_NEAR(node->Get(0)->FCurveGet()->GetValue(), std::sin(15 * M_PI / 180), 1e-6);
}
