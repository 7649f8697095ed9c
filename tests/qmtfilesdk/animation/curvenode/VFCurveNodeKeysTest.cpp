/*
 * Checks what curve nodes say about their keys, such as whether a time is a key, which key comes
 * next, how many there are and what interval they span, and how keys are added, appended and
 * deleted. It also covers shifting rotation angles by whole turns to stay near a reference. A
 * group gathers its answers from its children's curves, and many of the calls take a bool mask
 * with one entry per child, in child order. Values travel through flat arrays in that same order.
 */
#include "CurveNodeTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>

using namespace cntest;

namespace {
// Each list holds pairs of time in seconds and value. An empty list gives a channel that has a
// curve but no keys, which several counts below rely on. The caller owns the returned tree.
VFCurveNode* Rotation(std::initializer_list<std::pair<double, float>> x,
                      std::initializer_list<std::pair<double, float>> y,
                      std::initializer_list<std::pair<double, float>> z)
{
    VFCurveNode* node = VFCurveNodeCreate("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 0);
    node->Add(Leaf("X", x));
    node->Add(Leaf("Y", y));
    node->Add(Leaf("Z", z));
    return node;
}
} // namespace

TEST(VFCurveNodeKeys, ValuesInTreeOrder)
{
    NodePtr node(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    double values[3];
    EXPECT_EQ(node->GetValue(values), values + 3);
    EXPECT_EQ(values[2], 3.0);
    double set[3] = {4, 5, 6};
    node->SetValue(set);
    node->Evaluate(values, Seconds(1));
    EXPECT_EQ(values[0], 4.0);
    double keys[3] = {7, 8, 9};
    // One key is added to each curve, taking the values in tree order, so the total is 3 and Y
    // gets the 8.
    EXPECT_EQ(node->KeyAdd(Seconds(2), keys), keys + 3);
    EXPECT_EQ(node->KeyGetCount(), 3);
    EXPECT_EQ(node->Get(1)->FCurveGet()->KeyGetValue(0), 8.0f);
}

TEST(VFCurveNodeKeys, IsKeyCountsCurvesAtTheTime)
{
    NodePtr all(Rotation({{1, 10}}, {{1, 20}}, {{1, 30}}));
    VTime t = Seconds(1);
    // The result has three states: 2 when every tested curve has a key at the time, 1 when only
    // some do, 0 when none does. With the value range 15 to 100 below, X's 10 drops out and the
    // answer falls from 2 to 1.
    EXPECT_EQ(all->IsKey(t), 2);
    NodePtr one(Rotation({{1, 10}}, {{2, 20}}, {}));
    EXPECT_EQ(one->IsKey(t), 1);
    NodePtr none(VFCurveNodeCreate("Empty", static_cast<VDataType*>(nullptr)));
    // Without curves there is none that lacks a key, so the answer is 2 and not 0.
    EXPECT_EQ(none->IsKey(t), 2);
    // Value range.
    EXPECT_EQ(all->IsKey(t, nullptr, nullptr, 0.0, 15, 100), 1);
    // Mask selects child 1 only.
    bool mask[3] = {false, true, false};
    // Child 1 has its only key at 2, so nothing is left at time 1 once the mask hides X.
    EXPECT_EQ(one->IsKey(t, nullptr, mask), 0);

    // Tolerance: 2.995 counts as key 3 and tests the value of key 2.
    NodePtr sampled(VFCurveNodeCreate("S", static_cast<VDataType*>(nullptr)));
    sampled->Add(Leaf("X", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    VTime near = Seconds(2.995);
    EXPECT_EQ(sampled->IsKey(near, nullptr, nullptr, 0.01), 2);
    EXPECT_EQ(sampled->IsKey(near, nullptr, nullptr, 0.01, 2.5, 10), 0);
    // Without a tolerance the time must match a key exactly.
    EXPECT_EQ(sampled->IsKey(near), 0);
}

TEST(VFCurveNodeKeys, NextPreviousFirstAndLast)
{
    NodePtr node(Rotation({{0, 0}, {10, 0}}, {{5, 0}, {8, 0}}, {}));
    // After 5, X offers 10 and Y offers 8, and the nearer one wins.
    EXPECT_EQ(node->GetNextKeyTime(Seconds(5)), Seconds(8));
    // When no later key exists the asked time itself comes back, so a caller stepping through keys
    // must compare the two to notice the end. The same holds backwards from 0.
    EXPECT_EQ(node->GetNextKeyTime(Seconds(10)), Seconds(10));
    EXPECT_EQ(node->GetPrevKeyTime(Seconds(5)), Seconds(0));
    EXPECT_EQ(node->GetPrevKeyTime(Seconds(0)), Seconds(0));
    EXPECT_EQ(node->GetLastKeyTime(), Seconds(10));
    EXPECT_EQ(node->GetFirstKeyTime(), Seconds(0));
    bool onlyY[3] = {false, true, false};
    EXPECT_EQ(node->GetLastKeyTime(onlyY), Seconds(8));

    NodePtr empty(VFCurveNodeCreate("E", static_cast<VDataType*>(nullptr)));
    // With no keys the last time is plus infinity and the first minus infinity, so a caller has to
    // test for these before using them as real times.
    EXPECT_EQ(empty->GetLastKeyTime(), VTime(VTime::kPlusInfinity));
    EXPECT_EQ(empty->GetFirstKeyTime(), VTime(-VTime::kPlusInfinity));

    // A layer's key counts for the next key when asked.
    node->CreateLayerAt(1);
    // The layer's key at 6 lies between the asked 5 and the base's next key at 8, so the two calls
    // below differ only by the layer flag.
    node->LayerGet(1)->Get(2)->FCurveGet()->KeyAppendFast(Seconds(6), 1.0f);
    EXPECT_EQ(node->GetNextKeyTime(Seconds(5), nullptr, true), Seconds(6));
    EXPECT_EQ(node->GetNextKeyTime(Seconds(5), nullptr, false), Seconds(8));
    // Four base keys plus the one on the layer. The base's Z has none, so the count of 1 for child
    // 2 comes from the layer.
    EXPECT_EQ(node->KeyGetCount(true), 5);
    EXPECT_EQ(node->KeyGetCountOnChild(2), 1);
}

TEST(VFCurveNodeKeys, CountsAndIntervals)
{
    NodePtr empty(VFCurveNodeCreate("E", static_cast<VDataType*>(nullptr)));
    int curves, total, least, most;
    empty->KeyGetCount(curves, total, least, most);
    EXPECT_EQ(curves, 0);
    EXPECT_EQ(total, 0);
    // With no curve to look at, the smallest and largest counts stay at the extreme ends, so least
    // is greater than most.
    EXPECT_EQ(least, INT_MAX);
    EXPECT_EQ(most, INT_MIN);

    VTime start = Seconds(3), stop = Seconds(4);
    // On failure the interval is left untouched and start is still 3. GetTimeSpan does write, and
    // marks emptiness by a start later than the stop.
    EXPECT_FALSE(empty->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, Seconds(3));
    empty->GetTimeSpan(start, stop);
    EXPECT_GT(start, stop);

    NodePtr node(Rotation({{1, 0}, {2, 0}, {3, 0}}, {{0.5, 0}}, {}));
    node->KeyGetCount(curves, total, least, most);
    EXPECT_EQ(curves, 3);
    EXPECT_EQ(total, 4);
    // Z counts as a curve with zero keys, which sets the minimum; the total is 3 + 1 + 0 = 4.
    EXPECT_EQ(least, 0);
    EXPECT_EQ(most, 3);
    start = Seconds(2);
    stop = Seconds(2.5);
    // The incoming 2 to 2.5 does not limit the search: the result reaches from Y's key at 0.5 to
    // X's at 3.
    EXPECT_TRUE(node->GetAnimationInterval(start, stop));
    EXPECT_EQ(start, Seconds(0.5));
    EXPECT_EQ(stop, Seconds(3));
}

TEST(VFCurveNodeKeys, DeleteKeyClearsCandidates)
{
    NodePtr node(Rotation({{1, 10}, {2, 20}}, {{1, 5}}, {}));
    double values[3] = {1, 2, 3};
    node->CandidateSet(Seconds(1), values);
    EXPECT_TRUE(node->IsCandidate());
    VTime t = Seconds(1);
    bool onlyX[3] = {true, false, false};
    // The mask spares Y's key at the same time, yet the candidate values of the node are dropped.
    EXPECT_TRUE(node->DeleteKey(t, onlyX));
    EXPECT_EQ(node->Get(0)->FCurveGet()->KeyGetCount(), 1);
    EXPECT_EQ(node->Get(1)->FCurveGet()->KeyGetCount(), 1);
    EXPECT_FALSE(node->IsCandidate());
    VTime missing = Seconds(1.5);
    EXPECT_FALSE(node->DeleteKey(missing));
    node->Delete(VTime(kVFCURVE_OPEN_START), VTime(kVFCURVE_OPEN_STOP));
    EXPECT_EQ(node->KeyGetCount(), 0);
}

TEST(VFCurveNodeKeys, ExtrapolationRespectsTheLock)
{
    NodePtr node(Leaf("X", {{0, 0}, {1, 1}}));
    node->UserLockAdd();
    // The second argument says whether the user lock counts: true makes the call fail and leave
    // the curve as it was, false writes despite the lock.
    EXPECT_FALSE(node->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION, true));
    EXPECT_EQ(node->FCurveGet()->GetPreExtrapolation(), kVFCURVE_EXTRAPOLATION_CONST);
    EXPECT_TRUE(node->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION, false));
    EXPECT_EQ(node->FCurveGet()->GetPreExtrapolation(), kVFCURVE_EXTRAPOLATION_REPETITION);
    NodePtr group(VFCurveNodeCreate("G", static_cast<VDataType*>(nullptr)));
    // A group has no curve of its own to change, so the call reports failure.
    EXPECT_FALSE(group->SetPostExtrapolation(kVFCURVE_EXTRAPOLATION_CONST));
}

TEST(VFCurveNodeKeys, ContinuousRotation)
{
    struct Case
    {
        double reference[3];
        double given[3];
        double expected[3];
    };
    // Each given angle moves by whole turns to the value nearest the reference: 350 against 0
    // becomes 350 - 360 = -10, and -170 against 170 becomes -170 + 360 = 190.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 350}, {0, 0, -10}},
        {{170, 0, 0}, {-170, 0, 0}, {190, 0, 0}},
    };
    for (const Case& c : cases) {
        NodePtr node(Rotation({{0, static_cast<float>(c.reference[0])}}, {{0, static_cast<float>(c.reference[1])}},
                              {{0, static_cast<float>(c.reference[2])}}));
        double given[3] = {c.given[0], c.given[1], c.given[2]};
        double out[3];
        node->GetContinuousRotation(out, given, Seconds(1));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-9) << i;
    }

