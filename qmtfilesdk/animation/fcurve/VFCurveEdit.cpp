// Editing the keys of a function curve: removing, inserting and moving keys
// while every key keeps its own left tangent (which is stored on the key
// before it).
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKeyRemoval.h"

#include <algorithm>
#include <cmath>

namespace {
// Removes, inserts and moves keys while carrying left tangents along by hand, because each sits on
// the preceding key and would otherwise be lost or land on the wrong key. The pattern is to read
// the affected left tangents first, change the key array, then write them back at the shifted
// indices. Time ranges and marks are reduced to index ranges, and moves that would meet or pass a
// neighbour become a removal followed by an insertion. Edits are bracketed by KeyModifyBegin and
// KeyModifyEnd, which nest when one operation calls another.
bool IsWhole(double f)
{
    return f == std::floor(f);
}
} // namespace

bool VFCurve::KeyRemove(int index)
{
    SortPendingKeys();
    if (index < 0 || index >= mKeyCount)
        return false;
    KeyModifyBegin();
    // An empty curve evaluates to mValue, so the last key hands its value over before it goes.
    if (mKeyCount == 1) {
        mValue = KeyGetValue(0);
        CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
    }
    if (index < mKeyCount - 1) {
        // This tangent is stored on the key about to be removed. After the shift the following key
        // has this index, so the tangent is written back there, onto the key now before it.
        const VFCurveTangeantInfo nextLeft = KeyGetLeftDerivativeInfo(index + 1);
        ShiftKeysDown(index, 1);
        --mKeyCount;
        KeySetLeftDerivativeInfo(index, nextLeft, false);
    } else {
        --mKeyCount;
    }
    SettleExtras(index);
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, index);
    KeyModifyEnd();
    return true;
}

bool VFCurve::Delete(int first, int last)
{
    SortPendingKeys();
    if (mKeyCount == 0)
        return false;
    if (first < 0)
        first = 0;
    if (last > mKeyCount - 1)
        last = mKeyCount - 1;
    ResetCandidateTime();
    // Kept in case the deletion empties the curve, when it becomes the default value.
    const float firstValue = KeyGetValue(0);
    KeyModifyBegin();
    if (first == last) {
        KeyRemove(first);
    } else if (first == 0 && last == mKeyCount - 1) {
        KeyClear();
    } else if (first < last) {
        // Example with six keys and the range 1 to 3: the left tangent of key 4 is saved from key
        // 3, three keys are dropped, and key 4 becomes key 1 and gets its tangent back. An empty
        // range, first greater than last, removes nothing and still returns true.
        const VFCurveTangeantInfo nextLeft =
            last + 1 < mKeyCount ? KeyGetLeftDerivativeInfo(last + 1) : VFCurveTangeantInfo();
        ShiftKeysDown(first, last - first + 1);
        mKeyCount -= last - first + 1;
        if (first < mKeyCount)
            KeySetLeftDerivativeInfo(first, nextLeft, false);
        SettleExtras(first);
        // A range is reported by its two end indices, not key by key.
        CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, first);
        CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, last);
    }
    if (mKeyCount == 0) {
        mValue = firstValue;
        CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
    }
    KeyModifyEnd();
    return true;
}

bool VFCurve::Delete(VTime start, VTime stop)
{
    if (mKeyCount == 0)
        return false;
    const double a = KeyFind(start);
    // A separate hint starts the second search at the last key, leaving the shared one to the
    // first search.
    int hint = mKeyCount - 1;
    const double b = KeyFind(stop, &hint);
    // Keys exactly at start or stop survive. Positions 2.0 and 5.0 give the range 3 to 4, whereas
    // 2.3 and 5.4 give 3 to 5.
    const int first = static_cast<int>(std::ceil(a)) + (IsWhole(a) ? 1 : 0);
    const int last = static_cast<int>(std::floor(b)) - (IsWhole(b) ? 1 : 0);
    return Delete(first, last);
}

bool VFCurve::DeleteKeys(const std::vector<unsigned char>& marks, bool keyByKey)
{
    SortPendingKeys();
    // Marks beyond the last key are ignored, and keys without a mark are kept.
    const int count = std::min(mKeyCount, static_cast<int>(std::min(marks.size(), size_t(INT32_MAX))));
    bool any = false;
    KeyModifyBegin();
    {
        VFCurveKeyRemoval removal(*this);
        // Runs are taken from the end so that removing one leaves the indices of earlier marks
        // valid. Marks 0 1 1 0 1 give the runs 4 to 4 and then 1 to 2.
        for (int last = count - 1; last >= 0; --last) {
            if (marks[static_cast<size_t>(last)] == 0)
                continue;
            int first = last;
            while (first > 0 && marks[static_cast<size_t>(first - 1)] != 0)
                --first;
            removal.RemoveRun(first, last, keyByKey);
            any = true;
            last = first;
        }
        removal.Finish();
    }
    KeyModifyEnd();
    return any;
}

