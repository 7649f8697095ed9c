/*
 * Checks what a curve gives back when it is read: values and slopes between keys, extrapolation
 * outside them, key searches, peaks and timing statistics. Most curves are tiny, so the expected
 * numbers can be worked out by hand, and the larger ones stress the search. KeyFind returns a
 * fractional key position and also updates a hint, which a later KeyFind or Evaluate can start
 * from. Two tests therefore check the hint along with the position, as its final value depends on
 * the direction of the search.
 */
#include "animation/fcurve/VFCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CurveTestHelpers.h"

using namespace curvetest;

namespace {
TEST(VFCurveEvaluate, LinearRampWithConstantExtrapolation)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 10}});
    EXPECT_FLOAT_EQ(curve->Evaluate(Seconds(0.5)), 5.0f);
    int hint = 0;
    // The search leaves its hint for the evaluation below, which must give the same result with it
    // as without.
    EXPECT_EQ(curve->KeyFind(Seconds(1), &hint), 1.0);
    EXPECT_FLOAT_EQ(curve->Evaluate(Seconds(1), &hint), 10.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(Seconds(-3)), 0.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(Seconds(7)), 10.0f);

    CurvePtr empty = NewCurve();
    // A curve without keys evaluates to its own value at any time, and a search in it answers -1.
    empty->SetValue(3.0f);
    EXPECT_EQ(empty->Evaluate(Seconds(1)), 3.0f);
    EXPECT_EQ(empty->KeyFind(Seconds(1)), -1.0);
}

TEST(VFCurveEvaluate, RepetitionAndMirrorAfterTheLastKey)
{
    // On a ramp from 0 to 10 over one second, repetition at 1.25 s reads 0.25 s and gives 2.5. The
    // mirror runs backwards first, so 1.25 s reads 0.75 s and gives 7.5, while 2.25 s is on a
    // forward pass again. A count limits how many curve lengths are extrapolated: one repetition
    // ends at 2 s and holds 10, one length of slope ends at 20, and a count of 0 holds the last
    // value at once.
    struct Case
    {
        unsigned int type;
        unsigned long count;
        double seconds;
        float value;
    } cases[] = {
        {kVFCURVE_EXTRAPOLATION_REPETITION, 0xFFFFFFFFul, 1.25, 2.5f},
        {kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION, 0xFFFFFFFFul, 1.25, 7.5f},
        {kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION, 0xFFFFFFFFul, 2.25, 2.5f},
        {kVFCURVE_EXTRAPOLATION_REPETITION, 1, 1.5, 5.0f},
        {kVFCURVE_EXTRAPOLATION_REPETITION, 1, 2.5, 10.0f},
        {kVFCURVE_EXTRAPOLATION_KEEP_SLOPE, 0xFFFFFFFFul, 5.0, 50.0f},
        {kVFCURVE_EXTRAPOLATION_KEEP_SLOPE, 1, 1.5, 15.0f},
        {kVFCURVE_EXTRAPOLATION_KEEP_SLOPE, 1, 5.0, 20.0f},
        {kVFCURVE_EXTRAPOLATION_KEEP_SLOPE, 0, 5.0, 10.0f},
        {7, 0, 5.0, 10.0f}, // unknown type: the last value holds
    };
    for (const Case& c : cases) {
        CurvePtr curve = MakeLinear({{0, 0}, {1, 10}});
        curve->SetPostExtrapolation(c.type);
        curve->SetPostExtrapolationCount(c.count);
        EXPECT_NEAR(curve->Evaluate(Seconds(c.seconds)), c.value, 1e-3) << c.type << " " << c.seconds;
    }
}

TEST(VFCurveEvaluate, RepetitionAndMirrorBeforeTheFirstKey)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 10}});
    curve->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION);
    curve->SetPreExtrapolationCount(0xFFFFFFFFul);
    // Before the first key, time is wrapped up into the curve: -0.25 s reads 0.75 s when repeated.
    // Mirrored, it reads 0.25 s, and -1.25 s, two passes out, reads 0.75 s.
    EXPECT_NEAR(curve->Evaluate(Seconds(-0.25)), 7.5f, 1e-3);
    curve->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
    EXPECT_NEAR(curve->Evaluate(Seconds(-0.25)), 2.5f, 1e-3);
    EXPECT_NEAR(curve->Evaluate(Seconds(-1.25)), 7.5f, 1e-3);
    curve->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    EXPECT_NEAR(curve->Evaluate(Seconds(-2)), -20.0f, 1e-3);
    // Times at the very ends of the time line stay finite.
    EXPECT_TRUE(std::isfinite(curve->Evaluate(VTime(kVFCURVE_OPEN_START))));
    // Repetition must fold an enormous distance back into a one-second curve, a different
    // calculation from the slope above, so the far end is tried again.
    curve->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION);
    EXPECT_TRUE(std::isfinite(curve->Evaluate(VTime(kVFCURVE_OPEN_START))));
}

