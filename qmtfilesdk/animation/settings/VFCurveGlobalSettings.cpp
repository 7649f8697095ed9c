/*
 * Defines the animation settings with their defaults, each with a getter and a setter that access
 * the variable directly. The settings are independent: switching the key reducer off, for
 * instance, leaves its thresholds as they are. There is no locking and no change notification, so
 * a new value simply takes effect at the next read. The globals are also declared extern in the
 * header, so a check added to a setter would not catch direct writes.
 */
#include "animation/settings/VFCurveGlobalSettings.h"

// One frame at 30 frames per second.
VTime gPlotPeriod(1539538600);
int gRotationFilterToApply = 2;
double gRotationFilterUnrollQuality = 0.25;
bool gRotationFilterUnrollTestForPath = false;
double gButterworthFilterInternalRate = 240.0;
bool gUseConstantKeyReducer = true;
// Translation, scaling and the default share a threshold of 5e-13, while rotation uses 0.0005, a
// billion times coarser.
double gConstantKeyReducerTranslationThreshold = 5e-13;
double gConstantKeyReducerRotationThreshold = 0.0005;
double gConstantKeyReducerScalingThreshold = 5e-13;
double gConstantKeyReducerDefaultThreshold = 5e-13;
// Separate from gUseConstantKeyReducer; setting one does not change the other.
bool gUseConstantKeyReducerOnDevices = true;
bool gConstantKeyReducerKeepOneKey = true;
bool gPlotOnFrame = true;
bool gPlotTranslationOnRootOnly = false;
bool gPreciseTimeDiscontinuities = false;
bool gsTCB4051EvalMode = false;

VTime VFCURVE_GetPlotPeriod()
{
    return gPlotPeriod;
}
// Zero and negative periods are stored too. VFCurve_PlotInLayers returns without plotting when it
// is passed such a period.
void VFCURVE_SetPlotPeriod(VTime period)
{
    gPlotPeriod = period;
}
int VFCURVE_GetRotationFilterToApply()
{
    return gRotationFilterToApply;
}
// The number is not checked against the filters that exist, so code that reads it has to cope with
// unknown values.
void VFCURVE_SetRotationFilterToApply(int filter)
{
    gRotationFilterToApply = filter;
}
double VFCURVE_GetRotationFilterUnrollQuality()
{
    return gRotationFilterUnrollQuality;
}
void VFCURVE_SetRotationFilterUnrollQuality(double quality)
{
    gRotationFilterUnrollQuality = quality;
}
bool VFCURVE_GetRotationFilterUnrollTestForPath()
{
    return gRotationFilterUnrollTestForPath;
}
void VFCURVE_SetRotationFilterUnrollTestForPath(bool testForPath)
{
    gRotationFilterUnrollTestForPath = testForPath;
}
double VFCURVE_GetButterworthFilterInternalRate()
{
    return gButterworthFilterInternalRate;
}
void VFCURVE_SetButterworthFilterInternalRate(double rate)
{
    gButterworthFilterInternalRate = rate;
}
bool VFCURVE_GetUseConstantKeyReducer()
{
    return gUseConstantKeyReducer;
}
void VFCURVE_SetUseConstantKeyReducer(bool use)
{
    gUseConstantKeyReducer = use;
}
// Despite the "Use" in the name, this and the next three threshold getters return the tolerance
// itself, not whether the reducer is on; VFCURVE_GetUseConstantKeyReducer tells that.
double VFCURVE_GetUseConstantKeyReducerTranslationThreshold()
{
    return gConstantKeyReducerTranslationThreshold;
}
void VFCURVE_SetUseConstantKeyReducerTranslationThreshold(double threshold)
{
    gConstantKeyReducerTranslationThreshold = threshold;
}
double VFCURVE_GetUseConstantKeyReducerRotationThreshold()
{
    return gConstantKeyReducerRotationThreshold;
}
void VFCURVE_SetUseConstantKeyReducerRotationThreshold(double threshold)
{
    gConstantKeyReducerRotationThreshold = threshold;
}
double VFCURVE_GetUseConstantKeyReducerScalingThreshold()
{
    return gConstantKeyReducerScalingThreshold;
}
void VFCURVE_SetUseConstantKeyReducerScalingThreshold(double threshold)
{
    gConstantKeyReducerScalingThreshold = threshold;
}
double VFCURVE_GetUseConstantKeyReducerDefaultThreshold()
{
    return gConstantKeyReducerDefaultThreshold;
}
void VFCURVE_SetUseConstantKeyReducerDefaultThreshold(double threshold)
{
    gConstantKeyReducerDefaultThreshold = threshold;
}
bool VFCURVE_GetUseConstantKeyReducerOnDevices()
{
    return gUseConstantKeyReducerOnDevices;
}
void VFCURVE_SetUseConstantKeyReducerOnDevices(bool use)
{
    gUseConstantKeyReducerOnDevices = use;
}
bool VFCURVE_GetConstantKeyReducerKeepOneKey()
{
    return gConstantKeyReducerKeepOneKey;
}
void VFCURVE_SetConstantKeyReducerKeepOneKey(bool keep)
{
    gConstantKeyReducerKeepOneKey = keep;
}
bool VFCURVE_GetPlotOnFrame()
{
    return gPlotOnFrame;
}
void VFCURVE_SetPlotOnFrame(bool onFrame)
{
    gPlotOnFrame = onFrame;
}
bool VFCURVE_GetPlotTranslationOnRootOnly()
{
    return gPlotTranslationOnRootOnly;
}
void VFCURVE_SetPlotTranslationOnRootOnly(bool rootOnly)
{
    gPlotTranslationOnRootOnly = rootOnly;
}
bool VFCURVE_GetPreciseTimeDiscontinuities()
{
    return gPreciseTimeDiscontinuities;
}
void VFCURVE_SetPreciseTimeDiscontinuities(bool precise)
{
    gPreciseTimeDiscontinuities = precise;
}
bool VFCURVE_GetTCB4051EvalMode()
{
    return gsTCB4051EvalMode;
}
void VFCURVE_SetTCB4051EvalMode(bool mode)
{
    gsTCB4051EvalMode = mode;
}
