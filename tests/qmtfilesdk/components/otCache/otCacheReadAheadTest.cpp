/*
 * Compares reads through the read-ahead mode of otCacheFileAccessor with plain reads of the same
 * cache, and checks the window of times it keeps in memory. WriteCache makes a cache whose values
 * follow from frame and point number, Open loads it and Read fetches one frame. The mode is
 * entered with startMultiThreadRead and left with stopMultiThreadRead, and whether a worker thread
 * runs meanwhile depends on the worker rule set before the start. Frames must read the same with
 * or without a worker.
 */
#include "components/otCache/otCacheFileAccessor.h"

#include "components/otCache/otCacheFileIffIO.h"

#include "CacheTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <random>
#include <sched.h>
#include <thread>
#include <vector>

namespace {
// Frames 0..frames-1 of one double-vector channel "p", 250 ticks per frame;
// point i of frame f is (f, i, f * i).
void WriteCache(const std::string& folder, otCacheFileAccessor::otCacheFileDistribution distribution, int frames,
                unsigned points)
{
    Accessor cache(otCacheFileAccessor::createOtCacheFileAccessor());
    cache->setStorageLocation(U(folder));
    cache->setBaseFileName(U("c"));
    cache->fDistribution = distribution;
    auto* io = new otCacheFileIffIO(otCacheFileIO::kWrite);
    cache->setFileAccessor(io);
    // Only the one-file layout has a single data file to open, and its header has to precede the
    // first group. With one file per frame there is nothing to open at this point.
    if (distribution == otCacheFileAccessor::kOneFile) {
        ASSERT_TRUE(io->openFile(cache->constructDataFilePathForOneFile()));
        ASSERT_TRUE(io->writeHeader(U("0.1"), 0, 1));
    }
    unsigned index = 0;
    ASSERT_TRUE(cache->addChannel(U("p"), U("Points"), otCacheData::kDoubleVectorArray, index));
    std::vector<double> values(3 * points);
    for (int f = 0; f < frames; ++f) {
        for (unsigned i = 0; i < points; ++i) {
            // Point 2 of frame 3, for example, fills values[6] to values[8] with 3, 2 and 6.
            values[3 * i] = f;
            values[3 * i + 1] = i;
            values[3 * i + 2] = double(f) * i;
        }
        cache->beginWriteAtTime(f * 250);
        ASSERT_TRUE(cache->addArrayData(index, f * 250, values.data(), points));
        cache->endWriteAtTime();
    }
    ASSERT_TRUE(cache->endFileWrite());
}

Accessor Open(const std::string& folder)
{
    Accessor cache = OpenCache(folder, "c");
    // ASSERT_NE returns without a value and would not compile in a function that returns one, so a
    // failed open is recorded here and the null pointer still goes back to the caller.
    EXPECT_NE(nullptr, cache);
    return cache;
}

bool Read(otCacheFileAccessor& cache, int t, unsigned points, std::vector<double>& values)
{
    // No written value is negative, so the -1 fill keeps numbers from an earlier read from passing
    // as fresh ones.
    values.assign(3 * points, -1.0);
    void* buffer = values.data();
    unsigned length = 0;
    return cache.getArrayDataAtTime(0, t, points, buffer, length) && length == points;
}
} // namespace

TEST(otCacheReadAheadTest, WindowAroundARequest)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFilePerFrame, 4, 1);
    Accessor cache = Open(folder.Path());
    std::vector<int> window;
    cache->getDataTimesToBeCached(500, window);
    // The requested time comes first, then the one after it, then the one before.
    EXPECT_EQ((std::vector<int>{500, 750, 250}), window);

    // A size of 2 is raised to 3. With size 5 the window at time 0 holds just the four existing
    // times, without padding.
    cache->setMemoryPreLoadQueueSize(2);
    EXPECT_EQ(3u, cache->memoryPreLoadQueueSize());
    cache->setMemoryPreLoadQueueSize(5);
    window.clear();
    cache->getDataTimesToBeCached(0, window);
    EXPECT_EQ((std::vector<int>{0, 250, 500, 750}), window);

    const struct
    {
        // The expected sizes fit a cut of one tenth, at least 1, that stops at 3: 50 loses 5, 10
        // loses 1, 4 loses 1 and 3 stays.
        unsigned size, after;
    } shrinking[] = {{3, 3}, {10, 9}, {50, 45}, {4, 3}};
    for (const auto& c : shrinking) {
        cache->setMemoryPreLoadQueueSize(c.size);
        cache->reduceMemoryPreLoadQueueSize();
        EXPECT_EQ(c.after, cache->memoryPreLoadQueueSize()) << c.size;
    }
}

