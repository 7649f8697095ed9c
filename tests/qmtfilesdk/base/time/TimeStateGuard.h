#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "base/time/VTime.h"
#include "base/time/VTimeModes.h"

// Saves the process-wide time state (protocol, global mode, custom rate)
// and puts it back, so that tests changing it do not depend on their order.
class TimeStateGuard
{
public:
    TimeStateGuard()
        : mProtocol(VTime::gsGlobalTimeProtocol), mMode(VTime::gsGlobalTimeMode), mObject(VTime::gsTimeObject),
          mCustomRow(gTimeModeList[kCustomTimeModeRow]), mCustomName(gTimeModeList[kCustomTimeModeRow].mShortName)
    {
    }

    ~TimeStateGuard()
    {
        VTime::gsGlobalTimeProtocol = mProtocol;
        VTime::gsGlobalTimeMode = mMode;
        VTime::gsTimeObject = mObject;
        VTimeModeInfo& row = gTimeModeList[kCustomTimeModeRow];
        row.mFrameRate = mCustomRow.mFrameRate;
        row.mTicksPerFrame = mCustomRow.mTicksPerFrame;
        // The custom row's name is the table's own writable buffer.
        std::snprintf(const_cast<char*>(row.mShortName), kCustomTimeModeNameSize, "%s", mCustomName.c_str());
    }

    TimeStateGuard(const TimeStateGuard&) = delete;
    TimeStateGuard& operator=(const TimeStateGuard&) = delete;

private:
    VTime::ETimeProtocol mProtocol;
    int32_t mMode;
    VTimeModeInfo* mObject;
    VTimeModeInfo mCustomRow;
    std::string mCustomName;
};

// Fixture for tests that change the global time state.
class TimeStateTest : public ::testing::Test
{
private:
    TimeStateGuard mGuard;
};
