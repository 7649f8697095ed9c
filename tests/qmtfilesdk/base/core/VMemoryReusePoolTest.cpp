/*
 * Checks a pool that rounds each request up to a size class, keeps freed blocks by class and hands
 * them out again for later requests. The payload lies behind a header, from which GetBufferAndSize
 * finds the block's start and class size. GetBytesHeld and GetBlocksHeld count blocks in use as
 * well as cached ones; they drop when a block goes back to the system, and Purge takes them to
 * zero.
 */
#include "base/core/VMemoryReusePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(VMemoryReusePoolTest, SizeClassesAndReuse)
{
    VMemoryReusePool lPool(1024, 4, 0, 0);
    // The 8-byte header is added before rounding up to a multiple of 16: 1 + 8 = 9 gives 16, and 9
    // + 8 = 17 gives 32. The shift of 4 yields the mask 15 used for that rounding.
    EXPECT_EQ(lPool.ComputeSizeClass(1), 16u);
    EXPECT_EQ(lPool.ComputeSizeClass(9), 32u);
    EXPECT_EQ(VMemoryReusePool::ComputeRightShiftRemainder(4), 15u);

    void* lFirst = lPool.Malloc(1);
    ASSERT_NE(lFirst, nullptr);
    void* lBlock = nullptr;
    EXPECT_EQ(VMemoryReusePool::GetBufferAndSize(lFirst, lBlock), 16u);
    EXPECT_EQ(static_cast<char*>(lBlock) + 8, lFirst);
    lPool.Free(lFirst);
    EXPECT_EQ(lPool.Malloc(1), lFirst);
    // The second Malloc took the cached block, so the totals still show one block of 16 bytes.
    EXPECT_EQ(lPool.GetBytesHeld(), 16u);
    EXPECT_EQ(lPool.GetBlocksHeld(), 1u);
    lPool.Free(lFirst);

    // Classes of the maximum size or more always go to the system.
    void* lLarge = lPool.Malloc(1100);
    ASSERT_NE(lLarge, nullptr);
    // The large block counts while it is in use, beside the cached one of 16 bytes, and leaves the
    // totals as soon as it is freed.
    EXPECT_EQ(lPool.GetBlocksHeld(), 2u);
    lPool.Free(lLarge);
    EXPECT_EQ(lPool.GetBlocksHeld(), 1u);
    EXPECT_EQ(lPool.GetBytesHeld(), 16u);

    lPool.Purge();
    EXPECT_EQ(lPool.GetBytesHeld(), 0u);
    EXPECT_EQ(lPool.GetBlocksHeld(), 0u);
}

TEST(VMemoryReusePoolTest, AlignedPayloads)
{
    VMemoryReusePool lPool(4096, 4, 4, 0);
    void* lPayloads[20];
    for (int i = 0; i < 20; ++i) {
        // Sizes run from 0 to 133 bytes; a request for 0 must also give a non-null, aligned
        // payload.
        lPayloads[i] = lPool.Malloc(static_cast<size_t>(i * 7));
        ASSERT_NE(lPayloads[i], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lPayloads[i]) % 16, 0u);
        memset(lPayloads[i], 0x5A, static_cast<size_t>(i * 7));
    }
    for (void* lPayload : lPayloads)
        lPool.Free(lPayload);
    // The second round can draw on cached blocks, whose payloads must be aligned just like those
    // of new ones.
    for (int i = 0; i < 20; ++i)
        lPayloads[i] = lPool.Malloc(static_cast<size_t>(i * 7));
    for (void* lPayload : lPayloads) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lPayload) % 16, 0u);
        lPool.Free(lPayload);
    }
}

TEST(VMemoryReusePoolTest, ByteLimitSendsBlocksBackToTheSystem)
{
    VMemoryReusePool lPool(1024, 4, 0, 100);
    void* lPayloads[4];
    for (void*& lPayload : lPayloads)
        lPayload = lPool.Malloc(40); // class 48
    // 40 + 8 bytes fall in class 48, and 4 * 48 = 192 exceeds the limit of 100. Malloc still
    // succeeds above the limit, which takes effect when blocks are freed: 192 and 144 are too
    // many, so two blocks go back to the system, and at 96 the rest are kept.
    EXPECT_EQ(lPool.GetBytesHeld(), 192u);
    lPool.Free(lPayloads[0]);
    EXPECT_EQ(lPool.GetBytesHeld(), 144u);
    lPool.Free(lPayloads[1]);
    EXPECT_EQ(lPool.GetBytesHeld(), 96u);
    lPool.Free(lPayloads[2]); // now within the limit: cached
    EXPECT_EQ(lPool.GetBytesHeld(), 96u);
    lPool.Free(lPayloads[3]);
    EXPECT_EQ(lPool.GetBlocksHeld(), 2u);
}

TEST(VMemoryReusePoolTest, ReallocCallocAndPurgedPayloads)
{
    VMemoryReusePool lPool(1024, 4, 3, 0);
    char* lText = static_cast<char*>(lPool.Realloc(nullptr, 6));
    ASSERT_NE(lText, nullptr);
    memcpy(lText, "hello", 6);
    // 2000 bytes exceed the 1024-byte maximum, so the text has to move from a pooled block to one
    // from the system.
    lText = static_cast<char*>(lPool.Realloc(lText, 2000));
    ASSERT_NE(lText, nullptr);
    EXPECT_STREQ(lText, "hello");
    // Shrinking keeps the first three bytes but not the terminator, hence memcmp rather than a
    // string comparison.
    lText = static_cast<char*>(lPool.Realloc(lText, 3));
    EXPECT_EQ(memcmp(lText, "hel", 3), 0);

    unsigned char* lZeroed = static_cast<unsigned char*>(lPool.Calloc(10, 10));
    ASSERT_NE(lZeroed, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(lZeroed[i], 0);
    // Two overflows: the product of count and size wraps here, while in the next line the size
    // fits by itself but wraps once the header is added.
    EXPECT_EQ(lPool.Calloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(lPool.Malloc(SIZE_MAX - 4), nullptr);

    // Payloads handed out before a purge never drive the totals below zero.
    lPool.Purge();
    // Both payloads were taken before the purge, so the totals are already 0 and, being unsigned,
    // would wrap to a huge number if these blocks were subtracted.
    lPool.Free(lText);
    lPool.Free(lZeroed);
    lPool.Free(nullptr);
    EXPECT_EQ(lPool.GetBytesHeld(), 0u);
    EXPECT_EQ(lPool.GetBlocksHeld(), 0u);
}
