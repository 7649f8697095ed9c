#pragma once

#include "base/time/VTime.h"

// Process-wide animation settings: the plot period, the rotation filter run on
// imported rotation channels, the constant key reducer and a few plotting and
// evaluation flags. Plain globals, read and set through the functions below;
// setters store their argument unchecked.

extern VTime gPlotPeriod;
extern int gRotationFilterToApply;
extern double gRotationFilterUnrollQuality;
extern bool gRotationFilterUnrollTestForPath;
extern double gButterworthFilterInternalRate;
extern bool gUseConstantKeyReducer;
extern double gConstantKeyReducerTranslationThreshold;
extern double gConstantKeyReducerRotationThreshold;
extern double gConstantKeyReducerScalingThreshold;
extern double gConstantKeyReducerDefaultThreshold;
extern bool gUseConstantKeyReducerOnDevices;
extern bool gConstantKeyReducerKeepOneKey;
extern bool gPlotOnFrame;
extern bool gPlotTranslationOnRootOnly;
extern bool gPreciseTimeDiscontinuities;
// When set, the left derivative of a TCB key is its right derivative.
extern bool gsTCB4051EvalMode;

VTime VFCURVE_GetPlotPeriod();
void VFCURVE_SetPlotPeriod(VTime period);
int VFCURVE_GetRotationFilterToApply();
void VFCURVE_SetRotationFilterToApply(int filter);
double VFCURVE_GetRotationFilterUnrollQuality();
void VFCURVE_SetRotationFilterUnrollQuality(double quality);
bool VFCURVE_GetRotationFilterUnrollTestForPath();
void VFCURVE_SetRotationFilterUnrollTestForPath(bool testForPath);
double VFCURVE_GetButterworthFilterInternalRate();
void VFCURVE_SetButterworthFilterInternalRate(double rate);
bool VFCURVE_GetUseConstantKeyReducer();
void VFCURVE_SetUseConstantKeyReducer(bool use);
double VFCURVE_GetUseConstantKeyReducerTranslationThreshold();
void VFCURVE_SetUseConstantKeyReducerTranslationThreshold(double threshold);
double VFCURVE_GetUseConstantKeyReducerRotationThreshold();
void VFCURVE_SetUseConstantKeyReducerRotationThreshold(double threshold);
double VFCURVE_GetUseConstantKeyReducerScalingThreshold();
void VFCURVE_SetUseConstantKeyReducerScalingThreshold(double threshold);
double VFCURVE_GetUseConstantKeyReducerDefaultThreshold();
void VFCURVE_SetUseConstantKeyReducerDefaultThreshold(double threshold);
bool VFCURVE_GetUseConstantKeyReducerOnDevices();
void VFCURVE_SetUseConstantKeyReducerOnDevices(bool use);
bool VFCURVE_GetConstantKeyReducerKeepOneKey();
void VFCURVE_SetConstantKeyReducerKeepOneKey(bool keep);
bool VFCURVE_GetPlotOnFrame();
void VFCURVE_SetPlotOnFrame(bool onFrame);
bool VFCURVE_GetPlotTranslationOnRootOnly();
void VFCURVE_SetPlotTranslationOnRootOnly(bool rootOnly);
bool VFCURVE_GetPreciseTimeDiscontinuities();
void VFCURVE_SetPreciseTimeDiscontinuities(bool precise);
bool VFCURVE_GetTCB4051EvalMode();
void VFCURVE_SetTCB4051EvalMode(bool mode);
