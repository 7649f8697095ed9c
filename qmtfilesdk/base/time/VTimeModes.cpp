/*
 * Answers questions about time modes by walking one table from the top, matching on mode, name or
 * old file value, with a fixed fallback when no row matches. The last row is the changeable one:
 * storing a custom rate rewrites its rate, ticks per frame and short name together. The global
 * choice is kept in static members of VTime as a mode number and a row pointer, and the pointer is
 * filled on first read if it is still null. Nothing here locks, so callers must keep changes to
 * this shared state apart from reads on other threads.
 */
#include "base/time/VTimeModes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The custom row's short name; empty until a custom rate is stored.
char sCustomName[kCustomTimeModeNameSize] = {};

constexpr uint32_t kBoth = VTimeModeInfo::kListedForTimecode | VTimeModeInfo::kListedForFrames;

// Ticks in a millisecond; a frame of rate r lasts (1000 / r) of them.
constexpr double kTicksPerMillisecond = 46186158.0;

// Ticks per frame of a custom rate, or a negative value when the rate has no
// whole, non-zero number of ticks per frame.
double CustomTicksPerFrame(double frameRate)
{
    // The negated comparison also turns away not-a-number, which fails every ordering test;
    // infinity passes it and needs its own check.
    if (!(frameRate >= 1.0) || !std::isfinite(frameRate))
        return -1.0;
    const double ticks = (1000.0 / frameRate) * kTicksPerMillisecond;
    // An exact test without tolerance: 12.5 gives 80 * 46186158 = 3694892640 ticks and passes,
    // while 7 gives about 6598022571.43 and fails.
    if (ticks < 1.0 || ticks != std::floor(ticks))
        return -1.0;
    return ticks;
}
} // namespace

// Row order matters: kCustomTimeModeRow indexes the last row, and the string list and its
// positions follow the table from top to bottom. The 30 Drop row has no list flags, so it can be
// looked up but is never listed.
VTimeModeInfo gTimeModeList[kTimeModeCount] = {
    {120.0, "120", VTime::eMode120, 8, "120 fps", kBoth, true, 384884650},
    {100.0, "100", VTime::eMode100, 7, "100 fps", kBoth, true, 461861580},
    {60.0, "60", VTime::eMode60, 6, "60 fps", kBoth, true, 0},
    {50.0, "50", VTime::eMode50, 5, "50 fps", kBoth, true, 0},
    {48.0, "48", VTime::eMode48, 3, "48 fps", kBoth, false, 0},
    {30.0, "30", VTime::eMode30, 3, "30 fps", kBoth, true, 0},
    {29.97002617, "29.97 drop", VTime::eModeNtscDrop, 4, "NTSC Drop", kBoth, true, 0},
    {29.97002617, "29.97 full", VTime::eModeNtscFull, 9, "NTSC Full", kBoth, true, 0},
    {25.0, "25", VTime::eModePal, 2, "PAL", kBoth, true, 0},
    {24.0, "24", VTime::eMode24, 1, "24 fps", kBoth, true, 0},
    {30.0, "30 Drop", VTime::eMode30Drop, 10, "30 Drop", 0, true, 0},
    {23.976020936, "23.976", VTime::eMode23976, 10, "23.976 fps", kBoth, false, 0},
    {12.5, sCustomName, VTime::eModeCustom, 10, "Custom", kBoth, false, 3694892640LL},
};

VTimeModeInfo* VTime_FindTimeModeRow(int mode)
{
    for (VTimeModeInfo& row : gTimeModeList) {
        if (row.mMode == mode)
            return &row;
    }
    return nullptr;
}

VTime::ETimeProtocol VTime_GetGlobalTimeFormat()
{
    return VTime::gsGlobalTimeProtocol;
}

void VTime_SetGlobalTimeFormat(VTime::ETimeProtocol protocol)
{
    VTime::gsGlobalTimeProtocol = protocol;
}

VTimeModeInfo* VTime_GetGlobalTimeModeObject()
{
    // Also reached after a mode without a row was made global, since the setter then leaves the
    // pointer null; gsGlobalTimeMode keeps that mode's number while this falls back to 30.
    if (!VTime::gsTimeObject)
        VTime::gsTimeObject = VTime_FindTimeModeRow(VTime::eMode30);
    return VTime::gsTimeObject;
}

VTime::ETimeMode VTime_GetGlobalTimeMode()
{
    return VTime_GetGlobalTimeModeObject()->mMode;
}

void VTime_SetGlobalTimeMode(VTime::ETimeMode mode, double customFrameRate)
{
    // The custom mode goes on even when already global, because its rate may have changed.
    if (mode != VTime::eModeCustom && mode == VTime::gsGlobalTimeMode)
        return;
    VTime::gsGlobalTimeMode = mode;
    VTime::gsTimeObject = VTime_FindTimeModeRow(mode);
    // A rate that cannot be stored, such as the default 0, still selects the custom mode and
    // leaves the row at its previous rate.
    if (VTime::gsTimeObject && mode == VTime::eModeCustom)
        VTime_StoreCustomFramerate(customFrameRate);
}

double VTime_GetFrameRate(VTime::ETimeMode mode)
{
    const VTimeModeInfo* row = VTime_FindTimeModeRow(mode);
    return row ? row->mFrameRate : 30.0;
}

bool VTime_IsValidCustomFramerate(double frameRate)
{
    return CustomTicksPerFrame(frameRate) > 0.0;
}

