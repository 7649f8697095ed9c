/*
 * Checks the methods that paste a time span of one curve's keys into another: Replace and its
 * variants for Euler angles and quaternions. The first tests use small curves with results worked
 * out by hand. The last one runs Replace against ReplaceKeyByKey, a slower reference kept here,
 * over several spans and key layouts, and expects identical keys.
 */
#include "animation/fcurve/VFCurve.h"

#include "KeyRunCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "CurveTestHelpers.h"

using namespace curvetest;

namespace {
std::vector<VTime> Times(VFCurve& curve)
{
    std::vector<VTime> times;
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        times.push_back(curve.KeyGetTime(i));
    return times;
}

// Each pair is a frame and a value. Keys are set at the end index, so the frames have to be given
// in rising order.
CurvePtr FrameCurve(const std::vector<std::pair<int, float>>& keys, unsigned int mode = kVFCURVE_TANGEANT_USER)
{
    CurvePtr curve = NewCurve();
    for (const auto& k : keys) {
        const int i = curve->KeyGetCount();
        curve->KeySet(i, Frames(k.first), k.second, kVFCURVE_INTERPOLATION_CUBIC, mode);
    }
    return curve;
}

TEST(VFCurveReplace, SpanTakesTheSourceKeysAndKeepsTheSeamSlopes)
{
    // The span 10 to 20 includes its ends, so the keys on 10, 15 and 20 all go. The left slope 4
    // at its start and the right slope -6 at its end must pass to the first and last pasted keys.
    CurvePtr destination = FrameCurve({{0, 0}, {10, 10}, {15, 30}, {20, 20}, {30, 0}});
    destination->KeySetLeftDerivative(1, 4.0f);
    destination->KeySetRightDerivative(3, -6.0f);
    CurvePtr source = FrameCurve({{12, 1}, {18, 2}});

    destination->Replace(source.get(), Frames(10), Frames(20), true, false, VTime(0));
    EXPECT_EQ(Times(*destination), (std::vector<VTime>{Frames(0), Frames(12), Frames(18), Frames(30)}));
    EXPECT_EQ(destination->KeyGetValue(1), 1.0f);
    EXPECT_NEAR(destination->KeyGetLeftDerivative(1), 4.0f, 1e-4);
    EXPECT_NEAR(destination->KeyGetRightDerivative(2), -6.0f, 1e-4);
}

TEST(VFCurveReplace, OpenSpanFollowsTheSourceKeysWithOffset)
{
    CurvePtr destination = FrameCurve({{0, 0}, {10, 10}, {20, 20}, {40, 0}});
    CurvePtr source = FrameCurve({{0, 5}, {5, 6}});
    // Open bounds shrink to the source's own keys, 0 to 5, which the offset moves to 10 to 15.
    // Only the key on frame 10 is replaced; 20 and 40 stay.
    destination->Replace(source.get(), VTime(kVFCURVE_OPEN_START), VTime(kVFCURVE_OPEN_STOP), false, false, Frames(10));
    EXPECT_EQ(Times(*destination), (std::vector<VTime>{Frames(0), Frames(10), Frames(15), Frames(20), Frames(40)}));
    EXPECT_EQ(destination->KeyGetValue(1), 5.0f);
}

TEST(VFCurveReplace, EmptySourceDeletesOrFillsWithAPlateau)
{
    CurvePtr source = NewCurve();
    source->SetValue(7.0f);

    CurvePtr gap = FrameCurve({{0, 0}, {10, 10}, {20, 20}, {30, 30}});
    gap->Replace(source.get(), Frames(10), Frames(20), false, false, VTime(0));
    EXPECT_EQ(Times(*gap), (std::vector<VTime>{Frames(0), Frames(30)}));

    CurvePtr filled = FrameCurve({{0, 0}, {30, 30}}, kVFCURVE_TANGEANT_AUTO);
    // Measured before the call, because the fill must keep this value just outside the span. It
    // adds four keys: two at 7 on the span's ends and one a single tick beyond each end, which
    // makes 6 with the original two.
    const float outsideBefore = filled->Evaluate(Frames(10) - VTime(1));
    filled->Replace(source.get(), Frames(10), Frames(20), false, true, VTime(0));
    ASSERT_EQ(filled->KeyGetCount(), 6);
    EXPECT_EQ(filled->KeyGetTime(1), Frames(10) - VTime(1));
    EXPECT_NEAR(filled->KeyGetValue(1), outsideBefore, 1e-3);
    EXPECT_EQ(filled->KeyGetTime(4), Frames(20) + VTime(1));
    EXPECT_EQ(filled->Evaluate(Frames(15)), 7.0f);
    EXPECT_EQ(filled->KeyGetValue(2), 7.0f);
    EXPECT_EQ(filled->KeyGetDataFloat(2, eVFCURVE_RIGHT_SLOPE), 0.0f);
    EXPECT_EQ(filled->KeyGetDataFloat(1, eVFCURVE_NEXT_LEFT_SLOPE), 0.0f);
}

TEST(VFCurveReplace, EulerOffsetsAndMirrors)
{
    CurvePtr source = FrameCurve({{10, 30}, {20, 40}});
    CurvePtr raised = FrameCurve({{0, 0}, {30, 50}});
    // The first offset goes to the pasted keys, 30 + 360 = 390, and the second to the key after
    // the span.
    raised->ReplaceForEulerXYZ(source.get(), Frames(10), Frames(20), 360.0f, 0.0f, false, false);
    ASSERT_EQ(raised->KeyGetCount(), 4);
    EXPECT_EQ(raised->KeyGetValue(1), 390.0f);
    EXPECT_EQ(raised->KeyGetValue(2), 400.0f);
    EXPECT_EQ(raised->KeyGetValue(3), 50.0f);

    CurvePtr mirrored = FrameCurve({{0, 0}, {30, 50}});
    // With both flags on, values are subtracted from the offsets: 180 - 30 = 150 and 180 - 40 =
    // 140.
    mirrored->ReplaceForEulerXYZ(source.get(), Frames(10), Frames(20), 180.0f, 100.0f, true, true);
    EXPECT_EQ(mirrored->KeyGetValue(1), 150.0f);
    EXPECT_EQ(mirrored->KeyGetValue(2), 140.0f);
    EXPECT_EQ(mirrored->KeyGetValue(3), 50.0f); // 100 - 50
}

TEST(VFCurveReplace, QuaternionScalesBlendAcrossTheSpan)
{
    CurvePtr source = FrameCurve({{10, 2}, {20, 2}});
    CurvePtr negated = FrameCurve({{0, 0}, {30, 0}});
    negated->ReplaceForQuaternion(source.get(), Frames(10), Frames(20), -1.0f, -1.0f);
    EXPECT_EQ(negated->KeyGetValue(1), -2.0f);
    EXPECT_EQ(negated->KeyGetValue(2), -2.0f);

    CurvePtr blended = FrameCurve({{0, 0}, {30, 0}});
    // The scale runs from 1 at the start of the span to -1 at its end, so equal source values of 2
    // become 2 and -2.
    blended->ReplaceForQuaternion(source.get(), Frames(10), Frames(20), 1.0f, -1.0f);
    EXPECT_EQ(blended->KeyGetValue(1), 2.0f);
    EXPECT_EQ(blended->KeyGetValue(2), -2.0f);
}
} // namespace

