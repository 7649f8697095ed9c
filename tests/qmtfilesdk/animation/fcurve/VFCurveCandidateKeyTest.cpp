/*
 * Checks how a candidate, a time and value set with CandidateSet, becomes a key when CandidateKey
 * is called, and how KeyInsert adds keys without one. The continuity argument decides whether an
 * existing key is left alone, the new key is flat, or the shape of the curve is kept. The shape
 * tests sample the curve before and after the insertion and compare the samples.
 */
#include "animation/fcurve/VFCurve.h"

#include <gtest/gtest.h>

#include "CurveTestHelpers.h"

using namespace curvetest;

namespace {
TEST(VFCurveCandidateKey, NoCandidateNoKey)
{
    CurvePtr curve = MakeAuto({{0, 0}, {1, 1}});
    EventLog log;
    curve->CallbackRegister(EventLog::Callback, &log);
    // With no candidate set, the call returns false, adds no key and sends no event.
    EXPECT_FALSE(curve->CandidateKey());
    EXPECT_EQ(curve->KeyGetCount(), 2);
    EXPECT_TRUE(log.events.empty());
    curve->CallbackUnregister(EventLog::Callback, &log);
}

TEST(VFCurveCandidateKey, OnAnExistingKey)
{
    CurvePtr curve = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK},
                                {1, 1, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK},
                                {2, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK}});
    // Slopes of 2 and -3 on the two sides would not survive a change of the key to automatic
    // tangents.
    curve->KeySetLeftDerivative(1, 2.0f);
    curve->KeySetRightDerivative(1, -3.0f);

    curve->CandidateSet(Seconds(1), 5.0);
    // With insert continuity a key already at that time is refused, and its value stays 1.
    EXPECT_FALSE(curve->CandidateKey(nullptr, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO,
                                     kVFCURVE_CONTINUITY_INSERT, false));
    EXPECT_EQ(curve->KeyGetValue(1), 1.0f);

    // The candidate is set again, so the second attempt does not depend on what the refused one
    // left behind.
    curve->CandidateSet(Seconds(1), 5.0);
    EXPECT_TRUE(
        curve->CandidateKey(nullptr, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, kVFCURVE_CONTINUITY, false));
    EXPECT_EQ(curve->KeyGetCount(), 3);
    EXPECT_EQ(curve->KeyGetValue(1), 5.0f);
    // The existing key takes the new value alone: it keeps its broken tangents and both slopes
    // although automatic ones were asked for.
    EXPECT_EQ(curve->KeyGetTangeantMode(1), kVFCURVE_TANGEANT_BREAK);
    EXPECT_EQ(curve->KeyGetLeftDerivative(1), 2.0f);
    EXPECT_EQ(curve->KeyGetRightDerivative(1), -3.0f);
    EXPECT_FALSE(curve->IsCandidate());
}

TEST(VFCurveCandidateKey, FlatContinuityMakesAFlatAutoBreakKey)
{
    CurvePtr curve = MakeAuto({{0, 0}, {2, 4}});
    curve->CandidateSet(Seconds(1), 3.0);
    ASSERT_TRUE(
        curve->CandidateKey(nullptr, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, kVFCURVE_CONTINUITY_FLAT));
    ASSERT_EQ(curve->KeyGetCount(), 3);
    EXPECT_EQ(curve->KeyGetTangeantMode(1), kVFCURVE_TANGEANT_AUTO_BREAK);
    EXPECT_NEAR(curve->KeyGetLeftDerivative(1), 0.0f, 1e-5);
    EXPECT_NEAR(curve->KeyGetRightDerivative(1), 0.0f, 1e-5);
    // The neighbours rise by 4 over 2 seconds. A slope of 2 would give about 3.02 here, outside
    // the tolerance, so the value shows that the key is really flat.
    EXPECT_NEAR(curve->Evaluate(Seconds(1.01)), 3.0f, 1e-3);
}

TEST(VFCurveCandidateKey, KeysAtTheEnds)
{
    CurvePtr curve = MakeAuto({{0, 0}, {1, 2}});
    curve->KeySetTangeantMode(1, kVFCURVE_TANGEANT_AUTO_BREAK);
    curve->CandidateSet(Seconds(2), 5.0);
    ASSERT_TRUE(curve->CandidateKey());
    ASSERT_EQ(curve->KeyGetCount(), 3);
    EXPECT_EQ(curve->KeyGetValue(2), 5.0f);
    EXPECT_NEAR(curve->KeyGetRightAuto(1), 100.0f, 1e-3);

    // A time before the first key puts the new key at index 0 and moves the others up by one.
    curve->CandidateSet(Seconds(-1), -1.0);
    ASSERT_TRUE(curve->CandidateKey());
    ASSERT_EQ(curve->KeyGetCount(), 4);
    EXPECT_EQ(curve->KeyGetValue(0), -1.0f);
    EXPECT_EQ(curve->KeyGetTime(1), Seconds(0));
}

