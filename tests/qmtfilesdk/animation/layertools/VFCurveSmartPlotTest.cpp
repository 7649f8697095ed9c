/*
 * Plots, refines and merges layer curves over short time ranges and checks the keys written to the
 * destination. The reference curves are linear, so an expected value or slope follows from two of
 * their points. Further cases cover the search for the next keyed time, the break tangents at
 * curve ends and the default options. Nodes belong to the tests, and the functions under test work
 * on borrowed pointers to them.
 */
#include "animation/curvenode/VFCurveNode.h"
#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/layertools/VFCurveLayerMerge.h"
#include "animation/layertools/VFCurveSmartPlot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
VTime Sec(double seconds)
{
    VTime t;
    t.SetSecondDouble(seconds);
    return t;
}
} // namespace

TEST(VFCurveSmartPlot, PlainPlotSamplesPastTheStop)
{
    std::unique_ptr<VFCurveNode> node(new VFCurveNode("V", "V", VDataTypeNumber::DataType, VFCL_ADD, 0));
    node->CreateFCurve();
    VFCurve& curve = *node->FCurveGet();
    curve.KeySet(0, Sec(0.0), 0.f, kVFCURVE_INTERPOLATION_LINEAR);
    curve.KeySet(1, Sec(2.0), 4.f, kVFCURVE_INTERPOLATION_LINEAR);
    std::unique_ptr<VFCurveNode> destination(new VFCurveNode("V", "V", VDataTypeNumber::DataType, VFCL_ADD, 0));
    destination->CreateFCurve();
    VFCurve_PlotInLayers(node.get(), nullptr, 0, 0, Sec(0.0), Sec(1.0), Sec(0.5), destination.get(), nullptr, false,
                         nullptr);
    VFCurve& plotted = *destination->FCurveGet();
    // Samples fall at 0, 0.5, 1.0 and 1.5, one period beyond the stop at 1.0. The source rises 2
    // per second, so index 2 holds 2.
    ASSERT_EQ(plotted.KeyGetCount(), 4);
    EXPECT_EQ(plotted.KeyGetTime(3), Sec(1.5));
    EXPECT_FLOAT_EQ(plotted.KeyGetValue(2), 2.f);
    EXPECT_EQ(curve.KeyGetCount(), 2);

    // A period that never advances plots nothing.
    VFCurve_PlotInLayers(node.get(), nullptr, 0, 0, Sec(0.0), Sec(1.0), VTime(0), destination.get(), nullptr, false,
                         nullptr);
    // The count of 4 comes from the first plot, so a call that plots nothing also leaves the
    // existing keys alone.
    EXPECT_EQ(destination->FCurveGet()->KeyGetCount(), 4);
}

TEST(VFCurveSmartPlot, NextSmartPlotTimeListsTheChannelsKeyedThere)
{
    VFCurve x;
    VFCurve y;
    x.KeySet(0, Sec(0.0), 0.f);
    x.KeySet(1, Sec(1.0), 0.f);
    y.KeySet(0, Sec(1.0), 0.f);
    // Two of the four slots get a curve. The other two add no channel to the list.
    VFCurveSmartMergeInfos row[4];
    row[0].mCurve = &x;
    row[1].mCurve = &y;
    VFCurveSmartMergeInfos* rows[1] = {row};
    VArrayTemplate<int> channels;
    VTime now = Sec(0.0);
    // Key times equal to the current time do not count, so the search from 0 skips the key of X at
    // 0. At time 1 both curves have a key, and both column numbers are listed.
    EXPECT_EQ(GetNextSmartPlotTime(&now, rows, 1, &channels), Sec(1.0));
    ASSERT_EQ(channels.GetCount(), 2);
    EXPECT_EQ(channels[0], 0);
    EXPECT_EQ(channels[1], 1);
    now = Sec(1.0);
    // Nothing is keyed after 1.0, so the result is plus infinity, as it is with no rows at all. A
    // caller can test for that to end its loop.
    EXPECT_EQ(GetNextSmartPlotTime(&now, rows, 1, &channels).Get(), VTime::kPlusInfinity);
    EXPECT_EQ(GetNextSmartPlotTime(&now, rows, 0, &channels).Get(), VTime::kPlusInfinity);
}

