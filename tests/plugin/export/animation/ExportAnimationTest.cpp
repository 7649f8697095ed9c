/*
 * Checks that host animation curves copied into library curves keep their keys, tangents and
 * values, and that frame numbers convert to the right times. Most tests build a host curve on a
 * new node, set its tangents and infinities, and pass it to CurveCopyTest::Copy, which runs
 * populateFCurve. They then read the copy's keys or play both curves side by side at half-frame
 * steps. Host settings have to be complete before Copy is called, because the copy is filled
 * during that call. The last test goes through export and import commands instead, comparing
 * played values from before and after the file.
 */
#include "AnimationTestHost.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAnimControl.h"
#include "export/animation/QmtHoxaAnimation.h"
#include "export/animation/QmtHoxaTimeConverter.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

using animtest::AnimationTest;
using animtest::HostKey;
using hoxa::HoxaTestHost;
using T = HFnAnimCurve::TangentType;

// Builds a library time inside an expression, since VTime takes its seconds through a setter.
VTime Seconds(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

// The largest difference between the host curve and the copy at every
// frame and half frame (24 frames a second) from `from` to `to` seconds.
// A whole number of periods before the first key, where a cycle that does
// not end on its first value is ambiguous, is skipped when skipBefore is
// given: the library takes the last key there, the host the first.
double LargestDifference(const HFnAnimCurve& host, VFCurve& copy, double from, double to, double* where,
                         double skipBefore = 0.0)
{
    double worst = 0.0;
    // Half frames are counted as integers so that no rounding error builds up along the range.
    // Rounding outwards includes both ends: from -5 to 9 seconds this runs from -240 to 432.
    for (int half = static_cast<int>(std::floor(from * 48.0)); half <= static_cast<int>(std::ceil(to * 48.0)); ++half) {
        const double t = half / 48.0;
        // Multiples of 1/48 s are exact enough here for a plain comparison with zero: with a
        // period of 4 seconds, half frame -192 gives t = -4 and a remainder of exactly 0.
        if (skipBefore > 0.0 && t < 0.0 && std::fmod(-t, skipBefore) == 0.0)
            continue;
        const double expected = host.evaluate(HTime(t, HTime::kSeconds));
        const double actual = copy.Evaluate(Seconds(t));
        // The position is written only when the difference grows, so a perfect match leaves the
        // caller's value untouched. Callers therefore initialise it before the call.
        if (std::fabs(expected - actual) > worst) {
            worst = std::fabs(expected - actual);
            *where = t;
        }
    }
    return worst;
}

// Each row gives a host unit, a frame number in that unit and the seconds it must become. The
// tolerance of 1e-9 is tight enough to tell a time rounded to milliseconds from an exact one.
TEST(TimeConverter, FramesOfEveryKindOfHostUnitBecomeTheirTime)
{
    struct Case
    {
        HTime::Unit unit;
        int frame;
        double seconds;
    };
    // The kGames and kShowScan rows expect whole milliseconds, while kFilm keeps the exact
    // fraction 10/24. The rounding is not symmetric about zero: frame 1 of kGames is 0.067 but
    // frame -1 is -0.066.
    const Case cases[] = {
        {HTime::kGames, 1, 0.067},    {HTime::kGames, 2, 0.133},     {HTime::kGames, 0, 0.0},
        {HTime::kGames, -1, -0.066},  {HTime::kFilm, 10, 10.0 / 24}, {HTime::kHours, 2, 7200.0},
        {HTime::kMinutes, 3, 180.0},  {HTime::kSeconds, 5, 5.0},     {HTime::kMilliseconds, 250, 0.25},
        {HTime::kShowScan, 1, 0.021}, {HTime::kNTSCFrame, 3, 0.1},   {HTime::k2FPS, 3, 1.5},
        {HTime::k6000FPS, 6000, 1.0}, {HTime::k120FPS, 60, 0.5},
    };
    for (const Case& c : cases) {
        // The unit must be set before the converter is constructed, because no ResetUnits call
        // follows to make it read the unit again.
        HTime::setUIUnit(c.unit);
        QmtHoxaTimeConverter converter;
        VTime time;
        converter.ConvertTime(c.frame, time);
        EXPECT_NEAR(time.GetSecondDouble(), c.seconds, 1e-9) << "unit " << c.unit << " frame " << c.frame;
    }
    // The UI unit belongs to the host and outlives this test, so later tests would otherwise start
    // with the last row's unit.
    HTime::setUIUnit(HTime::kFilm);
}

// Twelve frames are 0.5 s at 24 frames a second and 0.4 s at 30, so the same frame number shows
// which unit the shared converter is using.
TEST(TimeConverter, ResettingTheUnitsSwitchesTheSharedInstance)
{
    HTime::setUIUnit(HTime::kFilm);
    QmtHoxaTimeConverter* converter = QmtHoxaTimeConverter::theOne();
    converter->ResetUnits();
    VTime time;
    converter->ConvertTime(12, time);
    EXPECT_NEAR(time.GetSecondDouble(), 0.5, 1e-12);
    HTime::setUIUnit(HTime::kNTSCFrame);
    converter->ConvertTime(12, time);
    EXPECT_NEAR(time.GetSecondDouble(), 0.5, 1e-12) << "the unit is read only when reset";
    converter->ResetUnits();
    converter->ConvertTime(12, time);
    EXPECT_NEAR(time.GetSecondDouble(), 0.4, 1e-12);
    HTime::setUIUnit(HTime::kFilm);
    // The shared converter remembers the unit of its last reset, so restoring the host's unit
    // alone would leave it converting NTSC frames.
    converter->ResetUnits();
}

// Fixture that owns the library curves it makes. A test can hold several copies at once, and they
// live until TearDown.
class CurveCopyTest : public AnimationTest
{
protected:
    // Copies the curve that drives plugText into a new library curve.
    VFCurve& Copy(const HObject& hostCurve, double scale = 1.0)
    {
        // One function set is pointed at a different host curve on each call, so mHost refers to
        // the curve copied last.
        mHost.setObject(hostCurve);
        // The curve is stored before it is filled, so TearDown destroys it however the test ends.
        // The returned reference is to the curve itself and not to the vector's slot, so later
        // calls that grow the vector leave it valid.
        mCurves.push_back(VFCurveCreate());
        // The scale multiplies key values and slopes, but not key times or tangent weights.
        QmtHoxaAnimation(mHost, *mCurves.back(), Manager()).populateFCurve(scale);
        return *mCurves.back();
    }
    void TearDown() override
    {
        // The copies go first, while the plug-in and its manager are still up; the base class
        // takes those down afterwards.
        for (VFCurve* curve : mCurves)
            curve->Destroy();
        AnimationTest::TearDown();
    }
    HFnAnimCurve mHost;
    std::vector<VFCurve*> mCurves;
};

// Crosses nine tangent kinds with four pairs of infinities, 36 curves in all. The keys are
// unevenly spaced and include a level stretch from 2.5 to 3 seconds, and the last value differs
// from the first, so a cycle jumps where it repeats.
TEST_F(CurveCopyTest, EveryTangentKindAndInfinityEvaluatesLikeTheHost)
{
    int made = 0;
    const T kinds[] = {HFnAnimCurve::kTangentGlobal,  HFnAnimCurve::kTangentFixed,   HFnAnimCurve::kTangentLinear,
                       HFnAnimCurve::kTangentFlat,    HFnAnimCurve::kTangentSmooth,  HFnAnimCurve::kTangentStep,
                       HFnAnimCurve::kTangentClamped, HFnAnimCurve::kTangentPlateau, HFnAnimCurve::kTangentStepNext};
    const HFnAnimCurve::InfinityType infinities[][2] = {
        {HFnAnimCurve::kConstant, HFnAnimCurve::kConstant},
        {HFnAnimCurve::kLinear, HFnAnimCurve::kLinear},
        {HFnAnimCurve::kCycle, HFnAnimCurve::kOscillate},
        {HFnAnimCurve::kOscillate, HFnAnimCurve::kCycle},
    };
    for (T kind : kinds) {
        for (const auto& infinity : infinities) {
            // The counter runs across both loops, so each curve drives a plug of its own.
            const std::string node = "box" + std::to_string(++made);
            HoxaTestHost::createNode("transform", node);
            HFnAnimCurve host;
            host.setObject(MakeCurve(node + ".translateX", {{0.0, 0.0, kind, kind},
                                                            {1.0, 2.0, kind, kind},
                                                            {2.5, 1.0, kind, kind},
                                                            {3.0, 1.0, kind, kind},
                                                            {4.0, -1.5, kind, kind}}));
            if (kind == HFnAnimCurve::kTangentFixed) {
                // The arguments are the tangent vector's x and y and whether it is the in side.
                // Key 1 thus leaves with slope 0.25 / 0.5 = 0.5, and key 2 is reached with slope
                // -2.
                host.setTangent(1, 0.5f, 0.25f, false);
                host.setTangent(2, 1.0f, -2.0f, true);
            }
            host.setPreInfinityType(infinity[0]);
            host.setPostInfinityType(infinity[1]);
            VFCurve& copy = Copy(host.object());
            ASSERT_EQ(copy.KeyGetCount(), 5);
            double where = 0.0;
            // The keys span 4 seconds, which is the cycle's period. Only a cycle before the first
            // key needs the skip: an oscillating curve turns round on one value, so both sides
            // agree there.
            const double skip = infinity[0] == HFnAnimCurve::kCycle ? 4.0 : 0.0;
            // Sampling goes 5 seconds beyond the keys on both sides, more than one period, so
            // repeats after the first are compared too.
            EXPECT_LE(LargestDifference(host, copy, -5.0, 9.0, &where, skip), 1e-6)
                << "tangent " << kind << " infinity " << infinity[0] << "/" << infinity[1] << " at " << where;
        }
    }
}

// Covers three curves: plain tangents of mixed kinds, fixed weighted tangents whose slopes and
// weights are known in advance, and weighted keys whose kinds work out their own tangents.
TEST_F(CurveCopyTest, MixedAndWeightedKeysEvaluateLikeTheHost)
{
    const T L = HFnAnimCurve::kTangentLinear, S = HFnAnimCurve::kTangentSmooth, F = HFnAnimCurve::kTangentFlat,
            P = HFnAnimCurve::kTangentStep, C = HFnAnimCurve::kTangentClamped, X = HFnAnimCurve::kTangentFixed;
    HoxaTestHost::createNode("transform", "mixed");
    HoxaTestHost::createNode("transform", "weighted");
    const std::vector<HostKey> keys = {{0.0, 1.0, L, L}, {0.5, 3.0, L, L},  {1.0, 2.0, S, S}, {2.0, 4.0, F, F},
                                       {2.5, 0.0, C, P}, {3.0, -1.0, L, L}, {3.5, 2.0, X, X}, {4.0, 2.5, C, C}};
    HFnAnimCurve mixed;
    mixed.setObject(MakeCurve("mixed.rotateY", keys));
    // Gives the fixed key at 3.5 seconds an in slope of 1 / 0.25 = 4, steeper than the line from
    // the key before it.
    mixed.setTangent(6, 0.25f, 1.0f, true);
    mixed.setPreInfinityType(HFnAnimCurve::kLinear);
    mixed.setPostInfinityType(HFnAnimCurve::kLinear);
    double where = 0.0;
    EXPECT_LE(LargestDifference(mixed, Copy(mixed.object()), -2.0, 6.0, &where), 1e-6) << "at " << where;

    // Weighted tangents whose weights the library keeps exactly.
    HFnAnimCurve weighted;
    weighted.setObject(MakeCurve("weighted.translateY", {{0.0, 0.0, X, X}, {1.0, 1.0, X, X}, {2.0, 0.0, X, X}}));
    weighted.setIsWeighted(true);
    // A weight is the vector's x divided by three times the span to the neighbouring key. With
    // spans of 1 second, x = 1.5 gives 0.5 and x = 0.75 gives 0.25; the slopes are 3 / 1.5 = 2 at
    // key 0 and 1.5 / 0.75 = 2 at key 2.
    weighted.setTangent(0, 1.5f, 3.0f, false);
    weighted.setTangent(1, 0.75f, 0.0f, true);
    weighted.setTangent(1, 1.5f, 0.0f, false);
    weighted.setTangent(2, 0.75f, 1.5f, true);
    VFCurve& copy = Copy(weighted.object());
    EXPECT_TRUE(copy.KeyIsRightTangeantWeighted(0));
    EXPECT_NEAR(copy.KeyGetRightTangeantWeight(0), 0.5, 1e-4);
    EXPECT_NEAR(copy.KeyGetLeftTangeantWeight(1), 0.25, 1e-4);
    EXPECT_NEAR(copy.KeyGetRightTangeantWeight(1), 0.5, 1e-4);
    EXPECT_NEAR(copy.KeyGetLeftTangeantWeight(2), 0.25, 1e-4);
    EXPECT_NEAR(copy.KeyGetLeftDerivative(2), 2, 1e-4);
    EXPECT_NEAR(copy.KeyGetRightDerivative(1), 0, 1e-4);
    EXPECT_NEAR(copy.KeyGetLeftDerivative(1), 0, 1e-4);
    EXPECT_NEAR(copy.KeyGetRightDerivative(0), 2, 1e-4);
    // The library solves a weighted segment's time in single precision (up
    // to about 1e-4 off); the keys, slopes and weights above are the host's.
    EXPECT_LE(LargestDifference(weighted, copy, -1.0, 3.0, &where), 2e-4) << "at " << where;

    // Weighted keys of the other kinds use their own tangents' weights.
    HoxaTestHost::createNode("transform", "weightedKinds");
    HFnAnimCurve kinds;
    kinds.setObject(
        MakeCurve("weightedKinds.translateY",
                  {{0.0, 0.0, L, L}, {1.0, 1.0, S, S}, {2.0, 3.0, F, F}, {3.0, 2.0, C, C}, {4.0, 2.5, S, S}}));
    kinds.setIsWeighted(true);
    EXPECT_LE(LargestDifference(kinds, Copy(kinds.object()), -1.0, 5.0, &where), 2e-4) << "at " << where;
}

// Every key gets its own tangents and the slope and weight into the next
// key from that key's in tangent, over uneven spans and with a scale: keys
// whose in and out tangents all differ show a tangent taken from the wrong
// key.
TEST_F(CurveCopyTest, EachKeyTakesItsOwnTangentsAndTheNextKeysInTangent)
{
    const T X = HFnAnimCurve::kTangentFixed;
    const double seconds[] = {0.0, 0.5, 2.0, 2.25};
    const double values[] = {1.0, 2.0, -1.0, 0.5};
    const float outSlope[] = {0.5f, -1.0f, 2.0f, 0.25f};
    const float inSlope[] = {1.5f, 0.75f, -0.5f, 3.0f};
    // The lengths are chosen against uneven spans of 0.5, 1.5 and 0.25 seconds. Key 1's out weight
    // is 2.25 / (3 * 1.5) = 0.5 and its in weight is 0.45 / (3 * 0.5) = 0.3, so dividing by the
    // wrong span shows.
    const float outX[] = {0.6f, 2.25f, 0.3f, 1.0f};
    const float inX[] = {1.0f, 0.45f, 1.8f, 0.15f};
    for (const bool weighted : {false, true}) {
        const std::string node = weighted ? "unevenWeighted" : "uneven";
        HoxaTestHost::createNode("transform", node);
        std::vector<HostKey> keys;
        for (int k = 0; k < 4; ++k)
            keys.push_back({seconds[k], values[k], X, X});
        HFnAnimCurve host;
        host.setObject(MakeCurve(node + ".translateX", keys));
        host.setIsWeighted(weighted);
        for (unsigned int k = 0; k < 4; ++k) {
            // Broken tangents: each side keeps its own slope.
            host.setTangentsLocked(k, false);
            // The y is the slope times x, so the slope stays as listed whatever the length, and
            // the same table serves the plain and the weighted curve.
            host.setTangent(k, outX[k], outSlope[k] * outX[k], false);
            host.setTangent(k, inX[k], inSlope[k] * inX[k], true);
        }
        VFCurve& copy = Copy(host.object(), 2.0);
        ASSERT_EQ(copy.KeyGetCount(), 4);
        // The curve's own value, as distinct from its keys, is the first key's value after
        // scaling: 1.0 * 2.
        EXPECT_FLOAT_EQ(copy.GetValue(), 2.0f);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(copy.KeyGetTime(k).GetSecondDouble(), seconds[k], 1e-9) << k;
            EXPECT_FLOAT_EQ(copy.KeyGetValue(k), static_cast<float>(2.0 * values[k])) << k;
        }
        // The segments between keys: the out slope of one key, the in slope
        // of the next (the curve's ends keep the library's own convention).
        for (int k = 0; k < 3; ++k) {
            // Slopes scale with the values because time does not change: key 1's out slope of -1
            // becomes -2.
            EXPECT_NEAR(copy.KeyGetRightDerivative(k), 2.0 * outSlope[k], 1e-4)
                << "weighted " << weighted << " key " << k;
            EXPECT_NEAR(copy.KeyGetLeftDerivative(k + 1), 2.0 * inSlope[k + 1], 1e-4)
                << "weighted " << weighted << " key " << k + 1;
        }
        if (weighted) {
            for (int k = 0; k < 3; ++k) {
                const double span = seconds[k + 1] - seconds[k];
                // The scale is absent here because a weight measures length along time, which
                // scaling the values leaves alone.
                EXPECT_NEAR(copy.KeyGetRightTangeantWeight(k), outX[k] / (3.0 * span), 1e-4) << k;
                EXPECT_NEAR(copy.KeyGetLeftTangeantWeight(k + 1), inX[k + 1] / (3.0 * span), 1e-4) << k + 1;
            }
        }
    }
}

