/*
 * Exercises the process-wide settings and machine queries behind the VLib_ functions. Directories,
 * application flags and the project path are global state that outlives a test, so the directory
 * and flag tests note the old values first and put them back at the end. The remaining tests pin
 * down fixed answers, buffer limits and the conversion of a C tm into a kLocalTime.
 */
#include "base/core/VLibEnvironment.h"

#include "base/core/VString.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

TEST(VLibDirectories, SetAndGetEachDirectory)
{
    struct Directory
    {
        void (*set)(const char*);
        const char* (*get)();
    };
    const Directory kDirectories[] = {
        {&VLib_SetMasterDirectory, &VLib_GetMasterDirectory},
        {&VLib_SetHomeDirectory, &VLib_GetHomeDirectory},
        {&VLib_SetConfigDirectory, &VLib_GetConfigDirectory},
    };
    for (const Directory& d : kDirectories) {
        // Copied into a string, because the pointer from the getter may refer to storage that the
        // next set overwrites.
        std::string lOld = d.get();
        d.set("/opt/plug-ins/qmt/");
        EXPECT_STREQ("/opt/plug-ins/qmt/", d.get());
        d.set(nullptr); // reads as an empty text
        EXPECT_STREQ("", d.get());
        d.set(lOld.c_str());
    }
    // The three are distinct.
    std::string lMaster = VLib_GetMasterDirectory();
    VLib_SetMasterDirectory("/m");
    EXPECT_STRNE("/m", VLib_GetHomeDirectory());
    EXPECT_STRNE("/m", VLib_GetConfigDirectory());
    VLib_SetMasterDirectory(lMaster.c_str());
}

TEST(VLibApplicationState, FlagsAndLock)
{
    const bool lQuit = VLib_GetApplicationQuit();
    const bool lNew = VLib_GetApplicationNew();
    const bool lMerge = VLib_GetApplicationMerge();

    VLib_SetApplicationQuit(false);
    VLib_SetApplicationNew(false);
    VLib_SetApplicationMerge(true);
    EXPECT_TRUE(VLib_GetApplicationMerge());
    // Clearing the model is derived from the other flags: merge alone does not ask for it. Below,
    // new alone and then quit alone each turn it on, while merge stays set.
    EXPECT_FALSE(VLib_GetApplicationClearModel());
    VLib_SetApplicationNew(true);
    EXPECT_TRUE(VLib_GetApplicationNew());
    EXPECT_TRUE(VLib_GetApplicationClearModel());
    VLib_SetApplicationNew(false);
    VLib_SetApplicationQuit(true);
    EXPECT_TRUE(VLib_GetApplicationQuit());
    EXPECT_TRUE(VLib_GetApplicationClearModel());

    // The lock is a number rather than a flag: 3 reads as true. After
    // VLib_SetApplicationLock(true) the getter reads false, so its result is not simply the value
    // last passed in.
    gGlobalApplicationLock = 3;
    EXPECT_TRUE(VLib_GetApplicationLock());
    VLib_SetApplicationLock(true);
    EXPECT_FALSE(VLib_GetApplicationLock());

    VLib_SetApplicationQuit(lQuit);
    VLib_SetApplicationNew(lNew);
    VLib_SetApplicationMerge(lMerge);
}

TEST(VLibProjectFilePath, EmptyUntilSetThenCleanedAndBounded)
{
    // With the init flag down the buffer counts as unset, so the getter must return an empty text
    // and not the 'x' placed there.
    gProjectFilePathIsInit = false;
    gProjectFilePath[0] = 'x';
    EXPECT_STREQ("", VLib_GetProjectFilePath());

    VLib_SetProjectFilePath("/a/b/../c");
    EXPECT_STREQ("/a/c", VLib_GetProjectFilePath());

    // 3001 characters are cut to 1023, which with the terminator makes 1024 bytes.
    std::string lLong = "/" + std::string(3000, 'p');
    VLib_SetProjectFilePath(lLong.c_str());
    EXPECT_EQ(1023u, std::string(VLib_GetProjectFilePath()).size());

    VLib_SetProjectFilePath(nullptr);
    EXPECT_STREQ("", VLib_GetProjectFilePath());
}

