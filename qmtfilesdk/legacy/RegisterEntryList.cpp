#include "legacy/RegisterEntryList.h"

RegisterEntryList::RegisterEntryList() : mIterators(nullptr)
{
}

RegisterEntryList::~RegisterEntryList()
{
    RemoveAll();
    for (VCallbackIteratorStackItem* lItem = mIterators; lItem != nullptr; lItem = lItem->mNext)
    {
        lItem->mList = nullptr;
    }
    mIterators = nullptr;
    mEntries.Clear();
}

bool RegisterEntryList::Insert(RegisterEntry* pEntry)
{
    if (mEntries.InsertAt(0, pEntry) < 0)
    {
        delete pEntry;
        return false;
    }
    for (VCallbackIteratorStackItem* lItem = mIterators; lItem != nullptr; lItem = lItem->mNext)
    {
        ++lItem->mIndex;
        ++lItem->mEnd;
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
    for (int i = 0; i < mEntries.GetCount(); ++i)
    {
        RegisterEntry* lEntry = mEntries[i];
        if (lEntry->mReceiver == pReceiver && SameCallback(lEntry->mCallback, pCallback))
        {
            mEntries.RemoveAt(i);
            delete lEntry;
            for (VCallbackIteratorStackItem* lItem = mIterators; lItem != nullptr; lItem = lItem->mNext)
            {
                if (i < lItem->mIndex)
                {
                    --lItem->mIndex;
                }
                if (i < lItem->mEnd)
                {
                    --lItem->mEnd;
                }
            }
            return true;
        }
    }
    return false;
}

bool RegisterEntryList::RemoveAll()
{
    for (int i = mEntries.GetCount() - 1; i >= 0; --i)
    {
        delete mEntries[i];
    }
    mEntries.Clear();
    for (VCallbackIteratorStackItem* lItem = mIterators; lItem != nullptr; lItem = lItem->mNext)
    {
        lItem->mIndex = 0;
        lItem->mEnd = 0;
    }
    return true;
}

void RegisterEntryList::Pop(VCallbackIteratorStackItem* pItem)
{
    // Items are popped in the reverse order of their pushes.
    mIterators = pItem->mNext;
}

bool RegisterEntryList::Walk(IRegister* pSource, VEventBase* pEvent, bool pMasked, int pMask)
{
    if (mEntries.GetCount() == 0)
    {
        return true;
    }
    VCallbackIteratorStackItem lItem = {mIterators, this, mEntries.GetCount() - 1, 0};
    mIterators = &lItem;
    while (true)
    {
        if (lItem.mIndex >= 0 && lItem.mIndex < mEntries.GetCount() && lItem.mIndex >= lItem.mEnd)
        {
            RegisterEntry* lEntry = mEntries[lItem.mIndex];
            if (!pMasked || (lEntry->mMask & pMask) != 0)
            {
                ICallback* lReceiver = lEntry->mReceiver;
                VCallbackMethod lCallback = lEntry->mCallback;
                if (lReceiver != nullptr && lCallback != nullptr)
                {
                    (lReceiver->*lCallback)(pSource, pEvent);
                }
            }
        }
        if (lItem.mList == nullptr)
        {
            // The register was destroyed by the callback.
            return true;
        }
        if (!pMasked && pEvent != nullptr && pEvent->mStop)
        {
            break;
        }
        --lItem.mIndex;
        if (lItem.mIndex < lItem.mEnd)
        {
            break;
        }
    }
    Pop(&lItem);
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
    VCallbackIteratorStackItem lItem = {mIterators, this, 0, 0};
    mIterators = &lItem;
    while (lItem.mList != nullptr && mEntries.GetCount() > 0)
    {
        RegisterEntry* lEntry = mEntries.RemoveAt(0);
        if (lEntry->mReceiver != nullptr && lEntry->mCallback != nullptr)
        {
            (lEntry->mReceiver->*(lEntry->mCallback))(nullptr, lEntry->mEvent);
        }
        delete lEntry->mEvent;
        delete lEntry;
    }
    if (lItem.mList == nullptr)
    {
        return;
    }
    Pop(&lItem);
    for (VCallbackIteratorStackItem* lOuter = mIterators; lOuter != nullptr; lOuter = lOuter->mNext)
    {
        lOuter->mIndex = 0;
        lOuter->mEnd = 0;
    }
}
