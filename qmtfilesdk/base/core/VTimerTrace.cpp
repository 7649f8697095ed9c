/*
 * Keeps timing events in one flat array whose slots are handed out by an atomic counter, so that
 * recorders on different threads fill different elements without a lock. The recording flag is the
 * gate: starting publishes it after the buffer and a zero count are in place, and a recorder tests
 * it before it claims a slot. The printf variant formats on its own stack and then takes the same
 * path. The name table stands apart and is read and written with plain, unsynchronised accesses.
 */
#include "base/core/VTimerTrace.h"

#include "base/core/QmtSdkMemory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

VTimeEvent* GlobalTimeEvents = nullptr;
int32_t GlobalTimeEventsSize = kVTimerEventCapacity;
int32_t GlobalTimeEventsCount = 0;
bool GlobalTimeEventsStarted = false;
char GlobalTimeIdName[kVTimerNameCapacity][kVTimerTextSize];
int32_t GlobalTimeId = 0;

namespace {
bool IsRecording()
{
    // Pairs with the release store in SetRecording: a thread that sees true here also sees the
    // buffer pointer and the count written before it.
    return __atomic_load_n(&GlobalTimeEventsStarted, __ATOMIC_ACQUIRE);
}

void SetRecording(bool pRecording)
{
    __atomic_store_n(&GlobalTimeEventsStarted, pRecording, __ATOMIC_RELEASE);
}

int32_t CurrentCount()
{
    return __atomic_load_n(&GlobalTimeEventsCount, __ATOMIC_ACQUIRE);
}

void CopyText(char* pField, const char* pText)
{
    // Clearing the whole field and copying at most 51 characters leaves the last byte zero, so the
    // text ends even where strncpy adds no terminator. A null text becomes an empty one.
    memset(pField, 0, kVTimerTextSize);
    if (pText != nullptr) {
        strncpy(pField, pText, kVTimerTextSize - 1);
    }
}
} // namespace

void VTimerTrace_Init() {}

void VTimerTrace_Start()
{
    if (GlobalTimeEvents == nullptr) {
        GlobalTimeEvents =
            static_cast<VTimeEvent*>(QmtSdkMalloc(sizeof(VTimeEvent) * static_cast<size_t>(GlobalTimeEventsSize)));
    }
    __atomic_store_n(&GlobalTimeEventsCount, 0, __ATOMIC_RELEASE);
    // The flag comes last, and stays false when the allocation failed.
    SetRecording(GlobalTimeEvents != nullptr);
}

void VTimerTrace_Stop()
{
    SetRecording(false);
}

void VTimerTrace_Release()
{
    SetRecording(false);
}

int VTimerTrace_GetId(const char* pName, bool)
{
    if (GlobalTimeId >= kVTimerNameCapacity) {
        return kVTimerNameCapacity - 1;
    }
    const char* lName = pName ? pName : "";
    for (int i = 0; i < GlobalTimeId; ++i) {
        if (strcmp(GlobalTimeIdName[i], lName) == 0) {
            return i;
        }
    }
    CopyText(GlobalTimeIdName[GlobalTimeId], lName);
    return GlobalTimeId++;
}

int VTimerTrace(int pId, VTime pStart, VTime pEnd, int pLink, float pValue1, float pValue2, float pValue3,
                const char* pText, bool pCopy)
{
    if (!IsRecording()) {
        return -1;
    }
    // The counter runs on past the capacity: the first claim that finds the buffer full gets index
    // 163840 and leaves the count at 163841.
    int32_t lIndex = __atomic_fetch_add(&GlobalTimeEventsCount, 1, __ATOMIC_ACQ_REL);
    if (lIndex >= GlobalTimeEventsSize || GlobalTimeEvents == nullptr) {
        SetRecording(false);
        return lIndex;
    }
    VTimeEvent& lEvent = GlobalTimeEvents[lIndex];
    lEvent.mStart = pStart;
    lEvent.mEnd = pEnd;
    lEvent.mId = pId;
    if (pLink >= 0) {
        // Only an event claimed before this one can be closed by it.
        if (pLink < lIndex) {
            // Links are turned round: when event 7 is recorded with link 3, event 3 gets link 7
            // and event 7 gets -2.
            GlobalTimeEvents[pLink].mLink = lIndex;
            lEvent.mLink = -2;
        } else {
            lEvent.mLink = -1;
        }
    } else {
        lEvent.mLink = pLink;
    }
    lEvent.mValues[0] = pValue1;
    lEvent.mValues[1] = pValue2;
    lEvent.mValues[2] = pValue3;
    if (pCopy) {
        CopyText(lEvent.mInlineText, pText);
        // Points into the array element itself, so a copy of the event still refers to the text in
        // the original slot, which a later trace may overwrite.
        lEvent.mText = lEvent.mInlineText;
    } else {
        lEvent.mInlineText[0] = '\0';
        lEvent.mText = pText;
    }
    return lIndex;
}

int VTimerPrintf(int pId, VTime pStart, VTime pEnd, int pLink, float pValue1, float pValue2, float pValue3,
                 const char* pFormat, ...)
{
    // Tested before formatting, so a stopped or full trace costs no vsnprintf and claims no slot.
    // VTimerTrace tests again, as other threads may take the last slots meanwhile.
    if (!IsRecording() || CurrentCount() >= GlobalTimeEventsSize) {
        return CurrentCount() - 1;
    }
    char lText[kVTimerTextSize];
    lText[0] = '\0';
    if (pFormat != nullptr) {
        va_list lArguments;
        va_start(lArguments, pFormat);
        vsnprintf(lText, sizeof(lText), pFormat, lArguments);
        va_end(lArguments);
    }
    return VTimerTrace(pId, pStart, pEnd, pLink, pValue1, pValue2, pValue3, lText, true);
}

int VTimerTrace_GetEventCount()
{
    return CurrentCount();
}

const VTimeEvent* VTimerTrace_GetEvent(int pIndex)
{
    // Both limits are needed, since the count can exceed the capacity once the buffer has filled.
    if (GlobalTimeEvents == nullptr || pIndex < 0 || pIndex >= CurrentCount() || pIndex >= GlobalTimeEventsSize) {
        return nullptr;
    }
    return &GlobalTimeEvents[pIndex];
}

int VTimerTrace_GetIdCount()
{
    return GlobalTimeId;
}

const char* VTimerTrace_GetIdName(int pIndex)
{
    if (pIndex < 0 || pIndex >= GlobalTimeId) {
        return nullptr;
    }
    return GlobalTimeIdName[pIndex];
}
