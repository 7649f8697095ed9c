#pragma once

// Process-wide event facilities of the legacy object model: a one-shot event
// queue, a one-shot list of plain function callbacks, named event registers,
// the null-safe interface query and the display evaluation information. Each
// list is created on first use; once destroyed (DestroyVEventGlobals) it is
// never created again and the operations on it do nothing.

#include <cstdint>

#include "base/core/ICallback.h"
#include "legacy/VEventBase.h"

class RegisterEntryList;
class VCharPtrSet;
struct VEvaluateInfo;

// The event of a queued global event: type 512, the caller's data and size.
struct VGlobalEventRecord : public VEventBase
{
    VGlobalEventRecord(void* pData, unsigned int pSize) : VEventBase(512), mData(pData), mSize(pSize) {}

    void* mData;
    unsigned int mSize;
};

extern RegisterEntryList* GlobalEventList;
extern VCharPtrSet* GlobalNamedEventList;
extern bool gAllowNewEventListInstance;
extern bool gAllowNewCallbackListInstance;
extern bool gAllowNewNamedEventListInstance;
extern bool GlobalDisplayEvaluateInfoInitialised;

void GlobalEventAdd(ICallback* pReceiver, VCallbackMethod pCallback, void* pData, unsigned int pSize);
void GlobalEventAdd(void (*pFunction)(void*), void* pData);
void GlobalEventCall();
// The number of queued plain callbacks (0 without a list).
int GlobalCallbackCount();
void DestroyVEventGlobals();

bool GlobalNamedEventAdd(const char* pName);
bool GlobalNamedEventCall(const char* pName, IRegister* pSource, VEventBase* pEvent);
bool GlobalNamedEventRemove(const char* pName);
bool GlobalNamedEventClear();
// The register of a name, null when none (no creation).
RegisterEntryList* GlobalNamedEventFind(const char* pName);

IVObject* IQUERYFNC(IVObject* pObject, unsigned long pId, int pFlags);

bool IsDisplayEvaluateInfoInitialised();
void SetDisplayEvaluateInfo(VEvaluateInfo* pInfo);
