#pragma once

// A register of (receiver, member function) callbacks called in the order of
// registration. Callbacks may add and remove registrations, or destroy the
// register, while a call walks it: no registration is skipped or called twice
// and a destroyed register is not touched again.

#include "base/containers/VArrayTemplate.h"
#include "legacy/RegisterEntry.h"

class IRegister;

class RegisterEntryList
{
public:
    enum { kAllMask = 0x7FFFFFFF };

    // One walk in progress, living in the calling frame.
    struct VCallbackIteratorStackItem
    {
        VCallbackIteratorStackItem* mNext;
        RegisterEntryList* mList;
        int mIndex;
        int mEnd;
    };

    RegisterEntryList();
    ~RegisterEntryList();

    RegisterEntryList(const RegisterEntryList&) = delete;
    RegisterEntryList& operator=(const RegisterEntryList&) = delete;

    bool Add(ICallback* pReceiver, VCallbackMethod pCallback, int pMask);
    bool Add(ICallback* pReceiver, VCallbackMethod pCallback, VEventBase* pEvent);
    bool Remove(ICallback* pReceiver, VCallbackMethod pCallback);
    bool RemoveAll();
    int GetCount() const { return mEntries.GetCount(); }
    RegisterEntry* GetEntry(int pIndex) const { return mEntries[pIndex]; }

    // Calls the registrations, oldest first; a callback may end the call by
    // setting the event's stop flag.
    bool Call(IRegister* pSource, VEventBase* pEvent);
    // Calls only the registrations whose mask shares a bit with pMask; the
    // stop flag is not looked at.
    bool Call(IRegister* pSource, VEventBase* pEvent, int pMask);
    // Delivers every registration with its own event, most recent first, and
    // removes it.
    void CallEventOnceThenRemove();

private:
    bool Insert(RegisterEntry* pEntry);
    bool Walk(IRegister* pSource, VEventBase* pEvent, bool pMasked, int pMask);
    void Pop(VCallbackIteratorStackItem* pItem);

    VArrayTemplate<RegisterEntry*> mEntries;  // index 0: the most recent
    VCallbackIteratorStackItem* mIterators;
};
