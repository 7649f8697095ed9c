#pragma once

#include <cstdint>

#include "base/time/VTime.h"

// One row of the table of time modes.
struct VTimeModeInfo
{
    // Bits of mListFlags: whether the row is listed for a protocol.
    static constexpr uint32_t kListedForTimecode = 1;
    static constexpr uint32_t kListedForFrames = 2;

    double mFrameRate;
    // The word that scene files store as the frame rate.
    const char* mShortName;
    VTime::ETimeMode mMode;
    // The mode number that older scene files store.
    int32_t mOldFileValue;
    // The name shown in lists.
    const char* mLongName;
    uint32_t mListFlags;
    // Whether the row answers the lookup by old-file value.
    bool mAnswersOldValue;
    // Read only on the custom row; the 120 and 100 rows carry theirs too.
    int64_t mTicksPerFrame;
};
