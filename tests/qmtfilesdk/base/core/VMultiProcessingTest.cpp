/*
 * Checks the library's clock and thread services, the parsing of affinity masks and the global
 * queue lock. vMpInit and vMpUnInit take a bit mask of services and return the mask of those
 * running afterwards. Their state lives in the global vMpInfo, which outlasts a test, so tests
 * that start or stop services restore what ran before. The clock tests replace the frequency
 * query, which makes the ratio of microseconds to cycles independent of the machine.
 */
#include "base/core/VMultiProcessing.h"

#include "base/core/VMpThread.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <thread>

namespace {
// The query takes no argument, so a test passes the wanted frequency through this variable; it has
// to be set before vMpInit, which reads it.
uint64_t gInjectedFrequency = 0;
uint64_t InjectedFrequency()
{
    return gInjectedFrequency;
}

// Restarts the clock service with an injected frequency and puts back the
// previous state afterwards.
class VMpClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the clock is stopped; afterwards its service bit would be gone and TearDown
        // would restore a stopped clock.
        mSaved = vMpInfo;
        mOldQuery = vMpSetClockFrequencyQuery(&InjectedFrequency);
        vMpUnInit(kVMpServiceClock);
    }
    void TearDown() override
    {
        vMpSetClockFrequencyQuery(mOldQuery);
        // The clock fields and service bits are put back one by one; the main thread and processor
        // mask are not touched by this fixture and stay as they are.
        vMpInfo.mTimerOffset = mSaved.mTimerOffset;
        vMpInfo.mTimerRatioNumerator = mSaved.mTimerRatioNumerator;
        vMpInfo.mTimerRatioDenominator = mSaved.mTimerRatioDenominator;
        vMpInfo.mInitialisedServices = mSaved.mInitialisedServices;
    }

    VMpInfoRecord mSaved;
    VMpClockFrequencyQuery mOldQuery = nullptr;
};
} // namespace

TEST(VMpTimerRatio, ReducesMicrosecondsPerCycle)
{
    struct Case
    {
        uint64_t frequency;
        int64_t numerator;
        int64_t denominator;
    };
    // The ratio is 1000000 / frequency in lowest terms: for 2 GHz, 1000000 / 2000000000 = 1 /
    // 2000. With frequency 0 the greatest common divisor is 1000000 itself, which leaves 1 / 0, so
    // a denominator of 0 marks an unknown frequency.
    const Case kCases[] = {
        {2000000000u, 1, 2000},             // 2 GHz
        {2166000000u, 1, 2166},             // 2.166 GHz
        {2400000u, 5, 12},                  // 2.4 MHz: gcd 200000
        {1000000u, 1, 1},                   // the microsecond counter of this platform
        {3u, 1000000, 3},                   // no common divisor
        {4000000u, 1, 4},       {0u, 1, 0}, // unknown frequency
    };
    for (const Case& c : kCases) {
        // No case expects -7, so an output left unwritten is noticed.
        int64_t lNumerator = -7;
        int64_t lDenominator = -7;
        vMpComputeTimerRatio(c.frequency, lNumerator, lDenominator);
        EXPECT_EQ(c.numerator, lNumerator) << c.frequency;
        EXPECT_EQ(c.denominator, lDenominator) << c.frequency;
    }
}

