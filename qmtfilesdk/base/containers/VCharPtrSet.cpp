#include "base/containers/VCharPtrSet.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "base/containers/SortedBlockArray.h"
#include "base/core/QmtSdkMemory.h"

int CompareSCharPtrSet(const void* a, const void* b)
{
    return strcasecmp(static_cast<const VCharPtrSet::SCharPtrSet*>(a)->mKey,
                      static_cast<const VCharPtrSet::SCharPtrSet*>(b)->mKey);
}

int CompareSCharPtrSetSensitive(const void* a, const void* b)
{
    return strcmp(static_cast<const VCharPtrSet::SCharPtrSet*>(a)->mKey,
                  static_cast<const VCharPtrSet::SCharPtrSet*>(b)->mKey);
}

VCharPtrSet::VCharPtrSet(int step)
    : mSet(nullptr), mCount(0), mBlocks(0), mStep(step < 1 ? 1 : step), mUnsorted(false), mCaseSensitive(false)
{
}

VCharPtrSet::~VCharPtrSet()
{
    Clear();
}

VCharPtrSet::Comparison VCharPtrSet::GetComparison() const
{
    return mCaseSensitive ? CompareSCharPtrSetSensitive : CompareSCharPtrSet;
}

bool VCharPtrSet::Add(const char* key, uintptr_t value)
{
    if (!key)
        return false;

    if (!GrowSortedBlockArray(mSet, mCount, mBlocks, mStep))
        return false;

    const size_t length = strlen(key);
    char* copy = static_cast<char*>(QmtSdkMalloc(length + 1));
    if (!copy)
        return false;
    memcpy(copy, key, length + 1);

    const Comparison compare = GetComparison();
    SCharPtrSet probe = {copy, value};
    const int lo = SortedBlockArrayLowerBound(mSet, mCount, probe, compare);

    memmove(&mSet[lo + 1], &mSet[lo], static_cast<size_t>(mCount - lo) * sizeof(SCharPtrSet));
    mSet[lo] = probe;
    ++mCount;
    return true;
}

VCharPtrSet::SCharPtrSet* VCharPtrSet::FindEqual(const char* key) const
{
    if (mCount == 0 || !key)
        return nullptr;
    SCharPtrSet probe = {const_cast<char*>(key), 0};
    return static_cast<SCharPtrSet*>(
        bsearch(&probe, mSet, static_cast<size_t>(mCount), sizeof(SCharPtrSet), GetComparison()));
}

uintptr_t VCharPtrSet::Get(const char* key, int* index)
{
    Sort();
    SCharPtrSet* found = FindEqual(key);
    if (index)
        *index = found ? static_cast<int>(found - mSet) : -1;
    return found ? found->mValue : 0;
}

uintptr_t VCharPtrSet::GetFromIndex(int i, const char** key)
{
    Sort();
    if (i < 0 || i >= mCount)
        return 0;
    if (key)
        *key = mSet[i].mKey;
    return mSet[i].mValue;
}

uintptr_t& VCharPtrSet::operator[](int i)
{
    Sort();
    return mSet[i].mValue;
}

bool VCharPtrSet::Remove(const char* key)
{
    int index = -1;
    const uintptr_t value = Get(key, &index);
    if (index < 0 || value == 0)
        return false;
    RemoveFromIndex(index);
    return true;
}

void VCharPtrSet::RemoveFromIndex(int i)
{
    Sort();
    QmtSdkFree(mSet[i].mKey);
    memmove(&mSet[i], &mSet[i + 1], static_cast<size_t>(mCount - i - 1) * sizeof(SCharPtrSet));
    --mCount;
}

void VCharPtrSet::Sort()
{
    if (mUnsorted) {
        if (mCount > 1)
            qsort(mSet, static_cast<size_t>(mCount), sizeof(SCharPtrSet), GetComparison());
        mUnsorted = false;
    }
}

void VCharPtrSet::Clear()
{
    for (int i = 0; i < mCount; ++i)
        QmtSdkFree(mSet[i].mKey);
    QmtSdkFree(mSet);
    mSet = nullptr;
    mCount = 0;
    mBlocks = 0;
    mUnsorted = false;
}
