#pragma once

#include "base/time/VTime.h"

// Snapshot of the candidate state of a curve node, with its child channels
// (at most four) and its layer chain.
class VFCurveNodeCandidateState
{
public:
    static constexpr int kMaxSubStates = 4;

    VFCurveNodeCandidateState();
    ~VFCurveNodeCandidateState();

    VFCurveNodeCandidateState(const VFCurveNodeCandidateState&) = delete;
    VFCurveNodeCandidateState& operator=(const VFCurveNodeCandidateState&) = delete;

    // Destroys the sub-states and the layer state.
    void Release();
    void Dump(int depth) const;

    int mSpecificCandidateMethod;
    int mTotalCandidateMethod;
    double mCandidateTotalValue[4];
    VTime mCandidateTotalTime;
    double mCandidateSpecificValue;
    double mFCurveValue;
    VTime mCandidateSpecificTime;
    VFCurveNodeCandidateState* mSubStates[kMaxSubStates];
    VFCurveNodeCandidateState* mLayerState;
    int mLayerID;
};