TEST(VFCurveEvaluate, KeysAtTheFarEndsOfTheTimeLine)
{
    // The two keys span nearly the whole time line, so time differences are about as large as they
    // can get. The checks ask for finite results, not for particular values.
    CurvePtr curve = NewCurve();
    curve->KeyAppendFast(VTime(kVFCURVE_OPEN_START + 5), 1.0f);
    curve->KeyAppendFast(VTime(kVFCURVE_OPEN_STOP - 5), 2.0f);
    for (unsigned int type : {kVFCURVE_EXTRAPOLATION_REPETITION, kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION,
                              kVFCURVE_EXTRAPOLATION_KEEP_SLOPE}) {
        curve->SetPreExtrapolation(type);
        curve->SetPostExtrapolation(type);
        curve->SetPreExtrapolationCount(0xFFFFFFFFul);
        curve->SetPostExtrapolationCount(0xFFFFFFFFul);
        // In order: before the first key, one unit after it, well inside the segment, and after
        // the last key.
        for (int64_t t : {kVFCURVE_OPEN_START, kVFCURVE_OPEN_START + 6, int64_t(0), kVFCURVE_OPEN_STOP})
            EXPECT_TRUE(std::isfinite(curve->Evaluate(VTime(t)))) << type << " " << t;
    }
}

TEST(VFCurveEvaluate, ConstantKeysHoldOrTakeTheNextValue)
{
    CurvePtr curve =
        MakeCurve({{0, 1, kVFCURVE_INTERPOLATION_CONSTANT, 0}, {1, 5, kVFCURVE_INTERPOLATION_CONSTANT, 0}});
    EXPECT_EQ(curve->Evaluate(Seconds(0.5)), 1.0f);
    EXPECT_EQ(curve->Evaluate(Seconds(1)), 5.0f);
    // In this mode the segment takes the value of the following key, 5, but the exact time of key
    // 0 still gives its own value, 1.
    curve->KeySetConstantMode(0, kVFCURVE_CONSTANT_NEXT);
    EXPECT_EQ(curve->Evaluate(Seconds(0.5)), 5.0f);
    EXPECT_EQ(curve->Evaluate(Seconds(0)), 1.0f);
}

TEST(VFCurveEvaluate, WeightsOfOneThirdMatchTheUnweightedSegment)
{
    // A weighted segment is a Bezier curve in time as well as value. With both weights at one
    // third its time runs evenly, so it must match the plain cubic with the same slopes.
    CurvePtr plain = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {2, 4, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER}});
    plain->KeySetRightDerivative(0, 6.0f);
    plain->KeySetLeftDerivative(1, -1.0f);
    CurvePtr weighted(plain->Copy());
    // Setting the mode on key 0 alone weights both ends of the segment, as a key also keeps the
    // left side of the next one.
    weighted->KeySetTangeantWeightMode(0, kVFCURVE_WEIGHTED_ALL);
    // Steps of 0.125 are exact in binary, so the loop reaches 2.0 itself and the last key is
    // compared too.
    for (double s = 0.0; s <= 2.0; s += 0.125) {
        EXPECT_NEAR(weighted->Evaluate(Seconds(s)), plain->Evaluate(Seconds(s)), 1e-3) << s;
        // The slope gets a wider tolerance than the value.
        EXPECT_NEAR(weighted->EvaluateLeftDerivative(Seconds(s)), plain->EvaluateLeftDerivative(Seconds(s)), 2e-2) << s;
    }
    EXPECT_NEAR(plain->EvaluateRightDerivative(Seconds(0)), 6.0f, 1e-5);
    EXPECT_NEAR(plain->EvaluateLeftDerivative(Seconds(2)), -1.0f, 1e-5);

    // Heavier weights change the shape but keep the ends.
    weighted->KeySetRightTangeantWeight(0, 0.9f);
    EXPECT_NEAR(weighted->Evaluate(Seconds(0)), 0.0f, 1e-4);
    EXPECT_NEAR(weighted->Evaluate(Seconds(2)), 4.0f, 1e-4);
    // The plain curve passes through 3.75 at 1 s: 2 halfway between the values, plus 1.75 from the
    // slopes 6 and -1. The heavier weight must move that point visibly.
    EXPECT_GT(std::fabs(weighted->Evaluate(Seconds(1)) - plain->Evaluate(Seconds(1))), 0.01f);
}

