#pragma once

// Timer trace: a process-wide buffer of timed events with named timers, for
// measuring where time goes. Events may be recorded from several threads at
// once (each claims its slot atomically); starting, stopping and naming belong
// to one thread.

#include "base/time/VTime.h"

#include <cstdint>

// Room of one event's inline text: 51 characters and a terminator.
const int kVTimerTextSize = 52;
// Capacity of the event buffer.
const int kVTimerEventCapacity = 163840;
// Capacity of the timer-name table.
const int kVTimerNameCapacity = 100;

// One recorded event.
struct VTimeEvent
{
    VTime mStart;
    VTime mEnd;
    int32_t mId;
    // -1 none; -2 this event closes an earlier one; 0 or more the later event
    // that closes this one.
    int32_t mLink;
    float mValues[3];
    char mInlineText[kVTimerTextSize];
    const char* mText; // the inline text, or the caller's text when not copied
};

extern VTimeEvent* GlobalTimeEvents;  // null until the first VTimerTrace_Start
extern int32_t GlobalTimeEventsSize;  // capacity of the buffer, in events
extern int32_t GlobalTimeEventsCount; // slots claimed since the last start
extern bool GlobalTimeEventsStarted;  // whether events are recorded
extern char GlobalTimeIdName[kVTimerNameCapacity][kVTimerTextSize];
extern int32_t GlobalTimeId; // names registered, 0 to 100

// Does nothing.
void VTimerTrace_Init();

// Allocates the buffer on first use (it is never freed), resets the count and
// starts recording when a buffer exists.
void VTimerTrace_Start();

// Stop recording; the buffer and the recorded events stay.
void VTimerTrace_Stop();
void VTimerTrace_Release();

// Id of a timer name, registering it when new (at most 51 characters are
// kept). Once 100 names exist every call answers 99.
int VTimerTrace_GetId(const char* pName, bool pUnused);

// Records one event and returns its index; -1 when not recording. When the
// buffer is full, recording stops and the claimed index (at or beyond the
// capacity) is returned with nothing written. A link of 0 or more names an
// earlier event that this one closes. With pCopy the text is copied into the
// event (51 characters at most); otherwise the caller's text must outlive the
// trace.
int VTimerTrace(int pId, VTime pStart, VTime pEnd, int pLink, float pValue1, float pValue2, float pValue3,
                const char* pText, bool pCopy);

// Formats the text (51 characters at most) and records it as a copied text.
// When not recording or full, returns the count minus 1 and records nothing.
int VTimerPrintf(int pId, VTime pStart, VTime pEnd, int pLink, float pValue1, float pValue2, float pValue3,
                 const char* pFormat, ...) __attribute__((format(printf, 8, 9)));

int VTimerTrace_GetEventCount();

// The event at the index, or null when the index is not below both the count
// and the capacity.
const VTimeEvent* VTimerTrace_GetEvent(int pIndex);

int VTimerTrace_GetIdCount();

// The timer name at the index, or null when the index is not below the number
// of names.
const char* VTimerTrace_GetIdName(int pIndex);