TEST(otCacheReadAheadTest, MultiChannelReadsKeepABoundedWindowInMemory)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFile, 6, 3);
    Accessor cache = Open(folder.Path());
    cache->fOptimizeMultiChannelRead = true;
    std::vector<double> values;
    for (int f = 0; f < 6; ++f) {
        ASSERT_TRUE(Read(*cache, f * 250, 3, values));
        EXPECT_EQ(double(f), values[0]);
        // values[8] is the last component of point 2, frame times 2, so frame 4 gives 8.
        EXPECT_EQ(2.0 * f, values[8]);
    }
    // Reading back again comes from the files or memory alike.
    ASSERT_TRUE(Read(*cache, 250, 3, values));
    EXPECT_EQ(1.0, values[0]);
}

TEST(otCacheReadAheadTest, StartAndStopAnswerTheirState)
{
    // The mode answers alike whether a worker runs or not.
    for (auto rule : {otCacheFileAccessor::kWorkerAlways, otCacheFileAccessor::kWorkerNever}) {
        CacheTestFolder folder;
        WriteCache(folder.Path(), otCacheFileAccessor::kOneFile, 2, 1);
        Accessor cache = Open(folder.Path());
        cache->setReadAheadWorkerRule(rule);
        EXPECT_FALSE(cache->isReadAheadWorkerRunning());
        ASSERT_TRUE(cache->startMultiThreadRead(false));
        // The mode is on under both rules, but a worker exists only under kWorkerAlways. Callers
        // therefore can't take isInMultiThreadReadMode as a sign of a running thread.
        EXPECT_EQ(rule == otCacheFileAccessor::kWorkerAlways, cache->isReadAheadWorkerRunning()) << rule;
        EXPECT_TRUE(cache->isInMultiThreadReadMode());
        // Start and stop don't nest: a second start is refused, and after one stop a second stop
        // is refused too.
        EXPECT_FALSE(cache->startMultiThreadRead(false));
        EXPECT_TRUE(cache->stopMultiThreadRead());
        EXPECT_FALSE(cache->isReadAheadWorkerRunning());
        EXPECT_FALSE(cache->stopMultiThreadRead());
        EXPECT_FALSE(cache->isInMultiThreadReadMode());
        // The owner's release does not pull the accessor from under the worker.
    }
}

TEST(otCacheReadAheadTest, RandomSeeksWithTheWorkerMatchSingleThreadedReads)
{
    // Rules: a worker that runs throughout, none (the mode reads as plain
    // reads), and the default, which depends on the machine's load.
    for (auto rule : {otCacheFileAccessor::kWorkerAlways, otCacheFileAccessor::kWorkerNever,
                      otCacheFileAccessor::kWorkerWhenAProcessorIsFree}) {
        for (auto distribution : {otCacheFileAccessor::kOneFile, otCacheFileAccessor::kOneFilePerFrame}) {
            CacheTestFolder folder;
            const int frames = 40;
            const unsigned points = 50;
            WriteCache(folder.Path(), distribution, frames, points);
            // This accessor never enters read-ahead mode and so supplies the reference values.
            Accessor plain = Open(folder.Path());
            Accessor ahead = Open(folder.Path());
            // Six times are far fewer than the 40 frames, so many jumps land outside the window.
            ahead->setMemoryPreLoadQueueSize(6);
            ahead->setReadAheadWorkerRule(rule);
            ASSERT_TRUE(ahead->startMultiThreadRead(false));
            // The fixed seed repeats the same seeks on every run with the same standard library,
            // so a failure can be reproduced.
            std::mt19937 random(7);
            std::uniform_int_distribution<int> frame(0, frames - 1);
            std::uniform_int_distribution<int> run(1, 5);
            std::vector<double> expected, actual;
            for (int seek = 0; seek < 120; ++seek) {
                int f = frame(random);
                // Each seek reads one to five frames in a row and stops at the last frame: a run
                // of 5 from frame 38 reads 38 and 39.
                for (int n = run(random); n > 0 && f < frames; --n, ++f) {
                    ASSERT_TRUE(Read(*plain, f * 250, points, expected));
                    ASSERT_TRUE(Read(*ahead, f * 250, points, actual)) << "frame " << f << " rule " << rule;
                    ASSERT_EQ(expected, actual) << "frame " << f << " rule " << rule;
                }
            }
            EXPECT_TRUE(ahead->stopMultiThreadRead());
        }
    }
}