void VFCurve::Insert(VFCurve* source, VTime time, const VFCurveTangeantInfo& leftTangent)
{
    if (source == nullptr)
        return;
    SortPendingKeys();
    source->SortPendingKeys();
    if (source->mKeyCount == 0)
        return;
    if (source == this) {
        // Inserting a curve into itself works on a copy of its keys.
        VFCurve* copy = Copy();
        Insert(copy, time, leftTangent);
        copy->Destroy();
        return;
    }
    // The source is shifted as a whole, so its first key lands at the given time and the spacing
    // stays.
    const VTime offset = time - source->KeyGetTime(0);
    InitBuffers(mKeyCount + source->mKeyCount);
    KeyModifyBegin();
    // When the whole source falls after the last key, appending suffices and just the joint needs
    // a new left tangent.
    if (mKeyCount == 0 || time > KeyGetTime(mKeyCount - 1)) {
        const int firstIndex = mKeyCount;
        for (int i = 0; i < source->mKeyCount; ++i)
            KeyAppend(source->KeyGetTime(i) + offset, source, i);
        KeySetLeftDerivativeInfo(firstIndex, leftTangent, false);
    } else {
        for (int i = 0; i < source->mKeyCount; ++i) {
            VFCurveKey key = source->KeyGet(i);
            const int c = InsertKey(source->KeyGetTime(i) + offset, key, nullptr);
            if (c < 0)
                break;
            if (c > 0) {
                // The new key now holds the left tangent of the key that follows it.
                const VFCurveKey before = KeyGet(c - 1);
                // These fields must be copied to the new key before its own left tangent is
                // written, because that write goes into the same fields of the key before.
                const float data1 = before.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
                const float weight = VFCurveKey::StoredToFloat(before.GetStoredWeight(1));
                const bool weighted = (before.GetFlags() & kVFCURVE_WEIGHTED_NEXT_LEFT) != 0;
                KeySetDataFloat(c, eVFCURVE_NEXT_LEFT_SLOPE, data1);
                KeySetDataDouble(c, eVFCURVE_NEXT_LEFT_WEIGHT, weight);
                SetKeyFlagBits(c, kVFCURVE_WEIGHTED_NEXT_LEFT, weighted);
            }
            if (i > 0) {
                // The source key's left weight and flag sit on its predecessor in the source, so
                // they are fetched from there.
                const VFCurveKey sourceBefore = source->KeyGet(i - 1);
                KeySetLeftTangeantWeight(c, VFCurveKey::StoredToFloat(sourceBefore.GetStoredWeight(1)));
                if (c > 0 && KeyGet(c - 1).GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC)
                    SetKeyFlagBits(c - 1, kVFCURVE_WEIGHTED_NEXT_LEFT,
                                   (sourceBefore.GetFlags() & kVFCURVE_WEIGHTED_NEXT_LEFT) != 0);
                KeySetLeftDerivativeInfo(c, source->KeyGetLeftDerivativeInfo(i), false);
            } else {
                KeySetLeftDerivativeInfo(c, leftTangent, false);
            }
        }
    }
    KeyModifyEnd();
    CandidateClear();
}

void VFCurve::Insert(VFCurve* source, VTime time, float leftDerivative, bool leftWeighted, float leftWeight)
{
    VFCurveTangeantInfo info;
    info.mDerivative = leftDerivative;
    info.mWeight = leftWeight;
    info.mWeighted = leftWeighted;
    Insert(source, time, info);
}