// Curves of one and two keys, of every kind before every kind, weighted or
// not: the first and last keys are the ones whose neighbours are missing.
TEST_F(CurveCopyTest, OneAndTwoKeyCurvesOfEveryKindEvaluateLikeTheHost)
{
    const T kinds[] = {HFnAnimCurve::kTangentGlobal,  HFnAnimCurve::kTangentFixed,   HFnAnimCurve::kTangentLinear,
                       HFnAnimCurve::kTangentFlat,    HFnAnimCurve::kTangentSmooth,  HFnAnimCurve::kTangentStep,
                       HFnAnimCurve::kTangentClamped, HFnAnimCurve::kTangentPlateau, HFnAnimCurve::kTangentStepNext};
    int made = 0;
    for (const bool weighted : {false, true}) {
        for (T first : kinds) {
            for (T second : kinds) {
                const std::string node = "pair" + std::to_string(++made);
                HoxaTestHost::createNode("transform", node);
                HFnAnimCurve host;
                // The first key is at 0.5 and the last at 2 seconds, while sampling runs from 0 to
                // 3, so the stretches outside the keys are compared as well.
                host.setObject(
                    MakeCurve(node + ".translateX", {{0.5, 1.0, first, first}, {2.0, -2.0, second, second}}));
                host.setIsWeighted(weighted);
                VFCurve& copy = Copy(host.object(), 2.0);
                ASSERT_EQ(copy.KeyGetCount(), 2);
                double where = 0.0;
                double worst = 0.0;
                for (int half = 0; half <= 144; ++half) {
                    const double t = half / 48.0;
                    // The copy was made with a scale of 2, so the host's value is doubled before
                    // comparing. LargestDifference compares unscaled values and cannot be used
                    // here.
                    const double expected = 2.0 * host.evaluate(HTime(t, HTime::kSeconds));
                    const double actual = copy.Evaluate(Seconds(t));
                    if (std::fabs(expected - actual) > worst) {
                        worst = std::fabs(expected - actual);
                        where = t;
                    }
                }
                // Doubling the values doubles the error too, so both limits are twice those used
                // for unscaled curves in the tests above. Weighted curves get the wider one
                // because their time is solved in single precision.
                EXPECT_LE(worst, weighted ? 4e-4 : 2e-6)
                    << "kinds " << first << "/" << second << " weighted " << weighted << " at " << where;
            }
            const std::string node = "single" + std::to_string(++made);
            HoxaTestHost::createNode("transform", node);
            HFnAnimCurve host;
            host.setObject(MakeCurve(node + ".translateX", {{1.0, 3.0, first, first}}));
            host.setIsWeighted(weighted);
            VFCurve& copy = Copy(host.object());
            ASSERT_EQ(copy.KeyGetCount(), 1);
            EXPECT_FLOAT_EQ(copy.KeyGetValue(0), 3.0f);
            // With one key there is no segment to shape, so the value must be 3 before, at and
            // after the key, whatever the tangent kind.
            for (double t : {-1.0, 1.0, 4.0})
                EXPECT_NEAR(copy.Evaluate(Seconds(t)), 3.0, 1e-6) << "kind " << first << " at " << t;
        }
    }
}

