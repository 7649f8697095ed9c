/*
 * Keeps key and value entries in one heap array ordered by key, so that lookups can bisect it. Add
 * inserts in place and sets mUnsorted when the key lands at the end; lookups by key or index call
 * Sort first, which runs qsort only while that flag is set. Indexes and entry pointers hold only
 * until entries are next added, removed or sorted.
 */
#include "base/containers/VSet.h"

#include <cstdlib>
#include <cstring>

#include "base/containers/SortedBlockArray.h"
#include "base/core/QmtSdkMemory.h"

int CompareSSet(const void* a, const void* b)
{
    // Compared, not subtracted, because a wrapped uintptr_t difference would not fit the int
    // result.
    const VSet::KeyType left = static_cast<const VSet::SSet*>(a)->mKey;
    const VSet::KeyType right = static_cast<const VSet::SSet*>(b)->mKey;
    return left < right ? -1 : (left > right ? 1 : 0);
}

VSet::VSet(int step) : mSet(nullptr), mCount(0), mBlocks(0), mStep(step < 1 ? 1 : step), mUnsorted(false) {}

VSet::VSet(const VSet& other) : mSet(nullptr), mCount(0), mBlocks(0), mStep(other.mStep), mUnsorted(false)
{
    CopyEntries(other);
}

VSet::~VSet()
{
    Clear();
}

VSet& VSet::operator=(const VSet& other)
{
    if (&other != this) {
        Clear();
        // The step changes only once the blocks are gone, since capacity is mBlocks * mStep.
        mStep = other.mStep;
        CopyEntries(other);
    }
    return *this;
}

void VSet::CopyEntries(const VSet& other)
{
    other.Sort();
    for (int i = 0; i < other.mCount; ++i)
        if (!Add(other.mSet[i].mKey, other.mSet[i].mReference))
            return;
}

bool VSet::Add(KeyType key, ValueType value)
{
    if (!GrowSortedBlockArray(mSet, mCount, mBlocks, mStep))
        return false;

    const SSet probe = {key, value};
    const int lo = SortedBlockArrayLowerBound(mSet, mCount, probe, CompareSSet);

    if (mCount > 0 && lo == mCount)
        mUnsorted = true;
    // Opens a gap: with 3 entries and lo 1, two move up; at lo 3 nothing moves.
    memmove(&mSet[lo + 1], &mSet[lo], static_cast<size_t>(mCount - lo) * sizeof(SSet));
    mSet[lo] = probe;
    ++mCount;
    return true;
}

// Needs key order, so the callers here sort first. Among equal keys bsearch may return any one of
// them.
VSet::SSet* VSet::FindEqual(KeyType key) const
{
    if (mCount == 0)
        return nullptr;
    const SSet probe = {key, 0};
    return static_cast<SSet*>(bsearch(&probe, mSet, static_cast<size_t>(mCount), sizeof(SSet), CompareSSet));
}

bool VSet::SetItem(KeyType key, ValueType value)
{
    Sort();
    SSet* found = FindEqual(key);
    if (!found)
        return false;
    found->mReference = value;
    return true;
}

// A result of 0 can also be a stored value; only index, -1 when absent, tells the two apart.
VSet::ValueType VSet::Get(KeyType key, int* index) const
{
    Sort();
    SSet* found = FindEqual(key);
    if (index)
        *index = found ? static_cast<int>(found - mSet) : -1;
    return found ? found->mReference : 0;
}

VSet::ValueType VSet::GetFromIndex(int i, KeyType* key) const
{
    Sort();
    if (i < 0 || i >= mCount)
        return 0;
    if (key)
        *key = mSet[i].mKey;
    return mSet[i].mReference;
}

bool VSet::Remove(KeyType key)
{
    int index = -1;
    const ValueType value = Get(key, &index);
    if (index < 0 || value == 0)
        return false;
    return RemoveFromIndex(index);
}

bool VSet::RemoveFromIndex(int i)
{
    if (i < 0 || i >= mCount)
        return false;
    memmove(&mSet[i], &mSet[i + 1], static_cast<size_t>(mCount - i - 1) * sizeof(SSet));
    --mCount;
    return true;
}

bool VSet::RemoveItem(ValueType value)
{
    Sort();
    bool removed = false;
    int i = 0;
    while (i < mCount) {
        // After a removal the next entry slides into i, so i stays put: removing 7 from values 7,
        // 7, 5 tests index 0 three times.
        if (mSet[i].mReference == value) {
            RemoveFromIndex(i);
            removed = true;
        } else
            ++i;
    }
    return removed;
}

bool VSet::Swap() const
{
    for (int i = 0; i < mCount; ++i) {
        const KeyType key = mSet[i].mKey;
        mSet[i].mKey = mSet[i].mReference;
        mSet[i].mReference = key;
    }
    // The old order says nothing about the new keys, so the flag is forced to make Sort run.
    mUnsorted = true;
    return Sort();
}

bool VSet::Sort() const
{
    if (mUnsorted) {
        if (mCount > 1)
            qsort(mSet, static_cast<size_t>(mCount), sizeof(SSet), CompareSSet);
        mUnsorted = false;
    }
    return true;
}

void VSet::Clear()
{
    QmtSdkFree(mSet);
    mSet = nullptr;
    mCount = 0;
    mBlocks = 0;
    mUnsorted = false;
}
