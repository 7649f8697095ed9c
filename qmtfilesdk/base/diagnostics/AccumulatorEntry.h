#pragma once

#include <string>
#include <unordered_map>

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"

// One kind of problem collected by a user notification: a class, a title, a
// description and the detail texts (usually names of the objects concerned),
// each a heap string owned by the entry. A muted entry is left out of the log
// and of filtered lists.
class AccumulatorEntry
{
public:
    // Single bits, so that filters can combine them into a mask.
    enum AEClass
    {
        eError = 1,
        eWarning = 2,
        eInformation = 4
    };

    AccumulatorEntry(AEClass entryClass, const VString& name, const VString& description, VString detail, bool mute);
    // A copy; without the details when withoutDetails is set.
    AccumulatorEntry(const AccumulatorEntry& other, bool withoutDetails);
    ~AccumulatorEntry();

    AccumulatorEntry(const AccumulatorEntry&) = delete;
    AccumulatorEntry& operator=(const AccumulatorEntry&) = delete;

    AEClass GetClass() const { return mClass; }
    VString GetName() const { return mName; }
    VString GetDescription() const { return mDescription; }
    VArrayTemplate<VString*>& GetDetails() { return mDetails; }
    void Mute(bool mute) { mMute = mute; }
    bool IsMuted() const { return mMute; }
    int GetDetailsCount() const { return mDetails.GetCount(); }
    // The detail at the index, or null outside 0 to count - 1.
    VString* GetDetail(int index) const;
    // The position of the first detail equal to the text, or -1. Found
    // through an index of the details, so that adding n details costs n
    // lookups of constant time. Details appended or removed through
    // GetDetails are taken into the index on the next lookup; a detail
    // changed in place is noticed when its former text is looked up.
    int FindDetail(const VString& text) const;

private:
    bool mMute;
    AEClass mClass;
    VString mName;
    VString mDescription;
    VArrayTemplate<VString*> mDetails;
    // Detail text -> its first position, for the first mIndexed details.
    mutable std::unordered_map<std::string, int> mDetailIndex;
    mutable int mIndexed = 0;
};
