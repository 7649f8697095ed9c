#include "vqmtio/fieldstream/VCipherWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#if defined(__linux__)
#include <sched.h>
#endif

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// Every piece of every job runs once and has finished when Run, or Wait
// after Start, returns, whatever the number of helpers (capped at the
// maximum) and of pieces.
TEST(VCipherWorkers, RunsEveryPieceOnceBeforeReturning)
{
    struct Case
    {
        int helpers;
        int expectedHelpers;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {-2, 0}, {64, VCipherWorkers::kMaxThreads - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helpers);
        VCipherWorkers workers(c.helpers);
        EXPECT_EQ(workers.Helpers(), c.expectedHelpers);
        for (int round = 0; round < 300; ++round) {
            const int pieces = round % 11;
            // Plain ints: what a piece wrote must be visible once Run returns.
            std::vector<int> runs(static_cast<size_t>(pieces), 0);
            auto piece = [&runs](int index) { ++runs[static_cast<size_t>(index)]; };
            if (round % 2 == 0) {
                workers.Run(pieces, piece);
            } else {
                workers.Start(pieces, piece);
                workers.Wait();
                workers.Wait();
            }
            for (int i = 0; i < pieces; ++i)
                ASSERT_EQ(runs[static_cast<size_t>(i)], 1) << "round " << round << " piece " << i;
        }
    }
}

// With helpers, the pieces of one job run at the same time: two pieces that
// each wait for the other both finish (the caller alone could not).
TEST(VCipherWorkers, PiecesRunAtTheSameTime)
{
    VCipherWorkers workers(1);
    ASSERT_EQ(workers.Helpers(), 1);
    std::mutex mutex;
    std::condition_variable arrived;
    std::set<std::thread::id> threads;
    int waiting = 0;
    bool metEachOther = true;
    workers.Run(2, [&](int) {
        std::unique_lock<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++waiting;
        arrived.notify_all();
        // A generous bound, so that a fault fails the test instead of
        // hanging it.
        if (!arrived.wait_for(lock, std::chrono::seconds(30), [&] { return waiting == 2; }))
            metEachOther = false;
    });
    EXPECT_TRUE(metEachOther);
    EXPECT_EQ(threads.size(), 2u);
}

TEST(VCipherWorkers, HelpersForThisMachineStayWithinTheBound)
{
    const int helpers = VCipherWorkers::HelpersForThisMachine();
    EXPECT_GE(helpers, 0);
    EXPECT_LT(helpers, VCipherWorkers::kMaxThreads);
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    if (CPU_COUNT(&allowed) > 1) {
        EXPECT_GE(helpers, 1);
    }
#endif
}

#if defined(__linux__)
// A process held to fewer processors than the machine has starts helpers
// for those only: on one processor none, which would only take turns with
// the caller.
TEST(VCipherWorkers, HelpersFollowTheProcessorsTheProcessMayUse)
{
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &saved))
            processors.push_back(cpu);
    }
    for (size_t count = 1; count <= std::min<size_t>(processors.size(), 2); ++count) {
        cpu_set_t held;
        CPU_ZERO(&held);
        for (size_t i = 0; i < count; ++i)
            CPU_SET(processors[i], &held);
        ASSERT_EQ(sched_setaffinity(0, sizeof(held), &held), 0);
        const int helpers = VCipherWorkers::HelpersForThisMachine();
        ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
        EXPECT_EQ(helpers, int(count) - 1) << count;
    }
}
#endif

// A job started and never waited for is done before the helpers stop.
TEST(VCipherWorkers, DestroyingFinishesTheJobInHand)
{
    for (int helpers : {0, 3}) {
        std::vector<int> runs(40, 0);
        {
            VCipherWorkers workers(helpers);
            workers.Start(40, [&runs](int index) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                ++runs[static_cast<size_t>(index)];
            });
        }
        EXPECT_EQ(runs, std::vector<int>(40, 1)) << helpers << " helpers";
    }
}

namespace {

// Thread starts that fail as they do in a process at its memory or thread
// limit: std::thread throws std::system_error when the thread's stack
// cannot be mapped, std::bad_alloc when its state cannot be allocated.
int sStartsAllowed = 0;
bool sThrowBadAlloc = false;

std::thread StartSomeThreads(void (*work)(VCipherWorkers*), VCipherWorkers* workers)
{
    if (sStartsAllowed <= 0) {
        if (sThrowBadAlloc)
            throw std::bad_alloc();
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    --sStartsAllowed;
    return std::thread(work, workers);
}

} // namespace

// A helper that cannot start is done without: the object keeps the helpers
// that did start (none at worst) and every piece of every job still runs
// once, on them and the caller.
TEST(VCipherWorkers, HelpersThatCannotStartLeaveTheWorkToTheOthers)
{
    struct Case
    {
        int allowed;
        bool badAlloc;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {0, true}};
    const VCipherWorkers::StartThread before = VCipherWorkers::SetStartThread(&StartSomeThreads);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allowed) + (c.badAlloc ? " then bad_alloc" : " then system_error"));
        sStartsAllowed = c.allowed;
        sThrowBadAlloc = c.badAlloc;
        VCipherWorkers workers(VCipherWorkers::kMaxThreads - 1);
        EXPECT_EQ(workers.Helpers(), c.allowed);
        for (int round = 0; round < 20; ++round) {
            std::vector<int> runs(17, 0);
            auto piece = [&runs](int index) { ++runs[static_cast<size_t>(index)]; };
            if (round % 2 == 0) {
                workers.Run(17, piece);
            } else {
                workers.Start(17, piece);
                workers.Wait();
            }
            EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 17) << "round " << round;
        }
    }
    VCipherWorkers::SetStartThread(before);
    VCipherWorkers restored(1);
    EXPECT_EQ(restored.Helpers(), 1) << "null put std::thread back";
}
