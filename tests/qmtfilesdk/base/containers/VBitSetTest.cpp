/*
 * Exercises VBitSet, a sparse bit set that groups 32-bit units into segments and reaches each
 * segment through a slot table. Bits are added with SetBit, then the result is read back through
 * Segments, which gives first unit and unit count, and SetBits, which gives the bit indexes in
 * order. Copies share the table, and untouched segments, until one side writes. The last test
 * swaps the process-wide allocation handlers, so it has to restore them before anything else
 * allocates.
 */
#include "BitSetContents.h"
#include "base/containers/VBitSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/core/QmtSdkMemory.h"
#include "base/core/VString.h"

namespace {
using bitsettest::Range;
using bitsettest::Segments;
using bitsettest::SetBits;

// Drops the leading "this:<address>, " part, which differs from run to run, by cutting after the
// first comma and space. The later separators stay in the result.
std::string Statistics(VBitSet& set)
{
    VString text;
    set.PrintStatistics(text);
    const std::string line = static_cast<const char*>(text);
    return line.substr(line.find(", ") + 2);
}
} // namespace

TEST(VBitSet, Constants)
{
    // A unit holds 2^5 = 32 bits, so bit n lives in unit n / 32. The tests therefore write bits as
    // 32 * unit + offset.
    EXPECT_EQ(5, VBitSet::kUnitPowerOf2());
    EXPECT_EQ(3, VBitSet::SegmentMinSizeInUnits());
    EXPECT_EQ(9, VBitSet::SegmentDistanceThresholdInUnits());
    EXPECT_EQ(0x80000000u, VBitSet::GetUnitMaxBit());
}

TEST(VBitSet, FirstBitMakesOneSlotAndOneUnit)
{
    VBitSet set;
    EXPECT_EQ("SegmentsCount:0, BitsCount:0, MemUsage:8 bytes", Statistics(set));
    EXPECT_TRUE(set.SetBit(0));
    EXPECT_EQ(1, set.GetSlotCount());
    EXPECT_EQ((std::vector<Range>{{0, 1}}), Segments(set));
    EXPECT_EQ("SegmentsCount:1, BitsCount:1, MemUsage:40 bytes", Statistics(set));

    VString text;
    set.PrintStatistics(text);
    char expected[64];
    snprintf(expected, sizeof(expected), "this:%p, ", static_cast<void*>(&set));
    // A find result of 0 means the text starts with the prefix, not merely that it contains it.
    EXPECT_EQ(0, std::string(static_cast<const char*>(text)).find(expected));
    // A negative index is refused with false.
    EXPECT_FALSE(set.SetBit(-1));
}

TEST(VBitSet, NearbyBitsGrowASegmentAndFarOnesMakeNew)
{
    VBitSet set;
    set.SetBit(32 * 100);
    set.SetBit(32 * 200);
    EXPECT_EQ((std::vector<Range>{{100, 1}, {200, 1}}), Segments(set));
    EXPECT_EQ(2, set.GetSlotCount());
    // Unit 105 is 5 units from unit 100, within the threshold of 9, so the first segment stretches
    // over units 100 to 105. That makes 6 units, though only two of them hold bits.
    set.SetBit(32 * 105 + 3);
    EXPECT_EQ((std::vector<Range>{{100, 6}, {200, 1}}), Segments(set));
    EXPECT_EQ((std::vector<int>{3200, 32 * 105 + 3, 6400}), SetBits(set));
}

TEST(VBitSet, BitBetweenTwoSegmentsJoinsThem)
{
    VBitSet set;
    set.SetBit(32 * 10 + 1);
    // Units 10 and 24 are 14 apart, beyond the threshold of 9, so two segments result.
    set.SetBit(32 * 24 + 2);
    ASSERT_EQ(2u, Segments(set).size());
    // Unit 17 is 7 units from both neighbours, so it reaches each of them and one segment covers
    // units 10 to 24, which is 15 units.
    set.SetBit(32 * 17);
    EXPECT_EQ((std::vector<Range>{{10, 15}}), Segments(set));
    EXPECT_EQ((std::vector<int>{321, 544, 770}), SetBits(set));
    EXPECT_EQ(3, set.GetBitCount());
}