TEST_F(VMpClockTest, StartUsesTheFrequencyQuery)
{
    gInjectedFrequency = 2400000u;
    // A leftover offset, to show that starting the clock resets it to 0.
    vMpInfo.mTimerOffset = 99;
    EXPECT_TRUE(vMpInit(kVMpServiceClock) & kVMpServiceClock);
    EXPECT_EQ(0, vMpInfo.mTimerOffset);
    EXPECT_EQ(5, vMpInfo.mTimerRatioNumerator);
    EXPECT_EQ(12, vMpInfo.mTimerRatioDenominator);
    // 2.4 cycles per microsecond.
    EXPECT_EQ(10u, vMpClockToMicroseconds(24));
    // The offset is in microseconds and added after the conversion: 24 * 5 / 12 = 10, plus 1000
    // gives 1010.
    vMpInfo.mTimerOffset = 1000;
    EXPECT_EQ(1010u, vMpClockToMicroseconds(24));

    // Stopping keeps the ratio; a second start while running changes nothing.
    gInjectedFrequency = 2000000000u;
    // At 2 GHz the denominator would be 2000; still finding 12 shows that the running clock did
    // not take up the new frequency.
    EXPECT_EQ(vMpInfo.mInitialisedServices, vMpInit(kVMpServiceClock));
    EXPECT_EQ(12, vMpInfo.mTimerRatioDenominator);
    EXPECT_FALSE(vMpUnInit(kVMpServiceClock) & kVMpServiceClock);
    EXPECT_EQ(5, vMpInfo.mTimerRatioNumerator);
    EXPECT_EQ(12, vMpInfo.mTimerRatioDenominator);
}

TEST_F(VMpClockTest, UnknownFrequencyNeverDividesByZero)
{
    gInjectedFrequency = 0;
    vMpInit(kVMpServiceClock);
    EXPECT_EQ(1, vMpInfo.mTimerRatioNumerator);
    // Conversion has to test for this 0 before it divides.
    EXPECT_EQ(0, vMpInfo.mTimerRatioDenominator);
    // The reading is taken as microseconds.
    EXPECT_EQ(123456u, vMpClockToMicroseconds(123456));
}

TEST_F(VMpClockTest, DefaultClockCountsMicroseconds)
{
    // Null selects the built-in query, which reports one million counts a second, so the ratio is
    // 1 / 1.
    vMpSetClockFrequencyQuery(nullptr);
    EXPECT_EQ(1000000u, vMpGetClockFrequency());
    vMpInit(kVMpServiceClock);
    EXPECT_EQ(1, vMpInfo.mTimerRatioNumerator);
    EXPECT_EQ(1, vMpInfo.mTimerRatioDenominator);
    uint64_t lFirst = vMpClockToMicroseconds(vMpReadClockCounter());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    uint64_t lSecond = vMpClockToMicroseconds(vMpReadClockCounter());
    // The sleep lasts at least 5 ms, that is 5000 microseconds. The upper bound leaves room for a
    // busy machine yet still catches a counter in nanoseconds, where 5 ms would read 5000000.
    EXPECT_GE(lSecond - lFirst, 5000u);
    EXPECT_LT(lSecond - lFirst, 5000000u);
}

TEST(VMpInit, ThreadsServiceStartsOnceAndStops)
{
    const uint32_t lBefore = vMpInfo.mInitialisedServices;
    // Stopped first, so that the start below does real work whatever earlier tests left running.
    vMpUnInit(kVMpServiceThreads);
    ASSERT_EQ(nullptr, vMpInfo.mMainThread);

    EXPECT_TRUE(vMpInit(kVMpServiceThreads) & kVMpServiceThreads);
    VMpThread* lMain = vMpInfo.mMainThread;
    ASSERT_NE(nullptr, lMain);
    // Starting the threads service creates an object for the calling thread and registers it, so
    // vMpSelf finds the same one.
    EXPECT_EQ(lMain, vMpSelf());
    EXPECT_EQ(1u, vMpInfo.mAllProcessorsMask);

    // A second start initialises nothing again.
    vMpInit(kVMpServiceThreads);
    // An unchanged pointer means no second object replaced the first, which vMpUnInit still has to
    // release.
    EXPECT_EQ(lMain, vMpInfo.mMainThread);

    EXPECT_FALSE(vMpUnInit(kVMpServiceThreads) & kVMpServiceThreads);
    EXPECT_EQ(nullptr, vMpInfo.mMainThread);
    // Stopping what is not running is harmless.
    vMpUnInit(kVMpServiceThreads);

    if (lBefore & kVMpServiceThreads) {
        vMpInit(kVMpServiceThreads);
    }
}