// A key between two others, with every in kind before every out kind,
// locked or broken, weighted or not, between neighbours of every kind: the
// segment before it ends on its in tangent and the one after it starts on
// its out tangent, whatever kind the other side is (one slope each, a
// straight segment only where both ends are linear, a step or step-next
// held as the host holds it). The fixed sides take slopes of their own, and
// on a weighted curve their vectors give the weights. Keys on a line give
// the neighbours' segments one slope, which auto tangents blend alike.
TEST_F(CurveCopyTest, MiddleKeysOfEveryInAndOutKindEvaluateLikeTheHost)
{
    const T kinds[] = {HFnAnimCurve::kTangentGlobal,  HFnAnimCurve::kTangentFixed,   HFnAnimCurve::kTangentLinear,
                       HFnAnimCurve::kTangentFlat,    HFnAnimCurve::kTangentSmooth,  HFnAnimCurve::kTangentStep,
                       HFnAnimCurve::kTangentClamped, HFnAnimCurve::kTangentPlateau, HFnAnimCurve::kTangentStepNext};
    // The first row makes the middle key a peak, where the slopes on its two sides have opposite
    // signs. The second puts three equally spaced keys on a straight line.
    const double values[][3] = {{1.0, 3.0, -2.0}, {0.0, 1.0, 2.0}};
    int made = 0;
    // Two value rows, two weightings, two lock states and nine kinds each for neighbour, in and
    // out make 5832 curves, each on its own node.
    for (const auto& value : values)
        for (const bool weighted : {false, true})
            for (const bool locked : {true, false})
                for (T neighbour : kinds)
                    for (T in : kinds)
                        for (T out : kinds) {
                            const std::string node = "middle" + std::to_string(++made);
                            HoxaTestHost::createNode("transform", node);
                            HFnAnimCurve host;
                            host.setObject(MakeCurve(node + ".translateX", {{0.5, value[0], neighbour, neighbour},
                                                                            {1.25, value[1], in, out},
                                                                            {2.0, value[2], neighbour, neighbour}}));
                            host.setIsWeighted(weighted);
                            // Tangent vectors of their own (the setters make
                            // both sides fixed), then the kinds of the row.
                            host.setTangentsLocked(1, false);
                            // The in slope is 0.6 / 0.4 = 1.5 and the out slope -0.45 / 0.6 =
                            // -0.75. They differ in sign and length, so a copy that takes one side
                            // for the other is noticed.
                            host.setTangent(1, 0.4f, 0.6f, true);
                            host.setTangent(1, 0.6f, -0.45f, false);
                            host.setInTangentType(1, in);
                            host.setOutTangentType(1, out);
                            // The lock state comes last. Were the key locked while the vectors are
                            // set, changing one side could turn the other.
                            host.setTangentsLocked(1, locked);
                            double where = 0.0;
                            EXPECT_LE(LargestDifference(host, Copy(host.object()), 0.0, 3.0, &where),
                                      weighted ? 4e-4 : 2e-6)
                                << "values " << value[1] << " neighbours " << neighbour << " in " << in << " out "
                                << out << " locked " << locked << " weighted " << weighted << " at " << where;
                        }
}

