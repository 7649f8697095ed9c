/*
 * Checks how the allocator sizes its blocks, read through GetRecordCapacity, the number of records
 * held so far. A request that still fits leaves that number alone; otherwise a block is added, of
 * two records while the total is small and of an eighth of the total from eight records on.
 */
#include "base/core/VHungryAllocator.h"

#include <gtest/gtest.h>

TEST(VHungryAllocatorTest, BlocksGrowByAnEighthOfTheTotal)
{
    VHungryAllocator lAllocator(8);
    char* lFirst = static_cast<char*>(lAllocator.AllocateRecords(1));
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(lAllocator.GetRecordCapacity(), 2u);
    EXPECT_EQ(lAllocator.AllocateRecords(1), lFirst + 8);
    ASSERT_NE(lAllocator.AllocateRecords(1), nullptr);
    EXPECT_EQ(lAllocator.GetRecordCapacity(), 4u);
    lAllocator.AllocateRecords(1);
    lAllocator.AllocateRecords(1); // capacity 6
    lAllocator.AllocateRecords(1);
    lAllocator.AllocateRecords(1); // capacity 8
    lAllocator.AllocateRecords(1);
    EXPECT_EQ(lAllocator.GetRecordCapacity(), 8u);
    lAllocator.AllocateRecords(1); // a block of 8 / 8 = 1
    EXPECT_EQ(lAllocator.GetRecordCapacity(), 9u);
    lAllocator.AllocateRecords(1); // 9 / 8 = 1
    EXPECT_EQ(lAllocator.GetRecordCapacity(), 10u);
    // 10 / 8 = 1 record would not hold the three requested, so the block takes 3 and the total
    // goes from 10 to 13.
    lAllocator.AllocateRecords(3); // raised to the request
    EXPECT_EQ(lAllocator.GetRecordCapacity(), 13u);
}

TEST(VHungryAllocatorTest, LargeFirstRequestAndOverflow)
{
    VHungryAllocator lAllocator(8);
    char* lRecords = static_cast<char*>(lAllocator.AllocateRecords(50));
    ASSERT_NE(lRecords, nullptr);
    EXPECT_EQ(lAllocator.GetRecordCapacity(), 50u);
    // Writing the last of the 400 bytes shows that the whole request is usable.
    lRecords[50 * 8 - 1] = 1;
    // The byte size, this count times 8, does not fit in size_t, so the request must fail and
    // leave the capacity at 50.
    EXPECT_EQ(lAllocator.AllocateRecords(SIZE_MAX / 4), nullptr);
    EXPECT_EQ(lAllocator.GetRecordCapacity(), 50u);
}