TEST(VFCurveEvaluate, KeyFindHintsAndEnds)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}, {2, 2}});
    int hint = 99;
    EXPECT_EQ(curve->KeyFind(Seconds(1.5), &hint), 1.5); // as from the last key, walking back
    // Walking back stops on the key below the time, so the hint is 1.
    EXPECT_EQ(hint, 1);
    hint = 0;
    EXPECT_EQ(curve->KeyFind(Seconds(1.5), &hint), 1.5); // walking forward
    // Walking forward stops on the key above the time, so the same position leaves 2 as the hint.
    EXPECT_EQ(hint, 2);
    hint = 99;
    // Times outside the keys have fixed positions however far out they are: -0.5 before the first
    // key, and the count less a half after the last. The hint becomes 0 or the count, so it can be
    // one more than the last valid index.
    EXPECT_EQ(curve->KeyFind(Seconds(-1), &hint), -0.5);
    EXPECT_EQ(hint, 0);
    EXPECT_EQ(curve->KeyFind(Seconds(3), &hint), 2.5);
    EXPECT_EQ(hint, 3);
    // A negative hint is treated as the first key.
    hint = -4;
    EXPECT_EQ(curve->KeyFind(Seconds(0.5), &hint), 0.5);
}

// Every hint, every kind of time: the position and the hint left behind are
// those of a search that steps key by key from the hint.
TEST(VFCurveEvaluate, KeyFindFromAnyHintOverManyBlocks)
{
    const int count = 300; // several storage blocks
    std::vector<std::pair<double, float>> keys;
    // Gaps between keys run 2.5, 2.5 and 1 seconds in turn, so a search that assumed even spacing
    // would miss.
    for (int i = 0; i < count; ++i)
        keys.push_back({i * 2.0 + (i % 3) * 0.5, float(i)});
    CurvePtr curve = MakeLinear(keys);
    // Covers both out-of-range sides, the first and last keys and some in the middle.
    const int hints[] = {-3, 0, 1, 37, 150, 298, 299, 1000};
    for (int hint0 : hints) {
        // The two extra values stand for times off the ends: -1 for before the first key and count
        // for after the last.
        for (int k = -1; k <= count; ++k) {
            for (double offset : {0.0, 0.25}) {
                double seconds;
                if (k < 0)
                    seconds = -5.0;
                else if (k == count)
                    seconds = keys.back().first + 1.0;
                else
                    seconds = keys[k].first + offset;
                // Out-of-range hints start from the nearest end key, so the direction of the walk
                // is judged from that key.
                const int clamped = std::min(std::max(hint0, 0), count - 1);
                const bool forward = seconds > keys[clamped].first;
                double position;
                int hint;
                if (k < 0) {
                    position = -0.5;
                    hint = 0;
                } else if (k == count) {
                    position = count - 0.5;
                    hint = count;
                } else if (offset == 0.0) {
                    position = k;
                    hint = k;
                } else {
                    position = k + offset / (keys[k + 1].first - keys[k].first);
                    // For a time between keys 40 and 41, a search from hint 37 leaves 41 and one
                    // from hint 150 leaves 40.
                    hint = forward ? k + 1 : k;
                }
                if (k == count - 1 && offset != 0.0) {
                    position = count - 0.5;
                    hint = count;
                }
                // KeyFind overwrites its hint, so each search gets a fresh copy.
                int h = hint0;
                SCOPED_TRACE(testing::Message() << "hint " << hint0 << " key " << k << " offset " << offset);
                EXPECT_NEAR(curve->KeyFind(Seconds(seconds), &h), position, 1e-9);
                EXPECT_EQ(h, hint);
            }
        }
    }
}

// Keys whose times change while the curve's search guide seems up to date
// (the update id put back) are still found where they are.
TEST(VFCurveEvaluate, KeyFindSeesTimesWrittenInPlace)
{
    std::vector<std::pair<double, float>> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back({double(i), float(i)});
    CurvePtr curve = MakeLinear(keys);
    int hint = 0;
    // Searching before the times change gives the curve the chance to set up its guide for the old
    // times.
    EXPECT_EQ(curve->KeyFind(Seconds(700.5), &hint), 700.5);
    const unsigned int updateId = curve->GetUpdateId();
    // Keys from 500 on move 300 s later. Key 500 passes its neighbours before they have moved, so
    // order is broken during the loop and holds again only once it ends.
    for (int i = 0; i < 1000; ++i)
        curve->KeySetTime(i, Seconds(i < 500 ? i : i + 300.0));
    // The unsigned difference wraps and becomes a negative step as an int, which takes the id back
    // to its value before the edits.
    curve->IncrementUpdateId(static_cast<int>(updateId - curve->GetUpdateId()));
    for (double seconds : {100.0, 499.5, 650.0, 800.0, 1000.25, 1299.0}) {
        hint = 0;
        // Key 499 is at 499 s and key 500 at 800 s, a gap of 301 s. So 650 s lies at 499 +
        // 151/301, about 499.50, while 1000.25 s lies at 700.25.
        const double expected = seconds < 499.0   ? seconds
                                : seconds < 800.0 ? 499.0 + (seconds - 499.0) / 301.0
                                                  : seconds - 300.0;
        EXPECT_NEAR(curve->KeyFind(Seconds(seconds), &hint), expected, 1e-9) << seconds;
        // The second search starts from the last key, so both directions are tried on the changed
        // times.
        hint = 999;
        EXPECT_NEAR(curve->KeyFind(Seconds(seconds), &hint), expected, 1e-9) << seconds;
    }
}

