/*
 * Builds, frees and prints a tree of snapshots. A state owns up to four sub-states and one layer
 * state of its own class, so destroying or dumping the root recurses through the whole tree. The
 * pointers start out null, and whoever fills them hands over objects made with new, since Release
 * deletes them.
 */
#include "animation/curvenode/VFCurveNodeCandidateState.h"

#include "base/core/VNoTraceFnc.h"

#include <string>

VFCurveNodeCandidateState::VFCurveNodeCandidateState()
    : mSpecificCandidateMethod(1), mTotalCandidateMethod(1), mCandidateTotalValue{0.0, 0.0, 0.0, 0.0},
      mCandidateTotalTime(0), mCandidateSpecificValue(0.0), mFCurveValue(0.0),
      mCandidateSpecificTime(0), mSubStates{nullptr, nullptr, nullptr, nullptr}, mLayerState(nullptr), mLayerID(0)
{
}

VFCurveNodeCandidateState::~VFCurveNodeCandidateState()
{
    Release();
}

// Nulls each pointer after deleting it, so a second call, or the destructor after an explicit
// call, finds nothing left to free.
void VFCurveNodeCandidateState::Release()
{
    for (VFCurveNodeCandidateState*& sub : mSubStates) {
        delete sub;
        sub = nullptr;
    }
    delete mLayerState;
    mLayerState = nullptr;
}

void VFCurveNodeCandidateState::Dump(int depth) const
{
    // A negative depth counts as zero; cast to size_t it would ask for a huge string.
    const std::string indent(static_cast<size_t>(depth > 0 ? depth : 0), ' ');
    const char* pad = indent.c_str();
    VNoTraceFnc("%smSpecificCandidateMethod = %d\n", pad, mSpecificCandidateMethod);
    VNoTraceFnc("%smTotalCandidateMethod = %d\n", pad, mTotalCandidateMethod);
    VNoTraceFnc("%smCandidateTotalValue = %f, %f, %f, %f\n", pad, mCandidateTotalValue[0], mCandidateTotalValue[1],
                mCandidateTotalValue[2], mCandidateTotalValue[3]);
    VNoTraceFnc("%smCandidateTotalTime = %f\n", pad, mCandidateTotalTime.GetSecondDouble());
    VNoTraceFnc("%smCandidateSpecificValue = %f\n", pad, mCandidateSpecificValue);
    VNoTraceFnc("%smFCurveValue = %f\n", pad, mFCurveValue);
    VNoTraceFnc("%smCandidateSpecificTime = %f\n", pad, mCandidateSpecificTime.GetSecondDouble());
    VNoTraceFnc("%smLayerState:\n", pad);
    if (mLayerState != nullptr)
        mLayerState->Dump(depth + 1);
    for (int i = 0; i < kMaxSubStates; ++i) {
        VNoTraceFnc("%smSubStates[%d]:\n", pad, i);
        if (mSubStates[i] != nullptr)
            mSubStates[i]->Dump(depth + 1);
    }
}
