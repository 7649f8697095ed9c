#pragma once

#include "base/containers/VArrayTemplate.h"

// Filters of image resampling.
enum EScalingFilterMode : int
{
    eBoxFilter = 0,      // default radius 0.5
    eLinearFilter = 1,   // tent; default radius 1
    eGaussianFilter = 2, // standard normal density; default radius 3
};

// The taps of one output sample of a resampling along one axis: the window of
// source samples first..last (both included) and one weight per sample of the
// window, in source order. The weights of a window add up to 1 unless every
// one of them is 0.
struct VQmtWeightInfo
{
    VArrayTemplate<double> mWeights;
    int mFirst = 0;
    int mLast = 0;
};

double GetBoxFilter(double x, double radius);
double GetLinearFilter(double x, double radius);
double GetGaussianFilter(double x, double radius);

// Appends to the (empty) array one record per output sample, created with new
// (free them with FreeWeightInformation). scale is outputCount / inputCount;
// output sample 0 sits on input sample 0. A radius of 0 asks for the filter's
// default. Always true.
bool FillWeightInformation(VArrayTemplate<VQmtWeightInfo*>& weights, double scale, int outputCount, int inputCount,
                           EScalingFilterMode mode, double radius);
// Deletes the records, last first, and empties the array.
void FreeWeightInformation(VArrayTemplate<VQmtWeightInfo*>& weights);
