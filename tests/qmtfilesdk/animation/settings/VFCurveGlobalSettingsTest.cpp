/*
 * Pins down the initial values of the process-wide curve settings and shows that the setters store
 * what they get without checking it. The settings outlive a test, so the second test puts back
 * what it changes.
 */
#include "animation/settings/VFCurveGlobalSettings.h"

#include <gtest/gtest.h>

namespace {
// Passes as long as nothing run earlier in the same process has left a setting changed.
TEST(VFCurveGlobalSettings, DefaultsOfAFreshProcess)
{
    EXPECT_EQ(VFCURVE_GetPlotPeriod().Get(), 1539538600);
    EXPECT_EQ(VFCURVE_GetRotationFilterToApply(), 2);
    EXPECT_EQ(VFCURVE_GetRotationFilterUnrollQuality(), 0.25);
    EXPECT_FALSE(VFCURVE_GetRotationFilterUnrollTestForPath());
    EXPECT_EQ(VFCURVE_GetButterworthFilterInternalRate(), 240.0);
    EXPECT_EQ(VFCURVE_GetUseConstantKeyReducerTranslationThreshold(), 5e-13);
    EXPECT_EQ(VFCURVE_GetUseConstantKeyReducerRotationThreshold(), 0.0005);
    EXPECT_EQ(VFCURVE_GetUseConstantKeyReducerScalingThreshold(), 5e-13);
    EXPECT_EQ(VFCURVE_GetUseConstantKeyReducerDefaultThreshold(), 5e-13);
    EXPECT_TRUE(VFCURVE_GetUseConstantKeyReducer());
    EXPECT_TRUE(VFCURVE_GetUseConstantKeyReducerOnDevices());
    EXPECT_TRUE(VFCURVE_GetConstantKeyReducerKeepOneKey());
    EXPECT_TRUE(VFCURVE_GetPlotOnFrame());
    EXPECT_FALSE(VFCURVE_GetPlotTranslationOnRootOnly());
    EXPECT_FALSE(VFCURVE_GetPreciseTimeDiscontinuities());
    EXPECT_FALSE(VFCURVE_GetTCB4051EvalMode());
}

TEST(VFCurveGlobalSettings, SettersStoreAnyValue)
{
    const VTime period = VFCURVE_GetPlotPeriod();
    // A negative period makes no sense for plotting but is still stored, so checking the range is
    // left to the callers.
    VFCURVE_SetPlotPeriod(VTime(-5));
    EXPECT_EQ(VFCURVE_GetPlotPeriod().Get(), -5);
    VFCURVE_SetPlotPeriod(period);

    VFCURVE_SetRotationFilterToApply(9);
    EXPECT_EQ(VFCURVE_GetRotationFilterToApply(), 9);
    // Restores the default that the first test expects.
    VFCURVE_SetRotationFilterToApply(2);

    VFCURVE_SetUseConstantKeyReducerRotationThreshold(-1.0);
    // Reads the global variable itself, which ties the setter to that variable and not just to its
    // getter.
    EXPECT_EQ(gConstantKeyReducerRotationThreshold, -1.0);
    VFCURVE_SetUseConstantKeyReducerRotationThreshold(0.0005);
}
} // namespace