void VFCurve::ReinsertKey(int index, VTime time, float valueDelta, bool movingLater, int* newIndex)
{
    VFCurveKey copy = KeyGet(index);
    copy.IncValue(valueDelta);

    // Never onto another key: step past any key at the time.
    VTime newTime = time;
    // KeyFind is whole exactly when a key has that time, so the time creeps forward by one epsilon
    // until it is free. The guard bounds the tries by the number of keys.
    for (int guard = 0; guard <= mKeyCount && IsWhole(KeyFind(newTime)); ++guard)
        newTime += gsTimeEpsilon;

    const VFCurveTangeantInfo own = KeyGetLeftDerivativeInfo(index);
    const VFCurveTangeantInfo next =
        index < mKeyCount - 1 ? KeyGetLeftDerivativeInfo(index + 1) : VFCurveTangeantInfo();
    VFCurveTangeantInfo follower;
    bool hasFollower = false;
    // Position before the removal. The key found there will follow the moved one, which will take
    // over the storage of its left tangent.
    const int at = static_cast<int>(std::ceil(KeyFind(newTime)));
    if (movingLater ? at < mKeyCount : (at > 0 && at < mKeyCount)) {
        follower = KeyGetLeftDerivativeInfo(at);
        hasFollower = true;
    }

    KeyRemove(index);
    const int c = InsertKey(newTime, copy, nullptr);
    if (c < 0) {
        *newIndex = index;
        return;
    }
    // Removal has moved the later keys down by one. Taking key 1 of five to between keys 3 and 4
    // puts it at 3; the old key 2 is at index 1 and the old key 4 back at 4, which is c + 1.
    if (movingLater) {
        KeySetLeftDerivativeInfo(c, own, false);
        KeySetLeftDerivativeInfo(index, next, false);
        if (hasFollower)
            KeySetLeftDerivativeInfo(c + 1, follower, false);
    } else {
        if (c > 0)
            KeySetLeftDerivativeInfo(c, own, false);
        // Moving earlier, keys between the new and old places go up by one, so the old successor
        // is again at index + 1. A former first key had no left tangent to save and gets a default
        // one.
        KeySetLeftDerivativeInfo(c + 1, hasFollower ? follower : VFCurveTangeantInfo(), false);
        if (index + 1 < mKeyCount)
            KeySetLeftDerivativeInfo(index + 1, next, false);
    }
    *newIndex = c;
}

int VFCurve::KeyMove(int index, VTime time)
{
    SortPendingKeys();
    if (index < 0 || index >= mKeyCount)
        return index;
    KeyModifyBegin();
    const VTime current = KeyGetTime(index);
    int result = index;
    // A key coming within one epsilon of its neighbour, or passing it, is reinserted to keep the
    // array sorted. Otherwise changing the time in place is enough. The caller must continue with
    // the returned index.
    if (time > current && index < mKeyCount - 1 && KeyGetTime(index + 1) - time < gsTimeEpsilon)
        ReinsertKey(index, time, 0.0f, true, &result);
    else if (time <= current && index > 0 && time - KeyGetTime(index - 1) < gsTimeEpsilon)
        ReinsertKey(index, time, 0.0f, false, &result);
    else
        KeySetTime(index, time);
    KeyModifyEnd();
    return result;
}

bool VFCurve::KeyMoveOf(bool selectedOnly, VTime timeDelta, float valueDelta)
{
    SortPendingKeys();
    KeyModifyBegin();
    ResetCandidateTime();
    if (mKeyCount == 0) {
        // Without keys the curve is its default value, which counts as unselected and has no time
        // to shift.
        if (!selectedOnly) {
            mValue += valueDelta;
            CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
        }
        KeyModifyEnd();
        return true;
    }
    const bool later = timeDelta > VTime(0);
    auto moveOne = [&](int i) {
        // When all keys move by the same amount their order cannot change, so no neighbour check
        // is made.
        if (!selectedOnly) {
            KeyIncTime(i, timeDelta);
            KeyIncValue(i, valueDelta);
            return;
        }
        const VTime newTime = KeyGetTime(i) + timeDelta;
        const bool crowded = later ? (i < mKeyCount - 1 && KeyGetTime(i + 1) - newTime < gsTimeEpsilon)
                                   : (i > 0 && newTime - KeyGetTime(i - 1) < gsTimeEpsilon);
        if (crowded) {
            int moved;
            ReinsertKey(i, newTime, valueDelta, later, &moved);
        } else {
            KeyIncTime(i, timeDelta);
            KeyIncValue(i, valueDelta);
        }
    };
    // Keys are visited starting from the side they move towards, so a selected neighbour is
    // already out of the way. With keys at 10 and 20 moved by 15, 20 goes to 35 first and 10 then
    // reaches 25 freely; the other order would make it pass 20.
    if (later) {
        for (int i = mKeyCount - 1; i >= 0; --i)
            if (!selectedOnly || KeyGetSelected(i))
                moveOne(i);
    } else {
        for (int i = 0; i < mKeyCount; ++i)
            if (!selectedOnly || KeyGetSelected(i))
                moveOne(i);
    }
    KeyModifyEnd();
    return true;
}
