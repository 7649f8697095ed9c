/*
 * Edits the single array that holds a plug's sources followed by its destinations. The public
 * inserts and removals turn an index within one part into an array position, let InsertAt or
 * RemoveAt shift the entries, and then adjust that part's count. The shifting code works from the
 * old counts, so the count changes last. The list stores plug pointers without owning the plugs.
 */
#include "legacy/VConnectionList.h"

#include <cstring>

#include "base/core/QmtSdkMemory.h"

void VConnectionList::Clear()
{
    QmtSdkFree(mEntries);
    mEntries = nullptr;
    mSrcCount = 0;
    mDstCount = 0;
}

bool VConnectionList::InsertAt(int pPosition, VPlug* pPlug, int pType)
{
    const int lTotal = mSrcCount + mDstCount;
    VConnectionEntry* lEntries =
        static_cast<VConnectionEntry*>(QmtSdkRealloc(mEntries, sizeof(VConnectionEntry) * (lTotal + 1)));
    if (lEntries == nullptr) {
        return false;
    }
    // Assigned after the null test, so a failed allocation leaves the member pointer and both
    // counts as they were.
    mEntries = lEntries;
    // With 2 sources and 3 destinations, a new source at 2 moves the 3 destinations from position
    // 2 to 3; the ranges overlap, hence memmove.
    memmove(static_cast<void*>(mEntries + pPosition + 1), static_cast<void*>(mEntries + pPosition),
            sizeof(VConnectionEntry) * (lTotal - pPosition));
    mEntries[pPosition].mPlug = pPlug;
    mEntries[pPosition].mType = static_cast<signed char>(pType);
    return true;
}

void VConnectionList::RemoveAt(int pPosition)
{
    const int lTotal = mSrcCount + mDstCount;
    memmove(static_cast<void*>(mEntries + pPosition), static_cast<void*>(mEntries + pPosition + 1),
            sizeof(VConnectionEntry) * (lTotal - pPosition - 1));
}

bool VConnectionList::InsertSrcAt(int pIndex, VPlug* pPlug, int pType)
{
    if (pIndex < 0 || pIndex > mSrcCount) {
        pIndex = mSrcCount;
    }
    if (!InsertAt(pIndex, pPlug, pType)) {
        return false;
    }
    ++mSrcCount;
    return true;
}

bool VConnectionList::InsertDstAt(int pIndex, VPlug* pPlug, int pType)
{
    if (pIndex < 0 || pIndex > mDstCount) {
        pIndex = mDstCount;
    }
    if (!InsertAt(mSrcCount + pIndex, pPlug, pType)) {
        return false;
    }
    ++mDstCount;
    return true;
}

void VConnectionList::RemoveSrcAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= mSrcCount) {
        return;
    }
    RemoveAt(pIndex);
    --mSrcCount;
}

void VConnectionList::RemoveDstAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= mDstCount) {
        return;
    }
    RemoveAt(mSrcCount + pIndex);
    --mDstCount;
}

VPlug* VConnectionList::GetEntry(int pPosition) const
{
    if (pPosition < 0 || pPosition >= mSrcCount + mDstCount) {
        return nullptr;
    }
    return mEntries[pPosition].mPlug;
}

int VConnectionList::FindSrc(VPlug* pPlug) const
{
    // Searching from the end finds the last of several connections to the same plug.
    for (int i = mSrcCount - 1; i >= 0; --i) {
        if (mEntries[i].mPlug == pPlug) {
            return i;
        }
    }
    return -1;
}

int VConnectionList::FindDst(VPlug* pPlug) const
{
    for (int i = mDstCount - 1; i >= 0; --i) {
        if (mEntries[mSrcCount + i].mPlug == pPlug) {
            // The index is relative to the destinations, as RemoveDstAt and GetDst expect it.
            return i;
        }
    }
    return -1;
}
