#include "vqmtio/fieldstream/VCipherWorkers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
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
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GE(helpers, 1);
    }
}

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
