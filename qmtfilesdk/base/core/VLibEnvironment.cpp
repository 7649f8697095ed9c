/*
 * Holds process-wide settings of the library: three directories, application state flags and the
 * project file path, next to queries about the machine and the time. The directory strings are
 * made on first set and destroyed at unload by static guard objects. Time stamps come from
 * SOURCE_DATE_EPOCH when it holds a valid number, else from the system clock. The globals are read
 * and written without locking.
 */
#include "base/core/VLibEnvironment.h"

#include "base/core/VString.h"
#include "base/files/PathFunctions.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

VString* Global_Directory = nullptr;
VString* Home_Directory = nullptr;
VString* Config_Directory = nullptr;

bool gGlobalApplicationQuitting = false;
bool gGlobalApplicationNew = false;
bool gGlobalApplicationMerge = false;
int32_t gGlobalApplicationLock = 0;
char gProjectFilePath[kVProjectFilePathSize];
bool gProjectFilePathIsInit = false;

namespace {
// Destroys a directory string, and releases the string allocator, when the
// library is unloaded. The string itself is made when a directory is first
// set (an unset one reads as empty), so that loading the library takes no
// memory.
class DirectoryLifetime
{
public:
    // Binds to the pointer variable rather than its value, because the string is usually made long
    // after this object.
    explicit constexpr DirectoryLifetime(VString*& pDirectory) noexcept : mDirectory(pDirectory) {}
    ~DirectoryLifetime()
    {
        // Deleting null is harmless, so a directory that was never set needs no test.
        delete mDirectory;
        mDirectory = nullptr;
        // Comes after the delete, since the string must be gone before its allocator is released.
        // It runs once for each of the three guards, whether or not their directory was set.
        VString::AllocatorRelease();
    }

    DirectoryLifetime(const DirectoryLifetime&) = delete;
    DirectoryLifetime& operator=(const DirectoryLifetime&) = delete;

private:
    VString*& mDirectory;
};

DirectoryLifetime gMasterDirectoryLifetime(Global_Directory);
DirectoryLifetime gHomeDirectoryLifetime(Home_Directory);
DirectoryLifetime gConfigDirectoryLifetime(Config_Directory);

void SetDirectory(VString*& pDirectory, const char* pPath)
{
    if (pDirectory == nullptr) {
        // The first directory set.
        pDirectory = new VString();
    }
    // The path is copied before the old value is replaced, so a pointer obtained from the matching
    // getter can be passed back in.
    VString lPath(pPath);
    *pDirectory = lPath;
}

const char* GetDirectory(const VString* pDirectory)
{
    // An unset directory gives an empty string, so callers need no null check.
    return pDirectory != nullptr ? static_cast<const char*>(*pDirectory) : "";
}
} // namespace

void VLib_SetMasterDirectory(const char* pPath)
{
    SetDirectory(Global_Directory, pPath);
}

void VLib_SetHomeDirectory(const char* pPath)
{
    SetDirectory(Home_Directory, pPath);
}

void VLib_SetConfigDirectory(const char* pPath)
{
    SetDirectory(Config_Directory, pPath);
}

const char* VLib_GetMasterDirectory()
{
    return GetDirectory(Global_Directory);
}

const char* VLib_GetHomeDirectory()
{
    return GetDirectory(Home_Directory);
}

const char* VLib_GetConfigDirectory()
{
    return GetDirectory(Config_Directory);
}

void VLib_SetApplicationQuit(bool pValue)
{
    gGlobalApplicationQuitting = pValue;
}

void VLib_SetApplicationNew(bool pValue)
{
    gGlobalApplicationNew = pValue;
}

void VLib_SetApplicationMerge(bool pValue)
{
    gGlobalApplicationMerge = pValue;
}

bool VLib_GetApplicationQuit()
{
    return gGlobalApplicationQuitting;
}

bool VLib_GetApplicationNew()
{
    return gGlobalApplicationNew;
}

bool VLib_GetApplicationMerge()
{
    return gGlobalApplicationMerge;
}

void VLib_SetApplicationLock(bool)
{
    gGlobalApplicationLock = 0;
}

bool VLib_GetApplicationLock()
{
    return gGlobalApplicationLock > 0;
}

bool VLib_GetApplicationClearModel()
{
    // The model is to be cleared both when a new one is started and on quitting; a merge does not
    // count.
    return gGlobalApplicationNew || gGlobalApplicationQuitting;
}

