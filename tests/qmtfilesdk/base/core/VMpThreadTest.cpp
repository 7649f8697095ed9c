/*
 * Takes a thread object through its life: started at once or suspended, resumed once, joined once,
 * or ended by its destructor. A Probe passes between the test and the functions it hands to the
 * thread, which record in it what ran and in which order. vMpSelf leads from the running thread to
 * its object, and the last test covers priorities and the calls with fixed answers.
 */
#include "base/core/VMpThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
struct Probe
{
    std::atomic<int> runs{0};
    std::atomic<bool> startUpDone{false};
    std::atomic<bool> startUpSeenFirst{false};
    // Not atomic, unlike the other fields: Entry writes it in the new thread and the test reads it
    // after join, which orders the two accesses.
    VMpThread* self = nullptr;
};

void Entry(void* pProbe)
{
    Probe* lProbe = static_cast<Probe*>(pProbe);
    lProbe->self = vMpSelf();
    // Keeps what Entry saw on arrival, so the test can tell later that start-up had already
    // finished.
    lProbe->startUpSeenFirst = lProbe->startUpDone.load();
    ++lProbe->runs;
}

void StartUp(void* pProbe)
{
    // The delay makes it show if the constructor returned, or Entry began, without waiting for
    // start-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    static_cast<Probe*>(pProbe)->startUpDone = true;
}

void Nothing(void*) {}
} // namespace

TEST(VMpThreadTest, DefaultObjectStandsForTheCallingThread)
{
    // A fresh thread has no object yet, whereas the test's own thread may have one from vMpInit.
    std::thread([] {
        EXPECT_EQ(vMpSelf(), nullptr);
        {
            VMpThread lSelf;
            EXPECT_EQ(vMpSelf(), &lSelf);
            // The object describes a thread it did not create, so there is nothing to resume, join
            // or kill and these calls return false.
            EXPECT_FALSE(lSelf.HasThread());
            EXPECT_FALSE(lSelf.resume());
            EXPECT_FALSE(lSelf.join());
            EXPECT_FALSE(lSelf.kill());
        }
        EXPECT_EQ(vMpSelf(), nullptr);
    }).join();
}

TEST(VMpThreadTest, ThreadRunsEntryAndKnowsItself)
{
    Probe lProbe;
    VMpThread lThread(Entry, &lProbe, false);
    EXPECT_EQ(lThread.GetCreationResult(), 0);
    EXPECT_TRUE(lThread.join());
    // A thread can be joined once; the second call must report false rather than join the handle
    // again.
    EXPECT_FALSE(lThread.join());
    EXPECT_EQ(lProbe.runs, 1);
    EXPECT_EQ(lProbe.self, &lThread);
}

TEST(VMpThreadTest, SuspendedThreadWaitsForResume)
{
    Probe lProbe;
    VMpThread lThread(Entry, &lProbe, kVMpPriorityNormal, 1, true);
    // Gives a thread that wrongly ignored the suspension time to run and raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(lProbe.runs, 0);
    EXPECT_TRUE(lThread.resume());
    EXPECT_FALSE(lThread.resume());
    EXPECT_TRUE(lThread.join());
    EXPECT_EQ(lProbe.runs, 1);
}

TEST(VMpThreadTest, DestroyingANeverResumedThreadEndsItWithoutRunning)
{
    Probe lProbe;
    {
        // The destructor must end a thread that still waits for resume, without letting it reach
        // Entry on the way out.
        VMpThread lThread(Entry, &lProbe, true);
    }
    EXPECT_EQ(lProbe.runs, 0);
}

TEST(VMpThreadTest, DestructorJoinsARunningThread)
{
    Probe lProbe;
    {
        VMpThread lThread(StartUp, &lProbe, Entry, &lProbe, kVMpPriorityHigh, 0);
        // The constructor returned only after the start-up function ended.
        EXPECT_TRUE(lProbe.startUpDone);
    }
    EXPECT_EQ(lProbe.runs, 1);
    EXPECT_TRUE(lProbe.startUpSeenFirst);
}

TEST(VMpThreadTest, PriorityLevelsAndStubs)
{
    struct Case
    {
        int level;
        int policy;
        int priority;
    };
    // Levels without an entry of their own, here 7 and -9, get the same policy and priority as
    // level 0.
    const Case lCases[] = {{-3, SCHED_RR, 0},  {-2, SCHED_RR, 1},    {-1, SCHED_RR, 20},
                           {0, SCHED_RR, 40},  {7, SCHED_RR, 40},    {1, SCHED_RR, 110},
                           {2, SCHED_RR, 199}, {3, SCHED_FIFO, 240}, {-9, SCHED_RR, 40}};
    VMpThread lThread(Nothing, nullptr, false);
    // The valid range depends on the platform, so the expected answer is computed. With Linux's 1
    // to 99, priority 40 is accepted while 0 and 110 are refused.
    const int lLowest = sched_get_priority_min(SCHED_RR);
    const int lHighest = sched_get_priority_max(SCHED_RR);
    for (const Case& c : lCases) {
        bool lAccepted = lThread.prioritize(static_cast<VMpPriority>(c.level));
        int lPolicy = -1;
        pthread_attr_getschedpolicy(&lThread.GetAttributes(), &lPolicy);
        // The policy is stored even when the priority is refused, so it is checked for each case
        // and the priority just for accepted ones.
        EXPECT_EQ(lPolicy, c.policy) << c.level;
        // Priorities outside the policy's range are refused.
        EXPECT_EQ(lAccepted, c.priority >= lLowest && c.priority <= lHighest) << c.level;
        sched_param lParam = {};
        pthread_attr_getschedparam(&lThread.GetAttributes(), &lParam);
        if (lAccepted) {
            EXPECT_EQ(lParam.sched_priority, c.priority) << c.level;
        }
    }
    VMpPriority lLevel = kVMpPriorityHigh;
    // The query fails and must leave the caller's variable untouched.
    EXPECT_FALSE(lThread.getPriority(lLevel));
    EXPECT_EQ(lLevel, kVMpPriorityHigh);
    EXPECT_FALSE(lThread.suspend());
    EXPECT_FALSE(lThread.affinity(3));
    EXPECT_EQ(lThread.state(), 0);
    EXPECT_EQ(lThread.signal(0), 0);
    EXPECT_EQ(lThread.mask(0, nullptr, nullptr), 0);
}
