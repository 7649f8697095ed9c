/*
 * Keeps three process-wide lists: queued receiver events, plain function callbacks and named
 * registers. The Get helpers build a list on the first add and clear its flag as they do so.
 * GlobalEventCall drains the two queues, while named registers stay until they are removed or
 * cleared. DestroyVEventGlobals closes the flags and frees the lists with what they hold.
 */
#include "legacy/VGlobalEvents.h"

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VCharPtrSet.h"
#include "legacy/RegisterEntryList.h"
#include "legacy/VEvaluateInfo.h"

namespace {
struct GlobalCallbackRecord
{
    void* mData;
    void (*mFunction)(void*);
};

VArrayTemplate<GlobalCallbackRecord*>* GlobalCallbackList = nullptr;

RegisterEntryList* GetEventList()
{
    // The flag stays cleared after the list is deleted, so a late add gets null instead of a fresh
    // list that nobody would free.
    if (GlobalEventList == nullptr && gAllowNewEventListInstance) {
        gAllowNewEventListInstance = false;
        GlobalEventList = new RegisterEntryList();
    }
    return GlobalEventList;
}

VArrayTemplate<GlobalCallbackRecord*>* GetCallbackList()
{
    if (GlobalCallbackList == nullptr && gAllowNewCallbackListInstance) {
        gAllowNewCallbackListInstance = false;
        GlobalCallbackList = new VArrayTemplate<GlobalCallbackRecord*>();
    }
    return GlobalCallbackList;
}

VCharPtrSet* GetNamedEventList()
{
    if (GlobalNamedEventList == nullptr && gAllowNewNamedEventListInstance) {
        gAllowNewNamedEventListInstance = false;
        GlobalNamedEventList = new VCharPtrSet(20);
    }
    return GlobalNamedEventList;
}
} // namespace

RegisterEntryList* GlobalEventList = nullptr;
VCharPtrSet* GlobalNamedEventList = nullptr;
bool gAllowNewEventListInstance = true;
bool gAllowNewCallbackListInstance = true;
bool gAllowNewNamedEventListInstance = true;
bool GlobalDisplayEvaluateInfoInitialised = false;

// The record keeps pData as a bare pointer, so the data must outlive the queue entry. Without a
// list the event is dropped before a record is allocated, and the caller is not told.
void GlobalEventAdd(ICallback* pReceiver, VCallbackMethod pCallback, void* pData, unsigned int pSize)
{
    RegisterEntryList* lList = GetEventList();
    if (lList != nullptr) {
        lList->Add(pReceiver, pCallback, new VGlobalEventRecord(pData, pSize));
    }
}

void GlobalEventAdd(void (*pFunction)(void*), void* pData)
{
    VArrayTemplate<GlobalCallbackRecord*>* lList = GetCallbackList();
    if (lList != nullptr) {
        GlobalCallbackRecord* lRecord = new GlobalCallbackRecord{pData, pFunction};
        // A negative index means the list did not take the record, so it still belongs to this
        // function.
        if (lList->Add(lRecord) < 0) {
            delete lRecord;
        }
    }
}

void GlobalEventCall()
{
    if (GlobalEventList != nullptr && GlobalEventList->GetCount() > 0) {
        GlobalEventList->CallEventOnceThenRemove();
    }
    while (GlobalCallbackList != nullptr && GlobalCallbackList->GetCount() > 0) {
        // The last one added runs first: after adding A, B and C the order is C, B, A. The record
        // leaves the list before its call, so a callback may queue others, which run in this same
        // loop, or destroy the globals, which ends it, and the record is still freed once.
        GlobalCallbackRecord* lRecord = GlobalCallbackList->RemoveLast();
        if (lRecord->mFunction != nullptr) {
            lRecord->mFunction(lRecord->mData);
        }
        delete lRecord;
    }
}

int GlobalCallbackCount()
{
    return GlobalCallbackList != nullptr ? GlobalCallbackList->GetCount() : 0;
}

void DestroyVEventGlobals()
{
    // Closing the flags first keeps destructors that run below from building a list again.
    gAllowNewEventListInstance = false;
    gAllowNewCallbackListInstance = false;
    gAllowNewNamedEventListInstance = false;
    if (GlobalEventList != nullptr) {
        RegisterEntryList* lList = GlobalEventList;
        // The global is emptied before the entries go, so code reached from an event's destructor
        // finds no list.
        GlobalEventList = nullptr;
        for (int i = lList->GetCount() - 1; i >= 0; --i) {
            delete lList->GetEntry(i)->mEvent;
            lList->GetEntry(i)->mEvent = nullptr;
        }
        delete lList;
    }
    if (GlobalNamedEventList != nullptr) {
        // The set holds the registers as plain integers and cannot free them itself, so they must
        // go before it.
        GlobalNamedEventClear();
        delete GlobalNamedEventList;
        GlobalNamedEventList = nullptr;
    }
    if (GlobalCallbackList != nullptr) {
        for (int i = GlobalCallbackList->GetCount() - 1; i >= 0; --i) {
            delete (*GlobalCallbackList)[i];
        }
        delete GlobalCallbackList;
        GlobalCallbackList = nullptr;
    }
}

bool GlobalNamedEventAdd(const char* pName)
{
    VCharPtrSet* lSet = GetNamedEventList();
    if (lSet == nullptr || pName == nullptr) {
        return false;
    }
    RegisterEntryList* lList = new RegisterEntryList();
    // If the set refuses the name, the new register has no owner and is deleted here.
    if (!lSet->Add(pName, reinterpret_cast<uintptr_t>(lList))) {
        delete lList;
        return false;
    }
    return true;
}

RegisterEntryList* GlobalNamedEventFind(const char* pName)
{
    if (GlobalNamedEventList == nullptr || pName == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<RegisterEntryList*>(GlobalNamedEventList->Get(pName));
}

bool GlobalNamedEventCall(const char* pName, IRegister* pSource, VEventBase* pEvent)
{
    RegisterEntryList* lList = GlobalNamedEventFind(pName);
    if (lList == nullptr) {
        return false;
    }
    return lList->Call(pSource, pEvent);
}

bool GlobalNamedEventRemove(const char* pName)
{
    if (GlobalNamedEventList == nullptr || pName == nullptr) {
        return false;
    }
    // The index, not the pointer, tells whether the name was found.
    int lIndex = -1;
    RegisterEntryList* lList = reinterpret_cast<RegisterEntryList*>(GlobalNamedEventList->Get(pName, &lIndex));
    if (lIndex < 0) {
        return false;
    }
    GlobalNamedEventList->RemoveFromIndex(lIndex);
    delete lList;
    return true;
}

bool GlobalNamedEventClear()
{
    if (GlobalNamedEventList != nullptr) {
        for (int i = GlobalNamedEventList->GetCount() - 1; i >= 0; --i) {
            delete reinterpret_cast<RegisterEntryList*>(GlobalNamedEventList->GetFromIndex(i));
        }
        GlobalNamedEventList->Clear();
    }
    return false;
}

IVObject* IQUERYFNC(IVObject* pObject, unsigned long pId, int pFlags)
{
    return pObject != nullptr ? pObject->IQuery(pId, pFlags) : nullptr;
}

bool IsDisplayEvaluateInfoInitialised()
{
    return GlobalDisplayEvaluateInfoInitialised;
}

void SetDisplayEvaluateInfo(VEvaluateInfo* pInfo)
{
    // Null leaves the previous information and the flag as they were.
    if (pInfo == nullptr) {
        return;
    }
    GlobalDisplayEvaluateInfo = *pInfo;
    GlobalDisplayEvaluateInfoInitialised = true;
}
