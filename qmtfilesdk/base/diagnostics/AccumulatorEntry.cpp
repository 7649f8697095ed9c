#include "base/diagnostics/AccumulatorEntry.h"

AccumulatorEntry::AccumulatorEntry(AEClass entryClass, const VString& name, const VString& description, VString detail,
                                   bool mute)
    : mMute(mute), mClass(entryClass), mName(name), mDescription(description)
{
    if (!detail.IsEmpty()) {
        mDetails.Add(new VString(detail));
    }
}

AccumulatorEntry::AccumulatorEntry(const AccumulatorEntry& other, bool withoutDetails)
    : mMute(other.mMute), mClass(other.mClass), mName(other.mName), mDescription(other.mDescription)
{
    if (!withoutDetails) {
        for (int i = 0; i < other.mDetails.GetCount(); ++i) {
            mDetails.Add(new VString(*other.mDetails.GetAt(i)));
        }
    }
}

AccumulatorEntry::~AccumulatorEntry()
{
    for (int i = 0; i < mDetails.GetCount(); ++i) {
        delete mDetails.GetAt(i);
    }
    mDetails.Clear();
}

VString* AccumulatorEntry::GetDetail(int index) const
{
    if (index < 0 || index >= mDetails.GetCount()) {
        return nullptr;
    }
    return mDetails.GetAt(index);
}
