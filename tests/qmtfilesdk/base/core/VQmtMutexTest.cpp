/*
 * Checks that the mutex can be taken repeatedly by its owner, keeps other threads out, and is
 * given up only by its owner. Each test uses its own mutex and joins its threads before the final
 * checks.
 */
#include "base/core/VQmtMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(VQmtMutexTest, OwnerMayLockAgainAndOthersWait)
{
    vqmtmp::VQmtMutex lMutex;
    lMutex.Acquire();
    lMutex.Acquire();
    // Two acquires and one release leave a count of 1, so the mutex is still held.
    lMutex.Release();
    EXPECT_TRUE(lMutex.IsOwnedByCurrentThread());
    EXPECT_EQ(lMutex.GetLockCount(), 1);

    std::atomic<bool> lEntered(false);
    std::thread lOther([&] {
        lMutex.Acquire();
        lEntered = true;
        EXPECT_EQ(lMutex.GetLockCount(), 1);
        lMutex.Release();
    });
    // The pause gives the other thread time to reach Acquire. If it starts later, the check below
    // still holds, so slow scheduling cannot fail the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(lEntered);
    lMutex.Release();
    EXPECT_FALSE(lMutex.IsOwnedByCurrentThread());
    lOther.join();
    EXPECT_TRUE(lEntered);
}

TEST(VQmtMutexTest, SerialisesCounters)
{
    vqmtmp::VQmtMutex lMutex;
    // A plain long, not an atomic: only the mutex keeps the 3 * 20000 increments from being lost.
    long lCounter = 0;
    auto lWork = [&] {
        for (int i = 0; i < 20000; ++i) {
            lMutex.Acquire();
            lMutex.Acquire();
            ++lCounter;
            lMutex.Release();
            lMutex.Release();
        }
    };
    std::thread lA(lWork), lB(lWork), lC(lWork);
    lA.join();
    lB.join();
    lC.join();
    EXPECT_EQ(lCounter, 60000);
}

TEST(VQmtMutexTest, ReleaseByNonOwnerIsIgnored)
{
    vqmtmp::VQmtMutex lMutex;
    // Releasing a free mutex must leave it usable for the Acquire that follows.
    lMutex.Release();
    lMutex.Acquire();
    std::thread([&] { lMutex.Release(); }).join();
    EXPECT_TRUE(lMutex.IsOwnedByCurrentThread());
    lMutex.Release();
}