// Looks at how keys are stored rather than how they play: interpolation, tangent mode, constant
// mode and slopes, first for keys with one kind on both sides and then for keys that mix two.
TEST_F(CurveCopyTest, KeysTakeTheFormsOfTheirTangentKinds)
{
    const T L = HFnAnimCurve::kTangentLinear, X = HFnAnimCurve::kTangentFixed, P = HFnAnimCurve::kTangentStep,
            N = HFnAnimCurve::kTangentStepNext, F = HFnAnimCurve::kTangentFlat;
    HoxaTestHost::createNode("transform", "forms");
    HFnAnimCurve host;
    host.setObject(MakeCurve("forms.translateZ",
                             {{0, 0, L, L}, {1, 1, L, L}, {2, 3, X, X}, {3, 3, P, P}, {4, 1, N, N}, {5, 2, F, F}}));
    host.setTangent(2, 1.0f, 0.5f, false);
    VFCurve& copy = Copy(host.object(), 2.0);
    ASSERT_EQ(copy.KeyGetCount(), 6);
    EXPECT_EQ(copy.KeyGetInterpolation(0), kVFCURVE_INTERPOLATION_LINEAR) << "linear followed by linear";
    EXPECT_EQ(copy.KeyGetInterpolation(1), kVFCURVE_INTERPOLATION_CUBIC) << "linear followed by another kind";
    EXPECT_EQ(copy.KeyGetTangeantMode(1), kVFCURVE_TANGEANT_AUTO);
    EXPECT_FLOAT_EQ(copy.KeyGetValue(2), 6.0f);
    EXPECT_FLOAT_EQ(copy.KeyGetRightDerivative(2), 1.0f) << "slope 0.5 scaled by 2";
    // Only the user bits are compared, so the mode may carry further flags beside them.
    EXPECT_EQ(copy.KeyGetTangeantMode(2) & kVFCURVE_TANGEANT_USER, kVFCURVE_TANGEANT_USER);
    EXPECT_EQ(copy.KeyGetInterpolation(3), kVFCURVE_INTERPOLATION_CONSTANT);
    EXPECT_EQ(copy.KeyGetConstantMode(3), kVFCURVE_CONSTANT_STANDARD);
    EXPECT_EQ(copy.KeyGetInterpolation(4), kVFCURVE_INTERPOLATION_CONSTANT);
    EXPECT_EQ(copy.KeyGetConstantMode(4), kVFCURVE_CONSTANT_NEXT);
    EXPECT_FLOAT_EQ(copy.GetValue(), 0.0f);
    // No infinity was set on the host curve, so the copy must hold its end value, with no repeat
    // count.
    EXPECT_EQ(copy.GetPreExtrapolation(), kVFCURVE_EXTRAPOLATION_CONST);
    EXPECT_EQ(copy.GetPreExtrapolationCount(), 0UL);

    // Keys whose in and out kinds differ, their tangents locked.
    const T S = HFnAnimCurve::kTangentSmooth, G = HFnAnimCurve::kTangentGlobal;
    HoxaTestHost::createNode("transform", "mixedForms");
    HFnAnimCurve mixed;
    mixed.setObject(MakeCurve("mixedForms.translateZ",
                              {{0, 0, L, L}, {1, 1, F, L}, {2, 3, S, X}, {3, 2, G, P}, {4, 1, G, G}, {5, 0, G, G}}));
    VFCurve& forms = Copy(mixed.object());
    ASSERT_EQ(forms.KeyGetCount(), 6);
    EXPECT_EQ(forms.KeyGetInterpolation(0), kVFCURVE_INTERPOLATION_CUBIC) << "the next key arrives flat";
    EXPECT_NEAR(forms.KeyGetLeftDerivative(1), 0.0, 1e-5);
    EXPECT_EQ(forms.KeyGetTangeantMode(2), kVFCURVE_TANGEANT_BREAK) << "a smooth side beside a fixed one";
    // The smooth slope is that of the line between the neighbouring keys: (2 - 1) / (3 - 1) = 0.5.
    // The fixed out side was given no vector and is expected flat.
    EXPECT_NEAR(forms.KeyGetLeftDerivative(2), 0.5, 1e-6);
    EXPECT_NEAR(forms.KeyGetRightDerivative(2), 0.0, 1e-6);
    // Again the slope between the neighbours, from value 3 at 2 seconds to 1 at 4 seconds: (1 - 3)
    // / 2 = -1. The step on the out side must not flatten it.
    EXPECT_NEAR(forms.KeyGetLeftDerivative(3), -1.0, 1e-6) << "a global side before a step";
    EXPECT_EQ(forms.KeyGetTangeantMode(4), kVFCURVE_TANGEANT_USER) << "one kind, one slope";
}