bool VTime_StoreCustomFramerate(double frameRate)
{
    const double ticks = CustomTicksPerFrame(frameRate);
    if (ticks <= 0.0)
        return false;
    VTimeModeInfo& row = gTimeModeList[kCustomTimeModeRow];
    row.mFrameRate = frameRate;
    row.mTicksPerFrame = static_cast<int64_t>(ticks);
    // Six significant digits are kept, so the name may be rounded while mFrameRate holds the full
    // value.
    std::snprintf(sCustomName, sizeof sCustomName, "%g", frameRate);
    return true;
}

bool VTime_GetNearestCustomFramerate(double frameRate, double& nearest)
{
    // Every rate below 1 ends at 1: start there rather than counting up.
    double x = frameRate < 1.0 ? 1.0 : frameRate;
    // For 6.7 the candidates are 6.7, then trunc(7.7) = 7, then 8, which has 5773269750 ticks per
    // frame and is accepted. On failure nearest is left untouched.
    while (x < 6000.0) // also false for not-a-number
    {
        if (VTime_IsValidCustomFramerate(x)) {
            nearest = x;
            return true;
        }
        x = std::trunc(x + 1.0);
    }
    return false;
}

VTime::ETimeMode VTime_GetTimeModeFromFrameRate(const char* text, bool storeCustomRate, double* frameRate)
{
    if (!text)
        text = "";
    // Names come before numbers, so "30" selects the fixed 30 row and "30 Drop" is not cut down to
    // the number 30 by atof.
    for (const VTimeModeInfo& row : gTimeModeList) {
        if (std::strcmp(text, row.mShortName) == 0 || std::strcmp(text, row.mLongName) == 0) {
            if (frameRate)
                *frameRate = row.mFrameRate;
            return row.mMode;
        }
    }
    // Text that is no usable number still answers the custom mode, with frameRate left as the
    // caller set it: "29.97" matches no name and has no whole tick count.
    const double rate = std::atof(text);
    if (VTime_IsValidCustomFramerate(rate)) {
        if (frameRate)
            *frameRate = rate;
        if (storeCustomRate)
            VTime_StoreCustomFramerate(rate);
    }
    return VTime::eModeCustom;
}

const char* VTime_GetTimeModeName(int mode)
{
    const VTimeModeInfo* row = VTime_FindTimeModeRow(mode);
    return row ? row->mLongName : "";
}

const char* VTime_GetGlobalTimeModeString(VTime::ETimeMode mode)
{
    return VTime_GetTimeModeName(mode);
}

const char* VTime_GetGlobalFrameRateString(VTime::ETimeMode mode)
{
    const VTimeModeInfo* row = VTime_FindTimeModeRow(mode);
    return row ? row->mShortName : "";
}

int VTime_GetOldTimeModeCorrespondance(VTime::ETimeMode mode)
{
    const VTimeModeInfo* row = VTime_FindTimeModeRow(mode);
    return row ? row->mOldFileValue : 3;
}

// Several rows share an old value, and mAnswersOldValue picks one of them: 3 stands on both the 48
// and 30 rows but reads back as 30, and 10 reads back as 30 Drop.
VTime::ETimeMode VTime_GetTimeModeFromOldValue(int oldValue)
{
    for (const VTimeModeInfo& row : gTimeModeList) {
        if (row.mAnswersOldValue && row.mOldFileValue == oldValue)
            return row.mMode;
    }
    return VTime::eMode30;
}

namespace {
uint32_t ListFlagOf(VTime::ETimeProtocol protocol)
{
    switch (protocol) {
    case VTime::eProtocolTimecode:
        return VTimeModeInfo::kListedForTimecode;
    case VTime::eProtocolFrames:
        return VTimeModeInfo::kListedForFrames;
    default:
        // No bit matches any row, so the default protocol yields an empty list and position 0.
        return 0;
    }
}
} // namespace

bool VTime_GetControlStringList(char* buffer, size_t size, VTime::ETimeProtocol protocol)
{
    if (!buffer || size == 0)
        return false;
    buffer[0] = '\0';
    const uint32_t flag = ListFlagOf(protocol);
    size_t used = 0;
    bool whole = true;
    auto append = [&](const char* text) {
        const size_t length = std::strlen(text);
        // One byte is held back for the terminator. With size 10, "120 fps~" uses 8 bytes, leaving
        // room for one more character: the buffer ends as "120 fps~1" and the result is false.
        const size_t room = size - 1 - used;
        const size_t count = length < room ? length : room;
        std::memcpy(buffer + used, text, count);
        used += count;
        buffer[used] = '\0';
        if (count < length)
            whole = false;
    };
    for (int i = 0; i < kTimeModeCount; ++i) {
        if (!(gTimeModeList[i].mListFlags & flag))
            continue;
        append(gTimeModeList[i].mLongName);
        // Leaving out the separator by table index works because the last row is listed for both
        // protocols.
        if (i != kTimeModeCount - 1)
            append("~");
    }
    return whole;
}

// Counts the listed rows above the mode, so the 23.976 row, at table index 11, has position 10
// because 30 Drop is skipped.
int VTime_GetFrameRateStringListIndex(VTime::ETimeMode mode)
{
    const uint32_t flag = ListFlagOf(VTime::gsGlobalTimeProtocol);
    int position = 0;
    for (const VTimeModeInfo& row : gTimeModeList) {
        const bool listed = (row.mListFlags & flag) != 0;
        if (row.mMode == mode)
            return listed ? position : 0;
        if (listed)
            ++position;
    }
    return 0;
}
