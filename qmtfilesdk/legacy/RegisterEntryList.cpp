/*
 * Keeps the callbacks of one register and calls them while allowing a callback to add, remove,
 * call again or even destroy the list. New entries go in at index 0 and Walk counts down from the
 * last index, so callbacks run oldest first. Each running call has an item on a shared stack, and
 * Insert, Remove and RemoveAll correct those items so that the indexes stay right.
 * CallEventOnceThenRemove works differently: it empties the list from the front, newest first.
 */
#include "legacy/RegisterEntryList.h"

RegisterEntryList::RegisterEntryList() = default;

RegisterEntryList::~RegisterEntryList()
{
    RemoveAll();
    if (mWalks) {
        for (VCallbackIteratorStackItem& lItem : *mWalks) {
            // The running calls share ownership of the stack, so it outlives the list. A null
            // mList tells them to leave without touching a member again.
            lItem.mList = nullptr;
        }
    }
    mEntries.Clear();
}

RegisterEntryList::WalkScope::WalkScope(RegisterEntryList& pList, int pIndex)
{
    if (!pList.mWalks) {
        pList.mWalks = std::make_shared<WalkStack>();
    }
    mStack = pList.mWalks;
    // The place of this call's item in the stack. An index stays valid when a nested call makes
    // the vector move its items; a pointer would not.
    mDepth = mStack->size();
    mStack->push_back({&pList, pIndex, 0});
}

RegisterEntryList::WalkScope::~WalkScope()
{
    // Calls end in the reverse order of their starts; a destroyed register's
    // calls all end before anything else runs, so the stack just unwinds.
    mStack->resize(mDepth);
}

bool RegisterEntryList::Insert(RegisterEntry* pEntry)
{
    if (mEntries.InsertAt(0, pEntry) < 0) {
        delete pEntry;
        return false;
    }
    if (mWalks) {
        for (VCallbackIteratorStackItem& lItem : *mWalks) {
            // The existing entries moved up by one. Raising mEnd too keeps the new entry out of
            // running calls: mIndex 2 and mEnd 0 become 3 and 1, so the walk ends before index 0.
            ++lItem.mIndex;
            ++lItem.mEnd;
        }
    }
    return true;
}

bool RegisterEntryList::Add(ICallback* pReceiver, VCallbackMethod pCallback, int pMask)
{
    Insert(new RegisterEntry{pReceiver, pCallback, nullptr, pMask});
    return true;
}

bool RegisterEntryList::Add(ICallback* pReceiver, VCallbackMethod pCallback, VEventBase* pEvent)
{
    Insert(new RegisterEntry{pReceiver, pCallback, pEvent, kAllMask});
    return true;
}

bool RegisterEntryList::Remove(ICallback* pReceiver, VCallbackMethod pCallback)
{
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        RegisterEntry* lEntry = mEntries[i];
        if (lEntry->mReceiver == pReceiver && SameCallback(lEntry->mCallback, pCallback)) {
            mEntries.RemoveAt(i);
            delete lEntry;
            if (mWalks) {
                for (VCallbackIteratorStackItem& lItem : *mWalks) {
                    // Only a removal below mIndex shifts the current entry. If entry 2 removes
                    // itself, mIndex stays 2 and Walk's next step reaches 1, the right neighbour;
                    // if entry 0 goes, mIndex becomes 1.
                    if (i < lItem.mIndex) {
                        --lItem.mIndex;
                    }
                    if (i < lItem.mEnd) {
                        --lItem.mEnd;
                    }
                }
            }
            return true;
        }
    }
    return false;
}

bool RegisterEntryList::RemoveAll()
{
    for (int i = mEntries.GetCount() - 1; i >= 0; --i) {
        delete mEntries[i];
    }
    mEntries.Clear();
    if (mWalks) {
        for (VCallbackIteratorStackItem& lItem : *mWalks) {
            // Walk's next step gives -1, below mEnd, and the call ends. An entry added in the
            // meantime raises both values and is still not called.
            lItem.mIndex = 0;
            lItem.mEnd = 0;
        }
    }
    return true;
}

bool RegisterEntryList::Walk(IRegister* pSource, VEventBase* pEvent, bool pMasked, int pMask)
{
    if (mEntries.GetCount() == 0) {
        return true;
    }
    WalkScope lScope(*this, mEntries.GetCount() - 1);
    while (true) {
        const VCallbackIteratorStackItem& lItem = lScope.Item();
        if (lItem.mIndex >= 0 && lItem.mIndex < mEntries.GetCount() && lItem.mIndex >= lItem.mEnd) {
            RegisterEntry* lEntry = mEntries[lItem.mIndex];
            if (!pMasked || (lEntry->mMask & pMask) != 0) {
                // The callback may remove its own entry, so lEntry must not be read after the
                // call.
                ICallback* lReceiver = lEntry->mReceiver;
                VCallbackMethod lCallback = lEntry->mCallback;
                if (lReceiver != nullptr && lCallback != nullptr) {
                    (lReceiver->*lCallback)(pSource, pEvent);
                }
            }
        }
        // The item is looked up again: nested calls may have grown the stack.
        VCallbackIteratorStackItem& lAfter = lScope.Item();
        if (lAfter.mList == nullptr) {
            // The register was destroyed by the callback.
            return true;
        }
        // Only unmasked calls heed mStop; a masked call goes on to the end.
        if (!pMasked && pEvent != nullptr && pEvent->mStop) {
            break;
        }
        --lAfter.mIndex;
        if (lAfter.mIndex < lAfter.mEnd) {
            break;
        }
    }
    return true;
}

bool RegisterEntryList::Call(IRegister* pSource, VEventBase* pEvent)
{
    return Walk(pSource, pEvent, false, 0);
}

bool RegisterEntryList::Call(IRegister* pSource, VEventBase* pEvent, int pMask)
{
    return Walk(pSource, pEvent, true, pMask);
}

void RegisterEntryList::CallEventOnceThenRemove()
{
    {
        WalkScope lScope(*this, 0);
        while (lScope.Item().mList != nullptr && mEntries.GetCount() > 0) {
            // The entry leaves the list before its callback runs, so a nested call cannot deliver
            // it twice and the destructor cannot delete it. This method therefore frees the entry
            // and its event even when the callback destroyed the list.
            RegisterEntry* lEntry = mEntries.RemoveAt(0);
            if (lEntry->mReceiver != nullptr && lEntry->mCallback != nullptr) {
                (lEntry->mReceiver->*(lEntry->mCallback))(nullptr, lEntry->mEvent);
            }
            delete lEntry->mEvent;
            delete lEntry;
        }
        if (lScope.Item().mList == nullptr) {
            // The register was destroyed by a callback.
            return;
        }
    }
    // The calls still walking outside this one start again from nothing.
    for (VCallbackIteratorStackItem& lOuter : *mWalks) {
        lOuter.mIndex = 0;
        lOuter.mEnd = 0;
    }
}