TEST(VBitSet, SegmentsNeverOverlapWhenABitLiesInALaterSegment)
{
    // The first segment is within reach of the bit but does not hold it; the
    // second holds it. Both must end up as one segment, not two that overlap.
    VBitSet set;
    set.SetBit(0);
    set.SetBit(32 * 5 + 1);
    set.SetBit(32 * 7 + 1);
    std::vector<Range> segments = Segments(set);
    // First unit plus count minus 1 is a segment's last unit. It has to lie below the next
    // segment's first unit, which checks ascending order as well as overlap.
    for (size_t i = 1; i < segments.size(); ++i)
        EXPECT_LT(segments[i - 1].first + segments[i - 1].second - 1, segments[i].first);
    set.SetBit(32 * 6);
    segments = Segments(set);
    for (size_t i = 1; i < segments.size(); ++i)
        EXPECT_LT(segments[i - 1].first + segments[i - 1].second - 1, segments[i].first);
    // Bits 0, 161, 225 and 192 are distinct, so joining segments may neither lose a bit nor count
    // one twice.
    EXPECT_EQ(4, set.GetBitCount());
}

TEST(VBitSet, AppendingASegmentDoublesTheTable)
{
    VBitSet set;
    set.SetBit(32 * 100);
    set.SetBit(32 * 200);
    set.SetBit(32 * 300); // 4 slots, the last empty
    EXPECT_EQ(4, set.GetSlotCount());
    set.SetBit(32 * 50); // goes in front, dropping the empty last slot
    EXPECT_EQ(4, set.GetSlotCount());
    EXPECT_EQ((std::vector<Range>{{50, 1}, {100, 1}, {200, 1}, {300, 1}}), Segments(set));

    VBitSet gaps;
    gaps.SetBit(32 * 100);
    gaps.SetBit(32 * 200);
    gaps.SetBit(32 * 300);
    ASSERT_EQ(4, gaps.GetSlotCount());
    // Unit 400 lies behind every present segment, so this takes the appending path, unlike unit 50
    // above, which is inserted in front.
    gaps.SetBit(32 * 400); // appending doubles the table although slot 3 is empty
    EXPECT_EQ(8, gaps.GetSlotCount());
    EXPECT_TRUE(gaps.GetSlot(3)->IsEmpty());
    EXPECT_EQ(400, gaps.GetSlot(4)->GetRange().mFirstUnit);
    // The empty slot 3 is now a hole in the middle of the table, so walking the slots has to pass
    // over it.
    EXPECT_EQ((std::vector<int>{3200, 6400, 9600, 12800}), SetBits(gaps));
}

TEST(VBitSet, CopiesShareUntilAWrite)
{
    VBitSet set;
    set.SetBit(5);
    set.SetBit(32 * 100);
    VBitSet copy(set);
    EXPECT_TRUE(copy.SharesTableWith(set));
    EXPECT_EQ(2, set.GetTableRefCount());

    // Setting a bit that is already set copies nothing.
    EXPECT_TRUE(copy.SetBit(5));
    EXPECT_TRUE(copy.SharesTableWith(set));

    // Bit 6 shares unit 0 with bit 5, so the write gives the copy its own table and its own
    // storage for slot 0 only.
    copy.SetBit(6);
    EXPECT_FALSE(copy.SharesTableWith(set));
    EXPECT_EQ((std::vector<int>{5, 3200}), SetBits(set));
    EXPECT_EQ((std::vector<int>{5, 6, 3200}), SetBits(copy));
    // The untouched segment's storage is still shared.
    EXPECT_EQ(copy.GetSlot(1)->GetStorage(), set.GetSlot(1)->GetStorage());
    EXPECT_NE(copy.GetSlot(0)->GetStorage(), set.GetSlot(0)->GetStorage());

    VBitSet assigned;
    assigned.SetBit(1);
    assigned = copy;
    EXPECT_TRUE(assigned.SharesTableWith(copy));
    // Assigning a set to itself must not release the table before taking it again.
    const VBitSet& sameSet = assigned;
    assigned = sameSet;
    EXPECT_EQ((std::vector<int>{5, 6, 3200}), SetBits(assigned));
}

TEST(VBitSet, ClearLeavesSharersAlone)
{
    VBitSet set;
    set.SetBit(3);
    VBitSet copy(set);
    set.Clear();
    EXPECT_EQ(0, set.GetSlotCount());
    EXPECT_EQ("SegmentsCount:0, BitsCount:0, MemUsage:8 bytes", Statistics(set));
    EXPECT_EQ((std::vector<int>{3}), SetBits(copy));
    // Clearing gave up one of the two references, which leaves the copy as sole owner.
    EXPECT_EQ(1, copy.GetTableRefCount());
}