namespace {
// Replace of a bounded span as it was: the span's keys deleted, then each
// source key added on its own (each addition moving the keys after it).
void ReplaceKeyByKey(VFCurve& curve, VFCurve& source, VTime start, VTime stop, VTime offset)
{
    const int sourceCount = source.KeyGetCount();
    VTime spanStart = start;
    VTime spanStop = stop;
    // Taken before the span is narrowed to the source's keys below, so the deletion covers the
    // whole span asked for.
    const VTime destinationStart = spanStart + offset;
    const VTime destinationStop = spanStop + offset;
    // KeyFind gives a fractional index between keys: for a time between keys 3 and 4, ceil picks 4
    // as the first key inside and floor picks 3 as the last.
    const int first = static_cast<int>(std::ceil(source.KeyFind(spanStart)));
    const int last = static_cast<int>(std::floor(source.KeyFind(spanStop)));
    if (first < sourceCount)
        spanStart = source.KeyGetTime(std::max(first, 0));
    const int stopIndex = std::min(last, sourceCount - 1);
    if (stopIndex != -1)
        spanStop = source.KeyGetTime(std::max(stopIndex, 0));
    const int startIndex = std::max(0, static_cast<int>(std::ceil(curve.KeyFind(destinationStart))));
    // Both slopes must be read before the deletion changes the curve around the seams.
    const float leftSlope = curve.EvaluateLeftDerivative(destinationStart);
    const float rightSlope = curve.EvaluateRightDerivative(destinationStop);
    // One tick wider on either side, so keys exactly on the bounds lie strictly inside the range.
    curve.Delete(VTime(destinationStart.Get() - 1), VTime(destinationStop.Get() + 1));
    // Carried from one KeyAdd to the next; after the loop it serves as the index of the last
    // pasted key.
    int running = 0;
    for (int j = std::max(0, static_cast<int>(std::ceil(source.KeyFind(spanStart))));
         j < sourceCount && source.KeyGetTime(j) <= spanStop; ++j) {
        VFCurveKey key = source.KeyGet(j);
        curve.KeyAdd(source.KeyGetTime(j) + offset, key, &running);
    }
    const int count = curve.KeyGetCount();
    const unsigned int modes = kVFCURVE_TANGEANT_USER | kVFCURVE_TANGEANT_AUTO;
    if (count > 0 && startIndex < count && curve.KeyGetTime(startIndex) <= destinationStop) {
        const int seam = curve.KeyGetTime(startIndex) >= destinationStart ? startIndex : startIndex + 1;
        if (seam < count && (curve.KeyGetFlags(seam) & modes) != 0)
            curve.KeySetLeftDerivative(seam, leftSlope);
    }
    // With no keys at all this gives -1, which is why the next condition tests the count before
    // using the index.
    if (running >= count)
        running = count - 1;
    if (count > 0 && (curve.KeyGetFlags(running) & modes) != 0)
        curve.KeySetRightDerivative(running, rightSlope);
}
} // namespace

