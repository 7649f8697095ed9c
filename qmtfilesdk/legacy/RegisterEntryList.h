#pragma once

// A register of (receiver, member function) callbacks called in the order of
// registration. Callbacks may add and remove registrations, or destroy the
// register, while a call walks it: no registration is skipped or called twice
// and a destroyed register is not touched again.

#include <memory>
#include <vector>

#include "base/containers/VArrayTemplate.h"
#include "legacy/RegisterEntry.h"

class IRegister;

class RegisterEntryList
{
public:
    enum
    {
        kAllMask = 0x7FFFFFFF
    };

    // One call in progress: the register it walks (null once a callback
    // destroyed the register), the index of the entry being called and the
    // end index (the walk stops when the index falls below it).
    struct VCallbackIteratorStackItem
    {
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
    // The calls walking the register, outermost first. Each call holds the
    // stack too, so a call whose callback destroyed the register still finds
    // its item, sees the cleared register pointer and stops.
    using WalkStack = std::vector<VCallbackIteratorStackItem>;

    // Pushes one call's item for the life of the scope and pops it on every
    // way out, unless the register was destroyed meanwhile.
    class WalkScope
    {
    public:
        WalkScope(RegisterEntryList& pList, int pIndex);
        ~WalkScope();
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

        VCallbackIteratorStackItem& Item() { return (*mStack)[mDepth]; }

    private:
        std::shared_ptr<WalkStack> mStack;
        size_t mDepth;
    };

    bool Insert(RegisterEntry* pEntry);
    bool Walk(IRegister* pSource, VEventBase* pEvent, bool pMasked, int pMask);

    VArrayTemplate<RegisterEntry*> mEntries; // index 0: the most recent
    std::shared_ptr<WalkStack> mWalks;       // made by the first call
};