TEST(VMpInit, BothServicesTwiceInitialiseOnce)
{
    const uint32_t lBefore = vMpInfo.mInitialisedServices;
    vMpUnInit(kVMpServiceAll);
    // 3 has the bits of both services, and the result is again 3 because both are now running.
    EXPECT_EQ(3u, vMpInit(3));
    VMpThread* lMain = vMpInfo.mMainThread;
    EXPECT_EQ(3u, vMpInit(3));
    EXPECT_EQ(lMain, vMpInfo.mMainThread);
    EXPECT_EQ(0u, vMpUnInit(3));
    // Starts again just what ran before; a mask of 0 starts nothing.
    vMpInit(lBefore);
}

TEST(VMpGetAffinity, ParsesMasks)
{
    struct Case
    {
        const char* text;
        uint64_t fallback;
        uint64_t expected;
    };
    // Before the threads service has started the processor mask may be 0; "all" then gives
    // processor 0, since a mask of 0 is not returned.
    const uint64_t lAll = vMpInfo.mAllProcessorsMask ? vMpInfo.mAllProcessorsMask : 1;
    // The character at position n sets bit n, counted from the left: "0101" sets bits 1 and 3, 2 +
    // 8 = 10. The fallback is for a null text; "0000" and an empty text ignore the 7 and give 1.
    // The keyword matches in any letter case but must be the whole text.
    const Case kCases[] = {
        {nullptr, 0, 1}, // default 0 becomes processor 0
        {nullptr, 6, 6}, {"aLL", 0, lAll}, {"ALL", 0, lAll}, {"0101", 0, 10},
        {"0000", 7, 1},  {"", 7, 1},       {"1x1", 0, 5}, // other characters leave their bit clear
        {"Alle", 0, 1},                                   // not the keyword
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.expected, vMpGetAffinity(c.text, c.fallback)) << (c.text ? c.text : "(null)");
    }

    // Position 64 and above wrap around.
    std::string lLong(64, '0');
    // The 1 stands at position 64, which wraps to bit 0; the text below has it at position 63, the
    // highest bit.
    lLong += "1";
    EXPECT_EQ(1u, vMpGetAffinity(lLong.c_str(), 0));
    std::string lTop(63, '0');
    lTop += "1";
    EXPECT_EQ(uint64_t(1) << 63, vMpGetAffinity(lTop.c_str(), 0));
}

TEST(VMpGetAffinity, AllFollowsTheStartedLibrary)
{
    const uint32_t lBefore = vMpInfo.mInitialisedServices;
    vMpInit(kVMpServiceThreads);
    EXPECT_EQ(1u, vMpGetAffinity("All", 0));
    // Stops the service if this test started it, and leaves it running if it ran before.
    if (!(lBefore & kVMpServiceThreads)) {
        vMpUnInit(kVMpServiceThreads);
    }
}

TEST(GlobalQueueLock, IsOneNonRecursiveProcessWideMutex)
{
    pthread_mutex_t* lLock = GetGlobalQueueLock();
    ASSERT_EQ(&globalQueueLock, lLock);
    ASSERT_EQ(0, pthread_mutex_lock(lLock));
    // The same thread already holds the lock: a recursive mutex would return 0 here, this one
    // returns EBUSY.
    EXPECT_EQ(EBUSY, pthread_mutex_trylock(lLock)); // not recursive
    // Starts as 0, the value for success, so EBUSY can come just from the other thread. That
    // thread uses trylock because a blocking lock would wait forever: this one holds the mutex
    // during join.
    int lOtherResult = 0;
    std::thread lOther([&] { lOtherResult = pthread_mutex_trylock(GetGlobalQueueLock()); });
    lOther.join();
    EXPECT_EQ(EBUSY, lOtherResult);
    EXPECT_EQ(0, pthread_mutex_unlock(lLock));
}
