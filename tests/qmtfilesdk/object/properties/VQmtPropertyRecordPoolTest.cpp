#include "object/properties/VQmtPropertyRecordPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

TEST(VQmtPropertyRecordPoolTest, RecordsAreDistinctAlignedAndTakenBackForReuse)
{
    for (const size_t size : {size_t(1), size_t(20), size_t(32), size_t(48), size_t(100)}) {
        VQmtPropertyRecordPool pool(size);
        ASSERT_GE(pool.GetRecordSize(), size);
        std::vector<void*> records;
        // Past several blocks, the largest ones included.
        for (int i = 0; i < 1000; ++i) {
            void* record = pool.AllocateRecords();
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(record) % alignof(std::max_align_t)) << size;
            std::memset(record, i & 0xff, size);
            records.push_back(record);
        }
        EXPECT_EQ(records.size(), std::set<void*>(records.begin(), records.end()).size()) << size;
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(i & 0xff), *static_cast<unsigned char*>(records[i])) << size;

        // Records given back are handed out again before any new one.
        std::set<void*> freed;
        for (size_t i = 0; i < records.size(); i += 3) {
            pool.FreeMemory(records[i]);
            freed.insert(records[i]);
        }
        for (size_t i = 0; i < freed.size(); ++i)
            EXPECT_EQ(1u, freed.count(pool.AllocateRecords())) << size;
    }
}

TEST(VQmtPropertyRecordPoolTest, ReservedRoomAndTheRestOfABlockAreAllUsed)
{
    VQmtPropertyRecordPool pool(24);
    EXPECT_EQ(nullptr, pool.AllocateRecords(2));
    void* first = pool.AllocateRecords();
    ASSERT_NE(nullptr, first);
    // The rest of the first block is kept when the reserved block comes.
    pool.Reserve(100);
    std::set<void*> records{first};
    for (int i = 0; i < 100; ++i)
        records.insert(pool.AllocateRecords());
    EXPECT_EQ(101u, records.size());
    EXPECT_EQ(0u, records.count(nullptr));
    pool.FreeMemory(nullptr);
}