void VLib_SetProjectFilePath(const char* pPath)
{
    // A null path is cleaned as an empty one.
    VString lClean = VCleanPath(pPath ? pPath : "");
    memset(gProjectFilePath, 0, sizeof(gProjectFilePath));
    // Copies at most one byte less than the buffer holds; the zero fill before it supplies the
    // terminator, and a longer path is cut.
    strncpy(gProjectFilePath, lClean, sizeof(gProjectFilePath) - 1);
    gProjectFilePathIsInit = true;
}

const char* VLib_GetProjectFilePath()
{
    if (!gProjectFilePathIsInit) {
        memset(gProjectFilePath, 0, sizeof(gProjectFilePath));
        gProjectFilePathIsInit = true;
    }
    return gProjectFilePath;
}

bool VLib_GetComputerName(char* pBuffer, size_t pSize)
{
    if (pBuffer == nullptr || pSize == 0) {
        return false;
    }
    if (gethostname(pBuffer, pSize) == 0) {
        // A name that was cut to fit may come back without a terminator, so the last byte is
        // forced to zero.
        pBuffer[pSize - 1] = '\0';
        return true;
    }
    // On failure the buffer still holds a terminated string, so a caller that ignores the result
    // can print it.
    snprintf(pBuffer, pSize, "?");
    return false;
}

bool VLib_GetOSVersion(char*, size_t)
{
    return false;
}

int VLib_GetProcessorCount()
{
    return 1;
}

int VLib_GetSerialDeviceCount()
{
    return 2;
}

int VLib_GetSerialDevicePortNumber(int pDevice)
{
    return pDevice == 0 ? 2 : 1;
}

void VLib_FillLocalTime(kLocalTime& pTime, const struct tm& pSource)
{
    // Accepts a full year, a count from 1900 or a two-digit year: 2024 stays 2024, 124 gives 2024,
    // 99 gives 1999 and 26 gives 2026. As a count from 1900, a value below 50 therefore lands in
    // the 2000s.
    int lYear = pSource.tm_year;
    if (lYear >= 1900) {
        pTime.mYear = lYear;
    } else if (lYear >= 50) {
        pTime.mYear = lYear + 1900;
    } else {
        pTime.mYear = lYear + 2000;
    }
    // The source counts months from 0, the result from 1.
    pTime.mMonth = pSource.tm_mon + 1;
    pTime.mDay = pSource.tm_mday;
    pTime.mHour = pSource.tm_hour;
    pTime.mMinute = pSource.tm_min;
    pTime.mSecond = pSource.tm_sec;
    pTime.mMillisecond = 0;
}

bool VLib_GetSourceDateEpoch(long long& pSeconds, bool* pInvalid)
{
    // Seconds up to the end of the year 9999, the last a stamp can hold.
    const long long lLastSecond = 253402300799LL;
    // Cleared first, so an unset variable and a malformed one can be told apart although both
    // return false.
    if (pInvalid != nullptr) {
        *pInvalid = false;
    }
    const char* lFixed = getenv("SOURCE_DATE_EPOCH");
    if (lFixed == nullptr) {
        return false;
    }
    // strtoll leaves errno alone on success, so an older error would otherwise look like an
    // overflow.
    errno = 0;
    char* lEnd = nullptr;
    const long long lSeconds = strtoll(lFixed, &lEnd, 10);
    // The whole value must be digits: "12x" stops early and an empty value has no digits. Testing
    // the first character refuses the leading blanks and signs that strtoll accepts, so the result
    // is never negative.
    const bool lNumber = lEnd != lFixed && *lEnd == '\0' && isdigit(static_cast<unsigned char>(lFixed[0]));
    if (!lNumber || errno != 0 || lSeconds > lLastSecond) {
        if (pInvalid != nullptr) {
            *pInvalid = true;
        }
        return false;
    }
    pSeconds = lSeconds;
    return true;
}

void VLib_GetCurrentLocalTime(kLocalTime& pTime)
{
    long long lFixed = 0;
    struct tm lLocal;
    // A malformed variable is treated here like an unset one, and the clock is used.
    if (VLib_GetSourceDateEpoch(lFixed)) {
        const time_t lSeconds = static_cast<time_t>(lFixed);
        // The fixed time is broken down as UTC, so the same value gives the same stamp in every
        // time zone.
        if (gmtime_r(&lSeconds, &lLocal) != nullptr) {
            VLib_FillLocalTime(pTime, lLocal);
        }
        return;
    }
    time_t lNow = time(nullptr);
    // If the conversion fails, pTime keeps what the caller had in it.
    if (localtime_r(&lNow, &lLocal) == nullptr) {
        return;
    }
    VLib_FillLocalTime(pTime, lLocal);
}

bool VLib_SetLocalTime(const kLocalTime&)
{
    printf("Set time not done on Mac OS X\n");
    return false;
}