TEST(VFCurveCandidateKey, KeyInsertTakesTheModesOfTheKeyBefore)
{
    CurvePtr curve = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_LINEAR, 0}, {1, 10, kVFCURVE_INTERPOLATION_LINEAR, 0}});
    // Past the last key the curve holds its value, so the new key gets 10, and it is linear like
    // the key before it.
    EXPECT_EQ(curve->KeyInsert(Seconds(2)), 2);
    EXPECT_EQ(curve->KeyGetInterpolation(2), kVFCURVE_INTERPOLATION_LINEAR);
    EXPECT_EQ(curve->KeyGetValue(2), 10.0f);
    // A key already exists at this time: its index is returned and the count stays 3.
    EXPECT_EQ(curve->KeyInsert(Seconds(1)), 1);
    EXPECT_EQ(curve->KeyGetCount(), 3);
    EXPECT_EQ(curve->KeyInsert(Seconds(0.5)), 1);
    // Halfway between 0 and 10 the line gives 5, and the curve still reads 2.5 at a quarter of a
    // second.
    EXPECT_FLOAT_EQ(curve->KeyGetValue(1), 5.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(Seconds(0.25)), 2.5f);

    // An empty curve has no key to take a value from, so the new key gets the default value of the
    // curve.
    CurvePtr empty = NewCurve();
    empty->SetValue(4.0f);
    EXPECT_EQ(empty->KeyInsert(Seconds(1)), 0);
    EXPECT_EQ(empty->KeyGetValue(0), 4.0f);
}

TEST(VFCurveCandidateKey, ShapePreservingInsertKeepsAnAutoCurve)
{
    CurvePtr curve = MakeAuto({{0, 0}, {1, 4}, {2, 1}, {3, 5}});
    std::vector<float> before;
    for (int i = 0; i <= 30; ++i)
        before.push_back(curve->Evaluate(Seconds(i / 10.0)));
    // The candidate carries the value the curve already has at 1.4 seconds, so any change in the
    // samples comes from the tangents.
    curve->CandidateSet(Seconds(1.4), curve->Evaluate(Seconds(1.4)));
    ASSERT_TRUE(
        curve->CandidateKey(nullptr, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, kVFCURVE_CONTINUITY_INSERT));
    ASSERT_EQ(curve->KeyGetCount(), 5);
    for (int i = 0; i <= 30; ++i)
        EXPECT_NEAR(curve->Evaluate(Seconds(i / 10.0)), before[size_t(i)], 0.05) << i;
}

TEST(VFCurveCandidateKey, ShapePreservingInsertSplitsWeightedSegments)
{
    CurvePtr curve = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {2, 1, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER}});
    curve->KeySetRightDerivative(0, 3.0f);
    curve->KeySetLeftDerivative(1, -2.0f);
    // Unequal weights of 0.6 and 0.2 make the segment lopsided, and the split at 0.7 seconds is
    // off its middle.
    curve->KeySetRightTangeantWeight(0, 0.6f);
    curve->KeySetLeftTangeantWeight(1, 0.2f);
    std::vector<float> before;
    for (int i = 0; i <= 20; ++i)
        before.push_back(curve->Evaluate(Seconds(i / 10.0)));

    curve->CandidateSet(Seconds(0.7), curve->Evaluate(Seconds(0.7)));
    ASSERT_TRUE(
        curve->CandidateKey(nullptr, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER, kVFCURVE_CONTINUITY_INSERT));
    ASSERT_EQ(curve->KeyGetCount(), 3);
    // The inserted key must carry weights itself, otherwise its two halves could not follow the
    // weighted segment they replace.
    EXPECT_TRUE(curve->KeyIsRightTangeantWeighted(1));
    for (int i = 0; i <= 20; ++i)
        EXPECT_NEAR(curve->Evaluate(Seconds(i / 10.0)), before[size_t(i)], 2e-3) << i;
}
} // namespace