TEST(VFCurveSmartPlot, BreakTangentAtTheEnds)
{
    VFCurve curve;
    VFCurve reference;
    curve.KeySet(0, Sec(0.0), 0.f, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER);
    curve.KeySet(1, Sec(1.0), 0.f, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER);
    reference.KeySet(0, Sec(0.0), 0.f, kVFCURVE_INTERPOLATION_LINEAR);
    reference.KeySet(1, Sec(1.0), 10.f, kVFCURVE_INTERPOLATION_LINEAR);
    reference.KeySet(2, Sec(2.0), 0.f, kVFCURVE_INTERPOLATION_LINEAR);
    VFCURVE_BreakTangentAt(0, &curve, &reference, Sec(0.1), 1.0);
    EXPECT_EQ(curve.KeyGetTangeantMode(0), kVFCURVE_TANGEANT_BREAK);
    // The slope runs from the value of the key to the reference 0.1 s later: (1 - 0) / 0.1 = 10.
    EXPECT_NEAR(curve.KeyGetRightDerivative(0), 10.f, 1e-3);
    VFCURVE_BreakTangentAt(1, &curve, &reference, Sec(0.1), 1.0);
    EXPECT_EQ(curve.KeyGetTangeantMode(1), kVFCURVE_TANGEANT_BREAK);
    // On the left side the reference at 0.9 is 9 and the key itself is 0, so the slope is (0 - 9)
    // / 0.1 = -90. Using the reference at 1.0 instead of the key would give +10.
    EXPECT_NEAR(curve.KeyGetLeftDerivative(1), -90.f, 1e-2);
    VFCURVE_BreakTangentAt(5, &curve, &reference, Sec(0.1), 1.0); // no such key: nothing
}

TEST(VFCurveSmartPlot, FidelityStepsNeverGoBelowOneHundredTwentiethOfASecond)
{
    VFCurve curve;
    VFCurve reference;
    curve.KeySet(0, Sec(0.0), 0.f, kVFCURVE_INTERPOLATION_LINEAR);
    curve.KeySet(1, Sec(1.0 / 30.0), 0.f, kVFCURVE_INTERPOLATION_LINEAR);
    reference.KeySet(0, Sec(0.0), 0.f, kVFCURVE_INTERPOLATION_LINEAR);
    reference.KeySet(1, Sec(1.0 / 60.0), 5.f, kVFCURVE_INTERPOLATION_LINEAR);
    reference.KeySet(2, Sec(1.0 / 30.0), 0.f, kVFCURVE_INTERPOLATION_LINEAR);
    // Halving a span of 1/60 s would put a key at 1/120 s. None is added, although the reference
    // is 2.5 there and the curve 0.
    VFCURVE_IncreaseFidelityRecursive(Sec(0.0), Sec(1.0 / 60.0), &curve, &reference, 0.25, 2, false, Sec(0.001), 1.0,
                                      false, nullptr, nullptr);
    EXPECT_EQ(curve.KeyGetCount(), 2);
    VFCURVE_IncreaseFidelityRecursive(Sec(0.0), Sec(1.0 / 30.0), &curve, &reference, 0.25, 2, false, Sec(0.001), 1.0,
                                      false, nullptr, nullptr);
    // The span of 1/30 s is split once, at 1/60 s, where the reference is 5. The halves are then
    // 1/60 s long and are not split again, so there are three keys.
    ASSERT_EQ(curve.KeyGetCount(), 3);
    EXPECT_NEAR(curve.KeyGetValue(1), 5.f, 1e-4);
}

TEST(VFCurveSmartPlot, ConstantMergeCombinesAStackFromItsNeutralValues)
{
    std::unique_ptr<VFCurveNode> node(new VFCurveNode("S", "S", VDataTypeNumber::DataType, VFCL_MULT, 0));
    node->CreateFCurve();
    node->FCurveGet()->KeySet(0, Sec(1.0), 2.f, kVFCURVE_INTERPOLATION_CONSTANT);
    std::unique_ptr<VFCurveNode> destination(new VFCurveNode("S", "S", VDataTypeNumber::DataType, VFCL_MULT, 0));
    destination->CreateFCurve();
    VFCURVE_ConstantCurveMerge(destination.get(), node.get(), Sec(0.0), Sec(5.0));
    VFCurve& merged = *destination->FCurveGet();
    ASSERT_EQ(merged.KeyGetCount(), 1);
    EXPECT_EQ(merged.KeyGetTime(0), Sec(1.0));
    // A product that started from 0 would give 0, so reading 2 shows that the stack starts from 1.
    // The single key stays at its own time and none is added at the start of the range.
    EXPECT_FLOAT_EQ(merged.KeyGetValue(0), 2.f);
    EXPECT_EQ(merged.KeyGetInterpolation(0), kVFCURVE_INTERPOLATION_CONSTANT);
}

TEST(VFCurveSmartPlot, OptionDefaults)
{
    VSmartPlotOptions options;
    EXPECT_FALSE(options.mSmartPlot);
    // This is a quarter of the merge plot period checked below, so the two defaults are different
    // lengths of time.
    EXPECT_EQ(options.mSamplingPeriod.Get(), 384884650);
    EXPECT_EQ(options.mFidelityDivisions, 2);
    VMergeLayerOptions merge;
    EXPECT_EQ(merge.mPlotPeriod.Get(), 1539538600);
    // The start is the negated maximum, not INT64_MIN, so it can be negated without overflow.
    EXPECT_EQ(merge.mStart.Get(), -INT64_MAX);
}