TEST(VBitSet, FindNextSetBit)
{
    VBitSet set;
    // Starts at a value the call cannot produce here, so the -1 below must have been written by
    // it. A return of true means the walk ended without stopping at a bit.
    int result = 99;
    EXPECT_TRUE(set.ForEachBit_FindNextSetBit(&result));
    EXPECT_EQ(-1, result);

    set.SetBit(40);
    set.SetBit(32 * 50 + 7);
    const bool onlySet = true;
    // Starting at 41 steps past bit 40, so the next set bit is 32 * 50 + 7 = 1607.
    int from = 41;
    EXPECT_FALSE(set.ForEachBit_FindNextSetBit(&result, nullptr, &from, nullptr, &onlySet));
    EXPECT_EQ(32 * 50 + 7, result);
    from = 32 * 50 + 8;
    EXPECT_TRUE(set.ForEachBit_FindNextSetBit(&result, nullptr, &from, nullptr, &onlySet));
    EXPECT_EQ(-1, result);

    // Without a filter the first bit handed over is the first one walked.
    EXPECT_FALSE(set.ForEachBit_FindNextSetBit(&result));
    EXPECT_EQ(0, result);

    int unset = -1;
    set.ForEachBit_FindFirstUnsetBit(&unset);
    EXPECT_EQ(0, unset);
}

TEST(VBitSet, RandomBitsMatchAReference)
{
    // The engine's sequence is fixed by its seed, but the distribution's mapping may differ
    // between standard libraries. The expected bits therefore come from the reference set and not
    // from literals.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> spread(0, 32 * 400);
    VBitSet set;
    std::set<int> reference;
    for (int i = 0; i < 600; ++i) {
        const int bit = spread(random);
        // Draws can repeat, and SetBit returns true for a bit that is already set, so true does
        // not mean the bit is new.
        ASSERT_TRUE(set.SetBit(bit));
        reference.insert(bit);
    }
    EXPECT_EQ(std::vector<int>(reference.begin(), reference.end()), SetBits(set));
    EXPECT_EQ(static_cast<int>(reference.size()), set.GetBitCount());
    // The step of 13 shares no factor with 32, so the probes fall on every position within a unit.
    // The range runs past 12800, the largest bit that can be drawn.
    for (int bit = 0; bit < 32 * 401; bit += 13)
        EXPECT_EQ(reference.count(bit) == 1, set.IsBitSet(bit)) << bit;
}

TEST(VBitSet, Print)
{
    VBitSet empty;
    VString text;
    empty.Print(text);
    const std::string emptyText = static_cast<const char*>(text);
    EXPECT_EQ(" {\n\n}", emptyText.substr(emptyText.size() - 5));

    VBitSet set;
    set.SetBit(1);
    set.SetBit(34);
    VString out;
    set.Print(out);
    const std::string printed = static_cast<const char*>(out);
    // Takes two units of 32 digits after the opening brace. The lowest bit is printed leftmost:
    // bit 1 is the second digit, and bit 34 is the third digit of the second unit.
    const std::string bits = printed.substr(printed.find(" {\n") + 3, 64);
    EXPECT_EQ("01000000000000000000000000000000"
              "00100000000000000000000000000000",
              bits);
    EXPECT_EQ("\n}", printed.substr(printed.size() - 2));
}

namespace {
struct MallocRefusal
{
    static bool refuse;
    static void* Malloc(size_t size) { return refuse ? nullptr : malloc(size); }
    static void* Realloc(void* memory, size_t size) { return refuse ? nullptr : realloc(memory, size); }
};
bool MallocRefusal::refuse = false;
} // namespace

TEST(VBitSet, MemoryShortageLeavesTheSetAsItWas)
{
    const QmtSdkMallocHandler oldMalloc = malloc_handler;
    const QmtSdkReallocHandler oldRealloc = realloc_handler;
    VBitSet set;
    set.SetBit(3);
    VBitSet copy(set);
    SetMallocHandler(&MallocRefusal::Malloc);
    SetReallocHandler(&MallocRefusal::Realloc);
    // Only the two writes run under refusal. The first needs a private table because it is shared,
    // the second a new segment for a far unit.
    MallocRefusal::refuse = true;
    const bool added = copy.SetBit(4);
    const bool far = set.SetBit(32 * 1000);
    // Allocation must work again before the checks below, since they build vectors and may build
    // failure messages. That is why the results were kept in plain bools.
    MallocRefusal::refuse = false;
    SetMallocHandler(oldMalloc);
    SetReallocHandler(oldRealloc);
    EXPECT_FALSE(added);
    EXPECT_FALSE(far);
    EXPECT_EQ((std::vector<int>{3}), SetBits(copy));
    EXPECT_EQ((std::vector<int>{3}), SetBits(set));
}