TEST(VFCurveEvaluate, FindPeaksOfASegment)
{
    CurvePtr curve = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {1, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER}});
    curve->KeySetRightDerivative(0, 3.0f);
    curve->KeySetLeftDerivative(1, -1.0f);
    VTime first, second;
    float firstValue = 0.0f, secondValue = 0.0f;
    // With end values 0 and slopes 3 and -1, the cubic is 3t - 5t² + 2t³. Its slope is zero near
    // 0.39 and 1.27, and only the first lies inside the segment, hence one peak.
    ASSERT_EQ(curve->FindPeaks(0, first, firstValue, second, secondValue), 1);
    EXPECT_NEAR(curve->EvaluateLeftDerivative(first), 0.0f, 1e-3);
    EXPECT_NEAR(firstValue, curve->Evaluate(first), 1e-6);

    CurvePtr monotonic = MakeAuto({{0, 0}, {1, 10}});
    // An automatic curve rising from 0 to 10 has no turning point inside, so no peak is reported.
    EXPECT_EQ(monotonic->FindPeaks(0, first, second), 0);
}

TEST(VFCurveEvaluate, GuessWasDataAndPeriods)
{
    CurvePtr curve = NewCurve();
    // One key per frame, with key 4 a single time unit late.
    for (int i = 0; i < 10; ++i)
        curve->KeyAppendFast(Frames(i) + VTime(i == 4 ? 1 : 0), float(i));
    VTime start, period;
    // A deviation of one unit still gives the highest result seen here, 2, and a period of one
    // frame.
    EXPECT_EQ(curve->GuessWasData(&start, &period), 2);
    EXPECT_EQ(period, Frames(1));
    // Two units off at key 5 lowers the result to 1, and a single linear key then brings it down
    // to 0.
    curve->KeySetTime(5, curve->KeyGetTime(5) + VTime(2));
    EXPECT_EQ(curve->GuessWasData(), 1);
    curve->KeySetInterpolation(3, kVFCURVE_INTERPOLATION_LINEAR);
    EXPECT_EQ(curve->GuessWasData(), 0);

    VTime average, minimum, maximum;
    CurvePtr spaced = MakeLinear({{0, 0}, {1, 0}, {3, 0}});
    spaced->KeyGetPeriods(average, minimum, maximum);
    EXPECT_EQ(minimum, Seconds(1));
    EXPECT_EQ(maximum, Seconds(2));
    // The average is the full span of 3 s over the two gaps between three keys, so 1.5 s.
    EXPECT_EQ(average, Seconds(3) / VTime(2));
}

TEST(VFCurveEvaluate, CountAllAndIndexMapping)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}, {2, 2}});
    curve->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION);
    curve->SetPreExtrapolationCount(1);
    curve->SetPostExtrapolation(kVFCURVE_EXTRAPOLATION_CONST);
    curve->SetPostExtrapolationCount(1);
    // Each repetition adds two keys, not three, as it shares an end key with its neighbour: 2
    // before, 3 own and 2 after make 7.
    EXPECT_EQ(curve->KeyGetCountAll(), 3 + 2 * 2);
    int kind = -1;
    EXPECT_EQ(curve->MapIndexAll(1, kind), 1);
    EXPECT_EQ(kind, 1);
    // Two repeated keys come first, so overall index 3 is the curve's own key 1, and the kind
    // changes from 1 to 2.
    EXPECT_EQ(curve->MapIndexAll(3, kind), 1);
    EXPECT_EQ(kind, 2);
    // Constant extrapolation maps an index after the keys to the last key, 2.
    EXPECT_EQ(curve->MapIndexAll(5, kind), 2);
    EXPECT_EQ(kind, 3);
    // An index far past the 7 keys also maps to the last key, but kind 4 sets it apart from a
    // counted one.
    EXPECT_EQ(curve->MapIndexAll(50, kind), 2);
    EXPECT_EQ(kind, 4);
}
} // namespace