// A span pasted into the middle of a long curve goes in as one merge and
// gives the curve that adding its keys one at a time gave, byte for byte:
// spans inside, across either end and past the keys, source keys falling
// between the curve's keys or onto them.
TEST(VFCurveReplace, PastedSpanMatchesKeyByKeyPasting)
{
    const std::vector<keyruns::Segment> layout = {{70, false}};
    struct Case
    {
        const char* name;
        double start; // seconds, of the source
        double stop;
        double offset;
    };
    // Adding the offset gives the place in the curve: 0.2 to 1.0 moved by 1.0 lands on 1.2 to 2.0.
    const Case cases[] = {
        {"middle, between keys", 0.31, 0.9, 0.51},
        {"middle, onto keys", 0.2, 1.0, 1.0},
        {"across the start", 0.0, 1.1, -0.2},
        {"across the end", 0.1, 1.3, 1.8},
        {"past the keys", 0.0, 0.5, 4.0},
        {"one key", 0.4, 0.4, 0.7},
    };
    for (const Case& c : cases) {
        for (int scheme = 0; scheme < keyruns::eKindCount; ++scheme) {
            SCOPED_TRACE(std::string(c.name) + ", scheme " + std::to_string(scheme));
            std::unique_ptr<VFCurve> source = keyruns::MakeCurve({{45, false}}, scheme + 2, 0.0f);
            // Both curves are built from the same arguments, so any difference comes from the way
            // of pasting.
            std::unique_ptr<VFCurve> expected = keyruns::MakeCurve(layout, scheme, 0.0f);
            std::unique_ptr<VFCurve> actual = keyruns::MakeCurve(layout, scheme, 0.0f);
            VTime start, stop, offset;
            start.SetSecondDouble(c.start);
            stop.SetSecondDouble(c.stop);
            offset.SetSecondDouble(c.offset);
            ReplaceKeyByKey(*expected, *source, start, stop, offset);
            actual->Replace(source.get(), start, stop, false, true, offset);
            keyruns::ExpectSameKeys(*expected, *actual);
        }
    }
}