    // A middle angle of 90 spreads the difference over the first and last
    // axes: the reference (10, 90, 0) against (0, 90, 0) moves X and Z by 5.
    NodePtr gimbal(Rotation({{0, 10}}, {{0, 90}}, {{0, 0}}));
    double given[3] = {0, 90, 0};
    double out[3];
    gimbal->GetContinuousRotation(out, given, Seconds(1));
    // At a middle angle of 90 only X minus Z matters, so adding 5 to both keeps the rotation: 5 -
    // 5 equals the given 0 - 0. Each is then 5 away from the reference.
    EXPECT_NEAR(out[0], 5, 1e-9);
    EXPECT_NEAR(out[1], 90, 1e-9);
    EXPECT_NEAR(out[2], 5, 1e-9);

    // Appending keys with continuity.
    NodePtr append(Rotation({{0, 0}}, {{0, 0}}, {{0, 0}}));
    double next[3] = {0, 0, 350};
    append->KeyAppend(Seconds(1), next, true);
    // The previous key is 0, so the 350 is stored as -10.
    EXPECT_FLOAT_EQ(append->Get(2)->FCurveGet()->KeyGetValue(1), -10.0f);
}

TEST(VFCurveNodeKeys, ContinuousOffset)
{
    NodePtr node(Rotation({}, {}, {}));
    double offsets[3];
    double values[3] = {0, 0, 0};
    double reference[3] = {720, 0, 0};
    EXPECT_FALSE(node->GetContinuousOffset(offsets, values, reference));
    // The offset is what must be added to the value to reach the reference: 0 + 720, two whole
    // turns. The false result does not mean that the offsets were left unset.
    EXPECT_EQ(offsets[0], 720.0);
    EXPECT_EQ(offsets[1], 0.0);
}
