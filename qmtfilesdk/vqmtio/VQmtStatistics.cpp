#include "vqmtio/VQmtStatistics.h"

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
    mItemNames.Add(new VString(name));
    mItemCounts.Add(count);
}
