#pragma once

// Process-wide environment of the library: its three directories, the
// application state flags, a few questions about the machine and the current
// local time.

#include "base/core/kLocalTime.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

class VString;

// Directories -----------------------------------------------------------------

// Heap strings created empty when the library is loaded and destroyed when it
// is unloaded.
extern VString* Global_Directory; // the master directory
extern VString* Home_Directory;
extern VString* Config_Directory;

void VLib_SetMasterDirectory(const char* pPath);
void VLib_SetHomeDirectory(const char* pPath);
void VLib_SetConfigDirectory(const char* pPath);
const char* VLib_GetMasterDirectory(); // "" until set
const char* VLib_GetHomeDirectory();
const char* VLib_GetConfigDirectory();

// Application state -------------------------------------------------------------

const size_t kVProjectFilePathSize = 1024;

extern bool gGlobalApplicationQuitting;
extern bool gGlobalApplicationNew;
extern bool gGlobalApplicationMerge;
extern int32_t gGlobalApplicationLock;
extern char gProjectFilePath[kVProjectFilePathSize];
extern bool gProjectFilePathIsInit;

void VLib_SetApplicationQuit(bool pValue);
void VLib_SetApplicationNew(bool pValue);
void VLib_SetApplicationMerge(bool pValue);
bool VLib_GetApplicationQuit();
bool VLib_GetApplicationNew();
bool VLib_GetApplicationMerge();

// Sets the lock counter to 0, whatever the argument.
void VLib_SetApplicationLock(bool pUnused);
// Whether the lock counter is above 0.
bool VLib_GetApplicationLock();

// True when the new-document flag or the quitting flag is set.
bool VLib_GetApplicationClearModel();

// Stores the cleaned path (1023 characters at most).
void VLib_SetProjectFilePath(const char* pPath);
// The stored path; "" until set.
const char* VLib_GetProjectFilePath();

// Machine -----------------------------------------------------------------------

// The machine's host name into the buffer; on failure "?" and false. The text
// is cut to the buffer and always terminated (a zero size writes nothing).
bool VLib_GetComputerName(char* pBuffer, size_t pSize);

// Not available: returns false and leaves the buffer untouched.
bool VLib_GetOSVersion(char* pBuffer, size_t pSize);

int VLib_GetProcessorCount();                    // always 1
int VLib_GetSerialDeviceCount();                 // always 2
int VLib_GetSerialDevicePortNumber(int pDevice); // 2 for device 0, 1 otherwise

// Local time --------------------------------------------------------------------

// Fills the record with the current local date and time (millisecond 0); the
// record is left untouched when the conversion fails. When the environment
// fixes the time (VLib_GetSourceDateEpoch), that time is used, in UTC, so
// that files written twice carry the same stamps.
void VLib_GetCurrentLocalTime(kLocalTime& pTime);

// The reproducible-builds convention: when SOURCE_DATE_EPOCH holds a whole
// number of seconds since 1970 up to the end of the year 9999, stores it and
// answers true. Answers false when the variable is not set; when it is set
// but unusable, answers false and sets pInvalid (when given), so that the
// caller can say so.
bool VLib_GetSourceDateEpoch(long long& pSeconds, bool* pInvalid = nullptr);

// Fills the record from a broken-down time of the C library. The year count
// (years since 1900) becomes the full year: kept from 1900 on, + 1900 from 50
// to 1899, + 2000 up to 49.
void VLib_FillLocalTime(kLocalTime& pTime, const struct tm& pSource);

// Setting the system clock is not supported: prints a line and returns false.
bool VLib_SetLocalTime(const kLocalTime& pTime);
