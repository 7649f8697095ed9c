#include "base/core/VNumberRenamingStrategy.h"

#include "base/core/VName.h"

struct VNumberRenamingStrategy::NameEntry
{
    explicit NameEntry(const char* name) : mName(name), mCount(0) {}

    VString mName;
    int mCount; // later objects renamed from this name
};

VNumberRenamingStrategy::VNumberRenamingStrategy() {}

VNumberRenamingStrategy::~VNumberRenamingStrategy()
{
    Clear();
}

void VNumberRenamingStrategy::Clear()
{
    for (int i = 0; i < mNameArray.GetCount(); ++i)
        delete mNameArray[i];
    mNameArray.Clear();
    mIndex.Clear();
}

VNumberRenamingStrategy::NameEntry* VNumberRenamingStrategy::FindEntry(const char* name) const
{
    const VMap<VString, NameEntry*>::RecordType* record = mIndex.Find(VString(name));
    return record ? record->GetValue() : nullptr;
}

VNumberRenamingStrategy::NameEntry* VNumberRenamingStrategy::Remember(const char* name)
{
    NameEntry* entry = new NameEntry(name);
    if (mNameArray.Add(entry) < 0) {
        delete entry;
        return nullptr;
    }
    if (!mIndex.Insert(entry->mName, entry).mFirst) {
        mNameArray.RemoveLast();
        delete entry;
        return nullptr;
    }
    return entry;
}

bool VNumberRenamingStrategy::Rename(VName& name)
{
    const VString current(name.GetCurrentName());
    NameEntry* entry = FindEntry(current);
    if (!entry) {
        Remember(current);
        return false;
    }

    // Number on until the name is free: a generated name may already be
    // carried by another object, or have been generated before.
    VString renamed;
    do {
        ++entry->mCount;
        renamed = entry->mName + entry->mCount;
    } while (FindEntry(renamed));

    Remember(renamed);
    name.SetCurrentName(renamed);
    return true;
}

VRenamingStrategy* VNumberRenamingStrategy::Clone()
{
    return new VNumberRenamingStrategy;
}