// Each case is a two-key curve whose pair of kinds must raise one particular report category, or
// none. A case marked named must also list the curve's name as the category's single detail.
TEST_F(CurveCopyTest, TangentChangesAndCyclesWithOffsetAreReported)
{
    const T L = HFnAnimCurve::kTangentLinear, X = HFnAnimCurve::kTangentFixed, F = HFnAnimCurve::kTangentFlat,
            G = HFnAnimCurve::kTangentGlobal;
    struct Case
    {
        std::vector<HostKey> keys;
        int category; // 0: none
        bool named;
    };
    const std::vector<Case> cases = {
        {{{0, 0, F, F}, {1, 1, F, F}}, 0, false},
        {{{0, 0, X, X}, {1, 1, L, L}}, 59, false},
        {{{0, 0, L, L}, {1, 1, X, X}}, 58, false},
        {{{0, 0, X, X}, {1, 1, G, G}}, 60, true},
    };
    int made = 0;
    for (const Case& c : cases) {
        // A new report for each case keeps entries raised by the previous curve from counting for
        // this one.
        VQmtHoxaWarning::Destroy(Manager());
        VQmtHoxaWarning::Create(Manager(), VString("qmthoxalog.txt"), VString("Export: scene.qmt"));
        const std::string node = "reported" + std::to_string(++made);
        HoxaTestHost::createNode("transform", node);
        const HObject curve = MakeCurve(node + ".translateX", c.keys);
        Copy(curve);
        // All three categories are checked each time, so a case also proves that the other two
        // stay silent. Category 0 matches none of them.
        for (int category : {58, 59, 60})
            EXPECT_EQ(Reported(category), category == c.category) << "case " << made << " category " << category;
        if (c.named) {
            EXPECT_EQ(Details(c.category), std::vector<std::string>{HFnDependencyNode(curve).name().asChar()});
        }
    }

    HoxaTestHost::createNode("transform", "offsetCycle");
    HFnAnimCurve host;
    host.setObject(MakeCurve("offsetCycle.translateX", {{0, 0, F, F}, {1, 1, F, F}}));
    // A relative cycle shifts each repeat by the curve's net change, here 1. The copy is expected
    // to use plain repetition, and the report to name the curve under category 53.
    host.setPostInfinityType(HFnAnimCurve::kCycleRelative);
    VFCurve& copy = Copy(host.object());
    EXPECT_EQ(copy.GetPostExtrapolation(), kVFCURVE_EXTRAPOLATION_REPETITION);
    EXPECT_EQ(copy.GetPostExtrapolationCount(), 4294967295UL);
    EXPECT_EQ(Details(53), std::vector<std::string>{host.name().asChar()});
}

