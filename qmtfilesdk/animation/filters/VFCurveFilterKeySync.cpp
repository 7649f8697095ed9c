/*
 * Gives a group of curves a common set of key times by walking along the time line from one key to
 * the next among all of them. GatherCurves and Compact turn a node or a sparse array into a dense
 * list of at most kMaxCurves curves, on which NeedApply compares and Apply works. Apply reads
 * times and values from copies made beforehand and writes through one VFCurveKeyInsertion per
 * curve, which must be finished before the curve's modification is closed.
 */
#include "animation/filters/VFCurveFilterKeySync.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKeyInsertion.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// Indexed by the code passed to SetLastError, for instance 4 for "Too many curves"; the
// constructor's count of 5 must match.
const char* const kKeySyncMessages[] = {"No key", "Left unchanged", "Multiple key count", "Unsynched keys",
                                        "Too many curves"};
const char* const kTooManyCurves = "KeySyncFilter, Curve count is too mush. No support above 20 curves..";
const char* const kNothingChanged = "KeySyncFilter, No key were changed by filter.";

// The non-null curves of the array, at most kMaxCurves of them.
int Compact(VFCurve** curves, int count, VFCurve** out)
{
    int n = 0;
    for (int i = 0; curves != nullptr && i < count; ++i) {
        if (curves[i] != nullptr) {
            // Null entries do not use up the limit. The 21st real curve yields -1, which callers
            // must tell apart from 0, the result for an empty or null array.
            if (n == VFCurveFilterKeySync::kMaxCurves)
                return -1;
            out[n++] = curves[i];
        }
    }
    return n;
}
} // namespace

VLEGACY_CLASS_REGISTER(VFCurveFilterKeySync, "VFCurveFilterKeySync", VFCurveFilter)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilterKeySync, VFCurveFilter, VObject)

VFCurveFilterKeySync::VFCurveFilterKeySync() : VFCurveFilter("FCurve Key Synchronizer", kKeySyncMessages, 5)
{
    VFCurveFilter::Reset();
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilterKeySync)

bool VFCurveFilterKeySync::GatherCurves(VFCurveNode& node, VFCurve** curves, int& count)
{
    count = node.GetCount();
    // Checked before anything is stored, since the callers' arrays have kMaxCurves slots. Children
    // without a curve count here, although Compact drops them later.
    if (count > kMaxCurves) {
        mError.SetLastError(4, kTooManyCurves);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        VFCurveNode* child = node.Get(i);
        curves[i] = child != nullptr ? child->FCurveGet() : nullptr;
    }
    return true;
}

bool VFCurveFilterKeySync::NeedApply(VFCurveNode& node, bool /*recursive*/)
{
    VFCurve* curves[kMaxCurves];
    int count = 0;
    if (!GatherCurves(node, curves, count))
        return false;
    return NeedApply(curves, count);
}

bool VFCurveFilterKeySync::NeedApply(VFCurve** curves, int count)
{
    VFCurve* list[kMaxCurves];
    const int n = Compact(curves, count, list);
    if (n < 0) {
        mError.SetLastError(4, kTooManyCurves);
        return false;
    }
    if (n == 0)
        return false;
    // Equal counts are established first, so that index j is valid in each curve when the times
    // are compared. A single curve passes both loops and needs nothing.
    const int keyCount = list[0]->KeyGetCount();
    for (int c = 1; c < n; ++c) {
        if (list[c]->KeyGetCount() != keyCount) {
            mError.SetLastError(2, "KeySyncFilter, Key count is different in the Curves to be filtered.");
            return true;
        }
    }
    for (int j = 0; j < keyCount; ++j) {
        const VTime t = list[0]->KeyGetTime(j);
        for (int c = 1; c < n; ++c) {
            if (list[c]->KeyGetTime(j) != t) {
                mError.SetLastError(3, "KeySyncFilter, keys are not synchronized.");
                return true;
            }
        }
    }
    return false;
}