TEST(otCacheReadAheadTest, OnOneProcessorNoWorkerStartsAndFramesReadAsPlainReads)
{
    // The thread's processor mask is saved because the change below would otherwise stay in force
    // for later tests in this process.
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof before, &before));
    int first = 0;
    // Processor 0 may be outside the allowed set, for instance in a container, so the first
    // allowed one is searched for.
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &before))
        ++first;
    ASSERT_LT(first, CPU_SETSIZE);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof one, &one));
    // Until the mask is restored, results are only stored. A failing ASSERT in this body returns
    // at once and would leave the thread bound to one processor.
    const bool free = otCacheFileAccessor::aProcessorIsFreeForTheWorker();

    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFilePerFrame, 8, 5);
    Accessor plain = Open(folder.Path());
    Accessor ahead = Open(folder.Path());
    const bool started = ahead->startMultiThreadRead(false);
    const bool worker = ahead->isReadAheadWorkerRunning();
    std::vector<double> expected, actual;
    bool same = true;
    // The order has steps forward, a jump ahead to 5 and a jump back to 3. The pause comes after
    // 5, so frames 3 and 7 are read after the reader has had time to look again.
    for (int f : {0, 1, 2, 5, 3, 7}) {
        same = same && Read(*plain, f * 250, 5, expected) && Read(*ahead, f * 250, 5, actual) && expected == actual;
        // The reader looks again after a second: still one processor.
        if (f == 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    const bool workerLater = ahead->isReadAheadWorkerRunning();
    sched_setaffinity(0, sizeof before, &before);

    EXPECT_FALSE(free);
    ASSERT_TRUE(started);
    EXPECT_FALSE(worker) << "a worker on the reader's only processor takes its time from the reader";
    EXPECT_FALSE(workerLater);
    EXPECT_TRUE(ahead->isInMultiThreadReadMode());
    EXPECT_TRUE(same) << "frames read in read-ahead mode without a worker differ from plain reads";
    // A count that does not match reads as the plain reader answers it.
    std::vector<double> small(3);
    void* buffer = small.data();
    unsigned length = 0;
    // One point is asked for where five are stored: the read fails, but length reports the stored
    // count.
    EXPECT_FALSE(ahead->getArrayDataAtTime(0, 250, 1, buffer, length));
    EXPECT_EQ(5u, length);
    EXPECT_TRUE(ahead->stopMultiThreadRead());
}

TEST(otCacheReadAheadTest, AReaderWaitingForADeletedDataFileGetsTheFailure)
{
    CacheTestFolder folder;
    WriteCache(folder.Path(), otCacheFileAccessor::kOneFilePerFrame, 6, 4);
    Accessor cache = Open(folder.Path());
    // The default rule depends on the machine's load, and this test needs a worker in every run.
    cache->setReadAheadWorkerRule(otCacheFileAccessor::kWorkerAlways);
    ASSERT_TRUE(cache->startMultiThreadRead(false));
    std::vector<double> values;
    ASSERT_TRUE(Read(*cache, 0, 4, values));
    ASSERT_EQ(0, std::remove(folder.File("cFrame5.hc").c_str()));
    otCacheFileAccessor* reader = cache.get();
    // The read runs on its own thread so that the wait can have a deadline. The raw pointer stays
    // valid because answer is declared after cache, and a future from std::async waits for its
    // task when it is destroyed.
    auto answer = std::async(std::launch::async, [reader] {
        std::vector<double> out;
        return Read(*reader, 5 * 250, 4, out);
    });
    ASSERT_EQ(std::future_status::ready, answer.wait_for(std::chrono::seconds(20))) << "the reader hangs";
    EXPECT_FALSE(answer.get());
    // The other times still read.
    EXPECT_TRUE(Read(*cache, 250, 4, values));
    // The failure belongs to frame 5 alone, and frame 1 still delivers its own values.
    EXPECT_EQ(1.0, values[0]);
    cache->stopMultiThreadRead();
}
