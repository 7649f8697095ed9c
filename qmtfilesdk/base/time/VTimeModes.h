#pragma once

#include <cstddef>

#include "base/time/VTime.h"
#include "base/time/VTimeModeInfo.h"

// The process-wide table of time modes, the custom frame rate, and the
// lookups between modes, rates, names and the mode numbers of older scene
// files. The texts returned point into the table and are not copied.

constexpr int kTimeModeCount = 13;
// Index of the custom row in gTimeModeList.
constexpr int kCustomTimeModeRow = 12;
// Room for the custom row's short name, terminator included.
constexpr size_t kCustomTimeModeNameSize = 20;

extern VTimeModeInfo gTimeModeList[kTimeModeCount];

// The row of a mode, or null for a mode without a row (0, 12, invalid).
VTimeModeInfo* VTime_FindTimeModeRow(int mode);

VTime::ETimeProtocol VTime_GetGlobalTimeFormat();
void VTime_SetGlobalTimeFormat(VTime::ETimeProtocol protocol);
VTime::ETimeMode VTime_GetGlobalTimeMode();
// The row of the global time mode; selects the 30 frames per second row when
// no row is global yet. Never null.
VTimeModeInfo* VTime_GetGlobalTimeModeObject();
void VTime_SetGlobalTimeMode(VTime::ETimeMode mode, double customFrameRate = 0.0);

// Rate of the mode's row; 30 when the mode has none (the default mode has none).
double VTime_GetFrameRate(VTime::ETimeMode mode);
// Whether a rate can be the custom rate: at least 1 and a whole number of
// ticks per frame.
bool VTime_IsValidCustomFramerate(double frameRate);
// Stores a valid custom rate in the custom row; false (nothing changed) for
// an invalid one.
bool VTime_StoreCustomFramerate(double frameRate);
// First valid custom rate at or above the rate (the rate itself, then whole
// numbers upward), below 6000.
bool VTime_GetNearestCustomFramerate(double frameRate, double& nearest);
// Mode by short or long name, else the custom mode. A number that is a valid
// custom rate becomes the custom rate only when storeCustomRate is set; the
// rate the text stands for, when known, goes to frameRate.
VTime::ETimeMode VTime_GetTimeModeFromFrameRate(const char* text, bool storeCustomRate = false,
                                                double* frameRate = nullptr);

const char* VTime_GetTimeModeName(int mode);
const char* VTime_GetGlobalTimeModeString(VTime::ETimeMode mode);
const char* VTime_GetGlobalFrameRateString(VTime::ETimeMode mode);
int VTime_GetOldTimeModeCorrespondance(VTime::ETimeMode mode);
VTime::ETimeMode VTime_GetTimeModeFromOldValue(int oldValue);

// Writes the long names listed for the protocol, joined by "~", into a buffer
// of the given size (93 bytes hold the whole list). Returns false when the
// list had to be cut.
bool VTime_GetControlStringList(char* buffer, size_t size, VTime::ETimeProtocol protocol);
// Position of the mode in that list for the global protocol; 0 for a mode
// the list leaves out.
int VTime_GetFrameRateStringListIndex(VTime::ETimeMode mode);
