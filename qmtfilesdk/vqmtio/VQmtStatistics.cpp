#include "vqmtio/VQmtStatistics.h"

#include "base/core/QmtSdkMemory.h"

VQmtStatistics::VQmtStatistics() = default;

VQmtStatistics::~VQmtStatistics()
{
    Reset();
}

VQmtStatistics& VQmtStatistics::operator=(const VQmtStatistics& other)
{
    if (&other == this)
        return *this;
    Reset();
    for (int i = 0; i < other.GetNbItems(); ++i)
        AppendPair(*other.mItemNames.GetAt(i), other.mItemCounts.GetAt(i));
    return *this;
}

bool VQmtStatistics::AddItem(VString&, int)
{
    return false;
}

int VQmtStatistics::GetNbItems() const
{
    return mItemNames.GetCount();
}

bool VQmtStatistics::GetItemPair(int index, VString& name, int& count) const
{
    if (index < 0 || index >= GetNbItems())
        return false;
    name = *mItemNames.GetAt(index);
    count = mItemCounts.GetAt(index);
    return true;
}

void VQmtStatistics::Reset()
{
    for (int i = 0; i < mItemNames.GetCount(); ++i)
        delete mItemNames.GetAt(i);
    mItemNames.Clear();
    mItemCounts.Clear();
}

void VQmtStatistics::AppendPair(const VString& name, int count)
{
    // A pair the lists have no room for is given back whole and the failure
    // counted for the run to see; the two lists stay of one length.
    VString* copy = new VString(name);
    if (mItemNames.Add(copy) < 0) {
        delete copy;
        QmtSdkNoteAllocationFailure();
        return;
    }
    if (mItemCounts.Add(count) < 0) {
        mItemNames.RemoveLast();
        delete copy;
        QmtSdkNoteAllocationFailure();
    }
}
