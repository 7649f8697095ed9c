#pragma once

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveRemovedKeys.h"

#include <vector>

// Removes runs of keys from one curve in one compaction.
//
// Runs are given from the last to the first, each below the one before. Each
// run leaves on the keys around it exactly what removing it on its own would:
// the key after the run keeps its left tangent, which moves onto the key
// before the run, computed with the neighbours the curve has once the runs
// given before are gone. Those hand-overs are done at once, in the keys'
// places; the keys themselves stay where they are until Finish moves every
// kept key once, to its place in the shorter curve.
//
// Meanwhile the keys are addressed as they would stand with the given runs
// removed (the "view"): below the lowest run a view index is the key's own
// index; Window gives a curve holding any short stretch of the view, so that
// the curve's tangent queries can be asked of it.
//
// Given a VFCurveRemovedKeys, Finish keeps the removed keys in the curve's
// storage after the kept ones instead of writing over them, and the keys
// that the hand-overs change are remembered as they were, so that the
// removed keys can be put back.
class VFCurveKeyRemoval
{
public:
    explicit VFCurveKeyRemoval(VFCurve& curve, VFCurveRemovedKeys* keep = nullptr);
    ~VFCurveKeyRemoval();
    VFCurveKeyRemoval(const VFCurveKeyRemoval&) = delete;
    VFCurveKeyRemoval& operator=(const VFCurveKeyRemoval&) = delete;

    // Keys of the view.
    int GetCount() const { return mViewCount; }
    bool HasRuns() const { return mRuns > 0; }

    // A curve holding the view keys first to last (first <= last, both in the
    // view): view key v is its key v - offset. Tangent queries on its keys
    // answer as on the view, except the first key's when first > 0 and the
    // last key's when last is not the view's last (their missing neighbours
    // count). The curve itself when the stretch lies below every run; a
    // scratch curve, valid until the next call, otherwise.
    VFCurve& Window(int first, int last, int& offset);

    // Removes the view keys first to last (below every run given so far) as
    // VFCurve::Delete(first, last) does, or with keyByKey as VFCurve::KeyRemove
    // of each of them from the last to the first.
    void RemoveRun(int first, int last, bool keyByKey = false);

    // Moves the kept keys into place and sets the curve's key count; a curve
    // left without keys takes the first key's value as its default value.
    void Finish();

private:
    // Finish, keeping the removed keys in the VFCurveRemovedKeys given
    // (when keeping) or not: the latter allocates nothing.
    void FinishAs(bool keeping);
    // Physical index of view key v (v at or above the lowest run: one of the
    // kept keys just above it, of which a few are remembered).
    int PhysicalIndex(int v) const;
    // Fills the scratch curve with the given physical keys.
    void LoadScratch(const int* indices, int count);

    VFCurve& mCurve;
    VFCurveRemovedKeys* mKeep;
    VFCurve* mScratch;
    // One entry per key of the curve: whether it goes (kept by mKeep when
    // there is one).
    std::vector<unsigned char> mRemoved;
    int mViewCount;
    // The lowest key removed so far (the count while none is).
    int mLowest;
    // Physical indices of the first kept keys at or above mLowest.
    static constexpr int kHead = 4;
    int mHead[kHead];
    int mHeadCount;
    int mRuns;
    int mFirstRemoved;
    int mLastRemoved;
    float mFirstValue;
    bool mFinished;
    // The exceptions under way when the removal began.
    int mUncaught;
};