bool VFCurveFilterKeySync::NeedApply(VFCurve& /*curve*/)
{
    mError.SetLastError(1, kNothingChanged);
    return false;
}

bool VFCurveFilterKeySync::Apply(VFCurve& /*curve*/)
{
    mError.SetLastError(1, kNothingChanged);
    return false;
}

bool VFCurveFilterKeySync::Apply(VFCurveNode& node, bool /*recursive*/)
{
    VFCurve* curves[kMaxCurves];
    int count = 0;
    if (!GatherCurves(node, curves, count))
        return false;
    return Apply(curves, count);
}

bool VFCurveFilterKeySync::Apply(VFCurve** curves, int count)
{
    VFCurve* list[kMaxCurves];
    const int n = Compact(curves, count, list);
    if (n < 0) {
        mError.SetLastError(4, kTooManyCurves);
        return false;
    }
    if (n < 2) {
        mError.SetLastError(1, kNothingChanged);
        return false;
    }

    // The largest key count is requested for each curve, but the union of times can exceed it:
    // keys at 0, 10 and at 0, 5 give three common times from two keys each.
    int budget = 0;
    for (int c = 0; c < n; ++c)
        budget = std::max(budget, list[c]->KeyGetCount());

    VFCurve* copies[kMaxCurves];
    std::unique_ptr<VFCurveKeyInsertion> insertions[kMaxCurves];
    int searchHints[kMaxCurves];
    int evaluationHints[kMaxCurves];
    for (int c = 0; c < n; ++c) {
        list[c]->ResizeKeyBuffer(budget);
        list[c]->KeyModifyBegin();
        // Values are evaluated on this untouched copy, so keys already inserted cannot influence
        // later ones.
        copies[c] = list[c]->Copy();
        insertions[c].reset(new VFCurveKeyInsertion(*list[c]));
        searchHints[c] = -1;
        evaluationHints[c] = -1;
    }

    // The times are those of the curves' own keys: a key added at one time
    // never comes after the time the scan looks from next, so the copies,
    // which have the keys of the curves as they were, give the same times.
    // Each curve is keyed at them in one pass over its keys.
    const VTime stop = mStopTime;
    // The scan looks for keys strictly after t, so it begins one tick early: with a start of 100,
    // t is 99 and a key at 100 is still found.
    VTime t = IsOpenStart() || mStartTime.IsMinusInfinity() ? VTime(VTime::kMinusInfinity) : mStartTime - VTime(1);
    while (t < stop) {
        VTime next(VTime::kPlusInfinity);
        for (int c = 0; c < n; ++c) {
            const int keyCount = copies[c]->KeyGetCount();
            if (keyCount == 0)
                continue;
            // From minus infinity the first key is the candidate. Otherwise the position is
            // rounded up, so 1.1 gives key 2, and past the end the clamp gives the last key, which
            // the test against t then rejects.
            int index = 0;
            if (!t.IsMinusInfinity()) {
                const double f = copies[c]->KeyFind(t, &searchHints[c]);
                index = std::min(static_cast<int>(std::ceil(f)), keyCount - 1);
                index = std::max(index, 0);
            }
            const VTime keyTime = copies[c]->KeyGetTime(index);
            if (keyTime > t && keyTime < next)
                next = keyTime;
        }
        // No curve has a further key, or the nearest lies beyond the window; a key exactly at stop
        // is still handled.
        if (next.IsPlusInfinity() || next > stop)
            break;
        t = next;
        for (int c = 0; c < n; ++c) {
            const int k = insertions[c]->Insert(t);
            if (k >= 0)
                insertions[c]->SetValue(k, copies[c]->Evaluate(t, &evaluationHints[c]));
        }
        t = t + VTime(1);
    }

    // The insertions work on the curves, so they are finished and released before KeyModifyEnd.
    // The copies are released through Destroy because no smart pointer owns them.
    for (int c = 0; c < n; ++c) {
        insertions[c]->Finish();
        insertions[c].reset();
        list[c]->KeyModifyEnd();
        copies[c]->Destroy();
    }
    return true;
}