// One tangent of the fast kind is enough to have the whole curve replaced by evenly spaced
// samples; here only the in side of the middle key has it.
TEST_F(CurveCopyTest, SlowAndFastTangentsAreResampled)
{
    const T S = HFnAnimCurve::kTangentSmooth, W = HFnAnimCurve::kTangentFast;
    HoxaTestHost::createNode("transform", "fast");
    HFnAnimCurve host;
    host.setObject(MakeCurve("fast.translateX", {{0.0, 0.0, S, S}, {0.7, 2.0, W, S}, {1.5, 1.0, S, S}}));
    // The rate must be set before Copy, which resamples during the call. The closer cases further
    // down rely on the same 30 samples a second.
    VQmtIOSettings::IOSettingsRef()->SetDoubleProp(
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 30.0);
    VFCurve& copy = Copy(host.object(), 10.0);
    // 1.5 seconds at 30 samples a second are 45 periods, and both ends get a key, which makes 46.
    ASSERT_EQ(copy.KeyGetCount(), 46);
    for (int i = 0; i < copy.KeyGetCount(); ++i) {
        const double t = copy.KeyGetTime(i).GetSecondDouble();
        EXPECT_NEAR(t, i / 30.0, 1e-9);
        EXPECT_NEAR(copy.KeyGetValue(i), 10.0 * host.evaluate(HTime(t, HTime::kSeconds)), 1e-5) << "key " << i;
    }

    // Keys closer than one sampling period, and a negative start that is
    // snapped down to the period before it.
    struct Case
    {
        std::vector<HostKey> keys;
        double firstSample;
        int count;
    };
    // The start is rounded down to a sample and the end up. Keys at 0.51 and 0.52 s lie at 15.3
    // and 15.6 periods, giving samples 15 and 16; keys at -0.05 and 0 s lie at -1.5 and 0, giving
    // -2, -1 and 0.
    const std::vector<Case> cases = {
        {{{0.5, 3.0, W, W}}, 0.5 - 0.5 + 15 / 30.0, 1},
        {{{0.51, 1.0, W, W}, {0.52, 2.0, S, S}}, 15 / 30.0, 2},
        {{{-0.05, 1.0, W, W}, {0.0, 2.0, S, S}}, -2 / 30.0, 3},
    };
    int made = 0;
    for (const Case& c : cases) {
        const std::string node = "close" + std::to_string(++made);
        HoxaTestHost::createNode("transform", node);
        VFCurve& sampled = Copy(MakeCurve(node + ".translateY", c.keys));
        ASSERT_EQ(sampled.KeyGetCount(), c.count) << "case " << made;
        EXPECT_NEAR(sampled.KeyGetTime(0).GetSecondDouble(), c.firstSample, 1e-9) << "case " << made;
        // The last sample may lie after the last key but not before it, or the curve's end would
        // be cut off.
        EXPECT_GE(sampled.KeyGetTime(c.count - 1).GetSecondDouble(), c.keys.back().seconds - 1e-9);
    }
}

