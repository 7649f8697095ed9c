#include "animation/fcurve/VFCurveKeyRemoval.h"

#include <algorithm>
#include <cstring>
#include <exception>

VFCurveKeyRemoval::VFCurveKeyRemoval(VFCurve& curve, VFCurveRemovedKeys* keep)
    : mCurve(curve), mKeep(keep), mScratch(nullptr), mViewCount(0), mLowest(0), mHead{}, mHeadCount(0), mRuns(0),
      mFirstRemoved(-1), mLastRemoved(-1), mFirstValue(0.0f), mFinished(false), mUncaught(std::uncaught_exceptions())
{
    // Keys held from an earlier removal go: the curve is this one's now.
    if (mKeep != nullptr)
        mKeep->Release();
    mCurve.SortPendingKeys();
    mViewCount = mCurve.mKeyCount;
    mLowest = mViewCount;
    if (mViewCount > 0)
        mFirstValue = mCurve.KeyGetValue(0);
}

VFCurveKeyRemoval::~VFCurveKeyRemoval()
{
    // Given up while an exception passes, the removal finishes as a plain
    // one: keeping the keys would allocate.
    if (std::uncaught_exceptions() > mUncaught)
        FinishAs(false);
    else
        Finish();
    if (mScratch != nullptr)
        mScratch->Destroy();
}

int VFCurveKeyRemoval::PhysicalIndex(int v) const
{
    if (v < mLowest)
        return v;
    const int k = v - mLowest;
    return k < mHeadCount ? mHead[k] : -1;
}

void VFCurveKeyRemoval::LoadScratch(const int* indices, int count)
{
    if (mScratch == nullptr)
        mScratch = VFCurveCreate();
    if (mScratch->KeyRoom() < count)
        mScratch->InitBuffers(count);
    for (int k = 0; k < count; ++k)
        mScratch->KeyStore(k, mCurve.KeyGet(indices[k]));
    mScratch->mKeyCount = count;
}

VFCurve& VFCurveKeyRemoval::Window(int first, int last, int& offset)
{
    offset = 0;
    first = std::max(first, 0);
    last = std::min(last, mViewCount - 1);
    // Below the lowest run the curve holds the view's keys in place, but its
    // last key there is followed by removed keys that the view does not have.
    if (mRuns == 0 || first > last || (last < mLowest && last < mViewCount - 1))
        return mCurve;
    // At most a few keys of the view lie above the lowest run.
    int indices[2 * kHead + 8];
    int count = 0;
    const int top = std::min(last, mLowest + mHeadCount - 1);
    for (int v = std::max(first, top - int(sizeof(indices) / sizeof(indices[0])) + 1); v <= top; ++v)
        indices[count++] = PhysicalIndex(v);
    offset = top - count + 1;
    LoadScratch(indices, count);
    return *mScratch;
}

void VFCurveKeyRemoval::RemoveRun(int first, int last, bool keyByKey)
{
    first = std::max(first, 0);
    last = std::min(last, mLowest - 1);
    if (mFinished || first > last)
        return;
    if (mKeep == nullptr && mRemoved.empty())
        mRemoved.assign(static_cast<size_t>(mCurve.mKeyCount), 0);

    // The left tangent of the key after the run moves onto the key before
    // it: done on a copy of the keys involved, as the curve's own removal
    // does it, and the two keys it changes written back.
    const bool hasNext = last + 1 < mViewCount;
    const bool hasBefore = first > 0;
    if (hasNext && (hasBefore || keyByKey)) {
        const int next = PhysicalIndex(last + 1);
        const int afterNext = last + 2 < mViewCount ? PhysicalIndex(last + 2) : -1;
        std::vector<int> indices;
        if (hasBefore)
            indices.push_back(first - 1);
        if (keyByKey) {
            for (int k = first; k <= last; ++k)
                indices.push_back(k);
        } else {
            indices.push_back(last);
        }
        indices.push_back(next);
        if (afterNext >= 0)
            indices.push_back(afterNext);
        LoadScratch(indices.data(), static_cast<int>(indices.size()));
        const int base = hasBefore ? 1 : 0;
        const int removed = keyByKey ? last - first + 1 : 1;
        for (int k = base + removed - 1; k >= base; --k)
            mScratch->KeyRemove(k);
        // Keys to be put back later need the kept keys as they were: those
        // a hand-over changes are noted (most hand over what they hold).
        auto handOver = [this](int index, const VFCurveKey& to) {
            const VFCurveKey key = mCurve.KeyGet(index);
            if (mKeep != nullptr && std::memcmp(static_cast<const void*>(&key), &to, sizeof(VFCurveKey)) != 0)
                mKeep->NoteOriginal(index, key);
            mCurve.KeyStore(index, to);
        };
        if (hasBefore)
            handOver(first - 1, mScratch->KeyGet(0));
        handOver(next, mScratch->KeyGet(base));
    }

    if (mKeep != nullptr) {
        mKeep->MarkOut(mCurve.mKeyCount, first, last);
    } else {
        for (int k = first; k <= last; ++k)
            mRemoved[static_cast<size_t>(k)] = 1;
    }
    // The kept keys between this run and the one before now start the view
    // above the lowest run.
    int head[kHead];
    int headCount = 0;
    for (int k = last + 1; k < mLowest && headCount < kHead; ++k)
        head[headCount++] = k;
    for (int k = 0; k < mHeadCount && headCount < kHead; ++k)
        head[headCount++] = mHead[k];
    std::copy(head, head + headCount, mHead);
    mHeadCount = headCount;

    if (mRuns == 0)
        mLastRemoved = last;
    mFirstRemoved = first;
    mLowest = first;
    mViewCount -= last - first + 1;
    ++mRuns;
}

void VFCurveKeyRemoval::Finish()
{
    FinishAs(true);
}

void VFCurveKeyRemoval::FinishAs(bool keeping)
{
    if (mFinished)
        return;
    mFinished = true;
    if (mRuns == 0)
        return;
    if (mKeep != nullptr && keeping) {
        mKeep->Take(mCurve, mFirstValue);
        return;
    }
    const auto removed = [this](int k) {
        return mKeep != nullptr ? mKeep->IsOut(k) : mRemoved[static_cast<size_t>(k)] != 0;
    };
    const int count = mCurve.mKeyCount;
    int to = mLowest;
    for (int from = mLowest; from < count;) {
        if (removed(from)) {
            ++from;
            continue;
        }
        int end = from;
        while (end < count && !removed(end))
            ++end;
        mCurve.MoveKeysDown(to, from, end - from);
        to += end - from;
        from = end;
    }
    mCurve.ResetCandidateTime();
    mCurve.KeyModifyBegin();
    if (to == 0) {
        mCurve.KeyClear();
        mCurve.mValue = mFirstValue;
        mCurve.CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
    } else {
        mCurve.mKeyCount = to;
        // Keys kept aside stay past the keys; otherwise their words go.
        if (mKeep == nullptr)
            mCurve.SettleExtras(mLowest);
        mCurve.CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, mFirstRemoved);
        mCurve.CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, mLastRemoved);
    }
    mCurve.KeyModifyEnd();
    // The marks of keys no longer held go.
    if (mKeep != nullptr)
        mKeep->Release();
}