TEST(VLibMachine, FixedAnswersAndHostName)
{
    EXPECT_EQ(1, VLib_GetProcessorCount());
    EXPECT_EQ(2, VLib_GetSerialDeviceCount());
    // An index is not a port number: device 0 is on port 2, while device 1 and the out-of-range -1
    // both give port 1.
    EXPECT_EQ(2, VLib_GetSerialDevicePortNumber(0));
    EXPECT_EQ(1, VLib_GetSerialDevicePortNumber(1));
    EXPECT_EQ(1, VLib_GetSerialDevicePortNumber(-1));

    char lBuffer[16] = "untouched";
    // The version query fails and must leave the caller's buffer as it was.
    EXPECT_FALSE(VLib_GetOSVersion(lBuffer, sizeof(lBuffer)));
    EXPECT_STREQ("untouched", lBuffer);

    char lExpected[256] = {};
    // gethostname need not terminate a name it cuts short; holding back one byte of the zeroed
    // array guarantees a terminator.
    ASSERT_EQ(0, gethostname(lExpected, sizeof(lExpected) - 1));
    char lName[256];
    EXPECT_TRUE(VLib_GetComputerName(lName, sizeof(lName)));
    EXPECT_STREQ(lExpected, lName);

    // Small buffers are never overrun and stay terminated.
    char lTiny[2] = {'a', 'b'};
    // A size of 1 has room for the terminator alone; the 'b' just past it would show a write
    // beyond the given size.
    VLib_GetComputerName(lTiny, 1);
    EXPECT_EQ('\0', lTiny[0]);
    EXPECT_EQ('b', lTiny[1]);
    EXPECT_FALSE(VLib_GetComputerName(nullptr, 10));
}

TEST(VLibLocalTime, YearCountsBecomeFullYears)
{
    struct Case
    {
        int yearCount;
        int year;
    };
    // A count below 50 is taken as 20xx (30 gives 2030), one from 50 to 1899 has 1900 added (109
    // gives 2009, 1899 gives 3799), and from 1900 on it is already a full year. The cases sit on
    // both sides of the two borders.
    const Case kCases[] = {{109, 2009}, {30, 2030}, {49, 2049}, {50, 1950}, {1899, 3799}, {1900, 1900}, {2009, 2009}};
    for (const Case& c : kCases) {
        struct tm lSource = {};
        lSource.tm_year = c.yearCount;
        // tm counts months from 0, so 11 must come out as 12.
        lSource.tm_mon = 11;
        lSource.tm_mday = 14;
        lSource.tm_hour = 23;
        lSource.tm_min = 5;
        lSource.tm_sec = 59;
        kLocalTime lTime;
        // A tm has no milliseconds; the 77 shows that filling resets the field to 0 instead of
        // leaving an old value.
        lTime.mMillisecond = 77;
        VLib_FillLocalTime(lTime, lSource);
        EXPECT_EQ(c.year, lTime.mYear) << c.yearCount;
        EXPECT_EQ(12, lTime.mMonth);
        EXPECT_EQ(14, lTime.mDay);
        EXPECT_EQ(23, lTime.mHour);
        EXPECT_EQ(5, lTime.mMinute);
        EXPECT_EQ(59, lTime.mSecond);
        EXPECT_EQ(0, lTime.mMillisecond);
    }
}

TEST(VLibLocalTime, CurrentTimeAndUnsupportedSet)
{
    kLocalTime lEmpty;
    EXPECT_EQ(0, lEmpty.mYear);
    EXPECT_EQ(0, lEmpty.mMonth);
    EXPECT_EQ(0, lEmpty.mMillisecond);

    kLocalTime lNow;
    VLib_GetCurrentLocalTime(lNow);
    EXPECT_GE(lNow.mYear, 2000);
    EXPECT_GE(lNow.mMonth, 1);
    EXPECT_LE(lNow.mMonth, 12);
    EXPECT_GE(lNow.mDay, 1);
    EXPECT_EQ(0, lNow.mMillisecond);

    // The unsupported call reports on stdout as well as returning false, so the output is captured
    // to compare the message.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(VLib_SetLocalTime(lNow));
    EXPECT_EQ("Set time not done on Mac OS X\n", testing::internal::GetCapturedStdout());
}
