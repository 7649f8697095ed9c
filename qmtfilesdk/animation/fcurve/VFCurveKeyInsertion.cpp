#include "animation/fcurve/VFCurveKeyInsertion.h"

#include <algorithm>

namespace {
// Keys of the curve placed after the keys built while a key goes in: its
// neighbour's tangents read their own neighbour, which must be there, and
// one more so that none of those counts as the last key.
constexpr int kAround = 3;
} // namespace

VFCurveKeyInsertion::VFCurveKeyInsertion(VFCurve& curve)
    : mCurve(curve), mBuilt(VFCurveCreate()), mNext(0), mFinished(false)
{
    mCurve.SortPendingKeys();
    // The default value and the extrapolation: what the curve evaluates to
    // outside its keys.
    mBuilt->CopyFrom(mCurve, false);
    mBuilt->InitBuffers(mCurve.mKeyCount);
    mBuilt->ResetCandidateTime();
}

VFCurveKeyInsertion::~VFCurveKeyInsertion()
{
    Finish();
    mBuilt->Destroy();
}

bool VFCurveKeyInsertion::Append(const VFCurveKey& key)
{
    if (!mBuilt->MakeRoomToAppend())
        return false;
    mBuilt->KeyStore(mBuilt->mKeyCount, key);
    ++mBuilt->mKeyCount;
    return true;
}

bool VFCurveKeyInsertion::TakeBefore(VTime time)
{
    for (; mNext < mCurve.mKeyCount && mCurve.KeyGetTime(mNext) < time; ++mNext)
        if (!Append(mCurve.KeyGet(mNext)))
            return false;
    return true;
}

int VFCurveKeyInsertion::Insert(VTime time)
{
    if (mFinished || !TakeBefore(time))
        return -1;
    const int count = mCurve.mKeyCount;
    if (mNext < count && mCurve.KeyGetTime(mNext) == time) {
        // A key is there already: KeyInsert leaves it as it is.
        if (!Append(mCurve.KeyGet(mNext)))
            return -1;
        ++mNext;
        return mBuilt->mKeyCount - 1;
    }
    if (mBuilt->mKeyCount == 0 && mNext < count) {
        // Before every key: once, at the start of the curve itself, where
        // the value there comes from the whole curve's extrapolation.
        mCurve.ResetCandidateTime();
        if (mCurve.KeyInsert(time) != 0 || mCurve.mKeyCount <= count || !Append(mCurve.KeyGet(0)))
            return -1;
        mNext = 1;
        return 0;
    }
    // The keys built are the curve's first keys, at their own indices (the
    // tangent and evaluation arithmetic depends on them): with the next few
    // keys of the curve after them for the while, the key goes in there.
    const int built = mBuilt->mKeyCount;
    const int after = std::min(kAround, count - mNext);
    for (int k = 0; k < after; ++k)
        if (!Append(mCurve.KeyGet(mNext + k)))
            return -1;
    mBuilt->ResetCandidateTime();
    const int index = mBuilt->KeyInsert(time);
    const bool inserted = index == built && mBuilt->mKeyCount == built + after + 1;
    if (inserted) {
        for (int k = 0; k < after; ++k)
            mCurve.KeyStore(mNext + k, mBuilt->KeyGet(built + 1 + k));
    }
    mBuilt->mKeyCount = inserted ? built + 1 : built;
    return inserted ? built : -1;
}

void VFCurveKeyInsertion::SetValue(int index, float value)
{
    if (index >= 0 && index < mBuilt->mKeyCount)
        mBuilt->KeyChange(index, [value](VFCurveKey& key) { key.SetValue(value); });
}

void VFCurveKeyInsertion::Finish()
{
    if (mFinished)
        return;
    mFinished = true;
    const int count = mCurve.mKeyCount;
    if (!TakeBefore(VTime(kVFCURVE_OPEN_STOP)) || (mNext < count && !Append(mCurve.KeyGet(count - 1))))
        return; // the curve keeps its keys when the new ones cannot be held
    mCurve.SwapKeyStorage(*mBuilt);
    mCurve.ResetCandidateTime();
    mCurve.KeyModifyBegin();
    mCurve.CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, 0);
    mCurve.CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, mCurve.mKeyCount - 1);
    mCurve.KeyModifyEnd();
}
