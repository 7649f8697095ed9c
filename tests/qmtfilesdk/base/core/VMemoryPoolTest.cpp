/*
 * Checks a pool of equal-sized blocks that is filled up front and reuses what is returned to it.
 * Once empty it either gives null or grows, depending on the last constructor or Init argument.
 * GetFreeCount tells how many blocks wait in the pool, so it falls with Allocate and rises with
 * Free, and a block taken out has to come back through Free.
 */
#include "base/core/VMemoryPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

TEST(VMemoryPoolTest, FixedPoolHandsOutItsBlocksThenNull)
{
    VMemoryPool lPool(32, 4, 0, false);
    EXPECT_EQ(lPool.GetFreeCount(), 4);
    std::set<void*> lBlocks;
    for (int i = 0; i < 4; ++i) {
        void* lBlock = lPool.Allocate();
        ASSERT_NE(lBlock, nullptr);
        // Overwriting the full 32 bytes must not disturb the blocks still waiting in the pool, or
        // a later Allocate in this loop would go wrong.
        memset(lBlock, 0xAB, 32);
        lBlocks.insert(lBlock);
    }
    EXPECT_EQ(lBlocks.size(), 4u);
    EXPECT_EQ(lPool.Allocate(), nullptr);
    EXPECT_EQ(lPool.GetFreeCount(), 0);

    void* lReturned = *lBlocks.begin();
    lPool.Free(lReturned);
    EXPECT_EQ(lPool.GetFreeCount(), 1);
    // The returned block is the sole free one, so it must be the one handed out again.
    EXPECT_EQ(lPool.Allocate(), lReturned);
    for (void* lBlock : lBlocks)
        lPool.Free(lBlock);
    EXPECT_EQ(lPool.GetFreeCount(), 4);
}

TEST(VMemoryPoolTest, GrowingAlignedPoolAndReinit)
{
    // One block is prepared and the other four come from growth. As 24 is no multiple of 64, each
    // block has to be aligned separately.
    VMemoryPool lPool(24, 1, 64, true);
    std::vector<void*> lBlocks;
    for (int i = 0; i < 5; ++i) {
        void* lBlock = lPool.Allocate();
        ASSERT_NE(lBlock, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % 64, 0u);
        lBlocks.push_back(lBlock);
    }
    EXPECT_EQ(lPool.GetFreeCount(), 0); // grown blocks leave the count alone
    for (void* lBlock : lBlocks)
        lPool.Free(lBlock);
    // Grown blocks stay in the pool once freed: it started with one and now holds five.
    EXPECT_EQ(lPool.GetFreeCount(), 5);

    lPool.Init(8, 2, 0, false); // clears the five blocks first
    EXPECT_EQ(lPool.GetFreeCount(), 2);
    EXPECT_EQ(lPool.GetBlockSize(), 8u);
    lPool.Clear();
    EXPECT_EQ(lPool.GetFreeCount(), 0);
    EXPECT_EQ(lPool.GetBlockSize(), 0u);
    EXPECT_FALSE(lPool.CanGrow());
    EXPECT_EQ(lPool.Allocate(), nullptr);

    VMemoryPool lEmpty;
    EXPECT_EQ(lEmpty.Allocate(), nullptr);
}

TEST(VMemoryPoolTest, ConcurrentAllocateAndFreeKeepEveryBlock)
{
    const int kBlocks = 64;
    VMemoryPool lPool(16, kBlocks, 0, false);
    auto lWork = [&] {
        // Each thread holds at most one block at a time and returns it before the next round, so
        // the pool must be full again after the joins.
        for (int i = 0; i < 20000; ++i) {
            void* lBlock = lPool.Allocate();
            if (!lBlock)
                continue;
            *static_cast<volatile char*>(lBlock) = 1;
            lPool.Free(lBlock);
        }
    };
    std::vector<std::thread> lThreads;
    for (int i = 0; i < 4; ++i)
        lThreads.emplace_back(lWork);
    for (std::thread& lThread : lThreads)
        lThread.join();

    EXPECT_EQ(lPool.GetFreeCount(), kBlocks);
    std::set<void*> lDistinct;
    // Draining the pool shows damage to its list: a lost block would put a null into the set, and
    // a block listed twice would leave fewer than 64 distinct pointers.
    for (int i = 0; i < kBlocks; ++i)
        lDistinct.insert(lPool.Allocate());
    EXPECT_EQ(lDistinct.size(), static_cast<size_t>(kBlocks));
    EXPECT_EQ(lDistinct.count(nullptr), 0u);
    EXPECT_EQ(lPool.Allocate(), nullptr);
    for (void* lBlock : lDistinct)
        lPool.Free(lBlock);
}
