#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/time/VTime.h"

class VFCurve;
class VFCurveNode;

// Settings of a smart plot: keys only where the layers had keys, then tangent
// breaking and added keys where the kept curves stray from the dense plot.
struct VSmartPlotOptions
{
    VSmartPlotOptions();

    bool mSmartPlot;
    bool mBreakTangents;
    double mBreakTangentThreshold;
    VTime mSamplingPeriod;
    bool mIncreaseFidelity;
    double mFidelityTolerance;
    bool mFidelityBreakTangents;
    int mFidelityDivisions;
    bool mReserved;
    bool mKeepPlottedKeys;
};

// Settings of a layer merge.
struct VMergeLayerOptions
{
    VMergeLayerOptions();

    VTime mStart;
    VTime mStop;
    VTime mPlotPeriod;
    VSmartPlotOptions mSmartPlotOptions;
};

// The cursor of one channel curve of one layer during a smart plot.
struct VFCurveSmartMergeInfos
{
    VFCurveSmartMergeInfos();
    ~VFCurveSmartMergeInfos();

    VFCurve* mCurve;
    int mIndex;
};

// Flag bits of VFCurve_PlotInLayers.
enum : unsigned int
{
    kVFCURVE_PLOT_REMOVE_LAYERS = 2,
    kVFCURVE_PLOT_RESET_LAYERS = 4,
    kVFCURVE_PLOT_MERGE_INTO_TARGET = 8,
    kVFCURVE_PLOT_REPLACE_TARGET = 16
};

// Bakes a curve node with its layer chain (accumulated, or solved for one
// target layer against a reference node) into sampled keys and hands them to
// the destination node or the target layer.
void VFCurve_PlotInLayers(VFCurveNode* node, VArrayTemplate<int>* layerIds, int targetLayer, unsigned int flags,
                          VTime start, VTime stop, VTime period, VFCurveNode* destination, VFCurveNode* reference,
                          bool useTimeWarp, VSmartPlotOptions* options);

// The next key time after the current one over the cursor rows; the channel
// list receives the channels with a key at that time.
VTime GetNextSmartPlotTime(VTime* current, VFCurveSmartMergeInfos** rows, int rowCount, VArrayTemplate<int>* channels);

void VFCurve_PrepareForSolving(VFCurveNode* node, VArrayTemplate<int>* layerIds, int targetLayer,
                               VArrayTemplate<VFCurveNode*>& below, VArrayTemplate<VFCurveNode*>& above);

void VFCurve_CandidateSolveInLayers(VFCurveNode* node, double* out, double* wanted, VTime time,
                                    VArrayTemplate<VFCurveNode*>& below, VArrayTemplate<VFCurveNode*>& above,
                                    int targetLayer, int* lastIndex, double* previous);