// Adds nothing to the shared fixture; it keeps the trip through a file in a suite apart from the
// direct copies.
class CurveRoundTripTest : public AnimationTest
{
};

// Host curves with step-next tangents before, after and between keys of
// other kinds, and keys whose in and out kinds differ (broken in the file,
// a global in tangent before a step, a key arriving flat after a linear
// one), weighted or not and with infinities: written to a file by the
// export command and imported into an empty scene, each plays as it did at
// every frame and half frame, also past its keys.
TEST_F(CurveRoundTripTest, CurvesOfMixedKindsComeBackFromAFileAsTheyWere)
{
    const T L = HFnAnimCurve::kTangentLinear, S = HFnAnimCurve::kTangentSmooth, F = HFnAnimCurve::kTangentFlat,
            P = HFnAnimCurve::kTangentStep, C = HFnAnimCurve::kTangentClamped, X = HFnAnimCurve::kTangentFixed,
            N = HFnAnimCurve::kTangentStepNext, G = HFnAnimCurve::kTangentGlobal;
    struct Curve
    {
        const char* plug;
        std::vector<HostKey> keys;
        bool weighted;
        HFnAnimCurve::InfinityType pre;
        HFnAnimCurve::InfinityType post;
    };
    const HFnAnimCurve::InfinityType Constant = HFnAnimCurve::kConstant, Linear = HFnAnimCurve::kLinear,
                                     Cycle = HFnAnimCurve::kCycle, Oscillate = HFnAnimCurve::kOscillate;
    // No plug appears twice, because the plug text is what finds a curve again after the import.
    const Curve curves[] = {
        {"trip.translateX",
         {{0.0, 0.0, L, L}, {0.5, 2.0, N, N}, {1.0, -1.0, L, L}, {1.5, 1.0, S, S}},
         false,
         Constant,
         Linear},
        {"trip.translateY", {{0.0, 1.0, S, N}, {0.75, 3.0, X, F}, {1.5, 0.0, N, N}}, false, Cycle, Oscillate},
        {"trip.translateZ",
         {{0.0, 0.0, P, P}, {0.5, 1.0, N, L}, {1.0, 3.0, C, C}, {1.25, 2.0, N, N}, {2.0, 0.0, F, F}},
         false,
         Linear,
         Constant},
        {"trip.rotateY",
         {{0.0, 0.0, F, N}, {1.0, 1.0, N, N}, {1.5, 0.5, X, X}, {2.0, 1.0, N, N}},
         true,
         Constant,
         Cycle},
        // Held last keys, past which a linear infinity keeps their flat slope.
        {"trip.scaleX", {{0.25, 1.0, N, N}, {1.0, 2.5, N, N}}, true, Oscillate, Linear},
        {"trip.rotateX", {{0.25, 1.0, N, N}, {1.0, 2.5, N, N}}, false, Linear, Linear},
        {"trip.scaleY", {{0.25, 1.0, P, P}, {1.0, 2.5, P, P}}, true, Oscillate, Linear},
        {"trip.scaleZ", {{0.25, 1.0, P, P}, {1.0, 2.5, P, P}}, false, Linear, Linear},
        {"mixed.translateX", {{0.0, 1.0, S, S}, {0.75, 3.0, P, S}, {1.5, -2.0, C, C}}, false, Linear, Linear},
        {"mixed.translateY",
         {{0.0, 1.0, G, G}, {0.75, 3.0, G, P}, {1.5, -2.0, G, G}, {2.0, 0.5, G, L}, {2.5, 1.0, C, C}},
         false,
         Constant,
         Cycle},
        {"mixed.translateZ", {{0.0, 1.0, L, L}, {0.75, 3.0, F, L}, {1.5, -2.0, L, L}}, false, Linear, Linear},
        {"mixed.rotateX",
         {{0.0, 1.0, X, X}, {0.75, 3.0, N, C}, {1.5, -2.0, L, L}, {2.0, 0.0, F, S}, {2.5, 1.0, S, S}},
         true,
         Oscillate,
         Constant},
        {"mixed.rotateY", {{0.0, 1.0, L, L}, {0.75, 3.0, G, L}, {1.5, -2.0, L, L}}, true, Linear, Linear},
    };
    HoxaTestHost::createNode("transform", "trip");
    HoxaTestHost::createNode("transform", "mixed");
    std::vector<std::vector<double>> played;
    // Looks the curve up by its plug and not by its object, so the same function works on the
    // curves made here and on those the import creates. It samples from -2 to 4 seconds.
    const auto play = [](const char* plug) {
        std::vector<double> values;
        HStatus status;
        HFnAnimCurve curve(HoxaTestHost::plug(plug), &status);
        EXPECT_TRUE(status) << plug;
        for (int half = -96; half <= 192; ++half)
            values.push_back(status ? curve.evaluate(HTime(half / 48.0, HTime::kSeconds)) : 0.0);
        return values;
    };
    for (const Curve& c : curves) {
        HFnAnimCurve host;
        host.setObject(MakeCurve(c.plug, c.keys));
        host.setIsWeighted(c.weighted);
        host.setPreInfinityType(c.pre);
        host.setPostInfinityType(c.post);
        // Recorded once the weighting and infinities are in place and before the export, since the
        // original curves are gone after the scene is emptied.
        played.push_back(play(c.plug));
    }
    const std::string file = mFolder + "kinds.qmt";
    std::string result;
    ASSERT_TRUE(Run("QMTExport -f \"" + file + "\" -exportFormat \"QMT binary (*.qmt)\"", &result));
    // The command's result text is checked as well as its status, because a command that runs can
    // still return something other than Success.
    ASSERT_EQ(result, "Success");
    // Empties the scene so that curves found after the import come from the file and not from what
    // was built above.
    ASSERT_TRUE(Run("file -new"));
    ASSERT_TRUE(Run("QMTImport -f \"" + file + "\"", &result));
    ASSERT_EQ(result, "Success");
    for (size_t i = 0; i < std::size(curves); ++i) {
        const std::vector<double> values = play(curves[i].plug);
        ASSERT_EQ(values.size(), played[i].size());
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(values[k], played[i][k], 1e-5 * std::max(1.0, std::fabs(played[i][k])))
                << curves[i].plug << " at " << (static_cast<double>(k) - 96.0) / 48.0 << " s";
    }
}

} // namespace
